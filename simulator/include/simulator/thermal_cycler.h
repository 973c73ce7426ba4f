// The simulated thermal cycler: the serial instrument with two heads that store
// run protocols in five slots each, run them in simulated time and report their
// head status, the estimated time to complete and the instrument status word.
#pragma once

#include <array>
#include <optional>

#include "simulator/instrument.h"
#include "simulator/run_model.h"

namespace simulator {

class ThermalCycler : public Instrument {
public:
    static constexpr int kHeads = 2;
    static constexpr int kSlots = 5;

    explicit ThermalCycler(InstrumentOptions options = {}) : Instrument(options) {}

    // Moves simulated time on every head.
    void Advance(double ms);
    // Each dwell of every head ends no sooner than the client asked `reads` times
    // during it for the head's status or its time to complete (0: when its time is
    // up): a client that stops asking holds the run where it is.
    void SetReadsPerDwell(int reads);
    // Each dwell of every head also waits, once its time is up, until the client lets
    // it go with ReleaseDwell: a test paces the run to the program that way.
    void SetHoldDwells(bool on);
    // The dwells of `stage` (counted from 1) keep their own time on every head.
    void FreeStage(int stage);
    // Lets the dwell of `head` at `stage`, `step` and `repeat` (counted from 1) end;
    // false for a head the instrument does not have.
    bool ReleaseDwell(int head, int stage, int step, int repeat);

    // A run started on the instrument itself, as one left running by a program that
    // ended during its run: stores the protocol in the slot and starts it.
    bool StartAtInstrument(int head, int slot, SimProtocol protocol);

    const HeadRun& Head(int head) const { return heads_[head]; }
    const std::optional<SimProtocol>& Stored(int head, int slot) const { return stored_[head][slot]; }
    bool RemoteControl() const { return remote_; }
    bool HotStart() const { return hotStart_; }
    bool MeltPointMode() const { return meltPoint_; }

protected:
    std::uint32_t Call(int code, const std::vector<std::uint32_t>& args) override;

private:
    std::uint32_t Control(int command, int head, int value);
    std::uint32_t Store(int head, int slot);
    std::uint32_t Clear(int head, int slot);
    // Puts the head's status block in the transfer buffer; answers its length.
    std::uint32_t PutHeadStatus(int head, bool format2);

    std::array<HeadRun, kHeads> heads_;
    std::array<std::array<std::optional<SimProtocol>, kSlots>, kHeads> stored_;
    bool remote_ = false;
    bool hotStart_ = false;
    bool meltPoint_ = false;
};

}  // namespace simulator
