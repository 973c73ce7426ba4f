/*
 * Prepares the report viewer for one kind of report, shows it modally and closes it again.
 * ShowReportViewer leads: it loads the form, has SetupOfKind choose the caption, template folder,
 * sorting and builders, lets those builders fill one data collection in order, and hands that to
 * the report control after the other settings. Errors raised by the control arrive in
 * Report_Exception, where a "Yes" only marks the form for closing; the guarded set-up steps and
 * the final showing look at that mark first.
 */
#include "reports/frmReport.h"

#include <functional>

#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/scope_guard.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <cmath>

namespace reports {

namespace {
std::int32_t inches(const ReportDialog& report, double count) {
    // Rounds to the nearest twip: 0.25 inch at 1440 twips to the inch gives 360.
    return static_cast<std::int32_t>(std::lround(report.TwipsPerInch() * count));
}
}  // namespace

frmReport::frmReport(ReportPrinter* printer, ReportPrintDialogs* dialogs) : Report(printer, dialogs) {
    // Connected before the properties are initialized, so that an error raised during that step
    // already reaches Report_Exception. The handler captures this, which is why the destructor
    // disconnects it.
    exceptionConnection_ = Report.Exception.Connect(
        [this](std::int32_t n, const std::string& s, const std::string& d) { Report_Exception(n, s, d); });
    Report.UserControl_InitProperties();
    Form_Initialize();
}

frmReport::~frmReport() {
    Report.Exception.Disconnect(exceptionConnection_);
}

void frmReport::Form_Load() {
    // A form that has begun to unload is not set up again.
    if (m_bUnloading) return;
    common::TrappedVoid("frmReport.Form_Load", [&] {
        Report.SetVerboseErrors(true);
        Report.SetLeftMargin(inches(Report, 0.5));
        Report.SetRightMargin(inches(Report, 0.5));
        Report.SetOrientation(1);
        // These are the form's general settings. ShowReportViewer sets the template default,
        // template folder, caption and sorting again for the kind it shows, so it must call
        // Form_Load first.
        Report.SetTemplateDefault("");
        Report.SetTemplatePath(platform::paths::ReportTemplatesFolder());
        Report.SetTemplateExtension("rtf");
        Report.SetSaveDefault("Report");
        Report.SetSavePath(platform::paths::Join(platform::paths::UserFolder(), "Report Files"));
        Report.SetCmdPrintVisible(true);
        Report.SetCmdSaveVisible(true);
        Report.SetCmdPrintSetupVisible(true);
        Report.SetReportNameListVisible(true);
        Report.SetSortDataByVisible(false);
        Report.SetCaption("");
        Report.SetLocked(true);
        Report.SetBackColor(0xC0C0C0);
    });
}

void frmReport::Form_Unload() {
    common::Silently([&] {
        // The mark goes up before Terminate, so the form counts as unloading even while, or after,
        // that call fails.
        m_bUnloading = true;
        Report.Terminate();
    });
}

void frmReport::Report_Exception(std::int32_t number, const std::string& source,
                                 const std::string& description) {
    // The same split as in ReportDialog::RaiseReportException, offsets 1 to 65534 being object
    // errors; keep the two ranges alike, or the log and the message will name one error
    // differently.
    const std::int64_t objectNumber = static_cast<std::int64_t>(number) - ReportDialog::kObjectErrorBase;
    std::string line = "Report Viewer Error = ";
    line += objectNumber >= 1 && objectNumber <= 65534 ? "(Object Error) " + std::to_string(objectNumber)
                                                       : "(VB Error) " + std::to_string(number);
    if (!source.empty()) line += " in " + source;
    // Logged before the question is asked, so the record exists whatever the user answers.
    common::AddDiagnosticLine(line);
    if (!description.empty()) common::AddDiagnosticLine(description);
    int answer = platform::Ui().MsgBox(
        "Cancel Report Dialog?", platform::mb::YesNo + platform::mb::Exclamation, "Report Dialog Error");
    // The form is not closed here, since the control is still in the middle of raising its event.
    // ShowReportViewer acts on the mark once control is back with it.
    if (answer == platform::mb::IdYes)
        unloadRequested_ = true;
    else if (answer != platform::mb::IdNo)
        platform::Ui().MsgBox("Unexpected error", platform::mb::Critical, "Error");
}

namespace modReport {

// Answers the caption, the template folder below the templates root, whether sorting is offered,
// and the builders in the order they are to run. An unknown type gives no setup, which the caller
// must check.
std::optional<ReportKindSetup> SetupOfKind(std::int32_t reportType, ReportSources& sources) {
    using B = ReportBuilder;
    const std::vector<B> common = {B::RunHeader, B::PCRAnalysisParams, B::ExcludedWells, B::ModifiedWells};
    switch (reportType) {
        case kPCRAllelicDiscrimination:
            return ReportKindSetup{"PCR Allelic Discrimination",
                                   "PCR Allelic Discrimination",
                                   true,
                                   {B::RunHeader, B::AD, B::ADChart}};
        case kPCRQuantification: {
            // Asked once, so that folder, sorting and builders agree. When ready, the four common
            // builders grow to seven; otherwise only the chart is added, making five, and sorting
            // stays off.
            bool ready = sources.IsThresholdReady();
            ReportKindSetup k{
                "PCR Quantification",
                ready ? "PCR Quantification/Baseline Subtracted" : "PCR Quantification/Background Subtracted",
                ready, common};
            k.builders.push_back(B::AmpCycleChart);
            if (ready) k.builders.insert(k.builders.end(), {B::BaselineThreshold, B::ThresholdCycle});
            return k;
        }
        case kPCRStandardCurve: {
            ReportKindSetup k{"PCR Standard Curve", "PCR Standard Curve", true, common};
            k.builders.insert(k.builders.end(), {B::BaselineThreshold, B::AmpCycleChart, B::StdCurve});
            return k;
        }
        case kMeltCurve: {
            ReportKindSetup k{
                "Melt Curve",
                "Melting Curve/Melt Data Only",
                false,
                {B::RunHeader, B::MeltCurve, B::PCRAnalysisParams, B::ExcludedWells, B::ModifiedWells}};
            // Without PCR readings the threshold is not asked for, and the melt-only folder stays
            // with five builders and no sorting. With readings and a ready threshold there are
            // eight.
            if (sources.HasPCRReadings()) {
                k.builders.push_back(B::AmpCycleChart);
                bool ready = sources.IsThresholdReady();
                k.sorting = ready;
                k.folder =
                    ready ? "Melting Curve/Baseline Subtracted" : "Melting Curve/Background Subtracted";
                if (ready) k.builders.insert(k.builders.end(), {B::BaselineThreshold, B::ThresholdCycle});
            }
            return k;
        }
        case kSummarizedResults: {
            std::int16_t view = sources.SelectedView();
            // Only views 1 and 4 count as analyzed; they select the other template folder and add
            // the baseline data.
            bool analysed = view == 1 || view == 4;
            ReportKindSetup k{"Summarized Results",
                              analysed ? "View Data/Analyzed" : "View Data/Not Analyzed", false, common};
            k.builders.push_back(B::ViewData);
            if (analysed) k.builders.push_back(B::BaselineThreshold);
            return k;
        }
        case kEndPointAnalysis: {
            ReportKindSetup k{"End Point Analysis", "End Point Analysis", true, common};
            k.builders.push_back(B::EndPointAnalysis);
            return k;
        }
        default:
            return std::nullopt;
    }
}

// The name is read from the collected data, so this must run after the builders. A missing field,
// or one that is not a string, counts as empty and is left out of the name.
std::string ReportPrintoutName(std::int32_t reportType, const ReportKindSetup& kind,
                               const common::ReportDataCollection& data, ReportSources& sources) {
    const auto text = [&](const char* field) {
        const common::ReportValue* v =
            data.Find(field + std::string(common::ReportDataCollection::kDataExtension));
        return v && v->Type() == common::VarType::String ? v->TextValue() : std::string();
    };
    // Printouts of two data files, two kinds of report of one, or one kind in two
    // analysis modes or views are proposed apart, as the windows' own printouts are.
    std::vector<std::string> parts;
    if (reportType == kPCRQuantification || reportType == kMeltCurve || reportType == kPCRStandardCurve ||
        reportType == kSummarizedResults)
        parts.push_back(text("BaselineType"));
    if (reportType == kSummarizedResults) parts.push_back(text("VDView"));
    // The melt view replaces the caption when there is one; otherwise the caption is used.
    const std::string view = reportType == kMeltCurve ? sources.MeltView() : std::string();
    parts.push_back(view.empty() ? kind.caption : view);
    std::string name;
    // The separator goes in only once the name has text, so an empty first part leaves no leading
    // space: "" and "Melt Curve" give "Melt Curve Report".
    for (const std::string& part : parts)
        if (!part.empty()) name += (name.empty() ? "" : " ") + part;
    return platform::paths::PrintoutName(text("OPDFileName"), name + " Report");
}

void ShowReportViewer(std::int32_t reportType, ReportSources& sources, ReportViewerHost& host,
                      ReportPrinter* printer, ReportPrintDialogs* dialogs) {
    sources.SetMousePointer(11);
    // The pointer comes back also when a builder fails and the failure goes up.
    common::ScopeExit normalPointer([&] { sources.SetMousePointer(0); });
    // The View/Save Data sheet that its report handler hid is shown again on every path.
    bool sheetHidden = reportType == kSummarizedResults;
    // The flag drops before the call, so the sheet is shown once even though the guard calls this
    // again at the end.
    auto showSheet = [&] {
        if (!sheetHidden) return;
        sheetHidden = false;
        sources.ShowDataSheetAgain();
    };
    common::ScopeExit sheetShown(showSheet);
    // Declared after both guards, so the viewer is destroyed before the sheet guard and the
    // pointer guard run.
    frmReport viewer(printer, dialogs);
    viewer.Form_Load();
    ReportDialog& report = viewer.Report;
    report.SetLeftMargin(inches(report, 0.5));
    report.SetRightMargin(inches(report, 0.5));
    report.SetOrientation(1);
    report.SetTemplateDefault("Blank");
    // The font is copied and only its name changed, so size and style stay as the control had
    // them.
    ReportFont font = report.Font();
    font.name = host.NavigationFontName();
    report.SetFont(font);

    std::optional<ReportKindSetup> kind = SetupOfKind(reportType, sources);
    if (!kind) {
        platform::Ui().MsgBox("Unrecognized report type: " + std::to_string(reportType),
                              platform::mb::Exclamation);
        return;
    }
    auto data = std::make_shared<common::ReportDataCollection>();
    // The builders share one collection and run in the order SetupOfKind gave them.
    for (ReportBuilder builder : kind->builders) sources.Collect(builder, *data);
    // A "Yes" to "Cancel Report Dialog?" while the report is being set up ends the
    // set-up there: the viewer is closed before it is ever shown.
    auto setUp = [&](const std::function<void()>& setting) {
        // The mark is read anew before each guarded step, because the step before may have raised
        // an error and brought up the question.
        if (!viewer.UnloadRequested()) setting();
    };
    setUp([&] { report.SetCaption(kind->caption); });
    report.SetPrintName(ReportPrintoutName(reportType, *kind, *data, sources));
    setUp([&] {
        report.SetTemplatePath(platform::paths::Join(platform::paths::ReportTemplatesFolder(), kind->folder));
    });
    setUp([&] { report.SetSortDataByVisible(kind->sorting); });
    setUp([&] { report.SetEnableSortData(kind->sorting); });
    if (reportType == kSummarizedResults) {
        // The margins must be narrowed before the width is compared below. On a 12240 page with
        // borders no wider than the margins, 360 at each side leaves 11520 twips; a wider grid
        // turns the page to landscape, where 15120 fit.
        setUp([&] { report.SetLeftMargin(inches(report, 0.25)); });
        setUp([&] { report.SetRightMargin(inches(report, 0.25)); });
        setUp([&] {
            if (sources.DataGridWidth() > report.LineWidth()) report.SetOrientation(2);
        });
        setUp([&] { report.SetDataCollection(data); });
        // The sheet returns once the data is handed over, before the modal viewer opens, rather
        // than waiting for the guard.
        showSheet();
    } else {
        setUp([&] { report.SetDataCollection(data); });
    }
    if (!viewer.UnloadRequested()) host.ShowModal(viewer);
    // The viewer may already have unloaded itself while it was shown; the check keeps Terminate
    // from being called a second time.
    if (!viewer.Unloading()) viewer.Form_Unload();
    // The shared printer goes back to portrait (the viewer's control is gone).
    if (reportType == kSummarizedResults && printer && printer->PrinterCount() > 0)
        printer->SetOrientation(1);
}

}  // namespace modReport

}  // namespace reports
