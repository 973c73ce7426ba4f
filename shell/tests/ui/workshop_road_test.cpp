// The Workshop in the assembled program, started from a new program folder and
// used through its widgets and picture buttons: a plate setup written with the
// tools and a dilution series, saved and listed in the Library, opened again; Save
// Protocol refusing an invalid protocol and saving a valid one; Save As declined and
// accepted.
#include "ShellProgram.h"

#include "workshop_program.h"

#include "frmButtonsView.h"
#include "frmEditView.h"
#include "kessrin/api.h"
#include "library/frmLibrary.h"
#include "platesetup/ps_codes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/data_collection.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_lookups.h"
#include "protocol/to_buffer_mngr.h"
#include "workshop/frmEdit.h"

#include "flexgrid_view.h"
#include "picture_images.h"
#include "spread_view.h"
#include "tree_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::NavModule;
namespace mb = platform::mb;
namespace ps = platesetup::modPSUtils;

std::string Bytes(const std::string& path) {
    std::string text;
    platform::files::ReadWholeFile(path, text);
    return text;
}

class WorkshopRoadTest : public shell::testing::WorkshopProgramTest {};

TEST_F(WorkshopRoadTest, APlateSetupWrittenWithTheToolsIsSavedListedAndOpenedAgain) {
    Navigate(NavModule::Workshop);
    ASSERT_TRUE(program.Module("frmEdit")->IsVisible());
    ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 1);
    auto* grid = In<platform::qt::FlexGridView>("frmEdit", "flxgrdSamplePlate");
    auto* units = In<QComboBox>("frmEdit", "lstbxStandardUnits");
    auto* tools = In<QListWidget>("frmEdit", "lstvwSampleSetup");
    ASSERT_TRUE(grid && units && tools);
    ASSERT_TRUE(grid->isVisible());

    // The plate grid's headers and the units list, as the window's load made them.
    const char* rows[] = {" A", " B", " C", " D", " E", " F", " G", " H"};
    for (int row = 1; row <= 8; ++row)
        EXPECT_EQ(grid->model()->index(row, 0).data().toString(), rows[row - 1]);
    for (int col = 1; col <= 12; ++col)
        EXPECT_EQ(grid->model()->index(0, col).data().toString().trimmed(), QString::number(col));
    EXPECT_EQ(units->count(), 12);
    EXPECT_EQ(units->currentText(), "copy number");
    EXPECT_EQ(units->itemText(11), "attograms");

    // A decreasing dilution series of three Standards from 500, factor 10.
    auto* series = In<QCheckBox>("frmEdit", "chkDilutionSeries");
    ASSERT_NE(series, nullptr);
    ASSERT_TRUE(series->isEnabled());
    // No series yet: nothing to apply.
    auto* apply = In<QLabel>("frmEdit", "picCalculateDilutionSeries");
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(Shows(apply, "applydilution_disabled"));
    QTest::mouseClick(series, Qt::LeftButton, {}, QPoint(8, series->height() / 2));
    ASSERT_TRUE(series->isChecked());
    ASSERT_TRUE(In<QLineEdit>("frmEdit", "txtSeriesStartQuantity")->isVisible());
    Type(In<QLineEdit>("frmEdit", "txtDilSeriesRepLast"), "3");
    Type(In<QLineEdit>("frmEdit", "txtSeriesStartQuantity"), "500");
    Type(In<QLineEdit>("frmEdit", "txtSeriesID"), "Std");
    QTest::mouseClick(In<QRadioButton>("frmEdit", "optDecreaseConc"), Qt::LeftButton);
    // The Standard tool over A1:A3, one replicate each, then the Unknown tool on B1.
    ChooseTool("Standard");
    for (int col = 1; col <= 3; ++col) Drag(grid, 1, col, 1, col);
    ChooseTool("Unknown");
    Drag(grid, 2, 1, 2, 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});

    workshop::frmEdit& form = program.App().Workshop();
    platesetup::PlateEditor& plates = form.Plates();
    EXPECT_DOUBLE_EQ(plates.GetEPSSampleQuantity(0), 500.0);
    // The series restarted from 1000 and applied with its picture button, which then goes off.
    Type(In<QLineEdit>("frmEdit", "txtSeriesStartQuantity"), "1000");
    ASSERT_TRUE(apply->isVisible());
    ASSERT_TRUE(Shows(apply, "applydilution_normal"));
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_TRUE(Shows(apply, "applydilution_disabled"));
    const double expected[] = {1000.0, 100.0, 10.0};
    for (std::int16_t well = 0; well < 3; ++well) {
        EXPECT_EQ(plates.GetEPSSampleTypeInWell(well), ps::kSampleTypeStandard) << well;
        EXPECT_EQ(plates.GetEPSSampleNumber(well), well + 1);
        EXPECT_DOUBLE_EQ(plates.GetEPSSampleQuantity(well), expected[well]) << well;
        EXPECT_EQ(plates.GetEPSSampleIDInWell(well), "Std");
    }
    EXPECT_EQ(plates.GetEPSSampleTypeInWell(12), ps::kSampleTypeUnknown);
    EXPECT_EQ(grid->model()->index(1, 1).data(platform::qt::PictureKeyRole).toString().toStdString(),
              plates.GetSampleBitmapString(ps::kSampleTypeStandard, 0));

    // A name of its own, then Save Plate: the Save As dialog opens in the user's folder.
    Type(In<QLineEdit>("frmEdit", "txtEditPSFileName"), "Dilutions");
    auto* save = In<QLabel>("frmEdit", "picEPSSave");
    ASSERT_TRUE(Shows(save, "saveplate_normal"));
    InSaveAsDialog([&] { QTest::mouseClick(save, Qt::LeftButton); },
                   [](QWidget* dialog) {
                       auto* name = dialog->findChild<QLineEdit*>("txtSaveAsFileName");
                       EXPECT_EQ(name->text(), "Dilutions.psm");
                       QTest::mouseClick(dialog->findChild<QPushButton*>("picSave"), Qt::LeftButton);
                   });
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    const std::string path = platform::paths::Join(platform::paths::UserFolder(), "Dilutions.psm");
    ASSERT_TRUE(platform::files::Exists(path));
    EXPECT_FALSE(form.IsPSFormChanged());
    EXPECT_TRUE(Shows(save, "saveplate_disabled"));

    // The Library lists the saved plate setup and shows it selected.
    library::frmLibrary& lib = program.Library();
    EXPECT_EQ(lib.ps.files.Path(), platform::paths::UserFolder());
    ASSERT_GE(lib.ps.files.ListIndex(), 0);
    EXPECT_EQ(lib.ps.files.FileName(lib.ps.files.ListIndex()), "Dilutions.psm");
    Navigate(NavModule::Library);
    ClickTab(In<QTabBar>("frmLibrary", "tabstripLibrary"), 1);
    QWidget* plateFrame = Window("frmLibrary")->findChild<QWidget*>("fraViewOptical");
    ASSERT_NE(plateFrame, nullptr);
    auto* plateFiles = FileList(plateFrame);
    ASSERT_NE(plateFiles, nullptr);
    EXPECT_EQ(Selected(plateFiles), "Dilutions.psm");

    // Another plate setup, then this one again from the list: the same wells come back.
    ClickEntry(plateFiles, "Template.psm");
    EXPECT_EQ(plates.GetEPSSampleTypeInWell(0), ps::kSampleTypeEmpty);
    ClickEntry(plateFiles, "Dilutions.psm");
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(lib.txtViewPSFileName.caption, "Dilutions.psm");
    EXPECT_EQ(form.Plates().workshop.txtEditPSFileName, "Dilutions.psm");
    for (std::int16_t well = 0; well < 3; ++well) {
        EXPECT_EQ(plates.GetEPSSampleTypeInWell(well), ps::kSampleTypeStandard) << well;
        EXPECT_DOUBLE_EQ(plates.GetEPSSampleQuantity(well), expected[well]) << well;
        EXPECT_EQ(plates.GetEPSSampleIDInWell(well), "Std") << well;
    }
    EXPECT_EQ(plates.GetEPSSampleTypeInWell(12), ps::kSampleTypeUnknown);
    EXPECT_EQ(plates.docs.VPSWellInfo[1], plates.docs.EPSWellInfo[1]);
    auto* libraryGrid = In<platform::qt::FlexGridView>("frmLibrary", "flxgrdDyePlateView");
    ASSERT_NE(libraryGrid, nullptr);
    EXPECT_EQ(libraryGrid->model()->index(1, 3).data(platform::qt::PictureKeyRole).toString(), "standard");

    // Back in the Workshop: the pointer tool again, and the series fields put away.
    Navigate(NavModule::Workshop);
    EXPECT_EQ(form.Plates().workshop.lstvwSampleSetupTag, "Cursor");
    EXPECT_EQ(form.Plates().workshop.m_intOpticalOpMode, 0);
    EXPECT_FALSE(In<QCheckBox>("frmEdit", "chkDilutionSeries")->isChecked());
    EXPECT_FALSE(In<QLineEdit>("frmEdit", "txtSeriesStartQuantity")->isVisible());
    EXPECT_TRUE(In<QLineEdit>("frmEdit", "txtSampleID")->isVisible());
}

TEST_F(WorkshopRoadTest, SaveProtocolRefusesAnInvalidProtocolAndSavesAValidOne) {
    Navigate(NavModule::Workshop);
    workshop::frmEdit& form = program.App().Workshop();
    protocol::ProtocolSession& session = form.Session();
    ASSERT_EQ(session.workshop.txtEditTOPcolName, "2Step.tmo");
    const std::string path = platform::paths::Join(platform::paths::UserFolder(), "2Step.tmo");
    const std::string before = Bytes(path);
    ASSERT_FALSE(before.empty());

    // The delete-stage tool on the reading stage (rows 2 and 3).
    auto* grid = In<platform::qt::SpreadView>("frmEdit", "vaSpreadEdit");
    auto* deleteStage = In<QToolButton>("frmEdit", "picDeleteStage");
    ASSERT_TRUE(grid && deleteStage);
    QTest::mouseClick(deleteStage, Qt::LeftButton);
    const QRect row2 = grid->visualRect(grid->model()->index(1, protocol::pcol::Setpoint - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row2.center());
    ASSERT_EQ(protocol::modTOPcolUtils::GetPcolRowCount(session.workshop.vaSpreadEdit.grid), 1);
    ASSERT_TRUE(form.IsEPFormChanged());

    auto* save = In<QLabel>("frmEdit", "picEPSave");
    ASSERT_TRUE(Shows(save, "saveprotocol_normal"));
    ui.ui.barLines.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_FALSE(ui.ui.barLines.empty());
    EXPECT_EQ(ui.ui.barLines.back().text, "Unable to save! No Data Analysis or Melt Curve Defined.");
    EXPECT_EQ(ui.ui.barLines.back().type, 1);
    EXPECT_EQ(Bytes(path), before);
    EXPECT_TRUE(form.IsEPFormChanged());
    EXPECT_TRUE(Shows(save, "saveprotocol_normal"));

    // Its one step made to read in the data-collection tree: valid again, and saved
    // under a name of its own through the Save As dialog.
    auto* tree = In<platform::qt::TreeView>("frmEdit", "tvwDataCollection");
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    platform::TreeModel& nodes = session.workshop.tvwDataCollection;
    const int step = nodes.IndexOf(protocol::modTOPcolUtils::NodeKey(1, 1));
    ASSERT_GT(step, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualRect(tree->treeModel()->indexOfNode(step)).center());
    ASSERT_EQ(nodes.Node(step)->tag, protocol::dcnode::Analyze);
    Type(In<QLineEdit>("frmEdit", "txtEditTOPcolName"), "Single");
    EXPECT_EQ(session.workshop.txtEditTOPcolName, "Single.tmo");
    ui.ui.barLines.clear();
    InSaveAsDialog([&] { QTest::mouseClick(save, Qt::LeftButton); },
                   [](QWidget* dialog) {
                       EXPECT_EQ(dialog->findChild<QLineEdit*>("txtSaveAsFileName")->text(), "Single.tmo");
                       QTest::mouseClick(dialog->findChild<QPushButton*>("picSave"), Qt::LeftButton);
                   });
    for (const auto& line : ui.ui.barLines) ADD_FAILURE() << line.text;
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    const std::string saved = platform::paths::Join(platform::paths::UserFolder(), "Single.tmo");
    EXPECT_TRUE(platform::files::Exists(saved));
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(form.IsEPFormChanged());
    EXPECT_TRUE(Shows(save, "saveprotocol_disabled"));

    // The Library's preview shows the saved protocol, and its list holds it.
    EXPECT_EQ(session.vp.FilePath, saved);
    EXPECT_EQ(session.library.txtViewTOPcolName.text, "Single.tmo");
    EXPECT_EQ(protocol::modTOPcolUtils::GetPcolRowCount(session.library.vaSpreadView.grid), 1);
    Navigate(NavModule::Library);
    auto* libraryGrid = In<platform::qt::SpreadView>("frmLibrary", "vaSpreadView");
    ASSERT_NE(libraryGrid, nullptr);
    EXPECT_EQ(libraryGrid->model()->index(0, protocol::pcol::Setpoint - 1).data().toString(), "95.0");
    QWidget* protocolFrame = Window("frmLibrary")->findChild<QWidget*>("fraViewThermal");
    auto* protocolFiles = FileList(protocolFrame);
    ASSERT_NE(protocolFiles, nullptr);
    EXPECT_EQ(protocolFiles->model()
                  ->match(protocolFiles->model()->index(0, 0), Qt::DisplayRole, "Single.tmo", 1,
                          Qt::MatchFixedString)
                  .size(),
              1);
}

// The Repeats of a stage typed into its first row of the protocol grid: the grid shows
// a Repeats value on that row only, before Save Protocol and after it, as the saved
// protocol holds it.
TEST_F(WorkshopRoadTest, AStagesRepeatsShowOnItsFirstRowOnlyBeforeAndAfterSave) {
    Navigate(NavModule::Workshop);
    workshop::frmEdit& form = program.App().Workshop();
    protocol::ProtocolSession& session = form.Session();
    ASSERT_EQ(session.workshop.txtEditTOPcolName, "2Step.tmo");
    auto* grid = In<platform::qt::SpreadView>("frmEdit", "vaSpreadEdit");
    ASSERT_NE(grid, nullptr);
    // The Repeats column as the grid shows it: the hot start, then the two steps of
    // the stage of 40 cycles.
    auto repeatsShown = [grid] {
        std::vector<std::string> shown;
        for (int row = 0; row < 3; ++row)
            shown.push_back(
                grid->model()->index(row, protocol::pcol::Repeats - 1).data().toString().toStdString());
        return shown;
    };
    EXPECT_EQ(repeatsShown(), (std::vector<std::string>{"1", "40", ""}));

    // "3" typed into the Repeats cell of the stage's first step.
    const QModelIndex cell = grid->model()->index(1, protocol::pcol::Repeats - 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    ASSERT_EQ(grid->currentIndex(), cell);
    // The key opens the cell's editor over the old count and goes into it.
    QTest::keyClick(grid, '3');
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "no editor opened on the cell";
    EXPECT_EQ(editor->text(), "3");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(repeatsShown(), (std::vector<std::string>{"1", "3", ""}));
    EXPECT_TRUE(form.IsEPFormChanged());
    EXPECT_EQ(session.ep.ThermalRows[1].Repeats, 3);

    // Saved under its own name: the grid shown again from the saved protocol.
    auto* save = In<QLabel>("frmEdit", "picEPSave");
    ASSERT_NE(save, nullptr);
    ui.ui.barLines.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    for (const auto& line : ui.ui.barLines) ADD_FAILURE() << line.text;
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_FALSE(form.IsEPFormChanged());
    EXPECT_EQ(repeatsShown(), (std::vector<std::string>{"1", "3", ""}));
    protocol::TODocRec saved;
    protocol::modTOBufferMngr::InitializeTODocRec(saved);
    saved.FilePath = platform::paths::Join(platform::paths::UserFolder(), "2Step.tmo");
    ASSERT_EQ(protocol::modTOBufferMngr::OpenProtocolFile(saved), 0);
    protocol::modTOBufferMngr::CloseBuffer(saved.BufferHandle);
    ASSERT_EQ(saved.Header.ThermalRowCount, 3);
    EXPECT_EQ(saved.ThermalRows[1].Repeats, 3);
    EXPECT_EQ(saved.ThermalRows[2].Cycle, protocol::kNotGiven16);
}

// Save As moves the Library's protocol lists to the dialog's folder; declining to
// overwrite puts them back where the user left them.
TEST_F(WorkshopRoadTest, SaveAsDeclinedKeepsTheLibraryListsAndAcceptedListsTheNewFile) {
    library::frmLibrary& lib = program.Library();
    const std::string user = platform::paths::UserFolder();
    const std::string root = platform::paths::ProgramFolder();
    ASSERT_EQ(lib.pcol.files.Path(), user);
    // The user goes up to the program folder in the Library's protocol folder list.
    QWidget* protocolFrame = Window("frmLibrary")->findChild<QWidget*>("fraViewThermal");
    auto* folders = protocolFrame->findChild<QListWidget*>();
    ASSERT_NE(folders, nullptr);
    const auto up = folders->findItems("..", Qt::MatchExactly);
    ASSERT_EQ(up.size(), 1);
    const QPoint upAt = folders->visualItemRect(up[0]).center();
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, upAt);
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, upAt);
    ASSERT_EQ(lib.pcol.files.Path(), root);
    ASSERT_EQ(lib.pcol.dirs.Path(), root);

    Navigate(NavModule::Workshop);
    workshop::frmEdit& form = program.App().Workshop();
    const std::string existing = platform::paths::Join(user, "2Step.tmo");
    const std::string before = Bytes(existing);
    Type(In<QLineEdit>("frmEdit", "txtEditTOPcolName"), "Copy");
    auto* save = In<QLabel>("frmEdit", "picEPSave");
    ASSERT_TRUE(Shows(save, "saveprotocol_normal"));

    // The dialog opens in the user's folder; the user picks 2Step.tmo there and declines to overwrite it.
    ui.ui.boxAnswers = {mb::IdNo};
    InSaveAsDialog([&] { QTest::mouseClick(save, Qt::LeftButton); },
                   [](QWidget* dialog) {
                       ClickEntry(dialog->findChild<QListView*>("fillstbxSavePcolFiles"), "2Step.tmo");
                       QTest::mouseClick(dialog->findChild<QPushButton*>("picSave"), Qt::LeftButton);
                   });
    ASSERT_EQ(Boxes(), std::vector<std::string>{"File " + existing + " already exists.  OK to overwrite?"});
    EXPECT_EQ(Bytes(existing), before);
    EXPECT_TRUE(form.IsEPFormChanged());
    EXPECT_EQ(lib.pcol.files.Path(), root);
    EXPECT_EQ(lib.pcol.dirs.Path(), root);

    // Accepted under its own name: the lists stand in the dialog's folder and hold the new file.
    ui.ui.boxes.clear();
    InSaveAsDialog([&] { QTest::mouseClick(save, Qt::LeftButton); },
                   [](QWidget* dialog) {
                       EXPECT_EQ(dialog->findChild<QLineEdit*>("txtSaveAsFileName")->text(), "Copy.tmo");
                       QTest::mouseClick(dialog->findChild<QPushButton*>("picSave"), Qt::LeftButton);
                   });
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_TRUE(platform::files::Exists(platform::paths::Join(user, "Copy.tmo")));
    EXPECT_FALSE(form.IsEPFormChanged());
    EXPECT_EQ(lib.pcol.files.Path(), user);
    bool listed = false;
    for (int i = 0; i < lib.pcol.files.ListCount(); ++i)
        listed = listed || lib.pcol.files.FileName(i) == "Copy.tmo";
    EXPECT_TRUE(listed);
}

// The navigation bar's Workshop switch resets the plate tool; another window that
// shows a Workshop tab brings the Workshop forward; a run start switches Import off.
TEST_F(WorkshopRoadTest, TheWorkshopIsBroughtForwardAndImportFollowsTheRunButtons) {
    workshop::frmEdit& form = program.App().Workshop();
    Navigate(NavModule::Workshop);
    ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 1);
    auto* tools = In<QListWidget>("frmEdit", "lstvwSampleSetup");
    ChooseTool("Standard");
    ASSERT_EQ(form.Plates().workshop.lstvwSampleSetupTag, "Standard");
    Navigate(NavModule::Library);
    Navigate(NavModule::Workshop);
    EXPECT_EQ(form.Plates().workshop.lstvwSampleSetupTag, "Cursor");
    EXPECT_EQ(form.Plates().workshop.m_intOpticalOpMode, 0);
    EXPECT_FALSE(In<QLineEdit>("frmEdit", "txtNewNumber")->isEnabled());
    EXPECT_EQ(tools->currentItem()->text(), "Cursor");

    // An invalid, changed protocol in the Workshop; the Library's Edit Protocol asks to
    // save it, cannot, and the user goes back to the Workshop's Edit Protocol tab.
    ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 0);
    auto* grid = In<platform::qt::SpreadView>("frmEdit", "vaSpreadEdit");
    QTest::mouseClick(In<QToolButton>("frmEdit", "picDeleteStage"), Qt::LeftButton);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(1, protocol::pcol::Setpoint - 1)).center());
    ASSERT_TRUE(form.IsEPFormChanged());
    ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 3);
    Navigate(NavModule::Library);
    ASSERT_FALSE(program.Module("frmEdit")->IsVisible());
    ui.ui.boxAnswers = {mb::IdYes, mb::IdNo};
    QTest::mouseClick(In<QPushButton>("frmLibrary", "picEditProtocol"), Qt::LeftButton);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(
        Boxes()[1],
        "Unable to save protocol in Workshop - it is incorrect or incomplete. Continue loading protocol "
        "from the Library into the Workshop?");
    EXPECT_TRUE(program.Module("frmEdit")->IsVisible());
    EXPECT_FALSE(program.Module("frmLibrary")->IsVisible());
    EXPECT_EQ(In<QTabBar>("frmEdit", "tabstripWorkshop")->currentIndex(),
              workshop::frmEdit::kTabProtocol - 1);
    EXPECT_TRUE(form.IsEPFormChanged());
    const shell::frmButtons& bar = program.NavigationBar();
    EXPECT_EQ(bar.button(NavModule::Workshop).image, "workshop_selected");
    EXPECT_EQ(bar.button(NavModule::Library).image, "library_normal");
    EXPECT_TRUE(bar.button(NavModule::Workshop).italic);
    EXPECT_FALSE(bar.button(NavModule::Library).italic);
    EXPECT_EQ(bar.button(NavModule::Workshop).frameColor, shell::kColorHighlight);
    EXPECT_EQ(bar.button(NavModule::Library).frameColor, shell::kColorButtonFace);

    // No instrument under remote control (and a changed protocol): the run buttons are
    // off, and a click on one prepares no run.
    const std::pair<const char*, std::string> runs[] = {{"picEPRun", "runwithselplate"},
                                                        {"picEPSRun", "runwithselprotocol"},
                                                        {"picEPSEPARun", "endpointrun"}};
    for (const auto& [name, word] : runs) {
        auto* run = In<QLabel>("frmEdit", name);
        ASSERT_NE(run, nullptr) << name;
        EXPECT_TRUE(Shows(run, word + "_disabled")) << name;
        QTest::mouseClick(run, Qt::LeftButton);
    }
    EXPECT_EQ(program.App().Run().RunPrep().Form().txtRPPcolFilename, "");
    EXPECT_FALSE(program.App().Run().RunPrep().IsRunEnabled());

    // The run code switches the run buttons, Import among them.
    auto* import = In<QLabel>("frmEdit", "picImport");
    ASSERT_NE(import, nullptr);
    program.Run().rtuEnableRunButtons(false);
    EXPECT_TRUE(Shows(import, "import_disabled"));
    ui.ui.dialogs.clear();
    QTest::mouseClick(import, Qt::LeftButton);
    EXPECT_TRUE(ui.ui.dialogs.empty());
    program.Run().rtuEnableRunButtons(true);
    EXPECT_TRUE(Shows(import, "import_normal"));
    // Enabled, a click asks for the file to import (here cancelled), in the user's folder.
    QTest::mouseClick(import, Qt::LeftButton);
    ASSERT_EQ(ui.ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.ui.dialogs[0].title, "Select Import File");
    EXPECT_EQ(ui.ui.dialogs[0].initialFolder, platform::paths::UserFolder());

    // The library emulates the camera: Begin Run wears the emulation pictures, off until a run is set up.
    ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 3);
    auto* beginRun = In<QLabel>("frmEdit", "picRPBegin");
    ASSERT_NE(beginRun, nullptr);
    EXPECT_TRUE(beginRun->isVisible());
    EXPECT_TRUE(Shows(beginRun, "beginemurun_disabled"));
}

// A well's sample as the plate grid shows it, in the words of the quantities sheet:
// "Standard 3", "Blank", or "" for an empty well.
std::string GridSample(const platform::qt::FlexGridView& grid, int row, int col) {
    const QModelIndex cell = grid.model()->index(row, col);
    const QString key = cell.data(platform::qt::PictureKeyRole).toString();
    const QString number = cell.data().toString().trimmed();
    const std::pair<const char*, const char*> names[] = {
        {"Standard", "Standard"}, {"standard", "Standard"},    {"Unknown", "Unknown"},
        {"Blank", "Blank"},       {"Positive", "Pos Control"}, {"Negative", "Neg Control"}};
    for (const auto& [stem, name] : names)
        if (key.startsWith(stem))
            return number.isEmpty() ? name : std::string(name) + " " + number.toStdString();
    return "";
}

// Line 1 (sample), 2 (quantity) or 3 (identifier) of a well on the quantities sheet,
// as its view shows it.
std::string SheetLine(const platform::qt::SpreadView& sheet, int row, int col, int line) {
    return sheet.spreadModel()->indexOf(col, 3 * row - 3 + line).data().toString().toStdString();
}

// The wells whose sample the grid and the sheet tell differently.
std::vector<std::string> Differences(const platform::qt::FlexGridView& grid,
                                     const platform::qt::SpreadView& sheet) {
    std::vector<std::string> differ;
    for (int row = 1; row <= 8; ++row)
        for (int col = 1; col <= 12; ++col) {
            const std::string shown = GridSample(grid, row, col), listed = SheetLine(sheet, row, col, 1);
            if (shown != listed)
                differ.push_back(std::string(1, static_cast<char>('A' + row - 1)) + std::to_string(col) +
                                 ": grid \"" + shown + "\", sheet \"" + listed + "\"");
        }
    return differ;
}

int SheetCount(const platform::qt::SpreadView& sheet, const std::string& sampleType) {
    int count = 0;
    for (int row = 1; row <= 8; ++row)
        for (int col = 1; col <= 12; ++col) count += SheetLine(sheet, row, col, 1).rfind(sampleType, 0) == 0;
    return count;
}

// Every tool that changes wells leaves the quantities sheet listing the wells the grid
// shows, on the View Quantities/Identifiers tab and on the clipboard after Copy: a
// dilution series of five Standards, then an Erase, a sample type over a Standard,
// another replicate, a block of Unknowns, a unit of another family and an import.
TEST_F(WorkshopRoadTest, TheQuantitiesSheetListsTheWellsTheGridShowsAfterEveryTool) {
    Navigate(NavModule::Workshop);
    auto* tabs = In<QTabBar>("frmEdit", "tabstripWorkshop");
    ClickTab(tabs, 1);
    auto* grid = In<platform::qt::FlexGridView>("frmEdit", "flxgrdSamplePlate");
    auto* sheet = In<platform::qt::SpreadView>("frmEdit", "vaSpreadPTSQuantitiesIDs");
    auto* units = In<QComboBox>("frmEdit", "lstbxStandardUnits");
    ASSERT_TRUE(grid && sheet && units);

    // Five Standards, A1 to A5, then a decreasing series over them from 1E+07, factor 10.
    ChooseTool("Standard");
    for (int col = 1; col <= 5; ++col) Drag(grid, 1, col, 1, col);
    auto* series = In<QCheckBox>("frmEdit", "chkDilutionSeries");
    QTest::mouseClick(series, Qt::LeftButton, {}, QPoint(8, series->height() / 2));
    ASSERT_TRUE(series->isChecked());
    EXPECT_EQ(In<QLineEdit>("frmEdit", "txtDilSeriesRepLast")->text(), "5");
    Type(In<QLineEdit>("frmEdit", "txtSeriesStartQuantity"), "10000000");
    Type(In<QLineEdit>("frmEdit", "txtSeriesID"), "Std");
    QTest::mouseClick(In<QRadioButton>("frmEdit", "optDecreaseConc"), Qt::LeftButton);
    QTest::mouseClick(In<QLabel>("frmEdit", "picCalculateDilutionSeries"), Qt::LeftButton);
    QTest::mouseClick(series, Qt::LeftButton, {}, QPoint(8, series->height() / 2));
    ASSERT_FALSE(series->isChecked());
    EXPECT_EQ(SheetLine(*sheet, 1, 5, 1), "Standard 5");
    EXPECT_EQ(SheetLine(*sheet, 1, 5, 2), "1.00e+03");
    EXPECT_EQ(SheetLine(*sheet, 1, 5, 3), "Std");
    EXPECT_EQ(SheetCount(*sheet, "Standard"), 5);
    EXPECT_EQ(Differences(*grid, *sheet), std::vector<std::string>{});

    const std::string importFile = platform::paths::Join(platform::paths::UserFolder(), "Identifiers.csv");
    struct Step {
        const char* tool;
        std::function<void()> use;
    };
    const Step steps[] = {
        {"Erase on the Standard in A5",
         [&] {
             ChooseTool("Erase");
             Drag(grid, 1, 5, 1, 5);
         }},
        {"Blank over the Standard in A4",
         [&] {
             ChooseTool("Blank");
             Drag(grid, 1, 4, 1, 4);
         }},
        {"a second replicate of Standard 2 in B1",
         [&] {
             ChooseTool("Standard");
             Type(In<QLineEdit>("frmEdit", "txtNewNumber"), "2");
             Drag(grid, 2, 1, 2, 1);
         }},
        {"Unknowns over B1:B3",
         [&] {
             ChooseTool("Unknown");
             Drag(grid, 2, 1, 2, 3);
         }},
        {"Erase over A1:A2",
         [&] {
             ChooseTool("Erase");
             Drag(grid, 1, 1, 1, 2);
         }},
        {"nanograms in place of copy number",
         [&] {
             units->setFocus();
             while (units->currentText() != "nanograms" && units->currentIndex() + 1 < units->count())
                 QTest::keyClick(units, Qt::Key_Down);
         }},
        {"an import of identifiers",
         [&] {
             std::string lines = "\r\n\r\nStd 3\r\nWater\r\n";
             for (int col = 5; col <= 12; ++col) lines += "\r\n";
             lines += "Mix\r\nMix\r\nMix\r\n";
             ASSERT_EQ(platform::files::WriteFileAtomic(importFile, lines), 0);
             ui.ui.dialogAnswers.push_back(importFile);
             // Import is a run button: the run layer switches it on where an instrument is ready.
             program.Run().rtuEnableRunButtons(true);
             ui.ui.barLines.clear();
             ASSERT_TRUE(Shows(In<QLabel>("frmEdit", "picImport"), "import_normal"));
             QTest::mouseClick(In<QLabel>("frmEdit", "picImport"), Qt::LeftButton);
             ASSERT_EQ(ui.ui.dialogs.size(), 1u);
             for (const auto& line : ui.ui.barLines) ADD_FAILURE() << line.text;
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tool);
        step.use();
        EXPECT_EQ(Differences(*grid, *sheet), std::vector<std::string>{});
        if (std::string(step.tool).rfind("Erase on", 0) == 0) {
            EXPECT_EQ(SheetCount(*sheet, "Standard"), 4);
        }
    }
    // The unit heads every quantity line; the imported identifiers are listed.
    EXPECT_EQ(units->currentText(), "nanograms");
    EXPECT_EQ(sheet->model()->headerData(1, Qt::Vertical).toString(), "nanograms");
    EXPECT_EQ(SheetLine(*sheet, 1, 3, 3), "Std 3");
    EXPECT_EQ(SheetLine(*sheet, 1, 4, 3), "Water");
    for (int col = 1; col <= 3; ++col) EXPECT_EQ(SheetLine(*sheet, 2, col, 3), "Mix") << col;
    EXPECT_EQ(Boxes(), std::vector<std::string>{});

    // The import brought the View Quantities/Identifiers tab forward; Copy puts out the
    // wells the plate holds and none it no longer has.
    ASSERT_EQ(tabs->currentIndex(), workshop::frmEdit::kTabQuantities - 1);
    EXPECT_EQ(Differences(*grid, *sheet), std::vector<std::string>{});
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(In<QLabel>("frmEdit", "picCopytoClipboard"), Qt::LeftButton);
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_NE(copied.find("Standard 3\t"), std::string::npos) << copied;
    EXPECT_NE(copied.find("Unknown 1\tUnknown 1\tUnknown 1"), std::string::npos) << copied;
    for (const char* gone : {"Standard 1", "Standard 2", "Standard 4", "Standard 5", "1.00e+03"})
        EXPECT_EQ(copied.find(gone), std::string::npos) << gone;
}

// With a dilution series defined its boxes stand where the well editor's stood, so
// every caption of the plate tab's fields has its box beside it in both states.
TEST_F(WorkshopRoadTest, EveryCaptionOfThePlateFieldsHasItsBoxWithAndWithoutASeries) {
    platform::qt::FlexGridView* grid = PlateTab();
    ASSERT_NE(grid, nullptr);
    ChooseTool("Standard");
    Drag(grid, 1, 1, 1, 1);
    QMdiSubWindow* window = Window("frmEdit");
    // The nearest box shown to the right of a caption and level with it.
    const auto besideOf = [&](const QLabel* caption) -> QWidget* {
        const QRect at(caption->mapTo(window, QPoint(0, 0)), caption->size());
        QWidget* nearest = nullptr;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const bool box = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             w->objectName() == "lblFirstRepRowCol";
            if (!box || !w->isVisible()) continue;
            const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
            if (r.left() <= at.right() || r.bottom() < at.center().y() || r.top() > at.center().y()) continue;
            if (nearest == nullptr || r.left() < nearest->mapTo(window, QPoint(0, 0)).x()) nearest = w;
        }
        return nearest;
    };
    const auto expectBoxes = [&](const std::vector<std::pair<QString, QString>>& named) {
        // Where the boxes stand once the layouts have followed the change, as the user sees them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        int captions = 0;
        for (QFormLayout* form : window->findChildren<QFormLayout*>())
            for (int row = 0; row < form->rowCount(); ++row) {
                QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
                auto* caption = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
                if (caption == nullptr || !caption->isVisible()) continue;
                ++captions;
                EXPECT_NE(besideOf(caption), nullptr) << caption->text().toStdString();
            }
        EXPECT_GE(captions, 5);
        for (const auto& [text, box] : named) {
            QLabel* caption = nullptr;
            for (QLabel* label : window->findChildren<QLabel*>())
                if (label->isVisible() && label->text() == text) caption = label;
            ASSERT_NE(caption, nullptr) << text.toStdString();
            QWidget* beside = besideOf(caption);
            ASSERT_NE(beside, nullptr) << text.toStdString();
            EXPECT_EQ(beside->objectName(), box) << text.toStdString();
        }
    };
    const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(artifacts));

    expectBoxes({{"Well", "lblFirstRepRowCol"},
                 {"Identifier", "txtSampleID"},
                 {"Quantity", "txtStandardQuantity"},
                 {"Units", "lstbxStandardUnits"}});
    EXPECT_TRUE(program.MainView().grab().save(artifacts + "/WorkshopPlateWellEditor.png"));

    auto* series = In<QCheckBox>("frmEdit", "chkDilutionSeries");
    QTest::mouseClick(series, Qt::LeftButton, {}, QPoint(8, series->height() / 2));
    ASSERT_TRUE(series->isChecked());
    expectBoxes({{"Replicates", "txtDilSeriesRepFirst"},
                 {"Identifier", "txtSeriesID"},
                 {"Quantity", "txtSeriesStartQuantity"},
                 {"Dilution factor", "txtDilutionFactor"}});
    EXPECT_TRUE(In<QLineEdit>("frmEdit", "txtDilSeriesRepLast")->isVisible());
    EXPECT_FALSE(In<QLineEdit>("frmEdit", "txtSampleID")->isVisible());
    EXPECT_FALSE(In<QLineEdit>("frmEdit", "txtStandardQuantity")->isVisible());
    EXPECT_TRUE(program.MainView().grab().save(artifacts + "/WorkshopPlateDilutionSeries.png"));
}

}  // namespace
