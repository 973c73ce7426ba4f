// The comma-delimited export of the optical data: one column per exported reading,
// one row per quantity, cut into stripes of at most 200 readings. Nothing reads
// the file back; numbers always use "." whatever the locale.
#pragma once

#include "analysis/analysis_records.h"
#include "opticaldata/od_doc.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace analysis {

class RawDataFilter;

// The state of one export.
struct CSVFormatRec {
    std::int32_t lReadingSelectCode = 0;
    std::int32_t lFirstItem = 0;  // 0-based item of the stripe's first column
    std::int32_t lLastItem = 0;
    std::int32_t lItemCount = 0;      // readings selected for export
    std::int32_t lFirstODBIndex = 0;  // where the stripe's walk starts
    std::int32_t lLastODBIndex = 0;   // the reading that filled a stripe's 200th column
    std::int32_t lStripeCount = 0;
    std::int32_t lStripeIndex = 0;

    bool operator==(const CSVFormatRec&) const = default;
};

namespace modODFBufferMngr {

inline constexpr std::int32_t kCSVStripeWidth = 200;

class CSVExport {
public:
    // `filterPairs` gives the fluor names, the well-factor entries and the dye
    // layers of the readings' filter pairs; nullptr: none are known.
    explicit CSVExport(const RawDataFilter* filterPairs) : filterPairs_(filterPairs) {}

    void SetTargetPath(const std::string& path) { targetPath_ = path; }
    const std::string& TargetPath() const { return targetPath_; }

    // Writes the export to the target path (replaced atomically). 0; 1269 (no
    // populated wells, nothing written); or the status of the row that ended it,
    // the rows before it being written.
    std::int32_t WriteODDocRecCSV(const opticaldata::ODDocRec& rec, const PCRDataAnalysisRec& analysis);

    const CSVFormatRec& FormatRec() const { return fmt_; }

private:
    using Reading = opticaldata::OpticalDataListEntry;
    // Handles one exported reading of the stripe; false ends the walk.
    using Cell = std::function<bool(std::int32_t index, const Reading& reading)>;

    std::int32_t LoadCSVFormatRec(const opticaldata::ODDocRec& rec, const PCRDataAnalysisRec& analysis);
    std::int32_t WriteStripeCSV(const opticaldata::ODDocRec& rec);
    std::int32_t WriteReadingRows(const opticaldata::ODDocRec& rec);
    std::int32_t WriteWellRows(const opticaldata::ODDocRec& rec, std::int32_t position);
    std::int32_t WriteStripeItemNumberCSV();

    bool Exported(const Reading& reading) const;
    // The stripe's exported readings, from lFirstODBIndex to the 200th.
    void Walk(const opticaldata::ODDocRec& rec, const Cell& cell);
    // A row whose failures each show a box and leave the cell empty; answers the
    // number of the last failure.
    std::int32_t BoxRow(const opticaldata::ODDocRec& rec, const std::string& label, const char* words,
                        const std::function<std::string(std::int32_t index, const Reading& reading)>& value);
    // A row whose first failure is reported under `procedure` and not written.
    std::int32_t HandlerRow(const opticaldata::ODDocRec& rec, const char* procedure, const char* label,
                            const std::function<std::string(const Reading& reading)>& value);
    void ShowRowFailure(const char* words, const std::exception& e, std::int32_t& last) const;

    std::int32_t FilterPairIndex(std::int16_t& index, const Reading& reading) const;
    std::string FilterPairFluorName(const Reading& reading) const;
    float SaturatedWellFractionForDyeLayer(const opticaldata::ODDocRec& rec, const Reading& reading) const;
    // Appends the normalised value; a lookup's status, or -1 for a zero well factor.
    std::int32_t NormalisedCell(std::string& line, const opticaldata::ODDocRec& rec, const Reading& reading,
                                std::int32_t position);

    const RawDataFilter* filterPairs_;
    std::string targetPath_;
    CSVFormatRec fmt_;
    std::int16_t plateSetupUse_ = 0;  // of the working plate setup
    std::string text_;
};

// Saturated wells of a reading: the share of its well values whose saturated-pixel
// count is at least `threshold` (0 without values).
float ComputeSaturatedWellFraction(const opticaldata::OpticalDataListEntry& reading, std::int16_t threshold);

}  // namespace modODFBufferMngr
}  // namespace analysis
