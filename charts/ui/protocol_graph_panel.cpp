/*
 * Stacks a graph view over an optional scroll bar and keeps bar, model and drawing in step. A
 * user's scroll is written to bar_, the model scrolls and the graph repaints; a model change or a
 * zoom travels the other way, through syncBar.
 */
#include "protocol_graph_panel.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace charts {

ProtocolGraphPanel::ProtocolGraphPanel(ProtocolGraphModel& model, GraphScrollBar* bar,
                                       std::function<void(int, int)> resized, QWidget* parent)
    : QWidget(parent),
      model_(model),
      bar_(bar),
      graph_(new ProtocolGraphView(model, std::move(resized), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(graph_, 1);
    graph_->ZoomChanged = [this] { syncBar(); };
    if (bar_ != nullptr) {
        scroll_ = new QScrollBar(Qt::Horizontal, this);
        scroll_->setObjectName("hsbThermal");
        column->addWidget(scroll_);
        connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
            if (syncing_.Active()) return;
            bar_->Value = value;
            model_.ScrollGraph();
            graph_->ModelChanged();
        });
    }
    syncBar();
}

void ProtocolGraphPanel::ModelChanged() {
    graph_->ModelChanged();
    syncBar();
}

void ProtocolGraphPanel::syncBar() {
    if (scroll_ == nullptr) return;
    // Held to the end of the function: setRange may clamp the old value and emit valueChanged
    // before setValue runs, and that passing value must not reach bar_.
    const auto hold = syncing_.Hold();
    scroll_->setRange(bar_->Min, bar_->Max);
    scroll_->setPageStep(bar_->LargeChange);
    scroll_->setSingleStep(bar_->SmallChange);
    scroll_->setValue(bar_->Value);
    scroll_->setVisible(bar_->Visible);
}

}  // namespace charts
