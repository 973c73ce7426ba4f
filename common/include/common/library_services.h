// The instrument library's answers the core services read: its version and
// time texts and its emulation mode. The program binds them to the library at
// start-up; the stand-in answers 1000 (no library object).
#pragma once

#include "common/roles.h"

#include <cstdint>
#include <string>

namespace common {

class LibraryServices {
public:
    virtual ~LibraryServices() = default;
    // Text `id` of the library (4 camera library, 5 the time text of `option`,
    // 6 remote, 7 program, 8 firmware, 9 library version), at most `length` characters.
    virtual std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t id,
                                    std::int32_t option) = 0;
    // The emulation mode; the bit of value 2 means an emulated instrument.
    virtual std::int32_t QueryEmulationMode(std::int32_t& mode) = 0;
};

// No library object bound: no text, no mode, and 1000 for every call.
class NoLibraryServices final : public LibraryServices, public NullRole {
public:
    std::int32_t LoadString(std::string& text, std::int32_t, std::int32_t, std::int32_t) override {
        text.clear();
        return 1000;
    }
    std::int32_t QueryEmulationMode(std::int32_t& mode) override {
        mode = 0;
        return 1000;
    }
};

LibraryServices& Library();
// Installs `services` (not owned); nullptr goes back to the stand-in. Answers the previous one.
LibraryServices* SetLibrary(LibraryServices* services);

namespace modTOBufferMngr {
// Reads library text `id` (at most `length` characters); a raised failure is
// reported as "LoadString" and its number answered.
std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t id, std::int32_t option);
}  // namespace modTOBufferMngr

}  // namespace common
