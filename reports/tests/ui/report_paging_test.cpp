// Printing never drops content: every block reaches a page, pictures are scaled to
// the page, and a picture grabbed on a dense screen keeps its logical size.
#include "WidgetReportPictures.h"
#include "rich_text_qt.h"

#include "../../../platform/tests/qt/qt_app.h"
#include "../../../platform/tests/test_folder.h"
#include "platform/ui_service.h"
#include "reports/enhanced_rtb.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace reports;

namespace {

std::shared_ptr<const common::ReportPicture> Png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto picture = std::make_shared<common::ReportPicture>();
    picture->png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    picture->widthPx = width;
    picture->heightPx = height;
    return picture;
}

// The text the PDF shows on one page (1-based) of Letter paper: only what lies on
// the sheet, as a PDF reader shows it (text drawn beyond the sheet is not seen).
std::string PageText(const QString& pdf, int page, bool across = false) {
    QProcess process;
    process.start("pdftotext",
                  {"-f", QString::number(page), "-l", QString::number(page), "-r", "72", "-x", "0", "-y", "0",
                   "-W", across ? "792" : "612", "-H", across ? "612" : "792", pdf, "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return "<pdftotext failed>";
    return process.readAllStandardOutput().toStdString();
}

// A heading as the templates write one: space above, kept with what it heads.
ParaFormat Heading() {
    ParaFormat heading;
    heading.spaceBefore = 120;
    heading.keepNext = true;
    return heading;
}

struct Printed {
    int pages = 0;
    std::vector<std::string> texts;  // per page
};

// Letter paper, one-inch side margins and half-inch top and bottom, as the viewer
// prints; upright (1) or across (2).
Printed PrintToPdf(const RichDoc& doc, const QString& path, std::int32_t orientation = 1) {
    Printed out;
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        ui::PagedDevicePrinter printer(&writer, "PDF");
        RichTextBox box;
        box.SetDocument(doc);
        CEnhancedRtb rtb(&printer);
        rtb.Init(&box, true, orientation, 1440, 1440, 720, 720);
        out.pages = rtb.PrintDocument();
    }
    const bool across = orientation == 2;
    for (int page = 1; page <= out.pages; ++page) out.texts.push_back(PageText(path, page, across));
    return out;
}

// A sheet of `columns` captioned columns and six rows of "Cell<column>.<row>", as
// the View/Save Data sheet holds its text, at the grid's column width.
void FillSheet(platform::SpreadModel& sheet, int columns, const std::function<std::string(int)>& caption) {
    for (int c = 1; c <= columns; ++c) {
        sheet.SetText(c, 0, caption(c));
        for (int r = 1; r <= 6; ++r)
            sheet.SetText(c, r, "Cell" + std::to_string(c) + "." + std::to_string(r));
    }
    sheet.SetColWidth(-1, 14);
}

}  // namespace

TEST(ReportPaging, EveryBlockReachesAPageAndTheLastTextIsOnTheLastPage) {
    platform::testing::TempFolder dir;
    const CharFormat chars;
    const ParaFormat para;
    struct Case {
        const char* name;
        int pictureWidth, pictureHeight;
        int minimumPages;
    } cases[] = {
        // Taller than a page: scaled to one page of its own, the text follows on a third.
        {"tall", 400, 2000, 3},
        // Wider than the line: scaled to the line, text and picture share pages.
        {"wide", 3000, 300, 1},
        // Larger than the page both ways: scaled to fit both.
        {"huge", 4000, 8000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichDoc doc;
        doc.Append("Report header\n", chars, para);
        doc.AppendPicture(Png(c.pictureWidth, c.pictureHeight), chars, para);
        doc.Append("\nFirst closing line\nLast closing line", chars, para);
        const QString path = QString::fromStdString(dir.file(std::string(c.name) + ".pdf"));
        const Printed printed = PrintToPdf(doc, path);
        const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
        QDir().mkpath(artifacts);
        QFile::remove(artifacts + "/ReportPaging_" + c.name + ".pdf");
        QFile::copy(path, artifacts + "/ReportPaging_" + c.name + ".pdf");
        ASSERT_GE(printed.pages, c.minimumPages);
        EXPECT_NE(printed.texts.front().find("Report header"), std::string::npos) << printed.texts.front();
        EXPECT_NE(printed.texts.back().find("First closing line"), std::string::npos) << printed.texts.back();
        EXPECT_NE(printed.texts.back().find("Last closing line"), std::string::npos) << printed.texts.back();
        // The closing lines come after the picture, on no page before the last.
        for (std::size_t p = 1; p + 1 < printed.texts.size(); ++p)
            EXPECT_EQ(printed.texts[p].find("closing"), std::string::npos) << "page " << p + 1;
    }
}

TEST(ReportPaging, ManyPicturesAndLinesAllReachPaper) {
    platform::testing::TempFolder dir;
    const CharFormat chars;
    const ParaFormat para;
    RichDoc doc;
    for (int i = 1; i <= 6; ++i) {
        doc.Append("Chart " + std::to_string(i) + "\n", chars, para);
        doc.AppendPicture(Png(600, 700), chars, para);
        doc.Append("\n", chars, para);
    }
    doc.Append("The end", chars, para);
    const Printed printed = PrintToPdf(doc, QString::fromStdString(dir.file("charts.pdf")));
    std::string all;
    for (const std::string& text : printed.texts) all += text;
    for (int i = 1; i <= 6; ++i) EXPECT_NE(all.find("Chart " + std::to_string(i)), std::string::npos) << i;
    EXPECT_NE(printed.texts.back().find("The end"), std::string::npos);
    EXPECT_GE(printed.pages, 3);
}

TEST(ReportPaging, AGrabOnADenseScreenIsKeptAtItsLogicalSize) {
    for (const double ratio : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(ratio);
        QPixmap pixmap(static_cast<int>(300 * ratio), static_cast<int>(120 * ratio));
        pixmap.fill(Qt::blue);
        pixmap.setDevicePixelRatio(ratio);
        const auto picture = ui::ReportPictureOf(pixmap);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->widthPx, 300);
        EXPECT_EQ(picture->heightPx, 120);
        const QImage stored = QImage::fromData(reinterpret_cast<const uchar*>(picture->png.data()),
                                               static_cast<int>(picture->png.size()));
        EXPECT_EQ(stored.size(), QSize(300, 120));
    }
    EXPECT_FALSE(ui::ReportPictureOf(QPixmap()));
}

// A report whose PDF file cannot be written is not a silent success: the box names
// the file, and nothing is printed.
TEST(ReportPaging, AFileThatCannotBeWrittenIsNamed) {
    platform::ScopedRecordingUi ui;
    platform::testing::TempFolder dir;
    const std::string file = dir.file("no such folder/report.pdf");
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(QString::fromStdString(file));
    ui::PagedDevicePrinter printer(&pdf, "PDF");
    RichTextBox box;
    box.SetDocument(RichDoc::FromText("One line"));
    CEnhancedRtb rtb(&printer);
    rtb.Init(&box, true, 1, 1440, 1440, 720, 720);
    rtb.PrintDocument();
    ASSERT_EQ(ui.ui.boxes.size(), 1U);
    EXPECT_EQ(
        ui.ui.boxes[0].text.rfind("The file " + file + " could not be written. Nothing was printed.", 0), 0U)
        << ui.ui.boxes[0].text;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

// A heading never stands alone at the foot of a page: it goes over with what it heads,
// be that a picture, or a column heading and the table under it.
TEST(ReportPaging, AHeadingGoesToTheNextPageWithWhatItHeads) {
    platform::testing::TempFolder dir;
    const CharFormat chars;
    const ParaFormat para;
    const ParaFormat heading = Heading();
    for (int lines = 30; lines <= 52; lines += 2) {
        SCOPED_TRACE(lines);
        RichDoc doc;
        for (int i = 1; i <= lines; ++i) doc.Append("Body line " + std::to_string(i) + "\n", chars, para);
        doc.Append("Melt curves\n", chars, heading);
        doc.AppendPicture(Png(600, 400), chars, para);
        doc.Append(" Figure 1\n", chars, para);
        doc.Append("Threshold cycles\n", chars, heading);
        doc.Append("Well\tSample\tCt\n", chars, heading);
        for (int i = 1; i <= 12; ++i)
            doc.Append("R" + std::to_string(100 + i) + "\tUnk-1\t24.5\n", chars, para);
        doc.Append("The end", chars, para);
        const Printed printed = PrintToPdf(doc, QString::fromStdString(dir.file("kept.pdf")));
        ASSERT_GE(printed.pages, 2);
        // The page (1-based) that shows `text`; 0 when none does.
        const auto pageOf = [&](const std::string& text) {
            for (int page = 0; page < printed.pages; ++page)
                if (printed.texts[page].find(text) != std::string::npos) return page + 1;
            return 0;
        };
        for (const char* text : {"Body line 1\n", "The end"}) EXPECT_NE(pageOf(text), 0) << text;
        const std::pair<const char*, const char*> together[] = {
            {"Melt curves", "Figure 1"}, {"Threshold cycles", "Well"}, {"Well", "R101"}};
        for (const auto& [kept, next] : together) {
            EXPECT_NE(pageOf(kept), 0) << kept;
            EXPECT_EQ(pageOf(kept), pageOf(next)) << kept << " is parted from " << next;
        }
    }
}

// Kept paragraphs that fill a page from its top break where they must; every one
// still reaches paper.
TEST(ReportPaging, KeptParagraphsLongerThanAPageStillPrintWhole) {
    platform::testing::TempFolder dir;
    const CharFormat chars;
    ParaFormat kept;
    kept.keepNext = true;
    RichDoc doc;
    for (int i = 1; i <= 120; ++i) doc.Append("Kept line " + std::to_string(i) + "\n", chars, kept);
    doc.Append("The end", chars, ParaFormat{});
    const Printed printed = PrintToPdf(doc, QString::fromStdString(dir.file("long.pdf")));
    ASSERT_GE(printed.pages, 2);
    std::string all;
    for (const std::string& text : printed.texts) all += text;
    for (int i : {1, 40, 80, 120})
        EXPECT_NE(all.find("Kept line " + std::to_string(i) + "\n"), std::string::npos) << i;
    EXPECT_NE(printed.texts.back().find("The end"), std::string::npos);
}

// A table that runs onto further pages starts each of them with its heading row
// again (the kept paragraph whose tab stops its rows share); what follows the table
// and a list without such a heading are printed once, as written.
TEST(ReportPaging, ATableRepeatsItsHeadingRowOnEachPageItRunsOnto) {
    platform::testing::TempFolder dir;
    const CharFormat chars;
    ParaFormat row;
    row.tabs = {{1440, 'l'}, {2880, 'l'}};
    ParaFormat heading = row;
    heading.keepNext = true;
    ParaFormat section;
    section.keepNext = true;
    ParaFormat list;
    list.tabs = {{2000, 'l'}};
    RichDoc doc;
    doc.Append("Threshold cycles\n", chars, section);
    doc.Append("Well\tCt\tLabel\n", chars, heading);
    for (int i = 1; i <= 120; ++i) doc.Append("R" + std::to_string(100 + i) + "\t24.5\tSample\n", chars, row);
    doc.Append("Wells\n", chars, section);
    for (int i = 1; i <= 80; ++i) doc.Append("L" + std::to_string(100 + i) + "\tnote\n", chars, list);
    doc.Append("The end", chars, ParaFormat{});
    const Printed printed = PrintToPdf(doc, QString::fromStdString(dir.file("table.pdf")));
    ASSERT_GE(printed.pages, 3);
    int withRows = 0;
    for (int page = 0; page < printed.pages; ++page) {
        const std::string& text = printed.texts[page];
        // Only the heading row says "Label"; the rows say "Sample".
        const bool heads = text.find("Label") != std::string::npos;
        if (text.find("Sample") != std::string::npos) {
            ++withRows;
            EXPECT_TRUE(heads) << "page " << page + 1 << " has rows and no heading row";
        } else {
            EXPECT_FALSE(heads) << "page " << page + 1 << " repeats a heading without its table";
        }
    }
    EXPECT_GE(withRows, 2);
    std::string all;
    for (const std::string& text : printed.texts) all += text;
    for (int i : {1, 60, 120}) EXPECT_NE(all.find("R" + std::to_string(100 + i)), std::string::npos) << i;
    EXPECT_EQ(all.find("Wells"), all.rfind("Wells")) << "the list without a heading row is not given one";
}

// A table whose last row shows nothing (as a list of controls outside their limits
// ends), under a heading and over an empty paragraph, wherever the page ends: no page
// holds headings alone, and every row reaches paper.
TEST(ReportPaging, NoPageHoldsHeadingsAlone) {
    platform::testing::TempFolder dir;
    const CharFormat chars;
    const ParaFormat section = Heading();
    ParaFormat row;
    row.tabs = {{1800, 'l'}};
    ParaFormat headingRow = row;
    headingRow.keepNext = true;
    struct Case {
        const char* name;
        int rows;
        const char* headings[2];
        const char* closing;
    } cases[] = {
        // Controls outside their limits: a heading, the rows and a blank row, an empty count.
        {"outliers", 3, {"Well\tEnd", "ID\tRFUs"}, ""},
        {"many outliers", 40, {"Well\tEnd", "ID\tRFUs"}, ""},
        // None outside: blank headings over a blank row, then the count.
        {"no outliers", 0, {"\t", "\t"}, "0"},
    };
    for (const Case& c : cases) {
        for (int lines = 30; lines <= 60; ++lines) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(lines) + " lines");
            RichDoc doc;
            for (int i = 1; i <= lines; ++i) doc.Append("Body line " + std::to_string(i) + "\n", chars, {});
            doc.Append("Controls outside\n", chars, section);
            for (const char* heading : c.headings) doc.Append(std::string(heading) + "\n", chars, headingRow);
            for (int i = 1; i <= c.rows; ++i)
                doc.Append("R" + std::to_string(100 + i) + "\t500\n", chars, row);
            doc.Append("\t\n", chars, row);
            doc.Append(c.closing, chars, {});
            const Printed printed = PrintToPdf(doc, QString::fromStdString(dir.file("controls.pdf")));
            std::string all;
            for (int page = 0; page < printed.pages; ++page) {
                const std::string& text = printed.texts[page];
                all += text;
                const bool rows = text.find("Body line") != std::string::npos ||
                                  text.find("R1") != std::string::npos ||
                                  (*c.closing && text.find(c.closing) != std::string::npos);
                EXPECT_TRUE(rows) << "page " << page + 1 << " holds headings alone:\n" << text;
            }
            for (int i = 1; i <= c.rows; ++i)
                EXPECT_NE(all.find("R" + std::to_string(100 + i)), std::string::npos) << i;
            EXPECT_NE(all.find("Body line " + std::to_string(lines) + "\n"), std::string::npos);
            EXPECT_NE(all.find("Controls outside"), std::string::npos);
        }
    }
}

// A few field lines under their heading go onto one page, upright and across; a
// block longer than a few lines still fills the page it starts on.
TEST(ReportPaging, AFewLinesUnderAHeadingStayOnOnePage) {
    platform::testing::TempFolder dir;
    const CharFormat chars;
    const ParaFormat heading = Heading();
    ParaFormat fields;
    fields.tabs = {{2340, 'l'}, {5400, 'l'}, {6840, 'l'}};
    struct Case {
        const char* name;
        int blockLines;
        bool together;
    } cases[] = {{"statistics", 3, true}, {"a long list", 30, false}};
    // How many body lines fill a page, upright and across.
    int fullPage[2] = {0, 0};
    for (std::int32_t orientation : {1, 2}) {
        RichDoc body;
        for (int i = 1; i <= 100; ++i) body.Append("Body line " + std::to_string(i) + "\n", chars, {});
        const Printed printed = PrintToPdf(body, QString::fromStdString(dir.file("body.pdf")), orientation);
        ASSERT_GE(printed.pages, 2);
        for (std::size_t at = 0; (at = printed.texts[0].find("Body line", at)) != std::string::npos; ++at)
            ++fullPage[orientation - 1];
    }
    for (const Case& c : cases) {
        for (std::int32_t orientation : {1, 2}) {
            for (int lines = 20; lines <= 56; lines += 2) {
                SCOPED_TRACE(std::string(c.name) + (orientation == 2 ? ", across" : ", upright") +
                             ", after " + std::to_string(lines) + " lines");
                RichDoc doc;
                for (int i = 1; i <= lines; ++i)
                    doc.Append("Body line " + std::to_string(i) + "\n", chars, {});
                doc.Append("Standard curve\n", chars, heading);
                for (int i = 1; i <= c.blockLines; ++i)
                    doc.Append("Field" + std::to_string(100 + i) + ":\t-3.3\tOther:\t40\n", chars, fields);
                doc.AppendPicture(Png(600, 300), chars, {});
                doc.Append("\nThe end", chars, {});
                const Printed printed =
                    PrintToPdf(doc, QString::fromStdString(dir.file("block.pdf")), orientation);
                const auto pageOf = [&](const std::string& text) {
                    for (int page = 0; page < printed.pages; ++page)
                        if (printed.texts[page].find(text) != std::string::npos) return page + 1;
                    return 0;
                };
                const int first = pageOf("Field101:");
                const int last = pageOf("Field" + std::to_string(100 + c.blockLines) + ":");
                ASSERT_NE(first, 0);
                ASSERT_NE(last, 0);
                EXPECT_EQ(pageOf("Standard curve"), first) << "the heading is parted from its block";
                const int bodyPage = pageOf("Body line " + std::to_string(lines) + "\n");
                if (c.together) {
                    EXPECT_EQ(first, last) << "the block is parted";
                } else if (first != bodyPage) {
                    // The long block goes on under the body unless the body's page is
                    // full: no room for the heading and a line under it.
                    int bodyLines = 0;
                    for (std::size_t at = 0;
                         (at = printed.texts[bodyPage - 1].find("Body line", at)) != std::string::npos; ++at)
                        ++bodyLines;
                    EXPECT_GE(bodyLines, fullPage[orientation - 1] - 3) << "the long block left room unused";
                }
                EXPECT_NE(pageOf("The end"), 0);
            }
        }
    }
}

// The View/Save Data sheet goes into a report whole: every column and row, as text,
// a sheet too wide for a page in pieces of columns, each a paragraph of its own.
TEST(ReportPaging, TheSheetPicturePrintsEveryCellAsText) {
    platform::testing::TempFolder dir;
    platform::SpreadModel sheet(24, 6);
    FillSheet(sheet, 24, [](int c) { return std::string("Head") + static_cast<char>('A' + c - 1); });
    ui::WidgetReportPictures pictures;
    pictures.SetViewDataSheet(&sheet);
    const auto picture = pictures.ViewDataGridPicture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(pictures.ViewDataGridWidth(), picture->widthPx * 15);

    ASSERT_GE(picture->pieces.size(), 2U) << "a sheet wider than a page goes in pieces";
    for (const auto& piece : picture->pieces) {
        EXPECT_LE(piece->widthPx, 768) << "each piece fits the line of a page upright";
        EXPECT_FALSE(piece->drawing.empty());
    }

    // Placed as the merge places a value: each piece a paragraph of its own.
    RichTextBox box;
    box.SetDocument(RichDoc::FromText("Grid\n"));
    box.SetSelStart(5);
    box.InsertPicture(picture);
    const RichDoc& doc = box.Document();
    std::size_t placed = 0;
    for (std::size_t i = 0; i < doc.Size(); ++i)
        if (const auto& at = doc.PictureAt(i)) {
            ASSERT_LT(placed, picture->pieces.size());
            EXPECT_EQ(at, picture->pieces[placed]);
            EXPECT_TRUE(placed == 0 || doc.Text()[i - 1] == '\n') << "piece " << placed << " shares a line";
            ++placed;
        }
    EXPECT_EQ(placed, picture->pieces.size());
    const Printed printed = PrintToPdf(doc, QString::fromStdString(dir.file("sheet.pdf")));
    std::string all;
    for (const std::string& text : printed.texts) all += text;
    for (int c = 1; c <= 24; ++c) {
        EXPECT_NE(all.find(std::string("Head") + static_cast<char>('A' + c - 1)), std::string::npos) << c;
        for (int r = 1; r <= 6; ++r)
            EXPECT_NE(all.find("Cell" + std::to_string(c) + "." + std::to_string(r)), std::string::npos)
                << c << "." << r;
    }
}

// Across a page the sheet goes in fewer, wider pieces, drawn no smaller than a
// readable type, and pieces that fit share a page; the report box takes them when its
// page is turned across after the sheet was placed upright.
TEST(ReportPaging, AcrossAPageTheSheetGoesInFewerPiecesThatShareItsPages) {
    platform::testing::TempFolder dir;
    // Three lines upright wide, two across.
    constexpr int kColumns = 34;
    platform::SpreadModel sheet(kColumns, 6);
    FillSheet(sheet, kColumns, [](int c) { return "Head" + std::to_string(c); });
    ui::WidgetReportPictures pictures;
    pictures.SetViewDataSheet(&sheet);
    const auto picture = pictures.ViewDataGridPicture();
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->widerCuts.size(), 1U);
    const common::ReportPicture::Cut& across = picture->widerCuts.front();
    EXPECT_TRUE(across.pieces.empty()) << "drawn before a page across asked for them";

    const QString pdf = QString::fromStdString(dir.file("across.pdf"));
    int pages = 0;
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        ui::PagedDevicePrinter printer(&writer, "PDF");
        RichTextBox box;
        CEnhancedRtb rtb(&printer);
        // Quarter-inch sides, as the viewer gives the sheet's report.
        rtb.Init(&box, true, 1, 360, 360, 720, 720);
        box.SetDocument(RichDoc::FromText("Grid\n"));
        box.SetSelStart(5);
        box.InsertPicture(picture);
        std::vector<std::shared_ptr<const common::ReportPicture>> placed;
        const auto placedNow = [&] {
            placed.clear();
            for (std::size_t i = 0; i < box.Document().Size(); ++i)
                if (const auto& at = box.Document().PictureAt(i)) placed.push_back(at);
            return placed;
        };
        EXPECT_EQ(placedNow(), picture->pieces);
        EXPECT_TRUE(across.pieces.empty()) << "drawn for a page upright";
        rtb.SetOrientation(2);
        ASSERT_FALSE(across.pieces.empty());
        EXPECT_EQ(placedNow(), across.pieces);
        pages = rtb.PrintDocument();
    }
    EXPECT_LT(across.pieces.size(), picture->pieces.size());
    EXPECT_LE(across.lineTwips, 15120) << "a piece across is wider than the line of a page across";
    std::int32_t widest = 0;
    for (const auto& piece : across.pieces) widest = std::max(widest, piece->widthTwips);
    EXPECT_EQ(across.lineTwips, widest);
    EXPECT_EQ(pages, 1) << "pieces that fit one page across went on more";
    QProcess process;
    process.start("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(
        R"re(<word xMin="[0-9.]+" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re");
    QStringList words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words << m.captured(3);
        EXPECT_GE(m.captured(2).toDouble() - m.captured(1).toDouble(), 7.0) << m.captured(3).toStdString();
    }
    for (int c = 1; c <= kColumns; ++c) {
        EXPECT_TRUE(words.contains(QString("Head%1").arg(c))) << c;
        for (int r = 1; r <= 6; ++r)
            EXPECT_TRUE(words.contains(QString("Cell%1.%2").arg(c).arg(r))) << c << "." << r;
    }
}
