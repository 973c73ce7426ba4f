/*
 * Checks how a run chooses its well-factor mode and how the cycles that collect well factors are
 * merged into the thermal protocol. The mode tests feed a WellFactors object a protocol, a plate
 * and scripted choices, then read back the mode, the status-bar message and the resulting record.
 * The order matters there: the collection step and the plate's fluorophores must be examined
 * before the dynamic mode is asked for, and the mode set before the record is built. The row tests
 * call the merging functions directly and compare the whole table as text.
 */
#include "run/well_factors.h"
#include "kessrin/api.h"
#include "platesetup/ps_utils2.h"
#include "platform/ui_service.h"
#include "run_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using protocol::ThermalTableRec;
using run::WellFactorRec;
using run::WellFactors;

using run::testing::kLater;

// cycle (kLater for a later step of its cycle), step, set point, data-collection flags.
struct R {
    std::int16_t cycle;
    std::int16_t step;
    float setPoint;
    // Bits that may be combined: in the expected tables 1 and 2 mark data collection, 4 the
    // collection of well factors, and 16 a row inserted for them.
    std::int16_t flags = 0;
    std::int16_t repeats = 1;
};

// Builds a protocol document from the short rows, each with the same dwell.
protocol::TODocRec Protocol(const std::vector<R>& rows, std::int16_t usage = 0) {
    protocol::TODocRec doc;
    doc.ThermalRows.clear();
    for (const R& r : rows) {
        ThermalTableRec row;
        row.Cycle = r.cycle;
        row.Step = r.step;
        row.Setpoint = r.setPoint;
        row.Flags = r.flags;
        row.Repeats = r.repeats;
        row.Dwell = 30;
        doc.ThermalRows.push_back(row);
    }
    // The count leaves out the blank row appended next, so the vector is one longer than the
    // count.
    doc.Header.ThermalRowCount = static_cast<std::int16_t>(rows.size());
    doc.ThermalRows.push_back(ThermalTableRec{});  // the blank row behind the last
    doc.Header.ProtocolUsage = usage;
    return doc;
}

// Renders the counted rows as "cycle.step setpoint fflags xrepeats", with "-" for a later step of
// a cycle: "-.2 60 f20 x1" is step 2 at 60 degrees with flags 20 and one repeat. The set point is
// cut to a whole number, so fractions would not show in a comparison.
std::vector<std::string> Rows(const protocol::TODocRec& doc) {
    std::vector<std::string> out;
    for (std::int16_t i = 0; i < doc.Header.ThermalRowCount; ++i) {
        const ThermalTableRec& r = doc.ThermalRows.at(static_cast<std::size_t>(i));
        out.push_back((r.Cycle == kLater ? std::string("-") : std::to_string(r.Cycle)) + "." +
                      std::to_string(r.Step) + " " + std::to_string(static_cast<int>(r.Setpoint)) + " f" +
                      std::to_string(r.Flags) + " x" + std::to_string(r.Repeats));
    }
    return out;
}

// Two wells with one dye each.
platesetup::PSDocRec TwoWells(std::int32_t first, std::int32_t second) {
    platesetup::PSDocRec plate;
    plate.Header.WellInfoCount = 2;
    // One record more than the two wells counted; the third stays blank.
    plate.WellInfos.assign(3, platesetup::WellInfoRec{});
    for (int w = 0; w < 2; ++w) {
        plate.WellInfos[static_cast<std::size_t>(w)].WellIndex = static_cast<std::int16_t>(w);
        platesetup::modPSUtils2::SetWellFluorsForExternalWellFactors(
            plate.WellInfos[static_cast<std::size_t>(w)], {w == 0 ? first : second});
    }
    return plate;
}

// Holds the mode object together with the choices and the recorded status bar it works with.
class WellFactorModeTest : public testing::Test {
protected:
    platform::ScopedRecordingUi ui;
    run::testing::ScriptedRunPrep prep;
    std::int16_t runType = 0;
    // The run type is read through the lambda at the time of use, so a test can change runType
    // after wf is built. The members it depends on are declared above it and therefore constructed
    // first.
    WellFactors wf{prep, [this] { return runType; }};
};

TEST_F(WellFactorModeTest, CollectionStepIsTheFirstToReachTheSetPointBeforeAnyCollection) {
    // The cycle is that of the row found, or for a kLater row that of the row which opened its
    // cycle: in the fourth case the third row gives cycle 2, step 2. A row that both reaches 90
    // and collects counts as reached, while one that collects below 90 ends the search with 0, 0.
    struct Case {
        const char* name;
        std::vector<R> rows;
        std::int16_t cycle, step;
    } cases[] = {
        {"reached before collecting", {{1, 1, 50}, {2, 1, 95}, {kLater, 2, 60, 1}}, 2, 1},
        {"collecting before 90", {{1, 1, 50}, {2, 1, 60, 1}, {3, 1, 95}}, 0, 0},
        {"collecting at 90 still qualifies", {{1, 1, 50}, {2, 1, 90, 1}}, 2, 1},
        {"second step of a cycle", {{1, 1, 50}, {2, 1, 60}, {kLater, 2, 92}}, 2, 2},
        {"never reached", {{1, 1, 50}, {2, 1, 89}}, 0, 0},
    };
    for (const auto& c : cases) {
        wf.FindWFCollectionStep(Protocol(c.rows), 90.0f);
        EXPECT_EQ(wf.WFCycle(), c.cycle) << c.name;
        EXPECT_EQ(wf.WFStep(), c.step) << c.name;
        // The set point is kept even when no row reaches it.
        EXPECT_EQ(wf.WFSetPoint(), 90.0f);
    }
}

TEST_F(WellFactorModeTest, DynamicModeFallsBackToPersistentWithTheLastReason) {
    struct Case {
        const char* name;
        bool algorithm, sameFluors, reached, calibration;
        std::int16_t mode;
        const char* message;
    } cases[] = {
        {"all fine", true, true, true, false, 1, nullptr},
        {"block method", false, true, true, false, 4,
         "Algorithm temperature mode required for well factors from experimental plate."},
        {"set point not reached first", true, true, false, false, 4,
         "Protocol must reach well factor collection setpoint before data collection to collect well factors "
         "from experimental plate."},
        {"mixed fluors replace the earlier reasons", false, false, false, false, 4,
         "All loaded wells must contain the same fluorophores to collect well factors from experimental "
         "plate."},
        {"calibration run", true, true, true, true, 4,
         "Well factors from experimental plate not available during calibration run."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ui.barLines.clear();
        prep.choices.algorithmMethod = c.algorithm;
        prep.choices.pureDyeCalibration = c.calibration;
        // The second protocol collects at 60 in its very first row, so the set point is not
        // reached before collection.
        wf.FindWFCollectionStep(
            Protocol(c.reached ? std::vector<R>{{1, 1, 95}} : std::vector<R>{{1, 1, 60, 1}}), 90.0f);
        wf.CheckWFPlateFluors(TwoWells(1, c.sameFluors ? 1 : 2));
        EXPECT_EQ(wf.SetWellFactorMode(1), c.message ? 4 : 1);
        if (!c.message) {
            EXPECT_TRUE(ui.ui.barLines.empty());
        } else {
            // Several conditions may fail at once, but a single line is shown: in the fourth case
            // three fail and the fluorophore message is the one left.
            ASSERT_EQ(ui.ui.barLines.size(), 1u);
            EXPECT_EQ(ui.ui.barLines[0].text, c.message);
            EXPECT_EQ(ui.ui.barLines[0].type, 2);
            EXPECT_EQ(wf.GetWellFactorMode(), 4);
        }
    }
}

TEST_F(WellFactorModeTest, RunTypeDecidesTheModeBeforeTheChoice) {
    // Types 5 and 2 override the requested mode 1, giving 3 and 4; type 0 lets the request
    // through.
    runType = 5;
    EXPECT_EQ(wf.SetWellFactorMode(1), 3);
    runType = 2;
    EXPECT_EQ(wf.SetWellFactorMode(1), 4);
    EXPECT_EQ(prep.enables.back(), "on 4");
    runType = 0;
    EXPECT_EQ(wf.SetWellFactorMode(2), 2);
    EXPECT_EQ(prep.enables.back(), "on 3");
}

TEST_F(WellFactorModeTest, WellFactorRecordFollowsTheMode) {
    // The set point is reached at cycle 2, step 1. In the cases below the record carries that
    // place in mode 2, while modes 3 and 4 leave both numbers at 0.
    wf.FindWFCollectionStep(Protocol({{1, 1, 50}, {2, 1, 95}}), 90.0f);
    struct Case {
        std::int16_t mode;
        std::int16_t runType;
        WellFactorRec rec;
    } cases[] = {
        {2, 0, {2, 1, 2, 90.0f, false, false}},
        {4, 0, {4, 0, 0, 90.0f, false, true}},
        {3, 5, {3, 0, 0, 90.0f, false, false}},
        {3, 0, {3, 0, 0, 90.0f, false, true}},
    };
    for (const auto& c : cases) {
        // The run type goes first because SetWellFactorMode consults it, and the record is built
        // last because it follows the mode. Mode 3 shows the run type's effect on the record
        // itself: the last flag is false for type 5 and true for type 0.
        runType = c.runType;
        wf.SetWellFactorMode(c.mode);
        wf.InitWellFactorRec();
        EXPECT_EQ(wf.QueryWellFactorRec(), c.rec) << c.mode << "/" << c.runType;
    }
}

// Stands in for the library's settings read. The API table holds a plain function pointer, which
// can carry no object, so the answers have to be static.
struct IniSelection {
    static inline std::int16_t selection = 0;
    static inline std::int32_t status = 0;
    static std::int32_t Read(std::int16_t* s, float*, float*, std::int16_t*) {
        *s = selection;
        // The selection is written even when a failure status is returned, which lets a case check
        // that the value is then ignored.
        return status;
    }
};

TEST_F(WellFactorModeTest, InitialModeFromRunTypeOrTheSettingsDefault) {
    kessrin::KessrinApi api = kessrin::RealKessrinApi();
    // The real table is copied and this one entry replaced; the scoped object puts the copy in
    // force for the rest of the test.
    api.TcbReadWellFactorControlValues2 = &IniSelection::Read;
    kessrin::ScopedKessrinApi scoped(api);
    // These three steps meet the conditions for mode 1: set point reached, algorithm method, same
    // fluorophores. Without them a selection of 1 would fall back to 4.
    wf.FindWFCollectionStep(Protocol({{1, 1, 95}}), 90.0f);
    prep.choices.algorithmMethod = true;
    wf.CheckWFPlateFluors(TwoWells(1, 1));
    struct Case {
        std::int16_t runType;
        std::int16_t selection;
        std::int32_t status;
        std::int16_t mode;
    } cases[] = {
        {5, 1, 0, 3}, {2, 1, 0, 4},    {0, 1, 0, 1}, {0, 2, 0, 2},
        {0, 0, 0, 4}, {0, 2, 1146, 4}, {0, 7, 0, 7},  // kept as read: the download then refuses it
    };
    // For run type 0 the selection is used when the read succeeds; a selection of 0 gives 4, and
    // so does status 1146 although the selection read was 2.
    for (const auto& c : cases) {
        runType = c.runType;
        IniSelection::selection = c.selection;
        IniSelection::status = c.status;
        EXPECT_EQ(wf.InitWellFactorMode(), c.mode) << c.runType << "/" << c.selection << "/" << c.status;
    }
}

// Insertion is by whole cycles: the row at 95 is the second step of its cycle, so the new rows go
// before that cycle's first step and do not split it.
TEST(WellFactorRows, DynamicCyclesGoInFrontOfTheCycleThatReachesTheSetPoint) {
    // The first row at 90 degrees or above is the second step of cycle 2.
    protocol::TODocRec run =
        Protocol({{1, 1, 50}, {2, 1, 60, 0, 40}, {kLater, 2, 95}, {kLater, 3, 72, 1}, {3, 1, 60, 2}});
    protocol::TODocRec wf = Protocol({{1, 1, 95}, {2, 1, 92, 1, 3}, {kLater, 2, 60}});
    WellFactorRec rec{run::wfmode::Dynamic, 0, 0, 90.0f, false, false};
    std::int16_t first = -1, last = -1;
    ASSERT_EQ(run::InsertWellFactorRows(rec, run, wf, first, last), 0);
    // First and last are cycle numbers in the merged protocol: the two inserted cycles become 2
    // and 3, and the run's old cycles 2 and 3 become 4 and 5. Rows marked kLater keep their
    // marker, as they follow the cycle above them.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    // Each inserted row gains 16, and the collecting one has its 1 replaced by 4, hence 20. The
    // run's own flags and repeats stay as they were.
    EXPECT_EQ(Rows(run),
              (std::vector<std::string>{"1.1 50 f0 x1", "2.1 95 f16 x1", "3.1 92 f20 x3", "-.2 60 f16 x1",
                                        "4.1 60 f0 x40", "-.2 95 f0 x1", "-.3 72 f1 x1", "5.1 60 f2 x1"}));
    // The collecting row was cycle 2 of the inserted protocol and moves up by the one run cycle in
    // front of it.
    EXPECT_EQ(rec.CollectionCycle, 3);
    EXPECT_EQ(rec.CollectionStep, 1);
    // Five rows plus three inserted make 8, so the blank row behind the last is no longer there.
    EXPECT_EQ(run.ThermalRows.size(), 8u);
}

TEST(WellFactorRows, ExternalCyclesComeFirstAndEveryLaterCycleGrows) {
    protocol::TODocRec run = Protocol({{1, 1, 95}, {2, 1, 60, 1, 40}, {kLater, 2, 72}});
    protocol::TODocRec wf = Protocol({{1, 1, 95}, {kLater, 2, 60, 1}, {2, 1, 25}});
    WellFactorRec rec{run::wfmode::External, 0, 0, 90.0f, false, false};
    std::int16_t first = 0, last = 0;
    ASSERT_EQ(run::InsertWellFactorRows(rec, run, wf, first, last), 0);
    // Nothing precedes the inserted block, so its cycles keep their numbers 1 and 2 and both run
    // cycles move up by two, including the one already at 95.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(Rows(run), (std::vector<std::string>{"1.1 95 f16 x1", "-.2 60 f20 x1", "2.1 25 f16 x1",
                                                   "3.1 95 f0 x1", "4.1 60 f1 x40", "-.2 72 f0 x1"}));
    EXPECT_EQ(rec.CollectionCycle, 1);
    // The collecting row is a later step, so its cycle comes from the row above it: cycle 1, step
    // 2.
    EXPECT_EQ(rec.CollectionStep, 2);
}

TEST(WellFactorRows, DynamicWithoutARowAtTheSetPointInsertsNothing) {
    protocol::TODocRec run = Protocol({{1, 1, 50}, {2, 1, 60, 1}});
    protocol::TODocRec wf = Protocol({{1, 1, 95, 1}});
    WellFactorRec rec{run::wfmode::Dynamic, 0, 0, 90.0f, false, false};
    std::int16_t first = 0, last = 0;
    // The highest set point in the run is 60, so there is no place to insert; the call answers
    // 1234 and leaves the protocol as it was.
    EXPECT_EQ(run::InsertWellFactorRows(rec, run, wf, first, last), 1234);
    EXPECT_EQ(Rows(run), (std::vector<std::string>{"1.1 50 f0 x1", "2.1 60 f1 x1"}));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
}

TEST(WellFactorRows, PersistentCollectionRunCollectsOnlyWellFactors) {
    protocol::TODocRec run = Protocol({{1, 1, 95}, {2, 1, 60, 1, 5}, {kLater, 2, 72, 2}, {3, 1, 25}}, 5);
    WellFactorRec rec{run::wfmode::None, 0, 0, 90.0f, false, false};
    // Rows are marked in place and none are inserted, so 16 does not appear: flags 1 and 2 both
    // become 4, rows that collected nothing stay at 0, and cycle numbers and repeats are
    // unchanged.
    run::MarkPersistentCollectionRows(rec, run);
    EXPECT_EQ(Rows(run),
              (std::vector<std::string>{"1.1 95 f0 x1", "2.1 60 f4 x5", "-.2 72 f4 x1", "3.1 25 f0 x1"}));
    EXPECT_EQ(rec.CollectionCycle, 2);  // the last collecting row wins
    EXPECT_EQ(rec.CollectionStep, 2);
}

}  // namespace
