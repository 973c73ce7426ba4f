// The amplification window: the "PCR Quantification" page of the Data Analysis
// window. It charts one amplification curve per analysed well of the selected dye
// layer, lists the visible traces beside the chart, and holds the analysis-mode,
// data-set and display-mode lists, the baseline and threshold inputs, the data
// grid and the status bar. This is the window's state; its Qt view is
// amplification/ui/frmDDPCRAmpCycleView.
#pragma once

#include "amplification/amp_roles.h"
#include "amplification/amp_utils.h"
#include "analysis/amp_analysis.h"
#include "analysis/analysis_roles.h"
#include "charts/amp_chart_zoom.h"
#include "charts/chart_model.h"
#include "charts/plot_scale.h"
#include "charts/trace_styles.h"
#include "common/control_event.h"
#include "common/picture_button.h"
#include "common/text_box.h"
#include "common/timer_model.h"
#include "dataanalysis/data_pages.h"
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

inline constexpr std::int32_t kStatusBarResetMs = 5000;
// Bit of the protocol status word: the run ended.
inline constexpr std::int32_t kPSWRunEnded = 128;

// Back colours (0x00BBGGRR).
inline constexpr platform::VbColor kPageBackColor = platform::VbRgb(192, 192, 192);

struct TraceStyleRec {
    platform::VbColor Color = 0;
    std::int16_t SymbolShape = 0;
    std::int32_t SymbolSize = 0;

    bool operator==(const TraceStyleRec&) const = default;
};
using TraceStyleTable = std::array<TraceStyleRec, 10>;
// The ten default trace styles; plate index mod 10 picks one.
const TraceStyleTable& DefaultTraceStyles();

// The list-view icon keys of the ten default styles ("FirstTrace" ...).
extern const std::array<const char*, 10> kTraceIconKeys;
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

class frmDDPCRAmpCycle final : public analysis::AmpChart,
                               public analysis::AmpAnalysisControls,
                               public analysis::AmpThresholdBar,
                               public dataanalysis::DataPageWindow {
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
    void SetRepaintSuspendedAC(bool suspended) override { oc2dPCRAmpCycle.SetBatch(suspended); }
    std::vector<double> ChartXValuesAC() override;
    void SetThresholdMarker(double value) override;

    // ---- analysis::AmpAnalysisControls ----
    bool IsBaselineAutoCalculatedSelected() override { return optBaseline[0]; }
    bool IsBaselineUserDefinedSelected() override { return optBaseline[1]; }
    void SetBaselineThreshold(double value) override { g_dblBaselineThreshold = value; }
    std::int32_t DisplayModeListIndex() override { return cbDataSelectDisplayMode.ListIndex(); }
    std::int32_t NoiseReductionListIndex() override { return cbNoiseReductionBaseLine.ListIndex(); }
    void SetNoiseReductionListIndex(std::int32_t index) override;
    bool GetRecalculateStatus() override { return m_bUserFieldChanged; }
    std::int32_t GetPrevAnalysisMode() override { return m_iPrevAnalysisMode; }
    std::string ThresholdOverrideText() override { return txtTCCThresholdOverride.Text(); }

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

    void SetMousePointer(std::int32_t pointer) { mousePointer_ = pointer; }
    std::int32_t MousePointer() const { return mousePointer_; }
    bool IsRunInProgress();

    // ---- controls ----
    charts::ChartModel oc2dPCRAmpCycle;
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
    bool optBaselineAutoEnabled = false;            // disabled at design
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

    // Raised after any handler changed what the view shows.
    common::ControlEvent<> Changed;

    // ---- public variables ----
    bool g_bFreezeAmpCycleChart = false;
    double g_dblBaselineThreshold = 0.0;

    // ---- form-level state ----
    std::unique_ptr<charts::AmpChartZoom> m_Zoom;  // m_udtPlotScale and the zoom state
    charts::PlotRangeRec m_udtPlotRange;
    std::vector<std::int16_t> m_aiSeriesWellIndex;
    std::vector<std::int16_t> m_aiVisibleSeries;
    TraceStyleTable m_audtTraceStyle{};
    std::vector<TailCrossing> m_audtThresholdCrossing;
    std::int16_t m_iHead = 0;
    std::int32_t m_lNumPoints = 0;
    bool m_bHidePlotSymbols = false;
    bool m_bDataChanged = false;
    std::int16_t m_iAutoScaleState = 0;
    bool m_bUserScaled = false;
    double m_dblAutoXMin = 0.0, m_dblAutoXMax = 0.0, m_dblAutoYMin = 0.0, m_dblAutoYMax = 0.0;
    analysis::PCRAmpCycleData m_audtPCRData;  // the window's copy of the fetched points
    std::int16_t m_iNumWellsFetched = 0;
    std::int32_t m_lNumCyclesFetched = 0;
    bool m_bMeanWindowMode = false;
    bool m_bUserFieldChanged = false;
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

    analysis::AmpAnalysis* amp_;
    charts::TraceStyleState* styles_;
    SettingsGridTexts* settings_;
    AmpCycleLists lists_;
    bool loaded_ = false;
    std::int32_t mousePointer_ = kPointerDefault;
};

}  // namespace amplification
