// What the user does to the program, as the waits that hold the window thread tell
// it from the program's own events: they drop it rather than act on it later.
#pragma once

class QEvent;

namespace platform::qt {

// A click, a key, the wheel, a window closed or left by the user.
bool IsUserInput(const QEvent& event);

}  // namespace platform::qt
