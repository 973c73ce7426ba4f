/*
 * Checks that the Qt widgets and the control models behind them stay in step in both directions. A
 * test fills a model, puts a view or a binding on it, then changes one side and looks at the
 * other: a model call must show in the widget, and a user's action, made as a mouse event, a
 * widget call or an emitted signal, must reach the model and its callbacks. Nothing is shared
 * between tests. Each declares its model before its widget, so the widget is destroyed first and
 * does not outlive the model it reads.
 */
#include "flexgrid_view.h"
#include "list_binding.h"
#include "qt_app.h"
#include "tabstrip_binding.h"
#include "tree_view.h"

#include <QComboBox>
#include <QListView>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::qt;

namespace {

// A plain 16 by 16 picture; the tests ask only whether a picture is there, so the colour does not
// matter.
QPixmap swatch(Qt::GlobalColor c) {
    QPixmap p(16, 16);
    p.fill(c);
    return p;
}

}  // namespace

TEST(TreeView, NodesShowTextPicturesAndClicks) {
    ImageList images;
    images.add("DataCollectionYes", swatch(Qt::green));
    TreeModel tree;
    tree.Add("", "S1", "Cycle 1");
    tree.Add("S1", "S1P1", "Step 1", "DataCollectionYes");
    // This key is deliberately not in the image list: the node must keep it, readable through
    // NodeImageRole, while the view draws no picture.
    tree.Add("S1", "S1P2", "Step 2", "DataCollectionNo");
    tree.Add("", "S2", "Cycle 2");
    TreeView view(tree, &images);
    TreeItemModel* m = view.treeModel();

    ASSERT_EQ(m->rowCount(), 2);
    QModelIndex s1 = m->index(0, 0);
    EXPECT_EQ(s1.data().toString(), "Cycle 1");
    ASSERT_EQ(m->rowCount(s1), 2);
    QModelIndex p1 = m->index(0, 0, s1), p2 = m->index(1, 0, s1);
    EXPECT_EQ(m->parent(p2), s1);
    EXPECT_FALSE(p1.data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_TRUE(p2.data(Qt::DecorationRole).isNull()) << "no picture under an unknown key";
    EXPECT_EQ(p2.data(NodeImageRole).toString(), "DataCollectionNo");

    std::vector<int> clicks;
    tree.nodeClick = [&](int node) { clicks.push_back(node); };
    // The signal is emitted directly, so the tree need not be shown or laid out for the click to
    // reach the model.
    emit view.clicked(p2);
    EXPECT_EQ(clicks, std::vector<int>{tree.IndexOf("S1P2")});

    // Expansion is tried both ways: first the model opens the branch in the view, then the view's
    // collapse must clear the node's flag.
    tree.SetExpanded(tree.IndexOf("S1"), true);
    EXPECT_TRUE(view.isExpanded(m->indexOfNode(tree.IndexOf("S1"))));
    view.collapse(m->indexOfNode(tree.IndexOf("S1")));
    EXPECT_FALSE(tree.NodeByKey("S1")->expanded) << "the user's collapse reaches the model";

    tree.SetImage(tree.IndexOf("S1P2"), "DataCollectionYes");
    EXPECT_FALSE(m->indexOfNode(tree.IndexOf("S1P2")).data(Qt::DecorationRole).isNull());
    tree.RemoveByKey("S1");
    // Removing S1 moves Cycle 2 up to row 0. Indexes taken earlier are plain QModelIndex values
    // and may not be used after this, so a new one is fetched.
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 0).data().toString(), "Cycle 2");
}

TEST(FlexGridView, CellsShowPicturesColoursAndClicks) {
    ImageList images;
    images.add("Empty", swatch(Qt::lightGray));
    images.add("standard", swatch(Qt::white));
    FlexGridModel grid(9, 13);
    grid.pictureExists = images.keyCheck();
    // Column -1 stands for all columns: column 3, never sized by itself, is expected to have these
    // 500 twips below.
    grid.SetColWidth(-1, 500);
    grid.SetRowHeight(-1, 500);
    // The SetCell calls and SetText write to the current cell, so row and column come first;
    // SetTextMatrix names its own cell.
    grid.SetRow(1);
    grid.SetCol(1);
    ASSERT_EQ(grid.SetCellPicture("standard"), 0);
    grid.SetCellAlignment(flexalign::CenterCenter);
    grid.SetCellBackColor(vbcolor::Blue);
    grid.SetCellFontBold(true);
    grid.SetText("3");
    grid.SetTextMatrix(1, 0, " A");
    FlexGridView view(grid, &images);
    // A twip is 1/1440 inch, so at 96 pixels per inch 500 twips are about 33 pixels. Thirteen
    // columns then take some 433 pixels and nine rows some 300, which leaves the cells clicked
    // below in sight.
    view.resize(500, 400);
    FlexGridTableModel* m = view.flexModel();

    QModelIndex a1 = m->index(1, 1);
    EXPECT_EQ(a1.data().toString(), "3");
    EXPECT_FALSE(a1.data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_EQ(a1.data(PictureKeyRole).toString(), "standard");
    // Checked by channel: red and blue swapped on the way from the model would give 255, 0, 0.
    EXPECT_EQ(a1.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 0, 255));
    EXPECT_TRUE(a1.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(a1.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(m->index(1, 0).data().toString(), " A");
    EXPECT_EQ(view.columnWidth(3), view.twipsToPixels(500, false));

    int clicks = 0;
    grid.click = [&] { ++clicks; };
    view.show();
    QRect cell = view.visualRect(m->index(4, 7));
    // visualRect answers in viewport coordinates, so the mouse events go to the viewport and not
    // to the view.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(grid.Col(), 7);

    // No mouse move is sent between press and release, so the release position alone must carry
    // the selection's far end to row 5, column 6.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.visualRect(m->index(2, 3)).center());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.visualRect(m->index(5, 6)).center());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(grid.Row(), 2) << "a drag keeps the cell it started on";
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(grid.RowSel(), 5);
    EXPECT_EQ(grid.ColSel(), 6);

    grid.SetVisible(false);
    EXPECT_FALSE(view.isVisible());
    // A hidden view must still follow the model. Only the row is set, so column 3 remains from the
    // drag.
    grid.SetRow(4);
    EXPECT_EQ(view.currentIndex(), m->index(4, 3));
}

// A short, narrow list of pictured names, as a legend beside a chart: at the width
// it asks for, every name lies whole left of its vertical scroll bar.
TEST(ListBinding, WholeItemsWidthLeavesEveryNameBesideTheScrollBar) {
    ImageList images;
    images.add("mark", swatch(Qt::red));
    ListModel names;
    for (const char* row : {"A", "B", "C", "D", "E", "F", "G", "H"})
        for (int col = 1; col <= 12; ++col) {
            const std::string name = row + std::to_string(col);
            ListItem item(name, name, "mark");
            names.AddListItem(item);
        }
    QListView view;
    BindListView(&view, names, &images);
    view.resize(40, 150);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // As narrow as before, the names are cut.
    EXPECT_GT(view.sizeHintForIndex(view.model()->index(95, 0)).width(), view.viewport()->width());

    view.resize(WholeItemsWidth(view), 150);
    // Lets the pending layout finish, so that the scroll bars and the viewport width belong to the
    // new size.
    QCoreApplication::processEvents();
    // Without a visible scroll bar taking its share of the width, the checks below would prove
    // little.
    ASSERT_TRUE(view.verticalScrollBar()->isVisible());
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const QModelIndex index = view.model()->index(row, 0);
        EXPECT_LE(view.sizeHintForIndex(index).width(), view.viewport()->width()) << row;
        // QRect::right() is the last pixel inside the rectangle, so it must be strictly less than
        // the width.
        EXPECT_LT(view.visualRect(index).right(), view.viewport()->width()) << row;
    }
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    // The widest name decides: one short name alone asks for less.
    names.Clear();
    ListItem one("A1", "A1", "mark");
    names.AddListItem(one);
    // The view still has the width worked out for the 96 names.
    EXPECT_LT(WholeItemsWidth(view), view.width());
}

TEST(ListBinding, CheckListAndComboFollowTheirModels) {
    ListModel options(ListStyle::CheckList);
    for (const char* t : {"Infinite Hold", "Gradient", "Melt Curve"}) options.AddItem(t);
    QListView listView;
    ListItemModel* m = BindListView(&listView, options);
    std::vector<int> checks;
    options.itemCheck = [&](int i) { checks.push_back(i); };

    EXPECT_EQ(m->index(1).data(Qt::CheckStateRole).toInt(), static_cast<int>(Qt::Unchecked));
    // An item view stores a user's tick through setData; SetChecked below is the program's way.
    // Both must call itemCheck, hence 1 and then 2.
    EXPECT_TRUE(m->setData(m->index(1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(options.Checked(1));
    options.SetChecked(2, true);
    EXPECT_EQ(m->index(2).data(Qt::CheckStateRole).toInt(), static_cast<int>(Qt::Checked));
    EXPECT_EQ(checks, (std::vector<int>{1, 2}));
    options.SetListIndex(0);
    EXPECT_EQ(listView.currentIndex().row(), 0);

    ListModel units(ListStyle::DropDownCombo);
    units.AddItem("Copies");
    units.AddItem("ng");
    QComboBox box;
    BindComboBox(&box, units);
    int clicks = 0;
    units.click = [&] { ++clicks; };
    units.SetListIndex(1);
    EXPECT_EQ(box.currentText(), "ng");
    // QComboBox emits activated for a user's choice only. Emitting it leaves the box's own index
    // alone, so the model must take 0 from the signal's argument.
    emit box.activated(0);
    EXPECT_EQ(units.ListIndex(), 0);
    // One click from SetListIndex in code, one from the user's choice.
    EXPECT_EQ(clicks, 2);
    // "pg" is not among the items, so the box must show text from outside its list.
    units.SetText("pg");
    EXPECT_EQ(box.currentText(), "pg");

    ImageList images;
    images.add("standard", swatch(Qt::white));
    ListModel tools;
    ListItem item("Standard", "Standard", "standard");
    tools.AddListItem(item);
    QListView toolView;
    ListItemModel* tm = BindListView(&toolView, tools, &images);
    EXPECT_FALSE(tm->index(0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    std::vector<int> itemClicks;
    tools.itemClick = [&](int i) { itemClicks.push_back(i); };
    emit toolView.clicked(tm->index(0));
    EXPECT_EQ(itemClicks, std::vector<int>{0});
}

TEST(FlexGridView, SelectedCellsTakeTheSelectionColours) {
    FlexGridModel grid(9, 13);
    grid.SetColWidth(-1, 500);
    grid.SetRowHeight(-1, 500);
    FlexGridView view(grid, nullptr);
    view.resize(500, 400);
    view.show();
    grid.SetBackColorSel(vbcolor::Yellow);
    grid.SetRow(2);
    grid.SetCol(2);
    QImage shot = view.grab().toImage();
    auto pixelOf = [&](int r, int c) {
        // The grab covers the whole view, so the cell's corner is mapped out of the viewport.
        // Three pixels inward avoids the cell's edge, and the device pixel ratio turns the point
        // into image pixels: at ratio 2, (40, 50) is read at (80, 100).
        QPoint p = view.viewport()->mapTo(
            &view, view.visualRect(view.flexModel()->index(r, c)).topLeft() + QPoint(3, 3));
        return shot.pixelColor(p * shot.devicePixelRatio());
    };
    EXPECT_EQ(pixelOf(2, 2), QColor(255, 255, 0));
    EXPECT_EQ(pixelOf(3, 3), QColor(255, 255, 255));
}

TEST(TabBarBinding, UserChoiceGoesThroughTheModel) {
    TabStripModel tabs;
    tabs.Add("Edit Protocol");
    tabs.Add("Edit Plate Setup");
    tabs.Add("View Quantities/Identifiers");
    auto bar = std::make_unique<QTabBar>();
    BindTabBar(bar.get(), tabs);
    EXPECT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->currentIndex(), 0);
    int clicks = 0;
    bool refuse = false;
    tabs.click = [&] { ++clicks; };
    tabs.beforeClick = [&](bool& cancel) { cancel = refuse; };

    bar->setCurrentIndex(2);
    // The model counts tabs from 1 and the bar from 0, so bar index 2 is tab 3.
    EXPECT_EQ(tabs.SelectedIndex(), 3);
    refuse = true;
    bar->setCurrentIndex(0);
    EXPECT_EQ(tabs.SelectedIndex(), 3);
    EXPECT_EQ(bar->currentIndex(), 2) << "a cancelled click puts the bar back";
    refuse = false;
    tabs.Select(2);
    EXPECT_EQ(bar->currentIndex(), 1);
    // The bar's first change and Select(2) count; the cancelled change does not.
    EXPECT_EQ(clicks, 2);
    tabs.SetCaption(3, "View Quantities/Identifiers N/A");
    EXPECT_EQ(bar->tabText(2), "View Quantities/Identifiers N/A");
    bar.reset();
    tabs.Select(1);  // the binding went with the bar
    EXPECT_EQ(tabs.SelectedIndex(), 1);
}
