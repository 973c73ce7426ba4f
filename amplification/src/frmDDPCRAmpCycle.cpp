/*
 * Builds, fills and restyles the amplification chart and keeps the lists, grids, status bar and
 * options around it in step. Form_Load wires the controls; CreateChartAC sets up one series per
 * well, the combo boxes and the options; UpdateChartAC then fetches the data, scales the axes and
 * writes the points. Series numbers count from 1, and series n belongs to the well at
 * m_aiSeriesWellIndex[n - 1], while m_aiVisibleSeries holds the numbers on show. Many steps run
 * under common::Trapped, so a failure ends that step, and Changed tells listeners to follow the
 * new state.
 */
#include "amplification/frmDDPCRAmpCycle.h"

#include "analysis/cycle_positions.h"
#include "analysis/da_diagnostics.h"
#include "analysis/data_analyst.h"
#include "charts/auto_scale.h"
#include "charts/data_display_grid.h"
#include "charts/tick_spacing.h"
#include "common/failure.h"
#include "common/scope_guard.h"
#include "common/wells.h"
#include "opticaldata/od_documents.h"
#include "platform/vbnum.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace amplification {

namespace {

// Keys of the page's image list.
constexpr const char* kRecalc[4] = {"recalcthresholdcycle_normal", "recalcthresholdcycle_mouseover",
                                    "recalcthresholdcycle_mousedown", "recalcthresholdcycle_disabled"};
// Entries are passed on by position, so each table must keep the order normal, mouse over, mouse
// down, disabled.
constexpr const char* kReport[4] = {"pcrreport_normal", "pcrreport_mouseover", "pcrreport_mousedown",
                                    "pcrreport_disabled"};
constexpr const char* kSet[4] = {"set_normal", "set_mouseover", "set_mousedown", "set_disabled"};

// The override box never takes the "no threshold" value itself.
constexpr double kOverrideMinimum = analysis::kNoThreshold + 0.1;

template <class T>
const T& At(const std::vector<T>& list, std::int64_t index) {
    // The index is signed so that a series number of 0, which gives -1 after the usual
    // subtraction, is caught here instead of turning into a huge unsigned subscript.
    if (index < 0 || index >= static_cast<std::int64_t>(list.size())) throw std::out_of_range("subscript");
    return list[static_cast<std::size_t>(index)];
}

// What the chart accepts as an axis range: a log axis shows no zero or less.
bool FormsRange(double begin, double end, bool log) {
    return std::isfinite(begin) && std::isfinite(end) && begin < end && (!log || begin > 0.0);
}

}  // namespace

frmDDPCRAmpCycle::frmDDPCRAmpCycle(analysis::AmpAnalysis& amp, charts::TraceStyleState& styles,
                                   charts::ZoomUtilState& zoom, SettingsGridTexts& settings)
    : m_MeanWindowDialog(std::make_unique<frmDDPCRACSetMeanWindow>(*this)),
      amp_(&amp),
      styles_(&styles),
      settings_(&settings) {
    // Bound to no picture: it only keeps its state.
    unseenAnalyze_.SetFormLoadInProcess(true);
    // The lambda reads output_ when the dialog is shown, not now, so the output set by then is the
    // one used.
    m_Zoom = std::make_unique<charts::AmpChartZoom>(
        oc2dPCRAmpCycle, zoom,
        [this](charts::frmAxesRangeDefinition& dialog) { output_->ShowAxesRange(dialog); });
}

frmDDPCRAmpCycle::~frmDDPCRAmpCycle() = default;

// ---- lifecycle ----

void frmDDPCRAmpCycle::Form_Load(const common::PictureImageList* images) {
    using common::modChartAutoScale::InitPictureBox;
    using common::modChartAutoScale::InitPictureCheckBox;
    m_picRecalcThresholdCycle.SetPictureBox(&picTCCRecalculate);
    InitPictureBox(m_picRecalcThresholdCycle, kRecalc[0], kRecalc[1], kRecalc[2], kRecalc[3], images, false,
                   nullptr);
    m_picPCRAmpCycleReport.SetPictureBox(&picReportViewerPCRQC);
    InitPictureBox(m_picPCRAmpCycleReport, kReport[0], kReport[1], kReport[2], kReport[3], images, false,
                   nullptr);
    m_picSet.SetPictureBox(&picSDWSet);
    InitPictureBox(m_picSet, kSet[0], kSet[1], kSet[2], kSet[3], images, false, nullptr);
    m_picPCRSelectWell.SetPictureBox(&picSelectWells);
    // The second group of four pictures repeats the pressed one, so the button looks held down in
    // its other state. The chart view button below swaps log view pictures for normal view ones
    // instead.
    InitPictureCheckBox(m_picPCRSelectWell, "selectwell_normal", "selectwell_mouseover",
                        "selectwell_mousedown", "selectwell_disabled", "selectwell_mousedown",
                        "selectwell_mousedown", "selectwell_mousedown", "selectwell_disabled", images);
    m_picToggleChartView.SetPictureBox(&picToggleChartView);
    InitPictureCheckBox(m_picToggleChartView, "logview_normal", "logview_mouseover", "logview_mousedown",
                        "logview_disabled", "normalview_normal", "normalview_mouseover",
                        "normalview_mousedown", "normalview_disabled", images);

    oc2dPCRAmpCycle.SetRepaintSuspended(true);
    oc2dPCRAmpCycle.SetAxisTitle(charts::ChartAxis::X, "Cycle");
    SetTextBoxes();
    // The timer starts switched off and works as a one-shot: UpdateStatusBarDA starts it with the
    // "Calibration Updated" text, and its handler stops it and puts the plain text back.
    tmrPCRQuantification.SetEnabled(false);
    tmrPCRQuantification.SetInterval(kStatusBarResetMs);
    tmrPCRQuantification.Timer.Connect([this] { tmrPCRQuantification_Timer(); });
    fraPCRSaveTrace.visible = false;
    g_bFreezeAmpCycleChart = false;
    LoadTraceStyleTable();
    // The scale must be initialised first, because the tick spacing is worked out from it.
    charts::modDDPCRAmpCycle::InitPlotScaleRecAC(m_Zoom->m_PlotScaleRec);
    charts::modDDPCRAmpCycle::DetermineTickSpacingAC(m_Zoom->m_TickSpacing, m_Zoom->m_PlotScaleRec);
    UpdatePCRBaseLineRecData();
    fraDataDisplay.visible = false;
    picDataAndTCC.picture = "autocalcbaseline";
    picSetDataWindow.visible = false;

    vaspreadTCC.SetMaxCols(5);
    vaspreadTCC.SetText(0, 0, "");
    vaspreadTCC.SetColWidth(1, 8);
    vaspreadTCC.SetColWidth(3, 20);
    for (int c : {2, 4, 5}) vaspreadTCC.SetColHidden(c, true);
    for (int c : {1, 3}) {
        vaspreadTCC.ApplyFormat(platform::CellBlock::Column(c),
                                [](platform::CellFormat& f) { f.hAlign = platform::HAlign::Center; });
    }
    vaspreadDD.SetColWidth(0, 6.25);
    vaspreadDD.SetText(0, 0, "Well/\rCycle");

    lstvwTraces.SetMultiSelect(true);
    lstvwTraces.SetSorted(false);
    // The list reports rows from 0, while lstvwTraces_ItemClick expects them from 1.
    lstvwTraces.itemClick = [this](int index) { lstvwTraces_ItemClick(index + 1); };
    cbNoiseReductionBaseLine.click = [this] { cbNoiseReductionBaseLine_Click(); };
    cbDataSelectDisplayMode.click = [this] { ChangeDisplayMode(cbDataSelectDisplayMode.ListIndex()); };
    cbDataSelectReading.click = [this] { cbDataSelectReading_Click(); };
    m_picRecalcThresholdCycle.Click.Connect([this] { TCCRecalculate_Click(); });
    m_picToggleChartView.Click.Connect([this] { m_picToggleChartView_Click(); });
    m_picSet.Click.Connect([this] { SDWSet_Click(); });
    m_AdjustChart.ReinitPlotScaleRecAC();
    oc2dPCRAmpCycle.SetRepaintSuspended(false);
    m_picPCRAmpCycleReport.Click.Connect([this] { ReportViewerPCRQC_Click(); });
    m_picPCRSelectWell.Click.Connect([this] { SelectWellClick(); });
    loaded_ = true;
}

// Sets up the four entry boxes from one table, so that they share handlers and validation and
// differ only in type, mask and limits. The upper limit of the last baseline cycle is provisional:
// FetchPCRData replaces it with the last cycle that the data hold.
void frmDDPCRAmpCycle::SetTextBoxes() {
    struct Box {
        common::CTextBox& box;
        common::TextBoxModel& text;
        std::int32_t type;
        const char* mask;
        common::FieldValue min, max;
    };
    Box boxes[] = {
        {m_TCCBaseLineCyclesBegin, txtTCCBaseLineCyclesBegin, common::kTextWholeNumber, "", std::int32_t{2},
         std::int32_t{600}},
        {m_TCCBaseLineCyclesEnd, txtTCCBaseLineCyclesEnd, common::kTextWholeNumber, "", std::int32_t{2},
         std::int32_t{600}},
        {m_TCCMultiplier, txtTCCMultiplier, common::kTextDecimalNumber, "#0.0", 0.0, 1000.0},
        {m_TCCThresholdOverride, txtTCCThresholdOverride, common::kTextDecimalNumber, "#0.0",
         kOverrideMinimum, 999999.0},
    };
    for (Box& b : boxes) {
        // Taken as a pointer to the page's own text model, because the handler outlives this
        // function. A reference to the loop's table row would dangle once the table is gone.
        common::TextBoxModel* text = &b.text;
        b.box.Changed.Connect([this, text](bool&) { TextBox_Changed(*text); });
        b.box.KeyPress.Connect([this](std::int16_t&, bool&) { TextBox_KeyPressed(); });
        b.box.FormatMask = b.mask;
        b.box.Min = b.min;
        b.box.Max = b.max;
        b.box.TextType = b.type;
        b.box.CancelOnValidationError = true;
        // Attached last, when the type, mask and limits are already in place.
        b.box.SetTextBox(&b.text);
    }
}

void frmDDPCRAmpCycle::Form_Activate() {
    // The grid is refreshed here only while its panel is open, since filling it for a hidden panel
    // would be wasted work.
    if (!fraDataDisplay.visible) return;
    SetMousePointer(kPointerHourglass);
    UpdateDataDisplayGrid();
    SetMousePointer(kPointerDefault);
    Changed.Raise();
}

void frmDDPCRAmpCycle::Form_Unload() {
    loaded_ = false;
}

// Has two levels. The full one also drops the fetched data, the picked point, the mouse state and
// the series lists. The part that runs in both cases resets scaling, the zoom and the suppress
// flags, enables the inputs again and empties the reading list.
void frmDDPCRAmpCycle::CleanUp(bool cleanAllVariables) {
    common::TrappedVoid("CleanUp", [&] {
        if (cleanAllVariables) {
            // Two entries must exist, X first and Y second, because the scaling code reads both
            // with at() and would fail on a shorter list.
            m_Zoom->m_TickSpacing.assign(2, analysis::TickSpacingRec{});
            m_bAnalysisModeSetByProgram = m_bReadingSetByProgram = m_bDisplayModeSetByProgram = false;
            m_bSettingThresholdControls = false;
            m_iPickedSeries = 0;
            m_lPickedPoint = 0;
            m_dblPickedX = 0.0;
            m_udtDatum = {};
            ZeroACMousePosition();
            m_iMouseButton = m_iShiftState = 0;
            m_lNumPoints = 0;
            m_audtPCRData = {};
            m_iNumWellsFetched = 0;
            m_lNumCyclesFetched = 0;
            m_iHead = 0;
            m_bDraggingThreshold = m_bPlotAreaModified = false;
            m_bMeanWindowMode = m_bDataChanged = m_bUserFieldChanged = m_bInputInvalid = false;
            m_udtPlotRange = {};
            m_aiVisibleSeries.clear();
            m_aiSeriesWellIndex.clear();
            g_bFreezeAmpCycleChart = false;
            // With no data loaded the limit falls back to 10 cycles, until FetchPCRData sets it
            // from the closed cycles.
            m_TCCBaseLineCyclesEnd.Max = std::int32_t{10};
            analyzeSelectedWells_->SetPictureEnabled(false);
        }
        g_bSuppressBaselineOptionClick = g_bSuppressThresholdOptionClick = false;
        // State 0 lets the next fetch during a run set its range freely. Without this reset the
        // new range could only widen the one of the previous data.
        m_iAutoScaleState = 0;
        m_CurveFitScaleRange = {};
        m_Zoom->CleanUp();  // the plot scale, the auto-scaled range and the zoom flags
        g_dblBaselineThreshold = 0.0;
        SetPrevAnalysisMode(0);
        m_bChangingDisplayMode = false;
        for (ControlState* input : {&cbNoiseReductionBaseLineState, &cbDataSelectDisplayModeState,
                                    &txtBeginState, &txtEndState, &txtOverrideState, &chkbxTCSettings}) {
            input->enabled = true;
        }
        m_picRecalcThresholdCycle.SetPictureEnabled(true);
        for (std::size_t i = 0; i < 2; ++i) {
            optBaselineState[i].enabled = true;
            optThresholdState[i].enabled = true;
        }
        SetRecalculateStatus(false);
        HidePlotSymbolVisibility(false);
        showDataGrid(false);
        m_bPickStartDataGridShown = m_bPickStartAllCandidates = false;
        lists_.ClearPCRReadingSelectList();
    });
    Changed.Raise();
}

// ---- public procedures ----

void frmDDPCRAmpCycle::AlertProtocolEventDDPCRAC(std::int32_t psw) {
    common::TrappedVoid("AlertProtocolEventDDPCRAC", [&] {
        // psw is a set of bits, so the run-ended bit is masked out and other bits may be set
        // beside it. Events without that bit change nothing here.
        if ((psw & kPSWRunEnded) != 0) ManageControlAccess();
    });
}

// Puts the panels in their starting state: a plain action text, filtering enabled, and the data
// window enabled only when the plate is not for pure dye calibration and a threshold can be
// computed.
void frmDDPCRAmpCycle::InitializeStatusBarDA(std::int16_t plateSetupUse) {
    common::TrappedVoid("InitializeStatusBarDA", [&] {
        UpdateStatusBarDA(1, 2);
        UpdateStatusBarDA(3, 1);
        if (plateSetupUse != opticaldata::kUsePureDyeCalibration &&
            analysis::modDAUtils::IsPCRThresholdComputable(Analyst().State())) {
            UpdateStatusBarDA(2, 1);
        } else {
            UpdateStatusBarDA(2, 0);
        }
    });
}

void frmDDPCRAmpCycle::InitPlotRangeRecAC(bool enable) {
    m_udtPlotRange = {};
    // The flag follows the convention of -1 for true and 0 for false.
    m_udtPlotRange.RangeEnabled = enable ? -1 : 0;
}

// Builds the text from two settings rows, the width and the position. A width of 50 with
// "Beginning" gives "First 50%" and with "End" gives "Last 50%"; another position is taken as the
// place in the cycle where the window is centred or set.
std::string frmDDPCRAmpCycle::DataWindowText() {
    const std::string w = settings_->SettingsGridText(10);
    const std::string p = settings_->SettingsGridText(11);
    if (p == "Beginning") return "Data Window: First " + w + "% ";
    if (p == "End") return "Data Window: Last " + w + "% ";
    return "Data Window: " + w + "% " + " width @ " + p + " of cycle";
}

std::string frmDDPCRAmpCycle::FilterText() {
    std::string f = settings_->SettingsGridText(12);
    if (settings_->SettingsGridText(13) == "YES") f += " Global";
    return "Filter: " + f;
}

// The category picks the panel, but the numbers differ: category 0 writes panel 3, and categories
// 1, 2 and 3 write panels 0, 1 and 2. For categories 2 and 3, action 2 shows a bare caption, while
// 0 and 1 switch the panel off or on and then rebuild its text from the settings. Unknown pairs in
// categories 0 and 1 change no text, yet Changed is still raised.
void frmDDPCRAmpCycle::UpdateStatusBarDA(std::int32_t category, std::int32_t action) {
    common::TrappedVoid("UpdateStatusBarDA", [&] {
        switch (category) {
            case 0:
                if (action == 3) StatusBarDA[3] = "Analysis: Post-Run";
                if (action == 4) StatusBarDA[3] = "Analysis: Real-Time";
                break;
            case 1:
                if (action == 2) StatusBarDA[0] = "ACTION: ";
                if (action == 5) {
                    StatusBarDA[0] = "ACTION: Calibration Updated.";
                    // This message is temporary; the timer replaces it with the plain action text
                    // after its interval.
                    tmrPCRQuantification.SetEnabled(true);
                }
                if (action == 6) StatusBarDA[0] = "ACTION: Calibration Running.";
                if (action == 7) StatusBarDA[0] = "ACTION: Calibration Complete.";
                break;
            case 2:
                if (action == 2) {
                    StatusBarDA[1] = "Data Window: ";
                    StatusBarDAEnabled[1] = false;
                    break;
                }
                if (action == 0) StatusBarDAEnabled[1] = false;
                if (action == 1) StatusBarDAEnabled[1] = true;
                StatusBarDA[1] = DataWindowText();
                break;
            case 3:
                if (action == 2) {
                    StatusBarDA[2] = "Filtering: ";
                    break;
                }
                if (action == 0) StatusBarDAEnabled[2] = false;
                if (action == 1) StatusBarDAEnabled[2] = true;
                StatusBarDA[2] = FilterText();
                break;
            default:
                break;
        }
    });
    Changed.Raise();
}

void frmDDPCRAmpCycle::tmrPCRQuantification_Timer() {
    // Stopped first, so the reset happens once and not at each further interval.
    tmrPCRQuantification.SetEnabled(false);
    UpdateStatusBarDA(1, 2);
}

void frmDDPCRAmpCycle::txtQuantOPDFileName_Change() {
    lblQuantOPDFileName = txtQuantOPDFileName;
    Changed.Raise();
}

void frmDDPCRAmpCycle::ShowDataFileName(const std::string& name) {
    txtQuantOPDFileName = name;
    txtQuantOPDFileName_Change();
}

void frmDDPCRAmpCycle::ShowPage() {
    Visible = true;
    Changed.Raise();
}

void frmDDPCRAmpCycle::HidePage() {
    Visible = false;
    Changed.Raise();
}

void frmDDPCRAmpCycle::MovePage(const dataanalysis::PageRect& place) {
    Place = place;
    Changed.Raise();
}

void frmDDPCRAmpCycle::HideAmplificationThresholdBar() {
    oc2dPCRAmpCycle.SetMarkerY(false, charts::kNoMarkerValue);
    m_bMeanWindowMode = false;
    picSetDataWindow.visible = false;
    Changed.Raise();
}

void frmDDPCRAmpCycle::SetNoiseReductionListIndex(std::int32_t index) {
    // The flag is up just while the row is being set, so code that runs during the call can tell a
    // choice made by the program from one made by the user.
    m_bAnalysisModeSetByProgram = true;
    cbNoiseReductionBaseLine.SetListIndex(index);
    m_bAnalysisModeSetByProgram = false;
}

void frmDDPCRAmpCycle::SetMousePointer(std::int32_t pointer) {
    common::TrappedVoid("SetMousePointer", [&] {
        mousePointer_ = pointer;
        // Only the hourglass and the default pointer switch the busy display. Another value is
        // stored and leaves that display as it is.
        if (pointer == kPointerHourglass) busyPointer_->ShowBusy(true);
        if (pointer == kPointerDefault) busyPointer_->ShowBusy(false);
    });
}

bool frmDDPCRAmpCycle::IsRunInProgress() {
    return amp_->Services().run->IsProtocolRunning(Analyst().QueryODMasterRecHead());
}

std::vector<double> frmDDPCRAmpCycle::ChartXValuesAC() {
    // Series 1 can speak for the others, because UpdateChartAC writes the same time base to each
    // series. A chart without series gives an empty list.
    if (oc2dPCRAmpCycle.SeriesCount() < 1) return {};
    return oc2dPCRAmpCycle.Series(1).X;
}

// ---- chart build ----

void frmDDPCRAmpCycle::InitVisibleSeriesList(std::int32_t count) {
    common::TrappedVoid("InitVisibleSeriesList", [&] {
        m_aiVisibleSeries.clear();
        if (count <= 0) {
            // Series numbers start at 1, so the placeholder 0 matches no trace. It keeps the list
            // from being empty when there is nothing to show.
            m_aiVisibleSeries.push_back(0);
            return;
        }
        for (std::int32_t i = 1; i <= count; ++i) m_aiVisibleSeries.push_back(static_cast<std::int16_t>(i));
    });
}

bool frmDDPCRAmpCycle::IsInVisibleList(std::int16_t series) const {
    return std::find(m_aiVisibleSeries.begin(), m_aiVisibleSeries.end(), series) != m_aiVisibleSeries.end();
}

// Translates the visible series to their wells and keeps the order: with wells {4, 9, 12} and
// visible series {1, 3} the result is {4, 12}. A number outside the well list throws, which ends
// the loop with the wells gathered so far.
void frmDDPCRAmpCycle::BuildVisiblePlateIndexList(std::vector<std::int16_t>& list) const {
    common::TrappedVoid("BuildVisiblePlateIndexList", [&] {
        list.clear();
        for (const std::int16_t series : m_aiVisibleSeries)
            list.push_back(At(m_aiSeriesWellIndex, series - 1));
    });
}

// The reverse lookup: with wells {4, 9, 12}, plate index 9 gives series 2. A well that is not on
// the chart gives 0, which callers must test before using it as a series number.
void frmDDPCRAmpCycle::MapPlateIndexToSeriesNumber(std::int16_t& series, std::int16_t plateIndex) const {
    series = 0;
    const auto it = std::find(m_aiSeriesWellIndex.begin(), m_aiSeriesWellIndex.end(), plateIndex);
    if (it != m_aiSeriesWellIndex.end())
        series = static_cast<std::int16_t>(it - m_aiSeriesWellIndex.begin() + 1);
}

// Wraps the plate index round the style table. With ten styles, index 13 gives 3, and -1 gives 9,
// because adding n before the second remainder lifts a negative result. The table must not be
// empty, since its size is the divisor.
std::int16_t frmDDPCRAmpCycle::MapPlateIndexToTSRIndex(std::int16_t plateIndex) const {
    const auto n = static_cast<std::int16_t>(m_audtTraceStyle.size());
    return static_cast<std::int16_t>(((plateIndex % n) + n) % n);
}

std::int16_t frmDDPCRAmpCycle::MapPlateIndexToImageListIndex(std::int16_t plateIndex) const {
    // Icon and colour numbers count from 1, so style 3 is number 4.
    return static_cast<std::int16_t>(MapPlateIndexToTSRIndex(plateIndex) + 1);
}

// Chooses between three sources. During a run or a rebuild the default style of the well applies,
// since the style table is not ready to be read. Otherwise the well's row in the table decides,
// and if that row is missing or its colour is out of range, the default colour and shape are used
// without symbols.
void frmDDPCRAmpCycle::ApplySeriesStyle(std::int32_t n) {
    const std::int16_t well = At(m_aiSeriesWellIndex, n - 1);
    const bool running = IsRunInProgress();
    const TraceStyleRec& fallback = m_audtTraceStyle[static_cast<std::size_t>(MapPlateIndexToTSRIndex(well))];
    if (running || styles_->RebuildWellsInfoArr) {
        oc2dPCRAmpCycle.SetSeriesLineColor(n, fallback.Color);
        oc2dPCRAmpCycle.SetSeriesSymbolShape(n, fallback.SymbolShape);
        // Symbols appear during a run, where the traces are still short, unless the user has
        // hidden them. A rebuild outside a run draws lines alone.
        oc2dPCRAmpCycle.SetSeriesSymbolSize(n, running && !m_bHidePlotSymbols ? fallback.SymbolSize : 0);
        oc2dPCRAmpCycle.SetSeriesSymbolColor(n, fallback.Color);
        return;
    }
    const std::int16_t p =
        charts::modChartAutoScale::MapWellIndexToWellsInfoArrIndex(styles_->WellsInfoArr, well);
    const charts::WellsInfoArrRec* entry =
        p >= 0 ? &styles_->WellsInfoArr[static_cast<std::size_t>(p)] : nullptr;
    if (entry == nullptr || entry->ColorIndex < 1 || entry->ColorIndex > charts::kTraceColorCount) {
        // A well the table lacks, or a colour it cannot name, keeps its default style.
        oc2dPCRAmpCycle.SetSeriesLineColor(n, fallback.Color);
        oc2dPCRAmpCycle.SetSeriesSymbolShape(n, fallback.SymbolShape);
        oc2dPCRAmpCycle.SetSeriesSymbolSize(n, 0);
        oc2dPCRAmpCycle.SetSeriesSymbolColor(n, fallback.Color);
        return;
    }
    const platform::VbColor color = charts::TraceColor(entry->ColorIndex);
    oc2dPCRAmpCycle.SetSeriesLineColor(n, color);
    oc2dPCRAmpCycle.SetSeriesSymbolShape(n, entry->SymbolShape);
    oc2dPCRAmpCycle.SetSeriesSymbolSize(n, entry->SymbolSize);
    oc2dPCRAmpCycle.SetSeriesSymbolColor(n, color);
}

// Prepares the chart for a set of wells but loads no points; UpdateChartAC does that afterwards.
// The order matters: the well list and visible list come first, then the series and their styles,
// then the trace list, and last the combo boxes and options, which take their state from the
// analyst's record.
std::int32_t frmDDPCRAmpCycle::CreateChartAC(std::int16_t head, std::int16_t count,
                                             const std::vector<std::int16_t>& wells) {
    return common::Trapped("CreateChartAC", [&]() -> std::int32_t {
        if (analysis::modDAUtils::IsDataAnalysisActive(Analyst())) SetMousePointer(kPointerHourglass);
        if (count <= 0) return analysis::ampstatus::kNoNewPoints;
        m_iHead = head;
        m_lNumPoints = 0;
        LoadWellIndexList(wells);
        // When only the data changed, the user's choice of visible traces and the threshold
        // crossings are kept. UpdateChartAC clears the flag once it has loaded the new data.
        if (!m_bDataChanged) {
            InitVisibleSeriesList(count);
            m_audtThresholdCrossing.assign(1, PCRThresholdGridRowRec{});
        }
        charts::RepaintBatch batch(oc2dPCRAmpCycle);
        // Going through zero makes the chart start with new series instead of resizing those it
        // holds.
        oc2dPCRAmpCycle.SetSeriesCount(0);
        oc2dPCRAmpCycle.SetSeriesCount(count);
        // The table is only sized here. LoadTraceListViewControl, called further down, fills the
        // rows and skips wells beyond this size, so the sizing has to come first.
        if (styles_->RebuildWellsInfoArr) {
            styles_->WellsInfoArr.assign(
                static_cast<std::size_t>(std::max<std::int16_t>(0, Analyst().GetAllWellsInDye())),
                charts::WellsInfoArrRec{});
        }
        // Filled once and then kept: 96 default shapes, repeating the style table as often as
        // needed. With ten styles, entry 12 takes the shape of style 2.
        if (g_aiDefaultSymbolShape.empty()) {
            g_aiDefaultSymbolShape.resize(96);
            for (std::size_t p = 0; p < g_aiDefaultSymbolShape.size(); ++p) {
                g_aiDefaultSymbolShape[p] = m_audtTraceStyle[p % m_audtTraceStyle.size()].SymbolShape;
            }
        }
        for (std::int32_t n = 1; n <= oc2dPCRAmpCycle.SeriesCount(); ++n) {
            oc2dPCRAmpCycle.SetPointCount(n, m_lNumPoints);
            ApplySeriesStyle(n);
        }
        // A log axis cannot show zero or negative readings, so a run or a rebuild starts on a
        // linear axis.
        if (IsRunInProgress() || styles_->RebuildWellsInfoArr) {
            m_Zoom->m_PlotScaleRec.YAxisLog = 0;
            oc2dPCRAmpCycle.SetAxisLogarithmic(charts::ChartAxis::Y, false);
        }
        ShowSelectedAmpCycleTraces();
        LoadTraceListViewControl();

        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        lists_.LoadPCRReadingSelectComboBox(cbDataSelectReading, Analyst());
        SelectPCRReadingSelectComboBox(r.ReadingSelect);
        // A choice of readings makes sense from two steps up. With one step, or just the blank
        // row, the box and its label are hidden.
        const bool readings = cbDataSelectReading.ListCount() >= 2;
        cbDataSelectReadingState.visible = readings;
        lblDataSelectReading.visible = readings;

        lists_.LoadPCRDisplayModeComboBox(cbDataSelectDisplayMode);
        const std::string displayName = modDDPCRAmpCycleUtils::PCRDisplayModeToString(r.DisplayMode);
        if (cbDataSelectDisplayMode.Text() != displayName) {
            std::int16_t index = 0;
            // The status is not needed: for an unknown name the lookup sets the index to 0, so the
            // first row is selected.
            lists_.PCRDisplayModeStringToIndex(index, displayName);
            m_bDisplayModeSetByProgram = true;
            cbDataSelectDisplayMode.SetListIndex(index);
            m_bDisplayModeSetByProgram = false;
        }

        lists_.LoadPCRBaseLineComboBox(cbNoiseReductionBaseLine, Analyst());
        std::int32_t mode = r.AnalysisMode;
        std::string modeName = modDDPCRAmpCycleUtils::PCRAnalysisModeToString(mode);
        std::int32_t closed = 0;
        Analyst().QueryODClosedQCDCSCount(closed);
        // Baseline subtraction needs at least five closed cycles here. With four, the mode falls
        // back to background subtraction, both in the analyst's record, where the "unchanged"
        // values leave the other settings alone, and in the local copies used below. The threshold
        // marker is hidden but keeps its value.
        if ((modeName == kBaselineSubtracted || modeName == kBaselineSubtractedCurveFit) && closed < 5) {
            namespace u = analysis::unchanged;
            Analyst().SetPCRDataAnalysisRec(analysis::mode::kBackgroundSubtracted, u::kPCRDigitalFilter,
                                            u::kMCDigitalFilter, u::kDyeLayer, u::kDisplayMode,
                                            u::kReadingSelect, u::kDataSelectMethod);
            mode = analysis::mode::kBackgroundSubtracted;
            modeName = modDDPCRAmpCycleUtils::PCRAnalysisModeToString(mode);
            oc2dPCRAmpCycle.SetMarkerY(false, oc2dPCRAmpCycle.MarkerY.Value);
        }
        if (cbNoiseReductionBaseLine.Text() != modeName) {
            std::int16_t index = 0;
            lists_.PCRAnalysisModeStringToIndex(index, modeName);
            SetNoiseReductionListIndex(index);
        }
        modDDPCRAmpCycleUtils::DisplayPCRAmpCycleYAxisTitle(oc2dPCRAmpCycle, mode);

        // Both flags stay up while the options are set from the record, so that these changes are
        // not handled as clicks by the user.
        g_bSuppressBaselineOptionClick = g_bSuppressThresholdOptionClick = true;
        const bool autoBaseline = Analyst().QueryAutoBaselineState() != 0;
        optBaseline = {autoBaseline, !autoBaseline};
        const bool autoThreshold = Analyst().QueryAutoThresholdState() != 0;
        optThreshold = {autoThreshold, !autoThreshold};
        // The options chosen by the program show their boxes as a click does: the
        // cycles and the typed threshold only for User Defined, whatever file was
        // shown before.
        BaseLineControlsVisibleInVisible(!optBaseline[0]);
        if (!m_bChangingDisplayMode) ThresholdControlsVisibleInvisible(!optThreshold[0]);
        g_bSuppressBaselineOptionClick = g_bSuppressThresholdOptionClick = false;
        Changed.Raise();
        return 0;
    });
}

void frmDDPCRAmpCycle::SelectPCRReadingSelectComboBox(std::int32_t code) {
    // Rows are matched by their stored code, not their text. Without a match the selection stays
    // as it is.
    for (int i = 0; i < cbDataSelectReading.ListCount(); ++i) {
        if (cbDataSelectReading.ItemData(i) != code) continue;
        m_bReadingSetByProgram = true;
        cbDataSelectReading.SetListIndex(i);
        m_bReadingSetByProgram = false;
        return;
    }
}

std::int32_t frmDDPCRAmpCycle::SelectedPCRReading() const {
    // A box with no selected row gives 0, the same code as the blank row, so both mean that no
    // reading is chosen.
    const int index = cbDataSelectReading.ListIndex();
    return index >= 0 ? cbDataSelectReading.ItemData(index) : 0;
}

// ---- data fetch and chart update ----

std::int32_t frmDDPCRAmpCycle::FetchPCRData() {
    // Works out the axis range and tick spacing for the current data, then copies the data into
    // the page for UpdateChartAC to plot. The scaling comes first and is done even when there turn
    // out to be no wells or points, in which case a status is returned and the page's previous
    // copy stays.
    return common::Trapped("FetchPCRData", [&]() -> std::int32_t {
        const analysis::PCRAmpCycleData& current = amp_->DisplayData();
        {
            // A scale the user committed stays on the chart; the automatic extent still
            // follows the data, for Restore Graph and the zoom-out bounds.
            const bool fixed = m_Zoom->m_bFixedScale;
            const analysis::PlotScaleRec kept = m_Zoom->m_PlotScaleRec;
            const std::vector<analysis::TickSpacingRec> keptSpacing = m_Zoom->m_TickSpacing;
            double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
            bool holdYMin = false, holdYMax = false;
            // A reference into the zoom object, so each assignment below changes the shared plot
            // scale at once. That is why copies of the old scale and spacing are taken first.
            analysis::PlotScaleRec& scale = m_Zoom->m_PlotScaleRec;
            // The run's scale widens the automatic range it set last, not the user's.
            if (fixed) {
                const charts::ZoomRangeRec& a = m_Zoom->m_AutoScaleRange;
                scale = {kept.YAxisLog, a.XMin, a.XMax, a.YMin, a.YMax};
            }
            if (IsRunInProgress()) {
                charts::modChartAutoScale::GetChartRangePCRAMPCycle(current, xMin, xMax, yMin, yMax);
                // The floor of 5 keeps the axes from being tiny while a run has few or low
                // readings: a highest reading of 3 gives an axis end of 5. Equal ends are pulled
                // apart by 5, since a range must span something.
                if (xMax < 5.0) xMax = 5.0;
                if (m_iAutoScaleState == 1 && xMin > scale.XBegin) xMin = scale.XBegin;
                if (xMin == xMax) xMin -= 5.0;
                if (yMax < 5.0) yMax = 5.0;
                // After the first fetch of a run the Y range may only widen, so the picture does
                // not jump as cycles arrive. If the scale is -5 to 800 and the data span 12 to
                // 300, then -5 and 800 are kept. The hold flags tell the adjustment below which
                // ends came from the old scale and not from the data.
                if (m_iAutoScaleState == 1) {
                    if (yMin > scale.YBegin) {
                        yMin = scale.YBegin;
                        holdYMin = true;
                    }
                    if (yMax < scale.YEnd) {
                        yMax = scale.YEnd;
                        holdYMax = true;
                    }
                }
                if (yMin == yMax) yMin -= 5.0;
                m_iAutoScaleState = 1;
            } else {
                opticaldata::PSDocRec doc;
                Analyst().QueryODMasterRecPSDocRec(doc);
                const analysis::PCRAmpCycleData* source = &current;
                // In curve-fit view the chart shows the fitted curves, so the range is taken from
                // them and not from the measured readings. Pure dye plates do not offer that view
                // and keep the display data.
                if (doc.Header.PlateSetupUse != opticaldata::kUsePureDyeCalibration &&
                    cbNoiseReductionBaseLine.ListIndex() == kListCurveFit) {
                    source = &Analyst().State().CurveFitData;
                }
                charts::modChartAutoScale::GetChartRangePCRAMPCycle(*source, xMin, xMax, yMin, yMax);
            }
            scale.XBegin = xMin;
            scale.XEnd = xMax;
            scale.YBegin = yMin;
            scale.YEnd = yMax;
            charts::modDDPCRAmpCycle::DetermineTickSpacingAC(m_Zoom->m_TickSpacing, scale);
            if (!fixed) UpdateChartTickSpacing();
            m_Zoom->m_AutoTickSpacing = m_Zoom->m_TickSpacing;
            charts::NoMeltChartScaleTarget noMelt;
            charts::ChartScaleTargets targets{*m_Zoom, noMelt};
            charts::modChartAutoScale::AdjustChartRangeWithTickSpacing(
                targets, xMin, xMax, yMin, yMax, m_Zoom->m_TickSpacing.at(0).LabelSpacing,
                m_Zoom->m_TickSpacing.at(1).LabelSpacing, charts::kWindowPCRAmpCycle, holdYMin, holdYMax);
            m_dblAutoXMin = scale.XBegin;
            m_dblAutoXMax = scale.XEnd;
            m_dblAutoYMin = scale.YBegin;
            m_dblAutoYMax = scale.YEnd;
            m_Zoom->updatePCRPlotScaleAC(xMin, xMax, yMin, yMax);
            if (fixed) {
                m_Zoom->m_AutoScaleRange = {xMin, xMax, yMin, yMax};
                // The automatic range has been stored for later use, so the user's scale and
                // spacing can go back into the shared record. Restoring them earlier would lose
                // the new automatic values.
                scale = kept;
                m_Zoom->m_TickSpacing = keptSpacing;
                // An earlier drawing may have put another range on the axes.
                UpdateChartScale();
                UpdateChartTickSpacing();
            } else {
                m_Zoom->AutoScaled(m_Zoom->m_TickSpacing);
                // The chart-scale dialog opens with the ranges the chart shows.
                m_AdjustChart.SyncPlotScaleRecAC(scale.YAxisLog, scale.XBegin, scale.XEnd, scale.YBegin,
                                                 scale.YEnd);
                UpdateChartScale();
            }
            m_TCCThresholdOverride.Min = kOverrideMinimum;
        }
        // The last cycle the data hold: cut cycles leave fewer sets than cycles.
        const std::vector<std::int16_t> cycles = analysis::ClosedPCRCycles(Analyst().State());
        m_TCCBaseLineCyclesEnd.Max =
            cycles.empty() ? Analyst().State().DataAnalysis.ClosedQCDCSCount : std::int32_t{cycles.back()};
        if (current.NmSer <= 0 || current.PPSer <= 0) return analysis::ampstatus::kNoActiveWells;
        // The page keeps its own copy and counts, which UpdateChartAC reads right after this call.
        m_iNumWellsFetched = current.NmSer;
        m_lNumCyclesFetched = current.PPSer;
        m_audtPCRData = current;
        return 0;
    });
}

// Loads the fetched points into the series that CreateChartAC made, so the two series counts must
// agree or a mismatch status is returned. In curve-fit view nothing is fetched and the points on
// the chart stay. A failed fetch also leaves them, and m_bDataChanged then stays set.
std::int32_t frmDDPCRAmpCycle::UpdateChartAC(std::int16_t head, std::int16_t seriesCount) {
    (void)head;
    // The caller's repaint state is remembered, because this method may run inside a larger update
    // that has already suspended it.
    const bool batch = oc2dPCRAmpCycle.RepaintSuspended();
    oc2dPCRAmpCycle.SetRepaintSuspended(true);
    const std::int32_t status = common::Trapped("UpdateChartAC", [&]() -> std::int32_t {
        std::int32_t result = 0;
        if (oc2dPCRAmpCycle.SeriesCount() != seriesCount) {
            result = kSeriesCountMismatch;
        } else {
            std::int32_t loaded = 0;
            std::int32_t held = m_lNumPoints;
            bool fetched = false;
            if (cbNoiseReductionBaseLine.ListIndex() != kListCurveFit) {
                result = FetchPCRData();
                fetched = result == 0;
            }
            if (fetched) {
                const std::int32_t k = m_lNumCyclesFetched;
                // Points that start at or before the last one held are the whole set
                // prepared again, not new cycles: they take the place of the old ones.
                const std::vector<double>& x = m_audtPCRData.TmBs;
                // Example: 20 points are held and the last lies at cycle 20. A set that starts at
                // cycle 21 is added as points 21 onwards; a set that starts at cycle 1 resets held
                // to 0 and overwrites from point 1.
                if (held > 0 && !x.empty() && oc2dPCRAmpCycle.PointCount(1) >= held &&
                    x.front() <= oc2dPCRAmpCycle.Series(1).X.at(static_cast<std::size_t>(held - 1))) {
                    held = 0;
                }
                for (std::int32_t i = 1; i <= seriesCount; ++i) {
                    oc2dPCRAmpCycle.SetPointCount(i, held + k);
                    const auto& points = At(m_audtPCRData.Series, i - 1).Points;
                    for (std::int32_t j = 0; j < k; ++j) {
                        oc2dPCRAmpCycle.SetPoint(i, held + j + 1, At(x, j), At(points, j).Amp);
                    }
                }
                // A single point draws no line, so the symbols are switched on to make it visible.
                if (k < 2) {
                    for (std::int32_t i = 1; i <= seriesCount; ++i) {
                        const std::int16_t tsr = MapPlateIndexToTSRIndex(At(m_aiSeriesWellIndex, i - 1));
                        oc2dPCRAmpCycle.SetSeriesSymbolSize(
                            i, m_audtTraceStyle[static_cast<std::size_t>(tsr)].SymbolSize);
                    }
                }
                loaded = k;
            }
            if (result == 0) {
                if (IsRunInProgress() || held == 0) m_lNumPoints = held + loaded;
                vaspreadDD.SetMaxRows(m_lNumPoints);
                ManageControlAccess();
                if (fraDataDisplay.visible || mnuDataHDisplayChecked) UpdateDataDisplayGrid();
                m_bDataChanged = false;
            }
        }
        // Comes after the single-point case above, so that during a run the user's wish to hide
        // symbols wins.
        if (IsRunInProgress() && m_bHidePlotSymbols) {
            for (std::int32_t i = 1; i <= oc2dPCRAmpCycle.SeriesCount(); ++i)
                oc2dPCRAmpCycle.SetSeriesSymbolSize(i, 0);
        }
        HidePlotSymbolVisibility(true);
        return result;
    });
    // The caller that suspended the repaint shows the update when it resumes it.
    oc2dPCRAmpCycle.SetRepaintSuspended(batch);
    Changed.Raise();
    return status;
}

void frmDDPCRAmpCycle::UpdateChartScale() {
    common::TrappedVoid("UpdateChartScale", [&] {
        const analysis::PlotScaleRec& s = m_Zoom->m_PlotScaleRec;
        // A scale cleaned for a new file or run and not yet drawn from readings, or one
        // that spans no range, leaves the axes as they are.
        const bool log = s.YAxisLog != 0;
        // Both ranges are checked before either axis is touched, so the chart does not end up with
        // one new axis and one old one. Only Y can be logarithmic, so X is checked as a linear
        // range.
        if (!FormsRange(s.XBegin, s.XEnd, false) || !FormsRange(s.YBegin, s.YEnd, log)) return;
        oc2dPCRAmpCycle.SetAxisLogarithmic(charts::ChartAxis::Y, log);
        oc2dPCRAmpCycle.SetAxisRange(charts::ChartAxis::X, s.XBegin, s.XEnd);
        oc2dPCRAmpCycle.SetAxisRange(charts::ChartAxis::Y, s.YBegin, s.YEnd);
    });
}

void frmDDPCRAmpCycle::UpdateChartTickSpacing() {
    common::TrappedVoid("UpdateChartTickSpacing", [&] {
        oc2dPCRAmpCycle.SetAxisSpacing(charts::ChartAxis::X, m_Zoom->m_TickSpacing.at(0));
        if (m_Zoom->m_PlotScaleRec.YAxisLog != 0) {
            // The stored Y spacing was worked out for a linear axis and does not suit a log one.
            // The axis therefore keeps its present spacing, with just the grid lines left to the
            // chart.
            analysis::TickSpacingRec y = oc2dPCRAmpCycle.Axis(charts::ChartAxis::Y).Spacing;
            y.GridSpacing = 0;  // automatic
            oc2dPCRAmpCycle.SetAxisSpacing(charts::ChartAxis::Y, y);
            return;
        }
        oc2dPCRAmpCycle.SetAxisSpacing(charts::ChartAxis::Y, m_Zoom->m_TickSpacing.at(1));
    });
}

void frmDDPCRAmpCycle::UpdateChartPrinterTitle(bool show) {
    common::TrappedVoid("UpdateChartPrinterTitle", [&] {
        // The header is shown on request only; an empty text removes it again.
        oc2dPCRAmpCycle.HeaderTitle = show ? modDDPCRAmpCycleUtils::GetPCRAmpCycleChartTitle(Analyst()) : "";
        oc2dPCRAmpCycle.Repaint();
    });
}

void frmDDPCRAmpCycle::UpdateDataDisplayGrid() {
    common::TrappedVoid("UpdateDataDisplayGrid", [&] {
        // Nothing is filled without visible series or loaded points, so the grid keeps its earlier
        // contents in that case.
        if (m_aiVisibleSeries.empty() || m_aiVisibleSeries.front() == -1 || m_lNumPoints == 0) return;
        charts::FillDataDisplayGrid(vaspreadDD, oc2dPCRAmpCycle, m_lNumPoints, m_aiVisibleSeries,
                                    m_aiSeriesWellIndex);
    });
}

void frmDDPCRAmpCycle::SetDataDisplayGridActiveCell() {
    common::TrappedVoid("SetDataDisplayGridActiveCell", [&] {
        std::int16_t index = 0;
        if (QueryVisibleSeriesIndex(index, m_iPickedSeries) != 0) return;
        // The grid has one column per visible trace after the header column, so the position in
        // the visible list counts and not the series number. With visible series {2, 5, 7},
        // picking series 5 selects column 2. A picked trace that is hidden has no column, and the
        // active cell stays.
        vaspreadDD.SetActiveCell(index + 1, static_cast<int>(m_lPickedPoint));
    });
    Changed.Raise();
}

void frmDDPCRAmpCycle::QueryPCRAmpCycleParams(std::int32_t& numPoints,
                                              std::vector<std::int16_t>& seriesVisible,
                                              std::vector<std::int16_t>& wellIndexList) const {
    numPoints = m_lNumPoints;
    seriesVisible = m_aiVisibleSeries;
    wellIndexList = m_aiSeriesWellIndex;
}

// Gives the position from 0 in the visible list. A miss also leaves 0 there, so the status is the
// only way to tell it from the first entry.
std::int32_t frmDDPCRAmpCycle::QueryVisibleSeriesIndex(std::int16_t& index, std::int16_t series) const {
    index = 0;
    for (std::size_t i = 0; i < m_aiVisibleSeries.size(); ++i) {
        if (m_aiVisibleSeries[i] == series) {
            index = static_cast<std::int16_t>(i);
            return 0;
        }
    }
    return kNotInList;
}

void frmDDPCRAmpCycle::ShowSelectedAmpCycleTraces() {
    common::TrappedVoid("ShowSelectedAmpCycleTraces", [&] {
        // Visits each series, not just the visible ones, so that traces dropped from the list are
        // hidden as well.
        for (std::int32_t i = 1; i <= oc2dPCRAmpCycle.SeriesCount(); ++i) {
            oc2dPCRAmpCycle.SetSeriesShown(i, IsInVisibleList(static_cast<std::int16_t>(i)));
        }
    });
}

// Call this after changing m_aiVisibleSeries, to bring everything else in line with it. The trace
// list is loaded before the colours are set, because loading may refill the style table that the
// colours come from. The analyst then receives the visible wells, and the threshold grid is
// redrawn only if thresholds can be computed and are available.
void frmDDPCRAmpCycle::ShowACTracesFromVisibleSeriesList() {
    common::TrappedVoid("ShowACTracesFromVisibleSeriesList", [&] {
        ShowSelectedAmpCycleTraces();
        LoadTraceListViewControl();
        charts::modChartAutoScale::SetTracesColorAndSymbol(oc2dPCRAmpCycle, *styles_, m_aiSeriesWellIndex,
                                                           m_aiVisibleSeries);
        std::vector<std::int16_t> plates;
        BuildVisiblePlateIndexList(plates);
        Analyst().SetSDLActiveWellListDisplay(plates);
        const analysis::AnalysisState& state = Analyst().State();
        if (analysis::modDAUtils::IsPCRThresholdComputable(state) &&
            analysis::modDAUtils::IsPCRThresholdAvailable(state)) {
            DisplayPCRThresholdGridData();
        }
        if (fraDataDisplay.visible) UpdateDataDisplayGrid();
    });
    Changed.Raise();
}

void frmDDPCRAmpCycle::ShowACTracesFromWellIndexList(const std::vector<std::int16_t>& wells) {
    common::TrappedVoid("ShowACTracesFromWellIndexList", [&] {
        std::vector<std::int16_t> series;
        for (const std::int16_t well : wells) {
            std::int16_t n = 0;
            MapPlateIndexToSeriesNumber(n, well);
            // Wells that are not on the chart are left out. If none remains, the traces now on
            // show stay, instead of the chart going blank.
            if (n != 0) series.push_back(n);
        }
        if (series.empty()) return;
        LoadVisibleSeriesList(series);
        ShowACTracesFromVisibleSeriesList();
    });
}

}  // namespace amplification
