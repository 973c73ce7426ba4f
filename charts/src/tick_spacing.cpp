// Spacings of the analysis charts' axes, full view and zoomed.
#include "charts/tick_spacing.h"

#include "analysis/melt_curve.h"
#include "common/failure.h"
#include "platform/vbnum.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace charts {

namespace {

using analysis::modDDPCRAmpCycle::DetermineRangeDecade;
using analysis::modDDPCRAmpCycle::XAxisSpacing;
using analysis::modDDPCRAmpCycle::YAxisSpacing;
using platform::vb::CLng;

// Truncation toward zero into an integer type; beyond its range is an overflow.
template <class Int>
Int Truncate(double x) {
    // The fraction is dropped before the range test, so 32767.9 still fits a 16-bit integer while
    // 32768 does not. The test is written as a negated "inside" check because NaN fails both
    // comparisons and must end in the overflow too.
    const double t = std::trunc(x);
    if (!(t >= std::numeric_limits<Int>::min() && t <= std::numeric_limits<Int>::max())) {
        throw std::overflow_error("overflow");
    }
    return static_cast<Int>(t);
}

// An empty range counts as one unit wide, so DetermineRangeDecade_ZoomIn finds a lead of 1 instead
// of 0.
double NonZero(double span) {
    return span == 0.0 ? 1.0 : span;
}

// Numbers every second tick when every tick is numbered and the axis maximum
// needs more than three characters.
void ThinCrowdedLabels(TickSpacingRec& axis, double axisMax) {
    // The length of the text decides, not the size of the value: a maximum of 1000 has four
    // characters and thins the labels, 100 has three and does not. With ticks every 200 the labels
    // then stand every 400.
    if (axis.LabelSpacing == axis.TickSpacing && platform::vb::ToText(axisMax).size() > 3) {
        axis.LabelSpacing = 2 * axis.TickSpacing;
    }
}

// Replaces zero spacings by 1 and leaves the grid spacing alone. It has to run after
// ThinCrowdedLabels: run earlier, it would turn two zeros into equal ones, which thinning could
// then double to a label spacing of 2.
void GuardLabelsAndTicks(TickSpacingRec& axis) {
    if (axis.LabelSpacing == 0) axis.LabelSpacing = 1;
    if (axis.TickSpacing == 0) axis.TickSpacing = 1;
}

// X and Y of a zoomed view from double spans; Y only when asked.
void ZoomedSpacings(std::vector<TickSpacingRec>& spacings, double spanX, double spanY, bool withY) {
    double lead = 0.0;
    double decade = 0.0;
    modZoomUtils::DetermineRangeDecade_ZoomIn(lead, decade, NonZero(spanX));
    // X is spaced from the whole rounded span, Y from its lead digit, so the X lead is not used
    // and both variables can be reused for Y. Without Y the second record is neither read nor
    // written, and one element is enough.
    TickSpacingRec& x = spacings.at(0);
    XAxisSpacing(x, CLng(NonZero(spanX)), CLng(decade));
    if (!withY) return;
    modZoomUtils::DetermineRangeDecade_ZoomIn(lead, decade, NonZero(spanY));
    TickSpacingRec& y = spacings.at(1);
    YAxisSpacing(y, CLng(lead), CLng(decade));
    GuardLabelsAndTicks(y);
}

void ZoomedScaleSpacings(const char* name, std::vector<TickSpacingRec>& spacings, const PlotScaleRec& scale) {
    common::TrappedVoid(name, [&] {
        // A logarithmic Y axis keeps the spacing it already has; only a linear one, with YAxisLog
        // 0, is recalculated here.
        ZoomedSpacings(spacings, scale.XEnd - scale.XBegin, scale.YEnd - scale.YBegin, scale.YAxisLog == 0);
    });
}

// Standard-curve spacings: X and Y with crowded labels thinned, then the guards.
void StdCurveSpacings(std::vector<TickSpacingRec>& spacings, const ZoomRangeRec& range, std::int32_t spanXInt,
                      std::int32_t decadeX, std::int32_t leadY, std::int32_t decadeY) {
    TickSpacingRec& x = spacings.at(0);
    XAxisSpacing(x, spanXInt, decadeX);
    ThinCrowdedLabels(x, range.XMax);
    TickSpacingRec& y = spacings.at(1);
    YAxisSpacing(y, leadY, decadeY);
    ThinCrowdedLabels(y, range.YMax);
    GuardLabelsAndTicks(x);
    GuardLabelsAndTicks(y);
}

}  // namespace

namespace modDDPCRAmpCycle {

void DetermineTickSpacingAC(std::vector<TickSpacingRec>& spacings, const PlotScaleRec& scale) {
    common::TrappedVoid("DetermineTickSpacingAC", [&] {
        // Truncation comes first, so a span of 0.9 counts as zero here, unlike the zoomed views,
        // which work on the double.
        const auto sx = Truncate<std::int32_t>(scale.XEnd - scale.XBegin);
        const auto sy = Truncate<std::int32_t>(scale.YEnd - scale.YBegin);
        // A zero span keeps decade and digit 0.
        std::int32_t digit = 0;
        double decade = 0.0;
        if (sx != 0) DetermineRangeDecade(digit, decade, sx);
        XAxisSpacing(spacings.at(0), sx, CLng(decade));
        // Both are cleared again because a zero Y span skips the call below and would otherwise
        // inherit the X decade.
        digit = 0;
        decade = 0.0;
        if (sy != 0) DetermineRangeDecade(digit, decade, sy);
        TickSpacingRec& y = spacings.at(1);
        YAxisSpacing(y, digit, CLng(decade));
        if (y.TickSpacing == 0) y.TickSpacing = 1;
        if (y.LabelSpacing == 0) y.LabelSpacing = 1;
        if (y.GridSpacing == 0) y.GridSpacing = 1;
    });
}

}  // namespace modDDPCRAmpCycle

namespace modZoomUtils {

// Splits a span into a rounded lead digit and its power of ten. Both results are written at the
// very end, so an overflow leaves the caller's values as they were.
void DetermineRangeDecade_ZoomIn(double& lead, double& decade, double span) {
    common::TrappedVoid("DetermineRangeDecade_ZoomIn", [&] {
        // "span div decade" rounds the span to a whole number first.
        const double whole = std::nearbyint(span);
        // Infinity or NaN would keep the loop below running for ever, since its quotient never
        // becomes 0.
        if (!std::isfinite(whole)) throw std::overflow_error("overflow");
        double d = 1.0;
        // The loop stops one power too far and the next step takes it back: 347 gives quotients
        // 34, 3 and 0 at 10, 100 and 1000, so the decade is 100 and the lead is 3.47 rounded to 3.
        do {
            d *= 10.0;
        } while (std::trunc(whole / d) != 0.0);
        d = std::trunc(d / 10.0);
        double l = platform::vb::RoundHalfEven(span / d);
        // Rounding can carry into a second digit: 96 has decade 10 and 9.6 rounds to 10, which
        // becomes lead 1 with decade 100.
        if (l >= 10.0) {
            l = std::trunc(l / 10.0);
            d *= 10.0;
        }
        lead = l;
        decade = d;
    });
}

void DetermineTickSpacingAC(std::vector<TickSpacingRec>& spacings, const PlotScaleRec& scale) {
    ZoomedScaleSpacings("DetermineTickSpacingAC", spacings, scale);
}

void DetermineTickSpacingMC(std::vector<TickSpacingRec>& spacings, const PlotScaleRec& scale) {
    ZoomedScaleSpacings("DetermineTickSpacingMC", spacings, scale);
}

void DetermineTickSpacingAD(std::vector<TickSpacingRec>& spacings, const ZoomRangeRec& range) {
    common::TrappedVoid("DetermineTickSpacingAD", [&] {
        const double sx = NonZero(range.XMax - range.XMin);
        const double sy = NonZero(range.YMax - range.YMin);
        double leadX = 0.0, decadeX = 0.0, leadY = 0.0, decadeY = 0.0;
        DetermineRangeDecade_ZoomIn(leadX, decadeX, sx);
        DetermineRangeDecade_ZoomIn(leadY, decadeY, sy);
        // Both axes are worked out and converted before the first record is touched, so an
        // overflow in either one changes no spacing.
        StdCurveSpacings(spacings, range, CLng(sx), CLng(decadeX), CLng(leadY), CLng(decadeY));
    });
}

}  // namespace modZoomUtils

namespace modChartAutoScale {

void DetermineTickSpacingStdCurve(std::vector<TickSpacingRec>& spacings, const ZoomRangeRec& range) {
    common::TrappedVoid("DetermineTickSpacingStdCurve", [&] {
        // The X span has to fit 16 bits while Y may use 32. A span that truncates to 0 is then
        // taken as 1, so DetermineRangeDecade is not called with zero.
        std::int16_t sx = Truncate<std::int16_t>(range.XMax - range.XMin);
        std::int32_t sy = Truncate<std::int32_t>(range.YMax - range.YMin);
        if (sx == 0) sx = 1;
        if (sy == 0) sy = 1;
        std::int32_t digitX = 0, digitY = 0;
        double decadeX = 0.0, decadeY = 0.0;
        DetermineRangeDecade(digitX, decadeX, sx);
        DetermineRangeDecade(digitY, decadeY, sy);
        StdCurveSpacings(spacings, range, sx, CLng(decadeX), digitY, CLng(decadeY));
    });
}

}  // namespace modChartAutoScale

}  // namespace charts
