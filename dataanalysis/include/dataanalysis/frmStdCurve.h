// The "PCR Standard Curve" page of the Data Analysis window (modDDPCRStdCurveFrm):
// the chart of Ct against log starting quantity with the standards, the unknowns
// and the fitted line, the grid of their wells, and the chart's zoom, pick and
// pop-up menu. Its build also hands the unknowns' quantities to the coordinator
// for the View/Save Data page, whether the page is on screen or not.
#pragma once

#include "analysis/std_curve.h"
#include "charts/chart_group.h"
#include "charts/chart_pick.h"
#include "charts/chart_window.h"
#include "charts/zoom.h"
#include "common/roles.h"
#include "dataanalysis/coordinator_roles.h"
#include "platform/event.h"
#include "platform/spread_model.h"
#include "protocol/gradient_temp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace analysis {
class DataAnalyst;
}

namespace dataanalysis {

class frmData;
class modOPDUtils;

// One series' look: line pattern (1 none, 2 solid), colour of line and symbol.
struct StdCurveStyleRec {
    std::int32_t LinePattern = 1;
    platform::VbColor Color = platform::vbcolor::Black;
    std::int16_t SymbolShape = charts::symbol::None;
    std::int32_t SymbolSize = 0;
};

// The plate rows' temperatures of a gradient step.
class GradientStepRowTemps final : public analysis::GradientRowTemps {
public:
    explicit GradientStepRowTemps(const protocol::CGradientTemp& step) : step_(step) {}
    // A row the step does not have is a failure (subscript).
    float RowTemp(std::int16_t row) const override;

private:
    const protocol::CGradientTemp& step_;
};

// The clipboard and the printer, as the page's view offers them.
class StdCurveOutput {
public:
    virtual ~StdCurveOutput() = default;
    // The chart as drawn now (footer included) on the clipboard.
    virtual void CopyGraph() = 0;
    // As charts::ChartWindowOutput::Print: what became of the job.
    virtual platform::PrintOutcome Print(charts::PrintJob job) = 0;
};

// No view: nothing is copied and no printer is there.
class NoStdCurveOutput final : public StdCurveOutput, public common::NullRole {
public:
    void CopyGraph() override {}
    platform::PrintOutcome Print(charts::PrintJob) override {
        return {platform::PrintOutcome::Kind::NoPrinter, {}, {}};
    }
};

class modDDPCRStdCurveFrm final : public StdCurvePage {
public:
    // Chart series.
    static constexpr std::int32_t kSeriesUnknowns = 1;
    static constexpr std::int32_t kSeriesStandards = 2;
    static constexpr std::int32_t kSeriesLine = 3;
    // Grid columns 1 to 11 after the well name.
    static constexpr int kGridColumns = 11;

    modDDPCRStdCurveFrm(analysis::DataAnalyst& analyst, modOPDUtils& coordinator, frmData& data);
    modDDPCRStdCurveFrm(const modDDPCRStdCurveFrm&) = delete;
    modDDPCRStdCurveFrm& operator=(const modDDPCRStdCurveFrm&) = delete;

    void SetOutput(StdCurveOutput& output) { output_ = &output; }
    void SetChartCoordinates(const charts::ChartCoordinates& coordinates) { coordinates_ = &coordinates; }
    // The view is gone: back to no screen.
    void DetachView() {
        output_ = &noOutput_;
        coordinates_ = &noCoordinates_;
    }

    // ---- the build ----
    // 0, 1043 without standards, or the refusal or failure that stopped it; chart
    // and grid change only when the curve was solved.
    std::int32_t CreateStdCurve(bool showMessages) override;
    void LoadStdCurveStyleTable();
    void DisplayPCRStdCurveGridData(platform::SpreadModel& grid,
                                    const std::vector<analysis::PCRStdCurveGridRowRec>& rows);
    void ModifyActionMap();
    void ApplyStdCurveAxisRange();
    void ApplyStdCurveTickSpacing();
    void LoadStdCurveChartData();
    void ResetStdCurveData();
    void SaveStdCurveHomeRange() { m_StdCurveHomeRange = m_StdCurvePlotRange; }
    void RestoreStdCurveHomeRange() { m_StdCurvePlotRange = m_StdCurveHomeRange; }

    // ---- the chart's events (the window's handlers) ----
    void oc2dPCRStdCurve_Click();
    void oc2dPCRStdCurve_KeyDown(std::int16_t keyCode, std::int16_t shift);
    void oc2dPCRStdCurve_KeyPress(std::int16_t keyAscii);
    void oc2dPCRStdCurve_KeyUp(std::int16_t keyCode, std::int16_t shift);
    // Button 1 left, 2 right; the position in pixels of the chart.
    void oc2dPCRStdCurve_MouseDown(std::int16_t button, std::int16_t shift, double x, double y);
    void oc2dPCRStdCurve_PlotAreaModify(bool unchanged);
    void oc2dPCRStdCurve_ZoomAxisModify(double xMin, double xMax, double yMin, double yMax);

    // ---- interaction ----
    void PickStdCurvePoint();
    void SetStdCurveGridActiveCell();
    void StdCurveKeyUp(std::int16_t keyCode, std::int16_t shift);
    void StdCurveMouseDown(std::int16_t button, std::int16_t shift, double x, double y);
    void ZoomOutStdCurve();
    void RestoreStdCurveGraph();

    // ---- the pop-up menu "Data: Standard Curve" ----
    void mnuDataQ_Click() { SetStdCurvePopupMenuState(); }
    void SetStdCurvePopupMenuState();
    void CopyStdCurveGraph();
    void PrintStdCurveGraph();
    void PrintStdCurveData();
    void ShowStdCurveFooter(bool show);
    // The file a printout of the job (Graph or Data) is proposed as where no printer
    // is installed: the data file's name and what is printed.
    std::string PrintoutName(charts::PrintJob job) const;
    charts::MenuItemState mnuDataQCopyGraph, mnuDataQPrintData, mnuDataQPrintGraph, mnuDataQRestoreGraph;

    // ---- controls ----
    charts::ChartGroupModel oc2dPCRStdCurve;
    platform::SpreadModel vaspreadPCRStdCurve{kGridColumns, 0};
    // The chart's footer: the title, shown only on copies and prints.
    struct Footer {
        std::string Text;
        bool Shown = false;
        std::int32_t FontSize = 0;
    } footer;
    // Ctrl with the left button starts the chart's zoom until the first build.
    bool ctrlLeftZooms = true;
    // The curve's series legend texts, as designed.
    static constexpr const char* kLegendUnknowns = "Unknowns           ";
    static constexpr const char* kLegendStandards = "Standards   ";

    // ---- state ----
    const analysis::PCRStdCurveDataRec& StdCurveData() const { return m_StdCurveData; }
    const std::vector<analysis::PCRStdCurveGridRowRec>& GridRows() const { return PCRStdCurveGRRList; }
    const std::vector<StdCurveStyleRec>& StyleTable() const { return StdCurveStyleTable; }
    const charts::ZoomRangeRec& PlotRange() const { return m_StdCurvePlotRange; }
    const charts::ZoomRangeRec& HomeRange() const { return m_StdCurveHomeRange; }
    const std::vector<analysis::TickSpacingRec>& TickSpacing() const { return m_audtStdCurveTickSpacing; }
    bool PlotAreaChanged() const { return m_bStdCurvePlotAreaChanged; }

    // Raised after the chart's texts or the footer changed.
    platform::Event<> Changed;

private:
    void ZoomOutStdCurveX();
    void ZoomOutStdCurveY();
    void TestStdCurveFullExtent();
    void StoreStdCurveZoomRange() { m_StdCurvePlotRange = m_StdCurveZoomStep; }
    std::int32_t drawCurve(const analysis::PCRStdCurveRec& curve);
    std::int32_t curveUnits();

    analysis::DataAnalyst& analyst_;
    modOPDUtils& coordinator_;
    frmData& data_;
    NoStdCurveOutput noOutput_;
    StdCurveOutput* output_ = &noOutput_;
    charts::NoChartOnScreen noCoordinates_;
    const charts::ChartCoordinates* coordinates_ = &noCoordinates_;

    analysis::PCRStdCurveDataRec m_StdCurveData;
    std::vector<analysis::PCRStdCurveGridRowRec> PCRStdCurveGRRList;
    std::vector<StdCurveStyleRec> StdCurveStyleTable;
    charts::ZoomRangeRec m_StdCurvePlotRange;
    charts::ZoomRangeRec m_StdCurveHomeRange;
    std::vector<analysis::TickSpacingRec> m_audtStdCurveTickSpacing{2};
    bool m_bStdCurvePlotAreaChanged = false;
    std::int16_t m_iStdCurveShift = 0;
    std::int32_t m_lStdCurvePixelX = 0;
    std::int32_t m_lStdCurvePixelY = 0;
    std::int32_t m_lStdCurvePickSeries = 0;
    std::int32_t m_lStdCurvePickPoint = 0;
    charts::ZoomRangeRec m_StdCurveZoomStep;
};

}  // namespace dataanalysis
