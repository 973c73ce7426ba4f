// The program's windows wired together around the assembled engine (app::Program):
// the log-on form, the main window and its start-up, the navigation bar, the
// module windows (a stand-in window for a module without its own), the
// preferences and diagnostics windows, the About box and the services the core
// code reaches (user interface, diagnostics log, instrument library).
#pragma once

#include "ErrorBarInputFilter.h"
#include "InstrumentCommunications.h"
#include "KessrinBindings.h"
#include "PreferencesModel.h"
#include "ShellPlaceholders.h"
#include "StartUpSteps.h"
#include "app/program.h"
#include "common/frmDiagnosticsMngr.h"
#include "frmAboutHost.h"
#include "frmButtons.h"
#include "frmButtonsView.h"
#include "frmPreferencesView.h"
#include "frmSplashLogOn.h"
#include "frmSplashLogOnView.h"
#include "mdifrmMainScreen.h"
#include "mdifrmMainScreenView.h"
#include "platform/clock.h"
#include "qt_ui_service.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class frmDiagnosticsMngrView;

namespace shell::ui {

class DiagnosticsWindow;
class ProgramShellWindows;

class ShellProgram {
public:
    explicit ShellProgram(platform::Clock& clock = platform::SystemClock::Instance());
    ~ShellProgram();
    ShellProgram(const ShellProgram&) = delete;
    ShellProgram& operator=(const ShellProgram&) = delete;

    // Opens the log-on form, which logs on after two seconds or at a click or key
    // and runs the start-up. False when the program ends at once (another copy runs).
    bool Start();
    // The main window's load with the program's own steps.
    bool RunStartUp();
    StartUpSteps Steps();
    // Shows the main window without the start-up.
    void Show();

    // Called when the program must end (the log-on refused or cancelled, the
    // version gate); the program's main loop quits by default.
    void SetOnEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }

    // The engine and the form states, with their role bindings.
    app::Program& App() { return *program_; }
    mdifrmMainScreen& MainScreen() { return *main_; }
    mdifrmMainScreenView& MainView() { return *view_; }
    FormsCollection& Forms() { return forms_; }
    ErrorBarInputFilter& InputFilter() { return hooks_; }
    frmAboutHost& AboutBox() { return *about_; }
    DiagnosticsWindowControl& Diagnostics();
    frmButtons& NavigationBar() { return *buttons_; }
    frmButtonsView& NavigationBarView() { return *buttonsView_; }
    frmSplashLogOn& LogOn() { return *logOn_; }
    frmSplashLogOnView* LogOnView() { return logOnView_.get(); }
    InstrumentCommunications& Instrument() { return *instrument_; }
    prefs::frmPreferences& Preferences() { return preferences_; }
    // The module windows by name ("frmLibrary", "frmEdit", "frmInstrument", "frmData").
    ModuleWindowPlaceholder* Module(const std::string& name);

private:
    void endProgram();

    ScopedKessrinBindings kessrin_;
    std::unique_ptr<app::Program> program_;
    platform::qt::QtUiService ui_;
    platform::UiService* previousUi_ = nullptr;
    std::unique_ptr<common::frmDiagnosticsMngr> diagnosticsForm_;
    common::DiagnosticsSink* previousDiagnostics_ = nullptr;
    ErrorBarInputFilter hooks_;
    FormsCollection forms_;
    std::unique_ptr<ExitQuestions> exitQuestions_;
    std::unique_ptr<protocol::MainWindowControl> mainWindowRole_;
    std::unique_ptr<InstrumentCommunications> instrument_;
    NoChartCleanUp charts_;
    std::unique_ptr<DiagnosticsWindow> diagnostics_;
    AboutBoxServicesQt aboutServices_;
    std::unique_ptr<frmAboutHost> about_;
    std::unique_ptr<mdifrmMainScreen> main_;
    std::vector<std::unique_ptr<ModuleWindowPlaceholder>> modules_;
    NoDataAnalysisSwitch noDataSwitch_;
    NoRunTimeCentralSwitch noInstrumentSwitch_;
    NoLibrarySwitch noLibrarySwitch_;
    NoWorkshopSwitch noWorkshopSwitch_;
    std::unique_ptr<ProgramShellWindows> shellWindows_;
    std::unique_ptr<frmButtons> buttons_;
    prefs::frmPreferences preferences_;
    std::unique_ptr<SingleInstanceLock> instance_;
    std::unique_ptr<frmSplashLogOn> logOn_;
    std::unique_ptr<mdifrmMainScreenView> view_;
    QPointer<frmButtonsView> buttonsView_;
    QPointer<frmPreferencesView> preferencesView_;
    QPointer<frmDiagnosticsMngrView> diagnosticsView_;
    std::unique_ptr<frmSplashLogOnView> logOnView_;
    std::function<void()> endProgram_;
};

}  // namespace shell::ui
