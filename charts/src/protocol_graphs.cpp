/*
 * Keeps the three protocol graphs, for the editor, the library and run preparation, and passes
 * each call to the right model. Each graph has a stored host size, which its display and refresh
 * calls hand on with the document. The well-factor setting comes from the session for the editor
 * and library. After a model has been updated, the Changed callback tells the owner to look at it
 * again.
 */
#include "charts/protocol_graphs.h"

#include "common/debug_trace.h"
#include "protocol/data_collection.h"

namespace charts {

namespace {
// Panes of the well-factor test.
constexpr std::int16_t kLibraryPane = 1;
constexpr std::int16_t kWorkshopPane = 6;

// With a maximum of 1000, a page step moves a tenth of that and a small step a hundredth.
GraphScrollBar ThermalScrollBar() {
    GraphScrollBar bar;
    bar.Max = 1000;
    bar.LargeChange = 100;
    bar.SmallChange = 10;
    return bar;
}
}  // namespace

// The editor and library models keep pointers to bars that are members of this object, so the bars
// must stay at the same address while the models use them. Run preparation gets no bar here, and
// its scroll handling therefore does nothing.
ProtocolGraphSet::ProtocolGraphSet(protocol::ProtocolSession& session, const TextMeasure& measure)
    : session_(session),
      editor_(GraphInstance::Editor, measure),
      library_(GraphInstance::Library, measure),
      runPrep_(GraphInstance::RunPrep, measure),
      editorBar_(ThermalScrollBar()),
      libraryBar_(ThermalScrollBar()) {
    editor_.SetScrollBar(&editorBar_);
    library_.SetScrollBar(&libraryBar_);
}

ProtocolGraphModel& ProtocolGraphSet::Model(GraphInstance instance) {
    switch (instance) {
        case GraphInstance::Editor:
            return editor_;
        case GraphInstance::Library:
            return library_;
        case GraphInstance::RunPrep:
            break;
    }
    // Run preparation leaves the switch and ends here, which also gives a value outside the
    // enumeration a valid model.
    return runPrep_;
}

std::string ProtocolGraphSet::ProtocolName(GraphInstance instance) const {
    switch (instance) {
        case GraphInstance::Editor:
            return session_.workshop.txtEditTOPcolName;
        case GraphInstance::Library:
            return session_.library.txtViewTOPcolName.text;
        case GraphInstance::RunPrep:
            break;
    }
    return session_.runPrep.txtRPPcolFilename;
}

ProtocolGraphSet::Host& ProtocolGraphSet::host(GraphInstance instance) {
    // The enumeration value is the index, so hosts_ needs an entry for each graph.
    return hosts_[static_cast<std::size_t>(instance)];
}

// The callback is optional; without one the models still update.
void ProtocolGraphSet::changed(GraphInstance instance) {
    if (Changed) Changed(instance);
}

void ProtocolGraphSet::DisplayProtocolGraphEP(const protocol::TODocRec& doc) {
    editor_.DisplayProtocolGraph(doc, host(GraphInstance::Editor).width, host(GraphInstance::Editor).height,
                                 protocol::modTOPcolUtils::IsTMOWellFactor(session_, kWorkshopPane));
    changed(GraphInstance::Editor);
}

void ProtocolGraphSet::DisplayProtocolGraphVP(const protocol::TODocRec& doc) {
    library_.DisplayProtocolGraph(doc, host(GraphInstance::Library).width,
                                  host(GraphInstance::Library).height,
                                  protocol::modTOPcolUtils::IsTMOWellFactor(session_, kLibraryPane));
    changed(GraphInstance::Library);
}

// Unlike DisplayProtocolGraphEP, this keeps zoom and scroll, so it suits a protocol changed while
// it is on view.
void ProtocolGraphSet::RefreshProtocolGraphEP(const protocol::TODocRec& doc) {
    editor_.RefreshProtocolGraph(doc, host(GraphInstance::Editor).width, host(GraphInstance::Editor).height,
                                 protocol::modTOPcolUtils::IsTMOWellFactor(session_, kWorkshopPane));
    changed(GraphInstance::Editor);
}

void ProtocolGraphSet::ChangeSelectedStageEP(std::int16_t stage) {
    editor_.ChangeSelectedStage(stage);
    changed(GraphInstance::Editor);
}

void ProtocolGraphSet::ChangeSelectedStageVP(std::int16_t stage) {
    library_.ChangeSelectedStage(stage);
    changed(GraphInstance::Library);
}

// Marker rule B keys on the run's protocol usage (end point, persistent well factors).
void ProtocolGraphSet::DisplayProtocolGraphRP(const protocol::TODocRec& doc) {
    // The well factor is passed as false because MarkerCode does not read it for run preparation.
    runPrep_.DisplayProtocolGraph(doc, host(GraphInstance::RunPrep).width,
                                  host(GraphInstance::RunPrep).height, false);
    changed(GraphInstance::RunPrep);
}

void ProtocolGraphSet::QCCleanUp() {
    editor_.QCCleanUp();
    library_.QCCleanUp();
    common::DebugTrace("modQCPlotMngrUtil:QCCleanUp: About to call WGCleanup.");
    common::DebugTrace("modQCPlotMngrUtil:QCleanUp: About to hide frmQCPlotMngrTDL.");
}

void ProtocolGraphSet::SetHostSize(GraphInstance instance, std::int32_t width, std::int32_t height) {
    ProtocolGraphModel& model = Model(instance);
    Host& size = host(instance);
    // An unchanged size returns early and avoids a needless layout and callback.
    if (size.width == width && size.height == height) return;
    // Stored even when there is no graph yet, so that the next display call uses the new size.
    size = {width, height};
    if (model.HasGraph()) {
        model.Recreate(width, height);
        changed(instance);
    }
}

}  // namespace charts
