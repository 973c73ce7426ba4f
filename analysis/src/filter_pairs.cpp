/*
 * Builds the list of excitation and emission filter pairs of a document and sorts the optical
 * readings of each data collection set into reading groups and runs of one filter pair. A
 * two-digit style code made from the two filter positions is the key that ties pairs, readings and
 * composite records together. LoadFilterPairRecList has to run first, since the group checks
 * compare against the number of pairs. For a set, AllocDCSReadingGroupRecStore then makes its
 * store entry, and LoadDCSReadingGroupRec fills that entry group by group and validates it against
 * the entry before it. The order of filterPairs_ is shared state: the composite master records use
 * the same positions.
 */
#include "analysis/data_candidate_sets.h"
#include "analysis/exposure_codes.h"
#include "analysis/raw_data_filter.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/raisers.h"
#include "kessrin/api.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <stdexcept>

namespace analysis {

namespace {

const std::string kCrLf = "\r\n";

using common::detail::At;

}  // namespace

std::int16_t GenerateFilterPairCode(std::int16_t excitation, std::int16_t emission) {
    // Positions (0, 0) give 11 and (2, 3) give 34. Codes stay distinct while the emission position
    // lies in 0 to 9; with 10 the sum carries over, and (0, 10) and (1, 0) would both be 21.
    return static_cast<std::int16_t>(10 * (excitation + 1) + emission + 1);
}

namespace modRawDataFilter {

void AdviseUserRDF(const std::string& caller, std::int32_t status, int style, const std::string& file) {
    common::TrappedVoid("AdviseUserRDF", [&] {
        std::string message;
        const std::string beta = "This file may have been created with a beta version of the software.";
        switch (status) {
            case 1213:
                message =
                    file + kCrLf + "contains corrupted database keys and cannot be analyzed." + kCrLf + beta;
                break;
            case 1253:
                message = file + kCrLf + "contains inconsistent filter pair codes and cannot be analyzed." +
                          kCrLf + beta;
                break;
            case 1255:
                message = file + kCrLf +
                          "contains two or more selected fluorophors with an identical pair of excitation "
                          "and emission "
                          "filters." +
                          kCrLf + "This file cannot be used.";
                break;
            default:
                // Other statuses have no text of their own, so no box appears for them.
                return;
        }
        platform::Ui().MsgBox((caller.empty() ? std::string() : caller + ": ") + message, style);
    });
}

}  // namespace modRawDataFilter

std::int32_t RawDataFilter::LoadFilterPairRecList(const opticaldata::ODDocRec& rec, bool show) {
    return common::Trapped("LoadFilterPairRecList", [&]() -> std::int32_t {
        // Emptied before the build, so a failed build leaves no pairs of an earlier document
        // behind.
        filterPairs_.clear();
        std::vector<opticaldata::FluorFilterRec> fluors;
        std::int16_t count = 0;
        std::int32_t status = opticaldata::modDAUtils2::BuildFluorFilterList(
            fluors, count, rec.FilterWheelSetup, rec.PSDoc, show);
        std::string file = rec.FilePath;
        // A setup without fluorophors is no error: the list stays empty and the status 0.
        if (status == 0 && count > 0) {
            // The builder's count decides how many entries are used; what lies past it is cut off.
            fluors.resize(static_cast<std::size_t>(count));
            for (const opticaldata::FluorFilterRec& f : fluors) {
                filterPairs_.push_back({f.DyeLayer, f.ExFilter.filterName, f.EmFilter.filterName,
                                        GenerateFilterPairCode(f.ExFilter.position, f.EmFilter.position),
                                        f.FluorId, f.FluorName});
            }
            status = ValidateFilterPairRecList();
            // A duplicate pair stems from the plate setup, so the message names that file, whereas
            // a failed build names the data file.
            if (status != 0) file = rec.PlateSetupFileName;
        }
        if (status != 0 && show) {
            modRawDataFilter::AdviseUserRDF("LoadFilterPairRecList", status, platform::mb::Exclamation, file);
        }
        // The shared fault record is cleared after the message, with or without show; from here on
        // the status alone carries the failure.
        if (status != 0) common::DAFault() = {};
        return status;
    });
}

std::int32_t RawDataFilter::ValidateFilterPairRecList() const {
    for (std::size_t i = 0; i < filterPairs_.size(); ++i) {
        for (std::size_t j = i + 1; j < filterPairs_.size(); ++j) {
            // The lookups below stop at the first matching code, so a second fluorophor with the
            // same code could never be found. The list is left filled when this check fails.
            if (filterPairs_[i].FilterPairCode == filterPairs_[j].FilterPairCode) return 1255;
        }
    }
    return 0;
}

// rec is both key and result: the caller sets FilterPairCode, a match overwrites the whole record,
// and 1002 leaves it as it was.
std::int32_t RawDataFilter::FindFilterPairRec(FilterPairRec& rec) const {
    for (const FilterPairRec& f : filterPairs_) {
        if (f.FilterPairCode == rec.FilterPairCode) {
            rec = f;
            return 0;
        }
    }
    return 1002;
}

std::int32_t RawDataFilter::QueryFilterPairIndex(std::int16_t& index, std::int16_t excitation,
                                                 std::int16_t emission) const {
    const std::int16_t code = GenerateFilterPairCode(excitation, emission);
    for (std::size_t i = 0; i < filterPairs_.size(); ++i) {
        if (filterPairs_[i].FilterPairCode == code) {
            // The position also selects the pair's entry in CompositeMasterRecList, which
            // AllocCompositeMasterRecList lays out in the same order.
            index = static_cast<std::int16_t>(i);
            return 0;
        }
    }
    return 1002;
}

std::string RawDataFilter::QueryFilterPairFluorName(std::int16_t excitation, std::int16_t emission) const {
    FilterPairRec rec;
    rec.FilterPairCode = GenerateFilterPairCode(excitation, emission);
    if (FindFilterPairRec(rec) != 0) return "Not Found";
    // Two texts keep two cases apart: a pair that is not in the list, and a listed pair whose
    // fluorophor has no name.
    return rec.FluorName.empty() ? "Unknown" : rec.FluorName;
}

std::int32_t RawDataFilter::SendFilterPairInfoRecList() const {
    return common::Trapped("SendFilterPairInfoRecList", [&]() -> std::int32_t {
        const auto send = kessrin::Kessrin().TcdSetFilterPairInfoRec;
        if (send == nullptr) return 1000;
        for (std::size_t i = 0; i < filterPairs_.size(); ++i) {
            const FilterPairRec& f = filterPairs_[i];
            // The record lives for one pass and its name pointers borrow strings owned by
            // filterPairs_, so they go stale once the list is loaded again.
            FilterPairInfoRec info{};
            info.ExcitationName = f.ExFilterName.c_str();
            info.EmissionName = f.EmFilterName.c_str();
            info.FilterPairCode = f.FilterPairCode;
            info.Carried = f.FluorId;
            info.FluorName = f.FluorName.c_str();
            // The first four pairs get the single bits 1, 2, 4 and 8; later pairs get 0.
            info.PSCDyeCode = i < 4 ? (1 << i) : 0;
            // The second argument marks the first record of the list. A failing record ends the
            // loop, with the records before it already sent.
            const std::int32_t status = send(&info, i == 0 ? 1 : 0);
            if (status != 0) return status;
        }
        return 0;
    });
}

std::int32_t RawDataFilter::ComputeDCSRGRIndexFromDCS(const DCSRec& dcs) const {
    // A set of the analyst's list has the entry of its place in the list: a repeat
    // the poll never read, or a set dropped as incomplete, leaves no gap that would
    // make every later set look out of order.
    const std::vector<DCSRec>& list = analyst_->State().DCSList;
    // Membership is decided by address, not by content. A copy of a listed set fails this test and
    // takes the index computed from its cycle below.
    if (!list.empty() && &dcs >= list.data() && &dcs < list.data() + list.size())
        return static_cast<std::int32_t>(&dcs - list.data());
    switch (dcs.DCSSemanticDataType) {
        case kDCSPCRCycle:
            return dcs.Cycle - 1;
        case kDCSMeltCurve: {
            std::int32_t closed = 0;
            modDataAnalyst::QueryClosedQCDCSCount(*analyst_, closed);
            // Melt sets follow the closed sets of the run: with 40 closed, melt cycle 1 gets index
            // 40.
            return closed + dcs.Cycle - 1;
        }
        default:
            // Sets of other types all map to entry 0.
            return 0;
    }
}

std::int32_t RawDataFilter::GetDCSReadingGroupCount(const opticaldata::ODDocRec& rec,
                                                    const DCSRec& dcs) const {
    std::int32_t count = 0;
    common::TrappedVoid("GetDCSReadingGroupCount", [&] {
        std::int32_t highest = 0;
        for (std::int32_t p = 0; p < dcs.Pop; ++p) {
            const std::int32_t id = At(rec.OpticalDataList, At(dcs.ODBIndexList, p)).Header.ReadingGroup;
            // Counts the rises of the running maximum, so ids 1, 1, 2, 2, 3 give 3 groups. An id
            // that falls back, as in 1, 2, 1, adds nothing, and neither does id 0, because the
            // maximum starts there.
            if (id > highest) {
                ++count;
                highest = id;
            }
        }
    });
    return count;
}

const DCSRGRStoreRec& RawDataFilter::Entry(std::int32_t storeIndex) const {
    // The limit is storeCount_ and not the size of the vector, so an index past the entries in use
    // throws.
    if (storeIndex < 0 || storeIndex >= storeCount_) throw std::out_of_range("Subscript out of range");
    return At(store_, storeIndex);
}

DCSRGRStoreRec& RawDataFilter::Entry(std::int32_t storeIndex) {
    if (storeIndex < 0 || storeIndex >= storeCount_) throw std::out_of_range("Subscript out of range");
    return At(store_, storeIndex);
}

std::int32_t RawDataFilter::AllocDCSReadingGroupRecStore(const opticaldata::ODDocRec& rec,
                                                         const DCSRec& dcs) {
    return common::Trapped("AllocDCSReadingGroupRecStore", [&]() -> std::int32_t {
        const std::int32_t index = ComputeDCSRGRIndexFromDCS(dcs);
        // Entries from the set's own on belong to sets since dropped: the set takes
        // its place afresh.
        if (index >= 0 && index < storeCount_) storeCount_ = index;
        // With 5 entries and index 3, the count drops to 3, entries 3 and 4 go, and a blank one is
        // appended as number 3. Resizing and appending can move the entries, so references from
        // Entry must not be kept across this call.
        store_.resize(static_cast<std::size_t>(storeCount_));
        store_.emplace_back();
        storeCount_ += 1;
        // Entries have to be made in index order. If index 5 is asked for while 3 exist, the
        // append gives 4, which is short of 6, and the set is refused.
        if (storeCount_ < index + 1) return 1297;
        DCSRGRStoreRec& last = store_.back();
        // One factor per reading, indexed by the position within the set; the group scan fills
        // them in.
        last.ExposureNormList.assign(dcs.ODBIndexList.size(), 0.0);
        last.ReadingGroupCount = GetDCSReadingGroupCount(rec, dcs);
        // Sized here once; ScanReadingGroup indexes into this list and does not extend it.
        last.ReadingGroupList.assign(static_cast<std::size_t>(last.ReadingGroupCount), DCSReadingGroupRec{});
        return 0;
    });
}

std::int32_t RawDataFilter::LoadDCSReadingGroupRec(const opticaldata::ODDocRec& rec, const DCSRec& dcs) {
    return common::Trapped("LoadDCSReadingGroupRec", [&]() -> std::int32_t {
        // The entry must have been allocated for this set, since its group count sets the number
        // of scans.
        const std::int32_t groups = Entry(ComputeDCSRGRIndexFromDCS(dcs)).ReadingGroupCount;
        for (std::int32_t r = 0; r < groups; ++r) {
            // Ascending order matters, because a group starts right after the LastPosition that
            // the scan of the group before it has stored.
            const std::int32_t status = ScanReadingGroup(rec, dcs, r);
            if (status != 0) return status;
        }
        return ValidateDCSReadingGroupRec(rec, dcs);
    });
}

std::int32_t RawDataFilter::ScanReadingGroup(const opticaldata::ODDocRec& rec, const DCSRec& dcs,
                                             std::int32_t& group) {
    return common::Trapped("ScanReadingGroup", [&]() -> std::int32_t {
        const std::int32_t s = ComputeDCSRGRIndexFromDCS(dcs);
        DCSRGRStoreRec& entry = Entry(s);
        DCSReadingGroupRec& g = At(entry.ReadingGroupList, group);
        g.FirstPosition = group > 0 ? At(entry.ReadingGroupList, group - 1).LastPosition + 1 : 0;
        // Provisional: the group is taken to reach the end of the set until a reading with another
        // id cuts it short.
        g.LastPosition = static_cast<std::int32_t>(dcs.ODBIndexList.size()) - 1;
        auto reading = [&](std::int32_t position) -> const opticaldata::OpticalDataListHeaderB& {
            return At(rec.OpticalDataList, At(dcs.ODBIndexList, position)).Header;
        };
        const std::int32_t id = reading(g.FirstPosition).ReadingGroup;
        // The factors of the set all refer to this one exposure code, which makes readings of
        // different exposure comparable.
        std::int16_t referenceCode = rec.SaturationControl.MaxExposureCode;
        std::int32_t run = 0;
        std::int16_t previousCode = 0;
        std::int32_t stop = g.LastPosition;
        for (std::int32_t i = g.FirstPosition; i <= g.LastPosition; ++i) {
            const opticaldata::OpticalDataListHeaderB& h = reading(i);
            if (h.ReadingGroup != id) {
                stop = i - 1;
                break;
            }
            // The factor goes straight into the set's list at the reading's position. A code
            // without an exposure time stops the scan with that status.
            const std::int32_t status = modDAUtils::ComputeExposureNormalization(
                At(entry.ExposureNormList, i), referenceCode, h.ExposureCode);
            if (status != 0) return status;
            // Counts the readings since the last closed one, across a change of filter pair if no
            // closing reading came between.
            ++run;
            const std::int16_t code = GenerateFilterPairCode(h.ExcitationPosition, h.EmissionPosition);
            // A change of code opens a new multiplet. previousCode starts at 0, which no pair of
            // nonnegative positions yields, so the first reading opens one as well.
            if (code != previousCode) {
                if (!g.MultipletList.empty()) {
                    MultipletRecord& prev = g.MultipletList.back();
                    // The length is known when the next multiplet starts: one that began at
                    // position 0 and is followed by one at 3 has 3 readings.
                    prev.MultipletLength = static_cast<std::int16_t>(i - prev.FirstPosition);
                }
                g.MultipletList.push_back({code, 0, i, At(dcs.ODBIndexList, i)});
                g.MultipletCount = static_cast<std::int16_t>(g.MultipletList.size());
            }
            previousCode = code;
            if (h.MultipletClosed != 0) {
                // The closing reading itself is part of the run, as run was raised before this
                // test.
                g.ClosedMultipletCount += 1;
                g.MaxMultipletLength =
                    static_cast<std::int16_t>(std::max<std::int32_t>(g.MaxMultipletLength, run));
                run = 0;
            }
        }
        g.LastPosition = stop;
        g.ReadingGroupId = id;
        if (!g.MultipletList.empty()) {
            MultipletRecord& last = g.MultipletList.back();
            // The last multiplet has no successor to close it, so its length comes from the
            // group's end, which is inclusive and needs the + 1.
            last.MultipletLength = static_cast<std::int16_t>(g.LastPosition - last.FirstPosition + 1);
        }
        // Comes last because it reads the multiplet counts and the longest run. It adds to a total
        // of the entry, so scanning a group twice without a new allocation would count it twice.
        ComputeReadingCountExtendedDCS(s, group);
        return 0;
    });
}

void RawDataFilter::ComputeReadingCountExtendedDCS(std::int32_t storeIndex, std::int32_t group) {
    common::TrappedVoid("ComputeReadingCountExtendedDCS", [&] {
        DCSRGRStoreRec& entry = Entry(storeIndex);
        const DCSReadingGroupRec& g = At(entry.ReadingGroupList, group);
        // A group adds its longest run when it has as many closings as there are filter pairs; an
        // incomplete group adds nothing.
        if (g.ClosedMultipletCount == FilterPairCount() || QueryIncludeReadingGroup(storeIndex, group)) {
            entry.ReadingCountExtended += g.MaxMultipletLength;
        }
    });
}

bool RawDataFilter::QueryIncludeReadingGroup(std::int32_t storeIndex, std::int32_t group) const {
    bool include = false;
    common::TrappedVoid("QueryIncludeReadingGroup", [&] {
        const DCSReadingGroupRec& g = At(Entry(storeIndex).ReadingGroupList, group);
        // Each pair must form one unbroken, closed run. With three pairs, A A B B C C gives 3
        // multiplets, but A B A C gives 4 and the group is left out. A fault leaves the answer
        // false.
        include = g.MultipletCount == FilterPairCount() && g.MultipletCount == g.ClosedMultipletCount;
    });
    return include;
}

std::int32_t RawDataFilter::ValidateDCSReadingGroupRec(const opticaldata::ODDocRec& rec,
                                                       const DCSRec& dcs) const {
    return common::Trapped("ValidateDCSReadingGroupRec", [&]() -> std::int32_t {
        std::string path = analyst_->QueryODMasterRecFileName(analyst_->QueryODMasterRecHead());
        if (path.empty()) path = "CurrentRun";
        const std::int32_t s = ComputeDCSRGRIndexFromDCS(dcs);
        const DCSRGRStoreRec& entry = Entry(s);
        // No group of the set was complete, so there are no readings to work with.
        if (entry.ReadingCountExtended < 1) {
            common::modRaiseErr::Raise_ERROR_DCS_NOT_CLOSED("ValidateDCSReadingGroupRec", path, s, false);
            return 1262;
        }
        // The first set has no predecessor to overlap with, and pure dye calibration plates are
        // exempt from the overlap test.
        if (s == 0 || rec.PSDoc.Header.PlateSetupUse == opticaldata::kUsePureDyeCalibration) return 0;
        const DCSRGRStoreRec& previous = Entry(s - 1);
        // Equal ids on both sides of the boundary mean that one reading group was split between
        // two sets. Empty group lists are tested first because front and back need an element.
        if (!previous.ReadingGroupList.empty() && !entry.ReadingGroupList.empty() &&
            previous.ReadingGroupList.back().ReadingGroupId ==
                entry.ReadingGroupList.front().ReadingGroupId) {
            common::modRaiseErr::Raise_ERROR_RG_OVERLAP_DCS("ValidateDCSReadingGroupRec", path, false);
            return 1263;
        }
        return 0;
    });
}

std::int32_t RawDataFilter::GetMultipletRecord(MultipletRecord& out, const DCSReadingGroupRec& group,
                                               std::int16_t filterPairCode) const {
    // The first run of the pair is returned; later runs of the same pair in the group are not
    // looked at.
    for (const MultipletRecord& m : group.MultipletList) {
        if (m.FilterPairCode == filterPairCode) {
            out = m;
            return 0;
        }
    }
    return 1002;
}

std::int32_t RawDataFilter::AllocCompositeMasterRecList(DCSRec& dcs) const {
    return common::Trapped("AllocCompositeMasterRecList", [&]() -> std::int32_t {
        // Sized before the loop, which writes by index in the order of filterPairs_.
        SizeCompositeMasterRecList(dcs, filterPairs_.size());
        for (std::size_t f = 0; f < filterPairs_.size(); ++f) {
            dcs.CompositeMasterRecList[f].DyeLayer = filterPairs_[f].DyeLayer;
            dcs.CompositeMasterRecList[f].FilterPairCode = filterPairs_[f].FilterPairCode;
        }
        return 0;
    });
}

std::int32_t RawDataFilter::GetCompositeWellDataSourceIndex(const DCSRec& dcs, std::int16_t& index,
                                                            std::int16_t filterPair,
                                                            std::int16_t wellInfoPosition) const {
    return common::Trapped("GetCompositeWellDataSourceIndex", [&]() -> std::int32_t {
        const auto& wells = At(dcs.CompositeMasterRecList, filterPair).CompositeWellDataRecList;
        for (std::size_t i = 0; i < wells.size(); ++i) {
            if (wells[i].WellInfoIndex == wellInfoPosition) {
                index = static_cast<std::int16_t>(i);
                return 0;
            }
            // The early exit relies on records sorted by ascending WellInfoIndex: looking for 5 in
            // 2, 4, 7 stops at 7 with 1002.
            if (wells[i].WellInfoIndex > wellInfoPosition) break;
        }
        return 1002;
    });
}

std::int32_t RawDataFilter::GetCWDRecordPopList(std::vector<std::int16_t>& list) const {
    return common::Trapped("GetCWDRecordPopList", [&]() -> std::int32_t {
        list.assign(filterPairs_.size(), 0);
        for (std::size_t f = 0; f < filterPairs_.size(); ++f) {
            std::int16_t count = 0;
            std::vector<std::int16_t> wells;
            // In calibration mode each pair gets the same well count; otherwise the count is that
            // of the wells using the pair's dye layer.
            if (calibrationMode_) {
                analyst_->QueryODWellInfoIndexList(count, wells);
            } else {
                opticaldata::PSDocRec plate;
                analyst_->QueryODMasterRecPSDocRec(plate);
                if (modDAUtils::DetermineDyeLayerWellInfoIndexList(plate, count, wells,
                                                                   filterPairs_[f].DyeLayer) != 0) {
                    // A failed lookup counts as no wells for this pair and does not stop the
                    // others.
                    count = 0;
                }
            }
            list[f] = count;
        }
        return 0;
    });
}

}  // namespace analysis
