// The View Protocol tab on screen: a protocol with gradient steps shows its
// gradient box beside the grid, and paging its steps selects that step's cycle.
#include "frmLibraryView.h"

#include "GradientBoxView.h"
#include "defaults_folder.h"
#include "library/frmLibrary.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/gradient_tables.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_session.h"
#include "protocol/to_buffer_mngr.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace library {
namespace {

// Builds a protocol with two gradient steps, saves it in the user folder and opens it by a click
// in the Library's file list. The file is written before the form loads, so that the list includes
// it. The preview must then show the gradient box, and moving through the box's steps must change
// the row selection kept in the session, which is where the test reads the result.
class GradientProtocolView : public testing::DefaultsFolderTest {
protected:
    // Cycle 1 a hold; cycle 2 of 40 repeats with a gradient second step; cycle 3 one
    // gradient step.
    static void WriteGradientProtocol(const std::string& path) {
        using namespace protocol;
        TODocRec doc;
        ASSERT_EQ(modTOBufferMngr::OpenBuffer(doc.BufferHandle, kProtocolBufferType), 0);
        modTOBufferMngr::InitializeTODocRec(doc);
        // The grid serves only as a builder: rows are typed in as text, and
        // RebuildTODocRecFromGrid turns them into the document's thermal rows.
        ProtocolGridForm form(kLibraryGrid);
        platform::SpreadModel& grid = form.grid;
        const char* rows[][4] = {{"1", "1", "1", "95.0"},
                                 {"2", "40", "1", "95.0"},
                                 {"", "", "2", "60.0"},
                                 {"3", "1", "1", "55.0"}};
        grid.SetMaxRows(5);
        for (int r = 0; r < 4; ++r) {
            // An empty first column marks a further step of the cycle above. Its cycle and repeats
            // cells are left unset, so grid row 3 becomes step 2 of cycle 2.
            if (*rows[r][0]) {
                grid.SetText(pcol::Cycle, r + 1, rows[r][0]);
                grid.SetText(pcol::Repeats, r + 1, rows[r][1]);
            }
            grid.SetText(pcol::Step, r + 1, rows[r][2]);
            grid.SetText(pcol::Setpoint, r + 1, rows[r][3]);
            grid.SetText(pcol::Dwell, r + 1, "00:30");
            grid.SetText(pcol::RampRate, r + 1, "MAX");
        }
        modTOPcolUtils::RebuildTODocRecFromGrid(doc, grid);
        // The gradients are marked after the rebuild, directly in the document. Thermal rows count
        // from 0 and grid rows from 1: index 2 is the 60.0 step of cycle 2 and index 3 the 55.0
        // step of cycle 3, with increments of 10 and 5.
        for (const auto& [row, span] : {std::pair{2, 10.0f}, std::pair{3, 5.0f}}) {
            doc.ThermalRows[static_cast<std::size_t>(row)].BeginCycle = kGradientBeginCycle;
            doc.ThermalRows[static_cast<std::size_t>(row)].TempIncrement = span;
        }
        doc.FilePath = path;
        ASSERT_EQ(modTOBufferMngr::SaveTODocRecAs(doc), 0);
        modTOBufferMngr::CloseBuffer(doc.BufferHandle);
    }
};

TEST_F(GradientProtocolView, APreviewedGradientShowsItsBoxAndItsStepsSelectTheirCycles) {
    ASSERT_EQ(protocol::modTOPcolUtils::InitGradientTables(false), 0);
    WriteGradientProtocol(platform::paths::Join(platform::paths::UserFolder(), "Gradient.tmo"));
    session.currentUserName = "User1";
    frmLibrary::Links links;
    links.protocols = &session;
    links.plates = &plates;
    links.programFolder = platform::paths::ProgramFolder();
    frmLibrary form(links);
    form.Form_Load();
    ui::frmLibraryView view(form, &session, &plates);
    view.resize(1100, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    protocol::ui::GradientBoxView* box = view.GradientBox();
    ASSERT_TRUE(box);
    // The default protocol has no gradient step.
    EXPECT_FALSE(box->isVisible());

    QListView* files = view.FileList(frmLibrary::kTabProtocol);
    int entry = -1;
    // Finds the entry by name; -1 remains if it is not listed, and the test stops before clicking.
    for (int i = 0; i < files->model()->rowCount(); ++i)
        if (files->model()->index(i, 0).data().toString() == "Gradient.tmo") entry = i;
    ASSERT_GE(entry, 0);
    const QModelIndex index = files->model()->index(entry, 0);
    // An entry scrolled out of sight has its rectangle outside the viewport, and a click there
    // would miss it.
    files->scrollTo(index);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(index).center());
    // The text after the check is built only when it fails; it adds the recorded status bar lines,
    // which may say why the preview did not open.
    ASSERT_EQ(form.txtViewTOPcolName.caption, "Gradient.tmo") << [&] {
        std::string lines;
        for (const auto& line : ui.ui.barLines) lines += line.text + "\n";
        return lines;
    }();
    EXPECT_EQ(view.Banner("lblViewPSTOPFileName")->text(), "Gradient.tmo");

    ASSERT_TRUE(box->isVisible());
    const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    // The box has to label eight plate rows, A to H, each with a letter that is present and
    // visible.
    for (int row = 0; row < 8; ++row) {
        ASSERT_TRUE(box->RowLetter(row)) << row;
        EXPECT_EQ(box->RowLetter(row)->text(), letters[row]);
        EXPECT_TRUE(box->RowLetter(row)->isVisible()) << row;
    }
    // The first gradient step is chosen: the rows of cycle 2.
    EXPECT_EQ(session.librarySelection.first, 2);
    // Selections are grid rows counted from 1: cycle 1 is row 1, cycle 2 rows 2 and 3, cycle 3 row
    // 4. The whole cycle is selected, not just its gradient step in row 3.
    EXPECT_EQ(session.librarySelection.last, 3);
    // The selector's right arrow pages to the step of cycle 3.
    QScrollBar* selector = box->StepSelector();
    ASSERT_TRUE(selector->isVisible());
    // Three pixels in from the right edge at half height lands on the arrow button of the
    // horizontal bar, not on its track, so the click moves one step.
    QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(selector->width() - 3, selector->height() / 2));
    EXPECT_EQ(session.librarySelection.first, 4);
    EXPECT_EQ(session.librarySelection.last, 4);
    // Neither the preview nor the paging may have reported anything to the user.
    EXPECT_TRUE(ui.ui.barLines.empty());
}

}  // namespace
}  // namespace library
