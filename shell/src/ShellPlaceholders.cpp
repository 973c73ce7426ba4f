/*
 * Keeps a module window that has no content of its own: loading registers it in the shared forms
 * collection, showing and hiding flip a flag, and menu choices go to the handler given at
 * construction. The change callback runs last, after the new state is in place.
 */
#include "ShellPlaceholders.h"

namespace shell {

ModuleWindowPlaceholder::ModuleWindowPlaceholder(std::string name, std::string caption, bool withTestingMenu,
                                                 FormsCollection& forms,
                                                 std::function<bool(const std::string&)> forward)
    : name_(std::move(name)), caption_(std::move(caption)), forms_(forms), forward_(std::move(forward)) {
    menus_.push_back(ServicesMenu(withTestingMenu));
    menus_.push_back({"mnuHelp", "Help", true, true, {{"mnuAbout", "&About", true, true, {}}}});
}

void ModuleWindowPlaceholder::Load() {
    forms_.Add(this);
    changed();
}

bool ModuleWindowPlaceholder::MenuClick(const std::string& itemName) {
    // The result says only whether this window's menus hold the item; the forwarded handler's own
    // answer is dropped.
    if (!FindMenuItem(menus_, itemName)) return false;
    // A failure of the main window's handler is not this window's concern.
    try {
        if (forward_) forward_(itemName);
    } catch (...) {
    }
    return true;
}

std::int32_t ModuleWindowPlaceholder::Unload() {
    visible_ = false;
    forms_.Remove(this);
    changed();
    return 0;
}

void ModuleWindowPlaceholder::Show() {
    // Added directly rather than through Load, so showing an unloaded window notifies once, not
    // twice.
    if (!IsLoaded()) forms_.Add(this);
    visible_ = true;
    changed();
}

void ModuleWindowPlaceholder::Hide() {
    visible_ = false;
    changed();
}

void ModuleWindowPlaceholder::changed() {
    if (onChanged_) onChanged_();
}

}  // namespace shell
