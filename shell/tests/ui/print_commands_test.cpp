// Every print command of the assembled program on a machine without a printer, from
// a program folder as its first start leaves it: each proposes a PDF file of its own
// in the user folder's "Report Files", named after what it prints, and the file holds
// the texts its window shows; printed sheets show each text whole in its cell. Where
// a printer is installed, the commands that ask first propose their files the same way.
#include "print_commands.h"
#include "fake_printer.h"
#include "report_columns.h"
#include "report_text.h"

#include "flexgrid_view.h"
#include "list_choice.h"

#include "platform/ui_service.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextEdit>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::NavModule;
using shell::testing::AnswerPrintDialog;
using shell::testing::CellTexts;
using shell::testing::ExpectPdfHolds;
using shell::testing::PdfWord;
using shell::testing::PrintCommand;
using shell::testing::PrintDialogAnswer;
using shell::testing::PrintFromNextReportViewer;
using shell::testing::PrintSource;

class PrintCommandsTest : public shell::testing::PrintCommandsTest {};

TEST_F(PrintCommandsTest, EveryPrintCommandWritesAPdfOfItsOwnName) {
    OpenQuantificationRun();
    if (HasFatalFailure()) return;
    const std::vector<PrintCommand> commands = EveryCommand();
    ASSERT_FALSE(commands.empty());

    std::map<QString, std::string> proposed;  // file -> the command that proposed it
    const QString folder = QString::fromStdString(platform::paths::ReportFilesFolder()) + "/";
    for (const PrintCommand& c : commands) {
        SCOPED_TRACE(c.what);
        c.go();
        if (HasFatalFailure()) return;
        const QStringList texts = c.shown();
        auto answer = std::make_shared<PrintDialogAnswer>();
        AnswerPrintDialog({}, answer);  // the proposed name, as it stands
        c.print();
        ASSERT_TRUE(answer->shown) << "no print dialog\n" << Shown();
        EXPECT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
        EXPECT_TRUE(answer->offered.startsWith(folder)) << answer->offered.toStdString();
        EXPECT_TRUE(answer->offered.endsWith(".pdf")) << answer->offered.toStdString();
        const auto [first, added] = proposed.emplace(answer->offered, c.what);
        EXPECT_TRUE(added) << answer->offered.toStdString() << " was proposed by " << first->second << " too";
        ExpectPdfHolds(answer->offered, texts);
        EXPECT_EQ(Shown(), "");
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
    }
}

// A file that cannot take the printout (the disk is full) is named in a box on every
// road: nothing that failed looks printed.
TEST_F(PrintCommandsTest, APdfFileThatCannotBeWrittenIsNamedOnEveryRoad) {
    OpenQuantificationRun();
    if (HasFatalFailure()) return;
    const std::vector<PrintCommand> commands = EveryCommand();
    ASSERT_FALSE(commands.empty());
    for (const PrintCommand& c : commands) {
        SCOPED_TRACE(c.what);
        c.go();
        if (HasFatalFailure()) return;
        auto answer = std::make_shared<PrintDialogAnswer>();
        AnswerPrintDialog("/dev/full", answer, {}, true);  // the file exists: overwritten
        c.print();
        ASSERT_TRUE(answer->shown) << "no print dialog\n" << Shown();
        ASSERT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
        ASSERT_EQ(ui.ui.boxes.size(), 1U) << Shown();
        EXPECT_EQ(
            ui.ui.boxes[0].text.rfind("The file /dev/full could not be written. Nothing was printed.\r\n", 0),
            0U)
            << ui.ui.boxes[0].text;
        EXPECT_TRUE(ui.ui.barLines.empty()) << Shown();
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
    }
}

// Where a printer is installed, the commands that ask first propose a file for the
// print dialog's file output as they do without one.
class PrintProposalsTest : public shell::testing::PrintCommandsTest,
                           public ::testing::WithParamInterface<bool> {};

TEST_P(PrintProposalsTest, NoTwoPrintCommandsProposeOneNameInAnyModeOrView) {
    const bool printerInstalled = GetParam();
    std::unique_ptr<shell::testing::FakePrintSystem> printer;
    if (printerInstalled)
        printer = std::make_unique<shell::testing::FakePrintSystem>(
            shell::testing::FakePrintSystem::Printer::ProposalsOnly);
    OpenQuantificationRun();
    if (HasFatalFailure()) return;
    const std::vector<PrintCommand> commands = EveryCommand();
    ASSERT_FALSE(commands.empty());
    const QString folder = QString::fromStdString(platform::paths::ReportFilesFolder()) + "/";
    std::map<QString, std::string> proposed;  // file -> the command that proposed it
    std::size_t prints = 0;
    const auto propose = [&](const PrintCommand& c, const std::string& where) {
        // With a printer installed, the others print at once: they propose nothing.
        if (printerInstalled && !c.asksFirst) return;
        SCOPED_TRACE(std::string(c.what) + " " + where);
        ++prints;
        c.go();
        if (HasFatalFailure()) return;
        auto answer = std::make_shared<PrintDialogAnswer>();
        shell::testing::CancelPrintDialog(answer);
        c.print();
        ASSERT_TRUE(answer->shown) << "no print dialog\n" << Shown();
        EXPECT_TRUE(answer->offered.startsWith(folder)) << answer->offered.toStdString();
        EXPECT_TRUE(answer->offered.endsWith(".pdf")) << answer->offered.toStdString();
        EXPECT_FALSE(answer->offered.mid(folder.size()).contains(':')) << answer->offered.toStdString();
        const auto [first, added] = proposed.emplace(answer->offered, c.what + (" " + where));
        EXPECT_TRUE(added) << answer->offered.toStdString() << " was proposed by " << first->second << " too";
        EXPECT_EQ(Shown(), "");
    };
    for (const PrintCommand& c : commands)
        if (c.source == PrintSource::Other) propose(c, "");
    // Each view of the View/Save Data tab that the run shows, chosen by its option.
    const auto proposeEachView = [&](const std::string& mode) {
        int views = 0;
        for (const char* option :
             {"optVDTCycle", "optVDConcentration", "optVDStandardQuantities", "optVDEndPoint"}) {
            ShowDataTab(dataanalysis::kTabViewSaveData);
            auto* button = In<QAbstractButton>("frmData", option);
            EXPECT_NE(button, nullptr) << option;
            // A view the mode does not offer cannot be chosen.
            if (!button || !button->isVisible() || !button->isEnabled()) continue;
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
            // A view the run cannot show yet is refused with a message (no standard
            // curve, no end-point analysis); the tab keeps a view already counted.
            if (!Shown().empty()) {
                ui.ui.boxes.clear();
                ui.ui.barLines.clear();
                continue;
            }
            EXPECT_TRUE(button->isChecked()) << option;
            ++views;
            for (const PrintCommand& c : commands)
                if (c.source == PrintSource::ViewData) propose(c, "in " + mode + ", " + option);
        }
        // The tab is left on a view it shows, which later rounds print again.
        auto* shown = In<QAbstractButton>("frmData", "optVDStandardQuantities");
        if (shown) QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(8, shown->height() / 2));
        EXPECT_EQ(Shown(), "");
        return views;
    };
    // Each analysis mode the amplification window offers, chosen in its list; in each,
    // the standard curve where the mode has threshold cycles, and each view of the data.
    ShowDataTab(dataanalysis::kTabQuantification);
    auto* mode = In<QComboBox>("frmData", "cbNoiseReductionBaseLine");
    ASSERT_NE(mode, nullptr);
    ASSERT_GE(mode->count(), 2);
    int cycleModes = 0;
    int views = 0;
    for (int m = 0; m < mode->count(); ++m) {
        const QString name = mode->itemText(m);
        ShowDataTab(dataanalysis::kTabQuantification);
        shell::testing::ChooseFromList(mode, name);
        if (HasFatalFailure()) return;
        // The threshold results are offered only in the modes that have a threshold.
        const bool thresholds = In<QTableView>("frmData", "vaspreadTCC")->isVisible();
        cycleModes += thresholds ? 1 : 0;
        for (const PrintCommand& c : commands)
            if ((c.source == PrintSource::Amplification &&
                 (thresholds || std::string(c.what) != "amplification Print Threshold Results")) ||
                (c.source == PrintSource::StandardCurve && thresholds))
                propose(c, "in " + name.toStdString());
        views += proposeEachView(name.toStdString());
    }
    EXPECT_GE(cycleModes, 2);
    // Both views of the melt window, chosen on its tabs.
    ShowDataTab(dataanalysis::kTabMeltCurve);
    auto* meltTabs = Find<meltcurve::ui::frmDDMeltCurveView>()->findChild<QTabBar*>();
    ASSERT_NE(meltTabs, nullptr);
    ASSERT_EQ(meltTabs->count(), 2);
    for (int view = 0; view < meltTabs->count(); ++view) {
        ShowDataTab(dataanalysis::kTabMeltCurve);
        ClickTab(meltTabs, view);
        for (const PrintCommand& c : commands)
            if (c.source == PrintSource::Melt) propose(c, "on " + meltTabs->tabText(view).toStdString());
    }
    // A template of the user's own beside each kind's: each report, as it stands from
    // the rounds above, printed again in it.
    const QString templates = QString::fromStdString(platform::paths::ReportTemplatesFolder());
    QDirIterator blanks(templates, {"Blank.rtf"}, QDir::Files, QDirIterator::Subdirectories);
    int folders = 0;
    while (blanks.hasNext()) {
        const QString blank = blanks.next();
        ASSERT_TRUE(QFile::copy(blank, QFileInfo(blank).dir().filePath("Summary.rtf")))
            << blank.toStdString();
        ++folders;
    }
    ASSERT_GE(folders, 4);
    reportTemplate = "Summary";
    int reports = 0;
    for (const PrintCommand& c : commands)
        if (c.report) {
            ++reports;
            propose(c, "in the template Summary");
        }
    EXPECT_EQ(reports, 4);
    EXPECT_GE(views, 2 * mode->count());
    EXPECT_EQ(proposed.size(), prints);
    // Every road was taken: the graphs, the quantification report in each mode, the
    // standard curve's report in each mode with threshold cycles, the melt report in
    // each view, the Summarized Results in each view of each mode, each report in a
    // second template, and without a printer the rest too.
    const std::size_t perMode = printerInstalled ? 1 : 4;
    const std::size_t perCycleMode = printerInstalled ? 1 : 3;
    EXPECT_GE(prints, (printerInstalled ? 2 : 5) + perMode * static_cast<std::size_t>(mode->count()) +
                          perCycleMode * static_cast<std::size_t>(cycleModes) +
                          (printerInstalled ? 1 : 4) * 2 + static_cast<std::size_t>(views) + 4);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAPrinter, PrintProposalsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "PrinterInstalled" : "NoPrinter";
                         });

// Each text of a printed sheet stands whole in the PDF, no other word reaches into
// it, and it lies on its page.
void ExpectEveryTextWholeInItsCell(const QString& pdf, const QStringList& texts) {
    const std::vector<shell::testing::PdfWord> words = shell::testing::PdfWords(pdf);
    ASSERT_FALSE(words.empty()) << pdf.toStdString();
    std::map<QString, int> seen;
    for (const QString& text : texts) {
        const auto found = shell::testing::FindWhole(words, text, seen[text]++);
        if (!found) {
            ADD_FAILURE() << "\"" << text.toStdString() << "\" is not whole (occurrence " << seen[text]
                          << ")";
            continue;
        }
        const QStringList over = shell::testing::WordsOver(words, *found);
        EXPECT_TRUE(over.isEmpty()) << text.toStdString() << " is run into by "
                                    << over.join(' ').toStdString();
        const QSizeF page = words[found->words.front()].pageSize;
        EXPECT_TRUE(QRectF(QPointF(), page).contains(found->box)) << text.toStdString() << " leaves its page";
    }
    // A check box stands apart from the number beside it.
    static const QRegularExpression glued(R"([0-9.]\[|\][0-9])");
    for (const auto& w : words) EXPECT_FALSE(glued.match(w.text).hasMatch()) << w.text.toStdString();
}

TEST_F(PrintCommandsTest, PrintedSheetsShowEachTextWholeInItsCell) {
    // A plate setup the program brings (every well "Unknown 0"), previewed in the
    // Library, which opens it in the Workshop too; there a dilution series of three
    // Standards with a 20-character identifier goes on A1:A3 with the Standard tool.
    Navigate(NavModule::Library);
    auto* library = program->MainView().findChild<library::ui::frmLibraryView*>();
    ASSERT_NE(library, nullptr);
    shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabProtocol, "2Step.tmo");
    shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPlateSetup, "persistentwf.psm");
    Navigate(NavModule::Workshop);
    ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 1);
    const auto type = [](QLineEdit* edit, const QString& text) {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    auto* series = In<QCheckBox>("frmEdit", "chkDilutionSeries");
    auto* tools = In<QListWidget>("frmEdit", "lstvwSampleSetup");
    auto* grid = In<platform::qt::FlexGridView>("frmEdit", "flxgrdSamplePlate");
    ASSERT_TRUE(series && tools && grid);
    QTest::mouseClick(series, Qt::LeftButton, {}, QPoint(8, series->height() / 2));
    ASSERT_TRUE(series->isChecked());
    type(In<QLineEdit>("frmEdit", "txtDilSeriesRepLast"), "3");
    type(In<QLineEdit>("frmEdit", "txtSeriesStartQuantity"), "500");
    type(In<QLineEdit>("frmEdit", "txtSeriesID"), "Long identifier text");
    const auto standard = tools->findItems("Standard", Qt::MatchExactly);
    ASSERT_EQ(standard.size(), 1);
    QTest::mouseClick(tools->viewport(), Qt::LeftButton, {}, tools->visualItemRect(standard[0]).center());
    for (int col = 1; col <= 3; ++col) {
        const QPoint cell = grid->visualRect(grid->model()->index(1, col)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
    }
    ASSERT_EQ(Shown(), "");

    struct Sheet {
        const char* what;
        NavModule module;
        const char* window;
        const char* tabs;
        int tab;
        const char* sheet;
        const char* print;
        const char* mustShow;
    } sheets[] = {
        {"Print Protocol", NavModule::Library, "frmLibrary", "tabstripLibrary", 0, "vaSpreadView",
         "picPrintProtocol", "Cycle Descriptor"},
        {"the Library's quantities", NavModule::Library, "frmLibrary", "tabstripLibrary", 2,
         "vaSpreadVPSQuantitiesIDs", "picPrintSpread", "Unknown 0"},
        {"the Workshop's Print Sheet", NavModule::Workshop, "frmEdit", "tabstripWorkshop", 2,
         "vaSpreadPTSQuantitiesIDs", "picPrintSpread", "Long identifier text"},
    };
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.what);
        Navigate(s.module);
        ClickTab(In<QTabBar>(s.window, s.tabs), s.tab);
        auto* view = In<QTableView>(s.window, s.sheet);
        ASSERT_NE(view, nullptr);
        const QStringList texts = CellTexts(*view, true);
        ASSERT_TRUE(texts.contains(s.mustShow)) << texts.join('|').toStdString();
        const QStringList cells = CellTexts(*view);

        auto answer = std::make_shared<PrintDialogAnswer>();
        AnswerPrintDialog({}, answer);
        QTest::mouseClick(In<QWidget>(s.window, s.print), Qt::LeftButton);
        ASSERT_TRUE(answer->shown) << Shown();
        ExpectPdfHolds(answer->offered, cells);
        ExpectEveryTextWholeInItsCell(answer->offered, texts);
        EXPECT_EQ(Shown(), "");
    }
}

TEST_F(PrintCommandsTest, EveryPageOfAPrintedTableStartsWithItsHeadingRow) {
    // A whole plate: its threshold-cycle table runs over a page break.
    shell::testing::WriteQuantificationRun(platform::paths::Join(platform::paths::UserFolder(), "plate.odm"),
                                           {.runTimeStamp = 1'700'000'000, .wells = 96});
    shell::testing::OpenThroughTheLibrary(*program, "plate.odm");
    ASSERT_EQ(Shown(), "");
    ShowDataTab(dataanalysis::kTabQuantification);
    auto* report = In<QWidget>("frmData", "picReportViewerPCRQC");
    ASSERT_NE(report, nullptr);
    auto answer = std::make_shared<PrintDialogAnswer>();
    PrintFromNextReportViewer(answer);
    QTest::mouseClick(report, Qt::LeftButton);
    ASSERT_TRUE(answer->shown) << Shown();
    ExpectPdfHolds(answer->offered, {"Threshold cycles"});
    // A page that holds rows of a well table holds its heading row right above them:
    // the baselines' "Well Min Max", the threshold cycles' "Well Ct Setpoint Identifier".
    static const QRegularExpression wellRow(R"(^[A-H][0-9]{2}\s)");
    static const QRegularExpression ctHeading(R"(^Well\s+Ct\s+Setpoint\s+Identifier$)");
    const std::vector<QString> pages = shell::testing::PdfPages(answer->offered);
    int pagesOfCts = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        QString before;
        for (const QString& raw : pages[p].split('\n')) {
            const QString line = raw.trimmed();
            if (line.isEmpty()) continue;
            // The first row of each run of rows on the page.
            if (wellRow.match(line).hasMatch() && !wellRow.match(before).hasMatch()) {
                EXPECT_TRUE(before.startsWith("Well "))
                    << "page " << p + 1 << " goes on at " << line.toStdString() << " after "
                    << before.toStdString();
                if (ctHeading.match(before.simplified()).hasMatch()) ++pagesOfCts;
            }
            before = line;
        }
    }
    EXPECT_GE(pagesOfCts, 2) << "the table of threshold cycles runs over a page break";
}

// The standard-curve report draws the chart wider for its page: once the report is
// printed and closed, the chart on screen has its own place in the page again, its
// right edge whole.
TEST_F(PrintCommandsTest, TheStandardCurveTakesItsPlaceBackAfterItsReportIsPrinted) {
    OpenQuantificationRun();
    if (HasFatalFailure()) return;
    ShowDataTab(dataanalysis::kTabStandardCurve);
    auto* chart = In<QChartView>("frmData", "oc2dPCRStdCurve");
    auto* report = In<QWidget>("frmData", "picReportViewerStdCurve");
    ASSERT_TRUE(chart && report);
    QWidget* page = chart->parentWidget();
    const QRect before = chart->geometry();
    ASSERT_LE(before.right(), page->contentsRect().right());

    auto answer = std::make_shared<PrintDialogAnswer>();
    PrintFromNextReportViewer(answer);
    QTest::mouseClick(report, Qt::LeftButton);
    ASSERT_TRUE(answer->shown) << Shown();
    ExpectPdfHolds(answer->offered, {"PCR Standard Curve"});
    QCoreApplication::processEvents();

    EXPECT_EQ(chart->geometry(), before);
    EXPECT_LE(chart->geometry().right(), page->contentsRect().right()) << "the chart's right edge is cut";
    EXPECT_EQ(chart->chart()->size().toSize(), chart->viewport()->size());
    EXPECT_EQ(Shown(), "");
}

// The first line of each page of a PDF: its words left to right.
QStringList TopLines(const std::vector<PdfWord>& words) {
    QStringList lines;
    for (int page = 1;; ++page) {
        const PdfWord* top = nullptr;
        for (const PdfWord& w : words)
            if (w.page == page && (!top || w.box.top() < top->box.top())) top = &w;
        if (top == nullptr) return lines;
        std::vector<const PdfWord*> line;
        for (const PdfWord& w : words)
            if (shell::testing::SamePrintedLine(*top, w)) line.push_back(&w);
        std::sort(line.begin(), line.end(),
                  [](const PdfWord* a, const PdfWord* b) { return a->box.left() < b->box.left(); });
        QStringList text;
        for (const PdfWord* w : line) text << w->text;
        lines << text.join(' ');
    }
}

// Every grid printed goes under its title: the first line of each of its pages is
// the title its job goes under, the chart's for a chart window's grid (the threshold
// results too), the sheet's as its window names it.
TEST_F(PrintCommandsTest, EveryPageOfAPrintedGridIsHeadedByItsTitle) {
    OpenQuantificationRun();
    if (HasFatalFailure()) return;
    std::vector<std::string> printed;
    for (const PrintCommand& c : EveryCommand()) {
        if (!c.title) continue;
        SCOPED_TRACE(c.what);
        c.go();
        if (HasFatalFailure()) return;
        const QString title = QString::fromStdString(c.title());
        auto answer = std::make_shared<PrintDialogAnswer>();
        AnswerPrintDialog({}, answer);
        c.print();
        ASSERT_TRUE(answer->shown) << "no print dialog\n" << Shown();
        const QStringList tops = TopLines(shell::testing::PdfWords(answer->offered));
        ASSERT_FALSE(tops.isEmpty()) << answer->offered.toStdString();
        for (qsizetype page = 0; page < tops.size(); ++page)
            EXPECT_EQ(tops[page].toStdString(), title.toStdString()) << "page " << page + 1;
        EXPECT_EQ(Shown(), "");
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
        printed.push_back(c.what);
    }
    EXPECT_EQ(printed,
              (std::vector<std::string>{"standard curve Print Data", "the Library's quantities",
                                        "the Workshop's Print Sheet", "amplification Print Data",
                                        "amplification Print Threshold Results", "melt Print Data"}));
}

// The fields of the saved report's paragraph that holds the field `id`, as a reader
// of the file takes them: split at its tab marks, control words and braces dropped.
QStringList SavedRowFields(const QByteArray& rtf, const QString& id) {
    static const QRegularExpression control(R"(\\[a-z]+-?[0-9]* ?|[{}\r\n])");
    static const QRegularExpression paragraphMark(R"(\\par(?![a-z]))");
    static const QRegularExpression tabMark(R"(\\tab ?)");
    for (const QString& paragraph : QString::fromLatin1(rtf).split(paragraphMark)) {
        QStringList fields = paragraph.split(tabMark);
        for (QString& field : fields) field = field.remove(control).trimmed();
        if (fields.contains(id)) return fields;
    }
    return {};
}

// A peak that is all of its well's counted area shows "1.00", as the ".00" format
// gives 1; the others show their fraction without a leading zero (".35"). So in the
// melt peak grid, in the Melt Curve report's preview, on its printout under
// "% of Total" and in the file it is saved as.
TEST_F(PrintCommandsTest, AWellsOnlyCountedPeakIsShownAsAllOfItsAreaEverywhere) {
    OpenQuantificationRun();
    if (HasFatalFailure()) return;
    ShowDataTab(dataanalysis::kTabMeltCurve);
    if (HasFatalFailure()) return;
    auto* meltView = Find<meltcurve::ui::frmDDMeltCurveView>();
    ASSERT_NE(meltView, nullptr);
    ClickTab(meltView->findChild<QTabBar*>(), meltcurve::kPlotDerivative - 1);
    if (HasFatalFailure()) return;
    platform::qt::SpreadView* grid = nullptr;
    for (auto* view : meltView->findChildren<platform::qt::SpreadView*>())
        if (&view->spreadModel()->sheet() == &program->App().MeltCurveWindow().vaSpreadDDMCPeakID)
            grid = view;
    ASSERT_NE(grid, nullptr);

    // Each peak the grid lists, by its ID, with its fraction as the grid's view gives it.
    std::map<QString, QString> fractions;
    std::map<QString, int> peaksOfWell;
    for (int row = 1; row <= grid->spreadModel()->sheet().MaxRows(); ++row) {
        const auto cell = [&](int col) { return grid->spreadModel()->indexOf(col, row).data().toString(); };
        const QString id = cell(meltcurve::kColPeakId);
        if (id.isEmpty()) continue;
        fractions[id] = cell(meltcurve::kColFraction);
        ++peaksOfWell[id.section('.', 0, 0)];
    }
    static const QRegularExpression part(R"(^\.[0-9]{2}$)");
    int alone = 0;
    for (auto& [id, fraction] : fractions) {
        if (peaksOfWell[id.section('.', 0, 0)] == 1) {
            ++alone;
            EXPECT_EQ(fraction.toStdString(), "1.00") << id.toStdString();
            fraction = "1.00";  // what the report must show too
        } else {
            EXPECT_TRUE(part.match(fraction).hasMatch())
                << id.toStdString() << ": " << fraction.toStdString();
        }
    }
    ASSERT_GE(alone, 2) << "the run's wells of one peak";
    ASSERT_GT(fractions.size(), static_cast<std::size_t>(alone)) << "the run's wells of two peaks";

    // The report: its table as the preview shows it, then printed.
    QWidget* reports =
        shell::testing::PictureOf(*program, *program->App().MeltCurveWindow().m_picMeltCurveReports);
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(reports->isVisible());
    QStringList heading;
    std::vector<QStringList> rows;
    auto answer = std::make_shared<PrintDialogAnswer>();
    PrintFromNextReportViewer(answer, [&](QWidget* viewer) {
        auto* box = viewer->findChild<QTextEdit*>("rtbReport");
        ASSERT_NE(box, nullptr);
        for (const QString& line : shell::testing::ShownReportText(*box).split('\n')) {
            const QStringList fields = line.split('\t');
            if (fields.value(6).simplified() == "% of Total") {
                heading = fields;
            } else if (!heading.isEmpty() && fields.size() == heading.size()) {
                rows.push_back(fields);
            }
        }
    });
    QTest::mouseClick(reports, Qt::LeftButton);
    ASSERT_TRUE(answer->shown) << Shown();
    ASSERT_EQ(rows.size(), fractions.size()) << "the preview's peak rows";
    const QStringList onPaper =
        shell::testing::PrintedColumn(shell::testing::PdfWords(answer->offered), {heading}, rows, 6);
    ASSERT_EQ(onPaper.size(), static_cast<qsizetype>(rows.size())) << "the printout's peak rows";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QString id = rows[r].value(2).simplified();
        SCOPED_TRACE(id.toStdString());
        ASSERT_EQ(fractions.count(id), 1U) << "a peak the grid does not list";
        EXPECT_EQ(rows[r].value(6).simplified().toStdString(), fractions[id].toStdString()) << "preview";
        EXPECT_EQ(onPaper[static_cast<qsizetype>(r)].toStdString(), fractions[id].toStdString())
            << "printout";
    }
    EXPECT_EQ(Shown(), "");

    // The report saved from its viewer under the name given in its file dialog.
    const std::string savedAs = platform::paths::Join(platform::paths::ReportFilesFolder(), "melt peaks.rtf");
    ui.ui.dialogAnswers.push_back(savedAs);
    bool saved = false;
    shell::testing::WhenModal(
        [](QWidget* w) { return w->findChild<QPushButton*>() != nullptr && !qobject_cast<QPrintDialog*>(w); },
        [&saved](QWidget* viewer) {
            for (QPushButton* b : viewer->findChildren<QPushButton*>())
                if (b->text() == "Save") {
                    saved = true;
                    QTest::mouseClick(b, Qt::LeftButton);
                }
            qobject_cast<QDialog*>(viewer)->reject();
        });
    QTest::mouseClick(reports, Qt::LeftButton);
    ASSERT_TRUE(saved) << Shown();
    ASSERT_EQ(ui.ui.dialogs.size(), 1U);
    EXPECT_EQ(ui.ui.dialogs[0].title, "Select filename for saved report ");
    QFile file(QString::fromStdString(savedAs));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray rtf = file.readAll();
    for (const auto& [id, fraction] : fractions)
        EXPECT_EQ(SavedRowFields(rtf, id).value(6).toStdString(), fraction.toStdString())
            << id.toStdString() << " in the saved report";
    EXPECT_EQ(Shown(), "");
}

}  // namespace
