// The program started on an X display, as its main starts it, while COM1 is a
// terminal that opens but where nothing ever answers (a serial adapter with the
// instrument switched off): the test watches the program's windows on the X server
// from start to the main window. The program is this test program run again with
// the filter SilentPortProgram.*, which reports the boxes it shows and answers them.
#include "ShellProgram.h"
#include "mdifrmMainScreenView.h"
#include "reporting_program.h"

#include "child_process.h"
#include "test_folder.h"

#include <QApplication>

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Set in the program started by the test: where it reports.
constexpr const char* kReportVariable = "PARVEX_SILENT_PORT_REPORT";
constexpr const char* kComPortFailure = " Com Port failure.  Running in Edit Mode only.";

// The program's windows as the X server shows them.
class ProgramWindows {
public:
    ProgramWindows() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_) != 0) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (atom != nullptr) {
            pidAtom_ = atom->atom;
            std::free(atom);
        }
    }
    ~ProgramWindows() { xcb_disconnect(connection_); }
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    bool ok() const { return xcb_connection_has_error(connection_) == 0 && pidAtom_ != XCB_ATOM_NONE; }

    // The top-level windows of process `pid` that are on screen.
    int Shown(pid_t pid) {
        int shown = 0;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (tree == nullptr) return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
            const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable) continue;
            xcb_get_property_reply_t* property = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, children[i], pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
                nullptr);
            if (property != nullptr && xcb_get_property_value_length(property) == 4 &&
                *static_cast<const std::uint32_t*>(xcb_get_property_value(property)) ==
                    static_cast<std::uint32_t>(pid))
                ++shown;
            std::free(property);
        }
        std::free(tree);
        return shown;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The program as its main starts it. Each box it shows is reported ("box:" and its
// text) and answered with its default button; "main" once the main window shows
// and the log-on window has gone, and the program ends.
TEST(SilentPortProgram, StartsAsItsMainStartsIt) {
    const char* report = std::getenv(kReportVariable);
    if (report == nullptr) GTEST_SKIP() << "started by StartUpOnDisplay only";
    const int fd = std::atoi(report);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Parvex");
    shell::ui::ShellProgram program;
    ASSERT_EQ(program.App().ProgramFolderStatus(), 0);
    QObject::connect(&program.MainView(), &shell::ui::mdifrmMainScreenView::closed, qApp,
                     &QApplication::quit);
    ASSERT_TRUE(program.Start());
    reporting::BoxesAnsweredUntilMain watch(
        fd, [&program] { return program.MainView().isVisible() && !program.LogOn().IsLoaded(); });
    QApplication::exec();
}

// From its first window to the main window the program has a window on screen at
// every moment (looked at every 100 ms), the main window comes within 20 seconds,
// and the one box says the link failed. The search's pauses between ports are
// left out; its wait for the silent port's answer, ten seconds, is not.
TEST(StartUpOnDisplay, ASilentPortLeavesAWindowOnScreenThroughoutAndTheMainWindowSoon) {
    if (std::getenv(kReportVariable) != nullptr) GTEST_SKIP();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    ProgramWindows windows;
    ASSERT_TRUE(windows.ok());
    int silentMaster = -1;
    int slave = -1;
    char com1[256] = {};
    ASSERT_EQ(::openpty(&silentMaster, &slave, com1, nullptr, nullptr), 0);
    ::close(slave);
    platform::testing::TempFolder home;
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    platform::testing::ChildProcess child("/proc/self/exe",
                                          {"program", "--gtest_filter=SilentPortProgram.*"});
    child.Set(kReportVariable, std::to_string(report[1]))
        .Set("PARVEX_HOME", home.path() + "/Parvex")
        .Set("PARVEX_COM1", com1)
        .Set("PARVEX_SCAN_PAUSE_MS", "0");
    for (const char* port : {"PARVEX_COM2", "PARVEX_COM3", "PARVEX_COM4"})
        child.Set(port, "/nonexistent/parvex-port");
    child.OutputToFile(home.file("program.log")).Close(report[0]).Close(silentMaster).DieWithParent(SIGKILL);

    const auto launch = std::chrono::steady_clock::now();
    const pid_t program = child.Start();
    ASSERT_GE(program, 0);
    ::close(report[1]);

    struct Sample {
        double seconds;
        int shown;
    };
    std::vector<Sample> samples;
    std::mutex samplesMutex;
    std::atomic<bool> sampling{true};
    std::thread sampler([&] {
        while (sampling) {
            const int shown = windows.Shown(program);
            {
                std::lock_guard<std::mutex> lock(samplesMutex);
                samples.push_back({SecondsSince(launch), shown});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // The program ends itself at its main window; one that never gets there is ended.
    std::thread deadline([&] {
        const auto until = launch + std::chrono::seconds(150);
        while (sampling && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (sampling) ::kill(program, SIGKILL);
    });

    std::vector<std::string> boxes;
    double mainSeconds = -1;
    const bool read = reporting::ReadLines(report[0], [&](const std::string& text) {
        if (text.rfind("box:", 0) == 0) boxes.push_back(text.substr(4));
        if (text == "main") mainSeconds = SecondsSince(launch);
    });
    sampling = false;
    sampler.join();
    deadline.join();
    int status = 0;
    ::waitpid(program, &status, 0);
    ::close(silentMaster);
    std::string log;
    if (std::FILE* f = std::fopen(home.file("program.log").c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, f) != nullptr) log += line;
        std::fclose(f);
    }

    ASSERT_TRUE(read) << "the program's report could not be read";
    ASSERT_GE(mainSeconds, 0) << "the main window never showed\n" << log;
    EXPECT_EQ(boxes, std::vector<std::string>{kComPortFailure}) << log;
    // The first window is the log-on window; from then on one is always shown.
    double firstWindow = -1;
    double longestWithout = 0;
    double without = -1;
    for (const Sample& s : samples) {
        if (s.seconds > mainSeconds) break;
        if (firstWindow < 0) {
            if (s.shown > 0) firstWindow = s.seconds;
            continue;
        }
        if (s.shown == 0 && without < 0) without = s.seconds;
        if (s.shown > 0 && without >= 0) {
            longestWithout = std::max(longestWithout, s.seconds - without);
            without = -1;
        }
    }
    if (without >= 0) longestWithout = std::max(longestWithout, mainSeconds - without);
    ASSERT_GE(firstWindow, 0) << "no window seen before the main window";
    EXPECT_EQ(longestWithout, 0) << "no window of the program on screen for up to " << longestWithout << " s";
    EXPECT_LE(mainSeconds - firstWindow, 20.0)
        << "main window " << mainSeconds - firstWindow << " s after the first window";
}

}  // namespace
