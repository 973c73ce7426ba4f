// What the amplification window asks of the windows around it. Each role is bound
// in the program's composition root; the "No..." classes are the explicit
// stand-ins for a program (or a test) in which that window does not exist.
#pragma once

#include <cstdint>
#include <string>

namespace amplification {

// Row 1 of the analysis-settings grid, whose texts the status bar shows.
class SettingsGridTexts {
public:
    virtual ~SettingsGridTexts() = default;
    virtual std::string SettingsGridText(std::int32_t column) = 0;
};

class NoSettingsGridTexts final : public SettingsGridTexts {
public:
    std::string SettingsGridText(std::int32_t) override { return {}; }
};

}  // namespace amplification
