// Change notices from a control model to its views: listeners are called in the
// order they subscribed, inside the call that made the change.
#pragma once

#include <functional>
#include <map>
#include <vector>

namespace platform {

template <class Change>
class Notifier {
public:
    using Listener = std::function<void(const Change&)>;

    int Subscribe(Listener listener) {
        int id = next_++;
        listeners_[id] = std::move(listener);
        return id;
    }
    void Unsubscribe(int id) { listeners_.erase(id); }

    void Notify(const Change& change) {
        // A listener may unsubscribe (itself or another) while being told.
        std::vector<int> ids;
        ids.reserve(listeners_.size());
        for (const auto& entry : listeners_) ids.push_back(entry.first);
        for (int id : ids) {
            auto it = listeners_.find(id);
            if (it != listeners_.end()) it->second(change);
        }
    }

private:
    std::map<int, Listener> listeners_;
    int next_ = 1;
};

}  // namespace platform
