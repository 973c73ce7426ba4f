/*
 * Turns the dyes selected for a plate into a list that pairs each dye with its excitation and
 * emission filter positions. BuildFluorFilterList walks the plate's selection;
 * AddDyeToFluorFilterList reads the dye's master record and looks its two filter names up in the
 * wheel setup through FindFilterPosition. The inner calls run with show off, so a failing build
 * raises its message at the outermost level.
 */
#include "opticaldata/fluor_filter_list.h"

#include "common/failure.h"
#include "common/fault_services.h"
#include "common/messages.h"
#include "common/table_hop.h"

namespace opticaldata::modDAUtils2 {

// The first exact match wins; on a miss found keeps its old value.
std::int32_t FindFilterPosition(FilterPositionRec& found, const std::string& name,
                                std::span<const FilterPositionRec> list, bool show) {
    for (const FilterPositionRec& entry : list) {
        if (entry.filterName == name) {
            found = entry;
            return 0;
        }
    }
    if (show) common::modUserMsg::AdviseUserErrorReturn("FindFilterPosition", 1002);
    return 1002;
}

std::int32_t AddDyeToFluorFilterList(std::vector<FluorFilterRec>& list, std::int16_t& count, std::int32_t id,
                                     std::int32_t dyeLayer, const FilterWheelSetupRec& setup, bool show) {
    MasterFluorophoreRec fluor;
    fluor.id = id;
    std::int32_t status = modTableHop::ReadMasterFluorophoreRecById(fluor);
    FluorFilterRec entry;
    if (status == 0) {
        entry.FluorId = id;
        entry.FluorName = fluor.name;
        entry.DyeLayer = dyeLayer;
        status = FindFilterPosition(entry.ExFilter, fluor.exFilter, setup.ex, false);
        if (status == 0) status = FindFilterPosition(entry.EmFilter, fluor.emFilter, setup.em, false);
    }
    if (status != 0) {
        common::SetDAFault(true, status);
        if (show) common::modUserMsg::AdviseUserErrorReturn("AddDyeToFluorFilterList", status);
        return status;
    }
    // The list is cut to count before the append: with 3 entries and a count of 1, the new dye
    // becomes the second entry. A count outside the list falls back to its size.
    if (count < 0 || static_cast<std::size_t>(count) > list.size())
        count = static_cast<std::int16_t>(list.size());
    list.resize(static_cast<std::size_t>(count));
    list.push_back(entry);
    count += 1;
    return 0;
}

std::int32_t BuildFluorFilterList(std::vector<FluorFilterRec>& list, std::int16_t& count,
                                  const FilterWheelSetupRec& setup, const PSDocRec& plate, bool show) {
    list.clear();
    count = 0;
    std::int32_t status = 0;
    for (std::size_t i = 0; i < plate.SelFluors.size() && status == 0; ++i) {
        const std::int32_t id = plate.SelFluors[i].FluorId;
        // An empty slot still uses up its layer number: ids 5, 0, 7 give dye layers 1 and 3.
        if (id == 0) continue;
        status = AddDyeToFluorFilterList(list, count, id, static_cast<std::int32_t>(i) + 1, setup, false);
    }
    if (status != 0) {
        common::SetDAFault(true, 1213);
        if (show) common::modUserMsg::AdviseUserErrorReturn("BuildFluorFilterList", 1213);
        return 1213;
    }
    return 0;
}

}  // namespace opticaldata::modDAUtils2
