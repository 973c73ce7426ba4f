// The documents of a short run written into a program folder the way the
// Workshop saves them: a protocol whose last stage collects and a plate of
// FAM/SYBR wells.
#pragma once

#include "opticaldata/odf_file.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils.h"
#include "platesetup/ps_utils2.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "protocol/to_buffer_mngr.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace runroad {

inline protocol::ThermalTableRec Step(std::int16_t cycle, std::int16_t step, std::int16_t repeats,
                                      float setpoint, std::int16_t dwell, std::int16_t flags = 0) {
    protocol::ThermalTableRec r{};
    r.Cycle = step == 1 ? cycle : protocol::kNotGiven16;
    r.Step = step;
    r.Repeats = step == 1 ? repeats : 0;
    r.Setpoint = setpoint;
    r.Dwell = dwell;
    r.Ramp = static_cast<std::int16_t>(protocol::kRampMax);
    r.TempIncrement = protocol::kNotGivenFloat;
    r.TimeIncrement = protocol::kNotGiven16;
    r.HowOften = protocol::kNotGiven16;
    r.BeginCycle = protocol::kNotGiven16;
    r.Flags = flags;
    return r;
}

// Stage 1: 95 degrees; stage 2, `repeats` times: 95 degrees, then 60 degrees with a reading.
inline std::vector<protocol::ThermalTableRec> CollectingProtocol(std::int16_t repeats,
                                                                 std::int16_t dwell = 3) {
    return {Step(1, 1, 1, 95.0f, dwell), Step(2, 1, repeats, 95.0f, dwell),
            Step(2, 2, 0, 60.0f, dwell, protocol::dcflag::Collect | protocol::dcflag::RealTime)};
}

// Saves `rows` as "<name>.tmo" in the user folder; answers the path, empty on failure.
inline std::string WriteProtocol(const std::string& name,
                                 const std::vector<protocol::ThermalTableRec>& rows) {
    protocol::TODocRec doc;
    protocol::modTOBufferMngr::InitializeTODocRec(doc);
    doc.Header.ThermalRowCount = static_cast<std::int16_t>(rows.size());
    doc.ThermalRows = rows;
    doc.ThermalRows.push_back(protocol::ThermalTableRec{});
    doc.FilePath = platform::paths::Join(platform::paths::UserFolder(), name + ".tmo");
    if (protocol::modTOBufferMngr::OpenBuffer(doc.BufferHandle, protocol::kProtocolBufferType) != 0)
        return {};
    const std::int32_t status = protocol::modTOBufferMngr::SaveTODocRecAs(doc);
    protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
    return status == 0 ? doc.FilePath : std::string();
}

// Cycles of 95 degrees and a reading at 60, then a melt read from 60 degrees up a
// degree a repeat (from the second: the Library runs no protocol whose increment
// begins with the first); saved as "<name>.tmo", answers its path.
struct Cycling {
    std::int16_t cycles;
    std::int16_t denatureDwell;
    std::int16_t readDwell;
};
struct Melting {
    std::int16_t repeats;
    std::int16_t dwell;
};
inline std::string WritePCRAndMelt(const std::string& name, Cycling pcr, Melting melting) {
    protocol::ThermalTableRec melt = Step(3, 1, melting.repeats, 60.0f, melting.dwell,
                                          protocol::dcflag::Collect | protocol::dcflag::MeltCurve);
    melt.TempIncrement = 1.0f;
    melt.BeginCycle = 2;
    melt.HowOften = 1;
    return WriteProtocol(
        name,
        {Step(1, 1, 1, 95.0f, 30), Step(2, 1, pcr.cycles, 95.0f, pcr.denatureDwell),
         Step(2, 2, 0, 60.0f, pcr.readDwell, protocol::dcflag::Collect | protocol::dcflag::RealTime), melt});
}

// The data file `path` read back by the program's reader: the PCR cycles and the
// melt repeats it holds readings of.
struct SavedReadings {
    std::int32_t status = -1;
    opticaldata::ODDocRec doc;
    std::set<int> cycles;
    std::set<int> meltRepeats;
};
inline SavedReadings ReadBack(const std::string& path) {
    SavedReadings saved;
    saved.doc.FilePath = path;
    saved.status = opticaldata::modODFBufferMngr::OpenODDocRec(saved.doc);
    for (const auto& reading : saved.doc.OpticalDataList) {
        const auto flags = reading.Header.DataCollectionFlags;
        if ((flags & protocol::dcflag::MeltCurve) != 0)
            saved.meltRepeats.insert(reading.Header.HeadStatus.Repeat);
        else if ((flags & protocol::dcflag::RealTime) != 0)
            saved.cycles.insert(reading.Header.HeadStatus.Repeat);
    }
    return saved;
}

// Whether the program folder's diagnostics file notes a data set dropped as
// incomplete (1262) or missing (1297).
inline bool DiagnosticsNoteADroppedSet() {
    std::string diagnostics;
    if (platform::files::ReadWholeFile(
            platform::paths::Join(platform::paths::ProgramFolder(), "ParvexDiags.txt"), diagnostics) != 0)
        return false;
    return diagnostics.find("System Error = 1262") != std::string::npos ||
           diagnostics.find("System Error = 1297") != std::string::npos;
}

// The catalog's FAM/SYBR on filter set 1 (a plate setup file holds one selected fluor).
inline constexpr std::int32_t kFam = 1;

// A plate's selected fluor and the filter wheel setup it is read with.
struct PlateFluor {
    std::int32_t fluorId;
    std::int32_t filterWheelSetup;
};
inline constexpr PlateFluor kFamOnSet1{kFam, 1};
// FAM-490 on filter set 4, the set the Workshop gives every plate it collects.
inline constexpr PlateFluor kFam490OnSet4{9, 4};

// A plate of one well of each sample type of `types` from A1 on, 10^6 copies and
// tenfold less in each next well; saved as "<name>.psm" in the user folder, answers
// its path (empty on failure).
inline std::string WritePlate(const std::string& name, const std::vector<std::int32_t>& types,
                              PlateFluor fluor = kFamOnSet1) {
    const auto wells = static_cast<std::int16_t>(types.size());
    platesetup::PSDocRec plate;
    platesetup::modPSUtils::InitializePSDocRec(plate);
    plate.Header.PlateSetupUse = 1;
    plate.Header.FWSId = fluor.filterWheelSetup;
    plate.Header.SelFluorCount = 1;
    plate.SelFluors.assign(2, platesetup::SelFluorRec{});
    plate.SelFluors[0].FluorId = fluor.fluorId;
    plate.SelFluors[0].FluorKind = 2;
    plate.Header.WellInfoCount = wells;
    plate.WellInfos.assign(static_cast<std::size_t>(wells) + 1, platesetup::WellInfoRec{});
    for (std::int16_t w = 0; w < wells; ++w) {
        platesetup::WellInfoRec& well = plate.WellInfos[static_cast<std::size_t>(w)];
        well.WellIndex = w;
        platesetup::modPSUtils2::SetWellFluorsForExternalWellFactors(well, {1});
        well.Samples[0].SampleId = "S" + std::to_string(w + 1);
        well.Samples[0].SampleTypeId = types[static_cast<std::size_t>(w)];
        well.Samples[0].Quantity = std::pow(10.0, 6 - w);
        well.Samples[0].ReplicateNumber = static_cast<std::int16_t>(w + 1);
    }
    plate.FilePath = platform::paths::Join(platform::paths::UserFolder(), name + ".psm");
    if (protocol::modTOBufferMngr::OpenBuffer(plate.BufferHandle, protocol::kPlateSetupBufferType) != 0)
        return {};
    const std::int32_t status = platesetup::modPSBufferMngr::SavePSDocRecAs(plate);
    protocol::modTOBufferMngr::CloseBuffer(plate.BufferHandle);
    return status == 0 ? plate.FilePath : std::string();
}

// `wells` standards (or samples of `sampleType`, such as pure dye).
inline std::string WritePlate(const std::string& name, std::int16_t wells,
                              std::int32_t sampleType = platesetup::modPSUtils::kSampleTypeStandard) {
    return WritePlate(name, std::vector<std::int32_t>(static_cast<std::size_t>(wells), sampleType));
}

}  // namespace runroad
