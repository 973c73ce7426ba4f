// How the program's window answers once a print job has reached the print scheduler:
// a watcher beside the program sees the scheduler note the job's pages taken whole,
// and at that moment hands the window thread something to do, as a user's click
// does. Until the window thread does it, the watcher looks at that thread every
// millisecond: working (drawing what the print command changed, say) it answers as
// soon as it can; blocked in a call that waits for a socket, a pipe, a file or a
// timer, it is waiting for something else than the user, as a window that waits for
// the print system does. A wait for a lock is the window's own work shared with its
// helper threads (image conversion, the memory allocator of a sanitized build), which
// on a busy machine may get the processor late.
#pragma once

#include "print_scheduler.h"

#include <QCoreApplication>
#include <QTest>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace shell::testing {

class WindowAnswer {
public:
    struct Answer {
        double seconds = 0.0;  // from the job's arrival to the window's answer
        double asleep = 0.0;   // of those, the window thread spent waiting
    };

    explicit WindowAnswer(const platform::testing::PrintScheduler& scheduler) : scheduler_(scheduler) {}
    ~WindowAnswer() { stop(); }
    WindowAnswer(const WindowAnswer&) = delete;
    WindowAnswer& operator=(const WindowAnswer&) = delete;

    // From now on the next job that reaches the scheduler is watched for. Called in
    // the window thread.
    void Arm() {
        stop();
        state_ = std::make_shared<State>();
        const int seen = scheduler_.ReceivedDocuments();
        const std::string task = "/proc/self/task/" + std::to_string(::syscall(SYS_gettid)) + "/";
        thread_ = std::thread([this, state = state_, seen, task] {
            using Clock = std::chrono::steady_clock;
            // However slowly a busy machine prints, the watch lasts until Wait().
            while (!state->stop && scheduler_.ReceivedDocuments() <= seen)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (state->stop) return;
            const auto arrived = Clock::now();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [state] {
                    state->answered = Clock::now();
                    state->done = true;
                },
                Qt::QueuedConnection);
            auto last = arrived;
            bool waited = false;
            double asleep = 0.0;
            while (!state->done && !state->stop) {
                const bool waiting = Waiting(task);
                const auto now = Clock::now();
                // Only a span that began and ended waiting counts: the watcher itself
                // may get the processor late, and does not know what came between.
                if (waiting && waited) asleep += std::chrono::duration<double>(now - last).count();
                waited = waiting;
                last = now;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            state->arrived = arrived;
            state->asleep = asleep;
        });
    }
    // How the window answered, waiting for it generously; nothing when no job arrived.
    std::optional<Answer> Wait() {
        if (!state_) return std::nullopt;
        std::shared_ptr<State> state = state_;
        const bool done = QTest::qWaitFor([&] { return state->done.load(); }, 120000);
        stop();
        if (!done) return std::nullopt;
        return Answer{std::chrono::duration<double>(state->answered - state->arrived).count(), state->asleep};
    }

    // Whether the thread of `task` (its /proc folder) is blocked in a call that waits
    // for something other than a lock: asleep or in the disk, in a call not futex.
    static bool Waiting(const std::string& task) {
        std::ifstream statFile(task + "stat");
        std::string stat;
        std::getline(statFile, stat);
        const std::size_t name = stat.rfind(')');
        if (name == std::string::npos || name + 2 >= stat.size()) return false;
        const char state = stat[name + 2];
        if (state != 'S' && state != 'D') return false;
        // The call it is in: its number, "-1" outside any call, "running".
        std::ifstream callFile(task + "syscall");
        long call = -1;
        if (!(callFile >> call)) return false;
        return call >= 0 && call != SYS_futex;
    }

private:
    struct State {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::chrono::steady_clock::time_point arrived;
        std::chrono::steady_clock::time_point answered;
        double asleep = 0.0;
    };

    void stop() {
        if (state_) state_->stop = true;
        if (thread_.joinable()) thread_.join();
    }

    const platform::testing::PrintScheduler& scheduler_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace shell::testing
