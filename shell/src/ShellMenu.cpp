#include "ShellMenu.h"

namespace shell {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

const MenuItem* FindMenuItem(const std::vector<MenuItem>& menus, std::string_view name) {
    for (const MenuItem& item : menus) {
        if (EqualsIgnoringCase(item.name, name)) return &item;
        if (const MenuItem* found = FindMenuItem(item.items, name)) return found;
    }
    return nullptr;
}

MenuItem* FindMenuItem(std::vector<MenuItem>& menus, std::string_view name) {
    return const_cast<MenuItem*>(FindMenuItem(static_cast<const std::vector<MenuItem>&>(menus), name));
}

}  // namespace shell
