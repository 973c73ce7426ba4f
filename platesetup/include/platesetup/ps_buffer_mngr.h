// Moves plate-setup documents in and out of Kessrin buffers. Statuses are the
// library's, passed through unchanged, or the document's own (ps_doc.h).
#pragma once

#include "platesetup/ps_doc.h"

#include <cstdint>
#include <vector>

#include "kessrin/records.h"

namespace platesetup::modPSBufferMngr {

// Opens doc.FilePath into a new buffer and loads it. Callers close the old buffer
// and set FilePath first; a failing load leaves the new buffer open.
std::int32_t OpenPlateSetupFile(PSDocRec& doc);
// Buffer -> document: header (1008 when it holds no wells), fluors, wells, samples.
std::int32_t LoadPSDocRec(PSDocRec& doc);
std::int32_t LoadPlateSetupHeaderRecB(std::int16_t handle, PlateSetupHeaderRec& header);
void CopyPlateSetupHeaderRecBRet(PlateSetupHeaderRec& header, const PlateSetupHeaderRecB& headerB);
std::int32_t LoadSelFluorTableB(std::int16_t handle, std::vector<SelFluorRec>& rows, std::int32_t count);
std::int32_t LoadWellInfoTableB(std::int16_t handle, std::vector<WellInfoRec>& wellInfos, std::int32_t count);
// Puts the loaded sample rows into their wells. 1278 a SampleCount outside 0..4,
// 1031 a row naming no well of the table, 1061 rows of one well that are not
// consecutive, 9 more rows for a well than its SampleCount.
std::int32_t BuildWellInfoFromWSRTransientTable(std::vector<WellInfoRec>& wellInfos,
                                                const WSRTransientTable& loadRows);

// Document -> buffer; the first failing step ends it.
std::int32_t SetPSDocRec(PSDocRec& doc);
std::int32_t SetPlateSetupHeaderRecB(std::int16_t handle, PlateSetupHeaderRec& header);
std::int32_t SetSelFluorTableB(std::int16_t handle, const std::vector<SelFluorRec>& rows, std::int32_t count);
std::int32_t SetWellInfoTableB(std::int16_t handle, const std::vector<WellInfoRec>& wellInfos,
                               std::int32_t count);
std::int32_t BuildWSRTransientTableFromWellInfo(WSRTransientTable& rows,
                                                const std::vector<WellInfoRec>& wellInfos);

std::int32_t SavePSDocRec(PSDocRec& doc);
// Saves to doc.FilePath, which the caller sets first.
std::int32_t SavePSDocRecAs(PSDocRec& doc);

}  // namespace platesetup::modPSBufferMngr
