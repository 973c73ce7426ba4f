// Every print command of the assembled program on a machine without a printer, from
// a program folder as its first start leaves it: each proposes a PDF file of its own
// in the user folder's "Report Files", named after what it prints, and the file holds
// the texts its window shows; printed sheets show each text whole in its cell.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "chart_group_view.h"
#include "flexgrid_view.h"
#include "frmDDMeltCurveView.h"
#include "frmDDPCRAmpCycleView.h"
#include "print_dialog_answer.h"
#include "printed_pdf.h"
#include "printing_program.h"
#include "program_home.h"
#include "quantification_run.h"
#include "spread_view.h"

#include "amplification/amp_utils.h"
#include "analysis/std_curve.h"
#include "charts/protocol_graph.h"
#include "charts/protocol_graphs.h"
#include "dataanalysis/frmData.h"
#include "meltcurve/melt_utils.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::NavModule;
using shell::testing::AnswerPrintDialog;
using shell::testing::CellTexts;
using shell::testing::ExpectPdfHolds;
using shell::testing::PrintDialogAnswer;
using shell::testing::WhenModal;

constexpr std::int16_t kMeltReadings = 81;  // 50 to 90 degrees

// The item `text` of the pop-up menu that the next event loop shows, chosen.
void ChooseInNextMenu(const QString& text) {
    QTimer::singleShot(0, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << text.toStdString();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == text) chosen = action;
        menu->close();
        ASSERT_NE(chosen, nullptr) << "no menu item " << text.toStdString();
        ASSERT_TRUE(chosen->isEnabled()) << text.toStdString();
        chosen->trigger();
    });
}

// The titles a chart shows: its own and its axes'.
QStringList ChartTexts(const QChart& chart) {
    QStringList texts;
    // A title may be written in HTML, with entities and line breaks.
    if (!chart.title().isEmpty())
        texts << QTextDocumentFragment::fromHtml(chart.title()).toPlainText().split('\n');
    for (const QAbstractAxis* axis : chart.axes())
        if (axis->isVisible() && !axis->titleText().isEmpty()) texts << axis->titleText();
    return texts;
}

// The plain texts of a window's labels that the user sees.
QStringList LabelTexts(const QWidget& window) {
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->textFormat() == Qt::RichText) continue;
        const QString text = label->text().simplified();
        if (!text.isEmpty() && !text.contains('<')) texts << text;
    }
    return texts;
}

class PrintCommandsTest : public shell::testing::PrintingProgramTest {
protected:
    template <class View>
    View* Find() {
        for (QWidget* widget : program->MainView().findChildren<QWidget*>())
            if (auto* view = dynamic_cast<View*>(widget)) return view;
        return nullptr;
    }
};

// One print command: where the user goes first, the texts its window shows there,
// and the click that prints.
struct PrintCommand {
    const char* what;
    std::function<void()> go;
    std::function<QStringList()> shown;
    std::function<void()> print;
};

TEST_F(PrintCommandsTest, EveryPrintCommandWritesAPdfOfItsOwnName) {
    shell::testing::WriteQuantificationRun(
        platform::paths::Join(platform::paths::UserFolder(), "quant.odm"),
        {.meltReadings = kMeltReadings, .runTimeStamp = 1'700'000'000, .filterWheelSetup = "FAM/SYBR"});
    // The protocol and a plate setup the program brings, previewed in the Library
    // (which also opens them in the Workshop), then the data file opened for analysis.
    Navigate(NavModule::Library);
    auto* library = program->MainView().findChild<library::ui::frmLibraryView*>();
    ASSERT_NE(library, nullptr);
    shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabProtocol, "2Step.tmo");
    shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPlateSetup, "persistentwf.psm");
    shell::testing::OpenThroughTheLibrary(*program, "quant.odm");
    ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();
    ui.ui.barLines.clear();

    auto* ampView = Find<amplification::ui::frmDDPCRAmpCycleView>();
    auto* meltView = Find<meltcurve::ui::frmDDMeltCurveView>();
    auto* stdCurve = In<QChartView>("frmData", "oc2dPCRStdCurve");
    ASSERT_TRUE(ampView && meltView && stdCurve);
    QWidget* ampArea = ampView->Chart()->viewport();
    QWidget* meltArea = meltView->ChartView()->viewport();
    const auto chartMenu = [](QWidget* area, const QString& item) {
        return [area, item] {
            ChooseInNextMenu(item);
            QTest::mouseClick(area, Qt::RightButton, {}, area->rect().center());
        };
    };
    const auto graphMenu = [this](charts::GraphInstance instance) {
        return [this, instance] {
            charts::ProtocolGraphView& graph = program->ProtocolGraphViews().Panel(instance)->Graph();
            QTest::mouseClick(&graph, Qt::RightButton, {}, graph.rect().center());
            for (QAction* action : graph.ContextMenu().actions())
                if (action->text() == "&Print Graph") {
                    graph.ContextMenu().hide();
                    action->trigger();
                }
        };
    };
    const auto graphTexts = [this](charts::GraphInstance instance) {
        return [this, instance] {
            const charts::ProtocolGraphView& graph = program->ProtocolGraphViews().Panel(instance)->Graph();
            QStringList texts{QString::fromStdString(graph.PrintTitle())};
            for (const charts::GraphText& text : program->ProtocolGraphs().Model(instance).Texts())
                if (text.kind == charts::kStageText) texts << QString::fromStdString(text.text);
            return texts;
        };
    };
    const auto sheetTexts = [this](const char* window, const char* sheet) {
        return [this, window, sheet] {
            auto* view = In<QTableView>(window, sheet);
            return view ? CellTexts(*view) : QStringList();
        };
    };

    const PrintCommand commands[] = {
        {"report", [&] { ShowDataTab(dataanalysis::kTabQuantification); },
         [] {
             return QStringList{"PCR Quantification", "quant.odm"};
         },
         [&] {
             auto* report = In<QWidget>("frmData", "picReportViewerPCRQC");
             ASSERT_NE(report, nullptr);
             WhenModal(
                 [](QWidget* w) {
                     return w->findChild<QPushButton*>() != nullptr && !qobject_cast<QPrintDialog*>(w);
                 },
                 [](QWidget* viewer) {
                     for (QPushButton* b : viewer->findChildren<QPushButton*>())
                         if (b->text() == "Print") QTest::mouseClick(b, Qt::LeftButton);
                     qobject_cast<QDialog*>(viewer)->reject();
                 });
             QTest::mouseClick(report, Qt::LeftButton);
         }},
        {"standard curve Print Graph", [&] { ShowDataTab(dataanalysis::kTabStandardCurve); },
         [&] {
             return ChartTexts(*stdCurve->chart()) << QString::fromStdString(
                        analysis::modDDPCRStdCurveUtils::GenStdCurveTitle(program->App().Analyst()));
         },
         chartMenu(stdCurve->viewport(), "Print Graph")},
        {"standard curve Print Data", [&] { ShowDataTab(dataanalysis::kTabStandardCurve); },
         sheetTexts("frmData", "vaspreadPCRStdCurve"), chartMenu(stdCurve->viewport(), "Print Data")},
        {"Print Protocol",
         [&] {
             Navigate(NavModule::Library);
             ClickTab(In<QTabBar>("frmLibrary", "tabstripLibrary"), 0);
         },
         sheetTexts("frmLibrary", "vaSpreadView"),
         [&] { QTest::mouseClick(In<QWidget>("frmLibrary", "picPrintProtocol"), Qt::LeftButton); }},
        {"the Library's protocol graph",
         [&] {
             Navigate(NavModule::Library);
             ClickTab(In<QTabBar>("frmLibrary", "tabstripLibrary"), 0);
         },
         graphTexts(charts::GraphInstance::Library), graphMenu(charts::GraphInstance::Library)},
        {"the Library's quantities",
         [&] {
             Navigate(NavModule::Library);
             ClickTab(In<QTabBar>("frmLibrary", "tabstripLibrary"), 2);
         },
         sheetTexts("frmLibrary", "vaSpreadVPSQuantitiesIDs"),
         [&] { QTest::mouseClick(In<QWidget>("frmLibrary", "picPrintSpread"), Qt::LeftButton); }},
        {"the Workshop's protocol graph",
         [&] {
             Navigate(NavModule::Workshop);
             ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 0);
         },
         graphTexts(charts::GraphInstance::Editor), graphMenu(charts::GraphInstance::Editor)},
        {"the Workshop's Print Sheet",
         [&] {
             Navigate(NavModule::Workshop);
             ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 2);
         },
         sheetTexts("frmEdit", "vaSpreadPTSQuantitiesIDs"),
         [&] { QTest::mouseClick(In<QWidget>("frmEdit", "picPrintSpread"), Qt::LeftButton); }},
        {"amplification Print Graph", [&] { ShowDataTab(dataanalysis::kTabQuantification); },
         [&] {
             return ChartTexts(*ampView->Chart()->chart())
                    << QString::fromStdString(amplification::modDDPCRAmpCycleUtils::GetPCRAmpCycleChartTitle(
                           program->App().Analyst()));
         },
         chartMenu(ampArea, "Pri&nt Graph")},
        {"amplification Print Form", [&] { ShowDataTab(dataanalysis::kTabQuantification); },
         [&] { return LabelTexts(*ampView); }, chartMenu(ampArea, "Print &Form")},
        {"amplification Print Data",
         [&] {
             ShowDataTab(dataanalysis::kTabQuantification);
             if (!In<QTableView>("frmData", "vaspreadDD")->isVisible()) chartMenu(ampArea, "&Display Data")();
         },
         sheetTexts("frmData", "vaspreadDD"), chartMenu(ampArea, "&Print Data")},
        {"amplification Print Threshold Results", [&] { ShowDataTab(dataanalysis::kTabQuantification); },
         sheetTexts("frmData", "vaspreadTCC"), chartMenu(ampArea, "Print &Threshold Results")},
        {"melt Print Graph", [&] { ShowDataTab(dataanalysis::kTabMeltCurve); },
         [&] {
             meltcurve::frmDDMeltCurve& melt = program->App().MeltCurveWindow();
             return ChartTexts(*meltView->ChartView()->chart())
                    << QString::fromStdString(meltcurve::modDDMeltCurveUtils::GetMeltCurveChartTitle(
                           melt.QueryCurrentMeltCurvePlotType(), "quant.odm"));
         },
         chartMenu(meltArea, "Pri&nt Graph")},
        {"melt Print Form", [&] { ShowDataTab(dataanalysis::kTabMeltCurve); },
         [&] { return LabelTexts(*meltView); }, chartMenu(meltArea, "Print &Form")},
        {"melt Print Data",
         [&] {
             ShowDataTab(dataanalysis::kTabMeltCurve);
             if (!program->App().MeltCurveWindow().mnuDataHPrintData.enabled)
                 chartMenu(meltArea, "&Display Data")();
         },
         [&] {
             for (auto* grid : meltView->findChildren<platform::qt::SpreadView*>())
                 if (&grid->spreadModel()->sheet() == &program->App().MeltCurveWindow().vaspreadDD)
                     return CellTexts(*grid);
             return QStringList();
         },
         chartMenu(meltArea, "&Print Data")},
    };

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
    WhenModal(
        [](QWidget* w) { return w->findChild<QPushButton*>() != nullptr && !qobject_cast<QPrintDialog*>(w); },
        [answer](QWidget* viewer) {
            for (QPushButton* b : viewer->findChildren<QPushButton*>())
                if (b->text() == "Print") {
                    AnswerPrintDialog({}, answer);
                    QTest::mouseClick(b, Qt::LeftButton);
                }
            qobject_cast<QDialog*>(viewer)->reject();
        });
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

}  // namespace
