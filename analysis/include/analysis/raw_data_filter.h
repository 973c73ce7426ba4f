// The raw-data filter's view of the readings: the filter pairs of the loaded data,
// the reading groups and multiplets of every closed data candidate set with their
// exposure factors, and the composite well data built from them.
#pragma once

#include "analysis/data_analyst.h"
#include "opticaldata/file_checks.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace analysis {

// 10 x (excitation position + 1) + emission position + 1.
std::int16_t GenerateFilterPairCode(std::int16_t excitation, std::int16_t emission);

struct FilterPairRec {
    std::int32_t DyeLayer = 0;
    std::string ExFilterName;
    std::string EmFilterName;
    std::int16_t FilterPairCode = 0;
    std::int32_t FluorId = 0;
    std::string FluorName;
};

// Consecutive readings of one filter pair in a reading group, one per exposure.
struct MultipletRecord {
    std::int16_t FilterPairCode = 0;
    std::int16_t MultipletLength = 0;
    std::int32_t FirstPosition = 0;      // in the set's ODBIndexList
    std::int32_t FirstReadingIndex = 0;  // in the optical data list

    bool operator==(const MultipletRecord&) const = default;
};

// A run of consecutive readings of a set with one reading group number.
struct DCSReadingGroupRec {
    std::int16_t ClosedMultipletCount = 0;
    std::int16_t MultipletCount = 0;
    std::int16_t MaxMultipletLength = 0;
    std::vector<MultipletRecord> MultipletList;
    std::int32_t FirstPosition = 0;
    std::int32_t LastPosition = 0;
    std::int32_t ReadingGroupId = 0;
};

struct DCSRGRStoreRec {
    std::vector<double> ExposureNormList;  // per reading position of the set
    std::int32_t ReadingCountExtended = 0;
    std::int32_t ReadingGroupCount = 0;
    std::vector<DCSReadingGroupRec> ReadingGroupList;
};

// The digital filters of the intracycle filter.
namespace intracycle {
inline constexpr std::int32_t kNone = 1;
inline constexpr std::int32_t kMovingMean = 2;
inline constexpr std::int32_t kWeightedMean = 3;
}  // namespace intracycle

// Module state of the raw-data filter for the data the analyst holds.
class RawDataFilter {
public:
    explicit RawDataFilter(DataAnalyst& analyst) : analyst_(&analyst) {}

    // Filter pairs.
    std::int32_t LoadFilterPairRecList(const opticaldata::ODDocRec& rec, bool show);
    std::int32_t ValidateFilterPairRecList() const;
    std::int32_t FindFilterPairRec(FilterPairRec& rec) const;
    std::int32_t QueryFilterPairIndex(std::int16_t& index, std::int16_t excitation,
                                      std::int16_t emission) const;
    std::string QueryFilterPairFluorName(std::int16_t excitation, std::int16_t emission) const;
    std::int32_t SendFilterPairInfoRecList() const;
    const std::vector<FilterPairRec>& FilterPairRecList() const { return filterPairs_; }
    std::int16_t FilterPairCount() const { return static_cast<std::int16_t>(filterPairs_.size()); }

    // Reading groups.
    std::int32_t ComputeDCSRGRIndexFromDCS(const DCSRec& dcs) const;
    std::int32_t GetDCSReadingGroupCount(const opticaldata::ODDocRec& rec, const DCSRec& dcs) const;
    std::int32_t AllocDCSReadingGroupRecStore(const opticaldata::ODDocRec& rec, const DCSRec& dcs);
    std::int32_t LoadDCSReadingGroupRec(const opticaldata::ODDocRec& rec, const DCSRec& dcs);
    std::int32_t ScanReadingGroup(const opticaldata::ODDocRec& rec, const DCSRec& dcs, std::int32_t& group);
    void ComputeReadingCountExtendedDCS(std::int32_t storeIndex, std::int32_t group);
    bool QueryIncludeReadingGroup(std::int32_t storeIndex, std::int32_t group) const;
    std::int32_t ValidateDCSReadingGroupRec(const opticaldata::ODDocRec& rec, const DCSRec& dcs) const;
    std::int32_t GetMultipletRecord(MultipletRecord& out, const DCSReadingGroupRec& group,
                                    std::int16_t filterPairCode) const;
    const std::vector<DCSRGRStoreRec>& Store() const { return store_; }
    std::int32_t StoreCount() const { return storeCount_; }

    // Composite well data.
    std::int32_t AllocCompositeMasterRecList(DCSRec& dcs) const;
    std::int32_t GetCompositeWellDataSourceIndex(const DCSRec& dcs, std::int16_t& index,
                                                 std::int16_t filterPair,
                                                 std::int16_t wellInfoPosition) const;
    std::int32_t GetCWDRecordPopList(std::vector<std::int16_t>& list) const;

    // Prepares for new data: empties the store and, unless `resetOnly`, reloads the
    // filter pairs (sending them to the instrument library when `send`).
    std::int32_t InitRawDataFilter(const opticaldata::ODDocRec& rec, bool send, bool resetOnly, bool show);
    // The reading groups and composite well data of a set that has just closed.
    std::int32_t UpdateRawDataFilter(const opticaldata::ODDocRec& rec, DCSRec& dcs);
    std::int32_t UpdateCompositeMasterRecList(const opticaldata::ODDocRec& rec, DCSRec& dcs);
    std::int32_t UpdateCompositeWellDataRec(const opticaldata::ODDocRec& rec, DCSRec& dcs, std::int16_t f,
                                            std::int16_t w, std::int16_t wellInfoPosition);
    std::int32_t LoadCompositeDataRecsForRG(const opticaldata::ODDocRec& rec, CompositeWellDataRec& cwd,
                                            std::int32_t& fill, std::int32_t storeIndex,
                                            std::int16_t filterPairCode, std::int32_t group);
    // The pooled replacement of a saturated reading at position k of multiplet `m`.
    std::int32_t FillDataHoleInRG(const opticaldata::ODDocRec& rec, double& inner, double& outer,
                                  const MultipletRecord& m, std::int16_t k, std::int32_t storeIndex,
                                  std::int16_t wellInfoPosition, std::int32_t group) const;
    std::int32_t ExtendMultiplet(const opticaldata::ODDocRec& rec, CompositeWellDataRec& cwd,
                                 std::int32_t& fill, const MultipletRecord& m, std::int32_t storeIndex,
                                 std::int16_t wellInfoPosition, std::int32_t group) const;
    std::int32_t FilterRawDataIntracycle(CompositeWellDataRec& cwd, std::int32_t code) const;
    void LoadCompositeResultRFUList(const opticaldata::ODDocRec& rec, CompositeWellDataRec& cwd,
                                    std::int16_t f) const;
    // A trailing moving mean of every well's result RFU across sets first to last.
    std::int32_t FilterRawDataGlobal(std::vector<DCSRec>& sets, std::int32_t first, std::int32_t last) const;

    // Answers whether well factors are being collected (no division by them then).
    void SetWellFactorCollectingQuery(std::function<bool()> query) { collecting_ = std::move(query); }

    bool CalibrationMode() const { return calibrationMode_; }
    std::int16_t IntracycleFilterWidth() const { return intracycleFilterWidth_; }

private:
    // One reading of a filter pair's multiplets in a set, as every well reads it.
    struct PlannedReading {
        double exposure = 0.0;
        const opticaldata::OpticalDataListEntry* reading = nullptr;
        MultipletRecord multiplet;
        std::int16_t k = 0;
        std::int32_t readingGroupId = 0;
        std::int32_t group = 0;
    };
    // The readings filter pair f of a set fills its wells from, when every index
    // is in range and no multiplet is missing or short: the wells then take the
    // straight path of FillPlannedWells, with the same values as the step by step one.
    bool PlanWells(const opticaldata::ODDocRec& rec, const DCSRec& dcs, std::int16_t f,
                   const std::vector<std::int16_t>& wells, std::int16_t count);
    std::int32_t FillPlannedWells(const opticaldata::ODDocRec& rec, DCSRec& dcs, std::int16_t f,
                                  const std::vector<std::int16_t>& wells, std::int16_t count);

    const DCSRGRStoreRec& Entry(std::int32_t storeIndex) const;
    DCSRGRStoreRec& Entry(std::int32_t storeIndex);

    DataAnalyst* analyst_;
    std::vector<FilterPairRec> filterPairs_;
    std::vector<DCSRGRStoreRec> store_;
    std::int32_t storeCount_ = 0;
    bool calibrationMode_ = false;
    std::int16_t intracycleFilterWidth_ = 0;
    std::function<bool()> collecting_;
    // The intracycle filter's lists of the well being filtered, kept between wells.
    mutable std::vector<double> inner_, outer_, filteredInner_, filteredOuter_;
    // The wells of the filter pair being filled and their readings, kept between sets.
    std::vector<std::int16_t> wells_;
    std::vector<PlannedReading> plan_;
};

namespace modRawDataFilter {
// "SRD: Sat. counts used.  Cycle=<store index + 1> Well=<well> Reading=<reading>";
// the well by name for format code 4, else by number.
void FormatSaturatedResultDiagnostic(std::string& text, std::int16_t storeIndex, std::int16_t wellIndex,
                                     std::int16_t formatCode, std::int32_t reading);
// The fault box of 1213, 1253 and 1255; any other status shows nothing.
void AdviseUserRDF(const std::string& caller, std::int32_t status, int style, const std::string& file);
}  // namespace modRawDataFilter

}  // namespace analysis
