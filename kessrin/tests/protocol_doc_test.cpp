/*
 * Checks how a ProtocolDoc turns its header, stage names, thermal rows and citations into one byte
 * image and back. Tests build a document or load a hex fixture, pass it through WriteImage or
 * ReadImage, and then compare bytes at fixed positions or read the fields again. The layout they
 * pin down is an 878-byte header, 26-byte stage names, 52-byte rows and then the citation texts,
 * found through 16-bit offsets stored low byte first at 842, 846 and 870. Other tests damage,
 * shorten or overfill an image to fix which status comes back. Each test creates its own
 * documents, so their order does not matter.
 */
#include "protocol_doc.h"

#include <gtest/gtest.h>

#include <cstring>

#include "test_support.h"

namespace kessrin {
namespace {

using testing::I32At;
using testing::LoadHexFixture;
using testing::U16At;

// Fills the fields with values that are easy to recognise at the extremes of their types. The
// reserved words are set to non-zero values on purpose: if the writer stored them, they would show
// up in the image instead of zeros.
ThermalTableB Row(std::int16_t cycle, std::int16_t step, float setpoint) {
    ThermalTableB r{};
    r.Cycle = cycle;
    r.Step = step;
    r.Repeats = 1;
    r.Dwell = 30;
    r.Setpoint = setpoint;
    r.TempIncrement = -3.0e38f;
    r.TimeIncrement = -32768;
    r.Reserved1 = 77;  // not stored in the file
    r.Reserved2 = 88;
    r.CollectionFrequency = 9;
    return r;
}

// A protocol as the program saves one: citations, header, stage names, rows.
void FillSmall(ProtocolDoc& doc) {
    doc.ClearCitations();
    doc.AddCitation("ab");
    doc.AddCitation("");
    ProtocolHeader h;
    h.Version = "01.31";
    h.OwnerId = "User1";
    h.Description = "Three rows";
    h.ProtocolUsage = 2;
    h.CitationCount = 2;
    h.OriginalVersion = "01.31";
    doc.SetHeader(h);
    doc.ClearStageNames();
    doc.AddStageName("Denature");
    doc.AddStageName("Cycle");
    // The third row has cycle -32768, which marks a further step of the cycle above it, so this is
    // step 2 of cycle 2.
    ThermalTableB rows[3] = {Row(1, 1, 95.0f), Row(2, 1, 94.0f), Row(-32768, 2, 60.0f)};
    doc.SetThermalRows(rows, 3);
}

TEST(ProtocolDoc, EmptyImageIs878BytesWithUsage1) {
    ProtocolDoc doc;
    std::vector<std::uint8_t> image;
    ASSERT_EQ(doc.WriteImage(image), 0);
    ASSERT_EQ(image.size(), 878u);
    EXPECT_EQ(std::memcmp(image.data(), "TCT\0", 4), 0);
    // With no tables, all three offsets point to the end of the header, which is also the end of
    // the image.
    EXPECT_EQ(U16At(image, 842), 878);
    EXPECT_EQ(U16At(image, 846), 878);
    EXPECT_EQ(U16At(image, 870), 878);
    EXPECT_EQ(U16At(image, 848), 1);
}

// The offsets follow from the entry sizes: two names give 878 + 2 x 26 = 930, and three rows give
// 930 + 3 x 52 = 1086. The citations add "ab" with its terminator, the lone terminator of the
// empty text and one more zero, so the image ends at 1086 + 5 = 1091.
TEST(ProtocolDoc, OffsetsAndCitationBlockOfSmallProtocol) {
    ProtocolDoc doc;
    FillSmall(doc);
    std::vector<std::uint8_t> image;
    ASSERT_EQ(doc.WriteImage(image), 0);
    EXPECT_EQ(U16At(image, 842), 878);
    EXPECT_EQ(U16At(image, 846), 930);
    EXPECT_EQ(U16At(image, 870), 1086);
    ASSERT_EQ(image.size(), 1091u);
    const std::uint8_t block[] = {'a', 'b', 0, 0, 0};
    EXPECT_EQ(std::memcmp(image.data() + 1086, block, 5), 0);
    // Row 2 (starting at 930 + 104): the reserved words are not stored.
    EXPECT_EQ(U16At(image, 1034 + 14), 0);
    // Cycle -32768 has the bit pattern 0x8000, which U16At sees as unsigned.
    EXPECT_EQ(U16At(image, 1034 + 0), 0x8000);
    EXPECT_EQ(U16At(image, 1034 + 50), 9);
}

TEST(ProtocolDoc, WriteReadWriteGivesIdenticalBytes) {
    ProtocolDoc doc;
    FillSmall(doc);
    std::vector<std::uint8_t> first;
    ASSERT_EQ(doc.WriteImage(first), 0);
    // A second document takes the image in, so nothing left over in the first one can hide a field
    // that was not read.
    ProtocolDoc again;
    ASSERT_EQ(again.ReadImage(first), 0);
    std::vector<std::uint8_t> second;
    ASSERT_EQ(again.WriteImage(second), 0);
    EXPECT_EQ(first, second);

    ProtocolHeader h = again.GetHeader();
    EXPECT_EQ(h.Description, "Three rows");
    EXPECT_EQ(h.CitationCount, 2);
    std::string text;
    EXPECT_EQ(again.GetCitation(1, text), 0);
    EXPECT_EQ(text, "");
    ThermalTableB rows[3];
    ASSERT_EQ(again.GetThermalRows(rows, 3), 0);
    EXPECT_EQ(rows[2].Cycle, -32768);
    EXPECT_FLOAT_EQ(rows[2].Setpoint, 60.0f);
    EXPECT_FLOAT_EQ(rows[0].TempIncrement, -3.0e38f);
    // The row went in with 77 and 88 here; a round trip brings back zeros because the image does
    // not carry them.
    EXPECT_EQ(rows[0].Reserved1, 0);
    EXPECT_EQ(rows[0].Reserved2, 0);
}

TEST(ProtocolDoc, ReadsHandWrittenCurrentFile) {
    ProtocolDoc doc;
    auto image = LoadHexFixture("protocol_0131.hex");
    ASSERT_EQ(doc.ReadImage(image), 0);
    ProtocolHeader h = doc.GetHeader();
    EXPECT_EQ(h.Version, "01.31");
    EXPECT_EQ(h.HeaderWord, 7);
    EXPECT_EQ(h.OwnerId, "User1");
    EXPECT_EQ(h.Description, "PCR run");
    EXPECT_EQ(h.ProtocolUsage, 2);
    EXPECT_EQ(h.OriginalVersion, "01.31");
    std::string name;
    ASSERT_EQ(doc.GetStageName(0, name), 0);
    EXPECT_EQ(name, "Stage 1");
    ThermalTableB row{};
    ASSERT_EQ(doc.GetThermalRows(&row, 1), 0);
    EXPECT_EQ(row.Cycle, 1);
    EXPECT_EQ(row.Repeats, 40);
    EXPECT_EQ(row.Step, 1);
    EXPECT_EQ(row.StepNameIndex, 2);
    EXPECT_EQ(static_cast<std::uint16_t>(row.Ramp), 0x4019);
    EXPECT_EQ(row.Dwell, 30);
    EXPECT_FLOAT_EQ(row.Setpoint, 95.0f);
    EXPECT_FLOAT_EQ(row.TempIncrement, 0.5f);
    EXPECT_EQ(row.TimeIncrement, -32768);
    EXPECT_EQ(row.HowOften, 3);
    EXPECT_EQ(row.BeginCycle, 5);
    EXPECT_EQ(row.Flags, 1);
    EXPECT_EQ(row.CollectionFrequency, 2);
    std::string citation;
    ASSERT_EQ(doc.GetCitation(0, citation), 0);
    EXPECT_EQ(citation, "ab");
    // The library writes exactly the bytes it read.
    std::vector<std::uint8_t> written;
    ASSERT_EQ(doc.WriteImage(written), 0);
    EXPECT_EQ(written, image);
}

TEST(ProtocolDoc, ReadsOldVersionHeaderOnly) {
    ProtocolDoc doc;
    ASSERT_EQ(doc.ReadImage(LoadHexFixture("protocol_0130.hex")), 0);
    ProtocolHeader h = doc.GetHeader();
    EXPECT_EQ(h.Version, "01.30");
    EXPECT_EQ(h.OriginalVersion, "01.30");
    EXPECT_EQ(h.OwnerId, "Lab");
    EXPECT_EQ(h.Description, "old");
    EXPECT_EQ(h.StageNameCount, 0);
}

// One damaged or borderline header for ValidationOrder. Fields not listed here stay zero in the
// image.
struct ValidationCase {
    const char* name;
    std::size_t length;          // image length
    const char* tag;             // at 0
    const char* version;         // at 4
    std::int16_t stages = 0;     // count at 840, offset 878
    std::int16_t citations = 0;  // count at 868, offset 878
    Status expected;
};

// Builds a zero-filled image with just the fields that validation looks at. All three offsets are
// 878, so a table's count and the image length alone decide whether it fits.
std::vector<std::uint8_t> Image(const ValidationCase& c) {
    std::vector<std::uint8_t> b(c.length, 0);
    auto put = [&](std::size_t at, const char* text) {
        for (std::size_t i = 0; text[i] && at + i < b.size(); ++i)
            b[at + i] = static_cast<std::uint8_t>(text[i]);
    };
    auto put16 = [&](std::size_t at, std::int16_t v) {
        // Skips a field that does not lie wholly inside the image. At length 871, for example, the
        // word at 870 would need byte 871, so it is not written.
        if (at + 1 < b.size()) {
            b[at] = static_cast<std::uint8_t>(v & 0xFF);
            b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
        }
    };
    put(0, c.tag);
    put(4, c.version);
    put16(840, c.stages);
    put16(842, 878);
    put16(846, 878);
    put16(868, c.citations);
    put16(870, 878);
    return b;
}

TEST(ProtocolDoc, ValidationOrder) {
    // Several cases break two rules at once to fix which one wins: 877 bytes with tag "XYZ" report
    // the length, and "TCX" with version "09.99" reports the tag. The minimum length depends on
    // the version, 872 bytes for 01.30 but 878 for 01.31. The negative counts use 2000 bytes, so a
    // lack of room cannot be the cause of the refusal.
    const ValidationCase cases[] = {
        {"short current", 877, "TCT", "01.31", 0, 0, status::kBadImage},
        {"short before tag test", 877, "XYZ", "01.31", 0, 0, status::kBadImage},
        {"old version 872 ok", 872, "TCT", "01.30", 0, 0, status::kOk},
        {"old version 871 short", 871, "TCT", "01.30", 0, 0, status::kBadImage},
        {"tag before version", 878, "TCX", "09.99", 0, 0, status::kWrongMagic},
        {"tag must be exact", 878, "TCTT", "01.31", 0, 0, status::kWrongMagic},
        {"newer version", 878, "TCT", "01.32", 0, 0, status::kNewerVersion},
        {"older version read as current", 878, "TCT", "01.20", 0, 0, status::kOk},
        {"stage table beyond end", 878 + 25, "TCT", "01.31", 1, 0, status::kBadImage},
        {"stage table fits", 878 + 26, "TCT", "01.31", 1, 0, status::kOk},
        {"negative stage count", 2000, "TCT", "01.31", -1, 0, status::kBadImage},
        {"citation table beyond end", 879, "TCT", "01.31", 0, 2, status::kBadImage},
        {"negative citation count", 2000, "TCT", "01.31", 0, -3, status::kBadImage},
    };
    for (const auto& c : cases) {
        ProtocolDoc doc;
        EXPECT_EQ(doc.ReadImage(Image(c)), c.expected) << c.name;
    }
}

TEST(ProtocolDoc, FullWidthTextsStayInsideTheirFields) {
    auto image = LoadHexFixture("protocol_0131.hex");
    // Fills the owner and the first stage name to their last byte, leaving no terminator. The
    // reader has to stop at 26 characters by itself or it would run on into the next field.
    std::memset(image.data() + 12, 'O', 26);
    std::memset(image.data() + 878, 'S', 26);
    ProtocolDoc doc;
    ASSERT_EQ(doc.ReadImage(image), 0);
    EXPECT_EQ(doc.GetHeader().OwnerId, std::string(26, 'O'));
    std::string name;
    ASSERT_EQ(doc.GetStageName(0, name), 0);
    EXPECT_EQ(name, std::string(26, 'S'));
}

TEST(ProtocolDoc, CitationWithoutTerminatorIsRefused) {
    auto image = LoadHexFixture("protocol_0131.hex");
    // With one stage name and one row, the citations start at 878 + 26 + 52 = 956, so these two
    // bytes come directly after "ab".
    image[958] = 'x';
    image[959] = 'y';
    ProtocolDoc doc;
    EXPECT_EQ(doc.ReadImage(image), status::kBadImage);
}

TEST(ProtocolDoc, EveryPrefixOfAValidImageIsRefused) {
    ProtocolDoc source;
    FillSmall(source);
    std::vector<std::uint8_t> image;
    ASSERT_EQ(source.WriteImage(image), 0);
    // Runs from the empty image to one byte short of the full one, so losing just the final zero
    // must be noticed as well.
    for (std::size_t n = 0; n < image.size(); ++n) {
        ProtocolDoc doc;
        std::vector<std::uint8_t> prefix(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_NE(doc.ReadImage(prefix), 0) << "prefix of " << n << " bytes";
    }
}

TEST(ProtocolDoc, ImageBeyond16BitOffsetsIsRefused) {
    ProtocolDoc doc;
    std::vector<ThermalTableB> rows(1300, Row(1, 1, 50.0f));  // 878 + 1300 x 52 > 65535
    ASSERT_EQ(doc.SetThermalRows(rows.data(), static_cast<std::int32_t>(rows.size())), 0);
    // Starts with stale bytes to show that a failed write empties the output rather than leaving
    // old content in it.
    std::vector<std::uint8_t> image{1, 2, 3};
    EXPECT_NE(doc.WriteImage(image), 0);
    EXPECT_TRUE(image.empty());
    // 878 + 1000 x 52 = 52878 fits in 16 bits again, so the same document can be written after a
    // refusal.
    rows.resize(1000);
    ASSERT_EQ(doc.SetThermalRows(rows.data(), 1000), 0);
    EXPECT_EQ(doc.WriteImage(image), 0);
}

TEST(ProtocolDoc, TableAccessRules) {
    ProtocolDoc doc;
    FillSmall(doc);
    std::string text = "unchanged";
    EXPECT_EQ(doc.GetCitation(2, text), status::kCitationIndex);
    EXPECT_EQ(doc.GetStageName(-1, text), status::kFewerRows);
    EXPECT_EQ(doc.GetStageName(2, text), status::kFewerRows);
    ThermalTableB rows[5]{};
    EXPECT_EQ(doc.GetThermalRows(rows, -1), 0);
    // Asking for five of three rows reports the shortage, but the rows that exist are still
    // delivered, as the third setpoint shows.
    EXPECT_EQ(doc.GetThermalRows(rows, 5), status::kFewerRows);
    EXPECT_FLOAT_EQ(rows[2].Setpoint, 60.0f);
    // A header whose counts exceed the tables: reads and writes use what exists.
    ProtocolHeader h = doc.GetHeader();
    // The image must carry the real table sizes, 3 and 2; if 10 and 9 were written, the reader
    // would look for entries that are not there.
    h.ThermalRowCount = 10;
    h.StageNameCount = 9;
    doc.SetHeader(h);
    EXPECT_EQ(doc.GetThermalRows(rows, 4), status::kFewerRows);
    std::vector<std::uint8_t> image;
    ASSERT_EQ(doc.WriteImage(image), 0);
    ProtocolDoc back;
    ASSERT_EQ(back.ReadImage(image), 0);
    EXPECT_EQ(back.GetHeader().ThermalRowCount, 3);
    EXPECT_EQ(back.GetHeader().StageNameCount, 2);
}

TEST(ProtocolDoc, LongTextsAreCutToTheirFields) {
    ProtocolDoc doc;
    ProtocolHeader h;
    // Cut to six characters this becomes "01.2ab", which the reader still accepts as not newer
    // than 01.31.
    h.Version = "01.2abcdef";
    h.OwnerId = std::string(40, 'o');
    h.Description = std::string(900, 'd');
    doc.SetHeader(h);
    // A written name keeps 25 characters, leaving the last byte of its 26-byte entry as
    // terminator, although the reader also accepts all 26. The owner, in contrast, is written to
    // its full width.
    doc.AddStageName(std::string(30, 'n'));
    std::vector<std::uint8_t> image;
    ASSERT_EQ(doc.WriteImage(image), 0);
    ProtocolDoc back;
    ASSERT_EQ(back.ReadImage(image), 0);
    EXPECT_EQ(back.GetHeader().Version, "01.2ab");
    EXPECT_EQ(back.GetHeader().OwnerId, std::string(26, 'o'));
    EXPECT_EQ(back.GetHeader().Description, std::string(801, 'd'));
    std::string name;
    ASSERT_EQ(back.GetStageName(0, name), 0);
    EXPECT_EQ(name, std::string(25, 'n'));
}

}  // namespace
}  // namespace kessrin
