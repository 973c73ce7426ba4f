// The assembled program taken along the road of one run without its windows: a
// program folder of its own with the run's documents, the run initiated as the
// Library does it, Begin Run with the save dialog answered from a script, and the
// head-status poll ticked by the test. The instrument behind the library is the
// caller's: a fake head or the simulator on a pseudo-terminal.
#pragma once

#include "KessrinBindings.h"
#include "app/program.h"
#include "capture.h"
#include "common/fault_services.h"
#include "common/library_clock.h"
#include "common/picture_keys.h"
#include "common/table_hop.h"
#include "kessrin/api.h"
#include "kessrin/kessrin_testing.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "protocol/run_load.h"
#include "protocol/startup_checks.h"
#include "run/run_time_exec.h"
#include "run_documents.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace runroad {

// What Begin Run asks of the windows around the Workshop, answered as the program
// does (the save dialog goes to the user interface's script); the rest is logged.
class ScriptedBeginRunWindows final : public workshop::BeginRunWindows {
public:
    explicit ScriptedBeginRunWindows(app::Program& program) : program_(program) {}
    bool AskDataFileName(std::string& chosen, const std::string& folder, std::string& defaultName) override {
        return program_.Save().OPDFileSaveDialog(chosen, folder, defaultName, false,
                                                 "Select Optical Data File Name");
    }
    void ClearAnalysisForNewData() override { calls.push_back("clear analysis"); }
    void UpdateDataFileName(const std::string& name) override { calls.push_back("file " + name); }
    void ReloadDiagnosticsWindow() override {}
    void SetRunDescription(const std::string&) override {}
    void DiscardRunData() override { calls.push_back("discard data"); }
    void ShowRunTimeCentral() override { calls.push_back("Run-Time Central"); }
    void PrepareAnalysisForRun(bool calibration) override {
        std::vector<std::string> names;
        program_.Analyst().PopulateWellsInfoFluorName(calibration ? "Calibration" : "Analyse", names);
        program_.Amp().ResetPCRChartXValues();
    }
    void ShowWorkshopRunPrep() override { calls.push_back("Run Prep"); }
    std::vector<std::string> calls;

private:
    app::Program& program_;
};

class RunRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A program folder the program creates itself, with its defaults and calibration.
        ::setenv("PARVEX_HOME", home.folder().file("Parvex").c_str(), 1);
        ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
        ASSERT_EQ(protocol::modTOPcolUtils::SetApplicationPath(false), 0);
        ASSERT_EQ(protocol::modTOPcolUtils::LoadRunIniValues(false), 0);
        modTableHop::GenerateBetaFilters();
        modTableHop::GenerateBetaFluors();
        modTableHop::GenerateBetaFilterWheelSetups();
        // A folder whose response matrix lacks the plate's dye (its user removed it).
        if (!calibrated_) {
            ASSERT_TRUE(platform::ini::DeleteSection(
                platform::paths::Join(platform::paths::IniFolder(), "RME.ini"), "FAM/SYBR"));
        }
        common::DAFault() = {};
    }
    void TearDown() override {
        program_.reset();
        // The library's buffers outlive a program object: the next test starts with none.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        run::modRunTimeExec::ResetRunTimers();
        common::SetRunServices(previousRun_);
        common::SetLibrarySystemTimeSource(nullptr);
        KessrinTestSetReadingWait(-1);
        common::DAFault() = {};
    }

    // The program on `programClock` (the fake clock by default), its poll's clock
    // and its fault path, and the instrument found.
    void StartProgram(platform::Clock* programClock = nullptr) {
        platform::Clock& c = programClock ? *programClock : clock;
        program_ = std::make_unique<app::Program>(c);
        common::SetLibrarySystemTimeClock(c);
        // The program's clock moves the run; the emulated camera need not wait in real time.
        KessrinTestSetReadingWait(0);
        previousRun_ = common::SetRunServices(&program_->Run().Services());
        windows_ = std::make_unique<ScriptedBeginRunWindows>(*program_);
        program_->Run().RunPrep().SetWindows(*windows_);
        // The windows the start-up loads, in its order.
        program_->DataWindow().Form_Load(&keys_);
        program_->EndPointWindow().Form_Load(&keys_);
        program_->Run().Central().Form_Load(&keys_);
        program_->Workshop().Form_Load(&keys_);
        program_->Run().RunPrep().Form_Load(&keys_);
        program_->Run().Camera().LoadCameraBiasLevels();
        program_->Run().Camera().LoadCameraPreferencesRec();
        ASSERT_EQ(State().rtuInitializeInstrumentCommunications(), 0) << Shown();
    }
    app::Program& Program() { return *program_; }
    run::RunState& State() { return program_->Run().State(); }

    // The run initiated from the Library's selection: Run Prep with Begin Run on,
    // the user's well-factor choice made there.
    void Initiate(const std::string& protocolPath, const std::string& platePath,
                  std::int16_t wellFactorMode = run::wfmode::Dynamic) {
        ASSERT_EQ(protocol::modTOPcolUtils::RunSpecial(program_->Protocols(), protocolPath,
                                                       protocol::runtype::Regular, platePath),
                  0)
            << Shown();
        State().rtuWellFactorLoadForRun();
        workshop::RunPrepTab& prep = program_->Run().RunPrep();
        prep.RPEnableRun(true);
        if (wellFactorMode == run::wfmode::Dynamic) prep.mnuRPDynamic_Click();
        if (wellFactorMode == run::wfmode::Persistent) prep.mnuRPPersistent_Click();
        if (wellFactorMode == run::wfmode::External) prep.mnuRPExternal_Click();
        ASSERT_EQ(State().WellFactorModes().GetWellFactorMode(), wellFactorMode) << Shown();
    }
    // Begin Run with the save dialog answering `dataFile`.
    void BeginRun(const std::string& dataFile) {
        capture.ui.ui.dialogAnswers.push_back(dataFile);
        program_->Run().RunPrep().m_picBeginRun_Click();
    }
    // One tick of the poll timer after `ms` on the fake clock.
    void Tick(std::int64_t ms) {
        clock.Advance(ms);
        Tick();
    }
    void Tick() { program_->Run().Central().tmrGetHeadStatus.Tick(); }
    bool Polling() { return program_->Run().Central().tmrGetHeadStatus.Enabled(); }
    bool Running() { return State().IsProtocolRunning(0); }

    std::vector<std::string> LogLines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : capture.sink.lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // What the user was shown, for a failure's message.
    std::string Shown() const {
        std::string text;
        for (const auto& box : capture.boxes()) text += "box: " + box.text + "\n";
        for (const auto& line : capture.ui.ui.barLines) text += "bar: " + line.text + "\n";
        return text;
    }

    // The folder keeps the dye's response its first start wrote.
    bool calibrated_ = true;
    platform::testing::ScopedHomeFolder home;
    platform::registry::ScopedRegistry registry{home.folder().file("registry.ini")};
    platform::FakeClock clock{0, 1'700'000'000};
    common::testing::Capture capture;
    shell::ScopedKessrinBindings bindings;

private:
    common::PictureKeyList keys_{[] {
        const std::vector<std::string> all = common::PictureImageKeys();
        return std::set<std::string>(all.begin(), all.end());
    }()};
    std::unique_ptr<app::Program> program_;
    std::unique_ptr<ScriptedBeginRunWindows> windows_;
    common::RunFaultServices* previousRun_ = nullptr;
};

}  // namespace runroad
