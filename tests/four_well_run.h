// A small data file of a regular PCR run, written as the program writes one.
#pragma once

#include "opticaldata/odf_file.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// A regular PCR run of `cycles` cycles on four wells (two standards, an unknown
// and a blank) of FAM-490 on its own filter wheels, with the response matrix
// element it is analysed with. With `lastGroupOpen` the last cycle's reading never
// closed its exposure multiplet: that data set has no complete reading group.
inline void WriteQuantificationRun(const std::string& path, std::int16_t cycles, bool lastGroupOpen) {
    opticaldata::ODDocRec rec;
    rec.FilePath = path;
    rec.Description = "Four wells";
    rec.FilterWheelSetup.ex[1] = {"490/20X", 1};
    rec.FilterWheelSetup.em[2] = {"530/30M", 2};
    opticaldata::PSDocRec& plate = rec.PSDocOriginal;
    plate.Header.Version = "02.00";
    plate.Header.PlateSetupUse = 1;
    plate.Header.SelFluorCount = 1;
    plate.Header.FluorName = "FAM-490";
    plate.SelFluors = {opticaldata::SelFluorRec{9, 2, 0, 0xFF0000}};
    const std::int32_t types[] = {0x100000, 0x100000, 0x10000000, 0x100};
    const double quantities[] = {1000.0, 100.0, 0.0, 0.0};
    plate.WellInfos.clear();
    for (std::int16_t w = 0; w < 4; ++w) {
        opticaldata::WellInfoRec well;
        well.WellIndex = w;
        opticaldata::WellSampleRecord sample;
        sample.PSCDyeCode = 1;
        sample.SampleTypeId = types[w];
        sample.Quantity = quantities[w];
        sample.ReplicateNumber = static_cast<std::int16_t>(types[w] == 0x100 ? 0 : w + 1);
        sample.QuantityCode = 9;
        sample.SampleId = "Sample " + std::to_string(w + 1);
        well.Samples = {sample};
        well.SampleCount = 1;
        plate.WellInfos.push_back(well);
    }
    plate.Header.WellInfoCount = 4;
    rec.PSDoc = plate;
    opticaldata::RMEListRec rme;
    rme.FluorName = "FAM-490";
    rme.Filters = {{"490/20X", "530/30M", 1.0}};
    rme.FilterCount = 1;
    rec.RMEList = {rme};
    rec.RMEListCount = 1;
    for (std::int16_t cycle = 1; cycle <= cycles; ++cycle) {
        opticaldata::OpticalDataListEntry e;
        e.Header.DataCollectionFlags = 1;
        e.Header.HeadStatus.Stage = 1;
        e.Header.HeadStatus.Step = 1;
        e.Header.HeadStatus.Repeat = cycle;
        e.Header.HeadStatus.Setpoint = 60.0f;
        e.Header.ExcitationPosition = 1;
        e.Header.EmissionPosition = 2;
        e.Header.WellCount = 4;
        e.Header.ReadingGroup = cycle;
        e.Header.ReadingCounter = cycle;
        e.Header.MultipletClosed = lastGroupOpen && cycle == cycles ? 0 : -1;
        const double mids[] = {14.0, 18.0, 16.0, 99.0};
        for (std::int16_t w = 0; w < 4; ++w) {
            const float rise = static_cast<float>(3000.0 / (1.0 + std::exp(-(cycle - mids[w]) / 1.5)));
            e.Wells.push_back({w, 500.0f + rise, 0.0f, 0});
        }
        rec.OpticalDataList.push_back(e);
    }
    rec.DataCount = cycles;
    opticaldata::UserDyeLayerParams layer;
    layer.DyeLayer = 1;
    layer.PCRDA.WellCount = 4;
    layer.PCRDA.DisplayWellCount = 4;
    layer.PCRDA.ActiveWellListAnalysis = {0, 1, 2, 3};
    layer.PCRDA.ActiveWellListDisplay = {0, 1, 2, 3};
    layer.PCRDA.AnalysisMode = 4;
    layer.PCRDA.PCRDigitalFilter = 1;
    layer.PCRDA.MCDigitalFilter = 1;
    layer.PCRDA.DisplayMode = 1;
    layer.PCRDA.ReadingSelect = 3;
    layer.PCRDA.DataSelectMethod = 1;
    layer.PCRDA.DataWindowWidth = 0.95;
    layer.TCC = {2, 9, -9999999.0, 10.0, 0, -1, -1};
    rec.UserDataAnalysis.DyeLayerParams = {layer};
    ASSERT_EQ(opticaldata::modODFBufferMngr::WriteODDocRecOPD(rec), 0);
}

inline std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(platform::files::ReadWholeFile(path, bytes), 0) << path;
    return bytes;
}
