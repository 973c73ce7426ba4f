/*
 * Opening is forwarded to the optical data buffer manager, while saving also passes a callback
 * that builds a CSV export from the record, its file path and the analysis settings.
 */
#include "analysis/odm_files.h"

#include "analysis/odm_csv.h"
#include "opticaldata/odf_file.h"

namespace analysis {

std::int32_t ODMFiles::OpenODDocRec(opticaldata::ODDocRec& rec) {
    return opticaldata::modODFBufferMngr::OpenODDocRec(rec);
}

std::int32_t ODMFiles::SaveODDocRec(opticaldata::ODDocRec& rec, const AnalysisState& state) {
    return opticaldata::modODFBufferMngr::SaveODDocRec(rec, [&](opticaldata::ODDocRec& r) {
        modODFBufferMngr::CSVExport csv(filterPairs_);
        csv.SetTargetPath(r.FilePath);
        return csv.WriteODDocRecCSV(r, state.DataAnalysis);
    });
}

}  // namespace analysis
