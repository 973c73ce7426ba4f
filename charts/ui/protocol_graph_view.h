// Draws a protocol profile graph model on a widget, a printer or an image.
#pragma once

#include "charts/protocol_graph.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QMenu;
class QPagedPaintDevice;
class QPrinter;
class QPainter;
class QRubberBand;

namespace charts {

// The fonts of the two text styles, and a measure of texts in them (pixels).
QFont GraphTextFont(std::int16_t kind);
TextExtent MeasureGraphText(const std::string& text, std::int16_t kind);

// Paints the model into `area`.
void RenderProtocolGraph(const ProtocolGraphModel& model, QPainter& painter, const QRect& area);

class ProtocolGraphView : public QWidget {
    Q_OBJECT
public:
    // `resized` is told the new client size, so the model can be drawn again.
    ProtocolGraphView(ProtocolGraphModel& model, std::function<void(int, int)> resized,
                      QWidget* parent = nullptr);
    ~ProtocolGraphView() override;

    // The Workshop and Library graphs zoom and have a popup menu; Run Prep's not.
    void SetInteractive(bool interactive) { interactive_ = interactive; }
    // What a printout of the graph says of itself.
    struct Printout {
        // The protocol shown: the page's title and the file proposed without a printer.
        std::function<std::string()> protocolName;
        std::string kind = "Protocol Graph";     // the printout's kind in the file proposed
        std::string procedure = "PrintGraphEP";  // names a failure to print
    };
    Printout printout;
    // Asked for a printer when "Print Graph" is chosen; nullptr prints nothing. At
    // first the default printer, or without one the PDF file the user names.
    std::function<std::unique_ptr<QPrinter>()> PrinterSetup;
    // The page's title: "Protocol Graph: " and the protocol's name (empty without one).
    std::string PrintTitle() const;
    // The popup menu: "&Copy Graph" and "&Print Graph".
    QMenu& ContextMenu() const { return *menu_; }
    // After the model changed.
    void ModelChanged() { update(); }
    // Told after the user zoomed or un-zoomed (the scroll bar may change with it).
    std::function<void()> ZoomChanged;

    // The graph as a picture of the widget's size.
    QImage GraphImage() const;
    // Copy: the picture to the clipboard.
    void CopyGraph() const;
    // Print: one page, the title over the graph; answers false when nothing could be
    // printed.
    bool PrintGraph(QPagedPaintDevice& device) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // World x (minutes) and y (degrees) of a pixel.
    QPointF ToWorld(const QPoint& p) const;
    void zoomChanged();

    ProtocolGraphModel& model_;
    std::function<void(int, int)> resized_;
    bool interactive_ = true;
    QMenu* menu_;
    QRubberBand* band_ = nullptr;
    QPoint bandOrigin_;
    bool zooming_ = false;
};

}  // namespace charts
