// Screens of the assembled program whole at 1024x768 and maximised, and their
// numbers as a user reads them: the Library's protocol grid, the standard curve's
// markers and grid, the End Point page and the Report Viewer's page.
// Run on a virtual X display as well as offscreen (see whole_texts_test.cpp).
#include "whole_texts.h"

#include "../../../tests/run_documents.h"
#include "frmLibraryView.h"
#include "protocol/pcol_grid.h"
#include "spread_view.h"

#include <QDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QtCharts/QXYSeries>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::testing::CheckModalWindow;
using shell::testing::ClickLibraryFile;
using shell::testing::CollectCutTexts;
using shell::testing::OpenThroughTheLibrary;
using shell::testing::WholeTextsTest;
using shell::testing::WriteQuantificationRun;

namespace pcol = protocol::pcol;

// The columns of `sheet` that hold something or are cut: each shown column lies inside
// the sheet's viewport and is as wide as its texts; answers the shown columns.
std::vector<int> ExpectWholeColumns(platform::qt::SpreadView& sheet, const std::string& what) {
    std::vector<int> shown;
    const QAbstractItemModel& model = *sheet.model();
    for (int col = 0; col < model.columnCount(); ++col) {
        if (sheet.isColumnHidden(col)) continue;
        shown.push_back(col + 1);
        const QString caption = model.headerData(col, Qt::Horizontal).toString();
        EXPECT_LE(sheet.columnViewportPosition(col) + sheet.columnWidth(col), sheet.viewport()->width())
            << what << ": column \"" << caption.toStdString() << "\" runs past the grid's edge";
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString text = model.index(row, col).data().toString();
            EXPECT_LE(sheet.fontMetrics().horizontalAdvance(text), sheet.columnWidth(col))
                << what << ": \"" << text.toStdString() << "\" under \"" << caption.toStdString() << "\"";
        }
    }
    return shown;
}

bool Has(const std::vector<int>& columns, int col) {
    return std::find(columns.begin(), columns.end(), col) != columns.end();
}

// The shipped protocol and a melt protocol, previewed in the Library: every column the
// protocol fills shows whole beside the file list, the melt's among them; the option
// columns it leaves empty make no room.
TEST_P(WholeTextsTest, TheLibraryProtocolGridShowsWholeTheColumnsAProtocolFills) {
    ASSERT_FALSE(runroad::WritePCRAndMelt("Melt", {40, 15, 30}, {40, 10}).empty());
    QTest::mouseClick(program->NavigationBarView().Picture(shell::NavModule::Library), Qt::LeftButton);
    auto* library = program->MainView().findChild<library::ui::frmLibraryView*>();
    ASSERT_NE(library, nullptr);
    auto* grid = library->findChild<platform::qt::SpreadView*>("vaSpreadView");
    ASSERT_NE(grid, nullptr);
    struct Protocol {
        const char* file;
        std::vector<int> filled;  // columns that must show
        std::vector<int> empty;   // option columns it leaves empty
    };
    for (const Protocol& p :
         {Protocol{"2Step.tmo",
                   {pcol::Cycle, pcol::Repeats, pcol::Step, pcol::RampRate, pcol::Dwell, pcol::Setpoint},
                   {pcol::Gradient, pcol::Range, pcol::PlusTemp, pcol::MinusTime}},
          Protocol{"Melt.tmo",
                   {pcol::Cycle, pcol::Dwell, pcol::Setpoint, pcol::MeltCurve, pcol::PlusTemp},
                   {pcol::Gradient, pcol::MinusTemp, pcol::PlusTime}}}) {
        ClickLibraryFile(*library, library::frmLibrary::kTabProtocol, p.file);
        ASSERT_EQ(program->Library().txtViewTOPcolName.text, p.file);
        QCoreApplication::processEvents();
        ASSERT_TRUE(grid->isVisible());
        const std::vector<int> shown = ExpectWholeColumns(*grid, p.file);
        for (int col : p.filled) EXPECT_TRUE(Has(shown, col)) << p.file << ": column " << col << " hidden";
        for (int col : p.empty)
            EXPECT_FALSE(Has(shown, col)) << p.file << ": empty column " << col << " shown";
        QStringList cut;
        CollectCutTexts(*library, cut);
        EXPECT_EQ(cut.join("\n").toStdString(), "") << p.file;
    }
    for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
}

// The standard curve of the shipped example (its lowest standard, ten copies, on log 1)
// and of a run's file (its lowest on log 2): every marker whole inside the plot, the
// spread of replicates that read alike shown as zero, the headers without runs of blanks.
TEST_P(WholeTextsTest, TheStandardCurveShowsWholeMarkersAndItsSpreadAsReadAlike) {
    WriteQuantificationRun(platform::paths::Join(platform::paths::UserFolder(), "run.odm"),
                           {.filterWheelSetup = "FilterSet1"});
    for (const char* file : {"Sample Linearity File.odm", "run.odm"}) {
        SCOPED_TRACE(file);
        OpenThroughTheLibrary(*program, file);
        // The amplification first, whose analysis the curve is drawn from.
        ASSERT_TRUE(ShowTab(dataanalysis::kTabQuantification));
        const bool shown = ShowTab(dataanalysis::kTabStandardCurve);
        for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
        ASSERT_TRUE(shown);
        auto* chart = DataWindow()->findChild<QChartView*>("oc2dPCRStdCurve");
        ASSERT_NE(chart, nullptr);
        QCoreApplication::processEvents();
        chart->grab();  // laid out as shown
        const QRectF plot = chart->chart()->plotArea();
        int markers = 0;
        for (QAbstractSeries* series : chart->chart()->series()) {
            auto* xy = qobject_cast<QXYSeries*>(series);
            if (xy == nullptr || !xy->pointsVisible()) continue;
            const qreal r = xy->markerSize() / 2.0;
            for (const QPointF& point : xy->points()) {
                ++markers;
                const QPointF at = chart->chart()->mapToPosition(point, xy);
                EXPECT_TRUE(plot.adjusted(r, r, -r, -r).contains(at))
                    << "marker of log " << point.x() << ", Ct " << point.y() << " at " << at.x() << ","
                    << at.y() << " cut by the plot " << plot.left() << ".." << plot.right() << " x "
                    << plot.top() << ".." << plot.bottom();
            }
        }
        EXPECT_GE(markers, 3);

        auto* grid = DataWindow()->findChild<platform::qt::SpreadView*>("vaspreadPCRStdCurve");
        ASSERT_NE(grid, nullptr);
        const QAbstractItemModel& sheet = *grid->model();
        for (int col = 0; col < sheet.columnCount(); ++col) {
            const QString caption = sheet.headerData(col, Qt::Horizontal).toString();
            EXPECT_FALSE(caption.contains("  ")) << "\"" << caption.toStdString() << "\"";
        }
        // Replicate groups: their Ct as shown (column 4), their Ct Std. Dev. (column 10).
        std::map<QString, std::vector<int>> groups;
        for (int row = 0; row < sheet.rowCount(); ++row)
            groups[sheet.index(row, 0).data().toString() + "/" + sheet.index(row, 2).data().toString()]
                .push_back(row);
        int alike = 0;
        for (const auto& [group, rows] : groups) {
            if (rows.size() < 2) continue;
            bool same = sheet.index(rows.front(), 3).data().toString() != "N/A";
            for (int row : rows)
                same = same && sheet.index(row, 3).data() == sheet.index(rows.front(), 3).data();
            if (!same) continue;
            ++alike;
            for (int row : rows)
                EXPECT_EQ(sheet.index(row, 9).data().toString().toStdString(), "0.00E+00")
                    << group.toStdString();
        }
        if (std::string(file) != "run.odm") {
            EXPECT_GT(alike, 0) << "replicates that read alike";
        }
    }
}

// Negative controls that read flat: their average and the limits read as numbers
// without a sign on a zero ("0", never "-0").
TEST_P(WholeTextsTest, TheEndPointPageShowsNoNegativeZero) {
    WriteQuantificationRun(platform::paths::Join(platform::paths::UserFolder(), "controls.odm"),
                           {.flatWellType = platesetup::modPSUtils::kSampleTypeNegative});
    OpenThroughTheLibrary(*program, "controls.odm");
    ASSERT_TRUE(ShowTab(dataanalysis::kTabEndPoint));
    QCoreApplication::processEvents();
    const QRegularExpression negativeZero("(^|[^0-9.])-0(\\.0+)?($|[^0-9.])");
    QStringList shown;
    for (QLabel* label : DataWindow()->findChildren<QLabel*>())
        if (label->isVisible()) shown << label->text();
    auto* sheet = DataWindow()->findChild<platform::qt::SpreadView*>("vaSpreadDAEndPoint");
    ASSERT_NE(sheet, nullptr);
    for (int row = 0; row < sheet->model()->rowCount(); ++row)
        for (int col = 0; col < sheet->model()->columnCount(); ++col)
            shown << sheet->model()->index(row, col).data().toString();
    for (const QString& text : shown) EXPECT_FALSE(negativeZero.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(shown.contains("Negative Controls Avg RFU:"));
    EXPECT_TRUE(shown.contains("0")) << "the controls' average";
    for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
}

// The Report Viewer, maximised over the screen, shows its page's lines whole: nothing
// at the right of the header ("Printed by", "Run by", "Volume") behind a scroll bar.
TEST_P(WholeTextsTest, TheReportViewerShowsItsPageWhole) {
    const QSize screen = program->MainView().screen()->availableGeometry().size();
    if (screen.width() < 1024) GTEST_SKIP() << "a screen of " << screen.width() << " pixels";
    OpenThroughTheLibrary(*program, "Sample Linearity File.odm");
    ASSERT_TRUE(ShowTab(dataanalysis::kTabQuantification));
    auto* report = DataWindow()->findChild<QWidget*>("picReportViewerPCRQC");
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(CheckModalWindow(*report, [](QDialog& viewer) {
        QCoreApplication::processEvents();
        auto* page = viewer.findChild<QTextEdit*>();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->toPlainText().contains("Printed by"));
        EXPECT_LE(page->document()->size().width(), page->viewport()->width());
        EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0) << "the page is wider than the preview";
        EXPECT_TRUE(shell::testing::WholeInItsWindow(*page));
    }));
}

}  // namespace
