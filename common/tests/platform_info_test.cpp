/*
 * Checks how a Windows or Linux version record becomes one line of text, how a block of program
 * and system details is loaded and logged, and how a library's time text becomes a date. The
 * loading and date tests put a FakeLibrary in place first and fill its tables before calling,
 * since the code under test gets its text from there. The logging test reads its result from a
 * CapturingSink.
 */
#include "common/platform_info.h"
#include "capture.h"
#include "fake_services.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace common;
using common::testing::CapturingSink;
using common::testing::FakeLibrary;

// With platform ID 1 the build is the low 16 bits of the stored number, read as signed: 0x040A08AE
// keeps 0x08AE, which is 2222, and 0xFFFF becomes -1. An unlisted version such as 6.0 loses its
// version digits but keeps its build, and an unlisted platform ID such as 9 shows the ID in place
// of the build.
TEST(OSVersionText, Table) {
    struct Case {
        OSVersionInfoRec record;
        std::string text;
    } cases[] = {
        {{5, 1, 2600, 2, "Service Pack 2"},
         "Operating System: Windows XP 5.1  Build Number: 2600  Service Pack 2"},
        {{5, 0, 2195, 2, "Service Pack 4"},
         "Operating System: Windows 2000 5.0  Build Number: 2195  Service Pack 4"},
        {{4, 0, 1381, 2, "Service Pack 6"}, "Operating System: NT 4.0  Build Number: 1381  Service Pack 6"},
        {{6, 0, 6000, 2, ""}, "Operating System: Unknown Windows version   Build Number: 6000  "},
        {{4, 10, 0x040A08AE, 1, " A "}, "Operating System: Windows 98   Build Number: 2222   A "},
        {{4, 0, 0xFFFF, 1, ""}, "Operating System: Windows 95   Build Number: -1  "},
        {{6, 1, 55, kPlatformIdLinux, "#1 SMP"}, "Operating System: Linux 6.1  Build Number: 55  #1 SMP"},
        {{1, 2, 3, 9, "x"}, "Operating System Unknown, Platform ID: 9    x"},
    };
    for (const auto& c : cases) {
        std::string text;
        modSystemInfo::SysInfoFormatOSVersionStr(c.record, text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(PlatformInfo, LogLinesByKind) {
    PlatformInfoBlock b;
    b.programVersion = "1.0.0.1";
    b.firmwareVersion = "2.032";
    b.remoteVersion = "2.0.0.7";
    b.cameraVersion = "C";
    b.kessrinVersion = "K";
    b.computerName = "LAB";
    b.userName = "User1";
    b.osVersion = {5, 1, 2600, 2, "Service Pack 2"};
    CapturingSink sink;
    // Each call writes three lines, so the second call starts at index 3. Kind 2 puts "(File)" in
    // the first line; kind 3 leaves that place blank, hence the two spaces.
    modTCUtilities::LogPlatformInfoBlock(b, 2);
    modTCUtilities::LogPlatformInfoBlock(b, 3);
    ASSERT_EQ(sink.lines.size(), 6u);
    EXPECT_EQ(sink.lines[0],
              "PIB_AVI: (File) ZeltExe=1.0.0.1 InstFirm=2.032 RemDLL=2.0.0.7 PeloDLL=C KessrinDLL=K");
    EXPECT_EQ(sink.lines[1], "PIB_CUI: CompName=LAB UName=User1");
    EXPECT_EQ(sink.lines[2],
              "PIB_OSVI: Operating System: Windows XP 5.1  Build Number: 2600  Service Pack 2");
    EXPECT_EQ(sink.lines[3],
              "PIB_AVI:  ZeltExe=1.0.0.1 InstFirm=2.032 RemDLL=2.0.0.7 PeloDLL=C KessrinDLL=K");
}

TEST(PlatformInfo, LoadFillsVersionsAndSystemQueries) {
    FakeLibrary library;
    library.texts = {{7, "1.0.0.1"}, {8, "Emulator"}, {6, "2.0.0.46"}, {4, "3.2.1"}, {9, "1.0.0.215"}};
    PlatformInfoBlock b;
    // A nonzero start value shows that loading writes 0 here and does not just leave the field
    // alone.
    b.reserved = 99;
    EXPECT_EQ(modTCUtilities::LoadPlatformInfoBlock(b), 0);
    EXPECT_EQ(b.programVersion, "1.0.0.1");
    EXPECT_EQ(b.firmwareVersion, "Emulator");
    EXPECT_EQ(b.remoteVersion, "2.0.0.46");
    EXPECT_EQ(b.cameraVersion, "3.2.1");
    EXPECT_EQ(b.kessrinVersion, "1.0.0.215");
    EXPECT_FALSE(b.computerName.empty());
    // The names depend on the machine running the test, so they are checked only for being present
    // and for the 31-character limit.
    EXPECT_LE(b.computerName.size(), 31u);
    EXPECT_FALSE(b.userName.empty());
    EXPECT_EQ(b.osVersion.platformId, kPlatformIdLinux);
    EXPECT_GT(b.osVersion.majorVersion, 0);
    EXPECT_GT(b.systemInfo.pageSize, 0u);
    EXPECT_GT(b.systemInfo.numberOfProcessors, 0u);
    EXPECT_EQ(b.reserved, 0);
}

TEST(TimeValueToDate, ReadsTheLibraryTimeText) {
    FakeLibrary library;
    // The key is the seconds value asked for. The third text has the shape of a date but no real
    // month, and the fourth has too few fields.
    library.times = {{315626635, "Wed Jan  2 02:03:55 1980"},
                     {1, "Thu Jan  1 00:00:01 1970"},
                     {86400 * 40, "Xyz Foo 10 00:00:00 1970"},
                     {7, "only three fields"}};
    using modTCStd::DateTime;
    EXPECT_EQ(modTCStd::TimeValueToDate(315626635), (DateTime{1980, 1, 2, 2, 3, 55}));
    EXPECT_EQ(modTCStd::TimeValueToDate(1), (DateTime{1970, 1, 1, 0, 0, 1}));
    // Not a date: the value counted from 1970.
    EXPECT_EQ(modTCStd::TimeValueToDate(86400 * 40), (DateTime{1970, 2, 10, 0, 0, 0}));
    // Nothing is stored for 0, and the text for 7 has only three fields. Both throw, unlike the
    // bad month above, which falls back to counting: 40 days after January 1 is February 10.
    EXPECT_THROW(modTCStd::TimeValueToDate(0), std::out_of_range);
    EXPECT_THROW(modTCStd::TimeValueToDate(7), std::out_of_range);
}

TEST(TimeValueToDate, EveryDayOfAMonth) {
    FakeLibrary library;
    for (int day = 1; day <= 31; ++day) {
        // Days below 10 are padded with a space, so the text has two spaces in a row there and the
        // parser must not take the gap for an empty field.
        std::string dd = day < 10 ? " " + std::to_string(day) : std::to_string(day);
        library.times[day] = "Mon Mar " + dd + " 13:14:15 2025";
        EXPECT_EQ(modTCStd::TimeValueToDate(day), (modTCStd::DateTime{2025, 3, day, 13, 14, 15})) << day;
    }
}
