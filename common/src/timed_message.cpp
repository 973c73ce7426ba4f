/*
 * Shows a message together with a running timer, and hides it again by stopping the timer and
 * clearing the text.
 */
#include "common/timed_message.h"

namespace common {

frmDataAnalyst::frmDataAnalyst() {
    tmrMessageBox.Timer.Connect([this] { tmrMessageBox_Timer(); });
}

void frmDataAnalyst::MsgBoxTimed(const std::string& text, std::int16_t seconds) {
    // In 32 bits: a message of more than 32 seconds must still show.
    const std::int32_t interval = static_cast<std::int32_t>(seconds) * 1000;
    // A negative time is ignored, and a message already on show stays with its timer.
    if (interval < 0) return;
    tmrMessageBox.SetInterval(interval);
    tmrMessageBox.SetEnabled(true);
    labelText_ = text;
    labelVisible_ = true;
    visible_ = true;
    StateChanged.Raise();
}

void frmDataAnalyst::closeMessage() {
    tmrMessageBox.SetEnabled(false);
    labelText_.clear();
    labelVisible_ = false;
    visible_ = false;
    StateChanged.Raise();
}

}  // namespace common
