// The amplification window's threshold: computing and applying it, the
// threshold-cycle grid, the baseline record in the inputs, the threshold
// controls and Recalculate with its input checks.
#include "amplification/frmDDPCRAmpCycle.h"

#include "analysis/amp_passes.h"
#include "analysis/curve_shape.h"
#include "analysis/cycle_positions.h"
#include "analysis/data_analyst.h"
#include "analysis/user_settings.h"
#include "common/failure.h"
#include "common/messages.h"
#include "common/scope_guard.h"
#include "common/wells.h"
#include "platesetup/ps_utils2.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "protocol/gradient_temp.h"

#include <algorithm>
#include <cmath>

namespace amplification {

namespace {

// Stricter than a plain parse: the text must also consist of digits, signs, points, blanks and the
// exponent letter. "1e3" passes, while "1,5" and "&H10" are refused.
bool IsNumeric(const std::string& text) {
    double value = 0.0;
    return !text.empty() && platform::vb::TryVal(text, value) == 0 &&
           text.find_first_not_of(" +-.0123456789eE") == std::string::npos;
}

// The parse status is dropped, so bad text cannot be told from a number here. The Validate methods
// call IsNumeric first for that reason.
double Number(const std::string& text) {
    double value = 0.0;
    platform::vb::TryVal(text, value);
    return value;
}

}  // namespace

// ---- the baseline record in the inputs ----

void frmDDPCRAmpCycle::UpdatePCRBaseLineRecData() {
    analysis::PCRBaseLineRec rec;
    Analyst().QueryPCRBaseLineRec(rec);
    DisplayPCRBaseLineRecData(rec);
    // Must follow the display call, which moves the marker but keeps it shown or hidden as it was;
    // this one decides whether it shows.
    ControlPCRThresholdDisplay();
    Changed.Raise();
}

// Shows the marker at the threshold in force, the override when the record is marked user-defined
// and the current value otherwise. When no threshold can be computed the marker is hidden but
// keeps its value.
void frmDDPCRAmpCycle::ControlPCRThresholdDisplay() {
    analysis::PCRBaseLineRec rec;
    Analyst().QueryPCRBaseLineRec(rec);
    const double threshold = rec.UserDefinedThreshold != 0 ? rec.ThresholdOverride : rec.CurrentThreshold;
    if (analysis::modDAUtils::IsPCRThresholdComputable(Analyst().State())) {
        oc2dPCRAmpCycle.SetMarkerY(true, threshold);
    } else {
        oc2dPCRAmpCycle.SetMarkerY(false, oc2dPCRAmpCycle.MarkerY.Value);
    }
}

// ---- baseline and threshold inputs ----

void frmDDPCRAmpCycle::TextBox_Changed(common::TextBoxModel& box) {
    common::TrappedVoid(
        &box == &txtTCCMultiplier ? " m_TCCMultiplier_Changed" : "m_TCCBaseLineCycles_Changed", [&] {
            // Text the program writes under this flag is not a user's edit: it neither marks the
            // fields as changed nor alters the threshold choice.
            if (m_bSettingThresholdControls) return;
            m_bUserFieldChanged = true;
            ManageControlAccess();
            // Typing an override is itself the choice of a user-defined threshold.
            // ValidateUserInputs then checks the override instead of the multiplier.
            if (&box == &txtTCCThresholdOverride) optUseDefinedThreshold = true;
        });
}

void frmDDPCRAmpCycle::TextBox_KeyPressed() {
    // A key press offers Recalculate when the run is idle or complete; in other run states the
    // button stays as it is.
    const std::int32_t run = RunState();
    if (run == kRunIdle || run == kRunComplete) m_picRecalcThresholdCycle.SetPictureEnabled(true);
}

// Index 0 is the automatic baseline, index 1 the user's. A suppressed click stores the choice and
// adjusts the controls. A full click checks the user's cycles, stores them, redraws, refits if
// needed, recomputes the threshold and then updates the settings row.
void frmDDPCRAmpCycle::optBaseline_Click(int index) {
    // Kept so that a refused cycle entry can put the former option back.
    const std::array<bool, 2> previous = optBaseline;
    optBaseline = {index == 0, index == 1};
    if (g_bSuppressBaselineOptionClick) {
        BaseLineControlsVisibleInVisible(!optBaseline[0]);
        Analyst().SetAutoBaselineState(optBaseline[0] ? -1 : 0);
        return;
    }
    if (index == 1) {
        // The settings row holds the user's last cycles and threshold.
        for (auto [box, column] :
             {std::pair{&txtTCCBaseLineCyclesBegin, 3}, std::pair{&txtTCCBaseLineCyclesEnd, 4}}) {
            // A cell that is not numeric leaves the box with the text it already had.
            const std::string text = settingsWindow_->SettingsGridText(column);
            if (platform::vb::IsNumeric(text)) box->SetText(text);
        }
        const std::string threshold = settingsWindow_->SettingsGridText(7);
        if (platform::vb::IsNumeric(threshold)) {
            // Loading the stored threshold must not look like typing, which would set
            // optUseDefinedThreshold.
            common::FlagRaised own(m_bSettingThresholdControls);
            txtTCCThresholdOverride.SetText(platform::vb::Format(platform::vb::Val(threshold), "#0.0"));
        }
        // The cycles the user defines pass the same checks as Recalculate; a
        // refusal keeps the previous option and its settings.
        ValidateBaseLineCyclesEnd();
        // The refusal comes before the analyst's baseline state is changed and before repainting
        // is suspended, so the option pair is what has to be put back here.
        if (m_bInputInvalid) {
            optBaseline = previous;
            Changed.Raise();
            return;
        }
    }
    oc2dPCRAmpCycle.SetRepaintSuspended(true);
    SetMousePointer(kPointerHourglass);
    // Repainting and the pointer come back on whichever way the method ends, so a failure cannot
    // leave the chart frozen.
    common::ScopeExit restore([&] {
        oc2dPCRAmpCycle.SetRepaintSuspended(false);
        SetMousePointer(kPointerDefault);
    });
    common::TrappedVoid("optBaseline_Click", [&] {
        // A progress window that is already open is used as it stands, without starting its
        // percentage again.
        if (!progress_->Visible()) {
            OpenProgress();
            amp_->ComputePCRACRecalcProgressPercentage(0, 0);
        }
        Analyst().SetAutoBaselineState(optBaseline[0] ? -1 : 0);
        amp_->ComputePCRACRecalcProgressPercentage(2, 0);
        m_bDataChanged = true;
        // The user's cycles must be in the record before the redraw and ComputeThreshold, which
        // takes the baseline from the record and not from the boxes. For the automatic baseline
        // nothing is written here.
        if (index == 1) {
            std::int32_t begin = 0;
            std::int32_t end = 0;
            // Box texts are rounded to the nearest cycle, so "7.6" asks for cycle 8, and then
            // turned into positions.
            BaselinePositionsOfBoxes(
                static_cast<std::int32_t>(std::lround(Number(txtTCCBaseLineCyclesBegin.Text()))),
                static_cast<std::int32_t>(std::lround(Number(txtTCCBaseLineCyclesEnd.Text()))), begin, end);
            // The -1 marks the threshold as user-defined, but ComputeThreshold writes these
            // parameters again and sets 0 when the automatic threshold is chosen.
            Analyst().SetPCRBaseLineThresholdParams(begin, end, Number(txtTCCThresholdOverride.Text()),
                                                    Number(txtTCCMultiplier.Text()), -1);
        }
        amp_->RedrawPCRChart(0);
        // The fit depends on the baseline just stored, and ComputeThreshold works on the fit, so
        // it belongs between the two.
        if (cbNoiseReductionBaseLine.ListIndex() == kListCurveFit) {
            BaselineCurveFitFunction();
            CurveFitBaselineGetData();
        }
        ComputeThreshold();
        BaseLineControlsVisibleInVisible(!optBaseline[0]);
        ThresholdControlsVisibleInvisible(!optThreshold[0]);
        // Runs after ComputeThreshold so that the row takes up the new threshold and not the
        // previous one.
        updateSettingsRow();
        analysis::CallUpdateUserDataAnalysisRec(Analyst());
        NotifyEndPointDataChanged();
        CloseProgress();
        // The results now match the inputs, so there is nothing to recalculate until a key press
        // enables the button again.
        m_picRecalcThresholdCycle.SetPictureEnabled(false);
    });
    Changed.Raise();
}

// Index 0 is the automatic threshold, index 1 the user's. A suppressed click stores the choice; a
// full one reloads the inputs from the record, refits if needed, recomputes and updates the
// settings row. Unlike optBaseline_Click it validates nothing and does not redraw the chart.
void frmDDPCRAmpCycle::optThreshold_Click(int index) {
    optThreshold = {index == 0, index == 1};
    optUseDefinedThreshold = index == 1;
    if (g_bSuppressThresholdOptionClick) {
        // During a change of display mode the visibility of the controls is left alone, though the
        // state is still stored.
        if (!m_bChangingDisplayMode) ThresholdControlsVisibleInvisible(!optThreshold[0]);
        Analyst().SetAutoThresholdState(optThreshold[0] ? -1 : 0);
        return;
    }
    SetMousePointer(kPointerHourglass);
    oc2dPCRAmpCycle.SetRepaintSuspended(true);
    common::ScopeExit restore([&] {
        oc2dPCRAmpCycle.SetRepaintSuspended(false);
        SetMousePointer(kPointerDefault);
    });
    common::TrappedVoid("optThreshold_Click", [&] {
        OpenProgress();
        // DisplayPCRBaseLineRecData sets optUseDefinedThreshold from the record, which can still
        // carry the previous choice. The clicked option is saved here and put back before
        // ComputeThreshold branches on it.
        const std::array<bool, 2> chosen = optThreshold;
        analysis::PCRBaseLineRec rec;
        Analyst().QueryPCRBaseLineRec(rec);
        DisplayPCRBaseLineRecData(rec);
        optThreshold = chosen;
        optUseDefinedThreshold = chosen[1];
        Analyst().SetAutoThresholdState(optThreshold[0] ? -1 : 0);
        if (cbNoiseReductionBaseLine.ListIndex() == kListCurveFit) {
            BaselineCurveFitFunction();
            CurveFitBaselineGetData();
        }
        ComputeThreshold();
        BaseLineControlsVisibleInVisible(!optBaseline[0]);
        ThresholdControlsVisibleInvisible(!optThreshold[0]);
        updateSettingsRow();
        analysis::CallUpdateUserDataAnalysisRec(Analyst());
        CloseProgress();
        // The boxes were reloaded from the record above, so no edit of the user's is still waiting
        // to be applied.
        m_bUserFieldChanged = false;
        m_picRecalcThresholdCycle.SetPictureEnabled(false);
    });
    Changed.Raise();
}

// Turns the cycle numbers a user types into positions among the closed cycles, the form in which
// the record keeps its baseline. DisplayPCRBaseLineRecData goes the other way.
void frmDDPCRAmpCycle::BaselinePositionsOfBoxes(std::int32_t firstCycle, std::int32_t lastCycle,
                                                std::int32_t& begin, std::int32_t& end) {
    analysis::BaselinePositionsOfCycles(analysis::ClosedPCRCycles(Analyst().State()), firstCycle, lastCycle,
                                        begin, end);
}

// Overwrites the input boxes and optUseDefinedThreshold from the record, so a caller with a newer
// choice must save it first. The marker moves to the threshold in force but is not shown or hidden
// here.
void frmDDPCRAmpCycle::DisplayPCRBaseLineRecData(const analysis::PCRBaseLineRec& rec) {
    // The boxes name cycles; the record holds positions in the data.
    const std::vector<std::int16_t> cycles = analysis::ClosedPCRCycles(Analyst().State());
    txtTCCBaseLineCyclesBegin.SetText(std::to_string(analysis::CycleAtPosition(cycles, rec.BaseLineBegin)));
    // The limit is used when it is held as a 32-bit integer. Otherwise 600 stands in, which leads
    // to the ordinary branch that takes the last cycle from the record.
    const std::int32_t limit = std::holds_alternative<std::int32_t>(m_TCCBaseLineCyclesEnd.Max)
                                   ? std::get<std::int32_t>(m_TCCBaseLineCyclesEnd.Max)
                                   : 600;
    if (limit < 10) {
        // Fewer than ten closed cycles: the box keeps its text, within the limit
        // and at least three cycles after the first.
        const std::string text = txtTCCBaseLineCyclesEnd.Text();
        if (IsNumeric(text)) {
            std::int32_t end = static_cast<std::int32_t>(Number(text));
            const std::int32_t begin = static_cast<std::int32_t>(Number(txtTCCBaseLineCyclesBegin.Text()));
            // With a limit of 8 and a first cycle of 3, "12" becomes 8, "4" becomes 6, and "7"
            // stays.
            if (end > limit) {
                end = limit;
            } else if (end < begin + 3) {
                end = begin + 3;
            }
            txtTCCBaseLineCyclesEnd.SetText(std::to_string(end));
        }
    } else {
        txtTCCBaseLineCyclesEnd.SetText(std::to_string(analysis::CycleAtPosition(cycles, rec.BaseLineEnd)));
    }
    lblTCCMeanStdDeviation.text = platform::vb::Format(rec.MeanResidualSD, "0.000");
    txtTCCMultiplier.SetText(platform::vb::Format(rec.Multiplier, "0.000"));
    optUseDefinedThreshold = rec.UserDefinedThreshold != 0;
    {
        // The flag hides this write from TextBox_Changed, and the cover over the box is then
        // brought up to date by a direct call.
        common::FlagRaised own(m_bSettingThresholdControls);
        txtTCCThresholdOverride.SetText(platform::vb::Format(rec.ThresholdOverride, "#0.0"));
        txtTCCThresholdOverride_Change();
    }
    const double marker = rec.UserDefinedThreshold != 0 ? rec.ThresholdOverride : rec.CurrentThreshold;
    oc2dPCRAmpCycle.SetMarkerY(oc2dPCRAmpCycle.MarkerY.Shown, marker);
}

// ---- threshold controls ----

void frmDDPCRAmpCycle::ThresholdControlsVisibleInvisible(bool isVisible) {
    optUseThresholdState.visible = false;
    // The computed label and the override box take turns: isVisible true means a user-defined
    // threshold, so the box shows and the label goes.
    lblTCCComputedThreshold.visible = !isVisible;
    txtOverrideState.visible = isVisible;
    txtOverrideState.enabled = isVisible;
    // Has to come after the box's visibility is set, because the cover depends on it.
    txtTCCThresholdOverride_Change();
    // With both options automatic the user has no inputs to apply, so the Recalculate panel is
    // hidden.
    picTCCRecalculateState.visible = !(optBaseline[0] && optThreshold[0]);
    Changed.Raise();
}

void frmDDPCRAmpCycle::txtTCCThresholdOverride_Change() {
    common::TrappedVoid("txtTCCThresholdOverride_Change", [&] {
        const std::string text = txtTCCThresholdOverride.Text();
        // An unreadable text leaves the cover as it is.
        if (!IsNumeric(text)) return;
        // The cover appears when the override box is visible and holds the no-threshold value; a
        // real number uncovers it.
        txtdummy.visible = txtOverrideState.visible && Number(text) == analysis::kNoThreshold;
    });
}

// Switches the marker on or off at its present value; SetThresholdMarker does the reverse, moving
// it without changing whether it shows.
void frmDDPCRAmpCycle::ShowThresholdBar(bool show) {
    oc2dPCRAmpCycle.SetMarkerY(show, oc2dPCRAmpCycle.MarkerY.Value);
}

void frmDDPCRAmpCycle::SetThresholdMarker(double value) {
    common::TrappedVoid("SetThresholdMarker",
                        [&] { oc2dPCRAmpCycle.SetMarkerY(oc2dPCRAmpCycle.MarkerY.Shown, value); });
}

// ---- computing the threshold ----

void frmDDPCRAmpCycle::ThresholdFunctionCall() {
    common::TrappedVoid("ThresholdFunctionCall", [&] {
        // The search step is the chart's own tick spacing. A missing second entry makes at()
        // throw, inside the trap.
        float step = static_cast<float>(m_Zoom->m_AutoTickSpacing.at(1).TickSpacing);
        analysis::ThresholdSearch search(Analyst(), *amp_);
        const double found = search.CalcTargetThreshold(step);
        // The result goes to ComputeThreshold through this shared variable, rounded to two
        // decimals: 123.456 becomes 123.46.
        g_dblBaselineThreshold = Number(platform::vb::Format(found, "##.00"));
    });
}

// Works out or adopts the threshold, stores it, and brings marker, grid, settings window and
// curve-fit tails into line. It reads the baseline and multiplier from the record, so callers must
// store new inputs first and, under curve fit, refit first.
void frmDDPCRAmpCycle::ComputeThreshold() {
    common::TrappedVoid("ComputeThreshold", [&] {
        analysis::PCRBaseLineRec rec;
        Analyst().QueryPCRBaseLineRec(rec);
        const std::int32_t first = rec.BaseLineBegin;
        const std::int32_t last = rec.BaseLineEnd;
        const double multiplier = rec.Multiplier;
        const std::int32_t entry = cbNoiseReductionBaseLine.ListIndex();
        const std::int32_t display = cbDataSelectDisplayMode.ListIndex();
        if (entry == kListCurveFit && display == 0) amp_->CallTransfer();
        amp_->ComputePCRACRecalcProgressPercentage(8, 3);
        const std::int32_t method = Analyst().QueryThresholdMethod();
        double threshold = 0.0;
        // An automatic threshold comes from the standard-curve search, from the inflection of the
        // curves, or, for other methods, from the analyst's own calculation.
        if (optThreshold[0]) {
            if (method == analysis::kThresholdStdCurveSearch) {
                ThresholdFunctionCall();
                threshold = g_dblBaselineThreshold;
            } else if (method == analysis::kThresholdInflection) {
                // The inflection is looked for in the fitted curves under curve fit, and otherwise
                // in the data on display.
                const analysis::PCRAmpCycleData& data =
                    entry == kListCurveFit ? Analyst().State().CurveFitData : amp_->DisplayData();
                threshold = analysis::modDDPCRAmpCycle::GetThresholdValueInflection(
                    Analyst(), data, Analyst().State().SeriesBaselineCycles,
                    amp_->Windows().wellLists->AnalysisWells());
            } else {
                threshold = Analyst().GetThresholdValue();
            }
            amp_->ComputePCRACRecalcProgressPercentage(8, 2);
            // The 0 marks the threshold as automatic. The override text is stored with it, while
            // the computed value goes separately into the current threshold, so the two do not
            // overwrite each other.
            Analyst().SetPCRBaseLineThresholdParams(first, last, Number(txtTCCThresholdOverride.Text()),
                                                    multiplier, 0);
            Analyst().SetCurrentThresholdValue(threshold);
            Analyst().SetAutoBaselineState(optBaseline[0] ? -1 : 0);
            Analyst().SetAutoThresholdState(optThreshold[0] ? -1 : 0);
            lblTCCComputedThreshold.text = platform::vb::Format(threshold, "#0.0");
        } else {
            // The override is tried first, then the current threshold, and a fresh calculation is
            // the last resort. With no override and a current value of 150, 150 is adopted and
            // stored as the override.
            threshold = Analyst().GetThresholdOverRideValue();
            if (threshold == analysis::kNoThreshold) threshold = Analyst().GetCurrentThresholdValue();
            if (threshold == analysis::kNoThreshold) threshold = Analyst().GetThresholdValue();
            {
                common::FlagRaised own(m_bSettingThresholdControls);
                txtTCCThresholdOverride.SetText(platform::vb::Format(threshold, "#0.0"));
                txtTCCThresholdOverride_Change();
            }
            // The unrounded number is stored and drawn: for 152.34 the box reads "152.3" while the
            // record and the marker get 152.34.
            Analyst().SetPCRBaseLineThresholdParams(first, last, threshold, multiplier, -1);
            amp_->ComputePCRACRecalcProgressPercentage(8, 2);
            Analyst().SetAutoBaselineState(optBaseline[0] ? -1 : 0);
            Analyst().SetAutoThresholdState(optThreshold[0] ? -1 : 0);
        }
        oc2dPCRAmpCycle.SetMarkerY(oc2dPCRAmpCycle.MarkerY.Shown, threshold);
        amp_->ComputePCRACRecalcProgressPercentage(8, 1);
        // The crossings must be counted against the new threshold before DisplayThresholds loads
        // them from the record.
        amp_->ComputeThresholdCycleCnt();
        DisplayThresholds();
        settingsWindow_->SetAutoCalcParam();
        if (entry == kListCurveFit) {
            std::vector<TailCrossing> rows;
            // These rows were refilled by DisplayThresholds just above, so this loop must stay
            // behind that call.
            for (const PCRThresholdGridRowRec& row : m_audtThresholdCrossing) {
                rows.push_back({row.Crossed, row.ThresholdCycle, row.PlateIndex});
            }
            PCRCurveFitTailSet set;
            // A reference into the analyst's state, so storing the processed tails changes the
            // fitted data in place.
            analysis::PCRAmpCycleData& fit = Analyst().State().CurveFitData;
            analysis::PCRDataAnalysisRec r;
            Analyst().QueryPCRDataAnalysisRec(r);
            modDDPCRAmpCycleUtils::LoadPCRCurveFitTailSet(set, rows, fit, r.DisplayMode);
            modDDPCRAmpCycleUtils::PostProcessPCRCurveFitTailSet(set, amp_->QueryTypicalPointsPerCycle());
            modDDPCRAmpCycleUtils::StorePCRCurveFitTailSet(fit, oc2dPCRAmpCycle, set);
            // Comes after the tails are stored, so an open data grid shows the processed values.
            if (fraDataDisplay.visible || mnuDataHDisplayChecked) UpdateDataDisplayGrid();
        }
        // Stays last because it overrides the automatic states set from the option buttons above:
        // with all candidates shown, both are stored as not automatic.
        if (display == 1) {
            amp_->SetBaselineThresholdAllCandidate();
            Analyst().SetAutoBaselineState(0);
            Analyst().SetAutoThresholdState(0);
        }
    });
    Changed.Raise();
}

// ---- threshold-cycle grid ----

bool frmDDPCRAmpCycle::LoadPCRThresholdGridRowRecList() {
    // Rebuilds the rows from the record's series and returns whether there were any. The grid
    // itself is filled later by DisplayPCRThresholdGridData.
    analysis::PCRBaseLineRec rec;
    Analyst().QueryPCRBaseLineRec(rec);
    std::int32_t dyeCode = 0;
    analysis::modDAUtils::DyeLayerToDyeCode(dyeCode, Analyst().State().DataAnalysis.DyeLayer);
    const opticaldata::PSDocRec& doc = Analyst().Record().PSDoc;
    // One fresh row per series in the same order, so row i belongs to series number i + 1.
    // DisplayPCRThresholdGridData relies on that.
    m_audtThresholdCrossing.assign(rec.SeriesList.size(), PCRThresholdGridRowRec{});
    for (std::size_t i = 0; i < rec.SeriesList.size(); ++i) {
        const analysis::PCRBaseLineSeriesRec& s = rec.SeriesList[i];
        PCRThresholdGridRowRec& row = m_audtThresholdCrossing[i];
        row.FitStat = s.FitR;
        row.ResidualSD = s.SD;
        row.Crossed = s.ThresholdCrossed;
        row.ThresholdCycle = s.ThrCycl;
        // The window's own series-to-well list has priority; series beyond its end fall back on
        // the well index in the record.
        row.PlateIndex = i < m_aiSeriesWellIndex.size() ? m_aiSeriesWellIndex[i] : s.WlIndx;
        for (const opticaldata::WellInfoRec& well : doc.WellInfos) {
            // The first well with a matching index supplies the identifier. Without a match it
            // stays empty, as it does when the sample name is all blanks.
            if (well.WellIndex != row.PlateIndex) continue;
            row.Identifier = platesetup::modPSUtils2::GetWellSampleIdForDyeLayer(well, dyeCode);
            if (row.Identifier.find_first_not_of(' ') == std::string::npos) row.Identifier.clear();
            break;
        }
    }
    return !rec.SeriesList.empty();
}

void frmDDPCRAmpCycle::DisplayPCRThresholdGridData() {
    // Column 1 holds the threshold cycle, column 2 the gradient temperature and column 3 the
    // identifier. Row 0 and column 0 are headings, so data rows count from 1.
    vaspreadTCC.SetMaxCols(3);
    const int rows = static_cast<int>(m_aiVisibleSeries.size());
    vaspreadTCC.SetMaxRows(rows);
    std::unique_ptr<protocol::CGradientTemp> gradient;
    std::int32_t code = 0;
    const bool isGradient = lists_.LoadTOGradientTemp(gradient, code, SelectedPCRReading());
    vaspreadTCC.SetText(1, 0, "Ct");
    vaspreadTCC.SetText(3, 0, "Identifier");
    // The identifier column is at least 14 wide and grows with the longest identifier.
    std::size_t widest = 14;
    for (int k = 1; k <= rows; ++k) {
        const std::int16_t series = m_aiVisibleSeries[static_cast<std::size_t>(k - 1)];
        // Visible series are numbered from 1: series 5 uses element 4. A number outside the loaded
        // rows is skipped, and its grid row is not written.
        if (series < 1 || static_cast<std::size_t>(series) > m_audtThresholdCrossing.size()) continue;
        const PCRThresholdGridRowRec& r = m_audtThresholdCrossing[static_cast<std::size_t>(series - 1)];
        common::modTCUtilities::RowColPair pair;
        vaspreadTCC.SetText(0, k, common::modTCUtilities::WellNameFromIndex(pair, r.PlateIndex));
        vaspreadTCC.SetText(3, k, r.Identifier);
        widest = std::max(widest, r.Identifier.size());
        // Cleared first, so that a temperature from an earlier fill does not remain when there is
        // no gradient or the lookup fails.
        vaspreadTCC.SetText(2, k, "");
        if (isGradient && gradient) {
            float temperature = 0.0f;
            // Twelve wells make a plate row, so well index 25 asks for the temperature of row 2.
            if (gradient->RowTemp(static_cast<std::int16_t>(r.PlateIndex / 12), temperature) == 0) {
                vaspreadTCC.SetText(2, k, platform::vb::Format(temperature, "General Number"));
            }
        }
        // A cycle is shown when the well crossed and the value is positive, 24.567 as "24.57";
        // otherwise the cell says "N/A".
        vaspreadTCC.SetText(1, k,
                            r.ThresholdCycle > 0.0 && r.Crossed != 0
                                ? platform::vb::Format(r.ThresholdCycle, "#0.00")
                                : "N/A");
    }
    vaspreadTCC.SetColWidth(3, static_cast<double>(widest));
    vaspreadTCC.SetLock(platform::CellBlock::Range(0, 0, 3, rows), true);
}

void frmDDPCRAmpCycle::SetThresholdGridActiveCell() {
    common::TrappedVoid("SetThresholdGridActiveCell", [&] {
        std::int16_t index = 0;
        // A non-zero status means the picked series has no visible row, and the active cell stays
        // where it is.
        if (QueryVisibleSeriesIndex(index, m_iPickedSeries) != 0) return;
        // The index counts from 0 but row 0 is the heading, so the first visible series is row 1.
        vaspreadTCC.SetActiveCell(1, index + 1);
    });
    Changed.Raise();
}

// Fills two parallel lists with the wells that crossed and their cycles, in series order. Callers
// must go by pop and not by the list size: with no crossing pop is 0, yet both lists have one
// element.
void frmDDPCRAmpCycle::QueryPCRThresholdCrossingList(std::vector<std::int16_t>& plateIndex,
                                                     std::vector<double>& ct, std::int16_t& pop) {
    common::TrappedVoid("QueryPCRThresholdCrossingList", [&] {
        pop = static_cast<std::int16_t>(
            std::count_if(m_audtThresholdCrossing.begin(), m_audtThresholdCrossing.end(),
                          [](const PCRThresholdGridRowRec& r) { return r.Crossed != 0; }));
        // One element of 0 when no well crossed.
        plateIndex.assign(static_cast<std::size_t>(std::max<std::int16_t>(1, pop)), 0);
        ct.assign(plateIndex.size(), 0.0);
        std::size_t next = 0;
        for (const PCRThresholdGridRowRec& row : m_audtThresholdCrossing) {
            if (row.Crossed == 0) continue;
            plateIndex[next] = row.PlateIndex;
            ct[next] = row.ThresholdCycle;
            ++next;
        }
    });
}

// The rows have to be loaded before the grid is filled, since the grid is written from the loaded
// rows and not from the record.
void frmDDPCRAmpCycle::DisplayThresholds() {
    LoadPCRThresholdGridRowRecList();
    DisplayPCRThresholdGridData();
    Changed.Raise();
}

void frmDDPCRAmpCycle::UpdateTCCGridAC() {
    common::TrappedVoid("UpdateTCCGridAC", [&] {
        const analysis::AnalysisState& state = Analyst().State();
        // The grid keeps its present contents unless there are series and points on the chart and
        // a threshold that can be computed and is available.
        if (oc2dPCRAmpCycle.SeriesCount() < 1 || m_lNumPoints <= 0 ||
            !analysis::modDAUtils::IsPCRThresholdComputable(state) ||
            !analysis::modDAUtils::IsPCRThresholdAvailable(state)) {
            return;
        }
        DisplayThresholds();
    });
}

// ---- Recalculate ----

void frmDDPCRAmpCycle::ValidateBaseLineCyclesBegin() {
    const std::string text = txtTCCBaseLineCyclesBegin.Text();
    // The Validate methods start from invalid and clear the flag in the branch that passes. A
    // refusal falls through to the end, where the box becomes the focused one and its text is
    // selected.
    m_bInputInvalid = true;
    if (text.empty()) {
        common::modUserMsg::AdviseUserInvalidEntry(3, platform::mb::Information, "");
    } else if (!IsNumeric(text)) {
        common::modUserMsg::AdviseUserInvalidEntry(2, platform::mb::Information, "");
    } else if (static_cast<std::int32_t>(Number(text)) < 2) {
        // The text is cut to a whole cycle before the test, so "1.9" counts as 1 and is refused
        // while "2.9" passes as 2.
        common::modUserMsg::AdviseUserMinMaxLong(1, platform::mb::Information, 2, 0);
    } else {
        m_bInputInvalid = false;
        return;
    }
    FocusedBox = &txtTCCBaseLineCyclesBegin;
    txtTCCBaseLineCyclesBegin.SetSelection(0, static_cast<int>(text.size()));
}

void frmDDPCRAmpCycle::ValidateBaseLineCyclesEnd() {
    // The first cycle is checked before its number is used in the comparison below.
    // optBaseline_Click therefore needs to call just this method to check both boxes.
    ValidateBaseLineCyclesBegin();
    if (m_bInputInvalid) return;
    const std::string text = txtTCCBaseLineCyclesEnd.Text();
    m_bInputInvalid = true;
    if (text.empty()) {
        common::modUserMsg::AdviseUserInvalidEntry(3, platform::mb::Information, "");
    } else if (!IsNumeric(text)) {
        common::modUserMsg::AdviseUserInvalidEntry(2, platform::mb::Information, "");
    } else if (Number(text) < Number(txtTCCBaseLineCyclesBegin.Text()) + 3) {
        // The last cycle must lie at least three after the first: with a first cycle of 3, "6"
        // passes and "5" is refused.
        platform::Ui().MsgBox(kEndCycleMessage, platform::mb::Information);
    } else {
        m_bInputInvalid = false;
        return;
    }
    FocusedBox = &txtTCCBaseLineCyclesEnd;
    txtTCCBaseLineCyclesEnd.SetSelection(0, static_cast<int>(text.size()));
}

void frmDDPCRAmpCycle::ValidateMultiplier() {
    const std::string text = txtTCCMultiplier.Text();
    m_bInputInvalid = true;
    if (text.empty()) {
        common::modUserMsg::AdviseUserInvalidEntry(3, platform::mb::Information, "");
    } else if (!IsNumeric(text)) {
        common::modUserMsg::AdviseUserInvalidEntry(1, platform::mb::Information, "");
    } else if (Number(text) < 2.0) {
        // The multiplier may have decimals but must be at least 2.0; there is no upper limit.
        common::modUserMsg::AdviseUserMinMaxDouble(1, platform::mb::Information, 2.0, 0.0);
    } else {
        m_bInputInvalid = false;
        return;
    }
    FocusedBox = &txtTCCMultiplier;
    txtTCCMultiplier.SetSelection(0, static_cast<int>(text.size()));
}

void frmDDPCRAmpCycle::ValidateThresholdOverride() {
    const std::string text = txtTCCThresholdOverride.Text();
    m_bInputInvalid = true;
    if (text.empty()) {
        common::modUserMsg::AdviseUserInvalidEntry(3, platform::mb::Information, "");
    } else if (!IsNumeric(text)) {
        common::modUserMsg::AdviseUserInvalidEntry(1, platform::mb::Information, "");
    } else {
        // No range applies here: a negative number or the no-threshold value passes as long as it
        // is numeric.
        m_bInputInvalid = false;
        return;
    }
    FocusedBox = &txtTCCThresholdOverride;
    txtTCCThresholdOverride.SetSelection(0, static_cast<int>(text.size()));
}

void frmDDPCRAmpCycle::ValidateUserInputs() {
    // Forgets the box picked out by an earlier check, so that after a full pass no box is left
    // marked for focus.
    FocusedBox = nullptr;
    ValidateBaseLineCyclesBegin();
    // Checking stops at the first refusal, so the user gets one message and the focus stays on the
    // box it is about. The second look at the first cycle inside this call is silent once it has
    // passed.
    if (!m_bInputInvalid) ValidateBaseLineCyclesEnd();
    // The multiplier matters for a computed threshold and the override for a user-defined one, so
    // one or the other is checked.
    if (!m_bInputInvalid && !optUseDefinedThreshold) ValidateMultiplier();
    if (!m_bInputInvalid && optUseDefinedThreshold) ValidateThresholdOverride();
    // Runs whether or not the inputs passed, so the controls reflect the outcome of the checks.
    ManageControlAccess();
}

// Applies what the boxes hold: validates, stores baseline and threshold in the record, redraws,
// refits if needed and recomputes. The report command also calls it when the Recalculate button is
// enabled, before it opens the report.
void frmDDPCRAmpCycle::TCCRecalculate_Click() {
    if (cbNoiseReductionBaseLine.ListIndex() > 0) m_bRecalculatePending = true;
    SetMousePointer(kPointerHourglass);
    oc2dPCRAmpCycle.SetRepaintSuspended(true);
    // Also covers the early return on refused input, which would otherwise leave the chart
    // suspended and the hourglass showing.
    common::ScopeExit restore([&] {
        oc2dPCRAmpCycle.SetRepaintSuspended(false);
        SetMousePointer(kPointerDefault);
    });
    common::TrappedVoid("TCCRecalculate_Click", [&] {
        ResetVariables("Recalculate");
        ValidateUserInputs();
        if (m_bInputInvalid) return;
        std::int32_t begin = 0;
        std::int32_t end = 0;
        // The casts drop the fraction, so "7.9" means cycle 7, and the cycles are then turned into
        // positions for the record.
        BaselinePositionsOfBoxes(static_cast<std::int32_t>(Number(txtTCCBaseLineCyclesBegin.Text())),
                                 static_cast<std::int32_t>(Number(txtTCCBaseLineCyclesEnd.Text())), begin,
                                 end);
        // Has to precede the redraw and ComputeThreshold, which reads the baseline and multiplier
        // back from the record.
        Analyst().SetPCRBaseLineThresholdParams(begin, end, Number(txtTCCThresholdOverride.Text()),
                                                Number(txtTCCMultiplier.Text()),
                                                optUseDefinedThreshold ? -1 : 0);
        Analyst().SetAutoBaselineState(optBaseline[0] ? -1 : 0);
        Analyst().SetAutoThresholdState(optThreshold[0] ? -1 : 0);
        m_bUserFieldChanged = false;
        m_bDataChanged = true;
        amp_->RedrawPCRChart(0);
        const std::int32_t entry = cbNoiseReductionBaseLine.ListIndex();
        // For other list entries the inputs are stored and the chart redrawn, but no threshold is
        // computed.
        if (entry == kListBaselineSubtracted || entry == kListCurveFit) {
            if (entry == kListCurveFit) {
                BaselineCurveFitFunction();
                CurveFitBaselineGetData();
            }
            ComputeThreshold();
        }
        CloseProgress();
        if (cbDataSelectDisplayMode.ListIndex() == 1) {
            // With all candidates shown the automatic choices are disabled and both options set to
            // user-defined, matching the states ComputeThreshold stores in this mode. The pairs
            // are assigned directly, so the option handlers do not recompute.
            optBaselineState[0].enabled = false;
            optThresholdState[0].enabled = false;
            common::FlagRaised b(g_bSuppressBaselineOptionClick);
            common::FlagRaised t(g_bSuppressThresholdOptionClick);
            optBaseline = {false, true};
            optThreshold = {false, true};
            optUseDefinedThreshold = true;
        }
        BaseLineControlsVisibleInVisible(!optBaseline[0]);
        ThresholdControlsVisibleInvisible(!optThreshold[0]);
        m_bRecalculatePending = false;
        // Waits until the options are final, so that the settings row takes the forced
        // user-defined choice.
        updateSettingsRow();
        ManageControlAccess();
    });
}

}  // namespace amplification
