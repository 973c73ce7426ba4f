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

// The search for the instrument that the serial-link library starts as it loads
// and that goes on behind the log-on form.
class InstrumentSearch {
public:
    virtual ~InstrumentSearch() = default;
    // The port index (0 = COM1) being tried, or -1 once the search has ended.
    virtual int PortBeingSearched() = 0;
};

// A program whose link searched nothing: there is never a search to wait for.
class NoInstrumentSearch final : public InstrumentSearch {
public:
    int PortBeingSearched() override { return -1; }
};

class frmSplashLogOn {
public:
    static constexpr int kEscape = 27;
    static constexpr std::int32_t kLogOnDelayMs = 2000;
    static constexpr std::int32_t kSearchPollMs = 100;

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
        // The program's version ("1.0.0") and its revision number.
        std::string version;
        std::string revision;
        // The log-on waits for it: the start-up talks to the instrument.
        InstrumentSearch* search = nullptr;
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
    // Follows the search on the form; logs on when it ends and a log-on waits.
    void tmrSearch_Timer();
    // Hides and unloads the form.
    void Unload();
    // A call to the instrument that the start-up waits for, said on the form while
    // no other window of the program shows ("Waiting for the instrument on COM1...");
    // empty when the wait is over.
    void ShowInstrumentWait(const std::string& text);

    // The controls.
    std::string Caption;
    std::string picture1File;  // empty: no picture
    // Shown on the picture area, so that a folder without "setup.bmp" still says
    // which program is starting.
    std::string lblTitleCaption;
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
    // The search's progress ("Looking for the instrument on COM1..."), or a wait
    // for the instrument during the start-up; empty when neither goes on.
    std::string lblSearchCaption;
    common::TimerModel tmrSearch;

    bool LoginSucceeded = false;
    bool IsLoaded() const { return loaded_; }
    bool IsVisible() const { return visible_; }

    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

    // The timer is started only at the first load of the form in a process.
    static void ResetTimerStartedForTesting();

private:
    void changed();
    // Shows the port being searched; false once the search has ended.
    bool followSearch();

    Links links_;
    bool loaded_ = false;
    bool visible_ = false;
    // OK was pressed while the search ran: it completes when the search ends.
    bool logOnWaiting_ = false;
    std::function<void()> onChanged_;
};

}  // namespace shell
