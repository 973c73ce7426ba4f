/*
 * Turns the application's key and mouse events into calls on the error bar. The install and remove
 * calls set or clear one flag per hook, and update() then makes the single application filter
 * match: present while either flag is set and an application object exists. eventFilter hands the
 * bar what the flags ask for and lets the event go on.
 */
#include "ErrorBarInputFilter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

namespace shell::ui {

namespace {
constexpr std::intptr_t kKeyboardHandle = 1;
constexpr std::intptr_t kMouseHandle = 2;

int mouseMessage(const QMouseEvent& e) {
    const bool down = e.type() == QEvent::MouseButtonPress;
    const bool up = e.type() == QEvent::MouseButtonRelease;
    int base = 0;
    switch (e.button()) {
        case Qt::LeftButton:
            base = mouse::LeftDown;
            break;
        case Qt::RightButton:
            base = mouse::RightDown;
            break;
        case Qt::MiddleButton:
            base = mouse::MiddleDown;
            break;
        default:
            return 0;
    }
    // Relies on the constants following one another for a button: down, up, double-click. A left
    // release gives LeftDown + 1 and a left double-click LeftDown + 2.
    return down ? base : up ? base + 1 : base + 2;
}
}  // namespace

ErrorBarInputFilter::ErrorBarInputFilter(QObject* parent) : QObject(parent) {}

ErrorBarInputFilter::~ErrorBarInputFilter() {
    // With both flags cleared, update() takes the filter off the application before this object
    // goes.
    keyboard_ = mouse_ = false;
    update();
}

std::intptr_t ErrorBarInputFilter::InstallKeyboardHook() {
    if (!QCoreApplication::instance()) return 0;
    keyboard_ = true;
    update();
    return kKeyboardHandle;
}

std::intptr_t ErrorBarInputFilter::InstallMouseHook() {
    if (!QCoreApplication::instance()) return 0;
    mouse_ = true;
    update();
    return kMouseHandle;
}

void ErrorBarInputFilter::RemoveHook(std::intptr_t handle) {
    if (handle == kKeyboardHandle) keyboard_ = false;
    if (handle == kMouseHandle) mouse_ = false;
    update();
}

void ErrorBarInputFilter::update() {
    QCoreApplication* app = QCoreApplication::instance();
    const bool wanted = (keyboard_ || mouse_) && app;
    // Without a change there is nothing to do: a second hook, or the removal of one of two, leaves
    // the filter installed once.
    if (wanted == filtering_) return;
    // Safe even from inside eventFilter: Qt skips a filter removed during dispatch.
    if (wanted) {
        app->installEventFilter(this);
    } else if (app) {
        app->removeEventFilter(this);
    }
    filtering_ = wanted;
}

bool ErrorBarInputFilter::eventFilter(QObject* watched, QEvent* event) {
    // Only the user's own input counts, never events the program sends itself.
    if (!bar_ || !event->spontaneous()) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (keyboard_) bar_->KeyboardHookProc();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (mouse_) bar_->MouseHookProc(mouseMessage(*static_cast<QMouseEvent*>(event)));
            break;
        default:
            break;
    }
    // The key or click always reaches its window.
    return QObject::eventFilter(watched, event);
}

}  // namespace shell::ui
