// The tab's well masks, selected-well values, plate images, well factors and the
// start of the persistent well-factor collection, over a scripted control.
#include "imaging_fixture.h"

#include "platform/ini.h"

namespace imaging::testing {
namespace {

using platform::mb::IdCancel;
using platform::mb::IdNo;
using platform::mb::IdOK;
using platform::mb::IdYes;

// Starts the mask tests from visible masks and an empty call log, and plays the mouse events of a
// nudge in the order a real press would give them.
class MaskTest : public TabTest {
protected:
    // The masks are hidden at the first entry, which disables the nudge controls, so the box is
    // checked first. Clearing the log last drops the calls made by entry and by showing the masks.
    void ShowMasks() {
        Enter();
        tab.m_picMasks.SetPictureChecked(true);
        control.calls.clear();
    }
    // A left press held on the up arrow across `ticks` ticks of the mask timer.
    void HoldUp(int ticks, int button = common::kLeftButton) {
        // The whole press is played, ending with the click that follows the release. Leaving the
        // click out would miss a step counted twice, once by the press and once by the click.
        tab.m_picMaskUp.PictureBox_MouseDown(button);
        tab.picMask_MouseDown(1);
        for (int i = 0; i < ticks; ++i) tab.MaskTimer.Tick();
        tab.picMask_MouseUp();
        tab.m_picMaskUp.PictureBox_MouseUp(button);
        tab.m_picMaskUp.PictureBox_Click();
    }
};

// One press gives one step and each tick adds another: no ticks give 1 shift, three ticks give 1 +
// 3 = 4. Up is a negative y offset.
TEST_F(MaskTest, AClickMovesOneStepAndHoldingAcrossThreeTicksMovesFour) {
    ShowMasks();
    HoldUp(0);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"ShiftAllMasks 0,-1"}));
    // The scroll bar only serves to trigger a step, so it is back at 0 and can move in either
    // direction next time.
    EXPECT_EQ(tab.vsbMaskMove.value, 0);
    control.calls.clear();
    HoldUp(3);
    EXPECT_EQ(control.Count("ShiftAllMasks 0,-1"), 4);
    // Releasing the button must stop the timer and clear the direction, or the masks would go on
    // moving at later ticks.
    EXPECT_FALSE(tab.MaskTimer.Enabled());
    EXPECT_EQ(tab.MaskMoveDirection(), 0);
}

// The full sequence is sent, click included, so the test also covers a click that arrives after a
// right press and must not move the masks.
TEST_F(MaskTest, ARightPressMovesNothingAndStartsNoTimer) {
    ShowMasks();
    tab.m_picMaskLeft.PictureBox_MouseDown(common::kRightButton);
    tab.picMask_MouseDown(3);
    EXPECT_FALSE(tab.MaskTimer.Enabled());
    tab.picMask_MouseUp();
    tab.m_picMaskLeft.PictureBox_MouseUp(common::kRightButton);
    tab.m_picMaskLeft.PictureBox_Click();
    EXPECT_TRUE(control.calls.empty());
}

// Well indexes run along the rows of twelve: B3 is 1 * 12 + 2 = 14. Index -1 stands for all wells
// and sends the nudges back to ShiftAllMasks.
TEST_F(MaskTest, ANudgeMovesTheSelectedWellOnlyUntilAllWellsAreSelectedAgain) {
    ShowMasks();
    tab.m_picMaskRight_Click();
    std::string name = "B3";
    control.Events().WellSelected.Raise(14, name);
    tab.m_picMaskRight_Click();
    tab.m_picMaskDown_Click();
    name.clear();
    control.Events().WellSelected.Raise(-1, name);
    tab.m_picMaskLeft_Click();
    // One shared move comes before the selection and one after it; the two moves in between carry
    // well 14. A selection that was not cleared would turn the last one into a ShiftMask call.
    EXPECT_EQ(control.Count("ShiftAllMasks 1,0"), 1);
    EXPECT_EQ(control.Count("ShiftMask 14:1,0"), 1);
    EXPECT_EQ(control.Count("ShiftMask 14:0,1"), 1);
    EXPECT_EQ(control.Count("ShiftAllMasks -1,0"), 1);
}

// A non-zero answer from the control counts as a refusal. It is told by a beep alone, without a
// message box, and the bar still has to return to 0 for the next nudge.
TEST_F(MaskTest, ARefusedNudgeBeepsAndTheBarReturnsToRest) {
    ShowMasks();
    control.results["ShiftAllMasks"] = 1;
    tab.m_picMaskLeft_Click();
    EXPECT_EQ(capture.ui.ui.beeps, 1);
    EXPECT_EQ(tab.hsbMaskMove.value, 0);
    EXPECT_TRUE(capture.boxes().empty());
}

TEST_F(MaskTest, HiddenMasksDisableEveryNudgeControl) {
    Enter();
    // Unchecked after the window loads: hidden at the first entry.
    EXPECT_FALSE(control.overlay);
    EXPECT_FALSE(tab.m_picMaskUp.PictureEnabled());
    EXPECT_FALSE(tab.mnuExpandMasks.enabled);
    EXPECT_FALSE(tab.hsbMaskMove.enabled);
    // Press and click together toggle the check box, which sends the overlay state and enables the
    // nudge controls and menu items with it.
    tab.m_picMasks.PictureBox_MouseDown(common::kLeftButton);
    tab.m_picMasks.PictureBox_Click();
    EXPECT_TRUE(control.overlay);
    EXPECT_TRUE(tab.m_picMaskRight.PictureEnabled());
    EXPECT_TRUE(tab.mnuContractMasks.enabled);
    EXPECT_TRUE(tab.vsbMaskMove.enabled);
    // The control hides them on its own: the box follows and puts its picture back.
    control.Events().ShowMasks.Raise(false);
    EXPECT_FALSE(tab.m_picMasks.PictureChecked());
    // The fake changes overlay in SetMaskOverlay alone, and it was true before the event. A false
    // here shows that the tab passed the new state back to the control.
    EXPECT_FALSE(control.overlay);
    EXPECT_EQ(tab.picShowHideMasks.Picture(), "showmask_normal");
    EXPECT_FALSE(tab.m_picMaskDown.PictureEnabled());
}

// The first read turns the overlay on. The second finds the masks already shown and sends nothing
// more, which keeps the count at 1.
TEST_F(MaskTest, LoadingMasksShowsThemOnceAndAFailureNamesTheFile) {
    Enter();
    control.calls.clear();
    tab.ReadMasks();
    EXPECT_EQ(control.Count("SetMaskOverlay 1"), 1);
    tab.ReadDefaultMasks();
    // Counts the bare name, so an extra call that switched the overlay off would be caught as
    // well.
    EXPECT_EQ(control.Count("SetMaskOverlay"), 1);
    control.results["LoadMaskFile"] = 2;
    tab.ReadMasks();
    const std::string mask = platform::paths::Join(platform::paths::ProgramFolder(), "ini/Mask96.ini");
    EXPECT_EQ(Boxes().back(), "Error reading current masks from INI file" + mask);
    control.results["LoadDefaultMaskFile"] = 2;
    tab.ReadDefaultMasks();
    EXPECT_EQ(Boxes().back(), "Error reading default masks from INI file" + mask);
    // Both failures must give the normal pointer back, or the tab would look busy after the
    // message box.
    EXPECT_EQ(tab.MousePointer(), kPointerDefault);
}

// The masks are shown after a failed alignment too, so the user can see where they ended up.
TEST_F(MaskTest, AlignmentShowsTheMasksWhateverTheOutcome) {
    Enter();
    control.results["AutoAlignMaskArray"] = 3;
    tab.AutoAlignMasks();
    EXPECT_TRUE(tab.m_picMasks.PictureChecked());
    EXPECT_EQ(Boxes().back(), "Mask alignment failed");
    // AutoInitMaskArray has no scripted answer and so succeeds. The failure entry for
    // AutoAlignMaskArray is still set but belongs to another operation name.
    tab.AutoInit_Click();
    EXPECT_EQ(Boxes().back(), "Mask alignment complete");
    EXPECT_EQ(control.Count("AutoInitMaskArray"), 1);
    // For expanding and contracting, a non-zero answer is reported as a limit that was reached.
    control.results["ExpandMaskSpread"] = 1;
    tab.mnuExpandMasks_Click();
    EXPECT_EQ(Boxes().back(), "Mask expansion at limit.");
    control.results["ContractMaskSpread"] = 1;
    tab.mnuContractMasks_Click();
    EXPECT_EQ(Boxes().back(), "Mask contraction at limit.");
}

// Saving passes two questions in a fixed order, first the invalid alignment and then the running
// protocol. Stopping at either one must leave SaveMaskFile uncalled.
TEST_F(MaskTest, WritingAsksAboutAnInvalidAlignmentAndARunningProtocol) {
    Enter();
    control.results["ValidateMaskPositions"] = 1;
    capture.ui.ui.boxAnswers = {IdNo};
    tab.WriteMasks_Click();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Invalid mask alignment, save anyway?"}));
    EXPECT_EQ(control.Count("SaveMaskFile"), 0);

    // The second head is the one running here, so a check of the first head alone would miss the
    // question.
    run.running[1] = true;
    // The answers are used up in the order the boxes appear: Yes to the invalid alignment, Cancel
    // to the running protocol.
    capture.ui.ui.boxAnswers = {IdYes, IdCancel};
    tab.WriteMasks_Click();
    EXPECT_EQ(Boxes().back(), "New mask alignment will affect the current run.");
    EXPECT_EQ(capture.boxes().back().style, platform::mb::OKCancel | platform::mb::Question);
    EXPECT_EQ(control.Count("SaveMaskFile"), 0);

    // Both questions are now passed, so the third attempt reaches the write itself and meets the
    // scripted failure.
    capture.ui.ui.boxAnswers = {IdYes, IdOK};
    control.results["SaveMaskFile"] = 2;
    tab.WriteMasks_Click();
    const std::string mask = platform::paths::Join(platform::paths::ProgramFolder(), "ini/Mask96.ini");
    EXPECT_EQ(Boxes().back(), "Error writing mask INI file" + mask);

    // With valid positions and no run there is nothing to ask, so this save needs no scripted
    // answers.
    control.results = {};
    run.running = {};
    tab.WriteMasks_Click();
    EXPECT_EQ(Boxes().back(), "Masks updated successfully");
    EXPECT_EQ(capture.sink.lines.back(), "IS: Saved Well Masks, File=" + mask);
    EXPECT_EQ(tab.MousePointer(), kPointerDefault);
}

TEST_F(MaskTest, TheSelectedWellsValuesAndAllWellsWithAFailedReading) {
    Enter();
    // Index 14 is well B3. The other wells stay at zero, which keeps the all-wells average easy to
    // work out.
    control.inner[14] = 1234.5f;
    control.outer[14] = 60.5f;
    control.saturated[14] = 3;
    control.background = 61.5f;
    std::string name = "B3";
    control.Events().WellSelected.Raise(14, name);
    EXPECT_EQ(tab.lblSelectedWell.text, "Well B3");
    // Halves round to the even neighbour: 1234.5 gives 1234 and 60.5 gives 60, while the
    // background of 61.5 gives 62.
    EXPECT_EQ(tab.lblWellInner.text, "Average inner fluorescence: 1234");
    EXPECT_EQ(tab.lblWellOuter.text, "Average outer fluorescence: 60");
    EXPECT_EQ(tab.lblWellSaturated.text, "Saturated pixel count: 3");
    EXPECT_EQ(tab.lblCornerAvg.text, "Background fluorescence: 62");

    name.clear();
    control.Events().WellSelected.Raise(-1, name);
    EXPECT_EQ(tab.lblSelectedWell.text, "All Wells");
    // The average runs over all 96 wells: 1234.5 / 96 is about 12.86, shown as 13.
    EXPECT_EQ(tab.lblWellInner.text, "Average inner fluorescence: 13");

    // One unreadable well spoils the whole average, so the well labels turn to question marks. The
    // background is a separate reading and still shows its new value.
    control.failingWell = 40;
    control.background = 10.0f;
    control.Events().WellSelected.Raise(-1, name);
    EXPECT_EQ(tab.lblSelectedWell.text, "ERROR");
    EXPECT_EQ(tab.lblWellInner.text, "Average inner fluorescence: ?");
    EXPECT_EQ(tab.lblWellSaturated.text, "Saturated pixel count: ?");
    EXPECT_EQ(tab.lblCornerAvg.text, "Background fluorescence: 10");
    // The failed reading does not change the selection: -1 still means all wells.
    EXPECT_EQ(tab.SelectedWell(), -1);
}

// Button 1 leaves the menu closed and button 2 opens it. The left press comes first because
// MaskMenuShown would already be true after the right one.
TEST_F(MaskTest, ARightPressOnTheImagePopsUpTheMaskMenu) {
    Enter();
    std::int16_t left = 1;
    control.Events().MouseDown.Raise(left);
    EXPECT_FALSE(tab.MaskMenuShown());
    std::int16_t right = 2;
    control.Events().MouseDown.Raise(right);
    EXPECT_TRUE(tab.MaskMenuShown());
}

// ---- Images and well factors ----

class WellFactorTest : public MaskTest {
protected:
    // The well-factor frame shown, as a build that offers the buttons has it.
    void ShowFrame() {
        Enter();
        // The first entry leaves this frame hidden, so the test shows it by hand before using its
        // buttons.
        tab.fraWellFactors.visible = true;
    }
    // The same 0, 1 or 2 is added to both readings, so the raw values vary while each difference
    // stays innerValue - outerValue. With 500 and 100, well 1 gives 501 - 101 = 400.
    void Measure(float innerValue, float outerValue) {
        for (int w = 0; w < kWellCount; ++w) {
            control.inner[static_cast<std::size_t>(w)] = innerValue + static_cast<float>(w % 3);
            control.outer[static_cast<std::size_t>(w)] = outerValue + static_cast<float>(w % 3);
        }
    }
};

// With a difference of 0 in every well the mean is 0 too, and there is nothing to scale by. The
// factors fall back to 1 and Save stays disabled, so neutral factors are not stored as a result.
TEST_F(WellFactorTest, InnerEqualToOuterEverywhereGivesAllFactorsOneAndTheMessage) {
    ShowFrame();
    Measure(100.0f, 100.0f);
    tab.ComputeWellFactors_Click();
    EXPECT_EQ(Boxes().back(), "Well data not valid for well factor calculation.");
    for (float f : tab.WellFactors()) EXPECT_EQ(f, 1.0f);
    EXPECT_FALSE(tab.m_picSaveWellFactors.PictureEnabled());
}

TEST_F(WellFactorTest, ASaturatedWellStillGivesFactorsAndEnablesSave) {
    ShowFrame();
    Measure(500.0f, 100.0f);
    // Well 0 now differs by 900 - 100 = 800 against 400 elsewhere, so its factor is about 1.98 and
    // clears the bound of 1.5 below.
    control.inner[0] = 900.0f;
    // Saturation changes the message alone: the factors are still computed and can be saved.
    control.saturated[7] = 2;
    tab.ComputeWellFactors_Click();
    EXPECT_EQ(Boxes().back(), "One or more wells contain saturated pixel data.");
    EXPECT_TRUE(tab.m_picSaveWellFactors.PictureEnabled());
    EXPECT_GT(tab.WellFactors()[0], 1.5f);

    control.saturated[7] = 0;
    tab.ComputeWellFactors_Click();
    EXPECT_EQ(Boxes().back(), "Well factors calculated.");

    // A failed reading disables Save and shows no message of its own.
    const std::size_t shown = capture.boxes().size();
    // The reading stops at well 3. Save was enabled by the calculation before, so this shows that
    // a failure takes it away again.
    control.failingWell = 3;
    tab.ComputeWellFactors_Click();
    EXPECT_FALSE(tab.m_picSaveWellFactors.PictureEnabled());
    EXPECT_EQ(capture.boxes().size(), shown + 1);  // the fault box of the trap
}

TEST_F(WellFactorTest, SavedFactorsAreTheWellFactorSectionWithFourDecimalsAndNoDate) {
    ShowFrame();
    Measure(500.0f, 100.0f);
    control.inner[0] = 900.0f;  // differences 800 once and 400 elsewhere: mean 404.1667
    // The mean difference is (800 + 95 * 400) / 96 = 404.1667. A1 gets 800 / 404.1667 = 1.9794 and
    // the other wells 400 / 404.1667 = 0.9897.
    tab.ComputeWellFactors_Click();
    const std::string path = home.folder().file("factors.ini");
    capture.ui.ui.dialogAnswers = {path};
    tab.WriteWellFactors_Click();
    ASSERT_EQ(capture.ui.ui.dialogs.size(), 1u);
    EXPECT_EQ(capture.ui.ui.dialogs[0].title, "Select destination file");
    EXPECT_EQ(capture.ui.ui.dialogs[0].filter, "All files (*.*)|*.*|Ini Files|*.ini");
    const auto keys = platform::ini::KeyNames(path, "WellFactor");
    // One key for each well and nothing else, in plate order from A1 to H12.
    ASSERT_EQ(keys.size(), 96u);
    EXPECT_EQ(keys.front(), "A1");
    EXPECT_EQ(keys.back(), "H12");
    EXPECT_EQ(platform::ini::ReadString(path, "WellFactor", "A1", ""), "1.9794");
    EXPECT_EQ(platform::ini::ReadString(path, "WellFactor", "B1", ""), "0.9897");
    EXPECT_FALSE(platform::ini::HasKey(path, "WellFactor", "Date"));
    EXPECT_EQ(capture.sink.lines.back(), "IS: Saved Well Factors, File=" + path);
}

TEST_F(WellFactorTest, CancelledDialogsChangeNothingAndImageLoadsSetTheButtons) {
    ShowFrame();
    // No dialog answer is scripted, so all three dialogs count as cancelled. The number of calls
    // before them is kept to show that none reaches the control.
    const std::size_t calls = control.calls.size();
    tab.WriteImageFile_Click();
    tab.ReadImageFile_Click();
    tab.WriteWellFactors_Click();
    EXPECT_EQ(control.calls.size(), calls);
    EXPECT_TRUE(capture.boxes().empty());

    // Enabled by hand, so that the load visibly disables it: factors from an earlier image do not
    // belong to the new one.
    tab.m_picSaveWellFactors.SetPictureEnabled(true);
    capture.ui.ui.dialogAnswers = {std::string("/x/plate.isi")};
    tab.ReadImageFile_Click();
    EXPECT_TRUE(tab.m_picCalcWellFactors.PictureEnabled());
    EXPECT_FALSE(tab.m_picSaveWellFactors.PictureEnabled());
    EXPECT_EQ(control.calls.back(), "SetImageValid 1");

    // A failed load marks the image invalid and disables the calculation, since there is no new
    // plate image to measure.
    control.results["LoadImageFile"] = 2;
    capture.ui.ui.dialogAnswers = {std::string("/x/bad.isi")};
    tab.ReadImageFile_Click();
    EXPECT_FALSE(tab.m_picCalcWellFactors.PictureEnabled());
    EXPECT_EQ(Boxes().back(), "Failed to read image file /x/bad.isi");
    EXPECT_EQ(control.Count("SetImageValid 0"), 1);

    control.results["SaveImageFile"] = 2;
    capture.ui.ui.dialogAnswers = {std::string("/x/out.isi")};
    tab.WriteImageFile_Click();
    EXPECT_EQ(Boxes().back(), "Image failed write to file /x/out.isi");
    // The dialog proposes a file in the user's own folder under the program folder.
    EXPECT_EQ(capture.ui.ui.dialogs.back().fileName,
              platform::paths::Join(platform::paths::ProgramFolder(), "User1/image.isi"));
}

// The log is compared as a whole, so a click that sent nothing, or sent its state twice, would
// fail here.
TEST_F(WellFactorTest, EveryClickOfTheUniformityBoxSendsItsState) {
    Enter();
    control.calls.clear();
    for (int i = 0; i < 2; ++i) {
        tab.m_picAddRemoveUniformityCorrection.PictureBox_MouseDown(common::kLeftButton);
        tab.m_picAddRemoveUniformityCorrection.PictureBox_Click();
    }
    EXPECT_EQ(control.calls, (std::vector<std::string>{"UniformityCorrection 1", "UniformityCorrection 0"}));
}

// ---- Persistent well-factor collection ----

TEST_F(MaskTest, ARefusedCollectionSetUpBringsImagingServicesBack) {
    Enter();
    // Leaving the tab with moved masks asks about saving them. The scripted No skips the save and
    // lets the set-up go on.
    control.moved = true;
    capture.ui.ui.boxAnswers = {IdNo};
    // A non-zero answer refuses the set-up, so none of the later steps may run and the tab, hidden
    // for the set-up, has to come back.
    pwf.runSpecial = 1049;
    tab.CollectPersistentWellFactorClick();
    // front() is used because the refusal can add boxes of its own after the question about the
    // masks.
    EXPECT_EQ(Boxes().front().rfind("Mask positions were changed", 0), 0u);
    ASSERT_EQ(pwf.calls.size(), 1u);
    EXPECT_EQ(pwf.calls[0],
              "RunSpecial " +
                  platform::paths::Join(platform::paths::ProgramFolder(), "User1/persistentwf.tmo") + "|5|" +
                  platform::paths::Join(platform::paths::ProgramFolder(), "User1/persistentwf.psm"));
    EXPECT_TRUE(tab.Showing());
}

TEST_F(MaskTest, ASuccessfulCollectionSetUpEndsInRunPrepWithBeginRunEnabled) {
    Enter();
    tab.CollectPersistentWellFactorClick();
    ASSERT_EQ(pwf.calls.size(), 4u);
    // The first entry is RunSpecial, whose text the refused case checks. The comparison starts
    // after it and fixes the order of the remaining three.
    EXPECT_EQ(std::vector<std::string>(pwf.calls.begin() + 1, pwf.calls.end()),
              (std::vector<std::string>{"WellFactorLoadForRun", "ShowWorkshopRunPrep", "EnableRun"}));
    EXPECT_FALSE(tab.Showing());
    // A status timer left running would go on polling the camera behind the run preparation form.
    EXPECT_FALSE(tab.tmrUpdateStatusLabels.Enabled());
}

}  // namespace
}  // namespace imaging::testing
