/*
 * Keeps the main window's state and runs its commands: menu clicks arrive by item name, status
 * panels and the error line change here, and one callback tells the listener to repaint. Closing
 * runs through Close, which asks the exit questions, then the MDI children, and unloads windows
 * only when nobody has refused. The closing_ and closed_ flags keep that path from running twice,
 * even when a window being unloaded calls back into this one. ResumeNext wraps single steps so
 * that one failing step does not take the following ones with it.
 */
#include "mdifrmMainScreen.h"

#include "ResumeNext.h"
#include "common/debug_trace.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace shell {

namespace {

// The Services items whose enabled state the active child's Services menu mirrors.
const char* const kMirroredServicesItems[] = {
    "mnuInitializeInstrument",
    "mnuLogOn",
    "mnuLogOff",
    "mnuDiagnostics",
    "mnuDiagnosticsLoadDiagsMngr",
    "mnuTesting",
    "mnuTestingLoadUnitTestMngr",
    "mnuExit",
};

// Inserting at end() - 1 needs a Services menu with at least one item; the new item becomes the
// second to last.
std::vector<MenuItem> mainMenus() {
    MenuItem services = ServicesMenu(true);
    // The invisible Save Bitmaps item sits before Exit.
    services.items.insert(services.items.end() - 1, {"mnuSaveBitmaps", "Save Bitmaps", true, false, {}});

    MenuItem help{"mnuHelp", "Help", true, true, {}};
    help.items.push_back({"mnuAbout", std::string("About Ambrel ") + kApplicationTitle, true, true, {}});
    return {std::move(services), std::move(help)};
}

}  // namespace

// Throws invalid_argument when a link is null, which lets the other methods use the links without
// testing them. The clock is kept by reference, so it must outlive the window.
mdifrmMainScreen::mdifrmMainScreen(platform::Clock& clock, StatusBarHookHost& hooks, MainScreenLinks links)
    : clock_(clock), links_(std::move(links)), errorBar_(clock, hooks), menus_(mainMenus()) {
    if (!links_.forms || !links_.exitQuestions || !links_.instrument || !links_.charts ||
        !links_.diagnostics || !links_.about || !links_.preferences) {
        throw std::invalid_argument("mdifrmMainScreen needs every link");
    }
    // The last two texts stay blank only until UpdateDateTimePanels, called next, fills in the
    // date and the time.
    statusBar_ = {{
        {"User:", 3881, 0},
        {"Editing:", 4762, 0},
        {"Running:", 11236, 9701},
        {"", 1826, 1764},
        {"", 1773, 1764},
    }};
    UpdateDateTimePanels();
    errorBar_.HideAndStop();
    // The callback holds this, so it would dangle if the window moved; the deleted copy operations
    // rule that out.
    errorBar_.SetOnChanged([this] { changed(); });
}

// Runs also for a window that Close has already taken off the list, so Remove has to accept a form
// that is not there. The forms collection must outlive the window.
mdifrmMainScreen::~mdifrmMainScreen() {
    links_.forms->Remove(this);
}

void mdifrmMainScreen::Load() {
    links_.forms->Add(this);
}

// True means that the name is in the table, not that something happened: "mnuTesting" answers true
// although its handler is empty, while "mnuLogOn" is not listed and answers false.
bool mdifrmMainScreen::MenuClick(const std::string& itemName) {
    using Handler = void (mdifrmMainScreen::*)();
    static const struct {
        const char* name;
        Handler handler;
    } handlers[] = {
        {"mnuServices", &mdifrmMainScreen::mnuServices_Click},
        {"mnuInitializeInstrument", &mdifrmMainScreen::mnuInitializeInstrument_Click},
        {"mnuDiagnostics", &mdifrmMainScreen::mnuDiagnostics_Click},
        {"mnuDiagnosticsLoadDiagsMngr", &mdifrmMainScreen::mnuDiagnosticsLoadDiagsMngr_Click},
        {"mnuTesting", &mdifrmMainScreen::mnuTesting_Click},
        {"mnuTestingLoadUnitTestMngr", &mdifrmMainScreen::mnuTestingLoadUnitTestMngr_Click},
        {"mnuSaveBitmaps", &mdifrmMainScreen::mnuSaveBitmaps_Click},
        {"mnuPreferences", &mdifrmMainScreen::mnuPreferences_Click},
        {"mnuExit", &mdifrmMainScreen::mnuExit_Click},
        {"mnuAbout", &mdifrmMainScreen::mnuAbout_Click},
    };
    for (const auto& entry : handlers) {
        if (EqualsIgnoringCase(entry.name, itemName)) {
            (this->*entry.handler)();
            return true;
        }
    }
    return false;
}

// Answers 0 even when the closing was refused. While closing_ is set it does nothing, so
// CloseNonMDIForms can meet this window in its own walk without starting a second closing or
// stopping early.
std::int32_t mdifrmMainScreen::Unload() {
    if (closing_ || closed_) return 0;
    Close();
    return 0;
}

// The first nonzero status ends the walk and is returned, leaving the later windows loaded;
// MDIForm_Unload ignores that result.
std::int32_t mdifrmMainScreen::CloseNonMDIForms() {
    // A window's unload may unload others; walk a copy and skip those already gone.
    const std::vector<LoadedForm*> loaded = links_.forms->InLoadOrder();
    for (LoadedForm* form : loaded) {
        if (!links_.forms->Contains(form)) continue;
        std::int32_t status = form->Unload();
        if (status != 0) return status;
    }
    return 0;
}

void mdifrmMainScreen::mnuAbout_Click() {
    links_.about->ShowAboutBox();
}

void mdifrmMainScreen::mnuDiagnosticsLoadDiagsMngr_Click() {
    if (links_.diagnostics->IsVisible()) {
        links_.diagnostics->Hide();
    } else {
        links_.diagnostics->Show();
    }
    changed();
}

void mdifrmMainScreen::mnuExit_Click() {
    Close();
}

void mdifrmMainScreen::mnuInitializeInstrument_Click() {
    links_.instrument->rtuInitializeInstrumentCommunications();
    changed();
}

void mdifrmMainScreen::mnuPreferences_Click() {
    links_.preferences->ShowPreferences();
    changed();
}

// Item throws for an unknown name, so each step has its own ResumeNext and one missing item costs
// only its own update.
void mdifrmMainScreen::mnuServices_Click() {
    const char* procedure = "mnuServices_Click";
    // The testing items are disabled before the loop below, because the loop copies the main
    // menu's enabled states into the child's menu.
    ResumeNext(procedure, [&] { Item("mnuTesting").enabled = false; });
    ResumeNext(procedure, [&] { Item("mnuTestingLoadUnitTestMngr").enabled = false; });
    LoadedForm* child = links_.forms->ActiveChild();
    if (child && child->Menus()) {
        for (const char* name : kMirroredServicesItems) {
            ResumeNext(procedure, [&] {
                // Children spell some items differently ("mnuLogon"); a missing one is skipped.
                if (MenuItem* item = FindMenuItem(*child->Menus(), name)) item->enabled = Item(name).enabled;
            });
        }
    }
    const std::string caption = links_.diagnostics->IsVisible() ? "Close Diags Mngr" : "Open Diags Mngr";
    ResumeNext(procedure, [&] { Item("mnuDiagnosticsLoadDiagsMngr").caption = caption; });
    if (child && child->Menus()) {
        ResumeNext(procedure, [&] {
            if (MenuItem* item = FindMenuItem(*child->Menus(), "mnuDiagnosticsLoadDiagsMngr")) {
                item->caption = caption;
            }
        });
        // The steps above changed only the child's menu model; Refresh comes last so that the
        // child can show all of it at once.
        ResumeNext(procedure, [&] { child->Refresh(); });
    }
    changed();
}

void mdifrmMainScreen::SetErrorStatusBarMessage(const std::string& strMsg, int iTypeMsg, bool bBeep) {
    errorBar_.SetErrorStatusBarMessage(strMsg, iTypeMsg, bBeep);
}

void mdifrmMainScreen::CancelStatusBarErrorMessage() {
    errorBar_.CancelStatusBarErrorMessage();
}

bool mdifrmMainScreen::MDIForm_QueryUnload() {
    bool goOn = false;
    // A fault inside the exit questions keeps the program open: closing now could
    // drop a document the user has not saved.
    if (!ResumeNext("MDIForm_QueryUnload", [&] { goOn = links_.exitQuestions->QuerySaveOnExit(); })) {
        goOn = false;
    }
    if (!goOn) return false;
    errorBar_.StopTimer();
    return true;
}

// Close calls this with closing_ still set, and that matters: the window stays on the forms list
// until the last step, so CloseNonMDIForms may reach it, and its Unload must then return without
// effect.
void mdifrmMainScreen::MDIForm_Unload() {
    const char* procedure = "MDIForm_Unload";
    ResumeNext(procedure, [&] { common::DebugTrace("Ruxo:mdifrmMainScreen:MDIForm_Unload"); });
    ResumeNext(procedure, [&] { errorBar_.RemoveStatusBarHooks(); });
    ResumeNext(procedure, [&] { links_.instrument->rtuLocalMode(); });
    ResumeNext(procedure, [&] { links_.charts->QCCleanUp(); });
    ResumeNext(procedure, [&] { CloseNonMDIForms(); });
    ResumeNext(procedure, [&] { links_.forms->Remove(this); });
}

// True means closed, now or earlier. A nested call made while the questions are open gets false
// and does not ask them again.
bool mdifrmMainScreen::Close() {
    if (closed_) return true;
    // A second request while the first still asks its questions waits for that one.
    if (closing_) return false;
    closing_ = true;
    bool goOn = MDIForm_QueryUnload();
    std::vector<LoadedForm*> children;
    if (goOn) {
        // Every child is asked before any is unloaded, so a refusal by the last one leaves the
        // earlier ones open.
        children = links_.forms->MdiChildren();
        for (LoadedForm* child : children) {
            bool childGoesOn = true;
            ResumeNext("MDIForm_QueryUnload", [&] { childGoesOn = child->Form_QueryUnload(); });
            if (!childGoesOn) {
                goOn = false;
                break;
            }
        }
    }
    if (!goOn) {
        // Without this reset a refused closing would block every later request at the closing_
        // test.
        closing_ = false;
        return false;
    }
    // The frame's children close with it, before its own closing sequence.
    for (LoadedForm* child : children) {
        // Unloading an earlier child may already have taken this one off the list, and its pointer
        // must then not be used.
        if (links_.forms->Contains(child)) ResumeNext("MDIForm_Unload", [&] { child->Unload(); });
    }
    MDIForm_Unload();
    closing_ = false;
    // Set before the callbacks, so a listener that asks IsClosed or calls Close again gets true at
    // once.
    closed_ = true;
    changed();
    if (onClosed_) onClosed_();
    return true;
}

// The returned callback holds this and must not be called after the window is destroyed.
mdifrmMainScreen::ErrorBarLineFn mdifrmMainScreen::ErrorBarLine() {
    return
        [this](const std::string& text, int type, bool beep) { SetErrorStatusBarMessage(text, type, beep); };
}

void mdifrmMainScreen::SetStatusPanelText(int panel, const std::string& text) {
    if (panel < 1 || panel > static_cast<int>(statusBar_.size())) return;
    // Panel numbers start at 1 and the array at 0: panel 3 is statusBar_[2], the "Running:" panel.
    statusBar_[static_cast<std::size_t>(panel - 1)].text = text;
    changed();
}

void mdifrmMainScreen::UpdateDateTimePanels() {
    std::time_t now = static_cast<std::time_t>(clock_.WallSeconds());
    std::tm local{};
    // When the time cannot be converted, both panels keep their previous text.
    if (!localtime_r(&now, &local)) return;
    char date[32];
    char time[32];
    std::strftime(date, sizeof date, "%m/%d/%Y", &local);
    // Hours 0 and 12 both give 12, and hour 13 gives 1: 00:05 reads "12:05 AM" and 13:05 reads
    // "1:05 PM".
    int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    std::snprintf(time, sizeof time, "%d:%02d %s", hour12, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
    statusBar_[3].text = date;
    statusBar_[4].text = time;
    changed();
}

// Throws out_of_range rather than returning null, so callers that can go on without the item wrap
// the call in ResumeNext. The reference points into menus_ and lasts only while its item lists are
// not changed.
MenuItem& mdifrmMainScreen::Item(const std::string& name) {
    MenuItem* item = FindMenuItem(menus_, name);
    if (!item) throw std::out_of_range("no menu item " + name);
    return *item;
}

void mdifrmMainScreen::changed() {
    if (onChanged_) onChanged_();
}

}  // namespace shell
