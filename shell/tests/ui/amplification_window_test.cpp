// The amplification window in the assembled program, from a program folder of its
// own: data files opened from the Library's post-run tab and the window's own
// widgets clicked: the baseline options, Recalculate, the analysis-mode list, the
// Data Analysis tabs, picks on the chart and the hourglass over the program.
#include "ShellProgram.h"
#include "list_choice.h"
#include "program_home.h"
#include "quantification_run.h"

#include "chart_group_view.h"
#include "dataanalysis/frmData.h"
#include "kessrin/api.h"
#include "opticaldata/odf_file.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

using shell::ui::ShellProgram;

// Records what is shown, and whether the program's hourglass was up when a box came.
class PointerWatchingUi final : public platform::RecordingUi {
public:
    // The pointer is sampled before the call is passed on, so the entry tells what was on screen
    // at the moment the box was asked for. Qt returns a null pointer when no override cursor is
    // set, hence the null check ahead of the shape.
    int MsgBox(const std::string& text, int style, const std::string& title) override {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyAtBox.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
        return RecordingUi::MsgBox(text, style, title);
    }
    // One entry per MsgBox call. SetUp empties ui.boxes but not this list, so the two do not line
    // up by index; compare their last elements.
    std::vector<bool> busyAtBox;
};

// Each test gets a started, shown and active program with two data files in the user folder and an
// empty record of boxes. The tests click real widgets, then read the outcome from the window's
// model through program->App().
class AmplificationWindowInTheProgram : public testing::Test {
protected:
    void SetUp() override {
        // Programs of earlier tests leave the library's buffers open.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        program = std::make_unique<ShellProgram>(clock, &search);
        // Swapped in before RunStartUp, so that start-up boxes are recorded. The old service is
        // kept for TearDown, which googletest runs even when an assertion below ends SetUp early.
        previousUi = platform::SetUi(&ui);
        program->SetOnEndProgram([] {});
        ASSERT_TRUE(program->RunStartUp());
        // The user's data files in the user folder.
        shell::testing::WriteQuantificationRun(
            platform::paths::Join(platform::paths::UserFolder(), "first.odm"));
        shell::testing::WriteQuantificationRun(
            platform::paths::Join(platform::paths::UserFolder(), "second.odm"), {.shift = 2.0});
        program->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program->MainView()));
        program->MainView().activateWindow();
        // Keyboard focus needs an active window: Type relies on a box gaining focus and losing it
        // again.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program->MainView()));
        ui.boxes.clear();  // the start-up's own advisories
    }
    void TearDown() override {
        // The program goes first, while the recording service is still installed, so a box raised
        // during its destruction does not reach the previous one.
        program.reset();
        platform::SetUi(previousUi);
        // Objects released with deleteLater wait for an event loop, and none runs between tests;
        // this deletes them now rather than during a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QMdiSubWindow* Window(const char* name) {
        return program->MainView().ClientArea()->findChild<QMdiSubWindow*>(name);
    }
    template <class T>
    T* Widget(const char* window, const char* name) {
        // Null stands for a missing window as well as for a missing widget or one of another type,
        // so callers check the result once.
        QMdiSubWindow* w = Window(window);
        return w != nullptr ? w->findChild<T*>(name) : nullptr;
    }
    QTabBar* DataTabs() { return Widget<QTabBar>("frmData", "tabstripData"); }

    // The Library's open of a data file for analysis.
    void OpenThroughTheLibrary(const std::string& file) {
        shell::testing::OpenThroughTheLibrary(*program, file);
        // A fatal assertion inside the helper returns from the helper alone; without this check
        // the lines below would run on a file that did not open.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(program->Module("frmData")->IsVisible());
        // The kTab constants count from 1 and QTabBar from 0, hence the "- 1" here and in Caption.
        ASSERT_EQ(DataTabs()->currentIndex(), dataanalysis::kTabQuantification - 1);
    }

    void Type(const char* box, const char* text) {
        auto* edit = Widget<QLineEdit>("frmData", box);
        ASSERT_NE(edit, nullptr) << box;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Tab moves the focus on, which ends the edit as it does for a user; the typed keys alone
        // would leave the box still being edited.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void Click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    std::string Caption(int tab) { return DataTabs()->tabText(tab - 1).toStdString(); }
    // Reads column 1 of the threshold grid's model from row 1 on, as displayed text, so two
    // results compare exactly as the user would see them.
    std::vector<std::string> CtColumn() {
        std::vector<std::string> cts;
        const platform::SpreadModel& grid = program->App().Amplification().vaspreadTCC;
        for (int r = 1; r <= grid.MaxRows(); ++r) cts.push_back(grid.Text(1, r));
        return cts;
    }
    // Qt stacks override cursors, so one set without a matching restore still shows up here,
    // whatever its shape.
    bool NoHourglass() { return QGuiApplication::overrideCursor() == nullptr; }

    // Members are destroyed in reverse order: the program, declared last, goes before the clock,
    // search and recording service it uses, and the folder goes last.
    shell::testing::FreshProgramFolder home;
    PointerWatchingUi ui;
    platform::UiService* previousUi = nullptr;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    std::unique_ptr<ShellProgram> program;
};

TEST_F(AmplificationWindowInTheProgram, UserDefinedThenAutoCalculatedGivesTheAutomaticBaselineBack) {
    OpenThroughTheLibrary("first.odm");
    for (const auto& box : ui.boxes) ADD_FAILURE() << box.text;
    amplification::frmDDPCRAmpCycle& amp = program->App().Amplification();
    auto* autoBaseline = Widget<QRadioButton>("frmData", "optBaseline0");
    auto* userBaseline = Widget<QRadioButton>("frmData", "optBaseline1");
    ASSERT_NE(autoBaseline, nullptr);
    ASSERT_NE(userBaseline, nullptr);
    EXPECT_TRUE(autoBaseline->isChecked());
    EXPECT_TRUE(autoBaseline->isEnabled());
    // After an open nothing waits for Recalculate.
    EXPECT_FALSE(amp.m_picRecalcThresholdCycle.PictureEnabled());
    const std::vector<std::string> automatic = CtColumn();
    ASSERT_EQ(automatic.size(), 4U);
    // A real threshold cycle must be there at the start; a column of "N/A" would make the
    // comparison after the round trip meaningless.
    EXPECT_NE(automatic[0], "N/A");

    Click(userBaseline);
    EXPECT_EQ(program->App().Analyst().QueryAutoBaselineState(), 0);
    EXPECT_TRUE(Widget<QLineEdit>("frmData", "txtTCCBaseLineCyclesBegin")->isVisible());
    EXPECT_TRUE(autoBaseline->isEnabled());
    EXPECT_TRUE(NoHourglass());

    Click(autoBaseline);
    EXPECT_TRUE(autoBaseline->isChecked());
    EXPECT_NE(program->App().Analyst().QueryAutoBaselineState(), 0);
    EXPECT_FALSE(Widget<QLineEdit>("frmData", "txtTCCBaseLineCyclesBegin")->isVisible());
    // The automatic baselines give the threshold cycles of the open again.
    EXPECT_EQ(CtColumn(), automatic);
    EXPECT_TRUE(NoHourglass());
    for (const auto& box : ui.boxes) ADD_FAILURE() << box.text;
}

TEST_F(AmplificationWindowInTheProgram, ARefusedRecalculateLeavesNothingPendingForTheNextFile) {
    OpenThroughTheLibrary("first.odm");
    amplification::frmDDPCRAmpCycle& amp = program->App().Amplification();
    Click(Widget<QRadioButton>("frmData", "optBaseline1"));
    // A last cycle too close to the first: Recalculate refuses it.
    Type("txtTCCBaseLineCyclesEnd", "4");
    // The typed cycle has to arm Recalculate first, or the click below would prove nothing about a
    // refusal.
    ASSERT_TRUE(amp.m_picRecalcThresholdCycle.PictureEnabled());
    const std::size_t before = ui.boxes.size();
    Click(Widget<QWidget>("frmData", "picTCCRecalculate"));
    ASSERT_EQ(ui.boxes.size(), before + 1);
    EXPECT_EQ(ui.boxes.back().text, amplification::kEndCycleMessage);
    // The refusal came while the program showed the hourglass, which is gone again.
    EXPECT_TRUE(ui.busyAtBox.back());
    EXPECT_TRUE(NoHourglass());
    EXPECT_FALSE(common::IsNullRole(amp.BusyPointerRole()));
    // The refused calculation is still pending at this point. That is the precondition for the
    // second half, where opening another file has to clear it.
    ASSERT_TRUE(amp.GetRecalculateStatus());

    // The changed analysis of the first file is not saved.
    ui.boxAnswers.push_back(platform::mb::IdNo);
    // The No queued above must be in place before the open starts, since the question about saving
    // is answered while the open is running.
    OpenThroughTheLibrary("second.odm");
    EXPECT_EQ(amp.txtQuantOPDFileName, "second.odm");
    EXPECT_FALSE(amp.GetRecalculateStatus());
    EXPECT_EQ(amp.GetPrevAnalysisMode(), 0);
    EXPECT_FALSE(amp.m_picRecalcThresholdCycle.PictureEnabled());
    EXPECT_FALSE(amp.m_bUserFieldChanged);
    // With an empty grid, at() throws and the test fails cleanly, where operator[] would be
    // undefined.
    EXPECT_NE(CtColumn().at(0), "N/A");
    EXPECT_TRUE(NoHourglass());
}

TEST_F(AmplificationWindowInTheProgram, BackgroundSubtractedTakesTheStandardCurveAndEndPointAway) {
    OpenThroughTheLibrary("first.odm");
    QTabBar* tabs = DataTabs();
    ASSERT_EQ(Caption(dataanalysis::kTabStandardCurve), "PCR Standard Curve");
    ASSERT_EQ(Caption(dataanalysis::kTabEndPoint), "End Point Analysis");
    auto* mode = Widget<QComboBox>("frmData", "cbNoiseReductionBaseLine");

    shell::testing::ChooseFromList(mode, "Background Subtracted");
    EXPECT_EQ(program->App().Analyst().State().DataAnalysis.AnalysisMode,
              analysis::mode::kBackgroundSubtracted);
    EXPECT_EQ(Caption(dataanalysis::kTabStandardCurve), "PCR Standard Curve N/A");
    EXPECT_EQ(Caption(dataanalysis::kTabEndPoint), "End Point Analysis N/A");
    // The tab's rectangle is asked for at each click, because the changed caption can alter the
    // tab widths. This click has to leave the Quantification tab current.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(dataanalysis::kTabEndPoint - 1).center());
    EXPECT_EQ(tabs->currentIndex(), dataanalysis::kTabQuantification - 1);
    EXPECT_TRUE(NoHourglass());

    shell::testing::ChooseFromList(mode, "PCR Base Line Subtracted");
    EXPECT_EQ(Caption(dataanalysis::kTabStandardCurve), "PCR Standard Curve");
    EXPECT_EQ(Caption(dataanalysis::kTabEndPoint), "End Point Analysis");
    // The same click as before now switches tabs, which shows that the mode, not the position
    // clicked, held it back.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(dataanalysis::kTabEndPoint - 1).center());
    EXPECT_EQ(tabs->currentIndex(), dataanalysis::kTabEndPoint - 1);
    EXPECT_TRUE(NoHourglass());
    for (const auto& box : ui.boxes) ADD_FAILURE() << box.text;
}

TEST_F(AmplificationWindowInTheProgram, APickOnTheChartPointsTheThresholdGrid) {
    OpenThroughTheLibrary("first.odm");
    amplification::frmDDPCRAmpCycle& amp = program->App().Amplification();
    // Found as a plain QWidget and then cast, so the lookup does not depend on the chart class
    // having its own Qt meta-object.
    auto* chart = dynamic_cast<charts::ChartGroupView*>(Widget<QWidget>("frmData", "oc2dPCRAmpCycle"));
    ASSERT_NE(chart, nullptr);
    // The blank's last point: nothing else lies near it.
    const charts::ChartSeries& blank = amp.oc2dPCRAmpCycle.Series(4);
    // Two conversions: ToPosition turns the data values into a scene position, and mapFromScene
    // turns that into a pixel of the viewport, where the view receives its mouse events.
    const QPoint point = chart->mapFromScene(chart->ToPosition(QPointF(blank.X.back(), blank.Y.back())));
    QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(amp.m_iPickedSeries, 4);
    // Series and grid rows share their numbering from 1, so picking series 4 makes row 4 active.
    EXPECT_EQ(amp.vaspreadTCC.ActiveRow(), 4);
    EXPECT_EQ(amp.vaspreadTCC.ActiveCol(), 1);
    auto* grid = Widget<QAbstractItemView>("frmData", "vaspreadTCC");
    ASSERT_NE(grid, nullptr);
    // The model's active cell was checked above; this confirms that the view on screen has a
    // current cell too, without saying which.
    EXPECT_TRUE(grid->currentIndex().isValid());
}

}  // namespace
