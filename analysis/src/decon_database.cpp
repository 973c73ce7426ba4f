// The deconvolution database: dye layers, per-well indexes and the matrix stores.
#include "analysis/decon_database.h"

#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/math_utils.h"
#include "common/raisers.h"
#include "common/table_hop.h"
#include "opticaldata/file_checks.h"
#include "opticaldata/run_record.h"
#include "platform/ui_service.h"

#include <stdexcept>

namespace analysis {

namespace {

using common::detail::At;

const std::string kCrLf = "\r\n";
// RME.ini holds the element, but its value does not read as a number.
constexpr std::int32_t kRMEUnreadable = 1146;

// One bit for each of the four dye layers. The position in this table is also the row in
// SelFluors, so the order must not change.
constexpr std::int32_t kDyeCodes[] = {1, 2, 4, 8};

// Names an element for messages and diagnostics: dye A with filters X and Y reads "A: X_!_Y.".
// Labels joins filter names with the same separator.
std::string RMEId(const ResponseMatrixElementRecB& rme) {
    return BoundaryText(rme.DyeName) + ": " + BoundaryText(rme.ExcitationName) + "_!_" +
           BoundaryText(rme.EmissionName) + ".";
}

// An empty caller gives an empty prefix, so that the message does not start with a lone colon.
std::string Prefix(const std::string& caller) {
    return caller.empty() ? std::string() : caller + ": ";
}

}  // namespace

namespace modDeconvolutionLayer {

// Shows a message box for the statuses listed here and stays silent for the rest. The index faults
// 1264 and 1265 that BuildDeconMatrixIndexRec passes in therefore open no box from here. The text
// argument appears only in the messages for 1213 and 1260.
void AdviseUserDL(const std::string& caller, std::int32_t status, int style, const std::string& text) {
    common::TrappedVoid("AdviseUserDL", [&] {
        std::string message;
        switch (status) {
            case 1047:
                message = kCrLf + "Write fault attempting to update the " + "RME database.";
                break;
            case 1057:
                message = kCrLf + "Invalid fluorophor id or WI index.  " +
                          "Return code = " + std::to_string(status) + ".";
                break;
            case 1213:
                message = text + kCrLf + "contains corrupted database keys " + "and cannot be analyzed." +
                          kCrLf + "This file may have been created with a " + "beta version of the software.";
                break;
            case 1260:
                message = kCrLf + "The plate setup for this run is encoded " + "as " + text + kCrLf +
                          "which is inconsistent with the requested operation.";
                break;
            default:
                return;
        }
        platform::Ui().MsgBox(Prefix(caller) + message, style);
    });
}

}  // namespace modDeconvolutionLayer

// Entries stand in the order of the record's well info list, so the index is a well info position
// and not a plate index.
const DeconMatrixIndexRec& DeconvolutionLayer::Dmir(std::int16_t index) const {
    return At(dmirs_, index);
}

// Takes a position in the loaded dye-layer list. That is not the dye-layer code, which the entry
// holds in DyeLayer.
const DyeLayerRec& DeconvolutionLayer::Layer(std::int64_t position) const {
    return At(dyeLayers_, position);
}

// Matrices are kept apart by their number of dyes: n = 2 reads stores_[1]. A MatrixIndex therefore
// means something only together with the DyeCount of the same index record.
const std::vector<DeconMatrixRec>& DeconvolutionLayer::DeconMatrixStore(std::int16_t n) const {
    if (n < 1 || n > 4) throw std::out_of_range("Subscript out of range");
    return stores_[static_cast<std::size_t>(n - 1)];
}

// Labels follow the order of DyeIndexList, the same order ComputeDeconMatrix uses for its rows and
// columns, so label k names row k by filter pair and column k by fluorophore.
modDeconvolutionLayer::MatrixLabels DeconvolutionLayer::Labels(const DeconMatrixIndexRec& dmir) const {
    modDeconvolutionLayer::MatrixLabels labels;
    for (std::int16_t k = 0; k < dmir.DyeCount; ++k) {
        const DyeLayerRec& layer = Layer(At(dmir.DyeIndexList, k));
        labels.fluorNames.push_back(layer.FluorName);
        labels.filterPairKeys.push_back(layer.ExFilterName + "_!_" + layer.EmFilterName);
    }
    return labels;
}

// Records the fault first, then ends the run, but only if a protocol is running on the head that
// the record belongs to.
void DeconvolutionLayer::EndRunOnFault(std::int32_t status) const {
    common::SetDAFault(true, status);
    common::RunFaultServices& run = common::RunServices();
    if (run.IsProtocolRunning(analyst_->QueryODMasterRecHead())) run.TerminateRun(true);
}

// Loads the dye layers first, because the well indexes and matrices refer to positions in that
// list. With keep set, the layers and matrices stay and only what depends on the active wells is
// worked out again.
std::int32_t DeconvolutionLayer::InitDeconvolutionDatabase(opticaldata::ODDocRec& rec, bool keep, bool show) {
    return common::Trapped("InitDeconvolutionDatabase", [&]() -> std::int32_t {
        std::int32_t status = LoadDyeLayerRecList(rec, keep, show);
        // The status has to start afresh before any matrix is built:
        // FetchResponseMatrixElementRecB counts into it and ComputeDeconMatrix marks missing or
        // unreadable elements in it.
        rmeStatus_ = {-1, 0, analyst_->State().DataAnalysis.ExternalRME, {}};
        // Plates with another use get their dye layers but no well indexes or matrices.
        if (status == 0 && rec.PSDoc.Header.PlateSetupUse == opticaldata::kUseRegularPCR) {
            status = InitDeconMatrixRecLists(rec.PSDoc, keep);
        }
        return status;
    });
}

// Builds one entry for each fluorophore and filter pair of the plate, or keeps the entries as they
// are, and then refreshes the active wells of every entry.
std::int32_t DeconvolutionLayer::LoadDyeLayerRecList(const opticaldata::ODDocRec& rec, bool keep, bool show) {
    return common::Trapped("LoadDyeLayerRecList", [&]() -> std::int32_t {
        std::int32_t status = 0;
        std::string text;
        if (!keep) {
            dyeLayers_.clear();
            std::vector<opticaldata::FluorFilterRec> fluors;
            std::int16_t count = 0;
            status = opticaldata::modDAUtils2::BuildFluorFilterList(fluors, count, rec.FilterWheelSetup,
                                                                    rec.PSDoc, show);
            if (status != 0 || count <= 0) {
                text = rec.FilePath;
            } else {
                for (std::int16_t i = 0; i < count; ++i) {
                    const opticaldata::FluorFilterRec& f = At(fluors, i);
                    DyeLayerRec layer;
                    layer.DyeLayer = f.DyeLayer;
                    std::int16_t wells = 0;
                    if (modDAUtils::DetermineDyeLayerWellInfoIndexList(rec.PSDoc, wells, layer.WellList,
                                                                       f.DyeLayer) != 0) {
                        // A layer whose wells cannot be determined stays in the list with no
                        // wells, and the load goes on with the next one.
                        wells = 0;
                    }
                    // Cuts the list to the counted wells, since BuildCompositeWellDataRecIndex
                    // searches the whole vector and must not meet unused slots.
                    layer.WellList.resize(static_cast<std::size_t>(wells));
                    layer.WellCount = wells;
                    layer.ExFilterName = f.ExFilter.filterName;
                    layer.EmFilterName = f.EmFilter.filterName;
                    layer.FilterPairCode = GenerateFilterPairCode(f.ExFilter.position, f.EmFilter.position);
                    layer.FluorId = f.FluorId;
                    layer.FluorName = f.FluorName;
                    // The selected-fluor row of the entry's own dye layer: rows without a
                    // fluorophore have no entry, so the list position need not be the row.
                    const opticaldata::SelFluorRec& row = At(rec.PSDoc.SelFluors, f.DyeLayer - 1);
                    layer.FluorKind = row.FluorKind;
                    layer.FluorAux = row.Reserved;
                    dyeLayers_.push_back(std::move(layer));
                }
            }
        }
        // Runs with keep set as well: the choice of active wells can change while the dye layers
        // stay the same.
        for (DyeLayerRec& layer : dyeLayers_) {
            std::int16_t count = 0;
            analyst_->GetSDLActiveWellInfoListAnalysis(count, layer.ActiveWellList, layer.DyeLayer);
            layer.ActiveWellList.resize(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
            layer.ActiveWellCount = count;
        }
        if (status != 0) {
            if (show) {
                modDeconvolutionLayer::AdviseUserDL("LoadDyeLayerRecList", status, platform::mb::Exclamation,
                                                    text);
            }
            // The stored fault is cleared after the optional message, so the caller learns of a
            // failed load through the returned status.
            common::DAFault() = {};
        }
        return status;
    });
}

// Gives every well its index record and the number of a stored matrix. The first well that fails
// ends the loop, and the wells after it are not processed.
std::int32_t DeconvolutionLayer::InitDeconMatrixRecLists(const opticaldata::PSDocRec& plate, bool keep) {
    std::int32_t status = common::Trapped("InitDeconMatrixRecLists", [&]() -> std::int32_t {
        std::int16_t n = 0;
        std::vector<std::int16_t> positions;
        analyst_->QueryODWellInfoIndexList(n, positions);
        // Index records and stores are emptied together, since each MatrixIndex points into a
        // store. With keep set both must already exist from an earlier full load, because the loop
        // below looks up an entry for each well.
        if (!keep) {
            dmirs_.assign(static_cast<std::size_t>(std::max<std::int16_t>(n, 0)), DeconMatrixIndexRec{});
            for (auto& store : stores_) store.clear();
        }
        for (std::int16_t w = 0; w < n; ++w) {
            DeconMatrixIndexRec& dmir = At(dmirs_, w);
            std::int32_t s = BuildDeconMatrixIndexRec(dmir, plate, w, keep);
            if (s == 0 && !keep && dmir.DyeCount > 0) {
                std::int16_t index = 0;
                // A matrix is computed only for a combination of fluorophores not seen before. On
                // a plate where 96 wells share the same two dyes, the first well builds it and all
                // 96 get MatrixIndex 0.
                if (!IsDeconMatrixRecStored(index, dmir.FluorIdList)) s = BuildDeconMatrixRec(index, w);
                if (s == 0) dmir.MatrixIndex = index;
            }
            if (s != 0) return s;
        }
        return 0;
    });
    // Stands after the trapped part so that the diagnostic is written for a failed build too. With
    // keep set no elements were fetched, so there is nothing to report.
    if (!keep) GenerateRMEStatusDiagnostic();
    return status;
}

// A full build finds the dyes of the well, then their places in the dye layers, then the places
// among the active wells. With keep set only the last step runs, on the DyeIndexList from before.
std::int32_t DeconvolutionLayer::BuildDeconMatrixIndexRec(DeconMatrixIndexRec& dmir,
                                                          const opticaldata::PSDocRec& plate,
                                                          std::int16_t wellInfoPosition, bool keep) {
    return common::Trapped("BuildDeconMatrixIndexRec", [&]() -> std::int32_t {
        std::int32_t status = 0;
        if (!keep) {
            const opticaldata::WellInfoRec& well = At(plate.WellInfos, wellInfoPosition);
            DetermineFluorsInWell(dmir.FluorIdList, dmir.DyeCount, well, plate.SelFluors);
            dmir.PlateIndex = well.WellIndex;
            dmir.WellInfoIndex = wellInfoPosition;
            if (dmir.DyeCount > 0) status = BuildCompositeWellDataRecIndex(dmir);
        }
        // Must follow the composite index, which fills the DyeIndexList used here. A well without
        // dyes skips both steps and is not an error.
        if (dmir.DyeCount > 0 && status == 0) status = BuildSDLWellDataRecIndex(dmir);
        if (status != 0) {
            EndRunOnFault(status);
            modDeconvolutionLayer::AdviseUserDL("BuildDeconMatrixIndexRec", status, platform::mb::Critical,
                                                "");
        }
        return status;
    });
}

// Lists the fluorophores of a well in row order. A well in the first and fourth layers matches
// codes 1 and 8 and gets the ids of rows 0 and 3, with a count of 2.
void DeconvolutionLayer::DetermineFluorsInWell(std::vector<std::int32_t>& ids, std::int16_t& count,
                                               const opticaldata::WellInfoRec& well,
                                               const std::vector<opticaldata::SelFluorRec>& selFluors) const {
    common::TrappedVoid("DetermineFluorsInWell", [&] {
        ids.clear();
        count = 0;
        for (std::int16_t row = 0; row < 4; ++row) {
            if (!opticaldata::IsWellInDyeLayer(well, kDyeCodes[row])) continue;
            ids.push_back(At(selFluors, row).FluorId);
            count += 1;
        }
    });
}

// Fills two lists with different keys: DyeIndexList goes by the dye's number within the well,
// CompositeIndexList by position in the dye-layer list. With three layers and a well using the
// first and third, DyeIndexList is {0, 2} and CompositeIndexList has three slots.
std::int32_t DeconvolutionLayer::BuildCompositeWellDataRecIndex(DeconMatrixIndexRec& dmir) const {
    return common::Trapped("BuildCompositeWellDataRecIndex", [&]() -> std::int32_t {
        // Slots of layers the well does not use stay 0 and are not marked as unused, so go through
        // DyeIndexList to pick the valid ones.
        dmir.CompositeIndexList.assign(dyeLayers_.size(), 0);
        dmir.DyeIndexList.assign(static_cast<std::size_t>(dmir.DyeCount), 0);
        for (std::int16_t k = 0; k < dmir.DyeCount; ++k) {
            std::int16_t p = 0;
            std::int16_t position = 0;
            // The order of the two tests matters: p is a usable layer position only after the
            // fluorophore has been found. The search also needs WellList to be sorted.
            if (FluorIdToDeconDbDLIndex(p, At(dmir.FluorIdList, k)) != 0 ||
                !common::modGenUtil::IsInSortedListInt(position, Layer(p).WellList, dmir.WellInfoIndex)) {
                common::modRaiseErr::Raise_ERROR_DMIR_COMPOSITE_INDEX("BuildCompositeWellDataRecIndex",
                                                                      dmir.PlateIndex, false);
                return 1264;
            }
            At(dmir.CompositeIndexList, p) = position;
            At(dmir.DyeIndexList, k) = p;
        }
        return 0;
    });
}

// Does for the active wells what the composite index does for all wells, searching ActiveWellList
// in place of WellList.
std::int32_t DeconvolutionLayer::BuildSDLWellDataRecIndex(DeconMatrixIndexRec& dmir) const {
    return common::Trapped("BuildSDLWellDataRecIndex", [&]() -> std::int32_t {
        dmir.SDLIndexList.assign(dyeLayers_.size(), 0);
        dmir.ActiveFlag = analyst_->IsInActiveWellListAnalysis(dmir.PlateIndex) ? -1 : 0;
        // An inactive well is a normal case and returns 0 with its SDLIndexList all zero. Check
        // ActiveFlag before using that list.
        if (dmir.ActiveFlag == 0) return 0;
        for (std::int16_t k = 0; k < dmir.DyeCount; ++k) {
            const std::int16_t p = At(dmir.DyeIndexList, k);
            std::int16_t position = 0;
            if (!common::modGenUtil::IsInSortedListInt(position, Layer(p).ActiveWellList,
                                                       dmir.WellInfoIndex)) {
                common::modRaiseErr::Raise_ERROR_DMIR_SDL_INDEX("BuildSDLWellDataRecIndex", dmir.PlateIndex,
                                                                false);
                return 1265;
            }
            At(dmir.SDLIndexList, p) = position;
        }
        return 0;
    });
}

// Returns the first layer with this fluorophore. Without a match it returns 1057 and leaves
// position unchanged.
std::int32_t DeconvolutionLayer::FluorIdToDeconDbDLIndex(std::int16_t& position, std::int32_t fluorId) const {
    for (std::size_t i = 0; i < dyeLayers_.size(); ++i) {
        if (dyeLayers_[i].FluorId == fluorId) {
            position = static_cast<std::int16_t>(i);
            return 0;
        }
    }
    return 1057;
}

// Looks only in the store for this number of dyes, so {A, B} is not answered with a matrix for A,
// B and C. The index is written only on a match; for fewer than one or more than four ids the
// answer is false.
bool DeconvolutionLayer::IsDeconMatrixRecStored(std::int16_t& index,
                                                std::span<const std::int32_t> ids) const {
    const std::size_t n = ids.size();
    if (n < 1 || n > 4) return false;
    const std::vector<DeconMatrixRec>& store = stores_[n - 1];
    for (std::size_t i = 0; i < store.size(); ++i) {
        if (common::modGenUtil::IsArgumentListInUnsortedListLong(ids, store[i].FluorIdList)) {
            index = static_cast<std::int16_t>(i);
            return true;
        }
    }
    return false;
}

// Computes before it stores, so a failed matrix leaves the store unchanged.
std::int32_t DeconvolutionLayer::BuildDeconMatrixRec(std::int16_t& index, std::int16_t dmirIndex) {
    return common::Trapped("BuildDeconMatrixRec", [&]() -> std::int32_t {
        std::vector<double> matrix;
        const std::int32_t status = ComputeDeconMatrix(matrix, dmirIndex);
        if (status != 0) return status;
        const DeconMatrixIndexRec& dmir = Dmir(dmirIndex);
        std::vector<DeconMatrixRec>& store = stores_.at(static_cast<std::size_t>(dmir.DyeCount - 1));
        // Keeps the new position within the 16-bit index: the last matrix accepted gets index
        // 32766.
        if (store.size() >= 32767) throw std::overflow_error("Overflow");
        // Taken before the push_back, when the size of the store is still the position of the new
        // entry.
        index = static_cast<std::int16_t>(store.size());
        store.push_back({dmir.FluorIdList, std::move(matrix)});
        return 0;
    });
}

// Collects the response of every fluorophore of the well through every one of its filter pairs, n
// times n elements, and turns them into the deconvolution matrix. A fault in either step ends the
// run and is reported to the user.
std::int32_t DeconvolutionLayer::ComputeDeconMatrix(std::vector<double>& matrix, std::int16_t dmirIndex) {
    return common::Trapped("ComputeDeconMatrix", [&]() -> std::int32_t {
        const DeconMatrixIndexRec& dmir = Dmir(dmirIndex);
        const std::int16_t n = dmir.DyeCount;
        std::vector<double> a(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
        ResponseMatrixElementRecB rme{};
        std::int32_t status = 0;
        for (std::int16_t i = 0; i < n && status == 0; ++i) {
            for (std::int16_t j = 0; j < n; ++j) {
                // The first position picks the filter pair and the second the fluorophore, so rows
                // are filters and columns are dyes. Swapping them would transpose the matrix.
                LoadResponseMatrixElementRecB(rme, At(dmir.DyeIndexList, i), At(dmir.DyeIndexList, j));
                status = FetchResponseMatrixElementRecB(rme, rmeStatus_.ExternalOnly != 0);
                if (status != 0) {
                    rmeStatus_.AllPresent = 0;
                    if (status == kRMEUnreadable) rmeStatus_.Unreadable = RMEId(rme);
                    // Leaves rme holding the element that failed, which the message below names.
                    // The outer loop stops through its own test of status.
                    break;
                }
                // Stored row by row: with two dyes, row 1 and column 0 go to slot 2.
                a[static_cast<std::size_t>(i * n + j)] = rme.Value;
            }
        }
        // The scaled inverse; for two dyes and more the inverse is checked and logged.
        if (status == 0)
            status = modDeconvolutionLayer::ComputeDeconMatrixFromResponse(matrix, a, n, Labels(dmir));
        if (status != 0) {
            EndRunOnFault(status);
            AdviseUserDeconMatrix("ComputeDeconMatrix", status, platform::mb::Critical, dmirIndex, rme);
        }
        return status;
    });
}

// Prepares a request for one element. Value stays 0 until FetchResponseMatrixElementRecB fills it
// in.
void DeconvolutionLayer::LoadResponseMatrixElementRecB(ResponseMatrixElementRecB& rme,
                                                       std::int16_t filterPosition,
                                                       std::int16_t fluorPosition) const {
    const DyeLayerRec& filter = Layer(filterPosition);
    // The texts point into the dye-layer list, which lives until the next load.
    rme.DyeName = Layer(fluorPosition).FluorName.c_str();
    rme.ExcitationName = filter.ExFilterName.c_str();
    rme.EmissionName = filter.EmFilterName.c_str();
    rme.Unused = 0;
    rme.Value = 0.0;
}

// Tries the run's own record first and then the external database. With externalOnly set the
// record is not consulted, though a value read from outside is still stored in it.
std::int32_t DeconvolutionLayer::FetchResponseMatrixElementRecB(ResponseMatrixElementRecB& rme,
                                                                bool externalOnly) {
    return common::Trapped("FetchResponseMatrixElementRecB", [&]() -> std::int32_t {
        if (!externalOnly) {
            std::int16_t count = 0;
            std::vector<opticaldata::RMEListRec> list;
            analyst_->QueryODRMEListRecs(count, list);
            const std::string dye = BoundaryText(rme.DyeName);
            const std::string ex = BoundaryText(rme.ExcitationName);
            const std::string em = BoundaryText(rme.EmissionName);
            for (std::int16_t i = 0; i < count && static_cast<std::size_t>(i) < list.size(); ++i) {
                const opticaldata::RMEListRec& entry = list[static_cast<std::size_t>(i)];
                if (entry.FluorName != dye) continue;
                // Trusts neither number alone: the smaller of the list's size and FilterCount is
                // used, and a negative count reads as 0.
                const std::size_t filters =
                    std::min(entry.Filters.size(),
                             static_cast<std::size_t>(std::max<std::int16_t>(entry.FilterCount, 0)));
                for (std::size_t f = 0; f < filters; ++f) {
                    if (entry.Filters[f].ExFilter == ex && entry.Filters[f].EmFilter == em) {
                        rme.Value = entry.Filters[f].Value;
                        // A value found in the record ends the search here and does not raise
                        // UpdatedCount.
                        return 0;
                    }
                }
                // Only the first entry with the dye's name is searched. If it lacks the filter
                // pair, the external database is asked.
                break;
            }
        }
        const std::int32_t status = modTableHop::ReadResponseMatrixElementRecB(rme, false);
        if (status == 0) {
            opticaldata::StoreResponseMatrixElementRecB(analyst_->Record(), rme);
            // Counts reads, not distinct elements. With external values only, an element needed by
            // two matrices is counted twice.
            rmeStatus_.UpdatedCount = static_cast<std::int16_t>(rmeStatus_.UpdatedCount + 1);
        }
        return status;
    });
}

// Sums up what the matrix build left in rmeStatus_. The line with the count is written even when
// it is 0, the others only when they apply.
void DeconvolutionLayer::GenerateRMEStatusDiagnostic() const {
    common::TrappedVoid("GenerateRMEStatusDiagnostic", [&] {
        if (rmeStatus_.ExternalOnly != 0) {
            common::AddDiagnosticLine("RMES: RME read exclusively from external database.");
        }
        common::AddDiagnosticLine("RMES: " + std::to_string(rmeStatus_.UpdatedCount) +
                                  " ODMR RME updated from external database.");
        if (rmeStatus_.AllPresent == 0) common::AddDiagnosticLine("RMES: One or more missing RME.");
        // Which value was there but could not be read, on a line of its own.
        if (!rmeStatus_.Unreadable.empty())
            common::AddDiagnosticLine("RMES: Unreadable RME value in RME.ini for " + rmeStatus_.Unreadable);
    });
}

// Appends to text and does not replace it, so pass an empty string for the names alone. Two dyes
// give "A, B.".
void DeconvolutionLayer::GetDMIRFluorNameList(std::string& text, std::int16_t dmirIndex) const {
    common::TrappedVoid("GetDMIRFluorNameList", [&] {
        const DeconMatrixIndexRec& dmir = Dmir(dmirIndex);
        std::string names;
        for (std::int16_t k = 0; k < dmir.DyeCount; ++k) {
            if (k > 0) names += ", ";
            names += Layer(At(dmir.DyeIndexList, k)).FluorName;
        }
        text += names + ".";
    });
}

// The code comes from the entry itself, because the list can be shorter than the set of dye
// layers. dyeLayer is written only once the entry has been found.
std::int32_t DeconvolutionLayer::DeconDbDLIndexToDyeLayerEnum(std::int32_t& dyeLayer,
                                                              std::int16_t position) const {
    return common::Trapped("DeconDbDLIndexToDyeLayerEnum", [&]() -> std::int32_t {
        dyeLayer = Layer(position).DyeLayer;
        return 0;
    });
}

std::int32_t DeconvolutionLayer::DyeLayerToDeconDbDLIndex(std::int16_t& position,
                                                          std::int32_t dyeLayer) const {
    if (dyeLayer >= 1 && dyeLayer <= 4 && dyeLayer - 1 < DyeLayerCount()) {
        position = static_cast<std::int16_t>(dyeLayer - 1);
        return 0;
    }
    position = 0;
    return 1050;
}

// The status decides which details are shown. A missing or unreadable element is named from rme,
// so the caller must pass the element that failed; other faults list the fluorophores of the well
// instead.
void DeconvolutionLayer::AdviseUserDeconMatrix(const std::string& caller, std::int32_t status, int style,
                                               std::int16_t dmirIndex,
                                               const ResponseMatrixElementRecB& rme) const {
    common::TrappedVoid("AdviseUserDeconMatrix", [&] {
        std::string message;
        switch (status) {
            case 1002:
                message = kCrLf + "Response matrix element not found in RME database for " + kCrLf +
                          RMEId(rme) + kCrLf + "Perform pure dye calibration for this fluorophor.";
                break;
            case kRMEUnreadable:
                message = kCrLf + "Data conversion fault attempting to read the RME database for " + kCrLf +
                          RMEId(rme) + kCrLf + "RME.ini may be corrupted." + kCrLf +
                          "Repeat the calibration for the dyes used on the plate or restore " + kCrLf +
                          "RME.ini from a recent backup.";
                break;
            // Any other status is worded as an inversion fault with its number. The names come
            // from the index record, since no single element is to blame.
            default: {
                std::string names;
                GetDMIRFluorNameList(names, dmirIndex);
                message = kCrLf + "Matrix inversion fault " + std::to_string(status) + " for fluorophor " +
                          "list" + kCrLf + names + kCrLf +
                          "Recalibration may clear this fault.  If not, the above fluorophors " + kCrLf +
                          "cannot be successfully used with the associated filters.";
                break;
            }
        }
        platform::Ui().MsgBox(Prefix(caller) + message, style);
    });
}

}  // namespace analysis
