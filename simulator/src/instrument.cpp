/*
 * Cuts a stream of bytes into requests and builds the reply to each. Receive gathers bytes in
 * pending_ until NextFrame can take a whole frame off them, records it, checks it against the
 * hold, carries it out through Answer and lets ApplyFault spoil the finished reply. Answer serves
 * the two memory codes itself and passes the rest to the virtual Call. Once a hold has matched,
 * Receive hands its bytes to Overhear, which frames them in a buffer of its own without acting on
 * them, until EndHold empties both buffers.
 */
#include "simulator/instrument.h"

#include <algorithm>

#include "remote/function_table.h"

namespace simulator {
namespace {

constexpr std::uint8_t kStrayBytes[] = {0xA5, 0x5A, 0xC3};

// The first byte is the most significant: 0x07, 0xF0 gives 2032.
std::uint32_t BigEndian(const std::uint8_t* p, int size) {
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

Instrument::Instrument(InstrumentOptions options) : options_(options), memory_(options.memorySize, 0) {}

// Faults queue up, and a request meets the oldest one that fits its code. A `times` of 0 still
// spoils one request, because ApplyFault counts down before it tests.
void Instrument::InjectFault(Fault fault, int code, int times) {
    faults_.push_back({fault, code, times});
}

Instrument::Bytes Instrument::ReadMemory(std::uint32_t address, std::size_t count) const {
    Bytes out(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        // Added in 64 bits so that a range running past the top of the address space falls outside
        // the memory instead of wrapping round to address 0.
        std::uint64_t at = std::uint64_t{address} + i;
        if (at < memory_.size()) out[i] = memory_[at];
    }
    return out;
}

void Instrument::WriteMemory(std::uint32_t address, const Bytes& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::uint64_t at = std::uint64_t{address} + i;
        if (at < memory_.size()) memory_[at] = bytes[i];
    }
}

// Needs a non-empty buffer whose first byte is below kFunctionCount, since that byte indexes the
// table; NextFrame checks both.
std::size_t Instrument::CompleteFrameLength(const Bytes& bytes) {
    const std::uint8_t code = bytes[0];
    std::size_t length = 0;
    if (code == remote::kWriteMemory) {
        if (bytes.size() < 7) return 0;
        // Code, four address bytes and two count bytes come before the data, so a count of 3 makes
        // a frame of 10 bytes.
        length = 7 + BigEndian(&bytes[5], 2);
    } else if (code == remote::kReadMemory) {
        length = 7;
    } else {
        length = 1 + static_cast<std::size_t>(remote::kFunctionSizeTable[code].ArgBytes());
    }
    return bytes.size() >= length ? length : 0;
}

bool Instrument::NextFrame(Bytes& bytes, Bytes& frame) {
    while (!bytes.empty()) {
        if (bytes[0] >= remote::kFunctionCount) {
            bytes.erase(bytes.begin());  // not a function code: the instrument ignores it
            continue;
        }
        const std::size_t length = CompleteFrameLength(bytes);
        if (length == 0) return false;
        frame.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        return true;
    }
    return false;
}

void Instrument::Overhear(const std::uint8_t* data, std::size_t count) {
    unheard_.insert(unheard_.end(), data, data + count);
    Bytes frame;
    while (NextFrame(unheard_, frame)) Tell(frame, Heard::Unheard);
}

void Instrument::HoldAnswers(const HeldAnswer& hold) {
    hold_ = hold;
}

bool Instrument::CarryOutHeld() {
    if (!held_) return false;
    const Bytes frame = *held_;
    held_.reset();
    Answer(frame);
    return true;
}

// Half-received frames go too, so the next byte to arrive is read as the start of a frame. A frame
// waiting in held_ stays, and CarryOutHeld can still run it afterwards.
void Instrument::EndHold() {
    hold_.reset();
    holding_ = false;
    pending_.clear();
    unheard_.clear();
}

// Counts down on each match, so it must be called once per frame: with a count of 3 the first two
// matches return false and the third true. The argument is compared only when a code is given as
// well.
bool Instrument::HoldsAnswerTo(const Bytes& frame) {
    if (!hold_ || (hold_->code >= 0 && frame[0] != hold_->code)) return false;
    if (hold_->code >= 0 && hold_->arg >= 0) {
        if (frame[0] <= remote::kReadMemory) return false;
        const remote::FunctionSizes& sizes = remote::kFunctionSizeTable[frame[0]];
        if (sizes.ArgCount() == 0 ||
            BigEndian(&frame[1], sizes.args[0]) != static_cast<std::uint32_t>(hold_->arg))
            return false;
    }
    return --hold_->count <= 0;
}

void Instrument::Receive(const std::uint8_t* data, std::size_t count, Bytes& out) {
    // Held: what arrives is lost, as on a pulled cable.
    if (holding_) {
        Overhear(data, count);
        return;
    }
    pending_.insert(pending_.end(), data, data + count);
    Bytes frame;
    while (NextFrame(pending_, frame)) {
        frames_.push_back(frame);
        if (HoldsAnswerTo(frame)) {
            const bool later = hold_->carryOutLater;
            // The hold is used up here, so carryOutLater has to be read before this.
            hold_.reset();
            holding_ = true;
            Tell(frame, Heard::Held);
            // What came with it is lost as well.
            Overhear(pending_.data(), pending_.size());
            pending_.clear();
            if (later) {
                held_ = frame;
            } else {
                // Run for its effect alone; the reply is dropped.
                Answer(frame);
            }
            return;
        }
        Tell(frame, Heard::Answered);
        Bytes answer = Answer(frame);
        ApplyFault(frame[0], answer);
        out.insert(out.end(), answer.begin(), answer.end());
    }
}

Instrument::Bytes Instrument::Answer(const Bytes& frame) {
    const std::uint8_t code = frame[0];
    if (code == remote::kWriteMemory) {
        WriteMemory(BigEndian(&frame[1], 4), Bytes(frame.begin() + 7, frame.end()));
        return {code, code};
    }
    if (code == remote::kReadMemory) {
        Bytes answer{code};
        Bytes data = ReadMemory(BigEndian(&frame[1], 4), BigEndian(&frame[5], 2));
        answer.insert(answer.end(), data.begin(), data.end());
        answer.push_back(code);
        return answer;
    }
    const remote::FunctionSizes& sizes = remote::kFunctionSizeTable[code];
    std::vector<std::uint32_t> args;
    std::size_t at = 1;
    for (int i = 0; i < sizes.ArgCount(); ++i) {
        args.push_back(BigEndian(&frame[at], sizes.args[i]));
        at += sizes.args[i];
    }
    const std::uint32_t value = Call(code, args);
    Bytes answer{code};
    if (sizes.result == 0) {
        answer.push_back(code);
    } else {
        // The result goes out most significant byte first, and no closing echo follows it.
        for (int i = sizes.result - 1; i >= 0; --i)
            answer.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return answer;
}

std::uint32_t Instrument::Call(int code, const std::vector<std::uint32_t>& args) {
    switch (code) {
        case remote::kGetSlaveParameter:
            if (args[0] == remote::kFirmwareVersion) return options_.firmwareVersion;
            if (args[0] == remote::kTransferAddress) return options_.transferAddress;
            return 0;
        case remote::kInstrumentStatus:
            return options_.statusWord;
        default:
            return 0;
    }
}

// Runs after Answer, so even a silenced request has had its effect.
void Instrument::ApplyFault(std::uint8_t code, Bytes& answer) {
    auto it = std::find_if(faults_.begin(), faults_.end(),
                           [code](const PendingFault& f) { return f.code < 0 || f.code == code; });
    if (it == faults_.end()) return;
    // Copied first, because the erase below invalidates the iterator.
    const Fault fault = it->fault;
    if (--it->times <= 0) faults_.erase(it);
    // Memory codes and functions without a result end their reply with the code again. For other
    // functions BadClosingEcho changes nothing, yet it is used up all the same.
    const bool closingEcho = code <= remote::kReadMemory || remote::kFunctionSizeTable[code].result == 0;
    switch (fault) {
        case Fault::Silence:
            answer.clear();
            break;
        case Fault::WrongEcho:
            answer[0] = static_cast<std::uint8_t>(code + 1);
            break;
        case Fault::ShortData:
            answer.pop_back();
            break;
        case Fault::BadClosingEcho:
            if (closingEcho) answer.back() = static_cast<std::uint8_t>(code ^ 0xFF);
            break;
        case Fault::StrayBeforeReply:
            answer.insert(answer.begin(), std::begin(kStrayBytes), std::end(kStrayBytes));
            break;
    }
}

}  // namespace simulator
