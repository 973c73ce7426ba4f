/*
 * Pins down to the millisecond when the error line goes, using a fake clock and hooks that only
 * record calls. Driver plays keys, mouse messages and new lines at absolute times and first runs
 * the timer ticks due by then, so each event meets the bar in the state it would have at that
 * time. The table cases share one cycle: a tick 100 ms after the message, another at four seconds,
 * and a press that counts only after the first. The remaining tests cover the prefix, the beep,
 * the hooks' lifetime, cancelling and late ticks.
 */
#include "ErrorBar.h"

#include "platform/clock.h"
#include "platform/ui_service.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using shell::ErrorBar;

// A handle of 0 stands for a refused hook. The two others differ, 11 for the keyboard and 22 for
// the mouse, so that the log shows which one was removed.
class FakeHooks : public shell::StatusBarHookHost {
public:
    std::intptr_t InstallKeyboardHook() override {
        log.push_back("install keyboard");
        return refuseKeyboard ? 0 : 11;
    }
    std::intptr_t InstallMouseHook() override {
        log.push_back("install mouse");
        return refuseMouse ? 0 : 22;
    }
    void RemoveHook(std::intptr_t handle) override { log.push_back("remove " + std::to_string(handle)); }

    bool refuseKeyboard = false;
    bool refuseMouse = false;
    std::vector<std::string> log;
};

// Drives the bar the way the program's timer does: each tick runs when the clock
// reaches it, and the moment the line goes is noted.
class Driver {
public:
    Driver() : bar(clock, hooks) {}

    // Runs each tick at its own due time, including one due exactly at t, and then moves the clock
    // the rest of the way. Times must not go backwards between calls, since the clock is advanced
    // by the difference.
    void RunTo(std::int64_t t) {
        while (auto due = bar.NextTickDueMs()) {
            if (*due > t) break;
            clock.Advance(*due - clock.TickMs());
            bar.Poll();
            note();
        }
        clock.Advance(t - clock.TickMs());
    }
    void Key(std::int64_t t) {
        RunTo(t);
        bar.KeyboardHookProc();
        note();
    }
    void Mouse(std::int64_t t, int message) {
        RunTo(t);
        bar.MouseHookProc(message);
        note();
    }
    // Forgets an earlier disappearance, so goneAt speaks of the newest line only.
    void Message(std::int64_t t, const std::string& text, int type = 1) {
        RunTo(t);
        bar.SetErrorStatusBarMessage(text, type, false);
        goneAt.reset();
    }
    // Keeps the first moment at which the line was found gone; later calls on a hidden bar do not
    // overwrite it.
    void note() {
        if (!bar.Visible() && !goneAt) goneAt = clock.TickMs();
    }

    // The bar is declared after the clock and the hooks because it uses both; it is therefore
    // built last and destroyed first, while they still exist.
    platform::FakeClock clock;
    FakeHooks hooks;
    ErrorBar bar;
    std::optional<std::int64_t> goneAt;
};

// The message field is read for MouseEvent alone; a NewMessage step shows the text "second".
struct Step {
    enum Kind { KeyEvent, MouseEvent, NewMessage } kind;
    std::int64_t t;
    int message = 0;
};

struct TimingCase {
    const char* name;
    std::vector<Step> steps;
    std::optional<std::int64_t> goneAt;  // within the first 10 s
};

class ErrorBarTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(ErrorBarTiming, LineGoesWhenThePartsSay) {
    const TimingCase& c = GetParam();
    Driver d;
    d.Message(0, "first");
    for (const Step& step : c.steps) {
        switch (step.kind) {
            case Step::KeyEvent:
                d.Key(step.t);
                break;
            case Step::MouseEvent:
                d.Mouse(step.t, step.message);
                break;
            case Step::NewMessage:
                d.Message(step.t, "second");
                break;
        }
    }
    // All steps of a case must lie before this time, and a line still showing here has no goneAt.
    d.RunTo(10'000);
    EXPECT_EQ(d.goneAt, c.goneAt);
    if (!c.goneAt) {
        // Still showing and armed: the next press takes it away at once.
        EXPECT_TRUE(d.bar.Visible());
        EXPECT_TRUE(d.bar.IsStatusBarMessageArmed());
        // No tick is needed any more: the armed bar goes at the press itself, hence exactly
        // 12'000.
        d.Key(12'000);
        EXPECT_EQ(d.goneAt, 12'000);
    }
    // Whichever way the line went, its text and its hooks must have gone with it.
    EXPECT_FALSE(d.bar.Visible());
    EXPECT_EQ(d.bar.MessageText(), "");
    EXPECT_FALSE(d.bar.HooksInstalled());
}

using shell::mouse::LeftDoubleClick;
using shell::mouse::LeftDown;
using shell::mouse::LeftUp;
using shell::mouse::MiddleDown;
using shell::mouse::Move;
using shell::mouse::RightDown;
using shell::mouse::RightUp;

// The edges follow from the ticks at 100 and 4000. A press at 50 comes before the first tick and
// is lost; one at 100 counts because RunTo runs that tick first. A new message at 2000 moves the
// ticks to 2100 and 6000, so the press at 2500 counts and the line goes at 6000.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorBarTiming,
    testing::Values(
        TimingCase{"NoInputStaysPastFourSeconds", {}, std::nullopt},
        TimingCase{"PressAt50msIsForgotten", {{Step::KeyEvent, 50}}, std::nullopt},
        TimingCase{"PressAt200msGoesAtFourSeconds", {{Step::KeyEvent, 200}}, 4000},
        TimingCase{"PressAt100msCounts", {{Step::KeyEvent, 100}}, 4000},
        TimingCase{"PressJustBeforeSecondTick", {{Step::KeyEvent, 3999}}, 4000},
        TimingCase{"PressAfterFourSecondsGoesAtOnce", {{Step::KeyEvent, 4500}}, 4500},
        TimingCase{"RightPressCounts", {{Step::MouseEvent, 200, RightDown}}, 4000},
        TimingCase{"MiddlePressCounts", {{Step::MouseEvent, 200, MiddleDown}}, 4000},
        TimingCase{"LeftPressAfterFourSeconds", {{Step::MouseEvent, 7000, LeftDown}}, 7000},
        TimingCase{"ButtonUpAndMoveAreIgnored",
                   {{Step::MouseEvent, 200, LeftUp},
                    {Step::MouseEvent, 300, Move},
                    {Step::MouseEvent, 400, RightUp}},
                   std::nullopt},
        TimingCase{
            "DoubleClickMessageItselfIsIgnored", {{Step::MouseEvent, 500, LeftDoubleClick}}, std::nullopt},
        TimingCase{"MoveAfterFourSecondsDoesNotDismiss", {{Step::MouseEvent, 5000, Move}}, std::nullopt},
        TimingCase{"NewMessageAt2sLivesUntil6s", {{Step::NewMessage, 2000}, {Step::KeyEvent, 2500}}, 6000},
        TimingCase{"PressBeforeNewMessageDoesNotCarryOver",
                   {{Step::KeyEvent, 1000}, {Step::NewMessage, 2000}},
                   std::nullopt}),
    [](const testing::TestParamInfo<TimingCase>& p) { return std::string(p.param.name); });

TEST(ErrorBar, NewMessageReplacesTextAndRestartsTheCycle) {
    Driver d;
    d.Message(0, "first");
    d.Message(2000, "second");
    EXPECT_EQ(d.bar.MessageText(), "second");
    // The cycle starts again from the second message: 2000 + 100.
    EXPECT_EQ(d.bar.NextTickDueMs(), 2100);
    d.Key(2500);
    d.RunTo(5999);
    EXPECT_TRUE(d.bar.Visible());
    d.RunTo(6000);
    EXPECT_FALSE(d.bar.Visible());
}

TEST(ErrorBar, PrefixFollowsTypeAndOtherTypesKeepIt) {
    platform::FakeClock clock;
    FakeHooks hooks;
    ErrorBar bar(clock, hooks);
    // A new bar's prefix has no trailing space, while type 1 sets one that ends in a space, so the
    // checks below can tell a prefix that was set from the initial one. Types 3 and 0 leave
    // whatever the last type 1 or 2 set.
    EXPECT_EQ(bar.PrefixText(), "Action Denied:");
    bar.SetErrorStatusBarMessage("a", 2, false);
    EXPECT_EQ(bar.PrefixText(), "Advisory:  ");
    bar.SetErrorStatusBarMessage("b", 3, false);
    EXPECT_EQ(bar.PrefixText(), "Advisory:  ");
    EXPECT_EQ(bar.MessageText(), "b");
    bar.SetErrorStatusBarMessage("c", 1, false);
    EXPECT_EQ(bar.PrefixText(), "Action Denied: ");
    bar.SetErrorStatusBarMessage("d", 0, false);
    EXPECT_EQ(bar.PrefixText(), "Action Denied: ");
}

TEST(ErrorBar, BeepsOnlyWhenAsked) {
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock;
    FakeHooks hooks;
    ErrorBar bar(clock, hooks);
    bar.SetErrorStatusBarMessage("quiet", 1, false);
    EXPECT_EQ(ui.ui.beeps, 0);
    bar.SetErrorStatusBarMessage("loud", 1, true);
    EXPECT_EQ(ui.ui.beeps, 1);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST(ErrorBar, HooksExistOnlyWhileALineShows) {
    Driver d;
    EXPECT_TRUE(d.hooks.log.empty());
    EXPECT_FALSE(d.bar.HooksInstalled());
    d.Message(0, "first");
    EXPECT_TRUE(d.bar.HooksInstalled());
    // A second line keeps the hooks it has.
    d.Message(1000, "second");
    EXPECT_EQ(d.hooks.log, (std::vector<std::string>{"install keyboard", "install mouse"}));
    // The press falls after the second message's first tick at 1100, so the line goes at that
    // message's second tick, at 5000.
    d.Key(1200);
    d.RunTo(5000);
    EXPECT_FALSE(d.bar.Visible());
    EXPECT_EQ(d.hooks.log,
              (std::vector<std::string>{"install keyboard", "install mouse", "remove 11", "remove 22"}));
    // Input after the line went touches nothing.
    d.Key(6000);
    EXPECT_EQ(d.hooks.log.size(), 4u);
}

// Two states refuse the cancel in turn: the running timer before 4000, then the armed wait for a
// press. Only after the bar is disarmed by hand does it work, and the prefix remains.
TEST(ErrorBar, CancelIsRefusedWhileTheTimerRunsOrAPressIsAwaited) {
    Driver d;
    d.Message(0, "first");
    d.bar.CancelStatusBarErrorMessage();
    EXPECT_TRUE(d.bar.Visible());
    d.RunTo(4000);
    ASSERT_TRUE(d.bar.IsStatusBarMessageArmed());
    d.bar.CancelStatusBarErrorMessage();
    EXPECT_TRUE(d.bar.Visible());
    d.bar.SetStatusBarMessageArmed(false);
    d.bar.CancelStatusBarErrorMessage();
    EXPECT_FALSE(d.bar.Visible());
    EXPECT_EQ(d.bar.PrefixText(), "Action Denied: ");
}

TEST(ErrorBar, OneRefusedHookLeavesTheOther) {
    Driver d;
    d.hooks.refuseKeyboard = true;
    d.Message(0, "first");
    EXPECT_TRUE(d.bar.HooksInstalled());
    d.Mouse(300, LeftDown);
    d.RunTo(4000);
    EXPECT_EQ(d.goneAt, 4000);
    // The refused keyboard hook has no handle to give back, so only 22 is removed.
    EXPECT_EQ(d.hooks.log, (std::vector<std::string>{"install keyboard", "install mouse", "remove 22"}));
}

TEST(ErrorBar, WithoutAnyHookTheLineGoesAtFourSeconds) {
    // No press can ever be seen, so the line must not wait for one.
    Driver d;
    d.hooks.refuseKeyboard = true;
    d.hooks.refuseMouse = true;
    d.Message(0, "first");
    d.RunTo(3999);
    EXPECT_TRUE(d.bar.Visible());
    // No event is played on the way, so the second tick alone must hide the line; with a hook
    // installed it would still be showing at 10 s.
    d.RunTo(10'000);
    EXPECT_EQ(d.goneAt, 4000);
}

TEST(ErrorBar, HideAndStopLeavesNothingPending) {
    Driver d;
    d.Message(0, "first");
    d.bar.HideAndStop();
    EXPECT_FALSE(d.bar.Visible());
    EXPECT_FALSE(d.bar.NextTickDueMs().has_value());
}

TEST(ErrorBar, DestructionRemovesTheHooks) {
    platform::FakeClock clock;
    FakeHooks hooks;
    {
        // The inner block ends the bar's life with its line still showing, while the hooks live on
        // so that their log can be read.
        ErrorBar bar(clock, hooks);
        bar.SetErrorStatusBarMessage("x", 1, false);
    }
    EXPECT_EQ(hooks.log,
              (std::vector<std::string>{"install keyboard", "install mouse", "remove 11", "remove 22"}));
}

TEST(ErrorBar, LateTimerRunsEachTickOnce) {
    // A busy program wakes late; the second interval counts from the first tick.
    Driver d;
    d.Message(0, "first");
    d.clock.Advance(1000);
    d.bar.Poll();
    EXPECT_TRUE(d.bar.TimerEnabled());
    EXPECT_EQ(d.bar.TimerInterval(), ErrorBar::kSecondIntervalMs);
    // The single Poll runs only the first tick, 900 ms late, and the next is due at 1000 + 3900 =
    // 4900, not at 4000.
    EXPECT_EQ(d.bar.NextTickDueMs(), 4900);
}

}  // namespace
