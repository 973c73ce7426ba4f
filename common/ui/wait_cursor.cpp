#include "wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace common::ui {

WaitCursor::~WaitCursor() {
    ShowBusy(false);
}

void WaitCursor::ShowBusy(bool busy) {
    if (busy == shown_) return;
    shown_ = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

}  // namespace common::ui
