// The user's analysis settings and post-run well edits as the master record keeps
// them: which setting changes count as unsaved, how settings are stored per dye
// layer, how new well edits merge with the stored ones and how they reach the
// working plate setup. The data analyst builds the current settings and calls these.
#pragma once

#include "opticaldata/od_doc.h"

#include <cstdint>
#include <string>

namespace opticaldata {

// True at the first difference between the stored entry at `position` and the
// current settings: the analysis wells, the PCR settings (filters, data window,
// data selection) and the baseline and threshold parameters. Mode, display mode,
// reading select and display wells are not compared. A failure answers what was
// found so far.
bool QuerySetDirtyBitForUDARUpdate(const UserDataAnalysisRec& udar, std::int16_t position,
                                   const UserDyeLayerParams& current);

// Stores the current PCR, baseline and threshold settings and both well lists into
// the entry at `position` and makes it the current one; every other entry takes the
// same well lists and keeps its own settings. Nothing changes when the entry does
// not exist (reported).
void StoreUserDyeLayerParams(UserDataAnalysisRec& udar, std::int16_t position,
                             const UserDyeLayerParams& current);

// True when the melt-peak criteria, the override count, or any override (found by
// well and peak temperature) or its peak name differ from the stored entry's.
bool QuerySetDirtyBitForUDARUpdateMP(const UserDataAnalysisRec& udar, std::int16_t position,
                                     const MPDARecUserParams& next);

// Merges `edits` (their first EditedWellCount wells) into `stored`: ascending
// well index, one entry per well, the newer edit of a well winning. Each well's
// samples in use are put in dye-code order. 0, or 9 when a count exceeds its list
// (nothing changed).
std::int32_t MergePlateSetupPostRunEdits(PlateSetupPostRunEditRec& stored,
                                         const PlateSetupPostRunEditRec& edits);

// Replaces each edited well of the working plate setup by its edit. An edit of a
// well the plate setup does not hold is skipped with a diagnostics line; the rest
// are applied. 0, or 1168 when an edit was skipped.
std::int32_t ApplyPlateSetupPostRunEdits(PSDocRec& working, const PlateSetupPostRunEditRec& edits);

// AutoSaveOPDFile := flag; the record becomes dirty.
void UpdateUDARAutoSaveOPDFile(ODDocRec& rec, std::int16_t flag);
// Deep copies out of the record. The dye-layer query answers 0, or 9 for a
// position the record has no entry for (the output left alone).
void QueryOD_UDARPlateSetupPostRunEditRec(const ODDocRec& rec, PlateSetupPostRunEditRec& edits);
std::int32_t QueryOD_UDARUserDyeLayerParams(const ODDocRec& rec, UserDyeLayerParams& params,
                                            std::int16_t position);

}  // namespace opticaldata
