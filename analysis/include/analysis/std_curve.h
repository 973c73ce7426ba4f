// The standard curve: the standard and unknown wells of the analysed dye layer,
// the fit of Ct on log10 starting quantity, the PCR efficiency and the starting
// quantities of the unknowns; then what the standard-curve view shows of them
// (replicate statistics, grid rows, chart ranges and texts).
#pragma once

#include "analysis/analysis_records.h"
#include "analysis/line_fit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace analysis {

class DataAnalyst;

struct PCRStdPointRec {
    double Residual = 0.0;
    std::int16_t ThresholdCrossed = 0;
    double LogQuantity = 0.0;
    double MeanQuantity = 0.0;
    double SDQuantity = 0.0;
    double Quantity = 0.0;
    std::int16_t ReplicateNumber = 0;
    double MeanCt = 0.0;
    double SDCt = 0.0;
    double Ct = 0.0;
    std::int16_t Active = 0;
    std::int16_t ReplicateCount = 0;
    std::int16_t WellIndex = 0;
    std::string SampleId;

    bool operator==(const PCRStdPointRec&) const = default;
};

struct PCRUnknownPointRec {
    std::int16_t ThresholdCrossed = 0;
    double LogQuantity = 0.0;
    double MeanQuantity = 0.0;
    double SDQuantity = 0.0;
    double Quantity = 0.0;
    std::int16_t ReplicateNumber = 0;
    double MeanCt = 0.0;
    double SDCt = 0.0;
    double Ct = 0.0;
    std::int16_t Active = 0;
    std::int16_t ReplicateCount = 0;
    std::int16_t WellIndex = 0;
    std::string SampleId;

    bool operator==(const PCRUnknownPointRec&) const = default;
};

struct PCRStdCurveDataRec {
    std::int32_t QuantityUnits = 0;
    std::vector<PCRStdPointRec> StdPoints;
    std::vector<PCRUnknownPointRec> UnknownPoints;
    std::vector<PCRUnknownPointRec> LineEndPoints;
    std::int16_t ActiveStdCount = 0;
    std::int16_t ActiveUnknownCount = 0;
    std::int16_t NoStandards = 0;
    std::int16_t NoUnknowns = 0;
};

struct PCRStdCurveGridRowRec {
    double LogQuantity = 0.0;
    double MeanQuantity = 0.0;
    double SDQuantity = 0.0;
    double Quantity = 0.0;
    std::int16_t ReplicateNumber = 0;
    double MeanCt = 0.0;
    double SDCt = 0.0;
    float GradientTemp = 0.0f;
    std::int16_t ThresholdCrossed = 0;
    double Ct = 0.0;
    std::int16_t ReplicateCount = 0;
    std::int32_t SampleType = 0;
    std::int16_t WellIndex = 0;
    std::string SampleId;

    bool operator==(const PCRStdCurveGridRowRec&) const = default;
};

struct ReplicateOrderRec {
    std::int16_t PointIndex = 0;
    std::int16_t ReplicateNumber = 0;

    bool operator==(const ReplicateOrderRec&) const = default;
};

struct StdCurvePlotRangeRec {
    double XMin = 0.0;
    double XMax = 0.0;
    double YMin = 0.0;
    double YMax = 0.0;

    bool operator==(const StdCurvePlotRangeRec&) const = default;
};

// The texts of the standard-curve chart that the view shows.
struct StdCurveChartTexts {
    std::string EquationCaption;
    std::string XAxisTitle;
};

// A point picked on the chart: series 2 standards, 1 unknowns; point from 1.
struct StdCurveChartPick {
    std::int32_t Series = 0;
    std::int32_t Point = 0;
};

// The temperatures of the plate rows when the selected reading's step has a gradient.
class GradientRowTemps {
public:
    virtual ~GradientRowTemps() = default;
    // Row 0 is row A.
    virtual float RowTemp(std::int16_t row) const = 0;
};

namespace modDDPCRStdCurveUtils {

// Statuses of this module.
inline constexpr std::int32_t kNoneDefined = 1043;
inline constexpr std::int32_t kZeroSlopeEfficiency = 1084;
inline constexpr std::int32_t kStatisticsRefused = 1145;
inline constexpr std::int32_t kLogFailed = 1147;
inline constexpr std::int32_t kRegressionRefused = 1148;
inline constexpr std::int32_t kNotEnoughValid = 1149;
inline constexpr std::int32_t kNoExponentialSolution = 1150;
inline constexpr std::int32_t kNotEnoughSelected = 1223;
inline constexpr std::int32_t kNotEnoughQuantities = 1224;
inline constexpr std::int32_t kNotEnoughCrossed = 1225;
inline constexpr std::int32_t kInfiniteSlope = 1226;
inline constexpr std::int32_t kZeroSlope = 1227;

// Point lists of the selected dye layer's wells active for analysis. 1043 when
// there are none (the list keeps one blank entry).
std::int32_t GetStdPointListActiveForAnalysis(const DataAnalyst& analyst, std::vector<PCRStdPointRec>& list);
std::int32_t GetUnknownPointListActiveForAnalysis(const DataAnalyst& analyst,
                                                  std::vector<PCRUnknownPointRec>& list);
std::int32_t QueryODMRSampleTypeCountActiveForAnalysis(const DataAnalyst& analyst, std::int16_t& count,
                                                       std::int32_t sampleType, std::int32_t dyeLayer);

// Quantity > 0 and Ct > 0: the point's ThresholdCrossed, else 0; kept in Active.
std::int16_t IsStdPointActive(PCRStdPointRec& point);
std::int16_t IsUnknownPointActive(PCRUnknownPointRec& point);
std::int16_t QueryStdPointCountActive(std::vector<PCRStdPointRec>& list);
std::int16_t QueryUnknownPointCountActive(std::vector<PCRUnknownPointRec>& list);

std::int32_t SolvePCRStdCurveRegression(PCRStdCurveRec& rec, std::vector<PCRStdPointRec>& standards);
std::int32_t CheckStdPointListForExceptions(const std::vector<PCRStdPointRec>& standards);
// The shared steps of both standard fits: whether the active standards carry
// two quantities, and the fit of Ct on log quantity over the active standards
// (in list order) that writes each one's residual. 0 or a fit code.
bool HasTwoActiveQuantities(const std::vector<PCRStdPointRec>& standards);
std::int32_t FitActiveStandards(std::vector<PCRStdPointRec>& standards, LineFit& fit);
std::int32_t DiagnoseUnderdeterminedStds(const std::vector<PCRStdPointRec>& standards);
std::int32_t CheckStdCurveSolutionForExceptions(const PCRStdCurveRec& rec,
                                                const std::vector<PCRStdPointRec>& standards);
std::int32_t ComputePCREfficiency(double& efficiency, double slope);
std::string GenPCREfficiencyStr(double efficiency);
// Quantities of the unknowns from the analyst's current standard curve.
std::int32_t ComputeUnknownStartingQuantities(const DataAnalyst& analyst,
                                              std::vector<PCRUnknownPointRec>& list);

// A filter wheel setup is loaded, the run is idle (0) or complete (3) and a
// valid threshold exists.
bool IsPCRStdCurveAvailable(const DataAnalyst& analyst, std::int32_t runState);
bool IsPCRStdCurveSolved(const DataAnalyst& analyst);

// The box of a code of this module; codes without a text show nothing. The
// fluorophore name is the analysed one, named by the 1043 text.
void AdviseUserStdCurve(const std::string& context, std::int32_t code, std::int32_t errorReturn, int style,
                        const std::string& fluorName = "");

// The standard-curve view's sequence: point lists, fit, unknown quantities, the
// solved flag and the active counts, then the replicate statistics and the line
// end points. With `advise` a missing standard list is shown to the user. Once the
// replicate statistics are done, `acceptUnknowns` gets the points, also when the
// line end points fail: the unknowns' quantities are known by then.
std::int32_t CreateStdCurve(DataAnalyst& analyst, PCRStdCurveDataRec& data, bool advise,
                            const std::string& fluorName,
                            const std::function<void(const PCRStdCurveDataRec&)>& acceptUnknowns = {});

// Listing rule of the grid: a standard with Quantity > 0; every unknown.
bool IsStdPointListed(PCRStdPointRec& point);
bool IsUnknownPointListed(PCRUnknownPointRec& point);
std::int16_t QueryStdPointCountListed(std::vector<PCRStdPointRec>& list);
std::int16_t QueryUnknownPointCountListed(std::vector<PCRUnknownPointRec>& list);

std::int32_t ComputeStdDevForReplicates(PCRStdCurveDataRec& data);
std::int32_t CreateSortedStdReplicateList(std::vector<ReplicateOrderRec>& order,
                                          const std::vector<PCRStdPointRec>& points);
std::int32_t CreateSortedUnknownReplicateList(std::vector<ReplicateOrderRec>& order,
                                              const std::vector<PCRUnknownPointRec>& points);
std::int32_t LoadListsForStdReplicates(std::vector<double>& quantities, std::vector<double>& cts,
                                       const std::vector<PCRStdPointRec>& points,
                                       const std::vector<ReplicateOrderRec>& order, std::int16_t& position);
std::int32_t LoadListsForUnknownReplicates(std::vector<double>& quantities, std::vector<double>& cts,
                                           const std::vector<PCRUnknownPointRec>& points,
                                           const std::vector<ReplicateOrderRec>& order,
                                           std::int16_t& position);
std::int32_t ComputeStdDevForStdReplicates(std::vector<PCRStdPointRec>& points,
                                           const std::vector<ReplicateOrderRec>& order);
std::int32_t ComputeStdDevForUnknownReplicates(std::vector<PCRUnknownPointRec>& points,
                                               const std::vector<ReplicateOrderRec>& order);

// Grid rows: active points, then listed inactive ones, each pass in well order.
// `gradient` is null when the selected reading's step has no gradient.
bool LoadPCRStdCurveGRRList(std::vector<PCRStdCurveGridRowRec>& rows, PCRStdCurveDataRec& data,
                            const GradientRowTemps* gradient);

void DetermineStdCurveDataRange(StdCurvePlotRangeRec& range, PCRStdCurveDataRec& data);
void DetermineStdCurvePlotRange(StdCurvePlotRangeRec& range, PCRStdCurveDataRec& data);
std::int32_t GenStdCurveLineEndPoints(const DataAnalyst& analyst, PCRStdCurveDataRec& data);
void DisplayStdCurveEquation(StdCurveChartTexts& chart, const PCRStdCurveRec& rec);
void DisplayStdCurveXAxisTitle(StdCurveChartTexts& chart, std::int32_t quantityCode);
std::string GenStdCurveTitle(const DataAnalyst& analyst);
// 1-based grid row of a picked point; 1168 (row 0) when the grid has no such row.
std::int32_t QueryPointListIndex(std::int32_t& row, const std::vector<PCRStdCurveGridRowRec>& rows,
                                 const StdCurveChartPick& pick);

}  // namespace modDDPCRStdCurveUtils

namespace modDAUtils {
// A copy of the baseline series record of a well; 1168 when no series has it.
std::int32_t GetPCRBaseLineSeriesRecFromWellIndex(const DataAnalyst& analyst, PCRBaseLineSeriesRec& rec,
                                                  std::int16_t wellIndex);
}  // namespace modDAUtils

}  // namespace analysis
