// The program assembled in one place: the one data analyst with its data files,
// passes, amplification analysis, save commands and run set-up, and the binding
// of every role those objects need of the windows, the run code and the imaging.
// The shell's program class owns one Program and adds the Qt views.
//
// How a new window or run module binds its roles:
//   1. Add its form state (or service object) as a member of Program, declared
//      after the engine members it uses, and construct it in Program's constructor.
//   2. In Program::Bind (program.cpp) assign it to each role it fills, for example
//        amp_->Windows().ampChart = *amplification_;
//      A role slot always holds something: until bound it holds the null object
//      from nulls_ (analysis/null_roles.h).
//   3. Remove the roles it fills from kStillNull in app/tests/program_test.cpp; the
//      test fails while the list and the bindings disagree. The shell's own slots
//      join these in shell::ui::ShellProgram::Roles, which tests/program_roles_test.cpp
//      holds to the same rule.
// Every role the engine knows is listed in Program::Roles; a new role interface is
// added there too.
#pragma once

#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/amp_analysis.h"
#include "analysis/amp_passes.h"
#include "analysis/null_roles.h"
#include "analysis/odm_files.h"
#include "analysis/run_setup.h"
#include "analysis/save_commands.h"
#include "app/chart_window_links.h"
#include "app/data_tabs.h"
#include "app/imaging_side.h"
#include "app/library_side.h"
#include "app/program_reports.h"
#include "app/run_side.h"
#include "app/settings_links.h"
#include "app/well_factor_links.h"
#include "charts/amp_chart_zoom.h"
#include "charts/trace_styles.h"
#include "common/picture_button.h"
#include "common/progress_window.h"
#include "common/timed_message.h"
#include "dataanalysis/frmDDSelectWells.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/frmStdCurve.h"
#include "dataanalysis/opd_utils.h"
#include "dataanalysis/view_save_page.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "imaging/frmPersistentWellFactors.h"
#include "meltcurve/analysis_melt_data.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "meltcurve/melt_page.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_run_load.h"
#include "platform/clock.h"
#include "protocol/pcol_session.h"
#include "workshop/frmEdit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app {

// One role slot of the assembled program.
struct RoleEntry {
    std::string name;  // "AmpAnalysis.ampChart"
    bool null = true;  // bound to a null object
};

// The optical data as the exit questions and a run start ask about them, saved
// through the save commands.
class ProgramDataSaving final : public protocol::OpticalDataSaving {
public:
    ProgramDataSaving(analysis::DataAnalyst& analyst, analysis::SaveCommands& save)
        : analyst_(analyst), save_(save) {}

    bool QueryODMasterRecDirtyState() override;
    void ClearDAFaultRec() override;
    std::int32_t SaveOPDFile(std::string& fileName) override { return save_.SaveOPDFile(fileName); }
    std::int32_t SaveOPDFileAs() override;
    std::int32_t QueryOPDFileSaveAs() override { return save_.QueryOPDFileSaveAs(); }

private:
    analysis::DataAnalyst& analyst_;
    analysis::SaveCommands& save_;
};

class Program;

// A finished regular run's data file opened for analysis as the Library opens it.
class LibraryRunOpening final : public SavedRunOpening {
public:
    LibraryRunOpening(Program& program, run::RunState& state) : program_(program), state_(state) {}
    std::int32_t OpenSavedRun(const std::string& path) override;

private:
    Program& program_;
    run::RunState& state_;
};

class Program {
public:
    explicit Program(platform::Clock& clock = platform::SystemClock::Instance());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    analysis::DataAnalyst& Analyst() { return *analyst_; }
    analysis::ODMFiles& Files() { return files_; }
    analysis::AnalysisPasses& Passes() { return *passes_; }
    analysis::AmpAnalysis& Amp() { return *amp_; }
    analysis::SaveCommands& Save() { return *save_; }
    analysis::RunSetup& RunSetup() { return *runSetup_; }
    // The Data Analysis window and its end-point page, over the one data analyst.
    dataanalysis::frmData& DataWindow() { return *dataWindow_; }
    endpoint::frmEndPointAnalysis& EndPointWindow() { return *endPoint_; }
    dataanalysis::frmDDSelectWells& SelectWellsWindow() { return selectWells_; }
    // The View/Save Data page's handlers and its post-run edit panel.
    dataanalysis::ViewSaveDataPage& ViewSaveData() { return *viewSave_; }
    // The analysis coordinator: dye layer, well table, selection, View/Save grid.
    dataanalysis::modOPDUtils& Coordinator() { return *coordinator_; }
    // The Data Analysis window's "PCR Standard Curve" page.
    dataanalysis::modDDPCRStdCurveFrm& StdCurvePage() { return *stdCurve_; }
    // The analysis settings window "View and Save Analysis Settings.".
    dataanalysis::frmDDThresholdParams& SettingsWindow() { return *settings_; }
    // The amplification window's state: the "PCR Quantification" page of the Data
    // Analysis window (frmData.SetAmplificationPage takes it), loaded at start.
    amplification::frmDDPCRAmpCycle& Amplification() { return *amplification_; }
    // The trace table the chart windows share.
    charts::TraceStyleState& TraceStyles() { return traceStyles_; }
    // The melt curve window and its place among the Data Analysis window's pages.
    meltcurve::frmDDMeltCurve& MeltCurveWindow() { return *meltCurve_; }
    meltcurve::MeltCurvePage& MeltCurvePage() { return *meltPage_; }
    // The Workshop's and the Library's protocols and plate setups.
    protocol::ProtocolSession& Protocols() { return protocols_; }
    platesetup::PlateEditor& Plates() { return *plates_; }
    // The Workshop window's state over them.
    workshop::frmEdit& Workshop() { return *workshop_; }
    RunSide& Run() { return *run_; }
    // Imaging Services: Run-Time Central's second tab and Begin Run's bias.
    ImagingSide& Imaging() { return *imaging_; }
    // The persistent well-factor dialog the analysis windows open; the shell binds
    // its view to WellFactors().SetWindow.
    imaging::frmPersistentWellFactors& PersistentWellFactors() { return *pwfDialog_; }
    ProgramWellFactors& WellFactors() { return *wellFactors_; }
    // The analysis windows' reports; the views bind its pictures and viewer window.
    ProgramReports& Reports() { return *reports_; }
    // The progress window of the amplification page's recomputations; the shell
    // shows it. The engine's own loads run without it: after a load of PCR data
    // only the Data Analysis window's tab switch would close it.
    common::frmProgressBar& Progress() { return progress_; }
    // The hidden host window of the timed advisories; the shell shows it.
    common::frmDataAnalyst& AnalystWindow() { return analystWindow_; }

    // The Library window's state and its side of the analysis.
    library::frmLibrary& Library() { return library_->Form(); }
    LibrarySide& LibraryParts() { return *library_; }

    // Opens a data file for analysis as the Library does (previewed, then handed
    // to Data Analysis): 0 or the status the analysis answers (its messages are
    // shown where they arise).
    std::int32_t OpenDataFile(const std::string& path);

    // The exit questions on the Workshop's protocol and plate setup and on unsaved
    // optical data; false cancels the closing.
    bool QuerySaveOnExit();

    // The one program-wide hourglass that every analysis window's pointer 11 shows.
    void SetBusyPointer(common::BusyPointer& pointer);

    // The shell's side of Data Analysis: the module switch with the navigation bar.
    void BindShell(dataanalysis::DataAnalysisModule& module);

    // Every role slot of the program, in a fixed order.
    std::vector<RoleEntry> Roles();

    // 0 when the program folder was there or was made with its defaults, else the
    // error that stopped it.
    int ProgramFolderStatus() const { return folderStatus_; }

private:
    void Bind();

    // First: the program folder and its missing defaults come before anything reads them.
    int folderStatus_;
    platform::Clock& clock_;
    analysis::NullAnalysisRoles nulls_;
    analysis::ODMFiles files_;
    std::unique_ptr<analysis::DataAnalyst> analyst_;
    std::unique_ptr<analysis::AnalysisPasses> passes_;
    std::unique_ptr<analysis::PassesAmpServices> passServices_;
    std::unique_ptr<analysis::LibraryCameraPreferences> cameraPreferences_;
    std::unique_ptr<analysis::SaveCommands> save_;
    std::unique_ptr<analysis::SaveCommandsFileSaver> saver_;
    common::frmProgressBar progress_;
    common::frmDataAnalyst analystWindow_;
    std::unique_ptr<analysis::AmpAnalysis> amp_;
    std::unique_ptr<analysis::AnalysisThresholdMethod> thresholdMethod_;
    std::unique_ptr<analysis::PassesRunSetupServices> runAnalysisInit_;
    std::unique_ptr<analysis::RunSetup> runSetup_;
    charts::TraceStyleState traceStyles_;
    dataanalysis::frmDDSelectWells selectWells_;
    std::unique_ptr<dataanalysis::frmData> dataWindow_;
    std::unique_ptr<endpoint::frmEndPointAnalysis> endPoint_;
    std::unique_ptr<dataanalysis::modOPDUtils> coordinator_;
    std::unique_ptr<dataanalysis::modDDPCRStdCurveFrm> stdCurve_;
    std::unique_ptr<dataanalysis::ViewSaveDataPage> viewSave_;
    charts::ZoomUtilState zoom_;
    common::PictureKeyList pictureKeys_;
    std::unique_ptr<dataanalysis::frmDDThresholdParams> settings_;
    std::unique_ptr<SettingsWindowLinks> settingsLinks_;
    std::unique_ptr<amplification::frmDDPCRAmpCycle> amplification_;
    std::unique_ptr<meltcurve::AnalysisMeltData> meltData_;
    std::unique_ptr<imaging::frmPersistentWellFactors> pwfDialog_;
    std::unique_ptr<ProgramWellFactors> wellFactors_;
    std::unique_ptr<EndPointSettingsTexts> endPointSettings_;
    std::unique_ptr<EndPointRunKind> endPointRunKind_;
    std::unique_ptr<meltcurve::SelectWellsHost> meltHost_;
    std::unique_ptr<meltcurve::frmDDMeltCurve> meltCurve_;
    std::unique_ptr<meltcurve::MeltCurvePage> meltPage_;
    std::unique_ptr<ProgramDataTabs> dataTabs_;
    protocol::ProtocolSession protocols_;
    std::unique_ptr<platesetup::PlateEditor> plates_;
    std::unique_ptr<workshop::frmEdit> workshop_;
    std::unique_ptr<platesetup::PlateRunSource> runPlate_;
    std::unique_ptr<ProgramDataSaving> dataSaving_;
    std::unique_ptr<LibraryRunOpening> runOpening_;
    std::unique_ptr<RunSide> run_;
    std::unique_ptr<ImagingSide> imaging_;
    std::unique_ptr<LibrarySide> library_;
    std::unique_ptr<imaging::PWFWellFactorLog> wellFactorLog_;
    std::unique_ptr<ProgramReports> reports_;
    std::unique_ptr<CoordinatorPendingWells> pendingWells_;
    std::unique_ptr<AmpCoordinatorLink> ampLink_;
    std::unique_ptr<MeltCoordinatorLink> meltLink_;
    std::unique_ptr<AnalysisWellListsLink> wellLists_;
    std::unique_ptr<MeltAmplificationLink> meltAmpLink_;
};

}  // namespace app
