/*
 * Tests taking a protocol copy out of a run document, deleting steps from it, clearing records,
 * and the checks that refuse a file by its stages or version. The protocol tests build thermal
 * rows and compare only the cycle and step columns, which two helpers pull out of the result. The
 * refusal tests capture message boxes as well, because both the status and the text shown to the
 * user are checked.
 */
#include "opticaldata/od_doc.h"
#include "opticaldata/file_checks.h"

#include "capture.h"
#include "od_fixture.h"

#include <gtest/gtest.h>

namespace opticaldata {
namespace {

using namespace opticaldata::testing;

constexpr std::int16_t INS = collect::kInsertedStep;

// Reads the whole vector and ignores ThermalRowCount, so a count that no longer fits the rows has
// to be checked on its own.
std::vector<std::int16_t> Cycles(const TODocRec& doc) {
    std::vector<std::int16_t> v;
    for (const auto& r : doc.ThermalRows) v.push_back(r.Cycle);
    return v;
}
std::vector<std::int16_t> Steps(const TODocRec& doc) {
    std::vector<std::int16_t> v;
    for (const auto& r : doc.ThermalRows) v.push_back(r.Step);
    return v;
}

TEST(QueryODMasterRecTODocRec, NoStoredProtocolAnswers1055WithTheCopy) {
    ODDocRec rec;
    rec.ProtocolFileName = "run.tmo";
    rec.TODoc.FilePath = "stale.tmo";
    rec.TODoc.Header.ThermalRowCount = 1;
    rec.TODoc.ThermalRows = {Row(1, 1, INS)};
    TODocRec doc;
    // The call fails but still fills doc: the stale path is blanked, and the inserted row stays
    // although removal was asked for.
    EXPECT_EQ(QueryODMasterRecTODocRec(rec, doc, true), 1055);
    EXPECT_EQ(doc.FilePath, "");
    EXPECT_EQ(doc.ThermalRows.size(), 1u);  // nothing removed
}

TEST(QueryODMasterRecTODocRec, GivesTheProtocolFileNameAsPath) {
    ODDocRec rec;
    SetProtocol(rec, {Row(1, 1, 0)});
    TODocRec doc;
    EXPECT_EQ(QueryODMasterRecTODocRec(rec, doc, false), 0);
    EXPECT_EQ(doc.FilePath, "run.tmo");
}

TEST(QueryODMasterRecTODocRec, RemovesConsecutiveInsertedSteps) {
    ODDocRec rec;
    // Stage 1 hot start, stage 2 two inserted well-factor steps then the PCR steps, stage 3 melt.
    SetProtocol(rec,
                {Row(1, 1, 0), Row(2, 1, INS), Row(X, 2, INS), Row(X, 3, 1), Row(X, 4, 1), Row(3, 1, 8)});
    TODocRec doc;
    // Two neighbouring rows have to go, so a pass that stepped over the row sliding into a deleted
    // slot would leave one behind. Once both are gone, the next row starts cycle 2, and its steps
    // 3 and 4 become 1 and 2.
    ASSERT_EQ(QueryODMasterRecTODocRec(rec, doc, true), 0);
    EXPECT_EQ(doc.Header.ThermalRowCount, 4);
    EXPECT_EQ(Cycles(doc), (std::vector<std::int16_t>{1, 2, X, 3}));
    EXPECT_EQ(Steps(doc), (std::vector<std::int16_t>{1, 1, 2, 1}));
    EXPECT_EQ(rec.TODoc.Header.ThermalRowCount, 6);  // the stored protocol keeps them
}

TEST(QueryODMasterRecTODocRec, InsertedOneStepCycleRenumbersLaterCycles) {
    ODDocRec rec;
    // Cycle 2 holds nothing but the inserted step, so the whole cycle disappears and the later
    // ones move down: 3 becomes 2 and 4 becomes 3.
    SetProtocol(rec, {Row(1, 1, 0), Row(2, 1, INS), Row(3, 1, 1), Row(X, 2, 1), Row(4, 1, 8)});
    TODocRec doc;
    ASSERT_EQ(QueryODMasterRecTODocRec(rec, doc, true), 0);
    EXPECT_EQ(Cycles(doc), (std::vector<std::int16_t>{1, 2, X, 3}));
}

// Indexes count rows from zero. Removing row 1, 2 or 3 gives the same numbers, because cycle 2 is
// left with two steps that are renumbered 1 and 2. Removing row 0 takes away a whole cycle, so
// cycles 2 and 3 become 1 and 2. Indexes -1 and 5 return 1031 and leave the rows alone.
TEST(DeleteStepFromTODocRec, Table) {
    struct Case {
        const char* name;
        std::int16_t index;
        std::vector<std::int16_t> cycles;
        std::vector<std::int16_t> steps;
        std::int32_t status;
    };
    // Protocol: cycle 1 (one step), cycle 2 (steps 1-3), cycle 3 (one step).
    const Case cases[] = {
        {"first_step_of_cycle", 1, {1, 2, X, 3}, {1, 1, 2, 1}, 0},
        {"middle_step", 2, {1, 2, X, 3}, {1, 1, 2, 1}, 0},
        {"last_step_of_cycle", 3, {1, 2, X, 3}, {1, 1, 2, 1}, 0},
        {"one_step_cycle", 0, {1, X, X, 2}, {1, 2, 3, 1}, 0},
        {"last_row", 4, {1, 2, X, X}, {1, 1, 2, 3}, 0},
        {"negative_index", -1, {1, 2, X, X, 3}, {1, 1, 2, 3, 1}, 1031},
        {"past_the_end", 5, {1, 2, X, X, 3}, {1, 1, 2, 3, 1}, 1031},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ODDocRec rec;
        SetProtocol(rec, {Row(1, 1, 0), Row(2, 1, 0), Row(X, 2, 0), Row(X, 3, 0), Row(3, 1, 0)});
        TODocRec doc = rec.TODoc;
        EXPECT_EQ(modDAUtils::DeleteStepFromTODocRec(c.index, doc), c.status);
        EXPECT_EQ(Cycles(doc), c.cycles);
        EXPECT_EQ(Steps(doc), c.steps);
        // The header count must follow the rows, and must stay at 5 where the index was refused.
        EXPECT_EQ(doc.Header.ThermalRowCount, static_cast<std::int16_t>(c.cycles.size()));
    }
}

TEST(ClearODMasterRec, EmptiesEverything) {
    ODDocRec rec;
    rec.Description = "x";
    rec.Dirty = true;
    rec.DataCount = 3;
    AddReadings(rec, {Reading(1, 1, 1, 1)});
    rec.SaturationControl.MaxExposureCode = 5;
    // A single reserved byte is set, so the comparison with a fresh record at the end also covers
    // the part of the parameters that has no named use.
    rec.RunParams.Reserved1[3] = 7;
    modDAUtils::ClearODMasterRec(rec);
    EXPECT_EQ(rec.Description, "");
    EXPECT_FALSE(rec.Dirty);
    // The count and the list are separate state, so both are checked.
    EXPECT_EQ(rec.DataCount, 0);
    EXPECT_TRUE(rec.OpticalDataList.empty());
    EXPECT_EQ(rec.SaturationControl.MaxExposureCode, 0);
    EXPECT_EQ(rec.RunParams, RunParamsRec{});
}

TEST(ClearRunParamsRecord, ClearsTheReservedBytesToo) {
    RunParamsRec p;
    p.HotStart = -1;
    p.HotStartTemp = 95.0f;
    // One byte is set in each reserved block; clearing only the named fields would leave a record
    // that differs from a fresh one.
    p.Reserved1[0] = 1;
    p.TempControlMethod = kTempControlAlgorithm;
    p.SampleVolume = 25.0f;
    p.Reserved2[7] = 9;
    modDAUtils::ClearRunParamsRecord(p);
    EXPECT_EQ(p, RunParamsRec{});
}

// Melt before PCR gives 1289, several PCR stages 1290 and several melt stages 1288. The case
// two_melt_stages_first breaks all three rules, with melt stages 1 and 3 and PCR stages 2 and 4,
// and so fixes that 1288 is reported first. The same stages pass with 0 when analysis is not
// enabled.
TEST(TestForIllegalOPDFile, StageRules) {
    struct Case {
        const char* name;
        bool enabled;
        std::vector<std::int16_t> melt;
        std::vector<std::int16_t> pcr;
        std::int32_t result;
        const char* words;
    };
    const Case cases[] = {
        {"pcr_then_melt", true, {3}, {2}, 0, nullptr},
        {"melt_before_pcr",
         true,
         {2},
         {3},
         1289,
         "contains a melt curve stage followed by a PCR quantification stage."},
        {"two_pcr_stages", true, {5}, {2, 4}, 1290, "contains multiple PCR quantification stages."},
        {"two_melt_stages_first", true, {1, 3}, {2, 4}, 1288, "contains multiple melt curve stages."},
        {"not_analysed", false, {1, 3}, {2, 4}, 0, nullptr},
        {"pcr_only", true, {}, {2}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        common::testing::Capture capture;
        StagePartitionRec p;
        // The flag is a number in which -1 stands for true.
        p.AnalysisEnabled = c.enabled ? -1 : 0;
        p.MeltStages = c.melt;
        p.MeltStageCount = static_cast<std::int16_t>(c.melt.size());
        p.PCRStages = c.pcr;
        p.PCRStageCount = static_cast<std::int16_t>(c.pcr.size());
        EXPECT_EQ(modDAUtils2::TestForIllegalOPDFile(p, "/data/a.odm", true), c.result);
        // A case without words expects no message box at all.
        if (c.words == nullptr) {
            EXPECT_TRUE(capture.boxes().empty());
        } else {
            ASSERT_EQ(capture.boxes().size(), 1u);
            const auto& box = capture.boxes()[0];
            // The text is compared whole, down to the line breaks and trailing blanks, so any
            // change of wording has to be made here too.
            EXPECT_EQ(box.text, std::string("TestForIllegalOPDFile: \r\nThe file /data/a.odm\r\n") + c.words +
                                    "\r\nSorry but this file cannot be analyzed.  ");
            EXPECT_EQ(box.style, 48);
            EXPECT_EQ(box.title, "Parvex");
        }
    }
}

// Versions 01.10 and 01.11 are converted when one fluor is selected. With two fluors 01.10 is
// refused with 1128, just as 01.00 is with one. Versions 01.12 and 02.00 are accepted as they are,
// here with two and four fluors.
TEST(ConvertODFVersionToCurrent, Table) {
    struct Case {
        const char* version;
        std::int32_t selFluors;
        std::int32_t result;
        bool converted;
        std::size_t boxes;
    };
    const Case cases[] = {
        {"01.00", 1, 1128, false, 1}, {"01.10", 1, 0, true, 0},  {"01.11", 1, 0, true, 0},
        {"01.10", 2, 1128, false, 1}, {"01.12", 2, 0, false, 0}, {"02.00", 4, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        common::testing::Capture capture;
        ODDocRec rec;
        rec.Version = c.version;
        rec.FilePath = "/d/x.odm";
        rec.PSDoc.Header.SelFluorCount = c.selFluors;
        AddReadings(rec, {Reading(1, 1, 1, 1), Reading(1, 1, 1, 1), Reading(1, 1, 2, 1)});
        // Starts as the opposite of the expected value, so a call that never writes it fails the
        // case.
        bool converted = !c.converted;
        EXPECT_EQ(modDAUtils2::ConvertODFVersionToCurrent(converted, rec, true), c.result);
        EXPECT_EQ(converted, c.converted);
        EXPECT_EQ(capture.boxes().size(), c.boxes);
        for (std::size_t i = 0; i < rec.OpticalDataList.size(); ++i) {
            const auto& h = rec.OpticalDataList[i].Header;
            // Conversion gives each of the three readings a group of its own, 1 to 3, although the
            // first two are built from the same values. Without conversion the group stays 0, in
            // refused and accepted files alike.
            EXPECT_EQ(h.ReadingGroup, c.converted ? static_cast<std::int32_t>(i) + 1 : 0);
            // A converted reading is also marked as closed, again with -1 for true.
            EXPECT_EQ(h.MultipletClosed, c.converted ? -1 : 0);
        }
    }
}

TEST(ConvertODFVersionToCurrent, RefusalNamesTheVersion) {
    common::testing::Capture capture;
    ODDocRec rec;
    rec.Version = "01.00";
    rec.FilePath = "/d/old.odm";
    bool converted = false;
    // The status is not looked at here, since the table above already covers 1128 for this
    // version; only the message matters.
    modDAUtils2::ConvertODFVersionToCurrent(converted, rec, true);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text,
              "ConvertODFVersionToCurrent: \r\nThe file /d/old.odm\r\nis an unsupported version (01.00).\r\n"
              "Sorry but this file cannot be read.  ");
}

}  // namespace
}  // namespace opticaldata
