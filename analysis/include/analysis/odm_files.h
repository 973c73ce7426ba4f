// The data analyst's data files: the optical data file reader and writer.
#pragma once

#include "analysis/data_analyst.h"

namespace analysis {

class RawDataFilter;

class ODMFiles : public ODDocRecFiles {
public:
    std::int32_t OpenODDocRec(opticaldata::ODDocRec& rec) override;
    std::int32_t SaveODDocRec(opticaldata::ODDocRec& rec, const AnalysisState& state) override;

    // The raw-data filter of the loaded data: the comma-delimited export takes the
    // readings' filter pairs from it (not owned; without it no pair is known).
    void SetFilterPairSource(const RawDataFilter* filter) { filterPairs_ = filter; }

private:
    const RawDataFilter* filterPairs_ = nullptr;
};

}  // namespace analysis
