// The melt window's free functions: the user's peak settings between the window's
// peak lists and the stored user analysis record, searches and counts over the
// peak lists, the window's advisory messages, the PCR correction's diagnostics
// lines and the chart titles.
#pragma once

#include "analysis/melt_data.h"
#include "opticaldata/user_analysis.h"

#include <cstdint>
#include <string>
#include <vector>

namespace common {
class frmDataAnalyst;
}

namespace meltcurve {

// The peak-find criteria have one form for the window and the stored record.
using AutoPeakFindCriteriaRec = opticaldata::AutoPeakFindCriteriaRec;

// The user's override of one melt peak, as the window builds it.
struct MeltPeakOverrideRec {
    std::int16_t OverrideFlag = 0;  // left out of the total area
    std::int16_t Deleted = 0;
    double BeginTemp = 0.0;  // 0 = not moved
    double EndTemp = 0.0;    // 0 = not moved
    double PeakTemp = 0.0;
    std::string WellId;

    bool operator==(const MeltPeakOverrideRec&) const = default;
};

// What the data file keeps of a stored override's texts.
inline constexpr std::size_t kStoredPeakNameLength = 20;
inline constexpr std::size_t kStoredWellIdLength = 4;

// Statuses.
inline constexpr std::int32_t kMeltPeakNotFound = 1002;

// Answers of AdviseUserMC.
inline constexpr std::int16_t kAdviseDoubleClickWithShift = 1;
inline constexpr std::int16_t kAdviseHiddenPeakIntrusion = 101;
inline constexpr std::int16_t kAdviseFilterLosesOverrides = 102;

namespace modDDMeltCurveUtils {

void CopyAutoPeakFindCriteria2ToOrig(AutoPeakFindCriteriaRec& window, const AutoPeakFindCriteriaRec& stored);
void CopyAutoPeakFindCriteriaOrigTo2(AutoPeakFindCriteriaRec& stored, const AutoPeakFindCriteriaRec& window);
// Copies the six fields of the override into the stored entry; its peak index and
// name are left. The well id is cut to what the file keeps.
void CopyMeltPeakOverrideRecOrigTo2(opticaldata::MeltPeakOverrideRecEx& stored,
                                    const MeltPeakOverrideRec& window);
// The override of one peak: its flags, its override temperatures (0 where the user
// did not move a limit), its peak temperature and the well's name.
void LoadMeltPeakOverrideRecFromMeltPeakRec(MeltPeakOverrideRec& out, const analysis::MeltPeakRec& peak,
                                            std::int16_t wellIndex);
// The stored entry of one peak of a well: its index, its name cut to what the file
// keeps, and its override.
opticaldata::MeltPeakOverrideRecEx StoredOverrideEntry(const analysis::MeltPeakRec& peak,
                                                       std::int32_t peakIndex, std::int16_t wellIndex);
// The window's peak back from a stored entry: flags, override temperatures, name.
void ApplyStoredOverrideToMeltPeakRec(analysis::MeltPeakRec& peak,
                                      const opticaldata::MeltPeakOverrideRecEx& stored);

bool IsAutoPeakFindCriteriaRecEqual(const AutoPeakFindCriteriaRec& a, const AutoPeakFindCriteriaRec& b);
// The user-set fields: well id, both flags and both temperatures (not PeakTemp).
bool IsMeltPeakOverrideRec2Equal(const opticaldata::MeltPeakOverrideRecEx& a,
                                 const opticaldata::MeltPeakOverrideRecEx& b);
// The entry of the target's well and peak index from `start` on; false (and
// `found` untouched) for a start outside the list.
bool IsMeltPeakOverrideRecExTargetFound(opticaldata::MeltPeakOverrideRecEx& found,
                                        const std::vector<opticaldata::MeltPeakOverrideRecEx>& list,
                                        const opticaldata::MeltPeakOverrideRecEx& target, std::int32_t start);

// Any peak of any well overridden, deleted or named (hidden peaks included).
bool IsAnyMeltPeakRecUserModified(const std::vector<analysis::MeltPeakListRec>& lists);
void GetMeltPeakRecCountTotal(std::int32_t& total, const std::vector<analysis::MeltPeakListRec>& lists);
// Peaks above the threshold and not deleted.
std::int32_t GetVisibleMPRecCount(const analysis::MeltPeakListRec& list);
bool IsVisibleMeltPeak(const analysis::MeltPeakRec& peak);
bool IsHiddenMeltPeak(const analysis::MeltPeakRec& peak);

// The first shown peak whose found end temperature is at or above `temperature`, or
// else the last shown peak; `rank` is its row within its well's rows of the peak
// grid (1 = the last shown peak). 1168 when the list shows no peak.
std::int32_t FindNearestVisibleMPRecFromTemperature(std::int32_t& peakIndex, std::int32_t& rank,
                                                    const analysis::MeltPeakListRec& list,
                                                    double temperature);

// 0 with `index` at the peak, or 1002 with `index` one past the last peak.
std::int32_t FindMeltPeakFromId(std::int32_t& index, const analysis::MeltPeakListRec& list,
                                const std::string& id);
// 0 with `index` at the well's list, or 1002; the lists are in ascending well index.
std::int32_t FindMeltPeakListRecFromWellIndex(std::int32_t& index,
                                              const std::vector<analysis::MeltPeakListRec>& lists,
                                              std::int16_t wellIndex);
// Whether moving the begin (or end) of peak `id` to `temperature` would reach into
// a hidden neighbour; tells the user (101) when it would.
std::int32_t TestForHiddenMeltPeakOverride(const analysis::MeltPeakListRec& list, bool& hidden,
                                           const std::string& id, double temperature, bool begin);

// Shows message 1 (timed, through `analyst`), 101 or 102; answers 0 for 1, the box's
// answer for 101 and 102, 3 for any other code (nothing shown).
std::int16_t AdviseUserMC(std::int16_t code, common::frmDataAnalyst& analyst);

// "MPCtC1:" and "MPCtC2:" lines of the PCR correction by melt peaks. `wellIndexes`
// is the data file's well index list, which the plate indexes point into.
void GenPCRCtCorrectionDiagsRec(std::int32_t fluorId, double threshold,
                                const std::vector<double>& corrections,
                                const std::vector<std::int16_t>& plateIndexes,
                                const std::vector<std::int16_t>& wellIndexes);

// "Melt Curve: <file>" or "Melt Peak: <file>" ("Untitled" without a data file).
std::string GetMeltCurveChartTitle(std::int32_t plotType, const std::string& dataFilePath);
std::string MeltCurveYAxisTitle(std::int32_t plotType);

}  // namespace modDDMeltCurveUtils
}  // namespace meltcurve
