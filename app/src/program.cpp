/*
 * Builds the program's objects, joins them and answers for the whole. The constructor makes each
 * object from those made before it, and Bind then sets the links that run backwards or in circles;
 * BindShell adds the shell's module later. A saved run travels from the run side through
 * LibraryRunOpening to OpenDataFile and on to the Library form. Roles reports which link points
 * still hold a null object, and the destructor withdraws two pointers before the members go.
 */
#include "app/program.h"

#include "common/fault_services.h"
#include "common/picture_keys.h"
#include "platform/paths.h"
#include "protocol/pcol_workshop.h"
#include "protocol/run_load.h"

#include <set>

namespace app {

// The statements stand in order of need: the constructors take objects built further up, so moving
// one upwards can dereference an empty unique_ptr. The program folder is ensured in the
// initialiser list, ahead of all of them, and its status is kept in folderStatus_.
Program::Program(platform::Clock& clock)
    : folderStatus_(platform::paths::EnsureProgramFolder()), clock_(clock) {
    analyst_ = std::make_unique<analysis::DataAnalyst>(files_);
    passes_ = std::make_unique<analysis::AnalysisPasses>(*analyst_);
    // The comma-delimited export names each reading's filter pair from the filter.
    files_.SetFilterPairSource(&passes_->filter);
    passServices_ = std::make_unique<analysis::PassesAmpServices>(*analyst_, *passes_);
    cameraPreferences_ = std::make_unique<analysis::LibraryCameraPreferences>();
    save_ = std::make_unique<analysis::SaveCommands>(*analyst_, clock_);
    saver_ = std::make_unique<analysis::SaveCommandsFileSaver>(*save_);
    // The engine starts on the null objects of nulls_. Bind replaces them role by role through
    // Services() and Windows(), because many of the real targets need this engine for their own
    // construction.
    amp_ = std::make_unique<analysis::AmpAnalysis>(*analyst_, passes_->services, nulls_.Services(),
                                                   nulls_.Windows());
    thresholdMethod_ = std::make_unique<analysis::AnalysisThresholdMethod>(*amp_);
    runAnalysisInit_ = std::make_unique<analysis::PassesRunSetupServices>(*passes_, *amp_);
    runSetup_ = std::make_unique<analysis::RunSetup>(*analyst_, passes_->filter, nulls_.RunSetup());
    dataWindow_ = std::make_unique<dataanalysis::frmData>(*analyst_);
    endPoint_ = std::make_unique<endpoint::frmEndPointAnalysis>(*analyst_);
    coordinator_ = std::make_unique<dataanalysis::modOPDUtils>(*analyst_, *amp_, *save_, *dataWindow_,
                                                               selectWells_, traceStyles_);
    stdCurve_ = std::make_unique<dataanalysis::modDDPCRStdCurveFrm>(*analyst_, *coordinator_, *dataWindow_);
    viewSave_ = std::make_unique<dataanalysis::ViewSaveDataPage>(*dataWindow_, *coordinator_, *analyst_);
    settings_ = std::make_unique<dataanalysis::frmDDThresholdParams>(*analyst_, *coordinator_);
    // The links know the settings window from the start but get the two chart windows only at
    // SetWindows below, since both of those take the links in their constructors.
    settingsLinks_ = std::make_unique<SettingsWindowLinks>(*settings_, *coordinator_, *save_);
    amplification_ =
        std::make_unique<amplification::frmDDPCRAmpCycle>(*amp_, traceStyles_, zoom_, *settingsLinks_);
    const std::vector<std::string> keys = common::PictureImageKeys();
    // Kept as a member because its address goes to the forms here and again in Bind and
    // OpenDataFile. Passing through the set drops repeated keys.
    pictureKeys_ = common::PictureKeyList(std::set<std::string>(keys.begin(), keys.end()));
    amplification_->Form_Load(&pictureKeys_);
    selectWells_.Form_Load(&pictureKeys_);
    meltData_ = std::make_unique<meltcurve::AnalysisMeltData>(*amp_);
    meltHost_ = std::make_unique<meltcurve::SelectWellsHost>(*dataWindow_);
    pwfDialog_ = std::make_unique<imaging::frmPersistentWellFactors>(*analyst_, *settingsLinks_);
    // One adapter serves three windows: the melt window takes it in its constructor, the
    // amplification and end-point windows get it in Bind.
    wellFactors_ = std::make_unique<ProgramWellFactors>(
        WellFactorEngine{*pwfDialog_, *analyst_, *amp_, *coordinator_, *amplification_, progress_});
    meltCurve_ = std::make_unique<meltcurve::frmDDMeltCurve>(*settingsLinks_, *meltHost_, *wellFactors_);
    settingsLinks_->SetWindows(*amplification_, *meltCurve_);
    meltPage_ = std::make_unique<meltcurve::MeltCurvePage>(*meltCurve_);
    // Loaded at once: the analysis draws into it before the Data Analysis window is shown.
    meltCurve_->Form_Load();
    plates_ = std::make_unique<platesetup::PlateEditor>(platesetup::PSDocuments());
    workshop_ = std::make_unique<workshop::frmEdit>(protocols_, *plates_);
    runPlate_ = std::make_unique<platesetup::PlateRunSource>(*plates_, protocols_.runPrep);
    dataSaving_ = std::make_unique<ProgramDataSaving>(*analyst_, *save_);
    // The run side takes the coordinator and both chart windows, so it follows them; the imaging
    // side and the Library below need its run state.
    run_ = std::make_unique<RunSide>(RunEngine{*analyst_, *save_, *amp_, *passes_, *runSetup_, *coordinator_,
                                               selectWells_, *amplification_, *meltCurve_},
                                     protocols_, clock_);
    imaging_ = std::make_unique<ImagingSide>(*run_, protocols_);
    imaging_->Tab().CreatePictureButtons(pictureKeys_);
    // Built before the data tabs, the coordinator's amplification and melt links and the well
    // lists, which take either the form's g_bNewDataLoading or the flags object from it.
    library_ = std::make_unique<LibrarySide>(
        LibraryEngine{*analyst_, *amp_, *thresholdMethod_, *coordinator_, *amplification_, *meltCurve_,
                      *endPoint_, traceStyles_, run_->State()},
        protocols_, *plates_, platform::paths::ProgramFolder());
    dataTabs_ = std::make_unique<ProgramDataTabs>(
        DataTabWindows{*analyst_, *coordinator_, *dataWindow_, *viewSave_, *amplification_, *meltCurve_,
                       *endPoint_, *settings_, progress_, library_->Form().g_bNewDataLoading});
    endPointSettings_ = std::make_unique<EndPointSettingsTexts>(*settings_);
    endPointRunKind_ = std::make_unique<EndPointRunKind>(*coordinator_);
    wellFactorLog_ = std::make_unique<imaging::PWFWellFactorLog>(*analyst_, *pwfDialog_);
    pendingWells_ = std::make_unique<CoordinatorPendingWells>(*coordinator_);
    meltAmpLink_ = std::make_unique<MeltAmplificationLink>(*amplification_);
    ampLink_ = std::make_unique<AmpCoordinatorLink>(*amplification_, library_->Flags());
    meltLink_ = std::make_unique<MeltCoordinatorLink>(*meltCurve_, library_->Flags());
    wellLists_ = std::make_unique<AnalysisWellListsLink>(*coordinator_, traceStyles_,
                                                         library_->Form().g_bNewDataLoading);
    reports_ = std::make_unique<ProgramReports>(
        ReportedWindows{*analyst_, *coordinator_, *dataWindow_, *stdCurve_, *amplification_, *meltCurve_,
                        *endPoint_, *cameraPreferences_, protocols_.currentUserName, clock_, *settings_});
    // Bind dereferences objects from the whole constructor, down to reports_, so it can run only
    // now.
    Bind();
}

// The body runs before any member is destroyed. So files_ lets go of the filter and analyst_ of
// the settings links while all of them still exist, whichever member is destroyed first
// afterwards.
Program::~Program() {
    files_.SetFilterPairSource(nullptr);
    analyst_->SetThresholdControls(nullptr);
}

// Puts real objects in place of null ones. One object may fill several roles: passServices_ is
// both passes and userSettings, and amplification_ is ampChart, ampControls and the run set-up's
// threshold bar. A role that is not assigned here keeps what it had.
void Program::Bind() {
    analysis::AmpAnalysisServices& amp = amp_->Services();
    amp.camera = *cameraPreferences_;
    amp.passes = *passServices_;
    amp.userSettings = *passServices_;
    amp.thresholdMethod = *thresholdMethod_;
    amp.saver = *saver_;
    amp.coordinator = *coordinator_;

    analysis::AmpAnalysisWindows& ampWindows = amp_->Windows();
    ampWindows.ampChart = *amplification_;
    ampWindows.ampControls = *amplification_;
    amp.wellFactors = *wellFactorLog_;

    analysis::RunSetupServices& run = runSetup_->Services();
    run.analysis = *runAnalysisInit_;
    run.thresholdBar = *amplification_;

    dataWindow_->SetEndPointPage(*endPoint_);
    dataWindow_->SetAmplificationPage(*amplification_);
    dataWindow_->SetMeltPage(*meltPage_);
    dataWindow_->SetSelectWellsWindow(selectWells_);
    selectWells_.SetAnalysis(*coordinator_);
    selectWells_.SetSelectWellsSwitch(*dataWindow_);
    ampWindows.endPoint = *endPoint_;
    ampWindows.dataWindow = *coordinator_;
    // The three callbacks capture this and go to the windows when they are called, so they work
    // with the file name and the list of that moment.
    analysis::SaveCommandWindows saveWindows;
    saveWindows.dataFileNameBox = [this] { return dataWindow_->txtVDOPDFileName; };
    saveWindows.updateDataFileName = [this] { dataWindow_->UpdateDataFileName(""); };
    saveWindows.refreshLibraryList = [this] { library_->Form().vprd.files.Refresh(); };
    save_->SetWindows(saveWindows);
    // Filled in over the following lines and handed over by one Bind call further down; a link set
    // after that call would stay in this local variable. The module is left out because the shell
    // brings it through BindShell.
    dataanalysis::modOPDUtils::Links coordinatorLinks;
    coordinatorLinks.endPoint = endPoint_.get();
    coordinatorLinks.stdCurve = stdCurve_.get();
    coordinatorLinks.runSlot = &run_->RunSlot();
    coordinatorLinks.library = &library_->CoordinatorHooks();
    coordinatorLinks.amp = ampLink_.get();
    coordinatorLinks.melt = meltLink_.get();
    ampWindows.wellLists = *wellLists_;
    ampWindows.library = library_->Flags();
    dataWindow_->SetStdCurvePage(*stdCurve_);
    dataWindow_->SetTabServices(*dataTabs_);
    coordinatorLinks.settings = settings_.get();
    ampWindows.settingsGrid = *settings_;
    amplification_->SetSettingsWindow(*settings_);
    settings_->SetHost(*settingsLinks_);
    settings_->SetImages(&pictureKeys_);
    // The analyst gets a plain pointer here, which the destructor sets back to null.
    analyst_->SetThresholdControls(settingsLinks_.get());
    // The View/Save Data page's settings button opens the window on its edited wells.
    viewSave_->SetSettingsWindow(*settings_);
    coordinator_->Bind(coordinatorLinks);
    // Gathered like the coordinator's links, with all five set before endPoint_->Bind. The
    // selectWells link is the data window, which also serves as the switch for the select-wells
    // and amplification windows.
    endpoint::EndPointLinks endPointLinks;
    endPointLinks.selectWells = dataWindow_.get();
    endPointLinks.reports = reports_.get();
    endPointLinks.settings = endPointSettings_.get();
    endPointLinks.runKind = endPointRunKind_.get();
    endPointLinks.wellFactors = wellFactors_.get();
    amplification_->SetWellFactorDialog(*wellFactors_);
    dataWindow_->SetSettingsFileNameBox(*settings_);
    amplification_->SetReports(*reports_);
    meltCurve_->SetReports(*reports_);
    dataWindow_->SetReports(*reports_);
    endPoint_->Bind(endPointLinks);
    meltCurve_->SetDataSource(*meltData_);
    meltCurve_->SetTraceStyles(traceStyles_);
    amp_->Windows().meltChart = *meltCurve_;
    amplification_->SetPendingWells(*pendingWells_);
    amplification_->SetSelectWellsSwitch(*dataWindow_);
    amplification_->SetEndPointResults(*endPoint_);
    amplification_->SetProgressWindow(progress_);
    amplification_->SetAnalystWindow(analystWindow_);
    amplification_->SetAnalyzeSelectedWellsButton(selectWells_.m_picAnalyzeSelectedWells);
    meltCurve_->SetPendingWells(*pendingWells_);
    meltCurve_->SetAnalystWindow(analystWindow_);
    meltCurve_->SetAmplificationWindow(*meltAmpLink_);

    // The session's fileList is not assigned here, as LibrarySide's constructor has already done
    // it; the plate editor's own list is pointed at the same form below.
    protocol::ProtocolWindows& windows = protocols_.windows;
    windows.plateSetup = workshop_->Services();
    windows.workshopTabs = workshop_->Services();
    windows.runPlate = *runPlate_;
    windows.data = *dataSaving_;
    windows.autoSave = *settingsLinks_;
    plates_->fileList = library_->Form();

    // The Workshop's run buttons follow the run and the instrument.
    run::RunState& state = run_->State();
    // The run state is asked afresh at each call, so the buttons do not work from a snapshot taken
    // at start-up.
    workshop_->isProtocolRunning = [&state] { return state.IsProtocolRunning(0); };
    workshop_->isInRemote = [&state] { return (state.InstStatus() & run::inststatus::Remote) != 0; };
    workshop_->AttachRunPrep(run_->RunPrep());
    windows.dataRunKind = *coordinator_;

    // The imaging side was built from the run side, so the way back, from Run-Time Central and
    // Begin Run to imaging, can be set only once both exist.
    run_->Central().SetImagingServices(imaging_->CentralTab());
    run_->SetImagingBias(imaging_->BeginRunBias());
    // The end of a run reaches OpenDataFile through this object, which also holds the run state so
    // that it can tell the type of run.
    runOpening_ = std::make_unique<LibraryRunOpening>(*this, state);
    run_->SetSavedRunOpening(*runOpening_);
}

// Starts from the links already bound and changes the module alone; binding a fresh Links would
// lose the ones that Bind has set. It therefore belongs after the constructor.
void Program::BindShell(dataanalysis::DataAnalysisModule& module) {
    dataanalysis::modOPDUtils::Links links = coordinator_->Bound();
    links.module = &module;
    coordinator_->Bind(links);
}

// The dirty state is asked for by head, so the head of the loaded record is looked up first.
bool ProgramDataSaving::QueryODMasterRecDirtyState() {
    return analyst_.QueryODMasterRecDirtyState(analyst_.QueryODMasterRecHead());
}

void ProgramDataSaving::ClearDAFaultRec() {
    common::DAFault() = {};
}

// Comma-delimited saving is switched off for this request, and the save command's status goes back
// to the caller unchanged.
std::int32_t ProgramDataSaving::SaveOPDFileAs() {
    bool allowCommaDelimited = false;
    return save_.SaveOPDFileAs(allowCommaDelimited);
}

bool Program::QuerySaveOnExit() {
    return protocol::modTOPcolUtils::QuerySaveOnExit(protocols_);
}

// A run of any type but Regular returns 0 with nothing opened, so the caller cannot tell a skipped
// run from an opening that gives the status 0.
std::int32_t LibraryRunOpening::OpenSavedRun(const std::string& path) {
    // A persistent well-factor collection keeps its data in the temporary folder.
    if (state_.rtuQueryPcolRunType() != protocol::runtype::Regular) return 0;
    // Only a file the user opens hides the end-point window's Modify Well Factors:
    // the end of a run leaves it as it was.
    endpoint::frmEndPointAnalysis& endPoint = program_.EndPointWindow();
    const bool modifyWellFactors = endPoint.chkbxModifyPWFFile.visible;
    const std::int32_t status = program_.OpenDataFile(path);
    // The visibility is put back whatever the status, and Changed is raised only if it moved. A
    // box shown before and hidden by the load is shown again with one event; a box the load left
    // alone raises none.
    if (endPoint.chkbxModifyPWFFile.visible != modifyWellFactors) {
        endPoint.chkbxModifyPWFFile.visible = modifyWellFactors;
        endPoint.Changed.Raise();
    }
    return status;
}

// The window's Form_Load is guarded by Loaded(), so opening a second file does not repeat it. The
// Library form then does the opening, and its status is returned as it is.
std::int32_t Program::OpenDataFile(const std::string& path) {
    // The data open into the Data Analysis window: it loads first, as the shell's start-up does.
    if (!dataWindow_->Loaded()) dataWindow_->Form_Load(&pictureKeys_);
    return library_->Form().SetFileNameAndLoadOPD(path);
}

// The same four windows have a busyPointer entry in Roles, so the two lists have to be kept in
// step.
void Program::SetBusyPointer(common::BusyPointer& pointer) {
    amplification_->SetBusyPointer(pointer);
    meltCurve_->SetBusyPointer(pointer);
    endPoint_->SetBusyPointer(pointer);
    run_->RunPrep().SetBusyPointer(pointer);
}

// A true flag means that the role still holds its null object. Nothing is cached, so the answers
// follow later binding; Coordinator.module, for one, depends on BindShell. The part of a name
// before the dot tells whose role it is.
std::vector<RoleEntry> Program::Roles() {
    std::vector<RoleEntry> roles;
    auto add = [&roles](std::string name, bool null) { roles.push_back({std::move(name), null}); };

    const analysis::AmpAnalysisWindows& w = amp_->Windows();
    add("AmpAnalysis.ampChart", w.ampChart.IsNull());
    add("AmpAnalysis.ampControls", w.ampControls.IsNull());
    add("AmpAnalysis.meltChart", w.meltChart.IsNull());
    add("AmpAnalysis.endPoint", w.endPoint.IsNull());
    add("AmpAnalysis.dataWindow", w.dataWindow.IsNull());
    add("AmpAnalysis.settingsGrid", w.settingsGrid.IsNull());
    add("AmpAnalysis.library", w.library.IsNull());
    add("AmpAnalysis.wellLists", w.wellLists.IsNull());

    const analysis::AmpAnalysisServices& s = amp_->Services();
    // Bind does not touch run, counters, restart, exposure or recalc, so these entries tell
    // whether anything else has bound them.
    add("AmpAnalysis.run", s.run.IsNull());
    add("AmpAnalysis.counters", s.counters.IsNull());
    add("AmpAnalysis.restart", s.restart.IsNull());
    add("AmpAnalysis.exposure", s.exposure.IsNull());
    add("AmpAnalysis.camera", s.camera.IsNull());
    add("AmpAnalysis.passes", s.passes.IsNull());
    add("AmpAnalysis.userSettings", s.userSettings.IsNull());
    add("AmpAnalysis.thresholdMethod", s.thresholdMethod.IsNull());
    add("AmpAnalysis.saver", s.saver.IsNull());
    add("AmpAnalysis.wellFactors", s.wellFactors.IsNull());
    add("AmpAnalysis.coordinator", s.coordinator.IsNull());
    add("AmpAnalysis.recalc", s.recalc.IsNull());

    // These links are plain pointers, dereferenced without a check, so each has to point at an
    // object, if only a null object, whenever Roles is called.
    const dataanalysis::modOPDUtils::Links& c = coordinator_->Bound();
    add("Coordinator.amp", common::IsNullRole(*c.amp));
    add("Coordinator.stdCurve", common::IsNullRole(*c.stdCurve));
    add("Coordinator.endPoint", common::IsNullRole(*c.endPoint));
    add("Coordinator.runSlot", common::IsNullRole(*c.runSlot));
    add("Coordinator.melt", common::IsNullRole(*c.melt));
    add("Coordinator.settings", common::IsNullRole(*c.settings));
    add("Coordinator.module", common::IsNullRole(*c.module));
    add("Coordinator.library", common::IsNullRole(*c.library));
    add("SelectWells.analysis", common::IsNullRole(selectWells_.Analysis()));
    add("ViewSave.settings", common::IsNullRole(viewSave_->SettingsWindow()));

    const analysis::RunSetupServices& r = runSetup_->Services();
    add("RunSetup.run", r.run.IsNull());
    add("RunSetup.counters", r.counters.IsNull());
    add("RunSetup.exposure", r.exposure.IsNull());
    add("RunSetup.thresholdBar", r.thresholdBar.IsNull());
    add("RunSetup.analysis", r.analysis.IsNull());

    add("Protocols.graphs", protocols_.graphs.IsNull());
    const protocol::ProtocolWindows& p = protocols_.windows;
    add("Protocols.fileList", p.fileList.IsNull());
    // Bind does not assign saveAs or mainWindow either, so both depend on a binding made
    // elsewhere.
    add("Protocols.saveAs", p.saveAs.IsNull());
    add("Protocols.mainWindow", p.mainWindow.IsNull());
    add("Protocols.workshopTabs", p.workshopTabs.IsNull());
    add("Protocols.plateSetup", p.plateSetup.IsNull());
    add("Protocols.data", p.data.IsNull());
    add("Protocols.autoSave", p.autoSave.IsNull());
    add("Protocols.dataRunKind", p.dataRunKind.IsNull());
    add("Protocols.runPlate", p.runPlate.IsNull());
    add("Plates.fileList", plates_->fileList.IsNull());
    add("Workshop.window", workshop_->window.IsNull());
    // The run and imaging sides name their own entries, such as Imaging.run, and these are added
    // unchanged.
    for (auto& [name, null] : run_->Roles()) add(name, null);
    for (auto& [name, null] : imaging_->Roles()) add(name, null);
    add("Reports.pictures", common::IsNullRole(reports_->Pictures()));
    add("Reports.host", common::IsNullRole(reports_->Host()));
    add("Amplification.pendingWells", common::IsNullRole(amplification_->PendingWells()));
    add("Amplification.endPoint", common::IsNullRole(amplification_->EndPoint()));
    add("Amplification.busyPointer", common::IsNullRole(amplification_->BusyPointerRole()));
    add("Melt.busyPointer", common::IsNullRole(meltCurve_->BusyPointerRole()));
    add("EndPoint.busyPointer", common::IsNullRole(endPoint_->BusyPointerRole()));
    add("RunPrep.busyPointer", common::IsNullRole(run_->RunPrep().BusyPointerRole()));
    add("Melt.pendingWells", common::IsNullRole(meltCurve_->PendingWells()));
    add("Melt.amplification", common::IsNullRole(meltCurve_->AmplificationWindow()));

    // The persistent well-factor dialog of the three analysis windows, and its view.
    add("Amplification.wellFactors", common::IsNullRole(amplification_->WellFactors()));
    add("Melt.wellFactors", common::IsNullRole(meltCurve_->WellFactors()));
    // The adapter starts on NoWellFactorDialogWindow, whose ShowModal returns at once without
    // opening anything; SetWindow is what changes this entry.
    add("WellFactors.window", common::IsNullRole(wellFactors_->Window()));

    const endpoint::EndPointLinks& e = endPoint_->Links();
    add("EndPoint.selectWells", common::IsNullRole(*e.selectWells));
    add("EndPoint.reports", common::IsNullRole(*e.reports));
    add("EndPoint.settings", common::IsNullRole(*e.settings));
    add("EndPoint.wellFactors", common::IsNullRole(*e.wellFactors));
    add("EndPoint.runKind", common::IsNullRole(*e.runKind));

    add("Data.amplificationPage", common::IsNullRole(dataWindow_->AmplificationPage()));
    add("Data.meltPage", common::IsNullRole(dataWindow_->MeltPage()));
    add("Data.endPointPage", common::IsNullRole(dataWindow_->EndPointPage()));
    add("Data.selectWells", common::IsNullRole(dataWindow_->SelectWells()));
    add("Data.settingsFileName", common::IsNullRole(dataWindow_->SettingsFileNameBox()));
    add("Data.tabs", common::IsNullRole(dataWindow_->TabServices()));
    add("Data.stdCurve", common::IsNullRole(dataWindow_->StdCurve()));
    add("Data.reports", common::IsNullRole(dataWindow_->Reports()));
    return roles;
}

}  // namespace app
