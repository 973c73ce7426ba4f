// Menus of the shell's windows as plain models: the view builds its menu bar from
// them and sends every choice back by the item's name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct MenuItem {
    std::string name;     // "mnuServices"
    std::string caption;  // "&Services"
    bool enabled = true;
    bool visible = true;
    std::vector<MenuItem> items;  // a submenu when not empty
};

// The item of that name anywhere in the menus, ignoring letter case; nullptr when
// there is none.
MenuItem* FindMenuItem(std::vector<MenuItem>& menus, std::string_view name);
const MenuItem* FindMenuItem(const std::vector<MenuItem>& menus, std::string_view name);

// The Services menu every module window shares with the main window: Initialize
// Instrument, Log On and Log Off (never available), Diagnostics, Testing when asked
// for, Preferences and Exit.
MenuItem ServicesMenu(bool withTesting);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace shell
