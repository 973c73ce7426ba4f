/*
 * Drives the main window through closing, its menus, the status bar and start-up, with fakes in
 * place of what it calls. Neighbours, FakeForm and the debug trace hook append to one shared list,
 * `calls`, so a single comparison checks the order across all three. MainScreenTest builds the
 * window, links it to the fakes and loads it before a test body runs. ServicesMenuTest adds an
 * active child whose menu the window updates. Start-up is tested apart from this, with steps that
 * record their names in a list of the test's own and can be made to throw one at a time.
 */
#include "mdifrmMainScreen.h"
#include "ShellPlaceholders.h"

#include "common/debug_trace.h"
#include "platform/clock.h"
#include "platform/ui_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using shell::LoadedForm;
using shell::MenuItem;
using Calls = std::vector<std::string>;

// Everything the main window reaches, recording the order of the calls.
class Neighbours : public shell::ExitQuestions,
                   public shell::InstrumentLink,
                   public shell::ChartCleanUp,
                   public shell::DiagnosticsWindowControl,
                   public shell::AboutBoxOpener,
                   public shell::PreferencesOpener,
                   public shell::StatusBarHookHost {
public:
    // Holds the caller's list by reference, so the list must be built before this object and
    // outlive it. The fixture meets this by declaring `calls` ahead of `neighbours`.
    explicit Neighbours(Calls& calls) : calls_(calls) {}

    // The call is recorded before the throw, so a test can tell that the question was asked even
    // when it ended in a fault.
    bool QuerySaveOnExit() override {
        calls_.push_back("QuerySaveOnExit");
        if (exitQuestionsThrow) throw std::runtime_error("fault");
        return exitAnswer;
    }
    std::int32_t rtuInitializeInstrumentCommunications() override {
        calls_.push_back("rtuInitializeInstrumentCommunications");
        return 0;
    }
    void rtuLocalMode() override {
        calls_.push_back("rtuLocalMode");
        // Throws after recording. EachStepOfTheClosingSequenceStandsOnItsOwn therefore still
        // expects "rtuLocalMode" in the list, followed by the later steps.
        if (localModeThrows) throw std::runtime_error("fault");
    }
    void QCCleanUp() override { calls_.push_back("QCCleanUp"); }
    // Leaves no entry in the list, so the window may ask as often as it likes without changing the
    // expected calls. Show and Hide flip the flag that is read here.
    bool IsVisible() const override { return diagnosticsVisible; }
    void Show() override {
        calls_.push_back("ShowDiagnostics");
        diagnosticsVisible = true;
    }
    void Hide() override {
        calls_.push_back("HideDiagnostics");
        diagnosticsVisible = false;
    }
    void ShowAboutBox() override { calls_.push_back("ShowAboutBox"); }
    void ShowPreferences() override { calls_.push_back("ShowPreferences"); }
    // The two handles differ so that "RemoveHook 1" and "RemoveHook 2" tell which hook was
    // removed. Installing is not recorded; tests see it through HooksInstalled() or through the
    // later removal.
    std::intptr_t InstallKeyboardHook() override { return 1; }
    std::intptr_t InstallMouseHook() override { return 2; }
    void RemoveHook(std::intptr_t handle) override {
        calls_.push_back("RemoveHook " + std::to_string(handle));
    }

    bool exitAnswer = true;
    bool exitQuestionsThrow = false;
    bool localModeThrows = false;
    bool diagnosticsVisible = false;

private:
    Calls& calls_;
};

// A form that enters the collection when built and leaves it when destroyed, so load order is the
// order of construction. It keeps references to the list and the collection, and both must outlive
// it.
class FakeForm : public LoadedForm {
public:
    FakeForm(std::string name, bool child, Calls& calls, shell::FormsCollection& forms)
        : name_(std::move(name)), child_(child), calls_(calls), forms_(forms) {
        forms_.Add(this);
    }
    ~FakeForm() override { forms_.Remove(this); }
    const std::string& Name() const override { return name_; }
    bool IsMdiChild() const override { return child_; }
    // A form without menus answers null, not an empty list, so code that walks the forms' menus
    // meets both cases.
    std::vector<MenuItem>* Menus() override { return menus.empty() ? nullptr : &menus; }
    bool MenuClick(const std::string&) override { return false; }
    bool Form_QueryUnload() override {
        calls_.push_back(name_ + ".Form_QueryUnload");
        return !refuse;
    }
    std::int32_t Unload() override {
        calls_.push_back(name_ + ".Unload");
        // A failing unload leaves the form in the collection, which is how tests see that it is
        // still loaded. After a successful one the destructor calls Remove a second time, so
        // Remove has to accept a form that is already gone.
        if (unloadStatus == 0) forms_.Remove(this);
        return unloadStatus;
    }
    void Refresh() override { calls_.push_back(name_ + ".Refresh"); }

    std::vector<MenuItem> menus;
    bool refuse = false;
    // Zero stands for success. Tests set 364 to make Unload fail and then look for that same
    // number in the result.
    std::int32_t unloadStatus = 0;

private:
    std::string name_;
    bool child_;
    Calls& calls_;
    shell::FormsCollection& forms_;
};

class MainScreenTest : public testing::Test {
protected:
    // The trace hook is set before the window is built, so trace lines land in the same list as
    // the other calls. Load() adds nothing to it: tests compare the whole list without clearing it
    // first.
    MainScreenTest() : neighbours(calls) {
        shell::MainScreenLinks links;
        links.forms = &forms;
        links.exitQuestions = &neighbours;
        links.instrument = &neighbours;
        links.charts = &neighbours;
        links.diagnostics = &neighbours;
        links.about = &neighbours;
        links.preferences = &neighbours;
        previousTrace =
            common::SetDebugTraceHook([this](const std::string& line) { calls.push_back("trace " + line); });
        main = std::make_unique<shell::mdifrmMainScreen>(clock, neighbours, links);
        main->Load();
    }
    // The hook captures `this`, so it is put back before the members are destroyed. Left in place,
    // it would write to a dead list on the next trace line.
    ~MainScreenTest() override { common::SetDebugTraceHook(previousTrace); }

    // The form lives on the heap, so the returned reference stays valid when `forms_` grows.
    // `forms_` owns the fakes, while `forms` is the collection the window works with.
    FakeForm& AddForm(const std::string& name, bool child) {
        forms_.push_back(std::make_unique<FakeForm>(name, child, calls, forms));
        return *forms_.back();
    }

    // Declaration order matters here. Members are destroyed from the bottom up, so the fake forms
    // go first, while the collection and the call list they refer to still exist, and the window
    // goes before its neighbours and clock.
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock;
    Calls calls;
    shell::FormsCollection forms;
    Neighbours neighbours;
    common::DebugTraceHook previousTrace;
    std::unique_ptr<shell::mdifrmMainScreen> main;
    std::vector<std::unique_ptr<FakeForm>> forms_;
};

// Mixes two MDI children with one ordinary form. Both children are asked before either unloads,
// and frmDiagnostics, loaded between them, is never asked and unloads last, after the instrument
// and chart steps.
TEST_F(MainScreenTest, ClosingRunsChecksChildrenThenTheSequenceInOrder) {
    AddForm("frmData", true);
    AddForm("frmDiagnostics", false);
    AddForm("frmLibrary", true);
    // Showing a message starts the bar's timer and installs its hooks. Without this line the
    // closing has no hooks to remove, and the two "RemoveHook" entries would be absent, as in the
    // tests that show no message.
    main->SetErrorStatusBarMessage("showing", 1, false);
    int closedSignals = 0;
    main->SetOnClosed([&] { ++closedSignals; });

    ASSERT_TRUE(main->Close());

    EXPECT_EQ(calls, (Calls{
                         "QuerySaveOnExit",
                         "frmData.Form_QueryUnload",
                         "frmLibrary.Form_QueryUnload",
                         "frmData.Unload",
                         "frmLibrary.Unload",
                         "trace Ruxo:mdifrmMainScreen:MDIForm_Unload",
                         "RemoveHook 1",
                         "RemoveHook 2",
                         "rtuLocalMode",
                         "QCCleanUp",
                         "frmDiagnostics.Unload",
                     }));
    EXPECT_TRUE(main->IsClosed());
    // Empty means the main window has left the collection too, since it is listed there beside the
    // three added forms.
    EXPECT_TRUE(forms.InLoadOrder().empty());
    EXPECT_FALSE(main->StatusBarErrMsg().TimerEnabled());
    EXPECT_EQ(closedSignals, 1);
    // Closed is closed: asking again changes nothing.
    calls.clear();
    EXPECT_TRUE(main->Close());
    EXPECT_TRUE(calls.empty());
}

TEST_F(MainScreenTest, CancelledClosingLeavesEverythingAsItWas) {
    FakeForm& library = AddForm("frmLibrary", true);
    FakeForm& diagnostics = AddForm("frmDiagnostics", false);
    main->SetErrorStatusBarMessage("showing", 1, false);
    neighbours.exitAnswer = false;

    EXPECT_FALSE(main->Close());

    // The exit question comes first, and a "no" ends the closing there: frmLibrary is not even
    // asked whether it may unload.
    EXPECT_EQ(calls, Calls{"QuerySaveOnExit"});
    EXPECT_FALSE(main->IsClosed());
    EXPECT_TRUE(forms.Contains(main.get()));
    EXPECT_TRUE(forms.Contains(&library));
    EXPECT_TRUE(forms.Contains(&diagnostics));
    // The error bar's timer and hooks are untouched.
    EXPECT_TRUE(main->StatusBarErrMsg().TimerEnabled());
    EXPECT_TRUE(main->StatusBarErrMsg().HooksInstalled());

    // The user may try again.
    neighbours.exitAnswer = true;
    EXPECT_TRUE(main->Close());
    EXPECT_FALSE(forms.Contains(&library));
}

TEST_F(MainScreenTest, AChildRefusingStopsTheClosingBeforeAnythingUnloads) {
    AddForm("frmData", true);
    AddForm("frmEdit", true).refuse = true;
    AddForm("frmLibrary", true);
    EXPECT_FALSE(main->Close());
    // frmEdit's refusal ends the round, so frmLibrary is not asked and frmData, which had agreed,
    // stays loaded.
    EXPECT_EQ(calls, (Calls{"QuerySaveOnExit", "frmData.Form_QueryUnload", "frmEdit.Form_QueryUnload"}));
    // Four is the three children plus the main window itself.
    EXPECT_EQ(forms.InLoadOrder().size(), 4u);
}

// A fault while asking counts as a "no". The exception stays inside Close(), which returns false
// and leaves the window open.
TEST_F(MainScreenTest, AFaultInTheExitQuestionsKeepsTheProgramOpen) {
    neighbours.exitQuestionsThrow = true;
    EXPECT_FALSE(main->Close());
    EXPECT_FALSE(main->IsClosed());
    EXPECT_EQ(calls, Calls{"QuerySaveOnExit"});
}

TEST_F(MainScreenTest, EachStepOfTheClosingSequenceStandsOnItsOwn) {
    AddForm("frmDiagnostics", false);
    neighbours.localModeThrows = true;
    ASSERT_TRUE(main->Close());
    // The throwing rtuLocalMode does not hold back QCCleanUp or the last unload. No "RemoveHook"
    // lines appear because no message was shown.
    EXPECT_EQ(calls, (Calls{"QuerySaveOnExit", "trace Ruxo:mdifrmMainScreen:MDIForm_Unload", "rtuLocalMode",
                            "QCCleanUp", "frmDiagnostics.Unload"}));
}

TEST_F(MainScreenTest, CloseNonMDIFormsStopsAtTheFirstFailingUnload) {
    AddForm("frmA", false);
    AddForm("frmB", false).unloadStatus = 364;
    FakeForm& c = AddForm("frmC", false);
    // The main window sits in the same collection and comes first. Unloading it outside a closing
    // would start one, as UnloadingTheMainWindowClosesIt shows, so it is taken out to test the
    // loop alone.
    forms.Remove(main.get());
    // The failing form's own status comes back. frmA is already gone, frmB failed with 364, and
    // frmC was not reached and stays loaded.
    EXPECT_EQ(main->CloseNonMDIForms(), 364);
    EXPECT_EQ(calls, (Calls{"frmA.Unload", "frmB.Unload"}));
    EXPECT_TRUE(forms.Contains(&c));
}

TEST_F(MainScreenTest, AFailingUnloadDoesNotStopTheClosing) {
    AddForm("frmA", false);
    AddForm("frmB", false).unloadStatus = 364;
    FakeForm& c = AddForm("frmC", false);
    // The main window is first in load order; while closing its own unload does nothing.
    ASSERT_TRUE(main->Close());
    // The same stop at frmB happens inside Close(), but there the status has no effect on the
    // outcome: frmC stays in the collection while the window leaves it and counts as closed.
    EXPECT_EQ(calls, (Calls{"QuerySaveOnExit", "trace Ruxo:mdifrmMainScreen:MDIForm_Unload", "rtuLocalMode",
                            "QCCleanUp", "frmA.Unload", "frmB.Unload"}));
    EXPECT_TRUE(forms.Contains(&c));
    EXPECT_FALSE(forms.Contains(main.get()));
    EXPECT_TRUE(main->IsClosed());
}

TEST_F(MainScreenTest, UnloadingTheMainWindowClosesIt) {
    neighbours.exitAnswer = false;
    // Unload() answers 0 even when the closing was refused, so a caller has to look at IsClosed()
    // to learn what happened.
    EXPECT_EQ(main->Unload(), 0);
    EXPECT_FALSE(main->IsClosed());
    neighbours.exitAnswer = true;
    EXPECT_EQ(main->Unload(), 0);
    EXPECT_TRUE(main->IsClosed());
}

TEST_F(MainScreenTest, ExitMenuClosesTheWindow) {
    int closedSignals = 0;
    main->SetOnClosed([&] { ++closedSignals; });
    EXPECT_TRUE(main->MenuClick("mnuExit"));
    EXPECT_TRUE(main->IsClosed());
    EXPECT_EQ(closedSignals, 1);
}

// Gives the window an active child with its own menu. The child's items start enabled, so a
// disabled one after mnuServices_Click() shows that the state was copied from the main menu.
class ServicesMenuTest : public MainScreenTest {
protected:
    ServicesMenuTest() : child(AddForm("frmEdit", true)) {
        // This child spells two items its own way and has no Testing menu.
        child.menus = {{"mnuServices",
                        "&Services",
                        true,
                        true,
                        {{"mnuInitializeInstrument", "Initialize Instrument", true, true, {}},
                         {"mnuLogon", "Log On", true, true, {}},
                         {"mnuLogoff", "Log Off", true, true, {}},
                         {"mnuDiagnostics",
                          "&Diagnostics",
                          true,
                          true,
                          {{"mnuDiagnosticsLoadDiagsMngr", "&Load Diags Mngr", true, true, {}}}},
                         {"MNUEXIT", "&Exit", true, true, {}}}}};
        // The main window updates the active child's menu only. Without this call the child's
        // items would keep their states, which WithoutAnActiveChildOnlyTheMainMenuChanges checks.
        forms.SetActiveChild(&child);
    }
    // The search goes into submenus, as the nested diagnostics item needs. The result is used
    // without a null check, so the name must exist in the child's menu.
    MenuItem& ChildItem(const std::string& name) { return *shell::FindMenuItem(child.menus, name); }

    FakeForm& child;
};

TEST_F(ServicesMenuTest, OpeningCopiesEnabledStatesIntoTheActiveChild) {
    main->Item("mnuInitializeInstrument").enabled = false;
    main->Item("mnuExit").enabled = false;
    main->mnuServices_Click();

    // Opening the menu itself disables the Testing items; the test did not touch them. The child
    // has no such items, and the copying passes over them without trouble.
    EXPECT_FALSE(main->Item("mnuTesting").enabled);
    EXPECT_FALSE(main->Item("mnuTestingLoadUnitTestMngr").enabled);
    EXPECT_FALSE(ChildItem("mnuInitializeInstrument").enabled);
    // The main window's own log-on and log-off items are disabled from the start, and that state
    // reaches the child although its spelling, "mnuLogon", differs in case from "mnuLogOn".
    EXPECT_FALSE(ChildItem("mnuLogon").enabled);
    EXPECT_FALSE(ChildItem("mnuLogoff").enabled);
    EXPECT_TRUE(ChildItem("mnuDiagnostics").enabled);
    EXPECT_FALSE(ChildItem("MNUEXIT").enabled);
    EXPECT_EQ(main->Item("mnuDiagnosticsLoadDiagsMngr").caption, "Open Diags Mngr");
    EXPECT_EQ(ChildItem("mnuDiagnosticsLoadDiagsMngr").caption, "Open Diags Mngr");
    // One refresh of the child for the whole update, not one for each item copied.
    EXPECT_EQ(calls, Calls{"frmEdit.Refresh"});

    // Enabled again by the run code, the next opening copies that too.
    main->Item("mnuInitializeInstrument").enabled = true;
    main->mnuServices_Click();
    EXPECT_TRUE(ChildItem("mnuInitializeInstrument").enabled);
}

TEST_F(ServicesMenuTest, DiagnosticsItemNamesWhatItWillDo) {
    main->mnuDiagnosticsLoadDiagsMngr_Click();
    EXPECT_TRUE(neighbours.diagnosticsVisible);
    // The caption is worked out when the menu opens, from whether the diagnostics window is
    // visible. Clicking the item switches the window, so the menu must be opened again before the
    // caption can be checked.
    main->mnuServices_Click();
    EXPECT_EQ(main->Item("mnuDiagnosticsLoadDiagsMngr").caption, "Close Diags Mngr");
    EXPECT_EQ(ChildItem("mnuDiagnosticsLoadDiagsMngr").caption, "Close Diags Mngr");

    // Written in lower case on purpose: MenuClick matches item names without regard to case.
    EXPECT_TRUE(main->MenuClick("mnudiagnosticsloaddiagsmngr"));
    EXPECT_FALSE(neighbours.diagnosticsVisible);
    main->mnuServices_Click();
    EXPECT_EQ(ChildItem("mnuDiagnosticsLoadDiagsMngr").caption, "Open Diags Mngr");
}

TEST_F(ServicesMenuTest, WithoutAnActiveChildOnlyTheMainMenuChanges) {
    forms.SetActiveChild(nullptr);
    main->Item("mnuExit").enabled = false;
    main->mnuServices_Click();
    EXPECT_TRUE(ChildItem("MNUEXIT").enabled);
    EXPECT_FALSE(main->Item("mnuTesting").enabled);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MainScreenTest, LibraryServicesMenuDisablesItsTestingItems) {
    shell::ModuleWindowPlaceholder library("frmLibrary", "Library", true, forms,
                                           [this](const std::string& item) { return main->MenuClick(item); });
    library.Load();
    library.Show();
    // Needed before the Services click, because the main window writes the new states into
    // whichever child is active.
    forms.SetActiveChild(&library);
    // The pointer is kept across the click below, so this relies on the update changing the menu
    // items in place and not replacing the list.
    MenuItem* testing = shell::FindMenuItem(*library.Menus(), "mnuTesting");
    ASSERT_NE(testing, nullptr);
    ASSERT_TRUE(testing->enabled);

    EXPECT_TRUE(library.MenuClick("mnuServices"));
    EXPECT_FALSE(testing->enabled);
    EXPECT_FALSE(shell::FindMenuItem(*library.Menus(), "mnuTestingLoadUnitTestMngr")->enabled);
    EXPECT_FALSE(shell::FindMenuItem(*library.Menus(), "mnuLogOn")->enabled);

    // The child's Help and Services items reach the main window's handlers.
    EXPECT_TRUE(library.MenuClick("mnuAbout"));
    EXPECT_TRUE(library.MenuClick("mnuInitializeInstrument"));
    EXPECT_EQ(calls, (Calls{"ShowAboutBox", "rtuInitializeInstrumentCommunications"}));
    // A name that no one handles comes back as false, so the caller can tell it from a handled
    // click.
    EXPECT_FALSE(library.MenuClick("mnuNoSuchItem"));
}

TEST_F(MainScreenTest, EveryServicesMenuOpensThePreferences) {
    shell::ModuleWindowPlaceholder workshop(
        "frmEdit", "Workshop", false, forms,
        [this](const std::string& item) { return main->MenuClick(item); });
    workshop.Load();
    const MenuItem* item = shell::FindMenuItem(*workshop.Menus(), "mnuPreferences");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->caption, "&Preferences...");
    EXPECT_TRUE(item->enabled && item->visible);
    EXPECT_TRUE(workshop.MenuClick("mnuPreferences"));
    EXPECT_TRUE(main->Item("mnuPreferences").visible);
    EXPECT_TRUE(main->MenuClick("MNUPREFERENCES"));
    // One entry came through the child's menu and one through the window's own, so both routes end
    // at the same opener.
    EXPECT_EQ(calls, (Calls{"ShowPreferences", "ShowPreferences"}));
}

TEST_F(MainScreenTest, ChildMenusIgnoreAFailingMainHandler) {
    shell::ModuleWindowPlaceholder workshop(
        "frmEdit", "Workshop", false, forms,
        [](const std::string&) -> bool { throw std::runtime_error("fault"); });
    workshop.Load();
    // The callback's exception does not reach the caller: the click still counts as handled, and
    // the child stays loaded.
    EXPECT_TRUE(workshop.MenuClick("mnuExit"));
    EXPECT_TRUE(forms.Contains(&workshop));
}

TEST_F(MainScreenTest, MenusHaveTheirCaptionsAndStates) {
    const auto& menus = *main->Menus();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].caption, "&Services");
    EXPECT_EQ(menus[1].caption, "Help");
    EXPECT_EQ(main->Item("mnuAbout").caption, "About Ambrel Parvex");
    EXPECT_FALSE(main->Item("mnuLogOn").enabled);
    EXPECT_FALSE(main->Item("mnuLogOff").enabled);
    EXPECT_FALSE(main->Item("mnuSaveBitmaps").visible);
    EXPECT_EQ(main->Caption(), "Parvex");
    EXPECT_EQ(main->BackColor(), 0x660000u);

    EXPECT_TRUE(main->MenuClick("mnuAbout"));
    EXPECT_TRUE(main->MenuClick("MNUINITIALIZEINSTRUMENT"));
    // Handled, yet it reaches none of the neighbours, so three clicks answer true while the list
    // below holds two calls.
    EXPECT_TRUE(main->MenuClick("mnuTestingLoadUnitTestMngr"));
    EXPECT_FALSE(main->MenuClick("mnuHelp"));
    EXPECT_EQ(calls, (Calls{"ShowAboutBox", "rtuInitializeInstrumentCommunications"}));
}

TEST_F(MainScreenTest, StatusBarHasFivePanels) {
    const auto& panels = main->StatusBar1();
    EXPECT_EQ(panels[0].text, "User:");
    EXPECT_EQ(panels[1].text, "Editing:");
    EXPECT_EQ(panels[2].text, "Running:");
    EXPECT_EQ(panels[0].widthTwips, 3881);
    EXPECT_EQ(panels[2].minWidthTwips, 9701);

    // SetStatusPanelText counts panels from 1, while StatusBar1() is indexed from 0: panel 3 is
    // read back as [2]. With five panels, 0 and 6 are just outside the range and change nothing.
    main->SetStatusPanelText(3, "Running: Ready");
    main->SetStatusPanelText(0, "ignored");
    main->SetStatusPanelText(6, "ignored");
    EXPECT_EQ(main->StatusBar1()[2].text, "Running: Ready");
    EXPECT_EQ(main->StatusBar1()[0].text, "User:");
}

TEST_F(MainScreenTest, DateAndTimePanelsFollowTheClock) {
    // The tests run with TZ=UTC.
    clock.SetWallSeconds(1'700'000'000);  // 2023-11-14 22:13:20
    main->UpdateDateTimePanels();
    EXPECT_EQ(main->StatusBar1()[3].text, "11/14/2023");
    EXPECT_EQ(main->StatusBar1()[4].text, "10:13 PM");
    // Going back 22 hours and 13 minutes from 22:13:20 gives 00:00:20, and five minutes more gives
    // 00:05:20. The panel drops the seconds and must write the hour after midnight as 12, not 0.
    clock.SetWallSeconds(1'700'000'000 - 22 * 3600 - 13 * 60 + 5 * 60);  // 00:05
    main->UpdateDateTimePanels();
    EXPECT_EQ(main->StatusBar1()[4].text, "12:05 AM");
}

TEST_F(MainScreenTest, ErrorBarLineCallbackShowsTheLine) {
    auto line = main->ErrorBarLine();
    // The returned callback does the same as showing a message directly. With these arguments the
    // bar gets the "Advisory:  " prefix and the machine beeps once.
    line("Protocol is running.", 2, true);
    EXPECT_TRUE(main->StatusBarErrMsg().Visible());
    EXPECT_EQ(main->StatusBarErrMsg().PrefixText(), "Advisory:  ");
    EXPECT_EQ(main->StatusBarErrMsg().MessageText(), "Protocol is running.");
    EXPECT_EQ(ui.ui.beeps, 1);
}

TEST_F(MainScreenTest, PlatformIdIsZeroUntilFilled) {
    // Starts at -1 so that reading 0 proves the call wrote to it.
    std::int32_t id = -1;
    main->GetOSPlatformId(id);
    EXPECT_EQ(id, 0);
    main->SetOSPlatformId(2);
    main->GetOSPlatformId(id);
    EXPECT_EQ(id, 2);
}

}  // namespace

namespace {

// The order MDIForm_Load must follow. The entries are compared as text with the names given in
// RecordingSteps, so both must be spelled alike. "EndProgram" is left out because a start-up that
// completes does not call it.
const char* const kStartUpSteps[] = {
    "GenerateBetaRegistryData",
    "SetApplicationPath",
    "VerifyIniFiles",
    "InitGradientTables",
    "LoadRunIniValues",
    "LoadPreferences",
    "LoadData",
    "LoadInstrument",
    "LoadButtons",
    "LoadEdit",
    "LoadLibrary",
    "InitializeInstrumentCommunications",
    "LoadPlatformInfoBlock",
    "VerifyVersionNumbers",
    "SetCameraPort",
    "MaximiseWindow",
    "HideLogOn",
    "ApplyGeometryRule",
    "LayOutChildren",
    "ShowMainWindow",
    "SelectWellsState 3",
    "SelectWellsState 1",
    "ShowLibrary",
    "ManageInstrumentControls",
    "InitializeEditBool",
    "ShowNavigationBar",
};

// Every step records its name; the one named `failing` throws instead.
shell::StartUpSteps RecordingSteps(Calls& calls, const std::string& failing, std::int32_t versions = 0) {
    // The step functions outlive this call, so names are captured by copy and the list by
    // reference; the test's list must live as long as the steps. A failing step throws before it
    // records, so its name is missing from the list.
    auto step = [&calls, failing](const std::string& name) {
        return [&calls, failing, name] {
            if (name == failing) throw std::runtime_error("injected");
            calls.push_back(name);
        };
    };
    // Wraps a plain step for the slots that return a status. A step either answers 0 or throws; no
    // other status is tried here.
    auto status = [step](const std::string& name) {
        return [s = step(name)]() -> std::int32_t {
            s();
            return 0;
        };
    };
    shell::StartUpSteps s;
    s.GenerateBetaRegistryData = step("GenerateBetaRegistryData");
    s.SetApplicationPath = status("SetApplicationPath");
    s.VerifyIniFiles = status("VerifyIniFiles");
    s.InitGradientTables = status("InitGradientTables");
    s.LoadRunIniValues = status("LoadRunIniValues");
    s.LoadPreferences = step("LoadPreferences");
    s.LoadData = step("LoadData");
    s.LoadInstrument = step("LoadInstrument");
    s.LoadButtons = step("LoadButtons");
    s.LoadEdit = step("LoadEdit");
    s.LoadLibrary = step("LoadLibrary");
    s.HideLogOn = step("HideLogOn");
    s.InitializeInstrumentCommunications = status("InitializeInstrumentCommunications");
    // Fills in the platform id as well, so StartUpRunsEveryStepInOrder can check that it arrives
    // at GetOSPlatformId.
    s.LoadPlatformInfoBlock = [s2 = step("LoadPlatformInfoBlock")](common::PlatformInfoBlock& block) {
        s2();
        block.osVersion.platformId = common::kPlatformIdLinux;
        return 0;
    };
    // The test picks the answer: 0 for matching versions, 1156 for a case that is reported while
    // start-up goes on, 1157 for one that ends the program.
    s.VerifyVersionNumbers = [s2 = step("VerifyVersionNumbers"), versions](const common::PlatformInfoBlock&) {
        s2();
        return versions;
    };
    s.SetCameraPort = status("SetCameraPort");
    s.MaximiseWindow = step("MaximiseWindow");
    s.ApplyGeometryRule = step("ApplyGeometryRule");
    s.LayOutChildren = step("LayOutChildren");
    s.ShowMainWindow = step("ShowMainWindow");
    // The state number becomes part of the name, so the two selections, 3 and then 1, are told
    // apart and either can be made to fail alone.
    s.SelectWellsState = [&calls, failing](std::int32_t state) {
        const std::string name = "SelectWellsState " + std::to_string(state);
        if (name == failing) throw std::runtime_error("injected");
        calls.push_back(name);
    };
    s.ShowLibrary = step("ShowLibrary");
    s.ManageInstrumentControls = step("ManageInstrumentControls");
    s.InitializeEditBool = step("InitializeEditBool");
    s.ShowNavigationBar = step("ShowNavigationBar");
    s.EndProgram = step("EndProgram");
    return s;
}

TEST_F(MainScreenTest, StartUpRunsEveryStepInOrder) {
    // Leaves a running error message and an old panel text behind, so the checks below prove that
    // start-up clears them and does not merely find them empty.
    main->SetErrorStatusBarMessage("left over", 1, false);
    main->SetStatusPanelText(2, "CAMERA OFFLINE");
    Calls steps;
    EXPECT_TRUE(main->MDIForm_Load(RecordingSteps(steps, "")));
    EXPECT_EQ(steps, Calls(std::begin(kStartUpSteps), std::end(kStartUpSteps)));
    EXPECT_EQ(main->Caption(), "Parvex");
    EXPECT_EQ(main->Item("mnuAbout").caption, "About Ambrel Parvex");
    EXPECT_FALSE(main->StatusBarErrMsg().Visible());
    EXPECT_FALSE(main->StatusBarErrMsg().TimerEnabled());
    EXPECT_EQ(main->StatusBar1()[1].text, "");
    EXPECT_FALSE(main->Item("mnuTesting").visible);
    std::int32_t id = 0;
    main->GetOSPlatformId(id);
    EXPECT_EQ(id, common::kPlatformIdLinux);
    EXPECT_FALSE(main->IsClosed());
}

TEST_F(MainScreenTest, StartUpGivesEveryChildsAboutItemTheProgramsAboutCaption) {
    auto forward = [this](const std::string& item) { return main->MenuClick(item); };
    shell::ModuleWindowPlaceholder library("frmLibrary", "Library", true, forms, forward);
    shell::ModuleWindowPlaceholder workshop("frmEdit", "Workshop", false, forms, forward);
    // The children are loaded first because start-up writes the About caption into menus that
    // already exist. The check before the run shows that the caption really changes.
    library.Load();
    workshop.Load();
    ASSERT_EQ(shell::FindMenuItem(*library.Menus(), "mnuAbout")->caption, "&About");
    Calls steps;
    EXPECT_TRUE(main->MDIForm_Load(RecordingSteps(steps, "")));
    for (shell::ModuleWindowPlaceholder* child : {&library, &workshop}) {
        EXPECT_EQ(shell::FindMenuItem(*child->Menus(), "mnuAbout")->caption, "About Ambrel Parvex")
            << child->Name();
    }
}

TEST_F(MainScreenTest, AFailingStartUpStepIsSkippedAndTheRestRun) {
    for (const char* failing : kStartUpSteps) {
        SCOPED_TRACE(failing);
        Calls steps;
        // The same window is started again for each failing step, so MDIForm_Load must also work
        // when repeated. A skipped step opens no message box and does not close the window.
        EXPECT_TRUE(main->MDIForm_Load(RecordingSteps(steps, failing)));
        Calls expected;
        for (const char* name : kStartUpSteps) {
            if (std::string(name) != failing) expected.push_back(name);
        }
        EXPECT_EQ(steps, expected);
        EXPECT_TRUE(ui.ui.boxes.empty());
        EXPECT_FALSE(main->IsClosed());
    }
}

// The refusal keeps Close() from succeeding, yet EndProgram must still run, and run last.
// SetCameraPort follows the version check in the normal order, so its absence shows that start-up
// stops right there.
TEST_F(MainScreenTest, ALibraryTooOldEndsTheProgramEvenWhenTheClosingChecksRefuse) {
    neighbours.exitAnswer = false;
    Calls steps;
    EXPECT_FALSE(main->MDIForm_Load(RecordingSteps(steps, "", 1157)));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "EndProgram");
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "ShowLibrary"), 0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "ShowNavigationBar"), 0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "SetCameraPort"), 0);
    // The window was asked to close first.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "QuerySaveOnExit"), calls.end());
}

TEST_F(MainScreenTest, ALibraryTooOldClosesTheWindow) {
    Calls steps;
    EXPECT_FALSE(main->MDIForm_Load(RecordingSteps(steps, "", 1157)));
    EXPECT_TRUE(main->IsClosed());
    // EndProgram runs after a successful closing as well, not just as a way out when the closing
    // is refused.
    EXPECT_EQ(steps.back(), "EndProgram");
}

TEST_F(MainScreenTest, AFirmwareTooOldOnlyReportsAndStartUpCompletes) {
    Calls steps;
    EXPECT_TRUE(main->MDIForm_Load(RecordingSteps(steps, "", 1156)));
    // The full list, ShowNavigationBar included, shows that 1156 cuts nothing short.
    EXPECT_EQ(steps, Calls(std::begin(kStartUpSteps), std::end(kStartUpSteps)));
}

}  // namespace
