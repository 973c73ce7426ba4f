// Data candidate sets: the readings of one data-collection step of one cycle.
// New readings are appended to the optical data list, grouped into sets, and a set
// that closes is filtered and deconvolved once.
#pragma once

#include "analysis/data_analyst.h"
#include "common/fault_services.h"

#include <cstdint>

namespace analysis {

// What the grouping needs from the run and from the passes that follow a closing set.
class DCSServices {
public:
    virtual ~DCSServices() = default;
    // The last acquisition's values of well `wellIndex` (0 to 95).
    virtual opticaldata::ODLWellValueRec LastWellValue(std::int16_t wellIndex) = 0;
    // Fills the header of a new reading of `head` with `wellCount` wells; the
    // status is not looked at (a failure has already set the analysis fault).
    virtual std::int32_t LoadOpticalDataListHeader(opticaldata::OpticalDataListHeaderB& header,
                                                   std::int16_t head, std::int16_t wellCount) = 0;
    virtual bool IsProtocolRunning(std::int16_t head) = 0;
    // True while well factors are being collected.
    virtual bool IsWellFactorCollecting() = 0;
    // The passes over a set that has just closed.
    virtual std::int32_t UpdateRawDataFilter(const opticaldata::ODDocRec& rec, DCSRec& dcs) = 0;
    virtual std::int32_t DeconvolveCompositeMasterRecList(DCSRec& dcs, std::int16_t plateSetupUse) = 0;
};

namespace modDataAnalyst {

std::int32_t TransferData(DataAnalyst& analyst, DCSServices& services, std::int16_t head);
std::int32_t TransferPCRData(DataAnalyst& analyst, DCSServices& services, std::int16_t head,
                             const opticaldata::PSDocRec& runPlateSetup);
// Opens a set when needed and tests the open one; at most one set closes per call.
std::int32_t UpdatePCRDataCandidateSet(DataAnalyst& analyst, DCSServices& services);
std::int32_t TestPCRDataCandidateSet(DataAnalyst& analyst, DCSServices& services);
bool IsDCSClosable(const DataAnalyst& analyst, DCSServices& services, const DCSRec& dcs,
                   std::int32_t reading);

void QueryClosedQCDCSCount(const DataAnalyst& analyst, std::int32_t& count);
void QueryClosedMCDCSCount(const DataAnalyst& analyst, std::int32_t& count);
// The closed PCR sets and the open PCR cycle after them.
std::int32_t GetDCSCountQC(const DataAnalyst& analyst);
std::int32_t QueryDCSSemanticDataType(const DataAnalyst& analyst, std::int32_t dcsIndex);
bool IsSemanticDataTypeChanged(const DataAnalyst& analyst, std::int32_t reading);
std::int32_t QuerySDLWellDataRec(const DataAnalyst& analyst, SDLWellDataRec& rec, std::int32_t dcsIndex,
                                 std::int16_t dyeLayerPosition, std::int16_t wellPosition);
std::int32_t QuerySDLWellStats(const DataAnalyst& analyst, SDLWellStats& stats, std::int32_t dcsIndex,
                               std::int16_t dyeLayerPosition, std::int16_t wellPosition);
void QueryDAFaultRec(common::DAFaultRec& rec);
// 0 and the first thermal row of the head's run protocol; 1057 when it has none.
std::int32_t GetFirstThermalTableRec(const opticaldata::TODocRec& runProtocol, std::int16_t head,
                                     opticaldata::ThermalTableRec& row);

}  // namespace modDataAnalyst
}  // namespace analysis
