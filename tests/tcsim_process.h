// The assembled program on tcsim, the simulated thermal cycler started as a program
// of its own as the run script starts it.
#pragma once

#include "dwell_release.h"
#include "program_on_cycler.h"

#include <QObject>
#include <QTest>
#include <QTimer>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace runroad {

// The Qt event loop, and with it the program's poll timer, until `done` or `seconds`
// of real time.
template <class Done>
void WaitInRealTime(Done done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) QTest::qWait(50);
}

// The line that lets the dwell of `step` go, sent on `socket` (tcsim's input);
// nothing when there is none or tcsim is gone.
inline void SendRelease(int socket, const HeadStep& step) {
    if (socket < 0) return;
    const std::string line = std::to_string(step.head) + " " + std::to_string(step.stage) + " " +
                             std::to_string(step.step) + " " + std::to_string(step.repeat) + "\n";
    ::send(socket, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Looks every 20 ms, while the event loop runs, and lets each step go through
// `release` as the program is done with it. It goes with the program's main window.
class DwellReleaser final : public QObject {
public:
    DwellReleaser(shell::ui::ShellProgram& program, std::function<void(const HeadStep&)> release)
        : QObject(&program.MainView()), program_(program), release_(std::move(release)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if (const std::optional<HeadStep> step = done_.Next(program_.App())) release_(*step);
        });
        timer_.start();
    }

private:
    shell::ui::ShellProgram& program_;
    std::function<void(const HeadStep&)> release_;
    ProgramDoneWithStep done_;
    QTimer timer_;
};

// tcsim's dwells held until the program is done with each step (dwell_release.h).
struct HoldDwells {
    // A stage (counted from 1) whose dwells keep their own time, as tcsim's
    // --free-stage: for a test of that stage's timing. None when null.
    const char* freeStage = nullptr;
};

// tcsim as a process of its own, started with `timeFactor` (simulated time that
// many times real time); ended at the latest with its owner.
class TcsimProcess {
public:
    TcsimProcess() = default;
    TcsimProcess(const TcsimProcess&) = delete;
    TcsimProcess& operator=(const TcsimProcess&) = delete;
    ~TcsimProcess() {
        Stop(SIGTERM);
        if (output_ != nullptr) std::fclose(output_);
    }

    // Started (`link`: also serving at that path, as the run script starts it;
    // `readsPerDwell`: each dwell waits for that many head-status reads; `hold`:
    // each dwell waits until Release lets it go); answers the first line it prints
    // (its terminal), empty if none.
    // `frameLog`: every frame that reaches it a line of that file (tcsim's --frame-log).
    std::string Start(const char* timeFactor, const char* link = nullptr, const char* readsPerDwell = nullptr,
                      std::optional<HoldDwells> hold = std::nullopt, const std::string& frameLog = {}) {
        const bool holdDwells = hold.has_value();
        Stop(SIGTERM);
        if (output_ != nullptr) std::fclose(output_);
        output_ = nullptr;
        std::vector<const char*> args{"tcsim", "--time-factor", timeFactor};
        if (link != nullptr) args.insert(args.end(), {"--link", link});
        if (readsPerDwell != nullptr) args.insert(args.end(), {"--reads-per-dwell", readsPerDwell});
        if (holdDwells) args.push_back("--hold-dwells");
        if (holdDwells && hold->freeStage != nullptr)
            args.insert(args.end(), {"--free-stage", hold->freeStage});
        if (!frameLog.empty()) args.insert(args.end(), {"--frame-log", frameLog.c_str()});
        args.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0) return {};
        // Its input: a socket, so that a release sent after tcsim died raises no SIGPIPE.
        int in[2] = {-1, -1};
        if (holdDwells && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return {};
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Stopped with the test, even when it dies before its TearDown.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            if (holdDwells) ::dup2(in[1], 0);
            ::execv(TCSIM_PATH, const_cast<char* const*>(args.data()));
            ::_exit(127);
        }
        ::close(out[1]);
        if (holdDwells) {
            ::close(in[1]);
            releases_ = in[0];
        }
        if (pid_ < 0) {
            ::close(out[0]);
            return {};
        }
        output_ = ::fdopen(out[0], "r");
        char line[256] = {};
        if (output_ == nullptr || std::fgets(line, sizeof line, output_) == nullptr) return {};
        std::string path(line);
        if (!path.empty() && path.back() == '\n') path.pop_back();
        return path;
    }
    // Ended by `signal` (SIGKILL: as when it dies).
    void Stop(int signal) {
        if (releases_ >= 0) ::close(releases_);
        releases_ = -1;
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        // A suspended tcsim ends too.
        if (signal != SIGKILL) ::kill(pid_, SIGCONT);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    // Suspended: its terminal stays open and answers nothing, as an instrument
    // switched off at the end of its cable.
    void Silence() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGSTOP);
        int status = 0;
        ::waitpid(pid_, &status, WUNTRACED);
    }
    // Going on after Silence, as the instrument switched on again.
    void Continue() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGCONT);
        int status = 0;
        ::waitpid(pid_, &status, WCONTINUED);
    }
    // `signal` sent, tcsim going on.
    void Signal(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
    }
    // The dwell of `step` let go (started with `hold`); nothing when tcsim is gone.
    void Release(const HeadStep& step) { SendRelease(releases_, step); }
    // A line of tcsim's own (started with `hold`): "hold CODE[:ARG] [COUNT] [later]"
    // holds its answers from that frame on, "carry" carries out a held frame.
    void Steer(const std::string& line) {
        if (releases_ >= 0) ::send(releases_, (line + "\n").data(), line.size() + 1, MSG_NOSIGNAL);
    }
    // Head 1 as tcsim has it (started with `hold`): "state RUN SLOT S0 S1 S2 S3 S4
    // DEAF", empty when it does not say within a few seconds.
    std::string State() {
        if (output_ == nullptr) return {};
        Steer("state");
        std::string line;
        const int fd = ::fileno(output_);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char c = 0;
            if (::read(fd, &c, 1) != 1) break;
            if (c == '\n') return line;
            line.push_back(c);
        }
        return {};
    }
    // The socket on tcsim's input (started with `hold`), else -1.
    int Releases() const { return releases_; }

private:
    int releases_ = -1;
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
};

class ProgramOnTcsim : public ProgramOnCycler {
protected:
    // `timeFactor`: simulated time that many times real time; `readsPerDwell`: each
    // dwell lasts until the program asked about the head that many times in it.
    explicit ProgramOnTcsim(const char* timeFactor, const char* readsPerDwell = nullptr)
        : ProgramOnCycler(false), timeFactor_(timeFactor), readsPerDwell_(readsPerDwell) {}
    // Each dwell lasts until the program is done with its step: where the protocol's
    // own timing is not what is tested, a busy machine slows the run with the program
    // and every step the program reads gets its complete reading.
    ProgramOnTcsim(const char* timeFactor, HoldDwells hold)
        : ProgramOnCycler(false), timeFactor_(timeFactor), readsPerDwell_(nullptr), hold_(hold) {}

    void SetUp() override {
        ProgramOnCycler::SetUp();
        if (HasFatalFailure()) return;
        device = folder.file("tcsim-com1");
        StartTcsim();
        if (HasFatalFailure()) return;
        ConnectTo(device);
    }
    void TearDown() override {
        ProgramOnCycler::TearDown();
        tcsim_.Stop(SIGTERM);
    }

    // tcsim started, or started again after it ended, serving at `device`.
    // `readsPerDwell`: for this start, in place of the fixture's own.
    void StartTcsim(const char* readsPerDwell = nullptr) {
        const std::string terminal =
            tcsim_.Start(timeFactor_, device.c_str(),
                         readsPerDwell != nullptr ? readsPerDwell : readsPerDwell_, hold_, frameLog_);
        ASSERT_EQ(terminal.rfind("/dev/pts/", 0), 0u) << "tcsim printed \"" << terminal << "\"";
    }
    // tcsim started again with its dwells held from now on, each let go as `program`
    // is done with its step.
    void StartTcsim(HoldDwells hold, shell::ui::ShellProgram& program) {
        hold_ = hold;
        StartTcsim();
        new DwellReleaser(program, [this](const HeadStep& step) { tcsim_.Release(step); });
    }
    // The program started (ProgramOnCycler::Start); with held dwells, each step let
    // go as the program is done with it.
    void Start(shell::ui::ShellProgram& program, bool onScreen = false, bool realTime = false) {
        ProgramOnCycler::Start(program, onScreen, realTime);
        if (hold_) new DwellReleaser(program, [this](const HeadStep& step) { tcsim_.Release(step); });
    }
    // The socket on tcsim's input when its dwells are held, else -1.
    int TcsimReleases() const { return tcsim_.Releases(); }
    // tcsim ended by `signal` (SIGKILL: as when it dies).
    void StopTcsim(int signal) { tcsim_.Stop(signal); }
    // tcsim suspended: its terminal stays open and answers nothing, as an instrument
    // switched off at the end of its cable.
    void SilenceTcsim() { tcsim_.Silence(); }
    // tcsim going on after SilenceTcsim: the instrument answers again.
    void ContinueTcsim() { tcsim_.Continue(); }
    // tcsim's cable pulled out (what the program sends is lost, nothing is
    // answered, the run goes on), and plugged back.
    void PullTcsimCable() { tcsim_.Signal(SIGUSR1); }
    void PlugTcsimCableBack() { tcsim_.Signal(SIGUSR2); }
    // The same, once tcsim says it hears again (with held dwells).
    void PlugTcsimCableBackAndWait() {
        PlugTcsimCableBack();
        WaitInRealTime([&] { return TcsimState().ends_with(" 0"); }, 10);
    }
    // tcsim's own lines and its head, as TcsimProcess::Steer and State (with held dwells).
    void SteerTcsim(const std::string& line) { tcsim_.Steer(line); }
    std::string TcsimState() { return tcsim_.State(); }

    // The Qt event loop, and with it the program's poll timer, until `done` or
    // `seconds` of real time.
    template <class Done>
    static void WaitFor(Done done, double seconds) {
        WaitInRealTime(done, seconds);
    }

    std::string device;  // the path tcsim serves at: a link to its terminal
    const char* timeFactor_;
    const char* readsPerDwell_;
    std::optional<HoldDwells> hold_;
    // Where tcsim writes every frame that reaches it, when not empty.
    std::string frameLog_;

private:
    TcsimProcess tcsim_;
};

}  // namespace runroad
