// The serial ports COM1 to COM4 and the devices that stand for them.
#pragma once

#include <string>

namespace platform {

inline constexpr int kComPortCount = 4;

// The device path of COM<index + 1>: PARVEX_COM1 .. PARVEX_COM4, else the usual
// serial devices. Empty for an index with no device.
std::string ComPortDevice(int index);

// The index (0 = COM1) of the port whose device this process holds open, -1 when
// it holds none; the lowest when it holds several.
int HeldComPort();

// The device (links resolved) of the port this process holds open; empty when none.
std::string HeldComPortDevice();

// "COM1" for index 0; empty for an index with no port.
std::string ComPortName(int index);

}  // namespace platform
