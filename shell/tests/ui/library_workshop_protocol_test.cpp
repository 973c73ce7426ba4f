// The Library and the Workshop over one protocol, in the assembled program started
// from a new program folder and used through its widgets: a protocol saved in the
// Workshop under a new name is the one the Library then names, lists and acts on;
// a custom protocol made from the Library starts without the description of the
// protocol shown before; and the trace lines of start-up and shut-down reach the
// debugger's trace hook.
#include "ShellProgram.h"

#include "program_home.h"

#include "common/debug_trace.h"
#include "frmLibraryView.h"
#include "library/frmLibrary.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/data_collection.h"
#include "protocol/pcol_session.h"
#include "protocol/to_buffer_mngr.h"
#include "workshop/frmEdit.h"

#include "tree_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::NavModule;
using shell::testing::FreshProgramFolder;
using shell::ui::ShellProgram;

// The debugger's trace lines of the test's program, from before its start.
class TraceLines {
public:
    TraceLines() {
        // The hook captures this object's address, so the object must stay where it was built;
        // that is why copying is deleted. The hook found here is kept and put back by the
        // destructor.
        previous_ = common::SetDebugTraceHook([this](const std::string& line) { lines.push_back(line); });
    }
    ~TraceLines() { common::SetDebugTraceHook(previous_); }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;
    bool Holds(const std::string& line) const {
        // Matches a whole line, not a part of one.
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<std::string> lines;

private:
    common::DebugTraceHook previous_;
};

// Starts the program anew for each test and drives it with clicks and keys on its widgets. The
// lookup helpers give null for a missing widget, so a test asserts the pointer before using it.
class LibraryWorkshopProtocolTest : public testing::Test {
protected:
    LibraryWorkshopProtocolTest() : program(clock, &search) {
        platform::SetUi(&ui.ui);
        program.SetOnEndProgram([] {});
    }
    ~LibraryWorkshopProtocolTest() override {
        // Objects given to deleteLater wait for an event loop that may not run again. This deletes
        // them now, while the program member still exists, since members are destroyed after this
        // body.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void SetUp() override {
        // The folder is prepared in a constructor, where a fatal assertion cannot be used, so its
        // status is checked here before the program starts.
        ASSERT_EQ(home.status, 0);
        ASSERT_TRUE(program.Start());
        QTest::keyClick(program.LogOnView(), Qt::Key_A);
        ASSERT_TRUE(program.MainView().isVisible());
        // Drops what start-up reported. SaveThroughTheDialog counts any recorded line or box as a
        // failure, so messages left here would fail a good save.
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
    }

    QMdiSubWindow* Window(const char* name) {
        return program.MainView().ClientArea()->findChild<QMdiSubWindow*>(name);
    }
    template <class T>
    T* In(const char* window, const char* name) {
        QMdiSubWindow* w = Window(window);
        // Null both when the window is missing and when it has no such child of type T.
        return w ? w->findChild<T*>(name) : nullptr;
    }
    void Navigate(NavModule module) {
        QTest::mouseClick(program.NavigationBarView().Picture(module), Qt::LeftButton);
    }
    library::ui::frmLibraryView* LibraryView() {
        return program.MainView().findChild<library::ui::frmLibraryView*>();
    }
    QString Banner(const char* name) {
        library::ui::frmLibraryView* view = LibraryView();
        QLabel* label = view ? view->Banner(name) : nullptr;
        // A missing banner gives a text that names it, so a comparison fails with a readable
        // message instead of a null access.
        return label ? label->text() : QString("<no banner %1>").arg(name);
    }
    QString HighlightedProtocol() {
        QListView* files = LibraryView()->FileList(library::frmLibrary::kTabProtocol);
        // With no current entry the index is invalid and the result is an empty string.
        return files->currentIndex().data().toString();
    }
    static void Type(QLineEdit* edit, const QString& text) {
        // A fatal failure here leaves Type but not the calling test, which goes on to its next
        // line.
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // With the old text selected, the first key replaces it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Save Protocol in the Workshop, answered in the Save As dialog with its own name.
    void SaveThroughTheDialog() {
        auto* save = In<QLabel>("frmEdit", "picEPSave");
        ASSERT_NE(save, nullptr);
        bool acted = false;
        // The click on Save does not return while the modal dialog is open. The timer must
        // therefore be started before the click; it fires inside the dialog's event loop and
        // presses the dialog's own Save button.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                // Stopped before the click, so that events handled during it cannot press the
                // button a second time.
                poll.stop();
                acted = true;
                QTest::mouseClick(dialog->findChild<QPushButton*>("picSave"), Qt::LeftButton);
            }
        });
        poll.start(10);
        QTest::mouseClick(save, Qt::LeftButton);
        // Ends the polling also when no dialog came up.
        poll.stop();
        // Reports messages recorded since SetUp cleared them, not just those of the save, and puts
        // their text in the test output.
        for (const auto& line : ui.ui.barLines) ADD_FAILURE() << line.text;
        for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
        ASSERT_TRUE(acted) << "no Save As dialog";
    }

    // The order of these members matters. The trace hook and the program folder must be in place
    // before the program is constructed, and as members are destroyed in reverse, the program goes
    // first, while the hook, folder, clock and search it was given still exist.
    TraceLines trace;
    FreshProgramFolder home;
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    ShellProgram program;
};

TEST_F(LibraryWorkshopProtocolTest, AProtocolSavedUnderANewNameIsTheOneTheLibraryNamesAndLists) {
    protocol::ProtocolSession& session = program.App().Workshop().Session();
    Navigate(NavModule::Library);
    ASSERT_EQ(Banner("lblViewTOPcolName"), "2Step.tmo");
    ASSERT_EQ(HighlightedProtocol(), "2Step.tmo");

    Navigate(NavModule::Workshop);
    Type(In<QLineEdit>("frmEdit", "txtEditTOPcolName"), "Mine");
    // The typed name has no extension: "Mine" becomes "Mine.tmo" once Return commits the field.
    ASSERT_EQ(session.workshop.txtEditTOPcolName, "Mine.tmo");
    SaveThroughTheDialog();
    const std::string saved = platform::paths::Join(platform::paths::UserFolder(), "Mine.tmo");
    ASSERT_TRUE(platform::files::Exists(saved));

    Navigate(NavModule::Library);
    ASSERT_TRUE(program.Module("frmLibrary")->IsVisible());
    EXPECT_EQ(Banner("lblViewTOPcolName"), "Mine.tmo");
    EXPECT_EQ(Banner("lblViewPSTOPFileName"), "Mine.tmo");
    EXPECT_EQ(HighlightedProtocol(), "Mine.tmo");
    // What the grid, the graph, Run, Edit and Print act on is that same file; a
    // click on the other entry then previews that one.
    EXPECT_EQ(session.vp.FilePath, saved);
    shell::testing::ClickLibraryFile(*LibraryView(), library::frmLibrary::kTabProtocol, "2Step.tmo");
    EXPECT_EQ(Banner("lblViewTOPcolName"), "2Step.tmo");
    EXPECT_EQ(session.vp.FilePath, platform::paths::Join(platform::paths::UserFolder(), "2Step.tmo"));
}

TEST_F(LibraryWorkshopProtocolTest, ACustomProtocolStartsWithoutTheShownProtocolsDescription) {
    protocol::ProtocolSession& session = program.App().Workshop().Session();
    Navigate(NavModule::Library);
    ASSERT_EQ(Banner("lblViewTOPcolName"), "2Step.tmo");
    ASSERT_FALSE(session.workshop.txtEditPcolDesc.empty());  // the shown protocol's, in the Workshop

    auto* create = In<QPushButton>("frmLibrary", "picCreateProtocol");
    ASSERT_NE(create, nullptr);
    QTest::mouseClick(create, Qt::LeftButton);
    ASSERT_TRUE(program.Module("frmEdit")->IsVisible());
    ASSERT_EQ(session.workshop.txtEditTOPcolName, "Custom.tmo");
    EXPECT_EQ(session.workshop.txtEditPcolDesc, "");

    // A reading on its second step makes it a protocol that may be saved.
    auto* tree = In<platform::qt::TreeView>("frmEdit", "tvwDataCollection");
    ASSERT_NE(tree, nullptr);
    // An item inside a collapsed branch has no visible rectangle, so the click below would have no
    // place to land.
    tree->expandAll();
    platform::TreeModel& nodes = session.workshop.tvwDataCollection;
    const int step = nodes.IndexOf(protocol::modTOPcolUtils::NodeKey(1, 2));
    // Checked before the index is used to find the rectangle and to dereference the node.
    ASSERT_GT(step, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualRect(tree->treeModel()->indexOfNode(step)).center());
    // The click must have turned the step into a reading, or the save below would not be allowed.
    ASSERT_EQ(nodes.Node(step)->tag, protocol::dcnode::Analyze);
    SaveThroughTheDialog();
    const std::string saved = platform::paths::Join(platform::paths::UserFolder(), "Custom.tmo");
    ASSERT_TRUE(platform::files::Exists(saved));
    // The file is read back into a new record, so the description checked is the one on disk and
    // not the session's copy.
    protocol::TODocRec doc;
    doc.FilePath = saved;
    ASSERT_EQ(protocol::modTOBufferMngr::OpenProtocolFile(doc), 0);
    // A non-fatal check, so the buffer opened above is closed even when the description is wrong.
    EXPECT_EQ(doc.Header.Description, "");
    protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
}

TEST_F(LibraryWorkshopProtocolTest, TheTraceLinesOfStartAndEndReachTheTraceHook) {
    // SetUp has already started the program, and the hook was listening before that.
    EXPECT_TRUE(trace.Holds("Ruxo:frmLibrary:Form_Load"));
    EXPECT_TRUE(trace.Holds("Ruxo:modTOPcolUtils:LoadLibraryVP"));
    ASSERT_TRUE(program.MainView().close());
    const std::vector<std::string> closing = {"Ruxo:mdifrmMainScreen:MDIForm_Unload",
                                              "modQCPlotMngrUtil:QCCleanUp: About to call WGCleanup.",
                                              "modQCPlotMngrUtil:QCleanUp: About to hide frmQCPlotMngrTDL."};
    // Start-up lines come earlier in the same list, so the comparison begins at the first closing
    // line. From there to the end the lines must match exactly: an extra, missing or reordered
    // line fails.
    auto from = std::find(trace.lines.begin(), trace.lines.end(), closing[0]);
    ASSERT_NE(from, trace.lines.end());
    EXPECT_EQ(std::vector<std::string>(from, trace.lines.end()), closing);
}

}  // namespace
