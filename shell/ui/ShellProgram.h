// The shell's windows wired together: the main window, its placeholders for the
// modules not built yet, the About box and the error bar's input filter.
#pragma once

#include "ErrorBarInputFilter.h"
#include "ShellPlaceholders.h"
#include "frmAboutHost.h"
#include "mdifrmMainScreen.h"
#include "mdifrmMainScreenView.h"
#include "platform/clock.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace shell::ui {

class ShellProgram {
public:
    explicit ShellProgram(platform::Clock& clock = platform::SystemClock::Instance());
    ~ShellProgram();
    ShellProgram(const ShellProgram&) = delete;
    ShellProgram& operator=(const ShellProgram&) = delete;

    void Show();

    mdifrmMainScreen& MainScreen() { return *main_; }
    mdifrmMainScreenView& MainView() { return *view_; }
    FormsCollection& Forms() { return forms_; }
    ErrorBarInputFilter& InputFilter() { return hooks_; }
    frmAboutHost& AboutBox() { return *about_; }
    DiagnosticsWindowPlaceholder& Diagnostics() { return diagnostics_; }
    // The module windows by name ("frmLibrary", "frmEdit", "frmInstrument", "frmData").
    ModuleWindowPlaceholder* Module(const std::string& name);

private:
    ErrorBarInputFilter hooks_;
    FormsCollection forms_;
    ExitQuestionsPlaceholder exitQuestions_;
    std::unique_ptr<InstrumentLinkPlaceholder> instrument_;
    ChartCleanUpPlaceholder charts_;
    DiagnosticsWindowPlaceholder diagnostics_;
    AboutBoxServicesQt aboutServices_;
    std::unique_ptr<frmAboutHost> about_;
    std::unique_ptr<mdifrmMainScreen> main_;
    std::vector<std::unique_ptr<ModuleWindowPlaceholder>> modules_;
    std::unique_ptr<mdifrmMainScreenView> view_;
    QPointer<QWidget> diagnosticsView_;
};

}  // namespace shell::ui
