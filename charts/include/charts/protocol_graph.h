// The protocol profile graph as data: the profile points of a thermal protocol,
// its stage and step tables, the time window, and the boxes, labels and camera
// markers in normalised graph coordinates (0 to 1, y upward). A renderer draws
// what the model holds; the model never draws.
#pragma once

#include "platform/vbcolor.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace charts {

struct CameraBitmapInfoRec {
    std::string FileName;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Camera marker codes.
inline constexpr std::int16_t kMarkerRealTime = 101;  // yellow
inline constexpr std::int16_t kMarkerCollect = 102;   // black and white
inline constexpr std::int16_t kMarkerMelt = 103;      // green

// Text styles: 1 stage labels, 2 step labels.
inline constexpr std::int16_t kStageText = 1;
inline constexpr std::int16_t kStepText = 2;

namespace modQCPlotMngrUtil {
// Ramp time of a row (from 0) in seconds.
double GetStepRampTimeSec(std::int16_t row, const protocol::TODocRec& doc);
// Codes 101 to 103; any other code leaves the record as it was. Always 0.
std::int32_t GetCameraBitmapInfo(std::int16_t code, CameraBitmapInfoRec& info);
platform::VbColor GetStageHighlightColor(std::int16_t kind, bool selected);
// Colour and the three text parameters of a text style; other kinds leave them.
void GetTextAttributes(std::int16_t kind, std::int32_t& colour, std::int32_t& a, std::int32_t& b,
                       std::int32_t& c, bool selected);
}  // namespace modQCPlotMngrUtil

struct GraphStepRec {
    std::int16_t Stage = 0;
    std::int16_t Step = 0;
    std::int16_t Row = 0;
    std::int16_t SetpointLabel = 0;  // 1-based text item, 0 none
    std::int16_t HoldLabel = 0;
    std::int16_t Marker = 0;  // 1-based marker item, 0 none
    double StartSec = 0.0;
    double RampEndSec = 0.0;
    double HoldEndSec = 0.0;
    bool InfiniteHold = false;
    double Setpoint = 0.0;
    double TempIncrement = 0.0;
    std::int16_t TimeIncrement = 0;
    std::int16_t Flags = 0;
    std::int16_t CollectionFrequency = 0;
};

struct GraphStageRec {
    std::int16_t Stage = 0;
    std::int16_t Label = 0;  // 1-based text item, 0 none
    std::int16_t Box = 0;    // 1-based box item, 0 none
    std::int16_t Repeats = 0;
    double StartSec = 0.0;
    double EndSec = 0.0;
};

// Alignments of a text: centred on x, or ending at x.
inline constexpr std::int16_t kAlignCentre = 6;
inline constexpr std::int16_t kAlignEnd = 2;

struct GraphText {
    std::string text;  // code page 1252
    double x = 0.0, y = 0.0;
    std::int16_t alignment = kAlignCentre;
    std::int16_t kind = kStepText;
    bool selected = false;
};

struct GraphBox {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    platform::VbColor fill = 0;
};

struct GraphMarker {
    std::int16_t code = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// Size of a text in a text style, in pixels.
struct TextExtent {
    double width = 0.0;
    double height = 0.0;
};
using TextMeasure = std::function<TextExtent(const std::string& text, std::int16_t kind)>;

// A horizontal scroll bar as the graph uses it.
struct GraphScrollBar {
    std::int32_t Max = 0;
    std::int32_t Min = 0;
    std::int32_t LargeChange = 0;
    std::int32_t SmallChange = 0;
    std::int32_t Value = 0;
    bool Visible = false;
};

// The three graphs differ in a few rules.
enum class GraphInstance { Editor, Library, RunPrep };

class ProtocolGraphModel {
public:
    ProtocolGraphModel(GraphInstance instance, TextMeasure measure);

    // Draws the protocol from scratch on a graph window of the given client size
    // (pixels); answers whether a graph exists. `wellFactor`: the protocol is a
    // well-factor protocol (marker rule A).
    bool DisplayProtocolGraph(const protocol::TODocRec& doc, std::int32_t width, std::int32_t height,
                              bool wellFactor);
    // After an edit: keeps zoom and scroll, and pages forward to new steps.
    bool RefreshProtocolGraph(const protocol::TODocRec& doc, std::int32_t width, std::int32_t height,
                              bool wellFactor);
    // Builds the drawing again from the tables (a resize, a scroll or a zoom).
    void Recreate(std::int32_t width, std::int32_t height);
    // Removes the drawing; the tables stay.
    void Close();
    bool HasGraph() const { return graph_; }

    // Profile.
    const std::vector<double>& X() const { return x_; }
    const std::vector<double>& Y() const { return y_; }
    const std::vector<double>& Y2() const { return y2_; }
    std::int16_t PointCount() const { return pointCount_; }
    const std::vector<GraphStageRec>& Stages() const { return stages_; }
    const std::vector<GraphStepRec>& Steps() const { return steps_; }
    double XMin() const { return xMin_; }
    double XMax() const { return xMax_; }
    double YMin() const { return yMin_; }
    double YMax() const { return yMax_; }

    // Label band (normalised heights).
    double StepLabelRow() const { return stepLabelRow_; }
    double MarkerRowBottom() const { return markerRowBottom_; }
    double PlotBottom() const { return plotBottom_; }
    double MarkerWidth() const { return markerWidth_; }
    // The plot area spans the whole width and this height up to the top.
    double PlotAreaBottom() const { return plotBottom_ > 0.0 ? plotBottom_ : 0.2; }

    // Drawn items; objects of the tables point into these (1-based).
    const std::vector<GraphText>& Texts() const { return texts_; }
    const std::vector<GraphBox>& Boxes() const { return boxes_; }
    const std::vector<GraphMarker>& Markers() const { return markers_; }

    // Normalised x of a time in minutes; 0 when the window has no width.
    double NormX(double minutes) const;

    std::int16_t SelectedStage() const { return selectedStage_; }
    // Highlights one stage (0: none): its box and its steps' labels.
    void ChangeSelectedStage(std::int16_t stage);
    // The stage of a protocol row (from 1); 0 outside the step table.
    std::int16_t QueryStageNumber(std::int16_t row) const;

    GraphInstance instance() const { return instance_; }
    std::int16_t ProtocolUsage = 0;  // Run Prep marker rule

    // The scroll bar the graph works (not owned; nullptr: none).
    void SetScrollBar(GraphScrollBar* bar) { scrollBar_ = bar; }
    // Scroll-bar codes: 1 position from the zoom, 2 the bar moved, 3 reset and
    // hide, 4 page forward, 5 visibility.
    void ManageScrollBar(std::int16_t code, bool visible = false);
    bool QueryScrollBarNeeded() const;
    bool ZoomActive() const { return zoomActive_; }
    // A Control + drag ended on this world rectangle (minutes, degrees).
    void ZoomTo(double x1, double y1, double x2, double y2);
    // Escape or "R": back to the whole protocol, keeping the scroll position.
    // False (nothing done) when not zoomed.
    bool UnZoomKeepingScroll();
    // A plain left click: back to the whole protocol at position 0, bar hidden.
    bool UnZoomByClick();
    // The bar's change event.
    void ScrollGraph() { ManageScrollBar(2); }
    // At program end: the point lists shrink to one element.
    void QCCleanUp();

private:
    void SetGraphRanges(std::int16_t code);
    void ClearZoom();
    void ClearScrollFlags();
    void CheckPageForward();

    // Scroll and zoom state.
    GraphScrollBar* scrollBar_ = nullptr;
    std::int32_t savedMax_ = 0, savedMin_ = 0, savedPosition_ = 0;
    bool scrolled_ = false, scrollMoved_ = false;
    bool zoomActive_ = false, zoomChanged_ = false;
    double zoomX1_ = 0.0, zoomY1_ = 0.0, zoomX2_ = 0.0, zoomY2_ = 0.0;
    std::int16_t previousStepCount_ = 0;
    std::int16_t selectedStage_ = 0;
    std::int32_t width_ = 0, height_ = 0;

    void BuildProfilePoints(const protocol::TODocRec& doc);
    void ResetProfilePoints();
    void BuildStageTable(const protocol::TODocRec& doc);
    void BuildStepTable(const protocol::TODocRec& doc);
    void RemoveLabelObjects();
    void CreateGraph();
    void InitLabelMetrics();
    void AddStageBoxes();
    void AddStepLabels();
    std::int16_t MarkerCode(std::int16_t flags) const;
    // A text's size as a part of the graph window.
    TextExtent Measure(const std::string& text, std::int16_t kind) const;
    bool Drawable() const;

    GraphInstance instance_;
    TextMeasure measure_;
    bool displaying_ = false;
    bool graph_ = false;
    bool wellFactor_ = false;

    std::vector<double> x_{0.0}, y_{0.0}, y2_{0.0};
    std::int16_t pointCount_ = 0;
    std::vector<GraphStageRec> stages_;
    std::vector<GraphStepRec> steps_;
    double xMin_ = 0.0, xMax_ = 0.0, yMin_ = 0.0, yMax_ = 0.0;
    double stepLabelRow_ = 0.0, markerRowBottom_ = 0.0, plotBottom_ = 0.0;
    double markerWidth_ = 0.0, markerHeight_ = 0.0;
    std::vector<GraphText> texts_;
    std::vector<GraphBox> boxes_;
    std::vector<GraphMarker> markers_;
};

}  // namespace charts
