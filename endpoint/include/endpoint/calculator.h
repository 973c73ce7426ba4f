// The end-point calculator: keeps the user's control wells, derives their
// statistics, a tolerance and the positive and negative limits, and from those the
// call and colour rank of every other well, and words what stops or qualifies an
// analysis. Statistics are computed on demand after a change.
#pragma once

#include "endpoint/datastore.h"
#include "endpoint/well_records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace endpoint {

// EndPointAnalysisMethod.
inline constexpr std::int32_t kMethodPositives = 0;
inline constexpr std::int32_t kMethodNonNegatives = 1;
inline constexpr std::int32_t kMethodPositivesAndNegatives = 2;
// EndPointToleranceMethod.
inline constexpr std::int32_t kToleranceRFUs = 0;
inline constexpr std::int32_t kTolerancePercentOfRange = 1;
inline constexpr std::int32_t kToleranceStdDeviations = 2;
// EndPointMessageLevel.
inline constexpr std::int32_t kMessageErrors = 1;
inline constexpr std::int32_t kMessageWarnings = 2;
// Calls of a well.
inline constexpr std::int32_t kCallPositive = 1;
inline constexpr std::int32_t kCallUndetermined = 0;
inline constexpr std::int32_t kCallNegative = -1;

// The "no such controls" values of the statistics.
inline constexpr double kNoPositiveAverage = -9999.0;
inline constexpr double kNoNegativeAverage = 9999.0;
inline constexpr double kNoPositiveMinimum = 9999.0;
inline constexpr double kNoNegativeMaximum = -9999.0;

// What the calculator tells its window; raised synchronously, the window may call back.
class EndPointCalculatorEvents {
public:
    virtual ~EndPointCalculatorEvents() = default;
    virtual void ControlDefinitionUpdated(const std::string& wellPosition, std::int32_t controlType) = 0;
    virtual void CalculationsPerformed() = 0;
    virtual void SettingChanged() = 0;
    virtual void ExternalDataUpdated() = 0;
};

// A calculator nobody watches.
class NoEndPointCalculatorEvents final : public EndPointCalculatorEvents {
public:
    void ControlDefinitionUpdated(const std::string&, std::int32_t) override {}
    void CalculationsPerformed() override {}
    void SettingChanged() override {}
    void ExternalDataUpdated() override {}
};

class CEndPointCalculator {
public:
    explicit CEndPointCalculator(const analysis::DataAnalyst& analyst);
    CEndPointCalculator(const CEndPointCalculator&) = delete;
    CEndPointCalculator& operator=(const CEndPointCalculator&) = delete;

    void SetEvents(EndPointCalculatorEvents& events) { events_ = &events; }

    // Errors (1) or warnings (2); the last element is always empty, so the upper
    // bound is the number of messages. Stale statistics give no messages.
    std::vector<std::string> GetMessages(std::int32_t level);
    bool PositiveControlsExist();
    bool NegativeControlsExist();
    void Initialize();
    void CalculateCurrent();
    // Raises 11 when the RFU range is 0 and 6 when the rank leaves 16 bits.
    std::int16_t GetUnknownRank(double rfu);
    std::int32_t GetUnknownCall(double rfu);
    double GetPositiveTolerance();
    double GetPositiveLimit();
    double GetNegativeTolerance();
    double GetNegativeLimit();
    double GetControlRange();
    bool PositiveControlsOutsideLimit();
    bool NegativeControlsOutsideLimit();
    bool IsWellOutsideLimit(const std::string& wellPosition);
    double GetPositiveControlAverage();
    double GetPositiveControlMinimum();
    double GetNegativeControlAverage();
    double GetNegativeControlMaximum();
    double GetPositiveControlStandardDeviation();
    double GetNegativeControlStandardDeviation();
    void UpdateControlDefinition(const std::string& wellPosition, std::int32_t controlType);
    bool IsPositiveControl(const std::string& wellPosition) const;
    bool IsNegativeControl(const std::string& wellPosition) const;
    // Raises 5 for a well without a definition.
    std::int32_t GetControlDefinition(const std::string& wellPosition) const;

    std::int32_t AnalysisMethod() const { return method_; }
    void SetAnalysisMethod(std::int32_t value);
    std::int32_t ToleranceCalculationMethod() const { return toleranceMethod_; }
    void SetToleranceCalculationMethod(std::int32_t value);
    double ToleranceSetting() const { return tolerance_; }
    void SetToleranceSetting(double value);
    std::int16_t NumberOfRanks() const { return ranks_; }
    void SetNumberOfRanks(std::int16_t value);
    double GetToleranceSettingAsRFUs();
    double GetToleranceSettingAsPercentage();

    void UpdateExternalData(bool resetControlsToPlateDefaults);

    // The data store's members.
    bool IsRFURangeValid() const { return store_.IsRFURangeValid(); }
    double GetAbsoluteRFURange() const { return store_.GetAbsoluteRFURange(); }
    std::int16_t EndCyclesToAverage() const { return store_.EndCyclesToAverage(); }
    void SetEndCyclesToAverage(std::int16_t value);
    std::string DataSourceCaption() const { return store_.DataSourceCaption(); }
    double MinimumRFU() const { return store_.MinimumRFU(); }
    double MaximumRFU() const { return store_.MaximumRFU(); }
    std::shared_ptr<const WellRecordCollection> WellDataRecords() const { return store_.WellDataRecords(); }
    std::int32_t NumberOfAmpCyclePointsPerSeries() const { return store_.NumberOfAmpCyclePointsPerSeries(); }
    const CEndPointWellRecord& GetWellRecord(const std::string& wellPosition) const {
        return store_.GetWellRecord(wellPosition);
    }

    const ControlDefinitionCollection& ControlDefinitions() const { return definitions_; }
    bool StatisticsStale() const { return stale_; }

private:
    struct ControlStats {
        std::int16_t count = 0;
        double average = 0.0;
        double extreme = 0.0;  // positive minimum or negative maximum
        double deviation = 0.0;
    };
    ControlStats CalcControlStats(std::int32_t type) const;
    // The tolerance by the tolerance method; `deviation` is the controls' standard deviation.
    double ToleranceFor(double deviation);
    void RecomputeWhenStale();
    void RemoveControlDefinition(const std::string& wellPosition);
    void ReconcileControlDefinitions(bool reset);

    EndPointCalculatorEvents* events_;
    CEndPointDatastore store_;
    ControlDefinitionCollection definitions_;
    std::int32_t method_ = kMethodPositives;
    std::int32_t toleranceMethod_ = kToleranceRFUs;
    double tolerance_ = 0.0;
    std::int16_t ranks_ = 0;
    bool stale_ = false;
    bool suppressEvents_ = false;
    ControlStats positive_;
    ControlStats negative_;
};

}  // namespace endpoint
