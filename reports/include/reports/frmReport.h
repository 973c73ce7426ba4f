// The Report Viewer window without a display, and the report entry that builds a
// report of a kind, configures the viewer and shows it modally.
#pragma once

#include "common/report_data.h"
#include "common/roles.h"
#include "reports/ReportDialog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reports {

class frmReport {
public:
    explicit frmReport(ReportPrinter* printer = nullptr, ReportPrintDialogs* dialogs = nullptr);
    ~frmReport();
    frmReport(const frmReport&) = delete;
    frmReport& operator=(const frmReport&) = delete;

    static constexpr const char* kCaption = "Report Viewer";

    void Form_Initialize() { m_bUnloading = false; }
    void Form_Load();
    void Form_Unload();
    void Report_Exception(std::int32_t number, const std::string& source, const std::string& description);

    // The viewer asked to close (the user answered Yes to "Cancel Report Dialog?").
    bool UnloadRequested() const { return unloadRequested_; }
    bool Unloading() const { return m_bUnloading; }

    ReportDialog Report;

private:
    bool m_bUnloading = false;
    bool unloadRequested_ = false;
    int exceptionConnection_ = 0;
};

// The report kinds of the analysis windows.
enum ReportType : std::int32_t {
    kPCRAllelicDiscrimination = 0,
    kPCRQuantification = 1,
    kPCRStandardCurve = 2,
    kMeltCurve = 4,
    kSummarizedResults = 5,
    kEndPointAnalysis = 7,
};

// The builders that fill a report's data collection.
enum class ReportBuilder {
    RunHeader,
    ExcludedWells,
    ModifiedWells,
    AD,
    ADChart,
    PCRAnalysisParams,
    BaselineThreshold,
    AmpCycleChart,
    ThresholdCycle,
    StdCurve,
    MeltCurve,
    ViewData,
    EndPointAnalysis,
};

// What the report entry needs of the analysis windows and the program.
class ReportSources {
public:
    virtual ~ReportSources() = default;
    // A baseline-subtracted analysis with a computed threshold.
    virtual bool IsThresholdReady() = 0;
    // The data holds readings of the PCR cycles.
    virtual bool HasPCRReadings() = 0;
    // The View/Save Data tab: its selected view, the width (twips) of the grid it
    // copied for the report, and showing its sheet again afterwards.
    virtual std::int16_t SelectedView() = 0;
    // The melt window's view as its printouts name it ("Melt Curve" or "Melt Peak").
    virtual std::string MeltView() = 0;
    virtual std::int32_t DataGridWidth() = 0;
    virtual void ShowDataSheetAgain() = 0;
    virtual void SetMousePointer(std::int16_t pointer) = 0;
    // Adds one builder's fields; failures go to the caller.
    virtual void Collect(ReportBuilder builder, common::ReportDataCollection& data) = 0;
};

// The program's windows around the viewer.
class ReportViewerHost {
public:
    virtual ~ReportViewerHost() = default;
    // Shows the viewer modally and returns when the user has closed it.
    virtual void ShowModal(frmReport& viewer) = 0;
    // The face name of the navigation bar's font.
    virtual std::string NavigationFontName() = 0;
};

// No window to show a report in: the report is built and dropped.
class ReportViewerNotShown final : public ReportViewerHost, public common::NullRole {
public:
    void ShowModal(frmReport&) override {}
    std::string NavigationFontName() override { return {}; }
};

namespace modReport {

// The kind's caption, template folder (under the program folder) and sorting.
struct ReportKindSetup {
    std::string caption;
    std::string folder;
    bool sorting = false;
    std::vector<ReportBuilder> builders;
};
// Nothing for an undefined kind.
std::optional<ReportKindSetup> SetupOfKind(std::int32_t reportType, ReportSources& sources);

// The name a printout of the report is proposed as (paths::PrintoutName): its data
// file and kind, with what sets it apart from the file's other reports of that kind.
std::string ReportPrintoutName(std::int32_t reportType, const ReportKindSetup& kind,
                               const common::ReportDataCollection& data, ReportSources& sources);

void ShowReportViewer(std::int32_t reportType, ReportSources& sources, ReportViewerHost& host,
                      ReportPrinter* printer = nullptr, ReportPrintDialogs* dialogs = nullptr);

}  // namespace modReport

}  // namespace reports
