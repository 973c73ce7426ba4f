// The calls of the table that talk to the instrument, and what the program shows
// while one of them is slow to come back. A silent instrument keeps a call for up
// to ten seconds of the serial link's own waits, and the callers ask again: the
// window must say why it does not answer, and take no click that would start an
// action halfway through the wait; and an action of many asks need not wait for
// each of them.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace kessrin {

// About a second: a call that answers sooner passes unseen.
inline constexpr std::chrono::milliseconds kInstrumentWaitShownAfter{1000};
// How often the display is asked to paint while a call waits.
inline constexpr std::chrono::milliseconds kInstrumentWaitPaintEvery{50};
// What a call to the instrument answers when it is made while another one waits
// (the instrument library's "exception caught inside"): it is not sent.
inline constexpr std::int32_t kInstrumentCallRefused = 1009;

// The program's side of a long call: told once the call has waited past the
// threshold, then again every few tens of milliseconds until it returns, then once
// at its end. Nothing of the program may run meanwhile but painting.
class InstrumentWaitDisplay {
public:
    virtual ~InstrumentWaitDisplay() = default;
    // True while the program has not gone back to its events since the last wait
    // ended: the next call belongs to the same wait and shows it at once.
    virtual bool StillWaiting() const = 0;
    // Show the wait: the pointer and a text that says what the program waits for.
    virtual void BeginWait() = 0;
    // Paint what is on screen; drop the user's input; run no timer.
    virtual void WhileWaiting() = 0;
    // Take the wait away; input made during it stays dropped.
    virtual void EndWait() = 0;
};

// For its lifetime, each call of the table that talks to the instrument and is made
// on the thread that created this object runs on a thread of its own while the
// creating thread waits for it; once that wait passes `shownAfter`, `display` shows
// it. Calls from other threads run as they are.
class ScopedInstrumentWait {
public:
    explicit ScopedInstrumentWait(InstrumentWaitDisplay& display,
                                  std::chrono::milliseconds shownAfter = kInstrumentWaitShownAfter);
    ~ScopedInstrumentWait();
    ScopedInstrumentWait(const ScopedInstrumentWait&) = delete;
    ScopedInstrumentWait& operator=(const ScopedInstrumentWait&) = delete;

    class Waiter;

private:
    std::unique_ptr<Waiter> waiter_;
    Waiter* previous_ = nullptr;
};

// One action that asks the instrument many things (Begin Run) and is refused as soon
// as it does not answer: for its lifetime the serial link's asking latch is armed.
// Once one request on the link goes unanswered, whichever call of the library made
// it, no later request is sent: each fails at once as the unanswered one did, the
// calls answer what the library answers for an ask the instrument did not answer,
// and the link's error stays for TcrGetRemoteError. The action goes on to its
// refusal as after every wait, in one wait instead of one per ask. A call that fails
// on its own (a status, no link error) stops nothing.
class ScopedStopAskingWhenSilent {
public:
    ScopedStopAskingWhenSilent();
    ~ScopedStopAskingWhenSilent();
    ScopedStopAskingWhenSilent(const ScopedStopAskingWhenSilent&) = delete;
    ScopedStopAskingWhenSilent& operator=(const ScopedStopAskingWhenSilent&) = delete;

    // A request of this scope went unanswered: nothing more is sent.
    bool Stopped() const;

private:
    std::int32_t previous_ = 0;
};

}  // namespace kessrin
