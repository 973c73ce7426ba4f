// The real-time temperature graph of a running protocol: per head, the block
// temperature and the second (gradient) temperature against elapsed minutes,
// in a 15-minute by 0-110 degree window that follows the newest sample. Only
// the samples the window can show are kept, so a poll costs the same at the
// fourth hour of a run as at its first minute.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace charts {

struct RealTimeSample {
    double minutes = 0.0;  // elapsed since the start
    double temp1 = 0.0;
    double temp2 = 0.0;

    bool operator==(const RealTimeSample&) const = default;
};

struct RealTimeHeadGraph {
    std::int32_t graph = 0;  // 0: none
    std::string pageName;    // "Page0"
    std::string title;       // "Head 0"
    // The samples in the window, and the last one left of it where the trace
    // enters; `firstIndex` counts the samples dropped before the first kept.
    std::deque<RealTimeSample> samples;
    std::uint64_t firstIndex = 0;
    double startTime = 0.0;    // instrument minutes
    double lastElapsed = 0.0;  // minutes
    double xMin = 0.0, xMax = 15.0, yMin = 0.0, yMax = 110.0;
    // Counts every change of the graph, a new graph on the head included.
    std::uint64_t revision = 0;
};

class RealTimeGraphModel {
public:
    static constexpr double kWindowMinutes = 15.0;
    // The part of the window the newest sample may reach before it scrolls.
    static constexpr double kScrollFraction = 0.99;

    // `clockMinutes` is the instrument clock in minutes.
    explicit RealTimeGraphModel(std::function<double()> clockMinutes) : clock_(std::move(clockMinutes)) {}

    // Replaces the head's graph by a new one whose clock starts now; answers its
    // handle (0 for a head other than 0 or 1).
    std::int32_t StartGraphRT(std::int16_t head);
    // Drops the head's graph: no trace is shown until a new one starts.
    void ClearGraphRT(std::int16_t head);
    // Appends one sample at instrument time `now`.
    void UpdateGraphRT(double temp1, double temp2, double now, std::int16_t head);

    const RealTimeHeadGraph& Head(std::int16_t head) const;
    // Told the head whose graph changed.
    std::function<void(std::int16_t head)> Changed;

private:
    std::function<double()> clock_;
    std::array<RealTimeHeadGraph, 2> heads_;
};

}  // namespace charts
