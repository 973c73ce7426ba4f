/*
 * Checks how calibration settings travel between ini files, the plain C++ readers and the exported
 * Tcb, Tcd and Tcs calls. The plain tests hand a path in a temporary folder straight to a reader.
 * The tests on the Calibration fixture first point the library at a folder with an Ini subfolder,
 * then write, read and load through the exports, so what one export leaves on disk or in the
 * acquisition object is the input of the next. Output buffers are usually filled with a marker
 * value beforehand, which shows how far a failing call got. Wall time comes from a fake clock,
 * because well-factor files are dated and expire.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "acquisition_exec.h"
#include "ini_files.h"
#include "kessrin/kessrin.h"
#include "library_fixture.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "shared_routines.h"

namespace kessrin {
namespace {

using testing::LibraryTest;
using testing::TempFolder;

using testing::ReadText;
using testing::WriteText;

// Marks every preference field so that an unchanged field shows.
CameraPreferencesRec Marked() {
    // The marker 7 differs from every default the tests below expect, so a 7 after a read means
    // the reader never assigned that field. Unused1 is left at the zero of the initializer.
    CameraPreferencesRec r{};
    r.AutoExposureRenormalize = r.BiasInit = r.BiasOptMeanEpsilon = r.BiasOptMeanTarget = 7;
    r.SatPixelCountThreshold = r.ExposureInit = r.SmoothFilterWidthPref = r.SubsetPopRDBaseLinePref = 7;
    r.RuxoIniRevision = 7;
    r.SWFThreshTrigger = r.SWFTBoost = r.SWFTElim = r.WellFactorMinimumSetpoint = r.MeltTempOffset = 7.0f;
    return r;
}

// Covers defaults, parsing and how far a read gets after a bad key. A bad BiasInit leaves BiasInit
// and SWFTBoost at the marker, yet SWFThreshTrigger, AutoExposureRenormalize and RuxoIniRevision
// still receive their values, so one failure does not end the whole read. An absent key yields its
// default with status 0, while a key that is present but empty is an error.
TEST(RuxoIni, PreferencesTable) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
        Status status;
        int16_t biasInit;
        float swftBoost;
        int16_t autoExposure;
        int16_t revision;
    };
    // Only a capital T after optional blanks turns AutoExposureRenormalize on, and it is then
    // stored as -1; "true" counts as off. Numbers may have leading blanks and an exponent, so "
    // 1.5e-1" gives 0.15.
    const Case cases[] = {
        {"no file: every default", nullptr, 0, 81, 0.06f, 0, 0},
        {"no keys: every default", "[DataAcquisition]\r\n", 0, 81, 0.06f, 0, 0},
        {"empty BiasInit", "[DataAcquisition]\r\nBiasInit=\r\nSWFTBoost=0.5\r\n", status::kIniKeyMissing, 7,
         7.0f, 0, 0},
        {"letters in BiasInit", "[DataAcquisition]\nBiasInit=abc\n", status::kIniKeyMissing, 7, 7.0f, 0, 0},
        {"bad last key", "[Identification]\nRuxoIniRevision=x\n[DataAcquisition]\nSWFTBoost=0.25\n",
         status::kIniParse, 81, 0.25f, 0, 7},
        {"lower-case t", "[DataAnalysis]\nAutoExposureRenormalize=true\n", 0, 81, 0.06f, 0, 0},
        {"blanks then T", "[DataAnalysis]\nAutoExposureRenormalize=   T\n", 0, 81, 0.06f, -1, 0},
        {"values with blanks",
         "[DataAcquisition]\nBiasInit=  90\nSWFTBoost= 1.5e-1\n[Identification]\nRuxoIniRevision=3\n", 0, 90,
         0.15f, 0, 3},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        // The file is written as Ruxo.ini and read as Ruxo.Ini, so on a case-sensitive file system
        // the cases with content also need a lookup that ignores letter case.
        const std::string ruxo = dir.file("Ruxo.ini");
        if (c.content) WriteText(ruxo, c.content);
        CameraPreferencesRec rec = Marked();
        EXPECT_EQ(ReadCameraPreferences(dir.file("Ruxo.Ini"), rec), c.status) << c.name;
        EXPECT_EQ(rec.BiasInit, c.biasInit) << c.name;
        EXPECT_FLOAT_EQ(rec.SWFTBoost, c.swftBoost) << c.name;
        EXPECT_EQ(rec.AutoExposureRenormalize, c.autoExposure) << c.name;
        EXPECT_EQ(rec.RuxoIniRevision, c.revision) << c.name;
        EXPECT_FLOAT_EQ(rec.SWFThreshTrigger, 0.001f) << c.name;
        EXPECT_EQ(rec.Unused1, 0) << c.name;
    }
    // Every default of a missing file.
    TempFolder dir;
    // Starts from zeros here, since none of the defaults checked below is zero and an unassigned
    // field would still show.
    CameraPreferencesRec rec{};
    ASSERT_EQ(ReadCameraPreferences(dir.file("Ruxo.Ini"), rec), 0);
    EXPECT_EQ(rec.BiasOptMeanEpsilon, 31);
    EXPECT_EQ(rec.BiasOptMeanTarget, 61);
    EXPECT_EQ(rec.ExposureInit, 6);
    EXPECT_EQ(rec.SatPixelCountThreshold, 5);
    EXPECT_FLOAT_EQ(rec.SWFTElim, 0.31f);
    EXPECT_EQ(rec.SmoothFilterWidthPref, 6);
    EXPECT_EQ(rec.SubsetPopRDBaseLinePref, 5);
    EXPECT_FLOAT_EQ(rec.MeltTempOffset, 0.2f);
    EXPECT_FLOAT_EQ(rec.WellFactorMinimumSetpoint, 90.0f);
}

// Levels are read in key order and the first bad one ends the read. With Bias10Init=5 and an empty
// Bias40Init, slot 0 gets 5, slot 1 gets the default 81 and slot 2 fails, so Bias80Init=6 is never
// stored and slots 2 to 7 keep the filler. Prefixes choose the base: 0x51 is 81 and 010 is 8.
TEST(RuxoIni, BiasLevels) {
    struct Case {
        const char* name;
        const char* content;
        Status status;
        std::array<int32_t, 8> levels;
    };
    const Case cases[] = {
        {"defaults", "", 0, {81, 81, 81, 81, 81, 81, 81, 81}},
        {"hex and octal",
         "[DataAcquisition]\nBias10Init=0x51\nBias20Init=010\nBias40Init=-3\n",
         0,
         {81, 8, -3, 81, 81, 81, 81, 81}},
        {"empty stops",
         "[DataAcquisition]\nBias10Init=5\nBias40Init=\nBias80Init=6\n",
         status::kEmptyIniValue,
         {5, 81, -1, -1, -1, -1, -1, -1}},
        {"letters stop",
         "[DataAcquisition]\nBias20Init=zz\n",
         status::kIniParse,
         {81, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        WriteText(dir.file("Ruxo.Ini"), c.content);
        std::array<int32_t, 8> levels;
        // No case expects -1 as a level that was read, so it marks the slots the reader did not
        // reach.
        levels.fill(-1);
        EXPECT_EQ(ReadBiasLevels(dir.file("Ruxo.Ini"), levels.data(), 8), c.status) << c.name;
        EXPECT_EQ(levels, c.levels) << c.name;
    }
}

// Unlike the bias levels, the control values are read to the end after a bad one: the unreadable
// dynamic ratio sets the returned status and stays at 4, while the selection, the persistent ratio
// and the apply flag still take their values from the file.
TEST(RuxoIni, ControlValuesAndBaselineCycle) {
    TempFolder dir;
    const std::string ruxo = dir.file("Ruxo.Ini");
    WellFactorControlValues v;
    ASSERT_EQ(ReadWellFactorControlValues(ruxo, v), 0);
    EXPECT_EQ(v.Selection, 4);
    EXPECT_EQ(v.ApplyPersistentOnDynamicFail, 0);
    EXPECT_FLOAT_EQ(v.MaxDynamicRatio, 4.0f);
    EXPECT_FLOAT_EQ(v.MaxPersistentRatio, 4.0f);
    WriteText(ruxo,
              "[DataAcquisition]\nWellFactorDefaultSelection=0x2\nWellFactorMaximumDynamicRatio=abc\n"
              "WellFactorMaximumPersistentRatio=2.5\nWellFactorApplyPWFonDynamicFail=1\n");
    EXPECT_EQ(ReadWellFactorControlValues(ruxo, v), status::kIniParse);
    EXPECT_EQ(v.Selection, 2);
    EXPECT_EQ(v.ApplyPersistentOnDynamicFail, 1);
    EXPECT_FLOAT_EQ(v.MaxDynamicRatio, 4.0f);
    EXPECT_FLOAT_EQ(v.MaxPersistentRatio, 2.5f);

    // The file now exists but has no Baselines section, which gives the default 10 just as an
    // absent key would.
    int32_t cycle = 0;
    ASSERT_EQ(ReadEndingBaselineCycle(ruxo, cycle), 0);
    EXPECT_EQ(cycle, 10);
    WriteText(ruxo, "[Baselines]\nDefaultBaselineCycleEnd=15\n");
    ASSERT_EQ(ReadEndingBaselineCycle(ruxo, cycle), 0);
    EXPECT_EQ(cycle, 15);
}

// Fixes the text forms that the ini files depend on. Writing uses six decimals with an exponent,
// or four fixed decimals, so 1/3 is stored as 0.3333 and loses precision on the way back. Reading
// takes the longest leading number and ignores what follows, so "  +2.5xyz" is 2.5, but text
// without a leading number gives no value. The two integer parsers differ on a leading zero: 010
// is 8 with prefixes and 10 without.
TEST(NumberText, LocaleIndependentFormsAndBothExponentWidths) {
    EXPECT_EQ(FormatExponent(1234.5), "1.234500e+03");
    EXPECT_EQ(FormatExponent(-0.000123), "-1.230000e-04");
    EXPECT_EQ(FormatFixed4(0.5), "0.5000");
    EXPECT_EQ(FormatFixed4(1.0f / 3.0f), "0.3333");
    EXPECT_DOUBLE_EQ(*ParseDouble("1.500000e+003"), 1500.0);
    EXPECT_DOUBLE_EQ(*ParseDouble("1.500000e+03"), 1500.0);
    EXPECT_DOUBLE_EQ(*ParseDouble("  +2.5xyz"), 2.5);
    EXPECT_FALSE(ParseDouble("abc").has_value());
    EXPECT_FALSE(ParseDouble("").has_value());
    EXPECT_EQ(*ParsePrefixedInteger("0x51"), 81);
    EXPECT_EQ(*ParsePrefixedInteger("010"), 8);
    EXPECT_EQ(*ParseInteger("010"), 10);
    EXPECT_FALSE(ParseInteger("x1").has_value());
}

// Fixture for the exported calls. Each test gets its own temporary application folder, and Ini()
// names a file in the subfolder where the library looks for its settings.
class Calibration : public LibraryTest {
protected:
    // The base set-up has to come first, as the steps after it act on the library it starts. The
    // Ini folder is created empty, so each test begins with every settings file missing.
    void SetUp() override {
        LibraryTest::SetUp();
        platform::files::CreateDirectories(dir_.file("Ini"));
        TcsSetApplicationPath(dir_.path().c_str());
        // The library keeps only the address of a fixture member, so it must not use this clock
        // once the fixture is gone.
        app().clock = &clock_;
    }
    std::string Ini(const char* name) { return dir_.file("Ini") + "/" + name; }

    platform::FakeClock clock_{0, 0};
};

// An element lives in RME.ini under the dye's section, with the excitation and emission names
// joined by _!_ as its key. The value travels beside the record: a read returns it through the
// pointer and sets the record's own Value to 0, here from 9. A missing element also zeroes the
// output, so callers have to look at the status to tell it from a stored zero.
TEST_F(Calibration, ResponseMatrixElements) {
    const char dye[] = "FAM", ex[] = "490", em[] = "520";
    ResponseMatrixElementRecB rec{dye, ex, em, 0, 9.0};
    double value = 5;
    EXPECT_EQ(TcbReadResponseMatrixElement(&rec, &value), status::kIniKeyMissing);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(rec.Value, 0);

    // The last argument permits overwriting. With 0 the write succeeds only because the element
    // does not exist yet.
    ASSERT_EQ(TcbWriteResponseMatrixElementRecB(&rec, 1234.5, 0), 0);
    EXPECT_EQ(platform::ini::ReadString(Ini("RME.ini"), "FAM", "490_!_520", ""), "1.234500e+03");
    ASSERT_EQ(TcbReadResponseMatrixElement(&rec, &value), 0);
    EXPECT_DOUBLE_EQ(value, 1234.5);
    EXPECT_EQ(rec.Value, 0);

    // An existing element is kept unless overwriting is asked for.
    const std::string before = ReadText(Ini("RME.ini"));
    // The refusal comes before any change, which is why the whole file text is compared and not
    // just this key.
    EXPECT_EQ(TcbWriteResponseMatrixElementRecB(&rec, 1.0, 0), status::kElementExists);
    EXPECT_EQ(ReadText(Ini("RME.ini")), before);
    ASSERT_EQ(TcbWriteResponseMatrixElementRecB(&rec, 0.25, 1), 0);
    ASSERT_EQ(TcbReadResponseMatrixElement(&rec, &value), 0);
    EXPECT_DOUBLE_EQ(value, 0.25);

    // Three-digit exponents, as other writers produce them, read too.
    platform::ini::WriteString(Ini("RME.ini"), "FAM", "490_!_520", "2.000000e+003");
    ASSERT_EQ(TcbReadResponseMatrixElement(&rec, &value), 0);
    EXPECT_DOUBLE_EQ(value, 2000.0);
    platform::ini::WriteString(Ini("RME.ini"), "FAM", "490_!_520", "n/a");
    EXPECT_EQ(TcbReadResponseMatrixElement(&rec, &value), status::kIniParse);
    // Existence is judged by the key, not by a readable number, so the unparsable n/a still blocks
    // a write without the overwrite flag.
    EXPECT_EQ(TcbWriteResponseMatrixElementRecB(&rec, 1.0, 0), status::kElementExists);

    // An empty excitation name deletes the dye's section only when asked to.
    ResponseMatrixElementRecB whole{dye, "", em, 0, 0};
    EXPECT_EQ(TcbWriteResponseMatrixElementRecB(&whole, 0, 0), status::kElementExists);
    EXPECT_TRUE(platform::ini::HasKey(Ini("RME.ini"), "FAM", "490_!_520"));
    ASSERT_EQ(TcbWriteResponseMatrixElementRecB(&whole, 0, 1), 0);
    EXPECT_FALSE(platform::ini::HasKey(Ini("RME.ini"), "FAM", "490_!_520"));
}

// 96 factors of 1.5 in a prepared persistent well-factor file.
void WritePwfFile(const std::string& path, const std::string& type, const std::string& date,
                  int zeroWell = -1, int missingWell = -1) {
    // The default -1 for zeroWell and missingWell matches no index, because wells count from 0.
    // FormatWellName turns the index into the key, for example 95 into H12.
    std::string text = "[Identification]\r\n";
    // An empty type leaves the key out altogether, whereas an empty date below still writes the
    // key with nothing after it. The two make different inputs for the reader.
    if (!type.empty()) text += "IniFileType=" + type + "\r\n";
    text += "[Run1]\r\nDate=" + date + "\r\n";
    for (int i = 0; i < 96; ++i) {
        if (i == missingWell) continue;
        text += FormatWellName(i) + "=" + (i == zeroWell ? "0.0000" : "1.5000") + "\r\n";
    }
    WriteText(path, text);
}

// Covers both the age limit and the order of the checks. The limit is 30 days to the second: from
// 03/01 to midnight of 03/31 is 2592000 seconds and passes, one second more fails. Dated 03/02
// with 80000 seconds on the clock, the age is 2585600 seconds and still passes.
TEST_F(Calibration, PersistentWellFactorAge) {
    // 2026-03-31 00:00:00 UTC (the tests run with TZ=UTC).
    const int64_t midnight = 1774915200;
    const std::string path = dir_.file("pwf.ini");
    struct Case {
        const char* name;
        std::string type;
        std::string date;
        int64_t now;
        int zeroWell;
        int missingWell;
        Status status;
    };
    // Where a file has two defects, the expected status shows which check wins: a wrong type is
    // reported before a missing factor, and a zero factor before the age. An empty or incomplete
    // date shares the status of a wrong file type.
    const Case cases[] = {
        {"dated today", "PWF", "03/31/26", midnight + 3600, -1, -1, 0},
        {"29 days back", "PWF", "03/02/26", midnight + 80000, -1, -1, 0},
        {"exactly 30 days at midnight", "PWF", "03/01/26", midnight, -1, -1, 0},
        {"exactly 30 days, one second later", "PWF", "03/01/26", midnight + 1, -1, -1,
         status::kWellFactorTooOld},
        {"one day over", "PWF", "02/28/26", midnight, -1, -1, status::kWellFactorTooOld},
        {"wrong file type", "XYZ", "03/31/26", midnight, -1, -1, status::kWellFactorFileType},
        {"no file type", "", "03/31/26", midnight, -1, -1, status::kWellFactorFileType},
        {"empty date", "PWF", "", midnight, -1, -1, status::kWellFactorFileType},
        {"two numbers", "PWF", "03/31", midnight, -1, -1, status::kWellFactorFileType},
        {"zero factor beats age", "PWF", "01/01/20", midnight, 5, -1, status::kInvalidData},
        {"missing factor", "PWF", "03/31/26", midnight, -1, 95, status::kWellFactorMissing},
        {"type before missing factor", "XYZ", "03/31/26", midnight, -1, 0, status::kWellFactorFileType},
    };
    for (const auto& c : cases) {
        WritePwfFile(path, c.type, c.date, c.zeroWell, c.missingWell);
        clock_.SetWallSeconds(c.now);
        std::vector<float> values(96, -1.0f);
        // The date is handed back through a pointer to this buffer even when the section is
        // refused. Fifteen bytes leave room for fourteen characters and the terminator.
        char dateBuffer[15];
        char* date = dateBuffer;
        EXPECT_EQ(TcbReadWellFactorTableSection(values.data(), 96, path.c_str(), "Run1", &date), c.status)
            << c.name;
        EXPECT_EQ(std::string(dateBuffer), c.date.substr(0, 14)) << c.name;
        // The factors are delivered for refused sections too, such as one that is too old, so a
        // caller must check the status before using them. A missing well is left out because there
        // the last factor is the one that is absent.
        if (c.missingWell < 0) {
            EXPECT_FLOAT_EQ(values[95], 1.5f) << c.name;
        }
    }
    // The age limit comes from the settings file.
    WriteText(Ini("Ruxo.ini"), "[DataAcquisition]\r\nMaxPWFAge=10\r\n");
    // From 03/20 to 03/31 is 11 days, which passes under the default of 30 and fails under the 10
    // set here. The date output may be null.
    WritePwfFile(path, "PWF", "03/20/26");
    clock_.SetWallSeconds(midnight + 1);
    std::vector<float> values(96);
    EXPECT_EQ(TcbReadWellFactorTableSection(values.data(), 96, path.c_str(), "Run1", nullptr),
              status::kWellFactorTooOld);
}

// Round trip for dated sections and for the plain factor table. Factors are stored with four
// decimals, enough for steps of a thousandth: well 95 gets 0.5 + 0.095 and is written as 0.5950.
TEST_F(Calibration, WritingWellFactorSections) {
    clock_.SetWallSeconds(1774915200 + 5000);  // 03/31/26
    std::vector<float> values(96);
    for (int i = 0; i < 96; ++i) values[static_cast<std::size_t>(i)] = 0.5f + static_cast<float>(i) / 1000.0f;
    const std::string path = dir_.file("pwf.ini");
    ASSERT_EQ(TcbWriteWellFactorTableSection(values.data(), 96, path.c_str(), "Run1"), 0);
    EXPECT_EQ(platform::ini::ReadString(path, "Run1", "Date", ""), "03/31/26");
    EXPECT_EQ(platform::ini::ReadString(path, "Run1", "H12", ""), "0.5950");
    // The reader accepts only files of type PWF, so the key has to be in place before the section
    // can be read back.
    platform::ini::WriteString(path, "Identification", "IniFileType", "PWF");
    std::vector<float> back(96);
    ASSERT_EQ(TcbReadWellFactorTableSection(back.data(), 96, path.c_str(), "Run1", nullptr), 0);
    EXPECT_FLOAT_EQ(back[95], 0.595f);

    // Without a path: Factor96.ini, section WellFactor, no date; read back by the acquisition object.
    ASSERT_EQ(TcbWriteWellFactorTable(values.data(), 96, nullptr), 0);
    EXPECT_FALSE(platform::ini::HasKey(Ini("Factor96.ini"), "WellFactor", "Date"));
    // Two steps are needed: the first call fills the acquisition object from Factor96.ini, the
    // second copies from that object into the caller's buffer.
    ASSERT_EQ(TcbReadWellFactorTable(), 0);
    std::vector<float> loaded(96);
    ASSERT_EQ(TcbLoadWellFactorTable(loaded.data(), 96), 0);
    EXPECT_FLOAT_EQ(loaded[1], 0.501f);

    // A section whose date cannot be written is not reported as written.
    platform::files::SetReadOnly(path, true);
    // A count of 0 leaves no factors to write, so the failing status can only come from the date.
    EXPECT_EQ(TcbWriteWellFactorTableSection(values.data(), 0, path.c_str(), "Run2"), status::kIniWrite);
    EXPECT_EQ(TcbWriteWellFactorTableSection(values.data(), 96, path.c_str(), nullptr), status::kIniWrite);
    platform::files::SetReadOnly(path, false);
}

// An empty factor and an unreadable one have separate statuses, and both stop the read at that
// well.
TEST_F(Calibration, Factor96Reading) {
    WriteText(Ini("Factor96.ini"), "[WellFactor]\nA1=1.0\nA2=\n");
    EXPECT_EQ(TcbReadWellFactorTable(), status::kEmptyIniValue);
    WriteText(Ini("Factor96.ini"), "[WellFactor]\nA1=1.0\nA2=bad\n");
    EXPECT_EQ(TcbReadWellFactorTable(), status::kIniParse);
    // The -1 in the caller's buffer is replaced by 0 for the failed well, so that 0 is what the
    // acquisition object holds for it.
    std::vector<float> loaded(96, -1.0f);
    ASSERT_EQ(TcbLoadWellFactorTable(loaded.data(), 96), 0);
    EXPECT_FLOAT_EQ(loaded[0], 1.0f);  // read before the failing key
    EXPECT_FLOAT_EQ(loaded[1], 0.0f);
}

// The writers change an existing settings file but never create one, so a missing file is an error
// and stays missing.
TEST_F(Calibration, SettingsWriters) {
    EXPECT_EQ(TcbWriteBiastoIniFile(90), status::kIniFileMissing);
    EXPECT_FALSE(platform::files::Exists(Ini("Ruxo.Ini")));
    WriteText(Ini("Ruxo.ini"), "[DataAcquisition]\r\nBiasInit=81\r\n");
    // Only the low 16 bits of the argument count: 0x10000 + 90 is stored as 90.
    ASSERT_EQ(TcbWriteBiastoIniFile(0x10000 + 90), 0);
    EXPECT_EQ(platform::ini::ReadString(Ini("Ruxo.ini"), "DataAcquisition", "BiasInit", ""), "90");
    const int32_t levels[8] = {1, 2, 3, 4, 5, 6, 7, -8};
    ASSERT_EQ(TcbWriteBiasLevelsToIniFile(levels), 0);
    // As with the factors, reading fills the acquisition object and loading copies it out. The
    // negative last level checks that the sign survives the text form.
    ASSERT_EQ(TcbReadCameraBiasLevels(), 0);
    int32_t back[8] = {};
    ASSERT_EQ(TcbLoadCameraBiasLevels(back), 0);
    EXPECT_EQ(std::memcmp(back, levels, sizeof levels), 0);
    ASSERT_EQ(TcbWriteWellFactorSelectiontoIniFile(2), 0);
    int16_t selection = 0, apply = 0;
    float persistent = 0, dynamic = 0;
    ASSERT_EQ(TcbReadWellFactorControlValues2(&selection, &persistent, &dynamic, &apply), 0);
    EXPECT_EQ(selection, 2);
    int16_t z1 = 9, z2 = 9, z3 = 9;
    // The longer form has three extra outputs, which come back as zero instead of the 9 they start
    // with.
    ASSERT_EQ(TcbReadWellFactorControlValues(&selection, &z1, &persistent, &z2, &dynamic, &z3), 0);
    EXPECT_EQ(z1 + z2 + z3, 0);
    platform::files::SetReadOnly(Ini("Ruxo.ini"), true);
    EXPECT_EQ(TcbWriteBiastoIniFile(1), status::kIniWrite);
    platform::files::SetReadOnly(Ini("Ruxo.ini"), false);

    // This replaces the whole file, so the keys written above are gone. The default 10 is
    // delivered along with the error status when the key is empty.
    WriteText(Ini("Ruxo.ini"), "[Baselines]\r\nDefaultBaselineCycleEnd=\r\n");
    int32_t cycle = 0;
    EXPECT_EQ(TcsReadEndingBaselineCycle(&cycle), status::kIniKeyMissing);
    EXPECT_EQ(cycle, 10);
}

// The check walks Mask96, Factor96, Pelo and Ruxo in that order and stops at the first problem,
// testing for a missing file before a read-only one. Each step therefore repairs exactly one
// problem to expose the next. Empty files pass, so the contents play no part, and FACTOR96.INI is
// found whatever its letter case.
TEST_F(Calibration, IniFileCheckOrder) {
    EXPECT_EQ(TcsIniFileCheck(), status::kMask96Missing);
    WriteText(Ini("Mask96.ini"), "");
    platform::files::SetReadOnly(Ini("Mask96.ini"), true);
    EXPECT_EQ(TcsIniFileCheck(), status::kMask96ReadOnly);  // before the missing Ruxo.Ini
    platform::files::SetReadOnly(Ini("Mask96.ini"), false);
    EXPECT_EQ(TcsIniFileCheck(), status::kFactor96Missing);
    WriteText(Ini("FACTOR96.INI"), "");
    platform::files::SetReadOnly(Ini("FACTOR96.INI"), true);
    EXPECT_EQ(TcsIniFileCheck(), status::kFactor96ReadOnly);
    platform::files::SetReadOnly(Ini("FACTOR96.INI"), false);
    EXPECT_EQ(TcsIniFileCheck(), status::kPeloMissing);
    WriteText(Ini("Pelo.ini"), "");
    platform::files::SetReadOnly(Ini("Pelo.ini"), true);
    EXPECT_EQ(TcsIniFileCheck(), status::kPeloReadOnly);
    platform::files::SetReadOnly(Ini("Pelo.ini"), false);
    EXPECT_EQ(TcsIniFileCheck(), status::kIniFileMissing);
    WriteText(Ini("Ruxo.ini"), "");
    platform::files::SetReadOnly(Ini("Ruxo.ini"), true);
    EXPECT_EQ(TcsIniFileCheck(), status::kRuxoReadOnly);
    platform::files::SetReadOnly(Ini("Ruxo.ini"), false);
    EXPECT_EQ(TcsIniFileCheck(), 0);
}

// Follows the tables held by the acquisition object. Until a preparation has read the settings,
// loading the preferences succeeds and gives a record of zeros, not the defaults.
TEST_F(Calibration, AcquisitionObject) {
    CameraPreferencesRec rec = Marked();
    ASSERT_EQ(TcbLoadCameraPreferencesRec(&rec), 0);
    const CameraPreferencesRec zero{};
    EXPECT_EQ(std::memcmp(&rec, &zero, sizeof rec), 0);
    // The start-up form of the preparation reads the preferences.
    ASSERT_EQ(TcdPrepareForRun(0, -1), 0);
    ASSERT_EQ(TcbLoadCameraPreferencesRec(&rec), 0);
    EXPECT_EQ(rec.BiasInit, 81);
    EXPECT_EQ(TcdPrepareForRun(1, 1), status::kBadHandle);  // the camera finds no such buffer

    std::vector<float> values(100, 2.0f);
    // The object holds 96 factors. A request for 100 stores or loads the first 96 and reports
    // kFewerRows, leaving the caller's elements from 96 on untouched.
    EXPECT_EQ(TcbStoreWellFactorTable(values.data(), 100), status::kFewerRows);
    std::vector<float> out(100, -1.0f);
    EXPECT_EQ(TcbLoadWellFactorTable(out.data(), 100), status::kFewerRows);
    EXPECT_FLOAT_EQ(out[95], 2.0f);
    EXPECT_FLOAT_EQ(out[96], -1.0f);
    std::fill(out.begin(), out.end(), -1.0f);
    EXPECT_EQ(TcbLoadWellFactorTable(out.data(), 50), 0);
    EXPECT_FLOAT_EQ(out[49], 2.0f);
    EXPECT_FLOAT_EQ(out[50], -1.0f);
    // A negative count is treated as nothing to copy and is not an error.
    EXPECT_EQ(TcbLoadWellFactorTable(out.data(), -3), 0);

    float acquired[96];
    acquired[0] = -1;
    // The count must be 96 exactly. A wrong one is refused before any output is written, so the -1
    // survives.
    EXPECT_EQ(TcdAcquireData(95, acquired, nullptr, nullptr, nullptr), status::kCameraArgument);
    EXPECT_EQ(acquired[0], -1);
    EXPECT_EQ(TcdAcquireDataAvgHPF(96, acquired, nullptr, nullptr, 1, nullptr, 1), status::kObjectMissing);
}

// A factor is the well's reading less its background, divided by the mean of these differences.
// For {2, 4, 6} less 1 the differences are 1, 3 and 5 with mean 3, giving 1/3, 1 and 5/3.
// Saturated wells change the status but not the factors. If the mean is zero or not a number,
// every factor becomes 1 and the status is kInvalidData, even when a well is saturated as well.
TEST(WellFactors, Computation) {
    struct Case {
        const char* name;
        std::vector<float> reading;
        std::vector<float> background;
        std::vector<int16_t> saturated;  // empty: none given
        Status status;
        std::vector<float> factors;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"mean 3", {2, 4, 6}, {1, 1, 1}, {}, 0, {1.0f / 3, 1, 5.0f / 3}},
        {"saturated second well",
         {2, 4, 6},
         {1, 1, 1},
         {0, 3, 0},
         status::kSaturatedData,
         {1.0f / 3, 1, 5.0f / 3}},
        {"zero mean", {5, 5}, {5, 5}, {0, 1}, status::kInvalidData, {1, 1}},
        {"not a number", {nan, 2}, {0, 0}, {}, status::kInvalidData, {1, 1}},
        {"count 0", {}, {}, {}, status::kInvalidData, {}},
    };
    for (const auto& c : cases) {
        // The extra last element stays at -7 unless the function writes past the count. It also
        // keeps the buffer from being empty when the count is 0.
        std::vector<float> out(c.reading.size() + 1, -7.0f);
        const auto count = static_cast<int32_t>(c.reading.size());
        EXPECT_EQ(ComputeWellFactors(out.data(), count, c.reading.data(), c.background.data(),
                                     c.saturated.empty() ? nullptr : c.saturated.data()),
                  c.status)
            << c.name;
        for (std::size_t i = 0; i < c.factors.size(); ++i) EXPECT_FLOAT_EQ(out[i], c.factors[i]) << c.name;
        EXPECT_EQ(out[c.reading.size()], -7.0f) << c.name << ": wrote beyond the count";
    }
}

}  // namespace
}  // namespace kessrin
