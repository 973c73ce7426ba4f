/*
 * Tests the diagnostics log, the window around it and the diagnostics flags, using a temporary
 * folder, a fake clock and a fixed platform block so that file contents can be compared byte by
 * byte. Lines added to the log reach the file at once; closing a block adds a time stamp and
 * starts a new list with a fresh header. The tests follow that cycle through full lists, failed
 * writes, weekly backups and window actions. Many expected counts rest on the header being four
 * lines long.
 */
#include "common/diagnostics_log.h"
#include "../../platform/tests/test_folder.h"
#include "capture.h"
#include "common/failure.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/library_clock.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

using namespace common;
namespace mb = platform::mb;

namespace {

// Sunday, Dec 13 2026 10:05:09 UTC.
constexpr std::int64_t kNow = 1797156309;

// These values reappear word for word in kPlatformLines, so a change to one needs the same change
// to the other.
PlatformInfoBlock FixedBlock() {
    PlatformInfoBlock b;
    b.programVersion = "1.0.0.1";
    b.firmwareVersion = "Emulator";
    b.remoteVersion = "2.0.0.46";
    b.cameraVersion = "1.0.0.210";
    b.kessrinVersion = "1.0.0.211";
    b.computerName = "LAB-PC";
    b.userName = "User1";
    b.osVersion = {6, 1, 0, kPlatformIdLinux, "#1 SMP"};
    return b;
}

// The three header lines that follow the title, as the log must word them for FixedBlock.
const std::vector<std::string> kPlatformLines = {
    "PIB_AVI: (Current) ZeltExe=1.0.0.1 InstFirm=Emulator RemDLL=2.0.0.46 PeloDLL=1.0.0.210 "
    "KessrinDLL=1.0.0.211",
    "PIB_CUI: CompName=LAB-PC UName=User1",
    "PIB_OSVI: Operating System: Linux 6.1  Build Number: 0  #1 SMP",
};

class DiagnosticsLogTest : public ::testing::Test {
protected:
    // Expected times are written in UTC, so the zone is fixed before each test; otherwise the
    // machine's own zone would shift them.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    DiagnosticsLog::Options Options() {
        DiagnosticsLog::Options o;
        o.file = folder.file("ParvexDiags.txt");
        o.backupFolder = folder.file("Diags");
        // The log gets a pointer to the fixture's clock, so advancing that clock in a test changes
        // the log's later stamps.
        o.clock = &clock;
        o.platformInfo = [] { return FixedBlock(); };
        return o;
    }
    std::string FileText(const std::string& path) {
        std::string text;
        platform::files::ReadWholeFile(path, text);
        return text;
    }
    // Builds the four lines that begin a new list, with the given time in the title.
    std::vector<std::string> Header(const std::string& when) {
        std::vector<std::string> lines{"Parvex Diagnostics for  " + when};
        lines.insert(lines.end(), kPlatformLines.begin(), kPlatformLines.end());
        return lines;
    }

    platform::testing::TempFolder folder;
    platform::FakeClock clock{0, kNow};
};

}  // namespace

TEST_F(DiagnosticsLogTest, TheThousandthLineWritesTheListByteExactly) {
    DiagnosticsLog log(Options());
    log.ClearListBox();
    EXPECT_EQ(log.lines(), Header("Sunday, Dec 13 2026 10:05:09"));
    EXPECT_FALSE(log.saveEnabled());

    for (int i = 5; i <= 999; ++i) log.AddString("line " + std::to_string(i));
    EXPECT_EQ(log.lines().size(), 999u);
    EXPECT_TRUE(log.saveEnabled());
    EXPECT_TRUE(log.clearEnabled());
    // The selection counts from 0, so 998 is the last of 999 lines.
    EXPECT_EQ(log.selected(), 998);
    // Every line is in the file as soon as it is added: a program that dies loses none.
    const std::string soFar = FileText(log.file());
    EXPECT_EQ(soFar.rfind("Parvex Diagnostics for  Sunday, Dec 13 2026 10:05:09\r\n\r\n", 0), 0u);
    const std::string lastSoFar = "line 998\r\n\r\nline 999\r\n\r\n";
    ASSERT_GT(soFar.size(), lastSoFar.size());
    EXPECT_EQ(soFar.substr(soFar.size() - lastSoFar.size()), lastSoFar);

    // The fake clock advances in milliseconds: 3600 + 120 + 5 = 3725 seconds, which moves 10:05:09
    // to 11:07:14.
    clock.Advance(3'725'000);  // one hour, two minutes, five seconds later
    log.AddString("line 1000");

    std::string expected =
        "Parvex Diagnostics for  Sunday, Dec 13 2026 10:05:09\r\n\r\n"
        "PIB_AVI: (Current) ZeltExe=1.0.0.1 InstFirm=Emulator RemDLL=2.0.0.46 PeloDLL=1.0.0.210 "
        "KessrinDLL=1.0.0.211\r\n\r\n"
        "PIB_CUI: CompName=LAB-PC UName=User1\r\n\r\n"
        "PIB_OSVI: Operating System: Linux 6.1  Build Number: 0  #1 SMP\r\n\r\n";
    for (int i = 5; i <= 1000; ++i) expected += "line " + std::to_string(i) + "\r\n\r\n";
    // The stamp that closes a block starts with a blank, which sets it apart from the title of a
    // header.
    expected += " Sunday, Dec 13 2026 11:07:14\r\n\r\n";
    // The new list's header follows at once.
    std::string newHeader;
    for (const std::string& line : Header("Sunday, Dec 13 2026 11:07:14")) newHeader += line + "\r\n\r\n";
    EXPECT_EQ(FileText(log.file()), expected + newHeader);

    EXPECT_EQ(log.lines(), Header("Sunday, Dec 13 2026 11:07:14"));
    EXPECT_FALSE(log.saveEnabled());
    EXPECT_FALSE(log.clearEnabled());

    // The next flush appends behind the first block.
    log.AddString("after");
    // The clock has not moved since the last header, so the closing stamp and the header after it
    // show the same time.
    log.FlushAndClear();
    const std::string all = FileText(log.file());
    EXPECT_EQ(all.substr(0, expected.size()), expected);
    const std::string tail = "after\r\n\r\n Sunday, Dec 13 2026 11:07:14\r\n\r\n" + newHeader;
    ASSERT_GT(all.size(), tail.size());
    EXPECT_EQ(all.substr(all.size() - tail.size()), tail);
}

TEST_F(DiagnosticsLogTest, LinesThatCannotBeWrittenAreKeptForTheNextFlush) {
    DiagnosticsLog::Options o = Options();
    // The folder "later" does not exist yet, so writes to this path fail until the test creates
    // it.
    o.file = folder.file("later/ParvexDiags.txt");
    DiagnosticsLog log(o);
    log.ClearListBox();
    log.AddString("fault one");
    log.FlushAndClear();
    EXPECT_FALSE(platform::files::Exists(o.file));
    // After the failed flush the text must be held in memory, since the list itself has been
    // cleared.
    EXPECT_NE(log.unwritten().find("fault one\r\n\r\n"), std::string::npos);

    ASSERT_EQ(platform::files::CreateDirectories(folder.file("later")), 0);
    log.AddString("fault two");
    log.FlushAndClear();
    EXPECT_TRUE(log.unwritten().empty());
    const std::string text = FileText(o.file);
    std::size_t one = text.find("fault one\r\n\r\n");
    std::size_t two = text.find("fault two\r\n\r\n");
    EXPECT_NE(one, std::string::npos);
    EXPECT_NE(two, std::string::npos);
    // Lines held back must be written ahead of newer ones, so the file keeps the order in which
    // they were added.
    EXPECT_LT(one, two);
}

TEST_F(DiagnosticsLogTest, TimeStampsAndTimeOnly) {
    DiagnosticsLog log(Options());
    // The base value is 09:00:00 on that day, and the added terms are 3 hours, 4 minutes and 7
    // seconds.
    clock.SetWallSeconds(1796461200 + 3 * 3600 + 4 * 60 + 7);  // Saturday, Dec 5 2026 12:04:07
    log.AddTimeStamp("Beginning PCR run on head 0 on");
    EXPECT_EQ(log.lines().back(), "Beginning PCR run on head 0 on Saturday, Dec 5 2026 12:04:07");
    // The time alone has no padding zeros, unlike the full stamp above.
    EXPECT_EQ(log.FormatTimeOnly(), "12:4:7");
    EXPECT_EQ(log.selected(), -1);  // time stamps are not selected
    EXPECT_FALSE(log.saveEnabled());
}

// The age of a log is taken from the date in its first header and not from the file's own date, so
// the test can age a log by writing its text. Against Dec 13, Dec 7 is six days old and stays,
// while Dec 5 is eight days old and is moved.
TEST_F(DiagnosticsLogTest, WeeklyBackupUsesTheFirstHeaderDate) {
    ASSERT_EQ(platform::files::CreateDirectories(folder.file("Diags")), 0);
    DiagnosticsLog log(Options());
    log.ClearListBox();
    const std::string old = "Parvex Diagnostics for  Saturday, Dec 5 2026 09:00:00\r\n\r\nold line\r\n\r\n";
    const std::string recent = "Parvex Diagnostics for  Monday, Dec 7 2026 09:00:00\r\n\r\n";

    ASSERT_EQ(platform::files::WriteFileAtomic(log.file(), recent), 0);
    log.AutoBackup();  // six days: nothing
    EXPECT_EQ(FileText(log.file()), recent);

    ASSERT_EQ(platform::files::WriteFileAtomic(log.file(), old), 0);
    // A line added just before the backup must travel with the old block into the backup file.
    log.AddString("pending");
    log.AutoBackup();
    const std::string backup = folder.file("Diags") + "/ZeltDiags 13-Dec-26.txt";
    // A new file, begun by the new list's header.
    EXPECT_EQ(FileText(log.file()).rfind("Parvex Diagnostics for  Sunday, Dec 13 2026 10:05:09\r\n", 0), 0u);
    const std::string moved = FileText(backup);
    EXPECT_EQ(moved.substr(0, old.size()), old);
    EXPECT_NE(moved.find("pending\r\n\r\n"), std::string::npos);
    EXPECT_EQ(log.lines().back(), "ZeltDiags.txt saved to file: " + backup);
    // Four header lines and the message that names the backup file.
    EXPECT_EQ(log.lines().size(), 5u);

    // At most one backup a day.
    ASSERT_EQ(platform::files::WriteFileAtomic(log.file(), old), 0);
    // The file for this date exists by now, so the old log must stay in place and the first backup
    // must not be overwritten.
    log.AutoBackup();
    EXPECT_EQ(FileText(log.file()), old);
    EXPECT_EQ(FileText(backup), moved);
}

TEST_F(DiagnosticsLogTest, BackupWithoutALogFileOrHeaderDoesNothing) {
    DiagnosticsLog log(Options());
    log.ClearListBox();
    log.AutoBackup();
    EXPECT_EQ(log.lines().size(), 4u);
    // A first line without the header title gives no date to judge by, so the file is left alone.
    ASSERT_EQ(platform::files::WriteFileAtomic(log.file(), "garbage\r\n"), 0);
    log.AutoBackup();
    EXPECT_EQ(FileText(log.file()), "garbage\r\n");
}

TEST_F(DiagnosticsLogTest, HeaderDateParsing) {
    int y = 0, m = 0, d = 0;
    EXPECT_TRUE(
        diagnostics_time::HeaderDate("Parvex Diagnostics for  Saturday, Dec 5 2026 09:00:00", y, m, d));
    EXPECT_EQ(y, 2026);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(d, 5);
    // The text needs the title in front of the date; a bare closing stamp does not count as a
    // header.
    EXPECT_FALSE(diagnostics_time::HeaderDate(" Saturday, Dec 5 2026 09:00:00", y, m, d));
    // An unknown month name must be refused, not turned into some default month.
    EXPECT_FALSE(diagnostics_time::HeaderDate("Parvex Diagnostics for  Saturday, Foo 5 2026", y, m, d));
    EXPECT_EQ(diagnostics_time::MediumDate(kNow), "13-Dec-26");
}

// Walks one window through its life, in order: load, clear, add, a refused and an accepted clear,
// hide, and unload. Later steps depend on the lines and the selection that earlier ones leave
// behind.
TEST_F(DiagnosticsLogTest, WindowLoadAddClearSaveAndClose) {
    common::testing::Capture capture;  // boxes only; the form's log is its own sink
    frmDiagnosticsMngr form(Options());
    form.Form_Load();
    EXPECT_TRUE(platform::files::IsDirectory(folder.file("Diags")));
    EXPECT_EQ(form.log().lines().size(), 4u);
    EXPECT_FALSE(form.log().clearEnabled());
    EXPECT_FALSE(form.log().saveEnabled());
    EXPECT_FALSE(form.addEnabled());

    // Clear with nothing added asks nothing and rewrites the header.
    form.pbDiagsDisplayClear_Click();
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_EQ(form.log().lines().size(), 4u);

    form.log().AddString("fault");
    EXPECT_NE(FileText(form.log().file()).find("fault\r\n\r\n"), std::string::npos);
    form.txtDiagsDisplay_Change("note");
    EXPECT_TRUE(form.addEnabled());
    // "fault" sits at index 4, right after the header, and is selected because it was added last;
    // the note takes its place and pushes it to 5.
    form.pbDiagsDisplayAdd_Click();  // before the selected (last) line
    EXPECT_EQ(form.log().lines()[4], "note");
    EXPECT_EQ(form.log().lines()[5], "fault");
    EXPECT_EQ(form.text(), "");
    EXPECT_FALSE(form.addEnabled());

    // The answers are used up in order, one for each box: the first clear is cancelled and the
    // second is confirmed.
    capture.ui.ui.boxAnswers = {mb::IdCancel, mb::IdYes};
    form.pbDiagsDisplayClear_Click();  // Cancel: nothing happens
    EXPECT_EQ(capture.boxes().at(0).text, "Save list box contents first?");
    EXPECT_EQ(capture.boxes().at(0).style & 7, mb::YesNoCancel);
    EXPECT_EQ(form.log().lines().size(), 6u);
    form.pbDiagsDisplayClear_Click();  // Yes: the block closed, then cleared
    EXPECT_EQ(form.log().lines().size(), 4u);
    // The note follows the line already in the file.
    EXPECT_NE(FileText(form.log().file()).find("fault\r\n\r\nnote\r\n\r\n "), std::string::npos);

    form.setVisible(true);
    bool cancel = false;
    form.Form_QueryUnload(cancel, true);
    // With true as its second argument the request is refused and the window is just hidden, with
    // its log intact; with false it goes through.
    EXPECT_TRUE(cancel);
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(form.log().lines().size(), 4u);
    cancel = false;
    form.Form_QueryUnload(cancel, false);
    EXPECT_FALSE(cancel);

    form.log().AddString("last words");
    form.Form_Unload();
    EXPECT_NE(FileText(form.log().file()).find("last words\r\n\r\n"), std::string::npos);
}

TEST_F(DiagnosticsLogTest, DataAnalysisMenu) {
    frmDiagnosticsMngr form(Options());
    InitDADiagnosticsRec();
    // The flags are shared by the whole program, so they are cleared before one is set and again
    // at the end, or other tests would see them.
    DADiagnostics() = {};
    DADiagnostics().BiasOpt = true;
    int shown = 0;
    form.DisplayFilterWheelDiags = [&] { ++shown; };
    form.mnuDiagsDA_Click();
    const auto& menu = form.daMenu();
    // The table below spot-checks entries by position, so inserting a menu item shifts the indexes
    // used here.
    ASSERT_EQ(menu.size(), 14u);
    struct Expect {
        std::size_t index;
        const char* caption;
        bool enabled;
        bool checked;
    } expect[] = {
        {0, "&Acquire Data Enable", false, false},     {1, "&Bias Opt Enable", true, true},
        {2, "&OPD File Save Enable", true, false},     {7, "We&ll Factor Enable", true, false},
        {8, "Well Factor &Data Enable", false, false}, {11, "Show DA&R/DCS Diags", false, false},
        {12, "Show Filter &Wheel Diags", true, false},
    };
    for (const auto& e : expect) {
        EXPECT_EQ(menu[e.index].caption, e.caption);
        EXPECT_EQ(menu[e.index].enabled, e.enabled) << e.caption;
        EXPECT_EQ(menu[e.index].checked, e.checked) << e.caption;
    }
    // A click on an enabled item flips its flag, and Bias Opt was on.
    form.mnuDiagsDAItem_Click(1);
    EXPECT_FALSE(DADiagnostics().BiasOpt);
    form.mnuDiagsDAItem_Click(0);  // disabled: unchanged
    EXPECT_FALSE(DADiagnostics().AcquireData);
    form.mnuDiagsDAItem_Click(12);
    EXPECT_EQ(shown, 1);
    DADiagnostics().PCRDataCandidateSet = true;
    // The enabled states are worked out when the menu opens, so it is opened again after the flag
    // changes.
    form.mnuDiagsDA_Click();
    EXPECT_TRUE(form.daMenu()[11].enabled);
    DADiagnostics() = {};
}

TEST(DADiagnosticsDefaults, SetOnce) {
    InitDADiagnosticsRec();
    // The value is changed after the first call, so a second call that set the defaults again
    // would show up, whichever test made the very first call.
    DADiagnostics().BiasOpt = false;
    InitDADiagnosticsRec();  // later calls do nothing
    EXPECT_FALSE(DADiagnostics().BiasOpt);
}

TEST(AddDiagnosticLineWithTime, AppendsTheLibraryClock) {
    common::testing::CapturingSink sink;
    platform::FakeClock clock(0, 1'700'000'123);
    SetLibrarySystemTimeClock(clock);
    std::string text = "RunPcolStart: Enter";
    modTCUtilities::AddDiagnosticLineWithTime(text);
    // The clock is local to this test, so the library must stop using it before the test returns.
    SetLibrarySystemTimeSource(nullptr);
    // The caller's string is changed in place, and the same text goes to the sink.
    EXPECT_EQ(text, "RunPcolStart: Enter at 1700000123");
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"RunPcolStart: Enter at 1700000123"}));
}

// The log is installed as the diagnostics sink while it builds its own header, so the failure
// raised inside platformInfo is reported back into the list being started. That must not set off
// another header.
TEST_F(DiagnosticsLogTest, AHeaderThatFailsIsReportedWithoutEndlessFlushing) {
    platform::ScopedRecordingUi ui;
    DiagnosticsLog::Options o = Options();
    int headers = 0;
    o.platformInfo = [&headers]() -> PlatformInfoBlock {
        ++headers;
        Trapped("LoadPlatformInfoBlock", []() -> std::int32_t { throw std::runtime_error("no library"); });
        return FixedBlock();
    };
    DiagnosticsLog log(o);
    DiagnosticsSink* previous = SetDiagnostics(&log);
    log.ClearListBox();
    SetDiagnostics(previous);
    // A count above 1 would mean the report had started the header again.
    EXPECT_EQ(headers, 1);
    // Two lines more than the normal four: the failure is reported after the title, ahead of the
    // platform lines.
    ASSERT_EQ(log.lines().size(), 6u);
    EXPECT_EQ(log.lines()[1], "LoadPlatformInfoBlock: System Error = 5");
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
}

TEST(DiagnosticsLogProgram, LivesInTheProgramFolder) {
    DiagnosticsLog::Options o = DiagnosticsLog::ProgramOptions();
    EXPECT_EQ(o.file, platform::paths::DiagnosticsFile());
    EXPECT_EQ(o.backupFolder, platform::paths::DiagsFolder());
    EXPECT_EQ(o.clock, nullptr);
}

// The pending line has reached the file before the move fails, so the flush that follows must not
// write it a second time.
TEST_F(DiagnosticsLogTest, ABackupThatCannotMoveStillWritesEachLineOnce) {
    DiagnosticsLog log(Options());  // the Diags folder does not exist: the move fails
    log.ClearListBox();
    const std::string old = "Parvex Diagnostics for  Saturday, Dec 5 2026 09:00:00\r\n\r\n";
    ASSERT_EQ(platform::files::WriteFileAtomic(log.file(), old), 0);
    log.AddString("once");
    log.AutoBackup();
    EXPECT_EQ(log.lines().size(), 4u);  // a fresh header, no "saved" line
    log.FlushAndClear();
    const std::string text = FileText(log.file());
    const std::size_t first = text.find("once\r\n");
    ASSERT_NE(first, std::string::npos);
    // Searching again from just past the first match proves there is no second copy.
    EXPECT_EQ(text.find("once\r\n", first + 1), std::string::npos);
}
