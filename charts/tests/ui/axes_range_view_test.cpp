/*
 * Checks the Qt window for the axes range form with typed keys and mouse clicks, against the form
 * object that holds the values. Text goes from the box to the form, and a reset in the form comes
 * back to the boxes. Whether the user changed the plot scale is read from the form after closing,
 * since the dialog's own result code does not tell OK from Cancel.
 */
#include "frmAxesRangeDefinitionView.h"

#include "platform/ui_service.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace charts {
namespace {

using Box = frmAxesRangeDefinition::Box;

// The window as the amplification chart opens it.
void OpenAsTheAmplificationChart(frmAxesRangeDefinition& form) {
    // Two sets of ranges go in. The first, with Y up to 5000, is what the boxes show at opening;
    // the second, with X up to 45, supplies the X range when the log box is ticked.
    form.InifrmAxesRange("PCR Amp Cycle Axes Range Definition", 0, 50, 2, -200, 5000, 500, 0, 45, 5, -150,
                         4800, 250, 0, 1, 0, 1);
}

TEST(AxesRangeView, ShowsTheFormAndForwardsTheUsersActions) {
    platform::ScopedRecordingUi ui;
    frmAxesRangeDefinition form;
    OpenAsTheAmplificationChart(form);
    frmAxesRangeDefinitionView view(form);
    view.show();
    EXPECT_EQ(view.windowTitle(), "PCR Amp Cycle Axes Range Definition");
    EXPECT_EQ(view.box(Box::YMax).text(), "5000");
    EXPECT_TRUE(view.yTicks().isChecked());
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    ASSERT_TRUE(view.grab().save(PARVEX_BINARY_DIR "/artifacts/axes_range_dialog.png"));

    // Typing reaches the form; the log box resets the ranges shown.
    view.box(Box::XMax).selectAll();
    // The old text is selected, so the typed keys replace it instead of being added to it.
    QTest::keyClicks(&view.box(Box::XMax), "40");
    EXPECT_EQ(form.txtXmax.Text(), "40");
    view.logBox().click();
    EXPECT_TRUE(form.chkRFUAxisLog.Value);
    EXPECT_EQ(view.box(Box::YMin).text(), "1");
    EXPECT_EQ(view.box(Box::YMax).text(), "10000");
    // The typed 40 is lost: ticking the log box puts X back to the 45 of the second set, while Y
    // takes the log range 1 to 10000.
    EXPECT_EQ(view.box(Box::XMax).text(), "45");
    EXPECT_FALSE(view.yTicks().isEnabled());
    EXPECT_FALSE(view.yTicks().isChecked());

    // The user's click on the OK picture, not a raised event: the button is live.
    QTest::mouseClick(view.findChild<QWidget*>("picOk"), Qt::LeftButton);
    EXPECT_FALSE(form.Visible);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_TRUE(form.DidUserChangePlotScaleRecord());
}

// Escape and a click on the Cancel picture both close the window with no change reported.
TEST(AxesRangeView, EscapeOrCancelClosesAndReportsNoChange) {
    const struct {
        const char* how;
        bool escape;
        // Escape ends as Rejected, but the Cancel picture ends as Accepted, just as OK does. A
        // caller therefore has to ask DidUserChangePlotScaleRecord and not rely on the result
        // code.
        QDialog::DialogCode result;
    } cases[] = {{"Escape", true, QDialog::Rejected}, {"Cancel clicked", false, QDialog::Accepted}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        platform::ScopedRecordingUi ui;
        frmAxesRangeDefinition form;
        OpenAsTheAmplificationChart(form);
        frmAxesRangeDefinitionView view(form);
        view.show();
        view.box(Box::XMax).selectAll();
        // An edit is made first so that there is something to throw away; without it, reporting no
        // change would prove nothing.
        QTest::keyClicks(&view.box(Box::XMax), "40");
        if (c.escape) {
            QTest::keyClick(&view, Qt::Key_Escape);
        } else {
            auto* cancel = view.findChild<QWidget*>("picCancel");
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        EXPECT_FALSE(form.Visible);
        EXPECT_FALSE(view.isVisible());
        EXPECT_EQ(view.result(), c.result);
        EXPECT_FALSE(form.DidUserChangePlotScaleRecord());
        // The edit is dropped without a question or a message.
        EXPECT_TRUE(ui.ui.boxes.empty());
    }
}

}  // namespace
}  // namespace charts
