/*
 * Runs the start-up form from first display to the loading of the main window. Form_Load claims
 * the single-instance lock, fills the controls and starts two timers: one for the automatic
 * log-on, one that follows the instrument search. Timer, key press and OK button meet in
 * cmdOK_Click, which is put off while a search is running and resumed by tmrSearch_Timer when it
 * ends. Unload stops both timers and drops a waiting log-on, so nothing fires after the form is
 * gone.
 */
#include "frmSplashLogOn.h"

#include "ResumeNext.h"
#include "platform/com_ports.h"
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace shell {

namespace {

// Shared by all instances of the form, so loading it again in the same process does not start the
// automatic log-on a second time.
bool& timerStarted() {
    static bool started = false;
    return started;
}

// Only index 0 can ever be chosen: the list is disabled.
const char* const kUserNames[] = {"User1", "Rosa",  "Tomas", "Ingrid", "Malik",
                                  "Yuki",  "Oskar", "Lena",  "Ambrel"};

}  // namespace

std::string& CurrentUserName() {
    static std::string name;
    return name;
}

SingleInstanceLock::SingleInstanceLock(std::string lockFile) : lockFile_(std::move(lockFile)) {}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool SingleInstanceLock::Claim() {
    if (fd_ >= 0) return true;
    // O_CLOEXEC keeps programs started from this one from inheriting the descriptor, which would
    // hold the lock after this program ends.
    int fd = ::open(platform::files::SystemPath(lockFile_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Without a lock file there is no way to tell; let this copy run.
    if (fd < 0) return true;
    // LOCK_NB makes a held lock fail at once instead of waiting for the other copy to finish.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The lock lasts as long as the descriptor stays open, so it is kept until the destructor
    // closes it.
    fd_ = fd;
    return true;
}

frmSplashLogOn::frmSplashLogOn(Links links) : links_(std::move(links)) {
    Timer1.Timer.Connect([this] { Timer1_Timer(); });
    tmrSearch.Timer.Connect([this] { tmrSearch_Timer(); });
}

void frmSplashLogOn::ResetTimerStartedForTesting() {
    timerStarted() = false;
}

void frmSplashLogOn::Form_Load() {
    loaded_ = true;
    visible_ = true;
    if (links_.instance && !links_.instance->Claim()) {
        // A second copy ends silently.
        Unload();
        if (links_.endProgram) links_.endProgram();
        return;
    }
    const char* procedure = "Form_Load";
    ResumeNext(procedure, [&] { Caption = "Parvex"; });
    ResumeNext(procedure, [&] { lblTitleCaption = "Parvex"; });
    ResumeNext(procedure, [&] {
        const std::string path = links_.programFolder + "/setup.bmp";
        picture1File = links_.fileExists && links_.fileExists(path) ? path : std::string();
    });
    ResumeNext(procedure, [&] {
        const std::string build = "Build " + links_.revision;
        // Version "1.2" with revision "345" reads "Version 1.2 (Build 345)"; an empty version
        // leaves "Build 345".
        lblVersionCaption = links_.version.empty() ? build : "Version " + links_.version + " (" + build + ")";
        lblVersionVisible = true;
    });
    ResumeNext(procedure, [&] {
        cbxUserNameItems.assign(std::begin(kUserNames), std::end(kUserNames));
        cbxUserNameIndex = 0;
        cbxUserNameEnabled = false;
    });
    ResumeNext(procedure, [&] {
        if (!timerStarted()) {
            Timer1.SetInterval(kLogOnDelayMs);
            Timer1.SetEnabled(true);
            timerStarted() = true;
        }
    });
    ResumeNext(procedure, [&] {
        if (followSearch()) {
            tmrSearch.SetInterval(kSearchPollMs);
            tmrSearch.SetEnabled(true);
        }
    });
    changed();
}

// Rewrites the search caption as well as answering whether a search is running. A negative port,
// also used when there is no search link, means none is.
bool frmSplashLogOn::followSearch() {
    const int port = links_.search ? links_.search->PortBeingSearched() : -1;
    const std::string name = platform::ComPortName(port);
    lblSearchCaption = name.empty() ? std::string() : "Looking for the instrument on " + name + "...";
    return port >= 0;
}

void frmSplashLogOn::tmrSearch_Timer() {
    if (followSearch()) {
        changed();
        return;
    }
    // Stopped before the held log-on resumes: cmdOK_Click tests this timer, and with it off goes
    // straight through to the main window.
    tmrSearch.SetEnabled(false);
    changed();
    if (logOnWaiting_) {
        logOnWaiting_ = false;
        cmdOK_Click();
    }
}

void frmSplashLogOn::AutoLogOn() {
    // Stopped first, so the log-on cannot run twice even while a start-up box waits.
    Timer1.SetEnabled(false);
    Timer1.SetInterval(0);
    cmdOKEnabled = true;
    cmdLogOnYesEnabled = false;
    cmdOK_Click();
}

void frmSplashLogOn::cmdOK_Click() {
    if (!cmdOKEnabled || !loaded_) return;
    Timer1.SetEnabled(false);
    Timer1.SetInterval(0);
    hourglass = true;
    // A log-on asked for during a search only sets the waiting flag and returns; the user name and
    // main window are left until the poll sees the search end.
    if (tmrSearch.Enabled() && followSearch()) {
        // The start-up would wait for the search without a word; the form shows it instead.
        logOnWaiting_ = true;
        changed();
        return;
    }
    changed();
    // With the list as Form_Load fills it, index 0 gives "User1"; an index outside the list gives
    // an empty name.
    const std::string user =
        cbxUserNameIndex >= 0 && cbxUserNameIndex < static_cast<int>(cbxUserNameItems.size())
            ? cbxUserNameItems[static_cast<std::size_t>(cbxUserNameIndex)]
            : std::string();
    CurrentUserName() = user;
    LoginSucceeded = true;
    if (chkbxNewUser && links_.showNewUsers) links_.showNewUsers();
    // The main window loads at its first touch; the panel is written after its load.
    if (links_.loadMainWindow) links_.loadMainWindow();
    if (links_.setStatusPanel) links_.setStatusPanel(1, "User: " + user);
    Unload();
}

void frmSplashLogOn::cmdCancel_Click() {
    LoginSucceeded = false;
    Unload();
    if (links_.endProgram) links_.endProgram();
}

// Escape abandons the start-up; any other key logs on at once without waiting for the timer.
void frmSplashLogOn::Picture1_KeyPress(int keyAscii) {
    if (keyAscii == kEscape) {
        LoginSucceeded = false;
        Unload();
        // With no other window loaded the program ends.
        if (links_.endProgram) links_.endProgram();
        return;
    }
    AutoLogOn();
}

void frmSplashLogOn::Unload() {
    Timer1.SetEnabled(false);
    tmrSearch.SetEnabled(false);
    logOnWaiting_ = false;
    visible_ = false;
    loaded_ = false;
    changed();
}

void frmSplashLogOn::ShowInstrumentWait(const std::string& text) {
    // Text arriving after the form has closed is dropped. While the search poll is running, its
    // next tick replaces this text.
    if (!loaded_) return;
    lblSearchCaption = text;
    changed();
}

void frmSplashLogOn::changed() {
    if (onChanged_) onChanged_();
}

}  // namespace shell
