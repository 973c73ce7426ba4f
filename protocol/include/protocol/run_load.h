// Starting a run: the INI files a run needs, the protocol handed to run slot 0
// (from the Workshop, the Library or a named file) and then the plate setup from
// the same place. A refused start leaves its reason on the error bar.
#pragma once

#include "protocol/pcol_session.h"

#include <cstdint>
#include <string>
#include <vector>

namespace protocol {

// Run types, kept in the ProtocolUsage field of the run's copy of the protocol.
namespace runtype {
inline constexpr std::int16_t Regular = 0;
inline constexpr std::int16_t EndPoint = 2;
inline constexpr std::int16_t PersistentWellFactor = 5;
}  // namespace runtype

// The special protocol and plate files in the program folder's User1 folder.
inline constexpr const char* kEndPointProtocolFile = "EndPointAnalysis.tmo";
inline constexpr const char* kPersistentWFProtocolFile = "persistentwf.tmo";
inline constexpr const char* kPersistentWFPlateFile = "persistentwf.psm";

// Statuses of a run start.
inline constexpr std::int32_t kStatusPlateEmpty = 1286;
inline constexpr std::int32_t kStatusProtocolInvalid = 1220;
inline constexpr std::int32_t kStatusRunDeclined = 1129;
inline constexpr std::int32_t kStatusNoDataAnalysis = 1229;
inline constexpr std::int32_t kStatusMeltBeforePCR = 1274;
inline constexpr std::int32_t kStatusNoRepeats = 1275;
inline constexpr std::int32_t kStatusMeltWithOtherSteps = 1276;
inline constexpr std::int32_t kStatusSeveralMeltCycles = 1291;

// Estimated duration of a run from a named protocol file, in seconds.
inline constexpr std::int32_t kFileRunDuration = 60;

// Kinds of data a run collects (the optical data's run type).
namespace datarun {
inline constexpr std::int16_t PCR = 1;
inline constexpr std::int16_t MeltCurve = 2;
inline constexpr std::int16_t PCRAndMeltCurve = 3;
}  // namespace datarun

namespace modTOPcolUtils {

// The main window's status panel that names the run.
inline constexpr int kRunStatusPanel = 3;

// The Workshop's protocol and plate setup; with a path, that protocol file
// instead (the end-point run). 0 or the status that stopped the start.
std::int32_t RunFromWorkshop(ProtocolSession& session, const std::string& path, std::int16_t runType);
// The same from the Library's protocol and plate setup.
std::int32_t RunFromLibrary(ProtocolSession& session, const std::string& path, std::int16_t runType);
// A protocol file and a plate-setup file (the persistent well-factor collection).
std::int32_t RunSpecial(ProtocolSession& session, const std::string& protocolPath, std::int16_t runType,
                        const std::string& plateSetupPath);

// The protocol loaders; `message` receives why a load was refused.
std::int32_t LoadPColForRunWorkshop(ProtocolSession& session, std::string& message);
std::int32_t LoadPcolForRunLibrary(ProtocolSession& session, std::string& message);
std::int32_t LoadPcolForRunFilename(ProtocolSession& session, const std::string& path, std::string& message,
                                    std::int16_t runType);
// Checks the protocol (with verify), hands it to run slot 0 and asks whether the
// instrument is ready; the Run Prep tab then shows it.
std::int32_t LoadPcolForRun(ProtocolSession& session, const TODocRec& doc, const std::string& displayName,
                            std::int32_t durationSeconds, bool verify, std::string& message,
                            std::int16_t runType);
// The protocol collects data a run can analyse: 0, 1229, 1274, 1275, 1276 or
// 1291. On success the data run type is set.
std::int32_t VerifyOpticalRun(ProtocolSession& session, const TODocRec& doc, std::string& message);

// Shows a run that Begin Run has just started: the status bar and Run-Time Central.
std::int32_t DisplayRunStart(ProtocolSession& session);

// Row operations used when well-factor cycles are inserted into a run download.
// Drops the all-zero row kept behind the last one and counts the rest.
void RemoveFinalBlankTTabRecB(TODocRec& doc);
// Opens `count` slots at `fromIndex`; moved rows other than a cycle's later steps
// get `cycleShift` added to their cycle. The opened slots keep their old contents.
void InsertBlankThermalTableRecords(std::vector<ThermalTableRec>& rows, std::int16_t fromIndex,
                                    std::int16_t count, std::int16_t cycleShift);
// The first row in use whose setpoint is at least `temperature`.
bool FindRowAtOrAboveTemp(float temperature, const TODocRec& doc, std::int16_t& index);

}  // namespace modTOPcolUtils
}  // namespace protocol
