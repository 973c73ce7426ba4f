/*
 * Fills the About box's text fields and starts the system information program. The constructor
 * sets a camera-driver label without a number, and Form_Load writes the rest once the services can
 * answer. StartSysInfo tries two registry locations through GetKeyValue, then falls back to the
 * system's own description, and last to a message that nothing is available.
 */
#include "frmAbout.h"

#include "platform/paths.h"
#include "platform/ui_service.h"

#include <string>

#ifndef PARVEX_VERSION_MAJOR
// Only the major macro is tested, so a build that defines it must define the other two as well.
#define PARVEX_VERSION_MAJOR 0
#define PARVEX_VERSION_MINOR 0
#define PARVEX_VERSION_PATCH 0
#endif

namespace shell {

namespace {
constexpr const char* kTitle = "Parvex";
constexpr const char* kVersionLabel = "    Version:";
}  // namespace

ProgramVersion ThisProgramVersion() {
    return {PARVEX_VERSION_MAJOR, PARVEX_VERSION_MINOR, PARVEX_VERSION_PATCH,
            "Requires remote 2.0.0.7 or later (2.0.0.46 or later with the emulating Kessrin), "
            "Kessrin 1.0.0.210 or later and instrument firmware 2.032 or later."};
}

frmAbout::frmAbout(ProgramVersion version, AboutBoxServices& services)
    : version_(std::move(version)), services_(services) {
    lblCameraDriver = services_.InstrumentLibraryFileName() + kVersionLabel;
}

void frmAbout::Form_Load() {
    Caption = std::string("About ") + kTitle;
    lblVersion = services_.ProgramFileName() + kVersionLabel + " " + std::to_string(version_.major) + "." +
                 std::to_string(version_.minor) + "." + std::to_string(version_.revision);
    lblTitle = kTitle;
    txtDescription = version_.comments;
    std::string text;
    // On a nonzero status the constructor's label stays, ending at "Version:" with no number.
    if (services_.LoadString(text, 25, 4, 0) != 0) return;
    lblCameraDriver = services_.InstrumentLibraryFileName() + kVersionLabel + " " + text;
}

void frmAbout::cmdOK_Click() {
    if (onUnload_) onUnload_();
}

void frmAbout::StartSysInfo() {
    bool started = false;
    try {
        std::string value;
        // GetKeyValue also answers true for an empty or non-text value, leaving `value` empty. The
        // second location is therefore consulted only when the first lookup itself fails, not when
        // it yields nothing to start.
        if (GetKeyValue(kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", value)) {
            started = !value.empty() && services_.StartProgram(value);
        } else if (GetKeyValue(kHKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO",
                               value)) {
            std::string program = platform::paths::Join(value, "MSINFO32.EXE");
            if (services_.FileExists(program)) started = services_.StartProgram(program);
        }
    } catch (...) {
        started = false;
    }
    if (started) return;
    // Without a registered program the system's own description is shown.
    std::string information;
    try {
        information = services_.SystemInformation();
    } catch (...) {
        information.clear();
    }
    if (!information.empty()) {
        platform::Ui().MsgBox(information, platform::mb::OKOnly, "System Information");
        return;
    }
    platform::Ui().MsgBox("System Information Is Unavailable At This Time", platform::mb::OKOnly);
}

bool frmAbout::GetKeyValue(std::uint32_t root, const std::string& keyName, const std::string& valueName,
                           std::string& value) {
    value.clear();
    auto found = services_.QueryRegistryValue(root, keyName, valueName);
    // The limit below counts a trailing NUL: 1024 characters ending in NUL pass and give 1023
    // characters of text.
    if (!found) return false;
    // The value is read into a buffer of 1024 characters; a longer one does not fit.
    if (found->data.size() > 1024) return false;
    std::string data = found->data;
    if (!data.empty() && data.back() == '\0') data.pop_back();
    // Only a text value names a usable path.
    if (found->type == kRegistryTextValue) value = data;
    return true;
}

}  // namespace shell
