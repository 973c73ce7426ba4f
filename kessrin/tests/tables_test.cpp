/*
 * Sets and loads the tables of plate-setup buffers (kind 1) and protocol buffers (kind 2) through
 * the exports, directly and after a save, close and reopen. A handle from TcbOpenBuffer or
 * TcbOpenFile comes first, and its kind decides which tables it accepts. Texts come back in the
 * caller's memory: the length field carries the capacity in and the character count out. The
 * assertions at the end fix the struct layouts at compile time.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kessrin/kessrin.h"
#include "library_fixture.h"

namespace kessrin {
namespace {

using testing::LibraryTest;

class Tables : public LibraryTest {};

// A B-form text buffer as the program prepares one: capacity placeholder bytes.
struct TextBuffer {
    // The four extra bytes keep a check just past the capacity inside the vector, even when the
    // capacity is 0.
    explicit TextBuffer(int32_t capacity)
        : bytes(static_cast<std::size_t>(capacity) + 4, '*'), length(capacity) {}
    std::string Text() const { return std::string(bytes.data(), static_cast<std::size_t>(length)); }
    std::vector<char> bytes;
    // Starts as the capacity. The exports are given a copy of it in their record, so the count
    // they return appears in that record and not here.
    int32_t length;
};

TEST_F(Tables, CapacityRule) {
    int16_t h = 0;
    ASSERT_EQ(TcbOpenBuffer(&h, 2), 0);
    ASSERT_EQ(TcbSetStageNameTable(h, "Anneal"), 0);
    struct Case {
        int32_t capacity;
        int32_t length;
        std::string text;
    };
    // Capacity 10 leaves four zero bytes after the text, 6 fits exactly with no terminator, 4 cuts
    // it to "Anne", and 0 still succeeds with nothing written. Since a terminator is not
    // guaranteed, the text has to be read by its returned length.
    const Case cases[] = {{10, 6, "Anneal"}, {6, 6, "Anneal"}, {4, 4, "Anne"}, {0, 0, ""}};
    for (const auto& c : cases) {
        TextBuffer b(c.capacity);
        TextEntryB entry{b.bytes.data(), b.length};
        ASSERT_EQ(TcbLoadStageNameTable(h, &entry, 0), 0) << c.capacity;
        EXPECT_EQ(entry.Length, c.length) << c.capacity;
        EXPECT_EQ(std::string(b.bytes.data(), static_cast<std::size_t>(entry.Length)), c.text) << c.capacity;
        // The rest of the capacity is zero-filled and nothing beyond it is touched.
        for (int32_t i = c.length; i < c.capacity; ++i) EXPECT_EQ(b.bytes[static_cast<std::size_t>(i)], 0);
        EXPECT_EQ(b.bytes[static_cast<std::size_t>(c.capacity)], '*') << c.capacity;
    }
    // Out of range: the stage-name length stays, the citation length becomes 0.
    TextBuffer b(8);
    TextEntryB entry{b.bytes.data(), 8};
    // One stage name is stored, so index 1 is the first one out of range. No citation was set, so
    // for citations index 0 is already out of range.
    EXPECT_EQ(TcbLoadStageNameTable(h, &entry, 1), status::kFewerRows);
    EXPECT_EQ(entry.Length, 8);
    EXPECT_EQ(TcbLoadCitation(h, &entry, 0), status::kCitationIndex);
    EXPECT_EQ(entry.Length, 0);
}

TEST_F(Tables, RowTableCounts) {
    int16_t h = 0;
    ASSERT_EQ(TcbOpenBuffer(&h, 1), 0);
    SelFluorTableB two[2] = {{1, 2, 0, 10}, {2, 2, 0, 20}};
    ASSERT_EQ(TcbSetSelFluorTableB(h, two, 2), 0);
    SelFluorTableB out[3]{};
    // Asking for three rows when two are stored still delivers those two; the status tells that
    // the request was not filled, and the third row reads as zero. Asking for fewer rows than are
    // stored, as below, is a plain success.
    EXPECT_EQ(TcbLoadSelFluorTableB(h, out, 3), status::kFewerRows);
    EXPECT_EQ(out[1].Color, 20);
    EXPECT_EQ(out[2].FluorId, 0);
    EXPECT_EQ(TcbLoadSelFluorTableB(h, out, 1), 0);
    EXPECT_EQ(TcbLoadSelFluorTableB(h, nullptr, 1), status::kObjectMissing);
    // A negative count asks for nothing; a table cannot be set to a negative size.
    EXPECT_EQ(TcbLoadSelFluorTableB(h, out, -1), 0);
    EXPECT_EQ(TcbSetSelFluorTableB(h, two, -1), status::kArgument);
    // The refused set changed nothing: both rows are still there.
    EXPECT_EQ(TcbLoadSelFluorTableB(h, out, 2), 0);

    int16_t p = 0;
    ASSERT_EQ(TcbOpenBuffer(&p, 2), 0);
    ThermalTableB rows[2]{};
    rows[1].Repeats = 40;
    ASSERT_EQ(TcbSetThermalTableB(p, rows, 2), 0);
    // Zero is a valid count and replaces the two rows with none, which the header's
    // ThermalRowCount then reports.
    ASSERT_EQ(TcbSetThermalTableB(p, rows, 0), 0);
    ProtocolHeaderRecB header{};
    ASSERT_EQ(TcbLoadProtocolHeaderRecB(p, &header), 0);
    EXPECT_EQ(header.ThermalRowCount, 0);
    EXPECT_EQ(header.ProtocolUsage, 1);
    // A table of the other kind of buffer.
    EXPECT_EQ(TcbLoadThermalTableB(h, rows, 1), status::kNoContent);
    // The kind of buffer is checked before the count: -1 gives kNoContent on the plate-setup
    // buffer, but kArgument on the protocol buffer in the next line.
    EXPECT_EQ(TcbSetThermalTableB(h, rows, -1), status::kNoContent);
    EXPECT_EQ(TcbSetThermalTableB(p, rows, -1), status::kArgument);
}

TEST_F(Tables, UnknownHandleLeavesHeaderEmpty) {
    // Texts, lengths and numbers all start non-zero, so that cleared fields can be told from
    // untouched ones.
    char version[8] = "xxxxxxx", owner[8] = "xxxxxxx", description[8] = "xxxxxxx", original[8] = "xxxxxxx",
         fluor[8] = "xxxxxxx";
    PlateSetupHeaderRecB rec{version, 8, 5, 5, owner, 8, description, 8, 5, 5, 5, original, 8, fluor, 8};
    // Even on a bad handle the record is emptied, so a caller that ignores the status reads empty
    // texts and zeros instead of its old contents.
    EXPECT_EQ(TcbLoadPlateSetupHeaderRecB(3, &rec), status::kBadHandle);
    EXPECT_EQ(rec.VersionLength, 0);
    EXPECT_EQ(rec.FluorNameLength, 0);
    EXPECT_EQ(version[0], 0);
    EXPECT_EQ(rec.CodeWord, 0);
    EXPECT_EQ(rec.WellInfoCount, 0);
    ProtocolHeaderRecB prec{};
    prec.ProtocolUsage = 9;
    EXPECT_EQ(TcbLoadProtocolHeaderRecB(3, &prec), status::kBadHandle);
    EXPECT_EQ(prec.ProtocolUsage, 0);
}

// The program's whole round trip: set through the exports, save, reopen, load.
TEST_F(Tables, PlateSetupThroughTheExportsComparesEqual) {
    int16_t h = 0;
    ASSERT_EQ(TcbOpenBuffer(&h, 1), 0);
    PlateSetupHeaderRec header{"02.00", 0, 1, "User1", "Round trip", 4, 1, 3, "02.00", "FAM-490"};
    ASSERT_EQ(TcbSetPlateSetupHeaderRecB(h, &header), 0);
    SelFluorTableB fluor{12, 2, 0, 0xFF};
    ASSERT_EQ(TcbSetSelFluorTableB(h, &fluor, 1), 0);
    // The last value of each row is its SampleCount: 0 + 2 + 3 = 5, the number of sample records
    // below. A record's WellInfoPosition is the zero-based row in this array, so two records name
    // position 1 and three name position 2.
    WellInfoHeaderTableB wells[3] = {{0, 0, 0, 0}, {1, 2, 5, 2}, {3, 4, 95, 3}};
    ASSERT_EQ(TcbSetWellInfoHeaderTableB(h, wells, 3), 0);
    const WellSampleRecordTable samples[5] = {
        {"s1", 1, 0, 1.5, 2, 0x100000, 1, 1, 0},  {"s2", 2, 0, 2.5, 2, 0x100000, 2, 1, 0},
        {"s3", 3, 0, 1e6, 4, 0x200000, 1, 2, 0},  {"", 4, 0, 0.0, 0, 0x400000, 2, 2, 0},
        {"s5", 5, 0, -1.0, 1, 0x100000, 4, 2, 0},
    };
    // Records go in one at a time, each with its index and the total of 5.
    for (int32_t i = 0; i < 5; ++i) ASSERT_EQ(TcbSetWellSampleRecordTableB(h, &samples[i], i, 5), 0) << i;
    const std::string path = dir_.file("round.psm");
    ASSERT_EQ(TcbSaveFileAs(h, path.c_str()), 0);
    // Closed before the file is opened, so the values compared below come from the file and not
    // from the buffer that was just filled.
    ASSERT_EQ(TcbCloseBuffer(h), 0);

    ASSERT_EQ(TcbOpenFile(&h, 1, path.c_str()), 0);
    TextBuffer version(10), owner(50), description(1600), original(10), fluorName(40);
    // Each text pointer is followed by its capacity, which has to match the size given to the
    // TextBuffer above.
    PlateSetupHeaderRecB got{version.bytes.data(),
                             10,
                             0,
                             0,
                             owner.bytes.data(),
                             50,
                             description.bytes.data(),
                             1600,
                             0,
                             0,
                             0,
                             original.bytes.data(),
                             10,
                             fluorName.bytes.data(),
                             40};
    ASSERT_EQ(TcbLoadPlateSetupHeaderRecB(h, &got), 0);
    EXPECT_EQ(std::string(got.Version, static_cast<std::size_t>(got.VersionLength)), "02.00");
    EXPECT_EQ(got.PlateSetupUse, 1);
    EXPECT_EQ(std::string(got.OwnerId, static_cast<std::size_t>(got.OwnerIdLength)), "User1");
    EXPECT_EQ(std::string(got.Description, static_cast<std::size_t>(got.DescriptionLength)), "Round trip");
    EXPECT_EQ(got.HeaderValue, 4);
    EXPECT_EQ(got.SelFluorCount, 1);
    EXPECT_EQ(got.WellInfoCount, 3);
    EXPECT_EQ(std::string(got.FluorName, static_cast<std::size_t>(got.FluorNameLength)), "FAM-490");
    SelFluorTableB gotFluor{};
    ASSERT_EQ(TcbLoadSelFluorTableB(h, &gotFluor, 1), 0);
    // Compares the whole struct byte by byte, including fields that have no check of their own.
    EXPECT_EQ(std::memcmp(&gotFluor, &fluor, sizeof fluor), 0);
    WellInfoHeaderTableB gotWells[3]{};
    ASSERT_EQ(TcbLoadWellInfoHeaderTableB(h, gotWells, 3), 0);
    EXPECT_EQ(std::memcmp(gotWells, wells, sizeof wells), 0);
    int32_t total = -1;
    // The records are read in ascending order from 0, and each load reports the full total of 5,
    // not the number remaining.
    for (int32_t i = 0; i < 5; ++i) {
        char id[40];
        WellSampleRecordTableB rec{id, 40, 0, 0, 0, 0, 0, 0, 0, 0};
        ASSERT_EQ(TcbLoadWellSampleRecordTableB(h, &rec, i, &total), 0) << i;
        EXPECT_EQ(total, 5);
        EXPECT_EQ(std::string(id, static_cast<std::size_t>(rec.IdentifierLength)), samples[i].Identifier)
            << i;
        EXPECT_EQ(rec.ReplicateNumber, samples[i].ReplicateNumber) << i;
        EXPECT_DOUBLE_EQ(rec.Quantity, samples[i].Quantity) << i;
        EXPECT_EQ(rec.QuantityCode, samples[i].QuantityCode) << i;
        EXPECT_EQ(rec.SampleTypeId, samples[i].SampleTypeId) << i;
        EXPECT_EQ(rec.PSCDyeCode, samples[i].PSCDyeCode) << i;
        EXPECT_EQ(rec.WellInfoPosition, samples[i].WellInfoPosition) << i;
    }
    // The list is emptied after the last record: a second pass starts at 0.
    char id[4];
    WellSampleRecordTableB rec{id, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    // Index 4 was valid in the loop but now fails with total 0. Loading index 0 makes the list
    // available again, with total 5.
    EXPECT_EQ(TcbLoadWellSampleRecordTableB(h, &rec, 4, &total), status::kIndex);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(TcbLoadWellSampleRecordTableB(h, &rec, 0, &total), 0);
    EXPECT_EQ(total, 5);
}

TEST_F(Tables, MoreThanFourRecordsForOneWellAreRefused) {
    int16_t h = 0;
    ASSERT_EQ(TcbOpenBuffer(&h, 1), 0);
    WellInfoHeaderTableB well{0, 0, 0, 4};
    ASSERT_EQ(TcbSetWellInfoHeaderTableB(h, &well, 1), 0);
    WellSampleRecordTable rec{"x", 1, 0, 1.0, 0, 0, 1, 0, 0};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(TcbSetWellSampleRecordTableB(h, &rec, i, 5), 0);
    // All five records name well position 0. Indexes 0 to 3 fill its four places, so the fifth is
    // refused although the announced total is 5.
    EXPECT_EQ(TcbSetWellSampleRecordTableB(h, &rec, 4, 5), status::kSampleCount);
}

TEST_F(Tables, WholeWellRowsInCharacterBufferForm) {
    int16_t h = 0;
    ASSERT_EQ(TcbOpenBuffer(&h, 1), 0);
    WellInfoTableB in{};
    in.WellIndex = 7;
    in.SampleCount = 1;
    char name[] = "Sample";
    // The identifier length is passed as 0, yet the name is stored: on the way in the text is
    // taken up to its terminator. The name is a writable array because a string literal does not
    // convert to char*.
    in.Samples[0] = {name, 0, 3, 0, 2.0, 1, 2, 4};
    ASSERT_EQ(TcbSetWellInfoTableB(h, &in, 1), 0);
    char out0[4];
    WellInfoTableB out[2]{};
    out[0].Samples[0].Identifier = out0;
    out[0].Samples[0].IdentifierLength = 4;
    // Two rows are requested and one is stored, so row 0 is filled and the status is kFewerRows.
    // "Sample" is cut to the four bytes of out0, without a terminator. The second sample has no
    // text memory and its length stays 0.
    EXPECT_EQ(TcbLoadWellInfoTableB(h, out, 2), status::kFewerRows);
    EXPECT_EQ(out[0].WellIndex, 7);
    EXPECT_EQ(out[0].Samples[0].IdentifierLength, 4);
    EXPECT_EQ(std::string(out0, 4), "Samp");
    EXPECT_EQ(out[0].Samples[0].PSCDyeCode, 4);
    EXPECT_EQ(out[0].Samples[1].IdentifierLength, 0);
    EXPECT_EQ(TcbLoadWellInfoTableB(h, out, 1), 0);
}

TEST_F(Tables, ProtocolThroughTheExportsComparesEqual) {
    int16_t h = 0;
    ASSERT_EQ(TcbOpenBuffer(&h, 2), 0);
    // Each TcbSetCitation appends to the list, so it is cleared first to make the count exactly 2
    // and "Second" index 1.
    TcbClearCitationList(h);
    ASSERT_EQ(TcbSetCitation(h, "First"), 0);
    ASSERT_EQ(TcbSetCitation(h, "Second"), 0);
    ProtocolHeaderRec header{"01.31", 0, 0, "User1", "Desc", 0, 0, 3, 2, "01.31"};
    ASSERT_EQ(TcbSetProtocolHeaderRecB(h, &header), 0);
    TcbClearStageNameTable(h);
    ASSERT_EQ(TcbSetStageNameTable(h, "Hold"), 0);
    ThermalTableB rows[2]{};
    // The extreme values, -3.0e38f near the lower limit of a float and -32768 as the lowest 16-bit
    // number, have to come through the file unchanged.
    rows[0] = {1, 0, 1, 1, 0, 0, 600, 0, 95.0f, -3.0e38f, -32768, -32768, -32768, 0, 0, 0};
    rows[1] = {2, 0, 40, 1, 0, 0x4019, 15, 0, 60.0f, 0.5f, 2, 1, 3, 1, 1, 0};
    ASSERT_EQ(TcbSetThermalTableB(h, rows, 2), 0);
    const std::string path = dir_.file("p.tmo");
    ASSERT_EQ(TcbSaveFileAs(h, path.c_str()), 0);
    ASSERT_EQ(TcbCloseBuffer(h), 0);
    ASSERT_EQ(TcbOpenFile(&h, 2, path.c_str()), 0);
    TextBuffer v(10), o(50), d(1600), ov(10);
    ProtocolHeaderRecB got{v.bytes.data(),  10, 0, 0, o.bytes.data(), 50, d.bytes.data(), 1600, 0, 0, 0, 0,
                           ov.bytes.data(), 10};
    ASSERT_EQ(TcbLoadProtocolHeaderRecB(h, &got), 0);
    EXPECT_EQ(got.ProtocolUsage, 3);
    EXPECT_EQ(got.CitationCount, 2);
    // None of the numbers in the header set above is 1, so this count comes from the one stage
    // name stored.
    EXPECT_EQ(got.StageNameCount, 1);
    EXPECT_EQ(got.ThermalRowCount, 2);
    ThermalTableB back[2]{};
    ASSERT_EQ(TcbLoadThermalTableB(h, back, 2), 0);
    // A byte comparison makes the floats match exactly, with no rounding tolerance.
    EXPECT_EQ(std::memcmp(back, rows, sizeof rows), 0);
    TextBuffer c(1600);
    TextEntryB entry{c.bytes.data(), 1600};
    ASSERT_EQ(TcbLoadCitation(h, &entry, 1), 0);
    EXPECT_EQ(std::string(entry.Text, static_cast<std::size_t>(entry.Length)), "Second");
}

// The offsets the program and the library agree on.
static_assert(offsetof(ThermalTableB, Setpoint) == 16);
// Setpoint takes the four bytes from 16, so this field starts at 20. Inserting, widening or
// reordering fields ahead of a checked one stops the build here, where otherwise the two sides
// would read different bytes as the same field.
static_assert(offsetof(ThermalTableB, TempIncrement) == 20);
static_assert(offsetof(ThermalTableB, TimeIncrement) == 24);
// Between TimeIncrement at 24 and this field lie six bytes, so the offset also guards the fields
// in between that have no assertion of their own.
static_assert(offsetof(ThermalTableB, Flags) == 30);
static_assert(offsetof(ThermalTableB, CollectionFrequency) == 32);
static_assert(offsetof(SelFluorTableB, Color) == 8);
static_assert(offsetof(WellInfoHeaderTableB, SampleCount) == 6);
static_assert(offsetof(CameraPreferencesRec, SWFThreshTrigger) == 12);
static_assert(offsetof(CameraPreferencesRec, ExposureInit) == 16);
static_assert(offsetof(CameraPreferencesRec, SWFTBoost) == 24);
static_assert(offsetof(CameraPreferencesRec, MeltTempOffset) == 36);
static_assert(offsetof(CameraPreferencesRec, RuxoIniRevision) == 40);
// Slot, Setpoint, DwellTime and Temperature are each pinned, so a shift in the middle of the
// record is caught as well as one at its start.
static_assert(offsetof(HeadStatusRec, Slot) == 12);
static_assert(offsetof(HeadStatusRec, Setpoint) == 20);
static_assert(offsetof(HeadStatusRec, DwellTime) == 24);
static_assert(offsetof(HeadStatusRec, Temperature) == 28);
static_assert(offsetof(PCRHeadStatusB, GradientSetpoint) == 36);
static_assert(offsetof(PCRHeadStatusB, GradientTemperature) == 40);
static_assert(offsetof(WellFactorRec, StageNumber) == 4);

}  // namespace
}  // namespace kessrin
