// Small plates for the plate editing tests: wells given as their sample records.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platesetup/plate_edit.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_doc.h"

namespace platesetup::testing {

using modPSUtils::kSampleTypeBlank;
using modPSUtils::kSampleTypeCustom;
using modPSUtils::kSampleTypeEmpty;
using modPSUtils::kSampleTypeNegative;
using modPSUtils::kSampleTypePositive;
using modPSUtils::kSampleTypePureDye;
using modPSUtils::kSampleTypeStandard;
using modPSUtils::kSampleTypeUnknown;

inline WellSampleRecord S(std::int32_t type, std::int32_t dye = 1, std::int16_t rep = 0, double qty = 0.0,
                          std::string id = "", std::int32_t units = 0) {
    return {std::move(id), rep, qty, units, type, dye};
}

// Puts the records into the well, all in use.
inline void Put(WellInfoRec& well, std::vector<WellSampleRecord> samples) {
    well.SampleCount = static_cast<std::int16_t>(samples.size());
    if (samples.empty()) samples.push_back({});
    well.Samples = std::move(samples);
}

using WellList = std::vector<std::pair<int, std::vector<WellSampleRecord>>>;

// A document holding the given wells (by well index, in the order given) and
// `fluors` selected fluors.
inline PSDocRec Doc(const WellList& wells, int fluors = 1) {
    PSDocRec doc;
    doc.Header.SelFluorCount = fluors;
    doc.SelFluors.assign(static_cast<std::size_t>(std::max(fluors, 1)), SelFluorRec{});
    doc.WellInfos.clear();
    for (const auto& [index, samples] : wells) {
        WellInfoRec w;
        w.WellIndex = static_cast<std::int16_t>(index);
        Put(w, samples);
        doc.WellInfos.push_back(w);
    }
    doc.Header.WellInfoCount = static_cast<std::int32_t>(doc.WellInfos.size());
    doc.WellInfos.push_back(WellInfoRec{});
    return doc;
}

// Documents and an editor of their own, wells numbered and empty.
struct Plates {
    std::unique_ptr<PlateSetupDocuments> docs = [] {
        auto d = std::make_unique<PlateSetupDocuments>();
        modPSUtils::InitializeWellInfoArray(d->EPSWellInfo);
        modPSUtils::InitializeWellInfoArray(d->VPSWellInfo);
        return d;
    }();
    PlateEditor ed{*docs};

    WellInfoRec& eps(int i) { return docs->EPSWellInfo[static_cast<std::size_t>(i)]; }
    WellInfoRec& vps(int i) { return docs->VPSWellInfo[static_cast<std::size_t>(i)]; }
    void fill(const WellList& wells, bool library = false) {
        for (const auto& [index, samples] : wells) Put(library ? vps(index) : eps(index), samples);
    }
    // Selected fluors with these colours (row i is dye layer 2^i).
    void fluors(const std::vector<platform::VbColor>& colors, bool library = false) {
        auto& rows = library ? docs->VPSSelFluors : docs->EPSSelFluors;
        rows.clear();
        for (platform::VbColor c : colors) rows.push_back({9, 2, 0, c});
        (library ? docs->VPSFluorCount : docs->EPSFluorCount) = static_cast<std::int16_t>(colors.size());
    }
};

}  // namespace platesetup::testing
