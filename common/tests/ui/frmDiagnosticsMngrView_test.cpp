#include "frmDiagnosticsMngrView.h"
#include "../../../platform/tests/test_folder.h"
#include "common/str_utils.h"
#include "platform/clock.h"
#include "platform/ui_service.h"
#include "qt_app.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>

#include <string>

namespace {

common::DiagnosticsLog::Options Options(const platform::testing::TempFolder& folder, platform::Clock& clock) {
    common::DiagnosticsLog::Options o;
    o.file = folder.file("ParvexDiags.txt");
    o.backupFolder = folder.file("Diags");
    o.clock = &clock;
    o.platformInfo = [] {
        common::PlatformInfoBlock b;
        b.computerName = "LAB";
        return b;
    };
    return o;
}

// Counts the lines the list lays out (each layout asks every line's size).
class SizeCounter : public QStyledItemDelegate {
public:
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++asked;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int asked = 0;
};

}  // namespace

TEST(DiagnosticsManagerView, ShowsTheLogAndForwardsTheControls) {
    TestApp();
    platform::ScopedRecordingUi ui;
    platform::testing::TempFolder folder;
    platform::FakeClock clock;
    common::frmDiagnosticsMngr form(Options(folder, clock));
    form.Form_Load();
    frmDiagnosticsMngrView view(form);
    EXPECT_EQ(view.windowTitle(), "Diagnostics Manager");
    EXPECT_EQ(view.lbDiagsDisplay->count(), 4);
    EXPECT_FALSE(view.pbDiagsDisplaySave->isEnabled());
    EXPECT_FALSE(view.pbDiagsDisplayAdd->isEnabled());

    // A line added anywhere shows at once, selected, in the code page's characters.
    form.log().AddString(std::string("Block at 95.0") + common::MBytes::kDegreeMark + "C");
    ASSERT_EQ(view.lbDiagsDisplay->count(), 5);
    EXPECT_EQ(view.lbDiagsDisplay->item(4)->text(), QString::fromUtf8("Block at 95.0\u00BAC"));
    EXPECT_EQ(view.lbDiagsDisplay->currentRow(), 4);
    EXPECT_TRUE(view.pbDiagsDisplaySave->isEnabled());

    QTest::keyClicks(view.txtDiagsDisplay, "note");
    EXPECT_EQ(form.text(), "note");
    EXPECT_TRUE(view.pbDiagsDisplayAdd->isEnabled());
    QTest::mouseClick(view.pbDiagsDisplayAdd, Qt::LeftButton);
    EXPECT_EQ(view.lbDiagsDisplay->item(4)->text(), "note");
    EXPECT_EQ(view.txtDiagsDisplay->text(), "");

    QTest::mouseClick(view.pbDiagsDisplaySave, Qt::LeftButton);
    EXPECT_EQ(view.lbDiagsDisplay->count(), 4);
    EXPECT_FALSE(view.pbDiagsDisplaySave->isEnabled());

    form.setVisible(true);
    view.refresh();
    EXPECT_TRUE(view.isVisible());
    QTest::mouseClick(view.pbDiagsDisplayClose, Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
}

TEST(DiagnosticsManagerView, MenuFollowsTheFlags) {
    TestApp();
    platform::testing::TempFolder folder;
    platform::FakeClock clock;
    common::frmDiagnosticsMngr form(Options(folder, clock));
    frmDiagnosticsMngrView view(form);
    common::DADiagnostics() = {};
    common::DADiagnostics().WellFactor = true;
    form.mnuDiagsDA_Click();
    ASSERT_EQ(view.daActions.size(), 14u);
    EXPECT_TRUE(view.daActions[7]->isChecked());
    EXPECT_FALSE(view.daActions[0]->isEnabled());
    view.daActions[7]->trigger();
    EXPECT_FALSE(common::DADiagnostics().WellFactor);
    EXPECT_FALSE(view.daActions[7]->isChecked());
    common::DADiagnostics() = {};
}

// A run adds a line every few seconds while the window is hidden: the hidden list takes
// each line without laying out all the others again, and shows the latest line, selected
// and scrolled into view, once the window opens.
TEST(DiagnosticsManagerView, AHiddenWindowTakesLinesWithoutLayingOutTheListEachTime) {
    TestApp();
    platform::ScopedRecordingUi ui;
    platform::testing::TempFolder folder;
    platform::FakeClock clock;
    common::frmDiagnosticsMngr form(Options(folder, clock));
    form.Form_Load();
    frmDiagnosticsMngrView view(form);
    const auto show = [&](bool shown) {
        form.setVisible(shown);
        view.refresh();
        ASSERT_EQ(view.isVisible(), shown);
    };
    // Opened while lines came, scrolled back to the first, then closed.
    show(true);
    for (int i = 1; i <= 50; ++i) form.log().AddString("Block at " + std::to_string(i));
    view.lbDiagsDisplay->scrollToTop();
    show(false);
    SizeCounter sizes;
    view.lbDiagsDisplay->setItemDelegate(&sizes);
    const int before = view.lbDiagsDisplay->count();
    ASSERT_EQ(view.lbDiagsDisplay->verticalScrollBar()->value(), 0);
    constexpr int kLines = 300;
    for (int i = 1; i <= kLines; ++i) form.log().AddString("Elapsed run time " + std::to_string(i));
    ASSERT_EQ(view.lbDiagsDisplay->count(), before + kLines);
    EXPECT_EQ(view.lbDiagsDisplay->currentRow(), before + kLines - 1);
    // Laid out once per line, the list would ask some 45,000 sizes.
    EXPECT_LT(sizes.asked, 2 * (before + kLines)) << sizes.asked;

    show(true);
    QListWidgetItem* last = view.lbDiagsDisplay->item(before + kLines - 1);
    EXPECT_EQ(last->text(), "Elapsed run time 300");
    EXPECT_TRUE(last->isSelected());
    // Scrolled down to it: the list's end in view.
    const QScrollBar* scroll = view.lbDiagsDisplay->verticalScrollBar();
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());
    EXPECT_TRUE(
        view.lbDiagsDisplay->viewport()->rect().intersects(view.lbDiagsDisplay->visualItemRect(last)));
    view.lbDiagsDisplay->setItemDelegate(nullptr);
}
