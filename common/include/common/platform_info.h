// What the program runs on: the versions of the program, the libraries and the
// instrument firmware, the computer, the operating system and the user. Filled at
// start-up, at every diagnostics header, and stored in every optical data file.
#pragma once

#include "common/diagnostics.h"

#include <cstdint>
#include <string>

namespace common {

// Operating-system version. Platform ids: 1 and 2 the two Windows families that
// data files from earlier systems carry, 4 Linux.
struct OSVersionInfoRec {
    std::int32_t majorVersion = 0;
    std::int32_t minorVersion = 0;
    std::int32_t buildNumber = 0;
    std::int32_t platformId = 0;
    std::string servicePack;
};
inline constexpr std::int32_t kPlatformIdLinux = 4;

struct SystemInfoRec {
    std::uint16_t processorArchitecture = 0;
    std::uint16_t reserved = 0;
    std::uint32_t pageSize = 0;
    std::uint32_t minimumApplicationAddress = 0;
    std::uint32_t maximumApplicationAddress = 0;
    std::uint32_t activeProcessorMask = 0;
    std::uint32_t numberOfProcessors = 0;
    std::uint32_t processorType = 0;
    std::uint32_t allocationGranularity = 0;
    std::uint16_t processorLevel = 0;
    std::uint16_t processorRevision = 0;
};

struct PlatformInfoBlock {
    std::string programVersion;
    std::string firmwareVersion;
    std::string remoteVersion;
    std::string cameraVersion;
    std::string kessrinVersion;
    std::string computerName;
    OSVersionInfoRec osVersion;
    SystemInfoRec systemInfo;
    std::string userName;
    std::int32_t reserved = 0;
};

namespace modSystemInfo {
// 0, or the system's error code (the record is then left alone).
std::int32_t SysInfoGetOSVersionStr(OSVersionInfoRec& record, std::string& text);
void SysInfoFormatOSVersionStr(const OSVersionInfoRec& record, std::string& text);
std::int32_t SysInfoLoadComputerInfoRec(std::string& computerName);
std::int32_t SysInfoLoadUserInfoRec(std::string& userName);
}  // namespace modSystemInfo

namespace modTCUtilities {
// 0, or the code of the last failing system query (user, then OS, then computer).
std::int32_t LoadPlatformInfoBlock(PlatformInfoBlock& block);
inline void ClearPIBReserved(PlatformInfoBlock& block) {
    block.reserved = 0;
}
// Three lines "PIB_AVI: ", "PIB_CUI: ", "PIB_OSVI: "; kind 1 "(Current)", 2 "(File)".
void LogPlatformInfoBlock(const PlatformInfoBlock& block, std::int16_t kind,
                          DiagnosticsSink& sink = Diagnostics());
}  // namespace modTCUtilities

namespace modTCStd {
struct DateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const DateTime&) const = default;
};
// The local date and time of a library time value (seconds since 1970), read from
// the library's time text. A value without a text (0) is a run-time fault for the
// caller's trap.
DateTime TimeValueToDate(std::int32_t value);
}  // namespace modTCStd

}  // namespace common
