/*
 * Answers the questions report code asks about the current analysis by forwarding each one to the
 * window, analyst, coordinator or grid that holds the answer. ShowReportViewer and Collect pass
 * this object on to modReport, which is how the report builders reach the other methods. Each call
 * reads the program's present state, as no answer is kept here between calls.
 */
#include "app/program_reports.h"

#include "analysis/amp_analysis.h"
#include "platform/vbdate.h"
#include "reports/report_builders.h"

namespace app {

void ProgramReports::ShowReportViewer(std::int32_t reportType) {
    reports::modReport::ShowReportViewer(reportType, *this, *host_, printer_, dialogs_);
}

bool ProgramReports::IsThresholdReady() {
    // Both are asked, the first first.
    const bool computable = analysis::modDAUtils::IsPCRThresholdComputable(w_.analyst.State());
    // Kept in a local of its own, since a direct && would skip this query whenever the first one
    // gave false.
    const bool available = analysis::modDAUtils::IsPCRThresholdAvailable(w_.analyst.State());
    return computable && available;
}

bool ProgramReports::HasPCRReadings() {
    return w_.analyst.QueryODMasterRecQCDataCount(w_.analyst.QueryODMasterRecHead()) != 0;
}

std::int16_t ProgramReports::SelectedView() {
    return w_.data.QueryVDSelectedView();
}

std::int32_t ProgramReports::DataGridWidth() {
    return pictures_->ViewDataGridWidth();
}

void ProgramReports::ShowDataSheetAgain() {
    w_.data.vaSpreadDAQuantitiesIDsVisible = true;
    // Raised after the flag is set, so a handler that reads the flag finds it already true.
    w_.data.Changed.Raise();
}

void ProgramReports::SetMousePointer(std::int16_t pointer) {
    w_.amplification.SetMousePointer(pointer);
}

void ProgramReports::Collect(reports::ReportBuilder builder, common::ReportDataCollection& data) {
    reports::modReport::CollectReportData(builder, *this, *pictures_, data);
}

double ProgramReports::Today() {
    platform::vb::DateParts today = platform::vb::LocalDateParts(w_.clock.WallSeconds());
    // Clearing the time leaves local midnight, so 14:30:05 and 09:00:00 on one day give the same
    // serial.
    today.hour = today.minute = today.second = 0;
    return platform::vb::DateSerial(today);
}

std::string ProgramReports::StandardUnits() {
    std::string units;
    w_.coordinator.GetStandardUnits(units);
    return units;
}

void ProgramReports::GetUnitChangeForDL(std::int32_t& atRun, std::int32_t& now) {
    w_.coordinator.GetUnitChangeForDL(0, atRun, now);
}

std::string ProgramReports::FilteringParams(std::int32_t which, bool& global) {
    std::string text;
    // The boxcar width the analysis filters with; the smoothing width is the melt switch.
    const std::int16_t width = w_.camera.CameraPreferences().SubsetPopRDBaseLinePref;
    w_.coordinator.GetFilteringParams(text, width, global, which);
    return text;
}

bool ProgramReports::ReadGrid(reports::ReportGrid grid, reports::GridCells& cells) {
    switch (grid) {
        case reports::ReportGrid::ThresholdCycles:
            cells = w_.amplification.vaspreadTCC.ExportArray();
            return true;
        case reports::ReportGrid::MeltPeaks:
            cells = w_.melt.vaSpreadDDMCPeakID.ExportArray();
            return true;
        case reports::ReportGrid::StandardCurve:
            cells = w_.stdCurve.vaspreadPCRStdCurve.ExportArray();
            return true;
        case reports::ReportGrid::ModifiedWells:
            cells = w_.settings.ModifiedWellsGrid().ExportArray();
            return true;
    }
    // Reached by a value outside the four cases; cells is then left as the caller passed it.
    return false;
}

reports::AutoPeakFindCriteria ProgramReports::QueryAutoPeakFindCriteria() {
    reports::AutoPeakFindCriteria c;
    // The melt window fills 16-bit flags, so they land in locals and any nonzero value, such as
    // -1, becomes true. Note that widthMax is passed before widthMin.
    std::int16_t negative = 0, positive = 0;
    w_.melt.QueryAutoPeakFindCriteria(c.threshold, negative, positive, c.widthMax, c.widthMin);
    c.includeNegative = negative != 0;
    c.includePositive = positive != 0;
    return c;
}

}  // namespace app
