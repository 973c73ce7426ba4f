/*
 * Copies the dye samples and flags of the plate's first wellCount rows into the caller's well
 * array, clearing wells it passes over. One forward walk serves both lists, so their WellIndex
 * order has to agree.
 */
#include "run/run_display.h"

#include "common/failure.h"
#include "platesetup/ps_utils2.h"

#include <vector>

namespace run {

namespace u2 = platesetup::modPSUtils2;

void rtuDisplayPSWellInfo(std::int16_t wellCount, platesetup::WellInfoArray& wells,
                          const platesetup::PSDocRec& plate) {
    common::TrappedVoid(" rtuDisplayPSWellInfo", [&] {
        // A count equal to the number of rows is accepted; a larger one would index past
        // WellInfos.
        if (wellCount < 0 || static_cast<std::size_t>(wellCount) > plate.WellInfos.size())
            common::RaiseRunTime(9, " rtuDisplayPSWellInfo");
        std::size_t j = 0;
        for (std::int16_t r = 0; r < wellCount; ++r) {
            const platesetup::WellInfoRec& row = plate.WellInfos[static_cast<std::size_t>(r)];
            std::vector<std::int32_t> codes;
            u2::GetAllFluorsInWell(row, codes);
            std::vector<platesetup::WellSampleRecord> samples(codes.size());
            for (std::size_t k = 0; k < codes.size(); ++k)
                u2::LoadWellSampleRecordPerDyeLayer(row, codes[k], samples[k]);
            // j carries over between rows: for wells 1, 2, 3 and a single row for 2, well 1 is
            // cleared, 2 filled and 3 left as it was.
            while (j < wells.size()) {
                platesetup::WellInfoRec& target = wells[j++];
                if (target.WellIndex != row.WellIndex) {
                    u2::ClearAllWellData(target);
                    continue;
                }
                // Count less one: two dyes pass 1, none passes -1.
                u2::SizeWellSampleRecordList(target, static_cast<std::int16_t>(samples.size()) - 1);
                for (std::size_t k = 0; k < samples.size(); ++k)
                    u2::StoreWellSampleRecordPerDyeLayer(target, static_cast<std::int16_t>(k), samples[k]);
                target.Flag1 = row.Flag1;
                target.Flag2 = row.Flag2;
                break;
            }
        }
    });
}

}  // namespace run
