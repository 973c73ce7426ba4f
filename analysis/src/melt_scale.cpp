// Default scales of the melt charts and the spacing of their axes.
#include "analysis/melt_curve.h"
#include "common/failure.h"
#include "platform/vbnum.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace analysis {

namespace {

// Truncation toward zero to 32 bits; out of range is an overflow (6).
std::int32_t Trunc32(double x) {
    const double t = std::trunc(x);
    if (!(t >= std::numeric_limits<std::int32_t>::min() && t <= std::numeric_limits<std::int32_t>::max())) {
        throw std::overflow_error("overflow");
    }
    return static_cast<std::int32_t>(t);
}

std::int32_t AtLeastOne(std::int32_t v) {
    return v > 1 ? v : 1;
}

}  // namespace

namespace modDDPCRAmpCycle {

void DetermineRangeDecade(std::int32_t& digit, double& decade, double range) {
    common::TrappedVoid("DetermineRangeDecade", [&] {
        // A range that is not positive has no decade; searching for one never ends.
        if (!(range > 0.0) || !std::isfinite(range)) throw std::invalid_argument("range");
        double d = 1.0;
        std::int32_t g = 0;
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

}  // namespace modDDPCRAmpCycle

namespace modDDMeltCurve {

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
        if (sx != 0) {
            modDDPCRAmpCycle::DetermineRangeDecade(digit, decade, sx);
            d = platform::vb::CLng(decade);
        }
        TickSpacingRec& x = spacings.at(0);
        x.GridSpacing = AtLeastOne(d / 10);
        x.LabelSpacing = AtLeastOne(d / 5);
        x.TickSpacing = x.GridSpacing;
        const std::int32_t n = sx / x.LabelSpacing;
        if (n < 10) {
            x.LabelSpacing = x.GridSpacing;
        } else if (n > 30) {
            x.LabelSpacing = AtLeastOne(d / 2);
        }
        if (scale.YAxisLog != 0) return;
        if (sy != 0) {
            modDDPCRAmpCycle::DetermineRangeDecade(digit, decade, sy);
            d = platform::vb::CLng(decade);
        }
        TickSpacingRec& y = spacings.at(1);
        switch (digit) {
            case 1:
                y.GridSpacing = d / 10;
                y.LabelSpacing = d / 10;
                break;
            case 2:
                y.GridSpacing = d / 10;
                y.LabelSpacing = d / 5;
                break;
            case 3:
            case 4:
            case 5:
            case 6:
                y.GridSpacing = d / 4;
                y.LabelSpacing = d / 2;
                break;
            default:
                y.GridSpacing = d / 2;
                y.LabelSpacing = d;
                break;
        }
        y.TickSpacing = y.GridSpacing;
        if (y.GridSpacing == 0) y.GridSpacing = 1;
        if (y.LabelSpacing == 0) y.LabelSpacing = 1;
        if (y.TickSpacing == 0) y.TickSpacing = 1;
    });
}

}  // namespace modDDMeltCurve

}  // namespace analysis
