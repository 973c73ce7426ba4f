// The log-on form on screen: the start-up picture (or, without one, the program's
// name), its version and, while the instrument is being looked for, a line saying where. A click or a key
// logs on at once; Esc ends the program.
#pragma once

#include "frmSplashLogOn.h"
#include "timer_binding.h"

#include <QWidget>

#include <string>

class QLabel;

namespace shell::ui {

class frmSplashLogOnView final : public QWidget {
    Q_OBJECT
public:
    explicit frmSplashLogOnView(frmSplashLogOn& form, QWidget* parent = nullptr);
    ~frmSplashLogOnView() override;

    QLabel* Picture() const { return picture_; }
    QLabel* TitleLabel() const { return title_; }
    QLabel* VersionLabel() const { return version_; }
    QLabel* SearchLabel() const { return search_; }
    const QTimer& Timer() const { return timer_.Timer(); }
    void Refresh();
    // The start-up waits for the instrument: the form says so now, painted at once.
    void ShowInstrumentWait(const std::string& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmSplashLogOn& form_;
    QLabel* picture_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* search_ = nullptr;
    common::ui::TimerBinding timer_;
    common::ui::TimerBinding searchTimer_;
};

}  // namespace shell::ui
