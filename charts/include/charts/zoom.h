// Zoom rectangles of the analysis charts and the advisories of the
// amplification chart.
#pragma once

#include "common/timed_message.h"

#include <cstdint>

namespace charts {

// One chart rectangle in chart units.
struct ZoomRangeRec {
    double XMin = 0.0;
    double XMax = 0.0;
    double YMin = 0.0;
    double YMax = 0.0;

    bool operator==(const ZoomRangeRec&) const = default;
};

namespace modZoomUtils {

void ClearZoomRangeRec(ZoomRangeRec& rect);
void UnionZoomRangeRec(const ZoomRangeRec& a, const ZoomRangeRec& b, ZoomRangeRec& result);
// Doubles the view's width about its centre inside the limit; a side that meets
// the limit passes the rest of its growth to the other side.
void ZoomOutX(const ZoomRangeRec& view, const ZoomRangeRec& limit, ZoomRangeRec& result);
void ZoomOutY(const ZoomRangeRec& view, const ZoomRangeRec& limit, ZoomRangeRec& result);
// Sets zoomFullExtent (never clears it) when the rectangle is the limit.
void TestFullExtent(bool& zoomFullExtent, const ZoomRangeRec& limit, const ZoomRangeRec& rect);

// Advisory codes of the amplification chart.
inline constexpr std::int16_t kAdviseShiftDoubleClick = 1;
inline constexpr std::int16_t kAdviseSetWindowAt = 2;
inline constexpr std::int16_t kAdviseCorrectedToEnd = 3;
inline constexpr std::int16_t kAdviseCorrectedToBeginning = 4;
inline constexpr std::int16_t kAdviseIdenticalPosition = 5;

// Shows the advisory of `code`: code 1 as a 5-second timed message (answers 0),
// codes 2 to 5 as OK/Cancel boxes (answers the button), any other code nothing (3).
std::int16_t AdviseUserAC(common::frmDataAnalyst& analystWindow, std::int16_t code, std::int32_t value);

}  // namespace modZoomUtils

}  // namespace charts
