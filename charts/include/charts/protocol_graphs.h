// The Workshop and Library profile graphs behind the protocol code's graph
// role: one model each, drawn at the size their views report.
#pragma once

#include "charts/protocol_graph.h"
#include "protocol/pcol_session.h"

#include <functional>

namespace charts {

class ProtocolGraphSet final : public protocol::ProtocolGraphs {
public:
    ProtocolGraphSet(protocol::ProtocolSession& session, const TextMeasure& measure);

    void DisplayProtocolGraphEP(const protocol::TODocRec& doc) override;
    void DisplayProtocolGraphVP(const protocol::TODocRec& doc) override;
    void RefreshProtocolGraphEP(const protocol::TODocRec& doc) override;
    void ChangeSelectedStageEP(std::int16_t stage) override;
    void ChangeSelectedStageVP(std::int16_t stage) override;

    ProtocolGraphModel& editor() { return editor_; }
    ProtocolGraphModel& library() { return library_; }

    // A view reports the client size of its graph window; the drawing follows.
    void SetHostSize(GraphInstance instance, std::int32_t width, std::int32_t height);
    // Told which graph changed.
    std::function<void(GraphInstance)> Changed;

private:
    struct Host {
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    void changed(GraphInstance instance);

    protocol::ProtocolSession& session_;
    ProtocolGraphModel editor_;
    ProtocolGraphModel library_;
    Host editorHost_, libraryHost_;
};

}  // namespace charts
