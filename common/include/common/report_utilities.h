// Helpers the reports share with the rest of the program: character filters, key
// tests of a report data collection, index-returning sorts of report arrays and
// tables, and folder creation. CleanNumericString lives in clean_numeric.h.
#pragma once

#include "common/report_data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace common::modReportUtilities {

// The characters of text that are in charSet (exclude false) or not in it (exclude
// true), in their order; membership ignores letter case.
std::string FilterChars(const std::string& text, const std::string& charSet, bool exclude);

// False for no collection; otherwise whether the key is present (case ignored).
bool CollectionKeyExists(const ReportDataCollection* collection, const std::string& key);

// Dimensions of the array a value holds; 0 for a non-array or one without bounds.
std::int16_t GetArrayDimensionCount(const ReportValue& value);

// Sort a one-dimensional array in place and answer the index array: entry k holds
// the position the element now at k had before. Empty when values is not a
// one-dimensional array. Comparisons as VarLess/VarGreater; a value that cannot be
// compared raises run-time error 13 with the elements moved so far left in place.
// The shell sort is not stable; the exchange sort is, in both directions.
std::vector<std::int32_t> ShellSortIndex(ReportValue& values, bool ascending);
std::vector<std::int32_t> BubbleSortIndex(ReportValue& values, bool ascending);

// A one-dimensional array is sorted whole; a table indexed (column, row) has its rows
// reordered by one column. A column outside the table, and any other shape, change
// nothing.
void SortArrayByColumn(ReportValue& table, std::int32_t column, bool ascending, bool stable);

// Creates path with every missing parent folder. An empty path, or one that exists,
// does nothing. A folder that cannot be made raises run-time error 76 (a missing or
// unusable parent) or 75 (a name or right refused).
void CreateFolderPath(const std::string& path);

}  // namespace common::modReportUtilities
