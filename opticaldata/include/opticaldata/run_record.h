// What a run stores into the master record besides its readings: the run
// parameters, description, time stamp and version, persistent well factors,
// response-matrix elements and the user-defined fluor name.
#pragma once

#include "opticaldata/od_doc.h"

#include <cstdint>
#include <span>
#include <string>

namespace opticaldata {

// The text of the Run Prep notes; the record is not made dirty by it.
void SetODMasterRecDescriptionRun(ODDocRec& rec, const std::string& text);
// The library's clock (seconds since 1970); its status, the stamp left alone on failure.
std::int32_t SetDataRunTimeStamp(ODDocRec& rec);
std::int32_t GetDataRunTimeStamp(const ODDocRec& rec);
void SetOriginalFileVersion(ODDocRec& rec);
void UpdateRunParamsDA(ODDocRec& rec, const RunParamsRec& params);

// Factor k of well-factor entry `position` := values[well index of well-info entry
// k], for every well of the working plate setup. False after a reported failure
// (no such entry, a well index outside 0..95); the entry is then unchanged.
bool ImportSelectedPWF(ODDocRec& rec, std::int16_t position, std::span<const float> values);

// Adds or replaces the element (fluor, then filter pair, matched exactly) in the
// record's response-matrix list; the record becomes dirty.
void StoreResponseMatrixElementRecB(ODDocRec& rec, const ::ResponseMatrixElementRecB& element);

// The user-defined fluor name of both plate setups; the record is not made dirty.
void SetUserDefinedFluorName(ODDocRec& rec, const std::string& name);

}  // namespace opticaldata
