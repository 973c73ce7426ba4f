/*
 * Builds the Services menu as a tree of MenuItem values and finds items in such trees by name.
 * FindMenuItem compares with EqualsIgnoringCase and returns a pointer into the caller's own
 * vector, so adding or removing items there can leave it dangling.
 */
#include "ShellMenu.h"

namespace shell {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Only A to Z are folded, whatever the locale; other characters must match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

MenuItem ServicesMenu(bool withTesting) {
    MenuItem services{"mnuServices", "&Services", true, true, {}};
    services.items.push_back({"mnuInitializeInstrument", "Initialize Instrument", true, true, {}});
    services.items.push_back({"mnuLogOn", "Log On", false, true, {}});
    services.items.push_back({"mnuLogOff", "Log Off", false, true, {}});
    services.items.push_back({"mnuDiagnostics",
                              "&Diagnostics",
                              true,
                              true,
                              {{"mnuDiagnosticsLoadDiagsMngr", "&Load Diags Mngr", true, true, {}}}});
    if (withTesting) {
        services.items.push_back({"mnuTesting",
                                  "&Testing",
                                  true,
                                  true,
                                  {{"mnuTestingLoadUnitTestMngr", "Load &Unit Test Mngr", true, true, {}}}});
    }
    // The catalog of filters, dyes and wheel setups is kept in the preferences window.
    services.items.push_back({"mnuPreferences", "&Preferences...", true, true, {}});
    services.items.push_back({"mnuExit", "&Exit", true, true, {}});
    return services;
}

const MenuItem* FindMenuItem(const std::vector<MenuItem>& menus, std::string_view name) {
    for (const MenuItem& item : menus) {
        // An item is tested before its submenu, and the submenu before the next sibling, so the
        // first match in that order wins.
        if (EqualsIgnoringCase(item.name, name)) return &item;
        if (const MenuItem* found = FindMenuItem(item.items, name)) return found;
    }
    return nullptr;
}

MenuItem* FindMenuItem(std::vector<MenuItem>& menus, std::string_view name) {
    // The cast to const picks the other overload; without it this function would call itself
    // endlessly. Const may be dropped again because the menus came in non-const.
    return const_cast<MenuItem*>(FindMenuItem(static_cast<const std::vector<MenuItem>&>(menus), name));
}

}  // namespace shell
