// The protocol profile graphs in their windows: the Workshop's Edit Protocol
// and Run Prep tabs and the Library's View Protocol tab each have a place for a
// graph by name; the graphs are repainted when their models change and cleaned
// up when the main window unloads.
#pragma once

#include "ShellServices.h"
#include "charts/protocol_graphs.h"
#include "protocol_graph_panel.h"

#include <QPointer>
#include <QWidget>

#include <array>

namespace shell::ui {

class ProtocolGraphHosts final : public ChartCleanUp {
public:
    explicit ProtocolGraphHosts(charts::ProtocolGraphSet& graphs);
    ~ProtocolGraphHosts() override;
    ProtocolGraphHosts(const ProtocolGraphHosts&) = delete;
    ProtocolGraphHosts& operator=(const ProtocolGraphHosts&) = delete;

    // Puts the graph of `instance` into the child of `window` named `place`;
    // false when the window has no such place.
    bool Place(QWidget& window, const char* place, charts::GraphInstance instance);
    charts::ProtocolGraphPanel* Panel(charts::GraphInstance instance) const;

    void QCCleanUp() override { graphs_.QCCleanUp(); }

private:
    charts::ProtocolGraphSet& graphs_;
    std::array<QPointer<charts::ProtocolGraphPanel>, 3> panels_;
};

}  // namespace shell::ui
