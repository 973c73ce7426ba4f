// What the standard-curve view shows of a solved curve: replicate statistics,
// grid rows, chart ranges, the drawn line and the chart texts.
#include "analysis/data_analyst.h"
#include "analysis/line_fit.h"
#include "analysis/std_curve.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "platesetup/ps_codes.h"
#include "platform/vbnum.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace analysis::modDDPCRStdCurveUtils {

namespace {

namespace ps = platesetup::modPSUtils;

// Sorts indexes instead of the points, so the point list keeps its own order. Replicate numbers 2,
// 1, 2 give the index order 1, 0, 2. The passes repeat until one makes no swap; an empty or
// single-entry list passes straight through.
template <class Point>
std::int32_t SortedReplicates(std::vector<ReplicateOrderRec>& order, const std::vector<Point>& points) {
    order.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        order.push_back({static_cast<std::int16_t>(i), points[i].ReplicateNumber});
    }
    // Neighbours swap only when the later number is smaller: equal numbers keep list order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (std::size_t i = 1; i < order.size(); ++i) {
            if (order[i].ReplicateNumber < order[i - 1].ReplicateNumber) {
                std::swap(order[i], order[i - 1]);
                swapped = true;
            }
        }
    }
    return 0;
}

using common::detail::At;

// Collects the active members of one replicate group. On entry position must be at the group's
// first entry in the sorted order; on return it is at the first entry of the next group, so
// repeated calls walk through all groups.
template <class Point>
std::int32_t LoadReplicates(std::vector<double>& quantities, std::vector<double>& cts,
                            const std::vector<Point>& points, const std::vector<ReplicateOrderRec>& order,
                            std::int16_t& position) {
    // 1031 signals that no group is left, which is also the answer for an empty order list.
    if (position < 0 || static_cast<std::size_t>(position) >= order.size()) return 1031;
    quantities.clear();
    cts.clear();
    const std::int16_t group = order[static_cast<std::size_t>(position)].ReplicateNumber;
    for (; static_cast<std::size_t>(position) < order.size() &&
           order[static_cast<std::size_t>(position)].ReplicateNumber == group;
         ++position) {
        const Point& point = At(points, order[static_cast<std::size_t>(position)].PointIndex);
        // An inactive member contributes no values, but position still moves past it.
        if (point.Active == 0) continue;
        quantities.push_back(point.Quantity);
        cts.push_back(point.Ct);
    }
    // 1002 means the group had no active member. Position has moved on all the same, so the walk
    // can continue.
    return quantities.empty() ? 1002 : 0;
}

// Handles one group per turn: load its values, compute, then write the results back to its
// members. Replicate numbers 1, 1, 2 give a first turn over entries 0 to 1 and a second over entry
// 2.
template <class Point>
std::int32_t ReplicateStatistics(std::vector<Point>& points, const std::vector<ReplicateOrderRec>& order) {
    std::int16_t position = 0;
    std::int32_t status = 0;
    while (true) {
        // Remembered because LoadReplicates moves position to the end of the group, and the
        // write-back needs both ends.
        const std::int16_t start = position;
        std::vector<double> quantities;
        std::vector<double> cts;
        status = LoadReplicates(quantities, cts, points, order, position);
        // Reached only when the order list is empty, since the exit at the end of the loop stops
        // before position runs past a filled list.
        if (status == 1031) return status;
        // Drops 1002: a group without active members has nothing to compute and is no error.
        status = 0;
        const auto members = static_cast<std::int16_t>(quantities.size());
        double meanQ = 0.0;
        double sdQ = 0.0;
        double meanCt = 0.0;
        double sdCt = 0.0;
        bool quantityStats = false;
        bool ctStats = false;
        // A spread needs at least two values. A lone active member gets ReplicateCount 1 and keeps
        // its mean and SD fields as they were.
        if (members >= 2) {
            quantityStats = ColumnMeanSD(quantities, meanQ, sdQ) == 0;
            ctStats = ColumnMeanSD(cts, meanCt, sdCt) == 0;
            if (!quantityStats || !ctStats) status = kStatisticsRefused;
        }
        for (std::int16_t k = start; k < position; ++k) {
            const std::int16_t index = order[static_cast<std::size_t>(k)].PointIndex;
            // Called only for its index check; the writable reference is taken separately on the
            // next line.
            At(points, index);
            Point& point = points[static_cast<std::size_t>(index)];
            if (point.Active == 0) continue;
            point.ReplicateCount = members;
            // Quantity and Ct statistics are written independently, so a refusal of one does not
            // hold back the other.
            if (quantityStats) {
                point.MeanQuantity = meanQ;
                point.SDQuantity = sdQ;
            }
            if (ctStats) {
                point.MeanCt = meanCt;
                point.SDCt = sdCt;
            }
        }
        if (static_cast<std::size_t>(position) >= order.size()) return status;
    }
}

template <class Point>
void CopyToRow(PCRStdCurveGridRowRec& row, const Point& point, std::int32_t sampleType,
               const GradientRowTemps* gradient) {
    row.LogQuantity = point.LogQuantity;
    row.MeanQuantity = point.MeanQuantity;
    row.SDQuantity = point.SDQuantity;
    row.Quantity = point.Quantity;
    row.ReplicateNumber = point.ReplicateNumber;
    row.MeanCt = point.MeanCt;
    row.SDCt = point.SDCt;
    row.ThresholdCrossed = point.ThresholdCrossed;
    row.Ct = point.Ct;
    row.ReplicateCount = point.ReplicateCount;
    row.WellIndex = point.WellIndex;
    row.SampleId = point.SampleId;
    row.SampleType = sampleType;
    row.GradientTemp = 0.0f;
    if (gradient != nullptr) {
        // A row the gradient cannot answer keeps 0.
        common::Silently(
            [&] { row.GradientTemp = gradient->RowTemp(static_cast<std::int16_t>(point.WellIndex / 12)); });
    }
}

// The next point from `from` that belongs to the pass: active ones first, then
// the listed ones that are not active.
template <class Point, class Listed>
std::size_t NextInPass(std::vector<Point>& points, std::size_t from, bool activePass, Listed listed) {
    // The listed test has to run before Active is read, because it also refreshes that flag. A
    // result equal to points.size() means that the pass has no further point.
    for (; from < points.size(); ++from) {
        Point& point = points[from];
        if (!listed(point)) continue;
        if ((point.Active != 0) == activePass) return from;
    }
    return points.size();
}

// This overload and the next let the Extend template call the right activity test for either point
// type.
std::int16_t PointActiveFor(PCRStdPointRec& point) {
    return IsStdPointActive(point);
}
std::int16_t PointActiveFor(PCRUnknownPointRec& point) {
    return IsUnknownPointActive(point);
}

// Inactive points do not widen the range, so a Ct of 0 or a missing quantity cannot distort the
// axes. Minimum and maximum are both tested for each point, which lets a single point set both
// ends.
template <class Point>
void Extend(StdCurvePlotRangeRec& range, Point& point) {
    if (PointActiveFor(point) == 0) return;
    range.XMin = std::min(range.XMin, point.LogQuantity);
    range.XMax = std::max(range.XMax, point.LogQuantity);
    range.YMin = std::min(range.YMin, point.Ct);
    range.YMax = std::max(range.YMax, point.Ct);
}

// A point this close to an edge of the plot (a share of the axis) would show half its
// marker, as a standard of 10 copies on a range from log 1 does: that side of the axis
// moves out one more step.
constexpr double kMarkerRoom = 0.04;

void RoomForMarkers(double lowest, double highest, double step, double& min, double& max) {
    if (!(lowest <= highest)) return;  // no counted point
    // Measured before either edge moves, so shifting the lower edge does not alter the test of the
    // upper one. On an axis from 1 to 5 the room is 0.16; a lowest point at 1 lies 0 from the
    // edge, so with step 1 the axis starts at 0.
    const double room = kMarkerRoom * (max - min);
    if (lowest - min < room) min -= step;
    if (max - highest < room) max += step;
}

}  // namespace

// The call is made for its side effect on Active. The answer depends on the quantity alone, so a
// standard that did not cross still gets a grid row.
bool IsStdPointListed(PCRStdPointRec& point) {
    IsStdPointActive(point);
    return point.Quantity > 0;
}

// Each unknown is listed, even without a quantity; the call is there to refresh Active for the
// pass order of the grid.
bool IsUnknownPointListed(PCRUnknownPointRec& point) {
    IsUnknownPointActive(point);
    return true;
}

// LoadPCRStdCurveGRRList sizes its rows by this count and picks its points with the same
// predicate, so the two agree.
std::int16_t QueryStdPointCountListed(std::vector<PCRStdPointRec>& list) {
    return static_cast<std::int16_t>(std::count_if(list.begin(), list.end(), IsStdPointListed));
}

std::int16_t QueryUnknownPointCountListed(std::vector<PCRUnknownPointRec>& list) {
    return static_cast<std::int16_t>(std::count_if(list.begin(), list.end(), IsUnknownPointListed));
}

// ActiveUnknownCount must be set before this call: at 0 the unknowns are skipped, which also
// covers the single default entry left when none are defined. The order list can be shared because
// sorting clears it first.
std::int32_t ComputeStdDevForReplicates(PCRStdCurveDataRec& data) {
    return common::Trapped("ComputeStdDevForReplicates", [&]() -> std::int32_t {
        std::vector<ReplicateOrderRec> order;
        std::int32_t status = CreateSortedStdReplicateList(order, data.StdPoints);
        if (status == 0) status = ComputeStdDevForStdReplicates(data.StdPoints, order);
        if (status == 0 && data.ActiveUnknownCount != 0) {
            status = CreateSortedUnknownReplicateList(order, data.UnknownPoints);
            if (status == 0) status = ComputeStdDevForUnknownReplicates(data.UnknownPoints, order);
        }
        return status;
    });
}

// The order holds indexes into exactly this point list, so it must be built again once points are
// added, removed or moved.
std::int32_t CreateSortedStdReplicateList(std::vector<ReplicateOrderRec>& order,
                                          const std::vector<PCRStdPointRec>& points) {
    return common::Trapped("CreateSortedStdReplicateList", [&] { return SortedReplicates(order, points); });
}

std::int32_t CreateSortedUnknownReplicateList(std::vector<ReplicateOrderRec>& order,
                                              const std::vector<PCRUnknownPointRec>& points) {
    return common::Trapped("CreateSortedUnknownReplicateList",
                           [&] { return SortedReplicates(order, points); });
}

// Start with position 0 and call again with the value left in it until 1031 is returned; 1002 only
// marks a group without active members.
std::int32_t LoadListsForStdReplicates(std::vector<double>& quantities, std::vector<double>& cts,
                                       const std::vector<PCRStdPointRec>& points,
                                       const std::vector<ReplicateOrderRec>& order, std::int16_t& position) {
    return common::Trapped("LoadListsForStdReplicates",
                           [&] { return LoadReplicates(quantities, cts, points, order, position); });
}

std::int32_t LoadListsForUnknownReplicates(std::vector<double>& quantities, std::vector<double>& cts,
                                           const std::vector<PCRUnknownPointRec>& points,
                                           const std::vector<ReplicateOrderRec>& order,
                                           std::int16_t& position) {
    return common::Trapped("LoadListsForUnknownReplicates",
                           [&] { return LoadReplicates(quantities, cts, points, order, position); });
}

// Relies on Active being current in each point, since it reads the flag without refreshing it.
std::int32_t ComputeStdDevForStdReplicates(std::vector<PCRStdPointRec>& points,
                                           const std::vector<ReplicateOrderRec>& order) {
    return common::Trapped("ComputeStdDevForStdReplicates",
                           [&] { return ReplicateStatistics(points, order); });
}

// Needs the starting quantities to be computed first, because they feed both the activity test and
// the mean quantity.
std::int32_t ComputeStdDevForUnknownReplicates(std::vector<PCRUnknownPointRec>& points,
                                               const std::vector<ReplicateOrderRec>& order) {
    return common::Trapped("ComputeStdDevForUnknownReplicates",
                           [&] { return ReplicateStatistics(points, order); });
}

// Merges both point lists into grid rows, active points first and the others after them, each part
// by well. The result is false when nothing is listed. A null gradient is allowed and leaves the
// temperatures at 0.
bool LoadPCRStdCurveGRRList(std::vector<PCRStdCurveGridRowRec>& rows, PCRStdCurveDataRec& data,
                            const GradientRowTemps* gradient) {
    bool any = false;
    common::TrappedVoid("LoadPCRStdCurveGRRList", [&] {
        const std::int32_t standards = data.NoStandards != 0 ? 0 : QueryStdPointCountListed(data.StdPoints);
        const std::int32_t unknowns =
            data.NoUnknowns != 0 ? 0 : QueryUnknownPointCountListed(data.UnknownPoints);
        const std::int32_t total = standards + unknowns;
        // At least one blank row is kept, so rows is not empty even when there is nothing to show.
        rows.assign(static_cast<std::size_t>(std::max(1, total)), PCRStdCurveGridRowRec{});
        std::vector<PCRStdPointRec> noStandards;
        std::vector<PCRUnknownPointRec> noUnknowns;
        // Empty lists take the place of those flagged as missing. A flagged list still holds one
        // default entry, and IsUnknownPointListed would accept it as a real row.
        auto& stds = data.NoStandards != 0 ? noStandards : data.StdPoints;
        auto& unks = data.NoUnknowns != 0 ? noUnknowns : data.UnknownPoints;
        std::size_t row = 0;
        // Two passes over the same lists: the first takes the active points, the second the
        // remaining listed ones.
        for (const bool activePass : {true, false}) {
            std::size_t s = NextInPass(stds, 0, activePass, IsStdPointListed);
            std::size_t u = NextInPass(unks, 0, activePass, IsUnknownPointListed);
            while ((s < stds.size() || u < unks.size()) && row < rows.size()) {
                // A normal merge step: the lower well index goes first, and on a tie the unknown
                // does. Standards in wells 3 and 7 with an unknown in well 5 give 3, 5, 7. The
                // result is in well order only if both lists already are. Testing u first ensures
                // that neither branch reads past the end of its list.
                if (u >= unks.size() || (s < stds.size() && stds[s].WellIndex < unks[u].WellIndex)) {
                    CopyToRow(rows[row++], stds[s], ps::kSampleTypeStandard, gradient);
                    s = NextInPass(stds, s + 1, activePass, IsStdPointListed);
                } else {
                    CopyToRow(rows[row++], unks[u], ps::kSampleTypeUnknown, gradient);
                    u = NextInPass(unks, u + 1, activePass, IsUnknownPointListed);
                }
            }
        }
        // Assigned last, so the result stays false if the work above ends early.
        any = total > 0;
    });
    return any;
}

void DetermineStdCurveDataRange(StdCurvePlotRangeRec& range, PCRStdCurveDataRec& data) {
    // Starts with each minimum above its maximum, so the first active point replaces both. Without
    // active points the range stays inverted, which RoomForMarkers recognises.
    range = {308.0, -324.0, 1000.0, 0.0};
    for (auto& point : data.StdPoints) Extend(range, point);
    for (auto& point : data.UnknownPoints) Extend(range, point);
}

// Rounds outwards to whole log units on X and to steps of 5 on Y. Points from 1.3 to 4.0 give an X
// axis from 1 to 5, and Ct from 17.2 to 33 gives a Y axis from 15 to 35.
void DetermineStdCurvePlotRange(StdCurvePlotRangeRec& range, PCRStdCurveDataRec& data) {
    StdCurvePlotRangeRec points;
    DetermineStdCurveDataRange(points, data);
    range = points;
    range.XMin = std::floor(points.XMin);
    // The added unit leaves space even when the largest value is itself a whole number, where
    // rounding alone would put it on the edge. YMax gets its extra 5 for the same reason.
    range.XMax = std::floor(points.XMax) + 1.0;
    range.YMin = std::trunc(points.YMin / 5.0) * 5.0;
    range.YMax = (std::trunc(points.YMax / 5.0) + 1.0) * 5.0;
    // Compares the unrounded extremes with the rounded axis, which is why both ranges are kept. Ct
    // from 15.5 to 33 first gives 15 to 35 with a room of 0.8; 15.5 is only 0.5 from the edge, so
    // YMin drops to 10, while YMax stays.
    RoomForMarkers(points.XMin, points.XMax, 1.0, range.XMin, range.XMax);
    RoomForMarkers(points.YMin, points.YMax, 5.0, range.YMin, range.YMax);
}

// Treats the ends of the drawn line as two unknowns, at the highest and the lowest Ct of the
// active points, and lets the curve give their quantities. The curve must already be stored in the
// analyst. With a falling line the first end has the smaller quantity.
std::int32_t GenStdCurveLineEndPoints(const DataAnalyst& analyst, PCRStdCurveDataRec& data) {
    StdCurvePlotRangeRec range;
    DetermineStdCurveDataRange(range, data);
    data.LineEndPoints.assign(2, PCRUnknownPointRec{});
    // Without the crossed flag ComputeUnknownStartingQuantities would skip the point and leave it
    // without a quantity.
    data.LineEndPoints[0].ThresholdCrossed = -1;
    data.LineEndPoints[0].Ct = range.YMax;
    data.LineEndPoints[1].ThresholdCrossed = -1;
    data.LineEndPoints[1].Ct = range.YMin;
    return ComputeUnknownStartingQuantities(analyst, data.LineEndPoints);
}

void DisplayStdCurveEquation(StdCurveChartTexts& chart, const PCRStdCurveRec& rec) {
    using platform::vb::Format;
    // Formatted once and used twice, so the listed slope and the one in the equation cannot
    // differ; the same goes for the intercept.
    const std::string slope = Format(rec.Slope, "0.000");
    const std::string intercept = Format(rec.Intercept, "0.000");
    chart.EquationCaption = "Correlation Coefficient: " + Format(rec.Correlation, "0.000") +
                            "   Slope: " + slope + "   Intercept: " + intercept + "   Y = " + slope +
                            " X + " + intercept +
                            "\r\nPCR Efficiency: " + GenPCREfficiencyStr(rec.Efficiency);
}

void DisplayStdCurveXAxisTitle(StdCurveChartTexts& chart, std::int32_t quantityCode) {
    chart.XAxisTitle = "Log Starting Quantity, " + ps::GetUnitsString(quantityCode);
}

// Shows only the file name, accepting both kinds of slash: "runs/plate1.dat" becomes "plate1.dat".
// A path without a slash is used whole.
std::string GenStdCurveTitle(const DataAnalyst& analyst) {
    const std::string& path = analyst.Record().FilePath;
    if (path.empty()) return "PCR Standard Curve: Untitled";
    const std::size_t slash = path.find_last_of("\\/");
    return "PCR Standard Curve: " + (slash == std::string::npos ? path : path.substr(slash + 1));
}

// Translates a picked chart point into a grid row. The pick counts from 1 within its own series,
// and the row returned counts from 1 over the entire grid. It works only while the chart plots
// each series in the order of these rows.
std::int32_t QueryPointListIndex(std::int32_t& row, const std::vector<PCRStdCurveGridRowRec>& rows,
                                 const StdCurveChartPick& pick) {
    row = 0;
    // A series other than 1 or 2 maps to -1 instead of a sample type.
    const std::int32_t type = pick.Series == 2   ? ps::kSampleTypeStandard
                              : pick.Series == 1 ? ps::kSampleTypeUnknown
                                                 : -1;
    std::int32_t seen = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].SampleType != type) continue;
        // With rows of type unknown, standard, unknown, standard, picking point 2 of series 2
        // matches at i = 3 and gives row 4. A pick of 0 matches nothing, since seen is at least 1
        // here; row then stays 0 and 1168 is returned.
        if (++seen == pick.Point) {
            row = static_cast<std::int32_t>(i) + 1;
            return 0;
        }
    }
    return 1168;
}

}  // namespace analysis::modDDPCRStdCurveUtils
