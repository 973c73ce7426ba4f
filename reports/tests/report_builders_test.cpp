/*
 * Checks how well names and three-column well lists turn into text, down to a list shorter than
 * its stated count. Plate setup records are built by hand, the formatter fills a table from them,
 * and a shared helper turns that table into nested vectors so that it is compared whole, blank
 * cells included.
 */
#include "reports/report_builders.h"

#include "diagnostics_capture.h"
#include "platform/ui_service.h"

#include <gtest/gtest.h>

using namespace reports::modReport;
using common::ReportValue;

namespace {

platesetup::WellInfoRec well(std::int16_t index, const std::string& id, std::int32_t dye = 1) {
    platesetup::WellInfoRec w;
    w.WellIndex = index;
    w.SampleCount = 1;
    w.Samples[0].SampleId = id;
    w.Samples[0].PSCDyeCode = dye;
    return w;
}

// Bounds are inclusive and ordered column first, so Upper()[0] is the last column; the copy is
// turned round to read row by row.
std::vector<std::vector<std::string>> rows(const ReportValue& t) {
    std::vector<std::vector<std::string>> out;
    for (std::int32_t r = 0; r <= t.Upper()[1]; ++r) {
        out.emplace_back();
        for (std::int32_t c = 0; c <= t.Upper()[0]; ++c) out.back().push_back(t.At(c, r).TextValue());
    }
    return out;
}

}  // namespace

TEST(ReportBuilders, TwoDigitWellNames) {
    struct Case {
        std::string name, shown;
    } cases[] = {{"A1", "A01"}, {"H9", "H09"}, {"A12", "A12"}, {"H10", "H10"},
                 {"", ""},      {"11", "11"},  {"a1", "a1"}};
    for (const auto& c : cases) EXPECT_EQ(TwoDigitWellName(c.name), c.shown) << c.name;
}

TEST(ReportBuilders, WellListsFillThreeToARow) {
    // Indexes run along rows of twelve: 13 / 12 = 1 and 13 % 12 = 1 give B02. Well 95 has dye 2
    // while the lists ask for 1, so its identifier is not shown.
    const std::vector<platesetup::WellInfoRec> info = {well(0, " Std 1 "), well(1, ""), well(13, "NTC"),
                                                       well(95, "other dye", 2)};
    struct Case {
        std::int16_t count;
        std::vector<std::int16_t> wells;
        std::vector<std::vector<std::string>> expected;
    } cases[] = {
        {0, {}, {{"", "", ""}}},
        {3, {0, 1, 13}, {{"A01: Std 1", "A02: <no identifier>", "B02: NTC"}, {"", "", ""}}},
        {4,
         {13, 0, 1, 95},
         {{"B02: NTC", "A01: Std 1", "A02: <no identifier>"}, {"H12: <no identifier>", "", ""}}},
        {1, {40}, {{"D05: <no identifier>", "", ""}}},  // not in the plate setup
    };
    // Rows number count / 3 + 1, so three wells still leave a blank second row.
    for (const auto& c : cases) {
        ReportValue table;
        FormatWellList(table, c.count, c.wells, 1, info);
        EXPECT_EQ(rows(table), c.expected) << c.count;
    }
}

TEST(ReportBuilders, AWellListFailureKeepsTheCellsFilled) {
    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    ReportValue table;
    // Two wells counted, one given.
    FormatWellList(table, 2, {0}, 1, {well(0, "Std 1")});
    EXPECT_EQ(rows(table), (std::vector<std::vector<std::string>>{{"A01: Std 1", "", ""}}));
    // Stops here on an empty log, before lines[0] is read.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines[0].find("FormatWellList"), std::string::npos);
}
