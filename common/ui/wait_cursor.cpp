/*
 * Watches show and hide events of the whole application to track open modal windows, and combines
 * that list with the caller's busy flag. Every change of either ends in apply(), which alone
 * touches Qt's override cursor.
 */
#include "wait_cursor.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace common::ui {

WaitCursor::WaitCursor() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

WaitCursor::~WaitCursor() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    shown_ = false;
    waiting_.clear();
    apply();
}

void WaitCursor::ShowBusy(bool busy) {
    shown_ = busy;
    apply();
}

void WaitCursor::apply() {
    const bool wanted = shown_ && waiting_.empty();
    // Qt stacks override cursors, so only a real change may push or pop: with two dialogs open,
    // closing one leaves wanted false and nothing happens.
    if (wanted == applied_) return;
    applied_ = wanted;
    if (wanted) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void WaitCursor::forget(QObject* window) {
    const auto at = std::find(waiting_.begin(), waiting_.end(), window);
    // A window hidden and later destroyed arrives twice; the second time it is no longer listed.
    if (at == waiting_.end()) return;
    waiting_.erase(at);
    apply();
}

bool WaitCursor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow()) return false;
    if (type == QEvent::Hide) {
        forget(widget);
        return false;
    }
    // A repeated show must not list a window twice, since forget() erases one entry.
    if (!widget->isModal() || std::find(waiting_.begin(), waiting_.end(), widget) != waiting_.end())
        return false;
    waiting_.push_back(widget);
    connect(widget, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
    apply();
    return false;
}

}  // namespace common::ui
