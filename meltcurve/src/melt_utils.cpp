/*
 * Supports the melt peak window with free functions that move peak overrides between the live
 * peak, the window's record and the stored entry, and that search, count and compare those
 * records. Saving goes from live peak through the window record to the stored entry, where texts
 * are cut to fixed lengths; restoring goes straight from the entry to the peak. The searches
 * return 0 on success and a nonzero status otherwise, and several rely on peaks or wells being in
 * ascending order. The rest builds the user messages, diagnostic lines and chart titles.
 */
#include "meltcurve/melt_utils.h"

#include "analysis/melt_curve.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/table_hop.h"
#include "common/timed_message.h"
#include "common/wells.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

namespace meltcurve::modDDMeltCurveUtils {

using analysis::MeltPeakListRec;
using analysis::MeltPeakRec;
using common::Trapped;
using common::TrappedVoid;
using opticaldata::MeltPeakOverrideRecEx;

namespace {

std::string WellName(std::int16_t wellIndex) {
    common::modTCUtilities::RowColPair pair;
    return common::modTCUtilities::WellNameFromIndex(pair, wellIndex);
}

std::string Cut(const std::string& text, std::size_t length) {
    return text.size() > length ? text.substr(0, length) : text;
}

// The lines of a message, joined as the boxes show them.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    // The break goes in only once text has content, so "A" and "B" give "A\r\nB" with nothing
    // trailing, and empty strings at the front add no blank line.
    for (const char* line : lines) text += (text.empty() ? "" : "\r\n") + std::string(line);
    return text;
}

// Message 101: the box's answer.
std::int16_t AdviseHiddenPeakIntrusion() {
    return static_cast<std::int16_t>(
        platform::Ui().MsgBox(Lines({"Override will intrude on an adjacent peak which is not ",
                                     "currently visible in the peak id grid control.  Lower ",
                                     "the peak bar and recalculate to make the hidden peak ",
                                     "appear in the grid control.  Then reapply the override."}),
                              platform::mb::Information | platform::mb::OKOnly));
}

}  // namespace

// Both parameters have the same type, so the compiler cannot catch swapped arguments. As in the
// other copy functions here, the destination comes first.
void CopyAutoPeakFindCriteria2ToOrig(AutoPeakFindCriteriaRec& window, const AutoPeakFindCriteriaRec& stored) {
    window = stored;
}

void CopyAutoPeakFindCriteriaOrigTo2(AutoPeakFindCriteriaRec& stored, const AutoPeakFindCriteriaRec& window) {
    stored = window;
}

// Leaves PeakIndex and PeakName of the stored entry untouched because the window record does not
// supply them; StoredOverrideEntry fills those two itself.
void CopyMeltPeakOverrideRecOrigTo2(MeltPeakOverrideRecEx& stored, const MeltPeakOverrideRec& window) {
    stored.OverrideFlag = window.OverrideFlag;
    stored.Deleted = window.Deleted;
    stored.BeginTemp = window.BeginTemp;
    stored.EndTemp = window.EndTemp;
    stored.PeakTemp = window.PeakTemp;
    // The stored id may be shorter than the window's, so compare it with other stored ids rather
    // than with a full well name.
    stored.WellId = Cut(window.WellId, kStoredWellIdLength);
}

void LoadMeltPeakOverrideRecFromMeltPeakRec(MeltPeakOverrideRec& out, const MeltPeakRec& peak,
                                            std::int16_t wellIndex) {
    TrappedVoid("LoadMeltPeakOverrideRecFromMeltPeakRec", [&] {
        // Resetting first keeps values of an earlier peak from surviving in a record the caller
        // reuses.
        out = MeltPeakOverrideRec{};
        out.OverrideFlag = peak.OverrideFlag;
        out.Deleted = peak.Deleted;
        // The range comes from the override temperatures, not from the peak's own BeginTemp and
        // EndTemp, which the searches below use.
        out.BeginTemp = peak.BeginTempOverride;
        out.EndTemp = peak.EndTempOverride;
        out.PeakTemp = peak.PeakTemp;
        out.WellId = WellName(wellIndex);
    });
}

// Goes through a temporary window record so that the field mapping and the cut of the well id stay
// in the two functions it calls. The index is stored as given, without a range check.
MeltPeakOverrideRecEx StoredOverrideEntry(const MeltPeakRec& peak, std::int32_t peakIndex,
                                          std::int16_t wellIndex) {
    MeltPeakOverrideRec o;
    LoadMeltPeakOverrideRecFromMeltPeakRec(o, peak, wellIndex);
    MeltPeakOverrideRecEx entry;
    entry.PeakIndex = peakIndex;
    entry.PeakName = Cut(peak.PeakName, kStoredPeakNameLength);
    CopyMeltPeakOverrideRecOrigTo2(entry, o);
    return entry;
}

// Not a full inverse of StoredOverrideEntry: PeakTemp, PeakIndex and WellId are not written back,
// so the caller must already have picked the right peak. A name that was cut when stored comes
// back in its short form.
void ApplyStoredOverrideToMeltPeakRec(MeltPeakRec& peak, const MeltPeakOverrideRecEx& stored) {
    peak.OverrideFlag = stored.OverrideFlag;
    peak.Deleted = stored.Deleted;
    peak.BeginTempOverride = stored.BeginTemp;
    peak.EndTempOverride = stored.EndTemp;
    peak.PeakName = stored.PeakName;
}

bool IsAutoPeakFindCriteriaRecEqual(const AutoPeakFindCriteriaRec& a, const AutoPeakFindCriteriaRec& b) {
    return a.Threshold == b.Threshold && a.IncludeNegativePeaks == b.IncludeNegativePeaks &&
           a.IncludePositivePeaks == b.IncludePositivePeaks && a.MaximumWidth == b.MaximumWidth &&
           a.MinimumWidth == b.MinimumWidth;
}

// PeakIndex, PeakName and PeakTemp take no part, so two entries that differ only in the peak's
// name count as equal. The temperatures are compared exactly, without a tolerance.
bool IsMeltPeakOverrideRec2Equal(const MeltPeakOverrideRecEx& a, const MeltPeakOverrideRecEx& b) {
    return a.WellId == b.WellId && a.OverrideFlag == b.OverrideFlag && a.Deleted == b.Deleted &&
           a.BeginTemp == b.BeginTemp && a.EndTemp == b.EndTemp;
}

// Matches on well id and peak index together and returns the first hit at or after start. To go on
// after a hit, pass a start one past it, or the same entry is found again. On false, found keeps
// its former value.
bool IsMeltPeakOverrideRecExTargetFound(MeltPeakOverrideRecEx& found,
                                        const std::vector<MeltPeakOverrideRecEx>& list,
                                        const MeltPeakOverrideRecEx& target, std::int32_t start) {
    // The negative test has to come before the cast, which would turn -1 into a huge index. An
    // empty list also ends here, since even start 0 is not below its size.
    if (start < 0 || static_cast<std::size_t>(start) >= list.size()) return false;
    for (std::size_t k = static_cast<std::size_t>(start); k < list.size(); ++k) {
        if (list[k].WellId == target.WellId && list[k].PeakIndex == target.PeakIndex) {
            found = list[k];
            return true;
        }
    }
    return false;
}

bool IsAnyMeltPeakRecUserModified(const std::vector<MeltPeakListRec>& lists) {
    bool modified = false;
    TrappedVoid("IsAnyMeltPeakRecUserModified", [&] {
        for (const MeltPeakListRec& list : lists) {
            for (std::int32_t p = 0; p < list.PeakCount; ++p) {
                // The loop runs to PeakCount, not to the size of Peaks, so at() throws rather than
                // reading past the end if the two disagree.
                const MeltPeakRec& peak = list.Peaks.at(static_cast<std::size_t>(p));
                // A name alone counts as a user change, even when no override is active on the
                // peak.
                if (analysis::modDDMeltCurve::IsUserOverrideActive(peak) || !peak.PeakName.empty()) {
                    modified = true;
                    // Leaves just the lambda, which ends both loops at the first hit; the function
                    // then returns the flag set above.
                    return;
                }
            }
        }
    });
    return modified;
}

void GetMeltPeakRecCountTotal(std::int32_t& total, const std::vector<MeltPeakListRec>& lists) {
    total = 0;
    for (const MeltPeakListRec& list : lists) total += list.PeakCount;
}

bool IsVisibleMeltPeak(const MeltPeakRec& peak) {
    return peak.AboveThreshold != 0 && peak.Deleted == 0;
}

// Not the opposite of IsVisibleMeltPeak: a deleted peak is neither visible nor hidden, whatever
// its threshold flag says.
bool IsHiddenMeltPeak(const MeltPeakRec& peak) {
    return peak.AboveThreshold == 0 && peak.Deleted == 0;
}

std::int32_t GetVisibleMPRecCount(const MeltPeakListRec& list) {
    if (list.PeakCount == 0) return 0;
    std::int32_t count = 0;
    for (const MeltPeakRec& peak : list.Peaks) count += IsVisibleMeltPeak(peak) ? 1 : 0;
    return count;
}

// Takes the first visible peak whose end is not below the temperature, or the last visible one if
// all end below it. This needs Peaks in ascending temperature order. The rank counts visible peaks
// from the chosen one to the end: with ends at 70, 80 and 90, a temperature of 75 gives the second
// peak and rank 2, and 95 gives the third and rank 1. With no visible peak, rank is 0 and
// peakIndex is left alone.
std::int32_t FindNearestVisibleMPRecFromTemperature(std::int32_t& peakIndex, std::int32_t& rank,
                                                    const MeltPeakListRec& list, double temperature) {
    return common::Trapped("FindNearestVisibleMPRecFromTemperature", [&]() -> std::int32_t {
        std::int32_t n = GetVisibleMPRecCount(list);
        rank = 0;
        if (n == 0) return 1168;
        for (std::size_t k = 0; k < list.Peaks.size(); ++k) {
            const MeltPeakRec& peak = list.Peaks[k];
            if (!IsVisibleMeltPeak(peak)) continue;
            // Here n is the number of visible peaks still left, this one included. At 1 no later
            // candidate exists, so the peak is taken even if it ends below the temperature.
            if (temperature > peak.EndTemp && n != 1) {
                --n;
                continue;
            }
            peakIndex = static_cast<std::int32_t>(k);
            rank = n;
            return 0;
        }
        return 1168;
    });
}

std::int32_t FindMeltPeakFromId(std::int32_t& index, const MeltPeakListRec& list, const std::string& id) {
    // The caller's index is itself the loop counter. After a miss it equals the size of Peaks, so
    // the status must be checked before it is used.
    for (index = 0; static_cast<std::size_t>(index) < list.Peaks.size(); ++index) {
        if (list.Peaks[static_cast<std::size_t>(index)].PeakId == id) return 0;
    }
    return kMeltPeakNotFound;
}

std::int32_t FindMeltPeakListRecFromWellIndex(std::int32_t& index, const std::vector<MeltPeakListRec>& lists,
                                              std::int16_t wellIndex) {
    for (index = 0; static_cast<std::size_t>(index) < lists.size(); ++index) {
        const std::int16_t w = lists[static_cast<std::size_t>(index)].WlIdx;
        if (w == wellIndex) return 0;
        // The lists must be sorted by WlIdx for this early stop to be right. With wells 2, 5 and
        // 9, a search for 6 stops at 9 and leaves index at 2, the place where 6 would belong.
        if (w > wellIndex) break;
    }
    return kMeltPeakNotFound;
}

// Checks whether moving one edge of the peak to temperature would run into a hidden neighbour. An
// unknown id returns its status with hidden false; otherwise the result is 0 even when a hidden
// peak is hit, so callers must look at hidden as well.
std::int32_t TestForHiddenMeltPeakOverride(const MeltPeakListRec& list, bool& hidden, const std::string& id,
                                           double temperature, bool begin) {
    hidden = false;
    return Trapped("TestForHiddenMeltPeakOverride", [&]() -> std::int32_t {
        std::int32_t i = 0;
        if (std::int32_t status = FindMeltPeakFromId(i, list, id)) return status;
        const auto& peaks = list.Peaks;
        if (begin) {
            // Walks down while the neighbours' ends reach past the new begin. With the begin moved
            // to 71, a neighbour ending at 73 overlaps and is tested, while one ending at 69 stops
            // the walk. The counter is signed so that the first peak, with k at -1, skips the
            // loop.
            for (std::int32_t k = i - 1; k >= 0 && peaks[static_cast<std::size_t>(k)].EndTemp > temperature;
                 --k) {
                if (IsHiddenMeltPeak(peaks[static_cast<std::size_t>(k)])) {
                    hidden = true;
                    break;
                }
            }
        } else {
            // The mirror case: later peaks are tested as long as they begin before the new end.
            // Visible and deleted peaks in between do not stop the walk.
            for (std::size_t k = static_cast<std::size_t>(i) + 1;
                 k < peaks.size() && peaks[k].BeginTemp < temperature; ++k) {
                if (IsHiddenMeltPeak(peaks[k])) {
                    hidden = true;
                    break;
                }
            }
        }
        if (hidden) AdviseHiddenPeakIntrusion();
        return 0;
    });
}

std::int16_t AdviseUserMC(std::int16_t code, common::frmDataAnalyst& analyst) {
    try {
        switch (code) {
            case kAdviseDoubleClickWithShift:
                analyst.MsgBoxTimed(Lines({"Double-clicking in the plot area with any of the ",
                                           "shift keys down may produce an error condition. ",
                                           "To isolate a trace, double-click with no keys down."}),
                                    5);
                return 0;
            case kAdviseHiddenPeakIntrusion:
                return AdviseHiddenPeakIntrusion();
            case kAdviseFilterLosesOverrides:
                return static_cast<std::int16_t>(
                    platform::Ui().MsgBox(Lines({"All melt peak overrides and peak names ",
                                                 "will be lost with this filtering change.  Proceed? "}),
                                          platform::mb::Information | platform::mb::OKCancel));
            default:
                // A code without a message shows nothing and returns 3, which sets it apart from
                // the 0 of the timed message.
                return 3;
        }
    } catch (...) {
        return 0;  // the box never answered
    }
}

void GenPCRCtCorrectionDiagsRec(std::int32_t fluorId, double threshold,
                                const std::vector<double>& corrections,
                                const std::vector<std::int16_t>& plateIndexes,
                                const std::vector<std::int16_t>& wellIndexes) {
    TrappedVoid("GenPCRCtCorrectionDiagsRec", [&] {
        common::AddDiagnosticLine(
            "MPCtC1: PCR Ct corrections for fluor=" + ::modTCUtilities::GetFluorNameFromId(fluorId) +
            " Y-Thresh=" + platform::vb::Format(threshold, "0.00"));
        constexpr std::size_t kPerLine = 12;
        std::string line;
        std::size_t inLine = 0;
        for (std::size_t k = 0; k < corrections.size(); ++k) {
            // Two steps lead to the well: the correction's plate index selects an entry in
            // wellIndexes, and that entry names the well. Only plateIndexes runs parallel to
            // corrections, and at() throws if either list is too short.
            const std::int16_t position = plateIndexes.at(k);
            const std::int16_t well = wellIndexes.at(static_cast<std::size_t>(position));
            if (inLine == 0) line = "MPCtC2: ";
            line += WellName(well) + ":" + platform::vb::Format(corrections[k], "0.00") + " ";
            // Writes a line when it is full or the data ends, so 30 corrections give lines of 12,
            // 12 and 6. With no corrections, only the header line appears.
            if (++inLine == kPerLine || k + 1 == corrections.size()) {
                common::AddDiagnosticLine(line);
                inLine = 0;
            }
        }
    });
}

std::string GetMeltCurveChartTitle(std::int32_t plotType, const std::string& dataFilePath) {
    // Without a separator find_last_of gives npos, and adding 1 wraps it to 0, so the whole text
    // is kept. Both slash kinds count: "C:\runs\a.odm" gives "a.odm".
    std::string file = dataFilePath.substr(dataFilePath.find_last_of("/\\") + 1);
    if (dataFilePath.empty()) file = "Untitled";
    switch (plotType) {
        case 0:
            return "Uninitialized: " + file;
        case analysis::kMeltPlotFluorescence:
            return "Melt Curve: " + file;
        case analysis::kMeltPlotDerivative:
            return "Melt Peak: " + file;
        default:
            return "";
    }
}

// Unlike the chart title, plot type 0 has no text of its own here and gives an empty string, as
// unknown types do.
std::string MeltCurveYAxisTitle(std::int32_t plotType) {
    switch (plotType) {
        case analysis::kMeltPlotFluorescence:
            return "Background Subtracted RFU";
        case analysis::kMeltPlotDerivative:
            return "- d(RFU) / dT";
        default:
            return "";
    }
}

}  // namespace meltcurve::modDDMeltCurveUtils
