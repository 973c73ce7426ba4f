// Undo on every path out of a scope: a repaint switched back on, a busy pointer
// restored, a re-entry flag lowered, whether the body returns or throws.
#pragma once

#include <utility>

namespace common {

template <class Undo>
class ScopeExit {
public:
    explicit ScopeExit(Undo undo) : undo_(std::move(undo)) {}
    ~ScopeExit() { undo_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Undo undo_;
};

// Raises a flag for the scope and puts back what it held.
class FlagRaised {
public:
    explicit FlagRaised(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~FlagRaised() { flag_ = previous_; }
    FlagRaised(const FlagRaised&) = delete;
    FlagRaised& operator=(const FlagRaised&) = delete;

private:
    bool& flag_;
    bool previous_;
};

}  // namespace common
