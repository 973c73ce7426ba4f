// A timer of a window: its handler runs on every tick while it is enabled. The Qt
// view drives the ticks; tests call Tick themselves.
#pragma once

#include "platform/event.h"

#include <cstdint>

namespace common {

class TimerModel {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) {
        enabled_ = enabled;
        StateChanged.Raise();
    }
    std::int32_t Interval() const { return interval_; }
    // A new interval restarts the count when the timer runs.
    void SetInterval(std::int32_t ms) {
        interval_ = ms;
        StateChanged.Raise();
    }
    // One tick: raises Timer when enabled.
    void Tick() {
        if (enabled_) Timer.Raise();
    }

    platform::Event<> Timer;         // the window's handler
    platform::Event<> StateChanged;  // for the view that runs the clock

private:
    bool enabled_ = false;
    std::int32_t interval_ = 0;
};

}  // namespace common
