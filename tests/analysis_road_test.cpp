// Opening a data file on the assembled program offscreen in a fresh program
// folder never rewrites it: a set the analysis drops stays on disk until the
// user saves, and that save keeps the original next to it.
#include "ShellProgram.h"

#include "analysis/std_curve.h"
#include "common/library_clock.h"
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

// A regular PCR run of `cycles` cycles on four wells (two standards, an unknown
// and a blank) of FAM-490 on its own filter wheels, with the response matrix
// element it is analysed with. With `lastGroupOpen` the last cycle's reading never
// closed its exposure multiplet: that data set has no complete reading group.
void WriteQuantificationRun(const std::string& path, std::int16_t cycles, bool lastGroupOpen) {
    opticaldata::ODDocRec rec;
    rec.FilePath = path;
    rec.Description = "Four wells";
    rec.FilterWheelSetup.ex[1] = {"490/20X", 1};
    rec.FilterWheelSetup.em[2] = {"530/30M", 2};
    opticaldata::PSDocRec& plate = rec.PSDocOriginal;
    plate.Header.Version = "02.00";
    plate.Header.PlateSetupUse = 1;
    plate.Header.SelFluorCount = 1;
    plate.Header.FluorName = "FAM-490";
    plate.SelFluors = {opticaldata::SelFluorRec{9, 2, 0, 0xFF0000}};
    const std::int32_t types[] = {0x100000, 0x100000, 0x10000000, 0x100};
    const double quantities[] = {1000.0, 100.0, 0.0, 0.0};
    plate.WellInfos.clear();
    for (std::int16_t w = 0; w < 4; ++w) {
        opticaldata::WellInfoRec well;
        well.WellIndex = w;
        opticaldata::WellSampleRecord sample;
        sample.PSCDyeCode = 1;
        sample.SampleTypeId = types[w];
        sample.Quantity = quantities[w];
        sample.ReplicateNumber = static_cast<std::int16_t>(types[w] == 0x100 ? 0 : w + 1);
        sample.QuantityCode = 9;
        sample.SampleId = "Sample " + std::to_string(w + 1);
        well.Samples = {sample};
        well.SampleCount = 1;
        plate.WellInfos.push_back(well);
    }
    plate.Header.WellInfoCount = 4;
    rec.PSDoc = plate;
    opticaldata::RMEListRec rme;
    rme.FluorName = "FAM-490";
    rme.Filters = {{"490/20X", "530/30M", 1.0}};
    rme.FilterCount = 1;
    rec.RMEList = {rme};
    rec.RMEListCount = 1;
    for (std::int16_t cycle = 1; cycle <= cycles; ++cycle) {
        opticaldata::OpticalDataListEntry e;
        e.Header.DataCollectionFlags = 1;
        e.Header.HeadStatus.Stage = 1;
        e.Header.HeadStatus.Step = 1;
        e.Header.HeadStatus.Repeat = cycle;
        e.Header.HeadStatus.Setpoint = 60.0f;
        e.Header.ExcitationPosition = 1;
        e.Header.EmissionPosition = 2;
        e.Header.WellCount = 4;
        e.Header.ReadingGroup = cycle;
        e.Header.ReadingCounter = cycle;
        e.Header.MultipletClosed = lastGroupOpen && cycle == cycles ? 0 : -1;
        const double mids[] = {14.0, 18.0, 16.0, 99.0};
        for (std::int16_t w = 0; w < 4; ++w) {
            const float rise = static_cast<float>(3000.0 / (1.0 + std::exp(-(cycle - mids[w]) / 1.5)));
            e.Wells.push_back({w, 500.0f + rise, 0.0f, 0});
        }
        rec.OpticalDataList.push_back(e);
    }
    rec.DataCount = cycles;
    opticaldata::UserDyeLayerParams layer;
    layer.DyeLayer = 1;
    layer.PCRDA.WellCount = 4;
    layer.PCRDA.DisplayWellCount = 4;
    layer.PCRDA.ActiveWellListAnalysis = {0, 1, 2, 3};
    layer.PCRDA.ActiveWellListDisplay = {0, 1, 2, 3};
    layer.PCRDA.AnalysisMode = 4;
    layer.PCRDA.PCRDigitalFilter = 1;
    layer.PCRDA.MCDigitalFilter = 1;
    layer.PCRDA.DisplayMode = 1;
    layer.PCRDA.ReadingSelect = 3;
    layer.PCRDA.DataSelectMethod = 1;
    layer.PCRDA.DataWindowWidth = 0.95;
    layer.TCC = {2, 9, -9999999.0, 10.0, 0, -1, -1};
    rec.UserDataAnalysis.DyeLayerParams = {layer};
    ASSERT_EQ(opticaldata::modODFBufferMngr::WriteODDocRecOPD(rec), 0);
}

std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(platform::files::ReadWholeFile(path, bytes), 0) << path;
    return bytes;
}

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
