/*
 * Checks the stage name table and the conversion between stored thermal rows and the edit form,
 * without any files. Rows refer to names by index, so the conversion to the edit form looks names
 * up and the way back finds or appends them through UpdateStageNameTable. The ramp changes its
 * form too: a marker bit exists only in stored rows. Most tests start from NewDoc, whose default
 * table already holds nine names.
 */
#include <gtest/gtest.h>

#include "doc_fixture.h"
#include "protocol/to_buffer_mngr.h"

namespace protocol {
namespace {

using namespace modTOBufferMngr;

TODocRec NewDoc() {
    TODocRec doc;
    InitializeTODocRec(doc);
    return doc;
}

TEST(StageNames, ExistingNamesAreFoundExactlyNewOnesAppended) {
    TODocRec doc = NewDoc();
    // The result is a zero-based index. The default names take 0 to 8, so the first new name gets
    // 9; a trailing space is enough to make a name new.
    EXPECT_EQ(UpdateStageNameTable(doc, "Anneal"), 2);
    EXPECT_EQ(UpdateStageNameTable(doc, "anneal"), 9);  // case counts
    EXPECT_EQ(UpdateStageNameTable(doc, "Anneal "), 10);
    EXPECT_EQ(doc.Header.StageNameCount, 11);
    EXPECT_EQ(doc.StageNames[9], "anneal");
    EXPECT_EQ(UpdateStageNameTable(doc, "anneal"), 9);
}

TEST(StageNames, TheThirtyFirstNameIsDroppedAndLogged) {
    testing::CapturingSink log;
    TODocRec doc = NewDoc();
    // Twenty-one names, at indexes 9 to 29, fill the table to its limit of 30.
    for (int i = 9; i < 30; ++i) EXPECT_EQ(UpdateStageNameTable(doc, "Name " + std::to_string(i)), i);
    EXPECT_EQ(doc.Header.StageNameCount, 30);
    EXPECT_TRUE(log.lines.empty());
    // A name that does not fit answers 0, the index of the empty name, so the row simply shows no
    // name.
    EXPECT_EQ(UpdateStageNameTable(doc, "One too many"), 0);
    EXPECT_EQ(doc.Header.StageNameCount, 30);
    EXPECT_EQ(doc.StageNames.size(), 30u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("One too many"), std::string::npos);
    EXPECT_EQ(UpdateStageNameTable(doc, "Name 29"), 29);  // existing names are still found
}

TEST(StageNames, GetStageNameOutsideTheTableIsEmpty) {
    std::vector<std::string> names = {"", "A", "B"};
    EXPECT_EQ(GetStageName(names, 2), "B");
    // One past the end and negative: both give an empty text instead of an access outside the
    // list.
    EXPECT_EQ(GetStageName(names, 3), "");
    EXPECT_EQ(GetStageName(names, -1), "");
}

TEST(EditRows, RowsToEditFormAndBack) {
    TODocRec doc = NewDoc();
    doc.Header.ThermalRowCount = 0;
    doc.ThermalRows.clear();
    doc.ThermalRows = {
        // first step of a cycle, rate-given ramp with MAX
        {1, 1, 40, 1, 5, static_cast<std::int16_t>(0xC021), 15, 95.0f, kNotGivenFloat, kNotGiven16,
         kNotGiven16, kNotGiven16, 3, 2},
        // later step: the cycle name index is ignored, the step name index is outside the table
        {kNotGiven16, 4, kNotGiven16, 2, 44, 0x0020, 30, 60.0f, -0.5f, 5, 2, 3, 0, 0},
    };
    doc.Header.ThermalRowCount = 2;

    struct Expect {
        std::int16_t row;
        std::string cycleName, stepName;
        std::int16_t ramp;
    };
    // The 0x4000 bit says that a rate is stored. With it, 0xC021 becomes 0x8021: the marker is
    // removed and the top bit stays. Without it, as in 0x0020, the edit form gets 0.
    for (const Expect& e :
         {Expect{1, "Amplification", "Denature", static_cast<std::int16_t>(0x8021)}, Expect{2, "", "", 0}}) {
        ThermalTableEditRec edit;
        // Row is an input here and counts from 1, which is why 0 and 3 are refused below.
        edit.Row = e.row;
        ASSERT_EQ(LoadThermalTableEditRec(doc, edit), 0);
        EXPECT_EQ(edit.CycleName, e.cycleName) << e.row;
        EXPECT_EQ(edit.StepName, e.stepName) << e.row;
        EXPECT_EQ(edit.Ramp, e.ramp) << e.row;
        const ThermalTableRec& r = doc.ThermalRows[static_cast<std::size_t>(e.row - 1)];
        EXPECT_EQ(edit.Cycle, r.Cycle);
        EXPECT_EQ(edit.Repeats, r.Repeats);
        EXPECT_EQ(edit.Dwell, r.Dwell);
        EXPECT_EQ(edit.Setpoint, r.Setpoint);
        EXPECT_EQ(edit.TempIncrement, r.TempIncrement);
        EXPECT_EQ(edit.TimeIncrement, r.TimeIncrement);
        EXPECT_EQ(edit.HowOften, r.HowOften);
        EXPECT_EQ(edit.BeginCycle, r.BeginCycle);
    }

    ThermalTableEditRec outside;
    outside.Row = 3;
    EXPECT_EQ(LoadThermalTableEditRec(doc, outside), 9);
    outside.Row = 0;
    EXPECT_EQ(LoadThermalTableEditRec(doc, outside), 9);
}

TEST(EditRows, RebuiltRowsGetTheRateBitAndNoCollectionSettings) {
    TODocRec doc = NewDoc();
    // The new document already has one blank row; with the count at 0 the two loads end with two
    // rows, not three.
    doc.Header.ThermalRowCount = 0;
    ThermalTableEditRec edit;
    edit.Cycle = 1;
    edit.CycleName = "Touchdown";
    edit.Step = 1;
    edit.StepName = "Hot";
    // Gives 0x8021, which is stored as 0xC021 once the 0x4000 bit is added; the plain 25 below
    // becomes 0x4019.
    edit.Ramp = static_cast<std::int16_t>(0x8000 | 33);
    edit.Dwell = kHoldDwell;
    LoadTODocThermalTableRec(doc, edit);
    edit.Cycle = kNotGiven16;
    edit.CycleName = "";
    edit.StepName = "Denature";
    edit.Ramp = 25;
    LoadTODocThermalTableRec(doc, edit);

    ASSERT_EQ(doc.Header.ThermalRowCount, 2);
    ASSERT_EQ(doc.ThermalRows.size(), 2u);
    // New names enter in the order cycle name, step name.
    EXPECT_EQ(doc.ThermalRows[0].CycleNameIndex, 9);
    EXPECT_EQ(doc.ThermalRows[0].StepNameIndex, 10);
    EXPECT_EQ(doc.ThermalRows[0].Ramp, static_cast<std::int16_t>(0xC021));
    EXPECT_EQ(doc.ThermalRows[1].CycleNameIndex, 0);
    // "Denature" is a default name and is found at 5, so nothing is appended; the empty cycle name
    // gives 0.
    EXPECT_EQ(doc.ThermalRows[1].StepNameIndex, 5);
    EXPECT_EQ(doc.ThermalRows[1].Ramp, 0x4019);
    for (const ThermalTableRec& r : doc.ThermalRows) {
        EXPECT_EQ(r.Flags, 0);
        EXPECT_EQ(r.CollectionFrequency, 0);
    }
    EXPECT_EQ(doc.ThermalRows[0].Dwell, kHoldDwell);
}

}  // namespace
}  // namespace protocol
