/*
 * Keeps a rolling trace of two-value samples for each head. A start resets the head's record and
 * sets its graph number, each update appends a sample and slides the visible window, and a clear
 * resets the record again. A head whose graph number is 0 ignores updates. Each change raises the
 * head's revision before the Changed hook runs, so a listener sees the new state.
 */
#include "charts/realtime_graph.h"

#include "common/checked_index.h"

namespace charts {

std::int32_t RealTimeGraphModel::StartGraphRT(std::int16_t head) {
    if (head < 0 || head >= static_cast<std::int16_t>(heads_.size())) return 0;
    RealTimeHeadGraph& g = heads_[static_cast<std::size_t>(head)];
    // The revision outlives the reset, so it keeps rising and a restarted graph never repeats an
    // earlier number.
    const std::uint64_t revision = g.revision;
    g = RealTimeHeadGraph{};
    g.revision = revision + 1;
    g.pageName = "Page" + std::to_string(head);
    g.title = "Head " + std::to_string(head);
    g.graph = head + 1;
    g.startTime = clock_();
    g.lastElapsed = 0.0;
    if (Changed) Changed(head);
    return g.graph;
}

void RealTimeGraphModel::ClearGraphRT(std::int16_t head) {
    RealTimeHeadGraph& g = common::detail::At(heads_, head);
    const std::uint64_t revision = g.revision;
    g = RealTimeHeadGraph{};
    g.revision = revision + 1;
    if (Changed) Changed(head);
}

void RealTimeGraphModel::UpdateGraphRT(double temp1, double temp2, double now, std::int16_t head) {
    RealTimeHeadGraph& g = common::detail::At(heads_, head);
    if (g.graph == 0) return;
    const double elapsed = now - g.startTime;
    const double step = elapsed - g.lastElapsed;
    const double at = (g.samples.empty() ? 0.0 : g.samples.back().minutes) + step;
    g.samples.push_back({at, temp1, temp2});
    g.lastElapsed = elapsed;
    // Keep the newest sample in view: the window moves on once it reaches the
    // scroll fraction of its width.
    if (at > g.xMin + kScrollFraction * kWindowMinutes) {
        g.xMin = at - kScrollFraction * kWindowMinutes;
        g.xMax = g.xMin + kWindowMinutes;
    }
    // One sample at or left of the window's edge stays, so the line still enters from the left.
    // firstIndex counts the dropped ones.
    while (g.samples.size() > 1 && g.samples[1].minutes <= g.xMin) {
        g.samples.pop_front();
        ++g.firstIndex;
    }
    ++g.revision;
    if (Changed) Changed(head);
}

const RealTimeHeadGraph& RealTimeGraphModel::Head(std::int16_t head) const {
    return common::detail::At(heads_, head);
}

}  // namespace charts
