// tcsim: the simulated thermal cycler as a program. It prints the pseudo-terminal
// it serves on its first line of output, then serves until it is stopped.
// With --link PATH it also serves at a fixed path: a symbolic link to its terminal,
// replaced when tcsim starts again and removed when it stops, so that a program
// whose port is PATH finds a restarted tcsim again. With --hold-dwells each dwell,
// once its time is up, also waits until a line on its standard input lets it go.
// SIGUSR1 pulls the cable out (what the client sends is lost, nothing is answered,
// the run goes on) and SIGUSR2 plugs it back (what was sent meanwhile is lost, also
// what still waits on the line after a SIGSTOP). With --frame-log PATH every frame that
// reaches it is a line of that file, written as it arrives:
//   MS HEARD CODE ARG...  MS the machine's monotonic clock in milliseconds; HEARD
//       "answered", "held" (the frame the answers are held from) or "unheard" (lost:
//       the answers held or the cable pulled); the arguments in decimal (a memory
//       frame's address and count).
// Lines on its standard input also steer it:
//   hold CODE[:ARG] [COUNT] [later]  the COUNTth frame of function CODE (of any
//       function for "any") from now on (with ARG as its first argument) is carried
//       out but not answered, and from it
//       on nothing is heard or answered, as if the cable were pulled right after it,
//       until SIGUSR2; with "later" that frame waits to be carried out too;
//   carry  the held frame that waits is carried out now;
//   state  prints "state RUN SLOT S0 S1 S2 S3 S4 DEAF": head 1's run state and slot,
//       which of its slots hold a protocol (1) or not (0), and whether what is sent is
//       lost now (1: the cable pulled or the answers held).
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "remote/function_table.h"
#include "simulator/simulator.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: tcsim [--time-factor N] [--link PATH] [--reads-per-dwell N] [--hold-dwells]\n"
                 "             [--free-stage N]... [--frame-log PATH]\n");
    return 2;
}

// `link` made a symbolic link to `device`, in one step over any link left there.
bool MakeLink(const std::string& link, const std::string& device) {
    const std::string made = link + ".tcsim-" + std::to_string(::getpid());
    ::unlink(made.c_str());
    if (::symlink(device.c_str(), made.c_str()) != 0) return false;
    if (::rename(made.c_str(), link.c_str()) != 0) {
        const int error = errno;
        ::unlink(made.c_str());
        errno = error;
        return false;
    }
    return true;
}

// Removes `link` unless a later tcsim has taken it over.
void RemoveLink(const std::string& link, const std::string& device) {
    char target[4096];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n < 0) return;
    target[n] = '\0';
    if (device == target) ::unlink(link.c_str());
}

// A line of standard input that steers the instrument's answers; false when it is
// none.
bool Steer(const std::string& line, simulator::Simulator& sim, simulator::ThermalCycler& cycler) {
    char word[16] = {};
    int code = -1;
    int arg = -1;
    int count = 1;
    char later[16] = {};
    if (std::sscanf(line.c_str(), "%15s", word) != 1) return false;
    if (std::strcmp(word, "carry") == 0) {
        sim.With([](simulator::Instrument& i) { return i.CarryOutHeld(); });
        return true;
    }
    if (std::strcmp(word, "state") == 0) {
        std::string state = sim.With([&](simulator::Instrument&) {
            const simulator::HeadRun& head = cycler.Head(0);
            std::string s =
                "state " + std::to_string(static_cast<int>(head.state())) + " " + std::to_string(head.slot());
            for (int slot = 0; slot < simulator::ThermalCycler::kSlots; ++slot)
                s += cycler.Stored(0, slot) ? " 1" : " 0";
            return s + (sim.Unplugged() || cycler.Holding() ? " 1" : " 0");
        });
        std::printf("%s\n", state.c_str());
        std::fflush(stdout);
        return true;
    }
    if (std::strcmp(word, "hold") != 0) return false;
    const char* rest = line.c_str() + std::strlen("hold");
    char any[8] = {};
    const bool anyCode = std::sscanf(rest, "%7s", any) == 1 && std::strcmp(any, "any") == 0;
    if (!anyCode && (std::sscanf(rest, "%d:%d", &code, &arg) < 1 || code < 0)) return true;
    const char* after = std::strchr(rest, ' ');
    after = after != nullptr ? std::strchr(after + 1, ' ') : nullptr;
    if (after != nullptr) std::sscanf(after, "%d %15s", &count, later);
    simulator::HeldAnswer hold;
    hold.code = code;
    hold.arg = arg;
    hold.count = count;
    hold.carryOutLater = std::strcmp(later, "later") == 0;
    sim.With([&](simulator::Instrument& i) {
        i.HoldAnswers(hold);
        return 0;
    });
    return true;
}

std::uint32_t BigEndian(const std::uint8_t* p, int size) {
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i) v = (v << 8) | p[i];
    return v;
}

// One line of the frame log: when, what became of it, its code and arguments.
void LogFrame(std::FILE* log, const simulator::Instrument::Bytes& frame, simulator::Heard heard) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    const char* what = heard == simulator::Heard::Answered ? "answered"
                       : heard == simulator::Heard::Held   ? "held"
                                                           : "unheard";
    std::string line = std::to_string(ms) + " " + what + " " + std::to_string(frame[0]);
    if (frame[0] <= remote::kReadMemory) {
        line += " " + std::to_string(BigEndian(&frame[1], 4)) + " " + std::to_string(BigEndian(&frame[5], 2));
    } else {
        const remote::FunctionSizes& sizes = remote::kFunctionSizeTable[frame[0]];
        std::size_t at = 1;
        for (int i = 0; i < sizes.ArgCount(); ++i) {
            line += " " + std::to_string(BigEndian(&frame[at], sizes.args[i]));
            at += static_cast<std::size_t>(sizes.args[i]);
        }
    }
    line += "\n";
    std::fputs(line.c_str(), log);
    std::fflush(log);
}

// The dwells let go on standard input, one line "HEAD STAGE STEP REPEAT" each, and
// the lines that steer the answers, until the input ends or `stop` is set; other
// lines are ignored.
void ReadReleases(simulator::Simulator& sim, simulator::ThermalCycler& cycler,
                  const std::atomic<bool>& stop) {
    std::string pending;
    while (!stop) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&in, 1, 100);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return;
        if (n < 0) continue;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (Steer(line, sim, cycler)) continue;
            int head = 0;
            int stage = 0;
            int step = 0;
            int repeat = 0;
            char extra = 0;
            if (std::sscanf(line.c_str(), "%d %d %d %d %c", &head, &stage, &step, &repeat, &extra) != 4)
                continue;
            sim.With([&](simulator::Instrument&) { return cycler.ReleaseDwell(head, stage, step, repeat); });
        }
        // A line without its end that grows without bound is not a release.
        if (pending.size() > 4096) pending.clear();
    }
}

}  // namespace

int main(int argc, char** argv) {
    double timeFactor = 1.0;
    std::string link;
    long readsPerDwell = 0;
    bool holdDwells = false;
    std::vector<int> freeStages;
    std::string frameLog;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--time-factor") == 0 && i + 1 < argc) {
            char* end = nullptr;
            timeFactor = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(timeFactor > 0) || timeFactor > 100000) return Usage();
        } else if (std::strcmp(argv[i], "--link") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
            link = argv[++i];
        } else if (std::strcmp(argv[i], "--reads-per-dwell") == 0 && i + 1 < argc) {
            // Each dwell waits for that many asks about its head (status or time to
            // complete): a client slowed by a busy machine still sees every step, at
            // any time factor, and one that stops asking holds the run.
            char* end = nullptr;
            readsPerDwell = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || readsPerDwell < 0 || readsPerDwell > 1000) return Usage();
        } else if (std::strcmp(argv[i], "--frame-log") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
            frameLog = argv[++i];
        } else if (std::strcmp(argv[i], "--hold-dwells") == 0) {
            // Each dwell also waits for a line on standard input that lets it go: a
            // test lets a step go once the program is done with it there.
            holdDwells = true;
        } else if (std::strcmp(argv[i], "--free-stage") == 0 && i + 1 < argc) {
            // ... but not those of this stage (counted from 1): their time alone ends
            // them, for a test of that stage's timing.
            char* end = nullptr;
            const long stage = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || stage < 1 || stage > 255) return Usage();
            freeStages.push_back(static_cast<int>(stage));
        } else {
            return Usage();
        }
    }
    // The serving thread inherits the blocked set, so only sigwait() sees a stop.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    sigaddset(&stops, SIGUSR1);
    sigaddset(&stops, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    auto owned = std::make_unique<simulator::ThermalCycler>();
    simulator::ThermalCycler& cycler = *owned;
    cycler.SetReadsPerDwell(static_cast<int>(readsPerDwell));
    cycler.SetHoldDwells(holdDwells);
    for (int stage : freeStages) cycler.FreeStage(stage);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(nullptr, &std::fclose);
    if (!frameLog.empty()) {
        log.reset(std::fopen(frameLog.c_str(), "a"));
        if (!log) {
            std::fprintf(stderr, "tcsim: the frame log %s could not be opened: %s\n", frameLog.c_str(),
                         std::strerror(errno));
            return 1;
        }
        std::FILE* file = log.get();
        cycler.WatchFrames([file](const simulator::Instrument::Bytes& frame, simulator::Heard heard) {
            LogFrame(file, frame, heard);
        });
    }
    simulator::Simulator sim(std::move(owned));
    if (!sim.ok()) {
        std::fprintf(stderr, "tcsim: no pseudo-terminal could be opened: %s\n", std::strerror(errno));
        return 1;
    }
    // Simulated time runs `timeFactor` times as fast as real time.
    sim.SetTicker([timeFactor](simulator::Instrument& instrument, std::int64_t realMs) {
        static_cast<simulator::ThermalCycler&>(instrument).Advance(static_cast<double>(realMs) * timeFactor);
    });
    if (!link.empty() && !MakeLink(link, sim.DevicePath())) {
        std::fprintf(stderr, "tcsim: the link %s could not be made: %s\n", link.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::printf("%s\n", sim.DevicePath().c_str());
    std::fflush(stdout);
    std::atomic<bool> stop{false};
    // A state printed to a reader gone is no reason to end.
    ::signal(SIGPIPE, SIG_IGN);
    std::thread releases([&] { ReadReleases(sim, cycler, stop); });
    int signal = 0;
    for (;;) {
        sigwait(&stops, &signal);
        if (signal == SIGUSR1) {
            sim.SetUnplugged(true);
        } else if (signal == SIGUSR2) {
            sim.PlugBack();
        } else {
            break;
        }
    }
    stop = true;
    if (releases.joinable()) releases.join();
    if (!link.empty()) RemoveLink(link, sim.DevicePath());
    return 0;
}
