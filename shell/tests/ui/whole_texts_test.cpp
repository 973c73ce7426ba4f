// A new user's first look at a real run's file in the assembled program, at the
// window's default size and maximised: on every chart of the five Data Analysis
// tabs (and as the report draws them) each tick label shows whole, so are the
// captions and column headers, and the View/Save Data sheet reaches column 12.
// Run on a virtual X display as well as offscreen: the desktop's fonts are larger.
#include "whole_texts.h"

#include "frmPreferencesView.h"
#include "spread_view.h"

#include <QApplication>
#include <QDialog>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

using shell::testing::CheckModalWindow;
using shell::testing::CollectCutTexts;
using shell::testing::WholeInItsWindow;
using shell::testing::WholeTextsTest;
using shell::testing::WindowSize;

TEST_P(WholeTextsTest, EveryTabOfARealRunShowsWholeLabelsCaptionsAndHeaders) {
    OpenARealRun();
    QWidget* data = DataWindow();
    ASSERT_NE(data, nullptr);
    struct Tab {
        int tab;
        const char* name;
        int numbers;  // tick labels at least, on both axes of each chart
    };
    for (const Tab& t : {Tab{dataanalysis::kTabViewSaveData, "View/Save Data", 0},
                         Tab{dataanalysis::kTabQuantification, "PCR Quantification", 6},
                         Tab{dataanalysis::kTabStandardCurve, "Standard Curve", 6},
                         Tab{dataanalysis::kTabMeltCurve, "Melt Curve", 6},
                         Tab{dataanalysis::kTabEndPoint, "End Point", 0}}) {
        if (!ShowTab(t.tab)) {
            // Without a standard curve to draw the program keeps the tab closed.
            EXPECT_EQ(t.tab, dataanalysis::kTabStandardCurve) << t.name << " did not come up";
            ui.ui.boxes.clear();
            continue;
        }
        ExpectNothingCut(*data, t.name, t.numbers);
    }
}

TEST_P(WholeTextsTest, TheViewSaveDataSheetReachesColumnTwelve) {
    OpenARealRun();
    ASSERT_TRUE(ShowTab(dataanalysis::kTabViewSaveData));
    auto* sheet = program->MainView().findChild<platform::qt::SpreadView*>("vaSpreadDAQuantitiesIDs");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_TRUE(WholeInItsWindow(*sheet)) << "the sheet is cut off by its window";
    for (int col : {1, 6, 12}) {
        const QModelIndex cell = sheet->spreadModel()->indexOf(col, 1);
        ASSERT_TRUE(cell.isValid()) << col;
        sheet->scrollTo(cell);
        QCoreApplication::processEvents();
        EXPECT_TRUE(sheet->viewport()->rect().contains(sheet->visualRect(cell))) << "column " << col;
    }
}

// The report of the quantification tab draws the tab's chart as it stands.
TEST_P(WholeTextsTest, TheReportDrawsWholeChartLabels) {
    OpenARealRun();
    ASSERT_TRUE(ShowTab(dataanalysis::kTabQuantification));
    QWidget* data = DataWindow();
    ASSERT_NE(data, nullptr);
    auto* report = data->findChild<QWidget*>("picReportViewerPCRQC");
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(
        CheckModalWindow(*report, [&](QDialog&) { ExpectNothingCut(*data, "the report's chart", 6); }));
}

TEST_P(WholeTextsTest, ThePreferencesListsShowWholeHeadersAndNames) {
    QAction* item = program->MainView().ActionOf("mnuPreferences");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible() && item->isEnabled());
    item->trigger();
    QMdiSubWindow* preferences = program->MainView().PreferencesWindow();
    ASSERT_NE(preferences, nullptr);
    ASSERT_TRUE(preferences->isVisible());
    auto* view = dynamic_cast<frmPreferencesView*>(preferences->widget());
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->sheet(2)->rowCount(), 1);
    QCoreApplication::processEvents();
    QStringList cut;
    CollectCutTexts(*preferences, cut);
    // Each list shows all its columns on its first showing, none behind a scroll bar.
    for (QTableWidget* sheet : {view->sheet(1), view->sheet(2), view->sheet(3), view->wheelGrid()}) {
        if (!sheet->isVisible()) continue;
        for (int col = 0; col < sheet->columnCount(); ++col) {
            if (sheet->isColumnHidden(col)) continue;
            const int right = sheet->columnViewportPosition(col) + sheet->columnWidth(col);
            if (right > sheet->viewport()->width())
                cut << QString("column \"%1\" cut by its list")
                           .arg(sheet->horizontalHeaderItem(col) ? sheet->horizontalHeaderItem(col)->text()
                                                                 : QString::number(col + 1));
        }
    }
    // The names and filters of the fluorophore list.
    QTableWidget& fluors = *view->sheet(2);
    for (int row = 0; row < fluors.rowCount(); ++row) {
        for (int col = 0; col < fluors.columnCount(); ++col) {
            const QTableWidgetItem* cell = fluors.item(row, col);
            if (cell == nullptr || cell->text().isEmpty()) continue;
            if (fluors.fontMetrics().horizontalAdvance(cell->text()) + 8 > fluors.columnWidth(col))
                cut << QString("fluorophore list \"%1\"").arg(cell->text());
        }
    }
    EXPECT_EQ(cut.join("\n").toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, WholeTextsTest,
                         testing::Values(WindowSize::Default, WindowSize::Maximised),
                         shell::testing::SizeName);

}  // namespace
