// The main window's load: the start-up of the whole program.
#include "ResumeNext.h"
#include "mdifrmMainScreen.h"

namespace shell {

namespace {

constexpr std::int32_t kLibraryVersionTooOld = 1157;

template <class Fn, class... Args>
void run(const char* procedure, const Fn& step, Args&&... args) {
    ResumeNext(procedure, [&] {
        if (step) step(std::forward<Args>(args)...);
    });
}

}  // namespace

bool mdifrmMainScreen::MDIForm_Load(const StartUpSteps& steps) {
    const char* procedure = "MDIForm_Load";
    ResumeNext(procedure, [&] { caption_ = kApplicationTitle; });
    ResumeNext(procedure,
               [&] { Item("mnuAbout").caption = std::string("About Ambrel ") + kApplicationTitle; });
    ResumeNext(procedure, [&] { backColor_ = 0x660000; });
    ResumeNext(procedure, [&] { errorBar_.HideAndStop(); });

    run(procedure, steps.GenerateBetaRegistryData);
    // The results of these four are not examined: each shows its own failure.
    run(procedure, steps.SetApplicationPath);
    run(procedure, steps.VerifyIniFiles);
    run(procedure, steps.InitGradientTables);
    run(procedure, steps.LoadRunIniValues);

    run(procedure, steps.LoadPreferences);
    run(procedure, steps.LoadData);
    run(procedure, steps.LoadInstrument);
    run(procedure, steps.LoadButtons);
    run(procedure, steps.LoadEdit);
    run(procedure, steps.LoadLibrary);

    // Start-up goes on with or without an instrument.
    run(procedure, steps.InitializeInstrumentCommunications);
    run(procedure, steps.LoadPlatformInfoBlock, platformInfo_);

    std::int32_t versions = 0;
    ResumeNext(procedure, [&] {
        if (steps.VerifyVersionNumbers) versions = steps.VerifyVersionNumbers(platformInfo_);
    });
    if (versions == kLibraryVersionTooOld) {
        // The program ends even when the closing checks refuse.
        ResumeNext(procedure, [&] { Close(); });
        run(procedure, steps.EndProgram);
        changed();
        return false;
    }

    run(procedure, steps.SetCameraPort);
    ResumeNext(procedure, [&] { statusBar_[1].text.clear(); });
    run(procedure, steps.MaximiseWindow);
    // Only now, with the main window on screen: until it shows, the log-on form stays,
    // and a wait for the instrument shows on it, so that no moment of the start-up
    // leaves the screen without a window of the program.
    run(procedure, steps.HideLogOn);
    run(procedure, steps.ApplyGeometryRule);
    run(procedure, steps.LayOutChildren);
    // With the layout every child's own About item takes the main window's caption.
    for (LoadedForm* child : links_.forms->MdiChildren()) {
        ResumeNext(procedure, [&] {
            if (!child->Menus()) return;
            MenuItem* about = FindMenuItem(*child->Menus(), "mnuAbout");
            if (!about) return;
            about->caption = Item("mnuAbout").caption;
            child->Refresh();
        });
    }
    run(procedure, steps.ShowMainWindow);
    run(procedure, steps.SelectWellsState, 3);
    run(procedure, steps.SelectWellsState, 1);
    run(procedure, steps.ShowLibrary);
    run(procedure, steps.ManageInstrumentControls);
    run(procedure, steps.InitializeEditBool);
    run(procedure, steps.ShowNavigationBar);
    ResumeNext(procedure, [&] { Item("mnuTesting").visible = false; });
    changed();
    return true;
}

}  // namespace shell
