#include "dataanalysis/frmStdCurve.h"

#include "analysis/amp_analysis.h"
#include "analysis/data_analyst.h"
#include "charts/tick_spacing.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/messages.h"
#include "common/scope_guard.h"
#include "common/wells.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/opd_utils.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platform/paths.h"
#include "platform/vbnum.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace dataanalysis {

namespace {

namespace sc = analysis::modDDPCRStdCurveUtils;
using charts::ChartAxis;
using platform::vb::Format;

constexpr std::int16_t kKeyZ = 90;
constexpr std::int16_t kShiftCtrlOnly = 2;
constexpr std::int16_t kShiftBits = 1 | 2;
constexpr std::int32_t kFooterFontSize = 6;
constexpr int kColumnType = 1;

charts::ZoomRangeRec ToZoomRange(const analysis::StdCurvePlotRangeRec& r) {
    return {r.XMin, r.XMax, r.YMin, r.YMax};
}

// A limit pulled half a span outward, never beyond the home limit.
void ZoomOutAxis(double min, double max, double homeMin, double homeMax, double& stepMin, double& stepMax) {
    float d = static_cast<float>(max - min);
    if (d > 0) d = d / 2.0f;
    stepMin = min - d;
    if (!(stepMin > homeMin)) stepMin = homeMin;
    stepMax = max + d;
    if (!(stepMax < homeMax)) stepMax = homeMax;
    if (stepMax < stepMin) stepMax = stepMin + 1.0;
}

template <class Point, class Active>
void FillSeries(charts::ChartGroupModel& chart, std::int32_t series, std::int32_t count,
                std::vector<Point>& points, Active active) {
    chart.SetPointCount(series, count);
    std::int32_t next = 0;
    for (Point& point : points) {
        if (next >= count) break;
        if (active(point) == 0) continue;
        chart.SetPoint(series, ++next, point.LogQuantity, point.Ct);
    }
}

}  // namespace

float GradientStepRowTemps::RowTemp(std::int16_t row) const {
    float temperature = 0.0f;
    if (step_.RowTemp(row, temperature) != 0) common::RaiseRunTime(9, "RowTemp");
    return temperature;
}

modDDPCRStdCurveFrm::modDDPCRStdCurveFrm(analysis::DataAnalyst& analyst, modOPDUtils& coordinator,
                                         frmData& data)
    : analyst_(analyst), coordinator_(coordinator), data_(data) {
    oc2dPCRStdCurve.SetAxisTitle(ChartAxis::Y, "Threshold Cycle");
    oc2dPCRStdCurve.HeaderTitle = "Correlation Coefficient:";
    oc2dPCRStdCurve.Legend = {"Unknowns           ", "Standards   "};
    static const char* const kHeaders[kGridColumns + 1] = {"",
                                                           "Type",
                                                           "Identifier",
                                                           "Replicate #",
                                                           "Threshold Cycle (Ct)",
                                                           "Log Starting Quantity",
                                                           "Starting Quantity (SQ)",
                                                           "SQ Mean",
                                                           "SQ Std. Dev.",
                                                           "Ct Mean",
                                                           "Ct Std. Dev.",
                                                           "Set Point"};
    // Widths in characters: the headers wrap between their words in the narrow cells,
    // so single blanks part them (runs of blanks would show in a wider cell).
    static const double kWidths[kGridColumns + 1] = {5, 9, 12, 9, 10, 10, 10, 10, 10, 9, 10, 8};
    for (int c = 0; c <= kGridColumns; ++c) {
        if (c > 0) vaspreadPCRStdCurve.SetText(c, 0, kHeaders[c]);
        vaspreadPCRStdCurve.SetColWidth(c, kWidths[c]);
    }
    // Three lines: "Log Starting Quantity" over a column of ten characters.
    constexpr double kHeaderRowPoints = 38.0;
    vaspreadPCRStdCurve.SetRowHeight(0, kHeaderRowPoints);
    // Read-only from the window's loading on.
    vaspreadPCRStdCurve.SetLock(platform::CellBlock::All(), true);
    vaspreadPCRStdCurve.SetProtect(true);
    LoadStdCurveStyleTable();
    ResetStdCurveData();
}

void modDDPCRStdCurveFrm::LoadStdCurveStyleTable() {
    using platform::vbcolor::Blue;
    using platform::vbcolor::Red;
    StdCurveStyleTable = {{1, Red, charts::symbol::FilledCircle, 5},
                          {1, Blue, charts::symbol::FilledSquare, 5},
                          {2, Red, charts::symbol::None, 1}};
}

void modDDPCRStdCurveFrm::ResetStdCurveData() {
    m_StdCurveData = {};
    m_StdCurveData.StdPoints.assign(1, {});
    m_StdCurveData.UnknownPoints.assign(1, {});
    m_StdCurveData.LineEndPoints.assign(1, {});
    m_StdCurveData.NoStandards = -1;
    m_StdCurveData.NoUnknowns = -1;
}

std::int32_t modDDPCRStdCurveFrm::curveUnits() {
    // The unit of the dye layer's first active well stands for the whole curve.
    std::int32_t dyeCode = 0;
    analysis::modDAUtils::DyeLayerToDyeCode(dyeCode, analyst_.State().DataAnalysis.DyeLayer);
    std::int16_t count = 0;
    std::vector<std::int16_t> positions;
    analyst_.GetSDLActiveWellInfoListAnalysis(count, positions, 0);
    opticaldata::PSDocRec plate;
    analyst_.QueryODMasterRecPSDocRec(plate);
    const std::int16_t first = common::detail::At(positions, 0);
    return platesetup::modPSUtils2::GetWellSampleQuantityCodeForDyeLayer(
        common::detail::At(plate.WellInfos, first), dyeCode);
}

std::int32_t modDDPCRStdCurveFrm::CreateStdCurve(bool showMessages) {
    ResetStdCurveData();
    // A failure here is overwritten by the build's own status.
    common::Trapped("CreateStdCurve", [&] {
        m_StdCurveData.QuantityUnits = curveUnits();
        return 0;
    });
    const std::int32_t status = common::Trapped("CreateStdCurve", [&] {
        return sc::CreateStdCurve(
            analyst_, m_StdCurveData, showMessages, coordinator_.GetDAFluorName(),
            [this](const analysis::PCRStdCurveDataRec& data) { coordinator_.AcceptUknQuantityData(data); });
    });
    if (status != 0) return status;
    analysis::PCRStdCurveRec curve;
    analyst_.QueryPCRStdCurveRec(curve);
    return drawCurve(curve);
}

std::int32_t modDDPCRStdCurveFrm::drawCurve(const analysis::PCRStdCurveRec& curve) {
    // Every drawing step runs; the last failure is the answer.
    std::int32_t status = 0;
    auto step = [&](auto&& body) {
        const std::int32_t failure = common::Trapped("CreateStdCurve", [&] {
            body();
            return 0;
        });
        if (failure != 0) status = failure;
    };
    charts::RepaintBatch batch(oc2dPCRStdCurve);
    step([&] {
        // Recreated, never appended to.
        oc2dPCRStdCurve.SetSeriesCount(0);
        oc2dPCRStdCurve.SetSeriesCount(3);
        for (std::int32_t n = 1; n <= 3; ++n) {
            const StdCurveStyleRec& style = common::detail::At(StdCurveStyleTable, n - 1);
            oc2dPCRStdCurve.SetPointCount(n, 0);
            oc2dPCRStdCurve.SetSeriesLineColor(n, style.Color);
            oc2dPCRStdCurve.SetSeriesLinePattern(n, style.LinePattern);
            oc2dPCRStdCurve.SetSeriesSymbolShape(n, style.SymbolShape);
            oc2dPCRStdCurve.SetSeriesSymbolSize(n, style.SymbolSize);
            oc2dPCRStdCurve.SetSeriesSymbolColor(n, style.Color);
        }
    });
    step([&] { ModifyActionMap(); });
    step([&] {
        analysis::StdCurvePlotRangeRec range;
        sc::DetermineStdCurvePlotRange(range, m_StdCurveData);
        m_StdCurvePlotRange = ToZoomRange(range);
        SaveStdCurveHomeRange();
    });
    step([&] {
        charts::modChartAutoScale::DetermineTickSpacingStdCurve(m_audtStdCurveTickSpacing,
                                                                m_StdCurvePlotRange);
    });
    step([&] {
        ApplyStdCurveAxisRange();
        ApplyStdCurveTickSpacing();
    });
    analysis::StdCurveChartTexts texts;
    step([&] {
        sc::DisplayStdCurveXAxisTitle(texts, m_StdCurveData.QuantityUnits);
        oc2dPCRStdCurve.SetAxisTitle(ChartAxis::X, texts.XAxisTitle);
    });
    step([&] {
        sc::DisplayStdCurveEquation(texts, curve);
        oc2dPCRStdCurve.HeaderTitle = texts.EquationCaption;
    });
    step([&] { LoadStdCurveChartData(); });
    step([&] {
        const protocol::CGradientTemp* gradient = nullptr;
        if (coordinator_.SelectGBCurrentReading(data_.gbPerRowSetpoints)) {
            gradient = data_.gbPerRowSetpoints.SelectedGradientTemp();
            if (gradient != nullptr && !(gradient->Span() > 0)) gradient = nullptr;
        }
        std::optional<GradientStepRowTemps> rows;
        if (gradient != nullptr) rows.emplace(*gradient);
        if (sc::LoadPCRStdCurveGRRList(PCRStdCurveGRRList, m_StdCurveData, rows ? &*rows : nullptr)) {
            DisplayPCRStdCurveGridData(vaspreadPCRStdCurve, PCRStdCurveGRRList);
        }
    });
    Changed.Raise();
    return status;
}

void modDDPCRStdCurveFrm::ModifyActionMap() {
    common::TrappedVoid("ModifyActionMap", [&] { ctrlLeftZooms = false; });
}

void modDDPCRStdCurveFrm::ApplyStdCurveAxisRange() {
    oc2dPCRStdCurve.SetAxisRange(ChartAxis::X, m_StdCurvePlotRange.XMin, m_StdCurvePlotRange.XMax);
    oc2dPCRStdCurve.SetAxisRange(ChartAxis::Y, m_StdCurvePlotRange.YMin, m_StdCurvePlotRange.YMax);
}

void modDDPCRStdCurveFrm::ApplyStdCurveTickSpacing() {
    oc2dPCRStdCurve.SetAxisSpacing(ChartAxis::X, common::detail::At(m_audtStdCurveTickSpacing, 0));
    oc2dPCRStdCurve.SetAxisSpacing(ChartAxis::Y, common::detail::At(m_audtStdCurveTickSpacing, 1));
}

void modDDPCRStdCurveFrm::LoadStdCurveChartData() {
    analysis::PCRStdCurveDataRec& d = m_StdCurveData;
    FillSeries(oc2dPCRStdCurve, kSeriesStandards, d.ActiveStdCount, d.StdPoints, sc::IsStdPointActive);
    FillSeries(oc2dPCRStdCurve, kSeriesUnknowns, d.ActiveUnknownCount, d.UnknownPoints,
               sc::IsUnknownPointActive);
    FillSeries(oc2dPCRStdCurve, kSeriesLine, 2, d.LineEndPoints, sc::IsUnknownPointActive);
}

void modDDPCRStdCurveFrm::DisplayPCRStdCurveGridData(
    platform::SpreadModel& grid, const std::vector<analysis::PCRStdCurveGridRowRec>& rows) {
    common::TrappedVoid("DisplayPCRStdCurveGridData", [&] {
        grid.SetMaxRows(static_cast<int>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const analysis::PCRStdCurveGridRowRec& e = rows[i];
            const int r = static_cast<int>(i) + 1;
            common::modTCUtilities::RowColPair pair;
            grid.SetText(0, r, common::modTCUtilities::WellNameFromIndex(pair, e.WellIndex));
            if (e.SampleType == platesetup::modPSUtils::kSampleTypeStandard)
                grid.SetText(kColumnType, r, "Standard");
            if (e.SampleType == platesetup::modPSUtils::kSampleTypeUnknown)
                grid.SetText(kColumnType, r, "Unknown");
            grid.SetText(2, r, e.SampleId);
            grid.SetText(3, r, std::to_string(e.ReplicateNumber));
            if (e.ThresholdCrossed != 0) {
                const bool group = e.ReplicateCount > 1;
                grid.SetText(4, r, Format(e.Ct, "0.00"));
                grid.SetText(5, r, Format(e.LogQuantity, "0.000"));
                grid.SetText(6, r, Format(e.Quantity, "0.00E+00"));
                grid.SetText(7, r, Format(e.MeanQuantity != 0 ? e.MeanQuantity : e.Quantity, "0.00E+00"));
                grid.SetText(8, r, group ? Format(e.SDQuantity, "0.00E+00") : "N/A");
                grid.SetText(9, r, Format(e.MeanCt != 0 ? e.MeanCt : e.Ct, "0.00"));
                grid.SetText(10, r, group ? Format(e.SDCt, "0.00E+00") : "N/A");
            } else {
                for (int c = 4; c <= 10; ++c) grid.SetText(c, r, "N/A");
            }
            grid.SetText(11, r, e.GradientTemp > 0.1f ? Format(e.GradientTemp, "0.0") : "");
        }
    });
}

// ---- the chart's events ----

void modDDPCRStdCurveFrm::oc2dPCRStdCurve_Click() {
    common::TrappedVoid("oc2dPCRStdCurve_Click", [&] {
        if (data_.bStandardCurveAxisZoomFlag) return;
        common::TrappedVoid("oc2dPCRStdCurve_Click", [&] { PickStdCurvePoint(); });
        if (m_lStdCurvePickSeries >= 1 && m_lStdCurvePickPoint >= 1 && (m_iStdCurveShift & kShiftBits) == 0) {
            SetStdCurveGridActiveCell();
        }
    });
}

void modDDPCRStdCurveFrm::oc2dPCRStdCurve_KeyDown(std::int16_t keyCode, std::int16_t shift) {
    common::TrappedVoid("oc2dPCRStdCurve_KeyDown", [&] {
        if (keyCode == kKeyZ && shift == kShiftCtrlOnly && data_.bStandardCurveAxisZoomFlag)
            ZoomOutStdCurve();
    });
}

void modDDPCRStdCurveFrm::oc2dPCRStdCurve_KeyPress(std::int16_t keyAscii) {
    common::TrappedVoid("oc2dPCRStdCurve_KeyPress", [&] {
        if (keyAscii == 'r' || keyAscii == 'R') RestoreStdCurveGraph();
    });
}

void modDDPCRStdCurveFrm::oc2dPCRStdCurve_KeyUp(std::int16_t keyCode, std::int16_t shift) {
    common::TrappedVoid("oc2dPCRStdCurve_KeyUp", [&] { StdCurveKeyUp(keyCode, shift); });
}

void modDDPCRStdCurveFrm::oc2dPCRStdCurve_MouseDown(std::int16_t button, std::int16_t shift, double x,
                                                    double y) {
    common::TrappedVoid("oc2dPCRStdCurve_MouseDown", [&] { StdCurveMouseDown(button, shift, x, y); });
}

void modDDPCRStdCurveFrm::oc2dPCRStdCurve_PlotAreaModify(bool unchanged) {
    common::TrappedVoid("oc2dPCRStdCurve_PlotAreaModify", [&] { m_bStdCurvePlotAreaChanged = !unchanged; });
}

void modDDPCRStdCurveFrm::oc2dPCRStdCurve_ZoomAxisModify(double xMin, double xMax, double yMin, double yMax) {
    common::TrappedVoid("oc2dPCRStdCurve_ZoomAxisModify", [&] {
        data_.bStandardCurveAxisZoomFlag = true;
        m_StdCurvePlotRange = {xMin, xMax, yMin, yMax};
        ApplyStdCurveAxisRange();
    });
}

// ---- interaction ----

void modDDPCRStdCurveFrm::PickStdCurvePoint() {
    const charts::NearestPoint nearest = charts::FindNearestPoint(
        oc2dPCRStdCurve, *coordinates_,
        {static_cast<double>(m_lStdCurvePixelX), static_cast<double>(m_lStdCurvePixelY)}, charts::kFocusXY);
    m_lStdCurvePickSeries = nearest.series;
    m_lStdCurvePickPoint = nearest.point;
}

void modDDPCRStdCurveFrm::SetStdCurveGridActiveCell() {
    common::TrappedVoid("SetStdCurveGridActiveCell", [&] {
        std::int32_t row = 0;
        if (sc::QueryPointListIndex(row, PCRStdCurveGRRList, {m_lStdCurvePickSeries, m_lStdCurvePickPoint}) ==
            0) {
            vaspreadPCRStdCurve.SetActiveCell(kColumnType, row);
        }
    });
}

void modDDPCRStdCurveFrm::StdCurveKeyUp(std::int16_t keyCode, std::int16_t shift) {
    if (keyCode == kKeyZ && shift == kShiftCtrlOnly && data_.bStandardCurveAxisZoomFlag) ZoomOutStdCurve();
    m_iStdCurveShift = shift;
}

void modDDPCRStdCurveFrm::StdCurveMouseDown(std::int16_t button, std::int16_t shift, double x, double y) {
    if (button != 1) {
        m_iStdCurveShift = 0;
        return;
    }
    common::Silently([&] {
        m_lStdCurvePixelX = static_cast<std::int32_t>(std::lround(x));
        m_lStdCurvePixelY = static_cast<std::int32_t>(std::lround(y));
    });
    m_iStdCurveShift = shift;
}

void modDDPCRStdCurveFrm::ZoomOutStdCurveX() {
    ZoomOutAxis(m_StdCurvePlotRange.XMin, m_StdCurvePlotRange.XMax, m_StdCurveHomeRange.XMin,
                m_StdCurveHomeRange.XMax, m_StdCurveZoomStep.XMin, m_StdCurveZoomStep.XMax);
}

void modDDPCRStdCurveFrm::ZoomOutStdCurveY() {
    ZoomOutAxis(m_StdCurvePlotRange.YMin, m_StdCurvePlotRange.YMax, m_StdCurveHomeRange.YMin,
                m_StdCurveHomeRange.YMax, m_StdCurveZoomStep.YMin, m_StdCurveZoomStep.YMax);
}

void modDDPCRStdCurveFrm::TestStdCurveFullExtent() {
    if (m_StdCurveZoomStep == m_StdCurveHomeRange) {
        data_.bStandardCurveAxisZoomFlag = false;
        mnuDataQRestoreGraph.enabled = false;
    }
}

void modDDPCRStdCurveFrm::ZoomOutStdCurve() {
    ZoomOutStdCurveX();
    ZoomOutStdCurveY();
    TestStdCurveFullExtent();
    StoreStdCurveZoomRange();
    charts::modZoomUtils::DetermineTickSpacingAD(m_audtStdCurveTickSpacing, m_StdCurvePlotRange);
    ApplyStdCurveAxisRange();
    ApplyStdCurveTickSpacing();
}

void modDDPCRStdCurveFrm::RestoreStdCurveGraph() {
    if (!data_.bStandardCurveAxisZoomFlag) return;
    RestoreStdCurveHomeRange();
    charts::modChartAutoScale::DetermineTickSpacingStdCurve(m_audtStdCurveTickSpacing, m_StdCurvePlotRange);
    ApplyStdCurveAxisRange();
    ApplyStdCurveTickSpacing();
    mnuDataQRestoreGraph.enabled = false;
    data_.bStandardCurveAxisZoomFlag = false;
}

// ---- the pop-up menu ----

void modDDPCRStdCurveFrm::SetStdCurvePopupMenuState() {
    mnuDataQCopyGraph.enabled = true;
    mnuDataQPrintData.enabled = true;
    mnuDataQPrintGraph.enabled = true;
    mnuDataQRestoreGraph.checked = !m_bStdCurvePlotAreaChanged;
    mnuDataQRestoreGraph.enabled = m_bStdCurvePlotAreaChanged;
    if (data_.bStandardCurveAxisZoomFlag) {
        mnuDataQRestoreGraph.checked = false;
        mnuDataQRestoreGraph.enabled = true;
    }
}

void modDDPCRStdCurveFrm::ShowStdCurveFooter(bool show) {
    footer.FontSize = kFooterFontSize;
    footer.Shown = show;
    footer.Text = sc::GenStdCurveTitle(analyst_);
    Changed.Raise();
}

void modDDPCRStdCurveFrm::CopyStdCurveGraph() {
    common::TrappedVoid("CopyStdCurveGraph", [&] {
        ShowStdCurveFooter(true);
        common::ScopeExit hide([&] { ShowStdCurveFooter(false); });
        output_->CopyGraph();
    });
}

void modDDPCRStdCurveFrm::PrintStdCurveGraph() {
    common::TrappedVoid("PrintStdCurveGraph", [&] {
        ShowStdCurveFooter(true);
        common::ScopeExit hide([&] { ShowStdCurveFooter(false); });
        // The view prints the axis numbers at 6 points and gives both axes the Y axis's size back.
        common::modUserMsg::AdviseUserPrintOutcome(output_->Print(charts::PrintJob::Graph));
    });
}

std::string modDDPCRStdCurveFrm::PrintoutName(charts::PrintJob job) const {
    // The threshold cycles, and so the curve, differ from one analysis mode to the
    // next: each mode's printouts are kept apart, as the amplification window's are.
    const std::string mode =
        analysis::modDAUtils::PCRAnalysisModeName(analyst_.State().DataAnalysis.AnalysisMode);
    const char* kind = job == charts::PrintJob::Data ? "Standard Curve Data" : "Standard Curve Graph";
    return platform::paths::PrintoutName(analyst_.Record().FilePath, mode.empty() ? kind : mode + " " + kind);
}

void modDDPCRStdCurveFrm::PrintStdCurveData() {
    common::TrappedVoid("PrintStdCurveData", [&] {
        const std::string title = sc::GenStdCurveTitle(analyst_);
        vaspreadPCRStdCurve.print = charts::GridPrintSettings(title, vaspreadPCRStdCurve.print.orientation,
                                                              PrintoutName(charts::PrintJob::Data));
        common::modUserMsg::AdviseUserPrintOutcome(output_->Print(charts::PrintJob::Data));
    });
}

}  // namespace dataanalysis
