// The reports of the analysis windows: what the report entry and its builders
// read of the assembled program, and the report buttons' request. The views fill
// the pictures, the viewer's window and the printer.
#pragma once

#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/amp_passes.h"
#include "analysis/data_analyst.h"
#include "common/report_request.h"
#include "dataanalysis/frmDDThresholdParams.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/frmStdCurve.h"
#include "dataanalysis/opd_utils.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/clock.h"
#include "reports/frmReport.h"
#include "reports/report_inputs.h"

#include <string>

namespace app {

// References only, so nothing here is owned and each object named must outlive the ProgramReports
// built from it. Being an aggregate, it is filled in member order when the initialiser is
// positional, so a new member belongs at the end or every such initialiser has to change.
struct ReportedWindows {
    analysis::DataAnalyst& analyst;
    dataanalysis::modOPDUtils& coordinator;
    dataanalysis::frmData& data;
    dataanalysis::modDDPCRStdCurveFrm& stdCurve;
    amplification::frmDDPCRAmpCycle& amplification;
    meltcurve::frmDDMeltCurve& melt;
    endpoint::frmEndPointAnalysis& endPoint;
    analysis::CameraPreferencesSource& camera;
    // Held by reference, so a change of user after construction shows in the next report; it must
    // be bound to a string that lives on, not to a temporary.
    const std::string& currentUser;
    platform::Clock& clock;
    // The analysis settings window: its modified-wells page lists the post-run edits.
    dataanalysis::frmDDThresholdParams& settings;
};

// One object fills three roles: the analysis windows ask it for a report, and the report code
// reads its data and its window state back through the other two. Answers are fetched from the
// live windows at each call, not stored, so a report shows the state at the moment it is built.
class ProgramReports final : public common::ReportRequest,
                             public reports::ReportSources,
                             public reports::ReportWindows {
public:
    explicit ProgramReports(const ReportedWindows& windows) : w_(windows) {}

    // Keeps just the address. The view still owns the object and must have UnbindViews called
    // before it goes away.
    void SetPictures(reports::ReportPictures& pictures) { pictures_ = &pictures; }
    void SetHost(reports::ReportViewerHost& host) { host_ = &host; }
    // Both pointers may be null, which is also the state before the first call and after
    // UnbindViews.
    void SetPrinting(reports::ReportPrinter* printer, reports::ReportPrintDialogs* dialogs) {
        printer_ = printer;
        dialogs_ = dialogs;
    }
    // The views are gone: reports are built without pictures and not shown.
    void UnbindViews() {
        // Pictures and host go back to the member null objects instead of to nullptr, because
        // Pictures() and Host() dereference their pointers without a test.
        pictures_ = &noPictures_;
        host_ = &notShown_;
        printer_ = nullptr;
        dialogs_ = nullptr;
    }
    reports::ReportPictures& Pictures() const { return *pictures_; }
    reports::ReportViewerHost& Host() const { return *host_; }

    // The report button of an analysis window.
    void ShowReportViewer(std::int32_t reportType) override;

    // What the entry asks.
    bool IsThresholdReady() override;
    bool HasPCRReadings() override;
    std::int16_t SelectedView() override;
    std::string MeltView() override { return w_.melt.PrintoutView(); }
    std::int32_t DataGridWidth() override;
    void ShowDataSheetAgain() override;
    void SetMousePointer(std::int16_t pointer) override;
    void Collect(reports::ReportBuilder builder, common::ReportDataCollection& data) override;

    // What the builders read.
    const analysis::DataAnalyst& Analyst() override { return w_.analyst; }
    std::string CurrentUserName() override { return w_.currentUser; }
    double Today() override;
    std::string DAFluorName() override { return w_.coordinator.GetDAFluorName(); }
    std::int32_t PCRDyeLayer() override { return w_.coordinator.GetPCRDyeLayer(); }
    std::string StandardUnits() override;
    void GetUnitChangeForDL(std::int32_t& atRun, std::int32_t& now) override;
    std::string FilteringParams(std::int32_t which, bool& global) override;
    bool ReadGrid(reports::ReportGrid grid, reports::GridCells& cells) override;
    bool IsMeltCurveDataSetDisplayablePostRun(std::int32_t plotType) override {
        return w_.melt.IsMeltCurveDataSetDisplayablePostRun(plotType);
    }
    reports::AutoPeakFindCriteria QueryAutoPeakFindCriteria() override;
    std::int16_t QueryVDSelectedView() override { return w_.data.QueryVDSelectedView(); }
    // The caller's collection is passed on by reference, so whatever the end-point window writes
    // lands directly in the report's data.
    void CollectEPAReportData(common::ReportDataCollection& data) override {
        w_.endPoint.CollectEPAReportData(data);
    }

private:
    ReportedWindows w_;
    reports::NoReportPictures noPictures_;
    reports::ReportViewerNotShown notShown_;
    reports::ReportPictures* pictures_ = &noPictures_;
    reports::ReportViewerHost* host_ = &notShown_;
    // Unlike the pictures and the host, these two have no null object behind them: nullptr means
    // none is bound, so test before use.
    reports::ReportPrinter* printer_ = nullptr;
    reports::ReportPrintDialogs* dialogs_ = nullptr;
};

}  // namespace app
