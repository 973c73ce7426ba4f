/*
 * Parses a protocol block and plays it step by step against a budget of simulated time. Start
 * enters the first cycle through BeginCycle, BeginStep fixes the step's target, and Advance spends
 * its milliseconds on the ramp and then the dwell before NextStep moves on to the next step,
 * repeat or cycle. The position is kept as cycle_, step_ and repeat_, counted from 0. RemainingMs
 * walks a copy through the same transitions, so a change to them also changes the estimate.
 */
#include "simulator/run_model.h"

#include <algorithm>
#include <cmath>

namespace simulator {
namespace {

constexpr int kMaxCycles = 12;
constexpr int kMaxSteps = 9;

// Reading past the end yields 0 and clears ok_ for good, so the parser can read on and test once
// at the end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}
    bool ok() const { return ok_; }
    std::uint8_t u8() {
        if (at_ >= b_.size()) {
            ok_ = false;
            return 0;
        }
        return b_[at_++];
    }
    std::uint16_t u16() {
        // Read in a statement of its own so that the low byte is surely taken first: 0x58, 0x02
        // gives 600.
        std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }

private:
    std::span<const std::uint8_t> b_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// Clamped before rounding, so a temperature below zero is reported as 0.
std::uint16_t Tenths(double v) {
    return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0, 65535.0)));
}

}  // namespace

std::optional<SimProtocol> ParseProtocolBlock2(std::span<const std::uint8_t> block) {
    Reader r(block);
    SimProtocol p;
    for (int i = 0;; ++i) {
        std::uint8_t c = r.u8();
        if (c == 0) break;
        // Twelve characters are the limit: a thirteenth byte must be the terminator. A block that
        // ends inside the name reads as terminated here and is refused by the last check.
        if (i == 12 || !r.ok()) return std::nullopt;
        p.name.push_back(static_cast<char>(c));
    }
    const int cycles = r.u8();
    if (cycles > kMaxCycles) return std::nullopt;
    for (int c = 0; c < cycles; ++c) {
        SimCycle cycle;
        cycle.repeats = r.i16();
        const int steps = r.u8();
        cycle.spare = r.u8();
        if (steps > kMaxSteps) return std::nullopt;
        for (int s = 0; s < steps; ++s) {
            SimStep step;
            step.incrementStart = r.i16();
            step.incrementInterval = r.i16();
            step.tempIncrement = r.i16();
            step.timeIncrement = r.i16();
            step.dwell = r.u16();
            step.setpoint = r.i16();
            step.rampWord = r.u16();
            step.flags = r.u8();
            cycle.steps.push_back(step);
        }
        p.cycles.push_back(std::move(cycle));
    }
    p.endByte = r.u8();
    if (!r.ok()) return std::nullopt;
    return p;
}

HeadRun::Target HeadRun::TargetOf(const SimStep& step, int repeat) const {
    Target t;
    t.setpoint = step.setpoint;
    int applied = 0;
    const bool gradient = step.incrementStart == -1;
    if (!gradient && step.incrementStart >= 0 && step.incrementStart != 600 &&
        repeat >= step.incrementStart) {
        // Counts the increments due by this repeat. With a start of 2 and an interval of 3,
        // repeats 2 to 4 get one and repeat 5 gets (5 - 2) / 3 + 1 = 2. An interval of 0 counts as
        // 1.
        applied = (repeat - step.incrementStart) / std::max<int>(1, step.incrementInterval) + 1;
    }
    if (gradient) {
        t.span = step.tempIncrement;
    } else {
        t.setpoint += applied * step.tempIncrement;
    }
    t.hold = step.dwell >= kHoldDwell;
    // Negative time increments can shorten a dwell only to 0: 30 seconds with two increments of
    // -20 gives 0, not -10.
    t.dwellSeconds = t.hold ? kHoldDwell : std::max(0, step.dwell + applied * step.timeIncrement);
    t.dwellMs = t.hold ? 0 : 1000.0 * t.dwellSeconds;
    return t;
}

// Never 0, so callers may divide by it. A word with either top bit set, or with no rate, means
// full speed; a plain 15 gives 0.015 tenths per millisecond.
double HeadRun::RampRate() const {
    const std::uint16_t word = CurrentStep().rampWord;
    const int rate = word & 0x3FFF;
    if ((word & 0xC000) != 0 || rate == 0) return kMaxRampTenthsPerSecond / 1000.0;
    return std::min<double>(rate, kMaxRampTenthsPerSecond) / 1000.0;
}

// The temperature is kept from before, so the first ramp starts where the head was left. The state
// is set before BeginCycle, which turns it to Complete at once when no cycle has steps.
bool HeadRun::Start(const SimProtocol& protocol, int slot) {
    if (state_ == Running || state_ == Paused) return false;
    protocol_ = protocol;
    slot_ = slot;
    cycle_ = 0;
    state_ = Running;
    BeginCycle();
    return true;
}

// Skips cycles without steps, which keeps CurrentStep valid during a run. At the end cycle_ goes
// back to the last cycle, so that Report still has a stage to name.
void HeadRun::BeginCycle() {
    while (cycle_ < static_cast<int>(protocol_.cycles.size()) && protocol_.cycles[cycle_].steps.empty())
        ++cycle_;
    if (cycle_ >= static_cast<int>(protocol_.cycles.size())) {
        state_ = Complete;
        ramping_ = false;
        cycle_ = std::max(0, static_cast<int>(protocol_.cycles.size()) - 1);
        step_ = 0;
        repeat_ = 0;
        return;
    }
    repeat_ = 0;
    step_ = 0;
    repeats_ = std::max<int>(1, protocol_.cycles[cycle_].repeats);
    BeginStep();
}

void HeadRun::BeginStep() {
    target_ = TargetOf(CurrentStep(), repeat_);
    dwellLeftMs_ = target_.dwellMs;
    readsThisDwell_ = 0;
    released_ = false;
    // A step already at its setpoint goes straight to its dwell.
    ramping_ = std::abs(temperature_ - target_.setpoint) > 1e-9;
}

void HeadRun::NoteRead() {
    if (state_ == Running && !ramping_) ++readsThisDwell_;
}

// Also accepted during the ramp; the release then stands until the next BeginStep clears it.
void HeadRun::ReleaseDwell(int stage, int step, int repeat) {
    if ((state_ == Running || state_ == Paused) && stage == cycle_ + 1 && step == step_ + 1 &&
        repeat == repeat_ + 1)
        released_ = true;
}

void HeadRun::NextStep() {
    if (++step_ < static_cast<int>(protocol_.cycles[cycle_].steps.size())) {
        BeginStep();
        return;
    }
    step_ = 0;
    if (++repeat_ < repeats_) {
        BeginStep();
        return;
    }
    ++cycle_;
    BeginCycle();
}

void HeadRun::Advance(double ms) {
    // A run of zero-length steps ends within this many steps, so no call spins.
    for (long guard = 0; ms > 0 && state_ == Running && guard < 4'000'000; ++guard) {
        if (ramping_) {
            const double rate = RampRate();
            const double distance = std::abs(target_.setpoint - temperature_);
            // Time left after the ramp goes to the dwell: from 250 to 950 at 0.03 tenths per
            // millisecond takes about 23333 ms, so a call with 30000 leaves about 6667.
            const double need = distance / rate;
            if (need <= ms) {
                temperature_ = target_.setpoint;
                ramping_ = false;
                ms -= need;
            } else {
                temperature_ += (target_.setpoint > temperature_ ? 1 : -1) * rate * ms;
                ms = 0;
            }
            continue;
        }
        // Time alone does not end a hold; EndDwell or Stop does.
        if (target_.hold) return;
        if (dwellLeftMs_ > ms) {
            dwellLeftMs_ -= ms;
            return;
        }
        ms -= dwellLeftMs_;
        dwellLeftMs_ = 0;
        // While the dwell waits for reads or a release, the rest of this call's time is dropped.
        // The dwell stays at 0 left, and the next call tests again.
        if (readsThisDwell_ < readsPerDwell_) return;
        if (holdDwells_ && !released_ && freeStages_.count(cycle_ + 1) == 0) return;
        NextStep();
    }
}

bool HeadRun::Pause() {
    if (state_ != Running) return false;
    state_ = Paused;
    return true;
}

bool HeadRun::Continue() {
    if (state_ != Paused) return false;
    state_ = Running;
    return true;
}

bool HeadRun::Stop() {
    state_ = Idle;
    ramping_ = false;
    return true;
}

bool HeadRun::AddRepeats(int count) {
    if (state_ != Running && state_ != Paused) return false;
    repeats_ = std::min(repeats_ + count, 0x7FFF);
    return true;
}

bool HeadRun::SetRepeats(int count) {
    if (state_ != Running && state_ != Paused) return false;
    // The repeat under way still counts: during the third one (repeat_ 2), a count of 1 becomes 3.
    repeats_ = std::max(count, repeat_ + 1);
    return true;
}

// Works while paused too, and ignores the waits for reads and release. A ramp cut short leaves the
// temperature where it was, and the next step ramps from there.
bool HeadRun::EndDwell() {
    if (state_ != Running && state_ != Paused) return false;
    temperature_ = ramping_ ? temperature_ : target_.setpoint;
    NextStep();
    return true;
}

HeadReport HeadRun::Report() const {
    HeadReport r;
    r.runState = state_;
    r.method = method_;
    r.temperature = Tenths(temperature_);
    r.temperature2 = r.temperature;
    r.gradientTemperature = r.temperature;
    if (state_ == Idle) return r;
    r.slot = static_cast<std::uint8_t>(slot_);
    r.stage = static_cast<std::uint8_t>(cycle_);
    r.step = static_cast<std::uint8_t>(step_);
    r.repeat = static_cast<std::uint16_t>(repeat_);
    if (state_ == Complete) return r;
    r.stepState = ramping_ ? 1 : 2;
    r.setpoint = Tenths(target_.setpoint);
    r.gradientSetpoint = Tenths(target_.setpoint + target_.span);
    r.gradientTemperature = Tenths(temperature_ + target_.span);
    r.dwellTime = static_cast<std::uint16_t>(target_.dwellSeconds);
    // Rounded up, so 1 ms left still shows as one second and 0 means the time is up.
    r.dwellRemaining =
        static_cast<std::uint16_t>(target_.hold ? kHoldDwell : std::ceil(dwellLeftMs_ / 1000.0));
    return r;
}

double HeadRun::RemainingMs() const {
    if (state_ != Running && state_ != Paused) return 0;
    // The copy leaves the real run untouched, and is set running because the loop would not start
    // on a paused one.
    HeadRun walk = *this;
    walk.state_ = Running;
    double total = 0;
    for (long guard = 0; walk.state_ == Running && guard < 1'000'000; ++guard) {
        // Adds what is left of the current ramp, which is nothing once the dwell has begun. Waits
        // for reads or a release are not counted.
        total += std::abs(walk.target_.setpoint - walk.temperature_) / walk.RampRate();
        total += walk.dwellLeftMs_;
        walk.temperature_ = walk.target_.setpoint;
        walk.NextStep();
    }
    return total;
}

}  // namespace simulator
