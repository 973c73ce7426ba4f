// A run in the assembled program: the head-status poll reaches the acquisition,
// which stores readings in the program's data analyst through the analysis
// engine's data candidate sets.
#include "app/program.h"

#include "capture.h"
#include "common/fault_services.h"
#include "common/picture_keys.h"
#include "fake_camera.h"
#include "od_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

using opticaldata::testing::Plate;
using opticaldata::testing::Row;
using opticaldata::testing::Well;
using run::testing::FakeCamera;

// Every well reads 100 + its index, without saturation.
std::int32_t Acquire(std::int32_t count, float* values, float* value, float* second, std::int16_t* saturated,
                     std::int32_t) {
    for (std::int32_t w = 0; w < count; ++w) {
        values[w] = 100.0f + static_cast<float>(w);
        second[w] = 0.0f;
        saturated[w] = 0;
    }
    *value = 1.5f;
    return 0;
}

kessrin::KessrinApi CameraApi() {
    kessrin::KessrinApi api = FakeCamera::Api();
    api.TcdAcquireDataHPF = &Acquire;
    return api;
}

class ProgramRun : public ::testing::Test {
protected:
    ProgramRun() : api(CameraApi()) {
        FakeCamera::Reset();
        common::DAFault() = {};
    }
    ~ProgramRun() override { common::DAFault() = {}; }

    // Stage 1 at 95 degrees, then stage 2 whose step 2 collects; a plate of two wells.
    void PrepareRun(Program& program) {
        program.Run().Central().Form_Load(&keys);
        protocol::TODocRec protocol;
        protocol.Header.ThermalRowCount = 3;
        protocol.ThermalRows = {Row(1, 1, 0, 95.0f), Row(2, 1, 0, 95.0f), Row(2, 2, 1),
                                protocol::ThermalTableRec{}};
        program.Run().State().SlotRec(0).Protocol = protocol;
        // A regular run without a well-factor stage.
        program.Run().State().WellFactorModes().InitWellFactorRec();
        analysis::HeadRunState& h = program.Analyst().HeadState(0);
        h.RunProtocol = protocol;
        h.RunPlateSetup = Plate({Well(0, {1}), Well(1, {1})});
        program.Analyst().Record().PSDoc = h.RunPlateSetup;
        // The run set-up's call hands the filter pairs to the camera and the exposure calculator.
        opticaldata::FluorFilterRec fam;
        fam.FluorName = "FAM";
        fam.DyeLayer = 1;
        fam.ExFilter = {"485/20", 1};
        fam.EmFilter = {"530/30", 2};
        ::CameraPreferencesRec prefs{};
        prefs.ExposureInit = 4;
        analysis::ExposureDatabase& exposure = program.Run().Acquisition();
        exposure.InitExposureDatabase({fam}, prefs);
    }
    static opticaldata::PCRHeadStatusB Head(std::int32_t stepState, std::int16_t stage, std::int16_t step) {
        opticaldata::PCRHeadStatusB s{};
        s.RunState = 1;
        s.StepState = stepState;
        s.Stage = stage;
        s.Step = step;
        s.Repeat = 1;
        return s;
    }

    common::testing::Capture capture;
    kessrin::ScopedKessrinApi api;
    common::PictureKeyList keys{[] {
        const std::vector<std::string> all = common::PictureImageKeys();
        return std::set<std::string>(all.begin(), all.end());
    }()};
};

TEST_F(ProgramRun, EachPollDwellingOnACollectingStepStoresOneReading) {
    Program program;
    PrepareRun(program);
    run::RunPoller& poller = program.Run().Poller();
    const std::int32_t ramp = 1;
    const std::int32_t dwell = 2;

    // Ramping to the collecting step and dwelling on a step without collection: nothing.
    poller.UpdatePCRHeadStatusDA(0, Head(dwell, 2, 1));
    poller.UpdatePCRHeadStatusDA(0, Head(ramp, 2, 2));
    EXPECT_EQ(program.Analyst().QueryODMasterRecDataCount(0), 0);

    poller.UpdatePCRHeadStatusDA(0, Head(dwell, 2, 2));
    poller.UpdatePCRHeadStatusDA(0, Head(dwell, 2, 2));
    ASSERT_EQ(program.Analyst().QueryODMasterRecDataCount(0), 2);
    const opticaldata::OpticalDataListEntry& first = program.Analyst().Record().OpticalDataList.at(0);
    EXPECT_EQ(first.Header.ReadingCounter, 1);
    EXPECT_EQ(first.Header.HeadStatus.Stage, 2);
    EXPECT_EQ(first.Header.HeadStatus.Step, 2);
    EXPECT_EQ(first.Header.DataCollectionFlags, 1);
    EXPECT_EQ(first.Header.ExcitationPosition, 1);
    EXPECT_EQ(first.Header.EmissionPosition, 2);
    EXPECT_EQ(first.Header.ReadingGroup, 1);
    // The plate's two wells, with the camera's values.
    ASSERT_EQ(first.Wells.size(), 2u);
    EXPECT_FLOAT_EQ(first.Wells[1].Inners, 101.0f);
    // While a reading is taken the well selection cannot start an analysis.
    EXPECT_FALSE(program.SelectWellsWindow().AnalyzeSelectedWellsEnabled());
    EXPECT_TRUE(capture.boxes().empty());
}

}  // namespace
}  // namespace app
