// The protocol profile graphs in the running program: the Library's View
// Protocol tab and the Workshop's Edit Protocol tab draw the protocol they show.
#include "ShellProgram.h"

#include "frmButtonsView.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/pcol_workshop.h"
#include "protocol/run_load.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using charts::GraphInstance;
using shell::NavModule;
using shell::ui::ShellProgram;

class ProtocolGraphsViewTest : public testing::Test {
protected:
    ProtocolGraphsViewTest() : program(clock, &search) {
        platform::SetUi(&ui.ui);
        program.SetOnEndProgram([] {});
    }
    ~ProtocolGraphsViewTest() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The graph of `instance` drawn in the window `name`, saved as `shot`.
    void ExpectDrawn(GraphInstance instance, const char* name, const char* shot) {
        charts::ProtocolGraphPanel* panel = program.ProtocolGraphViews().Panel(instance);
        ASSERT_NE(panel, nullptr);
        auto* window = program.MainView().ClientArea()->findChild<QMdiSubWindow*>(name);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isAncestorOf(panel));
        ASSERT_TRUE(panel->isVisible()) << name;
        // The view told the model its size: the graph has its labels.
        const charts::ProtocolGraphModel& model = program.ProtocolGraphs().Model(instance);
        EXPECT_TRUE(model.HasGraph());
        EXPECT_EQ(model.Steps().size(), 3u);
        EXPECT_FALSE(model.Texts().empty());
        QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
        EXPECT_TRUE(window->grab().save(QString(PARVEX_BINARY_DIR "/artifacts/") + shot));
    }

    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    ShellProgram program;
};

TEST_F(ProtocolGraphsViewTest, TheLibraryAndTheWorkshopDrawTheProtocolTheyShow) {
    ASSERT_TRUE(program.RunStartUp());
    EXPECT_FALSE(program.App().Protocols().graphs.IsNull());
    protocol::ProtocolSession& session = program.App().Protocols();
    const std::string path =
        platform::paths::Join(platform::paths::UserFolder(), protocol::kPersistentWFProtocolFile);

    ASSERT_EQ(protocol::modTOPcolUtils::LoadLibraryVP(session, path, protocol::kPersistentWFProtocolFile,
                                                      false, ""),
              0);
    ExpectDrawn(GraphInstance::Library, "frmLibrary", "library_protocol_graph.png");
    // The Library's graph has a scroll bar, shown once the user zooms.
    ASSERT_NE(program.ProtocolGraphViews().Panel(GraphInstance::Library)->ScrollBar(), nullptr);

    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Workshop), Qt::LeftButton);
    ASSERT_EQ(protocol::modTOPcolUtils::LoadAndDisplayVPInWorkshop(session), 0);
    ExpectDrawn(GraphInstance::Editor, "frmEdit", "workshop_protocol_graph.png");
    EXPECT_EQ(program.ProtocolGraphViews().Panel(GraphInstance::Editor)->ScrollBar(), nullptr);
}

}  // namespace
