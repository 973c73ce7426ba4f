/*
 * Exercises the exports that take no buffer handle: texts by id, the application folder, the
 * clock, the serial link, interface checks and camera queries. Each call reports a status and
 * hands values back through pointers, so the tests check both. Where an answer depends on outside
 * state, the test swaps that state first, through app(), TcsSetApplicationPath or a
 * ScopedRemoteApi. Lengths are in/out arguments: capacity goes in, character count comes out, so
 * they are set again before the next load.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kessrin/kessrin.h"
#include "library_fixture.h"
#include "remote_api.h"

namespace kessrin {
namespace {

using testing::LibraryTest;

class System : public LibraryTest {};

struct LoadStringCase {
    int32_t id;
    int32_t capacity;
    int32_t time;
    Status status;
    std::string text;
};

TEST_F(System, LoadStringTexts) {
    // The capacity includes the terminating zero: 3 leaves room for two characters, so "01.31" is
    // cut to "01" and length returns 2. For id 5, time 0 gives an empty text, not the 1970 date;
    // 365 * 86400 seconds is exactly one year later.
    const LoadStringCase cases[] = {
        {1, 25, 0, 0, "01.31"},
        {1, 3, 0, 0, "01"},
        {2, 25, 0, 0, "02.00"},
        {4, 25, 0, 0, "1.0.0.214"},
        {9, 25, 0, 0, "1.0.0.214"},
        {6, 25, 0, 0, "2.0.0.46"},
        {5, 30, 0, 0, ""},
        {5, 30, 365 * 86400, 0, "Fri Jan  1 00:00:00 1971"},  // the tests run with TZ=UTC
        {5, 30, 1700000000, 0, "Tue Nov 14 22:13:20 2023"},
        {10, 25, 0, status::kArgument, ""},
        {0, 25, 0, status::kArgument, ""},
    };
    for (const auto& c : cases) {
        // One byte more than the capacity, so that a write past the end shows up as a lost '*' in
        // the last check of the loop.
        std::vector<char> buffer(static_cast<std::size_t>(c.capacity) + 1, '*');
        int32_t length = c.capacity;
        EXPECT_EQ(TcbLoadString(buffer.data(), &length, c.id, c.time), c.status) << c.id;
        EXPECT_EQ(length, static_cast<int32_t>(c.text.size())) << c.id;
        if (c.status == 0) {
            // The bounded search keeps a missing terminator from running past the vector.
            EXPECT_EQ(std::string(buffer.data(), ::strnlen(buffer.data(), buffer.size())), c.text) << c.id;
        } else {
            EXPECT_EQ(buffer[0], '*') << "an unknown id writes nothing";
        }
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.capacity)], '*') << c.id;
    }
}

TEST_F(System, LoadStringWithoutRoomWritesNothing) {
    char byte = '*';
    for (int32_t capacity : {0, -5}) {
        int32_t length = capacity;
        EXPECT_EQ(TcbLoadString(&byte, &length, 1, 0), status::kArgument);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(byte, '*');
    }
    // A single byte holds just the terminator: the call succeeds with an empty text, unlike
    // capacity 0.
    int32_t length = 1;
    EXPECT_EQ(TcbLoadString(&byte, &length, 1, 0), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(byte, 0);
}

TEST_F(System, VersionTextsNeedTheDocument) {
    app().document.reset();
    char buffer[25];
    int32_t length = 25;
    // Id 4 takes its text from the document, while id 1 below still answers without one. The
    // failure sets length to 0.
    EXPECT_EQ(TcbLoadString(buffer, &length, 4, 0), status::kObjectMissing);
    EXPECT_EQ(length, 0);
    length = 25;
    EXPECT_EQ(TcbLoadString(buffer, &length, 1, 0), 0);
    EXPECT_STREQ(buffer, "01.31");
}

// Kept outside the test because a lambda without captures cannot reach the test's local variables.
int g_slaveCalls = 0;

TEST_F(System, TextsFromTheSerialLink) {
    RemoteApi fake;
    fake.GetDLLName = [](char* destination) -> int32_t {
        // Ten characters and the terminating zero make the 11 bytes.
        std::memcpy(destination, "REMOTE.DLL", 11);
        return 11;
    };
    fake.GetSlaveParameter = [](int32_t parameter, int32_t index) -> int32_t {
        ++g_slaveCalls;
        return parameter == 0 && index == 0 ? 2032 : 0;
    };
    ScopedRemoteApi scoped(fake);
    char buffer[25];
    int32_t length = 25;
    EXPECT_EQ(TcbLoadString(buffer, &length, 3, 0), 0);
    EXPECT_STREQ(buffer, "REMOTE.DLL");
    length = 25;
    // Reset here so that the count covers id 8 alone, which must ask the link exactly once.
    g_slaveCalls = 0;
    EXPECT_EQ(TcbLoadString(buffer, &length, 8, 0), 0);
    EXPECT_STREQ(buffer, "Emulator");
    EXPECT_EQ(g_slaveCalls, 1);
}

TEST_F(System, SerialLinkExportsWithoutTheLink) {
    ScopedRemoteApi none{RemoteApi{}};
    EXPECT_EQ(TcrInitRemoteComm(57600, 0), status::kException);
    EXPECT_EQ(TcrGetRemoteError(), status::kException);
    EXPECT_EQ(TcrClearRemoteError(), status::kException);
    RemoteApi fake;
    // The export must return 1, which is what the low 16 bits of 0x10001 hold.
    fake.InitRemoteComm = [](int32_t, int32_t) -> int32_t { return 0x10001; };
    fake.GetRemoteError = []() -> int32_t { return 6; };
    fake.ClearRemoteError = []() -> int32_t { return 0; };
    ScopedRemoteApi scoped(fake);
    EXPECT_EQ(TcrInitRemoteComm(57600, 0), 1);
    EXPECT_EQ(TcrGetRemoteError(), 6);
    EXPECT_EQ(TcrClearRemoteError(), 0);
}

TEST_F(System, ApplicationFolderAndFileLocations) {
    for (const char* folder : {"/opt/App", "/opt/App/"}) {
        ASSERT_EQ(TcsSetApplicationPath(folder), 0);
        EXPECT_EQ(doc().IniFile(kMask96Ini), "/opt/App/Ini/Mask96.ini") << folder;
        EXPECT_EQ(doc().GetApplicationPath(), folder);
    }
    const std::string exe = ExecutableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    // An empty path selects the executable's folder. It already ends in '/', so "Ini" is appended
    // without another separator.
    ASSERT_EQ(TcsSetApplicationPath(""), 0);
    EXPECT_EQ(doc().GetIniFolder(), exe + "Ini");
    // Set to something else first, so that the null path below is seen to bring the executable's
    // folder back.
    ASSERT_EQ(TcsSetApplicationPath("/x"), 0);
    ASSERT_EQ(TcsSetApplicationPath(nullptr), 0);
    EXPECT_EQ(doc().GetApplicationPath(), exe);
    std::string text = "a/";
    EXPECT_EQ(AppendSeparator(text), status::kBackslashPresent);
    text.clear();
    EXPECT_EQ(AppendSeparator(text), 0);
    EXPECT_EQ(text, "/");
}

TEST_F(System, SystemTimeFromTheClock) {
    platform::FakeClock clock(0, 1'700'000'000);
    app().clock = &clock;
    int32_t seconds = 0;
    EXPECT_EQ(TclGetSystemTime(&seconds), 0);
    EXPECT_EQ(seconds, 1'700'000'000);
    // Advance counts milliseconds: 1000 moves the system time by one second.
    clock.Advance(1000);
    EXPECT_EQ(TclGetSystemTime(&seconds), 0);
    EXPECT_EQ(seconds, 1'700'000'001);
    EXPECT_EQ(TclGetSystemTime(nullptr), status::kObjectMissing);
}

TEST_F(System, InterfaceTests) {
    EXPECT_EQ(TcsTest(21), 42);
    EXPECT_EQ(TcsTest(-4), -8);
    const int32_t values[] = {3, 9, 27};
    EXPECT_EQ(TcsTestArrayOfInt(values, 3), 27);
    EXPECT_EQ(TcsTestArrayOfInt(values, 0), 0);
    double out = 0;
    EXPECT_EQ(TcsTestDouble(1.25, &out), 0);
    EXPECT_EQ(out, 2.5);
    EXPECT_EQ(TcsTestSetString("x"), 0);
    const char* texts[] = {"a", "bc", nullptr};
    EXPECT_EQ(TcsTestSetArrayOfString(texts, 3), 3);
    EXPECT_EQ(TcsTestSetArrayOfString(texts, 0), 0);
    const StringRecBCT entries[] = {{"a", 2}, {"b", 2}};
    EXPECT_EQ(TcsTestSetArrayOfStringRecBCT(entries, 2), 2);
    const WellSampleRecordTable samples[] = {{"id", 1, 0, 1.0, 0, 0, 1, 0, 0}};
    EXPECT_EQ(TcsTestWellSampleRecordBCTTable(samples, 1), 1);
    EXPECT_EQ(TcsFilterDllMsg(nullptr), 0);
    TcsProcessDllIdle();

    char id[8];
    // The length 8 is the capacity of id, and the paddings start at -1 so that the zeros written
    // are visible. Index 4 yields replicate 5 and quantity 5.0 (index + 1) and position 4. The
    // text fills all 8 bytes without a terminator, so it is read by length.
    WellSampleRecordTableB rec{id, 8, 0, -1, 0, 0, 0, 0, 0, -1};
    int32_t total = 0;
    EXPECT_EQ(TcsTestLoadWellSampleRecordBTLTable(&rec, 4, &total), 0);
    EXPECT_EQ(total, 10);
    EXPECT_EQ(std::string(id, static_cast<std::size_t>(rec.IdentifierLength)), "WSR numb");
    EXPECT_EQ(rec.ReplicateNumber, 5);
    EXPECT_EQ(rec.Padding, 0);
    EXPECT_EQ(rec.Quantity, 5.0);
    EXPECT_EQ(rec.QuantityCode, 1);
    EXPECT_EQ(rec.SampleTypeId, 0x100000);
    EXPECT_EQ(rec.PSCDyeCode, 1);
    EXPECT_EQ(rec.WellInfoPosition, 4);
    EXPECT_EQ(rec.Padding2, 0);
    // This variant leaves Padding alone, whereas the BTL variant above cleared it.
    rec.Padding = -1;
    EXPECT_EQ(TcsTestLoadWellSampleRecordTable(&rec, 0, &total), 0);
    EXPECT_EQ(rec.Padding, -1);
}

TEST_F(System, CameraQueriesWithoutACamera) {
    int32_t mode = 0, kind = 5;
    EXPECT_EQ(TcdQueryEmulationMode(&mode), 0);
    EXPECT_EQ(mode, 3);
    // The return value and the output differ: the call returns 1 and overwrites the 5 in kind with
    // 0.
    EXPECT_EQ(TcdIsZeltCamera(&kind), 1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(TcdGetAuxiliaryStatus(), 0);
    EXPECT_EQ(TcdHomeCameraWheel(), 0);
    EXPECT_EQ(TcdHomeLampWheel(), 0);
    EXPECT_EQ(TcdPeloCameraDInit(7), 0);
    EXPECT_EQ(TcdLoadMaskFromFolder(nullptr), 0);
}

}  // namespace
}  // namespace kessrin
