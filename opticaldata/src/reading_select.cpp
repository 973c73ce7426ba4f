/*
 * Finds the steps whose readings can be analysed and keeps one of them selected.
 * GetCollectEnabledPCRStepList asks the protocol first and falls back on the stored readings; both
 * routes fill lists prepared by StartStepList and end in FinishStepList, which trims them and has
 * CorrectReadingSelectRecList settle the selection. A selection travels as a code, the step number
 * plus 4. PartitionODBData sorts readings into PCR and melt counts, and
 * FilterPCRReadingSelectValues relies on the PCR count to decide whether there is anything to
 * correct.
 */
#include "opticaldata/reading_select.h"

#include "common/failure.h"

#include <array>
#include <stdexcept>

namespace opticaldata {

namespace {

// The step lists hold at most nine steps; a tenth is a subscript fault.
constexpr std::size_t kMaxSteps = 9;

template <class T>
T& Slot(std::vector<T>& list, std::int64_t i) {
    // The signed 64-bit index lets a step of 0, turned into index -1, be caught here instead of
    // wrapping to a huge value.
    if (i < 0 || static_cast<std::uint64_t>(i) >= list.size()) throw std::out_of_range("subscript");
    return list[static_cast<std::size_t>(i)];
}

// With several bits combined in bit, one of them being set is enough.
bool Has(std::int16_t flags, std::int16_t bit) {
    return (flags & bit) != 0;
}

void StartStepList(std::vector<CollectEnabledStepRec>& list, std::vector<ReadingSelectRec>& selects,
                   std::int16_t& count, std::int32_t& selectedCode) {
    count = 0;
    selectedCode = 0;
    // Full length from the start, because the callers fill entries by index; FinishStepList cuts
    // the surplus.
    list.assign(kMaxSteps, CollectEnabledStepRec{});
    selects.assign(kMaxSteps, ReadingSelectRec{});
}

// Cuts the lists to the steps found, corrects the selection and answers its code.
std::int32_t FinishStepList(std::vector<CollectEnabledStepRec>& list, std::vector<ReadingSelectRec>& selects,
                            std::int16_t count, std::int32_t& selectedCode) {
    // With no step found, one blank entry is kept, so the lists are not empty even when the answer
    // is 1055.
    std::size_t kept = count > 0 ? static_cast<std::size_t>(count) : 1;
    list.resize(kept);
    selects.resize(kept);
    if (count == 0) {
        list[0] = {};
        selects[0] = {};
    }
    // Has to follow the resize: the fallback choice is the last entry, which would otherwise be an
    // unused slot.
    modDAUtils2::CorrectReadingSelectRecList(selects);
    selectedCode = 0;
    // With count 0 the blank entry has just been marked selected, but this loop does not run and
    // the code stays 0.
    for (std::int16_t i = 0; i < count; ++i) {
        if (selects[static_cast<std::size_t>(i)].SelectState == 2) {
            selectedCode = GetPCRReadingSelectCodeFromStep(selects[static_cast<std::size_t>(i)].Step);
            break;
        }
    }
    return count > 0 ? 0 : 1055;
}

}  // namespace

// Step 3 gives code 7; a step outside 1 to 9 gives 0, which stands for no step.
std::int32_t GetPCRReadingSelectCodeFromStep(std::int32_t step) {
    return step >= 1 && step <= 9 ? step + 4 : 0;
}

std::int32_t GetStepFromPCRReadingSelectCode(std::int32_t code) {
    return IsStepReadingSelectCode(code) ? code - 4 : 0;
}

bool IsStepReadingSelectCode(std::int32_t code) {
    return code >= reading_select::kFirstStep && code <= reading_select::kLastStep;
}

namespace modDAUtils2 {

// Select-all, well-factor or melt readings and pure dye plates pass whatever the step. Otherwise
// the steps must match: code 6 takes readings of step 2. A code that is not a step code becomes 0
// and so matches only a reading whose Step is 0.
bool IsDataAnalysisEnabledForReading(const OpticalDataListHeaderB& reading, std::int32_t code,
                                     std::int16_t plateSetupUse) {
    bool enabled = false;
    common::TrappedVoid("IsDataAnalysisEnabledForReading", [&] {
        if (code == reading_select::kSelectAll ||
            Has(reading.DataCollectionFlags, collect::kWellFactor | collect::kMeltCurve) ||
            plateSetupUse == kUsePureDyeCalibration) {
            enabled = true;
            return;
        }
        enabled = GetStepFromPCRReadingSelectCode(code) == reading.HeadStatus.Step;
    });
    return enabled;
}

bool IsMeltCurveDataEnabled(std::int16_t flags) {
    return Has(flags, collect::kMeltCurve);
}

std::int32_t GetCollectEnabledPCRStepListFromProtocol(const ODDocRec& rec,
                                                      std::vector<CollectEnabledStepRec>& list,
                                                      std::int16_t& count, std::int32_t& selectedCode) {
    std::vector<ReadingSelectRec> selects;
    StartStepList(list, selects, count, selectedCode);
    return common::Trapped("GetCollectEnabledPCRStepListFromProtocol", [&]() -> std::int32_t {
        TODocRec doc;
        std::int32_t stored = QueryODMasterRecTODocRec(rec, doc, false);
        // The smaller of the stated and the actual row count, so a header that claims too many
        // rows can't lead past the list.
        std::int32_t rows = std::min<std::int32_t>(doc.Header.ThermalRowCount,
                                                   static_cast<std::int32_t>(doc.ThermalRows.size()));
        if (stored != 1055 && rows > 0) {
            std::int16_t stage = 0;
            for (std::int32_t i = 0; i < rows; ++i) {
                const ThermalTableRec& row = doc.ThermalRows[static_cast<std::size_t>(i)];
                // A row marked kContinuesCycle belongs to the stage of the rows before it. If
                // stage 1 collects nothing and stage 2 does, the search ends at the row that opens
                // stage 3.
                if (row.Cycle != kContinuesCycle) {
                    // The steps of the first stage that has any.
                    if (count > 0 && stage > 0 && row.Cycle > stage) break;
                    stage = row.Cycle;
                }
                if (!Has(row.Flags, collect::kCollect) ||
                    Has(row.Flags, collect::kWellFactor | collect::kMeltCurve)) {
                    continue;
                }
                CollectEnabledStepRec& entry = Slot(list, count);
                entry.Stage = stage;
                entry.Step = row.Step;
                entry.Setpoint = row.Setpoint;
                // On a gradient row TempIncrement is the span of the gradient: 55 with an
                // increment of 10 gives 65 as the high setpoint.
                entry.SetpointHigh =
                    row.BeginCycle == kGradientBeginCycle ? row.Setpoint + row.TempIncrement : row.Setpoint;
                entry.ReadingSelectCode = GetPCRReadingSelectCodeFromStep(row.Step);
                ReadingSelectRec& select = Slot(selects, count);
                select.Step = row.Step;
                // 2 marks the selected step and 1 one that could be selected. Several rows may get
                // 2 here; FinishStepList leaves just one.
                select.SelectState = Has(row.Flags, collect::kRealTimeAnalysis) ? 2 : 1;
                ++count;
            }
        }
        return FinishStepList(list, selects, count, selectedCode);
    });
}

std::int32_t GetCollectEnabledPCRStepListFromOpticalData(const ODDocRec& rec,
                                                         std::vector<CollectEnabledStepRec>& list,
                                                         std::int16_t& count, std::int32_t& selectedCode) {
    std::vector<ReadingSelectRec> selects;
    StartStepList(list, selects, count, selectedCode);
    return common::Trapped("GetCollectEnabledPCRStepListFromOpticalData", [&]() -> std::int32_t {
        // Indexed by step number minus 1, so the result comes out in step order whatever the order
        // of the readings.
        std::vector<CollectEnabledStepRec> byStep(kMaxSteps);
        std::vector<ReadingSelectRec> selectByStep(kMaxSteps);
        std::int16_t stage = 0;
        std::int16_t repeat = 0;
        std::int32_t readings =
            std::min<std::int32_t>(rec.DataCount, static_cast<std::int32_t>(rec.OpticalDataList.size()));
        for (std::int32_t i = 0; i < readings; ++i) {
            const OpticalDataListHeaderB& h = rec.OpticalDataList[static_cast<std::size_t>(i)].Header;
            // Until a step is found, stage and repeat just follow the readings. After that a
            // higher stage or repeat ends the search, since one repeat already shows the steps of
            // the stage.
            if (count > 0 && h.HeadStatus.Stage > stage) break;
            stage = h.HeadStatus.Stage;
            if (count > 0 && h.HeadStatus.Repeat > repeat) break;
            repeat = h.HeadStatus.Repeat;
            if (Has(h.DataCollectionFlags, collect::kMeltCurve)) break;
            if (!Has(h.DataCollectionFlags, collect::kCollect) ||
                Has(h.DataCollectionFlags, collect::kWellFactor)) {
                continue;
            }
            CollectEnabledStepRec& entry = Slot(byStep, std::int64_t{h.HeadStatus.Step} - 1);
            if (entry.Step != 0) continue;  // later readings of a step add nothing
            entry.Stage = stage;
            entry.Step = h.HeadStatus.Step;
            entry.Setpoint = h.HeadStatus.Setpoint;
            entry.SetpointHigh = h.HeadStatus.GradientSetpoint;
            entry.ReadingSelectCode = GetPCRReadingSelectCodeFromStep(h.HeadStatus.Step);
            // Needs no check of its own, as Slot has already tested the same index.
            ReadingSelectRec& select = selectByStep[static_cast<std::size_t>(h.HeadStatus.Step - 1)];
            select.Step = h.HeadStatus.Step;
            select.SelectState = Has(h.DataCollectionFlags, collect::kRealTimeAnalysis) ? 2 : 1;
            ++count;
        }
        // Closes the gaps: steps 3 and 1 alone end up as entries 1 and 3, in that order. The
        // number moved equals count, which rose once per filled slot.
        std::size_t out = 0;
        for (std::size_t s = 0; s < kMaxSteps; ++s) {
            if (byStep[s].Step == 0) continue;
            list[out] = byStep[s];
            selects[out] = selectByStep[s];
            ++out;
        }
        return FinishStepList(list, selects, count, selectedCode);
    });
}

std::int32_t GetCollectEnabledPCRStepList(const ODDocRec& rec, std::vector<CollectEnabledStepRec>& list,
                                          std::int16_t& count, std::int32_t& selectedCode) {
    return common::Trapped("GetCollectEnabledPCRStepList", [&]() -> std::int32_t {
        std::int32_t status = GetCollectEnabledPCRStepListFromProtocol(rec, list, count, selectedCode);
        // The second search resets the lists and count itself, so nothing from the first one
        // carries over.
        if (status != 0) status = GetCollectEnabledPCRStepListFromOpticalData(rec, list, count, selectedCode);
        return status;
    });
}

// Leaves exactly one entry of a non-empty list in state 2. States 2, 1, 2 become 2, 1, 1, as the
// first one wins. If none is selected, a step 2 in state 1 is taken, or else the last entry.
void CorrectReadingSelectRecList(std::vector<ReadingSelectRec>& list) {
    common::TrappedVoid("CorrectReadingSelectRecList", [&] {
        if (list.empty()) return;
        std::size_t fallback = list.size() - 1;
        int selected = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].Step == 2 && list[i].SelectState == 1) fallback = i;
            if (list[i].SelectState == 2) {
                ++selected;
                if (selected > 1) list[i].SelectState = 1;
            }
        }
        if (selected == 0) list[fallback].SelectState = 2;
    });
}

void FilterPCRReadingSelectValues(const ODDocRec& rec, std::vector<UserDyeLayerParams>& list) {
    common::TrappedVoid("FilterPCRReadingSelectValues", [&] {
        if (rec.QCDataCount == 0) return;
        bool anyInvalid = false;
        for (const auto& params : list) {
            if (!IsStepReadingSelectCode(params.PCRDA.ReadingSelect)) anyInvalid = true;
        }
        if (!anyInvalid) return;
        std::vector<CollectEnabledStepRec> steps;
        std::int16_t count = 0;
        std::int32_t selected = 0;
        // The status is not needed: without steps selected is 0, and that is what the invalid
        // entries then get. Valid step codes are kept without checking that the step occurs in the
        // run.
        GetCollectEnabledPCRStepList(rec, steps, count, selected);
        for (auto& params : list) {
            if (!IsStepReadingSelectCode(params.PCRDA.ReadingSelect)) params.PCRDA.ReadingSelect = selected;
        }
    });
}

// Meant to be called once per reading and in run order, since each call raises a count.
void PartitionODBData(ODDocRec& rec, const OpticalDataListHeaderB& reading) {
    common::TrappedVoid("PartitionODBData", [&] {
        StagePartitionRec& p = rec.StagePartition;
        const std::int16_t stage = reading.HeadStatus.Stage;
        // Only a stage above the last one filed is added, so 1, 1, 2, 2 gives 1, 2. The count, not
        // the vector's size, decides where the next stage goes.
        auto file = [stage](std::vector<std::int16_t>& stages, std::int16_t& stageCount) {
            if (stageCount == 0 || stage > stages[static_cast<std::size_t>(stageCount - 1)]) {
                stages.resize(static_cast<std::size_t>(stageCount) + 1);
                stages[static_cast<std::size_t>(stageCount)] = stage;
                ++stageCount;
            }
        };
        if (Has(reading.DataCollectionFlags, collect::kMeltCurve)) {
            ++rec.MCDataCount;
            p.AnalysisEnabled = -1;
            file(p.MeltStages, p.MeltStageCount);
        } else {
            ++rec.QCDataCount;
            // Melt readings enable analysis by themselves, PCR readings only with the real-time
            // flag. Nothing here sets it back.
            if (Has(reading.DataCollectionFlags, collect::kRealTimeAnalysis)) p.AnalysisEnabled = -1;
            file(p.PCRStages, p.PCRStageCount);
        }
    });
}

void InitMPDataAnalysisRecUserParams(MPDARecUserParams& params) {
    common::TrappedVoid("InitMPDataAnalysisRecUserParams", [&] {
        // Replaces the whole record first, so earlier peak overrides are lost and the two values
        // below must be set afterwards.
        params = MPDARecUserParams{};
        params.Criteria.Threshold = 1.0;
        params.Criteria.IncludePositivePeaks = -1;
    });
}

}  // namespace modDAUtils2

}  // namespace opticaldata
