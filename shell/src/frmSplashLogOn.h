// The log-on form: refuses a second running copy, shows the start-up picture for
// two seconds and logs on the fixed user "User1", which loads the main window.
#pragma once

#include "common/timer_model.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {

// The logged-on user; set once, by the log-on.
std::string& CurrentUserName();

// Whether another copy of the program runs; the program keeps the claim until it ends.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    // True when this copy is the only one (and now holds the claim).
    virtual bool Claim() = 0;
};

// A lock on a file in the program folder: the claim ends with the process.
class SingleInstanceLock final : public SingleInstance {
public:
    explicit SingleInstanceLock(std::string lockFile);
    ~SingleInstanceLock() override;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    bool Claim() override;

private:
    std::string lockFile_;
    int fd_ = -1;
};

class frmSplashLogOn {
public:
    static constexpr int kEscape = 27;
    static constexpr std::int32_t kLogOnDelayMs = 2000;

    struct Links {
        SingleInstance* instance = nullptr;
        std::function<bool(const std::string& path)> fileExists;
        // Touching the main window: its load (the whole start-up) runs now.
        std::function<void()> loadMainWindow;
        // Writes a panel of the main window's status bar.
        std::function<void(int panel, const std::string& text)> setStatusPanel;
        // The "New Users" dialog, shown without waiting.
        std::function<void()> showNewUsers;
        // Ends the program when no window is left.
        std::function<void()> endProgram;
        std::string programFolder;
        std::string revision;
    };

    explicit frmSplashLogOn(Links links);

    void Form_Load();
    void AutoLogOn();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdLogOnYes_Click() { AutoLogOn(); }
    void Picture1_Click() { AutoLogOn(); }
    void Picture1_KeyPress(int keyAscii);
    void Timer1_Timer() { AutoLogOn(); }
    // Hides and unloads the form.
    void Unload();

    // The controls.
    std::string Caption;
    std::string picture1File;  // empty: no picture
    std::string lblVersionCaption;
    bool lblVersionVisible = true;
    std::vector<std::string> cbxUserNameItems;
    int cbxUserNameIndex = -1;
    bool cbxUserNameEnabled = true;
    bool cmdOKEnabled = false;
    bool cmdLogOnYesEnabled = true;
    bool chkbxNewUser = false;
    bool hourglass = false;
    common::TimerModel Timer1;

    bool LoginSucceeded = false;
    bool IsLoaded() const { return loaded_; }
    bool IsVisible() const { return visible_; }

    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

    // The timer is started only at the first load of the form in a process.
    static void ResetTimerStartedForTesting();

private:
    void changed();

    Links links_;
    bool loaded_ = false;
    bool visible_ = false;
    std::function<void()> onChanged_;
};

}  // namespace shell
