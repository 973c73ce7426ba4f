/*
 * Checks how plate setup documents travel between a PSDocRec, a library buffer and a file, and how
 * well samples are flattened into a transient table and merged back. The document tests write
 * plate.hex to a test directory, open it and compare the result with the same plate built by hand.
 * To count or spoil single library calls, a test copies the real KessrinApi table, replaces
 * entries and installs the copy with ScopedKessrinApi for the rest of its block.
 */
#include <gtest/gtest.h>

#include "doc_fixture.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platesetup/ps_utils.h"
#include "platform/files.h"
#include "protocol/to_doc.h"

namespace platesetup {
namespace {

using namespace modPSBufferMngr;
using protocol::testing::DocumentTest;

constexpr std::int32_t kStandard = 0x100000;
constexpr std::int32_t kUnknown = 0x10000000;

// The document plate.hex holds, written from the same byte layout.
PSDocRec FixturePlate() {
    PSDocRec d;
    d.Header = {"02.00", 7, 1, "User1", "Two standards", 4, 1, 3, "01.01", "FAM-490"};
    d.SelFluors = {{9, 2, 3, -256}, {}};
    WellInfoRec w0{1, 2, 0, 2, {{"Std-1", 1, 100.0, 9, kStandard, 1}, {"Std-1", 1, 100.0, 9, kStandard, 2}}};
    WellInfoRec w5{0, 0, 5, 1, {{"Unk, A", 3, 0.5, 0, kUnknown, 1}}};
    // A well with a sample count of 0 still holds one default record rather than an empty list,
    // and loading must give it back that way.
    WellInfoRec w13{0, 0, 13, 0, {WellSampleRecord{}}};
    // The table ends with an empty record beyond the wells in use: a well count of 3 goes with 4
    // entries.
    d.WellInfos = {w0, w5, w13, WellInfoRec{}};
    return d;
}

class PlateSetupDocument : public DocumentTest {
protected:
    PSDocRec OpenFixture(const std::string& as = "plate.psm") {
        PSDocRec doc;
        doc.FilePath = WriteFixture("plate.hex", as);
        // EXPECT is used because gtest's fatal assertions need a function returning void. After a
        // failed open the document still comes back, so a caller that depends on the buffer checks
        // BufferHandle itself.
        EXPECT_EQ(OpenPlateSetupFile(doc), 0);
        return doc;
    }
};

TEST_F(PlateSetupDocument, RoundTripKeepsFlagsReservedWordsKindAndOriginalVersion) {
    PSDocRec doc = OpenFixture();
    ASSERT_NE(doc.BufferHandle, 0);
    PSDocRec expected = FixturePlate();
    expected.BufferHandle = doc.BufferHandle;
    expected.FilePath = doc.FilePath;
    EXPECT_EQ(doc, expected);

    // The version is stamped anew on every save; the original stays.
    doc.Header.Version = "01.99";
    doc.Dirty = true;
    doc.FilePath = dir_.file("copy.psm");
    ASSERT_EQ(SavePSDocRecAs(doc), 0);
    EXPECT_FALSE(doc.Dirty);
    EXPECT_EQ(doc.Header.Version, "02.00");
    EXPECT_EQ(doc.Header.OriginalVersion, "01.01");
    // The file must match byte for byte, so "01.99" was not written and the reserved words went
    // back with the values they were read with.
    EXPECT_EQ(kessrin::testing::ReadBytes(doc.FilePath), kessrin::testing::LoadHexFixture("plate.hex"));

    doc.Header.Version = "";
    ASSERT_EQ(SavePSDocRec(doc), 0);
    EXPECT_EQ(doc.Header.Version, "02.00");

    PSDocRec again;
    again.FilePath = doc.FilePath;
    ASSERT_EQ(OpenPlateSetupFile(again), 0);
    expected.BufferHandle = again.BufferHandle;
    expected.FilePath = again.FilePath;
    EXPECT_EQ(again, expected);
    EXPECT_TRUE(ui_.ui.boxes.empty());
}

TEST_F(PlateSetupDocument, HeaderWithoutWellsAnswers1008AndKeepsThePreviousTables) {
    PSDocRec empty;
    modPSUtils::NewPSDocRec(empty);
    ASSERT_NE(empty.BufferHandle, 0);
    empty.Header.OwnerID = "Nobody";
    ASSERT_EQ(SetPSDocRec(empty), 0);

    PSDocRec doc = FixturePlate();
    // The filled document borrows the handle of the empty buffer. Loading then replaces its
    // header, with a well count of 0, but leaves both tables as they were, so a caller that gets
    // kStatusNoWells must not read WellInfos as belonging to the new header.
    doc.BufferHandle = empty.BufferHandle;
    EXPECT_EQ(LoadPSDocRec(doc), kStatusNoWells);
    EXPECT_EQ(doc.Header.OwnerID, "Nobody");
    EXPECT_EQ(doc.Header.WellInfoCount, 0);
    EXPECT_EQ(doc.WellInfos, FixturePlate().WellInfos);
    EXPECT_EQ(doc.SelFluors, FixturePlate().SelFluors);
}

TEST_F(PlateSetupDocument, ReadOnlyTargetAnswers1099AndStaysDirty) {
    PSDocRec doc = OpenFixture("locked.psm");
    ASSERT_EQ(platform::files::SetReadOnly(doc.FilePath, true), 0);
    doc.Dirty = true;
    EXPECT_EQ(SavePSDocRec(doc), 1099);
    EXPECT_TRUE(doc.Dirty);
    ASSERT_EQ(ui_.ui.boxes.size(), 1u);
    EXPECT_EQ(
        ui_.ui.boxes[0].text,
        doc.FilePath + " could not be saved because it is Read Only.\r\n Save to a different file name.");
    EXPECT_EQ(ui_.ui.boxes[0].title, "Parvex");
    platform::files::SetReadOnly(doc.FilePath, false);
}

TEST_F(PlateSetupDocument, RefusedFilesAnswerTheLibraryStatusWithNoBuffer) {
    std::vector<std::uint8_t> image = kessrin::testing::LoadHexFixture("plate.hex");
    image[852] = 2;  // two selected fluors
    std::string path = dir_.file("two.psm");
    kessrin::testing::WriteBytes(path, image);
    PSDocRec doc;
    doc.FilePath = path;
    EXPECT_EQ(OpenPlateSetupFile(doc), 1302);
    // A refused file leaves the handle at 0, so there is no buffer to close and the same document
    // can be used for the next attempt.
    EXPECT_EQ(doc.BufferHandle, 0);
    doc.FilePath = dir_.file("missing.psm");
    EXPECT_EQ(OpenPlateSetupFile(doc), 1044);
}

// Counts the transfer calls and passes them to the library.
struct Calls {
    int wellHeaders = 0;
    std::vector<std::pair<int32_t, int32_t>> samples;  // (index, total)
    int saves = 0;
};
// Global because the library's function signatures carry no context argument through which a
// counter could be passed.
Calls g_calls;

int32_t CountingWellHeaders(int32_t h, const WellInfoHeaderTableB* rows, int32_t n) {
    ++g_calls.wellHeaders;
    // Goes to the real table directly. Calling through the installed table would lead back to this
    // function and recurse without end.
    return kessrin::RealKessrinApi().TcbSetWellInfoHeaderTableB(h, rows, n);
}
int32_t CountingSamples(int32_t h, const WellSampleRecordTable* rec, int32_t index, int32_t total) {
    g_calls.samples.emplace_back(index, total);
    return kessrin::RealKessrinApi().TcbSetWellSampleRecordTableB(h, rec, index, total);
}
int32_t CountingSave(int32_t h) {
    ++g_calls.saves;
    return kessrin::RealKessrinApi().TcbSaveFile(h);
}
int32_t FailingHeader(int32_t, const ::PlateSetupHeaderRec*) {
    return 1009;
}
int32_t FailingFluors(int32_t, const SelFluorTableB*, int32_t) {
    return 1001;
}

// Clears the counters and starts from the real table, so entries not replaced here behave as
// usual. A test may change further entries before installing the copy.
kessrin::KessrinApi CountingApi() {
    g_calls = {};
    kessrin::KessrinApi api = kessrin::RealKessrinApi();
    api.TcbSetWellInfoHeaderTableB = &CountingWellHeaders;
    api.TcbSetWellSampleRecordTableB = &CountingSamples;
    api.TcbSaveFile = &CountingSave;
    return api;
}

TEST_F(PlateSetupDocument, AFailingHeaderOrFluorTransferStopsBeforeWellsAndSave) {
    struct Case {
        decltype(kessrin::KessrinApi::TcbSetPlateSetupHeaderRecB) header;
        decltype(kessrin::KessrinApi::TcbSetSelFluorTableB) fluors;
        std::int32_t status;
    };
    for (const Case& c : {Case{&FailingHeader, nullptr, 1009}, Case{nullptr, &FailingFluors, 1001}}) {
        PSDocRec doc = OpenFixture();
        doc.Dirty = true;
        kessrin::KessrinApi api = CountingApi();
        if (c.header) api.TcbSetPlateSetupHeaderRecB = c.header;
        if (c.fluors) api.TcbSetSelFluorTableB = c.fluors;
        kessrin::ScopedKessrinApi scoped(api);
        EXPECT_EQ(SavePSDocRec(doc), c.status);
        // With no well header transferred and no save made, the order is fixed: header and fluors
        // go before the wells, and a status other than 0 from either ends the save.
        EXPECT_EQ(g_calls.wellHeaders, 0);
        EXPECT_EQ(g_calls.saves, 0);
        EXPECT_TRUE(doc.Dirty);
        ASSERT_FALSE(ui_.ui.boxes.empty());
        EXPECT_EQ(ui_.ui.boxes.back().text,
                  doc.FilePath + " could not be saved.\r\nReturn code = " + std::to_string(c.status));
        EXPECT_EQ(kessrin::testing::ReadBytes(doc.FilePath), kessrin::testing::LoadHexFixture("plate.hex"));
    }
}

TEST_F(PlateSetupDocument, SampleRowCallsAndTotals) {
    struct Case {
        const char* name;
        std::int32_t wells;
        std::int16_t samplesInWell0;
        // Without samples there is still one call, with (0, 0). Two samples give (0, 2) and (1,
        // 2), so the index starts at 0 and the total is repeated in each call.
        std::vector<std::pair<int32_t, int32_t>> calls;
    };
    for (const Case& c : {Case{"no wells", 0, 0, {{0, 0}}}, Case{"wells without samples", 2, 0, {{0, 0}}},
                          Case{"two samples", 2, 2, {{0, 2}, {1, 2}}}}) {
        PSDocRec doc;
        modPSUtils::NewPSDocRec(doc);
        // One entry more than the wells in use, as in the fixture. With no wells, the single empty
        // record keeps WellInfos[0] valid below.
        doc.WellInfos.assign(static_cast<std::size_t>(c.wells) + 1, WellInfoRec{});
        for (std::int32_t i = 0; i < c.wells; ++i)
            doc.WellInfos[static_cast<std::size_t>(i)].WellIndex = i * 3;
        WellInfoRec& w0 = doc.WellInfos[0];
        w0.SampleCount = c.samplesInWell0;
        w0.Samples.assign(static_cast<std::size_t>(std::max<std::int16_t>(c.samplesInWell0, 1)), {});
        for (std::int16_t s = 0; s < c.samplesInWell0; ++s)
            w0.Samples[static_cast<std::size_t>(s)] = {"S", 1, 2.0, 3, kStandard, 1 << s};
        doc.Header.WellInfoCount = c.wells;
        // Built anew for each case, so the recorded calls are those of this case's SetPSDocRec
        // alone.
        kessrin::ScopedKessrinApi scoped(CountingApi());
        EXPECT_EQ(SetPSDocRec(doc), 0) << c.name;
        EXPECT_EQ(g_calls.samples, c.calls) << c.name;
    }
}

// Lets the real load fill the row and then overwrites its well position. The fixture has three
// wells, positions 0 to 2, so 7 points past the table.
int32_t SampleOfWellSeven(int32_t h, WellSampleRecordTableB* rec, int32_t index, int32_t* total) {
    int32_t status = kessrin::RealKessrinApi().TcbLoadWellSampleRecordTableB(h, rec, index, total);
    rec->WellInfoPosition = 7;
    return status;
}

int32_t FiveSamplesInWell0(int32_t h, WellInfoHeaderTableB* rows, int32_t n) {
    int32_t status = kessrin::RealKessrinApi().TcbLoadWellInfoHeaderTableB(h, rows, n);
    rows[0].SampleCount = 5;
    return status;
}

TEST_F(PlateSetupDocument, LoadStatusesOfBadWellTables) {
    // A sample row that names a well beyond the table.
    {
        PSDocRec plate = OpenFixture();
        kessrin::KessrinApi api = kessrin::RealKessrinApi();
        api.TcbLoadWellSampleRecordTableB = &SampleOfWellSeven;
        // The override ends with this block, so the second opening below uses the real functions
        // again.
        kessrin::ScopedKessrinApi scoped(api);
        EXPECT_EQ(LoadPSDocRec(plate), kStatusWellInfoIndex);
    }
    // A sample count above four is refused before any sample is read.
    PSDocRec plate = OpenFixture();
    kessrin::KessrinApi api = kessrin::RealKessrinApi();
    api.TcbLoadWellInfoHeaderTableB = &FiveSamplesInWell0;
    kessrin::ScopedKessrinApi scoped(api);
    EXPECT_EQ(LoadPSDocRec(plate), kStatusSampleCount);
}

TEST(BuildWellInfo, PutsRowsIntoConsecutiveSlots) {
    std::vector<WellInfoRec> wells(3);
    wells[0].SampleCount = 2;
    wells[1].SampleCount = 0;
    wells[2].SampleCount = 1;
    // The number after each sample is a position in the vector, not a well number. Rows of one
    // well must stand together.
    WSRTransientTable rows = {{{"a", 1, 1.0, 0, kStandard, 1}, 0},
                              {{"b", 1, 1.0, 0, kStandard, 2}, 0},
                              {{"c", 2, 0.0, 0, kUnknown, 1}, 2}};
    ASSERT_EQ(BuildWellInfoFromWSRTransientTable(wells, rows), 0);
    EXPECT_EQ(wells[0].Samples.size(), 2u);
    EXPECT_EQ(wells[0].Samples[1].SampleId, "b");
    EXPECT_EQ(wells[1].Samples, std::vector<WellSampleRecord>{WellSampleRecord{}});
    EXPECT_EQ(wells[2].Samples[0].SampleId, "c");
}

TEST(BuildWellInfo, BadTablesAnswerTheirStatus) {
    protocol::testing::CapturingSink log;
    struct Case {
        const char* name;
        std::vector<std::int16_t> counts;
        std::vector<std::int16_t> rowWells;
        std::int32_t status;
    };
    // Counts run from 0 to 4 and positions from 0 to the table size minus 1. The interleaved rows
    // 0, 1, 0 agree with the counts {2, 1} but come back to well 0 after well 1, which alone makes
    // the table corrupt. In the last case well 0 has one slot and gets two rows, which ends in
    // status 9.
    for (const Case& c : {Case{"count above four", {1, 5}, {0}, kStatusSampleCount},
                          Case{"negative count", {-1}, {}, kStatusSampleCount},
                          Case{"row beyond the table", {1, 1}, {0, 2}, kStatusWellInfoIndex},
                          Case{"negative row position", {1}, {-1}, kStatusWellInfoIndex},
                          Case{"interleaved wells", {2, 1}, {0, 1, 0}, kStatusCorrupt},
                          Case{"more rows than the count", {1, 1}, {0, 0}, 9}}) {
        std::vector<WellInfoRec> wells(c.counts.size());
        for (std::size_t i = 0; i < wells.size(); ++i) wells[i].SampleCount = c.counts[i];
        WSRTransientTable rows;
        for (std::int16_t at : c.rowWells) rows.push_back({{"x", 1, 1.0, 0, kStandard, 1}, at});
        EXPECT_EQ(BuildWellInfoFromWSRTransientTable(wells, rows), c.status) << c.name;
        if (c.status == kStatusCorrupt) {
            // Nothing of the table is merged.
            for (const WellInfoRec& w : wells)
                for (const WellSampleRecord& s : w.Samples) EXPECT_EQ(s, WellSampleRecord{}) << c.name;
        }
    }
    ASSERT_FALSE(log.lines.empty());
    // This line belongs to the last case and is the first in the list, so the five refusals before
    // it logged nothing.
    EXPECT_EQ(log.lines[0], "BuildWellInfoFromWSRTransientTable: System Error = 9");
}

TEST(BuildTransientTable, OneRowPerSampleInUseWithItsTablePosition) {
    std::vector<WellInfoRec> wells(3);
    // Well numbers 40 and 90 must not show up in the rows, which carry the positions 0 and 2.
    wells[0].WellIndex = 40;
    wells[0].SampleCount = 1;
    wells[0].Samples = {{"a", 1, 1.0, 0, kStandard, 2}, {"ignored", 0, 0, 0, 0, 4}};
    wells[2].WellIndex = 90;
    wells[2].SampleCount = 2;
    wells[2].Samples = {{"b", 1, 1.0, 0, kStandard, 1}, {"c", 1, 1.0, 0, kStandard, 8}};
    WSRTransientTable rows;
    ASSERT_EQ(BuildWSRTransientTableFromWellInfo(rows, wells), 0);
    WSRTransientTable expected = {
        {wells[0].Samples[0], 0}, {wells[2].Samples[0], 2}, {wells[2].Samples[1], 2}};
    EXPECT_EQ(rows, expected);

    wells[1].SampleCount = 2;  // claims more samples than it holds
    EXPECT_EQ(BuildWSRTransientTableFromWellInfo(rows, wells), 9);
}

TEST_F(PlateSetupDocument, InitialisationKeepsTheBufferAndEmptiesTheRest) {
    PSDocRec doc = OpenFixture();
    const std::int16_t handle = doc.BufferHandle;
    modPSUtils::InitializePSDocRec(doc);
    EXPECT_EQ(doc.BufferHandle, handle);
    PSDocRec expected;
    // A default document with just the handle and both versions filled in is the whole expected
    // state, so the file path is emptied as well.
    expected.BufferHandle = handle;
    expected.Header.Version = expected.Header.OriginalVersion = "02.00";
    EXPECT_EQ(doc, expected);

    WellInfoArray wells;
    wells[7].SampleCount = 2;
    wells[7].Flag1 = 3;
    modPSUtils::InitializeWellInfoArray(wells);
    for (int i = 0; i < kWellCount; ++i) {
        WellInfoRec e;
        e.WellIndex = static_cast<std::int16_t>(i);
        EXPECT_EQ(wells[static_cast<std::size_t>(i)], e);
    }
}

}  // namespace
}  // namespace platesetup
