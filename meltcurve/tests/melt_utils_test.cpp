/*
 * Checks the free functions that copy, compare, search and count melt peak records, and those that
 * write the messages, diagnostic lines and chart titles about them. Peak and List build the
 * records by hand, so a case is fully described by the numbers in the test. Flags in these records
 * are integers, with -1 for true and 0 for false. The searches give a status, 0 or
 * kMeltPeakNotFound, and hand the real result back through a reference argument, so the tests
 * check both. A Capture that is alive during a call collects its message boxes and diagnostic
 * lines for the checks that follow.
 */
#include "meltcurve/melt_utils.h"

#include "capture.h"
#include "common/timed_message.h"
#include "platform/registry.h"
#include "test_folder.h"

#include <gtest/gtest.h>

namespace meltcurve {
namespace {

namespace u = modDDMeltCurveUtils;
using analysis::MeltPeakListRec;
using analysis::MeltPeakRec;
using opticaldata::MeltPeakOverrideRecEx;

// Turns the two booleans into the records' -1 and 0 flags and puts the peak temperature midway
// between the limits, so 70 and 75 give 72.5. A peak built with valid false has AboveThreshold 0,
// which is what the tests below call hidden. Override temperatures and the name are left at their
// defaults, so a new peak that isn't deleted counts as unmodified.
MeltPeakRec Peak(const std::string& id, double begin, double end, bool valid, bool deleted = false) {
    MeltPeakRec p;
    p.PeakId = id;
    p.BeginTemp = begin;
    p.EndTemp = end;
    p.PeakTemp = (begin + end) / 2;
    p.AboveThreshold = valid ? -1 : 0;
    p.Deleted = deleted ? -1 : 0;
    return p;
}

MeltPeakListRec List(std::int16_t well, std::vector<MeltPeakRec> peaks) {
    MeltPeakListRec l;
    l.WlIdx = well;
    // The count is read before the vector is moved from; after the move its size could no longer
    // be relied on. PeakCount is a field of its own, which lets a test make it disagree with the
    // array.
    l.PeakCount = static_cast<std::int32_t>(peaks.size());
    l.Peaks = std::move(peaks);
    return l;
}

// The override record takes BeginTempOverride and EndTempOverride, so the 78.0 and 84.0 limits
// must not turn up in it. A 0.0 is copied as it is and means that this limit was not moved.
TEST(MeltPeakRecords, OverrideOfAPeakTakesItsOverrideTemperaturesNotItsLimits) {
    MeltPeakRec p = Peak("B3.2", 78.0, 84.0, true);
    p.OverrideFlag = -1;
    p.Deleted = 0;
    p.BeginTempOverride = 0.0;  // begin not moved
    p.EndTempOverride = 83.5;
    p.PeakTemp = 81.25;
    p.PeakName = "Primer dimer with a long name";
    MeltPeakOverrideRec o;
    // Old values are put in first to show that the load replaces them rather than filling only
    // blank fields.
    o.WellId = "stale";
    o.BeginTemp = 1.0;
    // The well id is made from the index 26, not from the peak's own id "B3.2". With twelve wells
    // to a row, 26 = 2 * 12 + 2, which is the third row and third column, so "C3".
    u::LoadMeltPeakOverrideRecFromMeltPeakRec(o, p, 26);
    EXPECT_EQ(o, (MeltPeakOverrideRec{-1, 0, 0.0, 83.5, 81.25, "C3"}));

    // The 1 becomes the entry's peak index, and well 95 = 7 * 12 + 11 becomes "H12". The name is
    // cut to its first 20 characters, and the cut falls just after a space, which is kept.
    const MeltPeakOverrideRecEx stored = u::StoredOverrideEntry(p, 1, 95);
    EXPECT_EQ(stored, (MeltPeakOverrideRecEx{1, "Primer dimer with a ", -1, 0, 0.0, 83.5, 81.25, "H12"}));
    EXPECT_EQ(stored.PeakName.size(), kStoredPeakNameLength);

    // A stored entry puts the user's choices back on a freshly found peak.
    MeltPeakRec fresh = Peak("H12.2", 78.0, 84.0, true);
    u::ApplyStoredOverrideToMeltPeakRec(fresh, stored);
    EXPECT_EQ(fresh.OverrideFlag, -1);
    EXPECT_EQ(fresh.EndTempOverride, 83.5);
    EXPECT_EQ(fresh.BeginTempOverride, 0.0);
    EXPECT_EQ(fresh.PeakName, "Primer dimer with a ");
}

// The copy touches only the fields both record types share: index 7 and the name "kept" must
// survive it. The well id is cut to four characters, so "A12xy" arrives as "A12x".
TEST(MeltPeakRecords, CopiesKeepEveryFieldAndCutTheWellIdToTheFileWidth) {
    MeltPeakOverrideRecEx stored{7, "kept", 0, 0, 0, 0, 0, ""};
    u::CopyMeltPeakOverrideRecOrigTo2(stored, MeltPeakOverrideRec{-1, -1, 70.5, 71.5, 71.0, "A12xy"});
    EXPECT_EQ(stored, (MeltPeakOverrideRecEx{7, "kept", -1, -1, 70.5, 71.5, 71.0, "A12x"}));

    // The values differ enough between fields that most swaps or omissions in either copy would
    // show after the round trip.
    const AutoPeakFindCriteriaRec criteria{2.5, -1, -1, 9.0, 1.5};
    AutoPeakFindCriteriaRec window, back;
    u::CopyAutoPeakFindCriteria2ToOrig(window, criteria);
    u::CopyAutoPeakFindCriteriaOrigTo2(back, window);
    EXPECT_EQ(back, criteria);
}

TEST(MeltPeakRecords, EqualityTests) {
    const AutoPeakFindCriteriaRec a{1.0, 0, -1, 0.0, 0.0};
    AutoPeakFindCriteriaRec b = a;
    EXPECT_TRUE(u::IsAutoPeakFindCriteriaRecEqual(a, b));
    // The comparison has no tolerance: a difference of 1e-12 already makes two criteria unequal.
    b.MinimumWidth = 1e-12;
    EXPECT_FALSE(u::IsAutoPeakFindCriteriaRecEqual(a, b));

    const MeltPeakOverrideRecEx x{0, "n", -1, 0, 80.0, 85.0, 82.0, "A1"};
    struct Case {
        const char* name;
        MeltPeakOverrideRecEx other;
        bool equal;
    };
    // Each row changes one thing against x, apart from the row for index and name. Peak
    // temperature, index and name are left out of the comparison, while the limits, both flags and
    // the well id count, the id with its letter case.
    const Case cases[] = {
        {"only the peak temperature differs", {0, "n", -1, 0, 80.0, 85.0, 99.0, "A1"}, true},
        {"only index and name differ", {3, "other", -1, 0, 80.0, 85.0, 82.0, "A1"}, true},
        {"well id case", {0, "n", -1, 0, 80.0, 85.0, 82.0, "a1"}, false},
        {"deleted", {0, "n", -1, -1, 80.0, 85.0, 82.0, "A1"}, false},
        {"begin", {0, "n", -1, 0, 80.1, 85.0, 82.0, "A1"}, false},
        {"end", {0, "n", -1, 0, 80.0, 85.1, 82.0, "A1"}, false},
        {"area flag", {0, "n", 0, 0, 80.0, 85.0, 82.0, "A1"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(u::IsMeltPeakOverrideRec2Equal(x, c.other), c.equal) << c.name;
}

// A match needs both the well id and the peak index, and the search begins at a zero-based start
// position. A start outside the list, here -1, 3 (the list's size) or 100, finds nothing and
// leaves the output record alone.
TEST(MeltPeakRecords, StoredEntrySearchByWellAndPeakIndex) {
    const std::vector<MeltPeakOverrideRecEx> list = {
        {0, "a", 0, 0, 0, 0, 0, "A2"}, {1, "b", 0, 0, 0, 0, 0, "A2"}, {1, "c", 0, -1, 0, 0, 0, "A10"}};
    MeltPeakOverrideRecEx found{9, "untouched", 0, 0, 0, 0, 0, ""};
    const MeltPeakOverrideRecEx target{1, "", 0, 0, 0, 0, 0, "A10"};
    for (std::int32_t start : {-1, 3, 100}) {
        EXPECT_FALSE(u::IsMeltPeakOverrideRecExTargetFound(found, list, target, start)) << start;
        EXPECT_EQ(found.PeakName, "untouched");
    }
    // The entry at position 1 has the right peak index but well "A2", so the search has to go on
    // to position 2.
    ASSERT_TRUE(u::IsMeltPeakOverrideRecExTargetFound(found, list, target, 0));
    EXPECT_EQ(found, list[2]);
    // The only entry for peak 0 of "A2" stands at position 0, so a start at 1 passes it by.
    EXPECT_FALSE(u::IsMeltPeakOverrideRecExTargetFound(found, list,
                                                       MeltPeakOverrideRecEx{0, "", 0, 0, 0, 0, 0, "A2"}, 1));
}

TEST(MeltPeakLists, CountsAndUserModifications) {
    std::vector<MeltPeakListRec> lists = {
        List(0, {Peak("A1.1", 70, 75, true), Peak("A1.2", 75, 80, false), Peak("A1.3", 80, 85, true, true)}),
        List(5, {Peak("A6.1", 70, 75, true)})};
    // Starts at a value no count can have, so the 4 (three peaks plus one) must come from the
    // call, which sets the total rather than adding to it.
    std::int32_t total = -1;
    u::GetMeltPeakRecCountTotal(total, lists);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(u::GetVisibleMPRecCount(lists[0]), 1) << "one valid, one hidden, one deleted";
    MeltPeakListRec none = lists[0];
    none.PeakCount = 0;
    EXPECT_EQ(u::GetVisibleMPRecCount(none), 0) << "a count of 0 ignores what the array holds";

    // Deleted peak A1.3 is a modification; take it back first.
    EXPECT_TRUE(u::IsAnyMeltPeakRecUserModified(lists));
    lists[0].Peaks[2].Deleted = 0;
    EXPECT_FALSE(u::IsAnyMeltPeakRecUserModified(lists));
    lists[1].Peaks[0].PeakName = "Product";
    EXPECT_TRUE(u::IsAnyMeltPeakRecUserModified(lists)) << "a name alone counts";
    lists[1].Peaks[0].PeakName.clear();
    lists[0].Peaks[1].EndTempOverride = 79.0;  // a hidden peak counts too
    EXPECT_TRUE(u::IsAnyMeltPeakRecUserModified(lists));
}

// The index is written on failure too, and tells where the search stopped. For peak ids that is
// the peak count, 2 here and 0 for an empty list. The id comparison is case-sensitive.
TEST(MeltPeakLists, SearchesAnswer1002WhenNothingMatches) {
    const MeltPeakListRec well = List(0, {Peak("A1.1", 70, 75, true), Peak("A1.2", 75, 80, true)});
    std::int32_t index = -1;
    EXPECT_EQ(u::FindMeltPeakFromId(index, well, "A1.2"), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(u::FindMeltPeakFromId(index, well, "a1.2"), kMeltPeakNotFound);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(u::FindMeltPeakFromId(index, List(3, {}), "A1.1"), kMeltPeakNotFound);
    EXPECT_EQ(index, 0);

    // This search relies on lists in ascending well order. Looking for 5 passes well 2 and stops
    // at well 7, position 1; looking for 10 passes all three lists and ends at position 3. A
    // caller must therefore check the status before using the index.
    const std::vector<MeltPeakListRec> lists = {List(2, {}), List(7, {}), List(9, {})};
    EXPECT_EQ(u::FindMeltPeakListRecFromWellIndex(index, lists, 7), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(u::FindMeltPeakListRecFromWellIndex(index, lists, 5), kMeltPeakNotFound);
    EXPECT_EQ(index, 1) << "stops at the first greater well index";
    EXPECT_EQ(u::FindMeltPeakListRecFromWellIndex(index, lists, 10), kMeltPeakNotFound);
    EXPECT_EQ(index, 3);
}

// The search runs outward from the edited peak, towards lower peaks for a begin and higher ones
// for an end. Visible and deleted neighbours don't raise the report themselves, but they don't end
// the search either. The end peaks have no neighbour on the tested side, so nothing is reported
// for them.
TEST(MeltPeakLists, MovingALimitIntoAHiddenNeighbourIsReported) {
    // A1.1 hidden, A1.2 visible, A1.3 the edited peak, A1.4 deleted, A1.5 hidden.
    const MeltPeakListRec well =
        List(0, {Peak("A1.1", 60, 66, false), Peak("A1.2", 66, 72, true), Peak("A1.3", 72, 78, true),
                 Peak("A1.4", 78, 82, true, true), Peak("A1.5", 82, 88, false)});
    struct Case {
        const char* id;
        double temperature;
        bool begin;
        bool hidden;
    };
    const Case cases[] = {
        {"A1.3", 67.0, true, false},   // reaches the visible A1.2 only
        {"A1.3", 65.0, true, true},    // past the visible A1.2 into the hidden A1.1
        {"A1.3", 81.0, false, false},  // into the deleted A1.4 only
        {"A1.3", 83.0, false, true},   // past the deleted A1.4 into the hidden A1.5
        {"A1.1", 50.0, true, false},   // the first peak's begin
        {"A1.5", 95.0, false, false},  // the last peak's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.temperature));
        common::testing::Capture capture;
        // Set to the opposite of the expected answer, so the check fails if the call leaves the
        // flag unwritten.
        bool hidden = !c.hidden;
        EXPECT_EQ(u::TestForHiddenMeltPeakOverride(well, hidden, c.id, c.temperature, c.begin), 0);
        EXPECT_EQ(hidden, c.hidden);
        ASSERT_EQ(capture.boxes().size(), c.hidden ? 1u : 0u);
        if (c.hidden) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a test for the beginning of the text.
            EXPECT_EQ(capture.boxes()[0].text.rfind(
                          "Override will intrude on an adjacent peak which is not \r\n", 0),
                      0u);
        }
    }
    // An unknown peak id also resets the flag to false, so no earlier answer lingers.
    bool hidden = true;
    EXPECT_EQ(u::TestForHiddenMeltPeakOverride(well, hidden, "B1.1", 70.0, true), kMeltPeakNotFound);
    EXPECT_FALSE(hidden);
}

TEST(MeltMessages, TextsStylesAndAnswers) {
    common::testing::Capture capture;
    // The two answers are used up in order by messages 101 and 102. Message 5 gives 3 without
    // opening a box, which the count of two confirms.
    capture.ui.ui.boxAnswers = {1, 2};
    common::frmDataAnalyst analyst;
    EXPECT_EQ(u::AdviseUserMC(101, analyst), 1);
    EXPECT_EQ(u::AdviseUserMC(102, analyst), 2);
    EXPECT_EQ(u::AdviseUserMC(5, analyst), 3);
    ASSERT_EQ(capture.boxes().size(), 2u);
    EXPECT_EQ(capture.boxes()[0].text,
              "Override will intrude on an adjacent peak which is not \r\n"
              "currently visible in the peak id grid control.  Lower \r\n"
              "the peak bar and recalculate to make the hidden peak \r\n"
              "appear in the grid control.  Then reapply the override.");
    EXPECT_EQ(capture.boxes()[0].style, 64);
    EXPECT_EQ(
        capture.boxes()[1].text,
        "All melt peak overrides and peak names \r\nwill be lost with this filtering change.  Proceed? ");
    EXPECT_EQ(capture.boxes()[1].style, 65);
    EXPECT_EQ(capture.boxes()[1].title, "Parvex");

    EXPECT_EQ(u::AdviseUserMC(1, analyst), 0);
    EXPECT_EQ(capture.boxes().size(), 2u) << "message 1 is the timed box, not a message box";
    EXPECT_TRUE(analyst.MessageVisible());
    EXPECT_EQ(analyst.MessageText(),
              "Double-clicking in the plot area with any of the \r\nshift keys down may produce an error "
              "condition. "
              "\r\nTo isolate a trace, double-click with no keys down.");
    EXPECT_EQ(analyst.tmrMessageBox.Interval(), 5000);
}

TEST(MeltDiagnostics, PCRCorrectionLinesHoldTwelveEntriesEach) {
    platform::testing::TempFolder dir;
    // The folder is declared before the registry whose file lies in it, so it's destroyed after
    // the registry.
    platform::registry::ScopedRegistry registry{dir.file("registry.ini")};
    std::vector<std::int16_t> wellIndexes;  // the data file's wells: every other plate well
    for (std::int16_t w = 0; w < 96; w += 2) wellIndexes.push_back(w);
    struct Case {
        std::size_t count;
        std::vector<std::size_t> entriesPerLine;
    };
    // 13 entries need a second line for the last one, while exactly 12 must not leave an empty
    // line behind.
    for (const Case& c : {Case{13, {12, 1}}, Case{12, {12}}, Case{1, {1}}}) {
        SCOPED_TRACE(c.count);
        common::testing::Capture capture;
        std::vector<double> corrections;
        std::vector<std::int16_t> positions;
        for (std::size_t k = 0; k < c.count; ++k) {
            corrections.push_back(0.125 * static_cast<double>(k) - 0.5);
            positions.push_back(static_cast<std::int16_t>(k));
        }
        u::GenPCRCtCorrectionDiagsRec(4242, 123.456, corrections, positions, wellIndexes);
        const auto& lines = capture.sink.lines;
        ASSERT_EQ(lines.size(), 1 + c.entriesPerLine.size());
        EXPECT_EQ(lines[0], "MPCtC1: PCR Ct corrections for fluor=Unknown Y-Thresh=123.46");
        for (std::size_t l = 0; l < c.entriesPerLine.size(); ++l) {
            EXPECT_EQ(lines[1 + l].rfind("MPCtC2: ", 0), 0u);
            EXPECT_EQ(lines[1 + l].back(), ' ');
            // An entry holds one colon between well and value, and the "MPCtC2:" prefix holds one
            // more, which is taken off: 13 colons mean 12 entries.
            EXPECT_EQ(static_cast<std::size_t>(std::count(lines[1 + l].begin(), lines[1 + l].end(), ':')) - 1,
                      c.entriesPerLine[l]);
        }
    }
    common::testing::Capture capture;
    // Positions index the list of wells and are not plate wells themselves. Position 13 holds well
    // 26, that is 2 * 12 + 2, printed as "C3".
    u::GenPCRCtCorrectionDiagsRec(1, 2.0, {-0.5, 1.0}, {0, 13}, wellIndexes);
    ASSERT_EQ(capture.sink.lines.size(), 2u);
    EXPECT_EQ(capture.sink.lines[1], "MPCtC2: A1:-0.50 C3:1.00 ")
        << "position 13 of the list is plate well 26";
}

// The file name is whatever follows the last slash or backslash, so Windows paths work on other
// platforms too. An empty path gives "Untitled", and plot type 3 gives no title at all, even with
// a file.
TEST(MeltTitles, ChartAndAxisTitles) {
    struct Case {
        std::int32_t plotType;
        std::string path;
        std::string title;
    };
    const Case cases[] = {
        {0, "/data/run 7.odm", "Uninitialized: run 7.odm"},
        {1, "/data/run 7.odm", "Melt Curve: run 7.odm"},
        {2, "", "Melt Peak: Untitled"},
        {2, "C:\\Data\\old.opd", "Melt Peak: old.opd"},
        {3, "/data/run 7.odm", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(u::GetMeltCurveChartTitle(c.plotType, c.path), c.title) << c.plotType;
    EXPECT_EQ(u::MeltCurveYAxisTitle(1), "Background Subtracted RFU");
    EXPECT_EQ(u::MeltCurveYAxisTitle(2), "- d(RFU) / dT");
    EXPECT_EQ(u::MeltCurveYAxisTitle(0), "");
}

}  // namespace
}  // namespace meltcurve
