// Injectable time: every clock and sleep the program uses goes through this,
// so tests run fast and exactly.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds of a monotonic clock (the tick count).
    virtual std::int64_t TickMs() = 0;
    // Seconds since 1970-01-01 UTC (the wall clock, for dates written to files).
    virtual std::int64_t WallSeconds() = 0;
    virtual void SleepMs(std::int64_t ms) = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t TickMs() override;
    std::int64_t WallSeconds() override;
    void SleepMs(std::int64_t ms) override;
    static SystemClock& Instance();
};

// A clock that moves only when told (or when something sleeps on it).
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t tickMs = 0, std::int64_t wallSeconds = 1'700'000'000)
        : tick_(tickMs), wall_(wallSeconds) {}
    std::int64_t TickMs() override { return tick_; }
    std::int64_t WallSeconds() override { return wall_ + tick_ / 1000; }
    void SleepMs(std::int64_t ms) override { Advance(ms); }
    void Advance(std::int64_t ms) { tick_ += ms; }
    void SetWallSeconds(std::int64_t s) { wall_ = s - tick_ / 1000; }

private:
    std::int64_t tick_;
    std::int64_t wall_;
};

}  // namespace platform
