/*
 * Keeps a list of tabs addressed by 1-based index, with 0 for no tab, and reports changes through
 * the notifier. At does the range check for the setters and Select, which return
 * kInvalidPropertyValue for a missing tab and change nothing.
 */
#include "platform/tabstrip_model.h"

namespace platform {

namespace {
constexpr std::int32_t kInvalidPropertyValue = 380;
}

int TabStripModel::Add(const std::string& caption, const std::string& key) {
    tabs_.push_back({caption, key, {}});
    // The first tab becomes the selected one without a Selected notice or a click.
    if (selected_ == 0) selected_ = 1;
    notifier_.Raise({TabChange::Tabs, Count()});
    return Count();
}

const Tab* TabStripModel::At(int index) const {
    return index >= 1 && index <= Count() ? &tabs_[static_cast<std::size_t>(index) - 1] : nullptr;
}

int TabStripModel::IndexOf(const std::string& key) const {
    if (key.empty()) return 0;
    for (int i = 1; i <= Count(); ++i)
        if (tabs_[static_cast<std::size_t>(i) - 1].key == key) return i;
    return 0;
}

std::int32_t TabStripModel::SetCaption(int index, const std::string& caption) {
    if (!At(index)) return kInvalidPropertyValue;
    tabs_[static_cast<std::size_t>(index) - 1].caption = caption;
    notifier_.Raise({TabChange::Caption, index});
    return 0;
}

std::int32_t TabStripModel::SetTag(int index, const std::string& tag) {
    if (!At(index)) return kInvalidPropertyValue;
    tabs_[static_cast<std::size_t>(index) - 1].tag = tag;
    return 0;
}

// beforeClick may cancel, which still returns 0. By the time click runs, selected_ is already the
// new tab.
std::int32_t TabStripModel::Select(int index) {
    if (!At(index)) return kInvalidPropertyValue;
    if (index == selected_) return 0;
    bool cancel = false;
    if (beforeClick) beforeClick(cancel);
    if (cancel) return 0;
    selected_ = index;
    notifier_.Raise({TabChange::Selected, index});
    if (click) click();
    return 0;
}

}  // namespace platform
