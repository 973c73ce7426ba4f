/*
 * Feeds mouse events to a picture button and a picture check box, and checks which image key lands
 * in the picture box, when Click is raised and when the repeat timer runs. A control picks a key
 * from its state, looks it up in the image list and sets it on the PictureBoxModel, whose
 * PictureChanged signal reveals each redraw. The setup attaches the picture box, then hands over
 * the keys and the list, and after that the events follow in the order a window sends them: move,
 * down, up, click. A failed lookup does not reach the test as an exception but as a line in the
 * diagnostics log. The last test checks the list of keys itself.
 */
#include "common/picture_button.h"
#include "common/picture_keys.h"

#include "common/failure.h"
#include "diagnostics_capture.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace common;

namespace {

// The set silently drops a key listed twice, so tests using it cannot notice one.
// EveryWordHasFourKeysOnce compares sizes for that purpose.
std::set<std::string> AllKeys() {
    auto keys = PictureImageKeys();
    return {keys.begin(), keys.end()};
}

// The button is given pointers to the box, the images and the timer. It is declared after them and
// so destroyed before them, which keeps those pointers valid for as long as it lives.
class PictureButton : public ::testing::Test {
protected:
    void SetUp() override {
        button.SetPictureBox(&box);
        // The keys go in as normal, mouse-over, mouse-down and disabled. The true before the timer
        // is what lets a press start it.
        modChartAutoScale::InitPictureBox(button, "up_normal", "up_mouseover", "up_mousedown", "up_disabled",
                                          &images, true, &timer);
        button.Click.Connect([this] { ++clicks; });
        timer.Timer.Connect([this] { ++ticks; });
        // Connected after the setup call, so a redraw made during setup would not be counted.
        // InitDrawsNothing looks at the picture itself instead.
        box.PictureChanged.Connect([this] { ++redraws; });
    }

    PictureKeyList images{AllKeys()};
    PictureBoxModel box;
    TimerModel timer;
    CPictureBox button;
    common::testing::DiagnosticsCapture log;
    int clicks = 0;
    int ticks = 0;
    int redraws = 0;
};

// The box stays blank after setup until something asks for a redraw. Here the first move takes it
// from no image straight to the mouse-over one.
TEST_F(PictureButton, InitDrawsNothing) {
    EXPECT_EQ(box.Picture(), "");
    EXPECT_TRUE(button.PictureEnabled());
    EXPECT_FALSE(button.FormLoadInProcess());
    button.PictureBox_MouseMove(0);
    EXPECT_EQ(box.Picture(), "up_mouseover");
}

// Each row gives the state expected after its event and builds on the rows before it, so they
// cannot be reordered. The release stops the timer and brings back the mouse-over image before
// Click is raised.
TEST_F(PictureButton, LeftClickSequence) {
    struct Step {
        const char* event;
        // 0 means no button is held and 1 the left one. The click row does not use it, since
        // PictureBox_Click takes no button.
        int button;
        const char* picture;
        int clicks;
        bool timerOn;
    } steps[] = {
        {"move", 0, "up_mouseover", 0, false}, {"down", 1, "up_mousedown", 0, true},
        {"move", 1, "up_mousedown", 0, true},  // moves inside keep the down image
        {"up", 1, "up_mouseover", 0, false},   {"click", 0, "up_mouseover", 1, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.event);
        std::string e = s.event;
        if (e == "move") button.PictureBox_MouseMove(s.button);
        if (e == "down") button.PictureBox_MouseDown(s.button);
        if (e == "up") button.PictureBox_MouseUp(s.button);
        if (e == "click") button.PictureBox_Click();
        EXPECT_EQ(box.Picture(), s.picture);
        EXPECT_EQ(clicks, s.clicks);
        EXPECT_EQ(timer.Enabled(), s.timerOn);
    }
    EXPECT_TRUE(log.lines.empty());
}

// Click does not say which button caused it, so the control has to remember the last press. A
// Click after a right or middle press must raise nothing, and the left press at the end shows that
// this refusal does not stick.
TEST_F(PictureButton, RightAndMiddlePressesDoNotClick) {
    button.PictureBox_MouseMove(0);
    for (int b : {kRightButton, kMiddleButton}) {
        SCOPED_TRACE(b);
        button.PictureBox_MouseDown(b);
        EXPECT_EQ(box.Picture(), "up_mouseover");
        EXPECT_FALSE(timer.Enabled());
        button.PictureBox_MouseUp(b);
        button.PictureBox_Click();
        EXPECT_EQ(clicks, 0);
    }
    button.PictureBox_MouseDown(kLeftButton);
    button.PictureBox_MouseUp(kLeftButton);
    button.PictureBox_Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PictureButton, DisabledIgnoresInputButRedrawsOnMouseUp) {
    button.SetPictureEnabled(false);
    EXPECT_EQ(box.Picture(), "up_disabled");
    button.PictureBox_MouseMove(0);
    EXPECT_FALSE(button.MouseInside());
    button.PictureBox_MouseDown(kLeftButton);
    EXPECT_FALSE(timer.Enabled());
    button.PictureBox_Click();
    EXPECT_EQ(clicks, 0);
    // Puts a wrong image in the box by hand. Without this it would already hold "up_disabled", and
    // the check after the release would pass even if nothing was redrawn.
    box.SetPicture("up_normal");
    button.PictureBox_MouseUp(kLeftButton);
    EXPECT_EQ(box.Picture(), "up_disabled");
}

// A disabled button ignores moves and presses, but it must still handle the release and the leave.
// Otherwise the timer would go on ticking with nothing held, and the button would still take the
// mouse to be inside.
TEST_F(PictureButton, DisablingWhileHeldStillStopsTheRepeatOnMouseUp) {
    button.PictureBox_MouseMove(0);
    button.PictureBox_MouseDown(kLeftButton);
    // Makes sure that the repeat is running. If it had never started, the later check that it is
    // off would prove nothing.
    ASSERT_TRUE(timer.Enabled());
    button.SetPictureEnabled(false);
    EXPECT_EQ(box.Picture(), "up_disabled");
    button.PictureBox_MouseUp(kLeftButton);
    EXPECT_FALSE(timer.Enabled());
    // The leave still ends the tracking of a button disabled while the mouse was over it.
    EXPECT_TRUE(button.TrackingLeave());
    button.PictureBox_MouseLeave();
    EXPECT_FALSE(button.TrackingLeave());
    EXPECT_FALSE(button.MouseInside());
}

// The count goes 0 for a tick before any press, 2 after two ticks while held, still 2 after the
// leave, and 3 after the one tick of the second press.
TEST_F(PictureButton, RepeatTicksOnlyWhileHeldInside) {
    button.PictureBox_MouseMove(0);
    timer.Tick();
    EXPECT_EQ(ticks, 0);
    button.PictureBox_MouseDown(kLeftButton);
    timer.Tick();
    timer.Tick();
    EXPECT_EQ(ticks, 2);
    // Leaving with the button held ends the repeat and shows the normal image.
    button.PictureBox_MouseLeave();
    timer.Tick();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(box.Picture(), "up_normal");
    // No release came between the leave and this new press, so the leave alone must be enough to
    // make the button ready again.
    button.PictureBox_MouseMove(0);
    button.PictureBox_MouseDown(kLeftButton);
    timer.Tick();
    button.PictureBox_MouseUp(kLeftButton);
    timer.Tick();
    EXPECT_EQ(ticks, 3);
}

// The timer is passed in all the same, with false before it. This shows that the flag decides, not
// whether a timer is given.
TEST_F(PictureButton, ButtonWithoutTimerLeavesTheTimerAlone) {
    CPictureBox plain;
    PictureBoxModel plainBox;
    plain.SetPictureBox(&plainBox);
    modChartAutoScale::InitPictureBox(plain, "ok_normal", "ok_mouseover", "ok_mousedown", "ok_disabled",
                                      &images, false, &timer);
    plain.PictureBox_MouseMove(0);
    plain.PictureBox_MouseDown(kLeftButton);
    EXPECT_EQ(plainBox.Picture(), "ok_mousedown");
    EXPECT_FALSE(timer.Enabled());
}

// A leave counts after a move has marked the mouse as inside. Without that move it must draw
// nothing, not even the normal image.
TEST_F(PictureButton, LeaveWithoutAMoveInsideIsIgnored) {
    button.PictureBox_MouseLeave();
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(box.Picture(), "");
}

// Setting the same value again still redraws, so two calls give two redraws. While the form is
// loading the new state is stored but not drawn: the count stays at 2 although PictureEnabled()
// now gives false.
TEST_F(PictureButton, EnabledRedrawsEvenUnchangedButNotWhileLoading) {
    button.SetPictureEnabled(true);
    button.SetPictureEnabled(true);
    EXPECT_EQ(redraws, 2);
    button.SetFormLoadInProcess(true);
    button.SetPictureEnabled(false);
    EXPECT_EQ(redraws, 2);
    EXPECT_FALSE(button.PictureEnabled());
}

TEST_F(PictureButton, RedrawFailuresAreReportedByTheAskingProcedure) {
    // Leaves out the mouse-over key, the one a move asks for. A key missing from the list is
    // logged as 35601, and having no list at all as 91.
    PictureKeyList partial({"up_normal", "up_mousedown", "up_disabled"});
    button.SetImageList(&partial);
    button.PictureBox_MouseMove(0);
    ASSERT_FALSE(log.lines.empty());
    // The name in the line is that of the procedure that asked for the redraw, here spelled with a
    // small "picturebox", unlike the method. The comparison is exact, so the spelling matters.
    EXPECT_EQ(log.lines[0], "CPictureBox.picturebox_MouseMove: System Error = 35601");
    // What changed before the failure stays changed.
    EXPECT_TRUE(button.MouseInside());

    // Emptied so that lines[0] is the failure caused by the next step.
    log.lines.clear();
    button.SetImageList(nullptr);
    button.SetPictureEnabled(true);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], "CPictureBox.PictureEnabled: System Error = 91");
}

// Stopping the timer must not depend on the redraw succeeding: if a failed lookup skipped it, the
// repeat would run on after the release or the leave.
TEST_F(PictureButton, FailedRedrawStillStopsTheRepeat) {
    button.PictureBox_MouseMove(0);
    // The mouse-down key is still present, so the press works and starts the timer, and the
    // failure is left to the release.
    PictureKeyList noOverImage({"up_normal", "up_mousedown", "up_disabled"});
    button.SetImageList(&noOverImage);
    button.PictureBox_MouseDown(kLeftButton);
    ASSERT_TRUE(timer.Enabled());
    button.PictureBox_MouseUp(kLeftButton);  // the mouse-over image is missing
    EXPECT_FALSE(timer.Enabled());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], "CPictureBox.PictureBox_MouseUp: System Error = 35601");

    // Now the mouse-over key is back and the normal one is gone, so the press succeeds and the
    // leave fails. No new move is needed, as the mouse has been inside since the start.
    PictureKeyList noNormalImage({"up_mouseover", "up_mousedown", "up_disabled"});
    button.SetImageList(&noNormalImage);
    button.PictureBox_MouseDown(kLeftButton);
    ASSERT_TRUE(timer.Enabled());
    log.lines.clear();
    button.PictureBox_MouseLeave();  // the normal image is missing
    EXPECT_FALSE(timer.Enabled());
    ASSERT_FALSE(log.lines.empty());
    // A failure during the leave is logged under AfterMessage, not under the name of the method
    // called here.
    EXPECT_EQ(log.lines[0], "CPictureBox.AfterMessage: System Error = 35601");
}

// The check box takes two sets of four keys, the first for unchecked and the second for checked,
// so unchecked shows a "showmask" image and checked a "hidemask" one.
class PictureCheck : public ::testing::Test {
protected:
    void SetUp() override {
        box.SetPictureBox(&picture);
        // Connected before the setup call, unlike in the button fixture, so that a Click raised
        // during setup would be counted. InitRaisesNoClick depends on this order.
        box.Click.Connect([this] { ++clicks; });
        modChartAutoScale::InitPictureCheckBox(
            box, "showmask_normal", "showmask_mouseover", "showmask_mousedown", "showmask_disabled",
            "hidemask_normal", "hidemask_mouseover", "hidemask_mousedown", "hidemask_disabled", &images);
    }
    PictureKeyList images{AllKeys()};
    PictureBoxModel picture;
    CPictureCheckBox box;
    common::testing::DiagnosticsCapture log;
    int clicks = 0;
};

TEST_F(PictureCheck, InitRaisesNoClick) {
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(box.PictureChecked());
    EXPECT_EQ(picture.Picture(), "");
}

// Click follows a change of state, not each assignment: setting true twice raises it once. While
// the form is loading the state changes without a Click or a redraw, so the box ends up unchecked
// with the checked image still in place.
TEST_F(PictureCheck, CodeChangesRaiseClickOnce) {
    box.SetPictureChecked(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(picture.Picture(), "hidemask_normal");
    box.SetPictureChecked(true);
    EXPECT_EQ(clicks, 1);
    box.SetFormLoadInProcess(true);
    box.SetPictureChecked(false);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(box.PictureChecked());
    EXPECT_EQ(picture.Picture(), "hidemask_normal");
}

TEST_F(PictureCheck, UserClickToggles) {
    std::vector<std::string> shown;
    // Records each image as it is set, since the final one alone would not show the order. The
    // fourth entry comes from the Click: the box is now checked and the mouse still inside, so
    // "showmask_mouseover" gives way to "hidemask_mouseover".
    picture.PictureChanged.Connect([&] { shown.push_back(picture.Picture()); });
    box.PictureBox_MouseMove(0);
    box.PictureBox_MouseDown(kLeftButton);
    box.PictureBox_MouseUp(kLeftButton);
    box.PictureBox_Click();
    EXPECT_EQ(shown, (std::vector<std::string>{"showmask_mouseover", "showmask_mousedown",
                                               "showmask_mouseover", "hidemask_mouseover"}));
    EXPECT_TRUE(box.PictureChecked());
    EXPECT_EQ(clicks, 1);
    box.PictureBox_MouseDown(kRightButton);
    box.PictureBox_Click();
    EXPECT_TRUE(box.PictureChecked());
    EXPECT_EQ(clicks, 1);
}

// The check box logs the procedure name without the "CPictureBox." that the button puts in front.
// The list is empty, so any lookup fails.
TEST_F(PictureCheck, FailuresUseTheBareProcedureName) {
    PictureKeyList none;
    box.SetImageList(&none);
    box.PictureBox_MouseDown(kLeftButton);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], "PictureBox_MouseDown: System Error = 35601");
}

// The mouse-down key is passed for three of the four checked images, so a checked box looks
// pressed whether or not the mouse is over it. The move below does look up the mouse-over image,
// but that is the same key.
TEST(PictureCheckSelectWell, CheckedLooksPressed) {
    PictureKeyList images(AllKeys());
    PictureBoxModel picture;
    CPictureCheckBox box;
    box.SetPictureBox(&picture);
    modChartAutoScale::InitPictureCheckBox(box, "selectwell_normal", "selectwell_mouseover",
                                           "selectwell_mousedown", "selectwell_disabled",
                                           "selectwell_mousedown", "selectwell_mousedown",
                                           "selectwell_mousedown", "selectwell_disabled", &images);
    box.SetPictureChecked(true);
    EXPECT_EQ(picture.Picture(), "selectwell_mousedown");
    box.PictureBox_MouseMove(0);
    EXPECT_EQ(picture.Picture(), "selectwell_mousedown");
}

TEST(PictureKeys, EveryWordHasFourKeysOnce) {
    std::set<std::string> words;
    for (const auto& c : PictureCommands()) {
        // insert gives false in second for a word already present, so a repeated word fails here
        // under its own name.
        EXPECT_TRUE(words.insert(c.word).second) << c.word;
        EXPECT_NE(std::string(c.caption), "");
    }
    auto keys = PictureImageKeys();
    // With 10 words the list must hold 40 keys. That alone would allow one key twice and another
    // missing, so the set built next must be just as large.
    EXPECT_EQ(keys.size(), words.size() * 4);
    std::set<std::string> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size());
    // A sample from each kind of window.
    for (const char* k : {"savebias_disabled", "selectwell_mousedown", "beginemurun_normal", "up_mouseover",
                          "editingunits_normal", "removeunifcorrectedimg_disabled"}) {
        EXPECT_EQ(unique.count(k), 1u) << k;
    }
}

}  // namespace
