// A data file as a run leaves it, for the tests that open one through the Library:
// a regular PCR run of 25 cycles on four wells (two standards, an unknown and a
// blank, repeated along the plate when the file has more wells) in FAM-490 of the
// program's own catalog on the file's filter wheels, optionally followed by a melt
// stage (or a melt stage alone).
#pragma once

#include "analysis/analysis_records.h"
#include "opticaldata/odf_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace shell::testing {

inline constexpr std::int16_t kRunWells = 4;
inline constexpr std::int16_t kRunCycles = 25;
// The first melt reading's temperature and the step between readings.
inline constexpr double kMeltStart = 50.0;
inline constexpr double kMeltStep = 0.5;
// The melt readings of the tests' melt files: 50 to 90 degrees.
inline constexpr std::int16_t kMeltReadings = 81;

// The melt reading of `well` at temperature t: the wells melt near 75 degrees, the
// first two also near 60 (so -dF/dT peaks there).
inline float MeltReading(int well, double t) {
    const auto drop = [t](double centre, double height) {
        return height / (1.0 + std::exp((t - centre) / 1.2));
    };
    return static_cast<float>(300.0 + 40.0 * well + (well < 2 ? drop(60.0, 800.0) : 0.0) +
                              drop(75.0, 1500.0));
}

// One well's sample as the plate setup defines it.
struct RunSample {
    std::int32_t type = 0x10000000;  // an unknown
    double quantity = 0.0;
    std::string identifier;
};

// What varies between the tests' files.
struct RunFileShape {
    // Readings of a melt stage after the cycles, from 50 degrees up.
    std::int16_t meltReadings = 0;
    // The run's start, seconds since 1970 (0: none recorded).
    std::int32_t runTimeStamp = 0;
    // The PCR readings before the melt (0: a melt-only file).
    std::int16_t cycles = kRunCycles;
    // Every reading multiplied by it (a brighter instrument).
    float scale = 1.0f;
    // How far each well rises over its 500 RFU: well w by entry w mod the list's size
    // (empty: 3000 RFU every well). The fourth well of each four never rises.
    std::vector<double> heights{};
    // Cycles by which the three rising wells rise later.
    double shift = 0.0;
    // The last cycle's reading never closed its exposure multiplet: that data set has
    // no complete reading group.
    bool lastGroupOpen = false;
    // The file keeps the response matrix element it is analysed with, as a run's file
    // does; without it the open takes the program folder's calibration.
    bool storeRME = true;
    // Wells from A1 on; well w is a copy of well w mod 4.
    std::int16_t wells = kRunWells;
    // An end-point plate: a positive control, two unknowns and a negative control in
    // place of the two standards, the unknown and the blank.
    bool endPointControls = false;
    // The sample type of the fourth well of each four, the one that never rises.
    std::int32_t flatWellType = 0x100;  // a blank
    // The name of the file's filter wheel setup, as a run's file records it (the
    // standard curve asks for one).
    std::string filterWheelSetup = {};
    // Every well an unknown: no standard curve, and the inflection threshold.
    bool unknownsOnly = false;
    // Cycles whose readings the run left out (read steps passed unread).
    std::set<int> cutCycles{};
    // The user-defined baseline stored with the file, first to last cycle (0: the
    // automatic baseline).
    std::int32_t userBaselineFirst = 0;
    std::int32_t userBaselineLast = 0;
    // Well w's sample is entry w mod the list's size (empty: the four wells above,
    // identified "Sample 1", "Sample 2" ...). The readings keep the four wells' pattern.
    std::vector<RunSample> samples{};
};

inline std::string WriteQuantificationRun(const std::string& path, const RunFileShape& shape = {}) {
    const std::int16_t meltReadings = shape.meltReadings;
    const std::int32_t runTimeStamp = shape.runTimeStamp;
    const std::int16_t cycles = shape.cycles;
    const float scale = shape.scale;
    const std::int16_t wells = shape.wells;
    opticaldata::ODDocRec rec;
    rec.FilePath = path;
    rec.RunTimeStamp = runTimeStamp;
    rec.Description = meltReadings > 0 ? "Four wells, 25 cycles and a melt" : "Four wells, 25 cycles";
    rec.FilterWheelSetup.name = shape.filterWheelSetup;
    rec.FilterWheelSetup.ex[1] = {"490/20X", 1};
    rec.FilterWheelSetup.em[2] = {"530/30M", 2};
    opticaldata::PSDocRec& plate = rec.PSDocOriginal;
    plate.Header.Version = "02.00";
    plate.Header.PlateSetupUse = 1;
    plate.Header.SelFluorCount = 1;
    plate.Header.FluorName = "FAM-490";
    plate.SelFluors = {opticaldata::SelFluorRec{9, 2, 0, 0xFF0000}};
    const std::int32_t standardTypes[] = {0x100000, 0x100000, 0x10000000, shape.flatWellType};
    const std::int32_t controlTypes[] = {0x2000, 0x10000000, 0x10000000, 0x1000};
    const std::int32_t unknownTypes[] = {0x10000000, 0x10000000, 0x10000000, 0x10000000};
    const std::int32_t* types = shape.endPointControls ? controlTypes
                                : shape.unknownsOnly   ? unknownTypes
                                                       : standardTypes;
    const double standardQuantities[] = {1000.0, 100.0, 0.0, 0.0};
    const double noQuantities[] = {0.0, 0.0, 0.0, 0.0};
    const double* quantities = shape.endPointControls ? noQuantities : standardQuantities;
    plate.WellInfos.clear();  // a new plate setup holds one empty well
    for (std::int16_t w = 0; w < wells; ++w) {
        opticaldata::WellInfoRec well;
        well.WellIndex = w;
        opticaldata::WellSampleRecord sample;
        sample.PSCDyeCode = 1;
        sample.SampleTypeId = types[w % kRunWells];
        sample.Quantity = quantities[w % kRunWells];
        sample.ReplicateNumber = static_cast<std::int16_t>(w % kRunWells == 3 ? 0 : w + 1);
        sample.QuantityCode = 9;
        sample.SampleId = "Sample " + std::to_string(w + 1);
        if (!shape.samples.empty()) {
            const RunSample& given = shape.samples[static_cast<std::size_t>(w) % shape.samples.size()];
            sample.SampleTypeId = given.type;
            sample.Quantity = given.quantity;
            sample.SampleId = given.identifier;
        }
        well.Samples = {sample};
        well.SampleCount = 1;
        plate.WellInfos.push_back(well);
    }
    plate.Header.WellInfoCount = wells;
    rec.PSDoc = plate;
    if (shape.storeRME) {
        opticaldata::RMEListRec rme;
        rme.FluorName = "FAM-490";
        rme.Filters = {{"490/20X", "530/30M", 1.0}};
        rme.FilterCount = 1;
        rec.RMEList = {rme};
        rec.RMEListCount = 1;
    }
    const auto reading = [wells](std::int16_t stage, std::int16_t repeat, std::int16_t flags, float setpoint,
                                 float temperature, std::int32_t counter) {
        opticaldata::OpticalDataListEntry e;
        e.Header.DataCollectionFlags = flags;
        e.Header.HeadStatus.Stage = stage;
        e.Header.HeadStatus.Step = 1;
        e.Header.HeadStatus.Repeat = repeat;
        e.Header.HeadStatus.Setpoint = setpoint;
        e.Header.HeadStatus.Temperature = temperature;
        e.Header.ExcitationPosition = 1;
        e.Header.EmissionPosition = 2;
        e.Header.WellCount = wells;
        e.Header.ReadingGroup = counter;
        e.Header.ReadingCounter = counter;
        e.Header.MultipletClosed = -1;
        return e;
    };
    const double mids[] = {14.0 + shape.shift, 18.0 + shape.shift, 16.0 + shape.shift, 99.0};
    std::int16_t read = 0;
    for (std::int16_t cycle = 1; cycle <= cycles; ++cycle) {
        if (shape.cutCycles.count(cycle) != 0) continue;
        ++read;
        opticaldata::OpticalDataListEntry e =
            reading(1, cycle, opticaldata::collect::kCollect, 60.0f, 0.0f, read);
        if (shape.lastGroupOpen && cycle == cycles) e.Header.MultipletClosed = 0;
        for (std::int16_t w = 0; w < wells; ++w) {
            const double height = shape.heights.empty()
                                      ? 3000.0
                                      : shape.heights[static_cast<std::size_t>(w) % shape.heights.size()];
            const float rise =
                static_cast<float>(height / (1.0 + std::exp(-(cycle - mids[w % kRunWells]) / 1.5)));
            e.Wells.push_back({w, (500.0f + rise) * scale, 0.0f, 0});
        }
        rec.OpticalDataList.push_back(e);
    }
    const auto melt =
        static_cast<std::int16_t>(opticaldata::collect::kCollect | opticaldata::collect::kMeltCurve);
    for (std::int16_t r = 0; r < meltReadings; ++r) {
        const double t = kMeltStart + kMeltStep * r;
        opticaldata::OpticalDataListEntry e =
            reading(2, static_cast<std::int16_t>(r + 1), melt, static_cast<float>(t), static_cast<float>(t),
                    read + r + 1);
        for (std::int16_t w = 0; w < wells; ++w)
            e.Wells.push_back({w, MeltReading(w % kRunWells, t) * scale, 0.0f, 0});
        rec.OpticalDataList.push_back(e);
    }
    rec.DataCount = read + meltReadings;
    rec.QCDataCount = read;
    rec.MCDataCount = meltReadings;
    opticaldata::UserDyeLayerParams layer;
    layer.DyeLayer = 1;
    layer.PCRDA.WellCount = wells;
    layer.PCRDA.DisplayWellCount = wells;
    for (std::int16_t w = 0; w < wells; ++w) {
        layer.PCRDA.ActiveWellListAnalysis.push_back(w);
        layer.PCRDA.ActiveWellListDisplay.push_back(w);
    }
    layer.PCRDA.AnalysisMode = analysis::mode::kBaselineSubtracted;
    layer.PCRDA.PCRDigitalFilter = 1;
    layer.PCRDA.MCDigitalFilter = 1;
    layer.PCRDA.DisplayMode = analysis::kDisplaySinglePoint;
    layer.PCRDA.ReadingSelect = 3;
    layer.PCRDA.DataSelectMethod = 1;
    layer.PCRDA.DataWindowWidth = 0.95;
    layer.TCC = {2, 9, -9999999.0, 10.0, 0, -1, -1};
    if (shape.userBaselineFirst > 0) {
        // The positions of the data sets of those cycles, as the program stores them.
        std::int32_t position = 0;
        layer.TCC.BaseLineBegin = -1;
        for (std::int16_t cycle = 1; cycle <= cycles; ++cycle) {
            if (shape.cutCycles.count(cycle) != 0) continue;
            if (cycle >= shape.userBaselineFirst && layer.TCC.BaseLineBegin < 0)
                layer.TCC.BaseLineBegin = position;
            if (cycle <= shape.userBaselineLast) layer.TCC.BaseLineEnd = position;
            ++position;
        }
        layer.TCC.AutoBaseLine = 0;
    }
    rec.UserDataAnalysis.DyeLayerParams = {layer};
    EXPECT_EQ(opticaldata::modODFBufferMngr::WriteODDocRecOPD(rec), 0);
    return path;
}

}  // namespace shell::testing
