// The shell's null objects and the stand-in module window: each does what its
// module does when it has nothing to work on.
#pragma once

#include "ShellServices.h"
#include "common/roles.h"

#include <functional>
#include <string>
#include <vector>

namespace shell {

// A module window with only its Services and Help menus, which forward every
// choice to the main window's handler of the same name.
class ModuleWindowPlaceholder final : public ModuleWindow {
public:
    // `forward` runs the main window's handler of an item name.
    ModuleWindowPlaceholder(std::string name, std::string caption, bool withTestingMenu,
                            FormsCollection& forms, std::function<bool(const std::string&)> forward);
    ~ModuleWindowPlaceholder() override { forms_.Remove(this); }
    ModuleWindowPlaceholder(const ModuleWindowPlaceholder&) = delete;
    ModuleWindowPlaceholder& operator=(const ModuleWindowPlaceholder&) = delete;

    // Loads the window hidden.
    void Load();
    bool IsLoaded() const { return forms_.Contains(this); }

    const std::string& Name() const override { return name_; }
    const std::string& Caption() const override { return caption_; }
    std::vector<MenuItem>* Menus() override { return &menus_; }
    bool MenuClick(const std::string& itemName) override;
    // A stand-in window holds nothing to save.
    bool Form_QueryUnload() override { return true; }
    std::int32_t Unload() override;
    void Refresh() override { changed(); }

    bool IsVisible() const override { return visible_; }
    void Show() override;
    void Hide() override;

    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

private:
    void changed();

    std::string name_;
    std::string caption_;
    FormsCollection& forms_;
    std::function<bool(const std::string&)> forward_;
    std::vector<MenuItem> menus_;
    bool visible_ = false;
    std::function<void()> onChanged_;
};

}  // namespace shell
