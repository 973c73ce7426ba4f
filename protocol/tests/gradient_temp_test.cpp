/*
 * Checks a single gradient step: the temperatures of its rows, its limits and what happens when a
 * row or the span is set. Init binds the step to a loaded table and has to succeed first, since an
 * unbound step refuses reads and changes. A row's temperature is the base plus the span times the
 * row's multiplier plus the table's correction, and setting a row works back from that to a new
 * base. Tests use the shipped table for plain arithmetic and the small table where corrections
 * matter. Refused changes must leave the rows as they were.
 */
#include "protocol/gradient_temp.h"

#include "gradient_fixture.h"

#include "platform/paths.h"

#include <vector>

using protocol::CGradientTable;
using protocol::CGradientTemp;
using protocol::testing::GradientFolder;
using protocol::testing::SmallTable;

namespace {

class GradientStep : public GradientFolder {
protected:
    // The shipped table: 8 rows A (whole span) to H (base), no corrections,
    // base grid 40..100, span grid 1..25.
    std::shared_ptr<CGradientTable> ShippedTable() {
        // The shipped file is seeded just when the Ini folder is created, so this has to run
        // before anything else writes into that folder.
        EXPECT_EQ(platform::paths::EnsureProgramFolder(), 0);
        return LoadedTable();
    }
    std::shared_ptr<CGradientTable> SmallCorrectedTable() {
        WriteIni(SmallTable());
        return LoadedTable();
    }
    // Reads the rows from MinRow to MaxRow, front to back of the table, so that a test can compare
    // the whole state before and after a change.
    static std::vector<float> Rows(const CGradientTemp& g) {
        std::vector<float> rows;
        for (int r = g.MinRow(); r <= g.MaxRow(); ++r) {
            float t = 0;
            EXPECT_EQ(g.RowTemp(static_cast<std::int16_t>(r), t), 0);
            rows.push_back(t);
        }
        return rows;
    }
    // Row -1 stands for the last row, which equals the base in the tables used here because its
    // multiplier and corrections are 0.
    static float Last(const CGradientTemp& g) {
        float t = 0;
        EXPECT_EQ(g.RowTemp(-1, t), 0);
        return t;
    }

private:
    std::shared_ptr<CGradientTable> LoadedTable() {
        auto table = CGradientTable::New();
        std::string name = "\\Ini\\Gradient.ini";
        EXPECT_EQ(table->LoadTable(name, 0), 0);
        return table;
    }
};

TEST_F(GradientStep, RowsSpreadFromTheBaseAtTheFront) {
    CGradientTemp g;
    ASSERT_EQ(g.Init(ShippedTable(), 50.0f, 10.0f), 0);
    std::vector<float> rows = Rows(g);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_FLOAT_EQ(rows[0], 60.0f);
    // The multiplier is held in thousandths, 571 for this row, so the row is 50 + 10 x 0.571 =
    // 55.71.
    EXPECT_FLOAT_EQ(rows[3], 55.71f);
    EXPECT_FLOAT_EQ(rows[7], 50.0f);
    EXPECT_FLOAT_EQ(Last(g), 50.0f);
    EXPECT_FLOAT_EQ(g.Span(), 10.0f);
    EXPECT_EQ(g.MinRow(), 0);
    EXPECT_EQ(g.MaxRow(), 7);
    EXPECT_FLOAT_EQ(g.MinSpan(), 1.0f);
    EXPECT_FLOAT_EQ(g.MinBaseTemp(), 40.0f);
    // The table's base grid reaches 100, but the base limit stops at 99, which leaves room for the
    // smallest span of 1 below the top temperature of 100.
    EXPECT_FLOAT_EQ(g.MaxBaseTemp(), 99.0f);
    EXPECT_FLOAT_EQ(g.MaxTemp(), 100.0f);
    EXPECT_EQ(g.Cycle(), 0);
}

TEST_F(GradientStep, CorrectionsAddToEachRow) {
    CGradientTemp g;
    ASSERT_EQ(g.Init(SmallCorrectedTable(), 45.0f, 5.0f), 0);
    std::vector<float> rows = Rows(g);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FLOAT_EQ(rows[0], 45.0f + 5.0f + 110.0f / 500.0f);
    // The grid's -50 comes back as -49 (rounding toward zero).
    EXPECT_FLOAT_EQ(rows[1], 45.0f + 2.5f - 49.0f / 500.0f);
    // Multiplier and corrections of row C are 0, so the base appears unchanged.
    EXPECT_FLOAT_EQ(rows[2], 45.0f);
    // Limits come from the table where it is narrower than the constants.
    EXPECT_FLOAT_EQ(g.MaxBaseTemp(), 50.0f);
    // The small grid starts at span 0, yet the lower limit stays at the constant 1: the table can
    // narrow a limit but not widen it.
    EXPECT_FLOAT_EQ(g.MinSpan(), 1.0f);
}

TEST_F(GradientStep, RowTempSolvesTheBaseOnceAtTheEstimate) {
    CGradientTemp g;
    ASSERT_EQ(g.Init(SmallCorrectedTable(), 45.0f, 5.0f), 0);
    // Row A to 50.22: estimate 45.22 (b10 52) gives correction 114 / 500, so the base
    // becomes 44.992 and row A, corrected at the new base (b10 50), 50.212: no
    // second pass brings it back to 50.22.
    ASSERT_EQ(g.SetRowTemp(50.22f, 0), 0);
    EXPECT_NEAR(Last(g), 44.992f, 1e-4);
    float a = 0;
    ASSERT_EQ(g.RowTemp(0, a), 0);
    EXPECT_NEAR(a, 50.212f, 1e-4);
}

TEST_F(GradientStep, InitRefusals) {
    auto table = ShippedTable();
    struct Case {
        const char* name;
        float base, span;
        std::int32_t status;
    } cases[] = {
        {"span rounds to 0", 50.0f, 0.4f, 0},
        {"span 0.6 rounds to 1", 50.0f, 0.6f, 0},
        {"span 25.4 rounds to 25", 50.0f, 25.4f, 0},
        {"span 25.5 rounds to 26", 50.0f, 25.5f, 5},
        {"negative span", 50.0f, -0.6f, 5},
        {"base below 40", 39.9f, 5.0f, 5},
        {"base above 99", 99.1f, 0.0f, 5},
        {"base 99 with no span", 99.0f, 0.0f, 0},
        {"base plus span beyond 100", 90.0f, 15.0f, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGradientTemp g;
        EXPECT_EQ(g.Init(table, c.base, c.span), c.status);
    }
}

TEST_F(GradientStep, InitChecksTheConstantSpanRangeWhateverTheGrid) {
    // The span grid reaches 30, yet 26 is refused.
    std::map<std::string, std::string> t = SmallTable();
    t["Span"] = "0,15,30";
    // The base grid needs the same step as the span grid, 15, or the table would not load.
    t["BaseTemp"] = "40,55,70";
    WriteIni(t);
    auto table = CGradientTable::New();
    std::string name = "\\Ini\\Gradient.ini";
    ASSERT_EQ(table->LoadTable(name, 0), 0);
    CGradientTemp g;
    EXPECT_EQ(g.Init(table, 50.0f, 26.0f), 5);
    EXPECT_EQ(g.Init(table, 50.0f, 25.0f), 0);
}

// The cases run on one step in order, so a refused span is followed by the value of the case
// before it. Rounding serves the check alone: 24.5 is checked as 24 but kept as 24.5.
TEST_F(GradientStep, SpanSetterKeepsTheLastRow) {
    CGradientTemp g;
    ASSERT_EQ(g.Init(ShippedTable(), 50.0f, 10.0f), 0);
    struct Case {
        float span;
        std::int32_t status;
        float expectedSpan;
    } cases[] = {
        {20.0f, 0, 20.0f}, {0.4f, 0, 0.4f},  // rounds to 0: accepted as entered
        {25.5f, 5, 0.4f},                    // rounds to 26, beyond the limit 25
        {24.5f, 0, 24.5f},                   // rounds to 24
        {0.6f, 0, 0.6f},                     // rounds to 1, the smallest span
        {-0.6f, 5, 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_EQ(g.SetSpan(c.span), c.status);
        EXPECT_FLOAT_EQ(g.Span(), c.expectedSpan);
        EXPECT_FLOAT_EQ(Last(g), 50.0f);
        float a = 0;
        ASSERT_EQ(g.RowTemp(0, a), 0);
        // Row A carries the whole span and has no correction, so it shows directly whether the new
        // span reached the rows.
        EXPECT_FLOAT_EQ(a, 50.0f + c.expectedSpan);
    }
}

TEST_F(GradientStep, RefusedSpanChangesNothing) {
    CGradientTemp g;
    ASSERT_EQ(g.Init(ShippedTable(), 90.0f, 10.0f), 0);
    EXPECT_FLOAT_EQ(g.MaxSpan(), 10.0f);
    std::vector<float> before = Rows(g);
    // 15 is within the span limits but 90 + 15 passes 100.
    EXPECT_EQ(g.SetSpan(15.0f), 5);
    EXPECT_FLOAT_EQ(g.Span(), 10.0f);
    EXPECT_EQ(Rows(g), before);
}

TEST_F(GradientStep, MaxSpanShrinksAsTheLastRowRises) {
    CGradientTemp g;
    ASSERT_EQ(g.Init(ShippedTable(), 50.0f, 5.0f), 0);
    EXPECT_FLOAT_EQ(g.MaxSpan(), 25.0f);
    // With the row left out the base is what moves: the limit becomes 100 - 80 = 20.
    ASSERT_EQ(g.SetRowTemp(80.0f), 0);
    EXPECT_FLOAT_EQ(g.MaxSpan(), 20.0f);
    ASSERT_EQ(g.SetRowTemp(90.0f, -1), 0);
    EXPECT_FLOAT_EQ(g.MaxSpan(), 10.0f);
}

// Setting row 7 to 95 moves the base to 95, which is allowed by itself, but the front row would
// reach 105. Setting row 0 to 49 with span 10 solves to base 39, below 40. Both fail with 5, while
// a row number outside -1 to 7 fails with 9.
TEST_F(GradientStep, RowTempRefusalsChangeNothing) {
    CGradientTemp g;
    ASSERT_EQ(g.Init(ShippedTable(), 50.0f, 10.0f), 0);
    const std::vector<float> before = Rows(g);
    struct Case {
        const char* name;
        std::int16_t row;
        float temperature;
        std::int32_t status;
    } cases[] = {
        {"row past the last", 8, 50.0f, 9},     {"row below -1", -2, 50.0f, 9},
        {"base below its limit", -1, 39.5f, 5}, {"base above its limit", -1, 99.5f, 5},
        {"back row beyond 100", 7, 95.0f, 5},   {"front row solved below the limit", 0, 49.0f, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(g.SetRowTemp(c.temperature, c.row), c.status);
        EXPECT_EQ(Rows(g), before);
    }
    float t = 0;
    EXPECT_EQ(g.RowTemp(8, t), 9);
    EXPECT_EQ(g.RowTemp(-2, t), 9);
}

TEST_F(GradientStep, SettingTheBackRowMovesTheBase) {
    CGradientTemp g;
    ASSERT_EQ(g.Init(ShippedTable(), 50.0f, 10.0f), 0);
    // The span is kept, so the base becomes 70 - 10 = 60.
    ASSERT_EQ(g.SetRowTemp(70.0f, 0), 0);
    EXPECT_FLOAT_EQ(Last(g), 60.0f);
    EXPECT_FLOAT_EQ(g.Span(), 10.0f);
}

// Without a successful Init there are no rows, so even row -1 and a span of 0 give 9. Init itself
// answers a null table with 5, the same status as a value out of range.
TEST(GradientStepUnbound, RefusesEverything) {
    CGradientTemp g;
    float t = 0;
    EXPECT_EQ(g.RowTemp(-1, t), 9);
    EXPECT_EQ(g.SetRowTemp(50.0f), 9);
    EXPECT_EQ(g.SetSpan(0.0f), 9);
    EXPECT_EQ(g.Init(nullptr, 50.0f, 5.0f), 5);
    // An unloaded table has no base range to meet.
    EXPECT_EQ(g.Init(CGradientTable::New(), 50.0f, 5.0f), 5);
}

}  // namespace
