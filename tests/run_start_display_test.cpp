// Run-Time Central as a run starts after another, on tcsim as a program of its own:
// tcsim stopped (SIGSTOP) as soon as Begin Run returns, before the event loop runs
// the new run's first poll, so that the first read waits for the silent instrument.
// Every field of the Thermal Cycler tab, as its widget shows it, holds the new run's
// start or nothing, never where the run before ended: right after Begin Run and
// while the first read waits.
#include "ShellProgram.h"
#include "killed_program.h"

#include "flexgrid_view.h"
#include "platform/vbdate.h"
#include "realtime_graph_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>
#include <QtCharts/QLineSeries>

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace killedrun;

constexpr const char* kFirstReadWait = "Waiting for the instrument on COM1...";
constexpr const char* kHidden = "(hidden)";
constexpr const char* kShown = "(shown)";

// What a widget of the tab shows: its text, its number of points for the graph,
// or whether it is on screen at all.
std::string Showing(QWidget& widget) {
    if (!widget.isVisible()) return kHidden;
    if (auto* box = qobject_cast<QLineEdit*>(&widget)) return box->text().toStdString();
    if (auto* graph = qobject_cast<charts::RealTimeGraphView*>(&widget))
        return std::to_string(graph->trace1().count()) + " points";
    if (auto* label = qobject_cast<QLabel*>(&widget))
        return label->pixmap().isNull() ? label->text().toStdString() : kShown;
    return kShown;
}

class RunStartDisplay : public KilledDuringARun {
protected:
    // Each step held until the program is done with it: both runs are read whole
    // however busy the machine.
    RunStartDisplay() : KilledDuringARun(runroad::HoldDwells{}) {}

    static QWidget* CentralWidget(shell::ui::ShellProgram& program, const std::string& name) {
        QMdiSubWindow* window = Window(program, "frmInstrument");
        return window != nullptr ? window->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
    }
    // The wells the run plate shows with a sample: those whose picture is not an
    // unused well's (H12's, empty on both plates), as "row,column".
    static std::vector<std::string> PlateWellsShown(shell::ui::ShellProgram& program) {
        auto* grid =
            qobject_cast<platform::qt::FlexGridView*>(CentralWidget(program, "flxgrdRunTimePlateB1"));
        if (grid == nullptr) return {"(no plate)"};
        const QAbstractItemModel& cells = *grid->model();
        const QVariant unused = cells.index(8, 12).data(platform::qt::PictureKeyRole);
        std::vector<std::string> wells;
        for (int row = 1; row <= 8; ++row)
            for (int column = 1; column <= 12; ++column)
                if (cells.index(row, column).data(platform::qt::PictureKeyRole) != unused)
                    wells.push_back(std::to_string(row) + "," + std::to_string(column));
        return wells;
    }
    // The time of day in the tab's format, at each of the seconds `from` to `to`.
    static std::set<std::string> TimesOfDay(std::int64_t from, std::int64_t to) {
        std::set<std::string> times;
        for (std::int64_t s = from; s <= to; ++s)
            times.insert(platform::vb::FormatDate(platform::vb::LocalDateParts(s), "Medium Time"));
        return times;
    }
};

TEST_F(RunStartDisplay, ARunStartedAfterAnotherShowsNothingOfItWhileItsFirstReadWaits) {
    shell::ui::ShellProgram program;
    Start(program, true, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(WriteRunDocuments(2));
    // The second run's own documents: other names, two wells where the first has four.
    ASSERT_FALSE(runroad::WriteProtocol("Second", runroad::CollectingProtocol(2, 30)).empty());
    ASSERT_FALSE(runroad::WritePlate("Second", 2).empty());
    runtime::frmInstrument& central = program.RunTimeCentral();

    // The first run, to its end.
    RunFromTheLibrary(program, std::string(kName) + ".psm", std::string(kName) + ".tmo");
    ASSERT_NO_FATAL_FAILURE(ClickBeginRun(program, UserFile("First.odm")));
    WaitFor([&] { return !central.tmrGetHeadStatus.Enabled(); }, 300);
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << "the first run did not end\n" << Shown();
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
    // Where it ended is on the tab.
    ASSERT_EQ(CentralText(program, "txtRunStateB1"), "Complete") << Shown();
    ASSERT_EQ(CentralText(program, "lblHoldingB1"), "COMPLETED");
    ASSERT_NE(CentralText(program, "txtHSCSStageB1"), "");
    ASSERT_NE(CentralText(program, "txtSampleTempB1"), "");
    ASSERT_EQ(PlateWellsShown(program), (std::vector<std::string>{"1,1", "1,2", "1,3", "1,4"}));
    ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();

    // The second run begun, and the instrument silent before its first poll.
    RunFromTheLibrary(program, "Second.psm", "Second.tmo");
    const std::int64_t clicked = std::time(nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickBeginRun(program, UserFile("Second.odm")));
    const std::int64_t begun = std::time(nullptr);
    SilenceTcsim();
    ASSERT_TRUE(central.tmrGetHeadStatus.Enabled());
    const std::int32_t duration = program.Run().SlotRec(0).Duration;
    ASSERT_GT(duration, 0);

    struct Field {
        const char* name;
        std::set<std::string> shown;  // what the widget may show
    };
    const Field fields[] = {
        {"txtRunStateB1", {""}},
        {"txtHSCSStageB1", {""}},
        {"txtHSCSStepB1", {""}},
        {"txtHSCSIterationB1", {""}},
        {"txtHSCSStateB1", {""}},
        {"txtHSPVSetPointB1", {""}},
        {"txtHSPVDwellTimeB1", {""}},
        {"txtHSCVDwellTimeRemainingB1", {"00:00"}},
        {"txtSampleTempB1", {""}},
        {"imgDataCollection", {kHidden}},
        {"lblHoldingB1", {""}},
        {"lblCycleStatus", {""}},
        {"lblPWFUpdated", {kHidden}},
        {"fraStopOptionsB1", {kHidden}},
        {"fraPauseOptionsB1", {kHidden}},
        {"txtRTEStartTime", TimesOfDay(clicked, begun)},
        {"txtRTEStopTime", TimesOfDay(clicked + duration, begun + duration)},
        {"lblB1RteProtocol", {"Second.tmo"}},
        {"lblB1RtePlateSetup", {"Second.psm"}},
        {"picRunningProtocolB1", {"0 points"}},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        QWidget* widget = CentralWidget(program, field.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(field.shown.contains(Showing(*widget))) << "shows \"" << Showing(*widget) << "\"";
    }
    EXPECT_EQ(PlateWellsShown(program), (std::vector<std::string>{"1,1", "1,2"}));
    EXPECT_EQ(StatusPanel3(program), "Running: Second.tmo-Block 1 ");

    // The first read waits for the silent instrument: while the status bar names the
    // wait, the tab shows the same. Then the instrument answers again.
    std::map<std::string, std::string> duringTheWait;
    bool waited = false;
    QStatusBar& bar = *program.MainView().statusBar();
    // Gone before what the watch writes into.
    QObject watch;
    QObject::connect(&bar, &QStatusBar::messageChanged, &watch, [&](const QString& text) {
        if (waited) return;
        if (text.toStdString() == kFirstReadWait) {
            for (const Field& field : fields)
                duringTheWait[field.name] = Showing(*CentralWidget(program, field.name));
        } else if (!duringTheWait.empty()) {
            waited = true;
            ContinueTcsim();
        }
    });
    WaitFor([&] { return waited; }, 60);
    ASSERT_TRUE(waited) << "the first read never waited\n" << Shown();
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_TRUE(field.shown.contains(duringTheWait[field.name]))
            << "shows \"" << duringTheWait[field.name] << "\" during the wait";
    }

    // The run goes on once the instrument answers, to its end.
    WaitFor([&] { return !central.tmrGetHeadStatus.Enabled(); }, 300);
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << "the second run did not end\n" << Shown();
    EXPECT_EQ(CentralText(program, "lblHoldingB1"), "COMPLETED") << Shown();
    EXPECT_EQ(CentralText(program, "txtRunStateB1"), "Complete");
}

}  // namespace
