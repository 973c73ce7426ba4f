/*
 * Converts between well indexes, row and column numbers and well names on a plate of 12 columns,
 * and between fluor codes, indexes and dye layers. It also creates identified ini files, logs
 * refused well factors, formats times and lists camera exposure times. Two numbering schemes meet
 * here: plain row and column arguments count from 1, while RowColPair and well indexes count from
 * 0. Status results use 0 for success, and most conversions are pure calculations without shared
 * state.
 */
#include "common/wells.h"

#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/library_clock.h"
#include "platform/files.h"
#include "platform/vbnum.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <stdexcept>

namespace common {

namespace modTCUtilities {

namespace {

// The permissive numeric test of the classic run time, reduced to what names
// hold: blanks, a sign, digits with an optional point, an optional exponent.
bool parseNumber(const std::string& text, double& value) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto blanks = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    blanks();
    std::size_t begin = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    // At least one digit is needed on either side of the point, so "." and "-" fail while "5." and
    // ".5" pass.
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t mark = i++;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++expDigits;
        // A mark without exponent digits is handed back, so in "1e" the "e" is left over and the
        // end test below refuses the text.
        if (expDigits == 0) i = mark;
    }
    std::size_t end = i;
    blanks();
    if (i != n) return false;
    // The text is a plain decimal number by now; beyond a double is not a number.
    return platform::vb::TryVal(std::string_view(text).substr(begin, end - begin), value) == 0;
}

// The classic run-time numbers of a failed file operation.
std::int32_t fileFailureNumber(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return 76;  // Path not found
        case ENOSPC:
            return 61;  // Disk full
        case EIO:
            return 57;  // Device I/O error
        default:
            return 75;  // Path/File access error
    }
}

std::string fileFailureText(std::int32_t number) {
    switch (number) {
        case 76:
            return "Path not found";
        case 61:
            return "Disk full";
        case 57:
            return "Device I/O error";
        default:
            return "Path/File access error";
    }
}

}  // namespace

// Row and column count from 1 and the index from 0: row 2, column 3 gives 24 + 3 - 13 = 14, and
// row 8, column 12 gives 95.
std::int16_t WellIndexFromRowCol(std::int16_t row, std::int16_t column) {
    return common::detail::RoundToInt<std::int16_t>(row * 12.0 + column - 13);
}

std::string RowLetter(std::int16_t rowIndex) {
    // Row index 0 is 'A', so this takes the 0-based row, not the 1-based one.
    int code = 65 + rowIndex;
    if (code < 0 || code > 255) throw std::invalid_argument("character code");
    return std::string(1, static_cast<char>(code));
}

// Reverses WellIndexFromRowCol: index 14 gives row 14 / 12 + 1 = 2 and column 14 % 12 + 1 = 3.
void WellRowColFromIndex(std::int16_t index, std::int16_t& row, std::int16_t& column) {
    row = static_cast<std::int16_t>(index / 12 + 1);
    column = static_cast<std::int16_t>(index % 12 + 1);
}

// Names the first well whose factor is not a finite number above 0, then stops. Other status
// codes, missing factors, or a list without such a well log nothing.
void LogRefusedWellFactor(const std::string& procedure, std::int32_t status, const std::string& file,
                          const std::string& section, const float* factors, std::int32_t count) {
    constexpr std::int32_t kInvalidData = 1234;
    constexpr std::int32_t kValueMissing = 1324;
    constexpr std::int32_t kWells = 96;
    if ((status != kInvalidData && status != kValueMissing) || factors == nullptr) return;
    for (std::int32_t i = 0; i < count && i < kWells; ++i) {
        if (std::isfinite(factors[i]) && factors[i] > 0) continue;
        RowColPair pair;
        AddDiagnosticLine(procedure + ": " + file + " [" + section + "] well " +
                          WellNameFromIndex(pair, static_cast<std::int16_t>(i)) +
                          ": no well factor above 0, return code = " + std::to_string(status));
        return;
    }
}

// Fills the pair as a side result, counted from 0: index 14 gives row 1, column 2 and the name
// "B3".
std::string WellNameFromIndex(RowColPair& pair, std::int16_t index) {
    pair.column = static_cast<std::int16_t>(index % 12);
    pair.row = static_cast<std::int16_t>(index / 12);
    return WellNameFromRowCol(pair);
}

std::string WellNameFromRowCol(const RowColPair& pair) {
    return RowLetter(pair.row) + std::to_string(pair.column + 1);
}

// Both outputs count from 1: "B3" gives row 2 and column 3. When no number can be read the result
// is 1146 and column keeps its old value, but row is still set from the first character. The row
// is right for capital letters alone, since the letter is not converted.
std::int32_t ParseWellName(const std::string& name, std::int16_t& row, std::int16_t& column) {
    const std::size_t n = name.size();
    // Names of two or three characters lose their row letter; others are tried whole, so "A123" is
    // not a number and fails.
    std::string number = (n == 2 || n == 3) ? name.substr(1) : name;
    std::int32_t result = 1146;
    double value = 0;
    if (parseNumber(number, value)) {
        column = common::detail::RoundToInt<std::int16_t>(value);
        result = 0;
    }
    // This has to come before name[0] is read.
    if (name.empty()) throw std::invalid_argument("empty well name");
    row = static_cast<std::int16_t>(static_cast<unsigned char>(name[0]) - 64);
    return result;
}

// Each code is a single bit, and the index is that bit's position. Other values, combined bits
// included, return 1050 and leave the index at -1.
std::int32_t SelFluorCodeToSelFluorIndex(std::int16_t& index, std::int32_t code) {
    index = -1;
    switch (code) {
        case 1:
            index = 0;
            return 0;
        case 2:
            index = 1;
            return 0;
        case 4:
            index = 2;
            return 0;
        case 8:
            index = 3;
            return 0;
        default:
            return 1050;
    }
}

std::int32_t SelFluorIndexToDyeLayer(std::int32_t& dyeLayer, std::int16_t index) {
    dyeLayer = 0;
    if (index < 0 || index > 3) return 1050;
    // Layers count from 1, which leaves 0 to mark a refused index.
    dyeLayer = index + 1;
    return 0;
}

std::int32_t SelFluorIndexToSelFluorCode(std::int32_t& code, std::int16_t index) {
    code = 0;
    if (index < 0 || index > 3) return 1050;
    // Index 2 gives code 4, the reverse of SelFluorCodeToSelFluorIndex.
    code = 1 << index;
    return 0;
}

// Writes the identification section when the file does not exist; an existing file keeps its
// contents unchecked. On failure the error goes into CurrentFailure and its number is returned.
std::int32_t EnsureIniIdentification(const std::string& path, const std::string& fileType,
                                     std::int16_t revision, bool clearReadOnly) {
    int error = 0;
    if (!platform::files::Exists(path)) {
        std::string text = "[Identification]\r\nIniFileType=" + fileType +
                           "\r\nIniFileRevision=" + std::to_string(revision) + "\r\n";
        error = platform::files::WriteFileAtomic(path, text);
    }
    // Testing error first keeps the code of a failed write from being replaced by a later step.
    if (error == 0 && clearReadOnly && platform::files::IsReadOnly(path)) {
        error = platform::files::SetReadOnly(path, false);
    }
    if (error == 0) return 0;
    std::int32_t number = fileFailureNumber(error);
    CurrentFailure() = {number, "EnsureIniIdentification", fileFailureText(number)};
    return number;
}

std::int32_t EnsurePWFIniFile(const std::string& path) {
    return EnsureIniIdentification(path, "PWF", 1, true);
}

double GetSystemTimeMinutes() {
    return static_cast<double>(LibrarySystemTime()) / 60.0;
}

std::string FormatSecondsAsMinSec(double seconds) {
    // Rounding before the split makes 59.6 show as "1:00" and not "0:60". For negative times the
    // seconds carry their own sign, so -65 gives "-1:-05".
    std::int32_t s = common::detail::RoundToInt<std::int32_t>(seconds);
    std::int32_t rest = s % 60;
    std::string secondsText = std::to_string(rest < 0 ? -rest : rest);
    if (secondsText.size() < 2) secondsText.insert(0, 1, '0');
    return std::to_string(s / 60) + ":" + (rest < 0 ? "-" : "") + secondsText;
}

}  // namespace modTCUtilities

namespace modTCStd {

std::vector<std::int16_t> GetExposureTimesForCameraModel(std::int16_t cameraModel) {
    switch (cameraModel) {
        case -1:
        case 0:
            return {32, 64, 128, 256, 512, 1024, 2048, 4096};
        case 1:
        case 2:
        case 3:
            return {10, 20, 40, 80, 160, 320, 640, 1280};
        // Unknown models give an empty list, so a caller has to check before taking an element.
        default:
            return {};
    }
}

}  // namespace modTCStd

}  // namespace common
