/*
 * Checks how the Qt service translates message box styles, file filters and pressed buttons to and
 * from Qt's terms. The mappings are tested directly, without a window. One test opens real message
 * boxes, and there the press has to be queued first, because MsgBox returns only once the box is
 * answered.
 */
#include "QtUiService.h"

#include <gtest/gtest.h>
#include "qt_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace mb = platform::mb;

namespace {

// Presses `button` on the next message box that opens.
void PressOnNextBox(QMessageBox::StandardButton button, QString* text = nullptr, QString* title = nullptr) {
    // The zero timer fires when events are next handled, which is inside the open box's own loop.
    // Everything is captured by value because this function has returned by then, so the strings
    // behind text and title must outlive the box. If no box is visible at that moment, nothing is
    // pressed and no second try follows.
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                // Read before the click, which closes the box.
                if (text) *text = box->text();
                if (title) *title = box->windowTitle();
                box->button(button)->click();
                return;
            }
        }
    });
}

}  // namespace

TEST(QtUiService, StylesMapToButtonsIconsAndDefaults) {
    // A style combines a button set, an icon and a default position. DefaultButton3 with Yes, No
    // and Cancel picks Cancel; without a default flag the first button is chosen.
    struct Case {
        int style;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::Icon icon;
    } cases[] = {
        {mb::OKOnly | mb::Exclamation, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Warning},
        {mb::YesNoCancel | mb::Question | mb::DefaultButton3,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
         QMessageBox::Question},
        {mb::YesNo | mb::DefaultButton2, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
         QMessageBox::NoIcon},
        {mb::AbortRetryIgnore | mb::Critical, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
         QMessageBox::Abort, QMessageBox::Critical},
        {mb::RetryCancel | mb::Information, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry,
         QMessageBox::Information},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QtUiService::ButtonsOf(c.style), c.buttons) << c.style;
        EXPECT_EQ(QtUiService::DefaultButtonOf(c.style), c.defaultButton) << c.style;
        EXPECT_EQ(QtUiService::IconOf(c.style), c.icon) << c.style;
    }
    EXPECT_EQ(QtUiService::AnswerOf(QMessageBox::Yes), mb::IdYes);
    EXPECT_EQ(QtUiService::AnswerOf(QMessageBox::No), mb::IdNo);
    EXPECT_EQ(QtUiService::AnswerOf(QMessageBox::Ignore), mb::IdIgnore);
}

TEST(QtUiService, FileFilters) {
    EXPECT_EQ(QtUiService::FiltersOf("Protocol Files (*.tmo)|*.tmo|All Files (*.*)|*.*"),
              (QStringList{"Protocol Files (*.tmo)", "All Files (*.*)"}));
    // Qt reads the patterns from the parentheses, so a label without them gets its patterns added,
    // with semicolons turned into spaces.
    EXPECT_EQ(QtUiService::FiltersOf("Data|*.odm;*.csv"), (QStringList{"Data (*.odm *.csv)"}));
}

TEST(QtUiService, BoxShowsTitleAndTextAndAnswersThePressedButton) {
    TestApp();
    QtUiService ui;
    QString text, title;
    PressOnNextBox(QMessageBox::No, &text, &title);
    EXPECT_EQ(ui.MsgBox("Save list box contents first?", mb::YesNoCancel | mb::Question, "Parvex"), mb::IdNo);
    EXPECT_EQ(text, "Save list box contents first?");
    EXPECT_EQ(title, "Parvex");

    PressOnNextBox(QMessageBox::Ok, &text);
    // The text is in a single-byte code page: a lone 0xBA is not valid UTF-8, yet it must appear
    // as U+00BA.
    EXPECT_EQ(ui.MsgBox(std::string("95") + '\xBA' + "C", mb::OKOnly, "Parvex"), mb::IdOK);
    EXPECT_EQ(text, QString::fromUtf8("95\u00BAC"));
}

TEST(QtUiService, ErrorBarGoesToTheMainWindow) {
    QtUiService ui;
    std::string seen;
    ui.errorBar = [&](const std::string& text, int type, bool) { seen = text + "/" + std::to_string(type); };
    ui.ErrorBarMessage("No protocol loaded", 1, false);
    EXPECT_EQ(seen, "No protocol loaded/1");
}
