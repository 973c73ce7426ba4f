// The assembled program on tcsim, the simulated thermal cycler started as a program
// of its own as the run script starts it.
#pragma once

#include "program_on_cycler.h"

#include <QTest>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace runroad {

// The Qt event loop, and with it the program's poll timer, until `done` or `seconds`
// of real time.
template <class Done>
void WaitInRealTime(Done done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) QTest::qWait(50);
}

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
    // `readsPerDwell`: each dwell waits for that many head-status reads); answers
    // the first line it prints (its terminal), empty if none.
    std::string Start(const char* timeFactor, const char* link = nullptr,
                      const char* readsPerDwell = nullptr) {
        Stop(SIGTERM);
        if (output_ != nullptr) std::fclose(output_);
        output_ = nullptr;
        std::vector<const char*> args{"tcsim", "--time-factor", timeFactor};
        if (link != nullptr) args.insert(args.end(), {"--link", link});
        if (readsPerDwell != nullptr) args.insert(args.end(), {"--reads-per-dwell", readsPerDwell});
        args.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0) return {};
        pid_ = ::fork();
        if (pid_ == 0) {
            // Stopped with the test, even when it dies before its TearDown.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execv(TCSIM_PATH, const_cast<char* const*>(args.data()));
            ::_exit(127);
        }
        ::close(out[1]);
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

private:
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
};

class ProgramOnTcsim : public ProgramOnCycler {
protected:
    // `timeFactor`: simulated time that many times real time; `readsPerDwell`: each
    // dwell lasts until the program read the head status that many times in it, so
    // that a busy machine slows the run with the program where the protocol's own
    // timing is not what is tested.
    explicit ProgramOnTcsim(const char* timeFactor, const char* readsPerDwell = nullptr)
        : ProgramOnCycler(false), timeFactor_(timeFactor), readsPerDwell_(readsPerDwell) {}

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
        const std::string terminal = tcsim_.Start(timeFactor_, device.c_str(),
                                                  readsPerDwell != nullptr ? readsPerDwell : readsPerDwell_);
        ASSERT_EQ(terminal.rfind("/dev/pts/", 0), 0u) << "tcsim printed \"" << terminal << "\"";
    }
    // tcsim ended by `signal` (SIGKILL: as when it dies).
    void StopTcsim(int signal) { tcsim_.Stop(signal); }
    // tcsim suspended: its terminal stays open and answers nothing, as an instrument
    // switched off at the end of its cable.
    void SilenceTcsim() { tcsim_.Silence(); }
    // tcsim going on after SilenceTcsim: the instrument answers again.
    void ContinueTcsim() { tcsim_.Continue(); }

    // The Qt event loop, and with it the program's poll timer, until `done` or
    // `seconds` of real time.
    template <class Done>
    static void WaitFor(Done done, double seconds) {
        WaitInRealTime(done, seconds);
    }

    std::string device;  // the path tcsim serves at: a link to its terminal
    const char* timeFactor_;
    const char* readsPerDwell_;

private:
    TcsimProcess tcsim_;
};

}  // namespace runroad
