#include "protocol/startup_checks.h"

#include "common/failure.h"
#include "common/messages.h"
#include "kessrin/api.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace protocol::modTOPcolUtils {

namespace {

bool& peloIniMissing() {
    static bool missing = false;
    return missing;
}

struct IniCheck {
    const char* name;
    std::int32_t missingStatus;
    bool clearReadOnly;
};

constexpr IniCheck kChecks[] = {
    {"Mask96.ini", 1238, true}, {"RME.ini", 1241, true},  {"Gradient.ini", 1284, false},
    {"Pelo.ini", 1244, true},   {"Ruxo.ini", 1247, true},
};
constexpr std::size_t kRuxoIndex = 4;
constexpr std::size_t kPeloIndex = 3;

// Opens the file for reading and closes it again; a folder of that name is no file.
bool opensForReading(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

}  // namespace

std::int32_t SetApplicationPath(bool showError) {
    return common::Trapped(" SetApplicationPath", [&]() -> std::int32_t {
        auto set = kessrin::Kessrin().TcsSetApplicationPath;
        if (!set) common::RaiseRunTime(5, " SetApplicationPath");
        const std::string folder = platform::paths::ProgramFolder();
        std::int32_t status = set(folder.c_str());
        if (status != 0 && showError) common::modTCUtilities::ShowErrorMessage(status);
        return status;
    });
}

std::int32_t VerifyIniFiles(bool showError) {
    return common::Trapped(" VerifyIniFiles", [&]() -> std::int32_t {
        std::int32_t result = 0;
        for (std::size_t i = 0; i < std::size(kChecks); ++i) {
            const IniCheck& check = kChecks[i];
            const std::string path = platform::files::ResolveCaseInsensitive(
                platform::paths::Join(platform::paths::IniFolder(), check.name));
            if (opensForReading(path)) {
                if (check.clearReadOnly && platform::files::IsReadOnly(path)) {
                    platform::files::SetReadOnly(path, false);
                }
                continue;
            }
            if (i == kPeloIndex) peloIniMissing() = true;
            if (showError || i == kRuxoIndex) common::modTCUtilities::ShowErrorMessage(check.missingStatus);
            if (i == kRuxoIndex) continue;
            result = check.missingStatus;
            if (!showError) return result;
        }
        return result;
    });
}

bool IsPeloIniMissing() {
    return peloIniMissing();
}

void ResetPeloIniMissingForTesting() {
    peloIniMissing() = false;
}

std::int32_t LoadRunIniValues(bool showError) {
    return common::Trapped("LoadRunIniValues", [&]() -> std::int32_t {
        auto prepare = kessrin::Kessrin().TcdPrepareForRun;
        if (!prepare) common::RaiseRunTime(5, "LoadRunIniValues");
        // Handle -1 for the plate setup: no buffers, only the run settings are read.
        std::int32_t status = prepare(0, -1);
        if (status != 0 && showError) common::modTCUtilities::ShowErrorMessage(status);
        return status;
    });
}

}  // namespace protocol::modTOPcolUtils
