// The real qPCR data sets as plain tables of text cells; tests skip when the
// data folder is absent, and fail instead when PARVEX_REQUIRE_REAL_DATA is set
// (CI sets it, so a moved folder cannot switch them off unnoticed).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace analysis::testing {

struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

inline std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    return cells;
}

// False when the file cannot be read.
inline bool ReadCsv(const std::string& name, Table& table) {
    std::ifstream in(std::string(PARVEX_REAL_DATA_DIR) + "/" + name);
    if (!in) return false;
    std::string line;
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    table.columns = SplitCsv(line);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) table.rows.push_back(SplitCsv(line));
    }
    return true;
}

// Call when a data file could not be read, then return from the test.
inline void RealDataMissing(const std::string& what) {
    const char* required = std::getenv("PARVEX_REQUIRE_REAL_DATA");
    if (required != nullptr && *required != '\0' && std::string(required) != "0") {
        ADD_FAILURE() << what << " not found in " << PARVEX_REAL_DATA_DIR
                      << " (PARVEX_REQUIRE_REAL_DATA is set)";
        return;
    }
    GTEST_SKIP() << what << " not present";
}

}  // namespace analysis::testing
