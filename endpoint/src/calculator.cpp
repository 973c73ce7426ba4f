/*
 * Turns the mean RFU of the wells into control statistics, limits, calls, ranks and user messages.
 * The store supplies the well records, definitions_ holds the control choice per well, and the two
 * are joined by well position into one cached set of statistics for each control type. Changing a
 * definition or the means only raises stale_, and the statistics getters recompute before they
 * read. Method, tolerance and rank settings stay out of the cache, so limits and calls are worked
 * out anew on each request. UpdateExternalData brings in new plate data: load, reconcile
 * definitions, calculate, then notify.
 */
#include "endpoint/calculator.h"

#include "common/checked_index.h"
#include "common/failure.h"
#include "common/scope_guard.h"

#include <cmath>

namespace endpoint {

namespace {
// The constructor points events_ at this do-nothing listener, so events can be raised without a
// null test before a real one is attached. Being static, it outlives the calculators that point to
// it.
NoEndPointCalculatorEvents& NoCalculatorListener() {
    static NoEndPointCalculatorEvents none;
    return none;
}

const char* const kNoControls = "No controls are defined.";
const char* const kMethodMismatch = "Method does not match selected controls.";
const char* const kTooFewForDeviation =
    "There aren't enough controls specified for calculating standard deviation .";
const char* const kControlsCross =
    "The lowest positive control's RFU value is lower than that highest negative control's RFU value.";
const char* const kLimitsOverlap =
    "The positive and negative limits overlap. Please reduce the tolerance value.";
const char* const kInvalidRange = "Invalid RFU range.";
const char* const kControlsOutside =
    "Some wells fall within defined controls but outside tolerance. See report for details.";
}  // namespace

CEndPointCalculator::CEndPointCalculator(const analysis::DataAnalyst& analyst)
    : events_(&NoCalculatorListener()), store_(analyst) {}

void CEndPointCalculator::Initialize() {
    stale_ = false;
    definitions_ = ControlDefinitionCollection{};
    positive_ = {0, kNoPositiveAverage, 0.0, 0.0};
    negative_ = {0, kNoNegativeAverage, 0.0, 0.0};
    store_.Initialize();
}

// Joins the definitions of one type with the store's current means. With no such control, the
// average and extreme take the sentinel values and the count of 0 is what tells callers so.
CEndPointCalculator::ControlStats CEndPointCalculator::CalcControlStats(std::int32_t type) const {
    std::vector<double> means;
    for (const auto& [well, definition] : definitions_) {
        if (definition.ControlType == type) means.push_back(store_.GetWellRecord(well).AverageRFU);
    }
    ControlStats stats;
    stats.count = static_cast<std::int16_t>(means.size());
    if (means.empty()) {
        stats.average = type == kPositiveControl   ? kNoPositiveAverage
                        : type == kNegativeControl ? kNoNegativeAverage
                                                   : 0.0;
        stats.extreme = type == kPositiveControl ? kNoPositiveMinimum : kNoNegativeMaximum;
        return stats;
    }
    double sum = 0.0;
    for (double m : means) sum += m;
    stats.average = sum / static_cast<double>(means.size());
    // The extreme starts from the first control, so controls brighter than the
    // sentinel still bound the span.
    stats.extreme = means.front();
    for (double m : means) {
        // The extreme is the control nearest the opposite group: the lowest positive or the
        // highest negative.
        if (type == kPositiveControl ? m < stats.extreme : m > stats.extreme) stats.extreme = m;
    }
    double squares = 0.0;
    for (double m : means) squares += (m - stats.average) * (m - stats.average);
    // Divides by n, not n - 1, so a single control gives 0 instead of a division by zero. Means of
    // 100 and 300 average 200, the squares sum to 20000, and the deviation is the root of 20000 /
    // 2, which is 100.
    stats.deviation = std::sqrt(squares / static_cast<double>(means.size()));
    return stats;
}

// Recomputes only when stale, but raises CalculationsPerformed on every call.
void CEndPointCalculator::CalculateCurrent() {
    if (stale_) {
        positive_ = CalcControlStats(kPositiveControl);
        negative_ = CalcControlStats(kNegativeControl);
    }
    // Must be lowered before the event: a listener that reads an average would otherwise find the
    // flag still up, land here again and recurse without end.
    stale_ = false;
    events_->CalculationsPerformed();
}

void CEndPointCalculator::RecomputeWhenStale() {
    if (stale_) CalculateCurrent();
}

bool CEndPointCalculator::PositiveControlsExist() {
    RecomputeWhenStale();
    return positive_.count > 0;
}

bool CEndPointCalculator::NegativeControlsExist() {
    RecomputeWhenStale();
    return negative_.count > 0;
}

double CEndPointCalculator::GetPositiveControlAverage() {
    RecomputeWhenStale();
    return positive_.average;
}

double CEndPointCalculator::GetPositiveControlMinimum() {
    RecomputeWhenStale();
    return positive_.extreme;
}

double CEndPointCalculator::GetNegativeControlAverage() {
    RecomputeWhenStale();
    return negative_.average;
}

double CEndPointCalculator::GetNegativeControlMaximum() {
    RecomputeWhenStale();
    return negative_.extreme;
}

double CEndPointCalculator::GetPositiveControlStandardDeviation() {
    RecomputeWhenStale();
    return positive_.deviation;
}

double CEndPointCalculator::GetNegativeControlStandardDeviation() {
    RecomputeWhenStale();
    return negative_.deviation;
}

// Gives the RFU span that a percentage tolerance refers to. It depends on the method: positive
// average 1000, negative average 200, plate minimum 150 and maximum 1100 give 850 for positives,
// 900 for non-negatives and 800 for both. A missing control type is replaced by the plate's own
// extreme on that side.
double CEndPointCalculator::GetControlRange() {
    RecomputeWhenStale();
    // Missing controls are told by their counts: a bright plate's averages may be anything.
    const double p = positive_.count > 0 ? positive_.average : store_.MaximumRFU();
    const double n = negative_.count > 0 ? negative_.average : store_.MinimumRFU();
    switch (method_) {
        case kMethodPositives:
            return p - store_.MinimumRFU();
        case kMethodNonNegatives:
            return store_.MaximumRFU() - n;
        case kMethodPositivesAndNegatives:
            return p - n;
        default:
            return 0.0;
    }
}

// Converts the tolerance setting to RFUs. The deviation counts only for the standard deviation
// method, where a setting of 2 and a deviation of 40 give 80; the other two methods give the same
// tolerance to both control types.
double CEndPointCalculator::ToleranceFor(double deviation) {
    switch (toleranceMethod_) {
        case kToleranceRFUs:
            return tolerance_;
        case kTolerancePercentOfRange:
            return GetControlRange() * tolerance_ / 100.0;
        case kToleranceStdDeviations:
            return deviation * tolerance_;
        default:
            return 0.0;
    }
}

double CEndPointCalculator::GetPositiveTolerance() {
    return ToleranceFor(GetPositiveControlStandardDeviation());
}

double CEndPointCalculator::GetNegativeTolerance() {
    return ToleranceFor(GetNegativeControlStandardDeviation());
}

// The positive limit lies below the positive average and the negative limit above the negative
// one, so a larger tolerance brings them towards each other. Averages of 1000 and 200 with 10
// percent of a range of 800 give a tolerance of 80 and limits of 920 and 280.
double CEndPointCalculator::GetPositiveLimit() {
    return GetPositiveControlAverage() - GetPositiveTolerance();
}

double CEndPointCalculator::GetNegativeLimit() {
    return GetNegativeControlAverage() + GetNegativeTolerance();
}

// Reports 0 for the standard deviation method, whose tolerance can differ between the two control
// types; GetPositiveTolerance and GetNegativeTolerance give those figures.
double CEndPointCalculator::GetToleranceSettingAsRFUs() {
    switch (toleranceMethod_) {
        case kToleranceRFUs:
            return tolerance_;
        case kTolerancePercentOfRange:
            return GetControlRange() * tolerance_ / 100.0;
        default:
            return 0.0;
    }
}

double CEndPointCalculator::GetToleranceSettingAsPercentage() {
    switch (toleranceMethod_) {
        case kToleranceRFUs: {
            const double range = GetControlRange();
            // The inverse of the percentage conversion: 80 RFUs in a range of 800 are 10 percent.
            // A range of 0 has no percentage, so the division is avoided and 0 returned.
            return range == 0.0 ? 0.0 : tolerance_ / range * 100.0;
        }
        case kTolerancePercentOfRange:
            return tolerance_;
        default:
            return 0.0;
    }
}

// Only the method that uses both control types can return a negative call. The comparisons are
// strict, so a value exactly on a limit stays undetermined. With limits of 920 and 280, that
// method calls 950 positive, 200 negative and 500 undetermined.
std::int32_t CEndPointCalculator::GetUnknownCall(double rfu) {
    const double positiveLimit = GetPositiveLimit();
    const double negativeLimit = GetNegativeLimit();
    switch (method_) {
        case kMethodPositives:
            return rfu > positiveLimit ? kCallPositive : kCallUndetermined;
        case kMethodNonNegatives:
            return rfu > negativeLimit ? kCallPositive : kCallUndetermined;
        case kMethodPositivesAndNegatives:
            // The positive test goes first, so if the limits overlap, a value that passes both
            // tests is called positive.
            if (rfu > positiveLimit) return kCallPositive;
            return rfu < negativeLimit ? kCallNegative : kCallUndetermined;
        default:
            return kCallUndetermined;
    }
}

// Splits the span from plate minimum to maximum into ranks_ equal steps, numbered from 1. With a
// minimum of 100, a range of 200 and 10 ranks, an RFU of 150 gives floor(2.5) + 1 = 3.
std::int16_t CEndPointCalculator::GetUnknownRank(double rfu) {
    const double range = store_.GetAbsoluteRFURange();
    // The range is 0 both for a plate of equal means and when no records are loaded; neither can
    // be ranked.
    if (range == 0.0) common::RaiseRunTime(11, "GetUnknownRank");
    const auto rank = common::detail::RoundToInt<std::int16_t>(
        std::floor((rfu - store_.MinimumRFU()) * ranks_ / range) + 1.0);
    if (rank <= 0) return 1;
    // The brightest well lands one step too high, as 300 in the example gives floor(10) + 1 = 11,
    // and is brought back to the top rank.
    return rank > ranks_ ? ranks_ : rank;
}

bool CEndPointCalculator::PositiveControlsOutsideLimit() {
    RecomputeWhenStale();
    // Testing the lowest positive control is enough, since the others are at least as bright. The
    // refresh above is needed because the field is read directly and C++ does not fix which
    // operand is evaluated first.
    return positive_.extreme < GetPositiveLimit();
}

bool CEndPointCalculator::NegativeControlsOutsideLimit() {
    RecomputeWhenStale();
    return negative_.extreme > GetNegativeLimit();
}

// A control well is tested against the limit of its own type whatever the method. For other wells
// the method decides which side counts.
bool CEndPointCalculator::IsWellOutsideLimit(const std::string& wellPosition) {
    RecomputeWhenStale();
    const std::int32_t type = GetControlDefinition(wellPosition);
    const double x = store_.GetWellRecord(wellPosition).AverageRFU;
    if (type == kNegativeControl) return x > GetNegativeLimit();
    if (type == kPositiveControl) return x < GetPositiveLimit();
    // Catches a well that is dimmer than the brightest negative control yet above the negative
    // limit. Negatives of 100 and 300 with a tolerance of 50 give a limit of 250, so a well at 270
    // is reported and one at 320 is not. The next line mirrors this for positives.
    const bool aboveNegatives = x < negative_.extreme && x > GetNegativeLimit();
    const bool belowPositives = x > positive_.extreme && x < GetPositiveLimit();
    switch (method_) {
        case kMethodPositives:
            return belowPositives;
        case kMethodNonNegatives:
            return aboveNegatives;
        case kMethodPositivesAndNegatives:
            return aboveNegatives || belowPositives;
        default:
            return false;
    }
}

// The list ends with an empty string, so one blank entry means there is nothing to report. While
// the statistics are stale no check runs and only that entry is returned.
std::vector<std::string> CEndPointCalculator::GetMessages(std::int32_t level) {
    std::vector<std::string> messages;
    if (stale_) return {std::string{}};
    if (level == kMessageErrors) {
        const bool positives = PositiveControlsExist();
        const bool negatives = NegativeControlsExist();
        bool missing = false;
        if (!positives && !negatives) {
            messages.push_back(kNoControls);
            missing = true;
        } else {
            switch (method_) {
                case kMethodPositives:
                    missing = !positives;
                    break;
                case kMethodNonNegatives:
                    missing = !negatives;
                    break;
                case kMethodPositivesAndNegatives:
                    missing = !positives || !negatives;
                    break;
                default:
                    break;
            }
            if (missing) messages.push_back(kMethodMismatch);
        }
        // The remaining checks need the controls that the method relies on; without them, sentinel
        // values would enter the comparisons.
        if (!missing) {
            if (toleranceMethod_ == kToleranceStdDeviations) {
                // One control has a deviation of 0, which would put the limit exactly on the
                // average, so two are required.
                const bool fewPositives = positive_.count < 2;
                const bool fewNegatives = negative_.count < 2;
                const bool few = method_ == kMethodPositives               ? fewPositives
                                 : method_ == kMethodNonNegatives          ? fewNegatives
                                 : method_ == kMethodPositivesAndNegatives ? (fewPositives || fewNegatives)
                                                                           : false;
                if (few) messages.push_back(kTooFewForDeviation);
            }
            if (method_ == kMethodPositivesAndNegatives) {
                if (GetPositiveControlMinimum() < GetNegativeControlMaximum())
                    messages.push_back(kControlsCross);
                if (GetPositiveLimit() < GetNegativeLimit()) messages.push_back(kLimitsOverlap);
            }
            if (!IsRFURangeValid()) messages.push_back(kInvalidRange);
        }
    } else if (level == kMessageWarnings) {
        if (PositiveControlsOutsideLimit() || NegativeControlsOutsideLimit())
            messages.push_back(kControlsOutside);
    }
    messages.emplace_back();
    return messages;
}

void CEndPointCalculator::UpdateControlDefinition(const std::string& wellPosition, std::int32_t controlType) {
    const CEndPointWellRecord& record = store_.GetWellRecord(wellPosition);
    CEndPointControlDefinition definition;
    definition.WellPosition = wellPosition;
    // Kept so that ReconcileControlDefinitions can later tell whether the plate setup changed
    // under this choice.
    definition.SampleTypeWhenDefined = record.SampleType;
    definition.ControlType = controlType;
    definitions_.Set(wellPosition, std::move(definition));
    // Raised before the event, so a listener that asks for statistics gets them with the new
    // choice included.
    stale_ = true;
    if (!suppressEvents_) events_->ControlDefinitionUpdated(wellPosition, controlType);
}

std::int32_t CEndPointCalculator::GetControlDefinition(const std::string& wellPosition) const {
    return definitions_.Item(wellPosition).ControlType;
}

bool CEndPointCalculator::IsPositiveControl(const std::string& wellPosition) const {
    return GetControlDefinition(wellPosition) == kPositiveControl;
}

bool CEndPointCalculator::IsNegativeControl(const std::string& wellPosition) const {
    return GetControlDefinition(wellPosition) == kNegativeControl;
}

void CEndPointCalculator::SetAnalysisMethod(std::int32_t value) {
    if (value == method_) return;
    // stale_ stays as it is: the method enters only when ranges, limits and calls are formed, not
    // into the cached statistics. The same holds for the tolerance and rank setters below.
    method_ = value;
    events_->SettingChanged();
}

void CEndPointCalculator::SetToleranceCalculationMethod(std::int32_t value) {
    if (value == toleranceMethod_) return;
    toleranceMethod_ = value;
    events_->SettingChanged();
}

void CEndPointCalculator::SetToleranceSetting(double value) {
    tolerance_ = value;
    events_->SettingChanged();
}

void CEndPointCalculator::SetNumberOfRanks(std::int16_t value) {
    if (value == ranks_) return;
    ranks_ = value;
    events_->SettingChanged();
}

void CEndPointCalculator::SetEndCyclesToAverage(std::int16_t value) {
    store_.SetEndCyclesToAverage(value);
    // The store may have rebuilt its means, so statistics taken from the old ones no longer hold.
    stale_ = true;
    events_->ExternalDataUpdated();
}

void CEndPointCalculator::RemoveControlDefinition(const std::string& wellPosition) {
    definitions_.Remove(wellPosition);
    stale_ = true;
}

// Brings the definitions in line with the store's current records. A reset gives each well the
// default of its sample type; otherwise existing choices survive unless the well is gone or its
// sample type differs.
void CEndPointCalculator::ReconcileControlDefinitions(bool reset) {
    // One event per well would repaint the sheet 96 times.
    common::FlagRaised suppress(suppressEvents_);
    const std::shared_ptr<const WellRecordCollection> records = store_.WellDataRecords();
    if (reset || records->Empty()) definitions_ = ControlDefinitionCollection{};
    if (reset) {
        for (const auto& [well, record] : *records) UpdateControlDefinition(well, record.ControlType());
        return;
    }
    if (records->Empty()) return;
    for (const auto& [well, record] : *records) {
        // A well added here passes the next test untouched, because its definition has just copied
        // the current sample type.
        if (!definitions_.Contains(well)) UpdateControlDefinition(well, record.ControlType());
        // A changed sample type means the plate was edited: its default replaces the choice.
        if (definitions_.Item(well).SampleTypeWhenDefined != record.SampleType) {
            UpdateControlDefinition(well, record.ControlType());
        }
    }
    // Collected first and removed afterwards, since removing entries from definitions_ while
    // looping over it would disturb the iteration.
    std::vector<std::string> orphans;
    for (const auto& [well, definition] : definitions_) {
        if (!records->Contains(well)) orphans.push_back(well);
    }
    for (const std::string& well : orphans) RemoveControlDefinition(well);
}

void CEndPointCalculator::UpdateExternalData(bool resetControlsToPlateDefaults) {
    store_.UpdateExternalData();
    ReconcileControlDefinitions(resetControlsToPlateDefaults);
    // Needed even if no definition changed: the means behind the same controls may be new.
    // Listeners hear CalculationsPerformed first and ExternalDataUpdated last, when the results
    // are complete.
    stale_ = true;
    CalculateCurrent();
    events_->ExternalDataUpdated();
}

}  // namespace endpoint
