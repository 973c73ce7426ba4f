/*
 * Reads dotted version numbers, compares them part by part, and checks the installed libraries and
 * the instrument firmware against the lowest versions accepted. The check stops at the first
 * component that falls short and returns the status of the error raised for it. Which minimum
 * applies, and whether firmware is looked at, depends on the emulation mode asked of the library
 * first.
 */
#include "common/version_checks.h"

#include "common/failure.h"
#include "common/library_services.h"
#include "common/raisers.h"
#include "common/str_utils.h"

#include <limits>
#include <vector>

namespace common::modTCUtilities {

namespace {

// The parts of a dotted decimal version; nothing when a part is empty or not digits.
std::optional<std::vector<long long>> versionParts(const std::string& text) {
    std::vector<long long> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = text.find('.', start);
        std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Twelve digits fit easily in a long long, so the sum below cannot overflow. Empty text
        // has one empty part and is refused too.
        if (part.empty() || part.size() > 12) return std::nullopt;
        long long value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        parts.push_back(value);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

// A version that cannot be read counts as too old.
bool atLeast(const std::string& found, const std::string& required) {
    std::optional<int> order = CompareVersionTexts(found, required);
    return order.has_value() && *order >= 0;
}

}  // namespace

std::int32_t VersionStrToLong(std::int32_t& value, const std::string& text) {
    return Trapped("VersionStrToLong", [&] {
        std::string digits = text;
        while (modStrHandling::ReplaceSubstring(digits, ".", "", 1) != 0) {
        }
        if (digits.empty()) RaiseRunTime(13, "VersionStrToLong");
        long long number = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') RaiseRunTime(13, "VersionStrToLong");
            number = number * 10 + (c - '0');
            // Testing after each digit stops a long text before the 64-bit sum could overflow.
            if (number > std::numeric_limits<std::int32_t>::max()) RaiseRunTime(6, "VersionStrToLong");
        }
        value = static_cast<std::int32_t>(number);
        return 0;
    });
}

std::optional<int> CompareVersionTexts(const std::string& a, const std::string& b) {
    auto pa = versionParts(a);
    auto pb = versionParts(b);
    if (!pa || !pb) return std::nullopt;
    const std::size_t n = pa->size() > pb->size() ? pa->size() : pb->size();
    for (std::size_t i = 0; i < n; ++i) {
        long long x = i < pa->size() ? (*pa)[i] : 0;
        long long y = i < pb->size() ? (*pb)[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::int32_t VerifyVersionNumbers(const PlatformInfoBlock& block) {
    const std::string procedure = "VerifyVersionNumbers";
    return Trapped(procedure, [&] {
        std::int32_t mode = 0;
        Library().QueryEmulationMode(mode);
        const bool emulated = (mode & 2) != 0;
        const std::string requiredRemote = emulated ? "2.0.0.46" : "2.0.0.7";
        const std::string requiredKessrin = "1.0.0.210";
        const std::string requiredFirmware = "2.032";
        if (!atLeast(block.remoteVersion, requiredRemote)) {
            return modRaiseErr::Raise_ERROR_DLL_VERSION(procedure, "Remote.dll", block.remoteVersion,
                                                        requiredRemote, true);
        }
        if (!atLeast(block.kessrinVersion, requiredKessrin)) {
            return modRaiseErr::Raise_ERROR_DLL_VERSION(procedure, "Kessrin.dll", block.kessrinVersion,
                                                        requiredKessrin, true);
        }
        const std::string& firmware = block.firmwareVersion;
        // Firmware "0.000" skips the check, while "9.010" is refused by name because it would pass
        // as higher than 2.032.
        if (!emulated && firmware != "0.000" &&
            (firmware == "9.010" || !atLeast(firmware, requiredFirmware))) {
            return modRaiseErr::Raise_ERROR_FIRMWARE_VERSION(procedure, 1, firmware, requiredFirmware, true);
        }
        return 0;
    });
}

}  // namespace common::modTCUtilities
