// The end-point analysis window: the well sheet with the control definitions, the
// settings (cycles, ranks, tolerance and its unit, method, sort by call, colour
// scheme), Analyze with its error and warning boxes, the result labels, the
// information status bar and the members other windows call. The arithmetic is the
// calculator's; this is the window's state and event handlers.
#pragma once

#include "analysis/analysis_roles.h"
#include "common/busy_pointer.h"
#include "common/picture_button.h"
#include "common/text_box.h"
#include "dataanalysis/coordinator_roles.h"
#include "dataanalysis/null_pages.h"
#include "endpoint/calculator.h"
#include "endpoint/color_rank.h"
#include "endpoint/endpoint_roles.h"
#include "platform/spread_model.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace analysis {
class DataAnalyst;
}
namespace common {
class ReportDataCollection;
class ReportValue;
}  // namespace common

namespace endpoint {

// The window's busy pointer.
inline constexpr std::int32_t kHourglass = 11;

// Columns of the well sheet.
namespace epcol {
inline constexpr int kWell = 1;
inline constexpr int kSampleType = 2;
inline constexpr int kEndRFUs = 3;
inline constexpr int kDefineControls = 4;
inline constexpr int kCall = 5;
inline constexpr int kRank = 6;
inline constexpr int kIdentifier = 7;
inline constexpr int kRowLetter = 8;
inline constexpr int kColumnNumber = 9;
inline constexpr int kCount = 9;
}  // namespace epcol

inline constexpr platform::VbColor kRowWhite = 0xFFFFFF;
inline constexpr platform::VbColor kControlGrey = 0xC0C0C0;
inline constexpr std::int32_t kEndPointReport = 7;

// "(+) Positive", "(-) Negative" or " ".
std::string GetControlTypeText(std::int32_t controlType);
std::int32_t GetControlTypeFromText(const std::string& text);
// "(+) Positive", "(-) Negative" or "".
std::string GetUnknownCallText(std::int32_t call);

struct StatusPanel {
    std::string text;
    bool enabled = true;
};

struct SchemePanel {
    std::string caption;
    bool inset = false;
};

struct RankColorBox {
    platform::VbColor back = kRowWhite;
    int left = 0;  // twips
    bool visible = true;
};

struct OptionButton {
    bool value = false;
    bool enabled = true;
};

// The roles the window reaches; each slot holds a null object until bound.
struct EndPointLinks {
    dataanalysis::SelectWellsSwitch* selectWells = nullptr;
    ReportViewer* reports = nullptr;
    AnalysisSettingsTexts* settings = nullptr;
    WellFactorReprocessing* wellFactors = nullptr;
    EndPointRunQuery* runKind = nullptr;
};

class frmEndPointAnalysis final : public EndPointCalculatorEvents,
                                  public ColorRankEvents,
                                  public dataanalysis::DataPageWindow,
                                  public dataanalysis::EndPointResults,
                                  public analysis::EndPointView {
public:
    explicit frmEndPointAnalysis(analysis::DataAnalyst& analyst);
    ~frmEndPointAnalysis() override;
    frmEndPointAnalysis(const frmEndPointAnalysis&) = delete;
    frmEndPointAnalysis& operator=(const frmEndPointAnalysis&) = delete;

    void Bind(const EndPointLinks& links);
    // The links in use: each bound one, or the null object standing in for it.
    const EndPointLinks& Links() const { return links_; }

    // Window.
    void Form_Load(const common::PictureImageList* images);
    bool IsLoaded() const { return loaded_; }
    void Form_Unload();
    void EndPointAnalyzeClick();
    void m_picEPAAnalyze_Click();
    void m_picEPAReports_Click();
    void SelectWellsClick();
    void chkbxModifyPWFFile_Click();
    // 11 the hourglass, over the whole program; 0 the default pointer.
    void SetMousePointer(std::int32_t pointer);
    void SetBusyPointer(common::BusyPointer& pointer) { busyPointer_ = &pointer; }
    common::BusyPointer& BusyPointerRole() { return *busyPointer_; }

    // Displays.
    void UpdateWellInformationDisplay();
    void UpdateWellAnalysisDisplay(bool clear, bool onlyColors);
    void UpdateUserSettingsDisplay();

    // Settings.
    void InitializeAnalysisSettings();
    void m_ctxtEPACyclesToAverage_Changed(bool& cancel);
    void m_ctxtEPANumOfRanks_Changed(bool& cancel);
    void m_ctxtEPAToleranceValue_Changed(bool& cancel);
    void txtEPAToleranceValue_LostFocus();
    // Button 2 (right) opens the unit menu: answers whether it opened.
    bool picTolerance_MouseDown(int button);
    void mnuEPAToleranceRFUs_Click();
    void mnuEPATolerancePerOfRange_Click();
    void optEPAMethod_Click(int index);
    void chkbxSortDataByCall_Click();
    void staEPA_PanelClick(int panel);
    void UpdateControlStatus();

    // Well sheet.
    void vaSpreadDAEndPoint_Change(int col, int row);
    void vaSpreadDAEndPoint_DblClick(int col, int row);
    // The whole sheet, [row][col] from row 0 and column 0, each cell as the sheet holds
    // it: a whole-number cell's number as a number, any other cell's text.
    std::vector<std::vector<common::ReportValue>> EndPointAnalysisDataOutput() const;

    // Public interface.
    void UpdateData();
    void UpdateDataIfShown() override {
        if (visible_) UpdateData();
    }
    bool DataChanged = false;
    bool NewOPDLoaded = false;
    bool NowShowingAnalysis() const { return nowShowingAnalysis_; }
    bool SelectWellsDialogVisible() const { return m_picEPASelectWell.PictureChecked(); }
    void SetSelectWellsDialogVisible(bool visible) { m_picEPASelectWell.SetPictureChecked(visible); }
    std::string GetEPACtlInfo(const std::string& wellPosition);
    // The end-point fields of the report; a failure is reported and ends the fields.
    void CollectEPAReportData(common::ReportDataCollection& col);
    void ManageControlAccess() { chkbxModifyPWFFile.visible = false; }
    void UpdateStatusBarEPA(std::int16_t category, std::int16_t action) override;

    // The results as the analysis coordinator reads them.
    bool EndPointDataChanged() override { return DataChanged; }
    void SetEndPointDataChanged(bool changed) override { DataChanged = changed; }
    bool EndPointShowingAnalysis() override { return NowShowingAnalysis(); }
    std::string EndPointCall(const std::string& wellName) override { return GetEPACtlInfo(wellName); }
    void SetSelectedFluorName(const std::string& name) override {
        lblSelectedFluor = name;
        Changed.Raise();
    }
    // New data from a run: the next refresh starts from the defaults.
    void EndPointDataLoaded() override {
        NewOPDLoaded = true;
        DataChanged = true;
    }
    void HideEndPoint() override { HidePage(); }

    // The page of the Data Analysis window.
    void ShowDataFileName(const std::string& name) override { lblVDOPDFileName = name; }
    void ShowPage() override;
    void HidePage() override;
    void BringPageToFront() override {}
    void MovePage(const dataanalysis::PageRect& place) override { pagePlace = place; }
    common::CPictureCheckBox& SelectWellToggle() override { return m_picEPASelectWell; }
    bool Visible() const { return visible_; }

    CEndPointCalculator& Calculator() { return *m_epcCalculator; }
    CColorRankCalculator& Colors() { return *m_crcColorCalculator; }
    bool UpdatingControls() const { return m_bUpdatingControls; }
    bool SortDataByCall() const { return m_bSortDataByCall; }

    // Controls.
    platform::SpreadModel vaSpreadDAEndPoint{epcol::kCount, 1};
    common::TextBoxModel txtEPACyclesToAverage, txtEPANumOfRanks, txtEPAToleranceValue;
    common::CTextBox m_ctxtEPACyclesToAverage, m_ctxtEPANumOfRanks, m_ctxtEPAToleranceValue;
    common::PictureBoxModel picEPAAnalyze, picEPAReports, picSelectWells;
    common::CPictureBox m_picEPAAnalyze, m_picEPAReports;
    common::CPictureCheckBox m_picEPASelectWell;
    std::array<OptionButton, 3> optEPAMethod{};
    bool chkbxSortDataByCall = false;
    struct CheckBox {
        bool value = false;
        bool visible = true;
    } chkbxModifyPWFFile;
    std::array<RankColorBox, 10> picRankColor{};
    std::array<SchemePanel, 5> staEPA{};
    std::array<StatusPanel, 4> staEPAInfo{};
    std::string picTolerancePicture = "tolerancerfus_normal";
    std::string picToleranceToolTip;
    std::string txtEPAToleranceValueToolTip;
    bool mnuEPAToleranceRFUsChecked = false;
    bool mnuEPATolerancePerOfRangeChecked = false;
    bool txtEPACyclesToAverageEnabled = true;
    bool txtEPANumOfRanksEnabled = true;
    bool txtEPAToleranceValueEnabled = true;
    // The sheet sizes itself to 24 rows or fewer; beyond, it keeps its design size and scrolls.
    int sheetWidth = 7230;
    int sheetHeight = 6990;
    std::string lblVDOPDFileName = "OPD Name";
    std::string lblSelectedFluor = "FAM-490";
    std::string lblMinRFUvalue, lblMaxRFUValue, lblAnalysisModeDesc,
        lblEPACurrentMethodDesc = "Positives", lbEPAToleranceDesc = "RFUs", lblEPATolParamsDesc,
        lblEPARangeValue = "0", lblEPAPosControlsAvgRFUValue = "0", lblEPAPosControlsToleranceValue = "0",
        lblEPANegControlsAvgRFUValue = "0", lblEPANegControlsToleranceValue = "0";
    std::int32_t mousePointer = 0;
    dataanalysis::PageRect pagePlace;

    // Raised after the window's own state changed, for the view.
    platform::Event<> Changed;

private:
    // Calculator events.
    void ControlDefinitionUpdated(const std::string& wellPosition, std::int32_t controlType) override;
    void CalculationsPerformed() override {}
    void SettingChanged() override;
    void ExternalDataUpdated() override;
    // Colour events.
    void NumberOfRanksChanged(std::int16_t) override {}
    void HighSchemeChanged(std::int32_t) override {}
    void LowSchemeChanged(std::int32_t) override {}

    void InitializeControls(const common::PictureImageList* images);
    void InitializeTextBoxControls();
    void SetUpSheet();
    void InitializeCalculators();
    void OnDataUpdated();
    void ShowEndPointMessages(std::int32_t level, const std::vector<std::string>& messages);
    void ClearWellInformationDisplay();
    void UpdateAnalyzeReportButtons();
    void ApplySortDataByCall();
    void SelectColorSchemePanel(int panel);
    void ShowCurrentColorScheme();
    void SetNumRanksPanelColor();
    std::string DataWindowText();
    std::string FilterText();

    analysis::DataAnalyst* analyst_;
    std::unique_ptr<CEndPointCalculator> m_epcCalculator;
    std::unique_ptr<CColorRankCalculator> m_crcColorCalculator;
    dataanalysis::NoSelectWellsSwitch noSelectWells_;
    NoReportViewer noReports_;
    NoAnalysisSettingsTexts noSettings_;
    NoWellFactorReprocessing noWellFactors_;
    NotAnEndPointRun noRunKind_;
    EndPointLinks links_;
    common::NoBusyPointer noBusyPointer_;
    common::BusyPointer* busyPointer_ = &noBusyPointer_;
    bool m_bUpdatingControls = false;
    bool nowShowingAnalysis_ = false;
    bool m_bSortDataByCall = false;
    std::int32_t m_amSavedMethod = kMethodPositives;
    bool loaded_ = false;
    bool visible_ = false;
};

}  // namespace endpoint
