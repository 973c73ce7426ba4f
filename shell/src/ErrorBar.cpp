#include "ErrorBar.h"

#include "ResumeNext.h"
#include "platform/ui_service.h"

namespace shell {

ErrorBar::ErrorBar(platform::Clock& clock, StatusBarHookHost& hooks) : clock_(clock), hooks_(hooks) {}

ErrorBar::~ErrorBar() {
    // The hooks call back into this object; none may outlive it.
    onChanged_ = nullptr;
    RemoveStatusBarHooks();
}

void ErrorBar::SetErrorStatusBarMessage(const std::string& strMsg, int iTypeMsg, bool bBeep) {
    if (iTypeMsg == 1) {
        prefix_ = kActionDeniedPrefix;
    } else if (iTypeMsg == 2) {
        prefix_ = kAdvisoryPrefix;
    }
    message_ = strMsg;
    ShowStatusBarErrorMessage();
    if (bBeep) platform::Ui().Beep();
    changed();
}

void ErrorBar::ShowStatusBarErrorMessage() {
    ResumeNext("ShowStatusBarErrorMessage", [&] { visible_ = true; });
    ResumeNext("ShowStatusBarErrorMessage", [&] { InstallStatusBarHooks(); });
    // A new line restarts the timing; an armed flag left from an earlier line is
    // set again by the first tick anyway.
    ResumeNext("ShowStatusBarErrorMessage", [&] {
        timerEnabled_ = false;
        timerInterval_ = kFirstIntervalMs;
        startTimer();
    });
    changed();
}

void ErrorBar::tmrErrorMessages_Timer() {
    ResumeNext("tmrErrorMessages_Timer", [&] { timerEnabled_ = false; });
    if (timerInterval_ == kFirstIntervalMs) {
        timerInterval_ = kSecondIntervalMs;
        // Without any hook no press can ever disarm the line, so it is not armed
        // and goes at the second tick instead of staying for good.
        armed_ = keyboardHook_ != 0 || mouseHook_ != 0;
        startTimer();
    } else {
        ResumeNext("tmrErrorMessages_Timer", [&] { CancelStatusBarErrorMessage(); });
    }
    changed();
}

void ErrorBar::CancelStatusBarErrorMessage() {
    if (timerEnabled_ || IsStatusBarMessageArmed()) return;
    ResumeNext("CancelStatusBarErrorMessage", [&] { message_.clear(); });
    ResumeNext("CancelStatusBarErrorMessage", [&] { visible_ = false; });
    ResumeNext("CancelStatusBarErrorMessage", [&] { RemoveStatusBarHooks(); });
    changed();
}

void ErrorBar::InstallStatusBarHooks() {
    bool ok = ResumeNext("InstallStatusBarHooks", [&] {
        if (keyboardHook_ == 0) keyboardHook_ = hooks_.InstallKeyboardHook();
        if (mouseHook_ == 0) mouseHook_ = hooks_.InstallMouseHook();
        installed_ = true;
    });
    if (!ok) RemoveStatusBarHooks();
}

void ErrorBar::RemoveStatusBarHooks() {
    if (keyboardHook_ != 0) {
        ResumeNext("RemoveStatusBarHooks", [&] { hooks_.RemoveHook(keyboardHook_); });
        keyboardHook_ = 0;
    }
    if (mouseHook_ != 0) {
        ResumeNext("RemoveStatusBarHooks", [&] { hooks_.RemoveHook(mouseHook_); });
        mouseHook_ = 0;
    }
    installed_ = false;
}

void ErrorBar::KeyboardHookProc() {
    if (!armed_) return;
    armed_ = false;
    ResumeNext("KeyboardHookProc", [&] { CancelStatusBarErrorMessage(); });
}

void ErrorBar::MouseHookProc(int message) {
    if (message != mouse::LeftDown && message != mouse::RightDown && message != mouse::MiddleDown) return;
    if (!armed_) return;
    armed_ = false;
    ResumeNext("MouseHookProc", [&] { CancelStatusBarErrorMessage(); });
}

void ErrorBar::HideAndStop() {
    visible_ = false;
    timerEnabled_ = false;
    changed();
}

void ErrorBar::StopTimer() {
    timerEnabled_ = false;
    changed();
}

std::optional<std::int64_t> ErrorBar::NextTickDueMs() const {
    if (!timerEnabled_) return std::nullopt;
    return timerStartedMs_ + timerInterval_;
}

std::optional<std::int64_t> ErrorBar::MsUntilNextTick() const {
    auto due = NextTickDueMs();
    if (!due) return std::nullopt;
    std::int64_t left = *due - clock_.TickMs();
    return left > 0 ? left : 0;
}

void ErrorBar::Poll() {
    // At most the two ticks of one cycle can be due; each restart counts from now.
    for (int i = 0; i < 2; ++i) {
        auto due = NextTickDueMs();
        if (!due || clock_.TickMs() < *due) return;
        tmrErrorMessages_Timer();
    }
}

void ErrorBar::startTimer() {
    timerStartedMs_ = clock_.TickMs();
    timerEnabled_ = true;
}

void ErrorBar::changed() {
    if (onChanged_) onChanged_();
}

}  // namespace shell
