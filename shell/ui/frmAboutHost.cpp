#include "frmAboutHost.h"

#include "common/library_services.h"
#include "platform/files.h"
#include "qt_text.h"

#include <QProcess>

namespace shell::ui {

using platform::qt::FromCp1252;

std::int32_t AboutBoxServicesQt::LoadString(std::string& text, std::int32_t length, std::int32_t stringId,
                                            std::int32_t option) {
    return common::modTOBufferMngr::LoadString(text, length, stringId, option);
}

std::optional<AboutBoxServices::RegistryValue> AboutBoxServicesQt::QueryRegistryValue(std::uint32_t,
                                                                                      const std::string&,
                                                                                      const std::string&) {
    return std::nullopt;
}

bool AboutBoxServicesQt::FileExists(const std::string& path) {
    return platform::files::Exists(path);
}

bool AboutBoxServicesQt::StartProgram(const std::string& path) {
    // The path is the program itself: no shell ever sees it.
    return QProcess::startDetached(FromCp1252(path), {});
}

frmAboutHost::frmAboutHost(FormsCollection& forms, AboutBoxServices& services, QWidget* owner)
    : forms_(forms), services_(services), owner_(owner) {}

frmAboutHost::~frmAboutHost() {
    forms_.Remove(this);
    delete view_.data();
}

void frmAboutHost::ShowAboutBox() {
    if (view_) {
        view_->raise();
        view_->activateWindow();
        return;
    }
    auto form = std::make_unique<frmAbout>(ThisProgramVersion(), services_);
    form->SetOnUnload([this] { Unload(); });
    form->Form_Load();
    view_ = new frmAboutView(std::move(form), owner_);
    forms_.Add(this);
    view_->show();
}

std::int32_t frmAboutHost::Unload() {
    forms_.Remove(this);
    if (!view_) return 0;
    frmAboutView* view = view_;
    view_ = nullptr;
    view->hide();
    // It may be inside one of its own handlers right now.
    view->deleteLater();
    return 0;
}

}  // namespace shell::ui
