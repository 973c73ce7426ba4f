#include "charts/protocol_graphs.h"

#include "common/debug_trace.h"
#include "protocol_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace charts {
namespace {

using testing::MakeProtocol;

// The graphs bound to a session, measuring 6 pixels a character, and the graphs
// they said changed.
class ProtocolGraphSetTest : public ::testing::Test {
protected:
    ProtocolGraphSetTest() {
        session.graphs = graphs;
        graphs.Changed = [this](GraphInstance i) { told.push_back(i); };
    }

    protocol::ProtocolSession session;
    ProtocolGraphSet graphs{session, [](const std::string& text, std::int16_t) {
                                return TextExtent{6.0 * static_cast<double>(text.size()), 10.0};
                            }};
    std::vector<GraphInstance> told;
};

TEST_F(ProtocolGraphSetTest, TheWorkshopAndLibraryGraphsDrawAtTheirViewsSizes) {
    session.ep = MakeProtocol({{.cycle = 1, .flags = 1}, {.cycle = 2, .flags = 1}});
    session.ep.FilePath = "/home/lab/dynamicwf.tmo";
    session.vp = session.ep;
    session.vp.FilePath = "/home/lab/pcr.tmo";
    // Drawn before a view reported its size: the graph exists, without labels.
    session.graphs->DisplayProtocolGraphEP(session.ep);
    EXPECT_TRUE(graphs.editor().HasGraph());
    EXPECT_TRUE(graphs.editor().Texts().empty());
    graphs.SetHostSize(GraphInstance::Editor, 600, 300);
    EXPECT_FALSE(graphs.editor().Texts().empty());
    session.graphs->DisplayProtocolGraphVP(session.vp);
    graphs.SetHostSize(GraphInstance::Library, 600, 300);
    // The Workshop's file is a well-factor protocol; the Library's is not.
    EXPECT_EQ(graphs.editor().Markers().front().code, kMarkerCollect);
    EXPECT_EQ(graphs.library().Markers().front().code, kMarkerRealTime);

    EXPECT_EQ(protocol::QueryStageNumberEP(session.ep, 2), 2);
    EXPECT_EQ(protocol::QueryStageNumberVP(session.vp, 3), 0);
    session.graphs->ChangeSelectedStageVP(1);
    EXPECT_EQ(graphs.library().SelectedStage(), 1);
    EXPECT_EQ(graphs.editor().SelectedStage(), 0);
    EXPECT_EQ(told, (std::vector<GraphInstance>{GraphInstance::Editor, GraphInstance::Editor,
                                                GraphInstance::Library, GraphInstance::Library,
                                                GraphInstance::Library}));
}

// The run's protocol goes to a graph of its own (marker rule B), never into the
// Library's; the Workshop's and the Library's work their scroll bars.
TEST_F(ProtocolGraphSetTest, TheRunPrepGraphIsItsOwnAndMarksByTheRunsProtocolUsage) {
    for (GraphInstance i : {GraphInstance::Editor, GraphInstance::Library, GraphInstance::RunPrep})
        graphs.SetHostSize(i, 600, 300);

    protocol::TODocRec endPoint = MakeProtocol({{.cycle = 1, .flags = 1}, {.cycle = 2, .flags = 1}});
    endPoint.Header.ProtocolUsage = 2;
    endPoint.FilePath = "/home/lab/EndPointAnalysis.tmo";
    session.vp = MakeProtocol({{.cycle = 1}});
    session.vp.FilePath = "/home/lab/hold.tmo";
    session.graphs->DisplayProtocolGraphVP(session.vp);
    session.graphs->DisplayProtocolGraphRP(endPoint);
    EXPECT_EQ(told, (std::vector<GraphInstance>{GraphInstance::Library, GraphInstance::RunPrep}));
    ASSERT_FALSE(graphs.runPrep().Markers().empty());
    EXPECT_EQ(graphs.runPrep().Markers().front().code, kMarkerCollect);
    EXPECT_TRUE(graphs.library().Markers().empty());
    EXPECT_EQ(graphs.library().Steps().size(), 1u);
    // The same protocol in the Library is not a well-factor file: yellow markers.
    session.vp = endPoint;
    session.graphs->DisplayProtocolGraphVP(session.vp);
    EXPECT_EQ(graphs.library().Markers().front().code, kMarkerRealTime);

    // A zoom shows the Library's bar; the Workshop's stays hidden.
    graphs.library().ZoomTo(0.0, 0.0, graphs.library().XMax() / 4.0, 100.0);
    EXPECT_TRUE(graphs.libraryScrollBar().Visible);
    EXPECT_EQ(graphs.libraryScrollBar().Max, 1000);
    session.ep = endPoint;
    session.graphs->DisplayProtocolGraphEP(session.ep);
    graphs.editor().ZoomTo(0.0, 0.0, graphs.editor().XMax() / 4.0, 100.0);
    EXPECT_FALSE(graphs.editorScrollBar().Visible);

    // The clean-up at program end shrinks the Workshop's and the Library's points
    // and tells the debugger's trace.
    std::vector<std::string> trace;
    const common::DebugTraceHook previous =
        common::SetDebugTraceHook([&trace](const std::string& line) { trace.push_back(line); });
    graphs.QCCleanUp();
    common::SetDebugTraceHook(previous);
    EXPECT_EQ(graphs.editor().X().size(), 1u);
    EXPECT_EQ(graphs.library().X().size(), 1u);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"modQCPlotMngrUtil:QCCleanUp: About to call WGCleanup.",
                                        "modQCPlotMngrUtil:QCleanUp: About to hide frmQCPlotMngrTDL."}));
}

}  // namespace
}  // namespace charts
