/*
 * Turns clicks, new data and changed settings on the end point page into calculator work and
 * refreshed displays. Form_Load must run before the handlers that use the calculators, since it
 * creates them; Form_Unload destroys them again. The form registers itself as event receiver of
 * both calculators, so a data load started in UpdateData comes back through ExternalDataUpdated
 * and ends in a redraw. While m_bUpdatingControls is raised, the handlers that test it return at
 * once, which keeps setup from triggering those redraws. Work runs inside traps, and Changed is
 * raised after them, so listeners hear of failed updates too.
 */
#include "endpoint/frmEndPointAnalysis.h"

#include "analysis/data_analyst.h"
#include "common/failure.h"
#include "common/scope_guard.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

namespace endpoint {

namespace {
const char* const kErrorsTitle = "End Point Errors (Analysis Halted)";
const char* const kWarningsTitle = "End Point Warnings";
}  // namespace

// No control gives a single space, not an empty string. GetControlTypeFromText matches that space
// to none of its words and returns kNoControl, so the texts convert back to the same types.
std::string GetControlTypeText(std::int32_t controlType) {
    if (controlType == kNegativeControl) return "(-) Negative";
    if (controlType == kPositiveControl) return "(+) Positive";
    return " ";
}

// Matching is exact and case-sensitive: "p" is a positive control, while "P" or "positive" falls
// through to kNoControl.
std::int32_t GetControlTypeFromText(const std::string& text) {
    for (const char* positive : {"(+) Positive", "+", "Positive", "p"}) {
        if (text == positive) return kPositiveControl;
    }
    for (const char* negative : {"(-) Negative", "-", "Negative", "n"}) {
        if (text == negative) return kNegativeControl;
    }
    return kNoControl;
}

// An undecided call gives an empty string, unlike the single space GetControlTypeText uses for no
// control.
std::string GetUnknownCallText(std::int32_t call) {
    if (call == kCallPositive) return "(+) Positive";
    if (call == kCallNegative) return "(-) Negative";
    return {};
}

// The analyst is kept as a pointer and must outlive the form. Binding an empty set of links points
// them at the fallback members, so later code can follow a link without testing for null.
frmEndPointAnalysis::frmEndPointAnalysis(analysis::DataAnalyst& analyst) : analyst_(&analyst) {
    Bind({});
}

frmEndPointAnalysis::~frmEndPointAnalysis() = default;

// Replaces the whole set: a link left null goes back to its fallback and does not keep the object
// bound earlier. The fallbacks are members of this form, so the stored pointers hold only while
// the form stays at its address.
void frmEndPointAnalysis::Bind(const EndPointLinks& links) {
    links_.selectWells = links.selectWells ? links.selectWells : &noSelectWells_;
    links_.reports = links.reports ? links.reports : &noReports_;
    links_.settings = links.settings ? links.settings : &noSettings_;
    links_.wellFactors = links.wellFactors ? links.wellFactors : &noWellFactors_;
    links_.runKind = links.runKind ? links.runKind : &noRunKind_;
}

void frmEndPointAnalysis::Form_Load(const common::PictureImageList* images) {
    // A repeated load would replace the calculators and lose their state, so it is ignored until
    // Form_Unload clears the flag.
    if (loaded_) return;
    InitializeControls(images);
    InitializeCalculators();
    InitializeAnalysisSettings();
    loaded_ = true;
}

void frmEndPointAnalysis::InitializeControls(const common::PictureImageList* images) {
    common::TrappedVoid("InitControls", [&] {
        // Raised for the whole setup, so that SettingChanged and ExternalDataUpdated do nothing
        // before the calculators exist.
        common::FlagRaised updating(m_bUpdatingControls);
        InitializeTextBoxControls();
        common::TrappedVoid("InitializePictureBoxControls", [&] {
            common::FlagRaised pictures(m_bUpdatingControls);
            m_picEPAAnalyze.SetPictureBox(&picEPAAnalyze);
            common::modChartAutoScale::InitPictureBox(m_picEPAAnalyze, "analyze_normal", "analyze_mouseover",
                                                      "analyze_mousedown", "analyze_disabled", images, false,
                                                      nullptr);
            m_picEPAReports.SetPictureBox(&picEPAReports);
            common::modChartAutoScale::InitPictureBox(m_picEPAReports, "reports_normal", "reports_mouseover",
                                                      "reports_mousedown", "reports_disabled", images, false,
                                                      nullptr);
            m_picEPASelectWell.SetPictureBox(&picSelectWells);
            common::modChartAutoScale::InitPictureCheckBox(
                m_picEPASelectWell, "selectwell_normal", "selectwell_mouseover", "selectwell_mousedown",
                "selectwell_disabled", "selectwell_mousedown", "selectwell_mousedown", "selectwell_mousedown",
                "selectwell_disabled", images);
            m_picEPAAnalyze.Click.Connect([this] { m_picEPAAnalyze_Click(); });
            m_picEPAReports.Click.Connect([this] { m_picEPAReports_Click(); });
            m_picEPASelectWell.Click.Connect(
                [this] { common::TrappedVoid("m_picEPASelectWell_Click", [&] { SelectWellsClick(); }); });
        });
        SetUpSheet();
        const char* schemes[] = {"Yellow", "Red", "Orange", "Purple", "Blue"};
        // The name list must be at least as long as the array: with a sixth panel this loop would
        // read past the five schemes. The same holds for the four info panels below.
        for (std::size_t i = 0; i < staEPA.size(); ++i) staEPA[i] = {schemes[i], false};
        const char* panels[] = {"ACTION: ", "Data Window:", "Filter:", "Analysis: "};
        for (std::size_t i = 0; i < staEPAInfo.size(); ++i) staEPAInfo[i] = {panels[i], true};
        for (std::size_t i = 0; i < picRankColor.size(); ++i) {
            // Places the boxes in a row at a fixed step of 270: the first at 345, the second at
            // 615, the third at 885.
            picRankColor[i] = {kRowWhite, 345 + 270 * static_cast<int>(i), true};
        }
        optEPAMethod[0].value = true;
        UpdateAnalyzeReportButtons();
    });
}

void frmEndPointAnalysis::InitializeCalculators() {
    {
        common::FlagRaised updating(m_bUpdatingControls);
        m_epcCalculator = std::make_unique<CEndPointCalculator>(*analyst_);
        m_epcCalculator->Initialize();
        // Connected after Initialize, so the defaults set there reach no handler of this form.
        m_epcCalculator->SetEvents(*this);
    }
    {
        common::FlagRaised updating(m_bUpdatingControls);
        m_crcColorCalculator = std::make_unique<CColorRankCalculator>();
        // Here events are connected before the setters run, so the raised flag is what holds back
        // the handlers that test it.
        m_crcColorCalculator->SetEvents(*this);
        m_crcColorCalculator->Initialize();
        m_crcColorCalculator->SetNumberOfRanks(10);
        m_crcColorCalculator->SetLowScheme(kSchemeOrange);
        m_crcColorCalculator->SetHighScheme(kSchemeGreen);
    }
}

// Both calculator pointers are null afterwards. Clearing loaded_ lets the next Form_Load build new
// ones.
void frmEndPointAnalysis::Form_Unload() {
    common::TrappedVoid("Form_Unload", [&] {
        m_epcCalculator.reset();
        m_crcColorCalculator.reset();
        loaded_ = false;
        visible_ = false;
    });
}

void frmEndPointAnalysis::OnDataUpdated() {
    common::TrappedVoid("OnDataUpdated", [&] {
        // A new file resets the analysis settings once. The flag drops after the reset has
        // succeeded, so a reset that fails is tried again at the next update.
        if (NewOPDLoaded) {
            InitializeAnalysisSettings();
            NewOPDLoaded = false;
        }
        UpdateWellAnalysisDisplay(true, false);
        UpdateWellInformationDisplay();
        UpdateUserSettingsDisplay();
        UpdateControlStatus();
    });
    Changed.Raise();
}

// Which well changed does not matter here: one new control can shift the averages and limits, and
// with them the calls of other wells, so the page is refreshed as for a changed setting.
void frmEndPointAnalysis::ControlDefinitionUpdated(const std::string&, std::int32_t) {
    SettingChanged();
}

void frmEndPointAnalysis::SettingChanged() {
    if (m_bUpdatingControls) return;
    UpdateUserSettingsDisplay();
    UpdateWellAnalysisDisplay(true, false);
    Changed.Raise();
}

void frmEndPointAnalysis::ExternalDataUpdated() {
    if (m_bUpdatingControls) return;
    OnDataUpdated();
}

void frmEndPointAnalysis::m_picEPAAnalyze_Click() {
    if (m_bUpdatingControls) return;
    common::TrappedVoid("m_picEPAAnalyze_Click", [&] { EndPointAnalyzeClick(); });
}

void frmEndPointAnalysis::EndPointAnalyzeClick() {
    const bool ok = common::TrappedVoid("EndPointAnalyzeClick", [&] {
        // Messages read the statistics as they are: bring them up to date first.
        if (m_epcCalculator->StatisticsStale()) m_epcCalculator->CalculateCurrent();
        const std::vector<std::string> errors = m_epcCalculator->GetMessages(kMessageErrors);
        // The list ends with an empty closing element, so a size of 1 means no errors. Errors stop
        // the analysis and disable the reports button, whereas the warnings below are shown and
        // the analysis goes on.
        if (errors.size() > 1) {
            ShowEndPointMessages(kMessageErrors, errors);
            UpdateWellAnalysisDisplay(true, false);
            m_picEPAReports.SetPictureEnabled(false);
            return;
        }
        const std::vector<std::string> warnings = m_epcCalculator->GetMessages(kMessageWarnings);
        if (warnings.size() > 1) ShowEndPointMessages(kMessageWarnings, warnings);
        nowShowingAnalysis_ = true;
        UpdateWellAnalysisDisplay(false, false);
        m_picEPAReports.SetPictureEnabled(true);
    });
    // A failure may leave the busy pointer on, so it is reset here, outside the trap.
    if (!ok) SetMousePointer(0);
    Changed.Raise();
}

void frmEndPointAnalysis::ShowEndPointMessages(std::int32_t level, const std::vector<std::string>& messages) {
    // The last element closes the list and holds no message.
    const std::size_t count = messages.empty() ? 0 : messages.size() - 1;
    std::string prompt;
    for (std::size_t i = 0; i < count; ++i) {
        // Numbers appear when there are several messages: two give "1. first" and "2. second" on
        // separate lines, a single one stands without a number.
        if (count > 1) prompt += std::to_string(i + 1) + ".";
        prompt += " " + messages[i] + "\r\n";
    }
    if (level == kMessageErrors) {
        platform::Ui().MsgBox(prompt, platform::mb::OKOnly | platform::mb::Critical, kErrorsTitle);
    } else {
        platform::Ui().MsgBox(prompt, platform::mb::OKOnly | platform::mb::Information, kWarningsTitle);
    }
}

void frmEndPointAnalysis::m_picEPAReports_Click() {
    common::TrappedVoid("m_picEPAReports_Click", [&] { links_.reports->ShowReportViewer(kEndPointReport); });
}

void frmEndPointAnalysis::SelectWellsClick() {
    common::TrappedVoid("SelectWellsClick", [&] {
        // Clicking toggles: a checked picture asks for state 0, an unchecked one for state 1.
        links_.selectWells->SetSelectWellsState(m_picEPASelectWell.PictureChecked() ? 0 : 1);
    });
}

// Works as a one-shot command: the box is cleared at the end whether the factors were applied,
// declined or failed, and a click that finds it cleared returns at once.
void frmEndPointAnalysis::chkbxModifyPWFFile_Click() {
    if (!chkbxModifyPWFFile.value) return;
    WellFactorReprocessing& wf = *links_.wellFactors;
    common::Silently([&] {
        wf.ShowPersistentWellFactors();
        if (!wf.ApplyPWFToData()) return;
        SetMousePointer(kHourglass);
        {
            wf.SetAmpChartRepaintSuspended(true);
            // Resumes repainting on leaving the block, also when the redraw throws; otherwise the
            // chart would stay frozen.
            common::ScopeExit resume([&] { wf.SetAmpChartRepaintSuspended(false); });
            wf.RedrawPCRChart();
            // UpdateData returns without loading unless this flag is set.
            DataChanged = true;
            UpdateData();
        }
        wf.SetPWFApplyStatus(false);
        analyst_->SetODMasterRecDirtyState(true);
        wf.CloseProgress();
    });
    chkbxModifyPWFFile.value = false;
    SetMousePointer(0);
    Changed.Raise();
}

// Pointer values other than kHourglass and 0 are stored but leave the busy display as it is.
void frmEndPointAnalysis::SetMousePointer(std::int32_t pointer) {
    common::TrappedVoid("SetMousePointer", [&] {
        mousePointer = pointer;
        if (pointer == kHourglass) busyPointer_->ShowBusy(true);
        if (pointer == 0) busyPointer_->ShowBusy(false);
    });
}

void frmEndPointAnalysis::UpdateData() {
    if (!DataChanged) return;
    const std::int32_t status = common::Trapped("UpdateExternalData", [&]() -> std::int32_t {
        // The calculator raises ExternalDataUpdated during this call, so OnDataUpdated may redraw
        // the page and clear NewOPDLoaded before it returns.
        m_epcCalculator->UpdateExternalData(NewOPDLoaded);
        return 0;
    });
    // A failed load is tried again at the next call.
    if (status == 0) DataChanged = false;
}

void frmEndPointAnalysis::ShowPage() {
    // Pending data are loaded before the page counts as visible, so listeners to Changed find
    // current results.
    UpdateData();
    visible_ = true;
    Changed.Raise();
}

void frmEndPointAnalysis::HidePage() {
    visible_ = false;
    Changed.Raise();
}

// Controls give "Positive" or "Negative", other wells their call as "+", "-" or "?". The result
// stays empty when the settings have errors or a lookup fails, for example for a well the
// calculator does not know.
std::string frmEndPointAnalysis::GetEPACtlInfo(const std::string& wellPosition) {
    std::string info;
    common::TrappedVoid("GetEPACtlInfo", [&] {
        CEndPointCalculator& calc = *m_epcCalculator;
        if (calc.IsPositiveControl(wellPosition)) {
            info = "Positive";
            return;
        }
        if (calc.IsNegativeControl(wellPosition)) {
            info = "Negative";
            return;
        }
        // Without valid settings every unknown would get a call against sentinels.
        if (calc.StatisticsStale()) calc.CalculateCurrent();
        if (calc.GetMessages(kMessageErrors).size() > 1) return;
        // The average is rounded to a whole number before the strict comparison: with a positive
        // limit of 990, a reading of 990.4 becomes 990 and gets "?".
        const double rfu = platform::vb::CLng(calc.GetWellRecord(wellPosition).AverageRFU);
        const std::int32_t call = calc.GetUnknownCall(rfu);
        info = call == kCallPositive ? "+" : call == kCallNegative ? "-" : "?";
    });
    return info;
}

// End point runs take the window from the analysis record, other runs from the current row of the
// settings grid.
std::string frmEndPointAnalysis::DataWindowText() {
    if (links_.runKind->IsEndPointRun()) {
        analysis::PCRDataAnalysisRec rec;
        analyst_->QueryPCRDataAnalysisRec(rec);
        std::string text;
        if (rec.DataWindowPosition == 0.0) text = "First ";
        if (rec.DataWindowPosition == 1.0) text = "Last ";
        // The width is stored as a fraction: position 1.0 with width 0.25 reads "Last 25% ". A
        // position other than 0 or 1 gets no leading word.
        return text + platform::vb::ToText(rec.DataWindowWidth * 100.0) + "% ";
    }
    AnalysisSettingsTexts& grid = *links_.settings;
    const std::int32_t row = grid.SettingsCurrentRow();
    const std::string width = grid.SettingsCellText(row, 10);
    const std::string position = grid.SettingsCellText(row, 11);
    if (position == "Beginning") return "First " + width + "% ";
    if (position == "End") return "Last " + width + "% ";
    return width + "% " + " width @ " + position + " of cycle";
}

std::string frmEndPointAnalysis::FilterText() {
    if (links_.runKind->IsEndPointRun()) {
        analysis::PCRDataAnalysisRec rec;
        analyst_->QueryPCRDataAnalysisRec(rec);
        std::string text;
        switch (rec.PCRDigitalFilter) {
            case analysis::filter::kNone:
                text = "NONE";
                break;
            case analysis::filter::kRollingBoxcar:
                text = "Rolling BoxCar W = ";
                break;
            case analysis::filter::kWeightedMean:
                text = "Weighted Mean";
                break;
            default:
                break;
        }
        if (rec.PCRGlobalFilter != 0) text += " Global";
        return text;
    }
    AnalysisSettingsTexts& grid = *links_.settings;
    std::string text = grid.SettingsCellText(1, 12);
    if (grid.SettingsCellText(1, 13) == "YES") text += " Global";
    return text;
}

// The category picks the panel. For the data window and filter, action 0 disables, 1 enables and 2
// restores the bare label; another action rewrites the text and keeps the enabled state.
void frmEndPointAnalysis::UpdateStatusBarEPA(std::int16_t category, std::int16_t action) {
    common::TrappedVoid("UpdateStatusBarEPA", [&] {
        StatusPanel& window = staEPAInfo[1];
        StatusPanel& filter = staEPAInfo[2];
        switch (category) {
            case 0:
                if (action == 3) staEPAInfo[3].text = "Analysis: Post-Run";
                break;
            case 1:
                if (action == 2) staEPAInfo[0].text = "ACTION: ";
                break;
            case 2:
                if (action == 2) {
                    // Assigning the whole panel also disables it, whereas the filter's reset below
                    // changes the text alone.
                    window = {"Data Window: ", false};
                    break;
                }
                if (action == 0) window.enabled = false;
                if (action == 1) window.enabled = true;
                window.text = "Data Window: " + DataWindowText();
                break;
            case 3:
                if (action == 2) {
                    filter.text = "Filtering: ";
                    break;
                }
                if (action == 0) filter.enabled = false;
                if (action == 1) filter.enabled = true;
                filter.text = "Filter: " + FilterText();
                break;
            default:
                break;
        }
    });
    Changed.Raise();
}

}  // namespace endpoint
