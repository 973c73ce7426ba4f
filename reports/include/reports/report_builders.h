// Pieces of the report data builders: well names and well lists as reports show them.
#pragma once

#include "common/report_data.h"
#include "platesetup/ps_doc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reports::modReport {

// A row letter and a single digit get a 0 between them (A1 -> A01); any other name stays.
std::string TwoDigitWellName(const std::string& name);

// A table of three text columns naming the first `count` wells of `wells` with their
// sample identifiers for the dye code ("A01: Std 1", "<no identifier>" when blank),
// row by row, count \ 3 + 1 rows. Failures are reported as "FormatWellList"; the
// cells filled before stay.
void FormatWellList(common::ReportValue& table, std::int16_t count, const std::vector<std::int16_t>& wells,
                    std::int32_t dyeCode, const std::vector<platesetup::WellInfoRec>& wellInfo);

}  // namespace reports::modReport
