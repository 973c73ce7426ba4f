// A temporary folder that is removed with its contents at the end of a test.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace platform::testing {

class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "parvex-test-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// An environment variable set (or, for a null value, unset) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// PARVEX_HOME pointed at a fresh temporary folder for the life of the object.
class ScopedHomeFolder {
public:
    ScopedHomeFolder() {
        if (const char* old = std::getenv("PARVEX_HOME")) {
            hadHome_ = true;
            oldHome_ = old;
        }
        ::setenv("PARVEX_HOME", folder_.path().c_str(), 1);
    }
    ~ScopedHomeFolder() {
        if (hadHome_)
            ::setenv("PARVEX_HOME", oldHome_.c_str(), 1);
        else
            ::unsetenv("PARVEX_HOME");
    }
    ScopedHomeFolder(const ScopedHomeFolder&) = delete;
    ScopedHomeFolder& operator=(const ScopedHomeFolder&) = delete;

    const TempFolder& folder() const { return folder_; }

private:
    TempFolder folder_;
    bool hadHome_ = false;
    std::string oldHome_;
};

// Every path under `root` (folders end in "/"), in the file system's bytes.
inline std::vector<std::string> Tree(const std::string& root) {
    std::vector<std::string> paths;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::string path = it->path().string().substr(root.size());
        if (it->is_directory()) path += "/";
        paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace platform::testing
