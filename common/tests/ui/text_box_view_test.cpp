#include "text_box_view.h"
#include "common/text_box.h"

#include "platform/ui_service.h"

#include "qt/editor_text_roads.h"
#include "text_door.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace common;
using common::ui::TextBoxView;

namespace {

class FieldsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        amount.TextType = kTextWholeNumber;
        amount.FormatMask = "#,##0";
        amount.SetTextBox(&amountBox);
        amount.Changed.Connect([this](bool&) { ++changes; });
        other.SetTextBox(&otherBox);
        amountBox.SetText("1,250");
        auto* layout = new QVBoxLayout(&window);
        first = new TextBoxView(amount, amountBox, &window);
        second = new TextBoxView(other, otherBox, &window);
        layout->addWidget(first);
        layout->addWidget(second);
        ASSERT_EQ(first->text(), "1,250");
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    platform::ScopedRecordingUi ui;
    TextBoxModel amountBox, otherBox;
    CTextBox amount, other;
    QWidget window;
    TextBoxView* first = nullptr;
    TextBoxView* second = nullptr;
    int changes = 0;
};

TEST_F(FieldsOnScreen, ThousandsGoOnEntryAndComeBackOnExit) {
    // The first field takes the focus as the window opens.
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    EXPECT_EQ(first->text(), "1250");
    EXPECT_EQ(first->selectedText(), "1250");
    second->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(second->hasFocus());
    EXPECT_EQ(first->text(), "1,250");
    EXPECT_EQ(changes, 0);
}

TEST_F(FieldsOnScreen, TypedKeysAreFilteredAndEnterMovesOn) {
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    QTest::keyClicks(first, "2a+5.0");
    EXPECT_EQ(first->text(), "250");
    EXPECT_EQ(amountBox.Text(), "250");
    QTest::keyClick(first, Qt::Key_Return);
    QTRY_VERIFY(second->hasFocus());
    EXPECT_EQ(first->text(), "250");
    EXPECT_EQ(changes, 1);
}

TEST_F(FieldsOnScreen, InvalidEntryComesBack) {
    amount.Min = std::int32_t{1000};
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    QTest::keyClicks(first, "5");
    second->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(second->hasFocus());
    EXPECT_EQ(first->text(), "1,250");
    EXPECT_EQ(ui.ui.beeps, 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(FieldsOnScreen, CancelledValidationKeepsTheFocus) {
    amount.Min = std::int32_t{1000};
    amount.CancelOnValidationError = true;
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    QTest::keyClicks(first, "5");
    second->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    EXPECT_EQ(first->text(), "1,250");
    EXPECT_EQ(first->selectedText(), "1,250");
    // The refused exit is no new entry: the entry text stays the one of the first entry.
    EXPECT_EQ(amount.EntryText(), "1,250");
}

// The context menu the keyboard's menu key opens on `box`; `choose` acts in it while it is open.
void InContextMenu(QLineEdit& box, const std::function<void(QMenu&)>& choose) {
    const QPoint at = box.rect().center();
    QContextMenuEvent open(QContextMenuEvent::Keyboard, at, box.mapToGlobal(at));
    QApplication::sendEvent(&box, &open);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu";
    choose(*menu);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    platform::testing::BackFromMenu(box);
}

// A context menu closed, by Escape or after a refused Paste, is no entry into the box:
// the next key lands at the caret, and the text stays. Tab into it still selects it.
TEST_F(FieldsOnScreen, AValidatedTextBoxKeepsItsCaretWhileTheUserIsAway) {
    struct Road {
        const char* how;
        std::function<void(QMenu&)> close;
        std::size_t told;  // lines on the error bar
    };
    const Road roads[] = {
        {"Escape", [](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_Escape); }, 0},
        {"refused Paste",
         [](QMenu& menu) {
             QAction* paste = nullptr;
             for (QAction* action : menu.actions())
                 if (action->objectName() == QLatin1String("edit-paste")) paste = action;
             ASSERT_NE(paste, nullptr);
             paste->trigger();
             menu.close();
         },
         1},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.how);
        QGuiApplication::clipboard()->setText(QString::fromUtf8("\u03A9mega 5"));
        second->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(second->hasFocus());
        first->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(first->hasFocus());
        ASSERT_EQ(first->selectedText(), "1250") << "Tab into the box selects its text";
        QTest::keyClick(first, Qt::Key_End);
        ASSERT_EQ(first->cursorPosition(), 4);
        ui.ui.barLines.clear();
        InContextMenu(*first, road.close);
        EXPECT_EQ(first->text(), "1250");
        EXPECT_FALSE(first->hasSelectedText());
        EXPECT_EQ(first->cursorPosition(), 4);
        EXPECT_EQ(ui.ui.barLines.size(), road.told);
        QTest::keyClick(first, Qt::Key_7);
        EXPECT_EQ(first->text(), "12507");
        EXPECT_EQ(amountBox.Text(), "12507");
        EXPECT_EQ(first->cursorPosition(), 5);
        // Back to its first value for the next road.
        first->selectAll();
        QTest::keyClicks(first, "1250");
    }
    // Tab moves on and back: the box is entered again and its text selected.
    second->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(second->hasFocus());
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    EXPECT_EQ(first->selectedText(), "1250");
}

}  // namespace
