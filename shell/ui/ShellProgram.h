// The program's windows wired together around the assembled engine (app::Program):
// the log-on form, the main window and its start-up, the navigation bar, the
// module windows (a stand-in window for a module without its own), the
// preferences and diagnostics windows, the About box and the services the core
// code reaches (user interface, diagnostics log, instrument library).
#pragma once

#include "DiagnosticsOnDemand.h"
#include "ErrorBarInputFilter.h"
#include "InstrumentWaitView.h"
#include "KessrinBindings.h"
#include "PreferencesModel.h"
#include "ProgramRunView.h"
#include "ProtocolGraphHosts.h"
#include "RunInstrumentLink.h"
#include "ShellPlaceholders.h"
#include "ShellReports.h"
#include "StartUpSteps.h"
#include "app/program.h"
#include "common/frmDiagnosticsMngr.h"
#include "frmAboutHost.h"
#include "frmButtons.h"
#include "frmButtonsView.h"
#include "frmPreferencesView.h"
#include "frmSplashLogOn.h"
#include "frmSplashLogOnView.h"
#include "kessrin/instrument_wait.h"
#include "library/frmLibrary.h"
#include "library/frmSaveAs.h"
#include "library/post_run_preview.h"
#include "mdifrmMainScreen.h"
#include "mdifrmMainScreenView.h"
#include "platform/clock.h"
#include "print_jobs.h"
#include "protocol/pcol_session.h"
#include "qt_ui_service.h"
#include "run/camera_control.h"
#include "run/run_services.h"
#include "runtime/frmInstrument.h"
#include "sheet_output_qt.h"
#include "wait_cursor.h"
#include "workshop/frmEdit.h"
#include "workshop/run_prep.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class frmDiagnosticsMngrView;

namespace shell::ui {

// The questions about unsaved Workshop documents and optical data when the program ends.
class WorkshopExitQuestions final : public ExitQuestions {
public:
    explicit WorkshopExitQuestions(workshop::frmEdit& workshop) : workshop_(workshop) {}
    bool QuerySaveOnExit() override { return workshop_.QuerySaveOnExit(); }

private:
    workshop::frmEdit& workshop_;
};

class DiagnosticsWindow;
class ProgramShellWindows;
class BeginRunWindowsQt;

// Run-Time Central as the navigation bar switches it: Imaging Services entered
// and left, and the tab selected.
class CentralSwitch final : public RunTimeCentralSwitch {
public:
    explicit CentralSwitch(runtime::frmInstrument& central) : central_(central) {}
    void ISShow() override { central_.ISShow(); }
    void ISHide() override { central_.ISHide(); }
    int InstrumentSelectedTab() override { return central_.tabstripInstrument.SelectedIndex(); }

private:
    runtime::frmInstrument& central_;
};
class ShellProgram;

// The Workshop as the navigation bar switches to it, and as other windows bring it forward.
class WorkshopModuleSwitch final : public WorkshopSwitch, public workshop::WorkshopWindow {
public:
    WorkshopModuleSwitch(workshop::frmEdit& workshop, ShellProgram& shell)
        : workshop_(workshop), shell_(shell) {}
    void ResetWorkshopPlateEditing() override { workshop_.ResetPlateEditing(); }
    void BringWorkshopForward() override;

private:
    workshop::frmEdit& workshop_;
    ShellProgram& shell_;
};

// The Library as the navigation bar returns to it: the post-run tab's buttons set
// again, the data and plate-setup folders read again and the shown protocol
// selected in its list.
class LibraryModuleSwitch final : public LibrarySwitch {
public:
    explicit LibraryModuleSwitch(library::frmLibrary& library) : library_(library) {}
    int LibrarySelectedTab() override { return library_.tabstripLibrary.SelectedIndex(); }
    void ClearExternalRME() override { library_.ClearExternalRME(); }
    void ManageVPRDControlsAccess() override { library_.ManageVPRDControlsAccess(); }
    void RefreshDataFileList() override { library_.RefreshDataFileList(); }
    void RefreshPlateFileList() override { library_.RefreshPlateFileList(); }
    void SelectShownProtocolInListbox() override {
        std::string name = library_.txtViewTOPcolName.text;
        library_.SelectProtocolInListbox(name, true);
    }

private:
    library::frmLibrary& library_;
};

class ProgramDataSwitch;
class ProgramDataModule;
class WellFactorDialogQt;

class ShellProgram {
public:
    // `search` is the instrument search the log-on form waits for (nullptr: the
    // serial-link library's own).
    explicit ShellProgram(platform::Clock& clock = platform::SystemClock::Instance(),
                          InstrumentSearch* search = nullptr);
    ~ShellProgram();
    ShellProgram(const ShellProgram&) = delete;
    ShellProgram& operator=(const ShellProgram&) = delete;

    // Opens the log-on form, which logs on after two seconds or at a click or key
    // and runs the start-up. False when the program ends at once (another copy runs).
    bool Start();
    // The main window's load with the program's own steps.
    bool RunStartUp();
    StartUpSteps Steps();
    // Shows the main window without the start-up.
    void Show();

    // Called when the program must end (the log-on refused or cancelled, the
    // version gate); the program's main loop quits by default.
    void SetOnEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }

    // The engine and the form states, with their role bindings.
    app::Program& App() { return *program_; }
    mdifrmMainScreen& MainScreen() { return *main_; }
    mdifrmMainScreenView& MainView() { return *view_; }
    FormsCollection& Forms() { return forms_; }
    ErrorBarInputFilter& InputFilter() { return hooks_; }
    frmAboutHost& AboutBox() { return *about_; }
    DiagnosticsWindowControl& Diagnostics();
    frmButtons& NavigationBar() { return *buttons_; }
    frmButtonsView& NavigationBarView() { return *buttonsView_; }
    frmSplashLogOn& LogOn() { return *logOn_; }
    frmSplashLogOnView* LogOnView() { return logOnView_.get(); }
    InstrumentLink& Instrument() { return *instrument_; }
    run::RunState& Run() { return program_->Run().State(); }
    run::CameraControl& Camera() { return program_->Run().Camera(); }
    run::RunPoller& RunPoll() { return program_->Run().Poller(); }
    runtime::frmInstrument& RunTimeCentral() { return program_->Run().Central(); }
    ProgramRunView& RunWindows() { return *runView_; }
    prefs::frmPreferences& Preferences() { return preferences_; }
    // The module windows by name ("frmLibrary", "frmEdit", "frmInstrument", "frmData").
    ModuleWindowPlaceholder* Module(const std::string& name);
    library::frmLibrary& Library() { return program_->Library(); }
    // Every role slot of the program with the shell's own: the engine's slots, then
    // the navigation bar's switches.
    std::vector<app::RoleEntry> Roles();
    // The protocol profile graphs of the Workshop, the Library and Run Prep.
    charts::ProtocolGraphSet& ProtocolGraphs() { return *graphs_; }
    // The program-wide hourglass.
    common::ui::WaitCursor& BusyPointer() { return waitCursor_; }
    ProtocolGraphHosts& ProtocolGraphViews() { return *graphHosts_; }

private:
    void endProgram();
    // The Data Analysis module's window with its pages, loaded.
    QWidget* dataAnalysisContent();

    ScopedKessrinBindings kessrin_;
    // Outlives the program, whose windows ask it for the hourglass.
    common::ui::WaitCursor waitCursor_;
    std::unique_ptr<app::Program> program_;
    platform::qt::QtUiService ui_;
    platform::UiService* previousUi_ = nullptr;
    std::unique_ptr<common::frmDiagnosticsMngr> diagnosticsForm_;
    std::unique_ptr<DiagnosticsOnDemand> diagnosticsOnDemand_;
    common::DiagnosticsSink* previousDiagnostics_ = nullptr;
    std::unique_ptr<InstrumentSearch> ownSearch_;
    ErrorBarInputFilter hooks_;
    FormsCollection forms_;
    std::unique_ptr<ExitQuestions> exitQuestions_;
    std::unique_ptr<ProgramRunView> runView_;
    std::unique_ptr<BeginRunWindowsQt> beginRunWindows_;
    workshop::NullBeginRunWindows noBeginRunWindows_;
    common::RunFaultServices* previousRun_ = nullptr;
    std::unique_ptr<RunInstrumentLink> instrument_;
    std::unique_ptr<library::frmSaveAs> saveAsForm_;
    std::unique_ptr<library::SaveAsDialogService> saveAs_;
    std::unique_ptr<library::LibraryWorkshop> libraryWorkshop_;
    platesetup::ui::QtSheetOutput libraryPrinter_;
    std::unique_ptr<protocol::MainWindowControl> mainWindowRole_;
    std::unique_ptr<charts::ProtocolGraphSet> graphs_;
    std::unique_ptr<ProtocolGraphHosts> graphHosts_;
    std::unique_ptr<DiagnosticsWindow> diagnostics_;
    AboutBoxServicesQt aboutServices_;
    std::unique_ptr<frmAboutHost> about_;
    std::unique_ptr<mdifrmMainScreen> main_;
    std::vector<std::unique_ptr<ModuleWindowPlaceholder>> modules_;
    std::unique_ptr<ProgramDataSwitch> dataSwitch_;
    std::unique_ptr<ProgramDataModule> dataModule_;
    std::unique_ptr<CentralSwitch> instrumentSwitch_;
    std::unique_ptr<WorkshopModuleSwitch> workshopSwitch_;
    std::unique_ptr<LibraryModuleSwitch> librarySwitch_;
    std::unique_ptr<WellFactorDialogQt> wellFactorDialog_;
    std::unique_ptr<ProgramShellWindows> shellWindows_;
    std::unique_ptr<frmButtons> buttons_;
    prefs::frmPreferences preferences_;
    std::unique_ptr<SingleInstanceLock> instance_;
    std::unique_ptr<frmSplashLogOn> logOn_;
    std::unique_ptr<mdifrmMainScreenView> view_;
    QPointer<frmButtonsView> buttonsView_;
    QPointer<frmPreferencesView> preferencesView_;
    QPointer<frmDiagnosticsMngrView> diagnosticsView_;
    std::unique_ptr<ShellReports> reports_;
    std::unique_ptr<frmSplashLogOnView> logOnView_;
    std::function<void()> endProgram_;
    // A call to the instrument that is slow to come back shows on the main window.
    std::unique_ptr<InstrumentWaitView> instrumentWaitView_;
    std::unique_ptr<kessrin::ScopedInstrumentWait> instrumentWait_;
    std::unique_ptr<platform::qt::PrintJobs> printJobs_;
};

}  // namespace shell::ui
