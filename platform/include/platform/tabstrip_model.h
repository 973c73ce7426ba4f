// The tab strip without a display: tabs numbered from 1 with caption, key and tag,
// one selected tab. Selecting a tab, by the user or by code, raises beforeClick
// (which may cancel) and then click, as the control did.
#pragma once

#include "platform/event.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Tab {
    std::string caption;
    std::string key;
    std::string tag;
};

struct TabChange {
    enum Kind { Tabs, Caption, Selected };
    Kind kind = Tabs;
    int index = 0;
};

class TabStripModel {
public:
    int Count() const { return static_cast<int>(tabs_.size()); }
    // Adds a tab at the end; answers its index. The first tab added becomes selected
    // (without events: nothing was selected to leave).
    int Add(const std::string& caption, const std::string& key = "");
    const Tab* At(int index) const;
    int IndexOf(const std::string& key) const;  // 0 when none
    // 0, or 380 for an index outside 1..Count.
    std::int32_t SetCaption(int index, const std::string& caption);
    std::int32_t SetTag(int index, const std::string& tag);

    int SelectedIndex() const { return selected_; }
    // Selects a tab: beforeClick, then (unless cancelled) the change and click. The
    // tab already selected raises nothing. Answers 0, 380 for a bad index, or 0 with
    // the selection unchanged when beforeClick cancelled (see SelectedIndex).
    std::int32_t Select(int index);
    void UserSelect(int index) { Select(index); }

    std::function<void(bool& cancel)> beforeClick;
    std::function<void()> click;

    using Listener = Event<const TabChange&>::Handler;
    int Subscribe(Listener listener) { return notifier_.Connect(std::move(listener)); }
    void Unsubscribe(int id) { notifier_.Disconnect(id); }

private:
    std::vector<Tab> tabs_;
    int selected_ = 0;
    Event<const TabChange&> notifier_;
};

}  // namespace platform
