// Opening a data file on the assembled program offscreen in a fresh program
// folder never rewrites it: a set the analysis drops stays on disk until the
// user saves, and that save keeps the original next to it.
#include "ShellProgram.h"

#include "analysis/std_curve.h"
#include "common/library_clock.h"
#include "four_well_run.h"
#include "kessrin/api.h"
#include "opticaldata/odf_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "program_start_up.h"
#include "protocol/run_load.h"
#include "remote/remote_testing.h"
#include "run_documents.h"
#include "simulated_cycler.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

class AnalysisRoad : public ProgramStartUp {
protected:
    void SetUp() override {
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramStartUp::TearDown();
    }

    std::string Text() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        for (const auto& line : ui.ui.barLines) text += "bar: " + line.text + "\n";
        return text;
    }

    runroad::SimulatedCycler cycler;
    simulator::Simulator& sim = cycler.sim;
};

// A file whose last data set has no complete reading group is analysed without
// that set, but the file keeps its readings until the user saves; the user's save
// then keeps the original next to it.
TEST_F(AnalysisRoad, OpeningAFileWithAnIncompleteSetNeverShortensItOnDisk) {
    shell::ui::ShellProgram program(clock);
    platform::SetUi(&ui.ui);
    ASSERT_TRUE(program.RunStartUp());
    const std::string path = platform::paths::Join(platform::paths::UserFolder(), "incomplete.odm");
    WriteQuantificationRun(path, 25, true);
    const std::vector<std::uint8_t> before = Bytes(path);
    ui.ui.boxes.clear();

    program.App().OpenDataFile(path);
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(platform::files::Exists(opticaldata::modODFBufferMngr::BackupPathOf(path)));
    analysis::DataAnalyst& analyst = program.App().Analyst();
    EXPECT_EQ(analyst.QueryODMasterRecDataCount(0), 24) << Text();
    EXPECT_TRUE(analyst.QueryODMasterRecDirtyState(0));

    std::string current;
    ASSERT_EQ(program.App().Save().SaveOPDFile(current), 0) << Text();
    EXPECT_EQ(Bytes(opticaldata::modODFBufferMngr::BackupPathOf(path)), before);
    opticaldata::ODDocRec saved;
    saved.FilePath = path;
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(saved), 0);
    EXPECT_EQ(saved.DataCount, 24);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
