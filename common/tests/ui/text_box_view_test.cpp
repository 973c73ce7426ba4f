#include "text_box_view.h"
#include "common/text_box.h"

#include "platform/ui_service.h"

#include <gtest/gtest.h>
#include <QTest>
#include <QVBoxLayout>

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

}  // namespace
