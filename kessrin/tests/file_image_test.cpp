/*
 * Tests reading and writing of whole files in a temporary folder, and the mapping from errno
 * values to status codes. A save must either replace the file completely or leave the old bytes as
 * they were, which is tried with an injected write fault and with a read-only file. The write
 * fault hook is state outside the test, so it is cleared as soon as the failing save is done. The
 * remaining tests cover small helpers for well names, comparison, rounding and text copying.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "shared_routines.h"
#include "status.h"
#include "test_support.h"

namespace kessrin {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

TEST(FileImage, MapsFileErrors) {
    const std::pair<int, Status> cases[] = {
        {0, 0},         {ENOENT, 2},    {ENAMETOOLONG, 1094}, {EMFILE, 1044}, {EACCES, 1099},
        {EROFS, 1099},  {EBADF, 1001},  {ESPIPE, 1046},       {EIO, 1101},    {EBUSY, 1103},
        {ENOLCK, 1102}, {ENOSPC, 1104}, {EMLINK, 1100},       {EPROTO, 1009},
    };
    for (auto [error, expected] : cases) EXPECT_EQ(MapFileError(error), expected) << error;
}

TEST(FileImage, ReadAndWriteWholeFile) {
    TempFolder dir;
    const std::vector<std::uint8_t> data{1, 2, 3, 0, 255};
    ASSERT_EQ(WriteFileImage(dir.file("a.tmo"), data), 0);
    std::vector<std::uint8_t> back;
    ASSERT_EQ(ReadFileImage(dir.file("a.tmo"), back), 0);
    EXPECT_EQ(back, data);
    // The buffer still holds the data of the read above, so the next check shows that a failed
    // read empties it.
    EXPECT_EQ(ReadFileImage(dir.file("missing.tmo"), back), status::kFileNotFound);
    EXPECT_TRUE(back.empty());
    // A folder given as a file is reported as denied access, not as a missing file.
    EXPECT_EQ(ReadFileImage(dir.path(), back), status::kAccessDenied);
    // Missing parent folders are not created; the save fails as if the file were not found.
    EXPECT_EQ(WriteFileImage(dir.file("no/such/folder.tmo"), data), status::kFileNotFound);
}

TEST(FileImage, FailedSaveLeavesOldFileByteIdentical) {
    TempFolder dir;
    const std::string path = dir.file("plate.psm");
    const std::vector<std::uint8_t> old{9, 8, 7, 6};
    WriteBytes(path, old);
    std::vector<std::uint8_t> big(200000, 0x5A);

    // A write that fails midway.
    platform::files::SetWriteFaultHookForTesting([](std::size_t written) { return written < 65536; });
    // The hook allows writing while fewer than 65536 bytes are out, and 200000 bytes are to be
    // saved, so the failure comes after part of the data has been written.
    EXPECT_EQ(WriteFileImage(path, big), status::kHardwareIo);
    platform::files::SetWriteFaultHookForTesting(nullptr);
    EXPECT_EQ(ReadBytes(path), old);

    // A read-only file.
    ASSERT_EQ(platform::files::SetReadOnly(path, true), 0);
    EXPECT_EQ(WriteFileImage(path, big), status::kAccessDenied);
    EXPECT_EQ(ReadBytes(path), old);
    platform::files::SetReadOnly(path, false);
}

// Wells are numbered along the rows, 12 to a row: 95 = 7 * 12 + 11 is the eighth row, twelfth
// column.
TEST(SharedRoutines, WellNames) {
    EXPECT_EQ(FormatWellName(0), "A1");
    EXPECT_EQ(FormatWellName(11), "A12");
    EXPECT_EQ(FormatWellName(12), "B1");
    EXPECT_EQ(FormatWellName(95), "H12");
}

TEST(SharedRoutines, CompareWithTolerance) {
    EXPECT_EQ(CompareWithTolerance(1.0, 1.05, 0.1), 0);
    EXPECT_EQ(CompareWithTolerance(1.0, 1.2, 0.1), -1);
    EXPECT_EQ(CompareWithTolerance(1.2, 1.0, 0.1), 1);
    // Only the size of the tolerance counts. Taken with its sign, -0.1 would make the difference
    // of 0.05 compare as unequal.
    EXPECT_EQ(CompareWithTolerance(1.0, 1.05, -0.1), 0);
}

TEST(SharedRoutines, RoundHalfAwayFromZero) {
    const std::pair<double, double> cases[] = {{0.49, 0},  {-0.5, -1}, {2.5, 3},
                                               {-2.5, -3}, {0, 0},     {1.4999, 1}};
    for (auto [in, out] : cases) EXPECT_EQ(RoundHalfAwayFromZero(in), out) << in;
}

TEST(SharedRoutines, FixedBufferAndCapacityRule) {
    char fixed[6];
    std::memset(fixed, 'x', sizeof fixed);
    CopyToFixedBuffer(fixed, sizeof fixed, "abcdefgh");
    // Six bytes hold five characters, as the last one is kept for the terminating zero.
    EXPECT_STREQ(fixed, "abcde");

    struct Case {
        const char* text;
        std::int32_t capacity;
        std::int32_t length;
        const char* placed;  // the capacity's bytes
    };
    // Short text is filled up with zeros to the capacity, but text that reaches the capacity gets
    // no terminator. The returned length is the number of characters placed, 5 for the
    // seven-character text.
    const Case cases[] = {{"abc", 5, 3, "abc\0\0"}, {"abcde", 5, 5, "abcde"}, {"abcdefg", 5, 5, "abcde"}};
    for (const auto& c : cases) {
        char buffer[8];
        // The filler makes any write past the capacity visible in the byte that follows it.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(CopyByCapacity(buffer, c.capacity, c.text), c.length) << c.text;
        EXPECT_EQ(std::memcmp(buffer, c.placed, static_cast<std::size_t>(c.capacity)), 0) << c.text;
        EXPECT_EQ(buffer[c.capacity], '#') << "wrote beyond the capacity";
    }
    char one = '#';
    EXPECT_EQ(CopyByCapacity(&one, 0, "abc"), 0);
    EXPECT_EQ(one, '#');
}

}  // namespace
}  // namespace kessrin
