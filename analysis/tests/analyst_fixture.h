// A data analyst over scripted data files for the analysis tests.
#pragma once

#include "analysis/data_analyst.h"

#include <functional>
#include <string>
#include <vector>

namespace analysis::testing {

// Data files that answer from a script and remember what was asked of them.
class FakeFiles : public ODDocRecFiles {
public:
    std::int32_t OpenODDocRec(opticaldata::ODDocRec& rec) override {
        opened.push_back(rec.FilePath);
        if (onOpen) onOpen(rec);
        return openStatus;
    }
    std::int32_t SaveODDocRec(opticaldata::ODDocRec& rec, const AnalysisState&) override {
        saved.push_back({rec.FilePath, rec.FileFormat});
        return saveStatus;
    }

    struct Save {
        std::string path;
        std::int32_t format;
        bool operator==(const Save&) const = default;
    };
    std::int32_t openStatus = 0;
    std::int32_t saveStatus = 0;
    std::function<void(opticaldata::ODDocRec&)> onOpen;
    std::vector<std::string> opened;
    std::vector<Save> saved;
};

}  // namespace analysis::testing
