/*
 * Turns the raw well readings of a data collection step into composite lists per filter pair and
 * well: values scaled by exposure, saturated readings replaced, optional smoothing, then
 * background subtraction and division by the well factor. InitRawDataFilter must run first, as it
 * loads the filter pairs, the calibration mode and the smoothing width. UpdateRawDataFilter then
 * fills store_ and the composite lists, taking a planned path when all indexes check out
 * beforehand and a step-by-step path otherwise. Both paths apply the same rules and must be
 * changed together. FilterRawDataGlobal works afterwards, on finished results across several sets.
 */
#include "analysis/raw_data_filter.h"

#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/math_utils.h"
#include "common/wells.h"

#include <algorithm>
#include <stdexcept>

namespace analysis {

namespace {

using common::detail::At;

const opticaldata::ODLWellValueRec& WellEntry(const opticaldata::ODDocRec& rec, std::int32_t reading,
                                              std::int16_t wellInfoPosition) {
    return At(At(rec.OpticalDataList, reading).Wells, wellInfoPosition);
}

// The threshold itself already counts as saturated.
bool Saturated(const opticaldata::ODDocRec& rec, const opticaldata::ODLWellValueRec& e) {
    return e.SatPixels >= rec.SaturationControl.SatPixelCountThreshold;
}

// The summed raw values of the unsaturated readings of a multiplet over their
// summed reciprocal factors; false when every reading (but `skip`) is saturated.
bool Pooled(const opticaldata::ODDocRec& rec, const DCSRGRStoreRec& entry, const MultipletRecord& m,
            std::int16_t wellInfoPosition, std::int32_t skip, double& inner, double& outer) {
    double si = 0.0, so = 0.0, sf = 0.0;
    // Kept apart from sf, because usable readings may all have a zero factor; that case returns
    // the plain sums, not false.
    bool found = false;
    for (std::int32_t e = 0; e < m.MultipletLength; ++e) {
        // A skip of -1 matches no reading, so the whole multiplet is pooled.
        if (e == skip) continue;
        // e is an offset into two lists: from FirstReadingIndex in the optical data and from
        // FirstPosition in the exposure factors.
        const opticaldata::ODLWellValueRec& w = WellEntry(rec, m.FirstReadingIndex + e, wellInfoPosition);
        if (Saturated(rec, w)) continue;
        const double f = At(entry.ExposureNormList, m.FirstPosition + e);
        si += w.Inners;
        so += w.Outers;
        if (f != 0.0) sf += 1.0 / f;
        found = true;
    }
    if (!found) return false;
    // The quotient is on the same scale as factor times raw value. Raw 1000 with factor 1 and raw
    // 2000 with factor 0.5 give 3000 / (1 + 2) = 1000, so longer exposures weigh more.
    inner = sf != 0.0 ? si / sf : si;
    outer = sf != 0.0 ? so / sf : so;
    return true;
}

}  // namespace

namespace modRawDataFilter {

void FormatSaturatedResultDiagnostic(std::string& text, std::int16_t storeIndex, std::int16_t wellIndex,
                                     std::int16_t formatCode, std::int32_t reading) {
    // The number stands in for the name: if the lookup below throws, the assignment does not
    // happen and the text still identifies the well.
    std::string well = std::to_string(wellIndex);
    if (formatCode == 4) {
        common::Silently([&] {
            common::modTCUtilities::RowColPair pair;
            well = common::modTCUtilities::WellNameFromIndex(pair, wellIndex);
        });
    }
    // The store index is zero-based and shown as a cycle from 1; the reading number is printed as
    // it is passed.
    text = "SRD: Sat. counts used.  Cycle=" + std::to_string(storeIndex + 1) + " Well=" + well +
           " Reading=" + std::to_string(reading);
}

}  // namespace modRawDataFilter

std::int32_t RawDataFilter::InitRawDataFilter(const opticaldata::ODDocRec& rec, bool send, bool resetOnly,
                                              bool show) {
    return common::Trapped("InitRawDataFilter", [&]() -> std::int32_t {
        // The store and its count are cleared together, as PlanWells tests an index against both.
        // A reset-only call ends after this and keeps the filter pairs, calibration mode and
        // smoothing width.
        store_.clear();
        storeCount_ = 0;
        if (resetOnly) return 0;
        const std::int32_t status = LoadFilterPairRecList(rec, show);
        // The list is sent only after it loaded without error, whereas the mode and width below
        // are set either way.
        if (status == 0 && send) SendFilterPairInfoRecList();
        calibrationMode_ = rec.PSDoc.Header.PlateSetupUse == opticaldata::kUsePureDyeCalibration;
        // The boxcar width is the camera's sub-population preference, not the melt smoothing switch.
        intracycleFilterWidth_ = analyst_->State().DataAnalysis.SubsetPopRDBaseLine;
        return status;
    });
}

std::int32_t RawDataFilter::UpdateRawDataFilter(const opticaldata::ODDocRec& rec, DCSRec& dcs) {
    return common::Trapped("UpdateRawDataFilter", [&]() -> std::int32_t {
        // A set without readings is refused before any store entry is allocated for it.
        if (dcs.Pop <= 0) return 1004;
        // Each step needs the one before: the store entry is allocated, then loaded, then the
        // composite lists are set up and filled from it. The first nonzero status skips the rest.
        std::int32_t status = AllocDCSReadingGroupRecStore(rec, dcs);
        if (status == 0) status = LoadDCSReadingGroupRec(rec, dcs);
        if (status == 0) status = AllocCompositeMasterRecList(dcs);
        if (status == 0) status = UpdateCompositeMasterRecList(rec, dcs);
        return status;
    });
}

std::int32_t RawDataFilter::UpdateCompositeMasterRecList(const opticaldata::ODDocRec& rec, DCSRec& dcs) {
    return common::Trapped("UpdateCompositeMasterRecList", [&]() -> std::int32_t {
        if (dcs.Pop <= 0) return 1004;
        // A member serves as working buffer, so its capacity is reused between filter pairs and
        // calls.
        std::vector<std::int16_t>& wells = wells_;
        for (std::size_t f = 0; f < dcs.CompositeMasterRecList.size(); ++f) {
            std::int16_t count = 0;
            // In calibration mode the well list does not depend on the filter pair; otherwise it
            // is limited to the dye layer of the pair.
            if (calibrationMode_) {
                analyst_->QueryODWellInfoIndexList(count, wells);
            } else {
                const std::int32_t layer = At(filterPairs_, static_cast<std::int64_t>(f)).DyeLayer;
                const std::int32_t s =
                    &rec == &analyst_->Record()
                        ? analyst_->GetDyeLayerWellInfoIndexList(count, wells, layer)
                        : modDAUtils::DetermineDyeLayerWellInfoIndexList(rec.PSDoc, count, wells, layer);
                if (s != 0) return s;
            }
            SizeWellList(dcs.CompositeMasterRecList[f],
                         static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
            // A false result is no error. It sends the filter pair through the step-by-step loop
            // below, which checks as it goes and reports what is wrong.
            if (PlanWells(rec, dcs, static_cast<std::int16_t>(f), wells, count)) {
                const std::int32_t s = FillPlannedWells(rec, dcs, static_cast<std::int16_t>(f), wells, count);
                if (s != 0) return s;
                continue;
            }
            for (std::int16_t w = 0; w < count; ++w) {
                const std::int32_t s =
                    UpdateCompositeWellDataRec(rec, dcs, static_cast<std::int16_t>(f), w, At(wells, w));
                if (s != 0) return s;
            }
        }
        return 0;
    });
}

// Checks the indexes once for all wells and records the readings to visit, so that
// FillPlannedWells can index without checks. It returns false at the first doubt; plan_ may then
// be half filled and must not be used.
bool RawDataFilter::PlanWells(const opticaldata::ODDocRec& rec, const DCSRec& dcs, std::int16_t f,
                              const std::vector<std::int16_t>& wells, std::int16_t count) {
    plan_.clear();
    if (count <= 0 || static_cast<std::size_t>(count) > wells.size()) return false;
    if (f < 0 || static_cast<std::size_t>(f) >= filterPairs_.size() ||
        static_cast<std::size_t>(f) >= dcs.CompositeMasterRecList.size())
        return false;
    const std::int32_t s = ComputeDCSRGRIndexFromDCS(dcs);
    if (s < 0 || s >= storeCount_ || static_cast<std::size_t>(s) >= store_.size()) return false;
    const DCSRGRStoreRec& entry = store_[static_cast<std::size_t>(s)];
    // A negative group count turns into a huge unsigned number in the cast and fails this test as
    // well.
    if (entry.ReadingCountExtended < 0 ||
        static_cast<std::size_t>(entry.ReadingGroupCount) > entry.ReadingGroupList.size())
        return false;
    const std::int16_t code = filterPairs_[static_cast<std::size_t>(f)].FilterPairCode;
    // The count is known to be positive here, so dereferencing the result is valid. Comparing just
    // the highest position with the wells of a reading covers all the others.
    const std::int16_t widest = *std::max_element(wells.begin(), wells.begin() + count);
    if (*std::min_element(wells.begin(), wells.begin() + count) < 0) return false;
    std::int32_t fill = 0;
    for (std::int32_t r = 0; r < entry.ReadingGroupCount; ++r) {
        const DCSReadingGroupRec& g = entry.ReadingGroupList[static_cast<std::size_t>(r)];
        // A group whose closed multiplets do not match the number of filter pairs takes part only
        // if QueryIncludeReadingGroup admits it. LoadCompositeDataRecsForRG applies the same
        // condition.
        if (g.ClosedMultipletCount != FilterPairCount() && !QueryIncludeReadingGroup(s, r)) continue;
        MultipletRecord m;
        // A missing or padded multiplet takes the step-by-step path with its faults and fills.
        if (GetMultipletRecord(m, g, code) != 0 || g.MaxMultipletLength > m.MultipletLength) return false;
        for (std::int16_t k = 0; k < m.MultipletLength; ++k) {
            const std::int32_t position = m.FirstPosition + k;
            const std::int32_t i = m.FirstReadingIndex + k;
            if (position < 0 || static_cast<std::size_t>(position) >= entry.ExposureNormList.size())
                return false;
            if (i < 0 || static_cast<std::size_t>(i) >= rec.OpticalDataList.size()) return false;
            const opticaldata::OpticalDataListEntry& reading =
                rec.OpticalDataList[static_cast<std::size_t>(i)];
            if (static_cast<std::size_t>(widest) >= reading.Wells.size()) return false;
            // The plan keeps a pointer into rec.OpticalDataList, so the list must not be resized
            // until the plan has been used.
            plan_.push_back({entry.ExposureNormList[static_cast<std::size_t>(position)], &reading, m, k,
                             g.ReadingGroupId, r});
            // The composite lists are sized to ReadingCountExtended, so a plan with more entries
            // would write past their end.
            if (++fill > entry.ReadingCountExtended) return false;
        }
    }
    return true;
}

// Precondition: PlanWells has just returned true for the same dcs, f, wells and count. The plain
// indexing below relies on its checks.
std::int32_t RawDataFilter::FillPlannedWells(const opticaldata::ODDocRec& rec, DCSRec& dcs, std::int16_t f,
                                             const std::vector<std::int16_t>& wells, std::int16_t count) {
    const std::int32_t s = ComputeDCSRGRIndexFromDCS(dcs);
    const std::int32_t n = store_[static_cast<std::size_t>(s)].ReadingCountExtended;
    const std::size_t size = static_cast<std::size_t>(n);
    const PCRDataAnalysisRec& da = analyst_->State().DataAnalysis;
    const std::int32_t filterCode =
        dcs.DCSSemanticDataType == kDCSPCRCycle ? da.PCRDigitalFilter : da.MCDigitalFilter;
    const std::int32_t mode = da.AnalysisMode;
    // The callback may be unset, so it is tested before it is called.
    const bool collecting = collecting_ && collecting_();
    // A filter pair without factors gives a null pointer, which leaves wf at 0 below and the
    // values undivided.
    const std::vector<float>* factors = static_cast<std::size_t>(f) < rec.WellFactorFPList.size()
                                            ? &rec.WellFactorFPList[static_cast<std::size_t>(f)].Factors
                                            : nullptr;
    auto& list = dcs.CompositeMasterRecList[static_cast<std::size_t>(f)].CompositeWellDataRecList;
    for (std::int16_t w = 0; w < count; ++w) {
        const std::int16_t position = wells[static_cast<std::size_t>(w)];
        CompositeWellDataRec& cwd = list[static_cast<std::size_t>(w)];
        // The lists always get full capacity, while Population counts the entries really filled;
        // excluded groups make it smaller than Capacity.
        cwd.InnerList.assign(size, CompositeValueRec{});
        cwd.OuterList.assign(size, CompositeValueRec{});
        cwd.ResultRFUList.assign(size, CompositeValueRec{});
        cwd.XList.assign(size, 0.0f);
        cwd.Capacity = n;
        cwd.Population = 0;
        cwd.WellInfoIndex = position;
        std::size_t fill = 0;
        for (const PlannedReading& p : plan_) {
            const opticaldata::ODLWellValueRec& well = p.reading->Wells[static_cast<std::size_t>(position)];
            double inner = 0.0, outer = 0.0;
            if (Saturated(rec, well)) {
                // A saturated reading is replaced by an estimate from the others of its multiplet,
                // already on the exposure-scaled scale, so no factor is applied here.
                const std::int32_t status =
                    FillDataHoleInRG(rec, inner, outer, p.multiplet, p.k, s, position, p.group);
                if (status != 0) return status;
            } else {
                inner = p.exposure * well.Inners;
                outer = p.exposure * well.Outers;
            }
            // The middle field is 0 for an entry that belongs to a reading and -1 for one that
            // ExtendMultiplet adds as padding.
            cwd.InnerList[fill] = {inner, 0, p.readingGroupId};
            cwd.OuterList[fill] = {outer, 0, p.readingGroupId};
            cwd.XList[fill] = p.reading->Header.HeadStatus.Temperature;
            cwd.Population += 1;
            fill += 1;
        }
        // Smoothing has to come before the results are formed, because they are computed from the
        // smoothed inner and outer lists.
        if (filterCode != intracycle::kNone) {
            const std::int32_t status = FilterRawDataIntracycle(cwd, filterCode);
            if (status != 0) return status;
        }
        float wf = 0.0f;
        if (factors != nullptr && static_cast<std::size_t>(position) < factors->size())
            wf = (*factors)[static_cast<std::size_t>(position)];
        for (std::int32_t i = 0; i < cwd.Population; ++i) {
            const std::size_t e = static_cast<std::size_t>(i);
            CompositeValueRec v = cwd.InnerList[e];
            if (mode >= mode::kBackgroundSubtracted) v.Value = v.Value - cwd.OuterList[e].Value;
            // Inner 900, outer 100 and a factor of 0.8 give 800 / 0.8 = 1000. A zero factor, or
            // data still being collected, leaves the value undivided.
            if (wf != 0.0f && !collecting) v.Value = v.Value / wf;
            cwd.ResultRFUList[e] = v;
        }
    }
    return 0;
}

// The checked counterpart of FillPlannedWells for a single well. It also handles multiplets
// shorter than the group's longest, which a plan refuses.
std::int32_t RawDataFilter::UpdateCompositeWellDataRec(const opticaldata::ODDocRec& rec, DCSRec& dcs,
                                                       std::int16_t f, std::int16_t w,
                                                       std::int16_t wellInfoPosition) {
    return common::Trapped("UpdateCompositeWellDataRec", [&]() -> std::int32_t {
        const std::int32_t s = ComputeDCSRGRIndexFromDCS(dcs);
        const DCSRGRStoreRec& entry = Entry(s);
        const std::int32_t n = entry.ReadingCountExtended;
        CompositeWellDataRec& cwd = At(At(dcs.CompositeMasterRecList, f).CompositeWellDataRecList, w);
        // A negative count would become a huge size in the cast, so it is raised to 0 first.
        cwd.InnerList.assign(static_cast<std::size_t>(std::max(n, 0)), CompositeValueRec{});
        cwd.OuterList = cwd.InnerList;
        cwd.ResultRFUList = cwd.InnerList;
        cwd.XList.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
        cwd.Capacity = n;
        cwd.Population = 0;
        cwd.WellInfoIndex = wellInfoPosition;
        // The write position is passed by reference through all groups, so each continues where
        // the previous one ended.
        std::int32_t fill = 0;
        std::int32_t status = 0;
        const std::int16_t code = At(filterPairs_, f).FilterPairCode;
        for (std::int32_t r = 0; r < entry.ReadingGroupCount && status == 0; ++r) {
            status = LoadCompositeDataRecsForRG(rec, cwd, fill, s, code, r);
        }
        const PCRDataAnalysisRec& da = analyst_->State().DataAnalysis;
        const std::int32_t filterCode =
            dcs.DCSSemanticDataType == kDCSPCRCycle ? da.PCRDigitalFilter : da.MCDigitalFilter;
        if (status == 0 && filterCode != intracycle::kNone) status = FilterRawDataIntracycle(cwd, filterCode);
        if (status == 0) LoadCompositeResultRFUList(rec, cwd, f);
        return status;
    });
}

std::int32_t RawDataFilter::LoadCompositeDataRecsForRG(const opticaldata::ODDocRec& rec,
                                                       CompositeWellDataRec& cwd, std::int32_t& fill,
                                                       std::int32_t storeIndex, std::int16_t filterPairCode,
                                                       std::int32_t group) {
    return common::Trapped("LoadCompositeDataRecsForRG", [&]() -> std::int32_t {
        const DCSRGRStoreRec& entry = Entry(storeIndex);
        const DCSReadingGroupRec& g = At(entry.ReadingGroupList, group);
        // An excluded group is not an error: it adds no entries and the next group follows
        // directly behind the last one written.
        if (g.ClosedMultipletCount != FilterPairCount() && !QueryIncludeReadingGroup(storeIndex, group))
            return 0;
        MultipletRecord m;
        const std::int32_t status = GetMultipletRecord(m, g, filterPairCode);
        if (status != 0) return status;
        for (std::int16_t k = 0; k < m.MultipletLength; ++k) {
            const double e = At(entry.ExposureNormList, m.FirstPosition + k);
            const std::int32_t i = m.FirstReadingIndex + k;
            const float x = At(rec.OpticalDataList, i).Header.HeadStatus.Temperature;
            const opticaldata::ODLWellValueRec& well = WellEntry(rec, i, cwd.WellInfoIndex);
            double inner = 0.0, outer = 0.0;
            if (Saturated(rec, well)) {
                const std::int32_t s =
                    FillDataHoleInRG(rec, inner, outer, m, k, storeIndex, cwd.WellInfoIndex, group);
                if (s != 0) return s;
            } else {
                inner = e * well.Inners;
                outer = e * well.Outers;
            }
            // Access is checked here, so more readings than ReadingCountExtended are caught
            // instead of written past the list.
            At(cwd.InnerList, fill) = {inner, 0, g.ReadingGroupId};
            At(cwd.OuterList, fill) = {outer, 0, g.ReadingGroupId};
            At(cwd.XList, fill) = x;
            cwd.Population += 1;
            fill += 1;
        }
        // Padding brings the group up to MaxMultipletLength entries: a multiplet of 2 in a group
        // with a maximum of 4 gets 2 more.
        if (g.MaxMultipletLength > m.MultipletLength) {
            return ExtendMultiplet(rec, cwd, fill, m, storeIndex, cwd.WellInfoIndex, group);
        }
        return 0;
    });
}

std::int32_t RawDataFilter::FillDataHoleInRG(const opticaldata::ODDocRec& rec, double& inner, double& outer,
                                             const MultipletRecord& m, std::int16_t k,
                                             std::int32_t storeIndex, std::int16_t wellInfoPosition,
                                             std::int32_t /*group*/) const {
    return common::Trapped("FillDataHoleInRG", [&]() -> std::int32_t {
        const DCSRGRStoreRec& entry = Entry(storeIndex);
        const std::int32_t i = m.FirstReadingIndex + k;
        const opticaldata::ODLWellValueRec& own = WellEntry(rec, i, wellInfoPosition);
        const double f = At(entry.ExposureNormList, m.FirstPosition + k);
        // First choice is the pooled value of the unsaturated readings in the multiplet, leaving
        // out reading k itself. Pooled sets inner and outer only when it succeeds.
        if (Pooled(rec, entry, m, wellInfoPosition, k, inner, outer)) return 0;
        // With no usable neighbour the saturated counts are scaled and used after all, and for
        // newer files a diagnostic line records it.
        inner = f * own.Inners;
        outer = f * own.Outers;
        // The version is compared as text, which gives the right order as long as both parts are
        // written with two digits.
        if (rec.OriginalFileVersion >= "01.12") {
            std::string line;
            modRawDataFilter::FormatSaturatedResultDiagnostic(
                line, static_cast<std::int16_t>(storeIndex), own.WellIndex, 4,
                At(rec.OpticalDataList, i).Header.ReadingCounter);
            common::AddDiagnosticLine(line);
        }
        return 0;
    });
}

std::int32_t RawDataFilter::ExtendMultiplet(const opticaldata::ODDocRec& rec, CompositeWellDataRec& cwd,
                                            std::int32_t& fill, const MultipletRecord& m,
                                            std::int32_t storeIndex, std::int16_t wellInfoPosition,
                                            std::int32_t group) const {
    return common::Trapped("ExtendMultiplet", [&]() -> std::int32_t {
        const DCSRGRStoreRec& entry = Entry(storeIndex);
        const DCSReadingGroupRec& g = At(entry.ReadingGroupList, group);
        double inner = 0.0, outer = 0.0;
        // No reading is skipped here, since the padding stands for the multiplet as a whole and
        // not for a reading of it.
        if (!Pooled(rec, entry, m, wellInfoPosition, -1, inner, outer)) {
            // With everything saturated, the entry written last is repeated. The multiplet's own
            // entries must therefore already be in the lists, as LoadCompositeDataRecsForRG
            // ensures by calling this after its loop.
            inner = At(cwd.InnerList, fill - 1).Value;
            outer = At(cwd.OuterList, fill - 1).Value;
        }
        // The padding has no reading of its own and takes the temperature of the multiplet's last
        // one.
        const float x = At(rec.OpticalDataList, m.FirstReadingIndex + m.MultipletLength - 1)
                            .Header.HeadStatus.Temperature;
        for (std::int32_t n = m.MultipletLength; n < g.MaxMultipletLength; ++n) {
            At(cwd.InnerList, fill) = {inner, -1, g.ReadingGroupId};
            At(cwd.OuterList, fill) = {outer, -1, g.ReadingGroupId};
            At(cwd.XList, fill) = x;
            cwd.Population += 1;
            fill += 1;
        }
        return 0;
    });
}

std::int32_t RawDataFilter::FilterRawDataIntracycle(CompositeWellDataRec& cwd, std::int32_t code) const {
    return common::Trapped("FilterRawDataIntracycle", [&]() -> std::int32_t {
        // The window cannot be wider than the data: a width of 5 over 3 entries becomes 3. Below 2
        // there is nothing to average, and the function returns before it looks at the filter
        // code.
        const std::int16_t width =
            static_cast<std::int16_t>(std::min<std::int32_t>(intracycleFilterWidth_, cwd.Population));
        if (width < 2) return 0;
        std::vector<double>& inner = inner_;
        std::vector<double>& outer = outer_;
        inner.clear();
        outer.clear();
        for (std::int32_t i = 0; i < cwd.Population; ++i) {
            inner.push_back(At(cwd.InnerList, i).Value);
            outer.push_back(At(cwd.OuterList, i).Value);
        }
        std::int16_t mode = 0;
        if (code == intracycle::kMovingMean) {
            mode = 1;
        } else if (code == intracycle::kWeightedMean) {
            mode = 2;
        } else {
            return 1013;
        }
        std::vector<double>& fi = filteredInner_;
        std::vector<double>& fo = filteredOuter_;
        // Inner and outer values are filtered into separate buffers and copied back only when both
        // succeed, so a failure leaves the lists of cwd unchanged.
        std::int32_t status = common::modMathUtil::FdlFilterDataList(fi, inner, mode, width);
        if (status == 0) status = common::modMathUtil::FdlFilterDataList(fo, outer, mode, width);
        if (status != 0) return status;
        for (std::int32_t i = 0; i < cwd.Population; ++i) {
            At(cwd.InnerList, i).Value = At(fi, i);
            At(cwd.OuterList, i).Value = At(fo, i);
        }
        return 0;
    });
}

// Forms the results for the step-by-step path by the same rule as the last loop of
// FillPlannedWells; a change to one belongs in the other.
void RawDataFilter::LoadCompositeResultRFUList(const opticaldata::ODDocRec& rec, CompositeWellDataRec& cwd,
                                               std::int16_t f) const {
    common::TrappedVoid("LoadCompositeResultRFUList", [&] {
        float wf = 0.0f;
        if (f >= 0 && static_cast<std::size_t>(f) < rec.WellFactorFPList.size()) {
            const auto& factors = rec.WellFactorFPList[static_cast<std::size_t>(f)].Factors;
            // A well without a factor keeps wf at 0, which means no division rather than an error.
            if (cwd.WellInfoIndex >= 0 && static_cast<std::size_t>(cwd.WellInfoIndex) < factors.size()) {
                wf = factors[static_cast<std::size_t>(cwd.WellInfoIndex)];
            }
        }
        const bool collecting = collecting_ && collecting_();
        const std::int32_t mode = analyst_->State().DataAnalysis.AnalysisMode;
        for (std::int32_t i = 0; i < cwd.Population; ++i) {
            CompositeValueRec v = At(cwd.InnerList, i);
            if (mode >= mode::kBackgroundSubtracted) v.Value = v.Value - At(cwd.OuterList, i).Value;
            if (wf != 0.0f && !collecting) v.Value = v.Value / wf;
            At(cwd.ResultRFUList, i) = v;
        }
    });
}

std::int32_t RawDataFilter::FilterRawDataGlobal(std::vector<DCSRec>& sets, std::int32_t first,
                                                std::int32_t last) const {
    return common::Trapped("FilterRawDataGlobal", [&]() -> std::int32_t {
        // Both ends of the range belong to it, so first equal to last is one set.
        const std::int32_t n = last - first + 1;
        if (n <= 0) return 1259;
        std::int32_t total = 0;
        for (std::int32_t d = first; d <= last; ++d) {
            // The first well of the first filter pair stands for the whole set when the window is
            // sized, so it must exist in each set of the range.
            total += At(At(At(sets, d).CompositeMasterRecList, 0).CompositeWellDataRecList, 0).Population;
        }
        // Half the average number of entries per set, but at least 2: three sets of 20 give 60 / 6
        // = 10.
        const std::int32_t window = std::max(total / (2 * n), 2);
        std::vector<std::int16_t> pops;
        GetCWDRecordPopList(pops);
        std::int32_t status = 0;
        for (std::int16_t f = 0; f < FilterPairCount(); ++f) {
            for (std::int16_t w = 0; w < At(pops, f); ++w) {
                std::vector<double> values;
                // The results of all sets are joined into one series in set order, so the moving
                // mean also runs across the borders between sets.
                for (std::int32_t d = first; d <= last; ++d) {
                    const CompositeWellDataRec& c =
                        At(At(At(sets, d).CompositeMasterRecList, f).CompositeWellDataRecList, w);
                    for (std::int32_t e = 0; e < c.Population; ++e)
                        values.push_back(At(c.ResultRFUList, e).Value);
                }
                std::vector<double> filtered;
                status = common::modMathUtil::FdlFilterDataList(filtered, values, 1, window);
                // A well that cannot be filtered keeps its results, and the loop goes on with the
                // next one.
                if (status != 0) continue;
                // k runs on across the sets. The write-back must visit sets and entries in the
                // same order as the gathering loop, or values would land in the wrong place.
                std::size_t k = 0;
                for (std::int32_t d = first; d <= last; ++d) {
                    CompositeWellDataRec& c =
                        At(At(At(sets, d).CompositeMasterRecList, f).CompositeWellDataRecList, w);
                    for (std::int32_t e = 0; e < c.Population; ++e)
                        At(c.ResultRFUList, e).Value = At(filtered, static_cast<std::int64_t>(k++));
                }
            }
        }
        return status;
    });
}

}  // namespace analysis
