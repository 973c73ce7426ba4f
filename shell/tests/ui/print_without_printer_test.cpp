// Printing in the assembled program on a machine without a printer, from a program
// folder as its first start leaves it: every Print gives the PDF file the user names
// in the print dialog, the first time, and the PDF holds what was printed.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "print_dialog_answer.h"
#include "printed_pdf.h"
#include "printing_program.h"
#include "program_home.h"
#include "quantification_run.h"

#include "platform/paths.h"
#include "platform/ui_service.h"

#include <QAbstractButton>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::NavModule;
using shell::testing::AnswerPrintDialog;
using shell::testing::CellTexts;
using shell::testing::ExpectPdfHolds;
using shell::testing::PdfPages;
using shell::testing::PrintDialogAnswer;
using shell::testing::WhenModal;

QString LastLine(const QString& page) {
    const QStringList lines = page.split('\n', Qt::SkipEmptyParts);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (!it->trimmed().isEmpty()) return it->trimmed();
    return {};
}

// The left edge of the word that follows `label` on its line (-1 when not found).
double XAfter(const QString& pdf, const QStringList& label) {
    const std::vector<shell::testing::PdfWord> words = shell::testing::PdfWords(pdf);
    for (std::size_t i = 0; i + label.size() < words.size(); ++i) {
        bool same = true;
        for (qsizetype k = 0; k < label.size() && same; ++k)
            same = words[i + static_cast<std::size_t>(k)].text == label[k];
        if (same) return words[i + static_cast<std::size_t>(label.size())].box.left();
    }
    return -1;
}

class PrintWithoutPrinterTest : public shell::testing::PrintingProgramTest {
protected:
    QTemporaryDir chosen;
};

TEST_F(PrintWithoutPrinterTest, ReportPrintWritesTheProposedPdfTheFirstTime) {
    shell::testing::WriteQuantificationRun(platform::paths::Join(platform::paths::UserFolder(), "quant.odm"),
                                           {.runTimeStamp = 1'700'000'000});
    shell::testing::OpenThroughTheLibrary(*program, "quant.odm");
    ASSERT_TRUE(ui.ui.boxes.empty()) << ui.ui.boxes.front().text;
    ui.ui.barLines.clear();
    auto* window = Window("frmData");
    ASSERT_NE(window, nullptr);
    window->findChild<QTabBar*>("tabstripData")->setCurrentIndex(dataanalysis::kTabQuantification - 1);
    auto* reportButton = window->findChild<QWidget*>("picReportViewerPCRQC");
    ASSERT_NE(reportButton, nullptr);

    auto answer = std::make_shared<PrintDialogAnswer>();
    bool viewerShown = false;
    WhenModal(
        [](QWidget* w) { return w->findChild<QPushButton*>() != nullptr && !qobject_cast<QPrintDialog*>(w); },
        [&](QWidget* viewer) {
            viewerShown = true;
            QPushButton* print = nullptr;
            for (QPushButton* b : viewer->findChildren<QPushButton*>())
                if (b->text() == "Print") print = b;
            if (print) {
                AnswerPrintDialog({}, answer);  // the proposed name, as it stands
                QTest::mouseClick(print, Qt::LeftButton);
            }
            qobject_cast<QDialog*>(viewer)->reject();
        });
    QTest::mouseClick(reportButton, Qt::LeftButton);

    ASSERT_TRUE(viewerShown);
    ASSERT_TRUE(answer->shown);
    EXPECT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
    // Proposed by its data file, the analysis mode in force and its kind.
    const QString proposed = QString::fromStdString(
        platform::paths::Join(platform::paths::ReportFilesFolder(),
                              "quant PCR Base Line Subtracted PCR Quantification Report.pdf"));
    EXPECT_EQ(answer->offered, proposed);
    ExpectPdfHolds(proposed, {"PCR Quantification", "Temperature control:", "Amplification"});
    ExpectNoMessages();

    // No page ends with a heading: each goes over with what it heads.
    const std::vector<QString> pages = PdfPages(proposed);
    ASSERT_GE(pages.size(), 2u);
    static const QRegularExpression heading(
        "^(Protocol \\(|Analysis$|Excluded wells \\(|Wells edited after the run \\(|Amplification$|"
        "Baselines and threshold$|Threshold cycles$)");
    for (std::size_t p = 0; p < pages.size(); ++p)
        EXPECT_FALSE(heading.match(LastLine(pages[p])).hasMatch())
            << "page " << p + 1 << " ends with " << LastLine(pages[p]).toStdString();
    // The temperature control's value stands in the values' column, under the run date's.
    const double runDate = XAfter(proposed, {"Run", "date:"});
    const double control = XAfter(proposed, {"Temperature", "control:"});
    ASSERT_GT(runDate, 0);
    EXPECT_NEAR(control, runDate, 1.0);
}

TEST_F(PrintWithoutPrinterTest, LibraryPrintProtocolWritesThePdfTheUserNames) {
    QTest::mouseClick(program->NavigationBarView().Picture(NavModule::Library), Qt::LeftButton);
    ClickTab(In<QTabBar>("frmLibrary", "tabstripLibrary"), 0);
    auto* grid = In<QTableView>("frmLibrary", "vaSpreadView");
    auto* print = In<QPushButton>("frmLibrary", "picPrintProtocol");
    ASSERT_TRUE(grid && print);
    ASSERT_TRUE(print->isEnabled());

    const QString pdf = chosen.filePath("2Step protocol.pdf");
    auto answer = std::make_shared<PrintDialogAnswer>();
    AnswerPrintDialog(pdf, answer);
    QTest::mouseClick(print, Qt::LeftButton);

    ASSERT_TRUE(answer->shown) << "no print dialog";
    EXPECT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
    EXPECT_TRUE(answer->offered.contains("/Report Files/")) << answer->offered.toStdString();
    ExpectPdfHolds(pdf, CellTexts(*grid));
    ExpectNoMessages();
}

// The file output's "..." takes the name typed as the name of one file: a PDF file of
// that name, ".pdf" added where the name ends otherwise. A name the dialog would read
// as several names or as a folder that is not there is refused with a word, and
// nothing is written under another name.
TEST_F(PrintWithoutPrinterTest, ANameTypedBehindThePrintDialogsDotsIsOnePdfOrRefusedWithAWord) {
    struct Case {
        const char* typed;
        const char* written;  // the file in "Report Files" (nullptr: refused)
        const char* told;     // how the box begins (nullptr: no box)
    } cases[] = {
        {"Run \"7\" 1/2 check.pdf", nullptr, "The file name Run \"7\" 1/2 check.pdf holds quotation marks"},
        {"Run 7 1/2 check.pdf", nullptr, "The file name Run 7 1/2 check.pdf holds \"/\""},
        {"Run 7 check", "Run 7 check.pdf", nullptr},
        {"Run 7.5 check", "Run 7.5 check.pdf", nullptr},
        {"Run 8 check.PDF", "Run 8 check.PDF", nullptr},
    };
    Navigate(NavModule::Library);
    ClickTab(In<QTabBar>("frmLibrary", "tabstripLibrary"), 0);
    auto* grid = In<QTableView>("frmLibrary", "vaSpreadView");
    auto* print = In<QPushButton>("frmLibrary", "picPrintProtocol");
    ASSERT_TRUE(grid && print);
    const QDir folder(QString::fromStdString(platform::paths::ReportFilesFolder()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        auto answer = std::make_shared<shell::testing::TypedNameAnswer>();
        shell::testing::TypeNameBehindPrintDialog(QString::fromUtf8(c.typed), answer);
        QTest::mouseClick(print, Qt::LeftButton);
        ASSERT_TRUE(answer->shown) << "no file dialog behind the print dialog\n" << Shown();
        QStringList added = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString& name : before) added.removeAll(name);
        if (c.written == nullptr) {
            EXPECT_TRUE(answer->stayed) << "taken as " << answer->taken.toStdString();
            ASSERT_EQ(ui.ui.boxes.size(), 1U) << Shown();
            EXPECT_EQ(ui.ui.boxes[0].text.rfind(c.told, 0), 0U) << ui.ui.boxes[0].text;
            EXPECT_TRUE(added.isEmpty()) << added.join(", ").toStdString();
        } else {
            EXPECT_FALSE(answer->stayed) << Shown();
            EXPECT_EQ(answer->taken, folder.filePath(c.written));
            EXPECT_EQ(added, QStringList{c.written});
            ExpectPdfHolds(folder.filePath(c.written), CellTexts(*grid));
            ExpectNoMessages();
        }
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
    }
}

TEST_F(PrintWithoutPrinterTest, QuantitiesSheetsPrintToThePdfTheUserNames) {
    struct Case {
        const char* window;
        const char* tabs;
        int tab;
        const char* sheet;
        NavModule module;
    } cases[] = {
        {"frmLibrary", "tabstripLibrary", 2, "vaSpreadVPSQuantitiesIDs", NavModule::Library},
        {"frmEdit", "tabstripWorkshop", 2, "vaSpreadPTSQuantitiesIDs", NavModule::Workshop},
    };
    // A plate setup the program brings whose wells hold samples, previewed in the
    // Library, which also opens it in the Workshop.
    QTest::mouseClick(program->NavigationBarView().Picture(NavModule::Library), Qt::LeftButton);
    auto* library = program->MainView().findChild<library::ui::frmLibraryView*>();
    ASSERT_NE(library, nullptr);
    shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPlateSetup, "persistentwf.psm");
    ASSERT_EQ(program->Library().txtViewPSFileName.text, "persistentwf.psm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QTest::mouseClick(program->NavigationBarView().Picture(c.module), Qt::LeftButton);
        ClickTab(In<QTabBar>(c.window, c.tabs), c.tab);
        auto* sheet = In<QTableView>(c.window, c.sheet);
        auto* print = In<QWidget>(c.window, "picPrintSpread");
        ASSERT_TRUE(sheet && print);
        const QStringList texts = CellTexts(*sheet);

        const QString pdf = chosen.filePath(QString(c.window) + " sheet.pdf");
        auto answer = std::make_shared<PrintDialogAnswer>();
        AnswerPrintDialog(pdf, answer);
        QTest::mouseClick(print, Qt::LeftButton);

        ASSERT_TRUE(answer->shown) << "no print dialog";
        EXPECT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
        ExpectPdfHolds(pdf, texts);
        const std::vector<QString> pages = PdfPages(pdf);
        ASSERT_FALSE(pages.empty());
        EXPECT_TRUE(pages.front().contains("Quantities/Identifiers: persistentwf.psm"))
            << pages.front().toStdString();
        ExpectNoMessages();
    }
}

}  // namespace
