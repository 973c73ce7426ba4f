#include "text_door.h"

#include "qt_text.h"

#include "platform/ui_service.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <functional>

namespace platform::qt {

namespace {

QString clipboardText(QClipboard::Mode mode) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection()) return {};
    const QString text = clipboard->text(mode);
    return text.isNull() ? QString("") : text;
}

bool middleButton(const QEvent* event) {
    return static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton;
}

// The door of one field, on the field and on the viewport of a scrolled one. Its
// context menu pastes only what the program keeps.
class TextDoor : public QObject {
public:
    TextDoor(QWidget& field, std::function<QMenu*(QContextMenuEvent&)> menu, std::function<void()> paste)
        : QObject(&field), menu_(std::move(menu)), paste_(std::move(paste)) {
        setObjectName(kName);
    }
    static constexpr const char* kName = "textDoor";

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu && menu_)
            return guardedMenu(static_cast<QContextMenuEvent&>(*event));
        return RefuseTextNotKept(event) || QObject::eventFilter(object, event);
    }

private:
    bool guardedMenu(QContextMenuEvent& event) {
        // A field that shows no menu of its own gets none here either.
        if (static_cast<QWidget*>(parent())->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
        if (LettersNotKept(clipboardText(QClipboard::Clipboard)).isEmpty()) return false;
        QMenu* menu = menu_(event);
        if (menu == nullptr) return false;
        for (QAction* action : menu->actions()) {
            if (!isPaste(*action)) continue;
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, this, [paste = paste_] {
                if (LettersNotKept(clipboardText(QClipboard::Clipboard)).isEmpty())
                    paste();
                else
                    TellTextNotKept();
            });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event.globalPos());
        return true;
    }

    // Text boxes name their Paste item; a line's is known by its words only.
    static bool isPaste(QAction& action) {
        if (action.objectName() == QLatin1String("edit-paste")) return true;
        if (!action.text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"))) return false;
        action.setObjectName(QStringLiteral("edit-paste"));
        return true;
    }

    std::function<QMenu*(QContextMenuEvent&)> menu_;
    std::function<void()> paste_;
};

QObject* doorOf(QWidget& field) {
    return field.findChild<QObject*>(TextDoor::kName, Qt::FindDirectChildrenOnly);
}

// A text box's door, on the box (keys, input methods) and on its viewport (the mouse, drops).
template <class Box>
void keepScrolledText(Box& field) {
    auto* door = new TextDoor(
        field, [&field](QContextMenuEvent& e) { return field.createStandardContextMenu(e.pos()); },
        [&field] { field.paste(); });
    field.installEventFilter(door);
    field.viewport()->installEventFilter(door);
}

}  // namespace

QString LettersNotKept(const QString& text) {
    QString letters;
    for (const QChar c : text)
        if (Cp1252Code(c) < 0 && !letters.contains(c)) letters += c;
    return letters;
}

QString IncomingText(const QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                // The line editor pastes the selection on Ctrl+Shift+Insert where there is one.
                const bool selection = key->key() == Qt::Key_Insert &&
                                       key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
                return clipboardText(selection ? QClipboard::Selection : QClipboard::Clipboard);
            }
            // Enter, Tab and Escape end the edit; they bring no text.
            switch (key->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                case Qt::Key_Tab:
                case Qt::Key_Backtab:
                case Qt::Key_Escape:
                    return {};
                default:
                    return key->text().isEmpty() ? QString() : key->text();
            }
        }
        case QEvent::MouseButtonRelease:
            if (middleButton(event)) return clipboardText(QClipboard::Selection);
            return {};
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            const QMimeData* data = static_cast<const QDropEvent*>(event)->mimeData();
            return data != nullptr && data->hasText() ? data->text() : QString();
        }
        case QEvent::InputMethod: {
            const QString commit = static_cast<const QInputMethodEvent*>(event)->commitString();
            return commit.isEmpty() ? QString() : commit;
        }
        default:
            return {};
    }
}

std::string TextNotKeptText() {
    return "Only Western European letters can be kept here. The field is left as it was.";
}

void TellTextNotKept() {
    Ui().ErrorBarMessage(TextNotKeptText(), 1, true);
}

bool RefuseTextNotKept(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && middleButton(event))
        // The press would put the caret where the refused paste was to go.
        return !LettersNotKept(clipboardText(QClipboard::Selection)).isEmpty();
    if (LettersNotKept(IncomingText(event)).isEmpty()) return false;
    switch (event->type()) {
        case QEvent::InputMethod:
            static_cast<QInputMethodEvent*>(event)->setCommitString(QString());
            TellTextNotKept();
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            // Taken without the caret following the pointer; refused at the drop.
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::Drop:
            static_cast<QDropEvent*>(event)->setDropAction(Qt::IgnoreAction);
            event->ignore();
            TellTextNotKept();
            return true;
        default:
            TellTextNotKept();
            return true;
    }
}

void KeepTypedText(QLineEdit& field) {
    if (doorOf(field) != nullptr) return;
    auto* door = new TextDoor(
        field, [&field](QContextMenuEvent&) { return field.createStandardContextMenu(); },
        [&field] { field.paste(); });
    field.installEventFilter(door);
}

void KeepTypedText(QPlainTextEdit& field) {
    keepScrolledText(field);
}

void KeepTypedText(QTextEdit& field) {
    keepScrolledText(field);
}

void KeepTypedText(QComboBox& box) {
    QLineEdit* line = box.lineEdit();
    if (line == nullptr || doorOf(box) != nullptr) return;
    KeepTypedText(*line);
    // Keys, input methods and the context menu reach the combo box, which hands them
    // to its line past the line's own door: the box has a door of its own, whose
    // menu is the line's.
    auto* door = new TextDoor(
        box, [line](QContextMenuEvent&) { return line->createStandardContextMenu(); },
        [line] { line->paste(); });
    box.installEventFilter(door);
}

void ShowText(QLineEdit& field, const QString& text) {
    if (field.text() == text) return;
    const int caret = field.cursorPosition();
    field.setText(text);
    if (field.hasFocus()) field.setCursorPosition(std::min(caret, static_cast<int>(text.size())));
}

void ShowText(QPlainTextEdit& field, const QString& text) {
    if (field.toPlainText() == text) return;
    const int caret = field.textCursor().position();
    field.setPlainText(text);
    if (!field.hasFocus()) return;
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(std::min(caret, static_cast<int>(text.size())));
    field.setTextCursor(cursor);
}

}  // namespace platform::qt
