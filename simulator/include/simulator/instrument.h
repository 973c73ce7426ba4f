// The simulated thermal cycler's side of the serial protocol: it frames the bytes
// it receives by the function-size table, answers them by the echo rules, keeps a
// memory with the transfer buffer, and records every request. It does no I/O and
// takes no lock; the Simulator serves it on a pseudo-terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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

struct InstrumentOptions {
    std::uint32_t firmwareVersion = 2032;  // slave parameter 0
    std::uint32_t transferAddress = 0x4000;
    std::uint32_t memorySize = 0x10000;
    std::uint16_t statusWord = 0;
};

class Instrument {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit Instrument(InstrumentOptions options = {});
    virtual ~Instrument() = default;

    // Takes received bytes; whatever the instrument says in reply is appended to `out`.
    void Receive(const std::uint8_t* data, std::size_t count, Bytes& out);

    // Every complete request received, in order.
    const std::vector<Bytes>& Frames() const { return frames_; }
    void ClearFrames() { frames_.clear(); }

    // The next `times` requests of `code` (any code when -1) meet `fault`.
    void InjectFault(Fault fault, int code = -1, int times = 1);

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

    // Length of the frame at the start of pending_, or 0 while it is incomplete.
    std::size_t CompleteFrameLength() const;
    Bytes Answer(const Bytes& frame);
    void ApplyFault(std::uint8_t code, Bytes& answer);

    InstrumentOptions options_;
    Bytes memory_;
    Bytes pending_;
    std::vector<Bytes> frames_;
    std::deque<PendingFault> faults_;
};

}  // namespace simulator
