// Grid, numbered-tick and tick spacings of the analysis charts' axes. Element 0
// of a spacing list is the X axis, element 1 the Y axis.
#pragma once

#include "analysis/melt_data.h"
#include "charts/zoom.h"

#include <cstdint>
#include <vector>

namespace charts {

using analysis::PlotScaleRec;
using analysis::TickSpacingRec;

namespace modDDPCRAmpCycle {
// The amplification chart in full view: spans truncated to whole units; a zero
// span keeps decade 0; every zero spacing of Y becomes 1.
void DetermineTickSpacingAC(std::vector<TickSpacingRec>& spacings, const PlotScaleRec& scale);
}  // namespace modDDPCRAmpCycle

namespace modZoomUtils {
// Leading value (0 to 9) and decade (at least 1) of a zoomed span.
void DetermineRangeDecade_ZoomIn(double& lead, double& decade, double span);
// Zoomed amplification and melt charts: Y only on a linear axis.
void DetermineTickSpacingAC(std::vector<TickSpacingRec>& spacings, const PlotScaleRec& scale);
void DetermineTickSpacingMC(std::vector<TickSpacingRec>& spacings, const PlotScaleRec& scale);
// Zoomed standard curve.
void DetermineTickSpacingAD(std::vector<TickSpacingRec>& spacings, const ZoomRangeRec& range);
}  // namespace modZoomUtils

namespace modChartAutoScale {
// Standard curve in full view.
void DetermineTickSpacingStdCurve(std::vector<TickSpacingRec>& spacings, const ZoomRangeRec& range);
}  // namespace modChartAutoScale

}  // namespace charts
