// The program-wide hourglass on Qt: one override cursor over every window, set
// once however often it is asked for and taken away by one call.
#pragma once

#include "common/busy_pointer.h"

namespace common::ui {

class WaitCursor final : public BusyPointer {
public:
    WaitCursor() = default;
    ~WaitCursor() override;
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void ShowBusy(bool busy) override;
    bool Shown() const { return shown_; }

private:
    bool shown_ = false;
};

}  // namespace common::ui
