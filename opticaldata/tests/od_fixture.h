// Small protocols, plate setups and reading streams for the optical data tests.
#pragma once

#include "opticaldata/od_doc.h"
#include "opticaldata/user_analysis.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace opticaldata::testing {

// The cycle of a step row after the first of its cycle, short for the tables.
inline constexpr std::int16_t X = kContinuesCycle;

// One thermal row: stage (or kContinuesCycle), step, flags, set point.
inline ThermalTableRec Row(std::int16_t cycle, std::int16_t step, std::int16_t flags,
                           float setpoint = 60.0f) {
    ThermalTableRec r{};
    r.Cycle = cycle;
    r.Step = step;
    r.Flags = flags;
    r.Setpoint = setpoint;
    r.Repeats = 1;
    return r;
}

inline void SetProtocol(ODDocRec& rec, std::vector<ThermalTableRec> rows) {
    rec.TODoc.Header.Version = "01.31";
    rec.TODoc.Header.ThermalRowCount = static_cast<std::int16_t>(rows.size());
    rec.TODoc.ThermalRows = std::move(rows);
    rec.ProtocolFileName = "run.tmo";
}

// A reading at stage/step/repeat with the row's flags.
inline OpticalDataListEntry Reading(std::int16_t stage, std::int16_t step, std::int16_t repeat,
                                    std::int16_t flags, float setpoint = 60.0f) {
    OpticalDataListEntry e;
    e.Header.DataCollectionFlags = flags;
    e.Header.HeadStatus.Stage = stage;
    e.Header.HeadStatus.Step = step;
    e.Header.HeadStatus.Repeat = repeat;
    e.Header.HeadStatus.Setpoint = setpoint;
    e.Header.HeadStatus.GradientSetpoint = setpoint;
    return e;
}

inline void AddReadings(ODDocRec& rec, std::initializer_list<OpticalDataListEntry> readings) {
    for (const auto& r : readings) rec.OpticalDataList.push_back(r);
    rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());
}

// A well carrying samples of the given dye codes.
inline WellInfoRec Well(std::int16_t index, std::initializer_list<std::int32_t> dyeCodes) {
    WellInfoRec w{};
    w.WellIndex = index;
    w.Samples.clear();
    for (std::int32_t code : dyeCodes) {
        WellSampleRecord s;
        s.PSCDyeCode = code;
        w.Samples.push_back(s);
    }
    w.SampleCount = static_cast<std::int16_t>(w.Samples.size());
    if (w.Samples.empty()) w.Samples.emplace_back();
    return w;
}

inline PSDocRec Plate(std::vector<WellInfoRec> wells, std::int32_t selFluors = 1) {
    PSDocRec p;
    p.Header.Version = "02.00";
    p.Header.PlateSetupUse = kUseRegularPCR;
    p.Header.SelFluorCount = selFluors;
    p.Header.WellInfoCount = static_cast<std::int32_t>(wells.size());
    p.WellInfos = std::move(wells);
    return p;
}

// Post-run edits of the given wells, all counted.
inline PlateSetupPostRunEditRec Edits(std::vector<WellInfoRec> wells) {
    PlateSetupPostRunEditRec r;
    r.EditedWellCount = static_cast<std::int32_t>(wells.size());
    r.Wells = std::move(wells);
    return r;
}

}  // namespace opticaldata::testing
