#include "charts/protocol_graphs.h"

#include "protocol_fixture.h"

#include <gtest/gtest.h>

namespace charts {
namespace {

using testing::MakeProtocol;

TEST(ProtocolGraphSet, TheWorkshopAndLibraryGraphsDrawAtTheirViewsSizes) {
    protocol::ProtocolSession session;
    ProtocolGraphSet graphs(session, [](const std::string& text, std::int16_t) {
        return TextExtent{6.0 * static_cast<double>(text.size()), 10.0};
    });
    session.graphs = graphs;
    std::vector<GraphInstance> told;
    graphs.Changed = [&told](GraphInstance i) { told.push_back(i); };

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

}  // namespace
}  // namespace charts
