/*
 * Builds the whole program as one object and takes it apart again. The constructor makes the
 * app::Program core, the main form, the module windows and their views, and joins them with small
 * adapter classes and callbacks. Many callbacks capture the shell and look their target up when
 * called, so they can be bound before it exists. Start() shows the log-on form, whose
 * loadMainWindow link runs RunStartUp() and with it the functions from Steps(). The destructor
 * unbinds callbacks and process-wide services in an order that matters.
 */
#include "ShellProgram.h"

#include "ImagingServicesView.h"
#include "RemoteInstrumentSearch.h"
#include "amp_page_host.h"
#include "chart_group_view.h"
#include "common/diagnostics.h"
#include "common/fault_services.h"
#include "common/library_clock.h"
#include "common/library_services.h"
#include "common/messages.h"
#include "common/platform_info.h"
#include "common/registry_utils.h"
#include "common/table_hop.h"
#include "common/version_checks.h"
#include "frmDDMeltCurveView.h"
#include "frmDDPCRAmpCycleView.h"
#include "frmDDSelectWellsView.h"
#include "frmDDThresholdParamsView.h"
#include "frmDataView.h"
#include "frmDiagnosticsMngrView.h"
#include "frmEditView.h"
#include "frmEndPointAnalysisView.h"
#include "frmInstrumentView.h"
#include "frmLibraryView.h"
#include "frmPersistentWellFactorsView.h"
#include "frmSaveAsView.h"
#include "frmStdCurveView.h"
#include "melt_page_host.h"
#include "opticaldata/od_doc.h"
#include "opticaldata/run_record.h"
#include "picture_images.h"
#include "platesetup/plate_edit.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "progress_window_view.h"
#include "protocol/gradient_tables.h"
#include "protocol/pcol_workshop.h"
#include "protocol/startup_checks.h"
#include "qt_text.h"
#include "timed_message_view.h"

#include <QChartView>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <typeinfo>

#ifndef PARVEX_VERSION_PATCH
// Used when the build sets no patch number; it reaches the user as the log-on form's revision
// text.
#define PARVEX_VERSION_PATCH 0
#endif

namespace shell::ui {

using platform::qt::FromCp1252;

// The diagnostics window as the main window sees it: shown and hidden by its
// menu item, and unloaded with the other free-standing windows, which writes its
// remaining lines to the log file.
class DiagnosticsWindow final : public DiagnosticsWindowControl, public LoadedForm {
public:
    // `afterLoad` runs once the window has loaded and written its first header.
    DiagnosticsWindow(common::frmDiagnosticsMngr& form, FormsCollection& forms,
                      std::function<void()> afterLoad)
        : form_(form), forms_(forms), afterLoad_(std::move(afterLoad)) {}
    // Leaves no dangling pointer in the forms collection. It does not run Form_Unload, so the
    // owner must call Unload() first if the remaining lines are to be written, as ShellProgram's
    // destructor does.
    ~DiagnosticsWindow() override { forms_.Remove(this); }
    DiagnosticsWindow(const DiagnosticsWindow&) = delete;
    DiagnosticsWindow& operator=(const DiagnosticsWindow&) = delete;

    // Being in forms_ is what marks the window as loaded, so a repeated call does nothing. The
    // window is added before Form_Load runs, and a Load() reached from inside Form_Load or
    // afterLoad_ therefore returns at once instead of loading twice.
    void Load() {
        if (forms_.Contains(this)) return;
        forms_.Add(this);
        form_.Form_Load();
        if (afterLoad_) afterLoad_();
    }
    void SetView(frmDiagnosticsMngrView* view) { view_ = view; }

    bool IsVisible() const override { return form_.visible(); }
    void Show() override { setVisible(true); }
    void Hide() override { setVisible(false); }

    const std::string& Name() const override { return name_; }
    bool IsMdiChild() const override { return false; }
    // No menu bar, nothing to save: closing is never refused.
    std::vector<MenuItem>* Menus() override { return nullptr; }
    bool MenuClick(const std::string&) override { return false; }
    bool Form_QueryUnload() override { return true; }
    void Refresh() override {}
    // Form_Unload runs only for a loaded window, and it runs before the window leaves forms_. A
    // second call finds the window gone from the collection and only hides it again.
    std::int32_t Unload() override {
        setVisible(false);
        if (forms_.Contains(this)) form_.Form_Unload();
        forms_.Remove(this);
        return 0;
    }

private:
    // Showing loads the window first, so its header is written before it appears; hiding never
    // loads it. The view is then refreshed from the form's state, if there is a view: it is null
    // until SetView() and again once Qt has deleted it.
    void setVisible(bool visible) {
        if (visible) Load();
        form_.setVisible(visible);
        if (view_) view_->refresh();
    }

    std::string name_ = "frmDiagnosticsMngr";
    common::frmDiagnosticsMngr& form_;
    FormsCollection& forms_;
    std::function<void()> afterLoad_;
    QPointer<frmDiagnosticsMngrView> view_;
};

// The free-standing windows as the module switches and the Services menus reach them.
class ProgramShellWindows final : public ShellWindows, public PreferencesOpener {
public:
    // These stay empty until the main view exists, late in ShellProgram's constructor. The methods
    // below test them, so a module switch made earlier does nothing here.
    std::function<void(bool)> showPreferences;
    std::function<void(ModuleWindow&)> focus;
    void HidePreferences() override {
        if (showPreferences) showPreferences(false);
    }
    void ShowPreferences() override {
        if (showPreferences) showPreferences(true);
    }
    void SetFocus(ModuleWindow& window) override {
        if (focus) focus(window);
    }
};

// Data Analysis as the module switches reach it: the Data Analysis window's
// Select Wells state and the analysis coordinator's switch into the module.
class ProgramDataSwitch final : public DataAnalysisSwitch {
public:
    // Both must be filled before the first switch: the methods call them untested, and calling an
    // empty std::function throws.
    std::function<void(std::int32_t)> selectWellsState;
    std::function<void(std::int16_t)> activate;
    void SelectWellsState(std::int32_t state) override { selectWellsState(state); }
    void ActivateDataAnalysisDisplay(std::int16_t tab) override { activate(tab); }
};

// The module switch as the analysis coordinator reaches it.
class ProgramDataModule final : public dataanalysis::DataAnalysisModule {
public:
    std::function<void()> select;
    std::function<void(bool, const std::string&)> button;
    // Hands back a reference to the button's own caption, so that one callback serves both reading
    // it and writing it below.
    std::function<std::string&()> caption;
    void SelectDataAnalysisModule() override { select(); }
    void SetDataAnalysisButton(bool enabled, const std::string& image) override { button(enabled, image); }
    std::string DataAnalysisCaption() override { return caption(); }
    void SetDataAnalysisCaption(const std::string& text) override { caption() = text; }
};

// The main window as the protocol flows reach it.
class ProgramMainWindow final : public protocol::MainWindowControl {
public:
    ProgramMainWindow(mdifrmMainScreen& form, mdifrmMainScreenView& view) : form_(form), view_(view) {}
    bool IsMainWindowMinimized() override { return view_.isMinimized(); }
    void RestoreMainWindow() override { view_.showNormal(); }
    void SetStatusPanelText(int panel, const std::string& text) override {
        form_.SetStatusPanelText(panel, text);
    }

private:
    mdifrmMainScreen& form_;
    mdifrmMainScreenView& view_;
};

// The persistent well-factor dialog shown modally over the main window.
class WellFactorDialogQt final : public app::WellFactorDialogWindow {
public:
    WellFactorDialogQt(imaging::frmPersistentWellFactors& form, QWidget* owner)
        : form_(form), owner_(owner) {}
    void ShowModal() override {
        // The view lives for one showing only; whatever must last between showings is in form_. If
        // the owner window has been deleted, owner_ is null and the dialog opens without a parent.
        imaging::ui::frmPersistentWellFactorsView dialog(form_, owner_);
        dialog.Open();
    }

private:
    imaging::frmPersistentWellFactors& form_;
    QPointer<QWidget> owner_;
};

// What Begin Run does to the windows around the Workshop and to the data analyst.
class BeginRunWindowsQt final : public workshop::BeginRunWindows {
public:
    BeginRunWindowsQt(app::Program& program, frmButtons& buttons, DiagnosticsWindow& diagnostics)
        : program_(program), buttons_(buttons), diagnostics_(diagnostics) {}

    bool AskDataFileName(std::string& chosen, const std::string& folder, std::string& defaultName) override {
        return program_.Save().OPDFileSaveDialog(chosen, folder, defaultName, false,
                                                 "Select Optical Data File Name");
    }
    // Nothing of a file analysed before stays: zoom, hidden symbols, reading lists,
    // the threshold override and the curve-fit baselines.
    void ClearAnalysisForNewData() override {
        amplification::frmDDPCRAmpCycle& amp = program_.Amplification();
        amp.fraPCRSaveTrace.visible = false;
        amp.txtTCCThresholdOverride.SetText("-9999999");
        analysis::DataAnalyst& analyst = program_.Analyst();
        analysis::PCRBaseLineRec b;
        // The present settings are read first and handed back below, so that the baseline range,
        // the multiplier and the user's threshold stay as they are while the threshold argument
        // becomes kNoThreshold.
        analyst.QueryPCRBaseLineRec(b);
        analyst.SetPCRBaseLineThresholdParams(b.BaseLineBegin, b.BaseLineEnd, analysis::kNoThreshold,
                                              b.Multiplier, b.UserDefinedThreshold);
        // The analyst takes its automatic states as -1 for on and 0 for off. With the first
        // baseline option chosen the call passes -1, with another one chosen it passes 0.
        analyst.SetAutoBaselineState(amp.optBaseline[0] ? -1 : 0);
        analyst.SetAutoThresholdState(amp.optThreshold[0] ? -1 : 0);
        amp.CleanUp(true);
        program_.MeltCurveWindow().CleanUp(true);
        program_.Amp().CleanAllVariables();
        analysis::modDataAnalyst::ClearCurveFitBaselineData(analyst.State());
    }
    void UpdateDataFileName(const std::string& name) override {
        program_.DataWindow().UpdateDataFileName(name);
    }
    void ReloadDiagnosticsWindow() override {
        // A hidden window is left alone, even when it is loaded. For a visible one, Unload()
        // followed by Show() runs Form_Unload and then Form_Load again, so the log is closed off
        // and a new header is written.
        if (!diagnostics_.IsVisible()) return;
        diagnostics_.Unload();
        diagnostics_.Show();
    }
    void SetRunDescription(const std::string& notes) override {
        opticaldata::SetODMasterRecDescriptionRun(program_.Analyst().Record(), notes);
    }
    // The record the refused run set up goes, and every view of it shows nothing:
    // no curve, grid or name is left that Save Data would not write.
    void DiscardRunData() override {
        program_.SettingsWindow().CloseThresholdParamsWindow();
        ClearAnalysisForNewData();
        // The record is emptied before the Changed events below, so that a view that redraws on
        // them finds no data of the refused run.
        opticaldata::modDAUtils::ClearODMasterRec(program_.Analyst().Record());
        amplification::frmDDPCRAmpCycle& amp = program_.Amplification();
        EmptyChart(amp.oc2dPCRAmpCycle);
        amp.lblTCCComputedThreshold.visible = false;
        for (platform::SpreadModel* grid : {&amp.vaspreadTCC, &amp.vaspreadDD}) EmptyGrid(*grid);
        // Raised once the chart, the label and both grids have been emptied; raised earlier, it
        // would let listeners read a half-cleared page.
        amp.Changed.Raise();
        meltcurve::frmDDMeltCurve& melt = program_.MeltCurveWindow();
        EmptyChart(melt.oc2dMeltCurve);
        EmptyGrid(melt.vaspreadDD);
        melt.ClearMPIDSpreadsheet();
        melt.Changed.Raise();
        dataanalysis::modDDPCRStdCurveFrm& stdCurve = program_.StdCurvePage();
        stdCurve.ResetStdCurveData();
        EmptyChart(stdCurve.oc2dPCRStdCurve);
        EmptyGrid(stdCurve.vaspreadPCRStdCurve);
        EmptyGrid(program_.EndPointWindow().vaSpreadDAEndPoint);
        dataanalysis::frmData& data = program_.DataWindow();
        for (platform::SpreadModel* grid : {&data.vaSpreadDAQuantitiesIDs, &data.vaSpreadVDEdit})
            EmptyGrid(*grid);
        data.UpdateDataFileName("");
        // Nothing is left to analyse or save, as before any data were opened; the
        // clean-ups above may have read the settings window in again.
        program_.SettingsWindow().SetSaveButtonEnabled(false);
        buttons_.SetDataAnalysisAvailable(false);
    }
    void ShowRunTimeCentral() override {
        buttons_.cmdInstrument_Click();
        buttons_.SetDataAnalysisAvailable(false);
        buttons_.ShowSelectedImages(NavModule::Instrument);
        buttons_.Switches().data->SelectWellsState(1);
        // No Data Analysis tab has been shown in this run yet.
        program_.Coordinator().SetDASelectedTab(0);
        program_.SettingsWindow().CloseThresholdParamsWindow();
        runtime::frmInstrument& central = program_.Run().Central();
        central.SetCycleStatus("");
        central.lblPWFUpdated.visible = false;
        // The click handler is called by hand after the box is cleared, so that whatever follows
        // the box is switched as well. The test keeps the handler from running when the box was
        // already off.
        if (central.chkEditEnable) {
            central.chkEditEnable = false;
            central.chkEditEnable_Click();
        }
    }
    void PrepareAnalysisForRun(bool calibration) override {
        std::vector<std::string> names;
        program_.Analyst().PopulateWellsInfoFluorName(calibration ? "Calibration" : "Analyse", names);
        // The run's first chart build starts both charts afresh, with symbols: the
        // melt chart takes the default trace styles, not those of an earlier file.
        program_.TraceStyles().g_bNewTraceStyles = true;
        program_.Amplification().HidePlotSymbolVisibility(false);
        program_.MeltCurveWindow().HidePlotSymbolVisibility(false);
        program_.Amp().ResetPCRChartXValues();
    }
    void ShowWorkshopRunPrep() override {
        buttons_.cmdWorkshop_Click();
        buttons_.ShowSelectedImages(NavModule::Workshop);
    }

private:
    static void EmptyChart(charts::ChartGroupModel& chart) {
        chart.SetSeriesCount(0);
        // The marker is given back the value it already has, so only its flag changes.
        chart.SetMarkerY(false, chart.MarkerY.Value);
        chart.Repaint();
    }
    static void EmptyGrid(platform::SpreadModel& grid) { grid.ClearText(platform::CellBlock::All()); }

    app::Program& program_;
    frmButtons& buttons_;
    DiagnosticsWindow& diagnostics_;
};

namespace {

// Plain content for a module window without a view of its own: the caption, converted from
// Windows-1252 for Qt, in the centre. The widget has no parent yet; the caller passes it to
// AddModuleWindow.
QWidget* moduleContent(const ModuleWindow& window) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* label = new QLabel(FromCp1252(window.Caption()), content);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return content;
}

}  // namespace

void WorkshopModuleSwitch::BringWorkshopForward() {
    // The constructor makes this switch before it makes the navigation bar, so the bar is looked
    // up through the shell at the time of the call and not kept as a reference.
    shell_.NavigationBar().ShowWorkshopSelected();
}

namespace {

// The Workshop as the Library's protocol actions reach it: the program's Workshop
// window and the navigation bar's switch to it.
class LibraryWorkshopLink final : public library::LibraryWorkshop {
public:
    explicit LibraryWorkshopLink(ShellProgram& shell) : shell_(shell) {}
    bool IsEPFormChanged() override { return workshop().IsEPFormChanged(); }
    bool QueryAndSaveTOPCol(bool custom) override { return workshop().QueryAndSaveTOPCol(custom); }
    void SetTMODirtyFlag(bool dirty) override { workshop().SetTMODirtyFlag(dirty); }
    void SetTMONameChangedFlag(bool changed) override { workshop().SetTMONameChangedFlag(changed); }
    void SetEditOpMode(std::int16_t mode) override { workshop().EditProtocol().SetEditOpMode(mode); }
    void ShowWorkshop(std::int16_t tab) override {
        // The tab is chosen before the switch, so that the Workshop comes forward already on the
        // right page.
        workshop().tabstripWorkshop.Select(tab);
        shell_.NavigationBar().cmdWorkshop_Click();
        shell_.NavigationBar().ShowSelectedImages(NavModule::Workshop);
    }
    void PrepareRunFromLibrary() override {
        // A run from the Library loads the well factors for the run, whereas the end-point run
        // below only validates the well-factor mode. Both do this before Run Prep is told to
        // enable the run.
        shell_.Run().rtuWellFactorLoadForRun();
        shell_.App().Run().RunPrep().RPEnableRun(true);
    }
    void PrepareEndPointRun() override {
        shell_.Run().WellFactorModes().ValidateWellFactorMode();
        shell_.App().Run().RunPrep().RPEnableRun(true);
    }
    bool IsPSFormChanged() override { return workshop().IsPSFormChanged(); }
    void SetPTSDirtyFlag(bool dirty) override { workshop().SetPTSDirtyFlag(dirty); }
    bool SavePSToFile(bool loadInLibrary) override { return workshop().SavePSToFile(loadInLibrary); }
    void DisableSavePlate() override {
        // This changes the button's model only; the Refresh() after it brings the change to the
        // screen.
        workshop().m_picSavePlate.SetPictureEnabled(false);
        workshop().Refresh();
    }

private:
    workshop::frmEdit& workshop() { return shell_.App().Workshop(); }
    ShellProgram& shell_;
};

}  // namespace

ShellProgram::ShellProgram(platform::Clock& clock, InstrumentSearch* search)
    : program_(std::make_unique<app::Program>(clock)) {
    // The UI object that was set before is kept, and the destructor puts it back. This comes first
    // so that messages from the rest of the construction already go to ui_.
    previousUi_ = platform::SetUi(&ui_);
    program_->SetBusyPointer(waitCursor_);
    diagnosticsForm_ = std::make_unique<common::frmDiagnosticsMngr>(common::DiagnosticsLog::ProgramOptions());
    // The callback uses diagnostics_, which is made further down. Until then lines are held, and
    // loading on demand begins only when Start() arms it.
    diagnosticsOnDemand_ = std::make_unique<DiagnosticsOnDemand>([this] { diagnostics_->Load(); });
    previousDiagnostics_ = common::SetDiagnostics(diagnosticsOnDemand_.get());
    if (!search) {
        // A search passed in stays the caller's and must outlive this object; one made here is
        // kept in ownSearch_, because the log-on form is given only a pointer.
        ownSearch_ = std::make_unique<RemoteInstrumentSearch>();
        search = ownSearch_.get();
    }

    graphs_ = std::make_unique<charts::ProtocolGraphSet>(program_->Protocols(), charts::MeasureGraphText);
    program_->Protocols().graphs = *graphs_;
    graphHosts_ = std::make_unique<ProtocolGraphHosts>(*graphs_);

    run::BindLibraryClock();
    app::RunSide& runSide = program_->Run();
    // main_ is still null here. The view asks for it at each call and tests the result, so a
    // status text set before the main form exists is dropped.
    runView_ = std::make_unique<ProgramRunView>([this] { return main_.get(); });
    runSide.SetMainView(*runView_);
    runView_->onRunButton = [this](const std::string& button, bool enabled) {
        Library().SetRunButtonEnabled(button, enabled);
        // The Workshop's Import is switched with the run buttons, and so are its own
        // run buttons (within what its documents allow).
        if (button == "Import") program_->Workshop().EditPlate().EnableImport(enabled);
        // This one Library button decides for the Workshop's run buttons too: a false for it
        // switches the Library's button off above and then has the Workshop work out its own
        // buttons with false.
        if (button == "m_picRunWithSelectedProtocol") {
            program_->Workshop().ManageWorkshopRunButtons(enabled);
            program_->Workshop().Refresh();
        }
    };
    diagnosticsForm_->DisplayFilterWheelDiags = [this] { Camera().DisplayFilterWheelDiags(); };
    diagnosticsForm_->DisplayFluorophorFilterRecDiags = [this] {
        Camera().DisplayFluorophorFilterRecDiags();
    };
    runSide.SetupHooks().SetDiagnosticsLog(&diagnosticsForm_->log());
    runSide.SetupHooks().SetUserName([] { return CurrentUserName(); });
    diagnosticsForm_->DisplayPCRDARDCSDiags = [&runSide] { runSide.AnalysisHooks().DisplayPCRDARDCSDiags(); };
    // The services in force before are kept for the destructor to put back.
    previousRun_ = common::SetRunServices(&runSide.Services());
    instrument_ = std::make_unique<RunInstrumentLink>(Run());

    // The Workshop's protocol and plate Save As use the program's Save As dialog.
    saveAsForm_ = std::make_unique<library::frmSaveAs>(platform::paths::ProgramFolder(), &Library());
    saveAsForm_->Form_Load();
    // A new dialog is made for each question, while saveAsForm_ keeps its state between them. The
    // parent view_ is read when the dialog opens, since the main view is made later than this.
    saveAs_ = std::make_unique<library::SaveAsDialogService>(*saveAsForm_, [this] {
        library::ui::frmSaveAsView dialog(*saveAsForm_, view_.get());
        dialog.exec();
    });
    program_->Protocols().windows.saveAs = *saveAs_;
    program_->Plates().saveAs = *saveAs_;
    libraryWorkshop_ = std::make_unique<LibraryWorkshopLink>(*this);
    Library().BindWorkshop(*libraryWorkshop_);
    Library().BindPrinter(libraryPrinter_);

    // The real log takes the lines held until now after its first header.
    diagnostics_ = std::make_unique<DiagnosticsWindow>(*diagnosticsForm_, forms_, [this] {
        // From here on new lines go straight to the form's log. The held ones are handed over
        // next, and the on-demand log takes no further part.
        common::SetDiagnostics(&diagnosticsForm_->log());
        diagnosticsOnDemand_->HandTo(diagnosticsForm_->log());
    });
    about_ = std::make_unique<frmAboutHost>(forms_, aboutServices_);

    shellWindows_ = std::make_unique<ProgramShellWindows>();
    // The links are plain pointers to members made above, so those objects must exist before the
    // main form is made and stay for as long as it uses them.
    MainScreenLinks links;
    links.forms = &forms_;
    exitQuestions_ = std::make_unique<WorkshopExitQuestions>(program_->Workshop());
    links.exitQuestions = exitQuestions_.get();
    links.instrument = instrument_.get();
    links.charts = graphHosts_.get();
    links.diagnostics = diagnostics_.get();
    links.about = about_.get();
    links.preferences = shellWindows_.get();
    main_ = std::make_unique<mdifrmMainScreen>(clock, hooks_, links);
    // The main form takes hooks_ in its constructor, yet the error bar belongs to the form. The
    // two can be joined only now, and this happens before Load().
    hooks_.SetErrorBar(&main_->StatusBarErrMsg());
    ui_.SetErrorBarSink(main_->ErrorBarLine());
    main_->Load();

    auto forward = [this](const std::string& item) { return main_->MenuClick(item); };
    // The names given to these four windows serve as keys: Module() finds a window by its name,
    // and the loop further down picks the Qt content by it.
    modules_.push_back(
        std::make_unique<ModuleWindowPlaceholder>("frmData", "Data Analysis", false, forms_, forward));
    modules_.push_back(std::make_unique<ModuleWindowPlaceholder>("frmInstrument", "Run-Time Central", false,
                                                                 forms_, forward));
    modules_.push_back(
        std::make_unique<ModuleWindowPlaceholder>("frmEdit", "Workshop", false, forms_, forward));
    modules_.push_back(
        std::make_unique<ModuleWindowPlaceholder>("frmLibrary", "Library", true, forms_, forward));

    // A module window with switches of its own binds them into buttons_->Switches().
    dataSwitch_ = std::make_unique<ProgramDataSwitch>();
    dataSwitch_->selectWellsState = [this](std::int32_t state) {
        program_->DataWindow().SetSelectWellsState(state);
    };
    dataSwitch_->activate = [this](std::int16_t tab) {
        program_->Coordinator().ActivateDataAnalysisDisplay(tab);
    };
    instrumentSwitch_ = std::make_unique<CentralSwitch>(RunTimeCentral());
    workshopSwitch_ = std::make_unique<WorkshopModuleSwitch>(program_->Workshop(), *this);
    program_->Workshop().window = *workshopSwitch_;
    librarySwitch_ = std::make_unique<LibraryModuleSwitch>(Library());
    const ModuleSwitches switches{*dataSwitch_, *instrumentSwitch_, *librarySwitch_, *workshopSwitch_,
                                  *shellWindows_};
    frmButtons::Windows windows{Module("frmLibrary"), Module("frmEdit"), Module("frmInstrument"),
                                Module("frmData")};
    buttons_ = std::make_unique<frmButtons>(forms_, windows, switches);
    dataModule_ = std::make_unique<ProgramDataModule>();
    // Data Analysis takes over the screen: the three other module windows and the preferences are
    // hidden first, the navigation bar marks the new choice, and the window is shown last.
    dataModule_->select = [this] {
        for (const char* name : {"frmEdit", "frmInstrument", "frmLibrary"}) Module(name)->Hide();
        shellWindows_->HidePreferences();
        buttons_->ShowDataAnalysisSelected();
        Module("frmData")->Show();
    };
    dataModule_->button = [this](bool enabled, const std::string& image) {
        const std::string word = "analysis_";
        // The coordinator's image names may begin with "analysis_", which the navigation bar does
        // not use: "analysis_selected" becomes "selected". The rfind from position 0 matches only
        // at the start, so a name without the prefix passes unchanged.
        buttons_->SetDataAnalysisButton(enabled,
                                        image.rfind(word, 0) == 0 ? image.substr(word.size()) : image);
    };
    dataModule_->caption = [this]() -> std::string& {
        return buttons_->button(NavModule::DataAnalysis).caption;
    };
    // The three callbacks must be in place by now, because ProgramDataModule calls them without
    // testing them.
    program_->BindShell(*dataModule_);
    beginRunWindows_ = std::make_unique<BeginRunWindowsQt>(*program_, *buttons_, *diagnostics_);
    runSide.SetBeginRunWindows(*beginRunWindows_);

    // The lock file lies in the program folder, so two copies shut each other out only when they
    // use the same folder.
    instance_ = std::make_unique<SingleInstanceLock>(
        platform::paths::Join(platform::paths::ProgramFolder(), "Parvex.lock"));
    frmSplashLogOn::Links logOnLinks;
    logOnLinks.instance = instance_.get();
    logOnLinks.fileExists = [](const std::string& path) { return platform::files::Exists(path); };
    logOnLinks.loadMainWindow = [this] { RunStartUp(); };
    logOnLinks.setStatusPanel = [this](int panel, const std::string& text) {
        main_->SetStatusPanelText(panel, text);
    };
    logOnLinks.endProgram = [this] { endProgram(); };
    logOnLinks.programFolder = platform::paths::ProgramFolder();
    const ProgramVersion version = ThisProgramVersion();
    // The first three numbers make the version text, so 1, 2 and 3 give "1.2.3". What the log-on
    // form's link calls the revision is not the third number but the patch number, passed
    // separately.
    logOnLinks.version = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                         std::to_string(version.revision);
    logOnLinks.revision = std::to_string(PARVEX_VERSION_PATCH);
    logOnLinks.search = search;
    logOn_ = std::make_unique<frmSplashLogOn>(logOnLinks);

    view_ = std::make_unique<mdifrmMainScreenView>(*main_, forms_);
    // Shown and hidden by the recomputations themselves; owned by the main window.
    new common::ui::frmProgressBarView(program_->Progress(), view_.get());
    // The timed advisories' window, shown only while a message shows.
    new common::ui::frmDataAnalystView(program_->AnalystWindow(), view_.get());
    wellFactorDialog_ = std::make_unique<WellFactorDialogQt>(program_->PersistentWellFactors(), view_.get());
    program_->WellFactors().SetWindow(*wellFactorDialog_);
    mainWindowRole_ = std::make_unique<ProgramMainWindow>(*main_, *view_);
    program_->Protocols().windows.mainWindow = *mainWindowRole_;
    ui_.SetParent(view_.get());
    about_->SetOwner(view_.get());
    // Must be made before the loop below, since dataAnalysisContent() hands its charts to
    // reports_. The font name is asked for at the time of use.
    reports_ = std::make_unique<ShellReports>(program_->Reports(), view_.get(),
                                              [this] { return buttons_->TorvaneFontName(); });
    for (auto& module : modules_) {
        ModuleWindowPlaceholder* window = module.get();
        QWidget* content = nullptr;
        if (window->Name() == "frmLibrary") {
            content = new library::ui::frmLibraryView(Library(), &program_->Protocols(), &program_->Plates());
            graphHosts_->Place(*content, "picViewProtocol", charts::GraphInstance::Library);
        } else if (window->Name() == "frmEdit") {
            auto* workshopView =
                new workshop::ui::frmEditView(program_->Workshop(), common::ui::PictureImages::Standard());
            workshopView->AttachRunPrep(runSide.RunPrep());
            graphHosts_->Place(*workshopView, "picEditProtocol", charts::GraphInstance::Editor);
            // This place has the same name as the Library's. They don't clash, because Place()
            // searches only the children of the window it is given.
            graphHosts_->Place(*workshopView, "picViewProtocol", charts::GraphInstance::RunPrep);
            content = workshopView;
        } else if (window->Name() == "frmInstrument") {
            auto* central = new runtime::ui::frmInstrumentView(RunTimeCentral());
            app::ImagingSide& imaging = program_->Imaging();
            // The panel must come with a layout of its own, as it is used here without a test.
            central->ImagingPanel()->layout()->addWidget(
                new imaging::ui::ImagingServicesView(imaging.Tab(), imaging.Control()));
            content = central;
        } else if (window->Name() == "frmData")
            content = dataAnalysisContent();
        else
            content = moduleContent(*window);
        view_->AddModuleWindow(*window, content);
        // The raw pointer holds because modules_ owns the window. The callback uses view_
        // untested, so the destructor clears it before the main view goes.
        window->SetOnChanged([this, window] { view_->SyncModuleWindow(*window); });
    }
    buttonsView_ = new frmButtonsView(*buttons_);
    view_->AddNavigationBar(buttonsView_);
    buttons_->SetOnChanged([this] {
        if (buttonsView_) buttonsView_->Refresh();
        view_->SyncNavigationBar(buttons_->IsVisible());
    });

    preferencesView_ = new frmPreferencesView(preferences_);
    preferencesView_->setObjectName("frmPreferences");
    view_->AddPreferencesWindow(preferencesView_);
    shellWindows_->focus = [this](ModuleWindow& window) { view_->FocusModuleWindow(window); };
    shellWindows_->showPreferences = [this](bool shown) {
        // The test matters at the end of the program: unique_ptr's reset() sets view_ to null
        // before it deletes the main window, and a switch made during that deletion is then
        // ignored.
        if (view_) view_->ShowPreferencesWindow(shown);
    };

    diagnosticsView_ = new frmDiagnosticsMngrView(*diagnosticsForm_, view_.get());
    // With this flag the view is a top-level window of its own although the main window is its
    // parent and deletes it.
    diagnosticsView_->setWindowFlag(Qt::Window);
    diagnosticsView_->setObjectName("frmDiagnosticsMngr");
    diagnostics_->SetView(diagnosticsView_);
    diagnosticsView_->refresh();

    // The quit goes through a timer of zero length, so the handler that asked for it returns
    // first. A direct quit() before the event loop runs would have no effect, while the timer
    // still fires once the loop starts.
    endProgram_ = [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); };

    instrumentWaitView_ = std::make_unique<InstrumentWaitView>(
        [this]() -> QStatusBar* { return view_ ? view_->statusBar() : nullptr; },
        [this] { return logOnView_.get(); });
    instrumentWait_ = std::make_unique<kessrin::ScopedInstrumentWait>(*instrumentWaitView_);
    // Print jobs are followed for the program's life, whichever window printed them.
    printJobs_ = std::make_unique<platform::qt::PrintJobs>(
        [](const platform::PrintOutcome& outcome) { common::modUserMsg::AdviseUserPrintOutcome(outcome); });
}

ShellProgram::~ShellProgram() {
    // Jobs still in their queues go on there; the program stops asking about them.
    printJobs_.reset();
    // The instrument's calls made while the windows go run as they are.
    instrumentWait_.reset();
    // The protocol flows get their null main window and null graphs back first, so that nothing
    // they do during the remaining steps reaches objects about to go.
    program_->Protocols().windows.mainWindow = protocol::NullProtocolWindows().mainWindow.get();
    program_->Protocols().graphs = protocol::NullProtocolGraphs();
    // The form's callback is cleared before its view is destroyed; a late change would otherwise
    // reach a deleted view. The navigation bar and the module windows below are treated the same
    // way, ahead of view_.
    if (logOn_) logOn_->SetOnChanged(nullptr);
    logOnView_.reset();
    buttons_->SetOnChanged(nullptr);
    for (auto& module : modules_) module->SetOnChanged(nullptr);
    about_->SetOwner(nullptr);
    about_.reset();
    ui_.SetErrorBarSink(nullptr);
    ui_.SetParent(nullptr);
    // Lines still kept go to the file with the diagnostics window's unload.
    diagnostics_->Unload();
    // Only after the unload, which still refreshes the view as it hides the window.
    diagnostics_->SetView(nullptr);
    // The reports hold pointers to chart views inside the main window, so they go before it.
    reports_.reset();
    // The views refer to the forms and models, so the main window is destroyed while those are
    // still alive.
    view_.reset();
    RunTimeCentral().Form_QueryUnload();
    program_->Run().SetBeginRunWindows(noBeginRunWindows_);
    // This and the calls below leave no process-wide service pointing into this object: the run
    // services, diagnostics and UI return to what the constructor found, and the library's time
    // source is cleared.
    common::SetRunServices(previousRun_);
    common::SetLibrarySystemTimeSource(nullptr);
    common::SetDiagnostics(previousDiagnostics_);
    platform::SetUi(previousUi_);
}

// Makes the log-on view and lets Form_Load decide. If the form is not loaded afterwards, this copy
// was refused: the result is false, no window has been shown, and the caller ends without running
// the event loop.
bool ShellProgram::Start() {
    logOnView_ = std::make_unique<frmSplashLogOnView>(*logOn_);
    logOn_->Form_Load();
    if (!logOn_->IsLoaded()) return false;
    // This copy owns the program's files now: lines load the diagnostics window.
    diagnosticsOnDemand_->Arm();
    logOnView_->Refresh();
    logOnView_->show();
    logOnView_->setFocus();
    return true;
}

// Only collects the start-up functions and runs none of them; the main form's MDIForm_Load decides
// when each is called. Most capture this object, so the result must not outlive it.
StartUpSteps ShellProgram::Steps() {
    StartUpSteps s;
    s.GenerateBetaRegistryData = [] {
        // Hundreds of catalog values are written at every start: one save of the
        // registry for all of them, not one each.
        platform::registry::Store::WriteBatch batch(platform::registry::Registry());
        modTableHop::GenerateBetaFilters();
        modTableHop::GenerateBetaFluors();
        modTableHop::GenerateBetaFilterWheelSetups();
        // A single commit covers the three groups of values above, and its one result is what gets
        // shown, so a failure to save is not reported once per value.
        modRegistryUtils::ShowRegistryError(batch.Commit());
    };
    s.SetApplicationPath = [] { return protocol::modTOPcolUtils::SetApplicationPath(true); };
    s.VerifyIniFiles = [] { return protocol::modTOPcolUtils::VerifyIniFiles(true); };
    s.InitGradientTables = [] { return protocol::modTOPcolUtils::InitGradientTables(true); };
    s.LoadRunIniValues = [] { return protocol::modTOPcolUtils::LoadRunIniValues(true); };
    s.LoadPreferences = [this] {
        if (preferencesView_) preferencesView_->load();
    };
    // Only the window is loaded here. The data form's own Form_Load already ran in
    // dataAnalysisContent(), while the constructor built the views, unlike the forms in the next
    // steps.
    s.LoadData = [this] { Module("frmData")->Load(); };
    s.LoadInstrument = [this] {
        RunTimeCentral().Form_Load(&common::ui::PictureImages::Standard());
        program_->Imaging().Tab().ResetForWindowLoad();
        Module("frmInstrument")->Load();
    };
    s.LoadButtons = [this] { buttons_->Load(); };
    s.LoadEdit = [this] {
        // The Workshop and its Run Prep tab are separate models, and both are loaded before the
        // window that shows them.
        program_->Workshop().Form_Load(&common::ui::PictureImages::Standard());
        program_->Run().RunPrep().Form_Load(&common::ui::PictureImages::Standard());
        Module("frmEdit")->Load();
    };
    s.LoadLibrary = [this] {
        ModuleWindowPlaceholder* window = Module("frmLibrary");
        window->Load();
        // When the system gives no user name, "User1" stands in. The same text goes to the
        // protocol code and the Library, so that both work under one name.
        const std::string user = CurrentUserName().empty() ? "User1" : CurrentUserName();
        program_->Protocols().currentUserName = user;
        Library().SetCurrentUserName(user);
        Library().Form_Load();
        // The camera's bias levels and preferences as the settings INI holds them.
        Camera().LoadCameraBiasLevels();
        Camera().LoadCameraPreferencesRec();
        // The Library's Testing menu and Save Bitmaps are never shown.
        for (const char* name : {"mnuTesting", "mnuTestingLoadUnitTestMngr", "mnuSaveBitmaps"}) {
            if (MenuItem* item = FindMenuItem(*window->Menus(), name)) {
                // The two testing items always end up disabled, because their names fail the
                // comparison. Save Bitmaps keeps the state it had: enabled stays enabled, although
                // the item is hidden like the others.
                item->enabled = std::string(name) == "mnuSaveBitmaps" && item->enabled;
                item->visible = false;
            }
        }
        // The menu items were changed directly, so the window has to be told to show them anew.
        window->Refresh();
    };
    s.HideLogOn = [this] {
        if (logOnView_) logOnView_->hide();
    };
    s.InitializeInstrumentCommunications = [this] {
        // A status other than 0 goes back to the start-up code without the offer below, which
        // needs an instrument that answers.
        const std::int32_t status = instrument_->rtuInitializeInstrumentCommunications();
        // Only here, at start-up: a slot running now was started before this program.
        if (status == 0) Run().rtuOfferToStopRunStartedBefore();
        return status;
    };
    s.LoadPlatformInfoBlock = [](common::PlatformInfoBlock& block) {
        return common::modTCUtilities::LoadPlatformInfoBlock(block);
    };
    s.VerifyVersionNumbers = [](const common::PlatformInfoBlock& block) {
        return common::modTCUtilities::VerifyVersionNumbers(block);
    };
    s.SetCameraPort = [this] {
        std::string folder;
        return Camera().SetCameraPort(0, folder, true);
    };
    s.MaximiseWindow = [this] {
        view_->hide();
        view_->showMaximized();
    };
    s.ApplyGeometryRule = [this] {
        // The rule decides the size first, and the child windows are then laid out within the
        // width and height it gives.
        GeometryDecision d = view_->ApplyGeometryRule();
        view_->LayOutChildren(d.w, d.h);
    };
    s.ShowMainWindow = [this] { view_->show(); };
    s.SelectWellsState = [this](std::int32_t state) { buttons_->Switches().data->SelectWellsState(state); };
    s.ShowLibrary = [this] {
        Module("frmLibrary")->Show();
        // The window is shown directly and not by a click on its button, so the button's frame
        // colour and image are set by hand.
        buttons_->SetFrameColor(NavModule::Library, kColorHighlight);
        buttons_->SetImage(NavModule::Library, "selected");
    };
    s.ManageInstrumentControls = [this] { Run().rtuManageInstrumentControls(); };
    s.InitializeEditBool = [this] { program_->Workshop().InitializeEditBool(3); };
    s.ShowNavigationBar = [this] {
        buttons_->Show();
        // The focus goes to the Library last, through the shell switch, so that showing the bar
        // does not leave it elsewhere.
        buttons_->Switches().shell->SetFocus(*Module("frmLibrary"));
    };
    s.EndProgram = [this] { endProgram(); };
    return s;
}

bool ShellProgram::RunStartUp() {
    // Loaded with the main window, not before the log-on: a copy that is refused
    // leaves the diagnostics file alone.
    diagnostics_->Load();
    return main_->MDIForm_Load(Steps());
}

void ShellProgram::Show() {
    view_->show();
}

// Builds the Data Analysis window's content: the forms are loaded first, then the page views are
// made on them and their charts are given to the reports. The tool windows are children of the
// returned view and go with it. The constructor calls this once, after it has made reports_.
QWidget* ShellProgram::dataAnalysisContent() {
    const common::ui::PictureImages& images = common::ui::PictureImages::Standard();
    dataanalysis::frmData& data = program_->DataWindow();
    endpoint::frmEndPointAnalysis& endPoint = program_->EndPointWindow();
    data.Form_Load(&images);
    endPoint.Form_Load(&images);
    auto* view = new dataanalysis::ui::frmDataView(data, images);
    // A tool window owned by the Data Analysis window; it shows as frmData's state says.
    new dataanalysis::ui::frmDDSelectWellsView(program_->SelectWellsWindow(), images, view);
    // The analysis settings window: a tool window of its own, shown when a box or button opens it.
    program_->SettingsWindow().SetImages(&images);
    new dataanalysis::ui::frmDDThresholdParamsView(program_->SettingsWindow(), images, view);
    view->SetPageView(dataanalysis::kTabEndPoint,
                      new endpoint::ui::frmEndPointAnalysisView(endPoint, images));
    auto* stdCurveView = new dataanalysis::ui::frmStdCurveView(program_->StdCurvePage(), data, images);
    view->SetPageView(dataanalysis::kTabStandardCurve, stdCurveView);
    auto* ampView = amplification::ui::AddAmplificationPage(data, *view, program_->Amplification(), images);
    auto* meltView =
        meltcurve::ui::AddMeltCurvePage(data, *view, program_->MeltCurveWindow(), program_->MeltCurvePage());
    // The reports get the same views the user sees, as plain pointers, so reports_ must not be
    // used once the main window has gone.
    reports_->Pictures().SetChart(reports::ReportChart::Amplification, ampView->Chart());
    reports_->Pictures().SetChart(reports::ReportChart::Melt, meltView->ChartView());
    reports_->Pictures().SetChart(reports::ReportChart::StandardCurve, stdCurveView->Chart());
    reports_->Pictures().SetViewDataSheet(&data.vaSpreadDAQuantitiesIDs);
    return view;
}

// Adds the shell's roles to those of the core. Each entry pairs a name with a flag that is true
// while the role is still unbound: once the constructor has bound the data switch,
// "Navigation.data" comes with false.
std::vector<app::RoleEntry> ShellProgram::Roles() {
    std::vector<app::RoleEntry> roles = program_->Roles();
    const ModuleSwitches& s = buttons_->Switches();
    roles.push_back({"Navigation.data", s.data.IsNull()});
    roles.push_back({"Navigation.instrument", s.instrument.IsNull()});
    roles.push_back({"Navigation.library", s.library.IsNull()});
    roles.push_back({"Navigation.workshop", s.workshop.IsNull()});
    roles.push_back({"Navigation.shell", s.shell.IsNull()});
    // The core services the lower layers reach without a binding of their own.
    roles.push_back({"Core.library", common::IsNullRole(common::Library())});
    common::RunFaultServices& run = common::RunServices();
    // typeid on a reference gives the object's real class for a polymorphic type, so this is true
    // only while exactly NoRunServices is in force and not for a class derived from it.
    roles.push_back({"Core.runServices", typeid(run) == typeid(common::NoRunServices)});
    return roles;
}

DiagnosticsWindowControl& ShellProgram::Diagnostics() {
    return *diagnostics_;
}

// Letter case does not matter, so "FRMDATA" finds "frmData". An unknown name gives nullptr, which
// the callers in the constructor and Steps() do not test; their names must match those the windows
// were made with.
ModuleWindowPlaceholder* ShellProgram::Module(const std::string& name) {
    for (auto& module : modules_) {
        if (EqualsIgnoringCase(module->Name(), name)) return module.get();
    }
    return nullptr;
}

void ShellProgram::endProgram() {
    // Empty until the constructor has nearly finished; a request to end before that is ignored.
    if (endProgram_) endProgram_();
}

}  // namespace shell::ui
