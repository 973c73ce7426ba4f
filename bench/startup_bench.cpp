// The program's start as a user meets it: from a new process to the log-on window,
// and to a usable main window (the log-on done, the Library shown). Each iteration
// starts a fresh process, because the serial link searches for the instrument once
// per process, as it loads. The search is real: its pauses and its wait for an
// answer are part of what is measured.
//
// Cases: no serial device at all; the simulated thermal cycler on COM1; a port
// that opens but where nothing answers (a laptop's built-in serial port).
#include "RemoteInstrumentSearch.h"
#include "ShellProgram.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "simulator/simulator.h"
#include "test_folder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kChildFlag = "--startup-child";

// The program in the child: the same start as Parvex's own main, with message
// boxes answered at once. Writes 'L' to `fd` when the log-on window shows, 'S' when
// the instrument search has ended and 'M' when the main window is usable, then ends.
int RunChild(int fd) {
    int argc = 1;
    char name[] = "Parvex";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Parvex");
    if (platform::paths::EnsureProgramFolder() != 0) return 2;
    shell::ui::ShellProgram program;
    platform::ScopedRecordingUi boxes;
    program.SetOnEndProgram([] { QCoreApplication::exit(3); });
    if (!program.Start()) return 4;
    auto say = [fd](char c) { return ::write(fd, &c, 1) == 1; };
    bool logOnSeen = false;
    bool searchEnded = false;
    shell::RemoteInstrumentSearch search;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!logOnSeen && program.LogOnView() && program.LogOnView()->isVisible()) logOnSeen = say('L');
        if (!searchEnded && search.PortBeingSearched() < 0) searchEnded = say('S');
        if (program.MainView().isVisible() && !program.LogOn().IsLoaded()) {
            say('M');
            QCoreApplication::quit();
        }
    });
    poll.start();
    return app.exec();
}

enum class Line { None, Simulator, Silent };

struct Times {
    double logOnSeconds = -1;
    double searchEndSeconds = -1;
    double mainSeconds = -1;
};

// Starts this program again as the child, with COM1 as `line` says and COM2 to
// COM4 absent, and times its two signals.
std::optional<Times> StartOnce(Line line, std::string& error) {
    platform::testing::TempFolder home;
    std::optional<simulator::Simulator> sim;
    int silentMaster = -1;
    std::string com1 = "/nonexistent/parvex-com1";
    if (line == Line::Simulator) {
        sim.emplace();
        if (!sim->ok()) {
            error = "no pseudo-terminal for the simulator";
            return std::nullopt;
        }
        com1 = sim->DevicePath();
    } else if (line == Line::Silent) {
        int slave = -1;
        char path[256] = {};
        if (::openpty(&silentMaster, &slave, path, nullptr, nullptr) != 0) {
            error = "no pseudo-terminal for the silent port";
            return std::nullopt;
        }
        ::close(slave);
        com1 = path;
    }

    std::vector<std::string> env = {"PARVEX_HOME=" + home.path() + "/Parvex",
                                    "QT_QPA_PLATFORM=offscreen",
                                    "ASAN_OPTIONS=detect_leaks=0",
                                    "PARVEX_COM1=" + com1,
                                    "PARVEX_COM2=/nonexistent/parvex-com2",
                                    "PARVEX_COM3=/nonexistent/parvex-com3",
                                    "PARVEX_COM4=/nonexistent/parvex-com4"};
    // PARVEX_SCAN_PAUSE_MS shortens the search's pauses: the smoke run sets it, a
    // measurement does not.
    for (const char* keep : {"HOME", "PATH", "TZ", "LANG", "PARVEX_SCAN_PAUSE_MS"}) {
        if (const char* value = std::getenv(keep)) env.push_back(std::string(keep) + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = "no pipe";
        return std::nullopt;
    }
    std::string fdText = std::to_string(fds[1]);
    char self[] = "/proc/self/exe";
    char flag[64];
    std::snprintf(flag, sizeof flag, "%s", kChildFlag);
    char* argv[] = {self, flag, fdText.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::fcntl(fds[1], F_SETFD, 0);  // the child keeps its end of the pipe
        ::execve(self, argv, envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    Times times;
    char c = 0;
    while (pid > 0 && ::read(fds[0], &c, 1) == 1) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (c == 'L') times.logOnSeconds = seconds;
        if (c == 'S') times.searchEndSeconds = seconds;
        if (c == 'M') times.mainSeconds = seconds;
    }
    ::close(fds[0]);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    if (silentMaster >= 0) ::close(silentMaster);
    if (pid <= 0 || times.mainSeconds < 0 || times.logOnSeconds < 0 || times.searchEndSeconds < 0) {
        error = "the program did not reach its main window (exit status " + std::to_string(status) + ")";
        return std::nullopt;
    }
    return times;
}

// The phases, in seconds from the new process: the log-on window shown, the
// search ended, the main window usable; and the main window after the search,
// which is the start-up's own work (the search and the log-on's two seconds aside).
void StartUp(benchmark::State& state, Line line) {
    double logOn = 0;
    double searchEnd = 0;
    double main = 0;
    for (auto _ : state) {
        std::string error;
        const std::optional<Times> times = StartOnce(line, error);
        if (!times) {
            state.SkipWithError(error.c_str());
            return;
        }
        logOn += times->logOnSeconds;
        searchEnd += times->searchEndSeconds;
        main += times->mainSeconds;
        state.SetIterationTime(times->mainSeconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["logon_window_s"] = logOn / n;
    state.counters["search_end_s"] = searchEnd / n;
    state.counters["main_window_s"] = main / n;
    state.counters["main_after_search_s"] = (main - searchEnd) / n;
}

BENCHMARK_CAPTURE(StartUp, no_instrument, Line::None)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartUp, simulated_instrument, Line::Simulator)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartUp, silent_port, Line::Silent)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return RunChild(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
