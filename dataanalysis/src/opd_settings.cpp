// The content of the analysis settings grid (vaSpreadDAParams): row 1 from the
// amplification and melt windows' controls while data are analysed live, or from
// the settings the data file stores for its first dye layer.
#include "analysis/amp_analysis.h"
#include "analysis/cycle_positions.h"
#include "analysis/data_analyst.h"
#include "analysis/user_settings.h"
#include "common/failure.h"
#include "dataanalysis/opd_utils.h"
#include "dataanalysis/settings_columns.h"
#include "platesetup/ps_codes.h"
#include "platform/vbnum.h"

#include <algorithm>
#include <string>

namespace dataanalysis {

using common::TrappedVoid;
using namespace settings_col;

namespace {

// The dye kind whose settings fill the row. InitializeThresholdParamsQC writes only the name when
// the first dye is of another kind.
constexpr std::int16_t kReporter = 2;
// Used as a lower bound: UpdateThresholdParamsForm accepts this mode and every higher one,
// kModeCurveFit included.
constexpr std::int32_t kModeBaselineSubtracted = 4;
constexpr std::int32_t kModeCurveFit = 7;
// Marks a stored threshold override that was never set. It is compared exactly, so it must match
// the stored number to the last digit.
constexpr double kNoOverride = -9999999.0;

std::string YesNo(bool on) {
    return on ? "YES" : "NO";
}

// Check cells hold the numbers 1 and 0, and the row is fixed at 1, so a caller that fills another
// row cannot use this.
void SetCheck(platform::SpreadModel& grid, int col, bool on) {
    grid.SetValue(col, 1, on ? 1.0 : 0.0);
}

// An empty text empties the cell: number cells refuse "".
void SetCell(platform::SpreadModel& grid, int col, int row, const std::string& text) {
    // The filter columns need this: FilterKindText gives "" for a kind outside 1 to 3, and
    // clearing the cell also removes an older text.
    if (text.empty())
        grid.ClearText(platform::CellBlock::Cell(col, row));
    else
        grid.SetText(col, row, text);
}

// The box's number; a text that is none is the run-time failure it was.
double NumberOf(const std::string& text) {
    double value = 0.0;
    // The parser's own status is raised, which skips the rest of the caller's block: cells written
    // before it stay, later ones are not written.
    if (const std::int32_t status = platform::vb::ParseNumber(text, value))
        common::RaiseRunTime(status, "modOPDUtils");
    return value;
}

std::string WidthPercent(double width) {
    // Turns a fraction into whole percent. CInt rounds, so 0.29 * 100, which lies just below 29 in
    // a double, still gives "29".
    return std::to_string(platform::vb::CInt(width * 100.0));
}

// The data-window and PCR filter texts of the live analysis.
struct LivePCRTexts {
    // Kept whole because UpdateThresholdParamsForm also needs its AnalysisMode.
    analysis::PCRDataAnalysisRec da;
    std::string width, location, filter;
    bool global = false;
};

LivePCRTexts ReadLivePCRTexts(modOPDUtils& coordinator, const analysis::DataAnalyst& analyst,
                              std::int16_t boxcar) {
    LivePCRTexts live;
    analyst.QueryPCRDataAnalysisRec(live.da);
    bool atBeginning = false;
    bool atEnd = false;
    // At either end of the window range the text comes back empty and a flag is set, so the two
    // lines below supply the word. A position of 0.5 arrives ready as "50 %".
    coordinator.GetDataWindowParams(atBeginning, atEnd, live.location);
    if (atBeginning) live.location = "Beginning";
    if (atEnd) live.location = "End";
    live.width = WidthPercent(live.da.DataWindowWidth);
    // The last argument picks the filter: 1 is PCR, 2 is melt.
    coordinator.GetFilteringParams(live.filter, boxcar, live.global, 1);
    return live;
}

}  // namespace

// The width is a camera preference and not part of the stored analysis settings, so the rows
// filled from the data file also show the present preference.
std::int16_t modOPDUtils::boxcarWidth() {
    return amp_.Services().camera->CameraPreferences().SubsetPopRDBaseLinePref;
}

// Writes both unit names only if the first dye layer's units were changed. When they are equal
// nothing is cleared, so cells filled earlier keep their text.
void modOPDUtils::writeUnitsChange(platform::SpreadModel& grid, int row) {
    std::int32_t original = 0;
    std::int32_t edited = 0;
    GetUnitChangeForDL(0, original, edited);
    if (edited == original) return;
    grid.SetText(kUnitsChangedTo, row, platesetup::modPSUtils::GetUnitsString(edited));
    grid.SetText(kOriginalUnits, row, platesetup::modPSUtils::GetUnitsString(original));
}

// The stored counterpart of GetFilteringParams, reading the layer's saved parameters in place of
// the live record. A selector other than 1 or 2 leaves both outputs as they were.
void modOPDUtils::GetUDARFilteringParams(std::int16_t& dyeLayerIndex, std::string& filterText,
                                         std::int16_t width, bool& isGlobal, std::int32_t which) {
    TrappedVoid("GetUDARFilteringParams", [&] {
        if (which != 1 && which != 2) return;
        opticaldata::UserDyeLayerParams stored;
        if (analysis::QueryOD_UDARUserDyeLayerParams(analyst_, stored, dyeLayerIndex) != 0)
            common::RaiseRunTime(9, "modOPDUtils");
        const std::int32_t kind = which == 1 ? stored.PCRDA.PCRDigitalFilter : stored.PCRDA.MCDigitalFilter;
        isGlobal = (which == 1 ? stored.PCRDA.PCRGlobalFilter : stored.PCRDA.MCGlobalFilter) != 0;
        // Written for any kind, so a kind outside 1 to 3 empties the text. GetFilteringParams
        // leaves the text alone in that case.
        filterText = FilterKindText(kind, width);
    });
}

// Fills row 1 from the live controls and replaces out-of-range entries with defaults.
// InitializeMeltCurveParams adds its cells to this row, so this one runs first.
void modOPDUtils::InitializeThresholdParamsQC() {
    TrappedVoid("InitializeThresholdParamsQC", [&] {
        const LivePCRTexts live = ReadLivePCRTexts(*this, analyst_, boxcarWidth());

        const opticaldata::PSDocRec plate = workingPlate();
        platform::SpreadModel& grid = links_.settings->AnalysisSettingsGrid();
        // A plate without dyes still gets one row and one with three dyes gets three, though only
        // row 1 is filled here.
        grid.SetMaxRows(std::max<int>(1, plate.Header.SelFluorCount));
        grid.SetText(kFluorophore, 1, GetDAFluorName());
        if (plate.SelFluors.empty() || plate.SelFluors.front().FluorKind != kReporter) return;

        const auto& amp = amp_.Windows().ampControls;
        SetCheck(grid, kUserBaseline, amp->IsBaselineUserDefinedSelected());
        const std::string begin = amp->BaseLineCyclesBeginText();
        // A baseline cannot start before cycle 2: "1" becomes "2", while "3" is kept as typed.
        grid.SetText(kBaselineStart, 1, platform::vb::CInt(NumberOf(begin)) >= 2 ? begin : "2");
        const std::string end = amp->BaseLineCyclesEndText();
        // A stop below 5 is replaced by 10, not raised to 5: "4" gives "10" and "5" stays.
        grid.SetText(kBaselineStop, 1, platform::vb::CInt(NumberOf(end)) >= 5 ? end : "10");
        const std::string multiplier = amp->MultiplierText();
        // A multiplier of zero falls back to 10.
        grid.SetText(kMultiplier, 1, NumberOf(multiplier) == 0.0 ? "10" : multiplier);
        if (amp->IsThresholdUserDefinedSelected())
            grid.SetText(kUserThresholdValue, 1, amp->ThresholdOverrideText());
        grid.SetText(kWindowWidth, 1, live.width);
        grid.SetText(kWindowLocation, 1, live.location);
        SetCell(grid, kPCRFiltering, 1, live.filter);
        grid.SetText(kPCRGlobalFiltering, 1, YesNo(live.global));
    });
}

// Takes the grid as an argument and reads the settings saved for dye layer 0, though the automatic
// threshold and the filter width come from the live state.
void modOPDUtils::InitializeThresholdParamsQCFromOPD(platform::SpreadModel& grid) {
    TrappedVoid("InitializeThresholdParamsQCFromOPD", [&] {
        const opticaldata::PSDocRec plate = workingPlate();
        grid.SetMaxRows(std::max<int>(1, plate.Header.SelFluorCount));
        opticaldata::UserDyeLayerParams stored;
        if (analysis::QueryOD_UDARUserDyeLayerParams(analyst_, stored, 0) != 0)
            common::RaiseRunTime(9, "modOPDUtils");
        grid.SetText(kFluorophore, 1, GetDAFluorName());
        // The data store "automatic" and the grid shows "user defined", so a stored 0 sets the
        // check. The threshold below is turned round in the same way.
        SetCheck(grid, kUserBaseline, stored.TCC.AutoBaseLine == 0);
        // Stored as positions in the data; the grid names their cycles.
        const std::vector<std::int16_t> held = analysis::ClosedPCRCycles(analyst_.State());
        grid.SetText(kBaselineStart, 1,
                     std::to_string(analysis::CycleAtPosition(held, stored.TCC.BaseLineBegin)));
        grid.SetText(kBaselineStop, 1,
                     std::to_string(analysis::CycleAtPosition(held, stored.TCC.BaseLineEnd)));
        grid.SetText(kMultiplier, 1, platform::vb::ToText(stored.TCC.Multiplier));
        SetCheck(grid, kUserThreshold, stored.TCC.AutoThreshold == 0);
        // The unset marker shows as "N/A"; a real override such as 12.34 shows with one decimal as
        // "12.3".
        grid.SetText(kUserThresholdValue, 1,
                     stored.TCC.ThresholdOverride == kNoOverride
                         ? "N/A"
                         : platform::vb::Format(stored.TCC.ThresholdOverride, "#0.0"));
        // With list index 1 the engine's threshold is not written: a value already in the cell
        // stays, and only an empty cell gets "N/A".
        if (amp_.Windows().ampControls->DisplayModeListIndex() != 1)
            grid.SetText(kAutoCalcThreshold, 1, platform::vb::ToText(analyst_.GetCurrentThresholdValue()));
        else if (grid.IsEmpty(kAutoCalcThreshold, 1))
            grid.SetText(kAutoCalcThreshold, 1, "N/A");
        SetCheck(grid, kCurveFitting, stored.PCRDA.AnalysisMode == kModeCurveFit);
        grid.SetText(kWindowWidth, 1, WidthPercent(stored.PCRDA.DataWindowWidth));
        grid.SetText(kWindowLocation, 1, DataWindowLocationText(stored.PCRDA.DataWindowPosition));
        std::string filter;
        bool global = false;
        // The layer index is taken by non-const reference, so it needs a variable and not a
        // literal 0.
        std::int16_t first = 0;
        GetUDARFilteringParams(first, filter, boxcarWidth(), global, 1);
        SetCell(grid, kPCRFiltering, 1, filter);
        grid.SetText(kPCRGlobalFiltering, 1, YesNo(global));
        writeUnitsChange(grid, 1);
    });
}

void modOPDUtils::InitializeMeltCurveParams() {
    TrappedVoid("InitializeMeltCurveParams", [&] {
        std::string filter;
        bool global = false;
        GetFilteringParams(filter, boxcarWidth(), global, 2);
        platform::SpreadModel& grid = links_.settings->AnalysisSettingsGrid();
        // A melt-only run: no PCR row was written, so there is none to join.
        if (grid.DataRowCnt() == 0) return;
        grid.SetText(kFluorophore, 1, GetDAFluorName());
        const std::string caption = links_.melt->PositiveThresholdCaption();
        // With no caption to read, the peak bar is entered as "1.00".
        grid.SetText(kMeltPeakBar, 1, caption.empty() ? "1.00" : caption);
        SetCell(grid, kMeltFiltering, 1, filter);
        grid.SetText(kMeltGlobalFiltering, 1, YesNo(global));
    });
}

void modOPDUtils::InitializeMeltCurveParamsFromOPD(platform::SpreadModel& grid) {
    TrappedVoid("InitializeMeltCurveParamsFromOPD", [&] {
        // Makes sure there is a row to write: an empty grid grows to one, and with one PCR row
        // present the melt cells join it, since the last row is used.
        if (grid.MaxRows() < 1) grid.SetMaxRows(grid.MaxRows() + 1);
        const int row = grid.MaxRows();
        opticaldata::UserDyeLayerParams stored;
        if (analysis::QueryOD_UDARUserDyeLayerParams(analyst_, stored, 0) != 0)
            common::RaiseRunTime(9, "modOPDUtils");
        grid.SetText(kFluorophore, row, GetDAFluorName());
        grid.SetText(kMeltPeakBar, row, platform::vb::ToText(stored.MPDA.Criteria.Threshold));
        std::string filter;
        bool global = false;
        std::int16_t first = 0;
        GetUDARFilteringParams(first, filter, boxcarWidth(), global, 2);
        SetCell(grid, kMeltFiltering, row, filter);
        grid.SetText(kMeltGlobalFiltering, row, YesNo(global));
        writeUnitsChange(grid, row);
    });
}

// Refreshes row 1 after a change of the live settings. Unlike InitializeThresholdParamsQC it
// copies the box texts as they stand, without the lower limits or defaults.
void modOPDUtils::UpdateThresholdParamsForm() {
    TrappedVoid("UpdateThresholdParamsForm", [&] {
        const LivePCRTexts live = ReadLivePCRTexts(*this, analyst_, boxcarWidth());
        platform::SpreadModel& grid = links_.settings->AnalysisSettingsGrid();

        // Both tests must hold for the baseline, threshold and window cells. In mode 3, for
        // example, only the two filter cells below are refreshed.
        if (live.da.AnalysisMode >= kModeBaselineSubtracted &&
            analysis::modDAUtils::IsPCRThresholdAvailable(analyst_.State())) {
            const auto& amp = amp_.Windows().ampControls;
            const bool userBaseline = amp->IsBaselineUserDefinedSelected();
            SetCheck(grid, kUserBaseline, userBaseline);
            // Start and stop are copied only for a user baseline; otherwise those cells keep their
            // earlier text.
            if (userBaseline) {
                grid.SetText(kBaselineStart, 1, amp->BaseLineCyclesBeginText());
                grid.SetText(kBaselineStop, 1, amp->BaseLineCyclesEndText());
            }
            grid.SetText(kMultiplier, 1, amp->MultiplierText());
            const bool userThreshold = amp->IsThresholdUserDefinedSelected();
            SetCheck(grid, kUserThreshold, userThreshold);
            if (userThreshold)
                grid.SetText(kUserThresholdValue, 1,
                             analysis::ThresholdOverrideCellText(amp->ThresholdOverrideText()));
            SetCheck(grid, kCurveFitting, live.da.AnalysisMode == kModeCurveFit);
            grid.SetText(kWindowWidth, 1, live.width);
            grid.SetText(kWindowLocation, 1, live.location);
        }
        SetCell(grid, kPCRFiltering, 1, live.filter);
        grid.SetText(kPCRGlobalFiltering, 1, YesNo(live.global));
    });
}

// Touches only the two melt filter cells of row 1, so it can run alone after a filter change.
void modOPDUtils::UpdateMCFilteringParams() {
    TrappedVoid("UpdateMCFilteringParams", [&] {
        std::string filter;
        bool global = false;
        GetFilteringParams(filter, boxcarWidth(), global, 2);
        platform::SpreadModel& grid = links_.settings->AnalysisSettingsGrid();
        SetCell(grid, kMeltFiltering, 1, filter);
        grid.SetText(kMeltGlobalFiltering, 1, YesNo(global));
    });
}

void modOPDUtils::UpdateMCParams() {
    TrappedVoid("UpdateMCParams", [&] {
        UpdateMCFilteringParams();
        platform::SpreadModel& grid = links_.settings->AnalysisSettingsGrid();
        // The melt settings use a single row, so rows of further dyes are dropped.
        grid.SetMaxRows(1);
        grid.SetText(kFluorophore, 1, GetDAFluorName());
        // An empty caption empties the cell here, where InitializeMeltCurveParams would enter
        // "1.00".
        SetCell(grid, kMeltPeakBar, 1, links_.melt->PositiveThresholdCaption());
    });
}

}  // namespace dataanalysis
