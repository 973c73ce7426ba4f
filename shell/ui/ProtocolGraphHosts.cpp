/*
 * Puts the protocol graphs into the windows that have a place for them and repaints a graph when
 * its model changes. Place() builds a panel on the model from the graph set and notes it by
 * instance; the set's Changed callback then finds the panel through Panel().
 */
#include "ProtocolGraphHosts.h"

#include <QVBoxLayout>

namespace shell::ui {

using charts::GraphInstance;

namespace {
std::size_t IndexOf(GraphInstance instance) {
    // The value indexes panels_, so the instances must number 0 to 2.
    return static_cast<std::size_t>(instance);
}
}  // namespace

ProtocolGraphHosts::ProtocolGraphHosts(charts::ProtocolGraphSet& graphs) : graphs_(graphs) {
    graphs_.Changed = [this](GraphInstance instance) {
        if (charts::ProtocolGraphPanel* panel = Panel(instance)) panel->ModelChanged();
    };
}

ProtocolGraphHosts::~ProtocolGraphHosts() {
    // The callback captures this object, while the graph set belongs to the caller and may live
    // on.
    graphs_.Changed = nullptr;
}

bool ProtocolGraphHosts::Place(QWidget& window, const char* place, GraphInstance instance) {
    auto* host = window.findChild<QWidget*>(place);
    if (host == nullptr) return false;
    auto* layout = host->layout();
    if (layout == nullptr) {
        layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    charts::GraphScrollBar* bar = instance == GraphInstance::Library ? &graphs_.libraryScrollBar() : nullptr;
    auto* panel = new charts::ProtocolGraphPanel(
        graphs_.Model(instance), bar,
        [this, instance](int width, int height) { graphs_.SetHostSize(instance, width, height); }, host);
    // Run Prep's graph neither zooms nor has a menu.
    panel->Graph().SetInteractive(instance != GraphInstance::RunPrep);
    // The Workshop's graph shows the protocol as edited: its printout is kept apart
    // from the Library's of the same file.
    const bool editor = instance == GraphInstance::Editor;
    panel->Graph().printout = {[this, instance] { return graphs_.ProtocolName(instance); },
                               editor ? "Workshop Protocol Graph" : "Protocol Graph",
                               editor ? "PrintGraphEP" : "PrintGraphVP"};
    layout->addWidget(panel);
    // The host widget owns the panel; the QPointer turns null when the window deletes it, and
    // Changed then skips it.
    panels_[IndexOf(instance)] = panel;
    return true;
}

charts::ProtocolGraphPanel* ProtocolGraphHosts::Panel(GraphInstance instance) const {
    return panels_[IndexOf(instance)];
}

}  // namespace shell::ui
