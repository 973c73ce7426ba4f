// Every report kind built by its builders from an analysed plate, shown by the
// viewer and printed to PDF; the pictures come from widgets as they are drawn.
#include "WidgetReportPictures.h"
#include "fake_services.h"
#include "frmReportView.h"
#include "report_fixture.h"
#include "rich_text_qt.h"

#include "../../../platform/tests/qt/qt_app.h"
#include "../../../platform/tests/test_folder.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "reports/report_builders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfWriter>
#include <QVBoxLayout>

#include <cstdlib>

using namespace reports;
using namespace reports::testing;

namespace {

// The PDFs go under the build folder, not the test's temporary one, so they can be looked at
// afterwards. mkpath also succeeds when the folder is already there.
QString artifactFolder() {
    const QString folder = QString(PARVEX_BINARY_DIR) + "/artifacts";
    QDir().mkpath(folder);
    return folder;
}

// The program's analysis windows over the scripted plate, with widget pictures.
struct PlateSources final : ReportSources {
    // The two flags and the view are what the builders ask about; SelectedView answers from the
    // same windows object that Collect passes on.
    PlateSources(bool ready, bool pcr, std::int16_t view) : ready_(ready), pcr_(pcr) {
        windows.view = view;
        AnalysedPlate(windows);
    }
    bool IsThresholdReady() override { return ready_; }
    bool HasPCRReadings() override { return pcr_; }
    std::int16_t SelectedView() override { return windows.view; }
    std::string MeltView() override { return "Melt Curve"; }
    std::int32_t DataGridWidth() override { return pictures.ViewDataGridWidth(); }
    // Nothing is on screen here, so this and the mouse pointer call have nothing to do.
    void ShowDataSheetAgain() override {}
    void SetMousePointer(std::int16_t) override {}
    // Brings the two halves together: values come from the scripted windows, pictures from the
    // widgets.
    void Collect(ReportBuilder builder, ReportDataCollection& data) override {
        modReport::CollectReportData(builder, windows, pictures, data);
    }
    ScriptedWindows windows;
    ui::WidgetReportPictures pictures;
    bool ready_, pcr_;
};

// Prints the viewer's merged report to a PDF file; answers the pages printed.
struct PdfViewer final : ReportViewerHost {
    // Prints and returns at once instead of waiting for a user. The path must be set before the
    // report is shown. The writer is a local, so the file is finished by the time the caller
    // measures it.
    void ShowModal(frmReport& viewer) override {
        text = viewer.Report.rtbReport.Text();
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        ui::PagedDevicePrinter printer(&writer, "PDF");
        RichTextBox box;
        // Printing works on a box of its own, filled from the viewer's merged document.
        box.SetDocument(viewer.Report.rtbReport.Document());
        CEnhancedRtb rtb(&printer);
        // The margins are in twips: one inch at the sides, half an inch at top and bottom.
        rtb.Init(&box, true, viewer.Report.Orientation(), 1440, 1440, 720, 720);
        pages = rtb.PrintDocument();
    }
    std::string NavigationFontName() override { return "DejaVu Sans"; }
    QString path;
    std::string text;
    // Stays 0 if the viewer is never shown, which fails the page check.
    int pages = 0;
};

}  // namespace

TEST(ReportKindsPdf, EveryKindPrintsItsFilledBlankTemplate) {
    platform::ScopedRecordingUi ui;
    platform::testing::TempFolder dir;
    // Set before EnsureProgramFolder, so that the program folder is made under the temporary one.
    ScopedHome home(dir.path());
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    common::testing::FakeLibrary library;
    // The number is the moment in the text, as seconds since the Unix epoch in UTC.
    library.times = {{315626635, "Wed Jan  2 02:03:55 1980"}};
    QWidget container;
    container.resize(600, 300);
    // The container owns the label, and both outlive the sources made in the loop, which are
    // handed plain pointers to the label and the sheet.
    auto* chart = new QLabel("chart", &container);
    chart->resize(580, 280);
    platform::SpreadModel sheet(3, 2);
    sheet.SetText(1, 1, "A01");
    // Kind 4 runs twice, with and without threshold and PCR readings; kind 5 is the one run with
    // view 4. The name labels failures and goes into the PDF's file name.
    struct Kind {
        std::int32_t kind;
        bool ready, pcr;
        std::int16_t view;
        const char* name;
    } kinds[] = {{0, true, true, 1, "ad"},         {1, true, true, 1, "quantification"},
                 {2, true, true, 1, "stdcurve"},   {4, true, true, 1, "melt"},
                 {4, false, false, 1, "meltonly"}, {5, true, true, 4, "viewdata"},
                 {7, true, true, 1, "endpoint"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        PlateSources sources(k.ready, k.pcr, k.view);
        // One label stands in for all three charts.
        for (ReportChart c : {ReportChart::Amplification, ReportChart::StandardCurve, ReportChart::Melt})
            sources.pictures.SetChart(c, chart);
        sources.pictures.SetViewDataSheet(&sheet);
        PdfViewer viewer;
        viewer.path = artifactFolder() + "/report_" + k.name + ".pdf";
        // A PDF left by an earlier run would otherwise satisfy the size check.
        QFile::remove(viewer.path);
        modReport::ShowReportViewer(k.kind, sources, viewer);
        EXPECT_GE(viewer.pages, 1);
        EXPECT_GT(QFile(viewer.path).size(), 1000);
        // Finding the name after the tab shows that the template's field was filled in.
        EXPECT_NE(viewer.text.find("Printed by:\tAnn"), std::string::npos) << viewer.text;
        // The recorder spans the whole loop, so a box raised by one kind also fails the kinds
        // after it.
        EXPECT_TRUE(ui.ui.boxes.empty());
    }
}

TEST(WidgetReportPictures, ChartsAndTheSheetArePicturedAsDrawn) {
    QWidget container;
    container.resize(400, 200);
    auto* layout = new QVBoxLayout(&container);
    auto* chart = new QLabel("chart");
    layout->addWidget(chart);
    // Showing the container applies the layout, which gives the chart its real size.
    container.show();
    ui::WidgetReportPictures pictures;
    // A chart that was not set gives no picture and width 0, not an error.
    EXPECT_EQ(pictures.ChartPicture(ReportChart::Melt), nullptr);
    EXPECT_EQ(pictures.ContainerWidth(ReportChart::Melt), 0);
    pictures.SetChart(ReportChart::StandardCurve, chart);
    // Widths are answered in twips at 15 to the pixel, so 400 pixels give 6000. The width is that
    // of the chart's parent, though only the chart was handed over.
    EXPECT_EQ(pictures.ContainerWidth(ReportChart::StandardCurve), 400 * 15);
    pictures.SetContainerWidth(ReportChart::StandardCurve, 11055);
    // 11055 / 15 = 737 pixels: setting the width resizes the real widget.
    EXPECT_EQ(container.width(), 737);
    const auto picture = pictures.ChartPicture(ReportChart::StandardCurve);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->png.substr(1, 3), "PNG");
    // The picture is of the chart alone, so its width is compared with the label's and not the
    // container's.
    EXPECT_EQ(picture->widthPx, chart->width());

    EXPECT_EQ(pictures.ViewDataGridPicture(), nullptr);
    platform::SpreadModel sheet(4, 3);
    pictures.SetViewDataSheet(&sheet);
    const auto grid = pictures.ViewDataGridPicture();
    ASSERT_NE(grid, nullptr);
    EXPECT_GT(grid->widthPx, 0);
    // The grid's width follows from its picture, by the same 15 twips to the pixel.
    EXPECT_EQ(pictures.ViewDataGridWidth(), grid->widthPx * 15);
}
