// Checks of a plate-setup document before it is saved, shown in the Library or
// run. None changes the document; only ValidatePlateSetup asks or tells the user.
#pragma once

#include "platesetup/ps_doc.h"

#include <cstdint>
#include <string>

// The catalog record (common/optical_records.h); not included here, so that this
// header goes together with the library's records.
struct FilterWheelSetupRec;

namespace platesetup::modPSUtils {

inline constexpr std::int32_t kStatusSampleWithoutFluor = 1216;
inline constexpr std::int32_t kStatusFluorWithoutSample = 1217;
inline constexpr std::int32_t kStatusNoLoadedWells = 1218;
inline constexpr std::int32_t kStatusNoFluorSelected = 1219;
inline constexpr std::int32_t kStatusStandardQuantityZero = 1221;
inline constexpr std::int32_t kStatusReplicateQuantities = 1060;
inline constexpr std::int32_t kStatusNoDisplayMode = 1286;
inline constexpr std::int32_t kStatusSeveralDyesInWell = 1261;
inline constexpr std::int32_t kStatusNoDyeInWell = 1273;

// 0, 1216, 1217, 1218, 1219 or 1221; with `show` the user is told (and asked
// whether to go on past a zero Standard or a fluor without a sample).
std::int32_t ValidatePlateSetup(const PSDocRec& doc, bool show);
// Standards of one replicate number agree in quantity in every dye layer shown.
// Row 1-8 and column 1-12 of the offending well are written only with 1060.
std::int32_t ValidateReplicates(const PSDocRec& doc, std::int16_t& row, std::int16_t& column);
std::int32_t ValidateRepsForDyeLayer(std::int32_t dyeCode, const PSDocRec& doc, std::int16_t& row,
                                     std::int16_t& column);
// 1261 for a well with several dye layers, 1273 for one with none (the first wins).
std::int32_t ValidateSingleDyePerWell(const PSDocRec& doc);
// Every well has the same non-empty set of dye layers.
bool ValidateSameDyesEachWell(const PSDocRec& doc, std::int32_t& common, std::int32_t& all);
bool ValidateSingleFluorInPlateSetup(const PSDocRec& doc);
// Each selected fluor is in the catalog and its filters are in the setup's wheels.
std::int32_t VerifyPSFluorsInRegistry(const PSDocRec& doc, const FilterWheelSetupRec& setup);
std::int32_t LoadAndValidateFWSFluors(const PSDocRec& doc);
// The plate's filter wheel setup is in the optical catalog: 0, else the catalog's status (1002).
std::int32_t ReadPlateFilterWheelSetup(const PSDocRec& doc);
// The catalog's name of a fluor; 1002 when the catalog lacks it.
std::int32_t ReadCatalogFluorName(std::int32_t fluorId, std::string& name);

}  // namespace platesetup::modPSUtils
