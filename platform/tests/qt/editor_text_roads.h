// The roads by which text reaches an open cell editor of a sheet: typed keys (one
// key event per character, whatever the keyboard), the paste keys, the middle
// button, a drop and an input method's commit.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace platform::testing {

struct TextRoad {
    const char* how;
    std::function<void(QLineEdit& editor, const QString& text)> bring;
};

// The middle button pastes only where the platform keeps a selection (X11, not offscreen).
inline bool RoadAvailable(const TextRoad& road) {
    return std::string(road.how) != "middle button" || QGuiApplication::clipboard()->supportsSelection();
}

inline std::vector<TextRoad> TextRoads() {
    const auto pasteKeys = [](Qt::Key key, Qt::KeyboardModifiers mods) {
        return [key, mods](QLineEdit& editor, const QString& text) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(&editor, key, mods);
        };
    };
    return {
        {"typed",
         [](QLineEdit& editor, const QString& text) {
             for (QChar c : text) QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key_unknown, QString(c), {});
         }},
        {"Shift+Insert", pasteKeys(Qt::Key_Insert, Qt::ShiftModifier)},
        {"Ctrl+V", pasteKeys(Qt::Key_V, Qt::ControlModifier)},
        {"middle button",
         [](QLineEdit& editor, const QString& text) {
             QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
             QTest::mouseClick(&editor, Qt::MiddleButton, {}, editor.rect().center());
         }},
        {"drop",
         [](QLineEdit& editor, const QString& text) {
             QMimeData data;
             data.setText(text);
             const QPoint at = editor.rect().center();
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(&editor, &enter);
             QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(&editor, &move);
             if (!move.isAccepted()) return;  // a refused drag has no drop
             QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(&editor, &drop);
         }},
        {"input method",
         [](QLineEdit& editor, const QString& text) {
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QApplication::sendEvent(&editor, &commit);
         }},
    };
}

}  // namespace platform::testing
