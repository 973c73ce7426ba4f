// The diagnostics file is bounded: a write that would take it past its size
// first moves it aside as the previous file, so runs cannot fill the disk.
#include "../../platform/tests/test_folder.h"
#include "common/diagnostics_log.h"
#include "platform/clock.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace common;

namespace {

std::string FileText(const std::string& path) {
    std::string text;
    platform::files::ReadWholeFile(path, text);
    return text;
}

std::uintmax_t SizeOf(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

}  // namespace

TEST(DiagnosticsRotation, TheFileRotatesAtItsSizeKeepingThePreviousOne) {
    platform::testing::TempFolder folder;
    platform::FakeClock clock{0, 1797156309};
    DiagnosticsLog::Options options;
    options.file = folder.file("ParvexDiags.txt");
    options.backupFolder = folder.file("Diags");
    options.clock = &clock;
    options.platformInfo = [] { return PlatformInfoBlock{}; };
    options.rotateBytes = 4096;
    const std::string previous = folder.file("ParvexDiags previous.txt");
    EXPECT_EQ(DiagnosticsLog::PreviousFile(options.file), previous);

    DiagnosticsLog log(options);
    log.ClearListBox();
    const std::string padding(90, 'x');
    int rotations = 0;
    std::uintmax_t last = 0;
    for (int i = 0; i < 400; ++i) {
        log.AddString("collection line " + std::to_string(i) + " " + padding);
        if (i % 5 == 4) log.Flush();
        const std::uintmax_t size = SizeOf(options.file);
        EXPECT_LE(size, options.rotateBytes) << i;
        if (size < last) {
            ++rotations;
            // The file that was moved aside is whole: it ends with a whole entry, after
            // everything seen in it before.
            EXPECT_GE(SizeOf(previous), last) << i;
            const std::string moved = FileText(previous);
            EXPECT_EQ(moved.substr(moved.size() - 4), "\r\n\r\n") << i;
            // The new file starts with a header, so the weekly backup can still date it.
            int year = 0, month = 0, day = 0;
            const std::string text = FileText(options.file);
            EXPECT_TRUE(diagnostics_time::HeaderDate(text.substr(0, text.find("\r\n")), year, month, day))
                << i;
        }
        last = size;
    }
    EXPECT_GE(rotations, 5);
    // Only the current and the previous file remain, and between them they hold the newest lines.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 2u);
    const std::string both = FileText(previous) + FileText(options.file);
    for (int i = 380; i < 400; ++i)
        EXPECT_NE(both.find("collection line " + std::to_string(i) + " "), std::string::npos) << i;
    EXPECT_EQ(both.find("collection line 0 "), std::string::npos);
}

TEST(DiagnosticsRotation, AFileBelowTheSizeOnlyGrows) {
    platform::testing::TempFolder folder;
    DiagnosticsLog::Options options;
    options.file = folder.file("ParvexDiags.txt");
    options.platformInfo = [] { return PlatformInfoBlock{}; };
    EXPECT_EQ(options.rotateBytes, DiagnosticsLog::kDiagnosticsRotateBytes);
    DiagnosticsLog log(options);
    log.ClearListBox();
    for (int i = 0; i < 50; ++i) {
        log.AddString("line " + std::to_string(i));
        log.Flush();
    }
    EXPECT_FALSE(platform::files::Exists(DiagnosticsLog::PreviousFile(options.file)));
    const std::string text = FileText(options.file);
    EXPECT_NE(text.find("line 0\r\n"), std::string::npos);
    EXPECT_NE(text.find("line 49\r\n"), std::string::npos);
}
