// The program folder as the environment names it, the program started as its main
// starts it in a process of its own (the serial-link library makes its log in the
// folder as the process loads it): PARVEX_HOME, XDG_DATA_HOME and the home folder,
// with letters the program's text holds or not, and a COM port's device named with
// letters it does not hold; a relative PARVEX_HOME, and the Library's ".." from it.
// The program is this test program run again with the filter of one test of
// ProgramFolderChild, which reports the boxes it shows and answers them.
#include "ProgramMain.h"
#include "frmLibraryView.h"
#include "library/frmLibrary.h"
#include "mdifrmMainScreenView.h"
#include "reporting_program.h"

#include "child_process.h"
#include "simulator/simulator.h"
#include "test_folder.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTabBar>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Set in the program started by the test: where it reports.
constexpr const char* kReportVariable = "PARVEX_FOLDER_PROGRAM_REPORT";
constexpr const char* kComPortFailure = " Com Port failure.  Running in Edit Mode only.";

// The program as its main runs it. Each box it shows is reported ("box:" and its
// text) and answered with its default button; "main" once the main window shows,
// and the program ends; "exit:" and the program's exit code.
shell::ui::mdifrmMainScreenView* MainWindowShown() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<shell::ui::mdifrmMainScreenView*>(window); main && main->isVisible())
            return main;
    return nullptr;
}

TEST(ProgramFolderChild, RunsAsItsMainRunsIt) {
    const char* report = std::getenv(kReportVariable);
    if (report == nullptr) GTEST_SKIP() << "started by ProgramFolder only";
    const int fd = std::atoi(report);
    reporting::BoxesAnsweredUntilMain watch(fd, [] { return MainWindowShown() != nullptr; });
    reporting::Say(fd, "exit:" + std::to_string(shell::ui::RunProgram()));
}

// The same, and at the main window the user goes up twice in the Library's
// protocol folders: ".." clicked, then double-clicked. Each folder the list shows is
// reported ("at:" and its folder, "entries:" and its lines, split by "|").
TEST(ProgramFolderChild, GoesUpInTheLibrary) {
    const char* report = std::getenv(kReportVariable);
    if (report == nullptr) GTEST_SKIP() << "started by ProgramFolder only";
    const int fd = std::atoi(report);
    auto shown = [fd](const QListWidget& folders) {
        reporting::Say(fd, "at:" + folders.toolTip().toStdString());
        std::string entries;
        for (int row = 0; row < folders.count(); ++row)
            entries += (row > 0 ? "|" : "") + folders.item(row)->text().toStdString();
        reporting::Say(fd, "entries:" + entries);
    };
    reporting::BoxesAnsweredUntilMain watch(
        fd, [] { return MainWindowShown() != nullptr; },
        [&shown] {
            auto* library = MainWindowShown()->findChild<library::ui::frmLibraryView*>();
            if (library == nullptr) return;
            QTabBar* tabs = library->TabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {},
                              tabs->tabRect(library::frmLibrary::kTabProtocol - 1).center());
            QWidget* frame = library->findChild<QWidget*>("fraViewThermal");
            auto* folders = frame != nullptr ? frame->findChild<QListWidget*>() : nullptr;
            if (folders == nullptr || !folders->isVisible()) return;
            shown(*folders);
            for (int up = 0; up < 2; ++up) {
                const auto parent = folders->findItems("..", Qt::MatchExactly);
                if (parent.size() != 1) return;
                const QPoint at = folders->visualItemRect(parent[0]).center();
                QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, at);
                shown(*folders);
            }
        });
    reporting::Say(fd, "exit:" + std::to_string(shell::ui::RunProgram()));
}

struct Variable {
    const char* name;
    std::string value;  // empty: unset
};

struct Reported {
    std::vector<std::string> boxes;
    bool main = false;
    std::string exit;
    std::string log;
    // The Library's folders the user was in, and what each listed.
    std::vector<std::string> at;
    std::vector<std::string> entries;
};

// The program run with `variables` set in its environment until it ends, as the
// child test `childTest` runs it, started in the working folder `workingFolder` (empty:
// the test's).
Reported RunProgram(const platform::testing::TempFolder& folder, const std::vector<Variable>& variables,
                    const std::string& childTest = "RunsAsItsMainRunsIt",
                    const std::string& workingFolder = {}) {
    Reported out;
    int report[2];
    if (::pipe(report) != 0) return out;
    const std::string logFile = folder.file("program.log");
    platform::testing::ChildProcess child("/proc/self/exe",
                                          {"program", "--gtest_filter=ProgramFolderChild." + childTest});
    child.In(workingFolder);
    child.Set(kReportVariable, std::to_string(report[1])).Set("PARVEX_SCAN_PAUSE_MS", "0");
    for (const char* port : {"PARVEX_COM1", "PARVEX_COM2", "PARVEX_COM3", "PARVEX_COM4"})
        child.Set(port, "/nonexistent/parvex-port");
    // The caches and settings of the libraries under the program stay out of the folders looked at.
    child.Set("XDG_CACHE_HOME", folder.file("cache")).Set("XDG_CONFIG_HOME", folder.file("config"));
    for (const Variable& v : variables) {
        if (v.value.empty())
            child.Unset(v.name);
        else
            child.Set(v.name, v.value);
    }
    const pid_t program = child.OutputToFile(logFile).Close(report[0]).DieWithParent(SIGKILL).Start();
    ::close(report[1]);
    if (program < 0) {
        ::close(report[0]);
        return out;
    }
    // The program ends itself at its main window or its refusal; one that does neither is ended.
    std::atomic<bool> ended{false};
    std::thread deadline([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (!ended && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!ended) ::kill(program, SIGKILL);
    });
    reporting::ReadLines(report[0], [&out](const std::string& text) {
        if (text.rfind("box:", 0) == 0) out.boxes.push_back(text.substr(4));
        if (text == "main") out.main = true;
        if (text.rfind("exit:", 0) == 0) out.exit = text.substr(5);
        if (text.rfind("at:", 0) == 0) out.at.push_back(text.substr(3));
        if (text.rfind("entries:", 0) == 0) out.entries.push_back(text.substr(8));
    });
    int status = 0;
    ::waitpid(program, &status, 0);
    ended = true;
    deadline.join();
    if (std::FILE* f = std::fopen(logFile.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, f) != nullptr) out.log += line;
        std::fclose(f);
    }
    return out;
}

// The program folder `made` under `root` holds the files of a first start, and
// nothing was added under `root` (beyond `before`) but it and what leads to it.
void ExpectMadeAlone(const std::string& root, const std::vector<std::string>& before,
                     const std::string& made) {
    for (const char* sub : {"/Ini", "/User1", "/REMOTERR.LOG"})
        EXPECT_TRUE(std::filesystem::exists(made + sub)) << sub;
    for (const std::string& path : platform::testing::Tree(root)) {
        if (std::find(before.begin(), before.end(), path) != before.end()) continue;
        EXPECT_TRUE((root + path + "/").rfind(made + "/", 0) == 0 || (made + "/").rfind(root + path, 0) == 0)
            << path;
    }
}

// The folder PARVEX_HOME, XDG_DATA_HOME or the home folder names is the one the
// program works in, byte for byte; one whose letters the program's text cannot hold,
// or whose name is no UTF-8, is refused at start-up in words that name it and
// PARVEX_HOME, and nothing is written anywhere: no "?" folder stands in for it.
TEST(ProgramFolder, TheFolderTheEnvironmentNamesOrARefusalThatNamesIt) {
    struct Case {
        const char* what;
        const char* parvexHome;  // under the test's folder; null: unset
        const char* dataHome;    // XDG_DATA_HOME, likewise
        const char* home;        // HOME, made beforehand as a home is
        const char* made;        // the folder that must hold Ini/ and User1/; null: refused
    };
    const Case cases[] = {
        {"Greek PARVEX_HOME", "/data/Ωlab", nullptr, "/home", nullptr},
        {"Cyrillic XDG_DATA_HOME", nullptr, "/Данные", "/home", nullptr},
        {"Greek home folder", nullptr, nullptr, "/Σοφία", nullptr},
        {"PARVEX_HOME of letters the program has", "/data/Müller", nullptr, "/home", "/data/Müller"},
        // The file dialogs cannot name a folder that is no UTF-8.
        {"PARVEX_HOME of single bytes, no UTF-8", "/data/M\xFCller", nullptr, "/home", nullptr},
        {"home folder of letters the program has", nullptr, nullptr, "/Jürgen",
         "/Jürgen/.local/share/Parvex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::TempFolder folder;
        const std::string root = folder.file("root");
        ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((root + "/data").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((root + c.home).c_str(), 0755), 0);
        const std::vector<std::string> before = platform::testing::Tree(root);
        const Reported run =
            RunProgram(folder, {{"PARVEX_HOME", c.parvexHome ? root + c.parvexHome : std::string()},
                                {"XDG_DATA_HOME", c.dataHome ? root + c.dataHome : std::string()},
                                {"HOME", root + c.home}});
        if (c.made == nullptr) {
            const std::string named =
                c.parvexHome ? root + c.parvexHome
                             : (c.dataHome ? root + c.dataHome : root + c.home + "/.local/share") + "/Parvex";
            // The folder as the system names it, as far as its letters go.
            const std::string shown = QFile::decodeName(QByteArray::fromStdString(named)).toStdString();
            EXPECT_EQ(run.boxes,
                      std::vector<std::string>{"The program folder " + shown +
                                               " has characters this program cannot keep in a file "
                                               "name. Name another folder in PARVEX_HOME and start "
                                               "the program again."})
                << run.log;
            EXPECT_FALSE(run.main);
            EXPECT_EQ(run.exit, "1") << run.log;
            EXPECT_EQ(platform::testing::Tree(root), before);
            continue;
        }
        ASSERT_TRUE(run.main) << run.log;
        EXPECT_EQ(run.boxes, std::vector<std::string>{kComPortFailure}) << run.log;
        ExpectMadeAlone(root, before, root + c.made);
    }
}

// A relative PARVEX_HOME names a folder from the one the program starts in, made
// absolute as the program starts: the program works there, and the Library's ".."
// goes up from it as from any folder, to the folder the program started in, which
// holds nothing but the program folder.
TEST(ProgramFolder, ARelativeFolderIsTakenFromWhereTheProgramStartsAndItsParentIsAboveIt) {
    for (const char* relative : {"lab1", "./lab1/", "../start/lab1"}) {
        SCOPED_TRACE(relative);
        platform::testing::TempFolder folder;
        ASSERT_EQ(::mkdir(folder.file("start").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(folder.file("home").c_str(), 0755), 0);
        // As the program's working folder names it.
        const std::string start = std::filesystem::canonical(folder.file("start")).string();
        const Reported run = RunProgram(folder, {{"PARVEX_HOME", relative}, {"HOME", folder.file("home")}},
                                        "GoesUpInTheLibrary", start);
        ASSERT_TRUE(run.main) << run.log;
        EXPECT_EQ(run.boxes, std::vector<std::string>{kComPortFailure}) << run.log;
        const std::string made = start + "/lab1";
        // The user's folder, the program folder, then the folder it is in.
        EXPECT_EQ(run.at, (std::vector<std::string>{made + "/User1", made, start})) << run.log;
        ASSERT_EQ(run.entries.size(), 3u) << run.log;
        EXPECT_EQ(run.entries[2], "..|lab1");
        ExpectMadeAlone(start, {}, made);
    }
}

// PARVEX_COM1 names the instrument's port by a path with letters the program's text
// cannot hold: the port is opened by that very path, and the instrument answers.
TEST(ProgramFolder, AComPortNamedWithLettersTheProgramLacksReachesTheInstrument) {
    simulator::Simulator sim;
    ASSERT_TRUE(sim.ok());
    platform::testing::TempFolder folder;
    const std::string port = folder.file("Порт COM1");
    ASSERT_EQ(::symlink(sim.DevicePath().c_str(), port.c_str()), 0);
    const Reported run = RunProgram(folder, {{"PARVEX_HOME", folder.file("Parvex")}, {"PARVEX_COM1", port}});
    ASSERT_TRUE(run.main) << run.log;
    EXPECT_EQ(std::count(run.boxes.begin(), run.boxes.end(), kComPortFailure), 0) << run.log;
    EXPECT_FALSE(sim.Frames().empty());
}

}  // namespace
