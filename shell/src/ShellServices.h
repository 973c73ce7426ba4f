// What the main window calls in the modules around it. Where a module has nothing
// to answer (no instrument, a test) the null objects of ShellPlaceholders.h stand in.
#pragma once

#include "ShellForms.h"

#include <cstdint>
#include <string>

namespace shell {

// The exit questions on the Workshop's protocol and plate setup and on unsaved
// optical data; false cancels the closing.
class ExitQuestions {
public:
    virtual ~ExitQuestions() = default;
    virtual bool QuerySaveOnExit() = 0;
};

// The instrument link of the run code.
class InstrumentLink {
public:
    virtual ~InstrumentLink() = default;
    // Opens the link and the instrument; writes status panel 3 and shows its own messages.
    virtual std::int32_t rtuInitializeInstrumentCommunications() = 0;
    // Returns the instrument to local control when it is under remote control.
    virtual void rtuLocalMode() = 0;
};

// The chart support's clean-up of the protocol graphs.
class ChartCleanUp {
public:
    virtual ~ChartCleanUp() = default;
    virtual void QCCleanUp() = 0;
};

// The diagnostics window, shown modeless and owned by the main window.
class DiagnosticsWindowControl {
public:
    virtual ~DiagnosticsWindowControl() = default;
    virtual bool IsVisible() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// Opens the About box, or brings the open one to the front.
class AboutBoxOpener {
public:
    virtual ~AboutBoxOpener() = default;
    virtual void ShowAboutBox() = 0;
};

// Shows the preferences window over the module windows.
class PreferencesOpener {
public:
    virtual ~PreferencesOpener() = default;
    virtual void ShowPreferences() = 0;
};

// A module window: a child of the main window that the navigation bar shows and hides.
class ModuleWindow : public LoadedForm {
public:
    bool IsMdiChild() const override { return true; }
    virtual const std::string& Caption() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

}  // namespace shell
