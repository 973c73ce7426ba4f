#include "charts/protocol_graphs.h"

#include "protocol/data_collection.h"

namespace charts {

namespace {
// Panes of the well-factor test.
constexpr std::int16_t kLibraryPane = 1;
constexpr std::int16_t kWorkshopPane = 6;
}  // namespace

ProtocolGraphSet::ProtocolGraphSet(protocol::ProtocolSession& session, const TextMeasure& measure)
    : session_(session), editor_(GraphInstance::Editor, measure), library_(GraphInstance::Library, measure) {}

void ProtocolGraphSet::changed(GraphInstance instance) {
    if (Changed) Changed(instance);
}

void ProtocolGraphSet::DisplayProtocolGraphEP(const protocol::TODocRec& doc) {
    editor_.DisplayProtocolGraph(doc, editorHost_.width, editorHost_.height,
                                 protocol::modTOPcolUtils::IsTMOWellFactor(session_, kWorkshopPane));
    changed(GraphInstance::Editor);
}

void ProtocolGraphSet::DisplayProtocolGraphVP(const protocol::TODocRec& doc) {
    library_.DisplayProtocolGraph(doc, libraryHost_.width, libraryHost_.height,
                                  protocol::modTOPcolUtils::IsTMOWellFactor(session_, kLibraryPane));
    changed(GraphInstance::Library);
}

void ProtocolGraphSet::RefreshProtocolGraphEP(const protocol::TODocRec& doc) {
    editor_.RefreshProtocolGraph(doc, editorHost_.width, editorHost_.height,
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

void ProtocolGraphSet::SetHostSize(GraphInstance instance, std::int32_t width, std::int32_t height) {
    ProtocolGraphModel& model = instance == GraphInstance::Library ? library_ : editor_;
    Host& host = instance == GraphInstance::Library ? libraryHost_ : editorHost_;
    if (host.width == width && host.height == height) return;
    host = {width, height};
    if (model.HasGraph()) {
        model.Recreate(width, height);
        changed(instance);
    }
}

}  // namespace charts
