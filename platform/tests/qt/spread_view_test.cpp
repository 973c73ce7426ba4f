#include "spread_view.h"
#include "editor_text_roads.h"
#include "qt_app.h"
#include "qt_text.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleValidator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::qt;

namespace {

// Columns: 1 number 4-100 one decimal (locked in row 2, yellow on red in row 1),
// 2 check box, 3 list "MAX"/"MIN", 4 masked "99:99", 5 hidden.
struct Sheet {
    SpreadModel model{5, 3};
    Sheet() {
        model.ApplyFormat(CellBlock::Column(1), [](CellFormat& f) {
            f.type = CellType::Number;
            f.min = 4;
            f.max = 100;
            f.decimals = 1;
        });
        model.ApplyFormat(CellBlock::Column(2), [](CellFormat& f) { f.type = CellType::CheckBox; });
        model.ApplyFormat(CellBlock::Column(3), [](CellFormat& f) {
            f.type = CellType::ComboBox;
            f.items = {"MAX", "MIN"};
            f.editableList = true;
        });
        model.ApplyFormat(CellBlock::Column(4), [](CellFormat& f) {
            f.type = CellType::Mask;
            f.mask = "99:99";
        });
        model.SetText(1, 0, "Setpoint");
        model.SetText(2, 0, "Hold");
        model.SetText(1, 1, "95");
        model.SetText(1, 2, "60");
        model.SetText(2, 1, "1");
        model.SetText(3, 1, "MAX");
        model.SetText(4, 1, "00:30");
        model.SetColors(CellBlock::Cell(1, 1), vbcolor::Yellow, vbcolor::Red);
        model.SetLock(CellBlock::Row(2), true);
        model.SetColHidden(5, true);
        model.SetColWidth(1, 10);
        model.SetColWidth(4, 5);
    }
};

}  // namespace

// A view shown and made the active window, so that the keys typed reach it.
static bool ShownActive(QWidget& view) {
    view.resize(300, 200);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return false;
    view.activateWindow();
    return QTest::qWaitForWindowActive(&view);
}

TEST(SpreadView, RolesShowKindLockAndColour) {
    Sheet s;
    SpreadView view(s.model);
    SpreadTableModel* m = view.spreadModel();
    QModelIndex typed = m->indexOf(1, 1), locked = m->indexOf(1, 2), check = m->indexOf(2, 1);

    EXPECT_EQ(typed.data().toString(), "95.0");
    EXPECT_EQ(typed.data(CellTypeRole).toInt(), static_cast<int>(CellType::Number));
    EXPECT_EQ(typed.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
    EXPECT_EQ(typed.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_EQ(typed.data(BackColorRole).toInt(), vbcolor::Yellow);
    EXPECT_TRUE(typed.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_FALSE(typed.data(LockedRole).toBool());
    EXPECT_TRUE(m->flags(typed) & Qt::ItemIsEditable);

    EXPECT_TRUE(locked.data(LockedRole).toBool());
    EXPECT_FALSE(m->flags(locked) & Qt::ItemIsEditable);
    EXPECT_EQ(locked.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 255));

    EXPECT_EQ(check.data(Qt::CheckStateRole).toInt(), static_cast<int>(Qt::Checked));
    EXPECT_TRUE(m->flags(check) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m->flags(check) & Qt::ItemIsEditable);

    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Setpoint");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "C");
    EXPECT_EQ(m->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "2");
    s.model.SetText(4, 0, "Well/\rTemp");
    EXPECT_EQ(m->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Well/\nTemp");
    EXPECT_TRUE(view.isColumnHidden(4));
    EXPECT_GT(view.columnWidth(0), view.columnWidth(3)) << "widths follow the characters";

    // Model changes reach the view.
    s.model.SetBackColor(CellBlock::Cell(1, 2), vbcolor::Cyan);
    EXPECT_EQ(locked.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 255, 255));
    s.model.SetColHidden(5, false);
    EXPECT_FALSE(view.isColumnHidden(4));
    s.model.SetMaxRows(6);
    EXPECT_EQ(m->rowCount(), 6);
}

TEST(SpreadView, UserEntriesGoThroughTheSheetsChecks) {
    Sheet s;
    SpreadView view(s.model);
    SpreadTableModel* m = view.spreadModel();
    std::vector<int> changes;
    s.model.events.change = [&](int c, int r) { changes.push_back(c * 10 + r); };
    std::vector<int> buttons;
    s.model.events.buttonClicked = [&](int c, int r, int down) { buttons.push_back(down); };

    EXPECT_TRUE(m->setData(m->indexOf(1, 1), "72", Qt::EditRole));
    EXPECT_EQ(s.model.Text(1, 1), "72.0");
    EXPECT_FALSE(m->setData(m->indexOf(1, 1), "120", Qt::EditRole)) << "above the limit";
    EXPECT_FALSE(m->setData(m->indexOf(1, 2), "50", Qt::EditRole)) << "locked";
    EXPECT_EQ(s.model.Text(1, 2), "60.0");
    EXPECT_TRUE(m->setData(m->indexOf(2, 1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(s.model.Value(2, 1), 0.0);
    EXPECT_EQ(changes, (std::vector<int>{11, 21}));
    EXPECT_EQ(buttons, std::vector<int>{0});
}

TEST(SpreadView, EditorsFollowTheCellKind) {
    Sheet s;
    SpreadView view(s.model);
    SpreadTableModel* m = view.spreadModel();
    auto* delegate = qobject_cast<SpreadDelegate*>(view.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QStyleOptionViewItem option;
    QWidget parent;

    QWidget* number = delegate->createEditor(&parent, option, m->indexOf(1, 1));
    auto* edit = qobject_cast<QLineEdit*>(number);
    ASSERT_NE(edit, nullptr);
    auto* validator = qobject_cast<const QDoubleValidator*>(edit->validator());
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->decimals(), 1);
    EXPECT_EQ(validator->top(), 100.0);
    EXPECT_EQ(validator->locale(), QLocale::c()) << "a point, whatever the user's locale";

    auto* list = qobject_cast<QComboBox*>(delegate->createEditor(&parent, option, m->indexOf(3, 1)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    EXPECT_TRUE(list->isEditable());

    auto* mask = qobject_cast<QLineEdit*>(delegate->createEditor(&parent, option, m->indexOf(4, 1)));
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->inputMask().isEmpty());
    delegate->setEditorData(mask, m->indexOf(4, 1));
    mask->setText("");
    delegate->setModelData(mask, m, m->indexOf(4, 1));
    EXPECT_EQ(s.model.Text(4, 1), "") << "a mask without digits clears the cell";

    EXPECT_EQ(delegate->createEditor(&parent, option, m->indexOf(2, 1)), nullptr)
        << "check boxes toggle in place";
}

TEST(SpreadView, ActiveCellAndSelectionFollowBothWays) {
    Sheet s;
    SpreadView view(s.model);
    SpreadTableModel* m = view.spreadModel();
    s.model.SetActiveCell(3, 2);
    EXPECT_EQ(view.currentIndex(), m->indexOf(3, 2));

    std::vector<int> leaves;
    bool refuse = false;
    s.model.events.leaveCell = [&](int c, int r, int nc, int nr, bool& cancel) {
        leaves.push_back(nc * 10 + nr);
        cancel = refuse;
    };
    view.setCurrentIndex(m->indexOf(1, 3));
    EXPECT_EQ(s.model.ActiveCol(), 1);
    EXPECT_EQ(s.model.ActiveRow(), 3);
    refuse = true;
    view.setCurrentIndex(m->indexOf(4, 1));
    EXPECT_EQ(s.model.ActiveCol(), 1) << "a cancelled leave keeps the cell";
    EXPECT_EQ(view.currentIndex(), m->indexOf(1, 3));
    EXPECT_EQ(leaves, (std::vector<int>{13, 41}));

    s.model.SetSelection(CellBlock::Range(1, 1, 2, 3));
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 6);
    view.selectionModel()->select(QItemSelection(m->indexOf(3, 2), m->indexOf(4, 3)),
                                  QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(s.model.Selection().has_value());
    EXPECT_EQ(s.model.Selection()->col, 3);
    EXPECT_EQ(s.model.Selection()->row2, 3);
}

// Typing into a cell of a sheet that hears its keys go up: each key let go reaches
// the handler with the grid control's key code, and the cell then holds the text
// typed so far; Backspace and Enter arrive as 8 and 13.
TEST(SpreadView, KeysLetGoWhileTypingReachTheSheetWithTheTextSoFar) {
    SpreadModel sheet{2, 2};
    SpreadView view(sheet);
    ASSERT_TRUE(ShownActive(view));
    struct KeyUp {
        int code;
        int shift;
        std::string text;
    };
    std::vector<KeyUp> ups;
    sheet.events.keyUp = [&](int code, int shift) { ups.push_back({code, shift, sheet.Text(2, 1)}); };
    const QModelIndex cell = view.spreadModel()->indexOf(2, 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(cell).center());
    ASSERT_EQ(sheet.ActiveCol(), 2);
    // The keyboard's keys go where the focus is, first the grid, then the cell's editor.
    QWidget* const focus = nullptr;
    QTest::keyClick(focus, 'T', Qt::ShiftModifier);
    QTest::keyClick(focus, 'm');
    QTest::keyClick(focus, '1');
    QTest::keyClick(focus, Qt::Key_Backspace);
    QTest::keyClick(focus, Qt::Key_Return);
    // The Shift key held for the capital goes up after it.
    struct Expected {
        int code;
        int shift;
        const char* text;
    };
    const Expected expected[] = {{'T', 1, "T"},   {16, 0, "T"}, {'M', 0, "Tm"},
                                 {'1', 0, "Tm1"}, {8, 0, "Tm"}, {13, 0, "Tm"}};
    ASSERT_EQ(ups.size(), std::size(expected));
    for (std::size_t i = 0; i < ups.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ups[i].code, expected[i].code);
        EXPECT_EQ(ups[i].shift, expected[i].shift);
        EXPECT_EQ(ups[i].text, expected[i].text);
    }
    EXPECT_EQ(sheet.Text(2, 1), "Tm");

    // A sheet that does not listen keeps its cell until the edit ends.
    sheet.events.keyUp = nullptr;
    const QModelIndex other = view.spreadModel()->indexOf(1, 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(other).center());
    QTest::keyClick(focus, 'a');
    EXPECT_EQ(sheet.Text(1, 2), "");
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(sheet.Text(1, 2), "a");
}

// A sheet whose key filter also binds its cells' editors: an editor opened by a
// double click, F2 or a click on the active cell takes only the keys the handler lets
// through; Escape still closes it. Without the switch the editor takes every key.
TEST(SpreadView, AnEditorOfASheetThatFiltersKeysTakesOnlyTheKeysLetThrough) {
    SpreadModel sheet{2, 2};
    sheet.SetText(1, 1, "A1");
    sheet.SetText(2, 1, "name");
    SpreadView view(sheet);
    ASSERT_TRUE(ShownActive(view));
    std::vector<int> heard;
    // Column 2 takes keys, column 1 none.
    sheet.events.keyPress = [&](int& key) {
        heard.push_back(key);
        if (sheet.ActiveCol() != 2) key = 0;
    };
    sheet.editorKeysFiltered = true;
    QWidget* const focus = nullptr;
    const auto cellAt = [&](int col) {
        return view.visualRect(view.spreadModel()->indexOf(col, 1)).center();
    };
    struct Opening {
        const char* how;
        std::function<void(int col)> open;
    };
    const Opening openings[] = {
        {"double click",
         [&](int col) {
             QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellAt(col));
             QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cellAt(col));
         }},
        {"F2",
         [&](int col) {
             QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellAt(col));
             QTest::keyClick(focus, Qt::Key_F2);
         }},
        {"click on the active cell",
         [&](int col) {
             QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellAt(col));
             QTest::qWait(QApplication::doubleClickInterval() + 50);
             QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellAt(col));
         }},
    };
    // A click on the active cell opens its editor once the double-click time is past.
    const auto editorUp = [] {
        return QTest::qWaitFor(
            [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; });
    };
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.how);
        heard.clear();
        opening.open(1);
        ASSERT_EQ(sheet.ActiveCol(), 1);
        ASSERT_TRUE(editorUp());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(focus, "xy");
        QTest::keyClick(focus, Qt::Key_Backspace);
        EXPECT_EQ(editor->text(), "A1");
        EXPECT_EQ(heard, (std::vector<int>{'x', 'y', 8}));
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
        EXPECT_EQ(sheet.Text(1, 1), "A1");

        opening.open(2);
        ASSERT_EQ(sheet.ActiveCol(), 2);
        ASSERT_TRUE(editorUp());
        QTest::keyClick(focus, Qt::Key_End);
        QTest::keyClicks(focus, "s");
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(sheet.Text(2, 1), "names");
        sheet.SetText(2, 1, "name");
    }

    // A sheet that does not ask for it: the editor takes what the handler would drop.
    sheet.editorKeysFiltered = false;
    heard.clear();
    openings[1].open(1);
    ASSERT_TRUE(editorUp());
    QTest::keyClick(focus, Qt::Key_End);
    QTest::keyClicks(focus, "x");
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(sheet.Text(1, 1), "A1x");
    // (Enter, which ends the edit, reaches the sheet's handler as on the grid.)
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 'x'), 0);
}

// On a sheet that filters its editor's keys, text that reaches an editor by any road
// obeys the rule of a typed key, character by character, a character beyond Latin-1
// by its code page 1252 byte; one the code page lacks is refused, for no cell could
// keep it. Text taken without a key reads into the cell as typed text does.
TEST(SpreadView, TextReachesAFilteredEditorByEveryRoadOnlyAsATypedKeyWould) {
    SpreadModel sheet{2, 1};
    SpreadView view(sheet);
    ASSERT_TRUE(ShownActive(view));
    // Column 2 takes keys, column 1 none.
    sheet.events.keyPress = [&](int& key) {
        if (sheet.ActiveCol() != 2) key = 0;
    };
    std::vector<std::string> read;  // the cell as each key went up
    sheet.events.keyUp = [&](int, int) { read.push_back(sheet.Text(2, 1)); };
    sheet.editorKeysFiltered = true;
    const auto openEditor = [&](int col) -> QLineEdit* {
        const QPoint at = view.visualRect(view.spreadModel()->indexOf(col, 1)).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor != nullptr) editor->end(false);
        return editor;
    };
    struct Case {
        int col;
        QString text;
        std::string kept;  // the cell after the edit
    };
    const Case cases[] = {
        {1, QString::fromUtf8("x\u20AC"), "A1"},
        {1, QString::fromUtf8("\u20AC"), "A1"},
        {2, QString::fromUtf8("s \u20AC"), "names \x80"},
        // Greek has no code page 1252 byte: refused even where keys are taken.
        {2, QString::fromUtf8("\u03B1"), "name"},
    };
    for (const platform::testing::TextRoad& road : platform::testing::TextRoads()) {
        if (!platform::testing::RoadAvailable(road)) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.how) + " into column " + std::to_string(c.col) + ": " +
                         c.text.toStdString());
            sheet.SetText(1, 1, "A1");
            sheet.SetText(2, 1, "name");
            read.clear();
            QLineEdit* editor = openEditor(c.col);
            ASSERT_NE(editor, nullptr);
            road.bring(*editor, c.text);
            EXPECT_EQ(ToCp1252(editor->text()), c.kept);
            // Taken text is in the cell by the time a key (or the text) went up.
            if (c.col == 2 && c.kept != "name") {
                EXPECT_EQ(read.empty() ? "" : read.back(), c.kept);
            }
            QTest::keyClick(editor, Qt::Key_Return);
            EXPECT_EQ(sheet.Text(c.col, 1), c.kept);
        }
    }
}

// A sheet without row headers (width 0) shows none, and a long caption over a narrow
// column wraps in a header row tall enough for two lines.
TEST(SpreadView, ZeroWidthRowHeadersAndWrappedCaptions) {
    SpreadModel sheet{2, 1};
    sheet.SetColWidth(0, 0);
    sheet.SetColWidth(2, 8);
    sheet.SetRowHeight(0, 21);
    sheet.SetText(1, 0, "Type");
    sheet.SetText(2, 0, "Apply to Replicates?");
    SpreadView view(sheet);
    view.show();
    EXPECT_EQ(view.verticalHeader()->width(), 0);
    const QVariant align = view.spreadModel()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole);
    EXPECT_NE(align.toInt() & Qt::TextWordWrap, 0);
    // A header row of one line keeps its captions on that line.
    sheet.SetRowHeight(0, 12.75);
    EXPECT_EQ(
        view.spreadModel()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::TextWordWrap,
        0);
}

// A column as wide as eight characters holds a number of eight digits and signs whole.
TEST(SpreadView, ANumberAsLongAsItsColumnIsWidthShowsWhole) {
    SpreadModel sheet{1, 1};
    sheet.SetColWidth(1, 8);
    sheet.SetText(1, 1, "1.00E+05");
    SpreadView view(sheet);
    view.show();
    const int textWidth = view.fontMetrics().horizontalAdvance(QStringLiteral("1.00E+05"));
    EXPECT_GE(view.columnWidth(0), textWidth + 4);
}

// A plate-sized sheet that sizes itself to its contents, in a window's layout: with
// room it is as large as its contents, with no scroll bar; in a narrower window it
// scrolls to its last column instead of being cut off.
TEST(SpreadView, ASheetSizedToItsContentsScrollsWhereItsWindowIsNarrower) {
    SpreadModel sheet{12, 8};
    for (int c = 1; c <= 12; ++c) {
        sheet.SetText(c, 0, std::to_string(c));
        sheet.SetColWidth(c, 10);
        for (int r = 1; r <= 8; ++r) sheet.SetText(c, r, "Unknown " + std::to_string(c));
    }
    sheet.SetAutoSize(true);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* view = new SpreadView(sheet, &window);
    layout->addWidget(view);
    struct Case {
        int width;
        bool scrolls;
    };
    for (const Case c : {Case{2000, false}, Case{400, true}}) {
        window.resize(c.width, 600);
        window.show();
        QCoreApplication::processEvents();
        EXPECT_LE(view->width(), view->sizeHint().width()) << c.width;
        EXPECT_EQ(view->width() == view->sizeHint().width(), !c.scrolls) << c.width;
        EXPECT_EQ(view->horizontalScrollBar()->isVisible(), c.scrolls) << c.width;
        const QModelIndex last = view->spreadModel()->indexOf(12, 1);
        view->scrollTo(last);
        EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(last))) << c.width;
    }
}

// A caption wider than its column widens the column; one that wraps widens it to its
// longest word and deepens the header row to its lines.
TEST(SpreadView, CaptionsWiderThanTheirColumnsShowWhole) {
    SpreadModel sheet{2, 1};
    sheet.SetColWidth(1, 2);
    sheet.SetColWidth(2, 2);
    sheet.SetText(1, 0, "Fluorophore Name");
    SpreadView view(sheet);
    view.show();
    const QFont bold = view.spreadModel()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>();
    const QFontMetrics metrics(bold);
    EXPECT_GT(view.columnWidth(0), metrics.horizontalAdvance("Fluorophore Name"));
    sheet.SetRowHeight(0, 25.5);
    sheet.SetText(2, 0, "Define Controls");
    EXPECT_GT(view.columnWidth(1), metrics.horizontalAdvance("Controls"));
    const QRect lines =
        metrics.boundingRect(QRect(0, 0, view.columnWidth(1), 1000), Qt::TextWordWrap, "Define Controls");
    EXPECT_GE(view.horizontalHeader()->height(), lines.height());
}

TEST(SpreadView, ScreenshotArtefact) {
    Sheet s;
    s.model.SetAutoSize(true);
    SpreadView view(s.model);
    view.show();
    QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    QString path = PARVEX_BINARY_DIR "/artifacts/spread_view.png";
    ASSERT_TRUE(shot.save(path));
    EXPECT_GT(QFileInfo(path).size(), 0);
    // The coloured cell is painted in its colour somewhere in the picture.
    QRect cell = view.visualRect(view.spreadModel()->indexOf(1, 1));
    QPoint inside = view.viewport()->mapTo(&view, cell.topLeft() + QPoint(2, 2));
    EXPECT_EQ(shot.pixelColor(inside * shot.devicePixelRatio()), QColor(255, 255, 0));
}

TEST(QtText, CodePage1252RoundTrip) {
    std::string bytes =
        "\x80 5\xB0"
        "C \x96 \x9F";
    QString text = FromCp1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("\u20AC 5\u00B0C \u2013 \u0178"));
    EXPECT_EQ(ToCp1252(text), bytes);
    EXPECT_EQ(ToCp1252(QString::fromUtf8("\u4E2D")), "?");
    EXPECT_EQ(ToQColor(-256), QColor(0, 255, 255)) << "stored green is not painted green by itself";
    EXPECT_EQ(ToQColor(vbcolor::ApplicationWorkspace), QColor(0xAB, 0xAB, 0xAB));
}
