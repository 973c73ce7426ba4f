/*
 * Maps port indexes, counted from 0, to device paths and display names, and finds which port this
 * process holds open. The search compares the process's own open files in /proc/self/fd with the
 * resolved device paths, so no record of opened ports is kept; where that folder cannot be read,
 * no port counts as held.
 */
#include "platform/com_ports.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

namespace platform {

std::string ComPortDevice(int index) {
    static const char* const kDefaults[kComPortCount] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0",
                                                         "/dev/ttyUSB1"};
    if (index < 0 || index >= kComPortCount) return {};
    // Index 0 reads PARVEX_COM1. A variable that is set but empty still replaces the default.
    const std::string name = "PARVEX_COM" + std::to_string(index + 1);
    if (const char* value = std::getenv(name.c_str())) return value;
    return kDefaults[index];
}

int HeldComPort() {
    namespace fs = std::filesystem;
    std::error_code error;
    // What the process's open files lead to (a port's path may be a link to its device).
    std::set<fs::path> held;
    for (fs::directory_iterator file("/proc/self/fd", error), end; !error && file != end;
         file.increment(error)) {
        std::error_code readError;
        const fs::path target = fs::read_symlink(file->path(), readError);
        // Pipes and sockets lead to names such as "pipe:[123]", which are not absolute and drop
        // out.
        if (!readError && target.is_absolute()) held.insert(target);
    }
    for (int index = 0; index < kComPortCount; ++index) {
        std::error_code pathError;
        // Fails for a device that does not exist, which skips that port.
        const fs::path device = fs::canonical(ComPortDevice(index), pathError);
        if (!pathError && held.count(device) != 0) return index;
    }
    return -1;
}

std::string HeldComPortDevice() {
    const int index = HeldComPort();
    if (index < 0) return {};
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(ComPortDevice(index), error);
    return error ? std::string() : device.string();
}

std::string ComPortName(int index) {
    if (index < 0 || index >= kComPortCount) return {};
    return "COM" + std::to_string(index + 1);
}

}  // namespace platform
