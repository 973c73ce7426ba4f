/*
 * Puts the Qt view on top of a loaded frmAdjustChart and works it with real mouse and key events.
 * The form holds the state: the view shows the form's values and passes each action on, after
 * which the tests compare widgets and form. Form_Load has to come before the view is built, and
 * the view is closed by OK or Escape.
 */
#include "frmAdjustChartView.h"

#include "platform/ui_service.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace charts {
namespace {

TEST(AdjustChartView, ShowsTheDialogAndForwardsTheUsersActions) {
    platform::ScopedRecordingUi ui;
    frmAdjustChart form(AdjustChartKind::PCRAmpCycle, {0, 0, 50, -200, 5000});
    form.Form_Load();
    frmAdjustChartView view(form);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Adjust  PCR Amp Cycle Chart");
    EXPECT_EQ(view.MaxList().currentItem()->text(), "       5,000");
    EXPECT_EQ(view.MinList().currentItem()->text(), "      -200");
    EXPECT_EQ(view.EndSpin().value(), 50);
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    ASSERT_TRUE(view.grab().save(PARVEX_BINARY_DIR "/artifacts/adjust_chart_dialog.png"));

    // A maximum below the minimum disables OK and the log box.
    QListWidget& min = view.MinList();
    // A click needs a position inside the list's viewport, so the rectangle of the item is taken
    // from the list itself.
    const QRect high = min.visualItemRect(min.item(0));  // 500,000
    QTest::mouseClick(min.viewport(), Qt::LeftButton, {}, high.center());
    EXPECT_EQ(form.Selected().YBegin, 500000);
    EXPECT_FALSE(view.OKButton().isEnabled());
    EXPECT_FALSE(view.LogBox().isEnabled());
    // The last item may lie below the visible part, where a click would miss it. Scrolling has to
    // come before the rectangle is read, because scrolling moves it.
    min.scrollToBottom();
    const QRect low = min.visualItemRect(min.item(min.count() - 1));
    QTest::mouseClick(min.viewport(), Qt::LeftButton, {}, low.center());
    EXPECT_TRUE(view.OKButton().isEnabled());
    // The up arrow steps the first cycle by 5.
    view.BeginSpin().stepUp();
    EXPECT_EQ(form.updnBegin.Value, 5);
    EXPECT_EQ(form.Selected().XBegin, 5);
    // Ticking the log box shows the log lists.
    view.LogBox().click();
    EXPECT_EQ(view.MaxList().count(), 6);
    // A log axis cannot show zero or negative values, so the minimum moves to 1.
    EXPECT_EQ(view.MinList().currentItem()->text(), "               1");
    view.OKButton().click();
    EXPECT_TRUE(form.ChangedOnOK());
    EXPECT_FALSE(view.isVisible());
}

TEST(AdjustChartView, EscapeIsCancel) {
    frmAdjustChart form(AdjustChartKind::MeltPeak, {0, 50, 100, -200, 200});
    form.Form_Load();
    frmAdjustChartView view(form);
    view.show();
    EXPECT_EQ(view.LogBox().text(), "Log Peak-Y Axis");
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(form.Closed(), frmAdjustChart::Result::Cancel);
}

}  // namespace
}  // namespace charts
