// A collection of values under text keys that enumerates in the order the keys were
// added (a sheet of wells lists A2 before A10), with exact, case-sensitive keys.
// Adding a key twice and looking up a missing key fail like the platform's
// collection did: 457 and 5, raised for the caller's trap.
#pragma once

#include "common/failure.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace common {

inline constexpr std::int32_t kKeyAlreadyInCollection = 457;

template <class T>
class KeyedCollection {
public:
    using Entry = std::pair<std::string, T>;

    void Add(const std::string& key, T value) {
        if (index_.contains(key)) {
            Raise(kKeyAlreadyInCollection, "KeyedCollection",
                  "This key is already associated with an element of this collection");
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    bool Contains(const std::string& key) const { return index_.contains(key); }
    // nullptr when the key is missing.
    const T* Find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    T* Find(const std::string& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const T& Item(const std::string& key) const {
        const T* found = Find(key);
        if (found == nullptr) RaiseRunTime(5, "KeyedCollection");
        return *found;
    }
    // Replaces the value of a present key in place (its position stays), else adds it.
    void Set(const std::string& key, T value) {
        if (T* found = Find(key)) {
            *found = std::move(value);
        } else {
            Add(key, std::move(value));
        }
    }
    // False when the key was missing.
    bool Remove(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
        index_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
        return true;
    }
    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        keys.reserve(entries_.size());
        for (const Entry& e : entries_) keys.push_back(e.first);
        return keys;
    }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace common
