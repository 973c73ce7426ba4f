#include "kessrin/instrument_wait.h"

#include "instrument_calls.h"
#include "remote/remote.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace kessrin {

// One thread that runs the calls; the thread that made the wait waits for each.
class ScopedInstrumentWait::Waiter {
public:
    Waiter(InstrumentWaitDisplay& display, std::chrono::milliseconds shownAfter)
        : display_(display),
          shownAfter_(shownAfter),
          owner_(std::this_thread::get_id()),
          thread_([this] { serve(); }) {}

    ~Waiter() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    std::int32_t Call(const std::function<std::int32_t()>& call) {
        if (std::this_thread::get_id() != owner_) return call();
        // Only painting runs during a wait; a call that comes all the same must not
        // reach the link while the other one uses it.
        if (busy_) return kInstrumentCallRefused;
        busy_ = true;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            job_ = &call;
            done_ = false;
            error_ = nullptr;
        }
        wake_.notify_all();
        // The call keeps `call` (on this stack) until it is done, however the display fares.
        struct Finish {
            Waiter& waiter;
            ~Finish() {
                while (!waiter.waitDone(kInstrumentWaitPaintEvery)) {
                }
                waiter.busy_ = false;
            }
        } finish{*this};
        if (display_.StillWaiting() || !waitDone(shownAfter_)) {
            display_.BeginWait();
            while (!waitDone(kInstrumentWaitPaintEvery)) display_.WhileWaiting();
            display_.EndWait();
        }
        std::exception_ptr error;
        std::int32_t result = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            error = error_;
            result = result_;
        }
        if (error) std::rethrow_exception(error);
        return result;
    }

private:
    bool waitDone(std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> lock(mutex_);
        return doneCv_.wait_for(lock, wait, [this] { return done_; });
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || job_ != nullptr; });
            if (job_ == nullptr) return;
            const std::function<std::int32_t()>* job = job_;
            job_ = nullptr;
            lock.unlock();
            std::int32_t result = 0;
            std::exception_ptr error;
            try {
                result = (*job)();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            result_ = result;
            error_ = error;
            done_ = true;
            doneCv_.notify_all();
        }
    }

    InstrumentWaitDisplay& display_;
    const std::chrono::milliseconds shownAfter_;
    const std::thread::id owner_;
    bool busy_ = false;  // the owner's own: a call waits

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable doneCv_;
    const std::function<std::int32_t()>* job_ = nullptr;
    bool done_ = false;
    bool stopping_ = false;
    std::int32_t result_ = 0;
    std::exception_ptr error_;

    std::thread thread_;  // last: it starts once everything above is set
};

namespace {

ScopedInstrumentWait::Waiter*& installed() {
    static ScopedInstrumentWait::Waiter* waiter = nullptr;
    return waiter;
}

}  // namespace

ScopedInstrumentWait::ScopedInstrumentWait(InstrumentWaitDisplay& display,
                                           std::chrono::milliseconds shownAfter)
    : waiter_(std::make_unique<Waiter>(display, shownAfter)), previous_(installed()) {
    installed() = waiter_.get();
    detail::RebindTable();
}

ScopedInstrumentWait::~ScopedInstrumentWait() {
    installed() = previous_;
    detail::RebindTable();
}

ScopedStopAskingWhenSilent::ScopedStopAskingWhenSilent() : previous_(GetAskingLatch()) {
    // Within a scope that found the instrument silent, nothing is asked either.
    if ((previous_ & REMOTE_ASKING_STOPPED) == 0) SetAskingLatch(REMOTE_ASKING_ARMED);
}

ScopedStopAskingWhenSilent::~ScopedStopAskingWhenSilent() {
    // An outer scope keeps what this one found: the instrument did not answer.
    if (previous_ != REMOTE_ASKING_OFF && Stopped()) return;
    SetAskingLatch(previous_);
}

bool ScopedStopAskingWhenSilent::Stopped() const {
    return (GetAskingLatch() & REMOTE_ASKING_STOPPED) != 0;
}

namespace detail {

std::int32_t CallInstrument(const std::function<std::int32_t()>& call) {
    ScopedInstrumentWait::Waiter* waiter = installed();
    return waiter != nullptr ? waiter->Call(call) : call();
}

bool InstrumentWaitInstalled() {
    return installed() != nullptr;
}

}  // namespace detail

}  // namespace kessrin
