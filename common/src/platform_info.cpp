/*
 * Gathers facts about the machine, the system and the user into one block, writes such a block to
 * a diagnostics sink, and converts a time value into calendar fields. LoadPlatformInfoBlock calls
 * the loaders one after another and goes on after a failure, so a block can be partly filled.
 * LogPlatformInfoBlock asks the system nothing: it words the version from the numbers stored in
 * the block, which is why the formatter knows Windows platforms besides Linux.
 */
#include "common/platform_info.h"

#include "common/failure.h"
#include "common/library_services.h"
#include "common/str_utils.h"
#include "platform/files.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace common {

namespace modSystemInfo {

namespace {

// "6.1.0-13-amd64" gives 6, 1 and 0.
void releaseNumbers(const std::string& release, OSVersionInfoRec& record) {
    // Parts that are absent stay 0, so "5.10" gives 5, 10 and 0.
    int parts[3] = {0, 0, 0};
    std::size_t i = 0;
    for (int k = 0; k < 3 && i < release.size(); ++k) {
        int value = 0;
        bool any = false;
        // The bound keeps the value from overflowing: at most six digits are taken, up to 999999.
        // A seventh digit is then not a dot, so parsing ends there.
        while (i < release.size() && release[i] >= '0' && release[i] <= '9' && value < 100000) {
            value = value * 10 + (release[i++] - '0');
            any = true;
        }
        if (!any) break;
        parts[k] = value;
        if (i < release.size() && release[i] == '.') {
            ++i;
        } else {
            break;
        }
    }
    record.majorVersion = parts[0];
    record.minorVersion = parts[1];
    record.buildNumber = parts[2];
}

}  // namespace

std::int32_t SysInfoGetOSVersionStr(OSVersionInfoRec& record, std::string& text) {
    return Trapped("SysInfoGetOSVersionStr", [&]() -> std::int32_t {
        struct utsname names {};
        // On failure the record and the text keep their previous contents.
        if (::uname(&names) != 0) return errno;
        record.platformId = kPlatformIdLinux;
        releaseNumbers(names.release, record);
        // The version slot holds up to 127 characters.
        record.servicePack = std::string(names.version).substr(0, 127);
        SysInfoFormatOSVersionStr(record, text);
        return 0;
    });
}

void SysInfoFormatOSVersionStr(const OSVersionInfoRec& record, std::string& text) {
    // The platform number selects the naming scheme. For platform 1 only the minor version decides
    // the name; for platform 2, versions up to 4 print their numbers, 5.0 and 5.1 have names, and
    // others such as 6.1 come out as unknown.
    const std::int32_t p = record.platformId;
    const std::int32_t major = record.majorVersion;
    const std::int32_t minor = record.minorVersion;
    std::string name;
    std::string build;
    if (p == 1) {
        name = minor == 0    ? "Windows 95 "
               : minor == 10 ? "Windows 98 "
               : minor == 90 ? "Windows ME "
                             : "Unknown Windows version ";
        build = std::to_string(MBytes::UnsignedToInteger(static_cast<std::uint32_t>(record.buildNumber)));
    } else if (p == 2) {
        if (major <= 4) {
            name = "NT " + std::to_string(major) + "." + std::to_string(minor);
        } else if (major == 5 && minor == 0) {
            name = "Windows 2000 5.0";
        } else if (major == 5 && minor == 1) {
            name = "Windows XP 5.1";
        } else {
            name = "Unknown Windows version ";
        }
        build = std::to_string(record.buildNumber);
    } else if (p == kPlatformIdLinux) {
        name = "Linux " + std::to_string(major) + "." + std::to_string(minor);
        build = std::to_string(record.buildNumber);
    } else {
        // No name or build number can be worded for this platform, so the text shows the raw
        // platform number and skips the common layout below.
        text =
            "Operating System Unknown, Platform ID: " + std::to_string(p) + "  " + "  " + record.servicePack;
        return;
    }
    text = "Operating System: " + name + "  " + "Build Number: " + build + "  " + record.servicePack;
}

std::int32_t SysInfoLoadComputerInfoRec(std::string& computerName) {
    return Trapped("SysInfoLoadComputerInfoRec", [&]() -> std::int32_t {
        // gethostname need not terminate a name it cuts short. The zeroed buffer and the length of
        // one less guarantee the final null.
        char buffer[256] = {};
        if (::gethostname(buffer, sizeof buffer - 1) != 0) return errno;
        // The system names it in UTF-8; the 32-character field holds the program's text.
        computerName = platform::files::FromSystemName(buffer).text.substr(0, 31);
        return 0;
    });
}

std::int32_t SysInfoLoadUserInfoRec(std::string& userName) {
    return Trapped("SysInfoLoadUserInfoRec", [&]() -> std::int32_t {
        // The strings of the passwd entry point into this buffer, so it must live until the name
        // has been copied.
        std::vector<char> buffer(16384);
        struct passwd entry {};
        struct passwd* found = nullptr;
        int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // A user without an entry is no error to getpwuid_r: it returns 0 and a null result, which
        // is reported here as ENOENT.
        if (found == nullptr) {
            userName.clear();
            return error != 0 ? error : ENOENT;
        }
        userName = platform::files::FromSystemName(entry.pw_name).text.substr(0, 513);
        return 0;
    });
}

}  // namespace modSystemInfo

namespace modTCUtilities {

namespace {

SystemInfoRec loadSystemInfo() {
    SystemInfoRec info;
    struct utsname names {};
    // A machine that no branch matches leaves both fields at the record's defaults. The last test
    // ignores the second character, so i386 and i686 are treated alike.
    std::string machine = ::uname(&names) == 0 ? names.machine : "";
    // The architecture and processor numbers of the classic record.
    if (machine == "x86_64") {
        info.processorArchitecture = 9;
        info.processorType = 8664;
    } else if (machine == "aarch64") {
        info.processorArchitecture = 12;
    } else if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") {
        info.processorArchitecture = 0;
        info.processorType = 586;
    }
    // sysconf returns -1 on failure; the checks below turn that into 0 instead of a huge unsigned
    // number.
    long page = ::sysconf(_SC_PAGESIZE);
    long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    info.pageSize = page > 0 ? static_cast<std::uint32_t>(page) : 0;
    info.allocationGranularity = info.pageSize;
    info.numberOfProcessors = processors > 0 ? static_cast<std::uint32_t>(processors) : 0;
    // Shifting a 32-bit 1 by 32 is undefined, so 32 or more processors take the full mask
    // directly. Four processors give binary 1111, and an unknown count of 0 gives an empty mask.
    info.activeProcessorMask =
        info.numberOfProcessors >= 32 ? 0xFFFFFFFFu : (1u << info.numberOfProcessors) - 1u;
    return info;
}

}  // namespace

std::int32_t LoadPlatformInfoBlock(PlatformInfoBlock& block) {
    return Trapped("LoadPlatformInfoBlock", [&]() -> std::int32_t {
        modTOBufferMngr::LoadString(block.programVersion, 25, 7, 0);
        modTOBufferMngr::LoadString(block.firmwareVersion, 25, 8, 0);
        modTOBufferMngr::LoadString(block.remoteVersion, 25, 6, 0);
        modTOBufferMngr::LoadString(block.cameraVersion, 25, 4, 0);
        modTOBufferMngr::LoadString(block.kessrinVersion, 25, 9, 0);
        std::int32_t a = modSystemInfo::SysInfoLoadComputerInfoRec(block.computerName);
        std::string osText;
        std::int32_t b = modSystemInfo::SysInfoGetOSVersionStr(block.osVersion, osText);
        block.systemInfo = loadSystemInfo();
        std::int32_t c = modSystemInfo::SysInfoLoadUserInfoRec(block.userName);
        ClearPIBReserved(block);
        // All steps have run by now, and only one error can be returned: the user name's comes
        // first, then the system version's, then the computer name's.
        return c != 0 ? c : b != 0 ? b : a;
    });
}

void LogPlatformInfoBlock(const PlatformInfoBlock& block, std::int16_t kind, DiagnosticsSink& sink) {
    Silently([&] {
        // Any kind other than 1 or 2 is logged without a label.
        const std::string kindText = kind == 1 ? "(Current)" : kind == 2 ? "(File)" : "";
        sink.AddString("PIB_AVI: " + kindText + " ZeltExe=" + block.programVersion +
                       " InstFirm=" + block.firmwareVersion + " RemDLL=" + block.remoteVersion +
                       " PeloDLL=" + block.cameraVersion + " KessrinDLL=" + block.kessrinVersion);
        sink.AddString("PIB_CUI: CompName=" + block.computerName + " UName=" + block.userName);
        std::string osText;
        modSystemInfo::SysInfoFormatOSVersionStr(block.osVersion, osText);
        sink.AddString("PIB_OSVI: " + osText);
    });
}

}  // namespace modTCUtilities

namespace modTCStd {

namespace {

int monthNumber(const std::string& name) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The match is case-sensitive; 0 means no month, which the caller tests for.
    for (int i = 0; i < 12; ++i) {
        if (name == months[i]) return i + 1;
    }
    return 0;
}

bool wholeNumber(const std::string& text, int& value) {
    // Nine digits at most keep the result within an int. Signs and blanks are refused, and after a
    // bad character the value holds the digits read so far.
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // By the Gregorian rule 2000 is a leap year and 1900 is not. The month must already be 1 to
    // 12, since it indexes the table.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

DateTime TimeValueToDate(std::int32_t value) {
    std::string text;
    modTOBufferMngr::LoadString(text, 30, 5, value);
    std::istringstream fields(text);
    std::vector<std::string> parts;
    for (std::string part; fields >> part;) parts.push_back(part);
    // The fields used are month name, day, hh:mm:ss and year, at positions 1 to 4. The first field
    // is required but not examined.
    if (parts.size() < 5) throw std::out_of_range("time text");
    DateTime date;
    int hour = 0, minute = 0, second = 0;
    const std::string& time = parts[3];
    // The order of the tests matters: the month is known to be valid before daysInMonth uses it,
    // and the time has eight characters before it is indexed or cut up.
    bool recognised =
        (date.month = monthNumber(parts[1])) != 0 && wholeNumber(parts[2], date.day) &&
        wholeNumber(parts[4], date.year) && time.size() == 8 && time[2] == ':' && time[5] == ':' &&
        wholeNumber(time.substr(0, 2), hour) && wholeNumber(time.substr(3, 2), minute) &&
        wholeNumber(time.substr(6, 2), second) && date.year >= 100 && date.year <= 9999 && date.day >= 1 &&
        date.day <= daysInMonth(date.year, date.month) && hour < 24 && minute < 60 && second < 60;
    if (recognised) {
        date.hour = hour;
        date.minute = minute;
        date.second = second;
        return date;
    }
    // Not a date the text could be read as: the value counted from 1970.
    std::time_t t = value;
    // The fallback is in UTC, so 86400 gives 2 January 1970, 00:00:00. The tm fields count years
    // from 1900 and months from 0, hence the additions below.
    std::tm parts70{};
    ::gmtime_r(&t, &parts70);
    return {parts70.tm_year + 1900, parts70.tm_mon + 1, parts70.tm_mday,
            parts70.tm_hour,        parts70.tm_min,     parts70.tm_sec};
}

}  // namespace modTCStd

}  // namespace common
