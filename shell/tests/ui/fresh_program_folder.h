// A new, empty program folder for one test of the assembled program, prepared as
// the program's main prepares it; the folder of before comes back afterwards.
#pragma once

#include "kessrin/api.h"
#include "platform/paths.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace shell::testing {

class FreshProgramFolder {
public:
    FreshProgramFolder() {
        if (const char* home = std::getenv("PARVEX_HOME")) previous_ = home;
        root_ = (std::filesystem::temp_directory_path() / "parvex-home-XXXXXX").string();
        if (!::mkdtemp(root_.data())) root_.clear();
        ::setenv("PARVEX_HOME", (root_ + "/Parvex").c_str(), 1);
        status = platform::paths::EnsureProgramFolder();
        // Documents an earlier program of this test process left open in the instrument
        // library would be taken for this folder's files of the same name.
        for (std::int16_t handle = 1; handle <= 64; ++handle) kessrin::Kessrin().TcbCloseBuffer(handle);
    }
    ~FreshProgramFolder() {
        if (previous_.empty())
            ::unsetenv("PARVEX_HOME");
        else
            ::setenv("PARVEX_HOME", previous_.c_str(), 1);
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    FreshProgramFolder(const FreshProgramFolder&) = delete;
    FreshProgramFolder& operator=(const FreshProgramFolder&) = delete;
    int status = 0;

private:
    std::string previous_;
    std::string root_;
};

}  // namespace shell::testing
