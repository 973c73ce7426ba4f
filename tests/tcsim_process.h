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

    // Started (`link`: also serving at that path, as the run script starts it);
    // answers the first line it prints (its terminal), empty if none.
    std::string Start(const char* timeFactor, const char* link = nullptr) {
        Stop(SIGTERM);
        if (output_ != nullptr) std::fclose(output_);
        output_ = nullptr;
        int out[2];
        if (::pipe(out) != 0) return {};
        pid_ = ::fork();
        if (pid_ == 0) {
            // Stopped with the test, even when it dies before its TearDown.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            if (link != nullptr)
                ::execl(TCSIM_PATH, "tcsim", "--time-factor", timeFactor, "--link", link,
                        static_cast<char*>(nullptr));
            else
                ::execl(TCSIM_PATH, "tcsim", "--time-factor", timeFactor, static_cast<char*>(nullptr));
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

private:
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
};

class ProgramOnTcsim : public ProgramOnCycler {
protected:
    // `timeFactor`: simulated time that many times real time.
    explicit ProgramOnTcsim(const char* timeFactor) : ProgramOnCycler(false), timeFactor_(timeFactor) {}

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
    void StartTcsim() {
        const std::string terminal = tcsim_.Start(timeFactor_, device.c_str());
        ASSERT_EQ(terminal.rfind("/dev/pts/", 0), 0u) << "tcsim printed \"" << terminal << "\"";
    }
    // tcsim ended by `signal` (SIGKILL: as when it dies).
    void StopTcsim(int signal) { tcsim_.Stop(signal); }
    // tcsim suspended: its terminal stays open and answers nothing, as an instrument
    // switched off at the end of its cable.
    void SilenceTcsim() { tcsim_.Silence(); }

    // The Qt event loop, and with it the program's poll timer, until `done` or
    // `seconds` of real time.
    template <class Done>
    static void WaitFor(Done done, double seconds) {
        WaitInRealTime(done, seconds);
    }

    std::string device;  // the path tcsim serves at: a link to its terminal
    const char* timeFactor_;

private:
    TcsimProcess tcsim_;
};

}  // namespace runroad
