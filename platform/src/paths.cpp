#include "platform/paths.h"

#include "platform/files.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform::paths {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string homeFolder() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    if (passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
    return "/tmp";
}

}  // namespace

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string ProgramFolder() {
    std::string home = env("PARVEX_HOME");
    if (!home.empty()) return home;
    std::string data = env("XDG_DATA_HOME");
    if (data.empty()) data = Join(homeFolder(), ".local/share");
    return Join(data, "Parvex");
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
std::string DiagnosticsFile() {
    return Join(ProgramFolder(), "ParvexDiags.txt");
}
std::string RegistryFile() {
    return Join(ProgramFolder(), "registry.ini");
}

std::string TempFolder() {
    return Join(ProgramFolder(), "Temp");
}

int EnsureProgramFolder() {
    const std::string root = ProgramFolder();
    const std::vector<std::string> folders = {"", "Ini", "User1", "Diags", "Report Templates"};
    for (const auto& sub : folders) {
        std::string dir = sub.empty() ? root : Join(root, sub);
        // A folder made empty beforehand (PARVEX_HOME pointed at a new folder) is new too.
        std::error_code ec;
        const bool emptyRoot = sub.empty() && files::IsDirectory(dir) && std::filesystem::is_empty(dir, ec);
        if (files::IsDirectory(dir) && !emptyRoot) continue;
        if (int e = files::CreateDirectories(dir)) return e;
        if (sub.empty()) {
            // The program folder's own files (the marker bitmaps) come with it.
            for (const auto& f : DefaultFiles()) {
                if (f.relativePath.find('/') != std::string::npos) continue;
                if (int e = files::WriteFileAtomic(Join(root, f.relativePath), f.content)) return e;
            }
            continue;
        }
        for (const auto& f : DefaultFiles()) {
            if (f.relativePath.rfind(sub + "/", 0) != 0) continue;
            std::string target = Join(root, f.relativePath);
            if (files::Exists(target)) continue;
            auto slash = target.find_last_of('/');
            if (int e = files::CreateDirectories(target.substr(0, slash))) return e;
            if (int e = files::WriteFileAtomic(target, f.content)) return e;
        }
    }
    return 0;
}

}  // namespace platform::paths
