// The one change-notice type of control models, form states and their views: any
// number of handlers, called in the order they were connected, inside the call
// that raised the event. Handlers may take arguments by reference (a cancel flag)
// so that what they change reaches the code that raised it; every handler sees
// the arguments as they were given (none is moved away from the next one).
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Answers an id for Disconnect.
    int Connect(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void Disconnect(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    bool Connected() const { return !handlers_.empty(); }

    // A handler disconnected by an earlier one during the same raise is not called.
    void Raise(Args... args) const {
        std::vector<int> ids;
        ids.reserve(handlers_.size());
        for (const auto& e : handlers_) ids.push_back(e.id);
        for (int id : ids) {
            for (const auto& e : handlers_) {
                if (e.id != id) continue;
                Handler h = e.handler;  // the handler may disconnect itself
                h(args...);
                break;
            }
        }
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

}  // namespace platform
