// The Imaging Services tab over a scripted control: entry and status labels,
// wheels, exposure, magnification and scrolling, the bias panel.
#include "imaging_fixture.h"

#include "common/wells.h"
#include "platform/ini.h"
#include "platform/vbnum.h"

#include <cmath>

namespace imaging::testing {
namespace {

using platform::mb::IdNo;
using platform::mb::IdYes;

// The emulation mode is chosen while the fixture is being built, before the tab exists, so the
// emulated camera needs a fixture class of its own.
class EmulatedCameraTab : public TabTest {
protected:
    EmulatedCameraTab() : TabTest(true) {}
};

// The fake control reports flags of 0, which reads as online in the other tests. The offline state
// here therefore comes from the library's emulation mode.
TEST_F(EmulatedCameraTab, TheEmulatingLibraryShowsCameraOfflineAndKeepsTheControlsDisabled) {
    Enter();
    EXPECT_EQ(tab.lblCameraStatus.text, "Camera OFFLINE");
    EXPECT_EQ(tab.lblDoorStatus.text, "");
    EXPECT_FALSE(tab.picDoorStatus.visible);
    EXPECT_FALSE(tab.m_picMakeExposure.PictureEnabled());
    EXPECT_FALSE(tab.m_picOptimizeBias.PictureEnabled());
    EXPECT_FALSE(tab.m_picHomeBothFilters.PictureEnabled());
    EXPECT_FALSE(tab.optBothFilter.options[1].enabled);
    // The captions come from the camera's exposure table, not the design texts.
    const std::vector<std::int16_t> times = common::modTCStd::GetExposureTimesForCameraModel(0);
    // An ASSERT, because the checks below index up to times[7] and would read past a shorter
    // table.
    ASSERT_EQ(times.size(), 8u);
    EXPECT_EQ(tab.optExpTime.options[0].caption, std::to_string(times[0]) + "ms");
    EXPECT_EQ(tab.optExpTime.options[7].caption, std::to_string(times[7]) + "ms");
    EXPECT_TRUE(tab.tmrUpdateStatusLabels.Enabled());
}

// Separates what happens once, such as loading the masks and naming the well-factor source, from
// what every entry repeats, such as sending exposure and bias.
TEST_F(TabTest, TheFirstEntryPreparesTheTabOnceAndPushesTheSettingsEveryTime) {
    Enter();
    EXPECT_TRUE(tab.Initialized());
    EXPECT_FALSE(tab.fraWellFactors.visible);
    EXPECT_FALSE(tab.fraEmFilter.enabled);
    EXPECT_FALSE(tab.lblBiasCornerAvg.visible);
    EXPECT_EQ(tab.SelectedWell(), -1);
    EXPECT_EQ(tab.CameraWheelPosition(), -1);
    EXPECT_FLOAT_EQ(tab.ImageMagnification(), 1.0f);
    // The shipped Ruxo.ini: ExposureInit 6, and the bias the control took.
    EXPECT_EQ(tab.CameraPreferences().ExposureInit, 6);
    EXPECT_EQ(tab.ExposureCodeState(), 6);
    EXPECT_TRUE(tab.optExpTime.options[static_cast<std::size_t>(tab.ExposureCodeState())].value);
    // The text box shows the bias after it was sent to the control. The fake refuses nothing here,
    // so it equals the initial setting.
    EXPECT_EQ(tab.txtBias.Text(), std::to_string(tab.CameraPreferences().BiasInit));
    EXPECT_EQ(control.Count("LoadMaskFile"), 1);
    // Filter wheel setup 4 names the persistent well-factor section.
    EXPECT_EQ(control.Count("SetPersistentWellFactorSource"), 1);

    tab.ISHideForm();
    // Cleared after leaving, so the counts below belong to the second preparation alone.
    control.calls.clear();
    tab.ISInitialize();
    // Not prepared again, but the masks are read and the settings pushed again.
    EXPECT_EQ(control.Count("LoadMaskFile"), 1);
    // The option's click handler sets the code, then the entry sets it again.
    EXPECT_EQ(control.Count("ExposureCode="), 2);
    EXPECT_EQ(control.Count("Bias="), 1);
}

// Both conditions must hold: no run on head 0, and an instrument status that means remote control.
// Status 2 and 3 pass, status 1 does not, and a run blocks the button even at status 2.
TEST_F(TabTest, TheCollectButtonNeedsRemoteControlAndNoRunOnTheFirstHead) {
    struct Case {
        bool running;
        std::int32_t status;
        bool enabled;
    };
    for (const Case c :
         {Case{false, 2, true}, Case{true, 2, false}, Case{false, 1, false}, Case{false, 3, true}}) {
        run.running[0] = c.running;
        run.instStatus = c.status;
        // The button state is worked out again at each preparation, so the loop can change the
        // roles and call this repeatedly.
        tab.ISInitialize();
        EXPECT_EQ(tab.m_picCollectPersistentWellFactors.PictureEnabled(), c.enabled)
            << c.running << " " << c.status;
    }
}

TEST_F(TabTest, StatusLabelsFollowTheCameraAndTheDoor) {
    // With flags of 0 the tab starts online with the door closed, the state the later ticks are
    // compared with.
    Enter();
    EXPECT_EQ(tab.lblCameraStatus.text, "Camera ONLINE");
    EXPECT_EQ(tab.lblDoorStatus.text, "Door CLOSED");
    EXPECT_TRUE(tab.m_picMakeExposure.PictureEnabled());
    EXPECT_TRUE(tab.m_picHomeBothFilters.PictureEnabled());

    // No exposure possible, door closed: wheels usable, Expose and bias not.
    control.flags = 0x40;
    // The labels change when the timer ticks, not when the flags do, so each change of flags is
    // followed by a tick.
    tab.tmrUpdateStatusLabels.Tick();
    EXPECT_EQ(tab.lblDoorStatus.text, "Door CLOSED");
    EXPECT_TRUE(tab.m_picHomeBothFilters.PictureEnabled());
    EXPECT_FALSE(tab.m_picMakeExposure.PictureEnabled());
    EXPECT_FALSE(tab.m_picOptimizeBias.PictureEnabled());

    // The door opens with the wheels open: they close at the same tick.
    control.flags = 0;
    // This tick enables the controls again after the 0x40 state, so that the wheels can be opened
    // before the door is.
    tab.tmrUpdateStatusLabels.Tick();
    tab.optBothFilter.Select(1);
    control.calls.clear();
    // With the door open the wheels go to 0,0 without a user action, and the wheel controls are
    // disabled. The timer keeps running so that a closed door can be noticed later.
    control.flags = 0x20;
    tab.tmrUpdateStatusLabels.Tick();
    EXPECT_EQ(tab.lblDoorStatus.text, "Door OPEN");
    EXPECT_EQ(control.calls, (std::vector<std::string>{"PositionWheels 0,0"}));
    EXPECT_FALSE(tab.m_picHomeBothFilters.PictureEnabled());
    EXPECT_FALSE(tab.optBothFilter.options[0].enabled);
    EXPECT_TRUE(tab.tmrUpdateStatusLabels.Enabled());
}

// The tab remembers the wheel positions and skips a move to where the wheels already are. A
// failure sets them to -1, which matches no real position, so the next request is sent again.
TEST_F(TabTest, OpeningTwiceMovesTheWheelsOnceAndAFailureMovesThemAgainAfterwards) {
    Enter();
    tab.optBothFilter.Select(1);
    tab.optBothFilter.Select(1);
    EXPECT_EQ(control.Count("PositionWheels 1,1"), 1);
    EXPECT_EQ(tab.CameraWheelPosition(), 1);
    EXPECT_EQ(capture.sink.lines.back(), "IS: Cam wheel set to index=1");

    control.results["PositionWheels"] = -2;
    tab.optBothFilter.Select(0);
    EXPECT_EQ(Boxes().back(), "Invalid filter position value");
    EXPECT_EQ(tab.CameraWheelPosition(), -1);
    EXPECT_EQ(tab.LampWheelPosition(), -1);
    // A failed wheel move also marks the camera offline, beyond resetting the positions.
    EXPECT_FALSE(tab.CameraOnline());
    control.results.clear();
    tab.optBothFilter.Select(1);
    // Two moves over the whole test: the first opening and the one after the failure. The repeated
    // Select in between added none.
    EXPECT_EQ(control.Count("PositionWheels 1,1"), 2);
    EXPECT_EQ(tab.MousePointer(), kPointerDefault);
}

// The same control result can mean different things: -1 is 1131 for the wheels but 1132 for the
// camera port. Results without a mapping of their own, such as -3 for PositionWheels, fall back to
// 1009.
TEST_F(TabTest, ControlFailuresMapToTheProgramsNumbers) {
    struct Case {
        const char* operation;
        std::int32_t result;
        std::int32_t status;
    };
    const Case cases[] = {
        {"PositionWheels", -2, 1050},      {"PositionWheels", -1, 1131},
        {"PositionWheels", -3, 1009},      {"PositionCameraWheel", -2, 1050},
        {"PositionLampWheel", -1, 1131},   {"HomeCameraFilterWheel", -2, 1142},
        {"HomeLampFilterWheel", -1, 1131}, {"HomeLampFilterWheel", 7, 1009},
        {"OpenCameraPort", -4, 1132},      {"OpenCameraPort", -1, 1132},
        {"OpenCameraPort", -6, 1210},      {"OpenCameraPort", -7, 1131},
        {"OpenCameraPort", -8, 1009},      {"TakeExposure", 3, 1211},
    };
    for (const Case& c : cases) {
        // Replaces the whole map, so a failure scripted for one row cannot reach the next.
        control.results = {{c.operation, c.result}};
        const std::string op = c.operation;
        std::string path = "drv";
        // -1 is not an expected status in the table, so a row whose operation matches no branch
        // below fails instead of passing unnoticed.
        std::int32_t status = -1;
        // The trailing false asks for the status without a message box; the check after the loop
        // relies on it for all rows.
        if (op == "PositionWheels") status = tab.ISSetWheels(1, 1, false);
        if (op == "PositionCameraWheel") status = tab.ISSetCameraWheel(1, false);
        if (op == "PositionLampWheel") status = tab.ISSetLampWheel(1, false);
        if (op == "HomeCameraFilterWheel") status = tab.ISHomeCameraWheel(false);
        if (op == "HomeLampFilterWheel") status = tab.ISHomeLampWheel(false);
        if (op == "OpenCameraPort") status = tab.ISSetCameraPort(0x300, path, false);
        if (op == "TakeExposure") status = tab.ISExpose(false);
        EXPECT_EQ(status, c.status) << op << " " << c.result;
    }
    EXPECT_TRUE(capture.boxes().empty());
    // The last row is the failed exposure, which must mark the image as invalid.
    EXPECT_EQ(control.calls.back(), "SetImageValid 0");
}

// Homing first closes the wheels, then homes the lamp and the camera wheel, and closes them again
// at the end. Both 0,0 moves are sent, although selecting an option twice would skip the repeat.
TEST_F(TabTest, HomingBothWheelsClosesThemAndAFailedHomeLeavesThemUndetermined) {
    Enter();
    control.calls.clear();
    tab.HomeBothFilters_Click();
    EXPECT_EQ(control.calls, (std::vector<std::string>{"PositionWheels 0,0", "HomeLampFilterWheel",
                                                       "HomeCameraFilterWheel", "PositionWheels 0,0"}));
    EXPECT_EQ(tab.CameraWheelPosition(), 0);
    EXPECT_TRUE(tab.optBothFilter.options[0].value);

    control.calls.clear();
    // Only the lamp home fails, yet the camera wheel is still homed. With the lamp position
    // unknown, neither the final move nor the closed option may suggest that the wheels are in
    // place.
    control.results["HomeLampFilterWheel"] = -2;
    tab.HomeBothFilters_Click();
    // Both homes run; no final positioning after a failure.
    EXPECT_EQ(control.calls, (std::vector<std::string>{"PositionWheels 0,0", "HomeLampFilterWheel",
                                                       "HomeCameraFilterWheel"}));
    EXPECT_EQ(tab.LampWheelPosition(), -1);
    EXPECT_FALSE(tab.optBothFilter.options[0].value);
    EXPECT_FALSE(tab.CameraOnline());
}

// The fake keeps its old code without reporting an error, so the tab has to read the code back and
// move the option button to it. The initial code is 6, so a wrongly kept 5 would show.
TEST_F(TabTest, AnExposureTheControlRefusesKeepsTheControlsCodeSelected) {
    Enter();
    control.refusedExposure = 5;
    tab.optExpTime.Select(5);
    EXPECT_EQ(tab.ExposureCodeState(), tab.CameraPreferences().ExposureInit);
    EXPECT_FALSE(tab.optExpTime.options[5].value);
    EXPECT_TRUE(tab.optExpTime.options[static_cast<std::size_t>(tab.ExposureCodeState())].value);
}

TEST_F(TabTest, ARefusedBiasBeepsCancelsAndKeepsTheControlsValue) {
    Enter();
    // The fake ignores 120 and keeps its old bias. The tab notices the difference on reading back,
    // beeps and sets cancel to hold the edit.
    control.refusedBias = 120;
    tab.txtBias.SetText("120");
    bool cancel = false;
    tab.m_TBBias_Changed(cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(capture.ui.ui.beeps, 1);
    EXPECT_EQ(tab.BiasState(), control.Bias());

    tab.txtBias.SetText("90");
    // The corner average belongs to the bias it was measured at, so an accepted change has to
    // empty it.
    tab.lblBiasCornerAvg.text = "(60)";
    cancel = false;
    tab.m_TBBias_Changed(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(tab.BiasState(), 90);
    EXPECT_EQ(tab.lblBiasCornerAvg.text, "");
}

// The factor is held between 1 and 4. Each expand multiplies by 1.1: fourteen steps give about
// 3.80, and the fifteenth would give 4.18 and is cut to 4.
TEST_F(TabTest, MagnificationIsClampedAndExpandStepsByATenth) {
    Enter();
    tab.ISSetImageMagnification(0.5f);
    EXPECT_FLOAT_EQ(tab.ImageMagnification(), 1.0f);
    tab.ISSetImageMagnification(5.0f);
    EXPECT_FLOAT_EQ(tab.ImageMagnification(), 4.0f);
    // Comparisons with NaN are false, so a plain check against the two limits could let it
    // through. It has to end at 1 like a value that is too small.
    tab.ISSetImageMagnification(std::nanf(""));
    EXPECT_FLOAT_EQ(tab.ImageMagnification(), 1.0f);
    tab.m_picContract_Click();
    EXPECT_FLOAT_EQ(tab.ImageMagnification(), 1.0f);
    for (int i = 0; i < 14; ++i) tab.m_picExpand_Click();
    EXPECT_NEAR(tab.ImageMagnification(), 3.80f, 0.01f);
    tab.m_picExpand_Click();
    EXPECT_FLOAT_EQ(tab.ImageMagnification(), 4.0f);
    tab.m_picExpand_Click();
    EXPECT_FLOAT_EQ(tab.ImageMagnification(), 4.0f);
}

// At magnification 1 the image fits the viewport and the bars stay hidden. Beyond that the range
// of a bar is the part of the image that does not fit.
TEST_F(TabTest, TheImageScrollsOnlyWhenItIsLargerThanTheViewportAndKeepsItsRelativePosition) {
    Enter();
    EXPECT_FALSE(tab.hsbImage.visible);
    EXPECT_FALSE(tab.vsbImage.visible);
    EXPECT_EQ(tab.picCamImage.width, tab.picContainer.width);

    tab.ISSetImageMagnification(2.0f);
    ASSERT_TRUE(tab.hsbImage.visible);
    EXPECT_TRUE(tab.cmdFiller.visible);
    EXPECT_EQ(tab.hsbImage.max, tab.picCamImage.width - tab.picContainer.width);
    // The first enlargement starts centred, at half the range with halves rounded to even.
    EXPECT_EQ(tab.hsbImage.value,
              static_cast<std::int32_t>(platform::vb::RoundHalfEven(tab.hsbImage.max / 2.0)));
    // Scrolling moves the image the opposite way: a bar value of 100 puts its left edge at -100.
    EXPECT_EQ(tab.picCamImage.left, -tab.hsbImage.value);

    // A quarter of the range is chosen to tell a kept position from one that was centred again.
    // The tolerance below allows for rounding to whole units.
    tab.hsbImage_Change(tab.hsbImage.max / 4);
    const double fraction = static_cast<double>(tab.hsbImage.value) / tab.hsbImage.max;
    tab.ISSetImageMagnification(3.0f);
    EXPECT_NEAR(static_cast<double>(tab.hsbImage.value) / tab.hsbImage.max, fraction, 0.001);
    EXPECT_EQ(tab.hsbImage.smallChange, 15);
    EXPECT_EQ(tab.hsbImage.largeChange, 150);
}

// Inner values run from 100 to 195, with a mean of 147.5. A single well with 96 saturated pixels
// gives 96 / 96 = 1 as the mean over the plate.
TEST_F(TabTest, LoadDataFillsTheWellArraysAndTheirMeans) {
    for (int w = 0; w < kWellCount; ++w) {
        control.inner[static_cast<std::size_t>(w)] = 100.0f + static_cast<float>(w);
        control.outer[static_cast<std::size_t>(w)] = 50.0f;
        control.saturated[static_cast<std::size_t>(w)] = w == 3 ? 96 : 0;
    }
    EXPECT_EQ(tab.ISLoadData(96), 0);
    EXPECT_FLOAT_EQ(tab.WellInner()[95], 195.0f);
    EXPECT_FLOAT_EQ(tab.AllWellsInner(), 147.5f);
    EXPECT_FLOAT_EQ(tab.AllWellsOuter(), 50.0f);
    EXPECT_FLOAT_EQ(tab.AllWellsSaturated(), 1.0f);

    // A well above 95 is a subscript failure; a failing control call stops the reading.
    EXPECT_EQ(tab.ISLoadData(97), 9);
    // The exception thrown by the fake must not leave ISLoadData. It comes back as a non-zero
    // status and as a line in the log.
    control.failingWell = 10;
    EXPECT_NE(tab.ISLoadData(96), 0);
    EXPECT_NE(std::find(capture.sink.lines.begin(), capture.sink.lines.end(), "ISLoadData: System Error = 5"),
              capture.sink.lines.end());
}

// The fake's moved flag stays true throughout. The second call is silent because the tab is
// already hidden, and the question returns once the tab is entered again.
TEST_F(TabTest, LeavingWithMovedMasksAsksOnceAndNeverWhenTheTabIsNotShowing) {
    Enter();
    control.moved = true;
    capture.ui.ui.boxAnswers = {IdNo};
    tab.ISHideForm();
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(
        capture.boxes()[0].text,
        "Mask positions were changed in Imaging Services. Do you want to save the updated masks, replacing "
        "current masks?");
    EXPECT_EQ(control.Count("SaveMaskFile"), 0);
    EXPECT_FALSE(tab.tmrUpdateStatusLabels.Enabled());
    EXPECT_EQ(tab.DisplaySetting(), 0);

    // Answering No did not save or reset anything, so just the hidden state keeps the question
    // from coming up twice.
    tab.ISHideForm();
    EXPECT_EQ(capture.boxes().size(), 1u);

    Enter();
    capture.ui.ui.boxAnswers = {IdYes};
    tab.ISHideForm();
    EXPECT_EQ(control.Count("SaveMaskFile"), 1);
    EXPECT_EQ(Boxes().back(), "Masks updated successfully");
}

// ---- Bias ----

TEST_F(TabTest, AutoBiasWithoutStartingValuesChangesNothingFirstAndAnswersTheBiasFound) {
    Enter();
    control.calls.clear();
    // -1 for bias and exposure means no starting value, so the control keeps its settings and
    // RunAutoBias is the one call made.
    std::int16_t bias = -1;
    EXPECT_EQ(tab.ISAutoBias(false, bias, -1), 0);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"RunAutoBias"}));
    // The result comes back through the same reference that carried the starting value: 71, the
    // bias scripted in the fake.
    EXPECT_EQ(bias, 71);
    EXPECT_EQ(
        capture.sink.lines.back(),
        "IS: AutoBias, Bias=71, Exposure=" +
            std::string(tab.optExpTime.options[static_cast<std::size_t>(control.ExposureCode())].caption) +
            ", CornerAvg=60");
}

TEST_F(TabTest, RefusedBiasAndExposureAnswer1135WithoutRunningTheAutomaticBias) {
    Enter();
    control.refusedBias = 5;
    control.refusedExposure = 7;
    control.calls.clear();
    // Both starting values are ones the control refuses. The tab reads them back and gives up
    // before the automatic bias, with 1135 for the two together.
    std::int16_t bias = 5;
    EXPECT_EQ(tab.ISAutoBias(true, bias, 7), 1135);
    EXPECT_EQ(control.Count("RunAutoBias"), 0);
    // After a refusal the reference holds the bias the control has, not the one that was asked
    // for.
    EXPECT_EQ(bias, control.Bias());
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_EQ(capture.sink.lines.back().rfind("IS: AutoBias FAILED - Exposure =", 0), 0u);

    // Set again because the first call overwrote it. With no exposure requested, the bias alone is
    // refused and the answer is 1134.
    bias = 5;
    EXPECT_EQ(tab.ISAutoBias(false, bias, -1), 1134);
}

// The panel remembers the bias before it starts. On failure it sends that value back and empties
// the average, which no longer describes a completed search.
TEST_F(TabTest, AFailedAutomaticBiasFromThePanelRestoresTheBiasAndEmptiesTheLabel) {
    Enter();
    const std::int16_t before = tab.BiasState();
    control.results["RunAutoBias"] = 9;
    // Goes straight to the control, so the tab still holds the old value and the restore has a
    // difference to undo.
    control.SetBias(33);  // the control drifted while trying
    tab.lblBiasCornerAvg.text = "(60)";
    tab.AutoBias_Click();
    EXPECT_EQ(capture.ui.ui.beeps, 1);
    EXPECT_EQ(Boxes().back(), "Automatic bias calculation failed.");
    EXPECT_EQ(control.Bias(), before);
    EXPECT_EQ(tab.lblBiasCornerAvg.text, "");
    EXPECT_EQ(tab.MousePointer(), kPointerDefault);
}

// Both averages end in a half: 60.5 goes down to 60 and 61.5 up to 62. Rounding halves upwards
// would show 61 for the first.
TEST_F(TabTest, TheCornerAverageLabelRoundsHalvesToEven) {
    Enter();
    for (const auto& [average, text] :
         std::vector<std::pair<float, std::string>>{{60.5f, "(60)"}, {61.5f, "(62)"}}) {
        control.biasBackground = average;
        tab.AutoBias_Click();
        EXPECT_EQ(tab.lblBiasCornerAvg.text, text);
        EXPECT_EQ(tab.BiasState(), 71);
        EXPECT_EQ(tab.txtBias.Text(), "71");
    }
}

TEST_F(TabTest, SavingAtExposureThreeStoresTheFourthLevelAndTheInitialBias) {
    Enter();
    // Set on the control directly while the tab's own option stays at the initial code. The level
    // stored below shows that saving asks the control for its exposure code.
    control.SetExposureCode(3);
    tab.txtBias.SetText("95");
    bool cancel = false;
    tab.m_TBBias_Changed(cancel);
    tab.SaveBias_Click();
    // Code 3 is the fourth entry, counted from zero, and belongs to Bias80Init in the file.
    // Bias10Init, the first entry, must keep its 10.
    EXPECT_EQ(levels.levels[3], 95);
    const std::string ruxo = platform::paths::Join(platform::paths::IniFolder(), "Ruxo.ini");
    EXPECT_EQ(platform::ini::ReadString(ruxo, "DataAcquisition", "Bias80Init", ""), "95");
    EXPECT_EQ(platform::ini::ReadString(ruxo, "DataAcquisition", "BiasInit", ""), "95");
    EXPECT_EQ(platform::ini::ReadString(ruxo, "DataAcquisition", "Bias10Init", ""), "10");
    EXPECT_EQ(Boxes().back(), "Initial bias updated successully");
    EXPECT_EQ(capture.sink.lines.back(), "IS: Saved Initial Bias, Bias=95");
}

// The replacement function in the next test captures nothing, so it reaches the test's local
// vector through this pointer. It is set for the length of that test alone.
std::vector<std::string>* gLevelWrites = nullptr;

TEST_F(TabTest, AFailedInitialBiasWriteShowsItsErrorAndNoSuccessWhileTheLevelsAreStillWritten) {
    Enter();
    std::vector<std::string> writes;
    gLevelWrites = &writes;
    // Starts from the table the fixture installed, so the online camera answers stay and just the
    // two write functions are replaced.
    kessrin::KessrinApi failing = kessrin::Kessrin();
    failing.TcbWriteBiastoIniFile = [](std::int32_t) -> std::int32_t { return 1047; };
    failing.TcbWriteBiasLevelsToIniFile = [](const std::int32_t* l) -> std::int32_t {
        // Records the level for exposure code 3, the code selected below, to show which value was
        // handed to the library.
        gLevelWrites->push_back(std::to_string(l[3]));
        return 0;
    };
    kessrin::ScopedKessrinApi scoped(failing);
    control.SetExposureCode(3);
    tab.SaveBias_Click();
    EXPECT_EQ(writes, (std::vector<std::string>{std::to_string(tab.BiasState())}));
    // A single box means that the error is shown once and that no success message follows it,
    // although writing the levels went through.
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_NE(capture.boxes()[0].text, "Initial bias updated successully");
    EXPECT_EQ(levels.levels[3], tab.BiasState());
    gLevelWrites = nullptr;
}

TEST_F(TabTest, BeginRunsSaveWritesTheLevelsThenTheInitialBias) {
    Enter();
    modImagingServices module(tab);
    // Here starting values are given: bias 40 and exposure code 2. The search then replaces the
    // bias, while the exposure code stays at 2 on the control.
    std::int16_t bias = 40;
    EXPECT_EQ(module.ISAutoBias(false, bias, 2), 0);
    EXPECT_EQ(control.ExposureCode(), 2);
    // The bias to save is passed in, so 64 is stored rather than the 71 the search found, and the
    // control is set to it as well.
    EXPECT_EQ(module.ISSaveBias(false, 64), 0);
    const std::string ruxo = platform::paths::Join(platform::paths::IniFolder(), "Ruxo.ini");
    EXPECT_EQ(platform::ini::ReadString(ruxo, "DataAcquisition", "BiasInit", ""), "64");
    // The last level, still at its starting value of 80, is in the file too, which shows that the
    // levels are written along with the initial bias.
    EXPECT_EQ(platform::ini::ReadString(ruxo, "DataAcquisition", "Bias1280Init", ""), "80");
    EXPECT_EQ(control.Bias(), 64);
}

}  // namespace
}  // namespace imaging::testing
