/*
 * Checks the log-on splash from loading to its possible ends: log-on by timer, key or click,
 * Escape, or an immediate end when another copy is running. The form reaches the outside through a
 * set of links, which the fixture points at a shared call list so that order can be checked. Two
 * pieces of state outlive a form, the timer-started flag and the current user name, so the fixture
 * resets both. The last test checks the lock itself on a temporary file.
 */
#include "frmSplashLogOn.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell::frmSplashLogOn;
using Calls = std::vector<std::string>;

class FakeInstance : public shell::SingleInstance {
public:
    bool Claim() override { return alone; }
    bool alone = true;
};

class LogOnTest : public testing::Test {
protected:
    // The lambdas and the instance pointer refer to this fixture, so a form built from links must
    // not outlive it. Only the one path stored in existing counts as present.
    LogOnTest() {
        frmSplashLogOn::ResetTimerStartedForTesting();
        shell::CurrentUserName().clear();
        links.instance = &instance;
        links.fileExists = [this](const std::string& path) { return path == existing; };
        links.loadMainWindow = [this] { calls.push_back("load main window"); };
        links.setStatusPanel = [this](int panel, const std::string& text) {
            calls.push_back("panel " + std::to_string(panel) + " " + text);
        };
        links.endProgram = [this] { calls.push_back("end program"); };
        links.programFolder = "/prog";
        links.version = "2.1.7";
        links.revision = "7";
    }
    ~LogOnTest() override { frmSplashLogOn::ResetTimerStartedForTesting(); }

    FakeInstance instance;
    frmSplashLogOn::Links links;
    std::string existing;
    Calls calls;
};

// The call list must still be empty: loading only prepares the form, and logging on waits for the
// timer or the user.
TEST_F(LogOnTest, LoadShowsThePictureSelectsUser1AndStartsTheTimer) {
    existing = "/prog/setup.bmp";
    frmSplashLogOn form(links);
    form.Form_Load();
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_EQ(form.Caption, "Parvex");
    EXPECT_EQ(form.picture1File, "/prog/setup.bmp");
    EXPECT_EQ(form.lblTitleCaption, "Parvex");
    EXPECT_TRUE(form.lblVersionVisible);
    EXPECT_EQ(form.lblVersionCaption, "Version 2.1.7 (Build 7)");
    ASSERT_EQ(form.cbxUserNameItems.size(), 9u);
    EXPECT_EQ(form.cbxUserNameItems[0], "User1");
    EXPECT_EQ(form.cbxUserNameItems[8], "Ambrel");
    EXPECT_EQ(form.cbxUserNameIndex, 0);
    EXPECT_FALSE(form.cbxUserNameEnabled);
    EXPECT_TRUE(form.Timer1.Enabled());
    EXPECT_EQ(form.Timer1.Interval(), 2000);
    EXPECT_TRUE(calls.empty());
}

TEST_F(LogOnTest, WithoutSetupBmpThePictureStaysEmpty) {
    frmSplashLogOn form(links);
    form.Form_Load();
    EXPECT_EQ(form.picture1File, "");
}

// The panel is written second because the main window must be loaded first. The extra tick leaves
// the count at 2, so the log-on happens once.
TEST_F(LogOnTest, TheTimerLogsOnAndTheUserPanelIsWrittenAfterTheMainWindowLoads) {
    frmSplashLogOn form(links);
    form.Form_Load();
    form.Timer1.Tick();
    EXPECT_EQ(calls, (Calls{"load main window", "panel 1 User: User1"}));
    EXPECT_EQ(shell::CurrentUserName(), "User1");
    EXPECT_TRUE(form.LoginSucceeded);
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_FALSE(form.Timer1.Enabled());
    // The timer does not fire afterwards.
    form.Timer1.Tick();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(LogOnTest, AKeyOrAClickLogsOnAtOnce) {
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how);
        calls.clear();
        // Without this the second pass would load with its timer stopped, as it starts only at the
        // first load, and the late tick below would prove nothing.
        frmSplashLogOn::ResetTimerStartedForTesting();
        frmSplashLogOn form(links);
        form.Form_Load();
        if (how == 0) {
            form.Picture1_KeyPress('a');
        } else {
            form.Picture1_Click();
        }
        EXPECT_EQ(calls, (Calls{"load main window", "panel 1 User: User1"}));
        form.Timer1.Tick();
        EXPECT_EQ(calls.size(), 2u);
    }
}

TEST_F(LogOnTest, EscapeEndsTheProgramWithoutAMainWindow) {
    frmSplashLogOn form(links);
    form.Form_Load();
    form.Picture1_KeyPress(frmSplashLogOn::kEscape);
    EXPECT_EQ(calls, (Calls{"end program"}));
    EXPECT_FALSE(form.LoginSucceeded);
    EXPECT_FALSE(form.IsLoaded());
}

TEST_F(LogOnTest, ASecondCopyEndsSilently) {
    instance.alone = false;
    frmSplashLogOn form(links);
    form.Form_Load();
    EXPECT_EQ(calls, (Calls{"end program"}));
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_FALSE(form.Timer1.Enabled());
}

// The first form is gone when the second loads, so the started flag must be kept outside the form.
TEST_F(LogOnTest, TheTimerStartsOnlyAtTheFirstLoad) {
    {
        frmSplashLogOn first(links);
        first.Form_Load();
    }
    frmSplashLogOn second(links);
    second.Form_Load();
    EXPECT_FALSE(second.Timer1.Enabled());
}

// The second lock is refused and then destroyed. The third must still be refused, which shows that
// dropping a failed claim does not release the lock held by first.
TEST(SingleInstanceLock, OnlyOneHolderAtATime) {
    platform::testing::TempFolder folder;
    const std::string file = folder.file("Parvex.lock");
    shell::SingleInstanceLock first(file);
    EXPECT_TRUE(first.Claim());
    {
        shell::SingleInstanceLock second(file);
        EXPECT_FALSE(second.Claim());
    }
    shell::SingleInstanceLock third(file);
    EXPECT_FALSE(third.Claim());
}

}  // namespace
