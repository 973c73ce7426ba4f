// The well-identifier import file, checked against a plate with a sample per well.
#include "platesetup/well_import.h"
#include "quiet.h"

namespace ps = platesetup;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex_fuzz;
    const std::string path = WriteScratch("wells.txt", data, size);
    ps::WellIdentifiers ids;
    if (ps::modWellSampleFileImport::ReadWellSampleFile(path, ids) != 0) return 0;
    // Even wells carry a dye-1 sample (two replicate groups), odd wells none.
    ps::WellInfoArray wells;
    ps::modPSUtils::InitializeWellInfoArray(wells);
    for (std::size_t i = 0; i < wells.size(); i += 2) {
        wells[i].SampleCount = 1;
        wells[i].Samples = {
            ps::WellSampleRecord{"", static_cast<std::int16_t>(i % 4 == 0 ? 1 : 2), 0.0, 0, 1, 1}};
    }
    const ps::WellInfoArray before = wells;
    if (ps::modPSUtils::ApplyImportedWellIdentifiersToWells(wells, 1, ids) != 0) {
        Require(wells == before, "a refused import changes nothing");
        return 0;
    }
    for (std::size_t i = 0; i < wells.size(); i += 2) {
        Require(wells[i].Samples[0].SampleId.size() <= ps::kStoredSampleIdLength,
                "an accepted identifier fits the plate setup");
    }
    return 0;
}
