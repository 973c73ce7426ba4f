// The standard curve of the analysed dye layer: point lists, the fit and the
// quantities of the unknowns.
#include "analysis/std_curve.h"
#include "platesetup/plate_edit.h"

#include "analysis/data_analyst.h"
#include "analysis/line_fit.h"
#include "common/failure.h"
#include "common/math_utils.h"
#include "platesetup/ps_codes.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

#include <cmath>
#include <string>

namespace analysis {

namespace modDAUtils {

// Copies the first series whose WlIndx matches into rec and returns 0. Without a match rec is left
// untouched and 1168 comes back, so the caller must test the status before reading rec.
std::int32_t GetPCRBaseLineSeriesRecFromWellIndex(const DataAnalyst& analyst, PCRBaseLineSeriesRec& rec,
                                                  std::int16_t wellIndex) {
    for (const auto& series : analyst.State().BaseLine.SeriesList) {
        if (series.WlIndx == wellIndex) {
            rec = series;
            return 0;
        }
    }
    return 1168;
}

}  // namespace modDAUtils

namespace modDDPCRStdCurveUtils {

namespace {

namespace ps = platesetup::modPSUtils;

// Returns a pointer into the well's own sample list, so it is valid only as long as that list is
// neither changed nor destroyed. If two samples share a dye code the first one wins; null means
// the well holds nothing for this dye.
const opticaldata::WellSampleRecord* SampleOfDyeCode(const opticaldata::WellInfoRec& well,
                                                     std::int32_t dyeCode) {
    for (const auto& sample : well.Samples) {
        if (sample.PSCDyeCode == dyeCode) return &sample;
    }
    return nullptr;
}

// Linear search by WellIndex rather than by position in the document's list. Callers must test for
// null before handing the well to SampleOfDyeCode, which takes a reference.
const opticaldata::WellInfoRec* WellInfo(const DataAnalyst& analyst, std::int16_t wellIndex) {
    for (const auto& well : platesetup::modPSUtils::DocumentWells(analyst.Record().PSDoc)) {
        if (well.WellIndex == wellIndex) return &well;
    }
    return nullptr;
}

std::vector<std::int16_t> ActiveWellsOfSelectedLayer(const DataAnalyst& analyst) {
    std::int16_t count = 0;
    std::vector<std::int16_t> wells;
    analyst.GetSDLActiveWellListAnalysis(count, wells);
    // The list is cut to the reported count, so callers can loop over the whole vector and need
    // not carry the count along.
    wells.resize(static_cast<std::size_t>(count));
    return wells;
}

// The walk shared by both point lists: every active well of the selected dye
// layer whose sample of the layer has `sampleType` fills the next entry.
template <class Point, class Fill>
std::int32_t PointList(const DataAnalyst& analyst, std::vector<Point>& list, std::int32_t sampleType,
                       Fill fill) {
    // Until the count is known the list holds one default entry, and it stays that way on the
    // early returns below. A caller therefore cannot tell "none" from the list size and has to
    // look at the status.
    list.assign(1, Point{});
    const std::int32_t dyeLayer = analyst.State().DataAnalysis.DyeLayer;
    std::int32_t dyeCode = 0;
    if (const std::int32_t status = modDAUtils::DyeLayerToDyeCode(dyeCode, dyeLayer); status != 0)
        return status;
    std::int16_t n = 0;
    // The count applies the same well, dye and sample type test as the loop below, which is what
    // lets the list be sized exactly beforehand. Change one test and the other must follow, or
    // default entries are left at the end or wells are dropped.
    if (const std::int32_t status =
            QueryODMRSampleTypeCountActiveForAnalysis(analyst, n, sampleType, dyeLayer);
        status != 0) {
        return status;
    }
    // Having no matching sample gets its own code, so that CreateStdCurve can stop for missing
    // standards yet carry on without unknowns.
    if (n == 0) return kNoneDefined;
    list.assign(static_cast<std::size_t>(n), Point{});
    std::size_t next = 0;
    for (std::int16_t wellIndex : ActiveWellsOfSelectedLayer(analyst)) {
        // Keeps the write inside the list should the loop find more matches than were counted.
        if (next >= list.size()) break;
        const opticaldata::WellInfoRec* well = WellInfo(analyst, wellIndex);
        const opticaldata::WellSampleRecord* sample = well ? SampleOfDyeCode(*well, dyeCode) : nullptr;
        if (sample == nullptr || sample->SampleTypeId != sampleType) continue;
        // The entry is taken only after the sample has passed the test, so entries follow the
        // order of the active well list without gaps.
        Point& point = list[next++];
        // A well without a baseline series has not crossed: it stays inactive.
        PCRBaseLineSeriesRec series;
        if (modDAUtils::GetPCRBaseLineSeriesRecFromWellIndex(analyst, series, wellIndex) == 0) {
            point.ThresholdCrossed = series.ThresholdCrossed;
            point.Ct = series.ThrCycl;
        }
        // A failing fill ends the whole walk. The entry it was working on then has no well index,
        // replicate number or sample id yet, so the list should not be used after an error.
        if (const std::int32_t status = fill(point, *sample); status != 0) return status;
        point.WellIndex = wellIndex;
        point.ReplicateNumber = sample->ReplicateNumber;
        point.SampleId = sample->SampleId;
    }
    return 0;
}

template <class Point>
std::int16_t PointActive(Point& point) {
    // Active takes over the value of the crossed flag instead of a plain 1, so test it against
    // zero. With quantity 100, Ct 24.5 and flag -1 it becomes -1; with quantity 0 it becomes 0
    // whatever the flag says. Unknowns get their quantity from ComputeUnknownStartingQuantities,
    // so their activity is meaningful only after that call.
    point.Active = point.Quantity > 0 && point.Ct > 0 ? point.ThresholdCrossed : std::int16_t{0};
    return point.Active;
}

// Counting also rewrites Active in each point. SolvePCRStdCurveRegression relies on this, because
// the steps after its count read the stored Active and do not work it out again.
template <class Point>
std::int16_t CountActive(std::vector<Point>& list) {
    std::int16_t n = 0;
    for (auto& point : list) {
        if (PointActive(point) != 0) ++n;
    }
    return n;
}

// Hands the code back unchanged, so a check can show its message and return in one statement. Zero
// shows nothing.
std::int32_t Advised(const char* context, std::int32_t code) {
    if (code != 0) AdviseUserStdCurve(context, code, 0, platform::mb::Exclamation);
    return code;
}

}  // namespace

// The dyeLayer argument selects only the dye code; the active well list is fetched without it.
// PointList passes the layer from the analyst's state. A status other than 0 can leave count at 0,
// which then does not mean that no sample was found.
std::int32_t QueryODMRSampleTypeCountActiveForAnalysis(const DataAnalyst& analyst, std::int16_t& count,
                                                       std::int32_t sampleType, std::int32_t dyeLayer) {
    return common::Trapped("QueryODMRSampleTypeCountActiveForAnalysis", [&]() -> std::int32_t {
        count = 0;
        std::int32_t dyeCode = 0;
        if (const std::int32_t status = modDAUtils::DyeLayerToDyeCode(dyeCode, dyeLayer); status != 0) {
            return status;
        }
        for (std::int16_t wellIndex : ActiveWellsOfSelectedLayer(analyst)) {
            const opticaldata::WellInfoRec* well = WellInfo(analyst, wellIndex);
            const opticaldata::WellSampleRecord* sample = well ? SampleOfDyeCode(*well, dyeCode) : nullptr;
            if (sample != nullptr && sample->SampleTypeId == sampleType) ++count;
        }
        return 0;
    });
}

// Builds one entry for each standard, including those that did not cross or have no quantity.
// These stay in the list so that DiagnoseUnderdeterminedStds can tell which condition failed.
std::int32_t GetStdPointListActiveForAnalysis(const DataAnalyst& analyst, std::vector<PCRStdPointRec>& list) {
    return common::Trapped("GetStdPointListActiveForAnalysis", [&] {
        return PointList(analyst, list, ps::kSampleTypeStandard,
                         [](PCRStdPointRec& point, const opticaldata::WellSampleRecord& sample) {
                             point.Quantity = sample.Quantity;
                             // The logarithm exists only for positive quantities. A standard
                             // without one is kept with its default LogQuantity, and PointActive
                             // later leaves it out of the fit.
                             if (point.Quantity > 0)
                                 return common::modMathUtil::Log10(point.LogQuantity, point.Quantity);
                             return 0;
                         });
    });
}

// The fill step does nothing here, because an unknown's quantity can only be read off a solved
// curve. ComputeUnknownStartingQuantities supplies it later.
std::int32_t GetUnknownPointListActiveForAnalysis(const DataAnalyst& analyst,
                                                  std::vector<PCRUnknownPointRec>& list) {
    return common::Trapped("GetUnknownPointListActiveForAnalysis", [&] {
        return PointList(analyst, list, ps::kSampleTypeUnknown,
                         [](PCRUnknownPointRec&, const opticaldata::WellSampleRecord&) { return 0; });
    });
}

// Takes a non-const point because the answer is also stored in point.Active.
std::int16_t IsStdPointActive(PCRStdPointRec& point) {
    return PointActive(point);
}
std::int16_t IsUnknownPointActive(PCRUnknownPointRec& point) {
    return PointActive(point);
}
std::int16_t QueryStdPointCountActive(std::vector<PCRStdPointRec>& list) {
    return CountActive(list);
}
std::int16_t QueryUnknownPointCountActive(std::vector<PCRUnknownPointRec>& list) {
    return CountActive(list);
}

std::int32_t SolvePCRStdCurveRegression(PCRStdCurveRec& rec, std::vector<PCRStdPointRec>& standards) {
    return common::Trapped("SolvePCRStdCurveRegression", [&]() -> std::int32_t {
        // Must come first: it refreshes the Active flags that the checks and the fit below depend
        // on.
        const std::int16_t n = QueryStdPointCountActive(standards);
        rec.StdWells = n;
        // Two points are the least that define a line. StdWells is already set at this point, so
        // rec is partly changed even when the solve fails.
        if (n < 2) return DiagnoseUnderdeterminedStds(standards);
        if (const std::int32_t status = CheckStdPointListForExceptions(standards); status != 0) return status;
        LineFit fit;
        // Whatever code the fit returns is replaced by kRegressionRefused, and no message is shown
        // at this place.
        if (FitActiveStandards(standards, fit) != 0) return kRegressionRefused;
        rec.Intercept = fit.Intercept;
        rec.Slope = fit.Slope;
        // The status can be ignored because Efficiency is set to 0 on failure, and a zero slope is
        // reported by the last check of this method.
        ComputePCREfficiency(rec.Efficiency, rec.Slope);
        double squares = 0.0;
        for (double r : fit.Residuals) squares += r * r;
        // For three active standards with residuals 0.1, -0.2 and 0.1 the squares add up to 0.06;
        // divided by 2 that is 0.03, and the root gives about 0.173.
        rec.StdDev = std::sqrt(squares / std::max(1, n - 1));
        rec.Correlation = fit.Correlation;
        return CheckStdCurveSolutionForExceptions(rec, standards);
    });
}

// Comparing with the first active point is enough: if any two quantities differ, at least one
// differs from the first. Quantities 100, 100, 1000 give true at the third point, while 100, 100
// give false. The flags must have been refreshed before.
bool HasTwoActiveQuantities(const std::vector<PCRStdPointRec>& standards) {
    const PCRStdPointRec* first = nullptr;
    for (const auto& point : standards) {
        if (point.Active == 0) continue;
        if (first == nullptr) {
            first = &point;
        } else if (point.Quantity != first->Quantity) {
            return true;
        }
    }
    return false;
}

// Fits Ct as y over log quantity as x, so the slope is the change in Ct per tenfold quantity.
// ComputePCREfficiency and ComputeUnknownStartingQuantities both depend on this orientation.
std::int32_t FitActiveStandards(std::vector<PCRStdPointRec>& standards, LineFit& fit) {
    std::vector<double> y;
    std::vector<double> x;
    for (const auto& point : standards) {
        if (point.Active == 0) continue;
        y.push_back(point.Ct);
        x.push_back(point.LogQuantity);
    }
    if (const std::int32_t code = SolveLineFit(y, x, fit); code != 0) return code;
    // Residuals exist for active points only, in list order, so k advances only on those. With
    // points active, inactive, active, the third point receives Residuals[1] and the second keeps
    // its old value.
    std::size_t k = 0;
    for (auto& point : standards) {
        if (k >= fit.Residuals.size()) break;
        if (point.Active != 0) point.Residual = fit.Residuals[k++];
    }
    return 0;
}

std::int32_t CheckStdPointListForExceptions(const std::vector<PCRStdPointRec>& standards) {
    const std::int32_t status = common::Trapped("CheckStdPointListForExceptions", [&]() -> std::int32_t {
        return HasTwoActiveQuantities(standards) ? 0 : kInfiniteSlope;
    });
    // The message is shown after the trapped call has ended, and only for equal quantities.
    // Another failure status is passed on without this message.
    return status == kInfiniteSlope ? Advised("CheckStdPointListForExceptions", status) : status;
}

// Called once fewer than two standards are active. The tests run from the widest cause to the
// narrowest, and the first that applies is reported. With quantities 10, 100 and 0, of which only
// the first crossed, there are two quantities but one crossing, so the result is
// kNotEnoughCrossed. kNotEnoughValid remains when these counts suffice, for instance when a Ct is
// not positive.
std::int32_t DiagnoseUnderdeterminedStds(const std::vector<PCRStdPointRec>& standards) {
    std::int32_t withQuantity = 0;
    std::int32_t crossed = 0;
    for (const auto& point : standards) {
        if (point.Quantity > 0) {
            ++withQuantity;
            if (point.ThresholdCrossed != 0) ++crossed;
        }
    }
    std::int32_t code = kNotEnoughValid;
    if (standards.size() < 2) {
        code = kNotEnoughSelected;
    } else if (withQuantity < 2) {
        code = kNotEnoughQuantities;
    } else if (crossed < 2) {
        code = kNotEnoughCrossed;
    }
    return Advised("DiagnoseUnderdeterminedStds", code);
}

std::int32_t CheckStdCurveSolutionForExceptions(const PCRStdCurveRec& rec,
                                                const std::vector<PCRStdPointRec>&) {
    return Advised("CheckStdCurveSolutionForExceptions", rec.Slope == 0.0 ? kZeroSlope : 0);
}

std::int32_t ComputePCREfficiency(double& efficiency, double slope) {
    return common::Trapped("ComputePCREfficiency", [&]() -> std::int32_t {
        // Cleared first, so each failure leaves 0, which GenPCREfficiencyStr shows as "N/A".
        efficiency = 0.0;
        if (slope == 0.0) return kZeroSlopeEfficiency;
        double gain = 0.0;
        // Efficiency is 10^(-1/slope) - 1, a fraction. A slope of -3.322 gives 10^0.301, about 2,
        // hence an efficiency of about 1, or doubling in each cycle. A positive slope gives a gain
        // below 1 and so a negative efficiency.
        const std::int32_t status = common::modMathUtil::AntiLog10(gain, -1.0 / slope);
        if (status == 0) efficiency = gain - 1.0;
        return status;
    });
}

std::string GenPCREfficiencyStr(double efficiency) {
    std::string text;
    common::Trapped("GenPCREfficiencyStr", [&]() -> std::int32_t {
        // The limits apply to the fraction, not to the percentage: 0.953 becomes "95.3 %", and
        // only values above 10 are cut off as "> 1000 %".
        if (efficiency <= 0) {
            text = "N/A";
        } else if (efficiency > 10) {
            text = "> 1000 %";
        } else {
            text = platform::vb::Format(efficiency * 100.0, "0.0") + " %";
        }
        return 0;
    });
    return text;
}

std::int32_t ComputeUnknownStartingQuantities(const DataAnalyst& analyst,
                                              std::vector<PCRUnknownPointRec>& list) {
    PCRStdCurveRec rec;
    // The line is read from the analyst, not passed in, so a new fit must be stored with
    // UpdatePCRStdCurveRec before this is called.
    analyst.QueryPCRStdCurveRec(rec);
    for (auto& point : list) {
        // Skipped points keep the quantity they had. The negated comparison also rejects a Ct that
        // is not a number, and the slope test prevents a division by zero.
        if (!(point.Ct > 0) || point.ThresholdCrossed == 0 || rec.Slope == 0.0) continue;
        // Solves Ct = Slope * log + Intercept for the log. With intercept 38, slope -3.32 and Ct
        // 24.72 this is -13.28 / -3.32 = 4, a quantity of 10000.
        const double logQuantity = (point.Ct - rec.Intercept) / rec.Slope;
        double quantity = 0.0;
        if (common::modMathUtil::AntiLog10(quantity, logQuantity) != 0) {
            AdviseUserStdCurve("ComputeUnknownStartingQuantities", kNoExponentialSolution, 0,
                               platform::mb::Exclamation);
            // The first failure ends the loop; points before it already carry their new
            // quantities.
            return kNoExponentialSolution;
        }
        point.Quantity = quantity;
        point.LogQuantity = logQuantity;
    }
    return 0;
}

bool IsPCRStdCurveAvailable(const DataAnalyst& analyst, std::int32_t runState) {
    return !analyst.QueryODMasterRecFilterWheelSetup(0).empty() && (runState == 0 || runState == 3) &&
           analyst.QueryPCRThresholdValidState() != 0;
}

bool IsPCRStdCurveSolved(const DataAnalyst& analyst) {
    return analyst.State().StdCurve.Solved != 0;
}

// Only kNoneDefined uses fluorName, and only kRegressionRefused uses errorReturn.
void AdviseUserStdCurve(const std::string& context, std::int32_t code, std::int32_t errorReturn, int style,
                        const std::string& fluorName) {
    std::string text;
    switch (code) {
        case kNoneDefined:
            text = "No standards defined for " + fluorName;
            break;
        case kLogFailed:
            text = "Invalid argument For Log function.";
            break;
        case kRegressionRefused:
            text = "Error return " + std::to_string(errorReturn) + " from multiple regression routine.";
            break;
        case kNotEnoughValid:
            text = "Not enough valid standards to solve for standard curve.  At least 2 are required.";
            break;
        case kNoExponentialSolution:
            text =
                "No valid exponential solution for current threshold value.\r\n"
                "Please try changing threshold value and recalculating.";
            break;
        case kNotEnoughSelected:
            text =
                "Not enough active standards were selected.  At least 2 are required to solve for "
                "standard curve.";
            break;
        case kNotEnoughQuantities:
            text =
                "Not enough active standards have starting quantities.  At least 2 are required to solve "
                "for standard curve.";
            break;
        case kNotEnoughCrossed:
            text =
                "Not enough active standards crossed threshold.  At least 2 are required to solve for "
                "standard curve.";
            break;
        case kInfiniteSlope:
            text =
                "Standard curve has invalid slope (infinite). All active standards had same starting "
                "quantity.";
            break;
        case kZeroSlope:
            text =
                "Standard curve has invalid slope (zero). All active standards had same threshold "
                "crossing.";
            break;
        // A code without a text returns before the message box, so such codes can be passed in
        // without effect.
        default:
            return;
    }
    platform::Ui().MsgBox(context.empty() ? text : context + ": " + text, style, platform::kProgramTitle);
}

// Runs the whole chain: standards, fit, unknowns, replicate statistics, line ends. Each step needs
// the results of the one before, so the order is fixed.
std::int32_t CreateStdCurve(DataAnalyst& analyst, PCRStdCurveDataRec& data, bool advise,
                            const std::string& fluorName,
                            const std::function<void(const PCRStdCurveDataRec&)>& acceptUnknowns) {
    data.NoStandards = 0;
    data.NoUnknowns = 0;
    std::int32_t status = GetStdPointListActiveForAnalysis(analyst, data.StdPoints);
    if (status == kNoneDefined) {
        data.NoStandards = -1;
        // The advise flag governs only this message; the checks made during the solve show theirs
        // regardless.
        if (advise) AdviseUserStdCurve("CreateStdCurve", status, 0, platform::mb::Information, fluorName);
    }
    if (status != 0) return status;
    PCRStdCurveRec rec;
    analyst.QueryPCRStdCurveRec(rec);
    status = SolvePCRStdCurveRegression(rec, data.StdPoints);
    if (status != 0) return status;
    // Stored now because ComputeUnknownStartingQuantities takes the line from the analyst.
    analyst.UpdatePCRStdCurveRec(rec);
    status = GetUnknownPointListActiveForAnalysis(analyst, data.UnknownPoints);
    if (status == kNoneDefined) {
        // A curve without unknowns is still valid, so the status is cleared. UnknownPoints then
        // holds one default entry, and NoUnknowns is what tells readers to ignore it.
        data.NoUnknowns = -1;
        status = 0;
    }
    if (status != 0) return status;
    status = ComputeUnknownStartingQuantities(analyst, data.UnknownPoints);
    if (status != 0) return status;
    // Set only after the unknowns have been computed, then stored by a second update.
    rec.Solved = -1;
    analyst.UpdatePCRStdCurveRec(rec);
    data.ActiveStdCount = QueryStdPointCountActive(data.StdPoints);
    // Has to follow the quantity computation, since an unknown without a quantity counts as
    // inactive, and precede ComputeStdDevForReplicates, which reads this count.
    data.ActiveUnknownCount =
        data.NoUnknowns != 0 ? std::int16_t{0} : QueryUnknownPointCountActive(data.UnknownPoints);
    status = ComputeStdDevForReplicates(data);
    if (status != 0) return status;
    status = GenStdCurveLineEndPoints(analyst, data);
    // Runs even if the line ends could not be computed; that status is still returned afterwards.
    // The earlier error returns skip it.
    if (acceptUnknowns) acceptUnknowns(data);
    return status;
}

}  // namespace modDDPCRStdCurveUtils

}  // namespace analysis
