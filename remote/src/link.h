// The serial link to the thermal cycler: the port layer (search, open, close, raw
// writes and reads, drains, log) and the request/response protocol on top of it
// (table-driven calls, memory transfers, the transfer buffer, the link error).
//
// One Link serves the whole process through the C exports; tests build their own
// over a driver and a clock of their choosing.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "link_log.h"
#include "platform/clock.h"
#include "platform/com_ports.h"
#include "port_driver.h"
#include "remote/records.h"
#include "remote/remote.h"

namespace remote {

// Read calls one response may spend; with ~10 ms reads about 10 s of silence.
inline constexpr int kReadBudget = 1000;
// Nor more than this, however late a busy machine returns from each read.
inline constexpr std::int64_t kReadBudgetMs = 10000;
// Write calls that may make no progress before a write gives up (~10 s).
inline constexpr int kWriteBudget = 1000;
// Bytes a drain may discard before it gives up: ~10 s of a line that never falls
// silent at 57600 baud (5760 bytes a second).
inline constexpr int kDrainBudget = 57600;

inline constexpr std::uint32_t kScanBaud = 57600;
inline constexpr int kPortCount = platform::kComPortCount;

using platform::ComPortDevice;

class Link {
public:
    Link(PortDriver& driver, platform::Clock& clock, std::string logFile = kLogFileName);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    void SetDriver(PortDriver& driver) { driver_ = &driver; }
    void SetClock(platform::Clock& clock) { clock_ = &clock; }
    void SetLogFile(std::string file) {
        logFile_ = std::move(file);
        logFileAtOpen_ = nullptr;
    }
    // The log file looked up again each time a port is opened (the program folder
    // may have been chosen after the library was loaded).
    void SetLogFileAtOpen(std::function<std::string()> lookUp) { logFileAtOpen_ = std::move(lookUp); }
    const std::string& LogFile() const { return logFile_; }

    // ---- port layer ----
    std::int32_t ScanCommPorts();
    std::int32_t InitRemoteComm(std::int32_t baud, std::int32_t portIndex);
    bool OpenCommPort(std::uint32_t baud, std::int32_t portIndex);
    bool CloseCommPort();
    bool WritePortBytes(const std::uint8_t* bytes, std::size_t count);
    // One read call of one byte: 1 when a byte came, else 0.
    int ReadPortByte(std::uint8_t& byte);
    // Discards input until a read returns nothing; false when the line would not
    // fall silent within the drain budget or the device failed.
    bool DrainInput();
    bool AppendLog(const std::string& text);

    std::int32_t SelectedPort() const { return selectedPort_; }
    bool PortOpen() const { return portOpen_ != 0; }
    // A port is held but its device is gone (hung up); the next InitRemoteComm opens it again.
    bool HungUp() const { return handle_ >= 0 && driver_->HungUp(handle_); }
    bool Scanning() const { return scanning_ != 0; }
    // The port index the search tries, or last tried; -1 before any search. Safe
    // to read from another thread while the search runs.
    int SearchPort() const { return searchPort_; }
    // Ends a running search early: no further port is tried and reads return at
    // once (the library is being unloaded).
    void Abandon() { abandoned_ = true; }
    // Back to the state of a freshly loaded library (the port closed, no choice,
    // no link error, no transfer address, the asking latch off), so that a search can run again.
    void Reset();

    // ---- request/response protocol ----
    std::uint32_t RemoteCall(int code, std::int32_t a1 = 0, std::int32_t a2 = 0, std::int32_t a3 = 0);
    bool WriteMemoryChunk(const std::uint8_t* bytes, std::uint32_t address, std::uint16_t count);
    bool ReadMemoryChunk(std::uint32_t address, std::uint8_t* destination, std::uint16_t count);
    bool WriteRemoteMemory(const std::uint8_t* bytes, std::uint32_t address, std::uint16_t count);
    bool ReadRemoteMemory(std::uint32_t address, std::uint8_t* destination, std::uint16_t count);
    // Result 1 on success, 0 on failure.
    std::int32_t WriteTransferBuffer(std::size_t count, const std::uint8_t* bytes);
    std::int32_t ReadTransferBuffer(std::size_t count, std::uint8_t* destination);

    void RecordLinkError(std::int32_t code);
    std::int32_t ClearLinkError();

    // The asking latch (remote.h): armed, the first failed exchange stops every later one.
    std::int32_t SetAskingLatch(std::int32_t state) { return asking_.exchange(state); }
    std::int32_t AskingLatch() const { return asking_; }
    std::int32_t GetLinkError() const { return lastLinkError_; }

    std::array<std::uint8_t, REMOTE_TRANSFER_SIZE>& TransferImage() { return transferImage_; }
    std::uint32_t TransferAddress() const { return transferAddress_; }

private:
    void BeginRequest(std::uint8_t code);
    void AppendRequestBytes(int size);
    // Code, address and count of a memory chunk; false (and the chunk's link error)
    // for a count beyond the message buffer.
    bool BeginMemoryRequest(std::uint8_t code, std::uint32_t address, std::uint16_t count);
    bool ExchangeRequest(int resultSize);
    // The exchange failed with `code`: an armed latch stops.
    void StopAsking(std::int32_t code);
    bool ReadResponse(std::uint8_t code, std::size_t count);
    bool ReadEcho(std::uint8_t code, int& budget, std::int64_t until, std::size_t at);
    bool EnsureTransferAddress();
    void LogLinkError(std::int32_t code);
    std::string Now() const;

    PortDriver* driver_;
    platform::Clock* clock_;
    std::string logFile_;
    std::function<std::string()> logFileAtOpen_;

    int handle_ = -1;
    std::int32_t portOpen_ = 0;
    std::int32_t scanning_ = 0;
    std::int32_t selectedPort_ = -1;
    std::atomic<int> searchPort_{-1};
    std::atomic<bool> abandoned_{false};

    std::array<std::uint8_t, 256> request_{};
    std::size_t requestCount_ = 0;
    std::uint32_t valueRegister_ = 0;
    std::int16_t currentFunction_ = 0;
    std::int32_t lastLinkError_ = 0;
    std::atomic<std::int32_t> asking_{REMOTE_ASKING_OFF};
    std::array<std::uint8_t, REMOTE_TRANSFER_SIZE> transferImage_{};
    std::uint32_t transferAddress_ = 0;
};

}  // namespace remote
