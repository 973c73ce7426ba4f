// The real qPCR data sets as plain tables of text cells; tests skip when the
// data folder is absent.
#pragma once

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

}  // namespace analysis::testing
