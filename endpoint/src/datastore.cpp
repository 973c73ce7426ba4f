/*
 * Loads the analysed wells from the analyst and reduces each amplification curve to the mean of
 * its last points, keeping the plate's lowest and highest mean alongside. UpdateExternalData
 * copies the plate, curves and well list, and LoadWellDataRecords builds the records from those
 * copies, so a new cycle count needs no fresh query. loaded_ tells whether the last build
 * finished, and the RFU range depends on it.
 */
#include "endpoint/datastore.h"

#include "analysis/analysis_records.h"
#include "analysis/data_analyst.h"
#include "analysis/user_settings.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/wells.h"

#include <algorithm>

namespace endpoint {

using common::detail::At;

void CEndPointDatastore::Initialize() {
    records_ = std::make_shared<WellRecordCollection>();
}

double CEndPointDatastore::GetAbsoluteRFURange() const {
    return loaded_ ? maximum_ - minimum_ : 0.0;
}

// A range of exactly 2 is still invalid, and so is a plate that did not load, whose range reads 0.
bool CEndPointDatastore::IsRFURangeValid() const {
    return GetAbsoluteRFURange() > 2.0;
}

void CEndPointDatastore::UpdateExternalData() {
    // Lowered first, so that if a query below raises, the range reads 0 instead of describing the
    // previous plate.
    loaded_ = false;
    analyst_->QueryODMasterRecPSDocRec(plate_);
    // Entry 0 decides the data source whatever dye layer is shown.
    opticaldata::UserDyeLayerParams params;
    std::int32_t mode = 0;
    // If the query fails, the mode stays 0 and the display data is used.
    if (analysis::QueryOD_UDARUserDyeLayerParams(*analyst_, params, 0) == 0) mode = params.PCRDA.AnalysisMode;
    const analysis::AnalysisState& state = analyst_->State();
    data_ = mode == analysis::mode::kBaselineSubtractedCurveFit ? state.CurveFitData : state.DisplayData;
    // A curve cannot yield more end points than it has: a setting of 10 on a run of 8 points
    // becomes 8, and the setting itself is changed.
    if (endCycles_ > data_.PPSer) endCycles_ = static_cast<std::int16_t>(data_.PPSer);
    analysisMode_ = mode;
    std::int16_t count = 0;
    std::vector<std::int16_t> wells;
    analyst_->GetSDLActiveWellListAnalysis(count, wells);
    wells.resize(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
    wells_ = std::move(wells);
    // Records of a build that stopped part-way are not analysed: the range stays 0.
    loaded_ = LoadWellDataRecords();
}

std::string CEndPointDatastore::DataSourceCaption() const {
    switch (analysisMode_) {
        case analysis::mode::kBackgroundSubtracted:
            return "Background Subtracted";
        case analysis::mode::kBaselineSubtracted:
            return "PCR Base Line Subtracted";
        case analysis::mode::kBaselineSubtractedCurveFit:
            return "PCR Base Line Subtracted Curve Fit";
        default:
            return {};
    }
}

void CEndPointDatastore::SetEndCyclesToAverage(std::int16_t value) {
    endCycles_ = value;
    // Before the first successful load there is nothing to rebuild; the new count is then used by
    // the next UpdateExternalData.
    if (loaded_) loaded_ = LoadWellDataRecords();
}

// Do not keep the reference across a rebuild, which puts a new collection into records_ and may
// release the old one.
const CEndPointWellRecord& CEndPointDatastore::GetWellRecord(const std::string& wellPosition) const {
    return records_->Item(wellPosition);
}

bool CEndPointDatastore::LoadWellDataRecords() {
    if (endCycles_ <= 0) return true;
    if (endCycles_ > data_.PPSer) endCycles_ = static_cast<std::int16_t>(data_.PPSer);
    const std::int32_t n = endCycles_;
    const std::int32_t p = data_.PPSer;
    auto records = std::make_shared<WellRecordCollection>();
    // A new collection replaces the old one instead of clearing it, so a caller still holding the
    // earlier shared pointer can finish its loop.
    records_ = records;
    // The extremes start from the first mean, so plates of any brightness are bounded
    // by their own wells; no wells leave both at 0.
    minimum_ = 0.0;
    maximum_ = 0.0;
    const std::int32_t status = common::TrappedQuietly("LoadWellDataRecords", [&]() -> std::int32_t {
        const std::int32_t wellCount = plate_.Header.WellInfoCount;
        for (std::size_t i = 0; i < wells_.size(); ++i) {
            const analysis::PCRAmpSeriesRec& series = At(data_.Series, static_cast<std::int64_t>(i));
            double sum = 0.0;
            // With 40 points and 5 end cycles this sums points 39 down to 35. Series run parallel
            // to wells_, so i selects the curve while wells_[i] is the plate index.
            for (std::int32_t k = p - 1; k >= p - n; --k) sum += At(series.Points, k).Amp;
            CEndPointWellRecord record;
            record.WellIndex = static_cast<std::int16_t>(i);
            common::modTCUtilities::RowColPair pair;
            record.WellPosition = common::modTCUtilities::WellNameFromIndex(pair, wells_[i]);
            record.AverageRFU = sum / n;
            for (std::int32_t w = 0; w < wellCount; ++w) {
                const opticaldata::WellInfoRec& info = At(plate_.WellInfos, w);
                // A well without a matching entry keeps an empty sample type, which ControlType
                // reads as no control.
                if (info.WellIndex != wells_[i]) continue;
                // Samples are held by dye code: the lowest dye code's sample speaks for the well.
                const opticaldata::WellSampleRecord& sample = At(info.Samples, 0);
                record.SampleType = EndPointSampleType(sample.SampleTypeId);
                record.WellIdentifier = sample.SampleId;
                break;
            }
            // The mean and key are copied out because the record is moved into the collection
            // below.
            const double mean = record.AverageRFU;
            const std::string key = record.WellPosition;
            records->Add(key, std::move(record));
            if (i == 0) {
                minimum_ = mean;
                maximum_ = mean;
            } else {
                maximum_ = std::max(maximum_, mean);
                minimum_ = std::min(minimum_, mean);
            }
        }
        return 0;
    });
    return status == 0;
}

}  // namespace endpoint
