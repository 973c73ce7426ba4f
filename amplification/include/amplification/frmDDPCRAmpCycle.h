// The amplification window: the "PCR Quantification" page of the Data Analysis
// window. It charts one amplification curve per analysed well of the selected dye
// layer, lists the visible traces beside the chart, and holds the analysis-mode,
// data-set and display-mode lists, the baseline and threshold inputs, the data
// grid and the status bar. This is the window's state; its Qt view is
// amplification/ui/frmDDPCRAmpCycleView.
#pragma once

#include "amplification/amp_mean_window.h"
#include "amplification/amp_roles.h"
#include "amplification/amp_utils.h"
#include "analysis/amp_analysis.h"
#include "analysis/analysis_roles.h"
#include "analysis/threshold_windows.h"
#include "charts/adjust_chart_dialog.h"
#include "charts/amp_chart_zoom.h"
#include "charts/chart_group.h"
#include "charts/chart_window.h"
#include "charts/plot_scale.h"
#include "charts/trace_style_dialog.h"
#include "charts/trace_styles.h"
#include "common/busy_pointer.h"
#include "common/picture_button.h"
#include "common/progress_window.h"
#include "common/report_request.h"
#include "common/text_box.h"
#include "common/timed_message.h"
#include "common/timer_model.h"
#include "dataanalysis/coordinator_roles.h"
#include "dataanalysis/data_pages.h"
#include "dataanalysis/frmDDThresholdParams.h"
#include "dataanalysis/null_pages.h"
#include "platform/event.h"
#include "platform/list_model.h"
#include "platform/spread_model.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace amplification {

// Mouse pointer codes.
inline constexpr std::int32_t kPointerDefault = 0;
inline constexpr std::int32_t kPointerHourglass = 11;

// The Shift and Ctrl keys' bits of a mouse event's key state.
inline constexpr std::int16_t kShiftBit = 1;
inline constexpr std::int16_t kCtrlBit = 2;

inline constexpr std::int32_t kStatusBarResetMs = 5000;
// Bit of the protocol status word: the run ended.
inline constexpr std::int32_t kPSWRunEnded = 128;

// Back colours (0x00BBGGRR).
inline constexpr platform::VbColor kPageBackColor = platform::VbRgb(192, 192, 192);

using charts::DefaultTraceStyles;
using charts::kTraceIconKeys;
using charts::TraceStyleRec;
using charts::TraceStyleTable;
// The trace list's icon of a colour index: the default styles' keys for 1 to 10,
// "TraceColor<n>" for the further colours of the colour table.
std::string TraceIconKey(std::int16_t colorIndex);

// UpdateChartAC: the chart does not have the series the caller expects.
inline constexpr std::int32_t kSeriesCountMismatch = 1125;

// One series' fetched values.
struct FetchedSeries {
    std::vector<double> Y;
};

// What the view shows of one control.
struct ControlState {
    bool visible = true;
    bool enabled = true;
    std::string text;
    std::string picture;
};

using charts::MenuItemState;

// The chart's popup menu "DataHandling".
struct DataHandlingMenu {
    MenuItemState mnuDataHSetDataAnalysisWindow, mnuDataHDigitalFilter, mnuDisplaySinglePoint,
        mnuDisplayAllCandidates, mnuDataHAdjustGraph{false, true, false}, mnuDataHScaleChart, mnuAdjustColor,
        mnuDataHDisplay, mnuDataHRestoreGraph, mnuDataHShowAllTraces, mnuDataHCopyGraph, mnuDataHPrintData,
        mnuDataHPrintForm, mnuDataHPrintGraph, mnuDataHPrintThresholdResults;
    bool popupShown = false;
};

// The data point picked under the mouse.
struct DatumRec {
    double X = 0.0;
    double Y = 0.0;
    std::int32_t PointIndex = 0;
    std::int32_t Distance = 0;
    std::int16_t Region = 0;
    std::int32_t SeriesIndex = 0;
    double LastMouseX = 0.0;
    double LastMouseY = 0.0;
};

inline constexpr std::int32_t kPointerSizeNS = 7;
// Twips per pixel of the screen, both ways.
inline constexpr double kTwipsPerPixel = 15.0;

// Run states of the run list's head.
inline constexpr std::int32_t kRunIdle = 0;
inline constexpr std::int32_t kRunRunning = 1;
inline constexpr std::int32_t kRunPaused = 2;
inline constexpr std::int32_t kRunComplete = 3;

// Statuses of the selections made as a user.
inline constexpr std::int32_t kNotAvailable = 1013;
inline constexpr std::int32_t kOutOfRange = 1050;

// One threshold-cycle row of an analysed well.
struct PCRThresholdGridRowRec {
    double FitStat = 0.0;
    double ResidualSD = 0.0;
    std::int16_t Crossed = 0;
    double ThresholdCycle = 0.0;
    std::int16_t PlateIndex = 0;
    std::string Identifier;
};

// The last input check's messages, in the system's words.
inline constexpr const char* kEndCycleMessage =
    "The ending baseline cycle number must be at least 3 more than the beginning cycle number.";
inline constexpr const char* kAllCandidatesMessage =
    " Auto Base Lines and Auto Threshold will not be computed for the All Candidates dataset. ";
inline constexpr const char* kRawToCurveFitMessage =
    "Please select Background or Baseline Subtracted before going to Baseline Subtracted Curve Fit";

class frmDDPCRAmpCycle final : public analysis::AmpChart,
                               public analysis::AmpAnalysisControls,
                               public analysis::AmpThresholdBar,
                               public dataanalysis::DataPageWindow,
                               public charts::TraceStyleChart {
public:
    static constexpr const char* kCaption = "Data Display PCR Amp Cycle";

    frmDDPCRAmpCycle(analysis::AmpAnalysis& amp, charts::TraceStyleState& styles, charts::ZoomUtilState& zoom,
                     SettingsGridTexts& settings);
    ~frmDDPCRAmpCycle() override;
    frmDDPCRAmpCycle(const frmDDPCRAmpCycle&) = delete;
    frmDDPCRAmpCycle& operator=(const frmDDPCRAmpCycle&) = delete;

    // ---- lifecycle ----
    void Form_Load(const common::PictureImageList* images = nullptr);
    void Form_Activate();
    void Form_Unload();
    bool Loaded() const { return loaded_; }
    void CleanUp(bool cleanAllVariables);

    // ---- public procedures ----
    void AlertProtocolEventDDPCRAC(std::int32_t psw);
    void InitializeStatusBarDA(std::int16_t plateSetupUse);
    void HidePlotSymbolVisibility(bool hide) { m_bHidePlotSymbols = hide; }
    void InitPlotRangeRecAC(bool enable);
    void ShowACTracesFromWellIndexList(const std::vector<std::int16_t>& wells);
    void tmrPCRQuantification_Timer();
    void txtQuantOPDFileName_Change();

    // ---- analysis::AmpChart ----
    std::int32_t CreateChartAC(std::int16_t head, std::int16_t count,
                               const std::vector<std::int16_t>& wells) override;
    std::int32_t UpdateChartAC(std::int16_t head, std::int16_t seriesCount) override;
    void UpdatePCRBaseLineRecData() override;
    void UpdateStatusBarDA(std::int32_t category, std::int32_t action) override;
    void SetMousePointerAC(std::int32_t pointer) override { SetMousePointer(pointer); }
    void RefreshAC() override { Changed.Raise(); }
    void SetRepaintSuspendedAC(bool suspended) override { oc2dPCRAmpCycle.SetRepaintSuspended(suspended); }
    std::vector<double> ChartXValuesAC() override;
    void SetThresholdMarker(double value) override;

    // ---- analysis::AmpAnalysisControls ----
    bool IsBaselineAutoCalculatedSelected() override { return optBaseline[0]; }
    bool IsBaselineUserDefinedSelected() override { return optBaseline[1]; }
    void SetBaselineThreshold(double value) override { g_dblBaselineThreshold = value; }
    std::int32_t DisplayModeListIndex() override { return cbDataSelectDisplayMode.ListIndex(); }
    std::int32_t NoiseReductionListIndex() override { return cbNoiseReductionBaseLine.ListIndex(); }
    void SetNoiseReductionListIndex(std::int32_t index) override;
    bool GetRecalculateStatus() override { return m_bRecalculatePending; }
    std::int32_t GetPrevAnalysisMode() override { return m_iPrevAnalysisMode; }
    std::string ThresholdOverrideText() override { return txtTCCThresholdOverride.Text(); }
    bool IsThresholdUserDefinedSelected() override { return optThreshold[1]; }
    std::string BaseLineCyclesBeginText() override { return txtTCCBaseLineCyclesBegin.Text(); }
    std::string BaseLineCyclesEndText() override { return txtTCCBaseLineCyclesEnd.Text(); }
    std::string MultiplierText() override { return txtTCCMultiplier.Text(); }

    // ---- analysis::AmpThresholdBar ----
    void HideAmplificationThresholdBar() override;

    // ---- dataanalysis::DataPageWindow ----
    void ShowPage() override;
    void HidePage() override;
    void BringPageToFront() override { Changed.Raise(); }
    void MovePage(const dataanalysis::PageRect& place) override;
    common::CPictureCheckBox& SelectWellToggle() override { return m_picPCRSelectWell; }
    void ShowDataFileName(const std::string& name) override;

    // ---- the chart's series ----
    std::int32_t FetchPCRData();
    void LoadTraceStyleTable() { m_audtTraceStyle = DefaultTraceStyles(); }
    void LoadWellIndexList(const std::vector<std::int16_t>& list) { m_aiSeriesWellIndex = list; }
    void InitVisibleSeriesList(std::int32_t count);
    void LoadVisibleSeriesList(const std::vector<std::int16_t>& list) { m_aiVisibleSeries = list; }
    bool IsInVisibleList(std::int16_t series) const;
    void BuildVisiblePlateIndexList(std::vector<std::int16_t>& list) const;
    void MapPlateIndexToSeriesNumber(std::int16_t& series, std::int16_t plateIndex) const;
    std::int16_t MapPlateIndexToTSRIndex(std::int16_t plateIndex) const;
    std::int16_t MapPlateIndexToImageListIndex(std::int16_t plateIndex) const;
    void ShowSelectedAmpCycleTraces();
    void ShowACTracesFromVisibleSeriesList();
    void UpdateChartScale();
    void UpdateChartTickSpacing();
    void UpdateChartPrinterTitle(bool show);
    void UpdateDataDisplayGrid();
    // The grids' active cells at the picked series and point, when the series is visible.
    void SetDataDisplayGridActiveCell();
    void SetThresholdGridActiveCell();
    // What other windows read of the chart's series and threshold crossings.
    void QueryPCRAmpCycleNumPoints(std::int32_t& numPoints) const { numPoints = m_lNumPoints; }
    void QueryPCRAmpCycleParams(std::int32_t& numPoints, std::vector<std::int16_t>& seriesVisible,
                                std::vector<std::int16_t>& wellIndexList) const;
    void QueryPCRThresholdCrossingList(std::vector<std::int16_t>& plateIndex, std::vector<double>& ct,
                                       std::int16_t& pop);
    std::int32_t QueryVisibleSeriesIndex(std::int16_t& index, std::int16_t series) const;
    void SelectPCRReadingSelectComboBox(std::int32_t code);
    // The reading-select code of the chosen data set; 0 when none.
    std::int32_t SelectedPCRReading() const;

    // ---- trace list ----
    void LoadTraceListViewControl();
    bool GetSelectedSeriesFromLVC(std::vector<std::int16_t>& list, std::int16_t& count) const;
    void lstvwTraces_MouseDown(std::int16_t button, std::int16_t shift);
    void lstvwTraces_ItemClick(int item);  // 1-based
    void lstvwTraces_KeyUp(std::int16_t keyCode, std::int16_t shift);
    void lstvwTraces_KeyPress(std::int16_t keyAscii);

    // ---- access rules and menus ----
    void ManageControlAccess();
    void ManageMenuAccess();
    std::int32_t RunState();

    // ---- analysis mode, display mode, data set ----
    void SetNoiseReductionBaseLine(std::string& name);
    void ChangeDisplayMode(std::int32_t index);
    void cbNoiseReductionBaseLine_Click();
    void cbNoiseReductionBaseLine_DropDown() { m_iPrevAnalysisMode = cbNoiseReductionBaseLine.ListIndex(); }
    void cbDataSelectReading_Click();
    void mnuDisplaySinglePoint_Click() { ChangeDisplayMode(0); }
    void mnuDisplayAllCandidates_Click() { ChangeDisplayMode(1); }
    void mnuDataHShowAllTraces_Click();
    void mnuDataHDisplay_Click();
    void mnuDataHScaleChart_Click();
    void mnuDataHDigitalFilter_Click();
    // The loaded data analysed again after a filter change, as the menu command does.
    void ReprocessFilteredData();
    // After another window had the data analysed again: in a baseline mode the
    // curve-fit traces (curve-fit mode) and the threshold again.
    void ReloadCurveFitAndThreshold();
    // After an edit of the plate, with PCR-cycle data in a baseline-subtracted mode: the
    // curve-fit baseline again (curve-fit mode; the chart's repaint suspended around it
    // when asked), then the threshold.
    void RecomputeBaselineAndThreshold(bool suspendRepaint);
    // Analyze Selected Wells: the inputs back once the new wells are analysed, then the
    // threshold of the new selection.
    void EnableAnalysisAfterSelection(bool thresholdAvailable);
    void RecomputeThresholdForSelection();
    void mnuDataHAdjustGraph_Click();
    void mnuDataHCopyGraph_Click();
    void mnuDataHPrintGraph_Click();
    void mnuDataHPrintData_Click();
    void mnuDataHPrintThresholdResults_Click();
    void mnuDataHPrintForm_Click();
    // The file a printout of the job is proposed as where no printer is installed:
    // the data file's name and what is printed.
    std::string PrintoutName(charts::PrintJob job);
    void m_picToggleChartView_Click();
    // "&Define Trace Style": the trace style dialog over the pending Select Wells list.
    void mnuAdjustColor_Click();
    void SetPendingWells(charts::PendingWellList& pending) { pending_ = &pending; }
    charts::PendingWellList& PendingWells() { return *pending_; }
    // ---- charts::TraceStyleChart ----
    void ResetChartAndLvw() override;
    // ---- the data analysis window ----
    void mnuDataHSetDataAnalysisWindow_Click();
    void SDWSet_Click();
    void UserChangedMeanWIndow(std::int32_t bits);
    void SetMeanWindowDialogHost(MeanWindowDialogHost& host) { meanWindowHost_ = &host; }
    // ---- the analysis settings window and the well-factor dialog ----
    void SetSettingsWindow(dataanalysis::SettingsWindowControl& window) { settingsWindow_ = &window; }
    void SetWellFactorDialog(WellFactorDialog& dialog) { wellFactorDialog_ = &dialog; }
    WellFactorDialog& WellFactors() { return *wellFactorDialog_; }
    void chkbxTCSettings_Click();
    void chkbxModifyPWFFile_Click();
    // Row 1 of the settings grid applied to the controls and the analysis: 0, or 1060
    // when the grid does not hold exactly one row.
    std::int32_t SetThresholdParams();
    // The box's check state, set only by the program.
    bool chkbxTCSettingsValue = false;
    bool chkbxModifyPWFFileValue = false;
    std::unique_ptr<frmDDPCRACSetMeanWindow> m_MeanWindowDialog;
    double m_dblPickedX = 0.0;
    bool m_bPickStartAllCandidates = false, m_bPickStartDataGridShown = false,
         m_bPickStartAutoBaseline = false, m_bPickStartAutoThreshold = false;
    // The view that shows the dialogs and prints; a window without one has none.
    void SetChartWindowOutput(charts::ChartWindowOutput& output) { output_ = &output; }
    void UpdateChartScaleFeatures();
    void ResetVariables(const std::string& change);
    void SetRecalculateStatus(bool pending) { m_bRecalculatePending = pending; }
    void SetUserFieldChanged(bool changed) { m_bUserFieldChanged = changed; }
    void SetMeanWindowMode(bool set) { m_bMeanWindowMode = set; }
    bool IsMeanWindowStateSet() const { return m_bMeanWindowMode; }
    void SetPrevAnalysisMode(std::int32_t mode) { m_iPrevAnalysisMode = mode; }
    void BaseLineControlsVisibleInVisible(bool isVisible);
    std::int32_t SelectBaseLineAnalysisModeAsUser(std::int32_t mode);
    std::int32_t SelectBaseLineCyclesAsUser(std::int16_t option);
    std::int32_t SelectPCRDataAnalysisWindowAsUser(std::int32_t method, double position, double width);
    std::int32_t SelectPCRDataSetAsUser(std::int32_t code);
    std::int32_t SelectPCRDigitalFilterAsUser(std::int32_t filter, bool global);
    std::int32_t SelectPCRDisplayModeAsUser(std::int32_t displayMode);

    // ---- curve fit ----
    void BaselineCurveFitFunction();
    void CurveFitBaselineGetData();
    void DrawBaseLineCurveFit();
    void DisplayBaselines(analysis::frmBaselineCycleDisplay& window);
    void SaveLogUserRange();
    void updateWellsinfoArr();

    // ---- threshold ----
    void ComputeThreshold();
    void ThresholdFunctionCall();
    void DisplayThresholds();
    void UpdateTCCGridAC();
    bool LoadPCRThresholdGridRowRecList();
    void DisplayPCRThresholdGridData();
    void DisplayPCRBaseLineRecData(const analysis::PCRBaseLineRec& rec);
    // The baseline cycles the user typed as the positions of the analysis.
    void BaselinePositionsOfBoxes(std::int32_t firstCycle, std::int32_t lastCycle, std::int32_t& begin,
                                  std::int32_t& end);
    void ThresholdControlsVisibleInvisible(bool isVisible);
    void txtTCCThresholdOverride_Change();
    void ShowThresholdBar(bool show);
    void ControlPCRThresholdDisplay();

    // ---- baseline and threshold inputs ----
    // The user picked an option (0 "Auto Calculated", 1 "User Defined").
    void optBaseline_Click(int index);
    void optThreshold_Click(int index);
    void TextBox_Changed(common::TextBoxModel& box);
    void TextBox_KeyPressed();
    void TCCRecalculate_Click();
    // The report button: a pending recalculation first, then the quantification report.
    void ReportViewerPCRQC_Click();
    void SetReports(common::ReportRequest& reports) { reports_ = &reports; }
    // The Select Wells toggle: shows or hides the well selection window.
    void SelectWellClick();
    void SetSelectWellsSwitch(dataanalysis::SelectWellsSwitch& wells) { selectWells_ = &wells; }
    // In Single Point display the end-point window recomputes from the new data when next updated.
    void NotifyEndPointDataChanged();
    void SetEndPointResults(dataanalysis::EndPointResults& endPoint) { endPoint_ = &endPoint; }
    dataanalysis::EndPointResults& EndPoint() { return *endPoint_; }
    // The program's progress window; until set, one that nobody sees.
    void SetProgressWindow(common::frmProgressBar& progress) { progress_ = &progress; }
    // The Select Wells window's button that analyses the chosen wells; a new file disables it.
    void SetAnalyzeSelectedWellsButton(common::CPictureBox& button) { analyzeSelectedWells_ = &button; }
    // The hidden host window whose timed box shows the chart's advisories.
    void SetAnalystWindow(common::frmDataAnalyst& window) { analystWindow_ = &window; }
    common::frmDataAnalyst& AnalystWindow() { return *analystWindow_; }
    // The pointer of the whole program: the hourglass while busy.
    void SetBusyPointer(common::BusyPointer& pointer) { busyPointer_ = &pointer; }
    common::BusyPointer& BusyPointerRole() { return *busyPointer_; }
    void ValidateUserInputs();
    void ValidateBaseLineCyclesBegin();
    void ValidateBaseLineCyclesEnd();
    void ValidateMultiplier();
    void ValidateThresholdOverride();

    // ---- chart interaction (positions in twips) ----
    void SetChartCoordinates(ChartCoordinates& coordinates) { coordinates_ = &coordinates; }
    void oc2dPCRAmpCycle_MouseDown(std::int16_t button, std::int16_t shift, float x, float y);
    void oc2dPCRAmpCycle_MouseMove(std::int16_t button, std::int16_t shift, float x, float y);
    void oc2dPCRAmpCycle_MouseUp(std::int16_t button, std::int16_t shift, float x, float y);
    void oc2dPCRAmpCycle_DblClick();
    void oc2dPCRAmpCycle_KeyPress(std::int16_t keyAscii);
    void oc2dPCRAmpCycle_KeyDown(std::int16_t keyCode, std::int16_t shift);
    void oc2dPCRAmpCycle_KeyUp(std::int16_t, std::int16_t shift) { m_iShiftState = shift; }
    void oc2dPCRAmpCycle_PlotAreaModify(bool isReset);
    void oc2dPCRAmpCycle_ZoomAxisModify(double xMin, double xMax, double yMin, double yMax);
    void mnuDataHRestoreGraph_Click();
    void ManageMarkerPosition(double value);
    bool IsMouseOverMarkerPixel(std::int32_t x, std::int32_t y, const std::string& key);
    void LoadDatumRecFromLastMouseCoord();
    void LoadWellIdFields(std::int32_t series, double x, double y);
    void ZeroACMousePosition();
    // The selected-well read-out (its frame stays hidden).
    std::string lbltWellIdSelectedWell, lbltWellIdRelFluorescence, lbltWellIdStdDeviation;
    analysis::frmBaselineCycleDisplay BaselineCycleWindow;
    DatumRec m_udtDatum;
    std::int32_t m_lMouseXPixels = 0, m_lMouseYPixels = 0;
    float m_sngMouseXTwips = 0.0f, m_sngMouseYTwips = 0.0f;
    bool m_bDraggingThreshold = false;

    // The hourglass (11) shows over the whole program; 0 takes it away again.
    void SetMousePointer(std::int32_t pointer);
    std::int32_t MousePointer() const { return mousePointer_; }
    bool IsRunInProgress();

    // ---- controls ----
    charts::ChartGroupModel oc2dPCRAmpCycle;
    platform::ListModel lstvwTraces{platform::ListStyle::ListBox};
    platform::ListModel cbNoiseReductionBaseLine{platform::ListStyle::DropDownList};
    platform::ListModel cbDataSelectReading{platform::ListStyle::DropDownList};
    platform::ListModel cbDataSelectDisplayMode{platform::ListStyle::DropDownList};
    ControlState cbDataSelectReadingState, lblDataSelectReading{true, true, "Select data set:", {}};
    ControlState fraDataDisplay{false, true, "Data Display", {}};
    ControlState picSetDataWindow{false, true, {}, {}};
    ControlState picDataAndTCC{true, true, {}, "autocalcbaseline"};
    ControlState fraPCRSaveTrace{false, true, {}, {}};
    ControlState fraDataSelect{false, true, {}, {}};
    ControlState lblTCCComputedThreshold{false, true, "110.47", {}};
    ControlState txtdummy{false, true, {}, {}};
    ControlState chkbxModifyPWFFile{false, true, "Modify Well Factors", {}};
    std::string lblQuantOPDFileName = "OPD File Name";
    std::string txtQuantOPDFileName = "OPD File Name";
    std::string lblSelectedFluor = "FAM-490";
    std::array<bool, 2> optBaseline{true, false};   // "Auto Calculated", "User Defined"
    std::array<bool, 2> optThreshold{true, false};  // "Auto Calculated", "User Defined"
    // The hidden mirror of the threshold option that the input checks and
    // Recalculate read; typing a threshold selects it.
    bool optUseDefinedThreshold = false;
    common::TextBoxModel txtTCCBaseLineCyclesBegin, txtTCCBaseLineCyclesEnd, txtTCCThresholdOverride,
        txtTCCMultiplier;
    common::CTextBox m_TCCBaseLineCyclesBegin, m_TCCBaseLineCyclesEnd, m_TCCThresholdOverride,
        m_TCCMultiplier;
    platform::SpreadModel vaspreadDD;
    platform::SpreadModel vaspreadTCC;
    std::array<std::string, 4> StatusBarDA{"ACTION: ", "Data Window:", "Filter:", "Analysis: "};
    std::array<bool, 4> StatusBarDAEnabled{true, true, true, true};
    common::TimerModel tmrPCRQuantification;
    common::PictureBoxModel picTCCRecalculate, picReportViewerPCRQC, picSDWSet, picSelectWells,
        picToggleChartView;
    common::CPictureBox m_picRecalcThresholdCycle, m_picPCRAmpCycleReport, m_picSet;
    common::CPictureCheckBox m_picPCRSelectWell, m_picToggleChartView;
    bool Visible = false;
    dataanalysis::PageRect Place;
    bool mnuDataHDisplayChecked = false;
    DataHandlingMenu mnuDataH;
    // Raised by ManageMenuAccess: the view pops the menu up at the pointer.
    platform::Event<> PopupMenuRequested;
    // The chart-scale dialog's record lives as long as the window.
    charts::frmDDPCRACAdjustChart m_AdjustChart;
    ControlState cbNoiseReductionBaseLineState, cbDataSelectDisplayModeState{false, true, {}, {}};
    ControlState txtBeginState, txtEndState, txtMultiplierState{false, true, {}, {}}, txtOverrideState;
    std::array<ControlState, 2> optBaselineState{ControlState{true, false, {}, {}}, ControlState{}};
    std::array<ControlState, 2> optThresholdState{};
    ControlState chkbxTCSettings{false, true, "Open/Save  Settings", {}};
    ControlState chkbxDisplayData{false, true, "Display Data", {}};
    ControlState fraTC, optUseThresholdState{false, true, {}, {}};
    ControlState lblTCCMeanStdDeviation{false, true, "11.047", {}};
    ControlState picTCCRecalculateState, picToggleChartViewState;
    // Which box the last refused input check put the focus on.
    common::TextBoxModel* FocusedBox = nullptr;

    // Raised after any handler changed what the view shows.
    platform::Event<> Changed;

    // ---- public variables ----
    bool g_bFreezeAmpCycleChart = false;
    double g_dblBaselineThreshold = 0.0;

    // ---- form-level state ----
    std::unique_ptr<charts::AmpChartZoom> m_Zoom;  // m_udtPlotScale and the zoom state
    charts::PlotRangeRec m_udtPlotRange;
    std::vector<std::int16_t> m_aiSeriesWellIndex;
    std::vector<std::int16_t> m_aiVisibleSeries;
    TraceStyleTable m_audtTraceStyle{};
    std::vector<PCRThresholdGridRowRec> m_audtThresholdCrossing;
    std::int16_t m_iHead = 0;
    std::int32_t m_lNumPoints = 0;
    bool m_bHidePlotSymbols = false;
    bool m_bDataChanged = false;
    std::int16_t m_iAutoScaleState = 0;
    double m_dblAutoXMin = 0.0, m_dblAutoXMax = 0.0, m_dblAutoYMin = 0.0, m_dblAutoYMax = 0.0;
    analysis::PCRAmpCycleData m_audtPCRData;  // the window's copy of the fetched points
    std::int16_t m_iNumWellsFetched = 0;
    std::int32_t m_lNumCyclesFetched = 0;
    bool m_bMeanWindowMode = false;
    bool m_bUserFieldChanged = false;
    bool m_bRecalculatePending = false;
    common::NoReportRequest noReports_;
    common::ReportRequest* reports_ = &noReports_;
    bool m_bChangingDisplayMode = false;
    bool m_bInputInvalid = false;
    bool m_bSettingThresholdControls = false;
    bool m_bLogToggleSync = false;
    bool m_bPlotAreaModified = false;
    charts::ZoomRangeRec m_CurveFitScaleRange;
    std::int32_t m_iPrevAnalysisMode = 0;
    bool m_bAnalysisModeSetByProgram = false, m_bReadingSetByProgram = false,
         m_bDisplayModeSetByProgram = false;
    bool g_bSuppressBaselineOptionClick = false, g_bSuppressThresholdOptionClick = false;
    std::int16_t m_iMouseButton = 0, m_iShiftState = 0;
    std::int16_t m_iPickedSeries = 0;
    std::int32_t m_lPickedPoint = 0;
    // Every entry of the well table was ever given a default symbol.
    std::vector<std::int16_t> g_aiDefaultSymbolShape;

    AmpCycleLists& Lists() { return lists_; }
    analysis::AmpAnalysis& Amp() { return *amp_; }

private:
    void SetTextBoxes();
    void ApplySeriesStyle(std::int32_t series);
    analysis::DataAnalyst& Analyst() { return amp_->Analyst(); }
    std::string DataWindowText();
    std::string FilterText();
    void OpenProgress();
    void CloseProgress();
    // Shows or hides the data grid with its panel picture and the threshold options.
    void showDataGrid(bool show);
    // After a pick: the data grid's and the threshold-cycle grid's active cells, where shown.
    void pointGridsAtPick();

    analysis::AmpAnalysis* amp_;
    charts::TraceStyleState* styles_;
    SettingsGridTexts* settings_;
    NoChartOnScreen noChart_;
    ChartCoordinates* coordinates_ = &noChart_;
    charts::NoChartWindowOutput noOutput_;
    charts::ChartWindowOutput* output_ = &noOutput_;
    common::frmProgressBar unseenProgress_;
    common::frmProgressBar* progress_ = &unseenProgress_;
    common::CPictureBox unseenAnalyze_;
    common::CPictureBox* analyzeSelectedWells_ = &unseenAnalyze_;
    common::frmDataAnalyst ownAnalystWindow_;
    common::frmDataAnalyst* analystWindow_ = &ownAnalystWindow_;
    common::NoBusyPointer noBusyPointer_;
    common::BusyPointer* busyPointer_ = &noBusyPointer_;
    charts::NoPendingWellList noPending_;
    charts::PendingWellList* pending_ = &noPending_;
    dataanalysis::NoSelectWellsSwitch noSelectWells_;
    dataanalysis::SelectWellsSwitch* selectWells_ = &noSelectWells_;
    dataanalysis::NoEndPointResults noEndPoint_;
    dataanalysis::EndPointResults* endPoint_ = &noEndPoint_;
    NoMeanWindowDialog noMeanWindowHost_;
    MeanWindowDialogHost* meanWindowHost_ = &noMeanWindowHost_;
    dataanalysis::NoSettingsWindowControl noSettingsWindow_;
    dataanalysis::SettingsWindowControl* settingsWindow_ = &noSettingsWindow_;
    NoWellFactorDialog noWellFactorDialog_;
    WellFactorDialog* wellFactorDialog_ = &noWellFactorDialog_;
    // The settings row refreshed after a change of an analysis setting.
    void updateSettingsRow();
    // In a baseline mode: the curve-fit baselines again (curve-fit mode; the chart's repaint
    // held around the fit when asked), then the threshold. False in any other mode.
    bool refreshThreshold(bool holdRepaintDuringFit = false);
    AmpCycleLists lists_;
    bool loaded_ = false;
    std::int32_t mousePointer_ = kPointerDefault;
};

}  // namespace amplification
