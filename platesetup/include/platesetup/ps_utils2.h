// Every question about what lies in a well, and every change to it.
//
// Per dye layer (ForDyeLayer / PerDyeLayer): the first entry in use whose
// PSCDyeCode equals the given code stands for the well in that layer. Whole plate
// (WholePlateMode / WholePlate): every entry holds the same sample; readers take
// entry 0, writers change every entry in use. Statuses: 0, 1002 when there is no
// such entry, or the run-time number of a fault (reported to the error handler;
// getters then answer their default).
#pragma once

#include "platesetup/ps_doc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platesetup::modPSUtils2 {

inline constexpr std::int32_t kStatusNoFluorInWell = 1218;

// ---- fields ----

std::string GetWellSampleIdForDyeLayer(const WellInfoRec& well, std::int32_t code);
std::int16_t GetWellReplicateNumberForDyeLayer(const WellInfoRec& well, std::int32_t code);
double GetWellSampleQuantityForDyeLayer(const WellInfoRec& well, std::int32_t code);
std::int32_t GetWellSampleQuantityCodeForDyeLayer(const WellInfoRec& well, std::int32_t code);
std::int32_t GetWellSampleTypeForDyeLayer(const WellInfoRec& well, std::int32_t code);

std::string GetWellSampleIdForWholePlateMode(const WellInfoRec& well);
std::int16_t GetWellReplicateNumberForWholePlateMode(const WellInfoRec& well);
double GetWellSampleQuantityForWholePlateMode(const WellInfoRec& well);
std::int32_t GetWellSampleQuantityCodeForWholePlateMode(const WellInfoRec& well);
std::int32_t GetWellSampleTypeForWholePlateMode(const WellInfoRec& well);

std::int32_t SetWellSampleIdForDyeLayer(WellInfoRec& well, std::int32_t code, const std::string& value);
std::int32_t SetWellReplicateNumberForDyeLayer(WellInfoRec& well, std::int32_t code, std::int16_t value);
std::int32_t SetWellSampleQuantityForDyeLayer(WellInfoRec& well, std::int32_t code, double value);
std::int32_t SetWellSampleQuantityCodeForDyeLayer(WellInfoRec& well, std::int32_t code, std::int32_t value);
std::int32_t SetWellSampleTypeForDyeLayer(WellInfoRec& well, std::int32_t code, std::int32_t value);

std::int32_t SetWellSampleIdForWholePlateMode(WellInfoRec& well, const std::string& value);
std::int32_t SetWellReplicateNumberForWholePlateMode(WellInfoRec& well, std::int16_t value);
std::int32_t SetWellSampleQuantityForWholePlateMode(WellInfoRec& well, double value);
std::int32_t SetWellSampleQuantityCodeForWholePlate(WellInfoRec& well, std::int32_t value);
std::int32_t SetWellSampleTypeForWholePlateMode(WellInfoRec& well, std::int32_t value);

// ---- queries ----

bool IsWellInDyeLayer(const WellInfoRec& well, std::int32_t code);
// The first entry in use with a non-zero dye code (sample type); index 0 when none.
bool IsAnyFluorInWell(const WellInfoRec& well, std::int16_t& index);
bool IsAnySampleInWell(const WellInfoRec& well, std::int16_t& index);
// Every entry in use agrees with entry 0 in identifier (exactly), type, replicate
// number and quantity.
bool IsWellSampleEnabledForWholePlateMode(const WellInfoRec& well);
// The dye codes in entry order; {0} and 1218 for an empty well.
std::int32_t GetAllFluorsInWell(const WellInfoRec& well, std::vector<std::int32_t>& codes);
// False when a Standard in use has quantity 0.
bool ValidateStandardQuantities(const WellInfoRec& well);

// ---- whole records ----

std::int32_t LoadWellSampleRecordPerDyeLayer(const WellInfoRec& well, std::int32_t code,
                                             WellSampleRecord& record);
// Entry 0 with PSCDyeCode = code; code 0 also reads an empty well.
std::int32_t LoadWellSampleRecordWholePlateMode(const WellInfoRec& well, std::int32_t code,
                                                WellSampleRecord& record);
std::int32_t StoreWellSampleRecordPerDyeLayer(WellInfoRec& well, std::int16_t index,
                                              const WellSampleRecord& record);
std::int32_t StoreWellSampleRecordWholePlateMode(WellInfoRec& well, std::int16_t index,
                                                 const WellSampleRecord& record);

// ---- dye layers ----

std::int32_t SetWellFluorForIndex(WellInfoRec& well, std::int16_t index, std::int32_t code);
// Adds an empty entry of that dye code and keeps the entries in dye-code order.
std::int32_t AddWSRPerDyeLayer(WellInfoRec& well, std::int32_t code);
std::int32_t RemoveWSRForPSCDyeCode(WellInfoRec& well, std::int32_t code);
// One entry per code; later entries copy entry 0's sample. Not sorted.
std::int32_t SetWellFluorsForWholePlateMode(WellInfoRec& well, const std::vector<std::int32_t>& codes);
// One entry per code; only the dye codes change.
std::int32_t SetWellFluorsForExternalWellFactors(WellInfoRec& well, const std::vector<std::int32_t>& codes);
// last + 1 empty entries, all in use.
void SizeWellSampleRecordList(WellInfoRec& well, std::int16_t last);
void SortWellSampleRecordList(WellInfoRec& well);
std::int32_t ClearAllWellData(WellInfoRec& well);

}  // namespace platesetup::modPSUtils2
