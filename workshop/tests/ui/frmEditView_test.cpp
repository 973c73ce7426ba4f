// The Workshop window on screen, offscreen: each tab shows its frame, the Save
// buttons follow the document flags, the quantities tab is refused without a
// fluor, and a screenshot of each tab is kept.
#include "frmEditView.h"

#include "GradientBoxView.h"
#include "flexgrid_view.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "spread_view.h"
#include "tree_view.h"

#include "catalog_fixture.h"
#include "plate_fixture.h"
#include "platesetup/plate_grid.h"
#include "platesetup/ps_utils.h"
#include "platform/paths.h"
#include "protocol/data_collection.h"
#include "protocol/gradient_tables.h"
#include "protocol/pcol_lookups.h"
#include "protocol/pcol_stages.h"
#include "protocol/pcol_workshop.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace workshop {
namespace {

class WorkshopView : public catalog_testing::RegistryTest {};

// The picture a picture button shows on screen.
bool Shows(const QLabel* picture, const std::string& key) {
    return picture &&
           picture->pixmap().toImage() == common::ui::PictureImages::Standard().Image(key).toImage();
}

TEST_F(WorkshopView, TabsShowTheirFramesAndSaveButtonsFollowTheFlags) {
    seedDefaults();
    platesetup::testing::Plates p;
    platesetup::WorkshopPlateControls& w = p.ed.workshop;
    protocol::ProtocolSession session;
    session.currentUserName = "User1";
    frmEdit form(session, p.ed);
    form.Form_Load(&common::ui::PictureImages::Standard());

    ui::frmEditView view(form, common::ui::PictureImages::Standard());
    view.resize(1000, 640);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.TabBar()->count(), 4);
    EXPECT_EQ(view.TabBar()->tabText(2), "View Quantities/Identifiers");
    EXPECT_TRUE(view.Frame(frmEdit::kTabProtocol)->isVisible());
    EXPECT_FALSE(view.Frame(frmEdit::kTabPlate)->isVisible());
    EXPECT_TRUE(Shows(view.SaveProtocolButton(), "saveprotocol_disabled"));
    // The gradient box shows only while the protocol has gradient steps.
    ASSERT_TRUE(view.GradientBox());
    EXPECT_FALSE(view.GradientBox()->isVisible());
    session.workshop.gbGradientBox.SetVisible(true);
    EXPECT_TRUE(view.GradientBox()->isVisible());
    session.workshop.gbGradientBox.SetVisible(false);

    session.workshop.txtEditTOPcolName = "Two.tmo";
    form.SetTMODirtyFlag(true);
    form.InitializeEditBool(0);  // changes nothing, redraws
    EXPECT_TRUE(Shows(view.SaveProtocolButton(), "saveprotocol_normal"));

    // No fluor yet: the quantities tab sends the user to the plate tab.
    view.TabBar()->setCurrentIndex(2);
    EXPECT_EQ(form.tabstripWorkshop.SelectedIndex(), frmEdit::kTabPlate);
    EXPECT_EQ(view.TabBar()->currentIndex(), 1);
    EXPECT_TRUE(view.Frame(frmEdit::kTabPlate)->isVisible());
    EXPECT_FALSE(view.Frame(frmEdit::kTabQuantities)->isVisible());

    p.ed.DisplayCustomPlateSetup();
    w.fluorOption = platesetup::WorkshopPlateControls::kFAM;
    p.ed.LoadEPSSelFluor(9, "");
    w.lstvwSampleSetupTag = "Standard";
    p.ed.EditPerDyeLayerAddFluor(1, 1, 1, 1, 3);
    form.SetPTSDirtyFlag(true);
    form.InitializeEditBool(0);
    EXPECT_TRUE(Shows(view.SavePlateButton(), "saveplate_normal"));

    const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(artifacts));
    const char* shots[] = {"frmEdit_protocol.png", "frmEdit_plate.png", "frmEdit_quantities.png",
                           "frmEdit_runprep.png"};
    for (int tab = 1; tab <= 4; ++tab) {
        view.TabBar()->setCurrentIndex(tab - 1);
        EXPECT_EQ(form.tabstripWorkshop.SelectedIndex(), tab);
        for (int other = 1; other <= 4; ++other)
            EXPECT_EQ(view.Frame(other)->isVisible(), other == tab) << tab;
        QImage shot = view.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(artifacts + "/" + shots[tab - 1]));
    }
}

// The Edit Protocol tab driven as a user drives it: options ticked in the list,
// cells typed and ticked in the grid view, a step inserted with the tool, a tree
// node clicked; the window state follows every action.
TEST_F(WorkshopView, ProtocolTabTakesTypingTicksToolsAndTreeClicks) {
    seedDefaults();
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    platesetup::testing::Plates p;
    protocol::ProtocolSession session;
    protocol::GradientTableSet tables;
    session.gradients = &tables;
    ASSERT_EQ(protocol::modTOPcolUtils::InitGradientTables(false, tables), 0);
    session.currentUserName = "User1";
    frmEdit form(session, p.ed);
    form.Form_Load(&common::ui::PictureImages::Standard());
    protocol::modTOPcolUtils::NewEPProtocol(session);
    protocol::modTOPcolUtils::DisplayProtocolName(session, "Three.tmo");
    form.InitializeEditBool(1);
    platform::SpreadModel& sheet = session.workshop.vaSpreadEdit.grid;

    ui::frmEditView view(form, common::ui::PictureImages::Standard());
    view.resize(1100, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* grid = view.findChild<platform::qt::SpreadView*>("vaSpreadEdit");
    auto* options = view.findChild<QListView*>("lstbxEditOptions");
    ASSERT_TRUE(grid && options);
    ASSERT_EQ(options->model()->rowCount(), 10);
    EXPECT_TRUE(grid->isColumnHidden(protocol::pcol::PlusTemp - 1));

    // "Increment Temperature" and "Infinite Hold" ticked in the list show their columns.
    for (int item : {protocol::editopt::IncrementTemp, protocol::editopt::InfiniteHold})
        ASSERT_TRUE(
            options->model()->setData(options->model()->index(item, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(grid->isColumnHidden(protocol::pcol::PlusTemp - 1));
    EXPECT_FALSE(grid->isColumnHidden(protocol::pcol::Hold - 1));

    // Typed into the +Temp cell of step 2: the pair's repeat cells follow.
    auto type = [&](int col, int row, const char* text) {
        const QModelIndex cell = grid->model()->index(row - 1, col - 1);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the text from the event loop.
        QApplication::processEvents();
    };
    type(protocol::pcol::PlusTemp, 2, "1.5");
    EXPECT_EQ(sheet.Text(protocol::pcol::PlusTemp, 2), "1.5");
    EXPECT_EQ(sheet.Text(protocol::pcol::BeginRepeat, 2), "2");
    EXPECT_EQ(sheet.Text(protocol::pcol::HowOften, 2), "1");
    EXPECT_TRUE(form.IsEPFormChanged());
    EXPECT_TRUE(Shows(view.SaveProtocolButton(), "saveprotocol_normal"));
    // The Hold box of step 3 ticked in the view; a hold step takes no increment.
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(2, protocol::pcol::Hold - 1), Qt::Checked,
                                       Qt::CheckStateRole));
    EXPECT_EQ(sheet.Value(protocol::pcol::Hold, 3), 1.0);
    type(protocol::pcol::PlusTemp, 3, "2.0");
    EXPECT_EQ(sheet.Text(protocol::pcol::PlusTemp, 3), "");
    // The step number is not typed into.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(1, protocol::pcol::Step - 1)) &
                 Qt::ItemIsEditable);

    // The insert-step tool, then a click on step 2: a new step 2 at the setpoint above it.
    auto* addStep = view.findChild<QToolButton*>("picAddStep");
    ASSERT_TRUE(addStep);
    QTest::mouseClick(addStep, Qt::LeftButton);
    EXPECT_EQ(form.EditProtocol().GetEditOpMode(), EditProtocolTab::kInsertStep);
    const QRect step2 = grid->visualRect(grid->model()->index(1, protocol::pcol::Setpoint - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, step2.center());
    EXPECT_EQ(protocol::modTOPcolUtils::GetPcolRowCount(sheet), 4);
    EXPECT_EQ(sheet.Text(protocol::pcol::Setpoint, 2), "95.0");
    EXPECT_EQ(sheet.Text(protocol::pcol::Step, 4), "4");
    QTest::mouseClick(addStep, Qt::LeftButton);
    EXPECT_EQ(form.EditProtocol().GetEditOpMode(), EditProtocolTab::kEditMode);

    // The data-collection tree: each node shows a picture; a click on step 4 analyses it.
    auto* tree = view.findChild<platform::qt::TreeView*>("tvwDataCollection");
    ASSERT_TRUE(tree);
    tree->expandAll();
    platform::TreeModel& nodes = session.workshop.tvwDataCollection;
    const int step4 = nodes.IndexOf(protocol::modTOPcolUtils::NodeKey(1, 4));
    ASSERT_GT(step4, 0);
    const QModelIndex node = tree->treeModel()->indexOfNode(step4);
    EXPECT_FALSE(node.data(Qt::DecorationRole).value<QPixmap>().isNull());
    form.InitializeEditBool(1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(node).center());
    EXPECT_EQ(nodes.Node(step4)->tag, protocol::dcnode::Analyze);
    EXPECT_TRUE(form.IsEPFormChanged());

    const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(artifacts));
    EXPECT_TRUE(view.grab().toImage().save(artifacts + "/frmEdit_protocol_editing.png"));
}

// The plate tab driven with the mouse: a tool chosen in the list, blocks dragged on
// the plate grid; a screenshot of the filled plate is kept.
TEST_F(WorkshopView, PlateTabFillsThePlateWithTheChosenTools) {
    seedDefaults();
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    platesetup::testing::Plates p;
    platesetup::WorkshopPlateControls& w = p.ed.workshop;
    protocol::ProtocolSession session;
    session.currentUserName = "User1";
    frmEdit form(session, p.ed);
    form.Form_Load(&common::ui::PictureImages::Standard());
    p.ed.DisplayCustomPlateSetup();
    form.EditPlate().optFAM_Click();
    form.InitializeEditBool(2);

    ui::frmEditView view(form, common::ui::PictureImages::Standard());
    view.resize(1100, 700);
    view.show();
    view.TabBar()->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* tools = view.findChild<QListWidget*>("lstvwSampleSetup");
    auto* grid = view.findChild<platform::qt::FlexGridView*>("flxgrdSamplePlate");
    ASSERT_TRUE(tools && grid);
    auto choose = [&](const char* caption) {
        const auto items = tools->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(tools->viewport(), Qt::LeftButton, {}, tools->visualItemRect(items[0]).center());
    };
    auto drag = [&](int row, int col, int rowSel, int colSel) {
        const QPoint from = grid->visualRect(grid->model()->index(row, col)).center();
        const QPoint to = grid->visualRect(grid->model()->index(rowSel, colSel)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
    };
    choose("Standard");
    EXPECT_EQ(w.lstvwSampleSetupTag, "Standard");
    drag(1, 1, 2, 3);  // A1:B3 one Standard group
    choose("Unknown");
    drag(3, 1, 4, 6);
    choose("Blank");
    drag(8, 12, 8, 12);
    EXPECT_EQ(p.ed.GetEPSSampleTypeInWell(0), platesetup::testing::kSampleTypeStandard);
    EXPECT_EQ(p.ed.GetEPSSampleNumber(14), 1);
    EXPECT_EQ(p.ed.GetEPSSampleTypeInWell(41), platesetup::testing::kSampleTypeUnknown);
    EXPECT_EQ(p.ed.GetEPSSampleTypeInWell(95), platesetup::testing::kSampleTypeBlank);
    EXPECT_TRUE(form.IsPSFormChanged());
    EXPECT_TRUE(Shows(view.SavePlateButton(), "saveplate_normal"));
    EXPECT_TRUE(grid->isVisible());

    const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(artifacts));
    EXPECT_TRUE(view.grab().toImage().save(artifacts + "/frmEdit_plate_filled.png"));
}

// The handlers name the box that must take the focus (an incomplete dilution
// series, a replicate group of unequal quantities); the view moves it there.
TEST_F(WorkshopView, TheFocusGoesWhereThePlateHandlersAskForIt) {
    seedDefaults();
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    platesetup::testing::Plates p;
    platesetup::WorkshopPlateControls& w = p.ed.workshop;
    protocol::ProtocolSession session;
    frmEdit form(session, p.ed);
    form.Form_Load(&common::ui::PictureImages::Standard());
    p.ed.DisplayCustomPlateSetup();
    form.EditPlate().optFAM_Click();

    ui::frmEditView view(form, common::ui::PictureImages::Standard());
    view.resize(1100, 700);
    view.show();
    view.TabBar()->setCurrentIndex(1);
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* series = view.findChild<QCheckBox*>("chkDilutionSeries");
    ASSERT_NE(series, nullptr);
    // A Standard, then the series box ticked by the user.
    form.EditPlate().lstvwSampleSetup_ItemClick("Standard");
    form.EditPlate().flxgrdSamplePlate_MouseDown(1, 0);
    w.flxgrdSamplePlate.UserSelect(1, 1, 1, 1);
    QTest::mouseClick(series, Qt::LeftButton, {}, QPoint(8, series->height() / 2));
    ASSERT_TRUE(w.chkDilutionSeries);

    for (const char* box : {"txtDilutionFactor", "txtSeriesStartQuantity"}) {
        w.focus = box;
        form.Refresh();
        ASSERT_NE(QApplication::focusWidget(), nullptr) << box;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), box);
        EXPECT_TRUE(w.focus.empty());
    }
    // A box that is not on screen takes the focus once it shows.
    w.focus = "txtStandardQuantity";
    form.Refresh();
    EXPECT_EQ(w.focus, "txtStandardQuantity");
    QTest::mouseClick(series, Qt::LeftButton, {}, QPoint(8, series->height() / 2));
    ASSERT_FALSE(w.chkDilutionSeries);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "txtStandardQuantity");
}

}  // namespace
}  // namespace workshop

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
