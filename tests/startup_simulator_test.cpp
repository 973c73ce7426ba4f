// The program started offscreen with the simulated thermal cycler on COM1.
#include "ShellProgram.h"

#include "ImagingServicesView.h"
#include "RemoteInstrumentSearch.h"
#include "frmButtonsView.h"
#include "frmSplashLogOnView.h"
#include "program_start_up.h"

#include "child_process.h"
#include "kessrin/api.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/run_load.h"
#include "remote/function_table.h"
#include "remote/remote_search_testing.h"
#include "simulator/simulator.h"
#include "test_folder.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using shell::NavModule;

std::vector<std::string> BoxTexts(const platform::RecordingUi& ui) {
    std::vector<std::string> texts;
    for (const auto& box : ui.boxes) texts.push_back(box.text);
    return texts;
}

TEST_F(ProgramStartUp, WithTheSimulatorAttachedReachesTheLibraryAndShowsTheInstrumentState) {
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    ::setenv("PARVEX_COM1", sim.DevicePath().c_str(), 1);
    RemoteTestSearchAgain();
    // Nothing has asked the instrument anything before the program starts.
    EXPECT_TRUE(sim.Frames().empty());
    // The instrument starts under local control.
    ASSERT_FALSE(sim.With(
        [](simulator::Instrument& i) { return static_cast<simulator::ThermalCycler&>(i).RemoteControl(); }));

    shell::ui::ShellProgram program(clock);
    platform::SetUi(&ui.ui);
    ASSERT_TRUE(program.RunStartUp());
    program.MainScreen().SetStatusPanelText(1, "User: User1");

    const auto boxes = BoxTexts(ui.ui);
    for (const auto& text : boxes) {
        EXPECT_EQ(text.find("cannot be found"), std::string::npos) << text;
        EXPECT_EQ(text.find("Com Port failure"), std::string::npos) << text;
    }
    // The link is open, the instrument came under remote control; the camera is emulated.
    EXPECT_EQ(program.MainScreen().StatusBar1()[2].text, "Running: EMULATION MODE ONLY");
    // A new program folder is given the Library's default files: nothing is missing.
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(sim.Frames().empty());
    EXPECT_FALSE(program.MainScreen().IsClosed());
    EXPECT_TRUE(program.Module("frmLibrary")->IsVisible());
    EXPECT_TRUE(program.NavigationBar().IsVisible());
    EXPECT_EQ(program.NavigationBar().button(NavModule::Library).image, "library_selected");
    EXPECT_TRUE(program.NavigationBar().DataAnalysisDisabled());
    EXPECT_TRUE(program.MainView().isVisible());
    // The program took the instrument into remote control and read its slots.
    EXPECT_TRUE(sim.With(
        [](simulator::Instrument& i) { return static_cast<simulator::ThermalCycler&>(i).RemoteControl(); }));
    EXPECT_EQ(program.Run().InstStatus() & run::inststatus::Remote, run::inststatus::Remote);
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(program.Run().SlotRec(slot).State, common::SlotIdle) << slot;
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    EXPECT_TRUE(program.RunWindows().runButtons.at("m_picRunProtocol"));
    EXPECT_FALSE(program.RunWindows().runButtons.at("m_picBeginRun"));
    EXPECT_TRUE(program.MainScreen().Item("mnuInitializeInstrument").enabled);
    platform::SetUi(nullptr);
}

// Imaging Services is the second tab of Run-Time Central; its collection button
// takes the user to the Workshop's Run Prep tab with the shipped collection run.
TEST_F(ProgramStartUp, ImagingServicesIsReachedFromRunTimeCentralAndSetsUpTheCollectionRun) {
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    ::setenv("PARVEX_COM1", sim.DevicePath().c_str(), 1);
    RemoteTestSearchAgain();
    shell::ui::ShellProgram program(clock);
    platform::SetUi(&ui.ui);
    ASSERT_TRUE(program.RunStartUp());

    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Instrument), Qt::LeftButton);
    ASSERT_TRUE(program.Module("frmInstrument")->IsVisible());
    auto* window = program.MainView().ClientArea()->findChild<QMdiSubWindow*>("frmInstrument");
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    imaging::ImagingServices& tab = program.App().Imaging().Tab();
    EXPECT_TRUE(tab.Showing());
    imaging::ui::ImagingServicesView* view = nullptr;
    for (QWidget* child : window->findChildren<QWidget*>("fraImagingSvc"))
        if (auto* found = dynamic_cast<imaging::ui::ImagingServicesView*>(child)) view = found;
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    // The library emulates the camera.
    bool offline = false;
    for (auto* label : view->findChildren<QLabel*>()) offline = offline || label->text() == "Camera OFFLINE";
    EXPECT_TRUE(offline);
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    ASSERT_TRUE(window->grab().save(PARVEX_BINARY_DIR "/artifacts/run_time_central_imaging.png"));

    // The instrument is under remote control and idle: the collection is offered.
    ASSERT_TRUE(tab.m_picCollectPersistentWellFactors.PictureEnabled());
    const std::size_t barLines = ui.ui.barLines.size();
    tab.m_picCollectPersistentWellFactors.PictureBox_MouseDown(common::kLeftButton);
    tab.m_picCollectPersistentWellFactors.PictureBox_Click();
    EXPECT_FALSE(tab.Showing());
    EXPECT_FALSE(program.Module("frmInstrument")->IsVisible());
    EXPECT_TRUE(program.Module("frmEdit")->IsVisible());
    EXPECT_EQ(program.App().Workshop().tabstripWorkshop.SelectedIndex(), workshop::frmEdit::kTabRunPrep);
    EXPECT_EQ(program.NavigationBar().button(NavModule::Workshop).image, "workshop_selected");
    EXPECT_EQ(program.NavigationBar().button(NavModule::Library).image, "library_normal");
    EXPECT_EQ(program.App().Protocols().runPrep.txtRPPcolFilename, "WELL FACTOR");
    EXPECT_EQ(program.App().Protocols().runPrep.txtRPPSFilename, "WELL FACTOR");
    EXPECT_EQ(program.Run().rtuQueryPcolRunType(), protocol::runtype::PersistentWellFactor);
    EXPECT_TRUE(program.App().Run().RunPrep().IsRunEnabled());
    // Run Prep draws the run's protocol with black-and-white camera markers.
    charts::ProtocolGraphPanel* graph = program.ProtocolGraphViews().Panel(charts::GraphInstance::RunPrep);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isVisible());
    const charts::ProtocolGraphModel& runGraph = program.ProtocolGraphs().runPrep();
    EXPECT_EQ(runGraph.Steps().size(), 3u);
    ASSERT_EQ(runGraph.Markers().size(), 1u);
    EXPECT_EQ(runGraph.Markers()[0].code, charts::kMarkerCollect);
    auto* workshop = program.MainView().ClientArea()->findChild<QMdiSubWindow*>("frmEdit");
    ASSERT_NE(workshop, nullptr);
    ASSERT_TRUE(workshop->grab().save(PARVEX_BINARY_DIR "/artifacts/run_prep_protocol_graph.png"));
    EXPECT_EQ(ui.ui.barLines.size(), barLines) << ui.ui.barLines.back().text;
    platform::SetUi(nullptr);
}

// No instrument answers the search: the start-up opens no port of its own, asks
// nothing more and tells the user the link failed; it runs in edit mode.
TEST_F(ProgramStartUp, WithNoInstrumentStillStartsAndAsksNoPortAgain) {
    struct Case {
        const char* name;
        bool silentPort;  // COM1 opens but never answers (an instrument switched off), else no device
    };
    for (const Case& c : {Case{"no device", false}, Case{"a port that never answers", true}}) {
        SCOPED_TRACE(c.name);
        int silentMaster = -1;
        std::string com1 = folder.file("no-such-port");
        if (c.silentPort) {
            int slave = -1;
            char path[256] = {};
            ASSERT_EQ(::openpty(&silentMaster, &slave, path, nullptr, nullptr), 0);
            ::close(slave);
            com1 = path;
        }
        ::setenv("PARVEX_COM1", com1.c_str(), 1);
        RemoteTestSearchAgain();
        // The program of the case before leaves the library's buffers open.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        ui.ui.boxes.clear();
        {
            shell::ui::ShellProgram program(clock);
            platform::SetUi(&ui.ui);
            ASSERT_TRUE(program.RunStartUp());
            const std::string panel = program.MainScreen().StatusBar1()[2].text;
            // No port was found: the user is told so and works in edit mode.
            EXPECT_EQ(panel, "Running: Com Port Error");
            EXPECT_EQ(BoxTexts(ui.ui),
                      std::vector<std::string>{" Com Port failure.  Running in Edit Mode only."});
            // Edit mode only: no run can be started, re-initialising is offered.
            EXPECT_FALSE(program.RunWindows().runButtons.at("m_picRunProtocol"));
            EXPECT_TRUE(program.MainScreen().Item("mnuInitializeInstrument").enabled);
            EXPECT_TRUE(program.Module("frmLibrary")->IsVisible());
            EXPECT_TRUE(program.NavigationBar().IsVisible());
            platform::SetUi(nullptr);
        }
        // The silent port was opened by the search alone, which asked it once.
        std::string log;
        platform::files::ReadWholeFile(folder.path() + "/Parvex/REMOTERR.LOG", log);
        std::size_t opened = 0;
        for (auto at = log.find("Comm Handle is "); at != std::string::npos;
             at = log.find("Comm Handle is ", at + 1))
            ++opened;
        EXPECT_EQ(opened, c.silentPort ? 1u : 0u) << log;
        if (silentMaster >= 0) ::close(silentMaster);
    }
}

// What the log-on window showed while the start-up ran, each time it was painted.
class LogOnPaints final : public QObject {
public:
    LogOnPaints(shell::ui::frmSplashLogOnView& logOn, QWidget& main) : logOn_(logOn), main_(main) {
        logOn_.installEventFilter(this);
        logOn_.SearchLabel()->installEventFilter(this);
    }
    ~LogOnPaints() override {
        logOn_.removeEventFilter(this);
        logOn_.SearchLabel()->removeEventFilter(this);
    }

    struct Paint {
        std::string text;
        bool logOnShown = false;
        bool mainShown = false;
        bool waitPointer = false;
    };
    std::vector<Paint> paints;
    // Whether the main window was on screen when the log-on window went.
    std::optional<bool> mainShownAtHide;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == logOn_.SearchLabel() && event->type() == QEvent::Paint) {
            const QCursor* pointer = QGuiApplication::overrideCursor();
            paints.push_back({logOn_.SearchLabel()->text().toStdString(), logOn_.isVisible(),
                              main_.isVisible(), pointer != nullptr && pointer->shape() == Qt::WaitCursor});
        }
        if (watched == &logOn_ && event->type() == QEvent::Hide && !mainShownAtHide)
            mainShownAtHide = main_.isVisible();
        return false;
    }

private:
    shell::ui::frmSplashLogOnView& logOn_;
    QWidget& main_;
};

// The search found the instrument, which then answers its status read no more: the
// start-up waits for it on the log-on window, which says so under the wait pointer
// and goes only once the main window shows.
TEST_F(ProgramStartUp, AWaitForTheInstrumentAtStartUpIsSaidOnTheLogOnWindowUntilTheMainWindowShows) {
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    ::setenv("PARVEX_COM1", sim.DevicePath().c_str(), 1);
    RemoteTestSearchAgain();
    sim.InjectFault(simulator::Fault::Silence, remote::kInstrumentStatus, 1);
    shell::ui::ShellProgram program(clock);
    platform::SetUi(&ui.ui);
    program.SetOnEndProgram([] {});
    ASSERT_TRUE(program.Start());
    shell::ui::frmSplashLogOnView* logOn = program.LogOnView();
    ASSERT_NE(logOn, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(logOn));
    LogOnPaints watched(*logOn, program.MainView());
    // A click logs on at once: the start-up runs.
    QTest::mouseClick(logOn->Picture(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.MainView().isVisible() && !program.LogOn().IsLoaded(); },
                                60'000))
        << Shown();

    const auto waiting = std::find_if(watched.paints.begin(), watched.paints.end(), [](const auto& p) {
        return p.text == "Waiting for the instrument on COM1...";
    });
    ASSERT_NE(waiting, watched.paints.end()) << Shown();
    EXPECT_TRUE(waiting->logOnShown);
    EXPECT_FALSE(waiting->mainShown);
    EXPECT_TRUE(waiting->waitPointer);
    // The wait ended in the start-up's own word about it.
    EXPECT_EQ(BoxTexts(ui.ui),
              std::vector<std::string>{" Unable to put Instrument in Remote.  Running in Edit Mode only."});
    ASSERT_TRUE(watched.mainShownAtHide.has_value());
    EXPECT_TRUE(*watched.mainShownAtHide);
    EXPECT_FALSE(logOn->isVisible());
    platform::SetUi(nullptr);
}

// Set in the program started again by the test below: it follows the search of its
// own load and prints the ports it was shown.
constexpr const char* kSearchChild = "PARVEX_SEARCH_CHILD";

// The log-on window's text follows the search that the library's load started: COM1
// first, then the port the search holds open while it asks it, until the search ends.
TEST(LogOnSearch, FollowsThePortTheLoadsSearchHoldsUntilItEnds) {
    if (std::getenv(kSearchChild) != nullptr) {
        shell::RemoteInstrumentSearch search;
        std::string seen;
        int last = -2;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (last != -1 && std::chrono::steady_clock::now() < until) {
            const int port = search.PortBeingSearched();
            if (port != last) seen += std::to_string(port) + " ";
            last = port;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::printf("ports: %s\n", seen.c_str());
        return;
    }
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    // COM1 opens but answers nothing: the search holds it open while it waits for an
    // answer, long enough to be seen however slowly a busy machine starts the program.
    simulator::Simulator silent;
    ASSERT_TRUE(silent.ok());
    silent.InjectFault(simulator::Fault::Silence, -1, 1000);
    platform::testing::TempFolder folder;
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child =
        platform::testing::ChildProcess("/proc/self/exe", {"search", "--gtest_filter=LogOnSearch.*"})
            .Set(kSearchChild, "1")
            .Set("PARVEX_HOME", folder.path())
            // Pauses long enough to be seen; the instrument on COM2.
            .Set("PARVEX_SCAN_PAUSE_MS", "500")
            .Set("PARVEX_COM1", silent.DevicePath())
            .Set("PARVEX_COM2", sim.DevicePath())
            .StdoutTo(out[1])
            .Close(out[0])
            .Close(out[1])
            .Start();
    ASSERT_GE(child, 0);
    ::close(out[1]);
    std::FILE* lines = ::fdopen(out[0], "r");
    ASSERT_NE(lines, nullptr);
    std::string ports;
    char line[512];
    while (std::fgets(line, sizeof line, lines) != nullptr)
        if (std::string(line).rfind("ports: ", 0) == 0) ports = line;
    std::fclose(lines);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ports, "ports: 0 1 -1 \n");
    // The search found the instrument there.
    ASSERT_FALSE(sim.Frames().empty());
    EXPECT_EQ(sim.Frames()[0], (std::vector<std::uint8_t>{0x02, 0x00, 0x00}));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
