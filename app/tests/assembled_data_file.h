// The assembled program's tests on an opened data file: a FAM run of three wells
// over twelve cycles, saved by a program of its own.
#pragma once

#include "analyst_fixture.h"
#include "app/program.h"
#include "assembled_program.h"
#include "common/table_hop.h"
#include "odf_records.h"

#include <functional>
#include <string>

namespace app::testing {

// Tests derive from this and open the returned path in their own Program, so the data reaches them
// only through the file.
class AssembledProgramWithData : public AssembledProgramTest {
protected:
    // The run saved as a data file; `edit` changes the record before it is saved.
    std::string WriteDataFile(const std::function<void(opticaldata::ODDocRec&)>& edit = {}) {
        using namespace opticaldata::testing;
        MasterFluorophoreRec fam{11, "FAM", "485/20", "530/30", false};
        // Id 11 comes back in SelFluors and WellFactorFPList below, so it must match there if
        // changed. EXPECT is used because ASSERT cannot return from a function that yields a
        // string.
        EXPECT_EQ(modTableHop::WriteMasterFluorophoreRec(fam, true, true), 0);
        const std::string data = home.folder().file("run.odm");
        Program writer;
        opticaldata::ODDocRec& rec = writer.Analyst().Record();
        rec = SmallRun();
        analysis::testing::SetFamHexFilterWheel(rec.FilterWheelSetup);
        rec.PSDocOriginal = Plate({Well(0, {1}), Well(1, {1}), Well(2, {1})}, 1);
        rec.PSDocOriginal.SelFluors = {{11, 2, 0, 0}};
        // Copied only once the original has its dyes, so both plates start out equal.
        rec.PSDoc = rec.PSDocOriginal;
        rec.RMEList = {{"FAM", 1, {{"485/20", "530/30", 1.0}}}};
        rec.WellFactorFPList = {{11, "FAM", "485/20", "530/30", 3, {1.0f, 1.0f, 1.0f}}};
        rec.UserDataAnalysis.PlateSetupPostRunEdit = {};
        const std::int16_t flags = opticaldata::collect::kCollect | opticaldata::collect::kRealTimeAnalysis;
        SetProtocol(rec, {Row(1, 1, 0, 95.0f), Row(2, 1, 0, 95.0f), Row(2, 2, flags)});
        rec.TODoc.Header.StageNameCount = 2;
        rec.TODoc.StageNames = {"Hot start", "Cycling"};
        // Row 1 is the first step of cycle 2; its 12 repeats match the twelve readings made below.
        rec.TODoc.ThermalRows[1].Repeats = 12;
        rec.OpticalDataList.clear();
        for (std::int16_t c = 1; c <= 12; ++c) {
            opticaldata::OpticalDataListEntry e = Reading(2, 2, c, flags);
            e.Header.ExcitationPosition = 1;
            e.Header.EmissionPosition = 2;
            e.Header.ExposureCode = 2;
            e.Header.ReadingGroup = c;
            e.Header.ReadingCounter = c;
            e.Header.MultipletClosed = -1;
            e.Header.WellCount = 3;
            // The signal rises by 10 per cycle and 1 per well: cycle 1, well 0 gives 1010 and
            // cycle 12, well 2 gives 1122.
            for (std::int16_t w = 0; w < 3; ++w)
                e.Wells.push_back({w, static_cast<float>(1000 + 10 * c + w), 0.0f, 0});
            rec.OpticalDataList.push_back(e);
        }
        rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());
        rec.QCDataCount = rec.DataCount;
        // Runs after the counts are set, so an edit that adds or removes readings must also
        // correct DataCount and QCDataCount.
        if (edit) edit(rec);
        // The save takes a string it may change, so it gets a copy and data stays the path to
        // return.
        std::string path = data;
        EXPECT_EQ(writer.Save().SaveOPDFile(path), 0) << Shown();
        return data;
    }
};

}  // namespace app::testing
