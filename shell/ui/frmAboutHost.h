// Opens the About box: one modeless box at a time, loaded anew at each opening
// and unloaded by its OK.
#pragma once

#include "ShellServices.h"
#include "frmAbout.h"
#include "frmAboutView.h"

#include <QPointer>

namespace shell::ui {

// The About box's reach outside itself: the camera-driver version through the
// bound instrument library, the file names as loaded, and the system's own
// description; no system information program is registered here.
class AboutBoxServicesQt final : public AboutBoxServices {
public:
    std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t stringId,
                            std::int32_t option) override;
    std::optional<RegistryValue> QueryRegistryValue(std::uint32_t root, const std::string& keyName,
                                                    const std::string& valueName) override;
    bool FileExists(const std::string& path) override;
    bool StartProgram(const std::string& path) override;
    std::string ProgramFileName() override;
    std::string InstrumentLibraryFileName() override;
    std::string SystemInformation() override;
};

class frmAboutHost final : public AboutBoxOpener, public LoadedForm {
public:
    frmAboutHost(FormsCollection& forms, AboutBoxServices& services, QWidget* owner = nullptr);
    ~frmAboutHost() override;
    frmAboutHost(const frmAboutHost&) = delete;
    frmAboutHost& operator=(const frmAboutHost&) = delete;

    void SetOwner(QWidget* owner) { owner_ = owner; }

    void ShowAboutBox() override;

    const std::string& Name() const override { return name_; }
    bool IsMdiChild() const override { return false; }
    // No menu bar, nothing to save: closing is never refused.
    std::vector<MenuItem>* Menus() override { return nullptr; }
    bool MenuClick(const std::string&) override { return false; }
    bool Form_QueryUnload() override { return true; }
    void Refresh() override {}
    std::int32_t Unload() override;

    frmAboutView* View() const { return view_; }

private:
    std::string name_ = "frmAbout";
    FormsCollection& forms_;
    AboutBoxServices& services_;
    QPointer<QWidget> owner_;
    QPointer<frmAboutView> view_;
};

}  // namespace shell::ui
