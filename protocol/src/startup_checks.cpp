#include "protocol/startup_checks.h"

#include "common/failure.h"
#include "common/messages.h"
#include "kessrin/api.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace protocol::modTOPcolUtils {

namespace {

bool& peloIniMissing() {
    static bool missing = false;
    return missing;
}

// The files a run needs, in the order they are checked, and the number each
// answers when it does not open.
struct IniFile {
    const char* path;
    std::int32_t missingStatus;
    bool clearReadOnly;
};

constexpr IniFile kRunFiles[] = {
    {kMask96Ini, 1238, true}, {kRmeIni, 1241, true},  {kGradientIni, 1284, false},
    {kPeloIni, 1244, true},   {kRuxoIni, 1247, true},
};
constexpr IniFile kFactor96 = {kFactor96Ini, 1250, true};

std::int32_t MissingStatus(const std::string& path) {
    for (const IniFile& file : kRunFiles)
        if (path == file.path) return file.missingStatus;
    if (path == kFactor96.path) return kFactor96.missingStatus;
    return kStatusCannotOpen;
}

// The program folder's file for a path written with either separator.
std::string ProgramFile(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    return platform::files::ResolveCaseInsensitive(
        platform::paths::Join(platform::paths::ProgramFolder(), path));
}

// Opens the file for reading and closes it again; a folder of that name is no file.
bool opensForReading(const std::string& path) {
    int fd = ::open(platform::files::SystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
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

std::int32_t CheckIniFile(const std::string& path, bool clearReadOnly) {
    const std::string file = ProgramFile(path);
    if (!opensForReading(file)) return MissingStatus(path);
    if (clearReadOnly && platform::files::IsReadOnly(file) && platform::files::SetReadOnly(file, false) != 0)
        return MissingStatus(path);
    return 0;
}

std::int32_t VerifyIniFiles(bool showError) {
    return common::Trapped(" VerifyIniFiles", [&]() -> std::int32_t {
        std::int32_t result = 0;
        for (const IniFile& file : kRunFiles) {
            const std::int32_t status = CheckIniFile(file.path, file.clearReadOnly);
            if (status == 0) continue;
            if (std::string_view(file.path) == kPeloIni) peloIniMissing() = true;
            // The instrument library runs on its defaults without Ruxo.ini: say so, go on.
            if (std::string_view(file.path) == kRuxoIni) {
                common::modTCUtilities::ShowErrorMessage(status);
                continue;
            }
            result = status;
            if (!showError) return result;
            common::modTCUtilities::ShowErrorMessage(status);
        }
        return result;
    });
}

std::int32_t VerifyIniFilesForRun(std::string& message) {
    return common::Trapped(" VerifyIniFilesForRun", [&]() -> std::int32_t {
        if (IsPeloIniMissing()) {
            message =
                " Unable to run - Pelo.ini is missing.  Restore Pelo.ini to the INI directory and restart "
                "Parvex.";
            return kStatusCannotOpen;
        }
        const std::int32_t status = VerifyIniFiles(false);
        // Name the file that failed rather than a fixed list of candidates.
        if (status != 0)
            message =
                "Unable to run - missing ini file.  " + common::modTCUtilities::GetErrorMessageText(status);
        return status;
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
