// The end-point window's report fields over fixture plates.
#include "common/picture_keys.h"
#include "common/report_data.h"
#include "common/report_utilities.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "endpoint_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace endpoint {
namespace {

using common::ReportDataCollection;
using common::ReportValue;
using common::VarType;
using testing::kNeg;
using testing::kPos;
using testing::kUnk;
using testing::PlateWell;

// Runs the real window over a fixture plate and lets it fill a report collection. One window
// serves all plates of a test, so settings made through it last until the next new file.
class EndPointReportTest : public ::testing::Test {
protected:
    void Open(const std::vector<PlateWell>& wells) {
        plate.Load(wells);
        // The window is loaded once, while the plate can be replaced before it. DataChanged makes
        // UpdateData act and NewOPDLoaded makes it treat the plate as a new file with default
        // settings, so both are set before the call.
        if (!window.IsLoaded()) window.Form_Load(&images);
        window.DataChanged = true;
        window.NewOPDLoaded = true;
        window.UpdateData();
    }
    ReportDataCollection Collect() {
        ReportDataCollection data;
        window.CollectEPAReportData(data);
        return data;
    }
    // Joins message boxes and log lines, since a failure inside the window may show up in either;
    // the tests print this text when an expectation fails.
    std::string Shown() const {
        std::string text;
        for (const auto& box : plate.capture.boxes()) text += box.text + "\n";
        for (const auto& line : plate.capture.sink.lines) text += line + "\n";
        return text;
    }

    // Declared before the window, as the plate is, because the window gets a pointer to it and
    // members are destroyed in reverse order.
    common::PictureKeyList images = [] {
        const std::vector<std::string> keys = common::PictureImageKeys();
        return common::PictureKeyList(std::set<std::string>(keys.begin(), keys.end()));
    }();
    testing::EndPointPlate plate;
    frmEndPointAnalysis window{plate.analyst};
};

std::vector<std::string> Column(const ReportValue& table, std::int32_t column) {
    std::vector<std::string> out;
    // Upper() holds the last index of each dimension, not a count, so the loop includes it. The
    // column is the first index of At.
    for (std::int32_t r = 0; r <= table.Upper()[1]; ++r) out.push_back(table.At(column, r).TextValue());
    return out;
}

// Two positive and two negative controls and four unknowns, brighter than 16-bit
// values; a narrow tolerance leaves the first positive control below its limit.
TEST_F(EndPointReportTest, FieldsInOrderWithAControlOutsideItsLimit) {
    Open({{0, kPos, 40000.0, "P1"},
          {1, kPos, 42000.0, "P2"},
          {2, kNeg, 1000.0, "N1"},
          {3, kNeg, 1200.0, "N2"},
          {4, kUnk, 41500.0, "U1"},
          {5, kUnk, 1100.0, "U2"},
          {6, kUnk, 20000.0, "U3"},
          {9, kUnk, 36000.0, "U4"}});
    window.Calculator().SetToleranceCalculationMethod(kToleranceRFUs);
    // Set after opening, because a new file brings its own default tolerance. The positive limit
    // becomes 41000 - 500 = 40500, which leaves P1 at 40000 outside; the negative limit is 1100 +
    // 500 = 1600, and both negatives stay within it.
    window.Calculator().SetToleranceSetting(500.0);
    const ReportDataCollection data = Collect();
    // The order of the keys is part of the check. The collection adds the ".data" ending itself.
    EXPECT_EQ(data.Keys(),
              (std::vector<std::string>{
                  "EPANumOfCycles.data", "EPARanks.data", "EPALowestRFUValue.data", "EPAHighestRFUValue.data",
                  "EPAToleranceMethod.data", "EPAToleranceMode.data", "EPAToleranceValue.data",
                  "EPARange.data", "EPAAvgRFUPosControl.data", "EPAPosToleranceValue.data",
                  "EPAAvgRFUNegControl.data", "EPANegToleranceValue.data", "Heading2.data", "Data.data",
                  "SortBy.data", "UnkHeading.data", "OutliersCount.data", "UnkData.data"}))
        << Shown();
    EXPECT_TRUE(plate.capture.boxes().empty()) << Shown();
    struct Field {
        const char* key;
        double value;
    } numbers[] = {{"EPANumOfCycles.data", 5},
                   {"EPARanks.data", 10},
                   {"EPALowestRFUValue.data", 1000},
                   {"EPAHighestRFUValue.data", 42000},
                   {"EPARange.data", 40000},
                   {"EPAAvgRFUPosControl.data", 41000},
                   {"EPAPosToleranceValue.data", 40500},
                   {"EPAAvgRFUNegControl.data", 1100},
                   {"EPANegToleranceValue.data", 1600}};
    // The range is the positive mean minus the lowest well, 41000 - 1000, and not the 41000
    // between the highest and the lowest well.
    for (const Field& f : numbers) EXPECT_EQ(data.Item(f.key).Number(), f.value) << f.key;
    EXPECT_EQ(data.Item("EPAToleranceMethod.data").TextValue(), "Positives");
    EXPECT_EQ(data.Item("EPAToleranceMode.data").TextValue(), "RFUs");
    // The report's text has two blanks before the bracket, where the window's own label has one.
    EXPECT_EQ(data.Item("EPAToleranceValue.data").TextValue(), "Set Tolerance  (500)");

    const ReportValue& heading = data.Item("Heading2.data");
    // These are last indexes: seven columns and two heading lines.
    ASSERT_EQ(heading.Upper(), (std::vector<std::int32_t>{6, 1}));
    EXPECT_EQ(heading.At(3, 0).TextValue() + "/" + heading.At(3, 1).TextValue(), "Define/Controls");
    EXPECT_EQ(heading.At(6, 1).TextValue(), "");
    const ReportValue& table = data.Item("Data.data");
    ASSERT_EQ(table.Upper(), (std::vector<std::int32_t>{6, 7}));
    // Well names are padded to two digits here, unlike those of the sheet and of the outlier table
    // below.
    EXPECT_EQ(Column(table, 0),
              (std::vector<std::string>{"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A10"}));
    EXPECT_EQ(table.At(1, 0).TextValue(), "Positive");
    // End RFUs keep the sheet's whole number.
    EXPECT_EQ(table.At(2, 7).Type(), VarType::Long);
    EXPECT_EQ(table.At(2, 7).Number(), 36000);
    EXPECT_EQ(table.At(3, 2).TextValue(), "(-) Negative");
    EXPECT_EQ(table.At(6, 4).TextValue(), "U1");
    EXPECT_EQ(data.Item("SortBy.data").At(5).TextValue(), "Unknowns Ranking");

    const ReportValue& unkHeading = data.Item("UnkHeading.data");
    EXPECT_EQ(Column(unkHeading, 0), (std::vector<std::string>{"Well", "ID"}));
    EXPECT_EQ(Column(unkHeading, 1), (std::vector<std::string>{"End", "RFUs"}));
    // The outlier keeps the sheet's well name; an empty row closes the table.
    const ReportValue& outliers = data.Item("UnkData.data");
    // P1 is listed because its 40000 lies below the limit of 40500.
    EXPECT_EQ(Column(outliers, 0), (std::vector<std::string>{"A1", ""}));
    EXPECT_EQ(Column(outliers, 1), (std::vector<std::string>{"40000", ""}));
    // The count is a text when there are outliers and the number 0 when there are none.
    EXPECT_EQ(data.Item("OutliersCount.data").Type(), VarType::String);
}

// The report's table keeps the sheet's numbers: sorted by End RFUs or by rank, as the
// report control sorts it, 943 comes before 1128 and rank 9 before rank 10; the
// controls' blank ranks follow the numbers.
TEST_F(EndPointReportTest, EndRFUsAndRanksSortAsNumbers) {
    Open({{0, kPos, 2795.0, "P"},
          {1, kNeg, 30.0, "N"},
          {2, kUnk, 1128.0, "U1"},
          {3, kUnk, 943.0, "U2"},
          {4, kUnk, 2790.0, "U3"},
          {5, kUnk, 958.0, "U4"},
          {6, kUnk, 2400.0, "U5"}});
    // The ranks exist only after an analysis; without it the sorting cases for column 5 would
    // compare blanks.
    window.EndPointAnalyzeClick();
    ASSERT_TRUE(window.NowShowingAnalysis()) << Shown();
    const ReportDataCollection data = Collect();
    struct Case {
        std::int32_t column;
        bool ascending;
        std::vector<std::string> wells;
    } cases[] = {
        {2, true, {"A02", "A04", "A06", "A03", "A07", "A05", "A01"}},
        {2, false, {"A01", "A05", "A07", "A03", "A06", "A04", "A02"}},
        // Ranks 4, 4, 10, 4 and 9 of the unknowns; the two controls have none.
        {5, true, {"A03", "A04", "A06", "A07", "A05", "A01", "A02"}},
        {5, false, {"A01", "A02", "A05", "A07", "A03", "A04", "A06"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + (c.ascending ? " ascending" : " descending"));
        // Sorting works in place, so each case starts from a fresh copy in well order. Wells of
        // equal rank keep that order in both directions: A03, A04 and A06 share rank 4.
        ReportValue table = data.Item("Data.data");
        common::modReportUtilities::SortArrayByColumn(table, c.column, c.ascending, true);
        EXPECT_EQ(Column(table, 0), c.wells);
    }
    const ReportValue& table = data.Item("Data.data");
    // Rows count from 0, so row 4 is A05 with the rank 10. As texts, "10" would sort before "9".
    EXPECT_EQ(table.At(5, 4).Type(), VarType::Long);
    EXPECT_EQ(table.At(5, 4).Number(), 10);
    EXPECT_EQ(table.At(2, 3).Type(), VarType::Long);
    EXPECT_EQ(table.At(2, 3).Number(), 943);
    // A control's missing rank is an empty text and not 0, which would sort among the numbers.
    EXPECT_EQ(table.At(5, 0).Type(), VarType::String);
    EXPECT_EQ(table.At(5, 0).TextValue(), "");
}

TEST_F(EndPointReportTest, ToleranceTextsByMethod) {
    struct Case {
        std::int32_t method;
        std::string mode, value;
    } cases[] = {
        {kToleranceRFUs, "RFUs", "Set Tolerance  (10)"},
        {kTolerancePercentOfRange, "Percent of Range (10.0%)", "Calculated Tolerance  (25)"},
        {kToleranceStdDeviations, "", ""},
    };
    // Positive control 260 over the lowest well 10: a control range of 250.
    Open({{0, kPos, 260.0}, {1, kNeg, 10.0}, {2, kUnk, 100.0}});
    for (const Case& c : cases) {
        window.Calculator().SetToleranceCalculationMethod(c.method);
        // The setting follows the method, so the same 10 is read in the unit of each case: 10
        // RFUs, or 10 % of 250, which is 25.
        window.Calculator().SetToleranceSetting(10.0);
        const ReportDataCollection data = Collect();
        EXPECT_EQ(data.Item("EPARange.data").Number(), 250);
        // The method by standard deviations adds neither the mode nor the value field, hence 16
        // fields instead of 18.
        if (c.mode.empty()) {
            EXPECT_FALSE(data.Contains("EPAToleranceMode.data"));
            EXPECT_FALSE(data.Contains("EPAToleranceValue.data"));
            EXPECT_EQ(data.Count(), 16u);
        } else {
            EXPECT_EQ(data.Item("EPAToleranceMode.data").TextValue(), c.mode);
            EXPECT_EQ(data.Item("EPAToleranceValue.data").TextValue(), c.value);
            EXPECT_EQ(data.Count(), 18u);
        }
    }
}

TEST_F(EndPointReportTest, RoundingHalvesToEvenAndNoNegativeControlsOrOutliers) {
    Open({{0, kPos, 13.5, "P"}, {1, kUnk, 12.5, "   "}, {2, kUnk, 13.0, "U"}});
    // Only the flag is set, without its click handler; the report takes its text for the ranks
    // from the flag.
    window.chkbxSortDataByCall = true;
    const ReportDataCollection data = Collect();
    EXPECT_EQ(data.Item("EPARanks.data").TextValue(), "Data Sorted by Call");
    // 12.5 becomes 12 and 13.5 becomes 14. Rounding halves up would give 13 for the first.
    EXPECT_EQ(data.Item("EPALowestRFUValue.data").Number(), 12);
    EXPECT_EQ(data.Item("EPAHighestRFUValue.data").Number(), 14);
    // Without negative controls both fields are still present but hold an empty text, so a missing
    // mean cannot be taken for a mean of 0.
    for (const char* key : {"EPAAvgRFUNegControl.data", "EPANegToleranceValue.data"}) {
        EXPECT_EQ(data.Item(key).Type(), VarType::String) << key;
        EXPECT_EQ(data.Item(key).TextValue(), "") << key;
    }
    // A cell of blanks is an empty text.
    EXPECT_EQ(data.Item("Data.data").At(6, 1).TextValue(), "");
    const ReportValue& unkHeading = data.Item("UnkHeading.data");
    EXPECT_EQ(Column(unkHeading, 0), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Column(unkHeading, 1), (std::vector<std::string>{"", ""}));
    // Two columns and one row: the closing empty row is there even without outliers.
    EXPECT_EQ(data.Item("UnkData.data").Upper(), (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(data.Item("OutliersCount.data").Type(), VarType::Integer);
    EXPECT_EQ(data.Item("OutliersCount.data").Number(), 0);
}

TEST_F(EndPointReportTest, AKeyAlreadyPresentStopsTheFieldsWithAReport) {
    Open({{0, kPos, 260.0}, {1, kNeg, 10.0}, {2, kUnk, 100.0}});
    ReportDataCollection data;
    // Takes the key of a field from the middle of the report before the window fills it.
    data.AddData("EPARange", ReportValue::Text("earlier"));
    window.CollectEPAReportData(data);
    // Fields added before the clash stay, the earlier value is not overwritten, and nothing after
    // it is added. The caller gets a partial report and no exception; the failure is found in the
    // boxes or the log.
    EXPECT_TRUE(data.Contains("EPAToleranceMethod.data"));
    EXPECT_EQ(data.Item("EPARange.data").TextValue(), "earlier");
    EXPECT_FALSE(data.Contains("EPAAvgRFUPosControl.data"));
    EXPECT_FALSE(data.Contains("Data.data"));
    EXPECT_NE(Shown().find("CollectEPAReportData"), std::string::npos) << Shown();
}

}  // namespace
}  // namespace endpoint
