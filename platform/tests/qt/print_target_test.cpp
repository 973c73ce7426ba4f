/*
 * Checks how a printout's name becomes the path of a PDF file and how the printer for that path is
 * made ready. A job name is cleaned into a file name, which goes into the report folder, and the
 * printer takes the path once its folder exists. No page is printed here.
 */
#include "print_target.h"
#include "platform/paths.h"
#include "qt_app.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

using platform::qt::FileNameFromText;
using platform::qt::PdfPrinter;

TEST(PrintTarget, JobNamesBecomeFileNames) {
    struct Case {
        std::string text, expected;
    };
    // A slash or backslash turns into a hyphen, the other forbidden characters and the tab vanish,
    // and outer spaces and dots are trimmed. A name with nothing left, such as ":?*", takes the
    // fallback "Print".
    const Case cases[] = {
        {"2Step.tmo", "2Step.tmo"},
        {"Quantities/Identifiers: Template.psm FAM-490", "Quantities-Identifiers Template.psm FAM-490"},
        {"a\\b*c?d\"e<f>g|h", "a-bcdefgh"},
        {" .Report. ", "Report"},
        {"", "Print"},
        {":?*", "Print"},
        {"tab\there", "tabhere"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileNameFromText(c.text, "Print"), c.expected) << c.text;
}

TEST(PrintTarget, APdfPrinterProposesItsFileInAFolderThatExists) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("User1/Report Files/Report.pdf");
    // Asserted first, so that the isDir check below proves PdfPrinter made both folder levels.
    ASSERT_FALSE(QFileInfo::exists(dir.filePath("User1")));
    std::unique_ptr<QPrinter> printer = PdfPrinter(file.toStdString(), "Report");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer->outputFileName(), file);
    EXPECT_EQ(printer->docName(), "Report");
    EXPECT_TRUE(QFileInfo(dir.filePath("User1/Report Files")).isDir());
    EXPECT_FALSE(QFileInfo::exists(file)) << "the file is written only when printed";
}

TEST(PrintTarget, APrintoutIsProposedInTheReportFilesFolderUnderItsOwnName) {
    const std::string folder = platform::paths::ReportFilesFolder() + "/";
    EXPECT_EQ(platform::qt::ProposedPdfFile("quant PCR Quantification Report"),
              folder + "quant PCR Quantification Report.pdf");
    EXPECT_EQ(platform::qt::ProposedPdfFile("a/b: c"), folder + "a-b c.pdf");
    EXPECT_EQ(platform::qt::ProposedPdfFile(""), folder + "Print.pdf");
}
