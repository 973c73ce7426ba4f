// Trace colours and symbols of the amplification and melt charts: the fixed
// colour table, the shared per-well style table and the series styler.
#pragma once

#include "charts/chart_adapter.h"
#include "platform/vbcolor.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace charts {

inline constexpr std::int32_t kTraceColorCount = 48;
// Colours 0 to 47 (red in the low byte).
extern const std::array<platform::VbColor, kTraceColorCount> TraceColorTable;
// The colour of a 1-based colour index; outside 1 to 48 throws std::out_of_range.
platform::VbColor TraceColor(std::int32_t colorIndex);

// One of the ten default trace styles of the amplification and melt charts.
struct TraceStyleRec {
    platform::VbColor Color = 0;
    std::int16_t SymbolShape = 0;
    std::int32_t SymbolSize = 0;

    bool operator==(const TraceStyleRec&) const = default;
};
inline constexpr std::size_t kTraceStyleCount = 10;
using TraceStyleTable = std::array<TraceStyleRec, kTraceStyleCount>;
// Plate index mod 10 picks one.
const TraceStyleTable& DefaultTraceStyles();
// The trace list's image keys of the ten default styles (image index 1 to 10).
inline constexpr std::array<const char*, kTraceStyleCount> kTraceIconKeys = {
    "FirstTrace", "SecondTrace",  "ThirdTrace",  "FourthTrace", "FifthTrace",
    "SixthTrace", "SeventhTrace", "EighthTrace", "NinthTrace",  "TenthTrace"};

// One analysed well of the charts, in chart series order.
struct WellsInfoArrRec {
    std::int16_t WellIndex = 0;    // plate well 0 to 95
    std::int32_t SampleType = 0;   // SampleTypeId
    std::int16_t RepNo = 0;        // replicate, -32768 none
    std::int32_t SymbolShape = 0;  // symbol:: codes
    std::int32_t SymbolSize = 0;
    std::int16_t ColorIndex = 1;  // 1 to 48 into TraceColorTable
    std::int16_t Selected = 0;    // Boolean: selected for analysis

    bool operator==(const WellsInfoArrRec&) const = default;
};

// Group words of the trace style dialog.
inline constexpr const char* kGroupStandard = "STANDARD";
inline constexpr const char* kGroupUnknown = "UNKNOWN";
inline constexpr const char* kGroupNegControl = "NEGCONTROL";
inline constexpr const char* kGroupPosControl = "POSCONTROL";
inline constexpr const char* kGroupSelectedWells = "SELECTEDWELLS";

// The trace table the chart windows share, and the group the trace style dialog
// last chose (empty until it has been opened). The program owns one.
struct TraceStyleState {
    // g_bRebuildWellsInfoArr: a data file is being opened; styles come from the
    // default table and WellsInfoArr is rebuilt from it.
    bool RebuildWellsInfoArr = false;
    std::vector<WellsInfoArrRec> WellsInfoArr;
    std::string SelectedOption;  // frmColorDefiniton.m_sSelectedOption
    // Set when a data file is opened or the analysis is reset: the next chart build
    // gives every trace its window's default style and rebuilds WellsInfoArr.
    bool g_bNewTraceStyles = true;
    // The default symbol shape of each of the 96 plate wells; empty until a chart
    // build fills it from its window's trace style table.
    std::vector<std::int32_t> g_aiWellSymbolShape;
};

namespace modChartAutoScale {

// The position of a well in the trace table, or -1 when it has none.
std::int16_t MapWellIndexToWellsInfoArrIndex(const std::vector<WellsInfoArrRec>& wellsInfo,
                                             std::int16_t wellIndex);
// Styles the visible series (numbers from 1) of the chosen group: line colour,
// symbol shape, symbol colour, symbol size from the series well's entry. A
// failure stops at that series; those styled before keep their styles.
void SetTracesColorAndSymbol(ChartAdapter& chart, const TraceStyleState& styles,
                             std::span<const std::int16_t> seriesWellIndex,
                             std::span<const std::int16_t> visibleSeries);

}  // namespace modChartAutoScale

}  // namespace charts
