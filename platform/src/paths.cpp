#include "platform/paths.h"

#include "platform/cp1252.h"
#include "platform/emulated_optics.h"
#include "platform/files.h"
#include "platform/first_start.h"
#include "platform/ini.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace platform::paths {

namespace {

// The environment's own bytes: they name folders of the file system.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : std::string();
}

std::string homeFolder() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    if (passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
    return "/tmp";
}

// The working folder the program started in, taken once: a relative program
// folder is that folder's, whatever the process does later.
const std::filesystem::path& StartFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        std::filesystem::path start = std::filesystem::current_path(error);
        return error ? std::filesystem::path() : start;
    }();
    return folder;
}

// A relative folder ("lab1", "./lab1/") as the absolute one it names from the start
// folder, so that every later use (the Library's "..", the file dialogs) goes up from
// it; an absolute one byte for byte.
std::string Absolute(const std::string& folder) {
    if (folder.empty() || folder.front() == '/' || StartFolder().empty()) return folder;
    std::filesystem::path path = (StartFolder() / folder).lexically_normal();
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    return path.string();
}

bool pathOnDisk(const std::string& systemPath) {
    struct stat st {};
    return ::lstat(systemPath.c_str(), &st) == 0;
}

}  // namespace

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string ProgramFolderOnSystem() {
    std::string home = env("PARVEX_HOME");
    if (!home.empty()) return Absolute(home);
    std::string data = env("XDG_DATA_HOME");
    if (data.empty()) data = Join(homeFolder(), ".local/share");
    return Absolute(Join(data, "Parvex"));
}

std::string ProgramFolder() {
    return files::FromSystemPath(ProgramFolderOnSystem());
}

bool ProgramFolderHeld() {
    const std::string system = ProgramFolderOnSystem();
    std::string text;
    if (cp1252::FromUtf8(system, text) != cp1252::Decoded::Exact) return false;
    // A folder under an older save's single bytes of the same name stands in for it
    // only until it is made.
    return files::SystemPath(text) == system || !pathOnDisk(system);
}

int MakeProgramFolder() {
    if (!ProgramFolderHeld()) return kProgramFolderNotHeld;
    std::error_code error;
    std::filesystem::create_directories(ProgramFolderOnSystem(), error);
    return error ? error.value() : 0;
}

std::string IniFolder() {
    return Join(ProgramFolder(), "Ini");
}
std::string UserFolder() {
    return Join(ProgramFolder(), "User1");
}
std::string DiagsFolder() {
    return Join(ProgramFolder(), "Diags");
}
std::string ReportTemplatesFolder() {
    return Join(ProgramFolder(), "Report Templates");
}
std::string ReportFilesFolder() {
    return Join(UserFolder(), "Report Files");
}

std::string PrintoutName(const std::string& source, const std::string& kind) {
    std::string name = source.substr(source.find_last_of("/\\") + 1);
    // "quant.odm" and "quant.psm" are told apart by the kind, never by the extension.
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    if (name.empty()) name = "Untitled";
    return kind.empty() ? name : name + " " + kind;
}

std::string DiagnosticsFile() {
    return Join(ProgramFolder(), "ParvexDiags.txt");
}
std::string RegistryFile() {
    return Join(ProgramFolder(), "registry.ini");
}

std::string TempFolder() {
    return Join(ProgramFolder(), "Temp");
}

namespace {

// A file of the folder under any spelling of its name counts as present.
bool Present(const std::string& path) {
    return files::Exists(files::ResolveCaseInsensitive(path));
}

std::string WellName(int well) {
    return std::string(1, static_cast<char>('A' + well / 12)) + std::to_string(well % 12 + 1);
}

// A well factor as the collection writes it: four decimals.
std::string Fixed4(float value) {
    char text[64];
    const auto r =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 4);
    return std::string(text, r.ptr);
}

}  // namespace

std::array<float, 96> EmulatedCollectionWellFactors() {
    // What the collection makes of the shipped plate, one dye in all 96 wells read as
    // the first dye layer: each well's reading over the mean reading of the plate.
    std::array<double, 96> reading{};
    double sum = 0.0;
    for (int well = 0; well < 96; ++well) {
        reading[static_cast<std::size_t>(well)] =
            emulated::kWellFactorProfile[static_cast<std::size_t>(well / 12)][0];
        sum += reading[static_cast<std::size_t>(well)];
    }
    const double mean = sum / 96.0;
    std::array<float, 96> factors{};
    for (std::size_t well = 0; well < factors.size(); ++well)
        factors[well] = static_cast<float>(reading[well] / mean);
    return factors;
}

std::string FirstStartPersistentWellFactors(const std::string& responseMatrix, std::time_t now) {
    // Every filter pair the response matrix knows, once, in file order.
    const ini::IniText rme(responseMatrix);
    std::vector<std::string> pairs;
    for (const auto& dye : rme.sections()) {
        for (const auto& entry : rme.entries(dye)) {
            const std::string& key = entry.first;
            if (key.find("_!_") == std::string::npos) continue;
            if (std::find(pairs.begin(), pairs.end(), key) == pairs.end()) pairs.push_back(key);
        }
    }
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[16] = {};
    std::strftime(date, sizeof date, "%m/%d/%y", &local);
    // Every pair reads a plate of its own dye as the collection's pair does: a
    // plate of one dye reads evenly through any of them.
    const std::array<float, 96> factors = EmulatedCollectionWellFactors();
    ini::IniText pwf;
    pwf.set("Identification", "IniFileType", "PWF");
    for (const auto& pair : pairs) {
        pwf.set(pair, "Date", date);
        for (int well = 0; well < 96; ++well)
            pwf.set(pair, WellName(well), Fixed4(factors[static_cast<std::size_t>(well)]));
    }
    return pwf.text();
}

int EnsureProgramFolder() {
    if (int e = MakeProgramFolder()) return e;
    const std::string root = ProgramFolder();
    for (const char* sub : {"Ini", "User1", "Diags", "Report Templates"}) {
        if (int e = files::CreateDirectories(Join(root, sub))) return e;
    }
    // Each default on its own: whatever else the folder holds (the serial link's
    // log is written before the program starts), a missing default is written
    // and a file of the user's is never replaced.
    for (const auto& f : DefaultFiles()) {
        const std::string target = Join(root, f.relativePath);
        if (Present(target)) continue;
        if (int e = files::CreateDirectories(target.substr(0, target.find_last_of('/')))) return e;
        if (int e = files::WriteFileAtomic(target, f.content)) return e;
    }
    // The emulated camera's persistent well factors, dated the day they are
    // written: they expire like collected ones.
    const std::string pwf = Join(IniFolder(), kFirstStartPWFFile);
    if (!Present(pwf)) {
        std::string rme;
        files::ReadWholeFile(files::ResolveCaseInsensitive(Join(IniFolder(), "RME.ini")), rme);
        if (int e = files::WriteFileAtomic(pwf, FirstStartPersistentWellFactors(rme, std::time(nullptr))))
            return e;
    }
    return 0;
}

}  // namespace platform::paths
