// The settings of the end-point window: cycles, ranks, tolerance and its unit,
// method, sort by call, colour schemes and the defaults of a new data file.
#include "common/failure.h"
#include "common/scope_guard.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

#include <variant>

namespace endpoint {

namespace {
using platform::vb::Format;

// Distance from one rank colour box to the next; the 135 in SetNumRanksPanelColor is half of it,
// so the two must change together.
constexpr int kRankBoxStep = 270;

void Advise(const std::string& text) {
    platform::Ui().ErrorBarMessage(text, 2, true);
}

std::int32_t BoundOf(const common::FieldValue& bound, std::int32_t fallback) {
    if (const auto* i = std::get_if<std::int32_t>(&bound)) return *i;
    if (const auto* d = std::get_if<double>(&bound)) return static_cast<std::int32_t>(*d);
    return fallback;
}

// The number a box holds; a text that is not one is a type mismatch for the caller's trap.
double NumberOf(const std::string& text) {
    double value = 0.0;
    const std::int32_t status = platform::vb::ParseNumber(text, value);
    if (status != 0) common::RaiseRunTime(status, "ParseNumber");
    return value;
}
}  // namespace

// Ties the three text boxes to their checking controls, with types and limits. The Changed
// handlers are connected last, and the flag is up throughout, so nothing done here reaches the
// calculator as an edit.
void frmEndPointAnalysis::InitializeTextBoxControls() {
    common::TrappedVoid("InitializeTextBoxControls", [&] {
        common::FlagRaised updating(m_bUpdatingControls);
        m_ctxtEPAToleranceValue.SetTextBox(&txtEPAToleranceValue);
        m_ctxtEPAToleranceValue.TextType = common::kTextDecimalNumber;
        m_ctxtEPAToleranceValue.CancelOnValidationError = true;
        m_ctxtEPACyclesToAverage.SetTextBox(&txtEPACyclesToAverage);
        m_ctxtEPACyclesToAverage.TextType = common::kTextWholeNumber;
        // Only the lower limit is fixed; the upper one depends on the data and is set in
        // InitializeAnalysisSettings and UpdateUserSettingsDisplay.
        m_ctxtEPACyclesToAverage.Min = std::int32_t{1};
        m_ctxtEPACyclesToAverage.CancelOnValidationError = true;
        m_ctxtEPANumOfRanks.SetTextBox(&txtEPANumOfRanks);
        m_ctxtEPANumOfRanks.TextType = common::kTextWholeNumber;
        // The limits 3 and 10 are repeated in m_ctxtEPANumOfRanks_Changed, and the strip of colour
        // boxes is laid out for ten at most, so a new limit has to be changed in each place.
        m_ctxtEPANumOfRanks.Min = std::int32_t{3};
        m_ctxtEPANumOfRanks.Max = std::int32_t{10};
        m_ctxtEPANumOfRanks.CancelOnValidationError = true;
        m_ctxtEPAToleranceValue.Changed.Connect(
            [this](bool& cancel) { m_ctxtEPAToleranceValue_Changed(cancel); });
        m_ctxtEPACyclesToAverage.Changed.Connect(
            [this](bool& cancel) { m_ctxtEPACyclesToAverage_Changed(cancel); });
        m_ctxtEPANumOfRanks.Changed.Connect([this](bool& cancel) { m_ctxtEPANumOfRanks_Changed(cancel); });
    });
}

// Puts the defaults in place for a data file: 10 ranks, 5 cycles, green over orange, no sort by
// call, and a tolerance that depends on the unit in use. The unit itself is kept.
void frmEndPointAnalysis::InitializeAnalysisSettings() {
    m_bUpdatingControls = true;
    CEndPointCalculator& calc = *m_epcCalculator;
    calc.SetAnalysisMethod(kMethodPositives);
    calc.SetNumberOfRanks(10);
    calc.SetEndCyclesToAverage(5);
    m_crcColorCalculator->SetHighScheme(kSchemeGreen);
    m_crcColorCalculator->SetLowScheme(kSchemeOrange);
    // Panels count from 1 and schemes from 0, hence the added one.
    SelectColorSchemePanel(kSchemeOrange + 1);
    m_crcColorCalculator->SetNumberOfRanks(10);
    lblMinRFUvalue = platform::vb::FormatUnsignedZero(calc.MinimumRFU(), "#0");
    lblMaxRFUValue = platform::vb::FormatUnsignedZero(calc.MaximumRFU(), "#0");
    // This lowers the updating flag when it ends, so optEPAMethod_Click below does pass the method
    // to the calculator.
    SetNumRanksPanelColor();
    m_ctxtEPACyclesToAverage.Max = calc.NumberOfAmpCyclePointsPerSeries();
    // The old state is read before the box is cleared, because the click handler is needed only
    // when sorting really was on; it then restores ranks and method and clears the analysis.
    const bool wasSorting = chkbxSortDataByCall;
    m_bSortDataByCall = false;
    chkbxSortDataByCall = false;
    if (wasSorting) chkbxSortDataByCall_Click();
    // Read back after the toggle, since ApplySortDataByCall may have changed the method in the
    // meantime.
    m_amSavedMethod = calc.AnalysisMethod();
    optEPAMethod_Click(m_amSavedMethod);
    // The tolerance last: a share of this file's range under the method and cycles
    // just set, never of the range that the analysis before left.
    m_bUpdatingControls = true;
    switch (calc.ToleranceCalculationMethod()) {
        case kToleranceRFUs: {
            // 10 % of the range, kept in RFUs.
            calc.SetToleranceCalculationMethod(kTolerancePercentOfRange);
            // With a range of 5000 RFUs the 10 % come to 500. The amount is read while the percent
            // unit is in force, then the unit goes back and 500 is stored as the setting.
            calc.SetToleranceSetting(10.0);
            const double rfus = calc.GetToleranceSettingAsRFUs();
            calc.SetToleranceCalculationMethod(kToleranceRFUs);
            calc.SetToleranceSetting(rfus);
            break;
        }
        case kTolerancePercentOfRange:
            calc.SetToleranceSetting(10.0);
            break;
        case kToleranceStdDeviations:
            calc.SetToleranceSetting(2.0);
            break;
        default:
            break;
    }
    m_bUpdatingControls = false;
}

// Takes a new number of cycles. Text that is not a number raises an error in NumberOf, the trap
// catches it and the calculator keeps its old setting. The pointer is restored from outside the
// trap, so it returns to normal on every path past the flag test.
void frmEndPointAnalysis::m_ctxtEPACyclesToAverage_Changed(bool& cancel) {
    if (m_bUpdatingControls) return;
    common::ScopeExit pointer([&] { SetMousePointer(0); });
    common::TrappedVoid("m_ctxtEPACyclesToAverage_Changed", [&] {
        const std::int16_t cycles = platform::vb::CInt(NumberOf(txtEPACyclesToAverage.Text()));
        const std::int32_t most =
            BoundOf(m_ctxtEPACyclesToAverage.Max, m_epcCalculator->NumberOfAmpCyclePointsPerSeries());
        // The limit on the control can be older than the data or unset, in which case BoundOf
        // falls back to the calculator's own number of cycles.
        if (cycles < BoundOf(m_ctxtEPACyclesToAverage.Min, 1) || cycles > most) {
            Advise("Invalid Number of Cycles for End Point Analysis");
            return;
        }
        SetMousePointer(kHourglass);
        m_epcCalculator->SetEndCyclesToAverage(cycles);
    });
}

void frmEndPointAnalysis::m_ctxtEPANumOfRanks_Changed(bool& cancel) {
    if (m_bUpdatingControls) return;
    common::TrappedVoid("m_ctxtEPANumOfRanks_Changed", [&] {
        const std::int16_t ranks = platform::vb::CInt(NumberOf(txtEPANumOfRanks.Text()));
        if (ranks < 3 || ranks > 10) {
            Advise("Invalid Number of Ranks for End Point Analysis");
            return;
        }
        // Both calculators need the same number: one ranks a well, the other turns that rank into
        // a colour, and a mismatch would put ranks off the colour scale.
        m_crcColorCalculator->SetNumberOfRanks(ranks);
        m_epcCalculator->SetNumberOfRanks(ranks);
    });
}

// Checks a typed tolerance against the limits of the current unit and stores it. A refusal sets
// cancel and returns before the setter, so the 0.0 used for non-numeric text is not stored.
void frmEndPointAnalysis::m_ctxtEPAToleranceValue_Changed(bool& cancel) {
    if (m_bUpdatingControls) return;
    common::TrappedVoid("m_ctxtEPAToleranceValue_Changed", [&] {
        CEndPointCalculator& calc = *m_epcCalculator;
        const std::int32_t unit = calc.ToleranceCalculationMethod();
        const std::string& text = txtEPAToleranceValue.Text();
        // A text that is no number is refused like an out-of-range one; the setting stays.
        const bool numeric = platform::vb::IsNumeric(text);
        // Whole numbers, halves to even, in 32 bits: bright plates have ranges beyond 32767.
        const double value = numeric ? static_cast<double>(platform::vb::CLng(NumberOf(text))) : 0.0;
        // The test is on the rounded value, so 99.4 passes as 99 while 0.5 becomes 0 and is
        // refused.
        if (unit == kTolerancePercentOfRange && (!numeric || value < 1.0 || value > 99.0)) {
            Advise("Invalid Percentage Range for End Point Analysis");
            cancel = true;
            return;
        }
        // The smallest setting is 2 RFUs and the largest depends on the data, as the calculator's
        // absolute range.
        if (unit == kToleranceRFUs && (!numeric || value < 2.0 || value > calc.GetAbsoluteRFURange())) {
            Advise("Invalid RFU value for End Point Analysis");
            cancel = true;
            return;
        }
        // Reached with bad text only under a unit other than the two above, which have already
        // returned; such a unit has no range check.
        if (!numeric) {
            cancel = true;
            return;
        }
        calc.SetToleranceSetting(value);
    });
}

// Tidies the text to the format of the unit when the user leaves the box. Val reads the leading
// number, so "12abc" gives 12; a failure is ignored.
void frmEndPointAnalysis::txtEPAToleranceValue_LostFocus() {
    common::Silently([&] {
        const double value = platform::vb::Val(txtEPAToleranceValue.Text());
        const std::int32_t unit = m_epcCalculator->ToleranceCalculationMethod();
        if (unit == kToleranceRFUs) txtEPAToleranceValue.SetText(Format(value, "#0"));
        if (unit == kTolerancePercentOfRange) txtEPAToleranceValue.SetText(Format(value, "#0.0"));
    });
}

// Only button 2 is handled. The menu marks are set to the unit in use, and a third unit leaves
// them as they were while the click still counts as handled.
bool frmEndPointAnalysis::picTolerance_MouseDown(int button) {
    if (button != 2) return false;
    const std::int32_t unit = m_epcCalculator->ToleranceCalculationMethod();
    if (unit == kToleranceRFUs || unit == kTolerancePercentOfRange) {
        mnuEPAToleranceRFUsChecked = unit == kToleranceRFUs;
        mnuEPATolerancePerOfRangeChecked = unit == kTolerancePercentOfRange;
    }
    return true;
}

void frmEndPointAnalysis::mnuEPAToleranceRFUs_Click() {
    if (m_bUpdatingControls) return;
    common::TrappedVoid("mnuEPAToleranceRFUs_Click", [&] {
        CEndPointCalculator& calc = *m_epcCalculator;
        if (calc.ToleranceCalculationMethod() != kToleranceRFUs) {
            // The amount has to be read before the unit changes, because the getter converts from
            // the unit in force.
            const double value = calc.GetToleranceSettingAsRFUs();
            calc.SetToleranceCalculationMethod(kToleranceRFUs);
            calc.SetToleranceSetting(value);
            txtEPAToleranceValue.SetText(Format(value, "#0"));
        }
        picTolerancePicture = "tolerancerfus_normal";
    });
    // Raised outside the trap, so listeners hear of the click even if the unit was already set or
    // the change failed.
    Changed.Raise();
}

void frmEndPointAnalysis::mnuEPATolerancePerOfRange_Click() {
    if (m_bUpdatingControls) return;
    common::TrappedVoid("mnuEPATolerancePerOfRange_Click", [&] {
        CEndPointCalculator& calc = *m_epcCalculator;
        if (calc.ToleranceCalculationMethod() != kTolerancePercentOfRange) {
            double value = calc.GetToleranceSettingAsPercentage();
            // 99 is also the upper limit for typed percentages, so a tolerance equal to 120 % of
            // the range is stored as 99 and the user is told.
            if (value > 99.0) {
                value = 99.0;
                platform::Ui().MsgBox("RFU value at maximum. Defaulting to 99% of range",
                                      platform::mb::OKOnly);
            }
            calc.SetToleranceCalculationMethod(kTolerancePercentOfRange);
            calc.SetToleranceSetting(value);
            txtEPAToleranceValue.SetText(Format(value, "#0.0"));
        }
        picTolerancePicture = "tolerancerper_normal";
    });
    Changed.Raise();
}

// The buttons follow the index even while the window updates itself; the calculator is told only
// of a real choice. The index is the method number, so the button order has to match the method
// constants.
void frmEndPointAnalysis::optEPAMethod_Click(int index) {
    for (int i = 0; i < 3; ++i) optEPAMethod[static_cast<std::size_t>(i)].value = i == index;
    if (m_bUpdatingControls) return;
    common::TrappedVoid("optEPAMethod_Click", [&] { m_epcCalculator->SetAnalysisMethod(index); });
}

void frmEndPointAnalysis::chkbxSortDataByCall_Click() {
    m_bSortDataByCall = chkbxSortDataByCall;
    ApplySortDataByCall();
    Changed.Raise();
}

// Switching on saves the user's method and forces positives and negatives with three colours;
// switching off puts both back. A second call with sorting still on would save the forced method
// over the user's own.
void frmEndPointAnalysis::ApplySortDataByCall() {
    if (m_bSortDataByCall) {
        m_amSavedMethod = m_epcCalculator->AnalysisMethod();
        m_epcCalculator->SetAnalysisMethod(kMethodPositivesAndNegatives);
        m_crcColorCalculator->SetNumberOfRanks(3);
    } else {
        m_epcCalculator->SetAnalysisMethod(m_amSavedMethod);
        m_crcColorCalculator->SetNumberOfRanks(m_epcCalculator->NumberOfRanks());
    }
    UpdateUserSettingsDisplay();
    // Calls and colours shown so far belong to the other mode, so they are cleared and the
    // analysis has to be started again.
    UpdateWellAnalysisDisplay(true, false);
}

// Panel 2 selects low scheme 1. The high scheme is not touched, and an analysis on show is only
// recoloured, with its texts and row order kept.
void frmEndPointAnalysis::staEPA_PanelClick(int panel) {
    if (m_bUpdatingControls || panel < 1 || panel > static_cast<int>(staEPA.size())) return;
    SelectColorSchemePanel(panel);
    m_crcColorCalculator->SetLowScheme(panel - 1);
    SetNumRanksPanelColor();
    if (nowShowingAnalysis_) UpdateWellAnalysisDisplay(false, true);
    Changed.Raise();
}

// At most one panel is pressed in; a number outside the row of panels releases them all.
void frmEndPointAnalysis::SelectColorSchemePanel(int panel) {
    for (std::size_t i = 0; i < staEPA.size(); ++i) staEPA[i].inset = static_cast<int>(i) + 1 == panel;
}

void frmEndPointAnalysis::ShowCurrentColorScheme() {
    SelectColorSchemePanel(m_crcColorCalculator->LowScheme() + 1);
}

void frmEndPointAnalysis::SetNumRanksPanelColor() {
    common::TrappedVoid("SetNumRanksPanelColor", [&] {
        // The flag is always down after this call, even if the caller had raised it, so a caller
        // that goes on updating has to raise it again.
        m_bUpdatingControls = true;
        common::ScopeExit done([&] { m_bUpdatingControls = false; });
        const std::int16_t n = m_crcColorCalculator->NumberOfRanks();
        const std::vector<std::int32_t> colors = m_crcColorCalculator->GetCurrentColors();
        // Never more colours than boxes are written; the calculator must supply at least this
        // many.
        const int shown = std::min<int>(n, static_cast<int>(picRankColor.size()));
        for (int i = 0; i < shown; ++i)
            picRankColor[static_cast<std::size_t>(i)].back = colors[static_cast<std::size_t>(i)];
        // The strip stays centred on one point whatever the number of boxes.
        const int first = 150 + 135 * (10 - n);
        // Ten boxes start at 150 and three at 1095, and both strips have their middle at 1500.
        // Boxes past n are hidden and keep their old position.
        for (int i = 0; i < static_cast<int>(picRankColor.size()); ++i) {
            RankColorBox& box = picRankColor[static_cast<std::size_t>(i)];
            box.visible = i < n;
            if (i < n) box.left = first + kRankBoxStep * i;
        }
    });
}

void frmEndPointAnalysis::UpdateControlStatus() {
    common::TrappedVoid("UpdateControlStatus", [&] {
        // Without a usable RFU range the settings have nothing to act on, so their inputs are
        // closed together.
        const bool valid = m_epcCalculator->IsRFURangeValid();
        txtEPACyclesToAverageEnabled = valid;
        txtEPANumOfRanksEnabled = valid;
        txtEPAToleranceValueEnabled = valid;
        for (OptionButton& option : optEPAMethod) option.enabled = valid;
        UpdateAnalyzeReportButtons();
        ShowCurrentColorScheme();
    });
}

}  // namespace endpoint
