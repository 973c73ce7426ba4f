// The melt curve window: a page of the Data Analysis window that shows, for the
// analysed dye layer, fluorescence or -dF/dT against temperature for every well,
// lists each well's melt peaks and lets the user edit, delete and name them.
// This is the window's state; its Qt view is meltcurve/ui/frmDDMeltCurveView.
#pragma once

#include "analysis/melt_data.h"
#include "common/picture_button.h"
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
inline constexpr std::int32_t kPlotNone = 0;
inline constexpr std::int32_t kPlotFluorescence = analysis::kMeltPlotFluorescence;
inline constexpr std::int32_t kPlotDerivative = analysis::kMeltPlotDerivative;

// MeltPeakEditMode.
inline constexpr std::int32_t kNoEditMode = 0;
inline constexpr std::int32_t kDeletePeaksMode = 2;
inline constexpr std::int32_t kEditPeakTempsMode = 3;

// Mouse pointer codes.
inline constexpr std::int32_t kPointerDefault = 0;
inline constexpr std::int32_t kPointerHourglass = 11;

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

struct ZoomRangeRec {
    double XMin = 0.0;
    double XMax = 0.0;
    double YMin = 0.0;
    double YMax = 0.0;

    bool operator==(const ZoomRangeRec&) const = default;
};

// What the view shows of one control.
struct ControlState {
    bool visible = true;
    bool enabled = true;
    bool checked = false;  // check boxes
    std::string text;      // caption or label
    std::string picture;   // image key of a picture panel
};

using TickSpacingPair = std::vector<analysis::TickSpacingRec>;  // 0 = X, 1 = Y

class frmDDMeltCurve {
public:
    static constexpr const char* kCaption = "Data Display Melt Curve";

    frmDDMeltCurve(MeltSettingsWindow& settings, MeltHostWindow& host, WellFactorApplication& wellFactors);
    ~frmDDMeltCurve();
    frmDDMeltCurve(const frmDDMeltCurve&) = delete;
    frmDDMeltCurve& operator=(const frmDDMeltCurve&) = delete;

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
    void ClearMeltCurveDisplayRec();
    void InitControlFlags();
    // Shows the chart kind on the tab strip's tab (sets CurrentPlotType).
    void DisplayChartMC();
    void DisplayChartMP();

    void SetMousePointer(std::int32_t pointer);
    std::int32_t MousePointer() const { return mousePointer_; }
    void SetRepaintSuspended(bool suspended);
    bool RepaintSuspended() const { return repaintSuspended_; }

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
    std::array<std::string, 3> StatusBarMC{"ACTION: ", "Filter:", "Analysis: "};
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

private:
    void SelectTab(int index);

    MeltSettingsWindow& settings_;
    MeltHostWindow& host_;
    WellFactorApplication& wellFactors_;
    bool loaded_ = false;
    bool inTabClick_ = false;
    std::int32_t mousePointer_ = kPointerDefault;
    bool repaintSuspended_ = false;
};

}  // namespace meltcurve
