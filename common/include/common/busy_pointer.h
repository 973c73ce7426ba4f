// The program-wide busy pointer. One owner sets it: the hourglass over every
// window while a long operation runs, the normal pointer again at its end.
#pragma once

#include "common/roles.h"

namespace common {

class BusyPointer {
public:
    virtual ~BusyPointer() = default;
    // True shows the hourglass over the whole program; false takes it away, however
    // often it was asked for.
    virtual void ShowBusy(bool busy) = 0;
};

// The hourglass for the life of a scope: shown at its start and taken away at its
// end, however the scope ends.
class BusyScope {
public:
    explicit BusyScope(BusyPointer& pointer) : pointer_(pointer) { pointer_.ShowBusy(true); }
    ~BusyScope() { pointer_.ShowBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyPointer& pointer_;
};

// No display: nothing to show.
class NoBusyPointer final : public BusyPointer, public NullRole {
public:
    void ShowBusy(bool) override {}
};

}  // namespace common
