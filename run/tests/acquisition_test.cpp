/*
 * Checks when readings are taken, how a library failure is reported and how a finished reading is
 * described. The tests write the protocol and run status of head 0 straight into the analyst, then
 * question Acquisition or poll it through ManagePCRData. A poll reaches the fake camera call,
 * whose outputs come back in the reading header and the well values, while the follow-up calls
 * land in the update log. The second fixture arms the bias optimisation, where the same poll moves
 * the camera bias instead of storing data. Camera results, the fault record and diagnostic
 * switches outlive a test, so the fixtures reset them.
 */
#include "run/acquisition.h"
#include "analyst_fixture.h"
#include "common/fault_services.h"
#include "common/frmDiagnosticsMngr.h"
#include "diagnostics_capture.h"
#include "fake_camera.h"
#include "platform/ui_service.h"
#include "recording_roles.h"
#include "run_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using run::Acquisition;
using run::testing::FakeCamera;

using run::testing::kLater;

// Rows differ in cycle, step and flags; the setpoint is the same for all of them, so no
// expectation can depend on it.
protocol::ThermalTableRec Row(std::int16_t cycle, std::int16_t step, std::int16_t flags) {
    protocol::ThermalTableRec r;
    r.Cycle = cycle;
    r.Step = step;
    r.Flags = flags;
    r.Setpoint = 60.0f;
    return r;
}

// The members are static because the library table takes a plain function pointer, which leaves no
// object to hold the forced result, the call count or the corner value. They therefore keep their
// values from test to test until a fixture resets them.
struct Camera96 {
    static inline std::int32_t result = 0;
    static inline int calls = 0;
    static inline float corner = 7.5f;
    static std::int32_t Acquire(std::int32_t count, float* values, float* value, float* second,
                                std::int16_t* sat, std::int32_t) {
        ++calls;
        // A forced failure is counted but returns before any output is written.
        if (result != 0) return result;
        for (std::int32_t w = 0; w < count; ++w) {
            values[w] = 100.0f + static_cast<float>(w);
            second[w] = 2.0f * static_cast<float>(w);
            // The saturation count cycles 0, 1, 2 and the two value series have different slopes,
            // so swapped arrays or a wrong well index would show. Well 95 gives 195, 190 and 95 %
            // 3 = 2.
            sat[w] = static_cast<std::int16_t>(w % 3);
        }
        *value = corner;
        return 0;
    }
};

using Update = run::testing::RecordingUpdate;

class AcquisitionTest : public testing::Test {
protected:
    // The statics are reset here rather than at the end of a test, so a test starts from known
    // values even when the one before it failed halfway.
    AcquisitionTest() : scoped(Api()) {
        FakeCamera::Reset();
        Camera96::result = 0;
        Camera96::calls = 0;
        Camera96::corner = 7.5f;
        common::DAFault() = {};
        analysis::HeadRunState& h = analyst.HeadState(0);
        h.RunPlateSetup.Header.PlateSetupUse = 1;
        // A kLater row belongs to the stage of the row above it. Stage 3 thus has steps 1, 2 and 3
        // with flags 0, 1 and 0, and stage 4 has one step with flags 9. The cycle and header tests
        // rely on this layout.
        h.RunProtocol.ThermalRows = {Row(1, 1, 0),
                                     Row(2, 1, 0),
                                     Row(3, 1, 0),
                                     Row(kLater, 2, 1),
                                     Row(kLater, 3, 0),
                                     Row(4, 1, 9),
                                     protocol::ThermalTableRec{}};
        // Six rows count although seven are stored; the blank last row lies behind the count.
        h.RunProtocol.Header.ThermalRowCount = 6;
    }
    ~AcquisitionTest() override { common::DAFault() = {}; }
    static kessrin::KessrinApi Api() {
        kessrin::KessrinApi api = FakeCamera::Api();
        // One entry is replaced; bias, exposure and wheel calls still go to FakeCamera.
        api.TcdAcquireDataHPF = &Camera96::Acquire;
        return api;
    }
    void Head(std::int32_t runState, std::int32_t stepState, std::int16_t stage, std::int16_t step,
              std::int16_t repeat, std::int16_t flags) {
        analysis::HeadRunState& h = analyst.HeadState(0);
        // The whole status is cleared first, so anything else a test needs in it, such as the
        // temperature, has to be set after calling Head.
        h.Status = {};
        h.Status.RunState = runState;
        h.Status.StepState = stepState;
        h.Status.Stage = stage;
        h.Status.Step = step;
        h.Status.Repeat = repeat;
        // These flags sit beside the status and are independent of the flags in the protocol rows.
        // A test can let the two disagree to see which one a method reads.
        h.StepCollectionFlags = flags;
    }

    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    kessrin::ScopedKessrinApi scoped;
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    // The camera asks for the reading count through this callback, so the analyst must be declared
    // before it and is destroyed after it. The same holds for the members that the acquisition
    // below is built from.
    run::CameraControl camera{[this] { return analyst.QueryODMasterRecDataCount(0); }};
    Update update;
    std::vector<std::string> calls;
    run::testing::RecordingCentral central{calls};
    Acquisition acquisition{analyst, camera, update, central};
};

TEST_F(AcquisitionTest, StepAndDwellTests) {
    // The step test accepts a step that is still ramping, while the exposure test also needs the
    // dwell. Flags 4 pass the step test without allowing an exposure, and flags 1 and 9 allow
    // both. A paused run or plate use 2 refuses both even with flags 1.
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
        // Starting from -1 shows that IsExposureEnabled hands the step's flags back in the refused
        // cases too.
        std::int16_t flags = -1;
        EXPECT_EQ(acquisition.IsDataCollectionEnabledForStep(0), c.step) << c.name;
        EXPECT_EQ(acquisition.IsExposureEnabled(0, flags), c.exposure) << c.name;
        EXPECT_EQ(flags, c.flags);
    }
}

TEST_F(AcquisitionTest, CycleTests) {
    // The answers concern the rest of the stage. Stage 3 collects at step 2, so it is complete
    // from step 3 on, and cancelling there is allowed at repeat 2 but not at repeat 1. Stage 2
    // collects nothing, so it is complete at once and may be cancelled even at repeat 1. Position
    // 0.0, which has no row, is answered in the same way.
    struct Case {
        std::int16_t stage, step, repeat;
        bool collects, complete, cancel;
    } cases[] = {
        {3, 1, 1, true, false, false}, {3, 2, 1, true, false, false}, {3, 3, 1, true, true, false},
        {3, 3, 2, true, true, true},   {2, 1, 1, false, true, true},  {4, 1, 1, true, false, false},
        {0, 0, 1, false, true, true},
    };
    for (const auto& c : cases) {
        // The head's own step flags are 0 throughout, so a collecting answer can come from the
        // protocol rows alone.
        Head(1, 2, c.stage, c.step, c.repeat, 0);
        const std::string at =
            std::to_string(c.stage) + "." + std::to_string(c.step) + " x" + std::to_string(c.repeat);
        EXPECT_EQ(acquisition.IsDataCollectionEnabledForCycle(0), c.collects) << at;
        EXPECT_EQ(acquisition.IsDataCollectionCompleteForCycle(0), c.complete) << at;
        EXPECT_EQ(acquisition.IsCancelCurrentCycleAllowed(0), c.cancel) << at;
    }
}

TEST_F(AcquisitionTest, AcquisitionFailuresAreWorded) {
    // Three library results have a status of their own. Anything else non-zero becomes 1009, and
    // that includes the positive 5.
    struct Case {
        std::int32_t library;
        std::int32_t status;
    } cases[] = {{-3, 1211}, {-2, 1134}, {-1, 1131}, {-9, 1009}, {5, 1009}};
    for (const auto& c : cases) {
        Camera96::result = c.library;
        ui.ui.boxes.clear();
        // The fault stays set from the previous case, so it is cleared to prove that this call
        // raises it.
        camera.Status().Fault = false;
        EXPECT_EQ(acquisition.AcquireData(0, 96, true), c.status);
        EXPECT_TRUE(camera.Status().Fault);
        ASSERT_EQ(ui.ui.boxes.size(), 1u);
        EXPECT_EQ(ui.ui.boxes[0].text, "AcquireData: Error return = " + std::to_string(c.status));
        EXPECT_EQ(acquisition.ReadingCount(), 0);
    }
    Camera96::result = -3;
    ui.ui.boxes.clear();
    // Without the report argument the mapped status is still returned, but no box is shown.
    EXPECT_EQ(acquisition.AcquireData(0, 96, false), 1211);
    EXPECT_TRUE(ui.ui.boxes.empty());
    Camera96::result = 0;
    EXPECT_EQ(acquisition.AcquireData(0, 96, false), 0);
    // The six failed calls before this one left the count alone, so the first good reading is
    // number 1.
    EXPECT_EQ(acquisition.ReadingCount(), 1);
}

TEST_F(AcquisitionTest, TheReadingHeaderIsFilledFieldByField) {
    ASSERT_EQ(camera.SetCameraBias(77, false), 0);
    ASSERT_EQ(camera.SetCameraExposure(5, false), 0);
    // The camera wheel comes first and the lamp wheel second, so 3 is expected as the emission
    // position and 2 as the excitation position.
    ASSERT_EQ(camera.SetFilterWheels(3, 2, false), 0);
    Head(1, 2, 3, 2, 1, 1);
    analyst.HeadState(0).Status.Temperature = 61.5f;
    // The reading has to come before the header, because the corner average and the reading
    // counter describe the last acquisition.
    ASSERT_EQ(acquisition.AcquireData(0, 96, false), 0);
    opticaldata::OpticalDataListHeaderB header;
    // A leftover value that must be overwritten with 0.
    header.ReadingGroup = 9;
    // The well count in the header is this argument, 40, and not the 96 wells that were acquired.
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
    // A marker value: if the failing call wrote to the header before looking up the step, -5 would
    // be gone.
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
    // With a single pair in the sequence, one poll makes at most one reading.
    camera.SetFilterPairSequence({pair});
    // Ramping, or a step with flags 0, turns the wells on and takes nothing. A collecting dwell
    // turns them off, reads, transfers and redraws, in that order. Flags 9 ask for chart 2 where
    // flags 1 ask for chart 1.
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
    // The head still stands in the last case, which did produce a reading, so the fault is the one
    // thing that prevents it here. The poll nevertheless answers 0.
    Camera96::calls = 0;
    EXPECT_EQ(acquisition.ManagePCRData(0), 0);
    EXPECT_EQ(Camera96::calls, 0);
}

}  // namespace

// The bias optimisation, when armed, reads the dark corner instead of storing
// readings: after three steady readings at one bias it moves the bias one step
// towards the target, and it ends once the mean is within the tolerance.
class BiasOptimisation : public AcquisitionTest {
protected:
    BiasOptimisation() {
        opticaldata::FluorFilterRec pair;
        pair.ExFilter.position = 1;
        pair.EmFilter.position = 2;
        camera.SetFilterPairSequence({pair});
        EXPECT_EQ(camera.SetCameraBias(100, false), 0);
        run::BiasOptRec& rec = camera.BiasOpt();
        rec = {};
        // With a tolerance of 5 the accepted mean runs from about 56 to 66. The tests use 40 and
        // 90 to be clearly outside it on either side.
        rec.Target = 61.0f;
        rec.Tolerance = 5.0f;
        rec.Window = 3;
        // The list starts with one blank entry that is not counted: after nine polls ReadingCount
        // is 9.
        rec.Readings.assign(1, run::BiasOptReadingRec{});
        rec.Active = true;
        common::DADiagnostics().BiasOpt = true;
        // The optimisation needs stage 1 and a collecting dwell; stage 2 would end it.
        Head(1, 2, 1, 1, 1, 1);
    }
    ~BiasOptimisation() override { common::DADiagnostics().BiasOpt = false; }
    // One corner value per poll, so the number of values is the number of readings taken.
    void Poll(std::initializer_list<float> corners) {
        for (float c : corners) {
            Camera96::corner = c;
            EXPECT_EQ(acquisition.ManagePCRData(0), 0);
        }
    }
};

TEST_F(BiasOptimisation, TheBiasStepsTowardsTheTargetAndStopsWithinTheTolerance) {
    // Two readings do not fill the window of three, so the bias has to stay at 100.
    Poll({40.0f, 40.0f});
    EXPECT_EQ(camera.Settings().Bias, 100);
    Poll({40.0f});
    EXPECT_EQ(camera.Settings().Bias, 101);
    EXPECT_EQ(log.lines.back(), "BO: LstLen=3 StCnt=3 Bias=100 CrnAvg=40 Mean=40.0 StdDev=0.0");
    // Above the target the bias goes down; the readings at the new bias count from one.
    Poll({90.0f});
    // A prefix is compared because the mean and deviation at the end of the line are not of
    // interest here. LstLen goes on to 4 while StCnt restarts at 1 with the new bias.
    EXPECT_EQ(log.lines.back().rfind("BO: LstLen=4 StCnt=1 Bias=101 CrnAvg=90", 0), 0u) << log.lines.back();
    Poll({90.0f, 90.0f});
    EXPECT_EQ(camera.Settings().Bias, 100);
    // The mean is 61 with a small spread, which ends the optimisation and leaves the bias where it
    // is.
    Poll({60.0f, 61.0f, 62.0f});
    EXPECT_FALSE(camera.BiasOpt().Active);
    EXPECT_EQ(camera.Settings().Bias, 100);
    EXPECT_EQ(camera.BiasOpt().ReadingCount, 9);
    // Nothing was stored while optimising; the next poll takes a normal reading.
    EXPECT_EQ(std::find(update.log.begin(), update.log.end(), "TransferData"), update.log.end());
    Poll({61.0f});
    EXPECT_NE(std::find(update.log.begin(), update.log.end(), "TransferData"), update.log.end());
}

TEST_F(BiasOptimisation, NoisyReadingsKeepTheBias) {
    // The mean of 50 lies outside the tolerance, so a steady series would have moved the bias. The
    // spread of 40 to 60 is what holds it.
    Poll({40.0f, 50.0f, 60.0f});
    EXPECT_EQ(camera.Settings().Bias, 100);
    EXPECT_TRUE(camera.BiasOpt().Active);
}

TEST_F(BiasOptimisation, ALaterStageOrABiasOutOfRangeEndsItWithoutAReading) {
    // The first case changes the stage at a usable bias; the other two keep stage 1 and put the
    // bias at either end, 0 and 255.
    struct Case {
        std::int16_t stage;
        std::int16_t bias;
    } cases[] = {{2, 100}, {1, 0}, {1, 255}};
    for (const Case& c : cases) {
        // The previous case disarmed it, so it is armed again for each one.
        camera.BiasOpt().Active = true;
        ASSERT_EQ(camera.SetCameraBias(c.bias, false), 0);
        Head(1, 2, c.stage, 1, 1, 1);
        Camera96::calls = 0;
        EXPECT_EQ(acquisition.OdpOptimizeBias(0, true), 0);
        EXPECT_FALSE(camera.BiasOpt().Active) << c.stage << " " << c.bias;
        EXPECT_EQ(Camera96::calls, 0);
    }
}
