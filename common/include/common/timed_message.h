// The hidden "Data Analysis" window and its timed advisory message: a text that
// closes itself after some seconds, or at once with "OK".
#pragma once

#include "common/timer_model.h"
#include "platform/event.h"

#include <cstdint>
#include <string>

namespace common {

class frmDataAnalyst {
public:
    static constexpr const char* kCaption = "Data Analysis";

    frmDataAnalyst();

    // Shows text for `seconds`; a second call while one shows replaces the text and
    // starts the time again. A negative time shows nothing.
    void MsgBoxTimed(const std::string& text, std::int16_t seconds);

    void pbOK_Click() { closeMessage(); }
    void tmrMessageBox_Timer() { closeMessage(); }
    void Form_Unload() { tmrMessageBox.SetEnabled(false); }

    bool Visible() const { return visible_; }
    const std::string& MessageText() const { return labelText_; }
    bool MessageVisible() const { return labelVisible_; }

    TimerModel tmrMessageBox;
    platform::Event<> StateChanged;  // window, label or text, for the view

private:
    void closeMessage();

    bool visible_ = false;
    bool labelVisible_ = false;
    std::string labelText_ = "Timed messages appear here.";
};

}  // namespace common
