// The roads by which text reaches a text field (a line, a notes box, an editable
// combo box, a sheet's cell editor): typed keys (one key event per character,
// whatever the keyboard), the paste keys, the middle button, a drop, an input
// method's commit and the context menu's Paste.
#pragma once

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform::testing {

struct TextRoad {
    const char* how;
    std::function<void(QWidget& field, const QString& text)> bring;
};

// The widget under the pointer of a field: a scrolled box's viewport, an editable
// combo box's line, else the field itself (which takes the keys).
inline QWidget& Surface(QWidget& field) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&field)) return *area->viewport();
    if (auto* box = qobject_cast<QComboBox*>(&field); box != nullptr && box->lineEdit() != nullptr)
        return *box->lineEdit();
    return field;
}

// The middle button pastes only where the platform keeps a selection (X11, not offscreen).
inline bool RoadAvailable(const TextRoad& road) {
    return std::string(road.how) != "middle button" || QGuiApplication::clipboard()->supportsSelection();
}

// Whether `field` is the editor a sheet opened on one of its cells.
inline bool CellEditor(const QWidget& field) {
    const QWidget* viewport = field.parentWidget();
    return viewport != nullptr && qobject_cast<const QAbstractItemView*>(viewport->parentWidget()) != nullptr;
}

// Offscreen, a pop-up menu takes the window's activation, which closes a cell's editor;
// on an X display, as on a desktop, the editor stays open under its menu.
inline bool RoadAvailable(const TextRoad& road, const QWidget& field) {
    if (std::string(road.how) == "context menu" && CellEditor(field))
        return QGuiApplication::platformName() != QLatin1String("offscreen");
    return RoadAvailable(road);
}

inline std::vector<TextRoad> TextRoads() {
    const auto pasteKeys = [](Qt::Key key, Qt::KeyboardModifiers mods) {
        return [key, mods](QWidget& field, const QString& text) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(&field, key, mods);
        };
    };
    return {
        {"typed",
         [](QWidget& field, const QString& text) {
             for (QChar c : text) QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(c), {});
         }},
        {"Shift+Insert", pasteKeys(Qt::Key_Insert, Qt::ShiftModifier)},
        {"Ctrl+V", pasteKeys(Qt::Key_V, Qt::ControlModifier)},
        {"middle button",
         [](QWidget& field, const QString& text) {
             QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
             QWidget& surface = Surface(field);
             QTest::mouseClick(&surface, Qt::MiddleButton, {}, surface.rect().center());
         }},
        {"drop",
         [](QWidget& field, const QString& text) {
             QMimeData data;
             data.setText(text);
             QWidget& surface = Surface(field);
             const QPoint at = surface.rect().center();
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(&surface, &enter);
             QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(&surface, &move);
             if (!move.isAccepted()) return;  // a refused drag has no drop
             QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(&surface, &drop);
         }},
        {"input method",
         [](QWidget& field, const QString& text) {
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QApplication::sendEvent(&field, &commit);
         }},
    };
}

// Whether `window` has the activation, waited for: a window manager gives it to a new
// window a moment after it shows. QTest's own wait takes a window for active when only
// the window it stands over is.
inline bool WaitActive(QWidget& window) {
    return QTest::qWaitFor([&window] { return window.isActiveWindow(); });
}

// Back in `field` from its closed pop-up menu: the field has the focus again. On an X
// display the field's window kept the activation under the menu, as on a desktop;
// offscreen, the menu's window took it, which is given back here.
inline void BackFromMenu(QWidget& field) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        field.window()->activateWindow();
        EXPECT_TRUE(WaitActive(*field.window()));
    } else {
        EXPECT_TRUE(field.window()->isActiveWindow()) << "the menu took its window's activation";
    }
    EXPECT_TRUE(QTest::qWaitFor([&field] { return field.hasFocus(); })) << "the field lost the focus";
}

// Paste chosen from the context menu the keyboard's menu key opens on the field
// (the menu pops up and waits; the test picks Paste in it).
inline TextRoad ContextMenuPaste() {
    return {"context menu", [](QWidget& field, const QString& text) {
                QGuiApplication::clipboard()->setText(text);
                QWidget& surface = Surface(field);
                QContextMenuEvent open(QContextMenuEvent::Keyboard, surface.rect().center(),
                                       surface.mapToGlobal(surface.rect().center()));
                QApplication::sendEvent(&surface, &open);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr) << "no context menu";
                QAction* paste = nullptr;
                // A text box names its Paste; a line's is known by its words, as the user knows it.
                for (QAction* action : menu->actions())
                    if (action->objectName() == QLatin1String("edit-paste") ||
                        action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")))
                        paste = action;
                EXPECT_TRUE(paste != nullptr && paste->isEnabled()) << "no Paste in the context menu";
                if (paste != nullptr) paste->trigger();
                menu->close();
                BackFromMenu(field);
            }};
}

}  // namespace platform::testing
