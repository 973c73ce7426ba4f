/*
 * Shows a slow instrument call on screen and keeps input and timers out while it lasts. BeginWait
 * installs an application-wide filter, sets the wait pointer and puts the text on the log-on form
 * or the status bar. pump(), run at each stage, handles pending events so that windows repaint
 * while the filter swallows the rest. EndWait undoes this and sets stillWaiting_ until the event
 * loop wakes again.
 */
#include "InstrumentWaitView.h"

#include "InstrumentWaitText.h"
#include "frmSplashLogOnView.h"
#include "platform/com_ports.h"
#include "user_input.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QStatusBar>

namespace shell::ui {

InstrumentWaitView::InstrumentWaitView(std::function<QStatusBar*()> statusBar,
                                       std::function<frmSplashLogOnView*()> logOn)
    : statusBar_(std::move(statusBar)), logOn_(std::move(logOn)) {
    // The event loop running again ends the run of calls that one wait covers.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
            // pump() can wake the dispatcher too; only a wake outside it means the program is back
            // at its events.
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
        // Remembered so that EndWait clears the text where it was put, even if the form has been
        // hidden since.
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
    // The filter must outlast the pump above, or queued clicks would reach their windows.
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
    if (waiting_ && (platform::qt::IsUserInput(*event) || event->type() == QEvent::Timer)) return true;
    return QObject::eventFilter(watched, event);
}

}  // namespace shell::ui
