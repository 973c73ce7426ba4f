/*
 * Resets both position tables of a filter wheel record so that each slot carries its own index and
 * only slot 0 gets the black filter's name.
 */
#include "common/optical_records.h"

#include "common/failure.h"

void InitializeFilterPositions(FilterWheelSetupRec& rec) {
    common::TrappedVoid(" InitializeFilterPositions", [&] {
        for (int i = 0; i < kWheelPositions; ++i) {
            auto index = static_cast<std::size_t>(i);
            const std::string name = i == 0 ? kBlackFilter : "";
            rec.ex[index] = {name, static_cast<std::int16_t>(i)};
            rec.em[index] = {name, static_cast<std::int16_t>(i)};
        }
    });
}

void UpdateEPSFluorSynonymRec() {}
