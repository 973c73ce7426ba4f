// The port layer: search, open and close, raw writes and reads, drains, the log.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "link.h"
#include "link_log.h"
#include "platform/files.h"
#include "remote/function_table.h"
#include "remote/remote.h"

namespace remote {

Link::Link(PortDriver& driver, platform::Clock& clock, std::string logFile)
    : driver_(&driver), clock_(&clock), logFile_(std::move(logFile)) {}

bool Link::AppendLog(const std::string& text) {
    return AppendLogLine(text, logFile_);
}

std::string Link::Now() const {
    return CtimeText(clock_->WallSeconds());
}

std::int32_t Link::ScanCommPorts() {
    scanning_ = 1;
    AppendLog("----------------");
    for (int index = 0; index < kPortCount && !abandoned_; ++index) {
        searchPort_ = index;
        clock_->SleepMs(1000);
        if (abandoned_) break;
        if (InitRemoteComm(static_cast<std::int32_t>(kScanBaud), index) == 0) continue;
        ClearLinkError();
        clock_->SleepMs(1000);
        auto version = static_cast<std::int32_t>(RemoteCall(kGetSlaveParameter, kFirmwareVersion, 0));
        if (GetLinkError() != 0 || version <= 0) {
            CloseCommPort();
            continue;
        }
        selectedPort_ = index;
        scanning_ = 0;
        return 1;
    }
    scanning_ = 0;
    return 0;
}

std::int32_t Link::InitRemoteComm(std::int32_t baud, std::int32_t portIndex) {
    if (scanning_ == 0) {
        // Outside the search the port is never moved: an open port answers 1. Only
        // when asked to (Initialize Instrument) is a port whose device has gone (an
        // instrument restarted, a USB adapter pulled out and plugged back), or none
        // opened at all, opened again: the port the search chose, else the one asked
        // for. Whether an instrument answers there is the caller's next question.
        if (portOpen_ != 0 && !HungUp()) return 1;
        if ((portIndex & REMOTE_OPEN_AGAIN) == 0) return 0;
        const std::int32_t asked = portIndex & ~REMOTE_OPEN_AGAIN;
        const std::int32_t port = selectedPort_ >= 0 ? selectedPort_ : asked;
        AppendLog("InitRemoteComm called\n");
        if (!OpenCommPort(static_cast<std::uint32_t>(baud), port)) return 0;
        selectedPort_ = port;
        // The instrument at the end of the line may have started afresh.
        transferAddress_ = 0;
        return 1;
    }
    AppendLog("InitRemoteComm called\n");
    return OpenCommPort(static_cast<std::uint32_t>(baud), portIndex) ? 1 : 0;
}

bool Link::OpenCommPort(std::uint32_t baud, std::int32_t portIndex) {
    if (logFileAtOpen_) logFile_ = logFileAtOpen_();
    AppendLog("OpenCommPort called @" + Now() + " (" + kLibraryVersionText + ")\n");
    if (handle_ >= 0) {
        AppendLog("Calling CloseCommPort from OpenCommPort\n");
        CloseCommPort();
    }
    const unsigned portNumber = static_cast<unsigned>(portIndex) + 1;
    std::string device = ComPortDevice(portIndex);
    // The log is the program's text; the device is named in the system's bytes.
    AppendLog(platform::files::FromSystemPath(device));
    int handle = device.empty() ? -1 : driver_->Open(device);
    if (handle < 0) {
        AppendLog("\nOpen comm port failed.\n");
        return false;
    }
    handle_ = handle;

    char mode[64];
    std::snprintf(mode, sizeof mode, "COM%u:%lu,n,8,1", portNumber, static_cast<unsigned long>(baud));
    LineSettings settings;
    if (!BuildLineSettings(mode, settings)) {
        AppendLog("\nBuildCommDCB error.\n");
        return false;
    }
    char line[80];
    std::snprintf(line, sizeof line, "COM%u opened at baudrate %lu\n", portNumber,
                  static_cast<unsigned long>(baud));
    AppendLog(line);
    if (!driver_->SetTimeouts(handle_)) {
        AppendLog("\nSetCommTimeouts failed\n");
        return false;
    }
    if (!driver_->SetLineSettings(handle_, settings)) AppendLog("\nSetCommState failed \n");
    if (!driver_->GetProperties(handle_)) AppendLog("\nGetCommProperties failed \n");
    if (!driver_->SetQueues(handle_, 512, 512)) AppendLog("\nSetUpComm failed \n");
    if (!driver_->SetEventMask(handle_)) AppendLog("\nSetCommMask failed \n");
    portOpen_ = 1;
    std::snprintf(line, sizeof line, "Comm Handle is %u\n", static_cast<unsigned>(handle_));
    AppendLog(line);
    return true;
}

bool Link::CloseCommPort() {
    if (handle_ < 0) return false;
    AppendLog("Comm port closed @" + Now() + "\n");
    bool closed = driver_->Close(handle_);
    handle_ = -1;
    portOpen_ = 0;
    return closed;
}

void Link::Reset() {
    CloseCommPort();
    selectedPort_ = -1;
    lastLinkError_ = 0;
    transferAddress_ = 0;
    asking_ = REMOTE_ASKING_OFF;
}

int Link::ReadPortByte(std::uint8_t& byte) {
    if (handle_ < 0 || abandoned_) return 0;
    return driver_->Read(handle_, &byte, 1) == 1 ? 1 : 0;
}

bool Link::DrainInput() {
    if (handle_ < 0) return true;
    for (int discarded = 0; discarded <= kDrainBudget; ++discarded) {
        std::uint8_t byte = 0;
        long n = driver_->ReadStale(handle_, &byte, 1);
        if (n == 0) return true;
        if (n < 0) return false;
    }
    return false;
}

bool Link::WritePortBytes(const std::uint8_t* bytes, std::size_t count) {
    if (count > 256 || portOpen_ == 0) return false;
    if (!DrainInput()) return false;
    std::size_t sent = 0;
    int idle = 0;
    while (sent < count) {
        long n = driver_->Write(handle_, bytes + sent, count - sent);
        if (n < 0) return false;
        if (n == 0 && ++idle >= kWriteBudget) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace remote
