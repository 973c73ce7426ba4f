// The assembled program with a data file of PCR and melt readings opened through
// the Library: the melt window opens without a fault and lists its peaks, Apply
// and Undo follow the user's peak edits, and both analysis charts zoom with the mouse.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "list_choice.h"
#include "quantification_run.h"

#include "amplification/frmDDPCRAmpCycle.h"
#include "chart_group_view.h"
#include "common/table_hop.h"
#include "dataanalysis/frmData.h"
#include "frmAxesRangeDefinitionView.h"
#include "frmDDMeltCurveView.h"
#include "frmDDPCRAmpCycleView.h"
#include "frmLibraryView.h"
#include "library/frmLibrary.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "picture_button_view.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "qt/editor_text_roads.h"
#include "qt/text_door_check.h"
#include "spread_view.h"
#include "timed_message_view.h"

#include <filesystem>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QtCharts/QChartView>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::ui::ShellProgram;

using shell::testing::kMeltReadings;

using shell::testing::OnNextMenu;

void TriggerMenuItem(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            ASSERT_TRUE(action->isEnabled()) << text.toStdString();
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
}

// A left drag from `from` to `to` on a chart's viewport, with the pointer moved
// onto the start first as a user's hand does.
void Drag(QWidget* area, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseMove(area, from);
    QTest::mousePress(area, Qt::LeftButton, mods, from);
    QTest::mouseMove(area, (from + to) / 2);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, mods, to);
}

// A double click as a window receives it: press, release, double click, release.
void DoubleClick(QWidget* area, QPoint at, Qt::KeyboardModifiers mods) {
    QTest::mousePress(area, Qt::LeftButton, mods, at);
    QTest::mouseRelease(area, Qt::LeftButton, mods, at);
    QTest::mouseDClick(area, Qt::LeftButton, mods, at);
    QTest::mouseRelease(area, Qt::LeftButton, mods, at);
}

class AnalysisChartsOpenTest : public testing::Test {
protected:
    void SetUp() override {
        program = std::make_unique<ShellProgram>(clock, &search);
        shell::testing::StartShown(*program, ui.ui);
        if (HasFatalFailure()) return;
        shell::testing::WriteQuantificationRun(
            platform::paths::Join(platform::paths::UserFolder(), "pcr and melt.odm"),
            {.meltReadings = kMeltReadings});
        ui.ui.boxes.clear();  // the start-up's own advisories
        shell::testing::OpenThroughTheLibrary(*program, "pcr and melt.odm");
    }
    void TearDown() override {
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTabBar* DataTabs() {
        QWidget* data = program->MainView().findChild<QWidget*>("tabstripData");
        return qobject_cast<QTabBar*>(data);
    }
    // A view of the main window by its class (the window views declare no Qt meta-object).
    template <class View>
    View* Find() {
        for (QWidget* widget : program->MainView().findChildren<QWidget*>())
            if (auto* view = dynamic_cast<View*>(widget)) return view;
        return nullptr;
    }
    meltcurve::ui::frmDDMeltCurveView* MeltView() { return Find<meltcurve::ui::frmDDMeltCurveView>(); }
    amplification::ui::frmDDPCRAmpCycleView* AmpView() {
        return Find<amplification::ui::frmDDPCRAmpCycleView>();
    }
    meltcurve::frmDDMeltCurve& Melt() { return program->App().MeltCurveWindow(); }
    amplification::frmDDPCRAmpCycle& Amp() { return program->App().Amplification(); }
    const opticaldata::MPDARecUserParams& StoredMeltParams() {
        return program->App().Analyst().Record().UserDataAnalysis.DyeLayerParams.at(0).MPDA;
    }
    std::string Shown() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        for (const auto& line : ui.ui.barLines) text += "bar: " + line.text + "\n";
        return text;
    }

    // The Melt Curve page with its -dF/dT chart.
    void ShowMeltPeaks() {
        ASSERT_NE(DataTabs(), nullptr);
        DataTabs()->setCurrentIndex(dataanalysis::kTabMeltCurve - 1);
        ASSERT_NE(MeltView(), nullptr);
        auto* tabs = MeltView()->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(meltcurve::kPlotDerivative - 1);
        ASSERT_EQ(Melt().QueryCurrentMeltCurvePlotType(), meltcurve::kPlotDerivative);
    }
    // A pixel of the melt chart's viewport at data (x, y).
    QPoint MeltPixel(double x, double y) {
        std::int32_t px = 0, py = 0;
        MeltView()->DataToPixel(x, y, px, py);
        return {px, py};
    }
    QPoint AmpPixel(double x, double y) {
        const charts::ChartPoint p = AmpView()->Chart()->PixelFromData({x, y});
        return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    }
    QWidget* MeltArea() { return MeltView()->ChartView()->viewport(); }
    QWidget* AmpArea() { return AmpView()->Chart()->viewport(); }
    // The picture on screen of a window's picture button.
    common::ui::PictureButtonView* Picture(QWidget& in, const common::PictureButtonBase& button) {
        for (QWidget* widget : in.findChildren<QWidget*>()) {
            auto* b = dynamic_cast<common::ui::PictureButtonView*>(widget);
            if (b != nullptr && &b->Button() == &button) return b;
        }
        return nullptr;
    }
    common::ui::PictureButtonView* ApplyPicture() {
        return Picture(*MeltView(), *Melt().m_picApplyMeltPeakChanges);
    }
    platform::qt::SpreadView* PeakGrid() {
        for (auto* grid : MeltView()->findChildren<platform::qt::SpreadView*>())
            if (&grid->spreadModel()->sheet() == &Melt().vaSpreadDDMCPeakID) return grid;
        return nullptr;
    }
    // The editor of a peak grid's cell, opened by a click and a double click, its caret at the end.
    QLineEdit* OpenPeakEditor(int col, int row) {
        platform::qt::SpreadView* grid = PeakGrid();
        if (grid == nullptr) return nullptr;
        const QModelIndex cell = grid->spreadModel()->indexOf(col, row);
        grid->scrollTo(cell);
        const QPoint at = grid->visualRect(cell).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor != nullptr) editor->end(false);
        return editor;
    }
    QCheckBox* MeltCheckBox(const QString& text) {
        for (auto* box : MeltView()->findChildren<QCheckBox*>())
            if (box->text() == text) return box;
        return nullptr;
    }
    void ClickCell(platform::qt::SpreadView* grid, int col, int row) {
        const QModelIndex cell = grid->spreadModel()->indexOf(col, row);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    }

    shell::testing::FreshProgramFolder home;
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    std::unique_ptr<ShellProgram> program;
};

TEST_F(AnalysisChartsOpenTest, TheOpenShowsNoFaultListsTheMeltPeaksAndLeavesApplyOff) {
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    ASSERT_NE(DataTabs(), nullptr);
    EXPECT_EQ(DataTabs()->tabText(dataanalysis::kTabMeltCurve - 1), "Melt Curve");
    ShowMeltPeaks();
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    const platform::SpreadModel& grid = Melt().vaSpreadDDMCPeakID;
    // Wells A1 and A2 have two peaks, A3 and A4 one: six rows, the upper peak first.
    EXPECT_EQ(grid.Text(0, 1), "A1");
    EXPECT_EQ(grid.Text(meltcurve::kColPeakId, 1), "A1.1");
    EXPECT_EQ(grid.Text(meltcurve::kColPeakId, 2), "A1.2");
    EXPECT_NEAR(std::stod(grid.Text(meltcurve::kColMeltTemp, 1)), 75.0, 2.5);
    EXPECT_NEAR(std::stod(grid.Text(meltcurve::kColMeltTemp, 2)), 60.0, 2.5);
    EXPECT_EQ(Melt().m_iPeakRowCount, 6);
    // Nothing is pending: the Apply picture refuses a click.
    EXPECT_FALSE(Melt().m_picApplyMeltPeakChanges->PictureEnabled());
    common::ui::PictureButtonView* apply = ApplyPicture();
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(StoredMeltParams().OverrideCount, 0);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

struct Range {
    double xMin, xMax, yMin, yMax;
};

Range ShownRange(const charts::ChartGroupModel& chart) {
    const charts::ChartAxisState& x = chart.Axis(charts::ChartAxis::X);
    const charts::ChartAxisState& y = chart.Axis(charts::ChartAxis::Y);
    return {x.Min, x.Max, y.Min, y.Max};
}

void ExpectRange(const Range& shown, const Range& expected, double tolerance) {
    EXPECT_NEAR(shown.xMin, expected.xMin, tolerance * (expected.xMax - expected.xMin));
    EXPECT_NEAR(shown.xMax, expected.xMax, tolerance * (expected.xMax - expected.xMin));
    EXPECT_NEAR(shown.yMin, expected.yMin, tolerance * (expected.yMax - expected.yMin));
    EXPECT_NEAR(shown.yMax, expected.yMax, tolerance * (expected.yMax - expected.yMin));
}

void ExpectSame(const Range& a, const Range& b) {
    EXPECT_DOUBLE_EQ(a.xMin, b.xMin);
    EXPECT_DOUBLE_EQ(a.xMax, b.xMax);
    EXPECT_DOUBLE_EQ(a.yMin, b.yMin);
    EXPECT_DOUBLE_EQ(a.yMax, b.yMax);
}

// The grid row that shows peak `id` ("A3.1"); 0 when none does.
int RowOf(const platform::SpreadModel& grid, const std::string& id) {
    for (int row = 1; row <= grid.MaxRows(); ++row)
        if (grid.Text(meltcurve::kColPeakId, row) == id) return row;
    return 0;
}

const opticaldata::MeltPeakOverrideRecEx* StoredEntry(const opticaldata::MPDARecUserParams& stored,
                                                      const std::string& well, std::int32_t peakIndex) {
    for (std::int32_t i = 0;
         i < stored.OverrideCount && i < static_cast<std::int32_t>(stored.Overrides.size()); ++i) {
        const auto& e = stored.Overrides[static_cast<std::size_t>(i)];
        if (e.WellId == well && e.PeakIndex == peakIndex) return &e;
    }
    return nullptr;
}

TEST_F(AnalysisChartsOpenTest, EachMeltEditLeavesApplyOnAndTheApplyPictureStoresIt) {
    ShowMeltPeaks();
    meltcurve::frmDDMeltCurve& melt = Melt();
    const platform::SpreadModel& sheet = melt.vaSpreadDDMCPeakID;
    platform::qt::SpreadView* grid = PeakGrid();
    ASSERT_NE(grid, nullptr);
    QCheckBox* deleteBox = MeltCheckBox("Delete melt peaks");
    QCheckBox* editBox = MeltCheckBox("Edit melt peak begin/end temps");
    ASSERT_NE(deleteBox, nullptr);
    ASSERT_NE(editBox, nullptr);
    // Peaks are indexed from the lowest temperature: A1.1 (75 degrees) is index 1 of A1.
    struct Edit {
        const char* what;
        std::function<void()> make;
        std::function<void(const opticaldata::MPDARecUserParams&)> stored;
    };
    double droppedBegin = 0.0;
    double movedThreshold = 0.0;
    const Edit edits[] = {
        {"untick include",
         [&] {
             // The layout's combo lies in a frame the window never shows: set it as its click would.
             melt.cbMeltPeakMode.SetListIndex(1);  // "PCR Product"
             melt.cbMeltPeakMode_Click();
             const int row = RowOf(sheet, "A2.1");
             ASSERT_EQ(sheet.Text(meltcurve::kColInclude, row), "1");
             const QModelIndex cell = grid->spreadModel()->indexOf(meltcurve::kColInclude, row);
             grid->scrollTo(cell);
             const QRect box = grid->visualRect(cell);
             // The box sits at the cell's left.
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                               QPoint(box.left() + 10, box.center().y()));
             ASSERT_EQ(sheet.Value(meltcurve::kColInclude, row), 0.0);
         },
         [&](const opticaldata::MPDARecUserParams& stored) {
             const auto* e = StoredEntry(stored, "A2", 1);
             ASSERT_NE(e, nullptr);
             EXPECT_NE(e->OverrideFlag, 0);
             EXPECT_EQ(e->Deleted, 0);
             melt.cbMeltPeakMode.SetListIndex(3);  // back to "Other Analysis"
             melt.cbMeltPeakMode_Click();
         }},
        {"drop the temperature bar",
         [&] {
             QTest::mouseClick(editBox, Qt::LeftButton, {}, QPoint(6, editBox->height() / 2));
             ASSERT_EQ(melt.m_lPeakEditMode, meltcurve::kEditPeakTempsMode);
             const int row = RowOf(sheet, "A3.1");
             ClickCell(grid, meltcurve::kColBeginTemp, row);
             const double begin = std::stod(sheet.Text(meltcurve::kColBeginTemp, row));
             const charts::ChartAxisState& y = melt.oc2dMeltCurve.Axis(charts::ChartAxis::Y);
             const double middle = (y.Min + y.Max) / 2.0;
             Drag(MeltArea(), MeltPixel(melt.oc2dMeltCurve.MarkerX.Value, middle),
                  MeltPixel(begin - 2.0, middle));
             droppedBegin = std::stod(sheet.Text(meltcurve::kColBeginTemp, row));
             ASSERT_NEAR(droppedBegin, begin - 2.0, 0.6);
         },
         [&](const opticaldata::MPDARecUserParams& stored) {
             const auto* e = StoredEntry(stored, "A3", 0);
             ASSERT_NE(e, nullptr);
             EXPECT_DOUBLE_EQ(e->BeginTemp, droppedBegin);
             EXPECT_FALSE(editBox->isChecked());  // Apply ends the mode
         }},
        {"type a descriptor",
         [&] {
             ClickCell(grid, meltcurve::kColDescriptor, RowOf(sheet, "A4.1"));
             ASSERT_EQ(sheet.ActiveCol(), meltcurve::kColDescriptor);
             // The keys go where the focus is: the grid, then the cell's editor.
             QTest::keyClicks(static_cast<QWidget*>(nullptr), "Amplicon");
             ASSERT_EQ(sheet.Text(meltcurve::kColDescriptor, RowOf(sheet, "A4.1")), "Amplicon");
         },
         [&](const opticaldata::MPDARecUserParams& stored) {
             const auto* e = StoredEntry(stored, "A4", 0);
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->PeakName, "Amplicon");
             EXPECT_EQ(e->Deleted, 0);
         }},
        {"delete a row in delete mode",
         [&] {
             QTest::mouseClick(deleteBox, Qt::LeftButton, {}, QPoint(6, deleteBox->height() / 2));
             ASSERT_EQ(melt.m_lPeakEditMode, meltcurve::kDeletePeaksMode);
             ClickCell(grid, meltcurve::kColMeltTemp, RowOf(sheet, "A1.2"));
             ASSERT_EQ(RowOf(sheet, "A1.2"), 0);
         },
         [&](const opticaldata::MPDARecUserParams& stored) {
             const auto* e = StoredEntry(stored, "A1", 0);
             ASSERT_NE(e, nullptr);
             EXPECT_NE(e->Deleted, 0);
             EXPECT_FALSE(deleteBox->isChecked());
         }},
        {"drag the threshold",
         [&] {
             // Between the height of the first well's lower peak and that of its upper one.
             const charts::ChartSeries& first = melt.oc2dMeltCurve.Series(1);
             double lower = 0.0, upper = 0.0;
             for (std::size_t i = 0; i < first.X.size(); ++i) {
                 double& peak = first.X[i] < 67.5 ? lower : upper;
                 peak = std::max(peak, first.Y[i]);
             }
             ASSERT_LT(lower, 0.8 * upper);
             const double between = (lower + upper) / 2.0;
             const charts::ChartAxisState& x = melt.oc2dMeltCurve.Axis(charts::ChartAxis::X);
             const double across = x.Min + 0.6 * (x.Max - x.Min);
             const QPoint on = MeltPixel(across, melt.oc2dMeltCurve.MarkerY.Value);
             QTest::mouseMove(MeltArea(), on);
             ASSERT_EQ(melt.MousePointer(), meltcurve::kPointerNorthSouth);
             const Range before = ShownRange(melt.oc2dMeltCurve);
             Drag(MeltArea(), on, MeltPixel(across, between));
             ExpectSame(ShownRange(melt.oc2dMeltCurve), before);
             movedThreshold = melt.m_AutoPeakFindCriteria.Threshold;
             // The line settles on the value of the data point nearest the drop.
             ASSERT_GT(movedThreshold, lower);
             ASSERT_LT(movedThreshold, upper);
             EXPECT_DOUBLE_EQ(melt.oc2dMeltCurve.MarkerY.Value, movedThreshold);
         },
         [&](const opticaldata::MPDARecUserParams& stored) {
             EXPECT_DOUBLE_EQ(stored.Criteria.Threshold, movedThreshold);
             // The peaks are found again above the new threshold: the lower peaks are gone.
             EXPECT_EQ(RowOf(sheet, "A2.2"), 0);
             EXPECT_NE(RowOf(sheet, "A2.1"), 0);
             EXPECT_NE(RowOf(sheet, "A3.1"), 0);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        ASSERT_FALSE(melt.m_picApplyMeltPeakChanges->PictureEnabled());
        edit.make();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(melt.m_picApplyMeltPeakChanges->PictureEnabled());
        QTest::mouseClick(ApplyPicture(), Qt::LeftButton);
        EXPECT_FALSE(melt.m_picApplyMeltPeakChanges->PictureEnabled());
        EXPECT_TRUE(melt.m_picUndoMeltPeakChanges->PictureEnabled());
        edit.stored(StoredMeltParams());
        EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    }
    // Undo drops every edit and is offered no more.
    QTest::mouseClick(Picture(*MeltView(), *melt.m_picUndoMeltPeakChanges), Qt::LeftButton);
    EXPECT_EQ(StoredMeltParams().OverrideCount, 0);
    EXPECT_FALSE(melt.m_picUndoMeltPeakChanges->PictureEnabled());
    EXPECT_NE(RowOf(sheet, "A1.2"), 0);
}

// A chart on screen as the zoom steps reach it.
struct ChartOnScreen {
    QWidget* area;  // where the mouse events go
    QWidget* keys;  // where the keys go
    charts::ChartGroupModel& model;
    std::function<QPoint(double, double)> pixel;
    std::function<std::int32_t()> pointer;
};

// Ctrl+drag, drag, Ctrl+Z, Restore Graph and "r" on a linear chart.
void ZoomStepsOnALinearChart(const ChartOnScreen& chart) {
    const Range full = ShownRange(chart.model);
    const double w = full.xMax - full.xMin, h = full.yMax - full.yMin;
    const Range box{full.xMin + 0.35 * w, full.xMin + 0.7 * w, full.yMin + 0.4 * h, full.yMin + 0.8 * h};
    const QPoint from = chart.pixel(box.xMin, box.yMax);
    const QPoint to = chart.pixel(box.xMax, box.yMin);
    QTest::mouseMove(chart.area, from);
    ASSERT_EQ(chart.pointer(), 0) << "the drag would start on a marker";

    Drag(chart.area, from, to, Qt::ControlModifier);
    ExpectSame(ShownRange(chart.model), full);

    Drag(chart.area, from, to);
    ExpectRange(ShownRange(chart.model), box, 0.01);

    QTest::keyClick(chart.keys, Qt::Key_Z, Qt::ControlModifier);
    const Range out = ShownRange(chart.model);
    EXPECT_LT(out.xMin, box.xMin - 0.1 * w);
    EXPECT_GT(out.xMax, box.xMax + 0.1 * w);
    EXPECT_GE(out.xMin, full.xMin);
    EXPECT_LE(out.xMax, full.xMax);
    EXPECT_GE(out.yMin, full.yMin);
    EXPECT_LE(out.yMax, full.yMax);

    OnNextMenu([](QMenu& menu) { TriggerMenuItem(menu, "&Restore Graph"); });
    QTest::mouseClick(chart.area, Qt::RightButton, {}, from);
    ExpectSame(ShownRange(chart.model), full);

    Drag(chart.area, from, to);
    ExpectRange(ShownRange(chart.model), box, 0.01);
    QTest::keyClick(chart.keys, Qt::Key_R, {}, 'r');
    ExpectSame(ShownRange(chart.model), full);
}

// A drag on a logarithmic value axis, Ctrl+Z and Restore Graph.
void ZoomStepsOnALogChart(const ChartOnScreen& chart) {
    ASSERT_TRUE(chart.model.Axis(charts::ChartAxis::Y).Logarithmic);
    const Range full = ShownRange(chart.model);
    const double w = full.xMax - full.xMin;
    const double lowY = full.yMin * std::pow(full.yMax / full.yMin, 0.3);
    const double highY = full.yMin * std::pow(full.yMax / full.yMin, 0.7);
    const QPoint from = chart.pixel(full.xMin + 0.3 * w, highY);
    const QPoint to = chart.pixel(full.xMin + 0.6 * w, lowY);
    QTest::mouseMove(chart.area, from);
    ASSERT_EQ(chart.pointer(), 0) << "the drag would start on a marker";
    Drag(chart.area, from, to);
    const Range zoomed = ShownRange(chart.model);
    EXPECT_NEAR(zoomed.xMin, full.xMin + 0.3 * w, 0.01 * w);
    EXPECT_NEAR(zoomed.xMax, full.xMin + 0.6 * w, 0.01 * w);
    EXPECT_NEAR(std::log10(zoomed.yMin), std::log10(lowY), 0.02);
    EXPECT_NEAR(std::log10(zoomed.yMax), std::log10(highY), 0.02);

    QTest::keyClick(chart.keys, Qt::Key_Z, Qt::ControlModifier);
    const Range out = ShownRange(chart.model);
    EXPECT_LT(out.xMin, zoomed.xMin);
    EXPECT_GT(out.xMax, zoomed.xMax);
    EXPECT_GT(out.yMax, zoomed.yMax);
    EXPECT_TRUE(chart.model.Axis(charts::ChartAxis::Y).Logarithmic);

    OnNextMenu([](QMenu& menu) { TriggerMenuItem(menu, "&Restore Graph"); });
    QTest::mouseClick(chart.area, Qt::RightButton, {}, from);
    ExpectSame(ShownRange(chart.model), full);
}

TEST_F(AnalysisChartsOpenTest, TheMeltChartZoomsWithTheMouseAndAClickStillSelects) {
    ASSERT_NE(DataTabs(), nullptr);
    DataTabs()->setCurrentIndex(dataanalysis::kTabMeltCurve - 1);
    ASSERT_NE(MeltView(), nullptr);
    meltcurve::frmDDMeltCurve& melt = Melt();
    MeltView()->findChild<QTabBar*>()->setCurrentIndex(meltcurve::kPlotFluorescence - 1);
    ASSERT_EQ(melt.QueryCurrentMeltCurvePlotType(), meltcurve::kPlotFluorescence);
    const ChartOnScreen chart{MeltArea(), MeltView()->ChartView(), melt.oc2dMeltCurve,
                              [this](double x, double y) { return MeltPixel(x, y); },
                              [&melt] { return melt.MousePointer(); }};

    // A click on a point of the third well's trace selects that well.
    const charts::ChartSeries& third = melt.oc2dMeltCurve.Series(3);
    const QPoint point = MeltPixel(third.X.at(60), third.Y.at(60));
    QTest::mouseMove(MeltArea(), point);
    QTest::mouseClick(MeltArea(), Qt::LeftButton, {}, point);
    EXPECT_EQ(melt.lbltWellIdSelectedWell.text, "A3");

    ZoomStepsOnALinearChart(chart);
    if (HasFatalFailure()) return;

    // "Adjust Graph" with its "Log RFU Axis" ticked gives the chart a logarithmic value axis.
    OnNextMenu([](QMenu& menu) {
        // The dialog the item opens is handled when it is up.
        QTimer::singleShot(0, [] {
            auto* dialog =
                qobject_cast<charts::frmAxesRangeDefinitionView*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QTest::mouseClick(&dialog->logBox(), Qt::LeftButton, {},
                              QPoint(6, dialog->logBox().height() / 2));
            // Restore, OK and Cancel stand one above the other.
            std::vector<QWidget*> pictures;
            for (QWidget* widget : dialog->findChildren<QWidget*>())
                if (dynamic_cast<common::ui::PictureButtonView*>(widget) != nullptr)
                    pictures.push_back(widget);
            ASSERT_EQ(pictures.size(), 3U);
            std::sort(pictures.begin(), pictures.end(),
                      [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
            QTest::mouseClick(pictures[1], Qt::LeftButton);
        });
        TriggerMenuItem(menu, "&Adjust Graph");
    });
    QTest::mouseClick(
        MeltArea(), Qt::RightButton, {},
        MeltPixel(0.5 * (ShownRange(melt.oc2dMeltCurve).xMin + ShownRange(melt.oc2dMeltCurve).xMax),
                  ShownRange(melt.oc2dMeltCurve).yMax));
    ZoomStepsOnALogChart(chart);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

TEST_F(AnalysisChartsOpenTest, TheAmplificationChartZoomsWithTheMouseAndItsThresholdLineStillDrags) {
    ASSERT_NE(DataTabs(), nullptr);
    DataTabs()->setCurrentIndex(dataanalysis::kTabQuantification - 1);
    ASSERT_NE(AmpView(), nullptr);
    amplification::frmDDPCRAmpCycle& amp = Amp();
    charts::ChartGroupModel& model = amp.oc2dPCRAmpCycle;
    const ChartOnScreen chart{AmpArea(), AmpView()->Chart(), model,
                              [this](double x, double y) { return AmpPixel(x, y); },
                              [&amp] { return amp.MousePointer(); }};

    // A drag that starts on the threshold line moves the line.
    const Range full = ShownRange(model);
    const double across = full.xMin + 0.6 * (full.xMax - full.xMin);
    const double line = model.MarkerY.Value;
    const double higher = line + 0.1 * (full.yMax - full.yMin);
    Drag(AmpArea(), AmpPixel(across, line), AmpPixel(across, higher));
    ExpectSame(ShownRange(model), full);
    EXPECT_NEAR(model.MarkerY.Value, higher, 0.01 * (full.yMax - full.yMin));
    EXPECT_NE(amp.txtTCCThresholdOverride.Text(), "");
    EXPECT_TRUE(amp.optThreshold[1]);

    ZoomStepsOnALinearChart(chart);
    if (HasFatalFailure()) return;

    // The log view: its picture toggles the value axis.
    QTest::mouseClick(Picture(*AmpView(), amp.m_picToggleChartView), Qt::LeftButton);
    ZoomStepsOnALogChart(chart);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

// A box's text replaced as a user replaces it, then Tab.
void TypeOver(QLineEdit& box, const char* text) {
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Tab);
}

// Every point of the chart's shown traces lies within its axes.
void ExpectAllPointsShown(const charts::ChartGroupModel& chart) {
    const Range shown = ShownRange(chart);
    ASSERT_LT(shown.yMin, shown.yMax);
    for (std::int32_t s = 1; s <= chart.SeriesCount(); ++s) {
        const charts::ChartSeries& series = chart.Series(s);
        for (std::size_t p = 0; p < series.Y.size(); ++p) {
            EXPECT_GE(series.Y[p], shown.yMin) << "trace " << s << " point " << p;
            EXPECT_LE(series.Y[p], shown.yMax) << "trace " << s << " point " << p;
        }
    }
}

// The value axis set to 0 to 5000 with "&Adjust Graph" stays so through Recalculate and
// a change of analysis mode; the "r" key (Restore Graph) fits the axes to the data again.
TEST_F(AnalysisChartsOpenTest, AnAdjustedScaleOutlastsRecalculateAndAModeChangeUntilRestored) {
    QTabBar* tabs = DataTabs();
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(dataanalysis::kTabQuantification - 1).center());
    ASSERT_NE(AmpView(), nullptr);
    amplification::frmDDPCRAmpCycle& amp = Amp();
    charts::ChartGroupModel& model = amp.oc2dPCRAmpCycle;
    const Range fitted = ShownRange(model);
    ASSERT_NE(fitted.yMax, 5000.0);

    const auto adjustGraph = [&] {
        OnNextMenu([](QMenu& menu) {
            // The dialog the item opens is handled when it is up.
            QTimer::singleShot(0, [] {
                auto* dialog =
                    qobject_cast<charts::frmAxesRangeDefinitionView*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                using Box = charts::frmAxesRangeDefinition::Box;
                TypeOver(dialog->box(Box::YMax), "5000");
                TypeOver(dialog->box(Box::YMin), "0");
                auto* ok = dialog->findChild<QWidget*>("picOk");
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            TriggerMenuItem(menu, "&Adjust Graph");
        });
        QTest::mouseClick(AmpArea(), Qt::RightButton, {}, AmpArea()->rect().center());
    };
    adjustGraph();
    const auto expectAdjusted = [&](const char* after) {
        SCOPED_TRACE(after);
        const Range shown = ShownRange(model);
        EXPECT_DOUBLE_EQ(shown.yMin, 0.0);
        EXPECT_DOUBLE_EQ(shown.yMax, 5000.0);
        EXPECT_DOUBLE_EQ(shown.xMin, fitted.xMin);
        EXPECT_DOUBLE_EQ(shown.xMax, fitted.xMax);
    };
    expectAdjusted("Adjust Graph");
    if (HasFailure()) return;

    // Recalculate with baseline cycles of the user's own.
    auto* userBaseline = program->MainView().findChild<QRadioButton*>("optBaseline1");
    ASSERT_NE(userBaseline, nullptr);
    QTest::mouseClick(userBaseline, Qt::LeftButton, {}, QPoint(6, userBaseline->height() / 2));
    auto* end = program->MainView().findChild<QLineEdit*>("txtTCCBaseLineCyclesEnd");
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(end->isVisible());
    TypeOver(*end, "12");
    ASSERT_TRUE(amp.m_picRecalcThresholdCycle.PictureEnabled()) << Shown();
    QTest::mouseClick(program->MainView().findChild<QWidget*>("picTCCRecalculate"), Qt::LeftButton);
    EXPECT_FALSE(amp.m_picRecalcThresholdCycle.PictureEnabled());
    expectAdjusted("Recalculate");

    // "r" fits the axes to the data again.
    QTest::keyClick(AmpView()->Chart(), 'r');
    EXPECT_NE(ShownRange(model).yMax, 5000.0);
    ExpectAllPointsShown(model);

    adjustGraph();
    expectAdjusted("Adjust Graph again");
    auto* mode = program->MainView().findChild<QComboBox*>("cbNoiseReductionBaseLine");
    shell::testing::ChooseFromList(mode, "Background Subtracted");
    ASSERT_EQ(program->App().Analyst().State().DataAnalysis.AnalysisMode,
              analysis::mode::kBackgroundSubtracted);
    expectAdjusted("a mode change");
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

// The peak grid's cells open an editor with a double click; only a peak's descriptor
// takes the keys typed there: the identifier stays as the file has it.
TEST_F(AnalysisChartsOpenTest, ThePeakGridsCellEditorTakesOnlyADescriptor) {
    ShowMeltPeaks();
    meltcurve::frmDDMeltCurve& melt = Melt();
    const platform::SpreadModel& sheet = melt.vaSpreadDDMCPeakID;
    platform::qt::SpreadView* grid = PeakGrid();
    ASSERT_NE(grid, nullptr);
    const auto doubleClickCell = [&](int col, int row) {
        const QModelIndex cell = grid->spreadModel()->indexOf(col, row);
        grid->scrollTo(cell);
        const QPoint at = grid->visualRect(cell).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    };
    QWidget* const focus = nullptr;  // the keys go where the focus is
    const int row = RowOf(sheet, "A3.1");
    ASSERT_NE(row, 0);
    const std::string identifier = sheet.Text(meltcurve::kColIdentifier, row);

    doubleClickCell(meltcurve::kColIdentifier, row);
    ASSERT_EQ(sheet.ActiveCol(), meltcurve::kColIdentifier);
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    QTest::keyClicks(focus, "Sample 7");
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(sheet.Text(meltcurve::kColIdentifier, row), identifier);
    EXPECT_FALSE(melt.m_picApplyMeltPeakChanges->PictureEnabled());

    doubleClickCell(meltcurve::kColDescriptor, row);
    ASSERT_EQ(sheet.ActiveCol(), meltcurve::kColDescriptor);
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    QTest::keyClicks(focus, "Amplicon");
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(sheet.Text(meltcurve::kColDescriptor, row), "Amplicon");
    ASSERT_TRUE(melt.m_picApplyMeltPeakChanges->PictureEnabled());
    QTest::mouseClick(ApplyPicture(), Qt::LeftButton);
    const auto* stored = StoredEntry(StoredMeltParams(), "A3", 0);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->PeakName, "Amplicon");
    EXPECT_EQ(sheet.Text(meltcurve::kColIdentifier, row), identifier);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

// Every road by which text reaches the peak grid's cell editor obeys the rule of a
// typed key: an identifier takes nothing, whether pasted, dropped or a character
// beyond Latin-1; a peak's descriptor takes the text, "€" included, and Apply stores
// it (the middle button only where the platform keeps a selection).
TEST_F(AnalysisChartsOpenTest, TextReachesThePeakGridOnlyWhereATypedKeyWould) {
    ShowMeltPeaks();
    meltcurve::frmDDMeltCurve& melt = Melt();
    const platform::SpreadModel& sheet = melt.vaSpreadDDMCPeakID;
    platform::qt::SpreadView* grid = PeakGrid();
    ASSERT_NE(grid, nullptr);
    // Each road names the descriptor of one peak.
    const std::vector<platform::testing::TextRoad> roads = platform::testing::TextRoads();
    const std::pair<const char*, std::int32_t> peaks[] = {{"A1", 1}, {"A1", 0}, {"A2", 1},
                                                          {"A2", 0}, {"A3", 0}, {"A4", 0}};
    const char* const ids[] = {"A1.1", "A1.2", "A2.1", "A2.2", "A3.1", "A4.1"};
    ASSERT_LE(roads.size(), std::size(ids));
    std::vector<std::size_t> named;
    for (std::size_t i = 0; i < roads.size(); ++i) {
        const platform::testing::TextRoad& road = roads[i];
        if (!platform::testing::RoadAvailable(road)) continue;
        SCOPED_TRACE(road.how);
        const int row = RowOf(sheet, ids[i]);
        ASSERT_NE(row, 0);
        const std::string identifier = sheet.Text(meltcurve::kColIdentifier, row);
        for (const QString& text : {QString::fromUtf8("Sample 7"), QString::fromUtf8("\u20AC")}) {
            QLineEdit* editor = OpenPeakEditor(meltcurve::kColIdentifier, row);
            ASSERT_NE(editor, nullptr);
            road.bring(*editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            EXPECT_EQ(sheet.Text(meltcurve::kColIdentifier, row), identifier) << text.toStdString();
        }
        if (named.empty()) {
            EXPECT_FALSE(melt.m_picApplyMeltPeakChanges->PictureEnabled());
        }

        QLineEdit* editor = OpenPeakEditor(meltcurve::kColDescriptor, row);
        ASSERT_NE(editor, nullptr);
        road.bring(*editor, QString::fromUtf8("Amplicon \u20AC"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(sheet.Text(meltcurve::kColDescriptor, row), "Amplicon \x80");
        named.push_back(i);
    }
    ASSERT_TRUE(melt.m_picApplyMeltPeakChanges->PictureEnabled());
    QTest::mouseClick(ApplyPicture(), Qt::LeftButton);
    for (std::size_t i : named) {
        SCOPED_TRACE(roads[i].how);
        const auto* stored = StoredEntry(StoredMeltParams(), peaks[i].first, peaks[i].second);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->PeakName, "Amplicon \x80");
    }
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

// A peak's descriptor, a cell of a sheet, is a door of typed text as every field is:
// "Ωmega" is refused by every road, in words, and "Prüfung ß €" is kept, applied and
// saved with the data file.
TEST_F(AnalysisChartsOpenTest, APeaksDescriptorCellRefusesALetterItCannotKeepAndKeepsTheRest) {
    ShowMeltPeaks();
    meltcurve::frmDDMeltCurve& melt = Melt();
    const platform::SpreadModel& sheet = melt.vaSpreadDDMCPeakID;
    const int row = RowOf(sheet, "A1.1");
    ASSERT_NE(row, 0);
    QLineEdit* editor = OpenPeakEditor(meltcurve::kColDescriptor, row);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Amplicon ");
    ui.ui.barLines.clear();
    platform::testing::ExpectRefusedAtTheEnd(*editor, ui.ui);
    const QString kept = QString::fromUtf8("Pr\u00FCfung \u00DF \u20AC");
    platform::testing::TypeKept(*editor, ui.ui, kept);
    QTest::keyClick(editor, Qt::Key_Return);
    const std::string keptText =
        "Amplicon Pr\xFC"
        "fung \xDF \x80";
    EXPECT_EQ(sheet.Text(meltcurve::kColDescriptor, row), keptText);
    ASSERT_TRUE(melt.m_picApplyMeltPeakChanges->PictureEnabled());
    QTest::mouseClick(ApplyPicture(), Qt::LeftButton);
    const auto* stored = StoredEntry(StoredMeltParams(), "A1", 1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->PeakName, keptText);

    // Saved with the data file, and there when the file is opened again.
    const std::string saved = platform::paths::Join(platform::paths::UserFolder(), "named peaks.odm");
    QWidget* settings = shell::testing::OpenTheSettingsWindow(*program);
    ASSERT_NE(settings, nullptr);
    shell::testing::SaveFromTheSettingsWindow(*settings, ui.ui, saved);
    ASSERT_TRUE(platform::files::Exists(saved)) << Shown();
    settings->close();
    shell::testing::OpenThroughTheLibrary(*program, "named peaks.odm");
    ShowMeltPeaks();
    const auto* reread = StoredEntry(StoredMeltParams(), "A1", 1);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->PeakName, keptText);
    EXPECT_EQ(
        Melt().vaSpreadDDMCPeakID.Text(meltcurve::kColDescriptor, RowOf(Melt().vaSpreadDDMCPeakID, "A1.1")),
        keptText);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

// Whether `press` opened a pop-up menu (closed again at once).
bool OpensAPopup(const std::function<void()>& press) {
    bool opened = false;
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    closer.start(0);
    press();
    QCoreApplication::processEvents();
    closer.stop();
    return opened;
}

// A right press during a zoom drag takes the rectangle away: no zoom, no menu, and the
// pointer follows the mouse again; the middle button opens no menu.
TEST_F(AnalysisChartsOpenTest, ARightPressCancelsAZoomDragAndTheMiddleButtonOpensNoMenu) {
    QTabBar* tabs = DataTabs();
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(dataanalysis::kTabMeltCurve - 1).center());
    ASSERT_NE(MeltView(), nullptr);
    auto* meltTabs = MeltView()->findChild<QTabBar*>();
    QTest::mouseClick(meltTabs, Qt::LeftButton, {},
                      meltTabs->tabRect(meltcurve::kPlotFluorescence - 1).center());
    ASSERT_EQ(Melt().QueryCurrentMeltCurvePlotType(), meltcurve::kPlotFluorescence);
    meltcurve::frmDDMeltCurve& melt = Melt();
    const ChartOnScreen meltChart{MeltArea(), MeltView()->ChartView(), melt.oc2dMeltCurve,
                                  [this](double x, double y) { return MeltPixel(x, y); },
                                  [&melt] { return melt.MousePointer(); }};
    // A point of its marker: the melt chart's temperature bar, the amplification chart's threshold line.
    const auto meltMarker = [&] {
        const Range r = ShownRange(melt.oc2dMeltCurve);
        return MeltPixel(melt.oc2dMeltCurve.MarkerX.Value, (r.yMin + r.yMax) / 2.0);
    };
    const auto cancelDrag = [&](const ChartOnScreen& chart, const std::function<QPoint()>& marker) {
        const Range full = ShownRange(chart.model);
        const double w = full.xMax - full.xMin, h = full.yMax - full.yMin;
        const QPoint from = chart.pixel(full.xMin + 0.35 * w, full.yMin + 0.8 * h);
        const QPoint to = chart.pixel(full.xMin + 0.7 * w, full.yMin + 0.4 * h);
        QTest::mouseMove(chart.area, from);
        ASSERT_EQ(chart.pointer(), 0) << "the drag would start on a marker";
        QTest::mousePress(chart.area, Qt::LeftButton, {}, from);
        QTest::mouseMove(chart.area, (from + to) / 2);
        QTest::mouseMove(chart.area, to);
        auto* band = chart.area->findChild<QRubberBand*>();
        ASSERT_NE(band, nullptr);
        ASSERT_TRUE(band->isVisible());
        EXPECT_FALSE(OpensAPopup([&] { QTest::mousePress(chart.area, Qt::RightButton, {}, to); }));
        EXPECT_FALSE(band->isVisible());
        QTest::mouseRelease(chart.area, Qt::RightButton, {}, to);
        QTest::mouseRelease(chart.area, Qt::LeftButton, {}, to);
        ExpectSame(ShownRange(chart.model), full);
        QTest::mouseMove(chart.area, marker());
        EXPECT_NE(chart.pointer(), 0) << "the pointer does not follow the mouse";
        QTest::mouseMove(chart.area, from);
        EXPECT_FALSE(OpensAPopup([&] { QTest::mouseClick(chart.area, Qt::MiddleButton, {}, from); }));
    };
    {
        SCOPED_TRACE("melt chart");
        cancelDrag(meltChart, meltMarker);
    }

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(dataanalysis::kTabQuantification - 1).center());
    ASSERT_NE(AmpView(), nullptr);
    amplification::frmDDPCRAmpCycle& amp = Amp();
    const ChartOnScreen ampChart{AmpArea(), AmpView()->Chart(), amp.oc2dPCRAmpCycle,
                                 [this](double x, double y) { return AmpPixel(x, y); },
                                 [&amp] { return amp.MousePointer(); }};
    const auto ampMarker = [&] {
        const Range r = ShownRange(amp.oc2dPCRAmpCycle);
        return AmpPixel(r.xMin + 0.6 * (r.xMax - r.xMin), amp.oc2dPCRAmpCycle.MarkerY.Value);
    };
    {
        SCOPED_TRACE("amplification chart");
        cancelDrag(ampChart, ampMarker);
    }
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

// A double click with Ctrl held isolates no trace: the program's "Data Analysis"
// window shows its advisory for five seconds, on either chart, and no message box.
TEST_F(AnalysisChartsOpenTest, ACtrlDoubleClickOnEitherChartShowsTheTimedAdvisory) {
    auto* advisory = Find<common::ui::frmDataAnalystView>();
    ASSERT_NE(advisory, nullptr);
    ASSERT_FALSE(advisory->isVisible());
    const QString text =
        "Double-clicking in the plot area with any of the \r\nshift keys down may produce an error "
        "condition. \r\nTo isolate a trace, double-click with no keys down.";

    // The amplification chart: the first standard's trace halfway up its rise, where
    // no other trace and no marker lies near.
    DataTabs()->setCurrentIndex(dataanalysis::kTabQuantification - 1);
    ASSERT_NE(AmpView(), nullptr);
    amplification::frmDDPCRAmpCycle& amp = Amp();
    const std::size_t shown = amp.m_aiVisibleSeries.size();
    const charts::ChartSeries& standard = amp.oc2dPCRAmpCycle.Series(1);
    const QPoint ampPoint = AmpPixel(standard.X.at(13), standard.Y.at(13));
    QTest::mouseMove(AmpArea(), ampPoint);
    // The window takes the point of the last plain press: the user picks the trace, then
    // double-clicks it with Ctrl held.
    QTest::mouseClick(AmpArea(), Qt::LeftButton, {}, ampPoint);
    ASSERT_EQ(amp.m_iPickedSeries, 1);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    DoubleClick(AmpArea(), ampPoint, Qt::ControlModifier);
    ASSERT_TRUE(advisory->isVisible());
    EXPECT_EQ(advisory->windowTitle(), "Data Analysis");
    EXPECT_EQ(advisory->lblMsgBoxTimed().text(), text);
    EXPECT_TRUE(advisory->tmrMessageBox().Timer().isActive());
    EXPECT_EQ(advisory->tmrMessageBox().Timer().interval(), 5000);
    EXPECT_EQ(amp.m_aiVisibleSeries.size(), shown);
    // OK closes it at once.
    QTest::mouseClick(&advisory->pbOK(), Qt::LeftButton);
    EXPECT_FALSE(advisory->isVisible());
    EXPECT_FALSE(advisory->tmrMessageBox().Timer().isActive());

    // The melt chart: a point of the third well's trace.
    DataTabs()->setCurrentIndex(dataanalysis::kTabMeltCurve - 1);
    ASSERT_NE(MeltView(), nullptr);
    meltcurve::frmDDMeltCurve& melt = Melt();
    MeltView()->findChild<QTabBar*>()->setCurrentIndex(meltcurve::kPlotFluorescence - 1);
    const std::size_t traces = melt.m_VisibleSeriesList.size();
    const charts::ChartSeries& third = melt.oc2dMeltCurve.Series(3);
    const QPoint meltPoint = MeltPixel(third.X.at(60), third.Y.at(60));
    QTest::mouseMove(MeltArea(), meltPoint);
    DoubleClick(MeltArea(), meltPoint, Qt::ControlModifier);
    ASSERT_TRUE(advisory->isVisible());
    EXPECT_EQ(advisory->lblMsgBoxTimed().text(), text);
    EXPECT_EQ(melt.m_VisibleSeriesList.size(), traces);
    // Left alone, it closes itself when its time is up.
    EXPECT_TRUE(QTest::qWaitFor([advisory] { return !advisory->isVisible(); }, 8000));
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

// Data files the user's folder holds before the program starts are listed on the
// Library's post-run tab from the start, beside the sample file of the first start.
TEST(LibraryPostRunList, TheFreshProgramListsTheDataFilesOfTheUsersFolder) {
    shell::testing::FreshProgramFolder home;
    // The user's own folder, with a data file in it, before the program's first start.
    std::filesystem::create_directories(platform::paths::UserFolder());
    shell::testing::WriteQuantificationRun(platform::paths::Join(platform::paths::UserFolder(), "first.odm"));
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    ShellProgram program(clock, &search);
    platform::SetUi(&ui.ui);
    program.SetOnEndProgram([] {});
    ASSERT_TRUE(program.RunStartUp());
    program.MainView().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.MainView()));
    auto* library = program.MainView().findChild<library::ui::frmLibraryView*>();
    ASSERT_NE(library, nullptr);
    std::vector<std::string> listed;
    QAbstractItemModel* files = library->FileList(library::frmLibrary::kTabPostRun)->model();
    for (int row = 0; row < files->rowCount(); ++row)
        listed.push_back(files->index(row, 0).data().toString().toStdString());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "first.odm"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Sample Linearity File.odm"), listed.end());
    EXPECT_EQ(program.Library().vprd.files.Path(), platform::paths::UserFolder());
}

}  // namespace
