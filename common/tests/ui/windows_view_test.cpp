/*
 * Builds each form together with its view, drives the form or clicks in the view, and reads the
 * widgets back to see that they follow. The form is declared before its view because the view is
 * constructed on it, and locals are destroyed in reverse order.
 */
#include "common/progress_window.h"
#include "common/timed_message.h"
#include "progress_window_view.h"
#include "timed_message_view.h"

#include <gtest/gtest.h>
#include <QTest>

using namespace common;

namespace {

TEST(ProgressWindowOnScreen, FollowsItsState) {
    frmProgressBar form;
    ui::frmProgressBarView view(form);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.windowTitle(), "Operation: Percent Complete");
    form.Show();
    EXPECT_TRUE(view.isVisible());
    form.UpdateProgressIndicator(40);
    // A lower percentage does not move the bar back, so 30 after 40 still reads 40; 0 is the
    // exception and resets it.
    form.UpdateProgressIndicator(30);
    EXPECT_EQ(view.ProgressBar1().value(), 40);
    form.UpdateProgressIndicator(0);
    EXPECT_EQ(view.ProgressBar1().value(), 0);
    form.Hide();
    EXPECT_FALSE(view.isVisible());
}

TEST(TimedMessageOnScreen, ShowsLongMessagesAndClosesWithOk) {
    frmDataAnalyst form;
    ui::frmDataAnalystView view(form);
    EXPECT_FALSE(view.isVisible());
    form.MsgBoxTimed("Hold Shift while you drag to zoom.", 33);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.windowTitle(), "Data Analysis");
    EXPECT_EQ(view.lblMsgBoxTimed().text(), "Hold Shift while you drag to zoom.");
    EXPECT_TRUE(view.tmrMessageBox().Timer().isActive());
    EXPECT_EQ(view.tmrMessageBox().Timer().interval(), 33000);
    QTest::mouseClick(&view.pbOK(), Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(view.tmrMessageBox().Timer().isActive());
}

TEST(TimedMessageOnScreen, TheTimerClosesTheMessage) {
    frmDataAnalyst form;
    ui::frmDataAnalystView view(form);
    form.MsgBoxTimed("soon gone", 1);
    EXPECT_TRUE(view.isVisible());
    // The macro runs the event loop while it waits; without that the one-second timer could not
    // fire.
    QTRY_VERIFY_WITH_TIMEOUT(!view.isVisible(), 10000);
    EXPECT_FALSE(form.MessageVisible());
}

}  // namespace
