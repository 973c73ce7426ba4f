// The About box: program and camera-driver versions, and a button that starts the
// system information program when the registry names one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace shell {

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
    std::string comments;  // the note on the component versions the build requires
};

// This build's version.
ProgramVersion ThisProgramVersion();

inline constexpr std::uint32_t kHKeyLocalMachine = 0x80000002u;
inline constexpr int kRegistryTextValue = 1;

// What the About box reaches outside itself.
class AboutBoxServices {
public:
    struct RegistryValue {
        std::string data;  // as stored, a trailing NUL included when there is one
        int type = 0;
    };
    virtual ~AboutBoxServices() = default;
    // The instrument library's string `stringId` into `text` (at most `length`
    // characters); answers its status.
    virtual std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t stringId,
                                    std::int32_t option) = 0;
    // A value under `root`\`keyName`; nothing when the key cannot be opened or the value read.
    virtual std::optional<RegistryValue> QueryRegistryValue(std::uint32_t root, const std::string& keyName,
                                                            const std::string& valueName) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // Starts a program by its path alone, with no shell in between; false when it cannot start.
    virtual bool StartProgram(const std::string& path) = 0;
    // The file names of this program and of the instrument library that answers
    // the camera-driver calls, as they stand on disk.
    virtual std::string ProgramFileName() = 0;
    virtual std::string InstrumentLibraryFileName() = 0;
    // The system's own description (operating system, toolkit, processor,
    // memory), one item a line; empty when none can be read.
    virtual std::string SystemInformation() = 0;
};

class frmAbout {
public:
    frmAbout(ProgramVersion version, AboutBoxServices& services);

    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click() { StartSysInfo(); }
    void StartSysInfo();
    bool GetKeyValue(std::uint32_t root, const std::string& keyName, const std::string& valueName,
                     std::string& value);

    // The controls.
    std::string Caption;
    std::string lblTitle;
    std::string lblVersion;
    std::string lblCameraDriver;
    std::string txtDescription;

    // Called when OK unloads the box.
    void SetOnUnload(std::function<void()> onUnload) { onUnload_ = std::move(onUnload); }

private:
    ProgramVersion version_;
    AboutBoxServices& services_;
    std::function<void()> onUnload_;
};

}  // namespace shell
