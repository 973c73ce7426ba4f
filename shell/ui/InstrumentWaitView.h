// A call to the instrument that is slow to come back, on screen: the wait pointer
// over every window and the status bar's text that names the port, painted while
// the call waits and taken away after it. The user's input of that time is
// dropped, not kept for later, and no timer runs: only painting.
#pragma once

#include "kessrin/instrument_wait.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QStatusBar;

namespace shell::ui {

class frmSplashLogOnView;

class InstrumentWaitView final : public QObject, public kessrin::InstrumentWaitDisplay {
public:
    // `statusBar`: the main window's, nullptr while there is none. `logOn`: the
    // log-on form, nullptr while there is none; while it shows (the start-up, before
    // the main window shows) the wait is said there.
    InstrumentWaitView(std::function<QStatusBar*()> statusBar, std::function<frmSplashLogOnView*()> logOn);
    ~InstrumentWaitView() override;
    InstrumentWaitView(const InstrumentWaitView&) = delete;
    InstrumentWaitView& operator=(const InstrumentWaitView&) = delete;

    bool StillWaiting() const override { return stillWaiting_; }
    void BeginWait() override;
    void WhileWaiting() override;
    void EndWait() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pump();

    std::function<QStatusBar*()> statusBar_;
    std::function<frmSplashLogOnView*()> logOn_;
    // The log-on form that says the wait now.
    QPointer<frmSplashLogOnView> saidOnLogOn_;
    bool waiting_ = false;
    bool pumping_ = false;
    // A wait has ended and the program has not yet gone back to its events.
    bool stillWaiting_ = false;
};

}  // namespace shell::ui
