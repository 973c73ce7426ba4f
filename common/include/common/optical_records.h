// The records of the optical catalog, looked up by id throughout the program.
#pragma once

#include "kessrin/records.h"

#include <array>
#include <cstdint>
#include <string>

// A filter is only its name.
using MasterFilterRec = std::string;

struct MasterFluorophoreRec {
    std::int32_t id = 0;
    std::string name;      // the entry's key name
    std::string exFilter;  // excitation filter name
    std::string emFilter;  // emission filter name
    bool deleted = false;
};

struct FilterPositionRec {
    std::string filterName;     // "" for an empty position, "Black" for the closed one
    std::int16_t position = 0;  // 0 to 5 for wheel positions 1 to 6
};

inline constexpr int kWheelPositions = 6;
inline constexpr const char* kBlackFilter = "Black";

struct FilterWheelSetupRec {
    std::int32_t id = 0;
    std::string name;
    std::array<FilterPositionRec, kWheelPositions> ex;  // excitation (lamp) wheel, index = position
    std::array<FilterPositionRec, kWheelPositions> em;  // emission (camera) wheel
};

// One response-matrix element is the instrument library's own boundary record
// (ResponseMatrixElementRecB of kessrin/records.h): its texts point at the
// caller's strings, the dye name is the section of the response-matrix file and
// an empty excitation filter removes the dye's whole section on write.

// A text of a boundary record; empty for none.
inline std::string BoundaryText(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

// Position 1 of both wheels closed ("Black"), the others empty; every entry's
// position set to its index. The id and name are left alone.
void InitializeFilterPositions(FilterWheelSetupRec& rec);

// Kept for the preferences window's save; there is nothing to update.
void UpdateEPSFluorSynonymRec();
