// A run of the assembled program in real time on the simulated thermal cycler as a
// program of its own, started as the run script starts it: tcsim at a time factor
// too high for every reading of a 0:10 melt step. The run ends without a fault box,
// a pause continues collecting, and the readings taken are saved.
#include "ShellProgram.h"

#include "platform/paths.h"
#include "program_on_cycler.h"
#include "run_documents.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using shell::NavModule;

// Simulated time thirty times real time: a 0:10 step lasts a third of a second.
constexpr const char* kTimeFactor = "30";

class SeparateSimulatorRun : public runroad::ProgramOnCycler {
protected:
    SeparateSimulatorRun() : ProgramOnCycler(false) {}

    void SetUp() override {
        ProgramOnCycler::SetUp();
        if (HasFatalFailure()) return;
        const std::string device = StartTcsim();
        ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << "tcsim printed \"" << device << "\"";
        ConnectTo(device);
    }
    void TearDown() override {
        ProgramOnCycler::TearDown();
        if (tcsim_ > 0) {
            ::kill(tcsim_, SIGTERM);
            int status = 0;
            ::waitpid(tcsim_, &status, 0);
        }
        if (output_ != nullptr) std::fclose(output_);
    }

    // tcsim started; answers the first line it prints (its terminal), empty if none.
    std::string StartTcsim() {
        int out[2];
        if (::pipe(out) != 0) return {};
        tcsim_ = ::fork();
        if (tcsim_ == 0) {
            // Stopped with the test, even when it dies before its TearDown.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(TCSIM_PATH, "tcsim", "--time-factor", kTimeFactor, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        if (tcsim_ < 0) {
            ::close(out[0]);
            return {};
        }
        output_ = ::fdopen(out[0], "r");
        char line[256] = {};
        if (output_ == nullptr || std::fgets(line, sizeof line, output_) == nullptr) return {};
        std::string device(line);
        if (!device.empty() && device.back() == '\n') device.pop_back();
        return device;
    }

    // The Qt event loop, and with it the program's poll timer, until `done` or
    // `seconds` of real time.
    template <class Done>
    static void WaitFor(Done done, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) QTest::qWait(50);
    }

private:
    pid_t tcsim_ = -1;
    std::FILE* output_ = nullptr;
};

TEST_F(SeparateSimulatorRun, AShortCollectingStepAtAHighTimeFactorEndsTheRunWithItsReadingsSaved) {
    // The program's own clock: time is the instrument's.
    shell::ui::ShellProgram program;
    Start(program, false, true);
    // About 25 seconds at factor 30: three cycles read for 2:30 at 60 degrees, then a
    // melt of 0:10 steps, of which the poll sees only some.
    constexpr std::int16_t kMeltRepeats = 10;
    ASSERT_FALSE(runroad::WritePCRAndMelt("Short melt", {3, 10, 150}, {kMeltRepeats, 10}).empty());
    ASSERT_FALSE(runroad::WritePlate("Short melt", 4).empty());
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Short melt.odm");
    RunFromTheLibrary(program, "Short melt.psm", "Short melt.tmo");
    ClickBeginRun(program, dataPath);
    runtime::frmInstrument& central = program.RunTimeCentral();
    analysis::DataAnalyst& analyst = program.App().Analyst();

    // Paused from Run-Time Central's Thermal Cycler tab after the first reading, then continued.
    WaitFor(
        [&] { return analyst.QueryODMasterRecQCDataCount(0) >= 1 || !central.tmrGetHeadStatus.Enabled(); },
        60);
    ASSERT_TRUE(central.tmrGetHeadStatus.Enabled()) << "the run ended before its first reading\n" << Shown();
    ASSERT_GE(analyst.QueryODMasterRecQCDataCount(0), 1) << Shown();
    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Instrument), Qt::LeftButton);
    auto* tabs = Widget<QTabBar>(program, "frmInstrument", "tabstripInstrument");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(0);
    ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picRunPcolStopB1"));
    WaitFor([&] { return central.lblHoldingB1.caption == "HOLDING"; }, 10);
    EXPECT_EQ(central.lblHoldingB1.caption, "HOLDING") << Shown();
    QTest::qWait(1000);
    const std::int32_t readBeforePause = analyst.QueryODMasterRecQCDataCount(0);
    ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picStopContinueB1"));

    bool faultPaused = false;
    WaitFor(
        [&] {
            faultPaused = faultPaused || central.fraPauseOptionsB1;
            return !central.tmrGetHeadStatus.Enabled();
        },
        120);
    EXPECT_FALSE(faultPaused) << Shown();
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << "the run did not end\n" << Shown();
    EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED");
    for (const char* fault : {"unexpected", "System Error", "Subscript out of range"})
        EXPECT_TRUE(BoxesWith(fault).empty()) << Shown();
    // One box at the end names the melt steps left out.
    ASSERT_EQ(ui.ui.boxes.size(), 1u) << Shown();
    EXPECT_NE(ui.ui.boxes[0].text.find("The data file " + dataPath), std::string::npos) << Shown();
    EXPECT_NE(ui.ui.boxes[0].text.find(", melt step"), std::string::npos) << Shown();

    // The readings taken are in the saved file.
    const runroad::SavedReadings saved = runroad::ReadBack(dataPath);
    ASSERT_EQ(saved.status, 0);
    EXPECT_EQ(saved.doc.DataCount, analyst.QueryODMasterRecDataCount(0));
    EXPECT_GT(saved.doc.QCDataCount, readBeforePause);
    // Every cycle read, also those after the pause; of the melt, not every repeat.
    EXPECT_EQ(saved.cycles.size(), 3u) << Shown();
    EXPECT_LT(saved.meltRepeats.size(), static_cast<std::size_t>(kMeltRepeats));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
