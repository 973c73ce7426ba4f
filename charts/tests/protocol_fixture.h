// Small protocols for the profile graph tests.
#pragma once

#include "protocol/to_doc.h"

#include <cstdint>
#include <vector>

namespace charts::testing {

struct RowSpec {
    std::int16_t cycle = -32768;  // stage number on the first row of a stage
    std::int16_t repeats = 1;
    std::int16_t ramp = 0;  // seconds, or 0x4000 + tenths of a degree per second
    std::int16_t dwell = 30;
    float setpoint = 95.0f;
    float tempIncrement = -3.0e38f;
    std::int16_t timeIncrement = -32768;
    std::int16_t beginCycle = 0;
    std::int16_t flags = 0;
};

inline protocol::TODocRec MakeProtocol(const std::vector<RowSpec>& rows) {
    protocol::TODocRec doc;
    doc.ThermalRows.clear();
    std::int16_t step = 0;
    for (const RowSpec& s : rows) {
        protocol::ThermalTableRec r;
        r.Cycle = s.cycle;
        r.Repeats = s.repeats;
        step = s.cycle != -32768 ? 1 : static_cast<std::int16_t>(step + 1);
        r.Step = step;
        r.Ramp = s.ramp;
        r.Dwell = s.dwell;
        r.Setpoint = s.setpoint;
        r.TempIncrement = s.tempIncrement;
        r.TimeIncrement = s.timeIncrement;
        r.BeginCycle = s.beginCycle;
        r.Flags = s.flags;
        doc.ThermalRows.push_back(r);
    }
    doc.ThermalRows.push_back({});  // the empty row after the last
    doc.Header.ThermalRowCount = static_cast<std::int16_t>(rows.size());
    return doc;
}

}  // namespace charts::testing
