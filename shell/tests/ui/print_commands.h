// Every print command of the assembled program, as a user reaches and clicks it, on
// a data file opened for analysis from a program folder as its first start leaves it.
#pragma once

#include "ShellProgram.h"
#include "analysis_program.h"
#include "chart_group_view.h"
#include "frmDDMeltCurveView.h"
#include "frmDDPCRAmpCycleView.h"
#include "list_choice.h"
#include "print_dialog_answer.h"
#include "printed_pdf.h"
#include "printing_program.h"
#include "program_home.h"
#include "quantification_run.h"
#include "select_wells_click.h"
#include "spread_view.h"

#include "amplification/amp_utils.h"
#include "analysis/std_curve.h"
#include "charts/protocol_graph.h"
#include "charts/protocol_graphs.h"
#include "dataanalysis/frmData.h"
#include "meltcurve/melt_utils.h"
#include "platform/paths.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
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
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace shell::testing {

// The item `text` of the pop-up menu that the next event loop shows, chosen.
inline void ChooseInNextMenu(const QString& text) {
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
inline QStringList ChartTexts(const QChart& chart) {
    QStringList texts;
    // A title may be written in HTML, with entities and line breaks.
    if (!chart.title().isEmpty())
        texts << QTextDocumentFragment::fromHtml(chart.title()).toPlainText().split('\n');
    for (const QAbstractAxis* axis : chart.axes())
        if (axis->isVisible() && !axis->titleText().isEmpty()) texts << axis->titleText();
    return texts;
}

// The plain texts of a window's labels that the user sees.
inline QStringList LabelTexts(const QWidget& window) {
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->textFormat() == Qt::RichText) continue;
        const QString text = label->text().simplified();
        if (!text.isEmpty() && !text.contains('<')) texts << text;
    }
    return texts;
}

// What a print command prints from.
enum class PrintSource { Other, Amplification, Melt, ViewData, StandardCurve };

// One print command: where the user goes first, the texts its window shows there,
// and the click that prints. `asksFirst`: it shows the print dialog where a printer
// is installed too.
struct PrintCommand {
    const char* what;
    std::function<void()> go;
    std::function<QStringList()> shown;
    std::function<void()> print;
    PrintSource source = PrintSource::Other;
    bool asksFirst = false;
    // A report: printed from the viewer, in the template chosen there.
    bool report = false;
    // The name its job goes under where that is fixed for it: the title of what it
    // prints (empty: none fixed).
    std::function<std::string()> title = {};
    // The command the user is told printed the job ("": none told).
    std::string command = {};

    // What the user is told of its job named `job`: the name between quotation
    // marks, then the command where one is told.
    std::string Told(const std::string& job) const {
        return job + "\"" + (command.empty() ? "" : " (" + command + ")");
    }
};

class PrintCommandsTest : public PrintingProgramTest {
protected:
    // Runs after a report's Print is clicked, while its viewer is still open.
    std::function<void()> afterReportPrint;
    // The template the report commands choose in the viewer before they print (empty:
    // the one the viewer opens with).
    QString reportTemplate;

    // Prints with `c` where it does not ask first: a print dialog would be a fault,
    // and is cancelled.
    void PrintAtOnce(const PrintCommand& c) {
        auto armed = std::make_shared<bool>(true);
        auto asked = std::make_shared<bool>(false);
        WhenModal([armed](QWidget* w) { return *armed && qobject_cast<QPrintDialog*>(w) != nullptr; },
                  [asked](QWidget* dialog) {
                      *asked = true;
                      qobject_cast<QDialog*>(dialog)->reject();
                  });
        c.print();
        *armed = false;
        EXPECT_FALSE(*asked) << "a print dialog where the job prints at once";
    }

    template <class View>
    View* Find() {
        for (QWidget* widget : program->MainView().findChildren<QWidget*>())
            if (auto* view = dynamic_cast<View*>(widget)) return view;
        return nullptr;
    }

    // A run with amplification and melt readings, its protocol and a plate setup the
    // program brings previewed in the Library (which also opens them in the
    // Workshop), then the run opened for analysis.
    void OpenQuantificationRun() {
        WriteQuantificationRun(
            platform::paths::Join(platform::paths::UserFolder(), "quant.odm"),
            {.meltReadings = kMeltReadings, .runTimeStamp = 1'700'000'000, .filterWheelSetup = "FAM/SYBR"});
        Navigate(NavModule::Library);
        auto* library = program->MainView().findChild<library::ui::frmLibraryView*>();
        ASSERT_NE(library, nullptr);
        ClickLibraryFile(*library, library::frmLibrary::kTabProtocol, "2Step.tmo");
        ClickLibraryFile(*library, library::frmLibrary::kTabPlateSetup, "persistentwf.psm");
        OpenThroughTheLibrary(*program, "quant.odm");
        ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();
        ui.ui.barLines.clear();
    }

    // Every print command of the program, once the run is open.
    std::vector<PrintCommand> EveryCommand() {
        auto* ampView = Find<amplification::ui::frmDDPCRAmpCycleView>();
        auto* meltView = Find<meltcurve::ui::frmDDMeltCurveView>();
        auto* stdCurve = In<QChartView>("frmData", "oc2dPCRStdCurve");
        EXPECT_TRUE(ampView && meltView && stdCurve);
        if (!ampView || !meltView || !stdCurve) return {};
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
                const charts::ProtocolGraphView& graph =
                    program->ProtocolGraphViews().Panel(instance)->Graph();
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
        const auto showDataTab = [this](int tab) { return [this, tab] { ShowDataTab(tab); }; };
        // The melt window's data grid.
        const auto meltData = [this, meltView]() -> platform::qt::SpreadView* {
            for (auto* grid : meltView->findChildren<platform::qt::SpreadView*>())
                if (&grid->spreadModel()->sheet() == &program->App().MeltCurveWindow().vaspreadDD)
                    return grid;
            return nullptr;
        };
        const auto libraryTab = [this](int tab) {
            return [this, tab] {
                Navigate(NavModule::Library);
                ClickTab(In<QTabBar>("frmLibrary", "tabstripLibrary"), tab);
            };
        };
        const auto workshopTab = [this](int tab) {
            return [this, tab] {
                Navigate(NavModule::Workshop);
                ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), tab);
            };
        };
        const auto click = [this](const char* window, const char* name) {
            return [this, window, name] { QTest::mouseClick(In<QWidget>(window, name), Qt::LeftButton); };
        };
        // A report button: the viewer it opens, the template `reportTemplate` chosen in
        // its list (when one is named), its Print clicked, then closed.
        const auto report = [this](std::function<QWidget*()> button) {
            return [this, button] {
                QWidget* reports = button();
                ASSERT_NE(reports, nullptr);
                const QString chosen = reportTemplate;
                WhenModal(
                    [](QWidget* w) {
                        return w->findChild<QPushButton*>() != nullptr && !qobject_cast<QPrintDialog*>(w);
                    },
                    [this, chosen](QWidget* viewer) {
                        if (!chosen.isEmpty())
                            ChooseFromList(viewer->findChild<QComboBox*>("cboSelectReport"), chosen);
                        for (QPushButton* b : viewer->findChildren<QPushButton*>())
                            if (b->text() == "Print") QTest::mouseClick(b, Qt::LeftButton);
                        if (afterReportPrint) afterReportPrint();
                        qobject_cast<QDialog*>(viewer)->reject();
                    });
                QTest::mouseClick(reports, Qt::LeftButton);
            };
        };
        const auto reportTexts = [](const char* kind) {
            return [kind] { return QStringList{kind, "quant.odm"}; };
        };
        app::Program& app = program->App();
        using S = PrintSource;
        std::vector<PrintCommand> commands{
            {"PCR Quantification report", showDataTab(dataanalysis::kTabQuantification),
             reportTexts("PCR Quantification"),
             report([this] { return In<QWidget>("frmData", "picReportViewerPCRQC"); }), S::Amplification,
             true, true},
            {"PCR Standard Curve report", showDataTab(dataanalysis::kTabStandardCurve),
             reportTexts("PCR Standard Curve"),
             report([this, &app] { return PictureOf(*program, app.DataWindow().m_picStandardCurveReports); }),
             S::StandardCurve, true, true},
            {"Melt Curve report", showDataTab(dataanalysis::kTabMeltCurve), reportTexts("Melt Curve"),
             report(
                 [this, &app] { return PictureOf(*program, *app.MeltCurveWindow().m_picMeltCurveReports); }),
             S::Melt, true, true},
            {"Summarized Results report", showDataTab(dataanalysis::kTabViewSaveData),
             reportTexts("Summarized Results"),
             report([this, &app] { return PictureOf(*program, app.DataWindow().m_picViewSaveDataReports); }),
             S::ViewData, true, true},
            {"standard curve Print Graph", showDataTab(dataanalysis::kTabStandardCurve),
             [this, stdCurve] {
                 return ChartTexts(*stdCurve->chart()) << QString::fromStdString(
                            analysis::modDDPCRStdCurveUtils::GenStdCurveTitle(program->App().Analyst()));
             },
             chartMenu(stdCurve->viewport(), "Print Graph"), S::StandardCurve},
            {"standard curve Print Data", showDataTab(dataanalysis::kTabStandardCurve),
             sheetTexts("frmData", "vaspreadPCRStdCurve"), chartMenu(stdCurve->viewport(), "Print Data"),
             S::StandardCurve},
            {"Print Protocol", libraryTab(0), sheetTexts("frmLibrary", "vaSpreadView"),
             click("frmLibrary", "picPrintProtocol")},
            {"the Library's protocol graph", libraryTab(0), graphTexts(charts::GraphInstance::Library),
             graphMenu(charts::GraphInstance::Library), S::Other, true},
            {"the Library's quantities", libraryTab(2), sheetTexts("frmLibrary", "vaSpreadVPSQuantitiesIDs"),
             click("frmLibrary", "picPrintSpread")},
            {"the Workshop's protocol graph", workshopTab(0), graphTexts(charts::GraphInstance::Editor),
             graphMenu(charts::GraphInstance::Editor), S::Other, true},
            {"the Workshop's Print Sheet", workshopTab(2), sheetTexts("frmEdit", "vaSpreadPTSQuantitiesIDs"),
             click("frmEdit", "picPrintSpread")},
            {"amplification Print Graph", showDataTab(dataanalysis::kTabQuantification),
             [this, ampView] {
                 return ChartTexts(*ampView->Chart()->chart()) << QString::fromStdString(
                            amplification::modDDPCRAmpCycleUtils::GetPCRAmpCycleChartTitle(
                                program->App().Analyst()));
             },
             chartMenu(ampArea, "Pri&nt Graph"), S::Amplification},
            {"amplification Print Form", showDataTab(dataanalysis::kTabQuantification),
             [ampView] { return LabelTexts(*ampView); }, chartMenu(ampArea, "Print &Form"), S::Amplification},
            {"amplification Print Data",
             [this, ampArea, chartMenu] {
                 ShowDataTab(dataanalysis::kTabQuantification);
                 if (!In<QTableView>("frmData", "vaspreadDD")->isVisible())
                     chartMenu(ampArea, "&Display Data")();
             },
             sheetTexts("frmData", "vaspreadDD"), chartMenu(ampArea, "&Print Data"), S::Amplification},
            {"amplification Print Threshold Results", showDataTab(dataanalysis::kTabQuantification),
             [this, sheetTexts] {
                 return sheetTexts("frmData", "vaspreadTCC")() << QString::fromStdString(
                            amplification::modDDPCRAmpCycleUtils::GetPCRAmpCycleChartTitle(
                                program->App().Analyst()));
             },
             chartMenu(ampArea, "Print &Threshold Results"), S::Amplification},
            {"melt Print Graph", showDataTab(dataanalysis::kTabMeltCurve),
             [this, meltView] {
                 meltcurve::frmDDMeltCurve& melt = program->App().MeltCurveWindow();
                 return ChartTexts(*meltView->ChartView()->chart())
                        << QString::fromStdString(meltcurve::modDDMeltCurveUtils::GetMeltCurveChartTitle(
                               melt.QueryCurrentMeltCurvePlotType(), "quant.odm"));
             },
             chartMenu(meltArea, "Pri&nt Graph"), S::Melt},
            {"melt Print Form", showDataTab(dataanalysis::kTabMeltCurve),
             [meltView] { return LabelTexts(*meltView); }, chartMenu(meltArea, "Print &Form"), S::Melt},
            {"melt Print Data",
             [this, meltArea, chartMenu, meltData] {
                 ShowDataTab(dataanalysis::kTabMeltCurve);
                 // Print Data is offered while the data grid shows.
                 if (meltData() == nullptr || !meltData()->isVisible())
                     chartMenu(meltArea, "&Display Data")();
             },
             [meltData] { return meltData() ? CellTexts(*meltData()) : QStringList(); },
             chartMenu(meltArea, "&Print Data"), S::Melt},
        };
        // The data grids and the quantities sheets go under the titles they print
        // under; where another command's job goes under the same title, or a chart's
        // graph and data show one title, the user is told which command it was.
        const auto fixed = [](std::string title) { return [title] { return title; }; };
        // The sheet's title as its window shows the plate setup's name and the fluor.
        const auto sheetTitle = [this](const char* window, const char* plate, const char* fluor) {
            return [this, window, plate, fluor] {
                const auto shown = [this, window](const char* name) {
                    QWidget* w = In<QWidget>(window, name);
                    const QString text = qobject_cast<QLineEdit*>(w) ? qobject_cast<QLineEdit*>(w)->text()
                                         : qobject_cast<QLabel*>(w)  ? qobject_cast<QLabel*>(w)->text()
                                                                     : QString();
                    EXPECT_FALSE(text.isEmpty()) << window << ": " << name;
                    // The Workshop's banner shows the name after a caption of its own.
                    return QString(text).remove(QRegularExpression("^Fluorophore: ")).trimmed().toStdString();
                };
                return "Quantities/Identifiers: " + shown(plate) + " " + shown(fluor);
            };
        };
        const std::map<std::string, std::pair<std::function<std::string()>, std::string>> named{
            {"standard curve Print Graph", {{}, "Print Graph"}},
            {"standard curve Print Data", {fixed("PCR Standard Curve: quant.odm"), "Print Data"}},
            {"amplification Print Graph", {{}, "Print Graph"}},
            {"amplification Print Form", {{}, "Print Form"}},
            {"amplification Print Data", {fixed("PCR Amplification vs Cycle: quant.odm"), "Print Data"}},
            {"amplification Print Threshold Results",
             {fixed("PCR Amplification vs Cycle: quant.odm"), "Print Threshold Results"}},
            {"melt Print Graph", {{}, "Print Graph"}},
            {"melt Print Form", {{}, "Print Form"}},
            {"melt Print Data",
             {[&app] {
                  // The view shown: the curves, or their negative derivative's peaks.
                  return app.MeltCurveWindow().QueryCurrentMeltCurvePlotType() == meltcurve::kPlotDerivative
                             ? "Melt Peak: quant.odm"
                             : "Melt Curve: quant.odm";
              },
              "Print Data"}},
            {"the Library's quantities",
             {sheetTitle("frmLibrary", "lblViewPSFileName", "lblVPSFluorName"), "Print in the Library"}},
            {"the Workshop's Print Sheet",
             {sheetTitle("frmEdit", "txtEditPSFileName", "lblEPSQIDsFluorName"),
              "Print Sheet in the Workshop"}},
        };
        for (PrintCommand& c : commands)
            if (const auto it = named.find(c.what); it != named.end()) {
                c.title = it->second.first;
                c.command = it->second.second;
            }
        return commands;
    }
};

}  // namespace shell::testing
