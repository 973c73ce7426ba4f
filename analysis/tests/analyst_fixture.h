// A data analyst over scripted data files for the analysis tests.
#pragma once

#include "analysis/data_analyst.h"
#include "kessrin/api.h"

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

// Both wheels: Black, 485/20, 530/30, 560/20 and two empty positions (FAM reads
// through positions 1 and 2, HEX through 2 and 3).
inline void SetFamHexFilterWheel(FilterWheelSetupRec& fws) {
    const char* names[] = {"Black", "485/20", "530/30", "560/20", "", ""};
    for (int i = 0; i < kWheelPositions; ++i) {
        fws.ex[static_cast<std::size_t>(i)] = {names[i], static_cast<std::int16_t>(i)};
        fws.em[static_cast<std::size_t>(i)] = {names[i], static_cast<std::int16_t>(i)};
    }
}

// The instrument library's exports with the camera answering model 0.
inline kessrin::KessrinApi CameraModelZero() {
    kessrin::KessrinApi api = kessrin::Kessrin();
    api.TcdIsZeltCamera = [](std::int32_t* kind) -> std::int32_t {
        *kind = 0;
        return 1;
    };
    return api;
}

}  // namespace analysis::testing
