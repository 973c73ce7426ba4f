/*
 * Checks how report fields written between colons are parsed, found, matched to data and replaced,
 * first one step at a time and then as a whole merge. A template goes into a RichTextBox and a
 * CReportTag is attached to it; FindNextTag selects a field and keeps its parsed record, and
 * ReplaceTagWithValue writes over that selection, so a search has to come before a replacement.
 * MergeReportData drives the same engine over a whole template and needs a second box attached as
 * well. Many tests are tables of cases run through one loop.
 */
#include "reports/report_tag.h"

#include "common/failure.h"
#include "platform/vbdate.h"
#include "reports/report_format.h"
#include "reports/report_merge.h"

#include <gtest/gtest.h>

using namespace reports;
using common::ReportDataCollection;
using common::ReportValue;

namespace {

// HasIndex is set only when indexes are given, so rec("S") stands for a field or value without
// dimensions. An index of -1 stands for empty brackets.
ReportTagRec rec(std::string name, std::vector<std::int16_t> index = {}, std::string format = "") {
    ReportTagRec r;
    r.Name = std::move(name);
    if (!index.empty()) {
        r.HasIndex = true;
        r.Index = std::move(index);
    }
    r.Format = std::move(format);
    return r;
}

// The names of every field found from the start, in order.
std::vector<std::string> fieldsIn(const std::string& text, const std::string& prefix = "") {
    RichTextBox box;
    box.SetDocument(RichDoc::FromText(text));
    CReportTag engine;
    engine.Attach(&box, nullptr);
    // A start of -1 carries on from the last match, so the loop below moves through the text and
    // ends at the first search that finds nothing.
    std::vector<std::string> names;
    while (engine.FindNextTag(prefix, -1)) names.push_back(engine.CurrentTag().Name);
    return names;
}

// Merges `data` into a plain-text template and answers the text.
std::string merged(const std::string& text, const ReportDataCollection& data) {
    RichTextBox box, work;
    box.SetDocument(RichDoc::FromText(text));
    CReportTag engine;
    engine.Attach(&box, &work);
    MergeReportData(engine, data);
    return box.Text();
}

}  // namespace

// A body is a name of plain letters and digits, up to two indexes and a quoted format, with no
// spaces between the parts. Empty brackets become -1 and may only come last: Name[0][] parses,
// Name[][2] does not. The format runs to the final quote, so quotes, commas and brackets inside it
// are kept.
TEST(ReportTag, ParsesFieldBodies) {
    struct Case {
        std::string body;
        ReportTagRec expected;
    } cases[] = {
        {"Name", rec("Name")},
        {"Name[3]", rec("Name", {3})},
        {"Name[0][]", rec("Name", {0, -1})},
        {"Names[]", rec("Names", {-1})},
        {"Name,\"0.00\"", rec("Name", {}, "0.00")},
        {"Name[2],\"Long Date\"", rec("Name", {2}, "Long Date")},
        {"Value,\"#,##0\"", rec("Value", {}, "#,##0")},
        {"Q,\"say \"hi\", [ok]\"", rec("Q", {}, "say \"hi\", [ok]")},
        {"30", rec("30")},
        // Not fields: the empty record.
        {"Name ", {}},
        {"Name, \"0.0\"", {}},
        {"Na-me", {}},
        {"Name[1][2][3]", {}},
        {"Name[][2]", {}},
        {"Name[x]", {}},
        {"Name[1]x", {}},
        {"Name,0.0", {}},
        {"Name,\"", {}},
        {"", {}},
        {"[1]", rec("", {1})},  // no name: the search passes it over
        {"N\xE9", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(CReportTag::ParseTag(c.body), c.expected) << c.body;
    EXPECT_EQ(CReportTag::ParseTag("Name[32767]").Index, (std::vector<std::int16_t>{32767}));
    // An index above 32767 raises instead of giving the empty record. The bodies cover the first
    // index, the second, and a number with too many digits for any built-in integer.
    for (std::string body : {"Name[40000]", "Name[1][32768]", "Name[99999999999999999999]"}) {
        try {
            CReportTag::ParseTag(body);
            ADD_FAILURE() << body << " must overflow";
        } catch (const common::Failure& f) {
            EXPECT_EQ(f.number(), 6);
        }
    }
}

// Colons are taken in pairs from the left, and a pair that holds no field is used up. In "Time:
// 10:Name:" the first two colons enclose " 10", which leaves one colon after Name and no field;
// the extra colon in "Time: 10:30 :Name:" restores the pairing. A line break drops an open colon,
// so B is still found after ":A". The prefix ignores case: "Data" also matches data[1].
TEST(ReportTag, FindsFieldsTheWayColonsPairUp) {
    struct Case {
        std::string text;
        std::string prefix;
        std::vector<std::string> expected;
    } cases[] = {
        {"Time: 10:30 :Name:", "", {"Name"}},
        {"Time: 10:Name:", "", {}},
        {"a:b:c:", "", {"b"}},
        {"at 10:30:45 sharp", "", {"30"}},
        {"Ratio::Value", "", {}},
        {"ends with a colon:", "", {}},
        {"x :Name:", "", {"Name"}},
        {":Name : :Na-me: :Name[x]: :Name,0.0: :N[1][2][3]:", "", {}},
        {"one :A\n:B: two", "", {"B"}},
        {":A::B:", "", {"A", "B"}},
        {":Other: :DataSet: :data[1]:", "Data", {"DataSet", "data"}},
    };
    for (const auto& c : cases) EXPECT_EQ(fieldsIn(c.text, c.prefix), c.expected) << c.text;
}

TEST(ReportTag, FailedSearchPutsTheCaretBackAndSelectsTheField) {
    RichTextBox box;
    box.SetDocument(RichDoc::FromText("abc :One: def"));
    CReportTag engine;
    engine.Attach(&box, nullptr);
    ASSERT_TRUE(engine.FindNextTag("", 2));
    EXPECT_EQ(box.SelStart(), 4);
    EXPECT_EQ(box.SelText(), ":One:");
    // The failed search clears the current tag and leaves an empty selection at 4, where the field
    // selected before it began.
    EXPECT_FALSE(engine.FindNextTag("", -1));
    EXPECT_EQ(box.SelStart(), 4);
    EXPECT_EQ(box.SelLength(), 0);
    EXPECT_EQ(engine.CurrentTag(), CReportTag::EmptyTagRec());
    // An index that cannot be held ends the search with the caret at its start.
    box.SetDocument(RichDoc::FromText("abc :Big[40000]: def"));
    EXPECT_THROW(engine.FindNextTag("", 1), common::Failure);
    EXPECT_EQ(box.SelStart(), 1);
    // No box: nothing found.
    CReportTag unattached;
    EXPECT_FALSE(unattached.FindNextTag("", -1));
    EXPECT_FALSE(unattached.ReplaceTagWithValue(ReportValue::Long(1), ""));
}

TEST(ReportTag, ShapesAndFitting) {
    RichTextBox box;
    CReportTag engine;
    engine.Attach(&box, nullptr);
    const ReportValue scalar = ReportValue::Double(1);
    // The bound is the highest index, so this list has places 0 to 4: T[4] fits below and T[5]
    // does not.
    const ReportValue list = ReportValue::Array({4});
    const ReportValue table = ReportValue::Array({2, 9});
    const ReportValue cube = ReportValue::Array({1, 1, 1});
    EXPECT_EQ(CReportTag::GetValueDimensions("T", "f", table), rec("T", {2, 9}, "f"));
    EXPECT_EQ(CReportTag::GetValueDimensions("S", "", scalar), rec("S"));
    EXPECT_EQ(CReportTag::GetValueDimensions("E", "", ReportValue::Array({})), rec("E"));
    // A field fits when its name matches in the same case, it has as many indexes as the value has
    // dimensions, and no index is above its bound. Empty brackets fit any bound. T[3][0] fails
    // against {2, 9} because 3 is above 2.
    struct Case {
        std::string field;
        const ReportValue* value;
        bool fits;
    } cases[] = {
        {":T:", &scalar, true},      {":T[0]:", &scalar, false},   {":T[4]:", &list, true},
        {":T[5]:", &list, false},    {":T[]:", &list, true},       {":T:", &list, false},
        {":T[2][9]:", &table, true}, {":T[3][0]:", &table, false}, {":T[1][]:", &table, true},
        {":T[1]:", &table, false},   {":t:", &scalar, false},      {":T[0][0]:", &cube, false},
    };
    for (const auto& c : cases) {
        box.SetDocument(RichDoc::FromText(c.field));
        ASSERT_TRUE(engine.FindNextTag("", 0)) << c.field;
        EXPECT_EQ(engine.IsTagIndexInRange(CReportTag::GetValueDimensions("T", "", *c.value)), c.fits)
            << c.field;
    }
}

TEST(ReportTag, WritesValuesInTheirFormats) {
    const double march5 = platform::vb::DateSerial({2024, 3, 5, 0, 0, 0});
    struct Case {
        ReportValue value;
        std::string format;
        std::string text;
        bool placed;
    } cases[] = {
        {ReportValue::Double(1234.5), "", "1,234.50", true},
        {ReportValue::Single(1.5f), "", "1.50", true},
        {ReportValue::Integer(-7), "", "-7", true},
        {ReportValue::Long(1234567), "", "1234567", true},
        {ReportValue::Currency(1234.5), "", "$1,234.50", true},
        {ReportValue::Date(march5), "", "Tuesday, March 5, 2024", true},
        {ReportValue::Date(march5), "Short Date", "3/5/2024", true},
        {ReportValue::Boolean(true), "", "True", true},
        {ReportValue::Boolean(true), "Yes/No", "Yes", true},
        {ReportValue::Boolean(false), "On/Off", "Off", true},
        {ReportValue::Double(0.5), "Percent", "50.00%", true},
        {ReportValue::Double(0.953), "#.#%", "95.3%", true},
        {ReportValue::Double(61.25), "#0.0", "61.3", true},
        {ReportValue::Double(3.14159), "0.00E+00", "3.14E+00", true},
        {ReportValue::Text("as typed: 1,5"), "", "as typed: 1,5", true},
        {ReportValue::Text("12.5"), "0.00", "12.50", true},
        {ReportValue::Text("A1"), "!@@@@@", "A1   ", true},
        {ReportValue::Text("A1"), "@@@@@", "   A1", true},
        {ReportValue::Text("toolong"), "@@@", "toolong", true},
        {ReportValue::Text("Ab"), ">", "AB", true},
        {ReportValue{}, "", "?????", false},
        {ReportValue::Null(), "", "?????", false},
        {ReportValue::Error(5), "", "?????", false},
        {ReportValue::Array({2}), "", "?????", false},
        {ReportValue::Object("Form"), "", "?????", false},
    };
    for (const auto& c : cases) {
        RichTextBox box;
        box.SetDocument(RichDoc::FromText("<:F:>"));
        CReportTag engine;
        engine.Attach(&box, nullptr);
        ASSERT_TRUE(engine.FindNextTag("", -1));
        EXPECT_EQ(engine.ReplaceTagWithValue(c.value, c.format), c.placed) << c.text;
        EXPECT_EQ(box.Text(), "<" + c.text + ">");
    }
    // The default table can be changed for a type, and only for a type it holds.
    CReportTag engine;
    EXPECT_TRUE(engine.SetDefaultFormat(ReportValue::Double(0), "0.0"));
    EXPECT_FALSE(engine.SetDefaultFormat(ReportValue::Null(), "0.0"));
    EXPECT_FALSE(engine.HasDefaultFormat(ReportValue::Array({1})));
    EXPECT_TRUE(engine.HasDefaultFormat(ReportValue::Text("")));
    RichTextBox box;
    box.SetDocument(RichDoc::FromText(":F:"));
    engine.Attach(&box, nullptr);  // attaching rebuilds the table
    ASSERT_TRUE(engine.FindNextTag("", -1));
    // The "0.0" set above would give "2.0"; the "2.00" expected below shows that Attach restored
    // the Double default.
    engine.ReplaceTagWithValue(ReportValue::Double(2), "");
    EXPECT_EQ(box.Text(), "2.00");
}

TEST(ReportTag, NothingSelectedWritesNothing) {
    RichTextBox box;
    box.SetDocument(RichDoc::FromText("abc"));
    CReportTag engine;
    engine.Attach(&box, nullptr);
    // No search has run, so no field is selected, and the call must refuse rather than insert the
    // value at the caret.
    EXPECT_FALSE(engine.ReplaceTagWithValue(ReportValue::Long(1), ""));
    EXPECT_EQ(box.Text(), "abc");
}

TEST(ReportTag, PicturesReplaceTheirFieldAndKeepTheLock) {
    auto picture = std::make_shared<common::ReportPicture>();
    picture->png = "not really a png";
    picture->widthPx = 3;
    picture->heightPx = 2;
    RichTextBox box;
    box.SetDocument(RichDoc::FromText("Chart :Chart: end"));
    box.SetLocked(true);
    CReportTag engine;
    engine.Attach(&box, nullptr);
    ASSERT_TRUE(engine.FindNextTag("", -1));
    EXPECT_TRUE(engine.ReplaceTagWithValue(ReportValue::Picture(picture), ""));
    // The picture takes up one character, at index 6 just after "Chart ". The field is replaced
    // although the box is locked, and the lock is still on afterwards.
    EXPECT_EQ(box.Text(), std::string("Chart ") + kObjectChar + " end");
    EXPECT_EQ(box.Document().PictureAt(6), picture);
    EXPECT_TRUE(box.Locked());
}

TEST(ReportMerge, RepeatsLinesPerRowAndNumbersTheOtherFields) {
    ReportDataCollection data;
    data.AddData("Title", ReportValue::Text("Run 7"));
    data.AddData("Names", ReportValue::TextArray({"a", "b", "c"}));
    data.AddData("Other", ReportValue::TextArray({"x", "y", "z"}));
    // Empty brackets repeat their line for each row, together with the blank line after it. Inside
    // the repeated line Names[1] also takes the row's number, so it gives a, b, c in turn; outside
    // it, Names[2] keeps its own index and gives c.
    EXPECT_EQ(merged("Head :Title:\n:Names[]:\t:Other[]:\t:Names[1]:\n\nTail :Names[2]:", data),
              "Head Run 7\na\tx\ta\n\nb\ty\tb\n\nc\tz\tc\n\nTail c");
}

TEST(ReportMerge, TablesFillColumnByRowWithTheirFormats) {
    ReportValue table = ReportValue::Array({1, 2});
    for (int r = 0; r < 3; ++r) {
        table.At(0, r) = ReportValue::Text("A0" + std::to_string(r + 1));
        table.At(1, r) = ReportValue::Double(20.0 + r + 0.25);
    }
    ReportDataCollection data;
    data.AddData("Data", table);
    data.AddData("Count", ReportValue::Integer(3));
    data.AddFormat("Count", "0.0");
    // The first index is the column, the second the row. A format in the field beats the default,
    // so 20.25 is written as 20.3, while Data[1][2] without one gives 22.25. Count takes "0.0"
    // from the collection and becomes 3.0.
    EXPECT_EQ(
        merged(":Count: wells\n:Data[0][]: = :Data[1][],\"0.0\":\nfirst :Data[0][0]:, last :Data[1][2]:",
               data),
        "3.0 wells\nA01 = 20.3\nA02 = 21.3\nA03 = 22.3\nfirst A01, last 22.25");
}

TEST(ReportMerge, MissingDataAndUnfitFieldsStayAsWritten) {
    ReportDataCollection data;
    data.AddData("List", ReportValue::TextArray({"p", "q"}));
    data.AddData("Time", ReportValue::Double(0.5));
    // Each field fails in its own way: no data, an array without an index, an index above the
    // bound of 1, a stray x, a colon inside the format that splits the field in two, and two
    // indexes for one dimension.
    const std::string text = ":Missing: :List: :List[5]: :List[]x :Time,\"nn:ss\": :List[0][]:";
    EXPECT_EQ(merged(text, data), ":Missing: :List: :List[5]: :List[]x :Time,\"nn:ss\": :List[0][]:");
}

TEST(ReportMerge, AnArrayWithoutRowsRemovesItsLine) {
    ReportDataCollection data;
    // An upper bound of -1 means one dimension with no rows. The blank lines after the field's
    // line go with it.
    data.AddData("Rows", ReportValue::Array({-1}));
    EXPECT_EQ(merged("before\n:Rows[]: row\n\n\nafter", data), "before\nafter");
}

TEST(ReportMerge, WrittenValuesAreNeverReadAsTemplateText) {
    ReportDataCollection data;
    data.AddData("Operator", ReportValue::Text("x:Comments:y"));
    data.AddData("Comments", ReportValue::Text("WRONG"));
    data.AddData("Note", ReportValue::Text("a::b ::: c"));
    data.AddData("Ids", ReportValue::TextArray({"p:Comments:q", "::"}));
    // Comments has a value, so a second scan of the written text would put WRONG into the Operator
    // line. Double colons inside values stay as they are, while the template's own "Ratio::Value"
    // shrinks to one colon.
    EXPECT_EQ(merged("By :Operator: (:Note:) Ratio::Value\n:Ids[]:\n", data),
              "By x:Comments:y (a::b ::: c) Ratio:Value\np:Comments:q\n::\n");
}

TEST(ReportMerge, EscapesResolveLeftToRight) {
    ReportDataCollection none;
    struct Case {
        std::string text, expected;
    } cases[] = {{"Ratio::Value", "Ratio:Value"}, {"a:::b", "a::b"}, {"a::::b", "a::b"}, {"::", ":"}};
    // With no data only the escapes act: in "a:::b" the first two colons become one and the third
    // stays, which gives two.
    for (const auto& c : cases) EXPECT_EQ(merged(c.text, none), c.expected) << c.text;
}

TEST(ReportMerge, AnIndexBeyondSixteenBitsEndsTheMergeWithWhatWasDone) {
    ReportDataCollection data;
    data.AddData("A", ReportValue::Text("done"));
    data.AddData("B", ReportValue::Text("never"));
    RichTextBox box, work;
    box.SetDocument(RichDoc::FromText(":A: :X[40000]: :B: x::y"));
    CReportTag engine;
    engine.Attach(&box, &work);
    try {
        MergeReportData(engine, data);
        FAIL() << "the index must overflow";
    } catch (const common::Failure& f) {
        // The merge does not absorb the failure: the caller gets the same number that ParseTag
        // raises for such an index.
        EXPECT_EQ(f.number(), 6);
    }
    // The first pass stopped at the field: nothing written, no escape applied.
    EXPECT_EQ(box.Text(), ":A: :X[40000]: :B: x::y");
}
