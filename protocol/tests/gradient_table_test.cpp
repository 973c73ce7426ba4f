/*
 * Loads correction tables from a Gradient.ini in the test's own folder and compares statuses,
 * properties and corrections with values worked out by hand. A test edits a copy of the small
 * table, writes it with WriteIni, loads it into the fixture's table and then queries that table.
 * Failed loads must leave the same zeros as a table that was not loaded at all. The lookup tests
 * start from a loaded small table and follow the integer interpolation through rounding, grid
 * edges and large products. Loading has to come before lookups, because an unloaded table answers
 * with zeros and status 0 instead of an error.
 */
#include "protocol/gradient_table.h"
#include "protocol/gradient_temp.h"

#include "gradient_fixture.h"

#include "common/failure.h"
#include "platform/paths.h"

#include <functional>
#include <string>

using protocol::CGradientTable;
using protocol::testing::GradientFolder;
using protocol::testing::SmallTable;

namespace {

using Table = std::map<std::string, std::string>;

// GoogleTest builds a new fixture object for each test, so a test starts with an unloaded table.
// Within one test the table persists across Load calls, which is what the reload test relies on.
class GradientTableLoad : public GradientFolder {
protected:
    // LoadTable replaces the name it is given with the full path, so a fresh relative name is made
    // for each call.
    std::int32_t Load(std::int32_t kind = 0) {
        std::string name = "\\Ini\\Gradient.ini";
        return table->LoadTable(name, kind);
    }
    std::shared_ptr<CGradientTable> table = CGradientTable::New();
};

TEST_F(GradientTableLoad, SmallTableLoadsWithItsProperties) {
    WriteIni(SmallTable());
    std::string name = "\\Ini\\Gradient.ini";
    ASSERT_EQ(table->LoadTable(name, 0), 0);
    // The relative name with backslashes has been rewritten in place to the full path under the
    // test's program folder.
    EXPECT_EQ(name, IniPath());
    EXPECT_TRUE(table->Loaded());
    EXPECT_EQ(table->PlateRows(), 3);
    EXPECT_FLOAT_EQ(table->MinSpan(), 0.0f);
    EXPECT_FLOAT_EQ(table->MaxSpan(), 10.0f);
    EXPECT_FLOAT_EQ(table->MinBaseTemp(), 40.0f);
    EXPECT_FLOAT_EQ(table->MaxBaseTemp(), 50.0f);
    EXPECT_FLOAT_EQ(table->TableIncrement(), 5.0f);
    // Starting at -1 shows that the call really wrote the value. Multipliers are stored in
    // thousandths, so row 1 with 500 gives 0.5.
    float m = -1;
    EXPECT_EQ(table->SpanMultiplier(1, m), 0);
    EXPECT_FLOAT_EQ(m, 0.5f);
}

TEST_F(GradientTableLoad, CommentsBlanksAndHalvesInLists) {
    Table t = SmallTable();
    // Blanks and tabs anywhere, a comment after ';', and halves rounding to even.
    t["SpanMultipliers"] = "999.5 ,\t500.5, -0.5 ; back to front";
    // Blanks inside a number are dropped and the text from the first ';' on is ignored, so this
    // reads as 100, 110, 120, the same as the untouched row.
    t["A1"] = "1 00, 1\t10 ,120;;x";
    WriteIni(t);
    ASSERT_EQ(Load(), 0);
    float m = 0;
    ASSERT_EQ(table->SpanMultiplier(0, m), 0);
    // 999.5 rounds to 1000 and gives 1.0, 500.5 rounds down to 500 and gives 0.5, and -0.5 rounds
    // to 0.
    EXPECT_FLOAT_EQ(m, 1.0f);
    ASSERT_EQ(table->SpanMultiplier(1, m), 0);
    EXPECT_FLOAT_EQ(m, 0.5f);
    ASSERT_EQ(table->SpanMultiplier(2, m), 0);
    EXPECT_FLOAT_EQ(m, 0.0f);
    double c = 0;
    // The digit in a key is the base index and the position in its list is the span index. Base 45
    // and span 5 are both index 1, so row A reads the second entry of A1, 110, in units of 1/500
    // degree: 0.22.
    ASSERT_EQ(table->Correction(0, 45.0f, 5.0f, c), 0);
    EXPECT_DOUBLE_EQ(c, 110.0 / 500.0);
}

// One way to spoil the small table and the status expected for it. Revision and kind have working
// defaults, so a case names them just when they are what it tests.
struct LoadCase {
    const char* name;
    std::function<void(Table&)> change;
    std::int32_t status;
    std::string revision = "1";
    std::int32_t kind = 0;
};

// Keeps the statuses apart: 1285 for the revision, 1281 for the table kind, 1283 for missing or
// inconsistent content, 6 for a number that does not fit 16 bits and 11 for a grid of one point.
TEST_F(GradientTableLoad, MalformedFilesGiveTheirStatus) {
    // The first two multipliers and the blanks take 83 characters, so a cut at 79 removes the
    // third multiplier and the list fails as one of two entries does.
    const std::string longList = "1000,500" + std::string(75, ' ') + ",0";
    const LoadCase cases[] = {
        {"revision missing", [](Table&) {}, 1285, ""},
        {"revision 2", [](Table&) {}, 1285, "2"},
        {"kind 1", [](Table&) {}, 1281, "1", 1},
        {"no plate rows", [](Table& t) { t.erase("PlateRows"); }, 1283},
        {"zero base count", [](Table& t) { t["BaseTempIncrements"] = "0"; }, 1283},
        {"negative span count", [](Table& t) { t["SpanIncrements"] = "-1"; }, 1283},
        {"27 rows", [](Table& t) { t["PlateRows"] = "27"; }, 1283},
        {"rows beyond 16 bits", [](Table& t) { t["PlateRows"] = "40000"; }, 6},
        {"two multipliers", [](Table& t) { t["SpanMultipliers"] = "1000,500"; }, 1283},
        {"empty multiplier", [](Table& t) { t["SpanMultipliers"] = "1000,,0"; }, 1283},
        {"letter multiplier", [](Table& t) { t["SpanMultipliers"] = "1000,5x0,0"; }, 1283},
        {"multiplier beyond 16 bits", [](Table& t) { t["SpanMultipliers"] = "1000,40000,0"; }, 6},
        {"list cut at 79 characters", [&](Table& t) { t["SpanMultipliers"] = longList; }, 1283},
        {"span count", [](Table& t) { t["Span"] = "0,5"; }, 1283},
        {"base count", [](Table& t) { t["BaseTemp"] = "40,45,50,55"; }, 1283},
        {"steps differ", [](Table& t) { t["BaseTemp"] = "40,46,52"; }, 1283},
        {"falling span grid", [](Table& t) { t["Span"] = "10,5,0"; }, 1283},
        {"flat grids",
         [](Table& t) {
             // Both grids have the same step, 0, so agreement between the steps is not enough: the
             // grid must also rise.
             t["Span"] = "5,5,5";
             t["BaseTemp"] = "40,40,40";
         },
         1283},
        {"inner point out of order", [](Table& t) { t["BaseTemp"] = "40,55,50"; }, 1283},
        {"grid of one point",
         [](Table& t) {
             // The correction lists are cut to one entry as well, so that they match the new span
             // count and the status can come from the grid alone.
             t["SpanIncrements"] = "1";
             t["Span"] = "5";
             for (const char* k : {"A0", "A1", "A2", "B0", "B1", "B2", "C0", "C1", "C2"}) t[k] = "0";
         },
         11},
        {"correction key missing", [](Table& t) { t.erase("C2"); }, 1283},
        {"correction count", [](Table& t) { t["B1"] = "1,2"; }, 1283},
        {"correction not numeric", [](Table& t) { t["A2"] = "1,two,3"; }, 1283},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table t = SmallTable();
        // The change is applied to a new copy of the small table, so cases do not build on one
        // another.
        c.change(t);
        WriteIni(t, c.revision);
        // A table loaded before must not stay loaded after a failed load.
        table = CGradientTable::New();
        EXPECT_EQ(Load(c.kind), c.status);
        // After a failure no partly read value may show: the properties read as zero even where
        // the file gave valid ones before the bad key.
        EXPECT_FALSE(table->Loaded());
        EXPECT_EQ(table->PlateRows(), 0);
        EXPECT_EQ(table->MaxSpan(), 0.0f);
        EXPECT_EQ(table->TableIncrement(), 0.0f);
    }
}

// No Ini folder or file is written here. A missing file gives the same status as a wrong revision,
// so callers cannot tell the two apart by the number.
TEST_F(GradientTableLoad, MissingFileIsWrongVersion) {
    EXPECT_EQ(Load(), 1285);
}

// A failed reload also discards the values of the earlier good load. Lookups then return status 0
// with a zero result, so the status of a lookup does not reveal that the table is unloaded; Loaded
// does.
TEST_F(GradientTableLoad, FailedReloadUnloads) {
    WriteIni(SmallTable());
    ASSERT_EQ(Load(), 0);
    Table t = SmallTable();
    t["Span"] = "0,5";
    WriteIni(t);
    EXPECT_EQ(Load(), 1283);
    EXPECT_FALSE(table->Loaded());
    float m = -1;
    EXPECT_EQ(table->SpanMultiplier(0, m), 0);
    EXPECT_EQ(m, 0.0f);
    double c = -1;
    EXPECT_EQ(table->Correction(0, 45.0f, 5.0f, c), 0);
    EXPECT_EQ(c, 0.0);
}

// EnsureProgramFolder has to run before the load, since it creates and seeds the Ini folder. With
// a step of 3 the limits mean 9 span points from 1 to 25 and 21 base points from 40 to 100.
TEST_F(GradientTableLoad, ShippedDefaultLoadsCleanly) {
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    ASSERT_EQ(Load(), 0);
    EXPECT_EQ(table->PlateRows(), 8);
    EXPECT_FLOAT_EQ(table->MinSpan(), 1.0f);
    EXPECT_FLOAT_EQ(table->MaxSpan(), 25.0f);
    EXPECT_FLOAT_EQ(table->MinBaseTemp(), 40.0f);
    EXPECT_FLOAT_EQ(table->MaxBaseTemp(), 100.0f);
    EXPECT_FLOAT_EQ(table->TableIncrement(), 3.0f);
    float first = 0, last = -1;
    ASSERT_EQ(table->SpanMultiplier(0, first), 0);
    ASSERT_EQ(table->SpanMultiplier(7, last), 0);
    EXPECT_FLOAT_EQ(first, 1.0f);
    EXPECT_FLOAT_EQ(last, 0.0f);
}

// Corrections on the small table, worked by hand from its grids.
class GradientCorrection : public GradientTableLoad {
protected:
    // The inherited SetUp must run first: it points PARVEX_HOME at the test folder, where the load
    // looks for the file.
    void SetUp() override {
        GradientTableLoad::SetUp();
        WriteIni(SmallTable());
        ASSERT_EQ(Load(), 0);
    }
};

// Base and span become whole tenths counted from the first grid point, so a step of 5 is 50. Grid
// values are scaled by 1000, interpolated along the span at two neighbouring base points (low,
// high), then along the base to r. The result is (r + 500) / 1000 cut toward zero, which rounds
// positive values to nearest but moves negative ones up.
TEST_F(GradientCorrection, TableOfCorrections) {
    struct Case {
        const char* name;
        std::int16_t row;
        float base, span;
        double expected;  // in 1/500 degree
    } cases[] = {
        {"grid point", 0, 45.0f, 5.0f, 110},
        {"positive grid point", 0, 50.0f, 10.0f, 220},
        // -30000 -> (-29500) / 1000 = -29: a negative grid value comes back one
        // unit nearer zero.
        {"negative grid point", 1, 40.0f, 10.0f, -29},
        // b10 = s10 = 1: low 200, high 100200, r 2200 -> 2.
        {"between points", 0, 40.1f, 0.1f, 2},
        // low -10200, high -40200, r -10800 -> (-10300) / 1000 = -10, not -11.
        {"negative grid rounds toward zero", 1, 40.1f, 0.1f, -10},
        // Halfway along both axes: 55000 -> 55.
        {"middle of a cell", 0, 42.5f, 2.5f, 55},
        // Last base point: its own neighbour, the span alone interpolates.
        {"last base point", 0, 50.0f, 7.5f, 215},
        // Last span point: the base alone interpolates.
        {"last span point", 0, 42.5f, 10.0f, 70},
        {"last point of both", 1, 50.0f, 10.0f, -89},
        {"span 0.004 is none", 1, 40.0f, 0.004f, 0},
        // s10 = 0: g = -10 -> (-10000 + 500) / 1000 = -9.
        {"span 0.006 is computed", 1, 40.0f, 0.006f, -9},
        {"0.04 below the base grid", 0, 39.96f, 5.0f, 10},
        // b10 = -1: index 0 with a negative fraction, r = 10000 - 2000 -> 8.
        {"0.06 below extrapolates", 0, 39.94f, 5.0f, 8},
        {"row without correction", 2, 47.3f, 6.1f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double value = 99;
        ASSERT_EQ(table->Correction(c.row, c.base, c.span, value), 0);
        EXPECT_DOUBLE_EQ(value, c.expected / 500.0);
    }
}

// Base 55 is 150 tenths from 40, which gives index 3 where 2 is the last; base 34 is -60 tenths,
// which gives index -1. Base 5000 fails earlier, because its tenths do not fit 16 bits, and so
// gives 6 instead of 9.
TEST_F(GradientCorrection, OutOfTheTableRaises) {
    struct Case {
        const char* name;
        std::int16_t row;
        float base, span;
        std::int32_t status;
    } cases[] = {
        {"row past the last", 3, 45.0f, 5.0f, 9},     {"negative row", -1, 45.0f, 5.0f, 9},
        {"base past the grid", 0, 55.0f, 5.0f, 9},    {"base a step below", 0, 34.0f, 5.0f, 9},
        {"span past the grid", 0, 45.0f, 15.0f, 9},   {"span below the grid", 0, 45.0f, -5.0f, 9},
        {"base beyond 16 bits", 0, 5000.0f, 5.0f, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double value = 99;
        EXPECT_EQ(table->Correction(c.row, c.base, c.span, value), c.status);
        // The output is cleared on failure instead of keeping the 99, and the same number is left
        // as the current failure.
        EXPECT_EQ(value, 0.0);
        EXPECT_EQ(common::CurrentFailure().number, c.status);
    }
    float m = 0;
    EXPECT_EQ(table->SpanMultiplier(3, m), 9);
    EXPECT_EQ(table->SpanMultiplier(-1, m), 9);
}

TEST_F(GradientCorrection, SteepGridDoesNotOverflow) {
    // Large corrections and a large step: products far beyond 32 bits.
    Table t = SmallTable();
    // The step of 3000 is 30000 tenths, still within 16 bits. A difference of 64000 scaled by 1000
    // and multiplied by 3000 is 192000000000, so the intermediate products need 64 bits.
    t["Span"] = "0,3000,6000";
    t["BaseTemp"] = "0,3000,6000";
    t["A0"] = "-32000,32000,0";
    t["A1"] = "32000,-32000,0";
    WriteIni(t);
    ASSERT_EQ(Load(), 0);
    double value = 0;
    // b10 = 15000 (iB 0, fB 15000 of 30000), s10 = 3000 (iS 0, fS 3000):
    // low = -32000000 + 64000000 * 3000 / 30000 = -25600000, high = 25600000,
    // r = -25600000 + 51200000 * 15000 / 30000 = 0.
    ASSERT_EQ(table->Correction(0, 1500.0f, 300.0f, value), 0);
    EXPECT_DOUBLE_EQ(value, 0.0);
    // fB 3000: r = -25600000 + 5120000 = -20480000 -> -20479.
    ASSERT_EQ(table->Correction(0, 300.0f, 300.0f, value), 0);
    EXPECT_DOUBLE_EQ(value, -20479.0 / 500.0);
}

// Row 5 and a missing grid raise nothing here, unlike in a loaded table. CreateGradientTemp
// returns null with rc 0, so a caller has to test the pointer as well as the status.
TEST(GradientTableUnloaded, GivesZeros) {
    auto table = CGradientTable::New();
    EXPECT_FALSE(table->Loaded());
    EXPECT_EQ(table->PlateRows(), 0);
    EXPECT_EQ(table->MinBaseTemp(), 0.0f);
    double c = 1;
    EXPECT_EQ(table->Correction(5, 45.0f, 5.0f, c), 0);
    EXPECT_EQ(c, 0.0);
    std::int32_t rc = -1;
    EXPECT_EQ(table->CreateGradientTemp(45.0f, 5.0f, rc), nullptr);
    EXPECT_EQ(rc, 0);
}

}  // namespace
