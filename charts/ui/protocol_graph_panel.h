// A protocol profile graph in its window: the graph and, for the Library's, the
// horizontal scroll bar the graph shows when it is zoomed or scrolled.
#pragma once

#include "platform/echo_guard.h"
#include "protocol_graph_view.h"

#include <QWidget>

#include <functional>

class QScrollBar;

namespace charts {

class ProtocolGraphPanel : public QWidget {
    Q_OBJECT
public:
    // `bar` is the scroll bar the model works (nullptr: none); `resized` is told
    // the graph's client size.
    ProtocolGraphPanel(ProtocolGraphModel& model, GraphScrollBar* bar, std::function<void(int, int)> resized,
                       QWidget* parent = nullptr);

    ProtocolGraphView& Graph() const { return *graph_; }
    QScrollBar* ScrollBar() const { return scroll_; }
    // After the model changed: the graph repainted, the bar as the model left it.
    void ModelChanged();

private:
    void syncBar();

    ProtocolGraphModel& model_;
    GraphScrollBar* bar_;
    ProtocolGraphView* graph_;
    QScrollBar* scroll_ = nullptr;
    platform::EchoGuard syncing_;
};

}  // namespace charts
