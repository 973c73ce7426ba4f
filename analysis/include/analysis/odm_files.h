// The data analyst's data files: the optical data file reader and writer.
#pragma once

#include "analysis/data_analyst.h"

namespace analysis {

class ODMFiles : public ODDocRecFiles {
public:
    std::int32_t OpenODDocRec(opticaldata::ODDocRec& rec) override;
    std::int32_t SaveODDocRec(opticaldata::ODDocRec& rec, const AnalysisState& state) override;
};

}  // namespace analysis
