/*
 * Checks the report layer's variant values: a keyed collection, bounds-checked arrays, character
 * filtering, two sorts and folder creation. The sort tests share helpers that build arrays from
 * plain C++ values and turn the sorted result back into vectors, so a whole outcome is compared in
 * one step. Both sorts work in place and return an index of old positions, which is why the tests
 * check the array and the index separately. Errors arrive as a thrown Failure, and where its
 * number matters the test catches it and compares the number.
 */
#include "common/report_data.h"
#include "common/failure.h"
#include "common/report_utilities.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace common;
using namespace common::modReportUtilities;

namespace {

// Takes the vector by value and moves it on, so a caller that still needs its own copy, such as
// the long-list test, can pass an lvalue and keep it.
ReportValue list(std::vector<ReportValue> values) {
    return ReportValue::ValueArray(std::move(values));
}

// Renders a one-dimensional array for comparison. Strings pass through, Null becomes "null", and
// everything else goes through Number() and is cut to a whole number, so Double(1) and Long(1)
// both read "1".
std::vector<std::string> texts(const ReportValue& array) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i <= array.Upper()[0]; ++i) {
        const ReportValue& v = array.At(i);
        out.push_back(v.Type() == VarType::String ? v.TextValue()
                      : v.Type() == VarType::Null ? "null"
                                                  : std::to_string(static_cast<int>(v.Number())));
    }
    return out;
}

// A table (column, row) of whole numbers given row by row.
ReportValue table(const std::vector<std::vector<int>>& rows) {
    // Bounds are inclusive upper indexes, hence the minus one: {{2, 1}} gives bounds {1, 0}, two
    // columns by one row. The width comes from rows[0], so there must be at least one row, and a
    // longer later row would index past the bound.
    ReportValue t = ReportValue::Array(
        {static_cast<std::int32_t>(rows[0].size()) - 1, static_cast<std::int32_t>(rows.size()) - 1});
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            t.At(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r)) = ReportValue::Long(rows[r][c]);
    return t;
}

// Inverse of table(): the array is indexed column first, while the result is grouped by row.
std::vector<std::vector<int>> rowsOf(const ReportValue& t) {
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(t.Upper()[1] + 1));
    for (std::int32_t r = 0; r <= t.Upper()[1]; ++r)
        for (std::int32_t c = 0; c <= t.Upper()[0]; ++c)
            rows[static_cast<std::size_t>(r)].push_back(static_cast<int>(t.At(c, r).Number()));
    return rows;
}

}  // namespace

TEST(ReportDataCollection, KeysIgnoreCaseAndAreAddedOnce) {
    ReportDataCollection c;
    EXPECT_EQ(c.AddData("Operator", ReportValue::Text("Ann")), 0);
    EXPECT_EQ(c.AddFormat("ThisDate", "Long Date"), 0);
    EXPECT_TRUE(c.Contains("operator.DATA"));
    EXPECT_EQ(c.Item("OPERATOR.data").TextValue(), "Ann");
    EXPECT_EQ(c.Item("thisdate.format").TextValue(), "Long Date");
    // A key that differs only in case is a duplicate. Add reports it by status instead of
    // throwing, and both the stored value and the first spelling of the key survive.
    EXPECT_EQ(c.Add("OPERATOR.Data", ReportValue::Text("Bob")), ReportDataCollection::kDuplicateKey);
    EXPECT_EQ(c.Item("Operator.data").TextValue(), "Ann");
    EXPECT_EQ(c.Keys(), (std::vector<std::string>{"Operator.data", "ThisDate.format"}));
    // Unlike a duplicate, a missing key throws, and its number must be 5. FAIL() covers the case
    // where nothing is thrown.
    try {
        c.Item("Missing.data");
        FAIL() << "a missing key must raise";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), 5);
    }
    EXPECT_TRUE(CollectionKeyExists(&c, "operator.data"));
    EXPECT_FALSE(CollectionKeyExists(&c, "Operator.format"));
    // A null collection counts as holding no keys rather than being an error.
    EXPECT_FALSE(CollectionKeyExists(nullptr, "Operator.data"));
}

TEST(ReportValue, ArraysCheckTheirIndexes) {
    // Bounds {3, 6} mean indexes 0 to 3 and 0 to 6, so (3, 6) is the last element and not one past
    // it.
    ReportValue t = ReportValue::Array({3, 6});
    EXPECT_EQ(GetArrayDimensionCount(t), 2);
    EXPECT_EQ(GetArrayDimensionCount(ReportValue::Double(4)), 0);
    // An array made without bounds reports no dimensions, the same answer as a scalar.
    EXPECT_EQ(GetArrayDimensionCount(ReportValue::Array({})), 0);
    EXPECT_EQ(GetArrayDimensionCount(ReportValue::Array({1, 1, 1})), 3);
    t.At(3, 6) = ReportValue::Text("last");
    t.At(0, 1) = ReportValue::Long(7);
    EXPECT_EQ(t.At(3, 6).TextValue(), "last");
    EXPECT_EQ(t.At(0, 1).Number(), 7);
    // An element nobody has assigned reads as Empty, not as zero or an empty text.
    EXPECT_EQ(t.At(1, 1).Type(), VarType::Empty);
    // One past each upper bound, then a negative index; all three must raise Failure 9.
    for (auto [c, r] : std::vector<std::pair<int, int>>{{4, 0}, {0, 7}, {-1, 0}}) {
        try {
            t.At(c, r);
            ADD_FAILURE() << c << "," << r;
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), 9);
        }
    }
    EXPECT_THROW(t.At(1), Failure);  // one index into a table
}

TEST(ReportUtilities, FilterCharsIgnoresCase) {
    // The last argument picks the direction: false keeps just the listed characters, true removes
    // them. Case is ignored for matching only, so the B that is kept stays upper case.
    EXPECT_EQ(FilterChars("a B c", "abc", false), "aBc");
    EXPECT_EQ(FilterChars("a B c", "abc", true), "  ");
    // With an empty list there is nothing to keep, or nothing to remove, so the two directions
    // give opposite extremes.
    EXPECT_EQ(FilterChars("abc", "", false), "");
    EXPECT_EQ(FilterChars("abc", "", true), "abc");
    EXPECT_EQ(FilterChars(":Name[1]:", ":", true), "Name[1]");
    EXPECT_EQ(FilterChars("\xC9t\xE9", "\xE9", false), "\xC9\xE9");  // accented letters fold too
}

TEST(ReportUtilities, ExchangeSortIsStableAndIgnoresCase) {
    ReportValue v = list(
        {ReportValue::Text("b"), ReportValue::Text("A"), ReportValue::Text("a"), ReportValue::Text("B")});
    // Equal texts keep their input order: "A" stood before "a", and "b" before "B". The index
    // gives the old position of each sorted element, so "A" came from 1, "a" from 2, "b" from 0
    // and "B" from 3.
    auto idx = BubbleSortIndex(v, true);
    EXPECT_EQ(texts(v), (std::vector<std::string>{"A", "a", "b", "B"}));
    EXPECT_EQ(idx, (std::vector<std::int32_t>{1, 2, 0, 3}));

    ReportValue d = list(
        {ReportValue::Text("b"), ReportValue::Text("A"), ReportValue::Text("a"), ReportValue::Text("B")});
    // Descending order is stable too, so it is not the ascending result reversed: "b" still comes
    // before "B", and "A" before "a".
    idx = BubbleSortIndex(d, false);
    EXPECT_EQ(texts(d), (std::vector<std::string>{"b", "B", "A", "a"}));
    EXPECT_EQ(idx, (std::vector<std::int32_t>{0, 3, 1, 2}));
}

TEST(ReportUtilities, SortsRankNumbersBelowTexts) {
    // Both sorts run in both directions over a mix of Long, Double and String. The numbers compare
    // by value across their types, and any text ranks above them.
    struct Case {
        bool stable;
        bool ascending;
        std::vector<std::string> expected;
    } cases[] = {
        {true, true, {"1", "3", "x"}},
        {false, true, {"1", "3", "x"}},
        {true, false, {"x", "3", "1"}},
        {false, false, {"x", "3", "1"}},
    };
    for (const auto& c : cases) {
        ReportValue v = list({ReportValue::Long(3), ReportValue::Text("x"), ReportValue::Double(1)});
        if (c.stable)
            BubbleSortIndex(v, c.ascending);
        else
            ShellSortIndex(v, c.ascending);
        EXPECT_EQ(texts(v), c.expected) << c.stable << c.ascending;
    }
}

TEST(ReportUtilities, ShellSortOrdersLongListsAndReturnsWherEachCameFrom) {
    std::vector<ReportValue> values;
    // 37 and 50 share no factor, so the values are 0 to 49, each once and scrambled. Without ties,
    // a sort that is not stable still has exactly one right answer.
    for (int i = 0; i < 50; ++i) values.push_back(ReportValue::Long((i * 37) % 50));
    ReportValue v = list(values);
    auto idx = ShellSortIndex(v, true);
    for (std::int32_t k = 0; k < 50; ++k) {
        EXPECT_EQ(v.At(k).Number(), k);
        // The unsorted vector is still intact here, so idx[k] can be followed back to the place
        // the element at k came from.
        EXPECT_EQ(values[static_cast<std::size_t>(idx[static_cast<std::size_t>(k)])].Number(), k);
    }
}

TEST(ReportUtilities, EmptyAndNullInSorts) {
    // Empty counts as 0 beside numbers and as "" beside texts.
    ReportValue v = list({ReportValue::Long(2), ReportValue{}, ReportValue::Long(-1)});
    // With Empty as 0 the order is -1, Empty, 2. The element is moved as it is and not turned into
    // a number, so its type is still Empty afterwards.
    BubbleSortIndex(v, true);
    EXPECT_EQ(v.At(0).Number(), -1);
    EXPECT_EQ(v.At(1).Type(), VarType::Empty);
    // Null compares with nothing, so the exchange sort never moves it or its neighbours.
    ReportValue n = list({ReportValue::Long(2), ReportValue::Null(), ReportValue::Long(1)});
    BubbleSortIndex(n, true);
    EXPECT_EQ(texts(n), (std::vector<std::string>{"2", "null", "1"}));
    // An object cannot be compared.
    ReportValue o = list({ReportValue::Long(2), ReportValue::Object("Form")});
    // Unlike Null, which is tolerated, an object stops the sort with Failure 13.
    try {
        BubbleSortIndex(o, true);
        FAIL() << "an object in a sorted list must raise";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), 13);
    }
    // Not one-dimensional: nothing sorted, no index.
    ReportValue t = table({{2, 1}});
    // An empty index is the only signal that nothing was sorted; neither a table nor a scalar
    // raises.
    EXPECT_TRUE(BubbleSortIndex(t, true).empty());
    EXPECT_TRUE(ShellSortIndex(t, true).empty());
    ReportValue scalar = ReportValue::Long(1);
    EXPECT_TRUE(ShellSortIndex(scalar, true).empty());
}

TEST(ReportUtilities, TableSortMovesWholeRows) {
    // Columns 0 and 2 label each row, so a row torn apart by the sort would show at once. Column 1
    // holds 2 twice, in rows 10 and 12, to expose any loss of stability.
    const std::vector<std::vector<int>> rows = {{10, 2, 100}, {11, 5, 101}, {12, 2, 102}, {13, 9, 103}};
    struct Case {
        std::int32_t column;
        bool ascending;
        bool stable;
        std::vector<std::vector<int>> expected;
    } cases[] = {
        {1, false, true, {{13, 9, 103}, {11, 5, 101}, {10, 2, 100}, {12, 2, 102}}},
        {1, true, true, {{10, 2, 100}, {12, 2, 102}, {11, 5, 101}, {13, 9, 103}}},
        {0, false, false, {{13, 9, 103}, {12, 2, 102}, {11, 5, 101}, {10, 2, 100}}},
        {-1, true, true, rows},
        {3, true, true, rows},
    };
    // Rows 10 and 12 tie on column 1 and stay in that order in both directions. The unstable sort
    // is run on column 0, where no values tie. Columns -1 and 3 lie outside 0 to 2 and leave the
    // table untouched.
    for (const auto& c : cases) {
        ReportValue t = table(rows);
        SortArrayByColumn(t, c.column, c.ascending, c.stable);
        EXPECT_EQ(rowsOf(t), c.expected) << "column " << c.column;
    }
    ReportValue one = list({ReportValue::Long(3), ReportValue::Long(1), ReportValue::Long(2)});
    // A one-dimensional array is sorted by its own elements, so the column argument, here 7, has
    // no effect.
    SortArrayByColumn(one, 7, false, true);
    EXPECT_EQ(texts(one), (std::vector<std::string>{"3", "2", "1"}));
}

TEST(ReportUtilities, CreateFolderPathMakesEveryMissingLevel) {
    platform::testing::TempFolder dir;
    // None of the three levels exists yet, so a call that created just the last one would fail.
    std::string deep = dir.file("a/b/c");
    CreateFolderPath(deep);
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    CreateFolderPath(deep);  // existing: nothing to do
    // An empty path must return without raising.
    CreateFolderPath("");
    // A level that is a file cannot hold folders.
    std::filesystem::create_directories(dir.file("x"));
    {
        // Puts a plain file where the path below needs a folder.
        std::FILE* f = std::fopen(dir.file("x/file").c_str(), "w");
        std::fclose(f);
    }
    try {
        CreateFolderPath(dir.file("x/file/sub"));
        FAIL() << "a folder below a file must fail";
    } catch (const Failure& f) {
        // Either number is accepted for the blocked path.
        EXPECT_TRUE(f.number() == 75 || f.number() == 76) << f.number();
    }
}
