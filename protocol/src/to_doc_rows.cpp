// Stage names and the conversion between document rows and grid rows.
#include "protocol/to_buffer_mngr.h"

#include "common/diagnostics.h"
#include "common/failure.h"

namespace protocol::modTOBufferMngr {

// An index outside the table gives an empty name instead of failing, so a row with a stale index
// can still be shown.
std::string GetStageName(const std::vector<std::string>& names, std::int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return std::string();
    return names[static_cast<std::size_t>(index)];
}

// Returns the index of an exact, case-sensitive match, or else appends the name and returns its
// new index.
std::int16_t UpdateStageNameTable(TODocRec& doc, const std::string& name) {
    const std::int16_t count = doc.Header.StageNameCount;
    // Bounded by both the count and the vector, since the vector may hold a placeholder past the
    // count that must not match.
    for (std::int16_t i = 0; i < count && static_cast<std::size_t>(i) < doc.StageNames.size(); ++i) {
        if (doc.StageNames[static_cast<std::size_t>(i)] == name) return i;
    }
    if (count >= kMaxStageNames) {
        // The row keeps no name; say so, since the user typed one.
        common::AddDiagnosticLine("UpdateStageNameTable: stage-name table full (" +
                                  std::to_string(kMaxStageNames) + " names), name not stored: " + name);
        return 0;
    }
    // After the nine default names a new one takes index 9 and raises the count to 10, provided
    // the limit allows it.
    const std::int16_t index = count < 0 ? 0 : count;
    if (doc.StageNames.size() <= static_cast<std::size_t>(index))
        doc.StageNames.resize(static_cast<std::size_t>(index) + 1);
    doc.StageNames[static_cast<std::size_t>(index)] = name;
    doc.Header.StageNameCount = static_cast<std::int16_t>(index + 1);
    return index;
}

std::int32_t LoadThermalTableEditRec(const TODocRec& doc, ThermalTableEditRec& edit) {
    // Row is 1-based: row 1 reads ThermalRows[0], and row 0 is refused.
    if (edit.Row < 1 || static_cast<std::size_t>(edit.Row) > doc.ThermalRows.size()) {
        common::CurrentFailure() = {9, "LoadThermalTableEditRec", "Subscript out of range"};
        return 9;
    }
    const ThermalTableRec& r = doc.ThermalRows[static_cast<std::size_t>(edit.Row - 1)];
    edit.Cycle = r.Cycle;
    // A later step of a cycle carries no cycle number, so its name index is ignored rather than
    // shown as a name.
    edit.CycleName = r.Cycle == kNotGiven16 ? std::string() : GetStageName(doc.StageNames, r.CycleNameIndex);
    edit.Repeats = r.Repeats;
    edit.Step = r.Step;
    edit.StepName = GetStageName(doc.StageNames, r.StepNameIndex);
    // The bits are tested unsigned to keep the sign out of the masking. Without the flag bit the
    // rate reads as 0, whatever the other bits hold.
    const auto ramp = static_cast<std::uint16_t>(r.Ramp);
    edit.Ramp =
        (ramp & kRampRateGiven) != 0 ? static_cast<std::int16_t>(ramp & ~kRampRateGiven) : std::int16_t{0};
    edit.Dwell = r.Dwell;
    edit.Setpoint = r.Setpoint;
    edit.TempIncrement = r.TempIncrement;
    edit.TimeIncrement = r.TimeIncrement;
    edit.HowOften = r.HowOften;
    edit.BeginCycle = r.BeginCycle;
    return 0;
}

void LoadTODocThermalTableRec(TODocRec& doc, const ThermalTableEditRec& edit) {
    ThermalTableRec r;
    r.Cycle = edit.Cycle;
    // The cycle name enters the table before the step name.
    r.CycleNameIndex = edit.CycleName.empty() ? std::int16_t{0} : UpdateStageNameTable(doc, edit.CycleName);
    r.Repeats = edit.Repeats;
    r.Step = edit.Step;
    r.StepNameIndex = edit.StepName.empty() ? std::int16_t{0} : UpdateStageNameTable(doc, edit.StepName);
    r.Ramp = static_cast<std::int16_t>(static_cast<std::uint16_t>(edit.Ramp) | kRampRateGiven);
    r.Dwell = edit.Dwell;
    r.Setpoint = edit.Setpoint;
    r.TempIncrement = edit.TempIncrement;
    r.TimeIncrement = edit.TimeIncrement;
    r.HowOften = edit.HowOften;
    r.BeginCycle = edit.BeginCycle;
    // Appends at the header's count, not at the vector's end. With a count of 3 and four entries,
    // the spare fourth is overwritten and the count becomes 4; entries beyond that are dropped.
    const auto at = static_cast<std::size_t>(doc.Header.ThermalRowCount < 0 ? 0 : doc.Header.ThermalRowCount);
    doc.ThermalRows.resize(at + 1);
    doc.ThermalRows[at] = r;
    doc.Header.ThermalRowCount = static_cast<std::int16_t>(at + 1);
}

}  // namespace protocol::modTOBufferMngr
