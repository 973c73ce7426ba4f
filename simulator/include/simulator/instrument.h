// The simulated thermal cycler's side of the serial protocol: it frames the bytes
// it receives by the function-size table, answers them by the echo rules, keeps a
// memory with the transfer buffer, and records every request. It does no I/O and
// takes no lock; the Simulator serves it on a pseudo-terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace simulator {

// Ways the next answer can go wrong.
enum class Fault {
    Silence,           // no answer at all
    WrongEcho,         // the first byte is not the code
    ShortData,         // the answer's last byte is missing
    BadClosingEcho,    // the closing echo is another byte
    StrayBeforeReply,  // stray bytes come before the echo
};

// The ask whose answer is held: the `count`th frame of function `code` (of any
// function when -1; with `arg` as its first argument, unless -1) from the moment the
// hold is set. From it on the
// instrument answers nothing and hears nothing, as with its cable pulled right
// after that frame reached it. The frame itself is carried out at once, or, with
// `carryOutLater`, only when CarryOutHeld says so.
struct HeldAnswer {
    int code = -1;
    int arg = -1;
    int count = 1;
    bool carryOutLater = false;
};

struct InstrumentOptions {
    std::uint32_t firmwareVersion = 2032;  // slave parameter 0
    std::uint32_t transferAddress = 0x4000;
    std::uint32_t memorySize = 0x10000;
    std::uint16_t statusWord = 0;
};

// What became of a frame that reached the instrument.
enum class Heard {
    Answered,  // carried out and answered (or met an injected fault)
    Held,      // the held frame: from it on nothing is answered
    Unheard,   // lost on the way: the answers held, or the cable pulled
};

class Instrument {
public:
    using Bytes = std::vector<std::uint8_t>;
    using FrameWatcher = std::function<void(const Bytes& frame, Heard heard)>;

    explicit Instrument(InstrumentOptions options = {});
    virtual ~Instrument() = default;

    // Takes received bytes; whatever the instrument says in reply is appended to `out`.
    void Receive(const std::uint8_t* data, std::size_t count, Bytes& out);

    // Bytes sent while the instrument hears nothing: framed for the watcher, then lost.
    void Overhear(const std::uint8_t* data, std::size_t count);
    // Told of every frame that reaches the instrument, heard or not, as it is framed.
    void WatchFrames(FrameWatcher watcher) { watcher_ = std::move(watcher); }

    // Every complete request received, in order.
    const std::vector<Bytes>& Frames() const { return frames_; }
    void ClearFrames() { frames_.clear(); }

    // The next `times` requests of `code` (any code when -1) meet `fault`.
    void InjectFault(Fault fault, int code = -1, int times = 1);

    // From the frame `hold` names on, nothing is answered or carried out until EndHold.
    void HoldAnswers(const HeldAnswer& hold);
    // The held frame that waits to be carried out (`carryOutLater`) is carried out
    // now; its answer is not sent. False when none waits.
    bool CarryOutHeld();
    // The instrument hears and answers again.
    void EndHold();
    // A frame was held and nothing is answered since.
    bool Holding() const { return holding_; }

    void SetFirmwareVersion(std::uint32_t version) { options_.firmwareVersion = version; }
    void SetStatusWord(std::uint16_t status) { options_.statusWord = status; }
    std::uint32_t TransferAddress() const { return options_.transferAddress; }

    // Instrument memory; bytes outside it read as 0 and are not written.
    Bytes ReadMemory(std::uint32_t address, std::size_t count) const;
    void WriteMemory(std::uint32_t address, const Bytes& bytes);

protected:
    // The result value of a table-driven function (codes 2 and up); `args` holds
    // the argument values in order.
    virtual std::uint32_t Call(int code, const std::vector<std::uint32_t>& args);
    const InstrumentOptions& options() const { return options_; }

private:
    struct PendingFault {
        Fault fault;
        int code;
        int times;
    };

    // Length of the frame at the start of `bytes`, or 0 while it is incomplete.
    static std::size_t CompleteFrameLength(const Bytes& bytes);
    // Takes the next complete frame off the start of `bytes`; false while there is none.
    static bool NextFrame(Bytes& bytes, Bytes& frame);
    void Tell(const Bytes& frame, Heard heard) const {
        if (watcher_) watcher_(frame, heard);
    }
    Bytes Answer(const Bytes& frame);
    void ApplyFault(std::uint8_t code, Bytes& answer);
    bool HoldsAnswerTo(const Bytes& frame);

    InstrumentOptions options_;
    Bytes memory_;
    Bytes pending_;
    Bytes unheard_;
    FrameWatcher watcher_;
    std::vector<Bytes> frames_;
    std::deque<PendingFault> faults_;
    std::optional<HeldAnswer> hold_;
    bool holding_ = false;
    std::optional<Bytes> held_;
};

}  // namespace simulator
