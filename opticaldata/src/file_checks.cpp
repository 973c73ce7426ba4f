/*
 * Checks and repairs a loaded optical data record before analysis, and resolves the dyes of a
 * plate setup to filter wheel positions. The list builders walk the selected-fluor rows, read each
 * dye from the fluor catalog and look up its two filters in the run's wheels. The record checks
 * replace a wheel setup that differs from the catalog, refuse stage layouts that cannot be
 * analyzed and bring readings of older file versions up to date. Results are status numbers with 0
 * for success, and message boxes appear only when the caller passes `show`.
 */
#include "opticaldata/file_checks.h"

#include "common/failure.h"
#include "common/fault_services.h"
#include "common/messages.h"
#include "common/table_hop.h"
#include "common/wells.h"
#include "platform/registry.h"
#include "platform/ui_service.h"

namespace opticaldata::modDAUtils2 {

// Numbers without a text here return before the box, so a new refusal code stays silent until it
// gets a case. `version` is used by 1128 alone; the stage refusals pass an empty one.
void AdviseUserDAU2(const std::string& source, const std::string& path, const std::string& version,
                    std::int32_t number, int style) {
    const std::string crlf = "\r\n";
    const std::string file = "The file " + path;
    const std::string notAnalyzed = "Sorry but this file cannot be analyzed.  ";
    std::string text;
    switch (number) {
        case 1128:
            text = file + crlf + "is an unsupported version (" + version + ")." + crlf +
                   "Sorry but this file cannot be read.  ";
            break;
        case 1288:
            text = file + crlf + "contains multiple melt curve stages." + crlf + notAnalyzed;
            break;
        case 1289:
            text = file + crlf + "contains a melt curve stage followed by a PCR quantification stage." +
                   crlf + notAnalyzed;
            break;
        case 1290:
            text = file + crlf + "contains multiple PCR quantification stages." + crlf + notAnalyzed;
            break;
        default:
            return;
    }
    if (!source.empty()) text = source + ": " + crlf + text;
    platform::Ui().MsgBox(text, style);
}

namespace {

// Shared body of the two public builders, which differ only in the source name given to the trap
// and the message.
std::int32_t BuildList(const char* source, std::vector<FluorFilterRec>& list, std::int16_t& count,
                       const FilterWheelSetupRec& setup, const PSDocRec& plate, bool show) {
    return common::Trapped(source, [&]() -> std::int32_t {
        // Every dye is looked up in the fluor catalog: one look at its file serves them all.
        platform::registry::Store::ReadBatch batch(platform::registry::Registry());
        // The list starts with one blank entry, so it is not empty even when no dye is selected.
        // Read `count`, not the list size: a plate without dyes gives size 1 and count 0, and the
        // first added dye overwrites the blank.
        list.assign(1, FluorFilterRec{});
        count = 0;
        std::int32_t status = 0;
        // The smaller of the announced and the actual row count keeps the index inside SelFluors
        // when the two disagree.
        const std::int32_t rows = std::min<std::int32_t>(plate.Header.SelFluorCount,
                                                         static_cast<std::int32_t>(plate.SelFluors.size()));
        for (std::int32_t i = 0; i < rows && status == 0; ++i) {
            const std::int32_t id = plate.SelFluors[static_cast<std::size_t>(i)].FluorId;
            // An empty row adds no entry but still uses up its index, because the dye layer comes
            // from the row and not from the entry. With dyes in rows 0 and 2, the second entry
            // takes the layer of row 2.
            if (id == 0) continue;
            std::int32_t dyeLayer = 0;
            status = common::modTCUtilities::SelFluorIndexToDyeLayer(dyeLayer, static_cast<std::int16_t>(i));
            // Passes false for `show` so that a failing dye does not raise its own box ahead of
            // the 1213 below.
            if (status == 0) status = AddDyeToFluorFilterList(list, count, id, dyeLayer, setup, false);
        }
        if (status == 0) return 0;
        // Whatever stopped the loop is reported as 1213. Entries added before the failure stay in
        // the list and in `count`, so callers must not use the list after a nonzero status.
        common::SetDAFault(true, 1213);
        if (show) common::modUserMsg::AdviseUserErrorReturn(source, 1213);
        return 1213;
    });
}

}  // namespace

std::int32_t BuildFluorFilterList(std::vector<FluorFilterRec>& list, std::int16_t& count,
                                  const FilterWheelSetupRec& setup, const PSDocRec& plate, bool show) {
    return BuildList("BuildFluorFilterList", list, count, setup, plate, show);
}

std::int32_t BuildCalibrationList(std::vector<FluorFilterRec>& list, std::int16_t& count,
                                  const FilterWheelSetupRec& setup, const PSDocRec& plate, bool show) {
    return BuildList("BuildCalibrationList", list, count, setup, plate, show);
}

// Builds the entry completely before touching the list, so a dye missing from the catalog or a
// filter missing from a wheel leaves `list` and `count` as they were.
std::int32_t AddDyeToFluorFilterList(std::vector<FluorFilterRec>& list, std::int16_t& count,
                                     std::int32_t fluorId, std::int32_t dyeLayer,
                                     const FilterWheelSetupRec& setup, bool show) {
    return common::Trapped("AddDyeToFluorFilterList", [&]() -> std::int32_t {
        MasterFluorophoreRec fluor;
        fluor.id = fluorId;
        FluorFilterRec entry;
        std::int32_t status = modTableHop::ReadMasterFluorophoreRecById(fluor);
        if (status == 0) {
            entry.FluorId = fluorId;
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
        // Sizes the list from `count`, not from its present length. With count 2 it becomes 3 long
        // and the entry goes to index 2; anything beyond that is cut off.
        list.resize(static_cast<std::size_t>(count) + 1);
        list[static_cast<std::size_t>(count)] = entry;
        ++count;
        return 0;
    });
}

// The comparison is exact, including case, and the first match wins. `found` is left alone when
// the result is 1002.
std::int32_t FindFilterPosition(FilterPositionRec& found, const std::string& name,
                                const std::array<FilterPositionRec, kWheelPositions>& wheel, bool show) {
    for (const auto& position : wheel) {
        if (position.filterName == name) {
            found = position;
            return 0;
        }
    }
    if (show) common::modUserMsg::AdviseUserErrorReturn("FindFilterPosition", 1002);
    return 1002;
}

bool IsFilterPositionRecEqual(const FilterPositionRec& a, const FilterPositionRec& b) {
    return a.filterName == b.filterName && a.position == b.position;
}

// A failed catalog read returns its status with the record unchanged.
std::int32_t TestForBetaFilterWheelSetup(bool& replaced, ODDocRec& rec) {
    replaced = false;
    return common::Trapped("TestForBetaFilterWheelSetup", [&]() -> std::int32_t {
        FilterWheelSetupRec catalog;
        catalog.id = rec.FilterWheelSetup.id;
        std::int32_t status = modTableHop::ReadFilterWheelSetupRecById(catalog);
        if (status != 0) return status;
        for (std::size_t k = 0; k < static_cast<std::size_t>(kWheelPositions); ++k) {
            if (!IsFilterPositionRecEqual(rec.FilterWheelSetup.ex[k], catalog.ex[k]) ||
                !IsFilterPositionRecEqual(rec.FilterWheelSetup.em[k], catalog.em[k])) {
                // One differing position on either wheel replaces the whole setup, so the record
                // never mixes stored and catalog positions. `replaced` is how the caller learns of
                // it; Dirty is not set here.
                rec.FilterWheelSetup = catalog;
                replaced = true;
                break;
            }
        }
        return 0;
    });
}

// The order of the tests decides which refusal is given: two melt stages and two PCR stages answer
// 1288, not 1290. A partition with analysis disabled passes with 0.
std::int32_t TestForIllegalOPDFile(const StagePartitionRec& partition, const std::string& path, bool show) {
    std::int32_t result = 0;
    if (partition.AnalysisEnabled != 0) {
        if (partition.MeltStageCount > 1) {
            result = 1288;
        } else if (partition.PCRStageCount > 1) {
            // Reached with at most one stage of each kind, so comparing the first entries settles
            // the order. Melt stage 2 with PCR stage 3 gives 1289, while PCR stage 2 with melt
            // stage 3 passes. The empty tests guard front() against a count without a list.
            result = 1290;
        } else if (partition.MeltStageCount >= 1 && partition.PCRStageCount >= 1 &&
                   !partition.MeltStages.empty() && !partition.PCRStages.empty() &&
                   partition.MeltStages.front() < partition.PCRStages.front()) {
            result = 1289;
        }
    }
    if (show && result != 0)
        AdviseUserDAU2("TestForIllegalOPDFile", path, "", result, platform::mb::Exclamation);
    return result;
}

// Versions other than the three named here return 0 with `converted` false.
std::int32_t ConvertODFVersionToCurrent(bool& converted, ODDocRec& rec, bool show) {
    converted = false;
    std::int32_t result = 0;
    common::Trapped("ConvertODFVersionToCurrent", [&]() -> std::int32_t {
        if (rec.Version == "01.00") {
            result = 1128;
            if (show)
                AdviseUserDAU2("ConvertODFVersionToCurrent", rec.FilePath, rec.Version, result,
                               platform::mb::Exclamation);
        } else if (rec.Version == "01.10" || rec.Version == "01.11") {
            // The callee shows its own box, so none is added here.
            result = ConvertODF01_10Or01_11ToCurrent(converted, rec, show);
        }
        return 0;
    });
    return result;
}

std::int32_t ConvertODF01_10Or01_11ToCurrent(bool& converted, ODDocRec& rec, bool show) {
    converted = false;
    std::int32_t result = 0;
    common::Trapped("ConvertODF01_10Or01_11ToCurrent", [&]() -> std::int32_t {
        // More than one selected fluor is refused before any reading changes, since the
        // renumbering below treats each reading as a group of its own.
        if ((rec.Version != "01.10" && rec.Version != "01.11") || rec.PSDoc.Header.SelFluorCount != 1) {
            result = 1128;
        } else {
            std::int32_t group = 0;
            for (auto& reading : rec.OpticalDataList) {
                // Three readings get groups 1, 2 and 3, each marked as the last of its multiplet.
                // The loop covers the whole list, not just the first DataCount entries.
                reading.Header.ReadingGroup = ++group;
                reading.Header.MultipletClosed = -1;
            }
            converted = true;
        }
        if (result == 1128 && show) {
            AdviseUserDAU2("ConvertODF01_10Or01_11ToCurrent", rec.FilePath, rec.Version, result,
                           platform::mb::Exclamation);
        }
        return 0;
    });
    return result;
}

}  // namespace opticaldata::modDAUtils2
