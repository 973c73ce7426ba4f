// The program's windows wired together: the log-on form, the main window and its
// start-up, the navigation bar, the module windows (placeholders until their
// modules land), the preferences and diagnostics windows, the About box and the
// services the core code reaches (user interface, diagnostics log, instrument library).
#pragma once

#include "DiagnosticsOnDemand.h"
#include "ErrorBarInputFilter.h"
#include "InstrumentCommunications.h"
#include "KessrinBindings.h"
#include "LibraryRunState.h"
#include "PreferencesModel.h"
#include "ShellPlaceholders.h"
#include "StartUpSteps.h"
#include "analysis/data_analyst.h"
#include "analysis/odm_files.h"
#include "common/frmDiagnosticsMngr.h"
#include "dataanalysis/frmData.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "frmAboutHost.h"
#include "frmButtons.h"
#include "frmButtonsView.h"
#include "frmPreferencesView.h"
#include "frmSplashLogOn.h"
#include "frmSplashLogOnView.h"
#include "library/frmLibrary.h"
#include "library/post_run_preview.h"
#include "mdifrmMainScreen.h"
#include "mdifrmMainScreenView.h"
#include "platform/clock.h"
#include "protocol/pcol_session.h"
#include "qt_ui_service.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class frmDiagnosticsMngrView;

namespace shell::ui {

class DiagnosticsWindow;
class ProgramSwitchServices;

class ShellProgram {
public:
    // `search` is the instrument search the log-on form waits for (nullptr: the
    // serial-link library's own).
    explicit ShellProgram(platform::Clock& clock = platform::SystemClock::Instance(),
                          InstrumentSearch* search = nullptr);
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
    library::frmLibrary& Library() { return *library_; }
    dataanalysis::frmData& DataWindow() { return *dataWindow_; }
    endpoint::frmEndPointAnalysis& EndPointWindow() { return *endPointWindow_; }

private:
    void endProgram();

    ScopedKessrinBindings kessrin_;
    platform::qt::QtUiService ui_;
    platform::UiService* previousUi_ = nullptr;
    std::unique_ptr<common::frmDiagnosticsMngr> diagnosticsForm_;
    std::unique_ptr<DiagnosticsOnDemand> diagnosticsOnDemand_;
    common::DiagnosticsSink* previousDiagnostics_ = nullptr;
    std::unique_ptr<InstrumentSearch> ownSearch_;
    ErrorBarInputFilter hooks_;
    FormsCollection forms_;
    ExitQuestionsPlaceholder exitQuestions_;
    std::unique_ptr<InstrumentCommunications> instrument_;
    // The protocol documents of the Workshop and the Library.
    protocol::ProtocolSession protocols_;
    std::unique_ptr<LibraryRunState> libraryRunState_;
    // Data Analysis cannot take files yet: the Library says that a load failed.
    library::NoDataAnalysisModule noDataAnalysis_;
    std::unique_ptr<library::PostRunPreview> postRunPreview_;
    std::unique_ptr<library::frmLibrary> library_;
    // The Data Analysis window and its end-point page over the loaded optical data.
    analysis::ODMFiles dataFiles_;
    std::unique_ptr<analysis::DataAnalyst> analyst_;
    std::unique_ptr<dataanalysis::frmData> dataWindow_;
    std::unique_ptr<endpoint::frmEndPointAnalysis> endPointWindow_;
    ChartCleanUpPlaceholder charts_;
    std::unique_ptr<DiagnosticsWindow> diagnostics_;
    AboutBoxServicesQt aboutServices_;
    std::unique_ptr<frmAboutHost> about_;
    std::unique_ptr<mdifrmMainScreen> main_;
    std::vector<std::unique_ptr<ModuleWindowPlaceholder>> modules_;
    std::unique_ptr<ProgramSwitchServices> switchServices_;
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
