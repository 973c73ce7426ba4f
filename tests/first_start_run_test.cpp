// The run road of a new user: the program started offscreen in a program folder
// that holds nothing but the serial link's log, the simulated thermal cycler on
// COM1 moved with the program's clock, and every run begun from the windows'
// own buttons: the first-start road, an analysed file's leftovers, a well that
// reads nothing while well factors are collected, and a run begun again after a
// stop in its well-factor stage. No calibration or settings file comes from the test: the
// program's first start writes them.
#include "ImagingServicesView.h"
#include "ShellProgram.h"
#include "frmButtonsView.h"
#include "frmLibraryView.h"

#include "common/library_clock.h"
#include "kessrin/api.h"
#include "opticaldata/odf_file.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "program_home.h"
#include "program_start_up.h"
#include "protocol/run_load.h"
#include "quantification_run.h"
#include "remote/remote_testing.h"
#include "run/run_poller.h"
#include "run_documents.h"
#include "simulated_cycler.h"

#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using shell::NavModule;

// The emulated camera with one well of the plate reading nothing.
struct DarkWell {
    static inline std::int32_t well = -1;
    static std::int32_t Acquire(std::int32_t count, float* values, float* dark, float* offsets,
                                std::int16_t* saturated, std::int32_t hotPixelFilter) {
        const std::int32_t status = kessrin::RealKessrinApi().TcdAcquireDataHPF(count, values, dark, offsets,
                                                                                saturated, hotPixelFilter);
        if (status == 0 && well >= 0 && well < count) values[well] = 0.0f;
        return status;
    }
    static kessrin::KessrinApi Api(std::int32_t dark) {
        well = dark;
        kessrin::KessrinApi api = kessrin::RealKessrinApi();
        api.TcdAcquireDataHPF = &Acquire;
        return api;
    }
};

class FirstStartRun : public ProgramStartUp {
protected:
    void SetUp() override {
        // The serial-link library searches for the instrument, and logs it in the
        // program folder, before the program's own start-up runs.
        const std::string root = folder.path() + "/Parvex";
        ASSERT_EQ(platform::files::CreateDirectories(root), 0);
        ASSERT_EQ(platform::files::WriteFileAtomic(root + "/REMOTERR.LOG", std::string("----------------\n")),
                  0);
        ProgramStartUp::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(sim.ok());
        ::setenv("PARVEX_COM1", sim.DevicePath().c_str(), 1);
        ASSERT_EQ(RemoteTestRescan(), 1);
        // Programs of earlier tests leave the library's buffers open.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
    }
    void TearDown() override {
        platform::SetUi(nullptr);
        common::SetLibrarySystemTimeSource(nullptr);
        ProgramStartUp::TearDown();
    }

    void Start(shell::ui::ShellProgram& program) {
        platform::SetUi(&ui.ui);
        ASSERT_TRUE(program.RunStartUp());
        // The poll reads the instrument once a second of the program's clock.
        common::SetLibrarySystemTimeClock(clock);
        ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();
    }
    // One second of the program's clock and `simulatedMs` of the instrument's.
    void Second(shell::ui::ShellProgram& program, double simulatedMs) {
        clock.Advance(1000);
        cycler.Advance(simulatedMs);
        program.RunTimeCentral().tmrGetHeadStatus.Tick();
        const std::int32_t word = program.RunPoll().Head(0).PSW;
        if (word != 0) words.push_back(word);
    }
    // Seconds until the poll stops (or `limit`).
    int RunToEnd(shell::ui::ShellProgram& program, double simulatedMs, int limit = 1500) {
        int seconds = 0;
        for (; seconds < limit && program.RunTimeCentral().tmrGetHeadStatus.Enabled(); ++seconds)
            Second(program, simulatedMs);
        return seconds;
    }
    int Events(std::int32_t bit) const {
        return static_cast<int>(
            std::count_if(words.begin(), words.end(), [bit](std::int32_t w) { return (w & bit) != 0; }));
    }
    QMdiSubWindow* Window(shell::ui::ShellProgram& program, const char* name) {
        return program.MainView().ClientArea()->findChild<QMdiSubWindow*>(name);
    }
    // Begin Run of the Workshop's Run Prep tab, clicked; `dataFile` answers the save dialog.
    void ClickBeginRun(shell::ui::ShellProgram& program, const std::string& dataFile = {}) {
        ASSERT_TRUE(program.Module("frmEdit")->IsVisible());
        QMdiSubWindow* workshop = Window(program, "frmEdit");
        ASSERT_NE(workshop, nullptr);
        auto* begin = workshop->findChild<QWidget*>("picRPBegin");
        ASSERT_NE(begin, nullptr);
        ASSERT_TRUE(begin->isVisible());
        if (!dataFile.empty()) ui.ui.dialogAnswers.push_back(dataFile);
        QTest::mouseClick(begin, Qt::LeftButton);
        ASSERT_TRUE(program.Run().IsProtocolRunning(0)) << Shown();
    }
    // The run handed to Run Prep as the Library does it, Begin Run enabled.
    void Initiate(shell::ui::ShellProgram& program, const std::string& protocolPath,
                  const std::string& platePath) {
        ASSERT_FALSE(protocolPath.empty());
        ASSERT_FALSE(platePath.empty());
        ASSERT_EQ(protocol::modTOPcolUtils::RunSpecial(program.App().Protocols(), protocolPath,
                                                       protocol::runtype::Regular, platePath),
                  0)
            << Shown();
        program.Run().rtuWellFactorLoadForRun();
        program.App().Run().RunPrep().RPEnableRun(true);
    }
    // Run Prep shown from the navigation bar and its option for well factors from
    // the experimental plate clicked.
    void ChooseWellFactorsFromThePlate(shell::ui::ShellProgram& program) {
        program.App().Workshop().tabstripWorkshop.Select(workshop::frmEdit::kTabRunPrep);
        program.NavigationBar().cmdWorkshop_Click();
        QMdiSubWindow* workshop = Window(program, "frmEdit");
        ASSERT_NE(workshop, nullptr);
        auto* fromPlate = workshop->findChild<QRadioButton*>("optRPWellFactors1");
        ASSERT_NE(fromPlate, nullptr);
        QTest::mouseClick(fromPlate, Qt::LeftButton);
        ASSERT_EQ(program.Run().WellFactorModes().GetWellFactorMode(), run::wfmode::Dynamic) << Shown();
    }
    // The Library's file `name` of tab `tab`, clicked.
    void ClickLibraryFile(library::ui::frmLibraryView& view, int tab, const std::string& name) {
        shell::testing::ClickLibraryFile(view, tab, name, Shown());
    }
    std::vector<std::string> BoxesWith(const std::string& words) const {
        std::vector<std::string> found;
        for (const auto& box : ui.ui.boxes)
            if (box.text.find(words) != std::string::npos) found.push_back(box.text);
        return found;
    }
    std::string Shown() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        for (const auto& line : ui.ui.barLines) text += "bar: " + line.text + "\n";
        return text;
    }
    static std::string Ini(const char* name) {
        return platform::paths::Join(platform::paths::IniFolder(), name);
    }

    runroad::SimulatedCycler cycler;
    simulator::Simulator& sim = cycler.sim;
    std::vector<std::int32_t> words;
};

TEST_F(FirstStartRun, CollectsWellFactorsCalibratesAndRunsTheShippedProtocol) {
    // The folder held the serial link's log: it got every default all the same,
    // and the emulated instrument's calibration.
    for (const auto& f : platform::paths::DefaultFiles())
        EXPECT_TRUE(
            platform::files::Exists(platform::paths::Join(platform::paths::ProgramFolder(), f.relativePath)))
            << f.relativePath;
    EXPECT_TRUE(platform::ini::HasKey(Ini("RME.ini"), "FAM-490", "490/20X_!_530/30M"));
    EXPECT_TRUE(platform::ini::HasKey(Ini("EMVPersistentWF.ini"), "485DF22_!_535RDF45", "H12"));
    std::string firstStartFactors;
    ASSERT_EQ(platform::files::ReadWholeFile(Ini("EMVPersistentWF.ini"), firstStartFactors), 0);

    shell::ui::ShellProgram program(clock);
    Start(program);
    // The user's own dye plate, written while the program runs: the Library lists
    // it once it is shown again.
    const std::string dyePlate = runroad::WritePlate("Dye", 4);

    // 1. Imaging Services' collection button, then Begin Run: no file dialog.
    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Instrument), Qt::LeftButton);
    QMdiSubWindow* central = Window(program, "frmInstrument");
    ASSERT_NE(central, nullptr);
    auto* tabs = central->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    auto* collect = central->findChild<QWidget*>("picCollectPWF");
    ASSERT_NE(collect, nullptr);
    QTest::mouseClick(collect, Qt::LeftButton);
    ASSERT_EQ(program.Run().rtuQueryPcolRunType(), protocol::runtype::PersistentWellFactor) << Shown();
    ClickBeginRun(program);
    ASSERT_LT(RunToEnd(program, 1000), 1500) << Shown();
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    EXPECT_EQ(program.RunTimeCentral().lblHoldingB1.caption, "COMPLETED");
    // The factors were written over the first start's, which went to the backups.
    std::string collected;
    ASSERT_EQ(platform::files::ReadWholeFile(Ini("EMVPersistentWF.ini"), collected), 0);
    EXPECT_NE(collected, firstStartFactors);
    EXPECT_FALSE(std::filesystem::is_empty(platform::paths::Join(platform::paths::IniFolder(), "PWFBackup")));
    EXPECT_EQ(BoxesWith("System Error").size(), 0u) << Shown();
    ui.ui.boxes.clear();

    // 2. A pure-dye calibration of the user's dye plate.
    Initiate(program, runroad::WriteProtocol("Calibration", runroad::CollectingProtocol(12)), dyePlate);
    workshop::RunPrepTab& prep = program.App().Run().RunPrep();
    protocol::RunPrepForm& form = prep.Form();
    form.optPCRQuantification.value = false;
    form.optRPCalibration.value = true;
    prep.RunOption_Click("optRPCalibration_Click");
    program.App().Workshop().tabstripWorkshop.Select(workshop::frmEdit::kTabRunPrep);
    program.NavigationBar().cmdWorkshop_Click();
    ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Calibration.odm"));
    ASSERT_LT(RunToEnd(program, 1000), 1500) << Shown();
    // The run's end saved everything the calibration left in its data.
    EXPECT_FALSE(program.App().Analyst().QueryODMasterRecDirtyState(0));
    EXPECT_EQ(BoxesWith("Calibration complete.  The RME database was successfully updated.").size(), 1u)
        << Shown();
    EXPECT_EQ(ui.ui.boxes.size(), 1u) << Shown();
    ui.ui.boxes.clear();

    // 3. The shipped protocol with the dye plate, from the Library's Run Protocol
    // button; the instrument runs ten times faster than the program's clock.
    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Library), Qt::LeftButton);
    QMdiSubWindow* libraryWindow = Window(program, "frmLibrary");
    ASSERT_NE(libraryWindow, nullptr);
    auto* library = libraryWindow->findChild<library::ui::frmLibraryView*>();
    ASSERT_NE(library, nullptr);
    ClickLibraryFile(*library, library::frmLibrary::kTabPlateSetup, "Dye.psm");
    ClickLibraryFile(*library, library::frmLibrary::kTabProtocol, "2Step.tmo");
    auto* run = library->findChild<QPushButton*>("picRunProtocol");
    ASSERT_NE(run, nullptr);
    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_TRUE(program.App().Run().RunPrep().IsRunEnabled()) << Shown();
    // The calibration run saved its data: nothing is offered for saving again.
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Shipped run.odm");
    ClickBeginRun(program, dataPath);
    words.clear();
    ASSERT_LT(RunToEnd(program, 10000, 2000), 2000) << Shown();
    EXPECT_EQ(program.RunTimeCentral().lblHoldingB1.caption, "COMPLETED");
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    opticaldata::ODDocRec saved;
    saved.FilePath = dataPath;
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(saved), 0);
    EXPECT_EQ(saved.ProtocolFileName.substr(saved.ProtocolFileName.size() - 9), "2Step.tmo");
    std::set<int> repeats;
    for (const auto& reading : saved.OpticalDataList) repeats.insert(reading.Header.HeadStatus.Repeat);
    EXPECT_EQ(repeats.size(), 40u);
    EXPECT_EQ(Events(run::psw::RSRunEnd), 1);
}

// What the analysis of an earlier file left in the windows is gone once Begin Run
// starts the next run: the override, the hidden symbols, the saved-trace frame and
// the Data Analysis file name.
TEST_F(FirstStartRun, BeginRunClearsWhatAnAnalysedFileLeftInTheWindows) {
    shell::ui::ShellProgram program(clock);
    Start(program);
    // An earlier file analysed, opened from the Library as a user opens it.
    shell::testing::WriteQuantificationRun(
        platform::paths::Join(platform::paths::UserFolder(), "earlier.odm"));
    shell::testing::OpenThroughTheLibrary(program, "earlier.odm");
    ASSERT_EQ(program.App().DataWindow().txtVDOPDFileName, "earlier.odm");
    ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();
    amplification::frmDDPCRAmpCycle& amp = program.App().Amplification();
    amp.txtTCCThresholdOverride.SetText("25000");
    amp.HidePlotSymbolVisibility(true);
    amp.fraPCRSaveTrace.visible = true;

    // When the earlier file's analysis changed it, the user declines to save it.
    const bool changed = program.App().Analyst().QueryODMasterRecDirtyState(0);
    if (changed) ui.ui.boxAnswers.push_back(platform::mb::IdNo);
    Initiate(program, runroad::WriteProtocol("Road", runroad::CollectingProtocol(3, 3)),
             runroad::WritePlate("Road", 4));
    program.App().Workshop().tabstripWorkshop.Select(workshop::frmEdit::kTabRunPrep);
    program.NavigationBar().cmdWorkshop_Click();
    ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Road run.odm"));
    EXPECT_EQ(amp.txtTCCThresholdOverride.Text(), "-9999999");
    EXPECT_FALSE(amp.m_bHidePlotSymbols);
    EXPECT_FALSE(amp.fraPCRSaveTrace.visible);
    EXPECT_EQ(program.App().DataWindow().txtVDOPDFileName, "Road run.odm");
    ASSERT_LT(RunToEnd(program, 1000), 300) << Shown();
    EXPECT_EQ(ui.ui.boxes.size(), changed ? 1u : 0u) << Shown();
    EXPECT_EQ(BoxesWith("unsaved changes").size(), changed ? 1u : 0u) << Shown();
}

// A well that reads nothing while the run collects its well factors from the
// plate: the user is told the fluor and the well, no system fault is shown, and
// the run is ended with its data saved instead of being left paused.
TEST_F(FirstStartRun, AWellFactorErrorNamesTheFluorAndTheWellAndEndsTheRunWithoutAFault) {
    kessrin::ScopedKessrinApi dark(DarkWell::Api(2));
    shell::ui::ShellProgram program(clock);
    Start(program);
    Initiate(program, runroad::WriteProtocol("Road", runroad::CollectingProtocol(3, 3)),
             runroad::WritePlate("Road", 4));
    ChooseWellFactorsFromThePlate(program);
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Dark run.odm");
    ClickBeginRun(program, dataPath);
    ASSERT_LT(RunToEnd(program, 1000), 600) << Shown();

    const std::vector<std::string> told = BoxesWith("Fluorophore: FAM/SYBR.");
    ASSERT_EQ(told.size(), 1u) << Shown();
    EXPECT_NE(told[0].find("Wells with a negative or zero well factor: A3."), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("This run has been terminated."), std::string::npos) << told[0];
    // Not a system fault: no request for the diagnostics file, no index fault.
    EXPECT_TRUE(BoxesWith("will attempt to continue").empty()) << Shown();
    EXPECT_TRUE(BoxesWith("Subscript out of range").empty()) << Shown();
    EXPECT_TRUE(BoxesWith("System Error").empty()) << Shown();
    // Ended, not left paused: the head is idle and the slot free for the next run.
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    EXPECT_NE(cycler.cycler->Head(0).state(), simulator::HeadRun::Paused);
    EXPECT_EQ(program.RunTimeCentral().lblHoldingB1.caption, "TERMINATED");
    EXPECT_TRUE(platform::files::Exists(dataPath));
    EXPECT_FALSE(program.App().Analyst().QueryODMasterRecDirtyState(0));
}

// Run after run: a run collecting its well factors from the plate, stopped from
// Run-Time Central's buttons in its well-factor stage and begun again, collects
// them once and completes without a message.
TEST_F(FirstStartRun, ADynamicRunStoppedInItsWellFactorStageCompletesWhenBegunAgain) {
    shell::ui::ShellProgram program(clock);
    Start(program);
    const std::string protocol = runroad::WriteProtocol("Road", runroad::CollectingProtocol(3, 3));
    const std::string plate = runroad::WritePlate("Road", 4);
    const auto begin = [&](const std::string& dataName) {
        Initiate(program, protocol, plate);
        ChooseWellFactorsFromThePlate(program);
        ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), dataName));
    };
    begin("First.odm");
    for (int i = 0; i < 300 && Events(run::psw::DataCollectWellFactorBegin) == 0; ++i) Second(program, 1000);
    ASSERT_EQ(Events(run::psw::DataCollectWellFactorBegin), 1) << Shown();
    ASSERT_EQ(Events(run::psw::DataCollectWellFactorEnd), 0);
    QMdiSubWindow* central = Window(program, "frmInstrument");
    ASSERT_NE(central, nullptr);
    auto* pause = central->findChild<QWidget*>("picRunPcolStopB1");
    ASSERT_NE(pause, nullptr);
    QTest::mouseClick(pause, Qt::LeftButton);
    auto* end = central->findChild<QWidget*>("picStopAbortB1");
    ASSERT_NE(end, nullptr);
    ui.ui.boxAnswers.push_back(platform::mb::IdYes);
    QTest::mouseClick(end, Qt::LeftButton);
    ASSERT_LT(RunToEnd(program, 1000, 60), 60) << Shown();
    ASSERT_FALSE(program.Run().IsProtocolRunning(0));
    ui.ui.boxes.clear();
    words.clear();

    begin("Second.odm");
    ASSERT_LT(RunToEnd(program, 1000, 600), 600) << Shown();
    EXPECT_EQ(Events(run::psw::DataCollectWellFactorBegin), 1);
    EXPECT_EQ(Events(run::psw::DataCollectWellFactorEnd), 1);
    EXPECT_EQ(Events(run::psw::RSRunEnd), 1);
    EXPECT_EQ(program.RunTimeCentral().lblHoldingB1.caption, "COMPLETED");
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

}  // namespace
