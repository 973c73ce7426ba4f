// The per-well end RFU of the analysed wells of the selected dye layer: a snapshot
// of the engine's amplification data and of the working plate setup, averaged over
// the last cycles.
#pragma once

#include "analysis/amp_cycle_data.h"
#include "endpoint/well_records.h"
#include "opticaldata/od_doc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace analysis {
class DataAnalyst;
}

namespace endpoint {

class CEndPointDatastore {
public:
    explicit CEndPointDatastore(const analysis::DataAnalyst& analyst) : analyst_(&analyst) {}

    void Initialize();
    // 0 until data are loaded.
    double GetAbsoluteRFURange() const;
    // The range is strictly above 2 RFU.
    bool IsRFURangeValid() const;
    void UpdateExternalData();
    std::string DataSourceCaption() const;

    std::int16_t EndCyclesToAverage() const { return endCycles_; }
    // Rebuilds the records at once when data are loaded.
    void SetEndCyclesToAverage(std::int16_t value);
    double MinimumRFU() const { return minimum_; }
    double MaximumRFU() const { return maximum_; }
    // The current collection itself; a rebuild replaces it, so a holder keeps the old records.
    std::shared_ptr<const WellRecordCollection> WellDataRecords() const { return records_; }
    std::int32_t NumberOfAmpCyclePointsPerSeries() const { return data_.PPSer; }
    // Raises 5 for a well without a record.
    const CEndPointWellRecord& GetWellRecord(const std::string& wellPosition) const;

    bool IsLoaded() const { return loaded_; }
    std::int32_t AnalysisMode() const { return analysisMode_; }

private:
    // False when the build stopped at a failure (logged; the records so far stay).
    bool LoadWellDataRecords();

    const analysis::DataAnalyst* analyst_;
    analysis::PCRAmpCycleData data_;
    std::int32_t analysisMode_ = 0;
    opticaldata::PSDocRec plate_;
    std::vector<std::int16_t> wells_;
    std::int16_t endCycles_ = 0;
    double minimum_ = 0.0;
    double maximum_ = 0.0;
    std::shared_ptr<const WellRecordCollection> records_ = std::make_shared<WellRecordCollection>();
    bool loaded_ = false;
};

}  // namespace endpoint
