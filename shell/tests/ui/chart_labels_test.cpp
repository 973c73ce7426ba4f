// The texts of the analysis windows in the assembled program, started from a new
// program folder with a bright run (readings near ten million RFU) opened through
// the Library: axis labels, trace lists and plate cells show their whole texts.
#include "ShellProgram.h"

#include "program_home.h"
#include "quantification_run.h"

#include "chart_group_view.h"
#include "common/table_hop.h"
#include "dataanalysis/frmData.h"
#include "frmButtonsView.h"
#include "frmDDMeltCurveView.h"
#include "frmDDPCRAmpCycleView.h"
#include "frmLibraryView.h"
#include "library/frmLibrary.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "spread_view.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::testing::FreshProgramFolder;
using shell::ui::ShellProgram;

constexpr std::int16_t kMeltReadings = 81;  // 50 to 90 degrees
// Readings up to about 1.2e7 RFU.
constexpr float kBright = 3500.0f;

// Every text the chart draws: axis labels and titles, the header, the legend.
std::vector<QString> DrawnTexts(QChartView& view) {
    view.grab();  // lays the chart out at its size and paints it
    std::vector<QString> texts;
    for (QGraphicsItem* item : view.scene()->items()) {
        if (!item->isVisible()) continue;
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) texts.push_back(text->toPlainText());
        if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item)) texts.push_back(simple->text());
    }
    return texts;
}

// Every drawn text is whole, and every number a tick label short enough for the
// room left of the plot: at most three significant digits before an exponent.
void ExpectWholeShortLabels(QChartView& view) {
    const std::vector<QString> texts = DrawnTexts(view);
    QChart& chart = *view.chart();
    auto* y = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
    ASSERT_NE(y, nullptr);
    const QFontMetrics metrics(y->labelsFont());
    const double room = chart.plotArea().left() - chart.mapToScene(QPointF(0, 0)).x();
    int numbers = 0;
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains("...") || text.contains(QChar(0x2026))) << text.toStdString();
        bool isNumber = false;
        text.toDouble(&isNumber);
        if (!isNumber) continue;
        ++numbers;
        EXPECT_LT(metrics.horizontalAdvance(text), room) << text.toStdString();
        if (text.contains('e')) {
            QString mantissa = text.section('e', 0, 0);
            mantissa.remove('-').remove('.');
            EXPECT_LE(mantissa.size(), 3) << text.toStdString();
        }
    }
    EXPECT_GE(numbers, 6);  // the ticks of both axes
}

class ChartLabelsTest : public testing::Test {
protected:
    ChartLabelsTest() : program(clock, &search) {
        platform::SetUi(&ui.ui);
        program.SetOnEndProgram([] {});
    }
    ~ChartLabelsTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void SetUp() override {
        ASSERT_EQ(home.status, 0);
        ASSERT_TRUE(program.Start());
        QTest::keyClick(program.LogOnView(), Qt::Key_A);
        ASSERT_TRUE(program.MainView().isVisible());
        program.MainView().resize(1280, 960);
        // The instrument's calibration of the file's one fluor.
        ResponseMatrixElementRecB element{"FAM-490", "490/20X", "530/30M", 0, 1.0};
        ASSERT_EQ(modTableHop::WriteResponseMatrixElementRecB(element, true), 0);
        shell::testing::WriteQuantificationRun(
            platform::paths::Join(platform::paths::UserFolder(), "bright run.odm"),
            {.meltReadings = kMeltReadings, .scale = kBright});
        ui.ui.boxes.clear();
        OpenThroughTheLibrary("bright run.odm");
    }

    void OpenThroughTheLibrary(const std::string& name) {
        shell::testing::OpenThroughTheLibrary(program, name);
    }
    void Navigate(shell::NavModule module) {
        QTest::mouseClick(program.NavigationBarView().Picture(module), Qt::LeftButton);
    }
    QTabBar* DataTabs() {
        return qobject_cast<QTabBar*>(program.MainView().findChild<QWidget*>("tabstripData"));
    }
    template <class View>
    View* Find() {
        for (QWidget* widget : program.MainView().findChildren<QWidget*>())
            if (auto* view = dynamic_cast<View*>(widget)) return view;
        return nullptr;
    }
    void ShowTab(int tab) {
        QTabBar* tabs = DataTabs();
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
        ASSERT_EQ(tabs->currentIndex(), tab - 1);
        QCoreApplication::processEvents();
    }

    FreshProgramFolder home;
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    ShellProgram program;
};

TEST_F(ChartLabelsTest, TheAmplificationAxesShowWholeLabelsAtTenMillionRfu) {
    ShowTab(dataanalysis::kTabQuantification);
    auto* amp = Find<amplification::ui::frmDDPCRAmpCycleView>();
    ASSERT_NE(amp, nullptr);
    QChartView* view = amp->Chart();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    auto* y = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(y, nullptr);
    EXPECT_GE(y->max(), 1.0e7);
    ExpectWholeShortLabels(*view);
}

TEST_F(ChartLabelsTest, TheMeltAxesShowWholeLabelsAtFullRange) {
    ShowTab(dataanalysis::kTabMeltCurve);
    auto* melt = Find<meltcurve::ui::frmDDMeltCurveView>();
    ASSERT_NE(melt, nullptr);
    QChartView* view = melt->ChartView();
    ASSERT_NE(view, nullptr);
    ExpectWholeShortLabels(*view);
}

// The desktop's interface font, larger than the test platform's, from before the
// program's windows are made until after they are gone.
class DesktopFont {
protected:
    DesktopFont() : previous_(QApplication::font()) {
        QFont font = previous_;
        font.setPointSizeF(12.0);
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(previous_); }

private:
    QFont previous_;
};

class PlateCellsTest : public DesktopFont, public ChartLabelsTest {};

TEST_F(PlateCellsTest, PlateCellsShowTheirWholeSampleTexts) {
    ShowTab(dataanalysis::kTabViewSaveData);
    const platform::SpreadModel& sheet = program.App().DataWindow().vaSpreadDAQuantitiesIDs;
    platform::qt::SpreadView* grid = nullptr;
    for (auto* view : program.MainView().findChildren<platform::qt::SpreadView*>())
        if (&view->spreadModel()->sheet() == &sheet) grid = view;
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    // The item delegate keeps a focus-frame margin and a pixel on either side.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    int samples = 0;
    for (int col = 1; col <= sheet.MaxCols(); ++col) {
        for (int row = 1; row <= sheet.MaxRows(); ++row) {
            const QModelIndex cell = grid->spreadModel()->indexOf(col, row);
            const QString text = cell.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            if (text.startsWith("Unknown") || text.startsWith("Standard")) ++samples;
            const QFontMetrics metrics(cell.data(Qt::FontRole).value<QFont>());
            EXPECT_LE(metrics.horizontalAdvance(text) + margin, grid->columnWidth(col - 1))
                << text.toStdString() << " in column " << col;
        }
    }
    EXPECT_EQ(samples, 3);  // two standards and an unknown
}

}  // namespace
