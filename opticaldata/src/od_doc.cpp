/*
 * Compares optical readings by value, resets document records, and extracts the thermal protocol
 * from a master record. QueryODMasterRecTODocRec copies the protocol out and can then strip
 * flagged steps, one at a time, through DeleteStepFromTODocRec. That deletion keeps the cycle and
 * step numbers and the header's row count in line with the remaining rows.
 */
#include "opticaldata/od_doc.h"

#include "common/failure.h"

#include <cstring>
#include <stdexcept>

namespace opticaldata {

// Values must match exactly, with no tolerance, so a NaN in a floating-point field makes a header
// differ even from itself.
bool operator==(const OpticalDataListHeaderB& a, const OpticalDataListHeaderB& b) {
    const PCRHeadStatusB& x = a.HeadStatus;
    const PCRHeadStatusB& y = b.HeadStatus;
    bool sameStatus = x.RunState == y.RunState && x.StepState == y.StepState &&
                      x.TempControlMethod == y.TempControlMethod && x.Slot == y.Slot && x.Stage == y.Stage &&
                      x.Step == y.Step && x.Repeat == y.Repeat && x.Setpoint == y.Setpoint &&
                      x.DwellTime == y.DwellTime && x.DwellTimeRemaining == y.DwellTimeRemaining &&
                      x.Temperature == y.Temperature && x.SecondTemperature == y.SecondTemperature &&
                      x.GradientSetpoint == y.GradientSetpoint &&
                      x.GradientTemperature == y.GradientTemperature;
    return sameStatus && a.CameraBias == b.CameraBias && a.ExposureCode == b.ExposureCode &&
           a.CornerAverage == b.CornerAverage && a.DataCollectionFlags == b.DataCollectionFlags &&
           a.WellCount == b.WellCount && a.ReadingGroup == b.ReadingGroup &&
           a.EmissionPosition == b.EmissionPosition && a.ExcitationPosition == b.ExcitationPosition &&
           a.ReadingCounter == b.ReadingCounter && a.ElapsedMinutes == b.ElapsedMinutes &&
           a.MultipletClosed == b.MultipletClosed && a.Reserved16 == b.Reserved16 &&
           a.Reserved32 == b.Reserved32;
}

bool operator==(const OpticalDataListEntry& a, const OpticalDataListEntry& b) {
    return a.Header == b.Header && a.Wells == b.Wells;
}

namespace modDAUtils {

void ClearODMasterRec(ODDocRec& rec) {
    rec = ODDocRec{};
}

void ClearRunParamsRecord(RunParamsRec& rec) {
    rec = RunParamsRec{};
}

std::int32_t DeleteStepFromTODocRec(std::int16_t index, TODocRec& doc) {
    return common::Trapped("DeleteStepFromTODocRec", [&]() -> std::int32_t {
        auto& rows = doc.ThermalRows;
        // The smaller of the stored count and the real size bounds the work, so a count that is
        // too high cannot lead past the vector.
        const std::int32_t r =
            std::min<std::int32_t>(doc.Header.ThermalRowCount, static_cast<std::int32_t>(rows.size()));
        const std::int32_t a = index;
        if (a < 0 || a >= r) return 1031;
        if (a + 1 < r) {
            ThermalTableRec& next = rows[static_cast<std::size_t>(a + 1)];
            const bool rowStartsCycle = rows[static_cast<std::size_t>(a)].Cycle != kContinuesCycle;
            if (next.Cycle == kContinuesCycle) {
                std::int32_t from = a + 1;
                // The first step of a longer cycle goes, so its successor takes over the cycle and
                // step number. With steps 1, 2, 3, deleting the first makes the second step 1, and
                // the loop from a + 2 turns 3 into 2.
                if (rowStartsCycle) {
                    next.Cycle = rows[static_cast<std::size_t>(a)].Cycle;
                    next.Step = rows[static_cast<std::size_t>(a)].Step;
                    from = a + 2;
                }
                for (std::int32_t i = from;
                     i < r && rows[static_cast<std::size_t>(i)].Cycle == kContinuesCycle; ++i) {
                    rows[static_cast<std::size_t>(i)].Step -= 1;
                }
            } else if (rowStartsCycle) {
                // A cycle of one step goes: the later cycles move up by one.
                for (std::int32_t i = a + 1; i < r; ++i) {
                    if (rows[static_cast<std::size_t>(i)].Cycle != kContinuesCycle) {
                        rows[static_cast<std::size_t>(i)].Cycle -= 1;
                    }
                }
            }
        }
        rows.erase(rows.begin() + a);
        // The table keeps one all-zero row when the last one goes.
        rows.resize(static_cast<std::size_t>(std::max(1, r - 1)));
        // If the vector held surplus rows beyond the count, one of them has moved into place 0 and
        // must be blanked.
        if (r - 1 == 0) rows[0] = ThermalTableRec{};
        doc.Header.ThermalRowCount = static_cast<std::int16_t>(r - 1);
        return 0;
    });
}

}  // namespace modDAUtils

// An empty header version gives 1055, yet doc still receives the copy, with its path cleared. The
// status reflects only that check; a row that cannot be deleted does not change it.
std::int32_t QueryODMasterRecTODocRec(const ODDocRec& rec, TODocRec& doc, bool removeFlagged) {
    return common::Trapped("QueryODMasterRecTODocRec", [&]() -> std::int32_t {
        doc = rec.TODoc;
        std::int32_t status = 0;
        if (doc.Header.Version.empty()) {
            status = 1055;
            doc.FilePath.clear();
        } else {
            doc.FilePath = rec.ProtocolFileName;
        }
        if (removeFlagged && status != 1055) {
            std::int16_t i = 0;
            // The bound is read again on each pass because a deletion lowers the row count. With
            // flags 0, 1, 1, 0, index 1 is examined three times and two rows remain.
            while (i <= doc.Header.ThermalRowCount - 1 &&
                   static_cast<std::size_t>(i) < doc.ThermalRows.size()) {
                if ((doc.ThermalRows[static_cast<std::size_t>(i)].Flags & collect::kInsertedStep) != 0) {
                    // The row that moves into place is examined next.
                    if (modDAUtils::DeleteStepFromTODocRec(i, doc) != 0) ++i;
                } else {
                    ++i;
                }
            }
        }
        return status;
    });
}

}  // namespace opticaldata
