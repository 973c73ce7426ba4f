// The Workshop, Library and Run Prep profile graphs behind the protocol code's
// graph role: one model each, drawn at the size their views report. The
// Workshop's and the Library's graphs work a scroll bar each (the Workshop's
// stays hidden); the Run Prep graph has none.
#pragma once

#include "charts/protocol_graph.h"
#include "protocol/pcol_session.h"

#include <array>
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
    void DisplayProtocolGraphRP(const protocol::TODocRec& doc) override;

    ProtocolGraphModel& editor() { return editor_; }
    ProtocolGraphModel& library() { return library_; }
    ProtocolGraphModel& runPrep() { return runPrep_; }
    ProtocolGraphModel& Model(GraphInstance instance);
    // The file name of the protocol a graph shows (the Workshop's or the Library's).
    std::string ProtocolName(GraphInstance instance) const;
    // hsbThermal of the Workshop and of the Library (maximum 1000, steps 100 and 10).
    GraphScrollBar& editorScrollBar() { return editorBar_; }
    GraphScrollBar& libraryScrollBar() { return libraryBar_; }

    // When the main window unloads: the Workshop's graph, then the Library's.
    void QCCleanUp();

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
    Host& host(GraphInstance instance);

    ProtocolGraphModel editor_;
    ProtocolGraphModel library_;
    ProtocolGraphModel runPrep_;
    std::array<Host, 3> hosts_{};  // by GraphInstance
    GraphScrollBar editorBar_, libraryBar_;
};

}  // namespace charts
