#include "InstrumentWaitView.h"

#include "InstrumentWaitText.h"
#include "frmSplashLogOnView.h"
#include "platform/com_ports.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QStatusBar>

namespace shell::ui {

namespace {

// What the user does: a click, a key, the wheel, a window closed or left.
bool isInput(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            return true;
        // The close button of a window; the program's own closes go on.
        case QEvent::Close:
            return event.spontaneous();
        default:
            return false;
    }
}

}  // namespace

InstrumentWaitView::InstrumentWaitView(std::function<QStatusBar*()> statusBar,
                                       std::function<frmSplashLogOnView*()> logOn)
    : statusBar_(std::move(statusBar)), logOn_(std::move(logOn)) {
    // The event loop running again ends the run of calls that one wait covers.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
            if (!pumping_) stillWaiting_ = false;
        });
}

InstrumentWaitView::~InstrumentWaitView() {
    if (waiting_) EndWait();
}

void InstrumentWaitView::BeginWait() {
    if (waiting_ || QCoreApplication::instance() == nullptr) return;
    waiting_ = true;
    stillWaiting_ = false;
    qApp->installEventFilter(this);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const std::string text = InstrumentWaitText(platform::HeldComPort());
    frmSplashLogOnView* logOn = logOn_ ? logOn_() : nullptr;
    if (logOn != nullptr && logOn->isVisible()) {
        saidOnLogOn_ = logOn;
        logOn->ShowInstrumentWait(text);
    } else if (QStatusBar* bar = statusBar_ ? statusBar_() : nullptr) {
        bar->showMessage(QString::fromStdString(text));
        bar->repaint();
    }
    pump();
}

void InstrumentWaitView::WhileWaiting() {
    if (waiting_) pump();
}

void InstrumentWaitView::EndWait() {
    if (!waiting_) return;
    // Input that reached the program during the wait is dropped now rather than
    // acted on after it.
    pump();
    qApp->removeEventFilter(this);
    waiting_ = false;
    stillWaiting_ = true;
    if (saidOnLogOn_) {
        saidOnLogOn_->ShowInstrumentWait(std::string());
        saidOnLogOn_ = nullptr;
    } else if (QStatusBar* bar = statusBar_ ? statusBar_() : nullptr) {
        bar->clearMessage();
    }
    QGuiApplication::restoreOverrideCursor();
}

void InstrumentWaitView::pump() {
    pumping_ = true;
    // Timers would start the program's own work (the poll, the error bar): they wait.
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    pumping_ = false;
}

bool InstrumentWaitView::eventFilter(QObject* watched, QEvent* event) {
    if (waiting_ && (isInput(*event) || event->type() == QEvent::Timer)) return true;
    return QObject::eventFilter(watched, event);
}

}  // namespace shell::ui
