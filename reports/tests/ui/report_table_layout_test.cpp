// Report tables as the report box and the paper lay them out: each value in its
// caption's column whatever the font and whatever the cell holds, a text too long
// for its column kept inside it, and a heading of two lines repeated whole on every
// page the table runs onto.
#include "ReportDialogView.h"
#include "rich_text_qt.h"

#include "../../../platform/tests/qt/qt_app.h"
#include "../../../platform/tests/test_folder.h"
#include "../../../shell/tests/ui/printed_pdf.h"
#include "reports/enhanced_rtb.h"
#include "reports/rtf.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>

#include <memory>
#include <string>
#include <vector>

using namespace reports;

namespace {

// A table as the templates write one: a heading of two kept lines and rows under it,
// at stops every half inch (sized for a narrow font).
RichDoc TableDoc(const std::string& font, const std::vector<std::string>& rows, int repeat = 1) {
    // Builds the text in the order title, two heading lines, the rows `repeat` times over, closing
    // line. The title and the closing line have no tabs and no stops, so they mark where the table
    // begins and ends.
    CharFormat chars;
    chars.font = font;
    chars.halfPoints = 16;
    CharFormat bold = chars;
    bold.bold = true;
    ParaFormat row;
    // Seven stops, at 720, 1440 and so on to 5040 twips, part a line into eight columns. Each line
    // below therefore carries exactly seven tabs, and a new row must do the same to keep the
    // expected column count.
    for (int stop = 1; stop <= 7; ++stop) row.tabs.push_back({stop * 720, 'l'});
    ParaFormat heading = row;
    heading.keepNext = true;
    RichDoc doc;
    doc.Append("Curve table\n", bold, ParaFormat{});
    doc.Append("Well\tType\tIdentifier\tCt\tSQ\tSQ\tSQ\tSet\n", bold, heading);
    // Five leading tabs put "Mean" in column 5, "SD" in 6 and "Point" in 7, counted from zero,
    // under the captions of the line above.
    doc.Append("\t\t\t\t\tMean\tSD\tPoint\n", bold, heading);
    for (int k = 0; k < repeat; ++k)
        for (const std::string& r : rows) doc.Append(r + "\n", chars, row);
    doc.Append("The end", chars, ParaFormat{});
    return doc;
}

// The rows cover the awkward cells: a text of several words, wide numbers, gaps between values, a
// row with nothing but tabs, and unbroken words of 20 and 40 letters. The 40-letter word is the
// one the test exempts from staying on one line.
const std::vector<std::string> kRows = {
    "A01\tStandard\tLiver biopsy patient\t7.87\t10,000,000.00\t10,000,000.00\t0.00\t61.00",
    "A02\tStandard\t\t10.75\t100,000.00\t100,000.00\t\t61.00",
    "A03\tUnknown\tABCDEFGHIJKLMNOPQRST\t9.11\t\t\t\t",
    "\t\t\t\t\t\t\t",
    "A05\tNegative\tABCDEFGHIJKLMNOPQRSTABCDEFGHIJKLMNOPQRST\tN/A\t\t\t\t60.50",
};

// The left edge and the right end of the text of each cell of a laid-out table row.
struct CellBox {
    double left = 0, textRight = 0;
    QString text;
    int lines = 0;
};

// Measures the laid-out lines, so the document must have its final width and be laid out before
// the call. Positions are in document pixels, which lets cells of different rows be compared
// directly.
std::vector<CellBox> RowBoxes(const QTextDocument& shown, QTextTable* table, int row) {
    std::vector<CellBox> boxes;
    for (int c = 0; c < table->columns(); ++c) {
        CellBox box;
        // Starts beyond any real position so that the first line's edge always replaces it.
        box.left = 1e9;
        QTextTableCell cell = table->cellAt(row, c);
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
            const QTextBlock block = it.currentBlock();
            // A line's x counts from its own block, so the block's left edge is added to get a
            // position in the document.
            const QRectF rect = shown.documentLayout()->blockBoundingRect(block);
            const QTextLayout* lines = block.layout();
            box.lines += lines->lineCount();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                box.left = std::min(box.left, rect.left() + line.x());
                // The natural width is that of the text itself. The line's set width is the room
                // it was given and would not show a text that sticks out.
                box.textRight = std::max(box.textRight, rect.left() + line.x() + line.naturalTextWidth());
            }
            box.text += block.text();
        }
        boxes.push_back(box);
    }
    return boxes;
}

}  // namespace

TEST(ReportTableLayout, EachValueStaysInItsCaptionsColumnWhateverTheFont) {
    struct Case {
        const char* font;
        double lineWidth;  // layout pixels
    } cases[] = {
        {"DejaVu Sans", 624}, {"DejaVu Sans Mono", 624}, {"DejaVu Serif", 624},
        {"DejaVu Sans", 400}, {"DejaVu Sans Mono", 864},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " in " + std::to_string(c.lineWidth));
        const RichDoc doc = TableDoc(c.font, kRows);
        ui::ShownDocument shown = ui::ToShownDocument(doc, {}, c.lineWidth);
        shown.document->setTextWidth(c.lineWidth);
        // Asking for the size makes Qt finish the layout, without which the lines measured below
        // might not exist yet.
        shown.document->documentLayout()->documentSize();
        QTextCursor cursor(shown.document.get());
        // Offsets in the report and in the shown document differ once tabs become cell borders, so
        // the offset of "Well" goes through `positions` to reach the first heading cell.
        cursor.setPosition(shown.positions.at(doc.Text().find("Well")));
        QTextTable* table = cursor.currentTable();
        ASSERT_NE(table, nullptr);
        // Two heading lines and five rows give 7. A larger count would mean that the title or the
        // closing line was drawn into the table.
        ASSERT_EQ(table->rows(), 2 + static_cast<int>(kRows.size()));
        ASSERT_EQ(table->columns(), 8);
        // The first heading line has a caption in all eight columns, so it gives a left edge for
        // each. The second is empty in its first five.
        const std::vector<CellBox> heading = RowBoxes(*shown.document, table, 0);
        for (int r = 0; r < table->rows(); ++r) {
            const std::vector<CellBox> cells = RowBoxes(*shown.document, table, r);
            const QStringList fields =
                r == 0   ? QStringList{"Well", "Type", "Identifier", "Ct", "SQ", "SQ", "SQ", "Set"}
                : r == 1 ? QStringList{"", "", "", "", "", "Mean", "SD", "Point"}
                         : QString::fromStdString(kRows[static_cast<std::size_t>(r - 2)]).split('\t');
            for (int col = 0; col < 8; ++col) {
                SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(col));
                const CellBox& cell = cells[static_cast<std::size_t>(col)];
                // The cell holds its own field, whole (a long word broken inside it).
                EXPECT_EQ(cell.text, fields[col]);
                // An empty cell has no text to place; that it is empty was checked just above.
                if (cell.text.isEmpty()) continue;
                // On a line with room for them, words shorter than the longest stay whole.
                if (c.lineWidth >= 624 && cell.text.size() < 40) {
                    // Breaks are allowed only between words: "Liver biopsy patient" may take up to
                    // three lines, "10,000,000.00" just one.
                    EXPECT_LE(cell.lines, cell.text.split(' ').size())
                        << cell.text.toStdString() << " is broken";
                }
                EXPECT_NEAR(cell.left, heading[static_cast<std::size_t>(col)].left, 0.5);
                // The next caption's left edge serves as this column's right limit. The last
                // column has no neighbour and is held to the line's width instead.
                if (col + 1 < 8) {
                    EXPECT_LE(cell.textRight, heading[static_cast<std::size_t>(col) + 1].left + 0.5)
                        << cell.text.toStdString() << " runs into the next column";
                } else {
                    EXPECT_LE(cell.textRight, c.lineWidth + 0.5)
                        << cell.text.toStdString() << " leaves the line";
                }
            }
        }
    }
}

TEST(ReportTableLayout, TheReportBoxShowsATableInCells) {
    platform::testing::TempFolder dir;
    const RichDoc doc = TableDoc("DejaVu Sans", kRows);
    // The file name has to match the default template set below, "Blank". Going through a file
    // also checks that the heading survives being written and read as RTF.
    ASSERT_EQ(SaveRtfFile(dir.file("Blank.rtf"), doc), 0);
    ReportDialog model;
    model.UserControl_InitProperties();
    model.SetCaption("PCR Standard Curve");
    model.SetTemplateDefault("Blank");
    model.SetTemplatePath(dir.path());
    model.SetDataCollection(std::make_shared<common::ReportDataCollection>());
    ui::ReportDialogView view(model);
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();
    // Fetched only after the events have run, because each resize makes the view put a new
    // document in its box.
    QTextDocument* shown = view.reportBox()->document();
    QTextCursor cursor(shown);
    cursor.setPosition(shown->find("Identifier").position());
    QTextTable* table = cursor.currentTable();
    ASSERT_NE(table, nullptr);
    // Both kept lines must count as header rows, since Qt repeats just those on a new page.
    EXPECT_EQ(table->format().headerRowCount(), 2);
    const std::vector<CellBox> heading = RowBoxes(*shown, table, 0);
    const std::vector<CellBox> first = RowBoxes(*shown, table, 2);
    EXPECT_EQ(first[2].text, "Liver biopsy patient");
    EXPECT_NEAR(first[2].left, heading[2].left, 0.5);
    EXPECT_LE(first[4].textRight, heading[5].left + 0.5);
}

// Every page that holds rows of the table holds both lines of its heading above them.
TEST(ReportTableLayout, EveryPageOfATableStartsWithItsWholeHeading) {
    // Five rows repeated 40 times make 200, enough to run over several pages.
    const RichDoc doc = TableDoc("DejaVu Sans", kRows, 40);
    const QString path = QString(PARVEX_BINARY_DIR) + "/artifacts/report_table_pages.pdf";
    int pages = 0;
    {
        // The writer lives in this inner block because the PDF is complete only once it is
        // destroyed, and the file is read right after.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        ui::PagedDevicePrinter printer(&writer, "PDF");
        RichTextBox box;
        box.SetDocument(doc);
        CEnhancedRtb rtb(&printer);
        rtb.Init(&box, true, 1, 1440, 1440, 720, 720);
        pages = rtb.PrintDocument();
    }
    ASSERT_GE(pages, 3);
    const std::vector<shell::testing::PdfWord> words = shell::testing::PdfWords(path);
    ASSERT_FALSE(words.empty());
    int pagesOfRows = 0;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // The start values mean "not found on this page". Tops grow downwards, so the smallest one
        // belongs to the highest row.
        double firstRow = 1e9, identifier = -1, mean = -1;
        for (const auto& w : words) {
            if (w.page != page) continue;
            if (w.text == "Standard" || w.text == "Unknown" || w.text == "Negative")
                firstRow = std::min(firstRow, w.box.top());
            if (w.text == "Identifier") identifier = w.box.top();
            if (w.text == "Mean") mean = w.box.top();
        }
        // A page without any of the three type words has no rows to check, so it needs no heading.
        if (firstRow == 1e9) continue;
        ++pagesOfRows;
        EXPECT_GE(identifier, 0) << "the heading's first line is missing";
        EXPECT_GT(mean, identifier) << "the heading's second line is missing or above the first";
        EXPECT_LT(mean, firstRow) << "the heading does not stand above the rows";
    }
    // Keeps the test from passing with the loop having checked nothing, as when no row word is
    // found in the PDF.
    EXPECT_GE(pagesOfRows, 3);
}
