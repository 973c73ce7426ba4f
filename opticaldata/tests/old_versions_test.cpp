// Files of the earlier versions, each built by hand in the layout of its version.
#include "opticaldata/odf_file.h"

#include "catalog_fixture.h"
#include "common/fault_services.h"
#include "odf_golden.h"

namespace opticaldata {
namespace {

using GoldenBytes = golden::Bytes;

// Versions are five characters with zero-padded numbers, so plain string order is also version
// order: "01.09" sorts before "01.14". A version written as "1.9" would upset the comparisons in
// OldFile.
bool AtMost(const std::string& v, const char* limit) {
    return v <= limit;
}

// The header start every layout shares (offsets 0 to 1657).
void CommonStart(GoldenBytes& b, const std::string& version, std::int16_t word1124) {
    // The widths add up to fixed offsets: 4 + 5 + 25 + 800 puts the setup number at 834, which the
    // last test of this fixture overwrites in place, and word1124 lands on 1124. Changing a width
    // here shifts all that follows.
    b.text("TMOD", 4);
    b.text(version, 5);
    b.text("owner", 25);
    b.text("old run", 800);
    b.i32(1);
    b.text("Setup1", 20);
    const char* ex[6] = {"Black", "485DF22", "510DF23", "525RDF45", "580DF27", "640DF20"};
    const char* em[6] = {"Black", "535RDF45", "560DF15", "580DF30", "620DF35", "670DF10"};
    // Two tables of six 22-byte entries, excitation and then emission, fill offsets 858 to 1121.
    for (int k = 0; k < 6; ++k) {
        b.text(ex[k], 20);
        b.i16(static_cast<std::int16_t>(k));
    }
    for (int k = 0; k < 6; ++k) {
        b.text(em[k], 20);
        b.i16(static_cast<std::int16_t>(k));
    }
    b.i16(0);         // head
    b.i16(word1124);  // legacy factor count (A) or WFFP count
    b.i32(0);
    b.i32(1);  // one reading
    b.i32(0);
    b.text("old.tmo", 260);
    b.text("old.tmp", 260);
}

// The block takes 70 bytes in each layout, and the size checks in OldFile depend on that: 2620 +
// 70 + 55 = 2745 for layout A.
void RunBlock(GoldenBytes& b, const std::string& original) {
    b.i16(4);  // saturation control
    b.i16(20);
    b.f32(0.5f);
    b.f32(0.25f);
    b.f32(0.125f);
    b.zero(5);
    b.i32(777);  // run time stamp
    b.i16(-1);   // run parameters
    b.f32(94.0f);
    b.zero(8);
    b.i32(10);
    b.f32(0.0f);
    b.zero(8);
    b.text(original, 5);
    b.i16(0);  // no response matrix
    b.zero(8);
}

void ProtocolHeader(GoldenBytes& b) {
    b.text("TCT", 3);
    b.text("01.31", 5);
    b.i16(0);
    b.text("oldproto", 25);
    b.text("", 800);
    // This count promises a name that is not stored in the header. OldFile writes it as "Cycling"
    // near the end of the file, for the same versions that get this header.
    b.i16(1);  // one stage name
    b.i32(0);
    b.i16(0);
    b.i32(0);
    b.i16(0);
    b.zero(18);
    b.i16(0);
    b.i32(0);
    b.text("", 5);
}

// Appends the sections strictly in file order, since nothing is patched afterwards. The version
// picks one of the layouts for the front part, and then separate version tests add sections at the
// back. The file describes one fluor, one well and one reading, so the counts written early must
// agree with the rows that follow much later.
std::vector<std::uint8_t> OldFile(const std::string& v) {
    GoldenBytes b;
    const bool layoutA = AtMost(v, "01.14");
    const bool layoutB = !layoutA && AtMost(v, "01.17");
    CommonStart(b, v, layoutA ? 1 : (v >= "01.15" ? 1 : 0));
    if (layoutA || layoutB) {
        b.text("TMPS", 4);
        b.text("01.00", 5);
        b.i16(0);
        b.i16(1);
        b.text("oldplate", 25);
        b.text("", 800);
        b.i32(1);
        b.i32(7);  // plate-wide quantity code
        b.i32(1);  // one fluor
        b.i32(0);
        b.i32(1);  // one well
        b.i32(0);
        // The later layouts write a version text and the extra text at this point. Here there is
        // neither, which is why the tests expect an empty FluorName from these versions.
        b.zero(100);
        // EXPECT is used because ASSERT can only return from a void function. Checking the size
        // before each variable part makes a wrong width show up here and not as a puzzling read
        // failure.
        EXPECT_EQ(b.data().size(), 2620u);
        RunBlock(b, v);
        b.zero(layoutA ? 55 : 1000);
        EXPECT_EQ(b.data().size(), layoutA ? 2745u : 3690u);
    } else {
        b.text("TMPS", 4);
        b.text("01.10", 5);
        b.i16(0);
        b.i16(1);
        b.text("oldplate", 25);
        b.text("", 800);
        b.i32(1);
        b.i32(0);
        b.i32(1);
        b.i32(0);
        b.i32(1);
        b.i32(0);
        b.text("01.10", 5);
        b.text("EXTRA", 20);  // the extra text only from the current layout on
        b.zero(980);
        EXPECT_EQ(b.data().size(), 3525u);
        RunBlock(b, v);
        if (v == "01.18") {
            b.zero(1000);
            EXPECT_EQ(b.data().size(), 4595u);
        } else {
            ProtocolHeader(b);
            if (v == "01.19") {
                b.zero(1000);
                EXPECT_EQ(b.data().size(), 5473u);
            } else {
                // The front part so far is 3595 + 878 = 4473 bytes, so the owner text and 1105
                // zeros end at 5603, against 5473 for 01.19.
                b.text("owner", 25);
                b.zero(1105);
                EXPECT_EQ(b.data().size(), 5603u);
            }
        }
    }
    b.i32(1);  // the fluor row: FAM/SYBR
    b.i16(2);
    b.i16(0);
    b.i32(0);
    if (AtMost(v, "01.17")) {
        b.i16(0);
        b.i16(0);
        b.i16(3);     // well index
        b.i16(2);     // replicate
        b.f64(50.0);  // quantity
        b.i32(4);     // sample type
        // A dye mask, not a count. Its two bits are expected to come back as two samples with dye
        // codes 1 and 4, both sharing the replicate and quantity above.
        b.i32(1 | 4);
    } else {
        b.text("WIRT", 4);
        b.i16(0);
        b.i16(0);
        b.i16(3);
        b.i16(1);
        // Absolute position of the WSRT record. The argument is evaluated before its own four
        // bytes are appended, so the size plus 4 is where the next record starts: for 01.18 that
        // is 4619 + 4 = 4623.
        b.i32(static_cast<std::int32_t>(b.data().size()) + 4);
        b.text("WSRT", 4);
        b.text("X", 20);
        b.i16(2);
        b.f64(50.0);
        b.i32(0);
        b.i32(4);
        b.i32(1);
        b.i16(0);
    }
    // One value for the one well. No fluor or filter name is stored beside it, so the reader has
    // to find them through the fluor row and the optical setup.
    if (AtMost(v, "01.14")) b.f32(0.75f);  // the legacy well-factor list
    // One reading of stage 2, step 2, cycle 1.
    b.i16(10);
    b.i16(1);
    b.f32(0.0f);
    b.i16(3);
    b.i16(1);
    b.i32(1);
    b.i32(1);
    b.i32(2);
    b.i32(0);
    b.i16(0);
    b.i16(2);
    b.i16(2);
    b.i16(1);
    b.f32(60.0f);  // set point
    b.i16(0);
    b.i16(0);
    b.f32(59.0f);  // temperature
    b.f32(0.0f);
    // Older readings hold only the plain pair above, and the tests then expect 60 and 59 as the
    // gradient values. From 01.19 on the separate set point of 65 must win.
    if (!AtMost(v, "01.18")) {
        b.f32(65.0f);
        b.f32(64.0f);
    }
    b.i16(1);
    b.i16(1);
    b.i32(1);
    b.f64(0.5);
    b.i16(-1);
    b.zero(6);
    b.i16(3);
    b.f32(100.0f);
    b.f32(1.0f);
    b.i16(0);
    // This section does not follow the layout boundaries: 01.14 has the front part of layout A but
    // already carries the record, while 01.13 does not.
    if (v >= "01.14") {
        b.text("WFFR", 4);
        b.i16(3);
        b.zero(46);
    }
    // The value 0.875 differs from the legacy 0.75, so a test can tell which of the two factor
    // lists was read.
    if (v >= "01.15") {
        b.text("WFFP", 4);
        b.i32(1);
        b.text("FAM/SYBR", 20);
        b.text("485DF22", 20);
        b.text("535RDF45", 20);
        b.i16(1);
        b.zero(40);
        b.f32(0.875f);
    }
    if (v >= "01.17") golden::PlatformBlock(b, "0.9", "olduser");
    if (v >= "01.19") b.text("Cycling", 25);
    // The analysis record grows with the version. 01.20 stops after the baseline and threshold
    // values, 01.21 adds a peak override and the post-run edit record, and 01.22 also inserts a
    // tag and extra fields in the middle. Since the data is sequential, each insertion must stay
    // exactly where it is.
    if (v == "01.20" || v == "01.21" || v >= "01.22") {
        b.i16(0);
        b.i16(1);
        b.f64(40.0);
        b.f64(0.0);
        b.i16(6);
        b.i16(2);
        b.text("UDLP", 4);
        b.i32(1);
        b.i16(1);
        b.i16(0);
        b.i16(3);
        for (std::int32_t x : {4, 3, 3, 1, 6, 1}) b.i32(x);
        b.i16(0);
        b.i16(0);
        b.f64(1.0);
        b.f64(0.95);
        if (v >= "01.22") b.text("TCCP", 4);
        b.i32(2);
        b.i32(11);
        b.f64(250.0);
        b.f64(8.0);
        b.i16(-1);
        if (v >= "01.22") {
            b.i16(0);
            b.i16(-1);
            b.zero(20);
        }
        if (v != "01.20") {
            b.f64(1.0);
            b.i16(0);
            b.i16(-1);
            b.f64(0.0);
            b.f64(0.0);
            b.i32(1);
            b.text("MPORX", 5);
            b.i32(0);
            b.text("P1", 20);
            b.i16(1);
            b.i16(0);
            b.f64(80.0);
            b.f64(84.0);
            b.f64(82.0);
            b.text("A4", 4);
            if (v >= "01.22") b.zero(50);
            b.text("PSPRE", 5);
            b.i32(0);
            if (v >= "01.22") {
                // Read back as AutoSaveOPDFile. The 01.21 file ends before this point, and the
                // field is then expected to be 0.
                b.i16(-1);
                b.zero(100);
            }
        }
    }
    return b.data();
}

class OldVersionTest : public catalog_testing::RegistryTest {
protected:
    void SetUp() override {
        seedDefaults();
        // The fault record outlives a single test, so a fault left by an earlier one must not be
        // visible here.
        common::DAFault() = {};
    }
    // Writes the built file and opens it through the path held in the record. Returns the status
    // of the open, 0 on success, so that the caller can stop with ASSERT; the helper itself
    // cannot, because it returns a value.
    std::int32_t Read(const std::string& version, ODDocRec& rec) {
        const std::string path = dir.file("old.odm");
        EXPECT_EQ(platform::files::WriteFileAtomic(path, OldFile(version)), 0);
        // Sentinels for the sections a version does not have.
        rec.WellFactorData.WellFactorMode = 9;
        rec.PlatformInfo.userName = "previous";
        rec.UserDataAnalysis.CurrentDyeLayerIndex = 3;
        rec.FilePath = path;
        return modODFBufferMngr::OpenODDocRec(rec);
    }
};

TEST_F(OldVersionTest, LayoutAWithTheLegacyWellFactorList) {
    ODDocRec rec;
    ASSERT_EQ(Read("01.13", rec), 0);
    EXPECT_EQ(rec.Version, "01.13");
    EXPECT_EQ(rec.RunTimeStamp, 777);
    EXPECT_EQ(rec.OriginalFileVersion, "01.13");
    EXPECT_EQ(rec.PSDocOriginal.Header.OwnerID, "oldplate");
    EXPECT_EQ(rec.PSDocOriginal.Header.OriginalVersion, "");
    const auto& well = rec.PSDocOriginal.WellInfos.at(0);
    EXPECT_EQ(well.WellIndex, 3);
    ASSERT_EQ(well.SampleCount, 2);
    EXPECT_EQ(well.Samples[0].PSCDyeCode, 1);
    EXPECT_EQ(well.Samples[1].PSCDyeCode, 4);
    for (const auto& s : well.Samples) {
        EXPECT_EQ(s.SampleId, "");
        EXPECT_EQ(s.ReplicateNumber, 2);
        EXPECT_EQ(s.Quantity, 50.0);
        EXPECT_EQ(s.QuantityCode, 7);
        EXPECT_EQ(s.SampleTypeId, 4);
    }
    ASSERT_EQ(rec.WellFactorFPList.size(), 1u);
    EXPECT_EQ(rec.WellFactorFPList[0].FluorName, "FAM/SYBR");
    EXPECT_EQ(rec.WellFactorFPList[0].ExFilter, "485DF22");
    EXPECT_EQ(rec.WellFactorFPList[0].Factors, std::vector<float>{0.75f});
    const auto& h = rec.OpticalDataList.at(0).Header;
    EXPECT_EQ(h.HeadStatus.GradientSetpoint, 60.0f);
    EXPECT_EQ(h.HeadStatus.GradientTemperature, 59.0f);
    EXPECT_EQ(h.MultipletClosed, -1);
    EXPECT_EQ(rec.QCDataCount, 1);
    EXPECT_EQ(rec.WellFactorData.WellFactorMode, 9);  // no record in this version
    EXPECT_EQ(rec.PlatformInfo.userName, "previous");
    EXPECT_EQ(rec.UserDataAnalysis.CurrentDyeLayerIndex, 3);
}

TEST_F(OldVersionTest, LayoutsBToE) {
    struct Case {
        const char* version;
        bool wellFactorRecord;
        bool platform;
        bool protocol;
        // Sample names keep their padding: "X" comes back filled to its 20-byte field. The two
        // oldest layouts store no sample name, hence the empty text.
        const char* sampleId;
        float gradientSetpoint;
    };
    const Case cases[] = {
        {"01.14", true, false, false, "", 60.0f},
        {"01.16", true, false, false, "", 60.0f},
        {"01.17", true, true, false, "", 60.0f},
        {"01.18", true, true, false, "X                   ", 60.0f},
        {"01.19", true, true, true, "X                   ", 65.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // A new record for each version keeps sections read in one round from hiding their absence
        // in the next.
        ODDocRec rec;
        ASSERT_EQ(Read(c.version, rec), 0);
        EXPECT_EQ(rec.WellFactorData.WellFactorMode, c.wellFactorRecord ? 3 : 9);
        EXPECT_EQ(rec.PlatformInfo.userName, c.platform ? "olduser" : "previous");
        EXPECT_EQ(rec.TODoc.StageNames,
                  c.protocol ? std::vector<std::string>{"Cycling"} : std::vector<std::string>{""});
        EXPECT_EQ(rec.PSDocOriginal.WellInfos.at(0).Samples.at(0).SampleId, c.sampleId);
        EXPECT_EQ(rec.OpticalDataList.at(0).Header.HeadStatus.GradientSetpoint, c.gradientSetpoint);
        // 01.14 is left out because its factor comes from the legacy list and is 0.75.
        if (std::string(c.version) >= "01.15") {
            EXPECT_EQ(rec.WellFactorFPList.at(0).Factors, std::vector<float>{0.875f});
        }
        EXPECT_EQ(rec.UserDataAnalysis.CurrentDyeLayerIndex, 3);  // no analysis record before 01.20
        EXPECT_EQ(rec.PSDocOriginal.Header.FluorName, "");
    }
}

TEST_F(OldVersionTest, AnalysisRecordOfOnePointTwenty) {
    ODDocRec rec;
    ASSERT_EQ(Read("01.20", rec), 0);
    EXPECT_EQ(rec.PSDocOriginal.Header.FluorName, "EXTRA");
    const auto& d = rec.UserDataAnalysis.DyeLayerParams.at(0);
    EXPECT_EQ(d.PCRDA.ActiveWellListAnalysis, std::vector<std::int16_t>{3});
    EXPECT_EQ(d.TCC.BaseLineEnd, 11);
    EXPECT_EQ(d.TCC.ThresholdOverride, 250.0);
    EXPECT_EQ(d.TCC.UserDefinedThreshold, -1);
    EXPECT_EQ(d.TCC.AutoBaseLine, -1);
    EXPECT_EQ(d.TCC.AutoThreshold, 0);
    // The 01.20 bytes hold neither an override list nor a post-run edit record, so both counts
    // must come out as zero.
    EXPECT_EQ(d.MPDA.OverrideCount, 0);
    EXPECT_EQ(rec.UserDataAnalysis.PlateSetupPostRunEdit.EditedWellCount, 0);
}

TEST_F(OldVersionTest, AnalysisRecordOfOnePointTwentyOneAndTwentyTwo) {
    for (const char* v : {"01.21", "01.22"}) {
        SCOPED_TRACE(v);
        ODDocRec rec;
        ASSERT_EQ(Read(v, rec), 0);
        const auto& d = rec.UserDataAnalysis.DyeLayerParams.at(0);
        ASSERT_EQ(d.MPDA.OverrideCount, 1);
        EXPECT_EQ(d.MPDA.Overrides[0].WellId, "A4");
        EXPECT_EQ(d.TCC.AutoThreshold, 0);
        EXPECT_EQ(rec.UserDataAnalysis.AutoSaveOPDFile, std::string(v) == "01.22" ? -1 : 0);
        // Layout E does not read the plate setup's extra text; the current layout of 01.21 does.
        EXPECT_EQ(rec.PSDocOriginal.Header.FluorName, std::string(v) == "01.22" ? "" : "EXTRA");
    }
}

TEST_F(OldVersionTest, ALegacyListWithAFluorNotInTheSetupFails) {
    // Setup 3 holds none of FAM/SYBR's filters.
    std::vector<std::uint8_t> bytes = OldFile("01.13");
    // Low byte of the little-endian setup number at offset 834. Only the number changes from 1 to
    // 3; the stored name "Setup1" stays.
    bytes[834] = 3;
    const std::string path = dir.file("bad.odm");
    ASSERT_EQ(platform::files::WriteFileAtomic(path, bytes), 0);
    ODDocRec rec;
    rec.FilePath = path;
    EXPECT_EQ(modODFBufferMngr::OpenODDocRec(rec), 1213);
    EXPECT_TRUE(common::DAFault().fault);
    // The failed open leaves the fault set, so it is cleared for whatever test runs next.
    common::DAFault() = {};
}

}  // namespace
}  // namespace opticaldata
