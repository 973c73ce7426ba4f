/*
 * Checks that the data file codec writes a master record byte for byte as laid down, reads it back
 * and refuses damaged input. On the common path a test takes the hand-built bytes of the empty or
 * the small run, patches, cuts or lengthens them, writes them to a temporary folder and opens them
 * there. The outcome is judged by the status number, by the captured message boxes and by the
 * fields or bytes that result. Positions are fixed offsets within the 5603-byte header and are
 * mostly found behind it by searching for a section's tag, so a change of layout has to be made in
 * the hand-built files and in these offsets together.
 */
#include "opticaldata/odf_file.h"

#include "capture.h"
#include "fake_services.h"
#include "odf_records.h"
#include "platform/files.h"
#include "test_folder.h"

#include <gtest/gtest.h>

namespace opticaldata {
namespace {

using namespace opticaldata::testing;
namespace io = modODFBufferMngr;
using Bytes = std::vector<std::uint8_t>;

// Takes the record by value because encoding may change it: the save clears trailing words of
// WellFactorData. The caller's record stays as it was and can be encoded again for a comparison.
Bytes Encode(ODDocRec rec) {
    Bytes out;
    EXPECT_EQ(io::EncodeODDocRec(rec, out), 0);
    return out;
}

// Gives the length of the common start. If one input is a prefix of the other, that is the shorter
// length, so callers compare the sizes as well. In a failed test the number is the offset to look
// up in the layout.
std::size_t FirstDifference(const Bytes& a, const Bytes& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// googletest builds a new fixture for each test, so folder and captured boxes start out empty. The
// leading colons are needed: inside opticaldata, plain testing would name the namespace of the
// fixtures.
class ODFFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = folder.path() + "/" + name;
        EXPECT_EQ(platform::files::WriteFileAtomic(path, bytes), 0);
        return path;
    }
    // Opening goes by the record's own FilePath, so that is set first. The status is returned
    // without an expectation here because many tests want a failure.
    std::int32_t Read(const std::string& path, ODDocRec& rec) {
        rec.FilePath = path;
        return io::OpenODDocRec(rec);
    }
    platform::testing::TempFolder folder;
    common::testing::Capture capture;
};

TEST_F(ODFFileTest, GoldenFilesAreWrittenByteForByte) {
    struct Case {
        const char* name;
        ODDocRec rec;
        Bytes golden;
    };
    const Case cases[] = {{"empty_run", EmptyRun(), EmptyRunFile()},
                          {"small_run", SmallRun(), SmallRunFile()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes written = Encode(c.rec);
        EXPECT_EQ(written.size(), c.golden.size());
        // Together with equal sizes, a first difference at the end of the shorter input means that
        // the files are identical. Comparing offsets keeps a failure message to two numbers
        // instead of thousands of bytes.
        EXPECT_EQ(FirstDifference(written, c.golden), std::min(written.size(), c.golden.size()));
    }
    // The header always fills 5603 bytes; the fluor table follows it.
    const Bytes small = SmallRunFile();
    // The fluor row begins with its id, 7, and is 12 bytes long, so the first well's tag stands at
    // 5603 + 12 = 5615.
    EXPECT_EQ(small[5603], 7);
    EXPECT_EQ(std::string(small.begin() + 5603 + 12, small.begin() + 5603 + 16), "WIRT");
}

TEST_F(ODFFileTest, WriteReadWriteGivesTheSameBytes) {
    for (const ODDocRec& original : {EmptyRun(), SmallRun()}) {
        // Bytes are compared, not records: a field lost while reading shows in the second
        // encoding, while blanks that reading leaves on a text make no difference, since the field
        // is stored padded anyway.
        const std::string path = Write("a.odm", Encode(original));
        ODDocRec read;
        ASSERT_EQ(Read(path, read), 0);
        EXPECT_EQ(Encode(read), Encode(original));
        EXPECT_TRUE(capture.boxes().empty());
    }
}

TEST_F(ODFFileTest, ReadBackFields) {
    const std::string path = Write("small.odm", SmallRunFile());
    ODDocRec rec;
    // Set beforehand so that the check below proves that opening clears it, rather than finding a
    // default value.
    rec.Dirty = true;
    ASSERT_EQ(Read(path, rec), 0);
    EXPECT_EQ(rec.Version, "02.00");
    EXPECT_EQ(rec.FileFormat, 2);
    EXPECT_FALSE(rec.Dirty);
    EXPECT_EQ(rec.FilePath, path);
    EXPECT_EQ(rec.Owner, "lab");
    EXPECT_EQ(rec.FilterWheelSetup.ex[0].filterName, "Black");
    EXPECT_EQ(rec.FilterWheelSetup.em[5].position, 5);
    EXPECT_EQ(rec.PSDocOriginal.Header.WellInfoCount, 2);
    ASSERT_EQ(rec.PSDocOriginal.WellInfos.size(), 2u);
    EXPECT_EQ(rec.PSDocOriginal.WellInfos[0].Samples[0].SampleId, "S1                  ");  // kept padded
    EXPECT_EQ(rec.PSDocOriginal.WellInfos[0].Samples[0].Quantity, 100.0);
    EXPECT_EQ(rec.PSDocOriginal.WellInfos[1].SampleCount, 0);
    ASSERT_EQ(rec.DataCount, 1);
    EXPECT_EQ(rec.OpticalDataList[0].Wells[1].SatPixels, 3);
    // The hand-built file places only the count of all readings, 1. The split into the two counts
    // is worked out on opening; this reading, flagged for collection and real-time analysis, falls
    // under the first.
    EXPECT_EQ(rec.QCDataCount, 1);
    EXPECT_EQ(rec.MCDataCount, 0);
    // The file has no section for the partition either. It is derived, here giving stage 2, the
    // stage of both the one thermal row and the one reading.
    EXPECT_EQ(rec.StagePartition.PCRStages, std::vector<std::int16_t>{2});
    EXPECT_EQ(rec.RMEList[0].Filters[0].Value, 1.5);
    EXPECT_EQ(rec.WellFactorFPList[0].Factors, (std::vector<float>{1.0f, 0.5f}));
    EXPECT_EQ(rec.TODoc.StageNames, std::vector<std::string>{"Cycling"});
    EXPECT_EQ(rec.TODoc.Header.OwnerID, "proto");
    EXPECT_EQ(rec.TODoc.ThermalRows[0].Flags, 1);
    EXPECT_EQ(rec.PlatformInfo.userName, "ana");
    const auto& d = rec.UserDataAnalysis.DyeLayerParams.at(0);
    EXPECT_EQ(d.PCRDA.ActiveWellListAnalysis, (std::vector<std::int16_t>{0, 5}));
    // The file holds four characters, padded with blanks. Unlike the sample id above, this text
    // comes back trimmed.
    EXPECT_EQ(d.MPDA.Overrides.at(0).WellId, "A1");
    EXPECT_EQ(rec.UserDataAnalysis.PlateSetupPostRunEdit.EditedWellCount, 1);
    EXPECT_EQ(rec.UserDataAnalysis.AutoSaveOPDFile, -1);
}

TEST_F(ODFFileTest, StoredFlagsThatAreNotTakenFromTheFile) {
    Bytes file = SmallRunFile();
    ODDocRec rec = SmallRun();
    rec.UserDataAnalysis.DyeLayerParams[0].TCC.UserDefinedThreshold = -1;
    rec.UserDataAnalysis.DyeLayerParams[0].TCC.AutoThreshold = -1;  // stored as given
    rec.WellFactorData.Rest[4] = 1;                                 // a state flag: never stored
    rec.WellFactorData.Rest[20] = 9;                                // trailing words: cleared by the save
    Bytes written;
    // Encoded directly and not through the helper, which works on a copy: the next check needs to
    // see that the save cleared the word in the caller's own record.
    ASSERT_EQ(io::EncodeODDocRec(rec, written), 0);
    EXPECT_EQ(rec.WellFactorData.Rest[20], 0);
    ODDocRec read;
    ASSERT_EQ(Read(Write("f.odm", written), read), 0);
    EXPECT_EQ(read.UserDataAnalysis.DyeLayerParams[0].TCC.AutoThreshold, 0);
    EXPECT_EQ(read.WellFactorData.Rest[4], 0);
}

TEST_F(ODFFileTest, DataCountZeroGivesOneEmptyEntry) {
    ODDocRec rec;
    ASSERT_EQ(Read(Write("e.odm", EmptyRunFile()), rec), 0);
    EXPECT_EQ(rec.DataCount, 0);
    // The list has one blank entry although nothing was read, so code that walks the readings must
    // go by DataCount and not by the size of the list.
    EXPECT_EQ(rec.OpticalDataList.size(), 1u);
    EXPECT_EQ(rec.QCDataCount + rec.MCDataCount, 0);
}

// Offsets of the tags of the small file, found from its layout.
struct TagCase {
    const char* tag;
    std::size_t offset;
    // The status expected from opening the file. Several sections share one, as RMEL and RMEF do
    // with 1268, so the words in the box are checked too.
    std::int32_t code;
    const char* fault;
};

// The search starts behind the header by default, so that a text field in it cannot be taken for a
// tag. A tag that is not found gives the size of the file, which callers can test for; the loop
// bound keeps the comparison within the buffer.
std::size_t Find(const Bytes& b, const std::string& tag, std::size_t from = 5603) {
    for (std::size_t i = from; i + tag.size() <= b.size(); ++i) {
        if (std::equal(tag.begin(), tag.end(), b.begin() + static_cast<std::ptrdiff_t>(i))) return i;
    }
    return b.size();
}

TEST_F(ODFFileTest, DamagedTagOfEachSectionGivesItsCode) {
    const Bytes good = SmallRunFile();
    // The post-run edit has well records of its own with the same tag as the plate setup's.
    // Searching on from here finds the edited well instead of the first well of the plate.
    const std::size_t psp = Find(good, "PSPRE");
    const TagCase cases[] = {
        {"WIRT", Find(good, "WIRT"), 1279, "WIR record tag fault."},
        {"WSRT", Find(good, "WSRT"), 1280, "WSR record tag fault."},
        {"RMEL", Find(good, "RMEL"), 1268, "RME record tag fault."},
        {"RMEF", Find(good, "RMEF"), 1268, "RME record tag fault."},
        {"WFFR", Find(good, "WFFR"), 1270, "Well factor record tag fault."},
        {"WFFP", Find(good, "WFFP"), 1271, "Per filter pair well factor record tag fault."},
        {"PIFB", Find(good, "PIFB"), 1277, "PIB block tag fault."},
        {"UDLP", Find(good, "UDLP"), 1287, "UDL record tag fault."},
        {"TCCP", Find(good, "TCCP"), 1295, "TCCP record tag fault."},
        {"MPORX", Find(good, "MPORX"), 1293, "Melt peak override record tag fault."},
        {"PSPRE", psp, 1294, "Plate setup post-run edit record tag fault."},
        {"post-run WIRT", Find(good, "WIRT", psp), 1279, "WIR record tag fault."},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.tag);
        // Guards the test itself: a tag missing from the hand-built file would give an offset one
        // past its end, and the change below would write there.
        ASSERT_LT(c.offset, good.size());
        Bytes bad = good;
        // Flips the case bit of the first letter, so WIRT becomes wIRT. The file keeps its length,
        // which leaves the tag as the only thing wrong with it.
        bad[c.offset] ^= 0x20;
        // A capture for this pass alone, so that the expected single box cannot be mixed up with
        // those of earlier cases.
        common::testing::Capture local;
        ODDocRec rec;
        EXPECT_EQ(Read(Write("bad.odm", bad), rec), c.code);
        ASSERT_EQ(local.boxes().size(), 1u);
        EXPECT_NE(local.boxes()[0].text.find(c.fault), std::string::npos) << local.boxes()[0].text;
        EXPECT_NE(local.boxes()[0].text.find("bad.odm"), std::string::npos);
        // The sections before the damaged one are filled.
        EXPECT_EQ(rec.PSDocOriginal.SelFluors.at(0).FluorId, 7);
    }
}

TEST_F(ODFFileTest, DamagedThirdWellKeepsTheFirstTwo) {
    ODDocRec three = SmallRun();
    three.PSDocOriginal.WellInfos.push_back(Well(9, {1}));
    three.PSDocOriginal.Header.WellInfoCount = 3;
    Bytes bad = Encode(three);
    // The fluor row takes 12 bytes and two well records take 32, so this is the first letter of
    // the third well's tag, at 5647; W becomes V.
    bad[5603 + 12 + 32] ^= 0x01;
    ODDocRec rec;
    EXPECT_EQ(Read(Write("w.odm", bad), rec), 1279);
    // The record holds the header and the fluor table; the well table is not given out half read.
    EXPECT_EQ(rec.PSDocOriginal.Header.WellInfoCount, 3);
    EXPECT_EQ(rec.PSDocOriginal.SelFluors.size(), 1u);
}

TEST_F(ODFFileTest, EveryPrefixOfAValidFileIsRefused) {
    const Bytes good = SmallRunFile();
    // Steps of 97 sample the header, giving lengths 0, 97 and so on up to 5529, then 5626. From
    // there on each length is tried, because the sections behind the header have many boundaries
    // at which a cut could go unnoticed.
    for (std::size_t n = 0; n < good.size(); n += (n < 5603 ? 97 : 1)) {
        const std::string path =
            Write("cut.odm", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
        ODDocRec rec;
        EXPECT_NE(Read(path, rec), 0) << n;
        // Each refusal may leave boxes and log lines behind; they are dropped so that they do not
        // pile up over thousands of passes.
        capture.ui.ui.boxes.clear();
        capture.sink.lines.clear();
    }
    ODDocRec rec;
    Bytes longer = good;
    longer.push_back(0);
    // One byte too many is refused as well: the sections must use up the file exactly.
    EXPECT_EQ(Read(Write("long.odm", longer), rec), 1061);
}

TEST_F(ODFFileTest, CountsBeyondTheirRangeAnswer1061) {
    struct Case {
        const char* name;
        std::size_t offset;
        std::int32_t value;
    };
    const Bytes good = SmallRunFile();
    // The first WSRT belongs to the only sample of the plate setup. A sample record is 48 bytes
    // long, so the reading, which has no tag of its own, begins right behind it.
    const std::size_t reading = Find(good, "WSRT") + 48;
    // The first two counts would need far more bytes than the file has: a reading's header alone
    // takes 84, so a million of them take 84 million, and the largest int32 would overflow a
    // 32-bit product. The 97 values and 5 samples are each just one beyond the limit. The filter
    // count has to fit 16 bits, hence 30000; at 68 bytes each that is about two million.
    const Case cases[] = {
        {"data_count_beyond_the_bytes", 1130, 1000000},
        {"data_count_huge", 1130, 0x7fffffff},
        {"well_values_beyond_96", reading + 10, 97},
        {"sample_count_beyond_4", 5603 + 12 + 10, 5},
        {"rme_filters_beyond_the_bytes", Find(good, "RMEL") + 24, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        golden::Bytes patch;
        // These three counts are 16 bits wide in the file and the data count is 32. Patching four
        // bytes over a short count would also damage the field behind it. The conversion to
        // std::string makes this a comparison of text, not of pointers.
        if (c.name == std::string("well_values_beyond_96") ||
            c.name == std::string("sample_count_beyond_4") ||
            c.name == std::string("rme_filters_beyond_the_bytes")) {
            patch.i16(static_cast<std::int16_t>(c.value));
        } else {
            patch.i32(c.value);
        }
        std::copy(patch.data().begin(), patch.data().end(),
                  bad.begin() + static_cast<std::ptrdiff_t>(c.offset));
        common::testing::Capture local;
        ODDocRec rec;
        EXPECT_EQ(Read(Write("c.odm", bad), rec), 1061);
        ASSERT_EQ(local.boxes().size(), 1u);
        EXPECT_NE(local.boxes()[0].text.find("appears to be corrupted."), std::string::npos);
    }
}

TEST_F(ODFFileTest, HeaderRefusals) {
    struct Case {
        const char* name;
        std::size_t offset;
        std::string text;
        std::int32_t value;  // an int32 at offset when text is empty
        std::int32_t status;
        const char* words;  // nullptr: no box
    };
    // The plate setup header starts at 1658 and the protocol header at 3595. Their versions follow
    // tags of four and three letters, hence 1662 and 3598. A fluor count of 2 has a status of its
    // own and shows no box, whereas -1 counts as corruption.
    const Case cases[] = {
        {"old_tag", 0, "TCOD", 0, 1158, nullptr},
        {"other_tag", 0, "XMOD", 0, 1124, "An incorrect file or record tag 'XMOD' was found in the file."},
        {"newer_version", 4, "02.01", 0, 1128, "is an unsupported version (02.01)."},
        {"two_fluors", 2504, "", 2, 1302, nullptr},
        {"negative_fluors", 2504, "", -1, 1061, "appears to be corrupted."},
        {"97_wells", 2512, "", 97, 1061, "appears to be corrupted."},
        {"plate_tag", 1658, "TMPX", 0, 1124, "tag 'TMPX'"},
        {"plate_version", 1662, "02.10", 0, 1083, "contains a record with an unsupported version (02.10)."},
        {"protocol_tag", 3595, "TCX", 0, 1124, "tag 'TCX'"},
        {"protocol_version", 3598, "01.32", 0, 1083, "unsupported version (01.32)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = EmptyRunFile();
        golden::Bytes patch;
        if (c.text.empty()) {
            patch.i32(c.value);
        } else {
            patch.text(c.text, c.text.size());
        }
        std::copy(patch.data().begin(), patch.data().end(),
                  bad.begin() + static_cast<std::ptrdiff_t>(c.offset));
        common::testing::Capture local;
        const std::string path = Write("h.odm", bad);
        ODDocRec rec;
        EXPECT_EQ(Read(path, rec), c.status);
        ODFHeader header;
        // The preview has to refuse with the same status as a full read, so both are run on each
        // file.
        EXPECT_EQ(io::ReadODDocRecHeader(path, header), c.status);
        if (c.words == nullptr) {
            EXPECT_TRUE(local.boxes().empty());
        } else {
            // One box from the full read and one from the preview; the checks below look at the
            // first.
            ASSERT_EQ(local.boxes().size(), 2u);
            EXPECT_NE(local.boxes()[0].text.find(c.words), std::string::npos) << local.boxes()[0].text;
            // Searching backwards from position 0 can match only there, so this tests that the
            // text begins with the procedure name.
            EXPECT_EQ(local.boxes()[0].text.rfind("ValidateFileHeader: \r\n", 0), 0u);
            EXPECT_NE(local.boxes()[0].text.find("Sorry but this file cannot be read. "), std::string::npos);
            EXPECT_EQ(local.boxes()[0].style, 48);
        }
    }
}

TEST_F(ODFFileTest, OldProtocolHeaderIsNotCheckedBeforeOnePointNineteen) {
    // The original version at 3580 decides whether the protocol header is checked. With 01.18
    // there, the broken tag at 3595 must pass, although the protocol's own version still says
    // 01.31.
    Bytes bad = EmptyRunFile();
    golden::Bytes patch;
    patch.text("01.18", 5);
    patch.text("", 10);  // protocol tag (3595) left, original version at 3580
    std::copy(patch.data().begin(), patch.data().begin() + 5, bad.begin() + 3580);
    bad[3595] = 'X';
    ODDocRec rec;
    EXPECT_EQ(Read(Write("o.odm", bad), rec), 0);
    EXPECT_EQ(rec.TODoc.Header.Version, "");  // no protocol header taken
}

// A well record's sample position is a file offset: bytes cut before it move it.
void ShiftSamplePosition(Bytes& file, std::size_t at, std::size_t cut) {
    // Puts the little-endian number together from its highest byte down, lowers it and stores it
    // back low byte first. In the small file the edited well's position is 8620, stored as ac 21
    // 00 00; after a cut of 24 bytes it is 8596, stored as 94 21 00 00.
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | file[at + static_cast<std::size_t>(i)];
    v -= static_cast<std::uint32_t>(cut);
    for (int i = 0; i < 4; ++i)
        file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST_F(ODFFileTest, CountsOfZeroOrLessMeanThePartIsAbsent) {
    const Bytes good = SmallRunFile();
    const std::size_t reading = Find(good, "WSRT") + 48;
    // Skips the five-letter tag and the 32-bit count of edited wells, which leads to the first
    // edited well's record.
    const std::size_t edit = Find(good, "PSPRE") + 5 + 4;
    struct Case {
        const char* name;
        std::size_t countAt;  // a 16-bit count set to -1
        std::size_t cutAt;    // the bytes of the repeated part it counted
        std::size_t cutSize;
        std::size_t samplePositionAt;  // a well's sample position, 0 without samples; 0: none
    };
    // A reading's header is 84 bytes long with the number of values at 10, and its two values of
    // 12 bytes each follow. An edited well's record is 16 bytes long with the number of samples at
    // 10 and their position at 12, and its one 48-byte sample follows.
    const Case cases[] = {
        {"well without samples in the plate setup", 5603 + 12 + 16 + 6, 0, 0, 0},
        {"reading without per-well values", reading + 10, reading + 84, 2 * 12, 0},
        {"post-run edit of a well without samples", edit + 10, edit + 16, 48, edit + 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = good;
        file[c.countAt] = 0xff;
        file[c.countAt + 1] = 0xff;
        if (c.samplePositionAt != 0)
            std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(c.samplePositionAt), 4, 0);
        file.erase(file.begin() + static_cast<std::ptrdiff_t>(c.cutAt),
                   file.begin() + static_cast<std::ptrdiff_t>(c.cutAt + c.cutSize));
        // A cut ahead of the edited well moves its record forward, so the position field now
        // stands cutSize bytes earlier and its value must drop by the same amount. A cut behind
        // the record leaves both alone.
        if (c.cutAt < edit) ShiftSamplePosition(file, edit + 12 - c.cutSize, c.cutSize);
        common::testing::Capture local;
        ODDocRec rec;
        ASSERT_EQ(Read(Write("neg.odm", file), rec), 0);
        EXPECT_TRUE(local.boxes().empty());
        const Bytes written = Encode(rec);
        EXPECT_EQ(FirstDifference(written, file), file.size()) << "the count is kept as read";
        EXPECT_EQ(written.size(), file.size());
    }
    // Repeats the reading's case to look at the record itself: the count stays -1 and the list is
    // empty, so code using the count as a size must check its sign first.
    ODDocRec rec;
    Bytes file = good;
    file[reading + 10] = 0xff;
    file[reading + 11] = 0xff;
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(reading + 84),
               file.begin() + static_cast<std::ptrdiff_t>(reading + 84 + 24));
    ShiftSamplePosition(file, edit + 12 - 24, 24);
    ASSERT_EQ(Read(Write("neg.odm", file), rec), 0);
    EXPECT_EQ(rec.OpticalDataList.at(0).Header.WellCount, -1);
    EXPECT_TRUE(rec.OpticalDataList.at(0).Wells.empty());
}

TEST_F(ODFFileTest, ProtocolTablesOfAFileFirstWrittenBeforeOnePointNineteenAreRead) {
    Bytes file = SmallRunFile();  // one stage name, one thermal row, one citation
    golden::Bytes patch;
    patch.text("01.18", 5);
    // Only the original version at 3580 changes. The protocol header in the file keeps its valid
    // tag, version and counts, which the tables below depend on.
    std::copy(patch.data().begin(), patch.data().end(), file.begin() + 3580);
    ODDocRec rec;
    ASSERT_EQ(Read(Write("p.odm", file), rec), 0);
    // The record's protocol header stays empty for such a file; the tables are read
    // by the counts the file's header gives them.
    EXPECT_EQ(rec.TODoc.Header.Version, "");
    EXPECT_EQ(rec.TODoc.Header.ThermalRowCount, 0);
    EXPECT_EQ(rec.TODoc.StageNames, std::vector<std::string>{"Cycling"});
    EXPECT_EQ(rec.TODoc.ThermalRows.at(0).Setpoint, 60.0f);
    EXPECT_EQ(rec.TODoc.Citations, std::vector<std::string>{"ref"});
    // The user's settings stand behind the protocol tables, so they come out right only if those
    // tables were read at their full length and not skipped.
    EXPECT_EQ(rec.UserDataAnalysis.DyeLayerParams.at(0).MPDA.Overrides.at(0).WellId, "A1");
}

TEST_F(ODFFileTest, HeaderPreview) {
    ODFHeader header;
    // The preview gives the counts straight from the header, without a record to fill.
    ASSERT_EQ(io::ReadODDocRecHeader(Write("p.odm", SmallRunFile()), header), 0);
    EXPECT_EQ(header.Tag, "TMOD");
    EXPECT_EQ(header.Version, "02.00");
    EXPECT_EQ(header.DataCount, 1);
    EXPECT_EQ(header.PlateSetup.WellCount, 2);
    EXPECT_EQ(header.Protocol.ThermalRowCount, 1);
}

TEST_F(ODFFileTest, MissingFileIsReported) {
    ODDocRec rec;
    EXPECT_EQ(Read(folder.path() + "/none.odm", rec), 53);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_NE(capture.boxes()[0].text.find("ReadODDocRec: System Error = 53"), std::string::npos);
}

TEST_F(ODFFileTest, SaveOverAReadOnlyFileLeavesItIntact) {
    const Bytes old = EmptyRunFile();
    ODDocRec rec = SmallRun();
    rec.FilePath = Write("ro.odm", old);
    ASSERT_EQ(platform::files::SetReadOnly(rec.FilePath, true), 0);
    rec.FileFormat = kFormatODM;
    // The read-only file must be refused and not replaced: its bytes and its attribute are both
    // checked afterwards.
    EXPECT_EQ(io::SaveODDocRec(rec, nullptr), 75);
    Bytes now;
    ASSERT_EQ(platform::files::ReadWholeFile(rec.FilePath, now), 0);
    EXPECT_EQ(now, old);
    EXPECT_TRUE(platform::files::IsReadOnly(rec.FilePath));
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_NE(capture.boxes()[0].text.find("is read-only."), std::string::npos);
}

TEST_F(ODFFileTest, AWriteFailureMidwayLeavesTheOldFile) {
    const Bytes old = EmptyRunFile();
    ODDocRec rec = SmallRun();
    rec.FilePath = Write("w.odm", old);
    rec.FileFormat = kFormatODM;
    // The hook answers true until 4096 bytes are written. The small file has 8770, so the save
    // breaks off about halfway, when some of the new bytes have already been written.
    platform::files::SetWriteFaultHookForTesting([](std::size_t written) { return written < 4096; });
    EXPECT_NE(io::SaveODDocRec(rec, nullptr), 0);
    // Without this the second save would fail too. That save shows that the failed attempt leaves
    // nothing behind that blocks the next one.
    platform::files::SetWriteFaultHookForTesting(nullptr);
    Bytes now;
    ASSERT_EQ(platform::files::ReadWholeFile(rec.FilePath, now), 0);
    EXPECT_EQ(now, old);
    EXPECT_EQ(io::SaveODDocRec(rec, nullptr), 0);
    ASSERT_EQ(platform::files::ReadWholeFile(rec.FilePath, now), 0);
    EXPECT_EQ(now, SmallRunFile());
}

// A save never loses readings silently: the file it shortens stays next to it as
// "<name> (backup).odm", and that backup keeps the fullest version it has seen.
TEST_F(ODFFileTest, ASaveThatDropsReadingsKeepsTheFullerFileAsABackup) {
    auto withReadings = [](std::int32_t n) {
        ODDocRec rec = SmallRun();
        rec.OpticalDataList.assign(static_cast<std::size_t>(n), rec.OpticalDataList.front());
        // Has to agree with the list: a record that counts more readings than it holds is refused
        // by the save with 9.
        rec.DataCount = n;
        rec.FileFormat = kFormatODM;
        return rec;
    };
    const std::string path = folder.path() + "/run.odm";
    const std::string backup = folder.path() + "/run (backup).odm";
    EXPECT_EQ(io::BackupPathOf(path), backup);
    ODDocRec rec = withReadings(3);
    rec.FilePath = path;
    ASSERT_EQ(io::SaveODDocRec(rec, nullptr), 0);
    EXPECT_FALSE(platform::files::Exists(backup));  // a new file drops nothing
    Bytes three;
    ASSERT_EQ(platform::files::ReadWholeFile(path, three), 0);

    struct Step {
        std::int32_t readings;
        std::int32_t inFile;
    };
    // 3 -> 1 keeps the three; 1 -> 2 drops nothing; 2 -> 1 leaves the fuller backup.
    for (const Step step : {Step{1, 1}, Step{2, 2}, Step{1, 1}}) {
        SCOPED_TRACE(step.readings);
        ODDocRec next = withReadings(step.readings);
        next.FilePath = path;
        ASSERT_EQ(io::SaveODDocRec(next, nullptr), 0);
        ODDocRec saved;
        ASSERT_EQ(Read(path, saved), 0);
        EXPECT_EQ(saved.DataCount, step.inFile);
        Bytes kept;
        ASSERT_EQ(platform::files::ReadWholeFile(backup, kept), 0);
        // The same three-reading bytes are expected after each step, so neither the save that adds
        // a reading nor the second one that drops one may touch the backup.
        EXPECT_EQ(kept, three);
    }
    EXPECT_TRUE(capture.boxes().empty());
}

TEST_F(ODFFileTest, SaveChoosesTheWriterByFormat) {
    ODDocRec rec = EmptyRun();
    rec.FilePath = folder.path() + "/x.csv";
    int csvCalls = 0;
    // Stands in for the CSV writer and creates no file, so a file at the path would mean that the
    // binary writer had run as well.
    auto csv = [&](ODDocRec&) {
        ++csvCalls;
        return 0;
    };
    rec.FileFormat = kFormatCSV;
    EXPECT_EQ(io::SaveODDocRec(rec, csv), 0);
    EXPECT_EQ(csvCalls, 1);
    EXPECT_FALSE(platform::files::Exists(rec.FilePath));
    rec.FileFormat = 3;
    // A format that is neither of the two known ones is refused before anything is written.
    EXPECT_EQ(io::SaveODDocRec(rec, csv), 1116);
    EXPECT_FALSE(platform::files::Exists(rec.FilePath));
}

TEST_F(ODFFileTest, ARecordShorterThanItsCountsIsNotWritten) {
    ODDocRec rec = SmallRun();
    rec.FilePath = Write("keep.odm", EmptyRunFile());
    rec.FileFormat = kFormatODM;
    rec.DataCount = 2;  // only one reading stored
    // The mismatch must be found before the old file is touched, so the empty run is still there
    // afterwards.
    EXPECT_EQ(io::SaveODDocRec(rec, nullptr), 9);
    Bytes now;
    ASSERT_EQ(platform::files::ReadWholeFile(rec.FilePath, now), 0);
    EXPECT_EQ(now, EmptyRunFile());
}

}  // namespace
}  // namespace opticaldata

namespace opticaldata {
namespace {

TEST(ODFPreviewDuringARun, AFailedPreviewLeavesTheRunAlone) {
    common::testing::Capture capture;
    common::testing::FakeRun run;
    // Makes the fake report a run in progress, the state in which a failing preview must do no
    // more than show its box.
    run.running = true;
    platform::testing::TempFolder folder;
    ODFHeader header;
    EXPECT_EQ(modODFBufferMngr::ReadODDocRecHeader(folder.file("missing.odm"), header), 53);
    std::vector<std::uint8_t> bad = testing::EmptyRunFile();
    bad[0] = 'X';
    ASSERT_EQ(platform::files::WriteFileAtomic(folder.file("bad.odm"), bad), 0);
    EXPECT_EQ(modODFBufferMngr::ReadODDocRecHeader(folder.file("bad.odm"), header), 1124);
    // Both failures, the missing file and the wrong tag, are reported, yet no call may reach the
    // run.
    EXPECT_TRUE(run.calls.empty());
    EXPECT_EQ(capture.boxes().size(), 2u);
}

}  // namespace
}  // namespace opticaldata
