// The door of typed text on each kind of text field: a letter the program's text has
// no byte for is refused by every road, in words, and the field keeps its text,
// caret and selection; letters the program keeps come in.
#include "text_door.h"
#include "text_door_check.h"

#include "platform/ui_service.h"
#include "qt_text.h"
#include "spread_view.h"
#include "typed_name_field.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace platform::qt {
namespace {

using platform::testing::ExpectRefusedAtTheEnd;
using platform::testing::StateOf;
using platform::testing::TypeKept;

const QString kKept = QString::fromUtf8("Pr\u00FCfung \u00DF \u20AC");

// A window with one field behind the door, shown and active for the keys.
struct DoorWindow {
    std::unique_ptr<SpreadModel> sheet;  // of a sheet's cell, outliving its view
    QWidget window;
    QWidget* field = nullptr;
    bool Show() {
        window.resize(300, 200);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return false;
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) return false;
        field->setFocus(Qt::OtherFocusReason);
        return true;
    }
};

struct Kind {
    const char* name;
    std::function<QWidget*(DoorWindow& w)> make;  // with its text "Empty plate"
    // The field the user types in, once the window shows: a sheet's cell editor opens.
    std::function<QWidget*(QWidget& made)> enter = [](QWidget& made) { return &made; };
};

// A sheet of one cell holding "Empty plate", of the kind `format` gives it.
QWidget* SheetOfOneCell(DoorWindow& w, const std::function<void(CellFormat&)>& format) {
    w.sheet = std::make_unique<SpreadModel>(1, 1);
    w.sheet->ApplyFormat(CellBlock::Column(1), format);
    w.sheet->SetText(1, 1, "Empty plate");
    return new SpreadView(*w.sheet, &w.window);
}

// F2 opens the editor of the sheet's cell, as the user opens it.
QWidget* OpenCell(QWidget& made) {
    auto& view = static_cast<SpreadView&>(made);
    const QModelIndex cell = view.spreadModel()->indexOf(1, 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(cell).center());
    QTest::keyClick(&view, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    return editor != nullptr && editor->parentWidget() == view.viewport() ? editor : nullptr;
}

const Kind kKinds[] = {
    {"line",
     [](DoorWindow& w) {
         auto* line = new QLineEdit("Empty plate", &w.window);
         KeepTypedText(*line);
         return line;
     }},
    {"line with a check of its own",
     [](DoorWindow& w) {
         auto* line = new QLineEdit("Empty plate", &w.window);
         line->setValidator(new QRegularExpressionValidator(QRegularExpression("[^#]*"), line));
         KeepTypedText(*line);
         return line;
     }},
    {"notes box",
     [](DoorWindow& w) {
         auto* notes = new QPlainTextEdit("Empty plate", &w.window);
         KeepTypedText(*notes);
         return notes;
     }},
    {"rich text box",
     [](DoorWindow& w) {
         auto* box = new QTextEdit(&w.window);
         box->setPlainText("Empty plate");
         KeepTypedText(*box);
         return box;
     }},
    {"editable combo box",
     [](DoorWindow& w) {
         auto* box = new QComboBox(&w.window);
         box->setEditable(true);
         box->addItems({"Empty plate", "Other"});
         KeepTypedText(*box);
         return box;
     }},
    {"sheet's line cell",
     [](DoorWindow& w) { return SheetOfOneCell(w, [](CellFormat& f) { f.type = CellType::Edit; }); },
     OpenCell},
    {"sheet's list cell",
     [](DoorWindow& w) {
         return SheetOfOneCell(w, [](CellFormat& f) {
             f.type = CellType::ComboBox;
             f.editableList = true;
             f.items = {"MAX", "MIN"};
         });
     },
     OpenCell},
};

TEST(TextDoor, EachKindOfFieldRefusesALetterItCannotKeepByEveryRoadAndKeepsTheOthers) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ScopedRecordingUi ui;
        DoorWindow w;
        auto* layout = new QVBoxLayout(&w.window);
        w.field = kind.make(w);
        layout->addWidget(w.field);
        ASSERT_TRUE(w.Show());
        QWidget* field = kind.enter(*w.field);
        ASSERT_NE(field, nullptr);
        ExpectRefusedAtTheEnd(*field, ui.ui);
        TypeKept(*field, ui.ui, kKept);
        EXPECT_EQ(ToCp1252(StateOf(*field).text),
                  "Empty platePr\xFC"
                  "fung \xDF \x80");
        // A cell keeps what its editor took.
        if (w.sheet != nullptr) {
            QTest::keyClick(field, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(w.sheet->Text(1, 1),
                      "Empty platePr\xFC"
                      "fung \xDF \x80");
        }
    }
}

// A paste over selected text is refused whole: the selection stays, as does the text.
TEST(TextDoor, APasteOverASelectionLeavesTheSelection) {
    ScopedRecordingUi ui;
    DoorWindow w;
    auto* line = new QLineEdit("Empty plate", &w.window);
    KeepTypedText(*line);
    w.field = line;
    ASSERT_TRUE(w.Show());
    line->setSelection(6, 5);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\u03A9mega"));
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(line->text(), "Empty plate");
    EXPECT_EQ(line->selectedText(), "plate");
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text, TextNotKeptText());
}

// A line's own check still holds behind the door, silently as before.
TEST(TextDoor, ALinesOwnCheckStillRefusesItsLetters) {
    ScopedRecordingUi ui;
    DoorWindow w;
    auto* line = new QLineEdit("Empty", &w.window);
    line->setValidator(new QRegularExpressionValidator(QRegularExpression("[^#]*"), line));
    KeepTypedText(*line);
    w.field = line;
    ASSERT_TRUE(w.Show());
    line->end(false);
    QTest::keyClicks(line, "#1");
    EXPECT_EQ(line->text(), "Empty1");
    EXPECT_TRUE(ui.ui.barLines.empty());
}

// A box shown again with another text while the user types in it keeps the caret
// where it was, never at the start.
TEST(TextDoor, ABoxShownAgainKeepsItsCaret) {
    DoorWindow w;
    auto* layout = new QVBoxLayout(&w.window);
    auto* notes = new QPlainTextEdit("Empty plate for FAM-490.", &w.window);
    auto* line = new QLineEdit("Empty plate", &w.window);
    layout->addWidget(notes);
    layout->addWidget(line);
    w.field = notes;
    ASSERT_TRUE(w.Show());
    QTextCursor cursor = notes->textCursor();
    cursor.setPosition(5);
    notes->setTextCursor(cursor);
    ShowText(*notes, "Empty box for FAM-490.");
    EXPECT_EQ(notes->toPlainText(), "Empty box for FAM-490.");
    EXPECT_EQ(notes->textCursor().position(), 5);
    ShowText(*notes, "Empty");
    EXPECT_EQ(notes->textCursor().position(), 5);
    ShowText(*notes, "Emp");
    EXPECT_EQ(notes->textCursor().position(), 3);

    line->setFocus(Qt::OtherFocusReason);
    line->setCursorPosition(4);
    ShowText(*line, "Empty box");
    EXPECT_EQ(line->text(), "Empty box");
    EXPECT_EQ(line->cursorPosition(), 4);
}

// The file-name fields' check and the door's are one: a name is held exactly when
// the door would take its letters.
TEST(TextDoor, AFileNameIsHeldExactlyWhenTheDoorTakesItsLetters) {
    const std::pair<const char*, const char*> cases[] = {{"Pr\u00FCfung \u00DF \u20AC", ""},
                                                         {"\u03A9mega", "\u03A9"},
                                                         {"Probe \u0142 \u0142\u03A9", "\u0142\u03A9"}};
    for (const auto& [typed, refused] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(LettersNotKept(QString::fromUtf8(typed)), QString::fromUtf8(refused));
        EXPECT_EQ(TypedNameOf(QString::fromUtf8(typed)).held, *refused == '\0');
    }
}

}  // namespace
}  // namespace platform::qt
