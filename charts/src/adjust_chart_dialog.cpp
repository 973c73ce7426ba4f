/*
 * Runs the axis scale dialog of the amplification, melt curve and melt peak charts: two lists give
 * the Y ends, two spin fields the X ends, and a log box converts the Y ends when toggled.
 * Form_Load copies the stored scale into a working selection; the handlers edit that selection and
 * then recheck whether OK may be pressed. The lists must be filled and selected first, because
 * reading a list without a selection throws. The two chart-specific classes keep the stored
 * scales, build a dialog in Show and take the selection back only after an OK that changed it.
 */
#include "charts/adjust_chart_dialog.h"

#include "analysis/melt_curve.h"
#include "common/failure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace charts {

namespace {

// The text is only shown; the value goes into the row's tag, which is what the code reads back.
struct Entry {
    const char* text;
    std::int32_t value;
};

// Log maxima run from 1,000,000 down to 10 and log minima from 100,000 down to 1, so a lower
// minimum exists for every maximum. Zero and negative values are absent because a log axis cannot
// show them. Keep the maxima largest first: SetRange searches from the last row upwards and relies
// on it.
constexpr Entry kLogMax[] = {{" 1,000,000", 1000000}, {"    100,000", 100000}, {"      10,000", 10000},
                             {"        1,000", 1000}, {"           100", 100}, {"             10", 10}};
constexpr Entry kLogMin[] = {{"    100,000", 100000}, {"      10,000", 10000}, {"        1,000", 1000},
                             {"           100", 100}, {"             10", 10}, {"               1", 1}};
constexpr Entry kLinearMax[] = {
    {"1,000,000", 1000000}, {"   500,000", 500000}, {"   200,000", 200000}, {"   100,000", 100000},
    {"     50,000", 50000}, {"     20,000", 20000}, {"     10,000", 10000}, {"       5,000", 5000},
    {"       2,000", 2000}, {"       1,000", 1000}, {"          500", 500}, {"          200", 200},
    {"          100", 100}, {"          50", 50},   {"          20", 20},   {"          10", 10}};
// Appended to kLinearMax for the melt peak chart, whose upper end may be negative. The values go
// on falling, so the joined list stays in order.
constexpr Entry kPeakMaxTail[] = {
    {"       - 10", -10},       {"       - 20", -20},       {"       - 50", -50},
    {"       - 100", -100},     {"       - 200", -200},     {"     - 500", -500},
    {"     - 1000", -1000},     {"     - 2000", -2000},     {"     - 5000", -5000},
    {"     - 10000", -10000},   {"     - 20000", -20000},   {"     - 50000", -50000},
    {"     - 100000", -100000}, {"     - 200000", -200000}, {"     - 500000", -500000}};
constexpr Entry kLinearMin[] = {
    {"500,000", 500000}, {"200,000", 200000}, {"100,000", 100000}, {"  50,000", 50000},
    {"  20,000", 20000}, {"  10,000", 10000}, {"    5,000", 5000}, {"    2,000", 2000},
    {"    1,000", 1000}, {"       500", 500}, {"       200", 200}, {"       100", 100},
    {"         50", 50}, {"         20", 20}, {"         10", 10}, {"           0", 0}};
// A new row here also needs a case in TranslateLogLinYValue, or a toggle of the log box turns that
// minimum into the fallback of 10000.
constexpr Entry kAmpMinTail[] = {{"       - 10", -10},
                                 {"       - 20", -20},
                                 {"       - 50", -50},
                                 {"      -100", -100},
                                 {"      -200", -200}};
constexpr Entry kMeltMinTail[] = {{"       - 10", -10},
                                  {"       - 20", -20},
                                  {"       - 50", -50},
                                  {"       - 100", -100},
                                  {"       - 200", -200}};
// TranslateLogLinYValue has no case for these, so switching to a log axis turns such a minimum
// into the melt fallback of 1.
constexpr Entry kPeakMinTail[] = {
    {"     - 500", -500},       {"     - 1000", -1000},      {"     - 2000", -2000},
    {"     - 5000", -5000},     {"     - 10000", -10000},    {"     - 20000", -20000},
    {"     - 50000", -50000},   {"     - 100000", -100000},  {"     - 200000", -200000},
    {"     - 500000", -500000}, {"     - 1000000", -1000000}};

// Replaces the rows with the parts, joined in the order given. No row is selected here; SetRange
// does that afterwards.
void Fill(platform::ListModel& list, std::initializer_list<std::span<const Entry>> parts) {
    list.Clear();
    for (const auto& part : parts) {
        for (const Entry& e : part) {
            platform::ListItem item(e.text);
            item.tag = std::to_string(e.value);
            list.AddListItem(item);
        }
    }
}

// Compares whole numbers as text, dropping the fraction towards zero: 5000.7 finds the tag 5000.
// Returns -1 when the value is not listed.
int FindTag(const platform::ListModel& list, double value) {
    const std::string tag = std::to_string(static_cast<long long>(std::trunc(value)));
    for (int i = 0; i < list.ListCount(); ++i) {
        if (list.Item(i)->tag == tag) return i;
    }
    return -1;
}

// Cuts the fraction first, then applies the limits: with limits 5 to 600, 37.9 gives 37 and 2
// gives 5.
std::int32_t Clamp(double value, const SpinState& spin) {
    return std::clamp(static_cast<std::int32_t>(std::trunc(value)), spin.Min, spin.Max);
}

// Value and Text change together, since ManageOKButton tests both and parses Text as a number.
void SetSpin(SpinState& spin, std::int32_t value) {
    spin.Value = value;
    spin.Text = std::to_string(value);
}

}  // namespace

// With log set, snaps a listed value to a decade: 200 gives 100, 500 gives 1000, and zero or a
// listed negative gives 1. Without it the value stays, except that 1 becomes 0, the linear list's
// counterpart. The snap loses detail: linear 5000 becomes 10000 on a log axis and stays 10000
// after switching back. A value without a case gives the fallback.
std::int32_t TranslateLogLinYValue(std::int32_t value, bool log, std::int32_t fallback) {
    switch (value) {
        case -200:
        case -100:
        case -50:
        case -20:
        case -10:
            return log ? 1 : value;
        case 0:
        case 1:
            return log ? 1 : 0;
        case 10:
        case 20:
            return log ? 10 : value;
        case 50:
        case 100:
        case 200:
            return log ? 100 : value;
        case 500:
        case 1000:
        case 2000:
            return log ? 1000 : value;
        case 5000:
        case 10000:
        case 20000:
            return log ? 10000 : value;
        case 50000:
        case 100000:
        case 200000:
        case 500000:
            return log ? 100000 : value;
        case 1000000:
            return 1000000;
        default:
            return fallback;
    }
}

frmAdjustChart::frmAdjustChart(AdjustChartKind kind, const PlotScaleRec& stored)
    : kind_(kind), stored_(stored), selected_(stored) {
    // The rows must stay in the order Fill adds them, by value; sorting the space-padded texts
    // would break that order.
    lstvwMax.SetSorted(false);
    lstvwMin.SetSorted(false);
    LogCaption = "Log  RFU Axis";
    MaxLabel = "Maximum RFUs";
    MinLabel = "Minimum RFUs";
    switch (kind_) {
        case AdjustChartKind::PCRAmpCycle:
            Caption = "Adjust  PCR Amp Cycle Chart";
            XLabel = "Display graph for this range of cycles:";
            BeginFrame = " Begin with Cycle";
            EndFrame = "End with Cycle";
            // The begin field stops at 595 and the end field at 600, so an end above the begin can
            // always be chosen. The melt limits of 95 and 100 leave the same gap of 5.
            updnBegin = {0, 0, 595, 5, "0"};
            updnEnd = {40, 5, 600, 5, "40"};
            break;
        case AdjustChartKind::MeltCurve:
        case AdjustChartKind::MeltPeak:
            Caption =
                kind_ == AdjustChartKind::MeltCurve ? "Adjust  Melt Curve Chart" : "Adjust  Melt Peak Chart";
            XLabel = "Display Graph for this Temperature Range";
            BeginFrame = " Begin Temperature";
            EndFrame = "End Temperature";
            updnBegin = {5, 0, 95, 5, "5"};
            updnEnd = {40, 5, 100, 5, "40"};
            if (kind_ == AdjustChartKind::MeltPeak) {
                LogCaption = "Log Peak-Y Axis";
                MaxLabel = "Maximum Peak Y-Value";
                MinLabel = "Minimum Peak Y-Value";
            }
            break;
    }
}

void frmAdjustChart::Form_Load() {
    common::TrappedVoid("Form_Load", [&] {
        Visible = true;
        result_ = Result::Open;
        // Starts again from the stored scale, dropping edits of an earlier load. The two calls
        // below then adjust this copy to what the controls can show.
        selected_ = stored_;
        SetSpinButtons();
        SetRange();
    });
}

void frmAdjustChart::SetSpinButtons() {
    // The up-downs' change events store their values in the selection.
    SetSpin(updnBegin, Clamp(stored_.XBegin, updnBegin));
    SetSpin(updnEnd, Clamp(stored_.XEnd, updnEnd));
    // The selection takes the clamped whole numbers, so a stored end of 37.6 becomes 37 even if
    // the user touches nothing.
    selected_.XBegin = updnBegin.Value;
    selected_.XEnd = updnEnd.Value;
}

// Chooses the rows by axis type first and chart second: a log axis has the same lists for all
// three charts, while linear lists get negative rows to suit the chart.
void frmAdjustChart::LoadRange() {
    const bool peak = kind_ == AdjustChartKind::MeltPeak;
    if (selected_.YAxisLog != 0) {
        Fill(lstvwMax, {kLogMax});
        Fill(lstvwMin, {kLogMin});
    } else if (kind_ == AdjustChartKind::PCRAmpCycle) {
        Fill(lstvwMax, {kLinearMax});
        Fill(lstvwMin, {kLinearMin, kAmpMinTail});
    } else {
        // The list type is spelled out because a bare braced list cannot be an operand of the
        // conditional operator.
        Fill(lstvwMax, peak ? std::initializer_list<std::span<const Entry>>{kLinearMax, kPeakMaxTail}
                            : std::initializer_list<std::span<const Entry>>{kLinearMax});
        Fill(lstvwMin,
             peak ? std::initializer_list<std::span<const Entry>>{kLinearMin, kMeltMinTail, kPeakMinTail}
                  : std::initializer_list<std::span<const Entry>>{kLinearMin, kMeltMinTail});
    }
}

// Refills the lists for the current axis type before looking anything up, since the same value may
// be listed for one type and not for the other.
void frmAdjustChart::SetRange() {
    LoadRange();
    ckLogChecked = selected_.YAxisLog != 0;
    int max = FindTag(lstvwMax, selected_.YEnd);
    if (max < 0) max = FindTag(lstvwMax, 5000.0);
    if (max < 0 && lstvwMax.ListCount() > 0) {
        // The log list has no 5000: the nearest value at or above the end, else
        // the largest, so that a maximum is always chosen; the scale takes it.
        max = 0;
        // Goes from the smallest maximum upwards and stops at the first that covers the end: 3000
        // passes 10, 100 and 1000 and takes 10000. An end above 1,000,000 keeps row 0, the
        // largest.
        for (int i = lstvwMax.ListCount() - 1; i >= 0; --i) {
            if (std::stod(lstvwMax.Item(i)->tag) >= selected_.YEnd) {
                max = i;
                break;
            }
        }
        selected_.YEnd = std::stod(lstvwMax.Item(max)->tag);
    }
    lstvwMax.SetListIndex(max);
    const int min = FindTag(lstvwMin, selected_.YBegin);
    lstvwMin.SetListIndex(min >= 0 ? min : 0);
}

// The amplification and melt dialogs report their handlers under their own names.
const char* frmAdjustChart::Name(const char* amplification, const char* melt) const {
    return kind_ == AdjustChartKind::PCRAmpCycle ? amplification : melt;
}

// Reads the number from the selected row's tag and throws when nothing is selected.
std::int32_t frmAdjustChart::SelectedValue(const platform::ListModel& list) const {
    const platform::ListItem* item = list.Item(list.ListIndex());
    if (item == nullptr) throw std::out_of_range("no item selected");
    return std::stoi(item->tag);
}

// Converts both Y ends after the log flag has changed. It reads the rows still selected in the old
// lists, so it must run before SetRange refills them.
void frmAdjustChart::CorrectSelected() {
    const bool log = selected_.YAxisLog != 0;
    const std::int32_t min = SelectedValue(lstvwMin);
    const std::int32_t max = SelectedValue(lstvwMax);
    if (kind_ == AdjustChartKind::PCRAmpCycle) {
        // A marker that no row uses, to tell an unlisted maximum from a translated one; YEnd then
        // keeps its value.
        constexpr std::int32_t kUnlisted = std::numeric_limits<std::int32_t>::min();
        selected_.YBegin = TranslateLogLinYValue(min, log, 10000);
        const std::int32_t end = TranslateLogLinYValue(max, log, kUnlisted);
        // On a log axis 500,000 becomes 1,000,000 here, where the table alone would give 100,000
        // and cut off the top of the range.
        if (max >= 10 && end != kUnlisted) selected_.YEnd = (log && max == 500000) ? 1000000 : end;
    } else {
        selected_.YBegin = TranslateLogLinYValue(min, log, 1);
        selected_.YEnd = TranslateLogLinYValue(max, log, 1000000);
    }
}

// Allows OK only when both axes have their maximum above their minimum; equal ends are refused. A
// Y conflict also locks the log box, which is released once both axes are in order.
void frmAdjustChart::ManageOKButton() {
    if (SelectedValue(lstvwMax) <= SelectedValue(lstvwMin)) {
        pbOKEnabled = false;
        ckLogEnabled = false;
        return;
    }
    // An X conflict blocks OK but leaves the log box in its present state.
    if (updnBegin.Value >= updnEnd.Value || std::stoi(updnBegin.Text) >= std::stoi(updnEnd.Text)) {
        pbOKEnabled = false;
        return;
    }
    pbOKEnabled = true;
    ckLogEnabled = true;
}

void frmAdjustChart::lstvwMax_ItemClick(int index) {
    common::TrappedVoid(Name("lstvwMaxRFU_ItemClick", "lstvwYMax_ItemClick"), [&] {
        lstvwMax.SetListIndex(index);
        // The row must be selected before it is read, because SelectedValue goes by the list's own
        // selection.
        selected_.YEnd = SelectedValue(lstvwMax);
        ManageOKButton();
    });
}

void frmAdjustChart::lstvwMin_ItemClick(int index) {
    common::TrappedVoid(Name("lstvwMinRFU_ItemClick", "lstvwYMin_ItemClick"), [&] {
        lstvwMin.SetListIndex(index);
        selected_.YBegin = SelectedValue(lstvwMin);
        ManageOKButton();
    });
}

void frmAdjustChart::updnBegin_Change(std::int32_t value) {
    common::TrappedVoid(Name("updnBeginCycle_Change", "updnXBegin_Change"), [&] {
        // A value beyond the limits is pulled back to the nearest one, and the selection stores
        // that result, not the raw input.
        SetSpin(updnBegin, std::clamp(value, updnBegin.Min, updnBegin.Max));
        selected_.XBegin = updnBegin.Value;
        ManageOKButton();
    });
}

void frmAdjustChart::updnEnd_Change(std::int32_t value) {
    common::TrappedVoid(Name("updnEndCycle_Change", "updnXEnd_Change"), [&] {
        SetSpin(updnEnd, std::clamp(value, updnEnd.Min, updnEnd.Max));
        selected_.XEnd = updnEnd.Value;
        ManageOKButton();
    });
}

void frmAdjustChart::ckLog_Click(bool ticked) {
    common::TrappedVoid(Name("ckCRRFUAxisLog_Click", "ckYAxisLog_Click"), [&] {
        if (!ckLogEnabled) return;
        // The order matters: the flag first, then the conversion from the old rows, then the new
        // lists. Linear 0 to 5000 becomes log 1 to 10000, and both values are then found in the
        // log lists.
        selected_.YAxisLog = ticked ? -1 : 0;
        CorrectSelected();
        SetRange();
        // A toggle can make the two ends equal (linear 500 and 1000 both give 1000).
        ManageOKButton();
    });
}

void frmAdjustChart::pbOK_Click() {
    common::TrappedVoid("pbOK_Click", [&] {
        if (!pbOKEnabled) return;
        // Compares with the scale the dialog was given, so an OK without a difference does not
        // count as a change.
        changed_ = selected_ != stored_;
        result_ = Result::OK;
        Visible = false;
    });
}

void frmAdjustChart::pbCancel_Click() {
    common::TrappedVoid("pbCancel_Click", [&] {
        changed_ = false;
        result_ = Result::Cancel;
        Visible = false;
    });
}

// ---- the amplification chart's dialog ----

void frmDDPCRACAdjustChart::QueryPlotScaleRecPCRAC(std::int16_t& yAxisLog, double& xBegin, double& xEnd,
                                                   double& yBegin, double& yEnd) const {
    yAxisLog = m_udtPlotScaleAC.YAxisLog;
    xBegin = m_udtPlotScaleAC.XBegin;
    xEnd = m_udtPlotScaleAC.XEnd;
    yBegin = m_udtPlotScaleAC.YBegin;
    yEnd = m_udtPlotScaleAC.YEnd;
}

void frmDDPCRACAdjustChart::ReinitPlotScaleRecAC() {
    modDDPCRAmpCycle::InitPlotScaleRecAC(m_udtPlotScaleAC);
}

void frmDDPCRACAdjustChart::SyncPlotScaleRecAC(std::int16_t yAxisLog, double xBegin, double xEnd,
                                               double yBegin, double yEnd) {
    // Marks the scale as set, so that Show does not replace the chart's values with the defaults.
    m_udtPlotScaleAC = {yAxisLog, xBegin, xEnd, yBegin, yEnd};
    m_bPlotScaleSynced = true;
}

void frmDDPCRACAdjustChart::Show(ChartWindowOutput& output) {
    if (!m_bPlotScaleSynced) {
        ReinitPlotScaleRecAC();
        m_bPlotScaleSynced = true;
    }
    frmAdjustChart dialog(AdjustChartKind::PCRAmpCycle, m_udtPlotScaleAC);
    dialog.Form_Load();
    output.ShowAdjustChart(dialog);
    // Cancel clears the flag and a changed OK sets it; an OK without a change leaves it as it was.
    if (dialog.Closed() == frmAdjustChart::Result::Cancel) m_bUserChangedPlotScale = false;
    if (dialog.ChangedOnOK()) {
        m_bUserChangedPlotScale = true;
        m_udtPlotScaleAC = dialog.Selected();
    }
}

// ---- the melt window's dialog ----

void frmDDMCAdjustChart::QueryPlotScaleRecMC(std::int16_t& yAxisLog, double& xBegin, double& xEnd,
                                             double& yBegin, double& yEnd) const {
    common::TrappedVoid("QueryPlotScaleRecMC", [&] {
        // For a plot type that is neither fluorescence nor derivative, the caller gets the values
        // of a default record.
        PlotScaleRec none;
        const PlotScaleRec& r = m_PlotType == analysis::kMeltPlotFluorescence ? m_PlotScaleRecMC
                                : m_PlotType == analysis::kMeltPlotDerivative ? m_PlotScaleRecMP
                                                                              : none;
        yAxisLog = r.YAxisLog;
        xBegin = r.XBegin;
        xEnd = r.XEnd;
        yBegin = r.YBegin;
        yEnd = r.YEnd;
    });
}

// Resets the curve and the peak scale together, whichever plot is showing, so Show needs one
// loaded flag for both.
void frmDDMCAdjustChart::ReinitPlotScaleRecMC() {
    common::TrappedVoid("ReinitPlotScaleRecMC", [&] {
        std::int32_t type = analysis::kMeltPlotFluorescence;
        analysis::modDDMeltCurve::InitPlotScaleRecMC(m_PlotScaleRecMC, type);
        type = analysis::kMeltPlotDerivative;
        analysis::modDDMeltCurve::InitPlotScaleRecMC(m_PlotScaleRecMP, type);
    });
}

void frmDDMCAdjustChart::Show(ChartWindowOutput& output) {
    if (!m_bPlotScaleLoaded) {
        ReinitPlotScaleRecMC();
        m_bPlotScaleLoaded = true;
    }
    const bool curve = m_PlotType == analysis::kMeltPlotFluorescence;
    if (!curve && m_PlotType != analysis::kMeltPlotDerivative) return;
    // A reference to the member, so that the assignment after OK updates the scale of the plot
    // being shown and leaves the other alone.
    PlotScaleRec& stored = curve ? m_PlotScaleRecMC : m_PlotScaleRecMP;
    frmAdjustChart dialog(curve ? AdjustChartKind::MeltCurve : AdjustChartKind::MeltPeak, stored);
    dialog.Form_Load();
    output.ShowAdjustChart(dialog);
    if (dialog.Closed() == frmAdjustChart::Result::Cancel) m_bUserChangedPlotScale = false;
    if (dialog.ChangedOnOK()) {
        m_bUserChangedPlotScale = true;
        stored = dialog.Selected();
    }
}

}  // namespace charts
