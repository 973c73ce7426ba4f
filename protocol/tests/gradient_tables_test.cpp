/*
 * Runs the start-up load of the gradient tables and the creation of gradient steps from them, and
 * checks what the user sees and what is logged. InitGradientTables fills slot 0 of a
 * GradientTableSet, and CreateGradientTempObject then builds a step from the table in that slot.
 * Load statuses such as 1283 and 1285 go back to the caller and, on request, into a warning box,
 * while a run-time failure goes through the error handler and its log. Creation reports refusals
 * by a null pointer together with rc, without a log line.
 */
#include "protocol/gradient_tables.h"

#include "gradient_fixture.h"

#include "diagnostics_capture.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <cstdio>
#include <vector>

using protocol::GradientTableSet;
using protocol::modTOPcolUtils::CreateGradientTempObject;
using protocol::modTOPcolUtils::InitGradientTables;
using protocol::testing::GradientFolder;
using protocol::testing::SmallTable;

namespace {

// The set starts empty for each test, and the recording UI and the log capture collect boxes and
// log lines in memory for the checks.
class GradientTables : public GradientFolder {
protected:
    GradientTableSet set;
    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
};

TEST_F(GradientTables, StatusesAreShownInAWarningBox) {
    struct Case {
        const char* name;
        bool writeFile;
        std::string revision;
        std::int32_t status;
        const char* text;
    } cases[] = {
        {"missing file", false, "1", 1285, "Gradient.ini file is the wrong version."},
        {"wrong revision", true, "3", 1285, "Gradient.ini file is the wrong version."},
        {"corrupt", true, "1", 1283, "Gradient.ini file is corrupt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ui.boxes.clear();
        // The file of the previous case is removed so that a case sees just what it writes itself.
        // The set is shared across the cases: a table left unloaded by one is loaded again by the
        // next call.
        std::remove(IniPath().c_str());
        if (c.writeFile) {
            auto t = SmallTable();
            // A1 is missing in the wrong-revision case too, yet that case gives 1285: a wrong
            // revision takes precedence over corrupt corrections.
            t.erase("A1");
            WriteIni(t, c.revision);
        }
        EXPECT_EQ(InitGradientTables(false, set), c.status);
        EXPECT_TRUE(ui.ui.boxes.empty());
        EXPECT_EQ(InitGradientTables(true, set), c.status);
        ASSERT_EQ(ui.ui.boxes.size(), 1u);
        EXPECT_EQ(ui.ui.boxes[0].text, c.text);
        EXPECT_EQ(ui.ui.boxes[0].style, platform::mb::OKOnly | platform::mb::Exclamation);
        EXPECT_EQ(ui.ui.boxes[0].title, "Parvex");
        // The slot holds a table object even after a failed load, so a non-null slot does not mean
        // usable data.
        ASSERT_TRUE(set.tables[0]);
        EXPECT_FALSE(set.tables[0]->Loaded());
    }
    EXPECT_TRUE(log.lines.empty());
}

// 40000 does not fit 16 bits, which raises failure 6 during the load instead of returning one of
// the table's own statuses.
TEST_F(GradientTables, RunTimeFailureGoesToTheErrorHandler) {
    auto t = SmallTable();
    t["PlateRows"] = "40000";
    WriteIni(t);
    EXPECT_EQ(InitGradientTables(true, set), 6);
    // Only the error handler's fault box, none of the table's own messages.
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], "InitGradientTables: System Error = 6");
}

TEST_F(GradientTables, LoadsOnceIntoTheSameTable) {
    WriteIni(SmallTable());
    ASSERT_EQ(InitGradientTables(true, set), 0);
    auto first = set.tables[0];
    ASSERT_TRUE(first && first->Loaded());
    // A second call finds the table loaded and keeps the same object, so pointers taken after the
    // first call stay the ones in the set.
    ASSERT_EQ(InitGradientTables(true, set), 0);
    EXPECT_EQ(set.tables[0], first);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(GradientTables, CreateObjectCases) {
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    ASSERT_EQ(InitGradientTables(true, set), 0);

    std::int32_t rc = -1;
    // Kind 0 is the one accepted here; kinds on either side of it give 1281 and no step.
    EXPECT_EQ(CreateGradientTempObject(rc, 50.0f, 10.0f, 1, set), nullptr);
    EXPECT_EQ(rc, 1281);
    EXPECT_EQ(CreateGradientTempObject(rc, 50.0f, 10.0f, -1, set), nullptr);
    EXPECT_EQ(rc, 1281);

    // -1 for base and span asks for the table's smallest values, here base 40 and span 1.
    auto smallest = CreateGradientTempObject(rc, -1.0f, -1.0f, 0, set);
    ASSERT_NE(smallest, nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_FLOAT_EQ(smallest->Span(), 1.0f);
    float front = 0;
    ASSERT_EQ(smallest->RowTemp(-1, front), 0);
    EXPECT_FLOAT_EQ(front, 40.0f);

    auto given = CreateGradientTempObject(rc, 60.0f, 12.0f, 0, set);
    ASSERT_NE(given, nullptr);
    float back = 0;
    ASSERT_EQ(given->RowTemp(0, back), 0);
    EXPECT_FLOAT_EQ(back, 72.0f);

    // Both values are within their own limits, but 95 + 10 = 105 passes the highest temperature,
    // 100.
    EXPECT_EQ(CreateGradientTempObject(rc, 95.0f, 10.0f, 0, set), nullptr);
    EXPECT_EQ(rc, 5);
    EXPECT_TRUE(log.lines.empty());
}

// How the protocol editor checks a gradient row: the smallest step, its last row
// set to the setpoint, then the span limits.
TEST_F(GradientTables, SetpointLimitsTheRange) {
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    ASSERT_EQ(InitGradientTables(false, set), 0);
    std::int32_t rc = -1;
    auto g = CreateGradientTempObject(rc, -1.0f, -1.0f, 0, set);
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->MinBaseTemp(), 40.0f);
    EXPECT_FLOAT_EQ(g->MaxBaseTemp(), 99.0f);
    // Row -1 addresses the last row, the base. At 90 the span may reach 100 - 90 = 10; at 60 the
    // difference is 40 and the fixed limit of 25 applies.
    ASSERT_EQ(g->SetRowTemp(90.0f, -1), 0);
    EXPECT_FLOAT_EQ(g->MinSpan(), 1.0f);
    EXPECT_FLOAT_EQ(g->MaxSpan(), 10.0f);
    ASSERT_EQ(g->SetRowTemp(60.0f, -1), 0);
    EXPECT_FLOAT_EQ(g->MaxSpan(), 25.0f);
}

TEST_F(GradientTables, MinimaBelowTheBaseLimitAreRefused) {
    auto t = SmallTable();
    // The step stays 5, so the table loads. Its smallest base, 30, is then used for the step and
    // refused, because a base below 40 is not accepted.
    t["BaseTemp"] = "30,35,40";
    WriteIni(t);
    ASSERT_EQ(InitGradientTables(false, set), 0);
    std::int32_t rc = -1;
    EXPECT_EQ(CreateGradientTempObject(rc, -1.0f, -1.0f, 0, set), nullptr);
    EXPECT_EQ(rc, 5);
}

TEST_F(GradientTables, NoStepWithoutALoadedTable) {
    std::int32_t rc = -1;
    // Start-up never ran: an empty, unloaded table is put in place.
    EXPECT_EQ(CreateGradientTempObject(rc, 50.0f, 10.0f, 0, set), nullptr);
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(set.tables[0]);
    EXPECT_FALSE(set.tables[0]->Loaded());
    // A failed start-up load: the same.
    EXPECT_EQ(InitGradientTables(false, set), 1285);
    EXPECT_EQ(CreateGradientTempObject(rc, -1.0f, -1.0f, 0, set), nullptr);
    EXPECT_EQ(rc, 0);
}

TEST_F(GradientTables, LookupFailuresPassTheirNumber) {
    // A span beyond the grid (the grid ends at 10) fails the correction lookup.
    WriteIni(SmallTable());
    ASSERT_EQ(InitGradientTables(false, set), 0);
    std::int32_t rc = -1;
    // Span 20 is within 1 to 25 and 45 + 20 stays below 100, so the limits let it pass. The lookup
    // then finds index 200 / 50 = 4, beyond the last index 2, and its 9 comes through in rc.
    EXPECT_EQ(CreateGradientTempObject(rc, 45.0f, 20.0f, 0, set), nullptr);
    EXPECT_EQ(rc, 9);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
