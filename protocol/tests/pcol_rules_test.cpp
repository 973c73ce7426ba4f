/*
 * Checks the rules that validate a thermal protocol held as text in a spreadsheet grid. A typical
 * case fills a fresh grid with rows, calls one rule on one row, then compares four effects: the
 * returned verdict, the message, the cell text the rule may have rewritten, and the yellow marking
 * of cells. A rule may refuse a row, or accept it after correcting a cell, with or without a
 * message. Melt curve and gradient rules also read a session, so the document or calibration
 * tables must be put there before the call. The closing test follows gradient steps from a
 * document into the gradient box and back to grid rows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gradient_fixture.h"
#include "pcol_fixture.h"
#include "platform/ui_service.h"
#include "protocol/pcol_gradient.h"
#include "protocol/pcol_options.h"
#include "protocol/pcol_rules.h"

namespace protocol {
namespace {

using namespace modTOPcolUtils;
using testing::FillGrid;
using testing::RowCells;
using testing::Step;
using testing::With;

// Compares the colour in effect for the cell, so the tests can assert the absence of a mark as
// well as its presence.
bool Yellow(const platform::SpreadModel& g, int col, int row) {
    return g.EffectiveBackColor(col, row) == kRuleBrokenColor;
}

// Out-of-range setpoints are corrected rather than refused: 120 comes down to 100.0, 2.5 goes up
// to 4.0 and an empty cell becomes 25.0. The rule still returns true and leaves the message empty,
// so the changed cell text is the sole sign of the correction. Accepted values are also rewritten
// with one decimal, as 100 becomes 100.0.
TEST(SetpointRule, ClampsSilently) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "25.0"}, {"120", "100.0"}, {"2.5", "4.0"}, {"60.5", "60.5"}, {"100", "100.0"},
    };
    // Each case gets its own form, so text and colours written by one case cannot reach the next.
    for (const auto& [in, out] : cases) {
        ProtocolGridForm form(kLibraryGrid);
        FillGrid(form.grid, {Step("1", "1", "1", in)});
        std::string message;
        EXPECT_TRUE(ValidateSetpoint(1, message, form.grid));
        EXPECT_EQ(form.grid.Text(pcol::Setpoint, 1), out) << in;
        EXPECT_EQ(message, "");
    }
}

// Covers correction, refusal and the lookup of a cycle's repeat count. A later step takes its
// count from the first step of its cycle: row 2 carries 3 but the answer is 5, from row 1, and the
// misplaced 3 is erased. An unusable number in Cycle or Step refuses the row too, but the Repeats
// cell is then left unmarked.
TEST(RepeatsRule, Cases) {
    struct Case {
        const char* name;
        std::vector<RowCells> rows;
        // Grid row handed to the rule, counted from 1. It can lie past the filled rows, which
        // gives a refusal with no message.
        std::int16_t row;
        bool ok;
        // Expected output count, compared when the row is accepted. The 0 in the refused cases is
        // a filler, not a result the rule promises.
        std::int16_t repeats;
        // Can be filled even when ok is true: erasing a misplaced repeat count or cycle
        // description is reported but does not refuse the row. If both are misplaced, the text
        // about the description is the one that remains.
        const char* message;
        const char* repeatsCell;
        bool yellowRepeats;
    } cases[] = {
        {"zero becomes one", {Step("1", "0", "1", "60")}, 1, true, 1, "", "1", false},
        {"bounded at 600", {Step("1", "700", "1", "60")}, 1, true, 600, "", "600", false},
        {"hold in a repeated first step",
         {With(Step("1", "2", "1", "60", ""), {{pcol::Hold, "1"}})},
         1,
         false,
         0,
         " Invalid Protocol: It has multiple repeats in step with a Hold. ",
         "2",
         true},
        {"repeats on a later step",
         {Step("1", "5", "1", "60"), With(Step("", "", "2", "60"), {{pcol::Repeats, "3"}})},
         2,
         true,
         5,
         "Repeat count valid only at first step in a cycle.",
         "",
         false},
        {"cycle description on a later step wins",
         {Step("1", "5", "1", "60"),
          With(Step("", "", "2", "60"), {{pcol::Repeats, "3"}, {pcol::CycleName, "x"}})},
         2,
         true,
         5,
         "Cycle description valid only at first step in a cycle.",
         "",
         false},
        {"beyond the filled rows", {Step("1", "5", "1", "60")}, 2, false, 0, "", "", false},
        // Numbers only a damaged file brings: the row is refused and marked.
        {"negative repeats",
         {Step("1", "-25304", "1", "60")},
         1,
         false,
         0,
         " Invalid Protocol: Repeats -25304 is out of range. ",
         "-25304",
         true},
        {"negative cycle",
         {Step("-512", "5", "1", "60")},
         1,
         false,
         0,
         " Invalid Protocol: Cycle -512 is out of range. ",
         "5",
         false},
        {"step zero",
         {Step("1", "5", "0", "60")},
         1,
         false,
         0,
         " Invalid Protocol: Step 0 is out of range. ",
         "5",
         false},
    };
    for (const Case& c : cases) {
        ProtocolGridForm form(kLibraryGrid);
        FillGrid(form.grid, c.rows);
        std::string message;
        std::int16_t repeats = 0;
        EXPECT_EQ(ValidateCycleRepeats(c.row, message, form.grid, repeats), c.ok) << c.name;
        // The output count has a meaning here just for accepted rows, so a refusal leaves it
        // uncompared.
        if (c.ok) {
            EXPECT_EQ(repeats, c.repeats) << c.name;
        }
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(form.grid.Text(pcol::Repeats, c.row), c.repeatsCell) << c.name;
        EXPECT_EQ(Yellow(form.grid, pcol::Repeats, c.row), c.yellowRepeats) << c.name;
        // Looks at row 2 whichever row was tested. It matters for the case that puts "x" there:
        // the description must be erased along with the repeat count.
        EXPECT_EQ(form.grid.Text(pcol::CycleName, 2), "") << c.name;
    }
}

// Dwell is rewritten as mm:ss with surplus seconds carried over: 1:75 is 60 + 75 = 135 seconds, so
// 02:15. 99:99 would be 6039 seconds and is cut to the largest value, 99:59, which is 5999. Every
// case here is accepted without a message, so the cell text carries the result.
TEST(DwellRule, Cases) {
    struct Case {
        const char* name;
        std::vector<RowCells> rows;
        std::int16_t row;
        bool ok;
        const char* dwell;
        // Hold and Dwell exclude each other in these cases. With one repeat the Hold stays and the
        // dwell is emptied. With two repeats the Hold is reset to "0" and the empty dwell gets
        // 00:30; the count comes from the cycle's first step, because the tested row has none of
        // its own.
        const char* hold;
        const char* message;
    } cases[] = {
        {"empty dwell", {Step("1", "1", "1", "60", "")}, 1, true, "00:30", "", ""},
        {"largest dwell", {Step("1", "1", "1", "60", "99:59")}, 1, true, "99:59", "", ""},
        {"normalised to the largest", {Step("1", "1", "1", "60", "99:99")}, 1, true, "99:59", "", ""},
        {"normalised", {Step("1", "1", "1", "60", "1:75")}, 1, true, "02:15", "", ""},
        {"hold in a cycle of one repeat",
         {With(Step("1", "1", "1", "60", "00:10"), {{pcol::Hold, "1"}})},
         1,
         true,
         "",
         "1",
         ""},
        {"hold on a later step of a repeated cycle",
         {Step("1", "2", "1", "60"), With(Step("", "", "2", "60", ""), {{pcol::Hold, "1"}})},
         2,
         true,
         "00:30",
         "0",
         ""},
    };
    for (const Case& c : cases) {
        ProtocolGridForm form(kLibraryGrid);
        FillGrid(form.grid, c.rows);
        std::string message;
        EXPECT_EQ(ValidateDwell(c.row, message, form.grid), c.ok) << c.name;
        EXPECT_EQ(form.grid.Text(pcol::Dwell, c.row), c.dwell) << c.name;
        EXPECT_EQ(form.grid.Text(pcol::Hold, c.row), c.hold) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
}

TEST(IncrementRules, Cases) {
    // One cycle; the row under test is its first step.
    struct Case {
        const char* name;
        const char* repeats;
        // Cells laid over the common base row of 60.0 and 00:30; an empty text blanks the base
        // value, as in the missing setpoint case.
        RowCells cells;
        bool ok;
        // Column reported as the cause, 0 on success. When Begin Cycle and How Often are both
        // wrong, How Often is reported, although both messages are joined.
        std::int16_t failed;
        const char* message;
        // Columns that must be marked. They need not include the reported one: with a single
        // repeat the cause is Repeats, yet the increment cells turn yellow, and on a gradient step
        // the cause is Gradient while PlusTemp is marked.
        std::vector<int> yellow;
    } cases[] = {
        {"one repeat",
         "1",
         {{pcol::PlusTemp, "1.0"}, {pcol::PlusTime, "00:05"}},
         false,
         pcol::Repeats,
         "Need multiple cycles for incrementing or decrementing in this step.",
         {pcol::PlusTemp, pcol::PlusTime}},
        {"gradient step",
         "40",
         {{pcol::Gradient, "1"}, {pcol::PlusTemp, "1.0"}},
         false,
         pcol::Gradient,
         "Incrementing and decrementing are not valid for a gradient step.",
         {pcol::PlusTemp}},
        {"reaches 99",
         "40",
         {{pcol::PlusTemp, "1.0"}, {pcol::BeginRepeat, "2"}, {pcol::HowOften, "1"}},
         true,
         0,
         "",
         {}},
        {"reaches 102.9",
         "40",
         {{pcol::PlusTemp, "1.1"}, {pcol::BeginRepeat, "2"}, {pcol::HowOften, "1"}},
         false,
         pcol::PlusTemp,
         "By the last cycle, a temperature increment will heat past the instrument limit. ",
         {pcol::PlusTemp}},
        {"cools below 4",
         "40",
         {{pcol::MinusTemp, "1.5"}, {pcol::BeginRepeat, "2"}, {pcol::HowOften, "1"}},
         false,
         pcol::MinusTemp,
         "By the last cycle, a temperature decrement will cool below the instrument limit. ",
         {pcol::MinusTemp}},
        {"both temperature columns",
         "40",
         {{pcol::PlusTemp, "1.0"}, {pcol::MinusTemp, "1.0"}},
         false,
         pcol::MinusTemp,
         "Only one increment or decrement temperature is allowed in a step.",
         {pcol::MinusTemp}},
        {"both time columns",
         "40",
         {{pcol::PlusTime, "00:01"}, {pcol::MinusTime, "00:01"}},
         false,
         pcol::MinusTime,
         "Only one increment or decrement - time or temperature allowed in a step.",
         {pcol::MinusTime}},
        {"temperature and time change together",
         "40",
         {{pcol::PlusTemp, "0.5"},
          {pcol::PlusTime, "00:01"},
          {pcol::BeginRepeat, "2"},
          {pcol::HowOften, "1"}},
         true,
         0,
         "",
         {}},
        {"begin and how often missing",
         "40",
         {{pcol::PlusTemp, "0.1"}},
         false,
         pcol::HowOften,
         "A step is missing a Begin Cycle.A step is missing a valid value in the How Often field.",
         {pcol::BeginRepeat, pcol::HowOften}},
        {"begin at the first cycle",
         "40",
         {{pcol::PlusTemp, "0.1"}, {pcol::BeginRepeat, "1"}, {pcol::HowOften, "1"}},
         false,
         pcol::BeginRepeat,
         "Begin Cycle has to start after the first cycle.",
         {pcol::BeginRepeat}},
        {"begin beyond the repeats and how often too",
         "40",
         {{pcol::PlusTemp, "0.1"}, {pcol::BeginRepeat, "41"}, {pcol::HowOften, "50"}},
         false,
         pcol::HowOften,
         "Begin Cycle is larger than the number of cycles.How Often is larger than the number of cycles.",
         {pcol::BeginRepeat, pcol::HowOften}},
        {"how often too large for begin",
         "40",
         {{pcol::PlusTemp, "0.1"}, {pcol::BeginRepeat, "10"}, {pcol::HowOften, "32"}},
         false,
         pcol::HowOften,
         "A step's How Often value is too large for its Begin Cycle value.",
         {pcol::HowOften}},
        {"time increment past 99:59",
         "40",
         {{pcol::PlusTime, "02:40"}, {pcol::BeginRepeat, "2"}, {pcol::HowOften, "1"}},
         false,
         pcol::PlusTime,
         "Before the last cycle, a time increment will bring the dwell time past the maximum time allowed "
         "for a "
         "protocol.",
         {pcol::PlusTime}},
        {"time decrement to exactly 0",
         "40",
         {{pcol::MinusTime, "00:01"},
          {pcol::BeginRepeat, "2"},
          {pcol::HowOften, "1"},
          {pcol::Dwell, "00:39"}},
         true,
         0,
         "",
         {}},
        {"time decrement below 0",
         "40",
         {{pcol::MinusTime, "00:01"},
          {pcol::BeginRepeat, "2"},
          {pcol::HowOften, "1"},
          {pcol::Dwell, "00:38"}},
         false,
         pcol::MinusTime,
         "Before the last cycle, a time decrement will bring the dwell time down to 0 seconds. ",
         {pcol::MinusTime}},
        {"setpoint missing",
         "40",
         {{pcol::Setpoint, ""}, {pcol::PlusTemp, "0.1"}},
         false,
         pcol::Setpoint,
         "",
         {pcol::Setpoint}},
    };
    for (const Case& c : cases) {
        ProtocolGridForm form(kLibraryGrid);
        FillGrid(form.grid, {With(Step("1", c.repeats, "1", "60.0", "00:30"), {})});
        // Applied after the base row so that these texts win, such as a Dwell of 00:39 in place of
        // 00:30.
        for (const auto& [col, text] : c.cells) form.grid.SetText(col, 1, text);
        // Starts non-empty to prove that the check replaces the text instead of appending to it,
        // including the cases that expect an empty message.
        std::string message = "stale";
        // Starts at a value no case expects, so a success has to write the 0 itself.
        std::int16_t failed = -1;
        // The count is passed in by the caller, so it has to be read from the same grid row for
        // the limits to match what the grid shows.
        const auto repeats = static_cast<std::int16_t>(form.grid.Value(pcol::Repeats, 1));
        EXPECT_EQ(CheckRowIncrements(1, failed, repeats, message, form.grid), c.ok) << c.name;
        EXPECT_EQ(failed, c.failed) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        // The row rule colours what failed.
        std::string rowMessage;
        EXPECT_EQ(ValidateIncrements(1, rowMessage, form.grid, repeats), c.ok) << c.name;
        // Goes through all eight columns, not just the expected ones, so a mark on a wrong cell
        // fails the case too.
        for (int col : {pcol::Setpoint, pcol::Gradient, pcol::PlusTemp, pcol::MinusTemp, pcol::PlusTime,
                        pcol::MinusTime, pcol::BeginRepeat, pcol::HowOften}) {
            const bool expected = std::find(c.yellow.begin(), c.yellow.end(), col) != c.yellow.end();
            EXPECT_EQ(Yellow(form.grid, col, 1), expected) << c.name << " col " << col;
        }
    }
}

// Begin Cycle and How Often mean nothing without an increment, so an ordinary row loses both and
// still passes. The melt row has no increment either, but its How Often of "3" must survive.
TEST(IncrementRules, NoIncrementClearsBeginAndHowOftenUnlessMelt) {
    ProtocolGridForm form(kLibraryGrid);
    FillGrid(form.grid,
             {With(Step("1", "40", "1", "60.0"), {{pcol::BeginRepeat, "2"}, {pcol::HowOften, "3"}}),
              With(Step("2", "1", "1", "60.0"), {{pcol::MeltCurve, "1"}, {pcol::HowOften, "3"}})});
    std::string message;
    EXPECT_TRUE(ValidateIncrements(1, message, form.grid, 40));
    EXPECT_EQ(form.grid.Text(pcol::BeginRepeat, 1), "");
    EXPECT_EQ(form.grid.Text(pcol::HowOften, 1), "");
    EXPECT_TRUE(ValidateIncrements(2, message, form.grid, 1));
    EXPECT_EQ(form.grid.Text(pcol::HowOften, 2), "3");
}

// Rules about the layout of the cycle come from the grid, but whether a later step collects data
// comes from the session's document. The valid case and the collecting cases have identical grid
// rows and differ just in the flags and the code.
TEST(MeltCurveRules, Cases) {
    struct Case {
        const char* name;
        std::vector<RowCells> rows;
        // Chooses the document consulted for collecting steps: the Library code goes with
        // session.vp and the Workshop code with session.ep. With kWorkshopGrid the same flags of 3
        // raise no objection.
        std::int16_t code;
        std::uint16_t laterFlags;  // flags of the Workshop document's row after the melt row
        bool ok;
        const char* message;
    } cases[] = {
        {"valid",
         {With(Step("1", "1", "1", "60"), {{pcol::MeltCurve, "1"}, {pcol::PlusTemp, "0.5"}}),
          Step("2", "1", "1", "60")},
         kWorkshopValidation,
         0,
         true,
         ""},
        {"second melt row",
         {With(Step("1", "1", "1", "60"), {{pcol::MeltCurve, "1"}, {pcol::PlusTemp, "0.5"}}),
          With(Step("2", "1", "1", "60"), {{pcol::MeltCurve, "1"}})},
         kWorkshopValidation,
         0,
         false,
         "Only one Melt Curve cycle allowed."},
        {"two steps in the cycle",
         {With(Step("1", "1", "1", "60"), {{pcol::MeltCurve, "1"}, {pcol::PlusTemp, "0.5"}}),
          Step("", "", "2", "60")},
         kWorkshopValidation,
         0,
         false,
         "Only one step allowed in a Melt Curve cycle."},
        {"collecting step after it",
         {With(Step("1", "1", "1", "60"), {{pcol::MeltCurve, "1"}, {pcol::PlusTemp, "0.5"}}),
          Step("2", "1", "1", "60")},
         kWorkshopValidation,
         1,
         false,
         "Melt Curve cycle before PCR is not allowed."},
        {"collecting step after it, Library",
         {With(Step("1", "1", "1", "60"), {{pcol::MeltCurve, "1"}, {pcol::PlusTemp, "0.5"}}),
          Step("2", "1", "1", "60")},
         kLibraryValidation,
         3,
         false,
         "Melt Curve cycle before PCR is not allowed."},
        {"collecting step after it, other code",
         {With(Step("1", "1", "1", "60"), {{pcol::MeltCurve, "1"}, {pcol::PlusTemp, "0.5"}}),
          Step("2", "1", "1", "60")},
         kWorkshopGrid,
         3,
         true,
         ""},
        {"no temperature change",
         {With(Step("1", "1", "1", "60"), {{pcol::MeltCurve, "1"}}), Step("2", "1", "1", "60")},
         kWorkshopValidation,
         0,
         false,
         "Melt Curve step is missing a temperature Increment/Decrement."},
    };
    for (const Case& c : cases) {
        ProtocolSession session;
        ProtocolGridForm form(kLibraryGrid);
        FillGrid(form.grid, c.rows);
        // The document has the same two rows in every case, even where the grid differs, since the
        // flags set below are the part being varied.
        TODocRec doc = testing::DocWithRows({testing::Row(1, 1, 1, 60.0f), testing::Row(2, 1, 1, 60.0f)});
        // Document rows count from 0 and grid rows from 1, so this is the row just after the melt
        // step in grid row 1.
        doc.ThermalRows[1].Flags = static_cast<std::int16_t>(c.laterFlags);
        (c.code == kLibraryValidation ? session.vp : session.ep) = doc;
        std::string message;
        EXPECT_EQ(ValidateMeltCurve(session, 1, form.grid, message, c.code), c.ok) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        // The expected colours hang on the case name, so renaming that case means changing this
        // text as well. Both temperature cells are marked because either one could supply the
        // missing change.
        const bool missing = std::string(c.name) == "no temperature change";
        EXPECT_EQ(Yellow(form.grid, pcol::PlusTemp, 1), missing) << c.name;
        EXPECT_EQ(Yellow(form.grid, pcol::MinusTemp, 1), missing) << c.name;
    }
}

// A row next to a gradient step has to ramp at MAX. ValidateRowRamp corrects the cell and accepts
// the row, while IsRampRateEnabledForThisRow answers whether the rate may be edited and gives its
// reason in the message.
TEST(RampRule, ForcedToMaxNextToGradients) {
    platform::ScopedRecordingUi ui;
    ProtocolSession session;
    auto& g = session.workshop.vaSpreadEdit.grid;
    FillGrid(g, {
                    With(Step("1", "1", "1", "60.0"), {{pcol::Gradient, "1"}, {pcol::Range, "5.0"}}),
                    Step("2", "1", "1", "60.0", "00:30", "MIN"),
                    Step("3", "40", "1", "95.0", "00:30", "1.0"),
                    With(Step("", "", "2", "60.0"), {{pcol::Gradient, "1"}, {pcol::Range, "5.0"}}),
                    Step("4", "1", "1", "60.0", "00:30", "1.0"),
                });
    std::string message;
    // Row 2 directly follows the gradient step in row 1, so its "MIN" is overwritten.
    EXPECT_TRUE(ValidateRowRamp(2, message, g));
    EXPECT_EQ(g.Text(pcol::RampRate, 2), "MAX");
    EXPECT_EQ(message, "Ramp rate forced to MAX to and from a gradient step.");
    message.clear();
    // Row 2 before it is no gradient step. The neighbour that counts is row 4, which runs just
    // before row 3 each time the 40-repeat cycle starts again.
    EXPECT_TRUE(ValidateRowRamp(3, message, g));  // step 1 of a repeated cycle ending in a gradient step
    EXPECT_EQ(g.Text(pcol::RampRate, 3), "MAX");
    EXPECT_FALSE(IsRampRateEnabledForThisRow(4, g, message));
    EXPECT_EQ(message, "Ramp rate to and from a gradient step must be MAX.");
    // Five rows are filled, so 0 and 6 are the nearest numbers outside the range. The message is
    // not cleared between these calls, and the exact comparisons show that each call replaces it.
    EXPECT_FALSE(IsRampRateEnabledForThisRow(0, g, message));
    EXPECT_EQ(message, "Invalid Row number: 0");
    EXPECT_FALSE(IsRampRateEnabledForThisRow(6, g, message));
    EXPECT_EQ(message, "Invalid Row number: 6");
}

// Blank here means holding nothing worth showing, which is judged differently by column. The
// temperature increment of a melt row does not count for PlusTemp, while the "1" in the same row's
// Melt Curve cell does count for its own column.
TEST(ColumnBlank, ByColumn) {
    ProtocolGridForm form(kLibraryGrid);
    auto& g = form.grid;
    FillGrid(g, {Step("1", "1", "1", "60"),
                 With(Step("2", "1", "1", "60"), {{pcol::MeltCurve, "1"}, {pcol::PlusTemp, "0.5"}})});
    EXPECT_TRUE(IsPcolColumnBlank(g, pcol::RampRate));
    EXPECT_TRUE(IsPcolColumnBlank(g, pcol::PlusTemp));  // only the melt row has one
    EXPECT_TRUE(IsPcolColumnBlank(g, pcol::RampTime));
    EXPECT_FALSE(IsPcolColumnBlank(g, pcol::MeltCurve));
    EXPECT_TRUE(IsPcolColumnBlank(g, pcol::Hold));
    // A single ordinary row with a numeric rate is enough to turn the whole column non-blank.
    g.SetText(pcol::RampRate, 1, "2.0");
    g.SetText(pcol::Process, 2, " x ");
    EXPECT_FALSE(IsPcolColumnBlank(g, pcol::RampRate));
    EXPECT_FALSE(IsPcolColumnBlank(g, pcol::Process));
}

// Base 40..100 and span 0..30 in steps of 30, no corrections: limits 40.0..99.0, 1.0..25.0.
class GradientRule : public testing::GradientFolder {
protected:
    // Builds the calibration file from a small base table and reads it into tables_. The loops
    // write a correction pair for rows A to C at three base temperatures, one entry per span, so
    // bases must list three values and spans two. Row C is the front row and alone receives
    // frontCorrections.
    void Load(const std::string& bases, const std::string& spans = "0,30",
              const std::string& frontCorrections = "0,0") {
        auto table = testing::SmallTable();
        table["Span"] = spans;
        table["SpanIncrements"] = "2";
        table["BaseTemp"] = bases;
        for (const char* row : {"A", "B", "C"})
            for (int j = 0; j < 3; ++j)
                table[std::string(row) + std::to_string(j)] =
                    std::string(row) == "C" ? frontCorrections : "0,0";
        WriteIni(table);
        // A fatal assertion inside a helper leaves the helper, not the test that called it; the
        // test is marked failed but runs on.
        ASSERT_EQ(modTOPcolUtils::InitGradientTables(false, tables_), 0);
    }
    // Rewrites row 1 as a gradient step and validates it. It can be called repeatedly on the same
    // form, and also without Load, in which case the rule meets tables that were never filled. The
    // message is passed through without being cleared first.
    bool Check(const char* setpoint, const char* range, std::string& message) {
        session_.gradients = &tables_;
        FillGrid(form_.grid,
                 {With(Step("1", "1", "1", setpoint), {{pcol::Gradient, "1"}, {pcol::Range, range}})});
        return ValidateGradient(session_, 1, message, form_.grid);
    }

    // Declared ahead of session_, which keeps its address: members are destroyed in reverse order,
    // so the tables outlive the session.
    GradientTableSet tables_;
    ProtocolSession session_;
    ProtocolGridForm form_{kLibraryGrid};
    platform::ScopedRecordingUi ui_;
};

// The upper limit of the range depends on the setpoint. At 60.0 it is the table's 25.0, but at
// 90.0 it is 10.0, since the warm end may not pass 100. So 90.0 with 10.0 just fits and 90.0 with
// 15.0 is refused. A bad setpoint marks its own cell and leaves the range unmarked.
TEST_F(GradientRule, SetpointAndRangeLimits) {
    Load("40,70,100");
    struct Case {
        const char* setpoint;
        const char* range;
        bool ok;
        const char* message;
        bool yellowSetpoint, yellowRange;
    } cases[] = {
        {"60.0", "10.0", true, "", false, false},
        {"30.0", "10.0", false, "Invalid Setpoint for gradient step, should be 40.0 .. 99.0.", true, false},
        {"90.0", "15.0", false, "Invalid Range for gradient step, should be 1.0 .. 10.0.", false, true},
        {"90.0", "10.0", true, "", false, false},
        {"60.0", "0.5", false, "Invalid Range for gradient step, should be 1.0 .. 25.0.", false, true},
    };
    // The cases share one form, so a mark left by the previous case has to be gone before the next
    // comparison.
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(Check(c.setpoint, c.range, message), c.ok) << c.setpoint << "/" << c.range;
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(Yellow(form_.grid, pcol::Setpoint, 1), c.yellowSetpoint);
        EXPECT_EQ(Yellow(form_.grid, pcol::Range, 1), c.yellowRange);
    }
    // A row that is not a gradient step passes whatever its setpoint.
    form_.grid.SetText(pcol::Gradient, 1, "0");
    // 10.0 is far below the gradient minimum of 40.0, which shows that the limits apply to
    // gradient steps alone.
    form_.grid.SetText(pcol::Setpoint, 1, "10.0");
    std::string message;
    EXPECT_TRUE(ValidateGradient(session_, 1, message, form_.grid));
}

TEST_F(GradientRule, ASetpointTheCalibrationCannotMeetIsARefusalNotAFault) {
    // The front row runs 1.0 degree warm, so 40.0 there needs a base of 39.0.
    Load("40,70,100", "5,35", "500,500");
    std::string message;
    EXPECT_FALSE(Check("40.0", "10.0", message));
    EXPECT_EQ(message, "Invalid Setpoint for gradient step, should be 40.0 .. 99.0.");
    EXPECT_TRUE(Yellow(form_.grid, pcol::Setpoint, 1));
    EXPECT_TRUE(ui_.ui.boxes.empty());  // no fault box
    // With the front row 1.0 degree warm, 41.0 needs a base of 40.0, the lowest temperature in the
    // table, so it is accepted.
    EXPECT_TRUE(Check("41.0", "10.0", message));
}

// Without usable calibration the step is refused instead of being let through unchecked. An empty
// table set and one with an unsuitable base grid give the same message.
TEST_F(GradientRule, RefusedWhenNoCalibrationCanCheckIt) {
    const char* kRefusal =
        "Unable to check gradient step - the gradient calibration (Gradient.ini) is missing or invalid.";
    {
        // Nothing loaded.
        std::string message;
        // Load has not been called yet, so the session points at a table set with no calibration
        // in it.
        EXPECT_FALSE(Check("60.0", "10.0", message));
        EXPECT_EQ(message, kRefusal);
    }
    // A table whose base grid starts below 40.
    Load("30,60,90");
    std::string message;
    EXPECT_FALSE(Check("60.0", "10.0", message));
    EXPECT_EQ(message, kRefusal);
    // The mark goes on the Gradient cell, because no verdict on the setpoint or range was
    // possible.
    EXPECT_TRUE(Yellow(form_.grid, pcol::Gradient, 1));
}

}  // namespace
}  // namespace protocol

namespace protocol {
namespace {

// Follows the gradient box through filling, selection, an edit that adds a step, and a protocol
// with no gradient. Box entries are numbered from 0 in protocol order, while grid rows count from
// 1 and include the ordinary steps.
TEST_F(GradientRule, GradientBoxFollowsTheProtocol) {
    Load("40,70,100");
    using testing::Row;
    ThermalTableRec g2 = Row(2, 1, 1, 60.0f);
    // This value in BeginCycle is what makes a document row a gradient step; g2 and g4 have it,
    // and the box gets two entries.
    g2.BeginCycle = kGradientBeginCycle;
    g2.TempIncrement = 10.0f;
    ThermalTableRec g4 = Row(4, 1, 2, 50.0f);
    // A later step of a cycle does not repeat the cycle number or the repeat count. The caption
    // still has to read "Cycle 4", so the number comes from the row before it.
    g4.Cycle = kNotGiven16;
    g4.Repeats = kNotGiven16;
    g4.BeginCycle = kGradientBeginCycle;
    g4.TempIncrement = 5.0f;
    const TODocRec doc =
        testing::DocWithRows({Row(1, 1, 1, 95.0f), g2, Row(3, 1, 1, 60.0f), Row(4, 1, 1, 60.0f), g4});
    GradientBox box;
    EXPECT_EQ(DisplayTOGradientBox(doc, box, tables_), 2);
    // Fatal, because the next lines index into the list.
    ASSERT_EQ(box.Data().size(), 2u);
    EXPECT_EQ(box.Data()[0]->Caption(), "Cycle 2\r\nStep 1");
    EXPECT_EQ(box.Data()[1]->Caption(), "Cycle 4\r\nStep 2");
    EXPECT_EQ(box.Selected(), 0);

    ProtocolGridForm form(kLibraryGrid);
    // Grid and box are filled from the same document; the row lookup below relies on the two
    // describing the same steps.
    DisplayTOPcol(doc, form);
    box.SetSelected(1);
    // Entry 1 is step 2 of cycle 4. Cycles 1 to 3 take one row each and cycle 4 takes rows 4 and
    // 5, hence 5.
    EXPECT_EQ(GetSpreadSheetRowSelectedGradient(form.grid, box), 5);
    // Editing a row that is not a gradient step keeps the selection.
    form.grid.SetText(pcol::Setpoint, 3, "65.0");
    UpdateGradientDisplay(box, form.grid, 3, tables_);
    EXPECT_EQ(box.Selected(), 1);
    EXPECT_TRUE(box.Visible());
    // A new gradient step on row 3: the nearest step at or above the row is chosen.
    form.grid.SetText(pcol::Gradient, 3, "1");
    form.grid.SetText(pcol::Range, 3, "5.0");
    UpdateGradientDisplay(box, form.grid, 3, tables_);
    ASSERT_EQ(box.Data().size(), 3u);
    // The index is 1 as before but now means another step: the gradient rows are 2, 3 and 5, so
    // entry 1 has moved from row 5 to the edited row 3. The cycle number checked next tells the
    // two apart.
    EXPECT_EQ(box.Selected(), 1);
    EXPECT_EQ(box.SelectedGradientTemp()->Cycle(), 3);

    // Without gradient steps the box is empty and hidden, and row 1 is answered.
    const TODocRec plain = testing::DocWithRows({Row(1, 1, 1, 95.0f)});
    EXPECT_EQ(DisplayTOGradientBox(plain, box, tables_), 0);
    EXPECT_FALSE(box.HasData());
    // The grid passed here still contains gradient steps, so the answer of 1 follows from the
    // empty box.
    EXPECT_EQ(GetSpreadSheetRowSelectedGradient(form.grid, box), 1);
    ProtocolGridForm plainForm(kLibraryGrid);
    DisplayTOPcol(plain, plainForm);
    // Shown on purpose first, so that the hidden state checked below must come from the update.
    box.SetVisible(true);
    UpdateGradientDisplay(box, plainForm.grid, 1, tables_);
    EXPECT_FALSE(box.Visible());
}

}  // namespace
}  // namespace protocol
