// The small progress window shown during long recomputations and data loads.
#pragma once

#include "platform/event.h"

namespace common {

class frmProgressBar {
public:
    static constexpr const char* kCaption = "Operation: Percent Complete";

    // Callers show it modeless, update it with each new percentage, then update it
    // with 0 and hide it. It keeps its value while hidden.
    void Show() { setVisible(true); }
    void Hide() { setVisible(false); }
    bool Visible() const { return visible_; }
    // When shown: back to 0 and hidden.
    void Close() {
        if (!visible_) return;
        UpdateProgressIndicator(0);
        Hide();
    }

    // Moves the bar forward only; 0 resets it. Ignored while hidden, and for a value
    // outside 0..100, which the bar cannot show.
    void UpdateProgressIndicator(int percent);
    float Value() const { return value_; }

    // Over the other windows when shown.
    void BringToFront() {
        if (visible_) BroughtToFront.Raise();
    }

    platform::Event<> StateChanged;  // visibility or value, for the view
    platform::Event<> BroughtToFront;

private:
    void setVisible(bool visible) {
        visible_ = visible;
        StateChanged.Raise();
    }

    bool visible_ = false;
    float value_ = 0.0f;
};

}  // namespace common
