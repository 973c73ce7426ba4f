// The melt curve window: a page of the Data Analysis window that shows, for the
// analysed dye layer, fluorescence or -dF/dT against temperature for every well,
// lists each well's melt peaks and lets the user edit, delete and name them.
// This is the window's state; its Qt view is meltcurve/ui/frmDDMeltCurveView.
#pragma once

#include "analysis/analysis_roles.h"
#include "analysis/melt_data.h"
#include "charts/adjust_chart_dialog.h"
#include "charts/amp_chart_zoom.h"
#include "charts/auto_scale.h"
#include "charts/chart_group.h"
#include "charts/chart_window.h"
#include "charts/trace_style_dialog.h"
#include "charts/trace_styles.h"
#include "charts/zoom.h"
#include "common/busy_pointer.h"
#include "common/picture_button.h"
#include "common/report_request.h"
#include "common/timed_message.h"
#include "common/timer_model.h"
#include "meltcurve/melt_roles.h"
#include "meltcurve/melt_utils.h"
#include "platform/event.h"
#include "platform/list_model.h"
#include "platform/spread_model.h"
#include "platform/tabstrip_model.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace meltcurve {

// MeltCurvePlotType: also the tab index of the chart tab strip.
// The window's flags keep Visual Basic's True.
inline constexpr std::int16_t kTrue = -1;

inline constexpr std::int32_t kPlotNone = 0;
inline constexpr std::int32_t kPlotFluorescence = analysis::kMeltPlotFluorescence;
inline constexpr std::int32_t kPlotDerivative = analysis::kMeltPlotDerivative;

// MeltPeakEditMode.
inline constexpr std::int32_t kNoEditMode = 0;
inline constexpr std::int32_t kDeletePeaksMode = 2;
inline constexpr std::int32_t kEditPeakTempsMode = 3;

// Mouse pointer codes.
inline constexpr std::int32_t kPointerDefault = 0;
inline constexpr std::int32_t kPointerNorthSouth = 7;  // over the threshold line
inline constexpr std::int32_t kPointerWestEast = 9;    // over the temperature bar
inline constexpr std::int32_t kPointerHourglass = 11;

// Chart positions: the plot area's region code, "no value", twips per pixel.
inline constexpr std::int32_t kRegionPlotArea = -100;
inline constexpr double kNoValue = 1e308;
inline constexpr int kTwipsPerPixel = 15;
inline constexpr std::int32_t kStatusNoPointHere = 1050;

using charts::MenuItemState;

// Status-bar reset interval.
inline constexpr std::int32_t kStatusBarResetMs = 7000;

// Back colour of the window's frames and lists, RGB(192, 192, 192) as 0x00BBGGRR.
inline constexpr std::int32_t kMeltBackColor = 0xC0C0C0;

inline constexpr const char* kEditInstructions =
    "In grid, click Begin or End Temp cell. Adjust using Temperature Bar. Apply changes when finished "
    "editing.";
inline constexpr const char* kDeleteInstructions =
    "In grid, click in row to delete melt peak. Apply changes when finished deleting.";

struct MeltCurveDisplayRec {
    std::int16_t bMCDisplayable = 0;  // a fluorescence data set is ready for display
    std::int16_t bMPDisplayable = 0;  // a -dF/dT data set with peak lists exists
    std::int32_t CurrentPlotType = kPlotNone;

    bool operator==(const MeltCurveDisplayRec&) const = default;
};

struct MeltControlFlagsRec {
    std::int16_t bPCRCorrectionApplied = 0;
    std::int16_t bPCRCorrectionPending = 0;
    std::int16_t bTemperatureBarMoved = 0;
    std::int16_t bThresholdLineMoved = 0;
    std::int16_t bApplyPending = 0;
    std::int16_t bUndoAvailable = 0;
    std::int16_t bPeakGridLoaded = 0;

    bool operator==(const MeltControlFlagsRec&) const = default;
};

struct MeltChartStateRec {
    std::int16_t bHidePlotSymbols = 0;
    std::int16_t bTraceStyleDialogShown = 0;
    std::int16_t bMarkerDragStarted = 0;
    std::int16_t bPlotAreaModifyDenied = 0;

    bool operator==(const MeltChartStateRec&) const = default;
};

struct ChartDatumRec {
    double X = 0.0;
    double Y = 0.0;
    std::int32_t PointIndex = 0;
    std::int32_t Distance = 0;
    std::int16_t Region = 0;
    std::int32_t SeriesIndex = 0;
};

using ZoomRangeRec = charts::ZoomRangeRec;

using charts::kTraceStyleCount;
using charts::TraceStyleRec;

// Statuses of the chart and peak operations.
inline constexpr std::int32_t kStatusNotAvailable = 1013;
inline constexpr std::int32_t kStatusNothingToFetch = 1043;
inline constexpr std::int32_t kStatusNoSeries = 1055;
inline constexpr std::int32_t kStatusSeriesCountMismatch = 1125;
inline constexpr std::int32_t kStatusNotFound = 1168;
inline constexpr std::int32_t kStatusProtocolRunning = 1206;
inline constexpr std::int32_t kStatusTooFewMeltPoints = 1327;
// Fewest points that make peaks.
inline constexpr std::int32_t kMinMeltPeakPoints = 6;

// Trace list image keys, image index 1 to 10.
inline constexpr const auto& kTraceImageKeys = charts::kTraceIconKeys;

// Columns of the melt peak grid.
inline constexpr int kColIdentifier = 1;
inline constexpr int kColPeakId = 2;
inline constexpr int kColMeltTemp = 3;
inline constexpr int kColArea = 4;
inline constexpr int kColInclude = 5;
inline constexpr int kColFraction = 6;
inline constexpr int kColDescriptor = 7;
inline constexpr int kColBeginTemp = 8;
inline constexpr int kColEndTemp = 9;
inline constexpr int kPeakGridCols = 9;

// A peak name as the grid shows it.
struct MeltPeakNameRec {
    std::string PeakName;
    double PeakTemp = 0.0;
    std::string WellId;
};

// The peak a grid row shows: positions in m_MeltPeakList and its Peaks; -1 for none.
struct PeakRowRef {
    std::int32_t ListIndex = -1;
    std::int32_t PeakIndex = -1;

    bool operator==(const PeakRowRef&) const = default;
};

inline constexpr const char* kNoPeakForRow = "No melt peak matches this row.";
inline constexpr const char* kOnlyPeakNotDeleted = " Deleting only peak for this well is not allowed.";
inline constexpr const char* kBeginNotBelowEnd =
    "Override of peak begin temperature must be less than peak end temperature.";
inline constexpr const char* kEndNotAboveBegin =
    "Override of peak end temperature must be greater than peak begin temperature.";
inline constexpr const char* kOverlapsAdjacentPeak =
    "Overridden peak overlaps entire adjacent peak.\r\n  Delete adjacent peak first, then edit this peak.";
inline constexpr std::int32_t kStatusBeginNotBelowEnd = 1151;
inline constexpr std::int32_t kStatusEndNotAboveBegin = 1152;

// Key codes and shift bits of the trace list's key and mouse events.
inline constexpr std::int16_t kShiftMask = 1;
inline constexpr std::int16_t kCtrlMask = 2;
inline constexpr std::int16_t kKeyShift = 16;
inline constexpr std::int16_t kKeyControl = 17;
inline constexpr std::int16_t kLeftButton = 1;
inline constexpr std::int16_t kRightButton = 2;

// What the view shows of one control.
struct ControlState {
    bool visible = true;
    bool enabled = true;
    bool checked = false;  // check boxes
    std::string text;      // caption or label
    std::string picture;   // image key of a picture panel
};

using TickSpacingPair = std::vector<analysis::TickSpacingRec>;  // 0 = X, 1 = Y

class frmDDMeltCurve final : public analysis::MeltChart,
                             public charts::MeltChartScaleTarget,
                             public charts::TraceStyleChart {
public:
    static constexpr const char* kCaption = "Data Display Melt Curve";

    frmDDMeltCurve(MeltSettingsWindow& settings, MeltHostWindow& host, WellFactorApplication& wellFactors);
    ~frmDDMeltCurve() override;
    frmDDMeltCurve(const frmDDMeltCurve&) = delete;
    frmDDMeltCurve& operator=(const frmDDMeltCurve&) = delete;

    // The analysis engine and the program-wide trace styles; until set, the
    // window has no data (NoMeltData) and trace styles of its own.
    void SetDataSource(MeltDataSource& data) { data_ = &data; }
    void SetTraceStyles(charts::TraceStyleState& styles) { styles_ = &styles; }
    charts::TraceStyleState& TraceStyles() { return *styles_; }
    // The chart's pixel/data conversions (the view) and the zoom utility's
    // program-wide state shared with the amplification chart.
    void SetChartCoordinates(MeltChartCoordinates& coordinates) { coordinates_ = &coordinates; }
    void SetZoomState(charts::ZoomUtilState& zoom) { zoom_ = &zoom; }

    // ---- lifecycle ----
    void Form_Load();
    void Form_Unload();
    bool Loaded() const { return loaded_; }
    // Resets the window for a new data file or run. `cleanAllVariables` is the
    // Library's choice (frmLibrary.g_bCleanAllVariables): also drop the tick
    // spacing and the per-chart states.
    void CleanUp(bool cleanAllVariables);

    // ---- event handlers ----
    void tabstripDDMCGraphs_Click();
    void ManageDisplayMCMPControls();
    void chkbxMCSettings_Click();
    void chkbxModifyPWFFile_Click();
    void m_picMCSelectWell_Click();
    void txtMCOPDFileName_Change();
    void cbMeltPeakMode_Click();

    // ---- queries and small operations ----
    std::int32_t QueryCurrentMeltCurvePlotType() const;
    bool IsMeltCurveDataSetDisplayablePostRun(std::int32_t plotType) const;
    bool IsMCPCRCorrectionPending() const;
    bool QueryUserModsToAnyMeltPeakRec() const;
    void QueryAutoPeakFindCriteria(double& threshold, std::int16_t& includeNegative,
                                   std::int16_t& includePositive, double& widthMax, double& widthMin) const;
    void HidePlotSymbolVisibility(bool hide);
    void InitControlFlags();
    void SetMousePointer(std::int32_t pointer);
    std::int32_t MousePointer() const { return mousePointer_; }
    // The program-wide hourglass that pointer 11 shows and pointer 0 takes away.
    void SetBusyPointer(common::BusyPointer& pointer) { busyPointer_ = &pointer; }
    common::BusyPointer& BusyPointerRole() { return *busyPointer_; }
    void SetRepaintSuspended(bool suspended);
    bool RepaintSuspended() const { return oc2dMeltCurve.RepaintSuspended(); }
    // The page is on screen (the Data Analysis window shows the melt tab).
    bool Visible = false;

    // ---- the engine's hooks (analysis::MeltChart) ----
    // Starts a new melt data set of `count` series, one per well of `wells`.
    std::int32_t CreateChartMC(std::int16_t head, std::int16_t count,
                               const std::vector<std::int16_t>& wells) override;
    // Fetches the engine's new points and draws them; during a run the
    // fluorescence chart's range follows the data.
    std::int32_t UpdateChartMC(std::int16_t head, std::int16_t seriesCount) override;
    void ClearMeltCurveDisplayRec() override;
    void SetRepaintSuspendedMC(bool suspended) override { SetRepaintSuspended(suspended); }
    void SetMousePointerMC(std::int32_t pointer) override { SetMousePointer(pointer); }
    void RefreshMC() override { Changed.Raise(); }

    // ---- data and peaks ----
    std::int32_t FetchMCData();
    std::int32_t GenerateMeltPeakDataSet();
    void InitAutoPeakFindCriteria();
    // Puts the stored overrides of the dye layer on the peaks just found; answers how many took.
    void RefreshMeltPeakOverridesFromUDAR(std::int32_t& count);
    std::int32_t OverrideMeltPeakRecEx(const opticaldata::MeltPeakOverrideRecEx& rec);
    // The temperature bar at a tenth of the X axis, the threshold line hidden.
    void InitMarkers();
    // The threshold line and its label follow the peak-find threshold.
    void RefreshMeltPeakHeightMarker();

    // ---- drawing ----
    // Redraw the whole chart from the fluorescence or the -dF/dT data set.
    std::int32_t DisplayChartMC();
    std::int32_t DisplayChartMP();
    void LoadTraceStyleTable();
    void LoadDefaultSymbolShapes();
    void UpdateChartScale();
    void UpdateChartTickSpacing();

    // ---- the automatic scaling's members (charts::MeltChartScaleTarget) ----
    void GetCurveTypeAndStepSize(std::int32_t& curveType, std::int32_t& yStep, std::int32_t& xStep) override;
    void updatefrmMeltScale(std::int32_t curveType, double xMin, double xMax, double yMin,
                            double yMax) override;
    bool GetbAxisLog(std::int32_t curveType) override;

    // ---- melt peak grid ----
    void InitPeakGrid();
    void UpdatePeakIdDisplayGrid();
    void ClearMPIDSpreadsheet();
    // The well name of the well that owns `row`; firstRow gets that well's first row.
    std::string GetPeakWellId(std::int32_t row, std::int32_t& firstRow) const;
    std::int32_t FindMeltPeakRecFromUserClick(std::int32_t& listIndex, std::int32_t& peakIndex,
                                              std::int32_t& gridRow, std::int32_t seriesNumber,
                                              double temperature) const;
    void SetPeakIdDisplayGridActiveCell();
    void ScrollVASToFirstVisibleWell(std::int16_t plateIndex);
    void LoadMeltPeakNameRecFromVAS(MeltPeakNameRec& rec, std::int32_t row, std::int32_t col);
    // Stores the name on the peak of grid row `row`; 1002 (and the error-bar line) when
    // the row shows no peak.
    std::int32_t UpdateMeltPeakName(const MeltPeakNameRec& rec, std::int32_t row);
    void DefinePeaksForOtherAnalysis();
    void DefinePeaksForAllelicDiscrimination();
    void DefinePeaksForPCRProduct();
    void DefinePeaksForQualifyingProbes();
    // The peak of a grid row (and its list); nullptr when the row shows none.
    analysis::MeltPeakRec* PeakOfRow(std::int32_t row, analysis::MeltPeakListRec** list = nullptr);

    // ---- peak editing ----
    void chkbxDeletePeak_Click();
    void chkbxEditPeak_Click();
    void vaSpreadDDMCPeakID_Click(std::int32_t col, std::int32_t row);
    void vaSpreadDDMCPeakID_ButtonClicked(std::int32_t col, std::int32_t row, std::int32_t buttonDown);
    void vaSpreadDDMCPeakID_Change(std::int32_t col, std::int32_t row);
    void vaSpreadDDMCPeakID_KeyPress(int& keyAscii);
    void vaSpreadDDMCPeakID_KeyUp(int keyCode, int shift);
    std::int32_t ValidateMPUserOverrideData(double temperature);
    std::int32_t CorrectPeakOverLapping(double changeTemp);
    // The temperature bar dropped at `temperature` on the active Begin or End cell.
    std::int32_t ApplyTemperatureBarEdit(double temperature);
    void LoadMeltPeakOverrideRecFromVAS(MeltPeakOverrideRec& rec, std::int32_t row, std::int32_t col);
    // Puts the override on the peak of grid row `row` only.
    std::int32_t OverrideMeltPeakRec(const MeltPeakOverrideRec& rec, std::int32_t row);

    // ---- Apply, Undo and the stored overrides ----
    void chkbxCorrectPCRThreshold_Click();
    void m_picApplyMeltPeakChanges_Click();
    void m_picUndoMeltPeakChanges_Click();
    // Rescans every well with the criteria in force, keeping the user's edits, and stores them.
    void MCRecalculate_Click();
    // The report button: a pending recalculation first, then the melt curve report.
    void ReportViewerMC_Click();
    void SetReports(common::ReportRequest& reports) { reports_ = &reports; }
    void SetAnalystWindow(common::frmDataAnalyst& window) { messages_ = &window; }
    // Drops every edit and name, rescans with threshold 1 and stores that.
    void MPUndoOverrides_Click();
    void RequestUDARUpdateForMeltPeak();

    // ---- the chart's pointer, keys and markers (positions in pixels) ----
    void oc2dMeltCurve_MouseDown(std::int16_t button, std::int16_t shift, std::int32_t px, std::int32_t py);
    void oc2dMeltCurve_MouseMove(std::int16_t button, std::int16_t shift, std::int32_t px, std::int32_t py);
    void oc2dMeltCurve_MouseUp(std::int16_t button, std::int16_t shift, std::int32_t px, std::int32_t py);
    void oc2dMeltCurve_Click();
    void oc2dMeltCurve_DblClick();
    void oc2dMeltCurve_KeyDown(std::int16_t keyCode, std::int16_t shift);
    void oc2dMeltCurve_KeyPress(char key);
    void oc2dMeltCurve_KeyUp(std::int16_t keyCode, std::int16_t shift);
    void oc2dMeltCurve_PlotAreaModify(bool isReset);
    void oc2dMeltCurve_ZoomAxisModify(double xMin, double xMax, double yMin, double yMax);
    // The last left press took the temperature bar or the threshold line of the chart shown.
    bool MarkerDragStarted() const;
    void ManageMarkerPosition(double x, double y);
    bool IsMouseOverMarkerPixel(std::int32_t px, std::int32_t py, const std::string& marker);
    std::int32_t PixelCoordToDataListCoord(double& x, double& y, std::int32_t px, std::int32_t py,
                                           bool useCursor);
    void SaveLastMouseCoord(std::int16_t button, std::int16_t shift, std::int32_t px, std::int32_t py,
                            bool saveButton);
    void LoadDatumRecFromLastMouseCoord();
    void LoadWellIdFields(std::int32_t series, double x, double y);
    // The shown data point nearest to a pixel (focus 1 X, 2 Y, 3 both); series and point from 1, -1 for none.
    void NearestPoint(std::int32_t px, std::int32_t py, std::int32_t focus, std::int32_t& series,
                      std::int32_t& point, std::int32_t& distance, std::int32_t& region);

    // ---- scale dialogs, zoom steps and restore ----
    void mnuDataHScaleChart_Click();
    void ScaleMeltChart();
    void mnuDataHAdjustGraph_Click();
    void ZoomBack();
    void LogZoomBack();
    bool IsChartAutoScaled();

    // ---- status bar, control and menu access, printing ----
    void InitializeStatusBarMC(std::int16_t plateSetupUse);
    void UpdateStatusBarMC(std::int16_t category, std::int16_t action);
    void tmrMeltCurveStatusBar_Timer();
    void ManageControlAccess();
    // Enables the pop-up menu's items and asks the view to show it.
    void ManageMenuAccess();
    void mnuDataHRestoreGraph_Click();
    void mnuDataHShowAllTraces_Click();
    void mnuDataHDisplay_Click();
    void mnuDataHCopyGraph_Click();
    void UpdateDataDisplayGrid();
    void SetDataDisplayGridActiveCell();
    void chkbxDisplayData_Click();
    void mnuDataHPrintGraph_Click();
    void mnuDataHPrintData_Click();
    void mnuDataHPrintForm_Click();
    // The file a printout of the job is proposed as where no printer is installed:
    // the data file's name and what is printed (the plot shown, for its graph and data).
    std::string PrintoutName(charts::PrintJob job) const;
    // The view its printouts are named by: "Melt Peak" or "Melt Curve".
    std::string PrintoutView() const;
    // "&Define Trace Style" over the pending Select Wells list.
    void mnuAdjustColor_Click();
    bool IsColorDefnFormShown() const;
    void SetPendingWells(charts::PendingWellList& pending) { pending_ = &pending; }
    charts::PendingWellList& PendingWells() { return *pending_; }
    // ---- charts::TraceStyleChart ----
    void ResetChartAndLvw() override;
    // "Di&gital Filter...": a changed melt filter discards the peaks and analyses the data again.
    void mnuDataHDigitalFilter_Click();
    void SetAmplificationWindow(MeltAmplificationWindow& amp) { amp_ = &amp; }
    MeltAmplificationWindow& AmplificationWindow() { return *amp_; }
    WellFactorApplication& WellFactors() { return wellFactors_; }
    // The view that shows the dialogs and prints; a window without one has none.
    void SetChartWindowOutput(charts::ChartWindowOutput& output) { output_ = &output; }
    // The chart's title while it is printed or copied ("Melt Curve: <file>", "Melt Peak: <file>").
    void UpdateChartPrinterTitle(bool show);

    // ---- trace list and visible series ----
    void InitVisibleSeriesList(std::int32_t numSeries);
    void LoadVisibleSeriesList(const std::vector<std::int16_t>& series);
    void GetVisibleSeriesList(std::vector<std::int16_t>& series) const;
    void LoadWellIndexList(const std::vector<std::int16_t>& wells);
    void GetWellIndexList(std::vector<std::int16_t>& wells) const;
    bool IsInVisibleList(std::int16_t series) const;
    std::int32_t QueryVisibleSeriesIndex(std::int16_t& index, std::int16_t series) const;
    void BuildVisiblePlateIndexList(std::vector<std::int16_t>& plateIndexes) const;
    static std::int16_t MapPlateIndexToImageListIndex(std::int16_t plateIndex);
    std::int16_t MapPlateIndexToTSRIndex(std::int16_t plateIndex) const;
    void MapPlateIndexToSeriesNumber(std::int16_t& series, std::int16_t plateIndex) const;
    bool GetSelectedSeriesFromLVC(std::vector<std::int16_t>& series, std::int16_t& count) const;
    void ShowSelectedMeltCurveTraces();
    void LoadTraceListViewControl();
    void ShowMCTracesFromVisibleSeriesList();
    // The trace list's events; `item` is the 1-based item index.
    void lstvwTraces_MouseDown(std::int16_t button, std::int16_t shift);
    void lstvwTraces_ItemClick(int item);
    void lstvwTraces_KeyUp(std::int16_t keyCode, std::int16_t shift);
    void lstvwTraces_KeyPress(char key);

    // ---- controls ----
    platform::TabStripModel tabstripDDMCGraphs;
    ControlState fraMeltCurve, fraRFUvsTempGraph, fraPeakID, fraDataDisplay, fraTraceSelect;
    ControlState picEditDelete, chkbxEditPeak, chkbxDeletePeak, picEditDeleteInstructions,
        lblEditDeleteInstructions;
    ControlState picAutoPeakIDParams, lblPositiveThreshold, picTemperatureBar, lblBarTemperature;
    ControlState picWellId, lbltWellIdSelectedWell, lbltWellIdOrdinate;
    ControlState picMCRecalculate, picMPUndoOverrides, picReportViewerMC, picSelectWells;
    ControlState picDataFile, lblMCOPDFileName, lblSelectedFluor, txtMCOPDFileName;
    ControlState chkbxMCSettings, chkbxModifyPWFFile, chkbxCorrectPCRThreshold, chkbxDisplayData;
    platform::ListModel cbMeltPeakMode{platform::ListStyle::DropDownList};
    ControlState cbMeltPeakModeState;
    platform::SpreadModel vaspreadDD;
    platform::SpreadModel vaSpreadDDMCPeakID;
    common::TimerModel tmrMeltCurveStatusBar;
    // The chart of both plot types; its markers are "X" (the temperature bar) and
    // "Y" (the threshold line).
    charts::ChartGroupModel oc2dMeltCurve;
    platform::ListModel lstvwTraces{platform::ListStyle::ListBox};
    // Panels: the last action, the peak grid's edit mode, the melt filter, the analysis.
    std::array<std::string, 4> StatusBarMC{"ACTION: ", "", "Filter:", "Analysis: "};
    std::array<bool, 4> StatusBarMCEnabled{true, true, true, true};
    // The pop-up menu "DataHandling".
    MenuItemState mnuDataHDigitalFilter, mnuDataHAdjustGraph{false, true, false}, mnuDataHScaleChart,
        mnuAdjustColor, mnuDataHDisplay, mnuDataHRestoreGraph, mnuDataHShowAllTraces, mnuDataHCopyGraph,
        mnuDataHPrintData, mnuDataHPrintForm, mnuDataHPrintGraph;
    // Raised by ManageMenuAccess: the view shows the pop-up menu at the pointer.
    platform::Event<> PopupMenuRequested;
    common::PictureKeyList ilsMeltCurve;
    common::PictureBoxModel picMCRecalculateImage, picMPUndoOverridesImage, picReportViewerMCImage,
        picSelectWellsImage;
    std::unique_ptr<common::CPictureBox> m_picApplyMeltPeakChanges, m_picUndoMeltPeakChanges,
        m_picMeltCurveReports;
    std::unique_ptr<common::CPictureCheckBox> m_picMCSelectWell;

    // Raised after any handler changed what the view shows.
    platform::Event<> Changed;

    // ---- form-level state (the other melt operations use these names) ----
    MeltCurveDisplayRec m_MeltCurveDisplay;
    analysis::PCRAmpCycleData m_MeltCurveData;
    analysis::PCRAmpCycleData m_MeltPeakData;
    std::vector<analysis::MeltPeakListRec> m_MeltPeakList;
    std::int32_t m_lNumPointsDisplayed = 0;
    std::int16_t m_iHead = 0;
    AutoPeakFindCriteriaRec m_AutoPeakFindCriteria;
    MeltControlFlagsRec m_ControlFlags;
    std::int16_t m_bDataReprocessed = 0;
    std::int32_t m_lPeakEditMode = kNoEditMode;
    std::int32_t m_lPeakGridLayout = 0;
    std::int16_t m_iPeakRowCount = 0;

    analysis::PlotScaleRec m_PlotScaleMC, m_PlotScaleMP;
    TickSpacingPair m_TickSpacingMC = TickSpacingPair(2), m_TickSpacingMP = TickSpacingPair(2);
    TickSpacingPair m_AutoTickSpacingMC = TickSpacingPair(2), m_AutoTickSpacingMP = TickSpacingPair(2);
    MeltChartStateRec m_ChartStateMC, m_ChartStateMP;
    std::vector<std::int16_t> m_WellIndexList;
    std::vector<std::int16_t> m_VisibleSeriesList;
    std::int16_t m_bFirstRangeMC = 0, m_bFirstRangeMCShown = 0, m_bFirstRangeMP = 0;

    ChartDatumRec m_LastDatum;
    std::int32_t m_lMousePixelX = 0, m_lMousePixelY = 0;
    float m_sngMouseX = 0.0f, m_sngMouseY = 0.0f;
    std::int16_t m_iMouseButton = 0, m_iMouseShift = 0;

    std::int16_t m_bUserScaleApplied = 0, m_bZoomed = 0, m_bLogZoomed = 0, m_bLogZoomBack = 0;
    ZoomRangeRec m_zrZoomMC, m_zrZoomMP, m_zrLogZoomLimitMC, m_zrLogZoomLimitMP;
    std::array<float, 4> m_LogAutoScaledMC{}, m_LogAutoScaledMP{}, m_LogUserScaleMC{}, m_LogUserScaleMP{};
    ZoomRangeRec m_zrUserScale, m_zrZoomLimit, m_zrZoomResult;
    ZoomRangeRec g_zrAutoScaledMC, g_zrAutoScaledMP;
    // The hidden chart-scale dialog's records live as long as the window.
    charts::frmDDMCAdjustChart m_AdjustChart;
    charts::TraceStyleTable m_TraceStyleTable{};
    // The peak each grid row shows (index = grid row; row 0 is the header).
    std::vector<PeakRowRef> m_PeakGridRows;

private:
    common::NoReportRequest noReports_;
    common::ReportRequest* reports_ = &noReports_;
    void SelectTab(int index);

    // Draws points `from` (0-based) to the end of the fluorescence copy.
    void drawNewPoints(std::int32_t from);
    std::int32_t displayChart(std::int32_t plotType);
    bool protocolRunning() const { return data_->IsProtocolRunningOnDataHead(); }
    void setTraceSymbolSizes(bool fromStyleTable);
    // The grid row's peak list and peak, or 1002 with the error-bar line.
    std::int32_t peakOfRow(std::int32_t row, analysis::MeltPeakListRec*& list, analysis::MeltPeakRec*& peak);
    // The same after checking the row's well name (1146 for a bad one).
    std::int32_t peakOfWellRow(const std::string& wellId, std::int32_t row, analysis::MeltPeakRec*& peak);
    void fitDescriptorColumn();
    void rescanPeaks();
    MeltChartStateRec& currentChartState();
    void endMarkerDrag();
    // One zoom-out step of the shown chart within `limit`; true when it reached the limit.
    // The scale items of the chart shown (plot type 1 the MC items, else MP).
    struct ShownScale {
        analysis::PlotScaleRec& scale;
        TickSpacingPair& tick;
        TickSpacingPair& autoTick;
        ZoomRangeRec& autoRange;
        ZoomRangeRec& zoom;
        std::array<float, 4>& logAuto;
        std::array<float, 4>& logUser;
        ZoomRangeRec& logLimit;
    };
    ShownScale shownScale();
    // New spacings for the scale now set (the automatic ones at the automatic range), then the axes.
    void rescaleChart();
    charts::NoChartWindowOutput noOutput_;
    charts::ChartWindowOutput* output_ = &noOutput_;
    charts::NoPendingWellList noPending_;
    charts::PendingWellList* pending_ = &noPending_;
    NoMeltAmplificationWindow noAmp_;
    MeltAmplificationWindow* amp_ = &noAmp_;
    void CorrectPCRData();
    std::int32_t lastDataRow() const;

    NoMeltData noData_;
    NoChartCoordinates noCoordinates_;
    charts::ZoomUtilState ownZoom_;
    MeltChartCoordinates* coordinates_ = &noCoordinates_;
    charts::ZoomUtilState* zoom_ = &ownZoom_;
    // The program's "Data Analysis" window shows the timed advisories; until it is
    // bound, a window of this form's own takes them.
    common::frmDataAnalyst ownMessages_;
    common::frmDataAnalyst* messages_ = &ownMessages_;
    charts::TraceStyleState ownStyles_;
    MeltDataSource* data_ = &noData_;
    charts::TraceStyleState* styles_ = &ownStyles_;
    MeltSettingsWindow& settings_;
    MeltHostWindow& host_;
    WellFactorApplication& wellFactors_;
    bool loaded_ = false;
    bool inTabClick_ = false;
    bool timerConnected_ = false;
    std::int32_t mousePointer_ = kPointerDefault;
    common::NoBusyPointer noBusyPointer_;
    common::BusyPointer* busyPointer_ = &noBusyPointer_;
};

}  // namespace meltcurve
