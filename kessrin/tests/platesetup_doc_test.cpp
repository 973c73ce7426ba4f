/*
 * Tests the plate setup document by moving it between memory and its byte image. Rows and samples
 * go in through the setters, WriteImage lays them out as a 1876-byte header followed by fluor
 * rows, well records (WIRT) and sample records (WSRT), and ReadImage takes such an image back. The
 * well rows must be set before the samples, because a sample names its well by position in that
 * table. Two older layouts are read from fixtures and come out in the current one when written.
 * The refusal tests damage a valid image or build a bare header and check the status.
 */
#include "platesetup_doc.h"

#include <gtest/gtest.h>

#include <cstring>

#include "test_support.h"

namespace kessrin {
namespace {

using testing::I32At;
using testing::LoadHexFixture;

// Builds a sample with fixed type, replicate and quantity code, so that a test states only what it
// varies. The position is an index into the document's well table, not the number of the well on
// the plate.
WellSampleEntry Sample(const std::string& id, std::int16_t position, std::int32_t dye,
                       double quantity = 1.0) {
    WellSampleEntry e;
    e.Sample.Identifier = id;
    e.Sample.ReplicateNumber = 1;
    e.Sample.Quantity = quantity;
    e.Sample.QuantityCode = 2;
    e.Sample.SampleTypeId = 0x100000;
    e.Sample.PSCDyeCode = dye;
    e.WellInfoPosition = position;
    return e;
}

// One fluor; wells with 0, 2 and 3 samples, set in the program's order.
void FillSmall(PlateSetupDoc& doc) {
    PlateSetupHeader h;
    h.Version = "02.00";
    h.OwnerId = "User1";
    h.Description = "Small plate";
    h.HeaderValue = 4;
    h.OriginalVersion = "02.00";
    h.FluorName = "FAM-490";
    doc.SetHeader(h);
    SelFluorTableB fluor{7, 2, 0, 0x0000FF};
    doc.SetSelFluorRows(&fluor, 1);
    // The last two values of a row are the well index and the sample count. The third well sits at
    // position 2 but has well index 12, so mixing up the two would show.
    WellInfoHeaderTableB wells[3] = {{0, 0, 0, 0}, {1, 0, 1, 2}, {0, 1, 12, 3}};
    doc.SetWellInfoHeaderRows(wells, 3);
    const WellSampleEntry samples[] = {Sample("a", 1, 1), Sample("b", 1, 2), Sample("c", 2, 1, 10),
                                       Sample("d", 2, 2, 100), Sample("e", 2, 4, 1000)};
    // Samples are passed one at a time with their index and the total. ASSERT_EQ leaves only this
    // helper on failure, and it needs a function that returns void.
    for (std::int32_t i = 0; i < 5; ++i) ASSERT_EQ(doc.SetWellSample(samples[i], i, 5), 0);
}

TEST(PlateSetupDoc, EmptyImageIs1876BytesWithBothOffsets1876) {
    PlateSetupDoc doc;
    std::vector<std::uint8_t> image;
    ASSERT_EQ(doc.WriteImage(image), 0);
    ASSERT_EQ(image.size(), 1876u);
    // Five bytes are compared, so the zero after the tag is checked too.
    EXPECT_EQ(std::memcmp(image.data(), "TMPS\0", 5), 0);
    // The offsets of the fluor rows (856) and of the well records (864) point to the end of the
    // header even when there are no rows.
    EXPECT_EQ(I32At(image, 856), 1876);
    EXPECT_EQ(I32At(image, 864), 1876);
}

TEST(PlateSetupDoc, WirtOffsetsOfTwoAndThreeSamples) {
    PlateSetupDoc doc;
    WellInfoHeaderTableB wells[2] = {{0, 0, 0, 2}, {0, 0, 1, 3}};
    doc.SetWellInfoHeaderRows(wells, 2);
    std::vector<std::uint8_t> image;
    ASSERT_EQ(doc.WriteImage(image), 0);
    // A well record takes 20 bytes and holds the offset of its first sample at byte 16. Two
    // records end at 1876 + 40 = 1916, where the first well's samples begin; its two samples of 56
    // bytes put the second well's at 1916 + 112 = 2028.
    EXPECT_EQ(I32At(image, 1876 + 16), 1916);
    EXPECT_EQ(I32At(image, 1896 + 16), 2028);
    EXPECT_EQ(image.size(), 1916u + 5 * 56);
}

TEST(PlateSetupDoc, WriteReadWriteGivesIdenticalBytes) {
    PlateSetupDoc doc;
    FillSmall(doc);
    std::vector<std::uint8_t> first;
    ASSERT_EQ(doc.WriteImage(first), 0);
    // 1 fluor, 3 WIRT, 5 WSRT; the empty well has offset 0.
    ASSERT_EQ(first.size(), 1876u + 12 + 60 + 5 * 56);
    // One 12-byte fluor row moves the well records to 1888, 1908 and 1928, and the samples begin
    // at 1948.
    EXPECT_EQ(I32At(first, 1888 + 16), 0);
    EXPECT_EQ(I32At(first, 1908 + 16), 1948);
    EXPECT_EQ(I32At(first, 1928 + 16), 1948 + 2 * 56);

    PlateSetupDoc again;
    ASSERT_EQ(again.ReadImage(first, "psm"), 0);
    std::vector<std::uint8_t> second;
    ASSERT_EQ(again.WriteImage(second), 0);
    // Comparing the images catches any field that the reader drops or changes, even those not
    // checked one by one below.
    EXPECT_EQ(first, second);

    WellSampleEntry e;
    std::int32_t total = 0;
    std::vector<std::string> ids;
    // Reading starts at index 0 and goes up. The samples come back in well order, each with the
    // position of its well, which the ids below join to the name.
    for (std::int32_t i = 0; i < 5; ++i) {
        ASSERT_EQ(again.GetWellSample(i, e, total), 0);
        ids.push_back(e.Sample.Identifier + std::to_string(e.WellInfoPosition));
    }
    EXPECT_EQ(total, 5);
    EXPECT_EQ(ids, (std::vector<std::string>{"a1", "b1", "c2", "d2", "e2"}));
    EXPECT_DOUBLE_EQ(e.Sample.Quantity, 1000);
    // The list was emptied after the last record.
    EXPECT_EQ(again.GetWellSample(4, e, total), status::kIndex);
    EXPECT_EQ(total, 0);
}

// The fixture was not made by WriteImage, so it catches a mistake that writer and reader share and
// that a round trip alone would miss.
TEST(PlateSetupDoc, ReadsHandWrittenCurrentFile) {
    auto image = LoadHexFixture("platesetup_0200.hex");
    PlateSetupDoc doc;
    ASSERT_EQ(doc.ReadImage(image, "psm"), 0);
    PlateSetupHeader h = doc.GetHeader();
    EXPECT_EQ(h.Version, "02.00");
    EXPECT_EQ(h.CodeWord, 3);
    EXPECT_EQ(h.PlateSetupUse, 1);
    EXPECT_EQ(h.OwnerId, "User1");
    EXPECT_EQ(h.Description, "Plate");
    EXPECT_EQ(h.HeaderValue, 4);
    EXPECT_EQ(h.OriginalVersion, "02.00");
    EXPECT_EQ(h.FluorName, "FAM-490");
    ASSERT_EQ(doc.SelFluors().size(), 1u);
    EXPECT_EQ(doc.SelFluors()[0].FluorId, 5);
    EXPECT_EQ(doc.SelFluors()[0].FluorKind, 2);
    EXPECT_EQ(doc.SelFluors()[0].Color, 0xFF00);
    ASSERT_EQ(doc.Wells().size(), 2u);
    const WellInfo& w0 = doc.Wells()[0];
    EXPECT_EQ(w0.Flags1, 1);
    EXPECT_EQ(w0.SampleCount, 2);
    EXPECT_EQ(w0.Samples[0].Identifier, "Std-1");
    EXPECT_EQ(w0.Samples[0].ReplicateNumber, 1);
    EXPECT_DOUBLE_EQ(w0.Samples[0].Quantity, 100.0);
    EXPECT_EQ(w0.Samples[0].QuantityCode, 2);
    EXPECT_EQ(w0.Samples[0].SampleTypeId, 3);
    EXPECT_EQ(w0.Samples[0].PSCDyeCode, 1);
    EXPECT_EQ(w0.Samples[1].Identifier, "Unk-2");
    EXPECT_DOUBLE_EQ(w0.Samples[1].Quantity, 0.5);
    EXPECT_EQ(w0.Samples[1].PSCDyeCode, 2);
    EXPECT_EQ(doc.Wells()[1].WellIndex, 13);
    EXPECT_EQ(doc.Wells()[1].SampleCount, 0);
    std::vector<std::uint8_t> written;
    ASSERT_EQ(doc.WriteImage(written), 0);
    // The image was laid out by hand in the writer's own order, so writing it again must give the
    // same bytes.
    EXPECT_EQ(written, image);
}

TEST(PlateSetupDoc, ReadsFormat0101) {
    PlateSetupDoc doc;
    // The extension must not be psm here: an old-format tag under that name is refused before
    // anything else is read.
    ASSERT_EQ(doc.ReadImage(LoadHexFixture("platesetup_0101.hex"), "old"), 0);
    PlateSetupHeader h = doc.GetHeader();
    EXPECT_EQ(h.Version, "01.01");
    // A file of this format keeps its own version in the header, apart from the version in which
    // the setup was first made. It has no fluor name, so that stays empty.
    EXPECT_EQ(h.OriginalVersion, "01.00");
    EXPECT_EQ(h.FluorName, "");
    EXPECT_EQ(h.OwnerId, "Old user");
    ASSERT_EQ(doc.Wells().size(), 1u);
    EXPECT_EQ(doc.Wells()[0].WellIndex, 95);
    EXPECT_EQ(doc.Wells()[0].Samples[0].Identifier, "Neg");
    EXPECT_EQ(doc.Wells()[0].Samples[0].SampleTypeId, 2);
    EXPECT_EQ(doc.Wells()[0].Samples[0].PSCDyeCode, 4);
}

TEST(PlateSetupDoc, AnOldPlateSetupWrittenAgainReadsBack) {
    for (const char* fixture : {"platesetup_0100.hex", "platesetup_0101.hex"}) {
        PlateSetupDoc doc;
        ASSERT_EQ(doc.ReadImage(LoadHexFixture(fixture), "old"), 0) << fixture;
        std::vector<std::uint8_t> written;
        ASSERT_EQ(doc.WriteImage(written), 0) << fixture;
        PlateSetupDoc again;
        ASSERT_EQ(again.ReadImage(written, "psm"), 0) << fixture;
        // Writing always uses the current format, so the version changes while the original
        // version is kept. The new image may therefore be read under the psm extension.
        EXPECT_EQ(again.GetHeader().Version, kPlateSetupFileVersion) << fixture;
        EXPECT_EQ(again.GetHeader().OriginalVersion, doc.GetHeader().OriginalVersion) << fixture;
        EXPECT_EQ(again.GetHeader().OwnerId, doc.GetHeader().OwnerId) << fixture;
        ASSERT_EQ(again.Wells().size(), doc.Wells().size()) << fixture;
        std::vector<std::uint8_t> second;
        ASSERT_EQ(again.WriteImage(second), 0) << fixture;
        // After the first conversion the bytes must no longer change.
        EXPECT_EQ(second, written) << fixture;
    }
}

TEST(PlateSetupDoc, ReadsFormat0100WithDyeMaskExpansion) {
    PlateSetupDoc doc;
    ASSERT_EQ(doc.ReadImage(LoadHexFixture("platesetup_0100.hex"), "old"), 0);
    PlateSetupHeader h = doc.GetHeader();
    EXPECT_EQ(h.OriginalVersion, "01.00");
    EXPECT_EQ(h.FluorName, "");
    EXPECT_EQ(h.OwnerId, "Old");
    ASSERT_EQ(doc.Wells().size(), 2u);
    const WellInfo& w0 = doc.Wells()[0];
    EXPECT_EQ(w0.Flags1, 1);
    EXPECT_EQ(w0.SampleCount, 2);
    // This format stores one sample per well with a set of dye bits. Each set bit becomes a sample
    // of its own with the same replicate, quantity and type, so the bits 1 and 4 give two samples
    // with dye codes 1 and 4.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(w0.Samples[i].Identifier, "");
        EXPECT_EQ(w0.Samples[i].ReplicateNumber, 2);
        EXPECT_DOUBLE_EQ(w0.Samples[i].Quantity, 10.0);
        EXPECT_EQ(w0.Samples[i].SampleTypeId, 1);
        EXPECT_EQ(w0.Samples[i].QuantityCode, 3);
    }
    EXPECT_EQ(w0.Samples[0].PSCDyeCode, 1);
    EXPECT_EQ(w0.Samples[1].PSCDyeCode, 4);
    const WellInfo& w1 = doc.Wells()[1];
    EXPECT_EQ(w1.WellIndex, 11);
    EXPECT_EQ(w1.SampleCount, 2);
    EXPECT_EQ(w1.Samples[0].PSCDyeCode, 2);
    EXPECT_EQ(w1.Samples[1].PSCDyeCode, 8);
    // The well has only two dye bits, so the third slot stays unused.
    EXPECT_EQ(w1.Samples[2].PSCDyeCode, 0);
}

// A 1876-byte header with tag, version and counts, for the validation table.
std::vector<std::uint8_t> Header(const char* tag, const char* version, std::size_t length,
                                 std::int32_t fluors = 0, std::int32_t wells = 0) {
    std::vector<std::uint8_t> b(length, 0);
    // Bytes past the end are dropped, which lets a case ask for a header cut short. With a length
    // of 10 the tag and the five version characters at 5 to 9 just fit, and the counts are left
    // out.
    auto put = [&](std::size_t at, const char* text) {
        for (std::size_t i = 0; text[i] && at + i < b.size(); ++i)
            b[at + i] = static_cast<std::uint8_t>(text[i]);
    };
    // Stores the low byte first. The cast to unsigned keeps the bits of a negative count, so that
    // such counts can be put in the image as well.
    auto put32 = [&](std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            if (at + i < b.size())
                b[at + i] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    put(0, tag);
    put(5, version);
    // The fluor count is at 852 and the well count at 860, each followed by the offset of its
    // table. Both offsets point to the end of the header.
    put32(852, fluors);
    put32(856, 1876);
    put32(860, wells);
    put32(864, 1876);
    return b;
}

TEST(PlateSetupDoc, ValidationOrder) {
    // Where an image has several faults, the expected status shows which check comes first. The
    // 10-byte image is refused for its name and not its length, and the 900-byte one for its two
    // fluors although the header is incomplete.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> image;
        const char* extension;
        Status expected;
    };
    // The boundary cases are one byte short: 1875 of 1876 for the current header, 967 of 968 for
    // format 01.00, 11 of 12 for a fluor row and 19 of 20 for a well record. The huge well count
    // times 20 does not fit in 32 bits and must still be refused. In the last case the record has
    // its full length but consists of zeros, so only its tag is wrong.
    const Case cases[] = {
        {"old tag under PSM first", Header("TCPS", "01.01", 10), "PSM", status::kNameContentMismatch},
        {"any case of extension and tag", Header("tcps", "01.01", 1876), "pSm", status::kNameContentMismatch},
        {"old tag elsewhere is read", Header("TCPS", "01.01", 1876), "bak", status::kOk},
        {"two fluors before length", Header("TMPS", "02.00", 900, 2), "psm", status::kTooManyFluors},
        {"short header", Header("TMPS", "02.00", 1875), "psm", status::kBadImage},
        {"old header length", Header("TCPS", "01.00", 968), "x", status::kOk},
        {"old header short", Header("TCPS", "01.00", 967), "x", status::kBadImage},
        {"wrong tag", Header("ABCD", "02.00", 1876), "psm", status::kWrongMagic},
        {"TMPS newer", Header("TMPS", "02.01", 1876), "psm", status::kNewerVersion},
        {"TMPS older unknown", Header("TMPS", "01.50", 1876), "psm", status::kNewerVersion},
        {"TMPS with 01.00", Header("TMPS", "01.00", 1876), "psm", status::kWrongMagic},
        {"TMPS with 01.01", Header("TMPS", "01.01", 1876), "psm", status::kWrongMagic},
        {"TCPS newer", Header("TCPS", "01.02", 1876), "x", status::kNewerVersion},
        {"TCPS older", Header("TCPS", "00.99", 1876), "x", status::kWrongMagic},
        {"fluor row beyond end", Header("TMPS", "02.00", 1876 + 11, 1), "psm", status::kBadImage},
        {"negative fluor count", Header("TMPS", "02.00", 1876, -1), "psm", status::kBadImage},
        {"WIRT beyond end", Header("TMPS", "02.00", 1876 + 19, 0, 1), "psm", status::kBadImage},
        {"negative well count", Header("TMPS", "02.00", 1876, 0, -5), "psm", status::kBadImage},
        {"huge well count", Header("TMPS", "02.00", 1876, 0, 0x7FFFFFFF), "psm", status::kBadImage},
        {"WIRT without tag", Header("TMPS", "02.00", 1876 + 20, 0, 1), "psm", status::kWirtMagic},
    };
    for (const auto& c : cases) {
        PlateSetupDoc doc;
        EXPECT_EQ(doc.ReadImage(c.image, c.extension), c.expected) << c.name;
    }
}

TEST(PlateSetupDoc, MalformedWellRecords) {
    const auto good = LoadHexFixture("platesetup_0200.hex");
    struct Case {
        const char* name;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        Status expected;
    };
    // In the fixture the well records start at 1888 and the samples at 1928. That puts the first
    // well's sample count at 1900, its sample offset at 1904, the first sample's well position at
    // 1980 and the second sample's tag at 1984. The offset F0 07 is 2032, which lies inside the
    // 2040-byte image but leaves only 8 bytes for two samples of 56.
    const Case cases[] = {
        {"WSRT without tag", 1984, {'X'}, status::kWsrtMagic},
        {"WSRT names another WIRT", 1980, {1, 0}, status::kBadImage},
        {"sample count above 4", 1900, {5, 0}, status::kBadImage},
        {"sample count negative", 1900, {0xFF, 0xFF}, status::kBadImage},
        {"WSRT offset beyond end", 1904, {0xF0, 0x07, 0, 0}, status::kBadImage},
        {"WSRT offset negative", 1904, {0, 0, 0, 0x80}, status::kBadImage},
        {"fluor offset negative", 856, {0, 0, 0, 0xF0}, status::kBadImage},
    };
    for (const auto& c : cases) {
        // Each case patches its own copy, so that exactly one thing is wrong with an otherwise
        // valid image.
        auto image = good;
        std::copy(c.bytes.begin(), c.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(c.at));
        PlateSetupDoc doc;
        EXPECT_EQ(doc.ReadImage(image, "psm"), c.expected) << c.name;
    }
}

TEST(PlateSetupDoc, FullWidthIdentifierStaysInItsField) {
    auto image = LoadHexFixture("platesetup_0200.hex");
    // The first sample begins at 1928 and its identifier at byte 5 of it. With the closing zero
    // gone, the reader must stop at the field's 20 characters and not run on into the next field.
    std::memset(image.data() + 1933, 'I', 21);  // 20 characters and the zero at 25 overwritten
    PlateSetupDoc doc;
    ASSERT_EQ(doc.ReadImage(image, "psm"), 0);
    EXPECT_EQ(doc.Wells()[0].Samples[0].Identifier, std::string(20, 'I'));
}

TEST(PlateSetupDoc, EveryPrefixOfValidImagesIsRefused) {
    PlateSetupDoc source;
    FillSmall(source);
    std::vector<std::uint8_t> current;
    ASSERT_EQ(source.WriteImage(current), 0);
    const std::vector<std::uint8_t> images[] = {current, LoadHexFixture("platesetup_0101.hex"),
                                                LoadHexFixture("platesetup_0100.hex")};
    for (const auto& image : images) {
        // The last record ends with the image, so leaving out even one byte must be noticed. The
        // lengths also cut through the header, the tables and each record.
        for (std::size_t n = 0; n < image.size(); ++n) {
            PlateSetupDoc doc;
            std::vector<std::uint8_t> prefix(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
            // The extension x keeps the name check out of the way, as the old formats under psm
            // would be refused for their name alone.
            EXPECT_NE(doc.ReadImage(prefix, "x"), 0) << "prefix of " << n << " bytes";
        }
    }
}

TEST(PlateSetupDoc, SampleDistributionRules) {
    PlateSetupDoc doc;
    // The first well may take samples; the second has a count of 7, which no well can hold.
    WellInfoHeaderTableB wells[2] = {{0, 0, 0, 4}, {0, 0, 1, 7}};
    doc.SetWellInfoHeaderRows(wells, 2);

    // Position outside the well table.
    EXPECT_EQ(doc.SetWellSample(Sample("x", 2, 1), 0, 1), status::kIndex);
    // A well whose sample count is outside 0 to 4.
    EXPECT_EQ(doc.SetWellSample(Sample("x", 1, 1), 0, 1), status::kSampleCount);
    // Total 0 changes nothing.
    EXPECT_EQ(doc.SetWellSample(Sample("x", 0, 1), 0, 0), 0);

    // Fill well 0, then try five consecutive records for it: refused, well 0 untouched.
    for (std::int32_t i = 0; i < 2; ++i) ASSERT_EQ(doc.SetWellSample(Sample("keep", 0, 1), i, 2), 0);
    for (std::int32_t i = 0; i < 5; ++i) {
        Status s = doc.SetWellSample(Sample("five", 0, 1), i, 5);
        // Each record is taken in without complaint until the last one of the total arrives. Only
        // then are the samples given to their wells, and the fifth one for the same well is one
        // more than its four slots.
        EXPECT_EQ(s, i == 4 ? status::kSampleCount : 0) << i;
    }
    // The refusal must come before any sample is stored, so the earlier ones are still there.
    EXPECT_EQ(doc.Wells()[0].Samples[0].Identifier, "keep");
    EXPECT_EQ(doc.Wells()[0].Samples[1].Identifier, "keep");
}

TEST(PlateSetupDoc, WriteRefusesWellWithImpossibleSampleCount) {
    PlateSetupDoc doc;
    WellInfoHeaderTableB wells[1] = {{0, 0, 0, 5}};
    doc.SetWellInfoHeaderRows(wells, 1);
    std::vector<std::uint8_t> image;
    // A count of 5 exceeds the four slots of a well. The whole write is refused and no partly
    // built image is handed out.
    EXPECT_EQ(doc.WriteImage(image), status::kSampleCount);
    EXPECT_TRUE(image.empty());
}

TEST(PlateSetupDoc, GetRowsCopiesWhatThereIs) {
    PlateSetupDoc doc;
    FillSmall(doc);
    SelFluorTableB fluors[3]{};
    // Three rows are asked for and one exists: it is copied all the same, and the status tells the
    // caller that the rest was not filled.
    EXPECT_EQ(doc.GetSelFluorRows(fluors, 3), status::kFewerRows);
    EXPECT_EQ(fluors[0].FluorId, 7);
    EXPECT_EQ(doc.GetSelFluorRows(fluors, 1), 0);
    WellInfoHeaderTableB rows[2]{};
    // Asking for fewer rows than there are is no error; the first two of the three are copied.
    EXPECT_EQ(doc.GetWellInfoHeaderRows(rows, 2), 0);
    EXPECT_EQ(rows[1].WellIndex, 1);
    EXPECT_EQ(rows[1].SampleCount, 2);
    PlateSetupDoc empty;
    WellSampleEntry e;
    // Starting at -1 shows that the total is set to 0 even when the call fails.
    std::int32_t total = -1;
    EXPECT_EQ(empty.GetWellSample(0, e, total), status::kIndex);
    EXPECT_EQ(total, 0);
}

TEST(PlateSetupDoc, LongTextsAreCutOnWrite) {
    PlateSetupDoc doc;
    PlateSetupHeader h;
    h.Version = "02.00";
    // Each text is longer than its field, and the lengths checked at the end are the field widths:
    // 25 for the owner, 800 for the description, 5 for the original version, and 20 for the fluor
    // name and the sample identifier.
    h.OwnerId = std::string(30, 'o');
    h.Description = std::string(900, 'd');
    h.OriginalVersion = "02.00.1";
    h.FluorName = std::string(25, 'f');
    doc.SetHeader(h);
    WellInfoHeaderTableB well{0, 0, 0, 1};
    doc.SetWellInfoHeaderRows(&well, 1);
    doc.SetWellSample(Sample(std::string(25, 'i'), 0, 1), 0, 1);
    std::vector<std::uint8_t> image;
    ASSERT_EQ(doc.WriteImage(image), 0);
    PlateSetupDoc back;
    ASSERT_EQ(back.ReadImage(image, "psm"), 0);
    // The cut is made without an error from WriteImage, and each text reads back at its full field
    // width with nothing from the field after it.
    EXPECT_EQ(back.GetHeader().OwnerId, std::string(25, 'o'));
    EXPECT_EQ(back.GetHeader().Description, std::string(800, 'd'));
    EXPECT_EQ(back.GetHeader().OriginalVersion, "02.00");
    EXPECT_EQ(back.GetHeader().FluorName, std::string(20, 'f'));
    EXPECT_EQ(back.Wells()[0].Samples[0].Identifier, std::string(20, 'i'));
}

}  // namespace
}  // namespace kessrin
