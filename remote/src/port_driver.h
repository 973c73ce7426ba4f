// The platform's serial-port operations, as the link layer needs them. The link
// never talks to the operating system itself, so tests can hand it a driver that
// fails any step, counts read calls or serves scripted bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace remote {

struct LineSettings {
    std::uint32_t baud = 0;
    char parity = 'n';
    int dataBits = 8;
    int stopBits = 1;
};

// Parses a mode text "COM<n>:<baud>,<parity>,<data bits>,<stop bits>". False for
// malformed text or a baud rate the platform cannot set.
bool BuildLineSettings(const std::string& mode, LineSettings& out);

class PortDriver {
public:
    virtual ~PortDriver() = default;

    // Opens the device for reading and writing, not shared. Answers a handle >= 0, or -1.
    virtual int Open(const std::string& device) = 0;
    virtual bool Close(int handle) = 0;
    // Reads are bounded by the driver's short read wait (about 10 ms).
    virtual bool SetTimeouts(int handle) = 0;
    virtual bool SetLineSettings(int handle, const LineSettings& settings) = 0;
    virtual bool GetProperties(int handle) = 0;
    virtual bool SetQueues(int handle, std::uint32_t inBytes, std::uint32_t outBytes) = 0;
    virtual bool SetEventMask(int handle) = 0;

    // One read call: waits at most the read wait for data, then answers the bytes
    // read (0 when none arrived), or -1 on a failure of the device.
    virtual long Read(int handle, std::uint8_t* buffer, std::size_t count) = 0;
    // One read call of the drains, for bytes left on the line before a request: as
    // Read, but its wait (the stale-byte wait) may be shorter.
    virtual long ReadStale(int handle, std::uint8_t* buffer, std::size_t count) = 0;
    // One write call: answers the bytes written (0 when the line took none within
    // the wait), or -1 on a failure of the device.
    virtual long Write(int handle, const std::uint8_t* bytes, std::size_t count) = 0;
    // True when the device behind the handle is gone: the line hung up (the other
    // end of a pseudo-terminal closed, a USB adapter pulled out). Never waits.
    virtual bool HungUp(int handle) = 0;
};

// The real driver: termios in raw mode, exclusive open, no flow control; the
// short read and write waits use poll(). Reads and writes wait the driver's own
// wait, so an answer is awaited the link's full budget of reads. The drains' wait
// for stale bytes is set when the time-outs are applied: the driver's own, or a
// shorter one named in PARVEX_COM_READ_WAIT_MS (milliseconds), for a line that
// never leaves bytes late.
class PosixPortDriver final : public PortDriver {
public:
    explicit PosixPortDriver(int waitMs = 10) : waitMs_(waitMs), staleWaitMs_(waitMs) {}

    int Open(const std::string& device) override;
    bool Close(int handle) override;
    bool SetTimeouts(int handle) override;
    bool SetLineSettings(int handle, const LineSettings& settings) override;
    bool GetProperties(int handle) override;
    bool SetQueues(int handle, std::uint32_t inBytes, std::uint32_t outBytes) override;
    bool SetEventMask(int handle) override;
    long Read(int handle, std::uint8_t* buffer, std::size_t count) override;
    long ReadStale(int handle, std::uint8_t* buffer, std::size_t count) override;
    long Write(int handle, const std::uint8_t* bytes, std::size_t count) override;
    bool HungUp(int handle) override;

    // The wait of every read and write call, stale or not; tests shorten it.
    void SetWaitMs(int ms) { waitMs_ = staleWaitMs_ = ms; }
    int WaitMs() const { return waitMs_; }
    int StaleWaitMs() const { return staleWaitMs_; }

private:
    long read(int handle, std::uint8_t* buffer, std::size_t count, int waitMs);

    int waitMs_;
    int staleWaitMs_;
};

}  // namespace remote
