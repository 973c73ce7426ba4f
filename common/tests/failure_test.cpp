/*
 * Checks how a thrown failure turns into a returned status, lines in the diagnostics log and a
 * message box. A body runs inside Trapped or TrappedFileBuffer; Capture collects the log lines and
 * boxes that come out, and FakeRun supplies the state of a run and records, in order, what the
 * handler asks of it. The current failure and the fault request set by SetDAFault are shared state
 * outside the tests, so the fakes must be in place before the failing call is made. During a run
 * the expected order is pause, save if data are unsaved, then terminate if that was requested.
 */
#include "common/failure.h"
#include "capture.h"
#include "common/diagnostics.h"
#include "common/messages.h"
#include "fake_services.h"
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

using common::testing::Capture;
using common::testing::FakeRun;
namespace mb = platform::mb;

namespace {

const std::string kCrLf = "\r\n";

// Asked for at each use, so the expected text follows whatever path is in force when the box is
// built.
std::string diagsFile() {
    return platform::paths::DiagnosticsFile();
}

// The fault box's text for a failure below 1200.
std::string faultBox(const std::string& description, const std::string& runLine, bool saved,
                     const std::string& dataFile) {
    std::string text =
        "Parvex has encountered an unexpected fault as follows:\r\n" + description + kCrLf + runLine;
    // The wording depends on whether the save worked, not on whether a run was going: with no run
    // and an empty name, the "may not be current" form is still expected, with two blanks before
    // the full stop.
    text += saved ? "Your data file has been saved to \r\n  " + dataFile + ".\r\n"
                  : "Data file \r\n  " + dataFile + ".\r\nmay not be current.\r\n";
    text +=
        "Press OK and Parvex will attempt to continue.  If the program ends,\r\n"
        "please help us to diagnose and fix this problem by emailing the file(s):\r\n  " +
        diagsFile() + kCrLf;
    // The data file is listed for emailing only when it was saved; otherwise the diagnostics file
    // stands alone in the list.
    if (saved) text += "  " + dataFile + " and\r\n";
    return text + "to your local Ambrel office.";
}

// Index 7 in a vector of three makes at() throw std::out_of_range, which Trapped reports as number
// 9. It gives the handler tests a fault that comes from the library and not from Raise.
std::int32_t FailingSample() {
    return common::Trapped("CalculateBaseline", []() -> std::int32_t {
        std::vector<int> v(3);
        return v.at(7);
    });
}

}  // namespace

TEST(Trap, RaisedFailureIsReportedAndReturned) {
    Capture capture;
    // The return type is spelled out because the body has no return statement; left to deduction
    // it would be void and the lambda would yield no status.
    std::int32_t r = common::Trapped(
        "LoadThing", []() -> std::int32_t { common::Raise(1061, "LoadThing", "File is corrupt"); });
    EXPECT_EQ(r, 1061);
    // The failure can still be read after Trapped has returned, so a caller that sees a nonzero
    // status can ask for the details.
    EXPECT_EQ(common::CurrentFailure().number, 1061);
    EXPECT_EQ(capture.sink.lines,
              (std::vector<std::string>{"LoadThing: System Error = 1061", "File is corrupt"}));
    EXPECT_GE(capture.sink.flushes, 1);
}

// std::overflow_error derives from std::runtime_error, so its number 6 survives only if it is
// recognised ahead of the general case, which gives 5. The thrown int is no std::exception at all
// and must still end up as 5.
TEST(Trap, RunTimeFaultsGetClassicNumbers) {
    Capture capture;
    struct Case {
        std::function<void()> body;
        std::int32_t number;
        std::string text;
    } cases[] = {
        {[] { throw std::out_of_range("index"); }, 9, "Subscript out of range"},
        {[] { throw std::overflow_error("big"); }, 6, "Overflow"},
        {[] { throw std::bad_alloc(); }, 7, "Out of memory"},
        {[] { throw std::runtime_error("other"); }, 5, "Invalid procedure call or argument"},
        {[] { throw 42; }, 5, "Invalid procedure call or argument"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(common::Trapped("P",
                                  [&] {
                                      // Returning 0 after the body means that a body which failed
                                      // to throw would show up as a mismatch with the expected
                                      // number.
                                      c.body();
                                      return 0;
                                  }),
                  c.number);
        EXPECT_EQ(common::CurrentFailure().description, c.text);
    }
}

TEST(Trap, SuccessPassesStatusThrough) {
    Capture capture;
    // A status returned normally is handed on even when it is not zero: 1206 here is a result, not
    // a failure, and brings up no box. The box check has to come before the Raise below, which is
    // a reported failure.
    EXPECT_EQ(common::Trapped("P", [] { return 1206; }), 1206);
    EXPECT_TRUE(common::TrappedVoid("P", [] {}));
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_FALSE(common::TrappedVoid("P", [] { common::Raise(1002, "P", "Not found"); }));
    EXPECT_TRUE(common::Silently([] {}));
    EXPECT_FALSE(common::Silently([] { throw std::runtime_error("x"); }));
}

TEST(ErrorHandler, FailureWithoutARunShowsOneBoxAndLogsTwoLines) {
    Capture capture;
    FakeRun run;
    run.dataFile = "";
    EXPECT_EQ(FailingSample(), 9);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text, faultBox("Subscript out of range", "", false, ""));
    EXPECT_EQ(capture.boxes()[0].style, mb::Exclamation | mb::OKOnly);
    EXPECT_EQ(capture.boxes()[0].title, "Parvex");
    EXPECT_EQ(capture.sink.lines,
              (std::vector<std::string>{"CalculateBaseline: System Error = 9", "Subscript out of range"}));
    EXPECT_EQ(capture.sink.flushes, 1);
    EXPECT_TRUE(run.calls.empty());
}

// In the second case the save succeeds and clears the unsaved flag, so TerminateRun(true) adds
// only "terminate+save" and no second "save". In the third, 1047 leaves the data unsaved and the
// box must say that the file may not be current.
TEST(ErrorHandler, DuringARunPausesSavesAndTerminatesOnlyWhenAsked) {
    struct Case {
        bool terminate;
        std::int32_t saveResult;
        std::vector<std::string> calls;
        std::string runLine;
        bool saved;
    } cases[] = {
        {false, 0, {"pause", "save"}, "This run has been paused.", true},
        {true, 0, {"pause", "save", "terminate+save"}, "This run has been terminated.", true},
        {false, 1047, {"pause", "save"}, "This run has been paused.", false},
    };
    for (const auto& c : cases) {
        Capture capture;
        FakeRun run;
        run.running = true;
        run.unsaved = true;
        run.saveResult = c.saveResult;
        // Must follow the construction of FakeRun, whose constructor resets the fault request.
        common::SetDAFault(c.terminate, 1234);
        EXPECT_EQ(FailingSample(), 9);
        EXPECT_EQ(run.calls, c.calls);
        ASSERT_EQ(capture.boxes().size(), 1u);
        EXPECT_EQ(capture.boxes()[0].text,
                  faultBox("Subscript out of range",
                           "A run was in progress at the time of this fault. " + c.runLine + kCrLf, c.saved,
                           run.dataFile));
        EXPECT_EQ(capture.sink.lines, (std::vector<std::string>{
                                          "HVBSF: Data save request from CalculateBaseline.",
                                          "CalculateBaseline: System Error = 9", "Subscript out of range"}));
    }
}

TEST(ErrorHandler, SavedDataAreNotSavedAgainAndOtherHeadsDoNotCount) {
    Capture capture;
    FakeRun run;
    run.running = true;
    run.unsaved = false;
    // With nothing unsaved the handler pauses the run but skips the save, so the log lacks the
    // "Data save request" line and holds two lines instead of three.
    FailingSample();
    EXPECT_EQ(run.calls, (std::vector<std::string>{"pause"}));
    EXPECT_EQ(capture.sink.lines.size(), 2u);

    // The list still holds "pause" from the first half. With running false the fake answers no for
    // whatever head it is asked about, so the handler must leave the run alone.
    run.calls.clear();
    run.head = 1;
    run.running = false;
    FailingSample();
    EXPECT_TRUE(run.calls.empty());
}

// 70000 does not fit in sixteen bits; cut down to them it would appear as 4464.
TEST(ErrorHandler, NumbersAboveSixteenBitsAreKept) {
    Capture capture;
    common::Trapped("Big", []() -> std::int32_t { common::Raise(70000, "Big", "Wide status"); });
    EXPECT_EQ(capture.sink.lines.at(0), "Big: System Error = 70000");
    // 1200 and above: no "attempt to continue" advice.
    EXPECT_EQ(capture.boxes().at(0).text.find("Press OK"), std::string::npos);
}

TEST(ErrorHandler, AFailingSaveInsideTheHandlerIsOnlyLogged) {
    Capture capture;
    FakeRun run;
    run.running = true;
    run.unsaved = true;
    run.saveResult = 1047;
    // Raises a second failure while the first is still being handled. The inner one logs its two
    // lines at once, ahead of the outer report, but must show no box, must not pause or save
    // again, and must not replace the number and description of the outer one.
    run.onSave = [] {
        common::Trapped("SaveOPDFile",
                        []() -> std::int32_t { common::Raise(1047, "SaveOPDFile", "File write error."); });
    };
    FailingSample();
    ASSERT_EQ(capture.boxes().size(), 1u);
    // The first failure's report is the one shown and logged last.
    EXPECT_NE(capture.boxes()[0].text.find("Subscript out of range"), std::string::npos);
    EXPECT_EQ(capture.sink.lines,
              (std::vector<std::string>{"SaveOPDFile: System Error = 1047", "File write error.",
                                        "HVBSF: Data save request from CalculateBaseline.",
                                        "CalculateBaseline: System Error = 9", "Subscript out of range"}));
    EXPECT_EQ(run.calls, (std::vector<std::string>{"pause", "save"}));
}

// The box repeats the two log lines, joined by a line break, in place of the longer fault text.
TEST(FileBufferErrorHandler, WithoutARunShowsItsOwnBox) {
    Capture capture;
    FakeRun run;
    common::TrappedFileBuffer("ReadPIBRec",
                              []() -> std::int32_t { common::Raise(1277, "ReadPIBRec", "Bad tag"); });
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text, "ReadPIBRec: System Error = 1277\r\nBad tag");
    EXPECT_EQ(capture.boxes()[0].style, mb::Exclamation | mb::OKOnly);
    EXPECT_EQ(capture.sink.lines, (std::vector<std::string>{"ReadPIBRec: System Error = 1277", "Bad tag"}));

    // A given number is passed through, with an empty description.
    common::FileBufferErrorHandler("WriteWIR", 1279);
    // The description is empty, so the text ends right after the line break and no blank line is
    // logged. "Bad tag" from the failure before must not leak into this report.
    EXPECT_EQ(capture.boxes().at(1).text, "WriteWIR: System Error = 1279\r\n");
    EXPECT_EQ(capture.sink.lines.back(), "WriteWIR: System Error = 1279");
}

TEST(FileBufferErrorHandler, DuringARunSavesBeforeItEndsAndTellsTheTruth) {
    struct Case {
        bool terminate;
        bool unsaved;
        std::int32_t saveResult;
        std::vector<std::string> calls;
        std::string expectedStart;
        std::string expectedPart;
    } cases[] = {
        // The save works: the box says so.
        {false,
         true,
         0,
         {"pause", "save"},
         "Parvex has encountered an unexpected fault",
         "has been saved to"},
        // Asked to end the run: saved first, never dropped.
        {true,
         true,
         0,
         {"pause", "save", "terminate+save"},
         "Parvex has encountered an unexpected fault",
         "This run has been terminated."},
        // The save fails: the data-file box says exactly that.
        {false,
         true,
         1047,
         {"pause", "save"},
         "Parvex has encountered an unexpected system fault",
         "An attempt to save your data file failed."},
    };
    for (const auto& c : cases) {
        Capture capture;
        FakeRun run;
        run.running = true;
        run.unsaved = c.unsaved;
        run.saveResult = c.saveResult;
        common::SetDAFault(c.terminate, 1277);
        common::TrappedFileBuffer("ReadPIBRec",
                                  []() -> std::int32_t { common::Raise(1277, "ReadPIBRec", "Bad tag"); });
        EXPECT_EQ(run.calls, c.calls);
        ASSERT_EQ(capture.boxes().size(), 1u);
        // rfind with position 0 can match only at the very start, which makes this a test for a
        // prefix.
        EXPECT_EQ(capture.boxes()[0].text.rfind(c.expectedStart, 0), 0u) << capture.boxes()[0].text;
        EXPECT_NE(capture.boxes()[0].text.find(c.expectedPart), std::string::npos) << capture.boxes()[0].text;
        EXPECT_EQ(capture.sink.lines.back(), "Bad tag");
    }
}

TEST(FileBufferErrorHandler, SaveFailedBoxText) {
    Capture capture;
    // The number is just part of the message here, so 1277 does not suppress the "Press OK" advice
    // as it would in the general fault box.
    common::modDataAnalyst::AdviseUserVBSysFaultODF("Error 1277: x");
    EXPECT_EQ(
        capture.boxes().at(0).text,
        "Parvex has encountered an unexpected system fault as follows:\r\nError 1277: x\r\n"
        "An attempt to save your data file failed.\r\nPress OK and Parvex will attempt to continue.  If the "
        "program ends,\r\nplease help us to diagnose and fix this problem by emailing the file:\r\n  " +
            diagsFile() + "\r\nto your local Ambrel office.");
}

TEST(FaultBox, NumbersFromTwelveHundredLeaveOutTheAdvice) {
    Capture capture;
    FakeRun run;
    // Taken together the flags select a box without advice, for a run that was paused and whose
    // data were saved. The file name is the default one held by FakeRun.
    common::modDataAnalyst::AdviseUserSysFault("D", false, true, false, true);
    EXPECT_EQ(capture.boxes().at(0).text,
              "Parvex has encountered an unexpected fault as follows:\r\nD\r\n"
              "A run was in progress at the time of this fault. This run has been paused.\r\n"
              "Your data file has been saved to \r\n  /data/Run 1.odm.\r\n");
}
