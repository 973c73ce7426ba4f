/*
 * Builds the three-column table of well names and sample identifiers that a report shows for a
 * list of wells. A failure anywhere in the body is trapped under the name FormatWellList.
 */
#include "reports/report_builders.h"

#include "common/failure.h"
#include "common/str_utils.h"
#include "common/wells.h"
#include "platesetup/ps_utils2.h"

namespace reports::modReport {

void FormatWellList(common::ReportValue& table, std::int16_t count, const std::vector<std::int16_t>& wells,
                    std::int32_t dyeCode, const std::vector<platesetup::WellInfoRec>& wellInfo) {
    common::TrappedVoid("FormatWellList", [&] {
        // Integer division plus one: 7 wells give 3 rows, 6 wells also give 3 with the last left
        // blank, and 0 or a negative count gives one blank row.
        const std::int32_t rows = count < 0 ? 1 : count / 3 + 1;
        table = common::ReportValue::Array({2, rows - 1});
        for (std::int32_t r = 0; r < rows; ++r)
            for (std::int32_t c = 0; c < 3; ++c) table.At(c, r) = common::ReportValue::Text("");
        for (std::int16_t i = 0; i < count; ++i) {
            // A count larger than the list raises error 9 instead of reading past its end.
            if (static_cast<std::size_t>(i) >= wells.size()) common::RaiseRunTime(9, "FormatWellList");
            const std::int16_t well = wells[static_cast<std::size_t>(i)];
            std::int16_t position = 0;
            std::string id;
            // Zero means found, and only then is position a usable index.
            if (common::modTCUtilities::FindRecordIndexByKey(position, well, wellInfo) == 0)
                id = common::modStrHandling::TrimSubstring(
                    platesetup::modPSUtils2::GetWellSampleIdForDyeLayer(
                        wellInfo[static_cast<std::size_t>(position)], dyeCode),
                    " ");
            if (id.empty()) id = "<no identifier>";
            common::modTCUtilities::RowColPair pair;
            const std::string name = TwoDigitWellName(common::modTCUtilities::WellNameFromIndex(pair, well));
            // Fills row by row: i = 4 lands in column 1, row 1.
            table.At(i % 3, i / 3) = common::ReportValue::Text(name + ": " + id);
        }
    });
}

}  // namespace reports::modReport
