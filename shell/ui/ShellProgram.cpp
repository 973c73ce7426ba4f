#include "ShellProgram.h"

#include "qt_text.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace shell::ui {

using platform::qt::FromCp1252;

namespace {

// Stands in for the diagnostics window until it is built; closing it hides it.
class DiagnosticsPlaceholderView final : public QWidget {
public:
    DiagnosticsPlaceholderView(DiagnosticsWindowPlaceholder& state, QWidget* owner)
        : QWidget(owner, Qt::Window), state_(state) {
        setObjectName("frmDiagnostics");
        setWindowTitle("Diagnostics Manager");
        resize(480, 320);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        state_.Hide();
    }

private:
    DiagnosticsWindowPlaceholder& state_;
};

QWidget* moduleContent(const ModuleWindow& window) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* label = new QLabel(FromCp1252(window.Caption()), content);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return content;
}

}  // namespace

ShellProgram::ShellProgram(platform::Clock& clock) {
    instrument_ = std::make_unique<InstrumentLinkPlaceholder>([this](int panel, const std::string& text) {
        if (main_) main_->SetStatusPanelText(panel, text);
    });
    about_ = std::make_unique<frmAboutHost>(forms_, aboutServices_);

    MainScreenLinks links;
    links.forms = &forms_;
    links.exitQuestions = &exitQuestions_;
    links.instrument = instrument_.get();
    links.charts = &charts_;
    links.diagnostics = &diagnostics_;
    links.about = about_.get();
    main_ = std::make_unique<mdifrmMainScreen>(clock, hooks_, links);
    hooks_.SetErrorBar(&main_->StatusBarErrMsg());
    main_->Load();

    // The module windows load hidden, in the order the start-up loads them.
    auto forward = [this](const std::string& item) { return main_->MenuClick(item); };
    modules_.push_back(
        std::make_unique<ModuleWindowPlaceholder>("frmData", "Data Analysis", false, forms_, forward));
    modules_.push_back(std::make_unique<ModuleWindowPlaceholder>("frmInstrument", "Run-Time Central", false,
                                                                 forms_, forward));
    modules_.push_back(
        std::make_unique<ModuleWindowPlaceholder>("frmEdit", "Workshop", false, forms_, forward));
    modules_.push_back(
        std::make_unique<ModuleWindowPlaceholder>("frmLibrary", "Library", true, forms_, forward));

    view_ = std::make_unique<mdifrmMainScreenView>(*main_, forms_);
    about_->SetOwner(view_.get());
    for (auto& module : modules_) {
        ModuleWindowPlaceholder* window = module.get();
        view_->AddModuleWindow(*window, moduleContent(*window));
        window->SetOnChanged([this, window] { view_->SyncModuleWindow(*window); });
        window->Load();
    }

    diagnosticsView_ = new DiagnosticsPlaceholderView(diagnostics_, view_.get());
    diagnostics_.SetOnChanged([this] {
        if (diagnosticsView_) diagnosticsView_->setVisible(diagnostics_.IsVisible());
    });
}

ShellProgram::~ShellProgram() {
    diagnostics_.SetOnChanged(nullptr);
    for (auto& module : modules_) module->SetOnChanged(nullptr);
    about_->SetOwner(nullptr);
    about_.reset();
    view_.reset();
}

void ShellProgram::Show() {
    view_->show();
}

ModuleWindowPlaceholder* ShellProgram::Module(const std::string& name) {
    for (auto& module : modules_) {
        if (EqualsIgnoringCase(module->Name(), name)) return module.get();
    }
    return nullptr;
}

}  // namespace shell::ui
