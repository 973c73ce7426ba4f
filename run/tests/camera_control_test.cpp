/*
 * Checks the camera settings layer on top of the kessrin library: how library results become
 * statuses, boxes and the fault flag, and what is kept as the current setting. Most tests run
 * against a fake that records calls and returns forced results; a few put real library functions
 * in its place to see its range checks. The cached wheel positions link many of the tests, since
 * successful moves update them, homing makes them unknown and positioning compares with them to
 * decide which wheel to move. The last tests cover the well-factor record, as a diagnostic line
 * and in its library layout.
 */
#include "run/camera_control.h"
#include "common/fault_services.h"
#include "common/frmDiagnosticsMngr.h"
#include "diagnostics_capture.h"
#include "fake_camera.h"
#include "platform/ui_service.h"
#include "run/well_factor_rec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using run::CameraControl;
using run::testing::FakeCamera;

// Black sits at position 0 of the excitation wheel and at position 5 of the emission wheel.
// Because the two differ, a mix-up of the wheels shows in the expected calls. An empty name marks
// a position without a filter.
FilterWheelSetupRec WheelSetup() {
    FilterWheelSetupRec s;
    s.id = 7;
    s.name = "Standard";
    const char* ex[] = {"Black", "FAM Ex", "", "ROX Ex", "Cy5 Ex", ""};
    const char* em[] = {"FAM Em", "", "ROX Em", "Cy5 Em", "", "Black"};
    for (int i = 0; i < 6; ++i) {
        s.ex[static_cast<std::size_t>(i)] = {ex[i], static_cast<std::int16_t>(i)};
        s.em[static_cast<std::size_t>(i)] = {em[i], static_cast<std::int16_t>(i)};
    }
    return s;
}

// Excitation comes before emission here, the reverse of SetFilterWheels, which takes the camera
// wheel first and the lamp wheel second.
opticaldata::FluorFilterRec Pair(std::int32_t id, const char* name, std::int16_t ex, std::int16_t em) {
    opticaldata::FluorFilterRec f;
    f.FluorId = id;
    f.FluorName = name;
    f.ExFilter = {std::string(name) + " Ex", ex};
    f.EmFilter = {std::string(name) + " Em", em};
    return f;
}

class CameraControlTest : public testing::Test {
protected:
    // The camera gets a callback for the number of readings, so a test can act as if a run had
    // data by setting the readings member.
    CameraControlTest() : scoped(FakeCamera::Api()), camera([this] { return readings; }) {
        FakeCamera::Reset();
        common::InitDADiagnosticsRec();
        // Saved after the defaults are loaded and before the camera output is switched on, so the
        // destructor puts the defaults back.
        saved = common::DADiagnostics();
        common::DADiagnostics().CameraSettings = true;
        common::DAFault() = {};
    }
    ~CameraControlTest() override {
        common::DADiagnostics() = saved;
        common::DAFault() = {};
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : ui.ui.boxes) texts.push_back(box.text);
        return texts;
    }
    std::vector<std::string> WheelCalls() const {
        std::vector<std::string> calls;
        for (const auto& c : FakeCamera::calls) {
            // Bias, exposure and driver calls are left out, so wheel movements can be compared by
            // themselves.
            if (c.find("Wheel") != std::string::npos) calls.push_back(c);
        }
        return calls;
    }

    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    kessrin::ScopedKessrinApi scoped;
    common::DADiagnosticsRec saved;
    std::int32_t readings = 0;
    CameraControl camera;
};

TEST_F(CameraControlTest, LibraryResultsMapToMessagesAndLeaveTheCacheAlone) {
    using Setter = std::function<std::int32_t(CameraControl&)>;
    struct Row {
        const char* procedure;
        const char* library;
        Setter call;
        // Column i belongs to results[i] below. For SetFilterWheels a library result of -3 is
        // shown and answered as 1258, while most other rows have no entry of their own for -3 and
        // fall to 1009.
        std::array<std::int32_t, 5> mapped;  // for -1, -2, -3, -4, -9
        // A failed homing is reported but does not put the camera into the fault state.
        bool setsFault;
        bool exposure;  // answers 1252 for every failure
    } rows[] = {
        {"SetCameraBias",
         "TcdSetCameraBias",
         [](CameraControl& c) { return c.SetCameraBias(99, true); },
         {1131, 1214, 1009, 1009, 1009},
         true,
         false},
        {"SetCameraExposure",
         "TcdSetCameraExposure",
         [](CameraControl& c) { return c.SetCameraExposure(3, true); },
         {1131, 1133, 1009, 1009, 1009},
         true,
         true},
        {"SetCameraWheel",
         "TcdSetCameraWheel",
         [](CameraControl& c) { return c.SetCameraWheel(4, true); },
         {1131, 1050, 1009, 1009, 1009},
         true,
         false},
        {"SetLampWheel",
         "TcdSetLampWheel",
         [](CameraControl& c) { return c.SetLampWheel(4, true); },
         {1131, 1050, 1009, 1009, 1009},
         true,
         false},
        {"SetFilterWheels",
         "TcdSetFilterWheels",
         [](CameraControl& c) { return c.SetFilterWheels(4, 3, true); },
         {1131, 1050, 1258, 1257, 1009},
         true,
         false},
        {"HomeCameraWheel",
         "TcdHomeCameraWheel",
         [](CameraControl& c) { return c.HomeCameraWheel(true); },
         {1131, 1142, 1009, 1009, 1009},
         false,
         false},
        {"HomeLampWheel",
         "TcdHomeLampWheel",
         [](CameraControl& c) { return c.HomeLampWheel(true); },
         {1131, 1142, 1009, 1009, 1009},
         false,
         false},
    };
    const std::int32_t results[] = {-1, -2, -3, -4, -9};
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::string(row.procedure) + " " + std::to_string(results[i]));
            FakeCamera::Reset();
            FakeCamera::results[row.library] = results[i];
            ui.ui.boxes.clear();
            // Cleared for each result so that a fault left by the previous call cannot pass for a
            // new one.
            camera.Status().Fault = false;
            // A copy, not a reference, since it has to keep the values from before the call.
            const analysis::CameraSettingsRec before = camera.Settings();
            const std::int32_t status = row.call(camera);
            // The exposure setter answers 1252 whatever went wrong, while its box still shows the
            // mapped number, for example 1133 for -2.
            EXPECT_EQ(status, row.exposure ? 1252 : row.mapped[i]);
            EXPECT_EQ(BoxTexts(), (std::vector<std::string>{std::string(row.procedure) + ": Error return = " +
                                                            std::to_string(row.mapped[i])}));
            EXPECT_EQ(camera.Status().Fault, row.setsFault);
            EXPECT_EQ(camera.Settings().Bias, before.Bias);
            EXPECT_EQ(camera.Settings().ExposureCode, before.ExposureCode);
            EXPECT_EQ(camera.Settings().ExFilterIndex, before.ExFilterIndex);
            EXPECT_EQ(camera.Settings().EmFilterIndex, before.EmFilterIndex);
        }
    }
    // Without report the number is only answered.
    ui.ui.boxes.clear();
    FakeCamera::results["TcdSetCameraBias"] = -2;
    // The refusal comes from the forced -2; the fake does not need to check the 256.
    EXPECT_EQ(camera.SetCameraBias(256, false), 1214);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(CameraControlTest, SuccessfulSettingsAreCachedAndLogged) {
    EXPECT_EQ(camera.SetCameraBias(120, true), 0);
    EXPECT_EQ(camera.SetCameraWheel(2, true), 0);
    EXPECT_EQ(camera.SetLampWheel(5, true), 0);
    EXPECT_EQ(camera.SetFilterWheels(1, 3, true), 0);
    EXPECT_EQ(camera.Settings().Bias, 120);
    // The later SetFilterWheels(1, 3) replaces the 2 and 5 set one by one before it.
    EXPECT_EQ(camera.Settings().EmFilterIndex, 1);
    EXPECT_EQ(camera.Settings().ExFilterIndex, 3);
    // Setting the bias writes no line here, and setting both wheels writes two.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "SC: Camera wheel set to index=2", "SC: Lamp wheel set to index=5",
                             "SFW: Camera wheel set to index=1", "     Lamp wheel set to index=3"}));
    EXPECT_EQ(FakeCamera::calls, (std::vector<std::string>{"TcdSetCameraBias 120", "TcdSetCameraWheel 2",
                                                           "TcdSetLampWheel 5", "TcdSetFilterWheels 1,3"}));
    EXPECT_EQ(camera.HomeLampWheel(true), 0);
    // After homing the position counts as unknown, so -1 matches no filter position and the next
    // positioning has to move that wheel.
    EXPECT_EQ(camera.Settings().ExFilterIndex, -1);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(CameraControlTest, MaximumExposureShrinksOnlyBeforeTheFirstReading) {
    // With no readings the maximum simply follows the code, down as well as up: 5, 7, 4. Once
    // there are readings it can just grow: code 2 leaves it at 6 and code 7 raises it to 7.
    struct Step {
        std::int32_t readings;
        std::int16_t code;
        std::int16_t maximum;
    } steps[] = {{0, 5, 5}, {0, 7, 7}, {0, 4, 4}, {3, 6, 6}, {3, 2, 6}, {3, 7, 7}};
    for (const auto& s : steps) {
        readings = s.readings;
        ASSERT_EQ(camera.SetCameraExposure(s.code, true), 0);
        EXPECT_EQ(camera.Settings().ExposureCode, s.code);
        EXPECT_EQ(camera.Settings().MaxExposureCode, s.maximum) << s.code;
    }
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().rfind("CS: ", 0), 0u);
}

TEST_F(CameraControlTest, ExposureCodeEightIsRefusedByTheLibrary) {
    // Replaces the fake until the end of the test, so the refusal is the library's own.
    kessrin::ScopedKessrinApi real(kessrin::RealKessrinApi());
    EXPECT_EQ(camera.SetCameraExposure(8, true), 1252);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"SetCameraExposure: Error return = 1133"}));
    EXPECT_TRUE(camera.Status().Fault);
}

TEST_F(CameraControlTest, InitCameraHomesThenSetsBothWheelsToZero) {
    // Both are loaded before the start, which takes the exposure code from the preferences and the
    // bias from the level that belongs to it.
    camera.LoadCameraPreferencesRec();
    camera.LoadCameraBiasLevels();
    // Drops whatever the loading recorded, so the list below holds the start alone.
    FakeCamera::calls.clear();
    // A fault from earlier must be gone after a successful start.
    camera.Status().Fault = true;
    EXPECT_EQ(camera.InitCamera(true), 0);
    // Bias and exposure are set before a wheel moves, and both wheels are homed before they are
    // set to 0, since the positions are unknown until then.
    EXPECT_EQ(FakeCamera::calls,
              (std::vector<std::string>{"TcdPeloCameraDInit", "TcdIsZeltCamera", "TcdSetCameraBias 70",
                                        "TcdSetCameraExposure 6", "TcdHomeLampWheel", "TcdHomeCameraWheel",
                                        "TcdSetFilterWheels 0,0"}));
    const auto& s = camera.Settings();
    EXPECT_EQ(s.Bias, 70);  // the level of ExposureInit 6
    EXPECT_EQ(s.ExposureCode, 6);
    EXPECT_EQ(s.MaxExposureCode, 6);
    EXPECT_EQ(s.ExFilterIndex, 0);
    EXPECT_EQ(s.EmFilterIndex, 0);
    EXPECT_FALSE(camera.Status().Fault);
    EXPECT_TRUE(camera.Status().Online);
    EXPECT_TRUE(camera.Status().DoorClosed);
    EXPECT_TRUE(camera.Status().IntensifierReady);
}

TEST_F(CameraControlTest, InitCameraStopsAtAFailingDriver) {
    FakeCamera::results["TcdPeloCameraDInit"] = -6;
    EXPECT_EQ(camera.InitCamera(false), 1210);
    // The camera type is still asked for after the driver failed, but no setting and no wheel call
    // follows.
    EXPECT_EQ(FakeCamera::calls, (std::vector<std::string>{"TcdPeloCameraDInit", "TcdIsZeltCamera"}));
    EXPECT_TRUE(camera.Status().Fault);
}

// A wheel that fails to home says nothing of the camera being there: the start still
// sets both wheels, and that is what it answers.
TEST_F(CameraControlTest, InitCameraSetsTheWheelsWhateverTheirHomingAnswered) {
    camera.LoadCameraPreferencesRec();
    camera.LoadCameraBiasLevels();
    FakeCamera::results["TcdHomeLampWheel"] = -2;
    FakeCamera::results["TcdHomeCameraWheel"] = -1;
    FakeCamera::calls.clear();
    // The boxes report both homings, yet the answer is that of SetFilterWheels, which succeeds.
    EXPECT_EQ(camera.InitCamera(true), 0);
    EXPECT_EQ(WheelCalls(),
              (std::vector<std::string>{"TcdHomeLampWheel", "TcdHomeCameraWheel", "TcdSetFilterWheels 0,0"}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"HomeLampWheel: Error return = 1142",
                                                    "HomeCameraWheel: Error return = 1131"}));
    EXPECT_EQ(camera.Settings().ExFilterIndex, 0);
    // Position 0 is known although homing failed, because the successful move stored it.
    EXPECT_EQ(camera.Settings().EmFilterIndex, 0);
    EXPECT_FALSE(camera.Status().Fault);
}

TEST_F(CameraControlTest, DriverStartStatuses) {
    // The driver result is judged before the camera type: -1 with an unsupported camera gives
    // 1132, and 1304 needs a driver that started. The positive result 3 is treated as an unknown
    // failure.
    struct Case {
        std::int32_t driver;
        std::int32_t supported;
        std::int32_t status;
    } cases[] = {{0, 1, 0},     {-1, 1, 1132}, {-4, 1, 1132}, {-5, 1, 1210}, {-6, 1, 1210},
                 {-7, 1, 1131}, {-8, 1, 1009}, {0, 0, 1304},  {-1, 0, 1132}, {3, 1, 1009}};
    for (const auto& c : cases) {
        FakeCamera::Reset();
        FakeCamera::results["TcdPeloCameraDInit"] = c.driver;
        FakeCamera::supported = c.supported;
        FakeCamera::model = 4;
        camera.Status() = {};
        ui.ui.boxes.clear();
        EXPECT_EQ(camera.InitCameraDriver(true), c.status) << c.driver << "," << c.supported;
        EXPECT_EQ(camera.Status().Fault, c.status != 0);
        // The model is filled in whether or not the start succeeded.
        EXPECT_EQ(camera.Status().Model, 4);
        EXPECT_EQ(ui.ui.boxes.size(), c.status != 0 ? 1u : 0u);
    }
}

TEST_F(CameraControlTest, AnUnknownPortFailureIsAlwaysShown) {
    std::string folder;
    FakeCamera::results["TcdSetCameraPort"] = 1304;
    // 1304 is a status of this program and not a result expected from the port call, so it counts
    // as unknown. That box appears even though no report was asked for, unlike the known -7 just
    // below.
    EXPECT_EQ(camera.SetCameraPort(0, folder, false), 1009);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"SetCameraPort: Unknown Error: Error return = 1009"}));
    ui.ui.boxes.clear();
    FakeCamera::results["TcdSetCameraPort"] = -7;
    EXPECT_EQ(camera.SetCameraPort(0, folder, false), 1131);
    EXPECT_TRUE(ui.ui.boxes.empty());
    EXPECT_EQ(camera.SetCameraPort(0, folder, true), 1131);
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
    FakeCamera::results.clear();
    FakeCamera::calls.clear();
    EXPECT_EQ(camera.SetCameraPort(0, folder, true), 0);
    // A port that was set successfully leads straight on to starting the driver.
    EXPECT_EQ(FakeCamera::calls,
              (std::vector<std::string>{"TcdSetCameraPort 0,", "TcdPeloCameraDInit", "TcdIsZeltCamera"}));
}

TEST_F(CameraControlTest, PositioningMovesOnlyWhatDiffers) {
    camera.SetFilterWheelSetup(WheelSetup());
    camera.SetFilterPairSequence({Pair(1, "FAM", 1, 0), Pair(2, "ROX", 3, 2)});
    // The target is camera 5, lamp 0 for black and camera 0, lamp 1 for the first pair. When both
    // wheels are wrong one combined call moves them, when one is wrong it moves alone, and when
    // neither is wrong the library is not called.
    struct Step {
        const char* what;
        std::int16_t lamp, cameraWheel;  // cached before
        bool blank;
        std::vector<std::string> calls;
    } steps[] = {
        {"both differ", 2, 2, true, {"TcdSetFilterWheels 5,0"}},
        {"camera only", 0, 2, true, {"TcdSetCameraWheel 5"}},
        {"lamp only", 3, 5, true, {"TcdSetLampWheel 0"}},
        {"already on black", 0, 5, true, {}},
        {"after homing", -1, -1, true, {"TcdSetFilterWheels 5,0"}},
        {"first pair", 1, 4, false, {"TcdSetCameraWheel 0"}},
        {"first pair in place", 1, 0, false, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Brings the cache to the state of the case. A position of -1 cannot be set, so the wheel
        // goes to 0 first and is then homed, which leaves -1 behind.
        ASSERT_EQ(
            camera.SetFilterWheels(s.cameraWheel < 0 ? 0 : s.cameraWheel, s.lamp < 0 ? 0 : s.lamp, false), 0);
        if (s.lamp < 0) camera.HomeLampWheel(false);
        if (s.cameraWheel < 0) camera.HomeCameraWheel(false);
        // The moves made to prepare the case are not part of what is compared.
        FakeCamera::calls.clear();
        EXPECT_EQ(
            s.blank ? camera.PositionFilterWheelsToBlank(true) : camera.PositionFilterWheelsForPCR(true), 0);
        EXPECT_EQ(WheelCalls(), s.calls);
    }
    // The index counts from 0, so this selects ROX with excitation 3 and emission 2. Both wheels
    // still stand at the first pair, hence the combined call.
    camera.SetFilterPairIndex(1);
    FakeCamera::calls.clear();
    EXPECT_EQ(camera.PositionFilterWheelsForPCR(true), 0);
    EXPECT_EQ(WheelCalls(), (std::vector<std::string>{"TcdSetFilterWheels 2,3"}));
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(CameraControlTest, ASetupWithoutABlackExcitationFilterMovesNothing) {
    FilterWheelSetupRec setup = WheelSetup();
    // The emission wheel keeps its black filter, but both positions are looked up before anything
    // moves, so neither wheel is sent anywhere.
    setup.ex[0].filterName = "Empty slot";
    camera.SetFilterWheelSetup(setup);
    FakeCamera::calls.clear();
    EXPECT_EQ(camera.PositionFilterWheelsToBlank(false), 1002);
    EXPECT_TRUE(WheelCalls().empty());
}

TEST_F(CameraControlTest, WheelPositionSixIsRefusedAndNeitherCachedPositionChanges) {
    kessrin::ScopedKessrinApi real(kessrin::RealKessrinApi());
    ASSERT_EQ(camera.SetFilterWheels(2, 3, false), 0);
    // The camera position 1 is valid by itself. The call is refused as a whole, so the cache must
    // not take over that half either.
    EXPECT_EQ(camera.SetFilterWheels(1, 6, false), 1050);
    EXPECT_EQ(camera.Settings().EmFilterIndex, 2);
    EXPECT_EQ(camera.Settings().ExFilterIndex, 3);
}

TEST_F(CameraControlTest, PreferencesRevision) {
    // Revision 0 passes, 1 to 11 are tested at both ends and refused, and from 12 on the
    // preferences are accepted again.
    struct Case {
        std::int16_t revision;
        std::int32_t status;
    } cases[] = {{0, 0}, {1, 1128}, {11, 1128}, {12, 0}, {30, 0}};
    for (const auto& c : cases) {
        FakeCamera::preferences.RuxoIniRevision = c.revision;
        common::DAFault() = {};
        ui.ui.boxes.clear();
        log.lines.clear();
        EXPECT_EQ(camera.LoadCameraPreferencesRec(), c.status) << c.revision;
        // The record is kept even when its revision is refused, and the four diagnostic lines are
        // written as well.
        EXPECT_EQ(camera.QueryCameraPreferencesRec().RuxoIniRevision, c.revision);
        EXPECT_EQ(log.lines.size(), 4u);
        EXPECT_EQ(log.lines[0].rfind("CPR: ", 0), 0u);
        EXPECT_EQ(common::DAFault().fault, c.status != 0);
        EXPECT_EQ(common::DAFault().errorNumber, c.status);
        ASSERT_EQ(ui.ui.boxes.size(), c.status != 0 ? 1u : 0u);
        if (c.status != 0) {
            EXPECT_EQ(ui.ui.boxes[0].text.rfind("LoadCameraPreferencesRec: ", 0), 0u);
        }
    }
}

TEST_F(CameraControlTest, BiasOptimisationSetUp) {
    camera.SetFilterWheelSetup(WheelSetup());
    camera.LoadCameraPreferencesRec();
    // Sets an exposure code other than the preferred 6, to show that the optimisation keeps the
    // current one as its starting code.
    ASSERT_EQ(camera.SetCameraExposure(4, false), 0);
    FakeCamera::calls.clear();
    EXPECT_EQ(camera.OdpInitBiasOptimization(), 0);
    // The bias levels are not loaded in this test; the start value is the initial bias of the
    // preferences, as the refused value in a later test shows.
    EXPECT_EQ(camera.Settings().Bias, 81);
    EXPECT_EQ(camera.Settings().ExFilterIndex, 0);
    EXPECT_EQ(camera.Settings().EmFilterIndex, 5);
    const run::BiasOptRec& b = camera.BiasOpt();
    EXPECT_EQ(b.ExposureCodeAtStart, 4);
    EXPECT_EQ(b.ReadingCount, 0);
    EXPECT_EQ(b.Window, 3);
    // The set-up prepares the record but does not arm it, so polling after this call alone would
    // not optimise.
    EXPECT_FALSE(b.Active);
    EXPECT_EQ(b.Target, 61.0f);
    EXPECT_EQ(b.Tolerance, 31.0f);
    // One blank entry stands in the list while the count is 0, so the list length must not be
    // taken for the number of readings.
    ASSERT_EQ(b.Readings.size(), 1u);
    EXPECT_EQ(b.Readings[0].Bias, 0);
    // Again, with the wheels still on black: no wheel call.
    FakeCamera::calls.clear();
    // The bias is set again, but the cached positions already match black on both wheels.
    EXPECT_EQ(camera.OdpInitBiasOptimization(), 0);
    EXPECT_TRUE(WheelCalls().empty());
}

TEST_F(CameraControlTest, ARefusedInitialBiasLeavesTheWheels) {
    camera.SetFilterWheelSetup(WheelSetup());
    // Above the 255 that the library accepts; it has to be set before the preferences are loaded,
    // since they are copied at that point.
    FakeCamera::preferences.BiasInit = 300;
    camera.LoadCameraPreferencesRec();
    // The library itself refuses a bias above 255.
    kessrin::KessrinApi withRealBias = FakeCamera::Api();
    // The other entries stay with the fake, so wheel calls would still be recorded if there were
    // any.
    withRealBias.TcdSetCameraBias = kessrin::RealKessrinApi().TcdSetCameraBias;
    kessrin::ScopedKessrinApi scopedBias(withRealBias);
    FakeCamera::calls.clear();
    ui.ui.boxes.clear();
    EXPECT_EQ(camera.OdpInitBiasOptimization(), 1214);
    // The bias is set before the wheels, and a refusal ends the set-up there.
    EXPECT_TRUE(WheelCalls().empty());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"SetCameraBias: Error return = 1214"}));
}

TEST_F(CameraControlTest, FilterWheelSetupDumpHasThirteenLines) {
    camera.SetFilterWheelSetup(WheelSetup());
    camera.DisplayFilterWheelDiags();
    // One heading, then six positions for each wheel. A position without a name is printed as
    // Empty, so the number of lines does not depend on how many filters are fitted.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Filt wheel setup id=7 Name=Standard", "Ex index: 0= Black",
                                        "Ex index: 1= FAM Ex", "Ex index: 2= Empty", "Ex index: 3= ROX Ex",
                                        "Ex index: 4= Cy5 Ex", "Ex index: 5= Empty", "Em index: 0= FAM Em",
                                        "Em index: 1= Empty", "Em index: 2= ROX Em", "Em index: 3= Cy5 Em",
                                        "Em index: 4= Empty", "Em index: 5= Black"}));
}

TEST_F(CameraControlTest, FilterPairSequenceDumpInOrder) {
    camera.DisplayFluorophorFilterRecDiags();
    // An empty sequence prints nothing, not even a heading.
    EXPECT_TRUE(log.lines.empty());
    camera.SetFilterPairSequence({Pair(1, "FAM", 1, 0), Pair(2, "ROX", 3, 2), Pair(9, "Cy5", 4, 3)});
    camera.DisplayFluorophorFilterRecDiags();
    // Three lines for a pair, in the order of the sequence and not sorted by id.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Fluorophor id=1 Name=FAM", "Ex index: 1= FAM Ex", "Em index: 0= FAM Em",
                             "Fluorophor id=2 Name=ROX", "Ex index: 3= ROX Ex", "Em index: 2= ROX Em",
                             "Fluorophor id=9 Name=Cy5", "Ex index: 4= Cy5 Ex", "Em index: 3= Cy5 Em"}));
}

TEST(WellFactorRecord, DiagnosticLine) {
    // Modes 1 to 4 have names. The values 0 and 5, just outside that range, print question marks
    // instead of reading past the names.
    struct Case {
        std::int16_t mode;
        bool collecting, done;
        const char* line;
    } cases[] = {
        {1, true, false, "WFR: Dynamic  Stage=3 Step=2 Collecting=True Done=False"},
        {2, false, true, "WFR: External  Stage=3 Step=2 Collecting=False Done=True"},
        {3, false, false, "WFR: None  Stage=3 Step=2 Collecting=False Done=False"},
        {4, false, true, "WFR: Persistent  Stage=3 Step=2 Collecting=False Done=True"},
        {5, false, true, "WFR: ???  Stage=3 Step=2 Collecting=False Done=True"},
        {0, false, false, "WFR: ???  Stage=3 Step=2 Collecting=False Done=False"},
    };
    for (const auto& c : cases) {
        // The step comes before the stage in the record, 2 and then 3, while the line prints the
        // stage first.
        run::WellFactorRec rec{c.mode, 2, 3, 90.0f, c.collecting, c.done};
        std::string line;
        run::FormatWellFactorRecDiagnostic(line, rec);
        EXPECT_EQ(line, c.line);
    }
}

TEST(WellFactorRecord, FiftyTwoBytesFieldByField) {
    run::WellFactorRec rec{1, 2, 5, 90.5f, true, false};
    const ::WellFactorRec lib = run::ToLibraryWellFactorRec(rec);
    std::uint8_t bytes[52];
    // Copying the object shows its layout in memory, unused bytes included, so the conversion has
    // to clear the whole structure and not just fill in the fields.
    std::memcpy(bytes, &lib, 52);
    const std::uint8_t head[16] = {1, 0, 2, 0, 5, 0, 0, 0, 0x00, 0x00, 0xB5, 0x42, 0xFF, 0xFF, 0, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], head[i]) << i;
    for (int i = 16; i < 52; ++i) EXPECT_EQ(bytes[i], 0) << i;
    // Step and stage have different values, so exchanging the two neighbouring fields would be
    // noticed.
    EXPECT_EQ(lib.StepNumber, 2);
    EXPECT_EQ(lib.StageNumber, 5);
    // Converting back must give an equal record, so neither direction may lose or exchange a
    // field.
    EXPECT_EQ(run::FromLibraryWellFactorRec(lib), rec);
}

}  // namespace
