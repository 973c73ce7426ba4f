// The program's loaded windows as the main window sees them: their names, their
// menus, their closing and their order of loading.
#pragma once

#include "ShellMenu.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

class LoadedForm {
public:
    virtual ~LoadedForm() = default;
    virtual const std::string& Name() const = 0;
    // A child of the main window closes with it; other windows stand free.
    virtual bool IsMdiChild() const = 0;
    // The window's own menu bar; nullptr when it has none.
    virtual std::vector<MenuItem>* Menus() = 0;
    // Runs a menu item's handler by the item's name; false when it has none.
    virtual bool MenuClick(const std::string& itemName) = 0;
    // The window's closing check; false refuses.
    virtual bool Form_QueryUnload() = 0;
    // Unloads the window; answers 0 or a failure number.
    virtual std::int32_t Unload() = 0;
    // Repaints the window (after its menus changed).
    virtual void Refresh() = 0;
};

// The loaded windows in the order they were loaded, and the active child.
class FormsCollection {
public:
    void Add(LoadedForm* form);
    void Remove(LoadedForm* form);
    bool Contains(const LoadedForm* form) const;
    const std::vector<LoadedForm*>& InLoadOrder() const { return forms_; }
    std::vector<LoadedForm*> MdiChildren() const;

    LoadedForm* ActiveChild() const { return active_; }
    // Only a loaded child can be active.
    void SetActiveChild(LoadedForm* form);

private:
    std::vector<LoadedForm*> forms_;
    LoadedForm* active_ = nullptr;
};

}  // namespace shell
