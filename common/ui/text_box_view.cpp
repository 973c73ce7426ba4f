#include "text_box_view.h"

#include "qt_text.h"
#include "text_door.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace common::ui {

using platform::qt::Cp1252Code;
using platform::qt::FromCp1252;
using platform::qt::ToCp1252;

TextBoxView::TextBoxView(CTextBox& field, TextBoxModel& box, QWidget* parent)
    : QLineEdit(parent), field_(field), box_(box) {
    platform::qt::KeepTypedText(*this);
    showModel();
    changedConnection_ = box_.Changed.Connect([this] {
        if (!echo_) showModel();
    });
    nextConnection_ = box_.FocusNextRequested.Connect([this] {
        // One Tab keystroke moves on as the Tab key does.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &tab);
    });
    focusConnection_ = box_.FocusRequested.Connect([this] { takeFocusBack(true); });
    connect(this, &QLineEdit::textEdited, this, [this] { takeWidgetState(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { takeWidgetState(); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { takeWidgetState(); });
}

TextBoxView::~TextBoxView() {
    box_.Changed.Disconnect(changedConnection_);
    box_.FocusNextRequested.Disconnect(nextConnection_);
    box_.FocusRequested.Disconnect(focusConnection_);
}

void TextBoxView::showModel() {
    const bool wasEcho = echo_;
    echo_ = true;
    const QString text = FromCp1252(box_.Text());
    if (QLineEdit::text() != text) setText(text);
    if (box_.SelLength() > 0)
        setSelection(box_.SelStart(), box_.SelLength());
    else
        setCursorPosition(box_.SelStart());
    echo_ = wasEcho;
}

void TextBoxView::takeWidgetState() {
    if (echo_) return;
    echo_ = true;
    const std::string text = ToCp1252(QLineEdit::text());
    if (text != box_.Text()) box_.SetText(text);
    if (hasSelectedText())
        box_.SetSelection(static_cast<int>(selectionStart()), static_cast<int>(selectionLength()));
    else
        box_.SetSelection(cursorPosition(), 0);
    echo_ = false;
}

void TextBoxView::keyPressEvent(QKeyEvent* event) {
    int code = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        code = 13;
    } else if (event->key() == Qt::Key_Backspace) {
        code = 8;
    } else if (event->text().size() == 1 && Cp1252Code(event->text().at(0)) >= 0) {
        // (A character without a code page byte was refused at the field's door.)
        code = Cp1252Code(event->text().at(0));
    } else {
        // Keys without one character (arrows, Delete, Tab, composed input) are not
        // typed keys.
        QLineEdit::keyPressEvent(event);
        return;
    }
    takeWidgetState();
    auto key = static_cast<std::int16_t>(code);
    field_.TextBox_KeyPress(key);
    if (key == 0) return;  // swallowed
    if (key == code) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A handler typed another character in place of this one.
    insert(FromCp1252(std::string(1, static_cast<char>(key))));
}

void TextBoxView::focusInEvent(QFocusEvent* event) {
    if (keepEntry_) {
        // Back after a refused exit: no new entry, and the restored text stays
        // selected whatever the line edit does with the caret as it takes the focus.
        keepEntry_ = false;
        QLineEdit::focusInEvent(event);
        box_.SetSelection(keptSelection_.first, keptSelection_.second);
        return;
    }
    const bool stayed = stayed_;
    stayed_ = false;
    QLineEdit::focusInEvent(event);
    takeWidgetState();
    // Back from its own pop-up or another window, the user never left the field:
    // the text and the caret stay as they were.
    const bool back =
        event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
    if (stayed && back) return;
    field_.TextBox_GotFocus();
}

void TextBoxView::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another window taking the activation is not a move to another field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        stayed_ = true;
        return;
    }
    takeWidgetState();
    bool cancel = false;
    field_.TextBox_Validate(cancel);
    if (cancel) {
        keptSelection_ = {box_.SelStart(), box_.SelLength()};
        takeFocusBack(false);
        return;
    }
    field_.TextBox_LostFocus();
}

void TextBoxView::takeFocusBack(bool asNewEntry) {
    keepEntry_ = !asNewEntry;
    // After the focus change in progress has finished.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

}  // namespace common::ui
