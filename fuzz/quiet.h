// What every target shares: a program folder of its own, a user interface and a
// diagnostics log that keep nothing (a long run would otherwise grow them without
// end), and a scratch file for readers that take a path.
#pragma once

#include "common/diagnostics.h"
#include "platform/ui_service.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace parvex_fuzz {

// Answers as the recording stand-in does (the default button), then forgets.
class DiscardingUi final : public platform::RecordingUi {
public:
    int MsgBox(const std::string& text, int style, const std::string& title) override {
        int answer = RecordingUi::MsgBox(text, style, title);
        boxes.clear();
        return answer;
    }
    void ErrorBarMessage(const std::string&, int, bool) override {}
    void Beep() override {}
};

class DiscardingDiagnostics final : public common::DiagnosticsSink {
public:
    void AddString(const std::string&) override {}
    void Flush() override {}
};

// A fresh program folder for the process; installs the quiet services once.
inline const std::string& Home() {
    static const std::string home = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "parvex-fuzz-XXXXXX").string();
        std::string dir = ::mkdtemp(tmpl.data());
        ::setenv("PARVEX_HOME", dir.c_str(), 1);
        static DiscardingUi ui;
        static DiscardingDiagnostics sink;
        platform::SetUi(&ui);
        common::SetDiagnostics(&sink);
        return dir;
    }();
    return home;
}

// Writes the input to `name` in the program folder and answers its path.
inline std::string WriteScratch(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::string path = Home() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

// A broken promise of a reader is a finding: stop here so the input is kept.
inline void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

}  // namespace parvex_fuzz
