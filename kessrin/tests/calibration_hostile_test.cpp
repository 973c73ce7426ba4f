// Hostile values in the calibration files: every reader refuses them with its
// status and leaves the file on disk as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "ini_files.h"
#include "kessrin/kessrin.h"
#include "library_fixture.h"
#include "platform/files.h"
#include "shared_routines.h"

namespace kessrin {
namespace {

using testing::LibraryTest;

using testing::ReadText;
using testing::WriteText;

// 96 factors of 1.5 with one well's text replaced.
std::string Factors(const std::string& section, int well, const std::string& text) {
    std::string out = "[" + section + "]\r\n";
    // Well 37 with "nan" gives the line "D2=nan". A well of -1 matches no index, so all 96 stay at
    // 1.5.
    for (int i = 0; i < 96; ++i) out += FormatWellName(i) + "=" + (i == well ? text : "1.5000") + "\r\n";
    return out;
}

// Points the library at a temporary application folder and a fixed clock, so the calibration files
// read are the test's own and date checks do not depend on the day of the run.
class HostileCalibration : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        platform::files::CreateDirectories(dir_.file("Ini"));
        TcsSetApplicationPath(dir_.path().c_str());
        app().clock = &clock_;
        // The first number is midnight UTC of that day and 3600 moves the clock one hour into it.
        clock_.SetWallSeconds(1774915200 + 3600);  // 03/31/26
    }
    std::string Ini(const char* name) { return dir_.file("Ini") + "/" + name; }

    // The application object is given this member's address, so the clock must live as long as
    // anything that may read the time through it.
    platform::FakeClock clock_{0, 0};
};

// One factor text with the status each reader gives. They differ on text that yields no finite
// float (kIniParse against kWellFactorMissing) and agree on kInvalidData for a number that is not
// above 0. 1e39 belongs to the first group, as a float ends near 3.4e38; 1e-320 belongs to the
// second, as it fits a double but becomes 0 as a float.
struct FactorCase {
    const char* text;
    Status factor96;    // Factor96.ini
    Status persistent;  // a named persistent well-factor section
};

// A factor divides its well's readings: non-finite, non-positive and values a
// float cannot hold are all refused.
const FactorCase kFactorCases[] = {
    {"nan", status::kIniParse, status::kWellFactorMissing},
    {"inf", status::kIniParse, status::kWellFactorMissing},
    {"-inf", status::kIniParse, status::kWellFactorMissing},
    {"Infinity", status::kIniParse, status::kWellFactorMissing},
    {"0", status::kInvalidData, status::kInvalidData},
    {"-1", status::kInvalidData, status::kInvalidData},
    {"1e309", status::kIniParse, status::kWellFactorMissing},
    {"1e39", status::kIniParse, status::kWellFactorMissing},
    {"1e-320", status::kInvalidData, status::kInvalidData},
    {"1.25", status::kOk, status::kOk},
};

TEST_F(HostileCalibration, Factor96RefusesEachHostileFactor) {
    const int well = 37;  // D2
    for (const auto& c : kFactorCases) {
        const std::string path = Ini("Factor96.ini");
        const std::string text = Factors("WellFactor", well, c.text);
        WriteText(path, text);
        // No path is passed: the reader finds Factor96.ini through the application folder set in
        // SetUp.
        EXPECT_EQ(TcbReadWellFactorTable(), c.factor96) << c.text;
        EXPECT_EQ(ReadText(path), text) << c.text;
        // The -1 fill makes a well that was never written fail the check for negative values
        // below.
        std::vector<float> loaded(96, -1.0f);
        ASSERT_EQ(TcbLoadWellFactorTable(loaded.data(), 96), 0);
        if (c.factor96 == status::kOk) {
            EXPECT_FLOAT_EQ(loaded[well], 1.25f) << c.text;
        } else {
            // The refused text never reaches the acquisition's factors.
            EXPECT_TRUE(std::isfinite(loaded[well])) << c.text;
            EXPECT_FALSE(loaded[well] < 0) << c.text;
            // The well just before the refused one still has its factor from the file, so a
            // refusal does not discard what was read earlier.
            EXPECT_FLOAT_EQ(loaded[well - 1], 1.5f) << c.text;
        }
    }
}

TEST_F(HostileCalibration, PersistentSectionRefusesEachHostileFactor) {
    const int well = 95;  // H12, the last one read
    const std::string path = dir_.file("pwf.ini");
    for (const auto& c : kFactorCases) {
        // "[Run1]" and its line end take 8 characters, so insert(8, ...) makes Date the first key
        // of the section, ahead of A1.
        const std::string text = "[Identification]\r\nIniFileType=PWF\r\n" +
                                 Factors("Run1", well, c.text).insert(8, "Date=03/31/26\r\n");
        WriteText(path, text);
        std::vector<float> values(96, -1.0f);
        char date[15] = {};
        char* out = date;
        EXPECT_EQ(TcbReadWellFactorTableSection(values.data(), 96, path.c_str(), "Run1", &out), c.persistent)
            << c.text;
        // The date is handed out even when a factor is refused.
        EXPECT_EQ(std::string(date), "03/31/26") << c.text;
        EXPECT_EQ(ReadText(path), text) << c.text;
        // Whatever the status, neither infinity nor NaN may reach the caller's array; the -1 fill
        // or a refused finite number may remain.
        EXPECT_FALSE(std::isinf(values[well]) || std::isnan(values[well])) << c.text;
    }
}

// The status names no well; the factors left in a zeroed buffer do: every well
// before the one at fault read, that one not a number above 0. The program names
// the well in its diagnostics log from them.
TEST_F(HostileCalibration, ARefusedSectionLeavesItsWellAtFaultInTheFactors) {
    // A well inside the table leaves 17 good ones before it, which the last loop checks.
    const int well = 17;  // B6
    const std::string path = dir_.file("pwf.ini");
    for (const auto& c : kFactorCases) {
        if (c.persistent == status::kOk) continue;
        WriteText(path, "[Identification]\r\nIniFileType=PWF\r\n" +
                            Factors("Run1", well, c.text).insert(8, "Date=03/31/26\r\n"));
        // The zero fill matters: a well the reader never stored then counts as not above 0, so the
        // scan below stops at it. A positive fill would hide the well at fault.
        std::vector<float> values(96, 0.0f);
        char date[15] = {};
        char* out = date;
        ASSERT_EQ(TcbReadWellFactorTableSection(values.data(), 96, path.c_str(), "Run1", &out), c.persistent)
            << c.text;
        int first = -1;
        for (int i = 0; i < 96 && first < 0; ++i)
            if (!(std::isfinite(values[i]) && values[i] > 0)) first = i;
        EXPECT_EQ(first, well) << c.text;
        // Exact comparison works because 1.5 has an exact binary form.
        for (int i = 0; i < well; ++i) EXPECT_EQ(values[i], 1.5f) << c.text << " well " << i;
    }
}

TEST_F(HostileCalibration, PersistentSectionDateIsBounded) {
    const std::string path = dir_.file("pwf.ini");
    struct Case {
        const char* date;
        Status status;
    };
    // The refused dates put an oversized or negative number in each position. 4294967295 would
    // turn into -1 if cut to a signed 32-bit value, and 99999999999 does not fit 32 bits at all.
    // Against the clock's 03/31/26, the same day is accepted and the date one year earlier is too
    // old.
    const Case cases[] = {
        {"1/1/2147482000", status::kWellFactorFileType},  // would overflow year + 2000
        {"1/1/4294967295", status::kWellFactorFileType},
        {"99999/1/26", status::kWellFactorFileType},
        {"1/99999999999/26", status::kWellFactorFileType},
        {"-3/31/26", status::kWellFactorFileType},
        {"03/31/26", status::kOk},
        {" 3/ 31/ 26", status::kOk},
        {"03/31/9999", status::kOk},  // far in the future is never too old
        {"03/31/25", status::kWellFactorTooOld},
    };
    for (const auto& c : cases) {
        // Well -1 leaves every factor good, so the date alone decides the status.
        const std::string text = std::string("[Identification]\r\nIniFileType=PWF\r\n") +
                                 Factors("Run1", -1, "").insert(8, "Date=" + std::string(c.date) + "\r\n");
        WriteText(path, text);
        std::vector<float> values(96);
        // A null date pointer is allowed when the caller does not want the date text.
        EXPECT_EQ(TcbReadWellFactorTableSection(values.data(), 96, path.c_str(), "Run1", nullptr), c.status)
            << c.date;
        EXPECT_EQ(ReadText(path), text) << c.date;
    }
}

TEST_F(HostileCalibration, ResponseMatrixElementRefusesNonFiniteAndCutValues) {
    struct Case {
        const char* text;
        Status status;
        double value;  // when read
    };
    // The two long texts have 23 and 21 characters. Cutting either to the buffer would lose the
    // exponent's digits and give a value about 100000 times too large, so they are refused.
    // 1.234568e-05 has 12 characters and fits.
    const Case cases[] = {
        {"nan", status::kIniParse, 0},
        {"inf", status::kIniParse, 0},
        {"-inf", status::kIniParse, 0},
        {"1e309", status::kIniParse, 0},
        // The buffer holds 20 characters: this one would read as 1.23457.
        {"1.23456789012345678e-05", status::kIniParse, 0},
        {"1.2345678901234567e-5", status::kIniParse, 0},
        // Crosstalk elements may be zero or slightly negative: they read.
        {"0", status::kOk, 0},
        {"-1", status::kOk, -1},
        {"1e-320", status::kOk, 1e-320},
        {"1.234568e-05", status::kOk, 1.234568e-05},
    };
    const std::string path = Ini("RME.ini");
    for (const auto& c : cases) {
        // The section and key must match the record below: "FAM" names the section, and "490" and
        // "520" joined by "_!_" form the key.
        const std::string text = std::string("[FAM]\r\n490_!_520=") + c.text + "\r\n";
        WriteText(path, text);
        ResponseMatrixElementRecB rec{"FAM", "490", "520", 0, 9.0};
        double value = 5;
        EXPECT_EQ(TcbReadResponseMatrixElement(&rec, &value), c.status) << c.text;
        // Starting from 5 shows that a refused element sets the output to 0. 1e-320 comes through
        // unchanged because this reader answers a double, unlike the float factors above.
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(ReadText(path), text) << c.text;
    }
}

TEST_F(HostileCalibration, SettingsRefuseNonFiniteNumbers) {
    for (const char* text : {"nan", "inf", "-inf", "1e309"}) {
        WriteText(Ini("Ruxo.Ini"),
                  std::string("[DataAcquisition]\r\nWellFactorMaximumDynamicRatio=") + text + "\r\n");
        int16_t selection = 0, apply = 0;
        float persistent = 0, dynamic = 0;
        EXPECT_EQ(TcbReadWellFactorControlValues2(&selection, &persistent, &dynamic, &apply),
                  status::kIniParse)
            << text;
        // The variable started at 0, so the 4 was put there by the reader in place of the refused
        // text, although the status reports a failure.
        EXPECT_FLOAT_EQ(dynamic, 4.0f) << text;
    }
}

}  // namespace
}  // namespace kessrin
