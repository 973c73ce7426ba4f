// Wells, dye layers and small shared helpers of the plate, run and analysis code.
//
// A well index runs 0 to 95 row by row; a well name is the row letter and the
// column number (A1 to H12). A dye layer has three numberings: the selected-fluor
// code 1, 2, 4, 8, the selected-fluor index 0 to 3 and the dye layer 1 to 4.
#pragma once

#include "common/failure.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace common {

namespace modTCUtilities {

// Column index (0 to 11) first, then row index (0 to 7).
struct RowColPair {
    std::int16_t column = 0;
    std::int16_t row = 0;
};

// Row 1-8 and column 1-12 to the well index.
std::int16_t WellIndexFromRowCol(std::int16_t row, std::int16_t column);
// The letter of a row index from 0 ("A" for 0).
std::string RowLetter(std::int16_t rowIndex);
// Row and column, both from 1.
void WellRowColFromIndex(std::int16_t index, std::int16_t& row, std::int16_t& column);
std::string WellNameFromIndex(RowColPair& pair, std::int16_t index);
std::string WellNameFromRowCol(const RowColPair& pair);
// Row from the first letter ("A" is 1). The number part is the last character of a
// two-character name, the last two of a three-character name, else the whole name;
// when it is not numeric the column is left alone and the answer is 1146. An empty
// name is a run-time fault (5) for the caller's trap.
std::int32_t ParseWellName(const std::string& name, std::int16_t& row, std::int16_t& column);

// 0, or 1050 for a value outside the numbering (index -1, dye layer 0, code 0).
std::int32_t SelFluorCodeToSelFluorIndex(std::int16_t& index, std::int32_t code);
std::int32_t SelFluorIndexToDyeLayer(std::int32_t& dyeLayer, std::int16_t index);
std::int32_t SelFluorIndexToSelFluorCode(std::int32_t& code, std::int16_t index);

// Well lists are lists of records with a `WellIndex` field, sample lists lists of
// records with a `PSCDyeCode` field.

// 0 and the first position holding `wellIndex`, or 1168 with position 0.
template <class WellList>
std::int32_t FindRecordIndexByKey(std::int16_t& position, std::int16_t wellIndex, const WellList& list) {
    position = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].WellIndex == wellIndex) {
            position = static_cast<std::int16_t>(i);
            return 0;
        }
    }
    return 1168;
}

}  // namespace modTCUtilities

namespace detail {
// Exchange sort by key: whole records move, equal keys keep their order.
template <class List, class Key>
void StableExchangeSort(List& list, Key key) {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (std::size_t j = 0; j + 1 < list.size(); ++j) {
            if (key(list[j + 1]) < key(list[j])) {
                std::swap(list[j], list[j + 1]);
                swapped = true;
            }
        }
    }
}
}  // namespace detail

namespace modTCUtilities {

template <class WellList>
void SortListWellInfo(WellList& list) {
    TrappedVoid("SortListWellInfo",
                [&] { detail::StableExchangeSort(list, [](const auto& r) { return r.WellIndex; }); });
}

template <class SampleList>
void SortListWellSampleRecord(SampleList& list) {
    TrappedVoid("SortListWellSampleRecord",
                [&] { detail::StableExchangeSort(list, [](const auto& r) { return r.PSCDyeCode; }); });
}

// Lists are built with one spare entry at the end: when `count` is the list's last
// index, the list is cut to `count` entries (at least one).
template <class WellList>
void TrimWellInfoList(WellList& list, std::int16_t count) {
    TrappedVoid("TrimWellInfoList", [&] {
        if (static_cast<long>(count) == static_cast<long>(list.size()) - 1) {
            list.resize(static_cast<std::size_t>(count > 1 ? count : 1));
        }
    });
}

// Writes the [Identification] section into a new file (an existing one is never
// changed) and, when asked, clears its read-only attribute. 0, or the failure's
// number (nothing shown).
std::int32_t EnsureIniIdentification(const std::string& path, const std::string& fileType,
                                     std::int16_t revision, bool clearReadOnly);
// The persistent well-factor file: type "PWF", revision 1, read-only cleared.
std::int32_t EnsurePWFIniFile(const std::string& path);

// The calibration library answers a refused well-factor section with a status only
// (1234: a factor not above 0; 1324: a value missing or not a number). It fills the
// factors in well order and stops at one it cannot read, which it leaves unwritten,
// so with `factors` zeroed before the read the first that is not a number above 0
// is a well at fault. For those two statuses the diagnostics log names that well,
// the file and the section; other statuses write nothing.
void LogRefusedWellFactor(const std::string& procedure, std::int32_t status, const std::string& file,
                          const std::string& section, const float* factors, std::int32_t count);

// The library clock in minutes; differences of it are elapsed run time.
double GetSystemTimeMinutes();

// Whole seconds (halves to even) as minutes, ":" and two-digit seconds.
std::string FormatSecondsAsMinSec(double seconds);

}  // namespace modTCUtilities

namespace modTCStd {

// Exposure times (ms) for exposure indexes 0 to 7; empty for a model without a table.
std::vector<std::int16_t> GetExposureTimesForCameraModel(std::int16_t cameraModel);

}  // namespace modTCStd

}  // namespace common
