// The texts of the analysis windows in the assembled program, started from a new
// program folder with a bright run (readings near ten million RFU) opened through
// the Library: axis labels, trace lists and plate cells show their whole texts.
#include "ShellProgram.h"

#include "analysis_program.h"
#include "program_home.h"
#include "quantification_run.h"

#include "chart_group_view.h"
#include "dataanalysis/frmData.h"
#include "flexgrid_view.h"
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
#include "workshop/frmEdit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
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

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::testing::FreshProgramFolder;
using shell::ui::ShellProgram;

using shell::testing::kMeltReadings;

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
        shell::testing::WriteQuantificationRun(
            platform::paths::Join(platform::paths::UserFolder(), "bright run.odm"),
            {.meltReadings = kMeltReadings});
        ui.ui.boxes.clear();
        OpenThroughTheLibrary("bright run.odm");
        // Opened with no message: every axis was scaled without a fault.
        for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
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

// The application's font at `points` (0: as the platform has it) from before the
// program's windows are made until after they are gone.
class ScopedApplicationFont {
public:
    explicit ScopedApplicationFont(double points) : previous_(QApplication::font()) {
        if (points <= 0.0) return;
        QFont font = previous_;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ScopedApplicationFont() { QApplication::setFont(previous_); }
    ScopedApplicationFont(const ScopedApplicationFont&) = delete;
    ScopedApplicationFont& operator=(const ScopedApplicationFont&) = delete;

private:
    QFont previous_;
};

// The desktop's interface font, larger than the test platform's.
constexpr double kDesktopPoints = 12.0;

class DesktopFont {
protected:
    ScopedApplicationFont font_{kDesktopPoints};
};

class PlateCellsTest : public DesktopFont, public ChartLabelsTest {};

// Every text of `grid` shows whole in its cell: the item delegate elides a text
// wider than the cell less a focus-frame margin and a pixel on either side. Answers
// how many cells name a sample type of `types`.
int ExpectWholeCellTexts(const platform::qt::SpreadView& grid, const QStringList& types) {
    const platform::SpreadModel& sheet = grid.spreadModel()->sheet();
    const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    int samples = 0;
    for (int col = 1; col <= sheet.MaxCols(); ++col) {
        for (int row = 1; row <= sheet.MaxRows(); ++row) {
            const QModelIndex cell = grid.spreadModel()->indexOf(col, row);
            const QString text = cell.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            for (const QString& type : types)
                if (text.startsWith(type)) ++samples;
            const QFontMetrics metrics(cell.data(Qt::FontRole).value<QFont>());
            EXPECT_LE(metrics.horizontalAdvance(text) + margin, grid.columnWidth(col - 1))
                << text.toStdString() << " in column " << col;
        }
    }
    return samples;
}

TEST_F(PlateCellsTest, PlateCellsShowTheirWholeSampleTexts) {
    ShowTab(dataanalysis::kTabViewSaveData);
    const platform::SpreadModel& sheet = program.App().DataWindow().vaSpreadDAQuantitiesIDs;
    platform::qt::SpreadView* grid = nullptr;
    for (auto* view : program.MainView().findChildren<platform::qt::SpreadView*>())
        if (&view->spreadModel()->sheet() == &sheet) grid = view;
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    // Two standards and an unknown.
    EXPECT_EQ(ExpectWholeCellTexts(*grid, {"Unknown", "Standard"}), 3);
}

// The program from a new folder, started and shown as for analysis.
class ShownProgram {
protected:
    void StartProgram() {
        ASSERT_EQ(home.status, 0);
        program = std::make_unique<ShellProgram>(clock, &search);
        shell::testing::StartShown(*program, ui.ui);
    }
    void StopProgram() {
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FreshProgramFolder home;
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    std::unique_ptr<ShellProgram> program;
};

class WorkshopPlateCellsTest : public DesktopFont, public testing::Test, protected ShownProgram {
protected:
    void SetUp() override {
        StartProgram();
        ui.ui.boxes.clear();  // the start-up's own advisories
    }
    void TearDown() override { StopProgram(); }
};

// The Workshop's plate written with the sample tools: its View Quantities/Identifiers
// sheet sizes its columns to the bold sample names, with no identifier to widen them.
TEST_F(WorkshopPlateCellsTest, TheQuantitiesSheetShowsWholeSampleNames) {
    QTest::mouseClick(program->NavigationBarView().Picture(shell::NavModule::Workshop), Qt::LeftButton);
    auto* tabs = program->MainView().findChild<QTabBar*>("tabstripWorkshop");
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(workshop::frmEdit::kTabPlate - 1).center());
    auto* plate = program->MainView().findChild<platform::qt::FlexGridView*>("flxgrdSamplePlate");
    auto* tools = program->MainView().findChild<QListWidget*>("lstvwSampleSetup");
    ASSERT_TRUE(plate && tools);
    ASSERT_TRUE(plate->isVisible());
    auto choose = [&](const char* caption) {
        const auto items = tools->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(tools->viewport(), Qt::LeftButton, {}, tools->visualItemRect(items[0]).center());
    };
    auto click = [&](int row, int col) {
        const QPoint at = plate->visualRect(plate->model()->index(row, col)).center();
        QTest::mousePress(plate->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(plate->viewport(), Qt::LeftButton, {}, at);
    };
    // A standard in A1; unknowns 1 to 12 along row B.
    choose("Standard");
    click(1, 1);
    choose("Unknown");
    for (int col = 1; col <= 12; ++col) click(2, col);
    for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(workshop::frmEdit::kTabQuantities - 1).center());
    QCoreApplication::processEvents();
    auto* sheet = program->MainView().findChild<platform::qt::SpreadView*>("vaSpreadPTSQuantitiesIDs");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->spreadModel()->indexOf(12, 4).data().toString(), "Unknown 12");
    EXPECT_EQ(ExpectWholeCellTexts(*sheet, {"Unknown", "Standard"}), 13);
}

// A whole plate of wells, so that the trace lists beside the amplification and melt
// charts scroll; the test platform's font and the desktop's larger one.
class WholePlateTest : public testing::TestWithParam<double>, protected ShownProgram {
protected:
    void SetUp() override {
        StartProgram();
        if (HasFatalFailure()) return;
        shell::testing::WriteQuantificationRun(
            platform::paths::Join(platform::paths::UserFolder(), "whole plate.odm"),
            {.meltReadings = kMeltReadings, .wells = kWells});
        ui.ui.boxes.clear();
        shell::testing::OpenThroughTheLibrary(*program, "whole plate.odm");
        for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
    }
    void TearDown() override { StopProgram(); }
    void ShowTab(int tab) {
        auto* tabs = qobject_cast<QTabBar*>(program->MainView().findChild<QWidget*>("tabstripData"));
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
        ASSERT_EQ(tabs->currentIndex(), tab - 1);
        QCoreApplication::processEvents();
    }
    // A view of the main window by its class (the window views declare no Qt meta-object).
    template <class View>
    View* Find() {
        for (QWidget* widget : program->MainView().findChildren<QWidget*>())
            if (auto* view = dynamic_cast<View*>(widget)) return view;
        return nullptr;
    }
    // Every well's name lies whole in the list's viewport, left of its scroll bar.
    static void ExpectWholeNames(QListView& list) {
        ASSERT_TRUE(list.isVisible());
        ASSERT_EQ(list.model()->rowCount(), kWells);
        ASSERT_TRUE(list.verticalScrollBar()->isVisible());
        const int room = list.viewport()->width();
        EXPECT_LT(list.viewport()->geometry().right(),
                  list.verticalScrollBar()->mapTo(&list, QPoint(0, 0)).x());
        const QFontMetrics metrics(list.font());
        QStringList cut;
        for (int row = 0; row < kWells; ++row) {
            const QModelIndex item = list.model()->index(row, 0);
            const QString name = item.data().toString();
            EXPECT_EQ(name, QChar('A' + row / 12) + QString::number(row % 12 + 1));
            // The name beside its colour mark, as the item delegate lays them out.
            if (metrics.horizontalAdvance(name) + list.iconSize().width() > room ||
                list.sizeHintForIndex(item).width() > room || list.visualRect(item).right() >= room)
                cut << name;
        }
        EXPECT_EQ(cut.join(' ').toStdString(), "") << "in a viewport " << room << " pixels wide";
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    }

    static constexpr std::int16_t kWells = 96;
    ScopedApplicationFont font{GetParam()};
};

TEST_P(WholePlateTest, TheAmplificationTraceListShowsWholeWellNamesBesideItsScrollBar) {
    ShowTab(dataanalysis::kTabQuantification);
    auto* view = Find<amplification::ui::frmDDPCRAmpCycleView>();
    ASSERT_NE(view, nullptr);
    auto* list = view->findChild<QListView*>("lstvwTraces");
    ASSERT_NE(list, nullptr);
    ExpectWholeNames(*list);
    // The chart gave the list its room.
    EXPECT_LE(view->Chart()->geometry().right(), list->geometry().left() + 1);
}

TEST_P(WholePlateTest, TheMeltTraceListShowsWholeWellNamesBesideItsScrollBar) {
    ShowTab(dataanalysis::kTabMeltCurve);
    auto* view = Find<meltcurve::ui::frmDDMeltCurveView>();
    ASSERT_NE(view, nullptr);
    auto* list = view->findChild<QListWidget*>("lstvwTraces");
    ASSERT_NE(list, nullptr);
    ExpectWholeNames(*list);
}

// The automatic threshold of a bright plate, a number of seven digits, shows whole
// where the window puts it.
TEST_P(WholePlateTest, TheAutomaticThresholdShowsWhole) {
    ShowTab(dataanalysis::kTabQuantification);
    auto* view = Find<amplification::ui::frmDDPCRAmpCycleView>();
    ASSERT_NE(view, nullptr);
    auto* threshold = view->findChild<QLabel*>("lblTCCComputedThreshold");
    ASSERT_NE(threshold, nullptr);
    ASSERT_TRUE(threshold->isVisible());
    const QString text = threshold->text();
    EXPECT_GE(text.toDouble(), 1.0e6) << text.toStdString();
    EXPECT_LE(threshold->fontMetrics().horizontalAdvance(text), threshold->contentsRect().width())
        << text.toStdString();
}

// The test platform's font and the desktop's larger one.
std::string FontName(const testing::TestParamInfo<double>& font) {
    return font.param > 0.0 ? "DesktopFont" : "PlatformFont";
}
INSTANTIATE_TEST_SUITE_P(Fonts, WholePlateTest, testing::Values(0.0, kDesktopPoints), FontName);

}  // namespace
