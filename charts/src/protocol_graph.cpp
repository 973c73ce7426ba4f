// The protocol profile graph's tables, time window and drawn items.
#include "charts/protocol_graph.h"

#include "common/checked_index.h"
#include "common/wells.h"
#include "platform/vbnum.h"

#include <algorithm>
#include <cmath>

namespace charts {

namespace {

using common::detail::At;
using protocol::kGradientBeginCycle;
using protocol::kHoldDwell;
using protocol::kNotGiven16;

// A marker value in BeginCycle, not a cycle number, makes the row a gradient. TempIncrement then
// holds the distance from the lower to the upper temperature instead of a change per cycle.
bool IsGradient(const protocol::ThermalTableRec& row) {
    return row.BeginCycle == kGradientBeginCycle;
}

// An endless hold counts as 60 seconds, so stage and step times stay finite and agree with the one
// minute drawn by BuildProfilePoints.
double DwellSec(const protocol::ThermalTableRec& row) {
    return row.Dwell == kHoldDwell ? 60.0 : row.Dwell;
}

double UpperSetpoint(const protocol::ThermalTableRec& row) {
    return IsGradient(row) ? static_cast<double>(row.Setpoint + row.TempIncrement) : row.Setpoint;
}

const protocol::ThermalTableRec& Row(const protocol::TODocRec& doc, std::int32_t i) {
    return At(doc.ThermalRows, i);
}

// A negative count becomes zero, so loops and array sizes built from it stay valid.
std::int32_t RowCount(const protocol::TODocRec& doc) {
    return std::max<std::int32_t>(0, doc.Header.ThermalRowCount);
}

// The sign of an increment after a label.
std::string IncrementSign(double increment) {
    return increment < 0 ? "-" : increment > 0 ? "+" : "";
}

}  // namespace

namespace modQCPlotMngrUtil {

// Gives the ramp into a row in seconds. The ramp word is either a time or, with kRampRateGiven
// set, a rate in tenths of a degree per second that must be divided into the temperature change.
// Going from 25 to 95 with 20 in the low bits gives 70 / 2.0 = 35 seconds. The first row ramps
// from 25 degrees.
double GetStepRampTimeSec(std::int16_t row, const protocol::TODocRec& doc) {
    const protocol::ThermalTableRec& r = Row(doc, row);
    float previous = 25.0f;
    float previousUpper = 25.0f;
    if (row > 0) {
        const protocol::ThermalTableRec& p = Row(doc, row - 1);
        previous = p.Setpoint;
        previousUpper = IsGradient(p) ? p.Setpoint + p.TempIncrement : p.Setpoint;
    }
    const auto ramp = static_cast<std::uint16_t>(r.Ramp);
    if ((ramp & protocol::kRampRateGiven) == 0) {
        // A ramp word with only the MAX bit would read as a negative time: the
        // block goes as fast as it can, so it takes no drawn time.
        return std::max<double>(0.0, r.Ramp);
    }
    // The low 14 bits hold the rate without the flag bits. The floor of 0.1 keeps a rate of zero
    // from dividing by zero.
    const float rate = std::max(0.1f, static_cast<float>(ramp & 0x3FFF) / 10.0f);
    const float upper = IsGradient(r) ? r.Setpoint + r.TempIncrement : r.Setpoint;
    // With a gradient on either side, the lower and upper temperatures move by different amounts,
    // and the larger change sets the time.
    const float change = std::max(std::fabs(r.Setpoint - previous), std::fabs(upper - previousUpper));
    return change / rate;
}

// An unknown code leaves info as the caller passed it and still returns 0, so the return value
// does not tell whether a bitmap was found.
std::int32_t GetCameraBitmapInfo(std::int16_t code, CameraBitmapInfoRec& info) {
    switch (code) {
        case kMarkerRealTime:
            info = {"CameraYellow.bmp", 16, 16};
            break;
        case kMarkerCollect:
            info = {"CameraBW.bmp", 16, 16};
            break;
        case kMarkerMelt:
            info = {"CameraGreen.bmp", 16, 16};
            break;
        default:
            break;
    }
    return 0;
}

platform::VbColor GetStageHighlightColor(std::int16_t kind, bool selected) {
    if (kind != kStageText) return 0;
    return selected ? 0xFF0000 : 0x808000;
}

// For a kind other than stage or step text, none of the output arguments is written, so the caller
// must set them beforehand.
void GetTextAttributes(std::int16_t kind, std::int32_t& colour, std::int32_t& a, std::int32_t& b,
                       std::int32_t& c, bool selected) {
    if (kind == kStageText) {
        colour = 15;
    } else if (kind == kStepText) {
        colour = selected ? 0xFF0000 : 0;
    } else {
        return;
    }
    a = 48;
    b = 10;
    c = 1;
}

}  // namespace modQCPlotMngrUtil

ProtocolGraphModel::ProtocolGraphModel(GraphInstance instance, TextMeasure measure)
    : instance_(instance), measure_(std::move(measure)) {}

// Starts from a full, unscrolled window. While displaying_ is set, RefreshProtocolGraph skips the
// page-forward check and the editor's previous step count is taken as zero, so a newly shown
// protocol is not mistaken for one that grew by editing.
bool ProtocolGraphModel::DisplayProtocolGraph(const protocol::TODocRec& doc, std::int32_t width,
                                              std::int32_t height, bool wellFactor) {
    displaying_ = true;
    ClearZoom();
    ClearScrollFlags();
    ManageScrollBar(3);
    RefreshProtocolGraph(doc, width, height, wellFactor);
    displaying_ = false;
    return graph_;
}

// Rebuilds everything from the document but keeps zoom and scroll state. The stage selection is
// dropped, because its number may no longer fit the new table.
bool ProtocolGraphModel::RefreshProtocolGraph(const protocol::TODocRec& doc, std::int32_t width,
                                              std::int32_t height, bool wellFactor) {
    wellFactor_ = wellFactor;
    ProtocolUsage = doc.Header.ProtocolUsage;
    if (RowCount(doc) > 0) {
        BuildProfilePoints(doc);
    } else {
        ResetProfilePoints();
    }
    RemoveLabelObjects();
    BuildStageTable(doc);
    selectedStage_ = 0;
    BuildStepTable(doc);
    Close();
    // Must run before CreateGraph: it compares the new steps with xMax_ from the previous drawing,
    // which SetGraphRanges is about to replace.
    if (!displaying_ && instance_ == GraphInstance::Editor) CheckPageForward();
    width_ = width;
    height_ = height;
    CreateGraph();
    return graph_;
}

// Lays out the existing tables again without the document, which suits resizing, zooming and
// scrolling. The selected stage is kept.
void ProtocolGraphModel::Recreate(std::int32_t width, std::int32_t height) {
    RemoveLabelObjects();
    Close();
    width_ = width;
    height_ = height;
    CreateGraph();
}

void ProtocolGraphModel::Close() {
    graph_ = false;
}

// Builds 2n + 1 points in minutes, whereas the stage and step tables use seconds. Point 0 is the
// start at 25 degrees; row i then adds its ramp end at 2i + 1 and its hold end at 2i + 2. A first
// row with a 30 second ramp and 120 second dwell gives times 0, 0.5 and 2.5. y2_ differs from y_
// on gradient rows, where it carries the upper temperature.
void ProtocolGraphModel::BuildProfilePoints(const protocol::TODocRec& doc) {
    const std::int32_t n = RowCount(doc);
    x_.assign(static_cast<std::size_t>(2 * n + 1), 0.0);
    y_.assign(x_.size(), 25.0);
    y2_.assign(x_.size(), 25.0);
    for (std::int32_t i = 0; i < n; ++i) {
        const protocol::ThermalTableRec& r = Row(doc, i);
        const auto a = static_cast<std::size_t>(2 * i + 1);
        x_[a] = x_[a - 1] + modQCPlotMngrUtil::GetStepRampTimeSec(static_cast<std::int16_t>(i), doc) / 60.0;
        y_[a] = r.Setpoint;
        y2_[a] = UpperSetpoint(r);
        // A hold without end shows as one minute.
        x_[a + 1] = x_[a] + (r.Dwell == kHoldDwell ? 1.0 : r.Dwell / 60.0);
        y_[a + 1] = y_[a];
        y2_[a + 1] = y2_[a];
    }
    pointCount_ = static_cast<std::int16_t>(x_.size());
}

// Each array keeps one element, and the point count of zero tells that there is no profile.
void ProtocolGraphModel::ResetProfilePoints() {
    pointCount_ = 0;
    x_.assign(1, 0.0);
    y_.assign(1, 0.0);
    y2_.assign(1, 0.0);
}

// The highest Cycle value sets the table size, and a new stage opens when Cycle rises above the
// current one. Rows without a Cycle stay in the current stage: 1, none, 2, none gives two stages
// of two rows. Selection looks up stage s at index s - 1, so the numbers must run from 1 without
// gaps.
void ProtocolGraphModel::BuildStageTable(const protocol::TODocRec& doc) {
    stages_.clear();
    const std::int32_t n = RowCount(doc);
    std::int16_t count = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (Row(doc, i).Cycle != kNotGiven16) count = std::max(count, Row(doc, i).Cycle);
    }
    if (n == 0 || count <= 0) return;
    stages_.resize(static_cast<std::size_t>(count));
    std::size_t k = 0;
    stages_[0].Stage = 1;
    stages_[0].Repeats = Row(doc, 0).Repeats;
    std::int16_t current = 1;
    double sum = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const protocol::ThermalTableRec& r = Row(doc, i);
        if (r.Cycle != kNotGiven16 && r.Cycle > current) {
            // The old stage ends at the same sum where the next begins, so their boxes touch. The
            // ramp into a stage is added afterwards and thus belongs to the new stage.
            stages_[k].EndSec = sum;
            GraphStageRec& next = At(stages_, static_cast<std::int64_t>(++k));
            next.Stage = r.Cycle;
            next.Repeats = r.Repeats;
            next.StartSec = sum;
            current = r.Cycle;
        }
        sum += modQCPlotMngrUtil::GetStepRampTimeSec(static_cast<std::int16_t>(i), doc) + DwellSec(r);
    }
    stages_[k].EndSec = sum;
}

void ProtocolGraphModel::BuildStepTable(const protocol::TODocRec& doc) {
    if (instance_ == GraphInstance::Editor) {
        // Read before the table is replaced below; CheckPageForward needs the old count to see
        // whether steps were added.
        previousStepCount_ = displaying_ ? 0 : static_cast<std::int16_t>(steps_.size());
    }
    const std::int32_t n = RowCount(doc);
    steps_.assign(static_cast<std::size_t>(n), GraphStepRec{});
    std::int16_t stage = 0;
    double start = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const protocol::ThermalTableRec& r = Row(doc, i);
        GraphStepRec& s = steps_[static_cast<std::size_t>(i)];
        // A row without a Cycle inherits the stage of the row above it.
        if (r.Cycle != kNotGiven16) stage = r.Cycle;
        s.Stage = stage;
        s.Step = r.Step;
        s.Row = static_cast<std::int16_t>(i);
        s.StartSec = start;
        s.RampEndSec = start + modQCPlotMngrUtil::GetStepRampTimeSec(static_cast<std::int16_t>(i), doc);
        s.HoldEndSec = s.RampEndSec + DwellSec(r);
        s.InfiniteHold = r.Dwell == kHoldDwell;
        s.Setpoint = r.Setpoint;
        // A value that is not given becomes zero so that its label gets no sign. A gradient also
        // gets zero, since its increment is a temperature span and not a change per cycle.
        s.TempIncrement =
            (r.TempIncrement == protocol::kNotGivenFloat || IsGradient(r)) ? 0.0 : r.TempIncrement;
        s.TimeIncrement = (r.TimeIncrement == kNotGiven16 || IsGradient(r)) ? 0 : r.TimeIncrement;
        s.Flags = r.Flags;
        s.CollectionFrequency = r.CollectionFrequency;
        // Each step begins where the previous hold ended, so the last HoldEndSec is the length of
        // the whole protocol.
        start = s.HoldEndSec;
    }
}

// Label, Box and Marker fields hold positions counted from 1 in the drawn lists, with 0 for none.
// They must be zeroed together with the lists, or a later selection change would follow stale
// positions.
void ProtocolGraphModel::RemoveLabelObjects() {
    for (GraphStageRec& s : stages_) s.Label = s.Box = 0;
    for (GraphStepRec& s : steps_) s.SetpointLabel = s.HoldLabel = s.Marker = 0;
    texts_.clear();
    boxes_.clear();
    markers_.clear();
}

// Turns pixels into fractions of the window, the unit of all label layout here. A 16 pixel height
// in a 400 pixel window gives 0.04. Without a size or a measuring function the extent is the
// default one.
TextExtent ProtocolGraphModel::Measure(const std::string& text, std::int16_t kind) const {
    if (width_ <= 0 || height_ <= 0 || !measure_) return {};
    const TextExtent px = measure_(text, kind);
    return {px.width / width_, px.height / height_};
}

bool ProtocolGraphModel::Drawable() const {
    // A window without size or a protocol without time has no scale for labels.
    return width_ > 0 && height_ > 0 && xMax_ > xMin_ && std::isfinite(xMax_ - xMin_);
}

// The order matters: label metrics give the rows, the ranges give the time window, and both are
// needed to place items. graph_ is set even if nothing can be drawn yet, so a graph in a window
// without size still counts as existing.
void ProtocolGraphModel::CreateGraph() {
    graph_ = true;
    InitLabelMetrics();
    SetGraphRanges(3);
    if (!Drawable()) return;
    AddStageBoxes();
    AddStepLabels();
}

// Stacks the rows above the plot: stage label, two lines of step text, then markers. With text
// heights of 0.05 and 0.04 and a marker height of 0.04, markers run from 0.13 to 0.17, where the
// plot area starts. One bitmap's size serves for every marker, as all three are 16 by 16.
void ProtocolGraphModel::InitLabelMetrics() {
    const double h1 = Measure("Test", kStageText).height;
    const double h2 = Measure("Test", kStepText).height;
    stepLabelRow_ = h1;
    markerRowBottom_ = h1 + 2.0 * h2;
    CameraBitmapInfoRec info;
    modQCPlotMngrUtil::GetCameraBitmapInfo(kMarkerCollect, info);
    const bool sized = width_ > 0 && height_ > 0;
    markerWidth_ = sized ? static_cast<double>(info.Width) / width_ : 0.0;
    markerHeight_ = sized ? static_cast<double>(info.Height) / height_ : 0.0;
    plotBottom_ = markerRowBottom_ + markerHeight_;
}

// Times outside the window give values below 0 or above 1; they are not clipped here. An empty
// window gives 0 instead of a division by zero.
double ProtocolGraphModel::NormX(double minutes) const {
    const double span = xMax_ - xMin_;
    return span > 0.0 ? (minutes - xMin_) / span : 0.0;
}

// The code is a bit set: 1 sets the time window, 2 the fixed temperature range, 3 both.
void ProtocolGraphModel::SetGraphRanges(std::int16_t code) {
    if ((code & 1) != 0) {
        // Full window: a short protocol spans at least five times its first step.
        xMin_ = 0.0;
        if (steps_.empty()) {
            xMax_ = 6.0;
        } else if (steps_.size() <= 5) {
            // Three steps ending at 30, 90 and 120 seconds give 2.5 minutes, because five times
            // the first step exceeds the total of 2.
            xMax_ = std::max(steps_.front().HoldEndSec * 5.0 / 60.0, steps_.back().HoldEndSec / 60.0);
        } else {
            xMax_ = steps_.back().HoldEndSec / 60.0;
        }
        const double total = steps_.empty() ? 0.0 : steps_.back().HoldEndSec / 60.0;
        if (zoomActive_ && !steps_.empty()) {
            // A reversed or very narrow selection is widened to 0.01 minutes, which also keeps the
            // divisor below from being zero.
            if (zoomX2_ - zoomX1_ < 0.01 || zoomX2_ < zoomX1_) zoomX2_ = zoomX1_ + 0.01;
            // Zoom is limited to between one and ten times. In a 60 minute protocol, selecting 10
            // to 12 asks for a factor of 30, gets 10, and so shows 10 to 16.
            const double factor = std::clamp(total / (zoomX2_ - zoomX1_), 1.0, 10.0);
            zoomX2_ = zoomX1_ + total / factor;
            xMin_ = zoomX1_;
            xMax_ = zoomX2_;
        }
        if (!steps_.empty()) {
            const std::int32_t range = savedMax_ - savedMin_;
            if (zoomChanged_) {
                // After a zoom the bar follows the window: with a range of 1000, a start at 10 of
                // 60 minutes gives position 167.
                savedPosition_ =
                    total > 0.0
                        ? static_cast<std::int32_t>(platform::vb::RoundHalfEven(range * xMin_ / total))
                        : 0;
                ManageScrollBar(1);
            } else if (scrollMoved_ && range != 0) {
                // After a scroll the window follows the bar and keeps its width. Position 500 of
                // 1000 in a 60 minute protocol starts it at 30. The flag is cleared so that one
                // move is applied once.
                const double width = xMax_ - xMin_;
                xMin_ = total * savedPosition_ / range;
                xMax_ = xMin_ + width;
                scrollMoved_ = false;
            }
        }
        ManageScrollBar(5, instance_ != GraphInstance::Editor && QueryScrollBarNeeded());
    }
    if ((code & 2) != 0) {
        yMin_ = 0.0;
        yMax_ = 125.0;
    }
}

// Adds one box per stage and a label where one fits, then stores their positions in the stage for
// later repainting.
void ProtocolGraphModel::AddStageBoxes() {
    for (std::size_t i = 0; i < stages_.size(); ++i) {
        GraphStageRec& stage = stages_[i];
        const bool selected = selectedStage_ == static_cast<std::int16_t>(i + 1);
        const double x1 = NormX(stage.StartSec / 60.0);
        const double x2 = NormX(stage.EndSec / 60.0);
        const double width = x2 - x1;
        const std::string number = std::to_string(stage.Stage);
        const bool single = stage.Repeats < 2;
        std::string text = single ? number : number + "   " + std::to_string(stage.Repeats) + " Cycles";
        std::int16_t alignment = single ? kAlignCentre : kAlignEnd;
        TextExtent extent = Measure(text, kStageText);
        bool shortened = false;
        bool labelled = true;
        // Tries shorter texts until one fits: "2   40 Cycles", then "2 40x", then "2". If none
        // fits, or a stage without repeats is too narrow for its number, the box is drawn without
        // a label.
        if (extent.width > width) {
            shortened = true;
            alignment = kAlignCentre;
            labelled = false;
            if (!single) {
                for (const std::string& shorter :
                     {number + " " + std::to_string(stage.Repeats) + "x", number}) {
                    const TextExtent e = Measure(shorter, kStageText);
                    if (e.width <= width) {
                        text = shorter;
                        extent = e;
                        labelled = true;
                        break;
                    }
                }
            }
        }
        boxes_.push_back(
            {x1, 0.0, x2, extent.height, modQCPlotMngrUtil::GetStageHighlightColor(kStageText, selected)});
        stage.Box = static_cast<std::int16_t>(boxes_.size());
        if (labelled) {
            // The full text with cycles ends at the right edge of the box; the other forms are
            // centred.
            const double x = (single || shortened) ? x1 + width / 2.0 : x2;
            // Stage labels have one colour, selected or not.
            texts_.push_back({text, x, 0.0, alignment, kStageText, false});
            stage.Label = static_cast<std::int16_t>(texts_.size());
        }
    }
}

// The order of the tests decides when several flags are set. With both RealTime and MeltCurve, run
// preparation shows the melt marker and the other graphs show the real-time one. Zero means no
// marker.
std::int16_t ProtocolGraphModel::MarkerCode(std::int16_t flags) const {
    using namespace protocol::dcflag;
    if (instance_ == GraphInstance::RunPrep) {
        if ((flags & MeltCurve) != 0) return kMarkerMelt;
        if ((flags & (Collect | RealTime)) != 0) {
            return (ProtocolUsage == 2 || ProtocolUsage == 5) ? kMarkerCollect : kMarkerRealTime;
        }
        return 0;
    }
    if ((flags & RealTime) != 0) return kMarkerRealTime;
    if ((flags & MeltCurve) != 0) return kMarkerMelt;
    if ((flags & Collect) != 0) return wellFactor_ ? kMarkerCollect : kMarkerRealTime;
    return 0;
}

// Each step's two texts and its marker are tested against the step width separately, so a narrow
// step may keep some and lose others.
void ProtocolGraphModel::AddStepLabels() {
    for (GraphStepRec& step : steps_) {
        const bool selected = step.Stage == selectedStage_;
        const double x1 = NormX(step.StartSec / 60.0);
        const double x2 = NormX(step.HoldEndSec / 60.0);
        const double width = x2 - x1;
        const double centre = x1 + width / 2.0;
        std::string setpoint = platform::vb::Format(step.Setpoint, "##.#");
        // The format leaves a bare point after a whole number, so "95." is cut to "95".
        if (!setpoint.empty() && setpoint.back() == '.') setpoint.pop_back();
        // The literal is split because C is a hexadecimal digit and would otherwise be read as
        // part of the escape.
        const std::string text1 = setpoint +
                                  "\xBA"
                                  "C" +
                                  IncrementSign(step.TempIncrement);
        const std::string text2 =
            step.InfiniteHold
                ? std::string("Hold")
                : common::modTCUtilities::FormatSecondsAsMinSec(step.HoldEndSec - step.RampEndSec) +
                      IncrementSign(step.TimeIncrement);
        const TextExtent e1 = Measure(text1, kStepText);
        const TextExtent e2 = Measure(text2, kStepText);
        const double rowHeight = std::max(e1.height, e2.height);
        if (width >= e1.width) {
            texts_.push_back({text1, centre, stepLabelRow_, kAlignCentre, kStepText, selected});
            step.SetpointLabel = static_cast<std::int16_t>(texts_.size());
        }
        if (width >= e2.width) {
            texts_.push_back({text2, centre, stepLabelRow_ + rowHeight, kAlignCentre, kStepText, selected});
            step.HoldLabel = static_cast<std::int16_t>(texts_.size());
        }
        const std::int16_t code = MarkerCode(step.Flags);
        if (code != 0 && width >= markerWidth_) {
            markers_.push_back({code, centre - markerWidth_ / 2.0, markerRowBottom_,
                                centre + markerWidth_ / 2.0, plotBottom_});
            step.Marker = static_cast<std::int16_t>(markers_.size());
        }
    }
}

// Recolours the drawn items in place without a new layout. Stage 0 means no selection, so passing
// it just clears the old one.
void ProtocolGraphModel::ChangeSelectedStage(std::int16_t stage) {
    if (stage == selectedStage_) return;
    const auto paint = [this](std::int16_t s, bool selected) {
        if (s <= 0) return;
        const GraphStageRec& rec = At(stages_, s - 1);
        if (rec.Box != 0) {
            At(boxes_, rec.Box - 1).fill = modQCPlotMngrUtil::GetStageHighlightColor(kStageText, selected);
        }
        bool seen = false;
        for (const GraphStepRec& step : steps_) {
            if (step.Stage == s) {
                seen = true;
                for (const std::int16_t label : {step.SetpointLabel, step.HoldLabel}) {
                    if (label != 0) At(texts_, label - 1).selected = selected;
                }
            } else if (seen && step.Stage > s) {
                // Steps are in protocol order, so once a higher stage follows the wanted one the
                // search can end.
                break;
            }
        }
    };
    // The old stage is cleared first, while selectedStage_ still names it.
    paint(selectedStage_, false);
    paint(stage, true);
    selectedStage_ = stage;
}

// Rows count from 1 here, unlike GraphStepRec::Row. A row outside the table gives 0, which
// ChangeSelectedStage takes as no selection.
std::int16_t ProtocolGraphModel::QueryStageNumber(std::int16_t row) const {
    if (row < 1 || row > static_cast<std::int32_t>(steps_.size())) return 0;
    return steps_[static_cast<std::size_t>(row - 1)].Stage;
}

void ProtocolGraphModel::ClearZoom() {
    zoomActive_ = zoomChanged_ = false;
    zoomX1_ = zoomY1_ = zoomX2_ = zoomY2_ = 0.0;
}

void ProtocolGraphModel::ClearScrollFlags() {
    scrolled_ = scrollMoved_ = false;
}

bool ProtocolGraphModel::QueryScrollBarNeeded() const {
    return xMax_ > 0.0 && !steps_.empty() && (scrolled_ || zoomActive_);
}

// Codes: 1 places the bar after a zoom, 2 handles a bar that was moved, 3 resets it, 4 pages
// forward, 5 shows or hides it. A graph without a bar ignores them all.
void ProtocolGraphModel::ManageScrollBar(std::int16_t code, bool visible) {
    if (scrollBar_ == nullptr) return;
    GraphScrollBar& bar = *scrollBar_;
    // The bar takes no position beyond its ends.
    const auto place = [&bar](std::int32_t position) { bar.Value = std::clamp(position, bar.Min, bar.Max); };
    switch (code) {
        case 1:
            zoomChanged_ = false;
            place(savedPosition_);
            break;
        case 2:
            scrolled_ = bar.Value != 0;
            // A value equal to the saved position came from the code placing the bar itself and
            // needs no redraw. Otherwise scrollMoved_ must be set before Recreate, which reads it
            // in SetGraphRanges.
            if (bar.Value != savedPosition_) {
                scrollMoved_ = true;
                savedPosition_ = bar.Value;
                Recreate(width_, height_);
            }
            break;
        case 3:
            savedMax_ = bar.Max;
            savedMin_ = bar.Min;
            savedPosition_ = 0;
            bar.Visible = false;
            bar.Value = 0;
            break;
        case 4:
            savedPosition_ = std::min(savedPosition_ + bar.LargeChange, bar.Max);
            place(savedPosition_);
            break;
        case 5:
            bar.Visible = visible;
            break;
        default:
            break;
    }
}

// Takes x1 and x2 in minutes. SetGraphRanges may move x2 to keep the zoom within its limits; the
// temperature range stays fixed whatever y1 and y2 are.
void ProtocolGraphModel::ZoomTo(double x1, double y1, double x2, double y2) {
    zoomX1_ = x1;
    zoomY1_ = y1;
    zoomX2_ = x2;
    zoomY2_ = y2;
    zoomActive_ = zoomChanged_ = true;
    Recreate(width_, height_);
}

// Returns to the full window but leaves the bar's position and scrolled_ alone, unlike
// UnZoomByClick, which resets both.
bool ProtocolGraphModel::UnZoomKeepingScroll() {
    if (!zoomActive_) return false;
    ClearZoom();
    Recreate(width_, height_);
    return true;
}

bool ProtocolGraphModel::UnZoomByClick() {
    if (!zoomActive_) return false;
    ClearZoom();
    ClearScrollFlags();
    ManageScrollBar(3);
    Recreate(width_, height_);
    return true;
}

void ProtocolGraphModel::QCCleanUp() {
    x_.resize(1);
    y_.resize(1);
    y2_.resize(1);
}

// Pages the bar on when steps were added and the last one ends in the final tenth of the old
// window or beyond it. With a window end of 10 minutes, a last step ending at 9.5 triggers it. The
// count comparison also ensures that steps_ is not empty before back() is called.
void ProtocolGraphModel::CheckPageForward() {
    if (xMax_ > 0.0 && previousStepCount_ < static_cast<std::int16_t>(steps_.size()) &&
        steps_.back().HoldEndSec / 60.0 > 0.9 * xMax_) {
        ManageScrollBar(4);
    }
}

}  // namespace charts
