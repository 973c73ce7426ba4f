// The program-wide hourglass on Qt: one override cursor over every window, set
// once however often it is asked for and taken away by one call. A window that
// waits for the user (a message box, a file or other modal dialog) shows the
// normal arrow: the hourglass steps aside while one is on screen and comes back
// when the last one closes, if the program is still busy.
#pragma once

#include "common/busy_pointer.h"

#include <QObject>

#include <vector>

namespace common::ui {

class WaitCursor final : public QObject, public BusyPointer {
public:
    WaitCursor();
    ~WaitCursor() override;
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void ShowBusy(bool busy) override;
    // The program asked for the hourglass (it may be stepping aside for a box).
    bool Shown() const { return shown_; }
    // The hourglass is on screen: busy, and no window waits for the user.
    bool Applied() const { return applied_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void forget(QObject* window);

    bool shown_ = false;
    bool applied_ = false;
    // The modal windows on screen (not dereferenced: each leaves at its hide or end).
    std::vector<QObject*> waiting_;
};

}  // namespace common::ui
