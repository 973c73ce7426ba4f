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
#include <QTest>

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
