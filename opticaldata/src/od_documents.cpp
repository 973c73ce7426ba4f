#include "opticaldata/od_documents.h"

#include <algorithm>

namespace opticaldata {

namespace {

bool SameRow(const ThermalTableRec& a, const ThermalTableRec& b) {
    return a.Cycle == b.Cycle && a.CycleNameIndex == b.CycleNameIndex && a.Repeats == b.Repeats &&
           a.Step == b.Step && a.StepNameIndex == b.StepNameIndex && a.Ramp == b.Ramp && a.Dwell == b.Dwell &&
           a.Reserved1 == b.Reserved1 && a.Setpoint == b.Setpoint && a.TempIncrement == b.TempIncrement &&
           a.TimeIncrement == b.TimeIncrement && a.HowOften == b.HowOften && a.BeginCycle == b.BeginCycle &&
           a.Flags == b.Flags && a.CollectionFrequency == b.CollectionFrequency && a.Reserved2 == b.Reserved2;
}

bool SameSelFluor(const SelFluorRec& a, const SelFluorRec& b) {
    return a.FluorId == b.FluorId && a.FluorKind == b.FluorKind && a.FluorExtra == b.FluorExtra &&
           a.Color == b.Color;
}

}  // namespace

bool operator==(const TODocRec& a, const TODocRec& b) {
    return a.FilePath == b.FilePath && a.Header == b.Header && a.StageNames == b.StageNames &&
           a.Citations == b.Citations &&
           std::equal(a.ThermalRows.begin(), a.ThermalRows.end(), b.ThermalRows.begin(), b.ThermalRows.end(),
                      SameRow);
}

bool operator==(const WellInfoRec& a, const WellInfoRec& b) {
    return a.Flags1 == b.Flags1 && a.Flags2 == b.Flags2 && a.WellIndex == b.WellIndex &&
           a.SampleCount == b.SampleCount && a.Samples == b.Samples;
}

bool operator==(const PSDocRec& a, const PSDocRec& b) {
    return a.FilePath == b.FilePath && a.Header == b.Header && a.WellInfos == b.WellInfos &&
           std::equal(a.SelFluors.begin(), a.SelFluors.end(), b.SelFluors.begin(), b.SelFluors.end(),
                      SameSelFluor);
}

bool IsWellInDyeLayer(const WellInfoRec& well, std::int32_t dyeCode) {
    return std::any_of(well.Samples.begin(), well.Samples.end(),
                       [&](const WellSampleRecord& s) { return s.PSCDyeCode == dyeCode; });
}

}  // namespace opticaldata
