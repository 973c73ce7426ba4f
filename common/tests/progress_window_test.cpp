/*
 * Exercises a progress bar that moves forward until it is reset, and a message form that closes
 * itself when its timer fires. The tests drive both directly, calling Tick or the click and unload
 * handlers, so no real time passes. Visibility matters throughout: a hidden bar ignores updates
 * and requests to come to the front.
 */
#include "common/progress_window.h"
#include "common/timed_message.h"

#include <gtest/gtest.h>

using namespace common;

namespace {

TEST(ProgressBar, MovesForwardOnlyAndResetsToZero) {
    frmProgressBar bar;
    bar.Show();
    // The steps run in order on one bar, so each expected value depends on those before it. After
    // 40, a 30 is ignored; 0 restarts the bar so 10 is accepted again; after 100, both 101 and -5
    // leave it at 100.
    struct Step {
        int percent;
        float shown;
    } steps[] = {
        {40, 40}, {30, 40}, {40, 40}, {41, 41}, {0, 0}, {10, 10}, {100, 100}, {101, 100}, {-5, 100}, {0, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.percent);
        bar.UpdateProgressIndicator(s.percent);
        EXPECT_EQ(bar.Value(), s.shown);
    }
}

TEST(ProgressBar, HiddenChangesNothingAndKeepsItsValue) {
    frmProgressBar bar;
    bar.Show();
    bar.UpdateProgressIndicator(60);
    bar.Hide();
    // Neither the reset nor the higher value gets through while hidden. Showing the bar again does
    // not reset it either, so the later 50 is still below 60 and is ignored.
    bar.UpdateProgressIndicator(0);
    bar.UpdateProgressIndicator(80);
    EXPECT_EQ(bar.Value(), 60);
    bar.Show();
    bar.UpdateProgressIndicator(50);
    EXPECT_EQ(bar.Value(), 60);
}

TEST(ProgressBar, CloseResetsAndHidesOnlyAShownBar) {
    frmProgressBar bar;
    int fronts = 0;
    bar.BroughtToFront.Connect([&] { ++fronts; });
    // Hidden: closing keeps its value, and nothing is brought to the front.
    bar.Show();
    bar.UpdateProgressIndicator(30);
    bar.Hide();
    bar.Close();
    bar.BringToFront();
    EXPECT_EQ(bar.Value(), 30);
    EXPECT_EQ(fronts, 0);
    bar.Show();
    bar.BringToFront();
    EXPECT_EQ(fronts, 1);
    // Closing a shown bar both hides it and returns it to 0, unlike the close of the hidden bar
    // above, which kept 30.
    bar.Close();
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(bar.Value(), 0);
}

TEST(TimedMessage, ShowsForItsTimeThenCloses) {
    frmDataAnalyst form;
    form.MsgBoxTimed("Hold Shift to zoom.", 5);
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(form.MessageVisible());
    EXPECT_EQ(form.MessageText(), "Hold Shift to zoom.");
    EXPECT_TRUE(form.tmrMessageBox.Enabled());
    // The time is given in seconds and the timer runs in milliseconds, so 5 becomes 5000.
    EXPECT_EQ(form.tmrMessageBox.Interval(), 5000);
    form.tmrMessageBox.Tick();
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.MessageVisible());
    EXPECT_EQ(form.MessageText(), "");
    EXPECT_FALSE(form.tmrMessageBox.Enabled());
}

TEST(TimedMessage, OkClosesAndASecondCallReplacesTheText) {
    frmDataAnalyst form;
    form.MsgBoxTimed("first", 5);
    // The second call comes while the first message is still up; both the text and the timer
    // interval are replaced.
    form.MsgBoxTimed("second", 7);
    EXPECT_EQ(form.MessageText(), "second");
    EXPECT_EQ(form.tmrMessageBox.Interval(), 7000);
    form.pbOK_Click();
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.tmrMessageBox.Enabled());
}

TEST(TimedMessage, LongTimesStillShow) {
    frmDataAnalyst form;
    // 33 seconds is 33000 milliseconds, already more than a signed 16-bit number can hold, and
    // 32767 seconds needs 32767000. The product must be computed in a wider type.
    form.MsgBoxTimed("long", 33);
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.tmrMessageBox.Interval(), 33000);
    form.MsgBoxTimed("longest", 32767);
    EXPECT_EQ(form.tmrMessageBox.Interval(), 32767000);
    form.Form_Unload();
    EXPECT_FALSE(form.tmrMessageBox.Enabled());
}

TEST(TimedMessage, NegativeTimeShowsNothing) {
    frmDataAnalyst form;
    // A negative time must return before the form is shown or the timer is started.
    form.MsgBoxTimed("never", -1);
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.tmrMessageBox.Enabled());
}

}  // namespace
