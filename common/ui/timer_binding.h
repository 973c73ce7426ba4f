// Runs a window's timer model on a QTimer: ticks arrive every interval while the
// model is enabled. A zero interval never ticks.
#pragma once

#include "common/timer_model.h"

#include <QTimer>

namespace common::ui {

class TimerBinding {
public:
    explicit TimerBinding(TimerModel& model);
    ~TimerBinding();
    TimerBinding(const TimerBinding&) = delete;
    TimerBinding& operator=(const TimerBinding&) = delete;

    const QTimer& Timer() const { return timer_; }

private:
    void follow();

    TimerModel& model_;
    QTimer timer_;
    int connection_ = 0;
};

}  // namespace common::ui
