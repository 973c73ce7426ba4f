// The optical data master record: everything a run produces or a data file holds,
// in memory. There is one, owned by the data analyst.
#pragma once

#include "common/platform_info.h"
#include "opticaldata/kessrin_records.h"
#include "opticaldata/od_documents.h"
#include "opticaldata/user_analysis.h"

#include <cstdint>
#include <string>
#include <vector>

namespace opticaldata {

// The format a save writes.
enum ODFileFormat : std::int32_t { kFormatCSV = 1, kFormatODM = 2 };

// The version every file this program writes carries.
inline constexpr const char* kCurrentODFVersion = "02.00";

using PCRHeadStatusB = ::PCRHeadStatusB;
using WellFactorRec = ::WellFactorRec;

struct OpticalDataListHeaderB {
    std::int16_t CameraBias = 0;
    std::int16_t ExposureCode = 0;
    float CornerAverage = 0.0f;
    std::int16_t DataCollectionFlags = 0;  // of the thermal row that was running
    std::int16_t WellCount = 0;            // per-well values that follow
    std::int32_t ReadingGroup = 0;         // from 1
    PCRHeadStatusB HeadStatus{};
    std::int16_t EmissionPosition = 0;
    std::int16_t ExcitationPosition = 0;
    std::int32_t ReadingCounter = 0;
    double ElapsedMinutes = 0.0;
    std::int16_t MultipletClosed = 0;  // -1 on the last reading of an exposure multiplet
    std::int16_t Reserved16 = 0;
    std::int32_t Reserved32 = 0;
};

struct ODLWellValueRec {
    std::int16_t WellIndex = 0;
    float Inners = 0.0f;
    float Outers = 0.0f;
    std::int16_t SatPixels = 0;

    bool operator==(const ODLWellValueRec&) const = default;
};

struct OpticalDataListEntry {
    OpticalDataListHeaderB Header;
    std::vector<ODLWellValueRec> Wells;
};

struct StagePartitionRec {
    std::int16_t AnalysisEnabled = 0;
    std::int16_t MeltStageCount = 0;
    std::vector<std::int16_t> MeltStages;
    std::int16_t PCRStageCount = 0;
    std::vector<std::int16_t> PCRStages;

    bool operator==(const StagePartitionRec&) const = default;
};

struct RMEFilterRec {
    std::string ExFilter;
    std::string EmFilter;
    double Value = 0.0;

    bool operator==(const RMEFilterRec&) const = default;
};

struct RMEListRec {
    std::string FluorName;
    std::int16_t FilterCount = 0;
    std::vector<RMEFilterRec> Filters;

    bool operator==(const RMEListRec&) const = default;
};

// Temperature-control methods of a run.
inline constexpr std::int32_t kTempControlAlgorithm = 8;
inline constexpr std::int32_t kTempControlSampleProbe = 9;
inline constexpr std::int32_t kTempControlBlock = 10;

struct RunParamsRec {
    std::int16_t HotStart = 0;
    float HotStartTemp = 0.0f;
    std::uint8_t Reserved1[8] = {};
    std::int32_t TempControlMethod = 0;
    float SampleVolume = 0.0f;
    std::uint8_t Reserved2[8] = {};

    bool operator==(const RunParamsRec&) const = default;
};

struct WellFactorFPRec {
    std::int32_t FluorId = 0;
    std::string FluorName;
    std::string ExFilter;
    std::string EmFilter;
    std::int16_t WellCount = 0;
    std::vector<float> Factors;

    bool operator==(const WellFactorFPRec&) const = default;
};

struct ODDocRec {
    std::string Version;
    std::string Owner;
    std::string Description;
    std::int32_t FileFormat = 0;
    std::string FilePath;
    bool Dirty = false;
    // Readings of the run's own incomplete data sets taken out since the last save:
    // the save may leave that many fewer readings in the file without a backup.
    std::int32_t DroppedReadings = 0;
    FilterWheelSetupRec FilterWheelSetup;
    std::int16_t Head = 0;
    std::int32_t DataCount = 0;
    std::int32_t MCDataCount = 0;
    std::int32_t QCDataCount = 0;
    std::vector<OpticalDataListEntry> OpticalDataList;  // the first DataCount count
    common::PlatformInfoBlock PlatformInfo;
    std::string ProtocolFileName;
    std::string PlateSetupFileName;
    PSDocRec PSDoc;          // working plate setup, post-run edits applied
    PSDocRec PSDocOriginal;  // as collected
    std::int16_t RMEListCount = 0;
    std::vector<RMEListRec> RMEList;
    SaturationControlRec SaturationControl;
    StagePartitionRec StagePartition;
    std::int32_t RunTimeStamp = 0;
    RunParamsRec RunParams;
    TODocRec TODoc;
    UserDataAnalysisRec UserDataAnalysis;
    std::string OriginalFileVersion;
    std::vector<WellFactorFPRec> WellFactorFPList;
    WellFactorRec WellFactorData{};
};

bool operator==(const OpticalDataListHeaderB& a, const OpticalDataListHeaderB& b);
bool operator==(const OpticalDataListEntry& a, const OpticalDataListEntry& b);

namespace modDAUtils {
// Every text empty, every number 0, every list freed.
void ClearODMasterRec(ODDocRec& rec);
// Both halves to 0, reserved bytes included.
void ClearRunParamsRecord(RunParamsRec& rec);
// Removes thermal row `index` of the document; 0, or 9 for a row it does not have.
std::int32_t DeleteStepFromTODocRec(std::int16_t index, TODocRec& doc);
}  // namespace modDAUtils

// The protocol stored with the data. 1055 when none is stored (the copy is still
// given, with an empty path); with `removeFlagged` the steps inserted into the run
// are taken out of the copy.
std::int32_t QueryODMasterRecTODocRec(const ODDocRec& rec, TODocRec& doc, bool removeFlagged);

}  // namespace opticaldata
