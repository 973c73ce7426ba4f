// Zoom rectangles and the amplification chart's advisories.
#include "charts/zoom.h"

#include "common/failure.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <string>

namespace charts::modZoomUtils {

namespace {

// One axis of a zoom-out step: doubles the width about the centre inside
// [limitLow, limitHigh], passing one side's overflow to the other.
void ZoomOutAxis(double low, double high, double limitLow, double limitHigh, double& outLow,
                 double& outHigh) {
    // Adding half the width on each side doubles it: 40 to 60 becomes 30 to 70. A view of zero
    // width stays at zero width.
    double h = high - low;
    if (h > 0.0) h /= 2.0;
    double lowExcess = 0.0;
    double highExcess = 0.0;
    double rLow = low - h;
    if (rLow < limitLow) {
        lowExcess = limitLow - rLow;
        rLow = limitLow;
    }
    double rHigh = high + h;
    if (rHigh > limitHigh) {
        highExcess = rHigh - limitHigh;
        rHigh = limitHigh;
    }
    // Room lost at one limit is added on the other side, as far as that limit allows. With limits
    // 0 to 100, a view of 10 to 50 first becomes -10 to 70, then 0 to 70, and the missing 10 makes
    // it 0 to 80. When both sides overflow, the result is the full limits.
    if (lowExcess > 0.0 && highExcess == 0.0) {
        rHigh = std::min(rHigh + lowExcess, limitHigh);
    } else if (highExcess > 0.0 && lowExcess == 0.0) {
        rLow = std::max(rLow - highExcess, limitLow);
    }
    // Reversed limits can push the high end below the low one; the view then becomes one unit
    // wide.
    if (rHigh < rLow) rHigh = rLow + 1.0;
    outLow = rLow;
    outHigh = rHigh;
}

}  // namespace

void ClearZoomRangeRec(ZoomRangeRec& rect) {
    rect = {};
}

void UnionZoomRangeRec(const ZoomRangeRec& a, const ZoomRangeRec& b, ZoomRangeRec& result) {
    // The values follow the record's field order: both X bounds, then both Y bounds. They are all
    // computed before the assignment, so result may be the same object as a or b.
    result = {std::min(a.XMin, b.XMin), std::max(a.XMax, b.XMax), std::min(a.YMin, b.YMin),
              std::max(a.YMax, b.YMax)};
}

// Writes only the X bounds. The Y bounds of result keep their old values until ZoomOutY or the
// caller sets them.
void ZoomOutX(const ZoomRangeRec& view, const ZoomRangeRec& limit, ZoomRangeRec& result) {
    ZoomOutAxis(view.XMin, view.XMax, limit.XMin, limit.XMax, result.XMin, result.XMax);
}

void ZoomOutY(const ZoomRangeRec& view, const ZoomRangeRec& limit, ZoomRangeRec& result) {
    ZoomOutAxis(view.YMin, view.YMax, limit.YMin, limit.YMax, result.YMin, result.YMax);
}

void TestFullExtent(bool& zoomFullExtent, const ZoomRangeRec& limit, const ZoomRangeRec& rect) {
    // The flag is only ever raised, so the caller must clear it beforehand. The comparison is
    // exact, and a view that differs from the limits by a rounding error does not count.
    if (limit == rect) zoomFullExtent = true;
}

// Shows the message for an advice code and returns the user's answer to it. The shift-key hint
// asks nothing and returns 0, and an unknown code shows nothing and returns 3. The value appears
// only in the two texts that name a percentage.
std::int16_t AdviseUserAC(common::frmDataAnalyst& analystWindow, std::int16_t code, std::int32_t value) {
    constexpr const char* kCrLf = "\r\n";
    // This 0 is also what the caller gets if a message box fails before an answer is stored.
    std::int16_t result = 0;
    common::Silently([&] {
        const int style = platform::mb::OKCancel | platform::mb::Information;
        const std::string n = std::to_string(value);
        switch (code) {
            case kAdviseShiftDoubleClick:
                analystWindow.MsgBoxTimed(std::string("Double-clicking in the plot area with any of the ") +
                                              kCrLf + "shift keys down may produce an error condition. " +
                                              kCrLf + "To isolate a trace, double-click with no keys down.",
                                          5);
                result = 0;
                break;
            case kAdviseSetWindowAt:
                result = static_cast<std::int16_t>(platform::Ui().MsgBox(
                    "About to set data analysis window at " + n + "% of full cycle.", style));
                break;
            case kAdviseCorrectedToEnd:
                result = static_cast<std::int16_t>(platform::Ui().MsgBox(
                    std::string(" Selected position was too close to end of cycle and was corrected.") +
                        kCrLf + "About to set data analysis window at end of full cycle.",
                    style));
                break;
            case kAdviseCorrectedToBeginning:
                result = static_cast<std::int16_t>(platform::Ui().MsgBox(
                    std::string(" Selected position was too close to beginning of cycle and was corrected.") +
                        kCrLf + "About to set data analysis window at beginning of full cycle.",
                    style));
                break;
            case kAdviseIdenticalPosition:
                result = static_cast<std::int16_t>(platform::Ui().MsgBox(
                    " Selected position was identical to existing position, " + n + "% of full cycle.",
                    style));
                break;
            default:
                result = 3;
                break;
        }
    });
    return result;
}

}  // namespace charts::modZoomUtils
