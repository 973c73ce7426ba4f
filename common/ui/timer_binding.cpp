#include "timer_binding.h"

namespace common::ui {

TimerBinding::TimerBinding(TimerModel& model) : model_(model) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { model_.Tick(); });
    connection_ = model_.StateChanged.Connect([this] { follow(); });
    follow();
}

TimerBinding::~TimerBinding() {
    model_.StateChanged.Disconnect(connection_);
}

void TimerBinding::follow() {
    if (model_.Enabled() && model_.Interval() > 0) {
        // start() restarts the count, as a new interval or a new enabling does.
        timer_.start(model_.Interval());
    } else {
        timer_.stop();
    }
}

}  // namespace common::ui
