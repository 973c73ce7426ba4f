// The main window's error bar: one line of "Action Denied" or "Advisory" text at
// the bottom of the main window. A line stays at least four seconds; after that
// it goes at the first key or mouse-button press of the user, or at four seconds
// when the user already pressed something after the line appeared.
//
// This is the whole behaviour as a state machine over an injectable clock: the
// view only paints the texts, runs a timer to call Poll() when NextTickDueMs()
// says so, and forwards input through the hooks while they are installed.
#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace shell {

// Where the error bar listens for the user's presses. Hooks exist only while a
// line shows, so ordinary input costs nothing. A handle of 0 means "refused".
class StatusBarHookHost {
public:
    virtual ~StatusBarHookHost() = default;
    virtual std::intptr_t InstallKeyboardHook() = 0;
    virtual std::intptr_t InstallMouseHook() = 0;
    virtual void RemoveHook(std::intptr_t handle) = 0;
};

// Mouse events as the mouse hook sees them (the classic message numbers).
namespace mouse {
inline constexpr int Move = 512;
inline constexpr int LeftDown = 513;
inline constexpr int LeftUp = 514;
inline constexpr int LeftDoubleClick = 515;
inline constexpr int RightDown = 516;
inline constexpr int RightUp = 517;
inline constexpr int RightDoubleClick = 518;
inline constexpr int MiddleDown = 519;
inline constexpr int MiddleUp = 520;
inline constexpr int MiddleDoubleClick = 521;
}  // namespace mouse

inline constexpr const char* kActionDeniedPrefix = "Action Denied: ";
inline constexpr const char* kAdvisoryPrefix = "Advisory:  ";

class ErrorBar {
public:
    static constexpr int kFirstIntervalMs = 100;
    static constexpr int kSecondIntervalMs = 3900;

    ErrorBar(platform::Clock& clock, StatusBarHookHost& hooks);
    ~ErrorBar();
    ErrorBar(const ErrorBar&) = delete;
    ErrorBar& operator=(const ErrorBar&) = delete;

    // Shows one line: type 1 "Action Denied: ", type 2 "Advisory:  "; any other
    // type keeps the prefix panel as it is.
    void SetErrorStatusBarMessage(const std::string& strMsg, int iTypeMsg, bool bBeep);
    void ShowStatusBarErrorMessage();
    void tmrErrorMessages_Timer();
    // Removes the line once its time is over and no press is awaited; else nothing.
    void CancelStatusBarErrorMessage();

    // The hook module's procedures.
    void InstallStatusBarHooks();
    void RemoveStatusBarHooks();
    bool IsStatusBarMessageArmed() const { return installed_ && armed_; }
    void SetStatusBarMessageArmed(bool armed) { armed_ = armed; }
    // Every key press and release counts.
    void KeyboardHookProc();
    // Only left, right and middle button presses count.
    void MouseHookProc(int message);

    // Hides the bar and stops its timer (the main window's load).
    void HideAndStop();
    // Stops the timer (the main window's closing checks).
    void StopTimer();

    // When the timer's next tick is due on the clock, if it runs.
    std::optional<std::int64_t> NextTickDueMs() const;
    // How long until that tick (0 when it is overdue), if the timer runs.
    std::optional<std::int64_t> MsUntilNextTick() const;
    // Runs the timer's tick when its time has come.
    void Poll();

    // What the view shows.
    const std::string& PrefixText() const { return prefix_; }
    const std::string& MessageText() const { return message_; }
    bool Visible() const { return visible_; }
    bool TimerEnabled() const { return timerEnabled_; }
    int TimerInterval() const { return timerInterval_; }
    bool HooksInstalled() const { return installed_; }

    // Called after every change the view must show or reschedule.
    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

private:
    void startTimer();
    void changed();

    platform::Clock& clock_;
    StatusBarHookHost& hooks_;
    std::function<void()> onChanged_;

    std::string prefix_ = "Action Denied:";
    std::string message_;
    bool visible_ = false;

    bool timerEnabled_ = false;
    int timerInterval_ = 0;
    std::int64_t timerStartedMs_ = 0;

    std::intptr_t keyboardHook_ = 0;
    std::intptr_t mouseHook_ = 0;
    bool installed_ = false;
    bool armed_ = false;
};

}  // namespace shell
