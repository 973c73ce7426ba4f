// The amplification window over the engine's amplification fixture: wells 0 to
// n-1 in dye layer 1, sigmoid curves of five readings per cycle, and the window
// bound as the engine's chart and controls.
#pragma once

#include "amp_fixture.h"
#include "amplification/frmDDPCRAmpCycle.h"
#include "common/picture_keys.h"
#include "platform/ui_service.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace amplification::testing {

inline constexpr int kReadingsPerCycle = 5;

// Every picture key the windows use.
inline const common::PictureKeyList& Pictures() {
    static const common::PictureKeyList keys = [] {
        const std::vector<std::string> all = common::PictureImageKeys();
        return common::PictureKeyList(std::set<std::string>(all.begin(), all.end()));
    }();
    return keys;
}

// Background 100 + w, plateau 2000 + 100 w, midpoint 12 + w / 4 cycles.
inline double CurveValue(std::size_t w, double x) {
    const double mid = 12.0 + static_cast<double>(w % 12) / 4.0;
    return 100.0 + static_cast<double>(w) +
           (2000.0 + 100.0 * static_cast<double>(w % 8)) / (1.0 + std::exp(-(x - mid)));
}

class WindowFixture {
public:
    explicit WindowFixture(std::int16_t wells) : fx(wells), wells_(static_cast<std::size_t>(wells)) {
        window.Form_Load(&Pictures());
        fx.amp.Windows().ampChart = window;
        fx.amp.Windows().ampControls = window;
    }

    // The readings of cycles `from` to `to`.
    void AddCycles(int from, int to) {
        for (int c = from; c <= to; ++c) {
            std::vector<std::vector<float>> cycle(kReadingsPerCycle, std::vector<float>(wells_));
            for (int p = 0; p < kReadingsPerCycle; ++p) {
                const double x = (c - 1) + (p + 0.5) / kReadingsPerCycle;
                for (std::size_t w = 0; w < wells_; ++w) {
                    cycle[static_cast<std::size_t>(p)][w] = static_cast<float>(CurveValue(w, x));
                }
            }
            fx.AddReadings(static_cast<std::int16_t>(c), cycle);
        }
    }

    // A finished data file of `cycles` cycles, those in `cut` left out by the run,
    // opened and analysed.
    std::int32_t OpenFinished(int cycles, const std::set<int>& cut = {}) {
        for (int c = 1; c <= cycles; ++c)
            if (cut.count(c) == 0) AddCycles(c, c);
        // A data file stores the settings of each of its dye layers.
        fx.analyst.Record().UserDataAnalysis.DyeLayerParams.resize(1);
        fx.DA().DCSCount = 0;
        styles.RebuildWellsInfoArr = true;
        const std::int32_t status = fx.amp.RedrawPCRChart(0);
        styles.RebuildWellsInfoArr = false;
        return status;
    }

    // What the window shows the user (fault boxes included).
    platform::ScopedRecordingUi ui;
    analysis::testing::AmpFixture fx;
    charts::TraceStyleState styles;
    charts::ZoomUtilState zoom;
    NoSettingsGridTexts settings;
    frmDDPCRAmpCycle window{fx.amp, styles, zoom, settings};

private:
    std::size_t wells_;
};

}  // namespace amplification::testing
