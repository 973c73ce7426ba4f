/*
 * Checks reports from the document up to the windows that show them. The first tests turn a rich
 * text document into a Qt one or print it to PDF, and compare positions and page counts. The later
 * ones merge data into a template, through the report control and then through the modal viewer,
 * and read the result back from the text box. Files go to a temporary folder that each test makes
 * for itself, while the pictures are kept in the build's artifacts folder.
 */
#include "ReportDialogView.h"
#include "frmReportView.h"
#include "rich_text_qt.h"

#include "../../../platform/tests/qt/qt_app.h"
#include "../../../platform/tests/test_folder.h"
#include "platform/paths.h"
#include "reports/rtf.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <fstream>
#include <sstream>

using namespace reports;
using common::ReportDataCollection;
using common::ReportValue;

namespace {

// Read in binary mode so that the bytes reach the RTF reader unchanged. A file that cannot be
// opened gives an empty string.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(PARVEX_SOURCE_DIR) + "/reports/tests/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QString artifacts() {
    const QString folder = QString(PARVEX_BINARY_DIR) + "/artifacts";
    QDir().mkpath(folder);
    return folder;
}

// Pages of a PDF file, counted from its page objects.
int pdfPages(const QString& path) {
    QFile f(path);
    // A missing file gives -1, which no printed page count equals, so the comparisons in the tests
    // fail on it.
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = f.readAll();
    // The character after "/Page" is part of each pattern so that "/Type /Pages", the node that
    // lists the pages, is not counted as one.
    return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                            bytes.count("/Type /Page>") + bytes.count("/Type /Page "));
}

// Prints doc to a PDF through the printing object, as the Print command does.
int printToPdf(const RichDoc& doc, const QString& path, std::int32_t orientation = 1) {
    // The writer is local, so the PDF is finished when the function returns; callers may open it
    // only after that.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // The writer adds no margins of its own, as `Init` below sets them: one inch at the sides,
    // half an inch at top and bottom.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    ui::PagedDevicePrinter printer(&writer, "PDF");
    RichTextBox box;
    box.SetDocument(doc);
    CEnhancedRtb rtb(&printer);
    rtb.Init(&box, true, orientation, 1440, 1440, 720, 720);
    return rtb.PrintDocument();
}

RichDoc lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "Line " + std::to_string(i + 1) + " of the report\n";
    return RichDoc::FromText(text);
}

}  // namespace

TEST(ReportDocumentQt, PositionsAgreeWithTheDocument) {
    RichDoc doc;
    ASSERT_EQ(ReadRtf(fixture("fixture.rtf"), doc), 0);
    auto qdoc = ui::ToTextDocument(doc);
    // Qt counts the separator that ends the last block, which the report's own size leaves out.
    EXPECT_EQ(qdoc->characterCount() - 1, static_cast<int>(doc.Size()));
    EXPECT_EQ(qdoc->blockCount(), 6);
    const QString text = qdoc->toPlainText();
    // The offsets agree only if everything before the word takes as many positions in Qt as in the
    // report's text.
    EXPECT_EQ(text.indexOf(QStringLiteral("Caf\u00e9 \u20ac5")), static_cast<int>(doc.Text().find("Caf")));
    QTextBlock row = qdoc->findBlock(static_cast<int>(doc.Text().find(":Data")));
    ASSERT_EQ(row.blockFormat().tabPositions().size(), 2);
    // At 15 twips to a pixel, the stop at 7200 twips stands at pixel 480.
    EXPECT_DOUBLE_EQ(row.blockFormat().tabPositions()[1].position, 7200 / 15.0);
    EXPECT_EQ(row.blockFormat().tabPositions()[1].type, QTextOption::RightTab);
}

TEST(ReportDocumentQt, PrintingToPdfGivesTheExpectedPages) {
    platform::testing::TempFolder dir;
    struct Case {
        int lines;
        std::int32_t orientation;
        int pages;
    } cases[] = {{3, 1, 1}, {120, 1, 3}, {0, 1, 1}};
    // An empty document still prints one page. For 120 lines only a lower bound is checked, as the
    // exact number of pages depends on the height of the font's lines.
    for (const auto& c : cases) {
        const QString path = QString::fromStdString(dir.file("r" + std::to_string(c.lines) + ".pdf"));
        int printed = printToPdf(lines(c.lines), path, c.orientation);
        EXPECT_EQ(printed, pdfPages(path)) << c.lines;
        if (c.lines == 120) {
            EXPECT_GE(printed, 2);
        } else {
            EXPECT_EQ(printed, c.pages) << c.lines;
        }
    }
    // Landscape pages hold fewer lines: more pages for the same text.
    const QString portrait = QString::fromStdString(dir.file("p.pdf"));
    const QString landscape = QString::fromStdString(dir.file("l.pdf"));
    // The two calls may run in either order, so each prints to a file of its own.
    EXPECT_LT(printToPdf(lines(200), portrait, 1), printToPdf(lines(200), landscape, 2));
}

TEST(ReportDocumentQt, AZeroHeightPageEndsTheDocument) {
    platform::testing::TempFolder dir;
    QPdfWriter writer(QString::fromStdString(dir.file("zero.pdf")));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    ui::PagedDevicePrinter printer(&writer, "PDF");
    RichTextBox box;
    box.SetDocument(lines(50));
    CEnhancedRtb rtb(&printer);
    // The two margins take 18000 twips together, more than the 15840 of a Letter page's height, so
    // no room is left for text.
    rtb.Init(&box, true, 1, 1440, 1440, 9000, 9000);  // top and bottom cross
    // Fifty lines can never fit on such pages. The single page shows that printing stops instead
    // of adding pages without end.
    EXPECT_EQ(rtb.PrintDocument(), 1);
}

TEST(ReportDialogViewQt, ShowsTheMergedReportAndLeavesAScreenshot) {
    platform::testing::TempFolder dir;
    RichDoc tmpl;
    ASSERT_EQ(ReadRtf(fixture("fixture.rtf"), tmpl), 0);
    ASSERT_EQ(SaveRtfFile(dir.file("Blank.rtf"), tmpl), 0);
    auto data = std::make_shared<ReportDataCollection>();
    data->AddData("Operator", ReportValue::Text("Ann Smith"));
    // The numbers are the highest indexes, not sizes: 0 to 2 each way, so three columns by three
    // rows. The first index is the column, the second the row.
    ReportValue table = ReportValue::Array({2, 2});
    for (int r = 0; r < 3; ++r) {
        table.At(0, r) = ReportValue::Text("A0" + std::to_string(r + 1));
        table.At(1, r) = ReportValue::Text("Sample " + std::to_string(r + 1));
        // The last row gets 21.5 + 2 * 3.3 = 28.1, which the report must show with two decimals as
        // 28.10.
        table.At(2, r) = ReportValue::Double(21.5 + r * 3.3);
    }
    data->AddData("Data", table);

    ReportDialog model;
    model.UserControl_InitProperties();
    model.SetCaption("PCR Quantification");
    model.SetTemplateDefault("Blank");
    model.SetTemplatePath(dir.path());
    model.SetDataCollection(data);
    ui::ReportDialogView view(model);
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();
    const QString shown = view.reportBox()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Operator\tAnn Smith"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("A03\tSample 3\t28.10"))) << shown.toStdString();
    // The field's name must be gone, replaced by the rows of the array.
    EXPECT_FALSE(shown.contains(QStringLiteral(":Data"))) << shown.toStdString();
    EXPECT_TRUE(view.grab().save(artifacts() + "/report_control.png"));

    // The merged report saved as rich text opens again identically.
    ASSERT_EQ(SaveRtfFile(dir.file("Report.rtf"), model.rtbReport.Document()), 0);
    RichDoc reopened;
    ASSERT_EQ(LoadRtfFile(dir.file("Report.rtf"), reopened), 0);
    EXPECT_TRUE(reopened == model.rtbReport.Document());

    // The first page as a picture, the way paper shows it.
    auto qdoc = ui::ToTextDocument(model.rtbReport.Document());
    // Letter paper less its margins, in pixels: (12240 - 2880) / 15 = 624 wide and (15840 - 1440)
    // / 15 = 960 high.
    qdoc->setPageSize(QSizeF((12240 - 2880) / 15.0, (15840 - 1440) / 15.0));
    QImage page(816, 1056, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // Moves the text in by the left margin of one inch and the top margin of half an inch, at 96
    // pixels to the inch.
    painter.translate(96, 48);
    // Clipped to one page's height, or the pages after it would be drawn on below.
    qdoc->drawContents(&painter, QRectF(QPointF(0, 0), qdoc->pageSize()));
    painter.end();
    EXPECT_TRUE(page.save(artifacts() + "/report_page1.png"));

    // Where LibreOffice is installed, it must open the saved report.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The skip leaves the test at once, so this part has to stay last. Failures found before it
    // still count.
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    QProcess convert;
    convert.start(office,
                  {"--headless", "--convert-to", "pdf", "--outdir", QString::fromStdString(dir.path()),
                   QString::fromStdString(dir.file("Report.rtf"))});
    ASSERT_TRUE(convert.waitForFinished(120000));
    EXPECT_GE(pdfPages(QString::fromStdString(dir.file("Report.pdf"))), 1);
}

TEST(ReportViewerQt, TheViewerShowsTheReportOfAKind) {
    platform::testing::TempFolder dir;
    ::setenv("PARVEX_HOME", dir.path().c_str(), 1);
    // Must follow the setting of PARVEX_HOME, so that the program folder is made in the temporary
    // one.
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    // Stands in for the running program: it reports a finished run and supplies data for the run
    // header alone, leaving the other builders empty.
    struct Sources : ReportSources {
        bool IsThresholdReady() override { return true; }
        bool HasPCRReadings() override { return true; }
        std::int16_t SelectedView() override { return 1; }
        std::string MeltView() override { return "Melt Curve"; }
        std::int32_t DataGridWidth() override { return 0; }
        void ShowDataSheetAgain() override {}
        void SetMousePointer(std::int16_t) override {}
        void Collect(ReportBuilder builder, ReportDataCollection& data) override {
            if (builder != ReportBuilder::RunHeader) return;
            data.AddData("ThisUser", ReportValue::Text("Ann Smith"));
            data.AddData("OPDFileName", ReportValue::Text("Dilution series.odm"));
            // The degree sign and the "C" are separate literals because a hex escape takes in
            // every hex digit after it, and "C" is one.
            data.AddData("Protocol", ReportValue::TextArray({"", "Cycle  1:\t(  1X)",
                                                             "\tStep  1:\t\t 95.0\xBA"
                                                             "C"}));
        }
    } sources;
    QString shownText;
    // The last callback gets the finished view in place of a user: it reads the text, saves a
    // picture and closes the view.
    ui::ModalReportViewer host(
        nullptr, [] { return std::string("DejaVu Sans"); },
        [&](ui::frmReportView& view) {
            view.resize(1000, 700);
            QApplication::processEvents();
            auto* box = view.findChild<QTextEdit*>();
            // Copied out for the checks after the viewer has closed. Without a text box the string
            // stays empty and those checks fail.
            if (box) shownText = box->toPlainText();
            EXPECT_TRUE(view.grab().save(artifacts() + "/report_viewer.png"));
            view.reject();
        });
    modReport::ShowReportViewer(kPCRQuantification, sources, host);
    ::unsetenv("PARVEX_HOME");
    EXPECT_TRUE(shownText.contains(QStringLiteral("Printed by:\tAnn Smith"))) << shownText.toStdString();
    EXPECT_TRUE(shownText.contains(QStringLiteral("Dilution series.odm"))) << shownText.toStdString();
    EXPECT_TRUE(shownText.contains(QStringLiteral("\tStep  1:\t\t 95.0\u00baC"))) << shownText.toStdString();
}
