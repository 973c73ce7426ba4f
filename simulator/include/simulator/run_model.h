// How the simulated instrument runs a stored protocol on one head: ramps at the
// step's rate, dwells, repeats with increments, holds, gradient steps, and the
// run-control commands, all in simulated milliseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace simulator {

struct SimStep {
    std::int16_t incrementStart = 600;  // 600 none, -1 gradient
    std::int16_t incrementInterval = 0;
    std::int16_t tempIncrement = 0;  // tenths; a gradient's span
    std::int16_t timeIncrement = 0;  // seconds
    std::uint16_t dwell = 0;         // seconds, 8191 hold
    std::int16_t setpoint = 0;       // tenths
    std::uint16_t rampWord = 0x4000;
    std::uint8_t flags = 0;
};

struct SimCycle {
    std::int16_t repeats = 1;
    std::uint8_t spare = 0;
    std::vector<SimStep> steps;
};

struct SimProtocol {
    std::string name;
    std::vector<SimCycle> cycles;
    std::uint8_t endByte = 0;
};

// Reads a format-2 protocol block as the instrument does; nothing when the block
// is malformed (a name without terminator, more than 12 cycles or 9 steps, short).
std::optional<SimProtocol> ParseProtocolBlock2(std::span<const std::uint8_t> block);

inline constexpr double kMaxRampTenthsPerSecond = 30.0;  // 3.0 degrees a second
inline constexpr double kAmbientTenths = 250.0;
inline constexpr std::uint16_t kHoldDwell = 8191;

// What a head reports (the fields of the head-status blocks).
struct HeadReport {
    std::uint8_t runState = 0;   // 0 idle, 1 running, 2 paused, 3 complete
    std::uint8_t stepState = 0;  // 0 idle, 1 ramping, 2 dwell
    std::uint8_t slot = 0;
    std::uint8_t stage = 0;
    std::uint8_t step = 0;
    std::uint16_t repeat = 0;
    std::uint16_t setpoint = 0;
    std::uint16_t dwellTime = 0;
    std::uint16_t dwellRemaining = 0;
    std::uint16_t temperature = 0;
    std::uint16_t temperature2 = 0;
    std::uint8_t method = 0;
    std::uint16_t gradientSetpoint = 0;
    std::uint16_t gradientTemperature = 0;
};

class HeadRun {
public:
    enum State : std::uint8_t { Idle = 0, Running = 1, Paused = 2, Complete = 3 };

    bool Start(const SimProtocol& protocol, int slot);
    bool Pause();
    bool Continue();
    // Ends a run (terminate), or resets an idle head.
    bool Stop();
    bool AddRepeats(int count);
    // Sets the repeats of the current cycle; the repeat under way is finished.
    bool SetRepeats(int count);
    // Ends the current step (its ramp or dwell) at once.
    bool EndDwell();
    void SetMethod(std::uint8_t method) { method_ = method; }
    // A dwell then ends no sooner than the head was asked about `reads` times during
    // it (0: when its time is up), so a slow client sees every step it should.
    void SetReadsPerDwell(int reads) { readsPerDwell_ = reads; }
    // The client asked about the head (its status or its time to complete).
    void NoteRead();
    // A dwell then ends no sooner than the client let it go (ReleaseDwell) as well:
    // a test holds each step until the program is done with it there.
    void SetHoldDwells(bool on) { holdDwells_ = on; }
    // The dwells of `stage` (counted from 1) are not held: their time alone ends them.
    void FreeStage(int stage) { freeStages_.insert(stage); }
    // Lets the dwell of `stage`, `step` and `repeat` (counted from 1, as the program
    // counts them) end once its time is up; a step the head is not in is left alone.
    void ReleaseDwell(int stage, int step, int repeat);

    void Advance(double ms);

    State state() const { return state_; }
    int slot() const { return slot_; }
    HeadReport Report() const;
    // Simulated milliseconds until the run completes (holds count as 0).
    double RemainingMs() const;

private:
    struct Target {
        double setpoint = 0;
        double span = 0;  // gradient: the other end's offset
        double dwellMs = 0;
        int dwellSeconds = 0;
        bool hold = false;
    };

    Target TargetOf(const SimStep& step, int repeat) const;
    const SimStep& CurrentStep() const { return protocol_.cycles[cycle_].steps[step_]; }
    void BeginCycle();
    void BeginStep();
    void NextStep();
    double RampRate() const;  // tenths per millisecond

    SimProtocol protocol_;
    State state_ = Idle;
    int slot_ = 0;
    int cycle_ = 0;
    int step_ = 0;
    int repeat_ = 0;
    int repeats_ = 0;  // of the current cycle
    bool ramping_ = false;
    double temperature_ = kAmbientTenths;
    Target target_;
    double dwellLeftMs_ = 0;
    int readsPerDwell_ = 0;
    int readsThisDwell_ = 0;
    bool holdDwells_ = false;
    std::set<int> freeStages_;
    bool released_ = false;
    std::uint8_t method_ = 0;
};

}  // namespace simulator
