/*
 * Tests the preferences window by working its widgets and checking both the form behind them and
 * what the widgets then show. Each test gets a new form and view, loaded from a seeded catalog.
 * Widget tabs count from 0, while the form's selectedTab counts from 1.
 */
#include "catalog_fixture.h"
#include "common/table_hop.h"
#include "frmPreferencesView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using catalog_testing::RegistryTest;

namespace {

// QApplication refers to argc and argv for its whole life, so they are static. One instance serves
// the process and is not deleted here.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "preferences_view_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// visualItemRect gives viewport coordinates, so the click goes to the viewport. The item must
// exist and be in view.
void ClickCell(QTableWidget* table, int row, int col) {
    QRect rect = table->visualItemRect(table->item(row, col));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
}

}  // namespace

class PreferencesView : public RegistryTest {
protected:
    // The defaults must be seeded before load() reads the catalog.
    void SetUp() override {
        seedDefaults();
        view.resize(1200, 900);
        view.load();
        view.show();
    }
    // Members are initialised in this order: the application, then form, then the view that takes
    // form. Moving view up would build a widget without an application.
    bool appReady_ = (EnsureApp(), true);  // before any widget
    prefs::frmPreferences form;
    frmPreferencesView view{form};
};

TEST_F(PreferencesView, ShowsTheLoadedCatalog) {
    EXPECT_EQ(view.tabs()->currentIndex(), 2);
    EXPECT_EQ(view.tabs()->tabText(2), "Preferences: Optical");
    QTableWidget* filters = view.sheet(1);
    ASSERT_EQ(filters->rowCount(), 35);
    EXPECT_FALSE(filters->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(filters->item(0, 0)->background().color(), QColor(240, 240, 240));
    EXPECT_EQ(view.sheet(2)->horizontalHeaderItem(1)->text(), "Excitation Filter");
    // Column 1 holds the setup's id, hidden from the user but still readable through item().
    EXPECT_TRUE(view.sheet(3)->isColumnHidden(1));
    EXPECT_EQ(view.sheet(3)->item(0, 0)->text(), "FilterSet1");
    EXPECT_EQ(view.sheet(3)->item(0, 0)->foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(view.wheelGrid()->item(1, 1)->text(), "485DF22");
    EXPECT_TRUE(view.picture(prefs::kExWheel, 1)->styleSheet().contains("#0000ff"));
    EXPECT_TRUE(view.picture(prefs::kEmWheel, 1)->styleSheet().contains("#ff0000"));
    EXPECT_TRUE(view.picture(prefs::kEmWheel, 0)->styleSheet().contains("#000000"));
}

TEST_F(PreferencesView, DefineSetupAndPlaceAFilterThroughTheWidgets) {
    // The same button starts and finishes the define mode; in between, saving and the first
    // sheet's define button are disabled.
    QTest::mouseClick(view.defineButton(3), Qt::LeftButton);
    EXPECT_EQ(form.editMode, prefs::kDefineSetups);
    EXPECT_EQ(view.defineButton(3)->text(), "Finished");
    EXPECT_FALSE(view.saveButton()->isEnabled());
    EXPECT_FALSE(view.defineButton(1)->isEnabled());
    EXPECT_FALSE(view.sheet(1)->isVisible());
    EXPECT_TRUE(view.instruction()->isVisible());

    // Typing a name into the new row of the setup sheet.
    QTableWidget* setups = view.sheet(3);
    ASSERT_TRUE(setups->item(5, 0)->flags() & Qt::ItemIsEditable);
    // setText raises itemChanged, which carries the name to the form. The setup in row 5 gets id
    // 6, and a further row makes 7.
    setups->item(5, 0)->setText("Mine");
    ASSERT_EQ(form.pendingSetups.size(), 1u);
    EXPECT_EQ(form.pendingSetups[0].id, 6);
    EXPECT_EQ(setups->item(5, 1)->text(), "6");
    EXPECT_EQ(setups->rowCount(), 7);

    // Pick FAM/SYBR's excitation filter, then its wheel position.
    QTableWidget* fluors = view.sheet(2);
    // Stays -1 if no row has the name, and the ASSERT then stops the test before a bad row is
    // clicked.
    int fam = -1;
    for (int r = 0; r < fluors->rowCount(); ++r) {
        if (fluors->item(r, 0)->text() == "FAM/SYBR") fam = r;
    }
    ASSERT_GE(fam, 0);
    ClickCell(fluors, fam, 1);
    EXPECT_EQ(form.pickedWheelFilter, "485DF22");
    // Puts the filter picked by the cell click into position 2 of the pending setup's excitation
    // wheel.
    QTest::mouseClick(view.picture(prefs::kExWheel, 2), Qt::LeftButton);
    EXPECT_EQ(form.pendingSetups[0].ex[2].filterName, "485DF22");
    EXPECT_EQ(view.wheelGrid()->item(2, 1)->text(), "485DF22");
    EXPECT_TRUE(view.picture(prefs::kExWheel, 2)->styleSheet().contains("#0000ff"));

    QTest::mouseClick(view.defineButton(3), Qt::LeftButton);
    EXPECT_EQ(form.editMode, prefs::kDisplay);
    EXPECT_TRUE(view.saveButton()->isEnabled());
    EXPECT_TRUE(view.sheet(1)->isVisible());
    EXPECT_FALSE(setups->item(6, 0)->flags() & Qt::ItemIsEditable);  // typing only in define mode
}

TEST_F(PreferencesView, TabClicksReachTheForm) {
    view.tabs()->setCurrentIndex(0);
    EXPECT_EQ(form.selectedTab, 1);
    EXPECT_EQ(form.frameVisible, (std::array<bool, 3>{true, false, false}));
}

// The Thermal tab only shows its values: typing into a box changes nothing, so
// no edit is lost unseen at the next tab switch.
TEST_F(PreferencesView, ThermalBoxesTakeNoTyping) {
    QTabBar* bar = view.tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_EQ(view.tabs()->currentIndex(), 1);
    ASSERT_EQ(form.selectedTab, 2);
    const QList<QLineEdit*> boxes = view.tabs()->widget(1)->findChildren<QLineEdit*>();
    // The count is checked first because the loop uses each box's index for shown and
    // thermalTexts.
    ASSERT_EQ(boxes.size(), 4);
    const char* shown[] = {"92.5", "25", "0.1", "40"};
    for (int i = 0; i < boxes.size(); ++i) {
        QLineEdit* box = boxes[i];
        ASSERT_EQ(box->text(), shown[i]) << i;
        EXPECT_TRUE(box->isReadOnly()) << i;
        QTest::mouseClick(box, Qt::LeftButton);
        // In an editable box these keys would turn 92.5 into 92.7: Backspace takes the 5 and the 7
        // follows.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, "7");
        EXPECT_EQ(box->text(), shown[i]) << i;
        EXPECT_EQ(form.thermalTexts[static_cast<std::size_t>(i)], shown[i]) << i;
    }
}
