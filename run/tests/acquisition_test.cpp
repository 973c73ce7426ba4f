#include "run/acquisition.h"
#include "analyst_fixture.h"
#include "common/fault_services.h"
#include "diagnostics_capture.h"
#include "fake_camera.h"
#include "platform/ui_service.h"
#include "recording_roles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using run::Acquisition;
using run::testing::FakeCamera;

constexpr std::int16_t kLater = -32768;

protocol::ThermalTableRec Row(std::int16_t cycle, std::int16_t step, std::int16_t flags) {
    protocol::ThermalTableRec r;
    r.Cycle = cycle;
    r.Step = step;
    r.Flags = flags;
    r.Setpoint = 60.0f;
    return r;
}

struct Camera96 {
    static inline std::int32_t result = 0;
    static inline int calls = 0;
    static std::int32_t Acquire(std::int32_t count, float* values, float* value, float* second,
                                std::int16_t* sat, std::int32_t) {
        ++calls;
        if (result != 0) return result;
        for (std::int32_t w = 0; w < count; ++w) {
            values[w] = 100.0f + static_cast<float>(w);
            second[w] = 2.0f * static_cast<float>(w);
            sat[w] = static_cast<std::int16_t>(w % 3);
        }
        *value = 7.5f;
        return 0;
    }
};

using Update = run::testing::RecordingUpdate;

class AcquisitionTest : public testing::Test {
protected:
    AcquisitionTest() : scoped(Api()) {
        FakeCamera::Reset();
        Camera96::result = 0;
        Camera96::calls = 0;
        common::DAFault() = {};
        analysis::HeadRunState& h = analyst.HeadState(0);
        h.RunPlateSetup.Header.PlateSetupUse = 1;
        h.RunProtocol.ThermalRows = {Row(1, 1, 0),
                                     Row(2, 1, 0),
                                     Row(3, 1, 0),
                                     Row(kLater, 2, 1),
                                     Row(kLater, 3, 0),
                                     Row(4, 1, 9),
                                     protocol::ThermalTableRec{}};
        h.RunProtocol.Header.ThermalRowCount = 6;
    }
    ~AcquisitionTest() override { common::DAFault() = {}; }
    static kessrin::KessrinApi Api() {
        kessrin::KessrinApi api = FakeCamera::Api();
        api.TcdAcquireDataHPF = &Camera96::Acquire;
        return api;
    }
    void Head(std::int32_t runState, std::int32_t stepState, std::int16_t stage, std::int16_t step,
              std::int16_t repeat, std::int16_t flags) {
        analysis::HeadRunState& h = analyst.HeadState(0);
        h.Status = {};
        h.Status.RunState = runState;
        h.Status.StepState = stepState;
        h.Status.Stage = stage;
        h.Status.Step = step;
        h.Status.Repeat = repeat;
        h.StepCollectionFlags = flags;
    }

    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    kessrin::ScopedKessrinApi scoped;
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    run::CameraControl camera{[this] { return analyst.QueryODMasterRecDataCount(0); }};
    Update update;
    std::vector<std::string> calls;
    run::testing::RecordingCentral central{calls};
    Acquisition acquisition{analyst, camera, update, central};
};

TEST_F(AcquisitionTest, StepAndDwellTests) {
    struct Case {
        const char* name;
        std::int16_t use;
        std::int32_t runState, stepState;
        std::int16_t flags;
        bool step, exposure;
    } cases[] = {
        {"collecting dwell", 1, 1, 2, 1, true, true},   {"ramping", 1, 1, 1, 1, true, false},
        {"well factors only", 1, 1, 2, 4, true, false}, {"collect and melt", 5, 1, 2, 9, true, true},
        {"paused", 1, 2, 2, 1, false, false},           {"end point plate", 2, 1, 2, 1, false, false},
        {"not collecting", 1, 1, 2, 0, false, false},
    };
    for (const auto& c : cases) {
        analyst.HeadState(0).RunPlateSetup.Header.PlateSetupUse = c.use;
        Head(c.runState, c.stepState, 3, 2, 1, c.flags);
        std::int16_t flags = -1;
        EXPECT_EQ(acquisition.IsDataCollectionEnabledForStep(0), c.step) << c.name;
        EXPECT_EQ(acquisition.IsExposureEnabled(0, flags), c.exposure) << c.name;
        EXPECT_EQ(flags, c.flags);
    }
}

TEST_F(AcquisitionTest, CycleTests) {
    struct Case {
        std::int16_t stage, step, repeat;
        bool collects, complete, cancel;
    } cases[] = {
        {3, 1, 1, true, false, false}, {3, 2, 1, true, false, false}, {3, 3, 1, true, true, false},
        {3, 3, 2, true, true, true},   {2, 1, 1, false, true, true},  {4, 1, 1, true, false, false},
        {0, 0, 1, false, true, true},
    };
    for (const auto& c : cases) {
        Head(1, 2, c.stage, c.step, c.repeat, 0);
        const std::string at =
            std::to_string(c.stage) + "." + std::to_string(c.step) + " x" + std::to_string(c.repeat);
        EXPECT_EQ(acquisition.IsDataCollectionEnabledForCycle(0), c.collects) << at;
        EXPECT_EQ(acquisition.IsDataCollectionCompleteForCycle(0), c.complete) << at;
        EXPECT_EQ(acquisition.IsCancelCurrentCycleAllowed(0), c.cancel) << at;
    }
}

TEST_F(AcquisitionTest, AcquisitionFailuresAreWorded) {
    struct Case {
        std::int32_t library;
        std::int32_t status;
    } cases[] = {{-3, 1211}, {-2, 1134}, {-1, 1131}, {-9, 1009}, {5, 1009}};
    for (const auto& c : cases) {
        Camera96::result = c.library;
        ui.ui.boxes.clear();
        camera.Status().Fault = false;
        EXPECT_EQ(acquisition.AcquireData(0, 96, true), c.status);
        EXPECT_TRUE(camera.Status().Fault);
        ASSERT_EQ(ui.ui.boxes.size(), 1u);
        EXPECT_EQ(ui.ui.boxes[0].text, "AcquireData: Error return = " + std::to_string(c.status));
        EXPECT_EQ(acquisition.ReadingCount(), 0);
    }
    Camera96::result = -3;
    ui.ui.boxes.clear();
    EXPECT_EQ(acquisition.AcquireData(0, 96, false), 1211);
    EXPECT_TRUE(ui.ui.boxes.empty());
    Camera96::result = 0;
    EXPECT_EQ(acquisition.AcquireData(0, 96, false), 0);
    EXPECT_EQ(acquisition.ReadingCount(), 1);
}

TEST_F(AcquisitionTest, TheReadingHeaderIsFilledFieldByField) {
    ASSERT_EQ(camera.SetCameraBias(77, false), 0);
    ASSERT_EQ(camera.SetCameraExposure(5, false), 0);
    ASSERT_EQ(camera.SetFilterWheels(3, 2, false), 0);
    Head(1, 2, 3, 2, 1, 1);
    analyst.HeadState(0).Status.Temperature = 61.5f;
    ASSERT_EQ(acquisition.AcquireData(0, 96, false), 0);
    opticaldata::OpticalDataListHeaderB header;
    header.ReadingGroup = 9;
    ASSERT_EQ(acquisition.LoadOpticalDataListHeader(header, 0, 40), 0);
    EXPECT_EQ(header.CameraBias, 77);
    EXPECT_EQ(header.ExposureCode, 5);
    EXPECT_EQ(header.CornerAverage, 7.5f);
    EXPECT_EQ(header.DataCollectionFlags, 1);  // of the row of stage 3 step 2
    EXPECT_EQ(header.WellCount, 40);
    EXPECT_EQ(header.ReadingGroup, 0);
    EXPECT_EQ(header.HeadStatus.Temperature, 61.5f);
    EXPECT_EQ(header.EmissionPosition, 3);
    EXPECT_EQ(header.ExcitationPosition, 2);
    EXPECT_EQ(header.ReadingCounter, 1);
    EXPECT_EQ(header.MultipletClosed, 0);
    const opticaldata::ODLWellValueRec w = acquisition.LastWellValue(95);
    EXPECT_EQ(w.WellIndex, 95);
    EXPECT_EQ(w.Inners, 195.0f);
    EXPECT_EQ(w.Outers, 190.0f);
    EXPECT_EQ(w.SatPixels, 2);

    // A step the protocol does not have: the fault is set and the header left alone.
    Head(1, 2, 3, 9, 1, 1);
    header.CameraBias = -5;
    EXPECT_EQ(acquisition.LoadOpticalDataListHeader(header, 0, 40), 1057);
    EXPECT_EQ(header.CameraBias, -5);
    EXPECT_TRUE(common::DAFault().fault);
    EXPECT_EQ(common::DAFault().errorNumber, 1057);
}

TEST_F(AcquisitionTest, ReadingsOnlyWhileDwellingOnACollectingStep) {
    opticaldata::FluorFilterRec pair;
    pair.DyeLayer = 1;
    pair.ExFilter.position = 1;
    pair.EmFilter.position = 2;
    camera.SetFilterPairSequence({pair});
    struct Case {
        std::int32_t stepState;
        std::int16_t flags;
        int readings;
        std::vector<std::string> log;
    } cases[] = {
        {1, 1, 0, {"wells on"}},
        {2, 0, 0, {"wells on"}},
        {2, 1, 1, {"wells off", "TransferData", "UpdatePCRChart 1", "RedrawDACharts"}},
        {2, 9, 1, {"wells off", "TransferData", "UpdatePCRChart 2", "RedrawDACharts"}},
    };
    for (const auto& c : cases) {
        Camera96::calls = 0;
        update.log.clear();
        Head(1, c.stepState, 3, 2, 1, c.flags);
        EXPECT_EQ(acquisition.ManagePCRData(0), 0);
        EXPECT_EQ(Camera96::calls, c.readings);
        EXPECT_EQ(update.log, c.log);
    }
    // A fault stops the readings after the wheels moved.
    common::SetDAFault(true, 1228);
    Camera96::calls = 0;
    EXPECT_EQ(acquisition.ManagePCRData(0), 0);
    EXPECT_EQ(Camera96::calls, 0);
}

}  // namespace
