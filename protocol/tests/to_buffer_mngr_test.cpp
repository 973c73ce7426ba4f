#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "doc_fixture.h"
#include "platform/files.h"
#include "protocol/to_buffer_mngr.h"

namespace protocol {
namespace {

using namespace modTOBufferMngr;
using testing::DocumentTest;

// Takes the ramp unsigned so that patterns with the top bit set, such as 0xC021, can be written
// directly; the cast keeps the bits and stores -16351. The values are passed on by position, so
// their order must follow the fields of ThermalTableRec.
ThermalTableRec Row(std::int16_t cycle, std::int16_t cycleName, std::int16_t repeats, std::int16_t step,
                    std::int16_t stepName, std::uint16_t ramp, std::int16_t dwell, float setpoint,
                    float tempInc, std::int16_t timeInc, std::int16_t howOften, std::int16_t beginCycle,
                    std::int16_t flags = 0, std::int16_t frequency = 0) {
    return {cycle, cycleName, repeats, step,    stepName, static_cast<std::int16_t>(ramp),
            dwell, setpoint,  tempInc, timeInc, howOften, beginCycle,
            flags, frequency};
}

// The records the fixtures hold, written from the same byte layouts.
TODocRec HoldProtocol() {
    TODocRec d;
    d.Header = {"01.31", 5, "User1", "Hold at 4", 3, 2, 1, 0, "01.30"};
    d.StageNames = {"", "Denature", "Cool"};
    // The header counts two rows but the list holds three: a load leaves one zero row behind the
    // counted ones. Likewise, a count of 0 citations gives a list with one empty text.
    d.ThermalRows = {
        Row(1, 1, 1, 1, 1, 0xC021, 180, 95.0f, kNotGivenFloat, kNotGiven16, kNotGiven16, kNotGiven16),
        Row(2, 2, 1, 1, 2, 0x400A, kHoldDwell, 4.0f, kNotGivenFloat, kNotGiven16, kNotGiven16, kNotGiven16),
        ThermalTableRec{}};
    d.Citations = {""};
    return d;
}

TODocRec GradientIncrementsProtocol() {
    TODocRec d;
    d.Header = {"01.31", 0, "Lab", "Touchdown", 3, 3, 4, 3, "01.31"};
    d.StageNames = {"", "Amplification", "Anneal"};
    // Covers three forms of the increment fields: not given, real values with a negative
    // temperature increment, and kGradientBeginCycle in the begin cycle beside a value of 10.0.
    d.ThermalRows = {
        Row(1, 1, 40, 1, 0, 0x4019, 15, 95.0f, kNotGivenFloat, kNotGiven16, kNotGiven16, kNotGiven16),
        Row(kNotGiven16, 0, kNotGiven16, 2, 2, 0x400D, 30, 60.0f, -0.5f, 5, 2, 3, 3, 1),
        Row(2, 0, 1, 1, 2, 0xC021, 60, 55.0f, 10.0f, kNotGiven16, kNotGiven16, kGradientBeginCycle),
        ThermalTableRec{}};
    d.Citations = {"Ref A", "", "Ref C"};
    return d;
}

TODocRec CitationsProtocol() {
    TODocRec d;
    d.Header = {"01.31", 0, "", "", 0, 1, 0, 3, "01.31"};
    d.StageNames = {""};
    d.ThermalRows = {
        Row(1, 0, 1, 1, 0, 0x400A, 10, 50.0f, kNotGivenFloat, kNotGiven16, kNotGiven16, kNotGiven16),
        ThermalTableRec{}};
    // A blank line inside one citation and an empty citation between two others must both survive,
    // so neither line breaks nor emptiness may be taken as the end of an entry.
    d.Citations = {"a\r\n\r\nb", "", "c"};
    return d;
}

struct RoundTripCase {
    const char* fixture;
    TODocRec (*expected)();
};

class ProtocolRoundTrip : public DocumentTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ProtocolRoundTrip, OpenSaveReopenKeepsEveryFieldAndByte) {
    const RoundTripCase& c = GetParam();
    TODocRec doc;
    doc.FilePath = WriteFixture(c.fixture, "in.tmo");
    ASSERT_EQ(OpenProtocolFile(doc), 0);
    EXPECT_NE(doc.BufferHandle, 0);

    // Handle and path are known only at run time, so they are copied over before the whole records
    // are compared.
    TODocRec expected = c.expected();
    expected.BufferHandle = doc.BufferHandle;
    expected.FilePath = doc.FilePath;
    EXPECT_EQ(doc, expected);

    // Set by hand so that the check after saving proves that the save clears it.
    doc.Dirty = true;
    doc.FilePath = dir_.file("out.tmo");
    ASSERT_EQ(SaveTODocRecAs(doc), 0);
    EXPECT_FALSE(doc.Dirty);
    EXPECT_TRUE(ui_.ui.boxes.empty());
    // What this program writes is the canonical image of what it read.
    EXPECT_EQ(kessrin::testing::ReadBytes(doc.FilePath), kessrin::testing::LoadHexFixture(c.fixture));

    TODocRec again;
    again.FilePath = doc.FilePath;
    ASSERT_EQ(OpenProtocolFile(again), 0);
    expected.BufferHandle = again.BufferHandle;
    expected.FilePath = again.FilePath;
    EXPECT_EQ(again, expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ProtocolRoundTrip,
                         ::testing::Values(RoundTripCase{"hold.hex", &HoldProtocol},
                                           RoundTripCase{"gradient_increments.hex",
                                                         &GradientIncrementsProtocol},
                                           RoundTripCase{"citations.hex", &CitationsProtocol}));

TEST(ProtocolSentinels, NoTemperatureIncrementIsTheStoredBitPattern) {
    // Compared as raw bits, because the sentinel has to equal the value held in stored records
    // exactly; a nearly equal float would turn a missing increment into a real one.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kNotGivenFloat), 0xFF61B1E6u);
}

// Takes a document that never came from a file through the same path: buffer, default contents,
// one edited row, save and reopen.
TEST_F(DocumentTest, NewProtocolSavesAndReopensEqual) {
    TODocRec doc;
    ASSERT_EQ(OpenBuffer(doc.BufferHandle, kProtocolBufferType), 0);
    InitializeTODocRec(doc);
    EXPECT_EQ(doc.Header.Version, "01.31");
    EXPECT_EQ(doc.Header.OriginalVersion, "01.31");
    EXPECT_EQ(doc.Header.StageNameCount, 9);
    EXPECT_EQ(doc.StageNames[3], "Anneal\\Extend");
    EXPECT_EQ(doc.StageNames[8], "Initial Denaturation");
    ASSERT_EQ(doc.ThermalRows.size(), 1u);
    EXPECT_EQ(doc.ThermalRows[0], ThermalTableRec{});
    EXPECT_EQ(doc.Citations, std::vector<std::string>{""});

    ThermalTableEditRec edit;
    edit.Cycle = 1;
    edit.CycleName = "Amplification";
    edit.Repeats = 35;
    edit.Step = 1;
    edit.StepName = "Denature";
    edit.Ramp = 33;
    edit.Dwell = 15;
    edit.Setpoint = 95.0f;
    edit.TempIncrement = kNotGivenFloat;
    edit.TimeIncrement = edit.HowOften = edit.BeginCycle = kNotGiven16;
    LoadTODocThermalTableRec(doc, edit);
    doc.Citations = {"first note", "second note"};
    // The count does not follow the list by itself; it has to be set together with Citations.
    doc.Header.CitationCount = 2;
    doc.Header.Description = "New one";
    doc.FilePath = dir_.file("new.tmo");
    ASSERT_EQ(SaveTODocRecAs(doc), 0);

    TODocRec again;
    again.FilePath = doc.FilePath;
    ASSERT_EQ(OpenProtocolFile(again), 0);
    // After reopening, only the handle and the extra zero row may differ from the saved record.
    TODocRec expected = doc;
    expected.BufferHandle = again.BufferHandle;
    expected.ThermalRows.push_back(ThermalTableRec{});  // the zero row behind a load
    EXPECT_EQ(again, expected);
}

TEST_F(DocumentTest, ReadOnlyTargetAnswers1099KeepsDirtyAndShowsTheReadOnlyBox) {
    TODocRec doc;
    doc.FilePath = WriteFixture("hold.hex", "locked.tmo");
    ASSERT_EQ(OpenProtocolFile(doc), 0);
    ASSERT_EQ(platform::files::SetReadOnly(doc.FilePath, true), 0);
    doc.Dirty = true;
    doc.Header.Description = "changed";
    EXPECT_EQ(SaveTODocRec(doc), 1099);
    EXPECT_TRUE(doc.Dirty);
    ASSERT_EQ(ui_.ui.boxes.size(), 1u);
    EXPECT_EQ(
        ui_.ui.boxes[0].text,
        doc.FilePath + " could not be saved because it is Read Only.\r\n Save to a different file name.");
    EXPECT_EQ(ui_.ui.boxes[0].title, "Parvex");
    EXPECT_EQ(kessrin::testing::ReadBytes(doc.FilePath), kessrin::testing::LoadHexFixture("hold.hex"));
    // On Windows a read-only file cannot be deleted, so the attribute is taken off again.
    platform::files::SetReadOnly(doc.FilePath, false);
}

int32_t FailingSetHeader(int32_t, const ::ProtocolHeaderRec*) {
    return 1009;
}
int32_t FailingLoadHeader(int32_t, ProtocolHeaderRecB*) {
    return 1009;
}

TEST_F(DocumentTest, AFailedHeaderWriteIsNeverSavedAsSuccess) {
    TODocRec doc;
    doc.FilePath = WriteFixture("hold.hex", "p.tmo");
    ASSERT_EQ(OpenProtocolFile(doc), 0);
    doc.Dirty = true;
    doc.Header.Description = "lost?";
    {
        kessrin::KessrinApi fake = kessrin::RealKessrinApi();
        fake.TcbSetProtocolHeaderRecB = &FailingSetHeader;
        kessrin::ScopedKessrinApi scoped(fake);
        EXPECT_EQ(SetTODocRec(doc), 1009);
        EXPECT_EQ(SaveTODocRec(doc), 1009);
    }
    EXPECT_TRUE(doc.Dirty);
    // Two calls failed but there is one box: SetTODocRec only returns the status, and SaveTODocRec
    // reports it.
    ASSERT_EQ(ui_.ui.boxes.size(), 1u);
    EXPECT_EQ(ui_.ui.boxes[0].text, doc.FilePath + " could not be saved.\r\nReturn code = 1009");
    EXPECT_EQ(kessrin::testing::ReadBytes(doc.FilePath), kessrin::testing::LoadHexFixture("hold.hex"));
}

TEST_F(DocumentTest, CountsBeyondTheRecordAreRefusedNotRead) {
    struct Case {
        const char* name;
        void (*spoil)(TODocRec&);
    };
    // The record holds one citation, three stage names and three rows including the blank one;
    // each case raises one count above that. Saving must answer 9 rather than read past the end of
    // a list. The lambdas capture nothing, so they convert to plain function pointers.
    for (const Case& c : {Case{"citations", [](TODocRec& d) { d.Header.CitationCount = 5; }},
                          Case{"stage names", [](TODocRec& d) { d.Header.StageNameCount = 12; }},
                          Case{"rows", [](TODocRec& d) { d.Header.ThermalRowCount = 9; }}}) {
        TODocRec doc;
        doc.FilePath = WriteFixture("hold.hex", "p.tmo");
        ASSERT_EQ(OpenProtocolFile(doc), 0);
        c.spoil(doc);
        EXPECT_EQ(SaveTODocRec(doc), 9) << c.name;
        EXPECT_EQ(kessrin::testing::ReadBytes(doc.FilePath), kessrin::testing::LoadHexFixture("hold.hex"));
        // Every pass uses p.tmo again, so the buffer is closed before the next pass writes and
        // opens that file.
        std::int16_t handle = doc.BufferHandle;
        CloseBuffer(handle);
    }
}

TEST_F(DocumentTest, AFailedHeaderReadFailsTheLoad) {
    TODocRec doc;
    doc.FilePath = WriteFixture("hold.hex", "p.tmo");
    kessrin::KessrinApi fake = kessrin::RealKessrinApi();
    // Opening the file itself still works here; the failure comes from the later step that reads
    // the header, and OpenProtocolFile must pass it on.
    fake.TcbLoadProtocolHeaderRecB = &FailingLoadHeader;
    kessrin::ScopedKessrinApi scoped(fake);
    EXPECT_EQ(OpenProtocolFile(doc), 1009);
}

TEST_F(DocumentTest, HeaderAnnouncingMoreRowsThanHeldAnswers1125WithZeroRows) {
    TODocRec doc;
    doc.FilePath = WriteFixture("hold.hex", "p.tmo");
    ASSERT_EQ(OpenProtocolFile(doc), 0);
    // Two rows in the buffer, a header that claims four.
    ::ProtocolHeaderRec h{};
    h.Version = "01.31";
    h.OwnerId = h.Description = h.OriginalVersion = "";
    h.StageNameCount = 3;
    h.ThermalRowCount = 4;
    // Goes straight to the library, since SaveTODocRec refuses a count larger than the rows held.
    ASSERT_EQ(kessrin::Kessrin().TcbSetProtocolHeaderRecB(doc.BufferHandle, &h), 0);
    EXPECT_EQ(LoadTODocRec(doc), 1125);
    // Four announced rows plus the blank end row: indexes 0 and 1 come from the buffer, 2 and 3
    // stay zero, and 4 is the end row.
    ASSERT_EQ(doc.ThermalRows.size(), 5u);
    EXPECT_EQ(doc.ThermalRows[1].Dwell, kHoldDwell);
    EXPECT_EQ(doc.ThermalRows[2], ThermalTableRec{});
    EXPECT_EQ(doc.ThermalRows[4], ThermalTableRec{});
}

TEST_F(DocumentTest, RefusedOpenLeavesHandleZeroAndRecordUnchanged) {
    // Starts from a filled record, so any field touched by the refused open would show in the
    // comparison.
    TODocRec doc = HoldProtocol();
    doc.FilePath = dir_.file("missing.tmo");
    TODocRec before = doc;
    EXPECT_EQ(OpenProtocolFile(doc), 1044);
    EXPECT_EQ(doc, before);
}

TEST_F(DocumentTest, CorruptFileAnswersTheLibraryStatus) {
    std::string path = dir_.file("short.tmo");
    kessrin::testing::WriteBytes(path, {'T', 'C', 'T', 0, '0', '1'});
    TODocRec doc;
    doc.FilePath = path;
    EXPECT_EQ(OpenProtocolFile(doc), 1061);
    EXPECT_EQ(doc.BufferHandle, 0);
}

TEST_F(DocumentTest, CloseBufferOfAnUnknownHandleStillClearsIt) {
    // This handle was never opened. The library's error is returned, yet the caller's variable is
    // still set to 0.
    std::int16_t handle = 9;
    EXPECT_EQ(CloseBuffer(handle), 1001);
    EXPECT_EQ(handle, 0);
}

int32_t RefusingOpenBuffer(int16_t* handle, int32_t) {
    *handle = 0;
    return 1127;
}

TEST_F(DocumentTest, RefusedNewBufferShowsItsReturnCode) {
    kessrin::KessrinApi fake = kessrin::RealKessrinApi();
    fake.TcbOpenBuffer = &RefusingOpenBuffer;
    kessrin::ScopedKessrinApi scoped(fake);
    // Starts non-zero, so the 0 below proves that the handle was overwritten.
    std::int16_t handle = 3;
    EXPECT_EQ(OpenBuffer(handle, kProtocolBufferType), 1127);
    EXPECT_EQ(handle, 0);
    ASSERT_EQ(ui_.ui.boxes.size(), 1u);
    EXPECT_EQ(ui_.ui.boxes[0].text, "New buffer could not be opened.\r\nReturn code = 1127");
    EXPECT_EQ(ui_.ui.boxes[0].style, platform::mb::OKOnly);
}

TEST_F(DocumentTest, IsOpenAndDoesExistAskTheLibrary) {
    TODocRec doc;
    doc.FilePath = WriteFixture("hold.hex", "open.tmo");
    EXPECT_TRUE(DoesExist(doc.FilePath));
    EXPECT_FALSE(DoesExist(dir_.file("none.tmo")));
    // The second argument asks for a message, which appears only if the file is open: this call
    // shows none, and of the two later calls only the one with true does.
    EXPECT_FALSE(IsOpen(doc.FilePath, true));
    ASSERT_EQ(OpenProtocolFile(doc), 0);
    EXPECT_TRUE(IsOpen(doc.FilePath, false));
    EXPECT_TRUE(ui_.ui.boxes.empty());
    EXPECT_TRUE(IsOpen(doc.FilePath, true));
    ASSERT_EQ(ui_.ui.boxes.size(), 1u);
    EXPECT_EQ(ui_.ui.boxes[0].text, "The file " + doc.FilePath + " is already open.");
    EXPECT_EQ(ui_.ui.boxes[0].title, "Protocol Workshop");
}

TEST(LoadString, GivesTheFormatVersionsCutToTheReturnedLength) {
    std::string text = "old";
    EXPECT_EQ(LoadString(text, 5, kProtocolVersionStringId, 0), 0);
    EXPECT_EQ(text, "01.31");
    EXPECT_EQ(LoadString(text, 5, kPlateSetupVersionStringId, 0), 0);
    EXPECT_EQ(text, "02.00");
    // An unknown id must also clear the text, or the previous "02.00" would pass for its result.
    EXPECT_NE(LoadString(text, 5, 99, 0), 0);
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace protocol
