/*
 * Turns file version records and per-well factors into lines of diagnostic text. The log functions
 * work inside Silently and pass finished lines to AddDiagnosticLine. Both factor dumps write their
 * own header lines and then share wellFactorLines, which has FormatWellFactorOfIndexes build the
 * text for one well at a time.
 */
#include "common/record_dumps.h"

#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/wells.h"
#include "number_text.h"

namespace common::modTCUtilities {

namespace {

// The spans are parallel: entry i of factors belongs to the well whose index is entry i of
// wellIndexes, so factors is read by position, not by well index. The length of wellIndexes sets
// the number of lines; surplus factors are ignored.
void wellFactorLines(std::span<const std::int16_t> wellIndexes, std::span<const float> factors) {
    for (std::size_t i = 0; i < wellIndexes.size(); ++i) {
        AddDiagnosticLine(FormatWellFactorOfIndexes(wellIndexes, static_cast<std::int16_t>(i),
                                                    detail::At(factors, static_cast<std::int64_t>(i))));
    }
}

}  // namespace

void LogFileVersions(const ODFileVersions& v) {
    Silently([&] {
        const std::string original = "Original version: ";
        AddDiagnosticLine("Read in odm file: " + v.filePath);
        AddDiagnosticLine("Current odm version : " + v.version + "  " + original + v.originalVersion);
        AddDiagnosticLine("Plate Setup     : " + v.plateSetupFileName);
        AddDiagnosticLine("Current psm version : " + v.plateSetupVersion + "  " + original +
                          v.plateSetupOriginalVersion);
        AddDiagnosticLine("Protocol        : " + v.protocolFileName);
        // This is a text comparison, which follows version order only while the parts are
        // zero-padded: "01.18" skips the line, "01.19" and "02.00" print it, and an empty version
        // skips it.
        if (v.originalVersion >= "01.19") {
            AddDiagnosticLine("Current TMO version : " + v.protocolVersion + "  " + original +
                              v.protocolOriginalVersion);
        }
    });
}

std::string FormatWellFactorOfIndexes(std::span<const std::int16_t> wellIndexes, std::int16_t position,
                                      float factor) {
    // Declared outside the lambda and assigned in one step, so it is either empty or complete.
    // Position 2 holding well index 14 gives the well name followed by "/2/14".
    std::string text;
    Trapped("FormatWellFactor", [&] {
        const std::int16_t wellIndex = detail::At(wellIndexes, position);
        RowColPair pair;
        text = " (" + WellNameFromIndex(pair, wellIndex) + "/" + std::to_string(position) + "/" +
               std::to_string(wellIndex) + ") Well Factor=" + detail::Fixed3(factor) + " ";
        return 0;
    });
    return text;
}

void LogWellFactorsOfIndexes(std::span<const std::int16_t> wellIndexes, const std::string& fluorName,
                             std::span<const float> factors) {
    Silently([&] {
        AddDiagnosticLine("Fluor=" + fluorName);
        wellFactorLines(wellIndexes, factors);
    });
}

void LogPersistentWellFactorsOfIndexes(std::span<const std::int16_t> wellIndexes,
                                       std::span<const float> factors, const std::string& pwfFile,
                                       const std::string& pwfSection, const std::string& pwfDate) {
    Silently([&] {
        AddDiagnosticLine("PWF File Name=" + pwfFile);
        AddDiagnosticLine("PWF Section Name=" + pwfSection);
        AddDiagnosticLine("PWF Date=" + pwfDate);
        wellFactorLines(wellIndexes, factors);
    });
}

}  // namespace common::modTCUtilities
