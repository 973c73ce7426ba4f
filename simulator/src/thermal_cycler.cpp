/*
 * Answers the function codes that concern the heads of a thermal cycler and leaves the others to
 * Instrument. Bulk data goes through the instrument's memory at the transfer address: a client
 * writes a protocol block there before asking for it to be stored, and reads a head's status from
 * there after asking for it. A stored protocol is kept per head and slot until a control command
 * starts it. The HeadRun of each head then models the run as Advance moves simulated time on.
 */
#include "simulator/thermal_cycler.h"

#include <cmath>
#include <utility>

#include "remote/function_table.h"
#include "remote/records.h"

namespace simulator {
namespace {

// Low byte first: 600 is 0x0258 and goes out as 0x58, 0x02.
void Put16(Instrument::Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

constexpr std::uint16_t kRemoteBit = 2;
constexpr std::uint16_t kDualHeadBit = 8;

}  // namespace

void ThermalCycler::Advance(double ms) {
    for (HeadRun& head : heads_) head.Advance(ms);
}

void ThermalCycler::SetReadsPerDwell(int reads) {
    for (HeadRun& head : heads_) head.SetReadsPerDwell(reads);
}

void ThermalCycler::SetHoldDwells(bool on) {
    for (HeadRun& head : heads_) head.SetHoldDwells(on);
}

void ThermalCycler::FreeStage(int stage) {
    for (HeadRun& head : heads_) head.FreeStage(stage);
}

// True only says that the head exists. Whether a dwell was let go is not reported, since a release
// that names another step has no effect.
bool ThermalCycler::ReleaseDwell(int head, int stage, int step, int repeat) {
    if (head < 0 || head >= kHeads) return false;
    heads_[static_cast<std::size_t>(head)].ReleaseDwell(stage, step, repeat);
    return true;
}

std::uint32_t ThermalCycler::Call(int code, const std::vector<std::uint32_t>& args) {
    // A missing argument reads as 0, so a short request means head 0 or slot 0.
    auto arg = [&args](std::size_t i) { return i < args.size() ? static_cast<int>(args[i]) : 0; };
    switch (code) {
        case remote::kGetSlaveParameter:
            if (arg(0) == remote::kEstimatedTimeToComplete) {
                if (arg(1) >= kHeads) return 0;
                // Tenths of a second, rounded up so that a run with any time left does not report
                // 0: 20,040 ms gives 201.
                const auto tenths =
                    static_cast<std::uint32_t>(std::ceil(heads_[arg(1)].RemainingMs() / 100.0));
                // This request counts as a read towards the reads a dwell may wait for, as the
                // head status requests do.
                heads_[arg(1)].NoteRead();
                return tenths;
            }
            return Instrument::Call(code, args);
        case remote::kInstrumentStatus:
            // The bits are only ever added: a remote bit already in the configured word stays set
            // even when remote_ is false.
            return options().statusWord | kDualHeadBit | (remote_ ? kRemoteBit : 0);
        case remote::kInstrumentControl:
            return Control(arg(0), arg(1), arg(2));
        case remote::kClearRunProtocol:
            return Clear(arg(0), arg(1));
        case remote::kStoreRunProtocol2:
            return Store(arg(0), arg(1));
        case remote::kHeadStatus2:
            return PutHeadStatus(arg(0), true);
        case remote::kHeadStatus:
            return PutHeadStatus(arg(0), false);
        default:
            return Instrument::Call(code, args);
    }
}

// The protocol is put in its slot first because Start is given the stored one. The result is that
// of Start, which refuses while a run is under way.
bool ThermalCycler::StartAtInstrument(int head, int slot, SimProtocol protocol) {
    if (head < 0 || head >= kHeads || slot < 0 || slot >= kSlots) return false;
    stored_[head][slot] = std::move(protocol);
    return heads_[head].Start(*stored_[head][slot], slot);
}

std::uint32_t ThermalCycler::Store(int head, int slot) {
    if (head >= kHeads || slot >= kSlots) return 0;
    HeadRun& run = heads_[head];
    // A running or paused head takes no new protocol in any slot, while Clear refuses only the
    // slot in use.
    if (run.state() == HeadRun::Running || run.state() == HeadRun::Paused) return 0;
    // The request carries no length, so the whole transfer area is read and the parser has to find
    // the end of the block. If it cannot, the slot keeps what it held.
    auto protocol = ParseProtocolBlock2(ReadMemory(TransferAddress(), REMOTE_TRANSFER_SIZE));
    if (!protocol) return 0;
    stored_[head][slot] = std::move(*protocol);
    return 1;
}

std::uint32_t ThermalCycler::Clear(int head, int slot) {
    if (head >= kHeads || slot >= kSlots) return 0;
    const HeadRun& run = heads_[head];
    if ((run.state() == HeadRun::Running || run.state() == HeadRun::Paused) && run.slot() == slot) return 0;
    stored_[head][slot].reset();
    return 1;
}

std::uint32_t ThermalCycler::Control(int command, int head, int value) {
    // Checked before the command, so even those that concern no single head, such as 0 and 1, are
    // refused when the head is out of range.
    if (head >= kHeads) return 0;
    HeadRun& run = heads_[head];
    bool ok = true;
    switch (command) {
        case 0:
            remote_ = false;
            break;
        case 1:
            remote_ = true;
            break;
        case 2:
            ok = run.Continue();
            break;
        case 3:
            // The order matters: the slot must be in range before it is looked up, and filled
            // before it is dereferenced.
            ok = value < kSlots && stored_[head][value] && run.Start(*stored_[head][value], value);
            break;
        case 4:
            ok = run.Pause();
            break;
        case 5:
            ok = run.Stop();
            break;
        case 6:
            hotStart_ = true;
            break;
        case 7:
            hotStart_ = false;
            break;
        case 8:
            // Commands 8, 9 and 10 select methods 0, 2 and 1, not in ascending order.
            run.SetMethod(0);
            break;
        case 9:
            run.SetMethod(2);
            break;
        case 10:
            run.SetMethod(1);
            break;
        case 13:
            ok = run.AddRepeats(value);
            break;
        case 14:
            ok = run.SetRepeats(value);
            break;
        case 15:
            ok = run.EndDwell();
            break;
        case 16:
            meltPoint_ = true;
            break;
        case 17:
            meltPoint_ = false;
            break;
        default:
            ok = false;
            break;
    }
    return ok ? 1 : 0;
}

// Returns the length of the block left in memory, or 0 for a head out of range. Format 2 takes 5 +
// 2 + 12 + 1 + 4 = 24 bytes, the older layout 5 + 1 + 12 + 1 = 19.
std::uint32_t ThermalCycler::PutHeadStatus(int head, bool format2) {
    if (head >= kHeads) return 0;
    const HeadReport r = heads_[head].Report();
    heads_[head].NoteRead();
    Bytes b{r.runState, r.stepState, r.slot, r.stage, r.step};
    if (format2) {
        Put16(b, r.repeat);
    } else {
        // Only the low byte fits here: repeat 300 is sent as 44.
        b.push_back(static_cast<std::uint8_t>(r.repeat));
    }
    for (std::uint16_t v :
         {r.setpoint, r.dwellTime, r.dwellRemaining, r.temperature, r.temperature2, std::uint16_t{0}}) {
        Put16(b, v);
    }
    b.push_back(r.method);
    if (format2) {
        Put16(b, r.gradientSetpoint);
        Put16(b, r.gradientTemperature);
    }
    WriteMemory(TransferAddress(), b);
    return static_cast<std::uint32_t>(b.size());
}

}  // namespace simulator
