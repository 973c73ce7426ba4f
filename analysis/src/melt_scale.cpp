// Default scales of the melt charts and the spacing of their axes.
#include "analysis/melt_curve.h"
#include "common/failure.h"
#include "platform/vbnum.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace analysis {

namespace {

// Truncation toward zero to 32 bits; out of range is an overflow (6).
std::int32_t Trunc32(double x) {
    const double t = std::trunc(x);
    // The test is a negated range check, so a NaN, which fails both comparisons, throws as well
    // instead of reaching the cast.
    if (!(t >= std::numeric_limits<std::int32_t>::min() && t <= std::numeric_limits<std::int32_t>::max())) {
        throw std::overflow_error("overflow");
    }
    return static_cast<std::int32_t>(t);
}

// Integer division of a small decade, such as 5 / 10, gives 0, and XAxisSpacing divides by the
// label spacing it gets from here.
std::int32_t AtLeastOne(std::int32_t v) {
    return v > 1 ? v : 1;
}

}  // namespace

namespace modDDPCRAmpCycle {

void DetermineRangeDecade(std::int32_t& digit, double& decade, double range) {
    // A range that is not positive has no decade (searching for one never ends):
    // decade 0, which the spacing rules turn into spacings of 1.
    if (!(range > 0.0) || !std::isfinite(range)) {
        digit = 0;
        decade = 0.0;
        return;
    }
    common::TrappedVoid("DetermineRangeDecade", [&] {
        double d = 1.0;
        std::int32_t g = 0;
        // d grows past the range and then steps back one power of ten: 5200 stops at d = 10000,
        // returns to 1000 and gives digit 5. CLng rounds, so 9.6 becomes 10 and is carried over
        // into digit 1, decade 10.
        if (range >= 1.0) {
            while (std::floor(range / d) != 0.0) d *= 10.0;
            d /= 10.0;
            g = platform::vb::CLng(range / d);
            if (g > 9) {
                g /= 10;
                d *= 10.0;
            }
        } else {
            while (!(std::floor(range / d) > 9.0)) d /= 10.0;
            // The loop ran one step too far: 0.05 stops at d = 0.001, where the quotient is about
            // 50, and stepping back gives decade 0.01 and digit 5.
            d *= 10.0;
            g = platform::vb::CLng(range / d);
            if (g > 9) {
                g /= 10;
                d *= 10.0;
            }
            if (g <= 0) {
                g *= 10;
                d /= 10.0;
            }
        }
        digit = g;
        decade = d;
    });
}

// A span of 50 with decade 10 gets grid 1 and labels at every 2, as 50 / 2 = 25 lies within 10 to
// 30. A span of 90 would have 45 intervals, so its label spacing widens to 10 / 2 = 5.
void XAxisSpacing(TickSpacingRec& x, std::int32_t span, std::int32_t decade) {
    x.GridSpacing = AtLeastOne(decade / 10);
    x.LabelSpacing = AtLeastOne(decade / 5);
    x.TickSpacing = x.GridSpacing;
    // 16-bit count of numbered intervals, as the spacing was first written.
    const std::int16_t n = platform::vb::CInt(span / x.LabelSpacing);
    if (n < 10) {
        x.LabelSpacing = x.GridSpacing;
    } else if (n > 30) {
        x.LabelSpacing = AtLeastOne(decade / 2);
    }
}

void YAxisSpacing(TickSpacingRec& y, std::int32_t digit, std::int32_t decade) {
    // A range of 5200 has digit 5 and decade 1000, hence grid 250 and labels at every 500. Small
    // decades divide down to 0, which DetermineTickSpacingMC raises to 1 afterwards.
    switch (digit) {
        case 1:
            y.GridSpacing = std::max(decade / 20, decade / 10);
            y.LabelSpacing = decade / 10;
            break;
        case 2:
            y.GridSpacing = decade / 10;
            y.LabelSpacing = decade / 5;
            break;
        case 3:
        case 4:
        case 5:
        case 6:
            y.GridSpacing = decade / 4;
            y.LabelSpacing = decade / 2;
            break;
        default:
            y.GridSpacing = decade / 2;
            y.LabelSpacing = decade;
            break;
    }
    y.TickSpacing = y.GridSpacing;
}

}  // namespace modDDPCRAmpCycle

namespace modDDMeltCurve {

// An unknown plot type leaves scale as the caller passed it.
void InitPlotScaleRecMC(PlotScaleRec& scale, std::int32_t& plotType) {
    common::TrappedVoid("InitPlotScaleRecMC", [&] {
        switch (plotType) {
            case kMeltPlotFluorescence:
                scale = {0, 50.0, 100.0, -200.0, 5000.0};
                break;
            case kMeltPlotDerivative:
                scale = {0, 50.0, 100.0, -200.0, 200.0};
                break;
            default:
                break;
        }
    });
}

void DetermineTickSpacingMC(std::vector<TickSpacingRec>& spacings, const PlotScaleRec& scale) {
    common::TrappedVoid("DetermineTickSpacingMC", [&] {
        const std::int32_t sx = Trunc32(scale.XEnd - scale.XBegin);
        const std::int32_t sy = Trunc32(scale.YEnd - scale.YBegin);
        std::int32_t digit = 0;
        double decade = 0.0;
        std::int32_t d = 0;
        // A zero span skips the search and leaves d at 0, from which XAxisSpacing makes spacings
        // of 1.
        if (sx != 0) {
            modDDPCRAmpCycle::DetermineRangeDecade(digit, decade, sx);
            d = platform::vb::CLng(decade);
        }
        modDDPCRAmpCycle::XAxisSpacing(spacings.at(0), sx, d);
        // A logarithmic y axis gets no linear spacing: entry 1 of spacings keeps its content and
        // need not exist.
        if (scale.YAxisLog != 0) return;
        if (sy != 0) {
            modDDPCRAmpCycle::DetermineRangeDecade(digit, decade, sy);
            d = platform::vb::CLng(decade);
        }
        TickSpacingRec& y = spacings.at(1);
        modDDPCRAmpCycle::YAxisSpacing(y, digit, d);
        if (y.GridSpacing == 0) y.GridSpacing = 1;
        if (y.LabelSpacing == 0) y.LabelSpacing = 1;
        if (y.TickSpacing == 0) y.TickSpacing = 1;
    });
}

}  // namespace modDDMeltCurve

}  // namespace analysis
