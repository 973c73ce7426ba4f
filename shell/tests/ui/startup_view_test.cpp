/*
 * Takes the assembled program from its start to the Library, or out again by Escape, with message
 * boxes recorded and the clock faked. The fixture's tests run with no instrument search, so a key
 * on the log-on form, or RunStartUp, leads straight to the Library; the checks read both the
 * widgets and the form objects behind them. Two tests build their own program instead: one steps a
 * search by hand to see the log-on wait for it, the other reads the diagnostics file after an
 * Escape. Both reset the log-on form's timer state before and after, as that state is not tied to
 * one program.
 */
#include "ShellProgram.h"

#include "common/diagnostics.h"
#include "frmButtonsView.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <QDir>
#include <QLabel>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <cstdio>

#include <gtest/gtest.h>

namespace {

using shell::NavModule;
using shell::ui::ShellProgram;

class StartUpViewTest : public testing::Test {
protected:
    StartUpViewTest() : program(clock, &search) {
        // Boxes are recorded, not shown: the program installed its own service.
        platform::SetUi(&ui.ui);
        // Counts the ends and does not leave the process, so a test can tell one end from none or
        // from two.
        program.SetOnEndProgram([this] { ++ended; });
    }
    // The body runs before any member is destroyed, so widgets awaiting deleteLater go while the
    // program still exists.
    ~StartUpViewTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : ui.ui.boxes) texts.push_back(box.text);
        return texts;
    }

    // ui, clock and search are declared ahead of program, so they exist when it is built and are
    // destroyed after it.
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    ShellProgram program;
    int ended = 0;
};

TEST_F(StartUpViewTest, LogOnStartsTheProgramAndReachesTheLibraryWithTheNavigationBar) {
    ASSERT_TRUE(program.Start());
    ASSERT_NE(program.LogOnView(), nullptr);
    EXPECT_TRUE(program.LogOnView()->isVisible());
    // A key in the picture logs on at once.
    QTest::keyClick(program.LogOnView(), Qt::Key_A);

    // With no search running the form is unloaded within the key press, so no timer needs to be
    // ticked first.
    EXPECT_FALSE(program.LogOn().IsLoaded());
    EXPECT_FALSE(program.LogOnView()->isVisible());
    EXPECT_EQ(ended, 0);
    auto& main = program.MainScreen();
    EXPECT_TRUE(program.MainView().isVisible());
    EXPECT_EQ(main.StatusBar1()[0].text, "User: User1");
    EXPECT_FALSE(main.StatusBar1()[2].text.empty());

    // A first start in a new program folder finds every INI file.
    for (const std::string& text : BoxTexts())
        EXPECT_EQ(text.find("cannot be found"), std::string::npos) << text;

    EXPECT_TRUE(program.Module("frmLibrary")->IsVisible());
    EXPECT_FALSE(program.Module("frmEdit")->IsVisible());
    EXPECT_FALSE(program.Module("frmInstrument")->IsVisible());
    EXPECT_FALSE(program.Module("frmData")->IsVisible());
    EXPECT_TRUE(program.NavigationBar().IsVisible());
    ASSERT_NE(program.MainView().NavigationBar(), nullptr);
    EXPECT_TRUE(program.MainView().NavigationBar()->isVisible());
    EXPECT_EQ(program.NavigationBar().button(NavModule::Library).image, "library_selected");
    EXPECT_EQ(program.NavigationBar().button(NavModule::Library).frameColor, shell::kColorHighlight);
    EXPECT_TRUE(program.NavigationBar().DataAnalysisDisabled());
    EXPECT_FALSE(main.Item("mnuTesting").visible);

    // The navigation bar sits at the left; the Library beside it.
    const QRect bar = program.MainView().NavigationBar()->geometry();
    const QRect library =
        program.MainView().ClientArea()->findChild<QMdiSubWindow*>("frmLibrary")->geometry();
    EXPECT_EQ(bar.left(), 0);
    // right() is the bar's last pixel column: for a bar 100 wide at 0 it is 99, and a Library at
    // 100 stands right beside it.
    EXPECT_GE(library.left(), bar.right());
}

TEST_F(StartUpViewTest, ClickingTheWorkshopButtonSwitchesModules) {
    ASSERT_TRUE(program.RunStartUp());
    QLabel* workshop = program.NavigationBarView().Picture(NavModule::Workshop);
    // A right click must do nothing; it is tried first, while the Library still shows, so that a
    // wrong switch would be seen.
    QTest::mouseClick(workshop, Qt::RightButton);
    EXPECT_TRUE(program.Module("frmLibrary")->IsVisible());
    QTest::mouseClick(workshop, Qt::LeftButton);
    EXPECT_TRUE(program.Module("frmEdit")->IsVisible());
    EXPECT_FALSE(program.Module("frmLibrary")->IsVisible());
    EXPECT_EQ(workshop->property("imageKey").toString(), "workshop_selected");
    // Data Analysis starts out disabled, as the log-on test checks, so this click has to leave the
    // Workshop showing.
    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::DataAnalysis), Qt::LeftButton);
    EXPECT_TRUE(program.Module("frmEdit")->IsVisible());
}

TEST_F(StartUpViewTest, TheDataAnalysisWindowHoldsItsTabsAndTheEndPointPage) {
    ASSERT_TRUE(program.RunStartUp());
    auto* window = program.MainView().ClientArea()->findChild<QMdiSubWindow*>("frmData");
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabBar*>("tabstripData");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(4), "End Point Analysis");
    EXPECT_NE(window->findChild<QWidget*>("frmEndPointAnalysis"), nullptr);
    EXPECT_TRUE(program.App().EndPointWindow().IsLoaded());
    // The start-up made the Select Wells window unavailable and not wanted.
    EXPECT_FALSE(program.App().DataWindow().SelectWellsAvailable());
    EXPECT_FALSE(program.App().DataWindow().SelectWellsShow());
    // Choosing the end-point tab shows its page.
    tabs->setCurrentIndex(4);
    EXPECT_TRUE(program.App().EndPointWindow().Visible());
}

TEST_F(StartUpViewTest, EscapeOnTheLogOnFormEndsTheProgram) {
    ASSERT_TRUE(program.Start());
    QTest::keyClick(program.LogOnView(), Qt::Key_Escape);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(program.MainView().isVisible());
    EXPECT_FALSE(program.LogOn().LoginSucceeded);
}

// The serial link's search, as the log-on form follows it.
class SteppedSearch final : public shell::InstrumentSearch {
public:
    int PortBeingSearched() override { return port; }
    int port = 0;
};

TEST(StartUpSearchTest, TheLogOnWindowShowsTheSearchAndLogsOnWhenItEnds) {
    shell::frmSplashLogOn::ResetTimerStartedForTesting();
    platform::FakeClock clock{0, 1'700'000'000};
    SteppedSearch search;
    ShellProgram program(clock, &search);
    // ui comes after program here, so its recorder replaces the service the program installed, and
    // the fixture's extra SetUi call is not needed.
    platform::ScopedRecordingUi ui;
    program.SetOnEndProgram([] {});

    ASSERT_TRUE(program.Start());
    auto* view = program.LogOnView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->SearchLabel()->isVisible());
    EXPECT_EQ(view->SearchLabel()->text(), "Looking for the instrument on COM1...");

    // A key logs on, but the start-up waits for the search.
    QTest::keyClick(view, Qt::Key_A);
    // The key is remembered: no further key is pressed, and the log-on is completed by a tick once
    // the search is over.
    EXPECT_TRUE(program.LogOn().IsLoaded());
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(program.MainView().isVisible());

    search.port = 2;
    // The tick is made by hand, so the test waits for no real time. Port 2 counts from 0 and reads
    // as COM3.
    program.LogOn().tmrSearch.Tick();
    EXPECT_EQ(view->SearchLabel()->text(), "Looking for the instrument on COM3...");
    QImage shot = view->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString folder = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(folder + "/frmSplashLogOn.png"));
    EXPECT_FALSE(program.MainView().isVisible());

    search.port = -1;
    program.LogOn().tmrSearch.Tick();
    EXPECT_FALSE(program.LogOn().IsLoaded());
    EXPECT_FALSE(program.LogOn().tmrSearch.Enabled());
    EXPECT_TRUE(program.MainView().isVisible());
    EXPECT_EQ(program.MainScreen().StatusBar1()[0].text, "User: User1");
    EXPECT_TRUE(program.Module("frmLibrary")->IsVisible());
    shell::frmSplashLogOn::ResetTimerStartedForTesting();
}

// The first list of the log: its header, then the lines held from before.
TEST(StartUpDiagnosticsTest, LinesHeldBeforeTheLogOnFollowTheHeaderAndSurviveEscape) {
    shell::frmSplashLogOn::ResetTimerStartedForTesting();
    const std::string file = platform::paths::DiagnosticsFile();
    // Starts from no file, so that what is read at the end comes from this run. The result is
    // ignored, as there may be nothing to remove.
    std::remove(file.c_str());
    common::AddDiagnosticLine("held before the program began");
    {
        // The inner block destroys the program before the file is read, so whatever it writes up
        // to its end is there.
        platform::FakeClock clock{0, 1'700'000'000};
        shell::NoInstrumentSearch search;
        ShellProgram program(clock, &search);
        platform::ScopedRecordingUi ui;
        program.SetOnEndProgram([] {});
        common::AddDiagnosticLine("held before the log-on");
        ASSERT_TRUE(program.Start());
        QTest::keyClick(program.LogOnView(), Qt::Key_Escape);
    }
    std::string text;
    ASSERT_EQ(platform::files::ReadWholeFile(file, text), 0);
    const std::size_t header = text.find("Parvex Diagnostics for ");
    const std::size_t first = text.find("held before the program began");
    const std::size_t second = text.find("held before the log-on");
    EXPECT_EQ(header, 0u);
    // Asserted before the order is compared: npos is the largest size_t, so a missing line would
    // pass as coming after the header.
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(header, first);
    EXPECT_LT(first, second);
    shell::frmSplashLogOn::ResetTimerStartedForTesting();
}

}  // namespace
