// The data analyst's side of the user analysis record: the current settings of
// the dye layer in use go into the master record (marking it dirty only when a
// compared setting changed), and post-run well edits are merged and applied to the
// working plate setup and the head's run plate setup.
#pragma once

#include "analysis/data_analyst.h"
#include "opticaldata/user_settings.h"

#include <cstdint>

namespace analysis {

// The selected-fluor position of the dye layer in use; 0 when it has none.
std::int16_t CurrentDyeLayerPosition(const DataAnalyst& analyst);
// The current analysis wells, PCR settings and baseline and threshold parameters
// in the form the record stores them.
opticaldata::UserDyeLayerParams CurrentUserDyeLayerParams(const DataAnalyst& analyst);

bool QuerySetDirtyBitForUDARUpdate(const DataAnalyst& analyst);
void UpdateUserDataAnalysisRec(DataAnalyst& analyst);
// The entry point of the analysis windows.
void CallUpdateUserDataAnalysisRec(DataAnalyst& analyst);

bool QuerySetDirtyBitForUDARUpdateMP(const DataAnalyst& analyst, const opticaldata::MPDARecUserParams& next);
void UpdateUserDataAnalysisRecMP(DataAnalyst& analyst, const opticaldata::MPDARecUserParams& next);

void UpdateUDARAutoSaveOPDFile(DataAnalyst& analyst, std::int16_t& flag);

// A count of 0 or less changes nothing; otherwise the record becomes dirty, the
// edits are merged into the stored ones and all stored edits are applied.
void UpdatePSPostRunEditRec(DataAnalyst& analyst, const opticaldata::PlateSetupPostRunEditRec& edits);
// Applies the stored edits to the working plate setup and gives the result to the
// run plate setup of the record's head. The collected plate setup is never touched.
void UpdatePSDocRecFromUDAR(DataAnalyst& analyst);

void QueryOD_UDARPlateSetupPostRunEditRec(const DataAnalyst& analyst,
                                          opticaldata::PlateSetupPostRunEditRec& edits);
std::int32_t QueryOD_UDARUserDyeLayerParams(const DataAnalyst& analyst,
                                            opticaldata::UserDyeLayerParams& params, std::int16_t position);

}  // namespace analysis
