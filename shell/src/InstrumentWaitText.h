// What the status bar says while a call to the instrument waits.
#pragma once

#include "platform/com_ports.h"

#include <string>

namespace shell {

// "Waiting for the instrument on COM1..." for port index 0; without the port when
// none is known (-1).
inline std::string InstrumentWaitText(int portIndex) {
    const std::string port = platform::ComPortName(portIndex);
    return port.empty() ? "Waiting for the instrument..." : "Waiting for the instrument on " + port + "...";
}

}  // namespace shell
