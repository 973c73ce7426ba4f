/*
 * Provides report helpers that filter text, inspect values, sort arrays and create folders. The
 * two index sorts reorder a one-dimensional array in place and return where each element came
 * from. SortArrayByColumn runs one of them on a copy of the key column and uses the returned index
 * to move the other columns along. Ordering rests on VarLess and VarGreater, so their rules for
 * mixed types and Null apply here.
 */
#include "common/report_utilities.h"

#include "common/failure.h"
#include "common/wells.h"
#include "platform/files.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace common::modReportUtilities {

// Keeps the characters found in charSet, or with exclude those not found. "A-01" with the set
// "0123456789" gives "01", or "A-" when excluding. Matching ignores case, but kept characters
// retain theirs. An empty set keeps nothing, or everything when excluding.
std::string FilterChars(const std::string& text, const std::string& charSet, bool exclude) {
    std::string set = FoldCase(charSet);
    std::string out;
    for (char c : text) {
        bool member = set.find(FoldCase(std::string(1, c))) != std::string::npos;
        if (member != exclude) out.push_back(c);
    }
    return out;
}

bool CollectionKeyExists(const ReportDataCollection* collection, const std::string& key) {
    return collection != nullptr && collection->Contains(key);
}

std::int16_t GetArrayDimensionCount(const ReportValue& value) {
    return value.IsArray() ? static_cast<std::int16_t>(value.Dimensions()) : 0;
}

namespace {

bool oneDimensional(const ReportValue& values) {
    return values.IsArray() && values.Dimensions() == 1;
}

std::vector<std::int32_t> identity(const ReportValue& values) {
    std::vector<std::int32_t> idx(static_cast<std::size_t>(values.Upper()[0] + 1));
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<std::int32_t>(i);
    return idx;
}

// The exchange sort orders by this key: in descending order "less" is "greater", so
// equal elements (and Null, which compares with nothing) never swap.
struct SortKey {
    // Borrowed from the entry being sorted, so the key must not outlive that entry.
    const ReportValue* value;
    bool ascending;
    bool operator<(const SortKey& other) const {
        return ascending ? VarLess(*value, *other.value) : VarGreater(*value, *other.value);
    }
};

}  // namespace

// Element k of the result is the original position of the value now at k: sorting 30, 10, 20
// upward returns 1, 2, 0. Anything but a one-dimensional array is left alone and gives an empty
// result.
std::vector<std::int32_t> ShellSortIndex(ReportValue& values, bool ascending) {
    if (!oneDimensional(values)) return {};
    std::vector<std::int32_t> idx = identity(values);
    const std::int32_t n = values.Upper()[0] + 1;
    if (n < 2) return idx;
    // The gap grows through 1, 4, 13, 40 until it exceeds n, and the loop then divides before use.
    // Ten elements stop at 13 and are sorted with gaps 4 and 1.
    std::int32_t gap = 1;
    while (gap <= n) gap = 3 * gap + 1;
    do {
        gap /= 3;
        for (std::int32_t i = gap; i < n; ++i) {
            ReportValue t = values.At(i);
            std::int32_t ti = idx[static_cast<std::size_t>(i)];
            std::int32_t j = i;
            // Descending order shifts whatever is not greater than t, equal elements included, so
            // two equal values swap places. Callers that need ties kept in order must use
            // BubbleSortIndex.
            while (j - gap >= 0 && VarGreater(values.At(j - gap), t) == ascending) {
                values.At(j) = values.At(j - gap);
                idx[static_cast<std::size_t>(j)] = idx[static_cast<std::size_t>(j - gap)];
                j -= gap;
            }
            values.At(j) = std::move(t);
            idx[static_cast<std::size_t>(j)] = ti;
        }
    } while (gap > 1);
    return idx;
}

std::vector<std::int32_t> BubbleSortIndex(ReportValue& values, bool ascending) {
    if (!oneDimensional(values)) return {};
    std::vector<std::int32_t> idx = identity(values);
    const std::int32_t n = values.Upper()[0] + 1;
    if (n < 2) return idx;
    struct Entry {
        ReportValue value;
        std::int32_t index;
    };
    // Value and original position travel as one entry, so they cannot drift apart during the
    // exchanges.
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) entries.push_back({values.At(i), i});
    // Elements moved before a comparison fails stay where they are.
    auto writeBack = [&] {
        for (std::int32_t i = 0; i < n; ++i) {
            values.At(i) = entries[static_cast<std::size_t>(i)].value;
            idx[static_cast<std::size_t>(i)] = entries[static_cast<std::size_t>(i)].index;
        }
    };
    try {
        detail::StableExchangeSort(entries, [ascending](const Entry& e) {
            return SortKey{&e.value, ascending};
        });
    } catch (...) {
        writeBack();
        throw;
    }
    writeBack();
    return idx;
}

void SortArrayByColumn(ReportValue& table, std::int32_t column, bool ascending, bool stable) {
    if (!table.IsArray()) return;
    // A one-dimensional array has no columns, so column and stable are ignored.
    if (table.Dimensions() == 1) {
        ShellSortIndex(table, ascending);
        return;
    }
    if (table.Dimensions() != 2) return;
    const std::int32_t columns = table.Upper()[0] + 1;
    const std::int32_t rows = table.Upper()[1] + 1;
    if (column < 0 || column >= columns) return;
    ReportValue key = ReportValue::Array({rows - 1});
    for (std::int32_t r = 0; r < rows; ++r) key.At(r) = table.At(column, r);
    // Only the copied key is sorted here, so a comparison that raises leaves the table as it was.
    std::vector<std::int32_t> idx = stable ? BubbleSortIndex(key, ascending) : ShellSortIndex(key, ascending);
    // Rows are overwritten while others are still to be read, so the source must be a full copy.
    // If idx starts with 2, row 0 takes its other cells from old row 2.
    ReportValue old = table;
    for (std::int32_t r = 0; r < rows; ++r) {
        table.At(column, r) = key.At(r);
        for (std::int32_t c = 0; c < columns; ++c) {
            if (c != column) table.At(c, r) = old.At(c, idx[static_cast<std::size_t>(r)]);
        }
    }
}

void CreateFolderPath(const std::string& path) {
    if (path.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(platform::files::SystemPath(path));
    if (fs::is_directory(p, ec)) return;
    const std::string parent = fs::path(path).parent_path().string();
    // Parents come first because create_directory makes a single level. A root is its own parent,
    // and the comparison with path stops the recursion there.
    if (!parent.empty() && parent != path && !platform::files::Exists(parent)) CreateFolderPath(parent);
    // A false return can also mean the folder already exists. For "a/b/" the parent is "a/b",
    // which the recursion has just created, so the second test accepts it.
    if (!fs::create_directory(p, ec) && !fs::is_directory(p)) {
        bool missing = ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
        RaiseRunTime(missing ? 76 : 75, "CreateFolderPath");
    }
}

}  // namespace common::modReportUtilities
