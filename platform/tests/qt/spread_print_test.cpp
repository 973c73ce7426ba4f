/*
 * Prints small sheets to PDF files in a temporary folder and checks what PrintSpread returns: the
 * page count, 0 when the sheet holds no data, or -1 when the output cannot be written. Two further
 * tests cover the printer settings and the clipboard text. Sheets address cells as column, then
 * row, with column 0 and row 0 holding the headers.
 */
#include "spread_print.h"
#include "qt_app.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::qt;

namespace {

// A quantities-like sheet: 12 columns, `rows` rows, headers and a few texts.
SpreadModel makeSheet(int rows) {
    SpreadModel s(12, rows);
    for (int c = 1; c <= 12; ++c) s.SetText(c, 0, std::to_string(c));
    s.SetText(0, 1, " A");
    s.SetText(1, 1, "Standard 3");
    s.SetText(1, 2, "1.50e+03");
    // The block runs column, row, column, row: column 1, rows 1 to 3.
    s.SetColors(CellBlock::Range(1, 1, 1, 3), vbcolor::Blue, vbcolor::Cyan);
    s.print.header = "Quantities/Identifiers: Plate1.psm FAM-490";
    s.print.jobName = s.print.header;
    s.print.useDataMax = false;
    // 2 asks for landscape, which the ConfigurePrinter test below relies on.
    s.print.orientation = 2;
    return s;
}

}  // namespace

TEST(SpreadPrint, PrintsTheWholeSheetPageByPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SpreadModel small = makeSheet(24);
    QString onePage = dir.filePath("small.pdf");
    {
        // The writer is destroyed at the end of this block, so the PDF is closed before its size
        // is read.
        QPdfWriter writer(onePage);
        EXPECT_EQ(PrintSpread(small, writer), 1);
    }
    EXPECT_GT(QFileInfo(onePage).size(), 0);

    SpreadModel tall = makeSheet(300);
    QPdfWriter writer(dir.filePath("tall.pdf"));
    EXPECT_GT(PrintSpread(tall, writer), 1) << "rows that do not fit go on further pages";

    SpreadModel empty(3, 3);  // prints only what holds data: nothing
    QPdfWriter none(dir.filePath("none.pdf"));
    EXPECT_EQ(PrintSpread(empty, none), 0);

    // A file that cannot be written is told apart from a sheet with nothing to print.
    QPdfWriter unwritable(dir.filePath("missing folder/sheet.pdf"));
    // The same sheet gave one page above, so -1 here can only come from the path.
    EXPECT_EQ(PrintSpread(small, unwritable), -1);
}

TEST(SpreadPrint, ASheetWiderThanAPageGoesOverPagesAcrossThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The columns of a whole plate beside a column of cycles, a page's height of rows.
    SpreadModel wide(96, 20);
    for (int c = 1; c <= 96; ++c) {
        wide.SetText(c, 0, "W" + std::to_string(c));
        for (int r = 1; r <= 20; ++r) wide.SetText(c, r, "12345.67");
    }
    for (int r = 1; r <= 20; ++r) wide.SetText(0, r, std::to_string(r));
    wide.print.rowHeaders = true;
    wide.print.colHeaders = true;
    wide.print.orientation = 1;
    QPdfWriter writer(dir.filePath("wide.pdf"));
    // Starting from portrait shows that PrintSpread itself turns the page, although the sheet's
    // orientation is 1.
    writer.setPageOrientation(QPageLayout::Portrait);
    const int pages = PrintSpread(wide, writer);
    // Six pages for 96 columns means at most 16 columns a page on average; shrinking the sheet to
    // fit would give fewer.
    EXPECT_GE(pages, 6) << "the columns go over pages at their own size";
    EXPECT_EQ(writer.pageLayout().orientation(), QPageLayout::Landscape);

    // A few columns fit a portrait page as they are.
    SpreadModel narrow(4, 20);
    for (int c = 1; c <= 4; ++c) narrow.SetText(c, 1, "12345.67");
    narrow.print.orientation = 1;
    QPdfWriter portrait(dir.filePath("narrow.pdf"));
    EXPECT_EQ(PrintSpread(narrow, portrait), 1);
    EXPECT_EQ(portrait.pageLayout().orientation(), QPageLayout::Portrait);
}

TEST(SpreadPrint, PrinterTakesOrientationAndJobName) {
    SpreadModel s = makeSheet(24);
    QPrinter printer(QPrinter::ScreenResolution);
    ConfigurePrinter(printer, s.print);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.docName(), "Quantities/Identifiers: Plate1.psm FAM-490");
}

TEST(SpreadPrint, CopiesABlockWithItsHeaders) {
    SpreadModel s(2, 2);
    s.SetText(1, 0, "1");
    s.SetText(2, 0, "2");
    s.SetText(0, 1, " A");
    s.SetText(1, 1, "Unknown 1");
    s.SetText(2, 2, "N/A");
    CopyToClipboard(s, CellBlock::Range(0, 0, 2, 2));
    // Empty cells keep their tabs: the blank corner starts the first row with one, and row 2 has
    // two before "N/A". The last row ends in a line break too.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\t1\t2\r\n A\tUnknown 1\t\r\n\t\tN/A\r\n");
}
