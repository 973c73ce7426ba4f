/*
 * Tests the functions that report a numbered error: each returns its number, records the current
 * failure and writes log lines, and depending on the run's state may show a box, pause, save or
 * end the run. Capture collects the log and the boxes, while FakeRun supplies the run's state and
 * records the calls made on it. Both are created before a raiser is called. The fault record read
 * through DAFault is shared state that outlives a single call, so several tests set or clear it
 * themselves.
 */
#include "common/raisers.h"
#include "capture.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "fake_services.h"

#include <gtest/gtest.h>
#include <functional>

using namespace common;
using namespace common::modRaiseErr;
using common::testing::Capture;
using common::testing::FakeRun;

namespace {

// The file name passed to the raisers, and so the name that appears in the expected descriptions.
const std::string F = "CurrentRun";

// Pairs the number taken from the current failure with the description taken from the log, so that
// a test can check both after one call.
struct Reported {
    std::int32_t number = 0;
    std::string description;
};

// The description a raiser reported, read from the second log line.
Reported Report(const Capture& capture) {
    Reported r;
    r.number = CurrentFailure().number;
    // The first log line holds the procedure name and the system error, so the description is at
    // index 1. With fewer lines the description stays empty and the comparison fails without
    // reading past the end.
    if (capture.sink.lines.size() >= 2) r.description = capture.sink.lines[1];
    return r;
}

}  // namespace

TEST(Raisers, DescriptionsTable) {
    // Each row expects the full description, line breaks included. The same firmware error has
    // several texts: found version 9.010 is told as corrupted and 2.031 as obsolete, while a first
    // argument of 2 leaves just the number prefix. Number 1251 shows the fallback text for a code
    // without a description of its own.
    struct Case {
        // The call is wrapped so that it runs inside the loop, after that row's Capture and
        // FakeRun exist, and not while the table is being built.
        std::function<std::int32_t()> raise;
        std::int32_t number;
        std::string description;
        // Chooses how strictly the box is checked. True means the box text must be exactly the
        // system error line, a line break and the description; false means the description has to
        // appear somewhere in it.
        bool fileBuffer;
    } cases[] = {
        {[] { return RaiseInvalidReadingSelect("P", F, 7, true); }, 1296,
         "Error 1296: \r\nThe file CurrentRun\r\nhas an invalid reading select value (7).\r\nProcessing "
         "cannot "
         "continue on this file.",
         false},
        {[] { return Raise_ERROR_NO_CLOSED_CYCLES("P", F, true); }, 1259,
         "Error 1259: \r\nThe file CurrentRun\r\nhas no closed cycles and cannot be analyzed.", false},
        {[] { return Raise_ERROR_SDL_WELL_DATA_LOAD("P", 3, 12, true); }, 1266,
         "Error 1266: Deconvolution/SDL well data record load failure at plate index = 3\r\nand DCS index = "
         "12.",
         false},
        {[] { return Raise_ERROR_WELL_FACTOR_DATA_EMPTY("P", 2, true); }, 1272,
         "Error 1272: Well factor data list empty for dye layer index = 2.\r\nWell factor generation failed. "
         " "
         "Well factor protocol stage too short.",
         false},
        {[] { return Raise_ERROR_DMIR_COMPOSITE_INDEX("P", 5, true); }, 1264,
         "Error 1264: DMIR composite well data record index failure at plate index = 5.", false},
        {[] { return Raise_ERROR_DMIR_SDL_INDEX("P", 6, true); }, 1265,
         "Error 1265: DMIR selected dye layer well data record index failure at plate index = 6.", false},
        {[] { return Raise_ERROR_NO_DATA_READINGS("P", F, true); }, 1299,
         "Error 1299: \r\nThe file CurrentRun\r\ncontains no data readings and therefore cannot be analyzed.",
         false},
        {[] { return Raise_ERROR_DCS_MISSING("P", F, true); }, 1297,
         "Error 1297: The file CurrentRun\r\ncontains at least one missing data candidate set (DCS).\r\nThe "
         "terminal DCS will be deleted so that this file can be processed.",
         false},
        {[] { return Raise_ERROR_RG_OVERLAP_DCS("P", F, true); }, 1263,
         "Error 1263: The file CurrentRun\r\nis corrupted.  Reading groups overlap data candidate "
         "sets.\r\nSorry "
         "but this file cannot be opened.",
         false},
        {[] { return Raise_ERROR_CALIBRATION_NO_FLUOR("P", F, true); }, 1273,
         "Error 1273: The file CurrentRun\r\nis invalid.  The plate setup for this run has one or more wells "
         "with "
         "no loaded fluorophor.  A \r\ncalibration run cannot be done with this plate.",
         false},
        {[] { return Raise_ERROR_CALIBRATION_MULTIPLE_DYES("P", F, true); }, 1261,
         "Error 1261: The file CurrentRun\r\nis invalid.  The plate setup for this run has one or more wells "
         "with "
         "multiple dyes.  A \r\ncalibration run cannot be done with this plate.",
         false},
        {[] { return Raise_ERROR_DLL_VERSION("P", "Remote.dll", "2.0.0.5", "2.0.0.7", true); }, 1157,
         "Error 1157: \r\nThe DLL Remote.dll was found to have\r\nversion number 2.0.0.5 which is "
         "incorrect.\r\nPlease install version 2.0.0.7 or higher.",
         false},
        {[] { return Raise_ERROR_FIRMWARE_VERSION("P", 1, "9.010", "2.032", true); }, 1156,
         "Error 1156: The instrument firmware has been corrupted.\r\nPlease reinstall firmware version 2.032 "
         "or "
         "higher.",
         false},
        {[] { return Raise_ERROR_FIRMWARE_VERSION("P", 1, "2.031", "2.032", true); }, 1156,
         "Error 1156: The instrument firmware was found to have\r\nversion number 2.031 which is "
         "obsolete.\r\nPlease install firmware version 2.032 or higher.",
         false},
        {[] { return Raise_ERROR_FIRMWARE_VERSION("P", 2, "2.031", "2.032", true); }, 1156,
         "Error 1156: ", false},
        {[] { return RaiseAppError("P", 1238, true); }, 1238, "Error 1238: Mask96.ini file cannot be found.",
         false},
        {[] { return RaiseAppError("P", 1251, true); }, 1251, "Error 1251: Unknown Error", false},
        {[] { return Raise_ERROR_MPOR_TAG("P", F, false); }, 1293,
         "Error 1293: The file CurrentRun\r\nis corrupted.  Melt peak override record tag fault.\r\nSorry "
         "but this "
         "file cannot be processed.",
         true},
        {[] { return Raise_ERROR_PIB_TAG("P", F, false); }, 1277,
         "Error 1277: The file CurrentRun\r\nis corrupted.  PIB block tag fault.\r\nSorry but this file "
         "cannot be "
         "opened.",
         true},
        {[] { return Raise_ERROR_PSPRE_TAG("P", F, false); }, 1294,
         "Error 1294: The file CurrentRun\r\nis corrupted.  Plate setup post-run edit record tag "
         "fault.\r\nSorry "
         "but this file cannot be processed.",
         true},
        {[] { return Raise_ERROR_RME_TAG("P", F, false); }, 1268,
         "Error 1268: The file CurrentRun\r\nis corrupted.  RME record tag fault.\r\nSorry but this file "
         "cannot be "
         "opened.",
         true},
        {[] { return Raise_ERROR_TCCP_TAG("P", F, false); }, 1295,
         "Error 1295: The file CurrentRun\r\nis corrupted.  TCCP record tag fault.\r\nSorry but this file "
         "cannot "
         "be opened.",
         true},
        {[] { return Raise_ERROR_UDL_TAG("P", F, false); }, 1287,
         "Error 1287: The file CurrentRun\r\nis corrupted.  UDL record tag fault.\r\nSorry but this file "
         "cannot be "
         "opened.",
         true},
        {[] { return Raise_ERROR_NO_POPULATED_WELLS("P", F, false); }, 1269,
         "Error 1269: The file CurrentRun\r\nhas no populated wells.\r\nSorry but this file cannot be "
         "processed.",
         true},
        {[] { return Raise_ERROR_WFFP_TAG("P", F, false); }, 1271,
         "Error 1271: The file CurrentRun\r\nis corrupted.  Per filter pair well factor record tag "
         "fault.\r\nSorry "
         "but this file cannot be processed.",
         true},
        {[] { return Raise_ERROR_WFFR_TAG("P", F, false); }, 1270,
         "Error 1270: The file CurrentRun\r\nis corrupted.  Well factor record tag fault.\r\nSorry but this "
         "file "
         "cannot be processed.",
         true},
        {[] { return Raise_ERROR_WIR_TAG("P", F, false); }, 1279,
         "Error 1279: The file CurrentRun\r\nis corrupted.  WIR record tag fault.\r\nSorry but this file "
         "cannot be "
         "opened.",
         true},
        {[] { return Raise_ERROR_WSR_TAG("P", F, false); }, 1280,
         "Error 1280: The file CurrentRun\r\nis corrupted.  WSR record tag fault.\r\nSorry but this file "
         "cannot be "
         "opened.",
         true},
        {[] { return Raise_ERROR_FILE_READ_ONLY("P", F, false); }, 75,
         "Error 75: The file CurrentRun\r\nis read-only.", true},
    };
    for (const auto& c : cases) {
        // A new capture and run for each row, so log positions and the box count start from
        // nothing.
        Capture capture;
        FakeRun run;
        EXPECT_EQ(c.raise(), c.number);
        Reported r = Report(capture);
        EXPECT_EQ(r.number, c.number);
        // The failure keeps the procedure name the caller passed in, not the name of the raiser.
        EXPECT_EQ(CurrentFailure().source, "P");
        EXPECT_EQ(r.description, c.description) << c.number;
        EXPECT_EQ(capture.sink.lines.at(0), "P: System Error = " + std::to_string(c.number));
        // Stops the test here if there is no box, because the first box is read next.
        ASSERT_EQ(capture.boxes().size(), 1u) << c.number;
        if (c.fileBuffer) {
            // Without a run, the file-record raisers show the handler's own box.
            EXPECT_EQ(capture.boxes()[0].text,
                      "P: System Error = " + std::to_string(c.number) + "\r\n" + c.description);
        } else {
            EXPECT_NE(capture.boxes()[0].text.find(c.description), std::string::npos);
        }
    }
}

TEST(Raisers, TerminateFlagGoesToTheFaultRecord) {
    Capture capture;
    FakeRun run;
    // The last argument asks for the run to be ended, which sets the fault flag along with the
    // number.
    Raise_ERROR_NO_CLOSED_CYCLES("P", F, true);
    EXPECT_TRUE(DAFault().fault);
    EXPECT_EQ(DAFault().errorNumber, 1259);
    // A later raiser that does not end the run leaves the terminating fault set.
    Raise_ERROR_PIB_TAG("P", F, false);
    EXPECT_TRUE(DAFault().fault);
    // The number stays 1259 too, so the error that ended the run is not replaced by a later,
    // milder one.
    EXPECT_EQ(DAFault().errorNumber, 1259);
    // Only clearing the record clears it.
    DAFault() = {};
    Raise_ERROR_PIB_TAG("P", F, false);
    EXPECT_FALSE(DAFault().fault);
    // With the record cleared, a raiser that does not end the run still stores its number, but
    // leaves the fault flag off.
    EXPECT_EQ(DAFault().errorNumber, 1277);
}

TEST(Raisers, ARaiserDuringARunEndsItWhenAskedAndKeepsTheData) {
    Capture capture;
    FakeRun run;
    run.running = true;
    // The fake run has both a run in progress and data not yet saved; together they make the pause
    // and the save show up in its calls.
    run.unsaved = true;
    RaiseAppError("AcquireReading", 1211, true);
    // The order matters: the run is paused and its data saved before it is ended, so the readings
    // are already stored when the run stops.
    EXPECT_EQ(run.calls, (std::vector<std::string>{"pause", "save", "terminate+save"}));
    EXPECT_NE(capture.boxes().at(0).text.find("This run has been terminated."), std::string::npos);

    // The next run starts with a cleared fault record.
    DAFault() = {};
    // The call list is emptied and the unsaved flag set again, so the second raiser is judged on
    // its own calls. The boxes are not cleared, which is why the count below is 2.
    run.calls.clear();
    run.unsaved = true;
    Raise_ERROR_WIR_TAG("ReadWIR", F, false);  // a file fault pauses, saves, and does not end the run
    EXPECT_EQ(run.calls, (std::vector<std::string>{"pause", "save"}));
    EXPECT_EQ(capture.boxes().size(), 2u);
}

TEST(Raisers, DcsNotClosedEndings) {
    // The opening part is the same in all four cases; what follows depends on whether the set can
    // be removed, the number of steps and the set's index.
    const std::string head =
        "Error 1262: The file CurrentRun\r\ncontains at least one data candidate set (DCS) with no complete "
        "reading "
        "groups.\r\n";
    const std::string hidden = "This DCS will be temporarily hidden so that this file can be processed.";
    // A set that can be truncated is announced as deleted, whatever the rest. Otherwise it is
    // hidden: with one step nothing is added, with two steps and index 2 the user is advised to
    // choose another step, and with two steps and index 1 there is nothing left to display.
    struct Case {
        bool truncatable;
        std::int16_t steps;
        std::int32_t dcs;
        std::string ending;
        // True for the one case with no data to display, where the run is expected to receive a
        // single "clean" call.
        bool cleared;
    } cases[] = {
        {true, 3, 4, "This DCS will be deleted so that this file can be processed.", false},
        {false, 1, 4, hidden, false},
        {false, 2, 2, hidden + "\r\nTo analyze all repeats, please select a different data set/step number.",
         false},
        {false, 2, 1,
         "No data is available for display from this step. \r\nPlease select a different data set/step "
         "number.",
         true},
    };
    for (const auto& c : cases) {
        Capture capture;
        FakeRun run;
        run.truncatable = c.truncatable;
        run.pcrSteps = c.steps;
        EXPECT_EQ(Raise_ERROR_DCS_NOT_CLOSED("ValidateDCSReadingGroupRec", F, c.dcs, true), 1262);
        EXPECT_EQ(capture.sink.lines.at(0), "ValidateDCSReadingGroupRec: System Error = 1262");
        // The log carries the whole description, so the shared opening and the chosen ending are
        // compared as one text.
        EXPECT_EQ(capture.sink.lines.at(1), head + c.ending);
        EXPECT_EQ(run.calls == std::vector<std::string>{"clean"}, c.cleared);
    }
}

// A data set of the running protocol's own readings left incomplete or skipped (a
// step too short for its readings) is logged; no box, no pause, the run goes on.
// The same set in a file opened for analysis is told as before.
TEST(Raisers, ADataSetLeftIncompleteByTheRunningProtocolStopsNothing) {
    struct Case {
        std::function<std::int32_t()> raise;
        std::int32_t number;
        // The name the raiser is called with, expected at the start of the first log line.
        const char* procedure;
    } cases[] = {
        {[] { return Raise_ERROR_DCS_NOT_CLOSED("ValidateDCSReadingGroupRec", F, 4, false); }, 1262,
         "ValidateDCSReadingGroupRec"},
        {[] { return Raise_ERROR_DCS_MISSING("UpdatePCRChart", F, false); }, 1297, "UpdatePCRChart"},
    };
    for (const auto& c : cases) {
        // Each raiser is tried both ways, so the one difference between the two passes is whether
        // a run is in progress.
        for (const bool running : {true, false}) {
            Capture capture;
            FakeRun run;
            run.running = running;
            // Unsaved data is present on purpose: if the raiser paused or saved, the call would
            // appear in the fake run's list.
            run.unsaved = true;
            EXPECT_EQ(c.raise(), c.number);
            ASSERT_GE(capture.sink.lines.size(), 2u);
            EXPECT_EQ(capture.sink.lines.at(0),
                      std::string(c.procedure) + ": System Error = " + std::to_string(c.number));
            // Searching backwards from position 0 can match only at the very start, so this checks
            // the prefix and leaves the rest of the text to the tables above.
            EXPECT_EQ(capture.sink.lines.at(1).rfind("Error " + std::to_string(c.number) + ": ", 0), 0u);
            // During the run the user sees nothing; with no run in progress the same error shows
            // one box.
            EXPECT_EQ(capture.boxes().size(), running ? 0u : 1u) << c.number;
            EXPECT_TRUE(run.calls.empty()) << c.number;
            EXPECT_FALSE(DAFault().fault);
            // The number is recorded even when the error is kept quiet, while the fault flag stays
            // off, so the run is not marked for ending.
            EXPECT_EQ(DAFault().errorNumber, c.number);
        }
    }
}

// The analysis that closes the data of a run just ended treats a set its last step
// left short as during the run; once it is done, the same set is told again.
TEST(Raisers, ADataSetLeftShortAtTheEndOfARunStopsNothing) {
    Capture capture;
    FakeRun run;
    // The run is already over, so the silence that follows comes from the scope object and not
    // from the running flag.
    run.running = false;
    {
        // The quiet treatment lasts as long as this object lives and ends at the closing brace. It
        // needs a name: an unnamed temporary would be destroyed at the end of its own statement,
        // before the raisers are called.
        const EndOfRunScope runData;
        EXPECT_EQ(Raise_ERROR_DCS_MISSING("UpdatePCRChart", F, false), 1297);
        EXPECT_EQ(Raise_ERROR_DCS_NOT_CLOSED("ValidateDCSReadingGroupRec", F, 4, false), 1262);
        EXPECT_TRUE(capture.boxes().empty());
        ASSERT_GE(capture.sink.lines.size(), 1u);
        // Quiet does not mean lost: the error still reaches the log.
        EXPECT_EQ(capture.sink.lines.at(0), "UpdatePCRChart: System Error = 1297");
    }
    EXPECT_EQ(Raise_ERROR_DCS_MISSING("UpdatePCRChart", F, false), 1297);
    // The count covers the whole test, so a single box also confirms that the two calls inside the
    // scope added none.
    EXPECT_EQ(capture.boxes().size(), 1u);
    EXPECT_TRUE(run.calls.empty());
}

TEST(Raisers, WellFactorListsAtMostTenWells) {
    const std::string start =
        "Error 1234: Well factor calculation failed due to invalid data.\r\nFluorophore: HEX-530.\r\n"
        "Wells with a negative or zero well factor: ";
    const std::string advice =
        "Verify plate is positioned correctly and that loaded wells match plate setup information, then "
        "restart run.";
    // The limit is tested from both sides. Ten wells are listed in full, while 11 and 12 both show
    // the first ten names followed by an ellipsis.
    struct Case {
        int count;
        std::string wells;
    } cases[] = {
        {12, "A1, A2, A3, A4, A5, A6, A7, A8, A9, A10 ... .\r\n"},
        {11, "A1, A2, A3, A4, A5, A6, A7, A8, A9, A10 ... .\r\n"},
        {10, "A1, A2, A3, A4, A5, A6, A7, A8, A9, A10.\r\n"},
        {1, "A1.\r\n"},
    };
    for (const auto& c : cases) {
        Capture capture;
        FakeRun run;
        // Each position holds the well of the same number, so position 0 is A1 and position 9 is
        // A10, and the expected lists follow directly from the count.
        for (std::int16_t w = 0; w < 96; ++w) run.wellIndexes.push_back(w);
        std::vector<std::int16_t> positions;
        for (int i = 0; i < c.count; ++i) positions.push_back(static_cast<std::int16_t>(i));
        // Fluorophore index 1 gives HEX-530. The first flag asks for the list of bad wells and the
        // second, off here, for the ratio text, so the two zeros do not appear in the message.
        EXPECT_EQ(Raise_ERROR_WELL_FACTOR("CalcWF", 1, positions, true, false, 0, 0, true), 1234);
        EXPECT_EQ(capture.sink.lines.at(1), start + c.wells + advice) << c.count;
        EXPECT_TRUE(DAFault().fault);
    }
}

TEST(Raisers, WellFactorRatioAndNoTerminate) {
    Capture capture;
    FakeRun run;
    // The raiser receives positions in this list, not well numbers. Position 1 holds well 40, and
    // with 12 wells to a row 40 is 3 full rows plus 4, which gives D5.
    run.wellIndexes = {13, 40};
    // A recognizable number is placed in the fault record so that any write to it by the call
    // below would be noticed.
    DAFault() = {false, false, 77};
    const std::vector<std::int16_t> positions{1};
    // Both flags are on, so the message has the well list and the ratio. Without termination there
    // is no box and no closing advice, and the procedure name goes on the same line as the error.
    // The ratio 3.14159 is shown with three decimals as 3.142, while the threshold prints as 2.5.
    EXPECT_EQ(Raise_ERROR_WELL_FACTOR("CalcWF", 0, positions, true, true, 3.14159f, 2.5f, false), 1234);
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_EQ(DAFault().errorNumber, 77);  // left alone
    EXPECT_FALSE(DAFault().fault);
    ASSERT_EQ(capture.sink.lines.size(), 1u);
    EXPECT_EQ(
        capture.sink.lines[0],
        "CalcWF Error 1234: Well factor calculation failed due to invalid data.\r\nFluorophore: FAM-490.\r\n"
        "Wells with a negative or zero well factor: D5.\r\nMaximum/Minimum well factor ratio of 3.142 "
        "exceeds "
        "allowable threshold of 2.5.\r\n");
    // The single line is flushed to the log once.
    EXPECT_EQ(capture.sink.flushes, 1);

    // With termination the ratio advice names the support line.
    Raise_ERROR_WELL_FACTOR("CalcWF", 0, positions, false, true, 2.0f, 1.75f, true);
    // Index 2 because the log still holds the line from the first call, followed by this call's
    // system error line.
    EXPECT_EQ(capture.sink.lines.at(2),
              "Error 1234: Well factor calculation failed due to invalid data.\r\nFluorophore: FAM-490.\r\n"
              "Maximum/Minimum well factor ratio of 2.000 exceeds allowable threshold of 1.75.\r\n"
              "Please consult the Trouble Shooting Appendix in the manual or call Ambrel tech support at " +
                  std::string(kSupportTelephone) + ".");
}

TEST(Raisers, WellFactorTextFaultIsReportedUnderItsOwnName) {
    Capture capture;
    FakeRun run;
    run.wellIndexes = {0};
    // The one valid position is 0, so building the well list fails before the message is complete.
    const std::vector<std::int16_t> positions{5};  // beyond the data's well list
    // The caller still gets 1234. The log, however, names the raiser itself with error 9, the bad
    // index, and not the CalcWF procedure passed in.
    EXPECT_EQ(Raise_ERROR_WELL_FACTOR("CalcWF", 0, positions, true, false, 0, 0, true), 1234);
    EXPECT_EQ(capture.sink.lines.at(0), "Raise_ERROR_WELL_FACTOR: System Error = 9");
    EXPECT_EQ(capture.boxes().size(), 1u);
}
