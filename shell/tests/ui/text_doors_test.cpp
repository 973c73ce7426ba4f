// The text fields of the assembled program, each a door of typed text: "Ωmega"
// brought at the end of the field's text, by every road (typed, paste keys, the
// middle button where there is a selection, a drop, an input method, the context
// menu), leaves the text and caret as they were and the error bar says why;
// "Prüfung ß €" typed there is kept, saved and read back after a reopening.
#include "pcr_and_melt_opened.h"
#include "workshop_program.h"

#include "common/table_hop.h"
#include "dataanalysis/frmData.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "frmDiagnosticsMngrView.h"
#include "frmPreferencesView.h"
#include "library/frmLibrary.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "protocol/pcol_grid.h"
#include "protocol/to_buffer_mngr.h"
#include "qt/text_door_check.h"
#include "spread_view.h"
#include "workshop/frmEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::testing::ExpectRefusedAtTheEnd;
using platform::testing::TypeKept;
using shell::NavModule;

const QString kKept = QString::fromUtf8("Pr\u00FCfung \u00DF \u20AC");
// The program's text of it.
const std::string kKeptText =
    "Pr\xFC"
    "fung \xDF \x80";

class TextDoorsTest : public shell::testing::WorkshopProgramTest {
protected:
    void SetUp() override {
        WorkshopProgramTest::SetUp();
        if (HasFatalFailure()) return;
        program.MainView().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.MainView()));
        program.MainView().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program.MainView()));
    }
    static void TypeInto(QWidget* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(field, text);
    }
};

// The plate setup's notes, a Standard well's identifier and quantity and the OTHER
// fluorophore's name; saved with the plate setup and read back from the Library.
TEST_F(TextDoorsTest, ThePlateSetupsBoxesRefuseALetterTheyCannotKeepAndKeepTheRestThroughASave) {
    platform::qt::FlexGridView* grid = PlateTab();
    ASSERT_NE(grid, nullptr);
    ChooseTool("Standard");
    Drag(grid, 1, 1, 1, 1);
    ChooseTool("Cursor");
    Drag(grid, 1, 1, 1, 1);
    auto* id = In<QLineEdit>("frmEdit", "txtSampleID");
    auto* quantity = In<QLineEdit>("frmEdit", "txtStandardQuantity");
    auto* fluor = In<QLineEdit>("frmEdit", "txtUserDefinedFluorName");
    auto* notes = In<QPlainTextEdit>("frmEdit", "txtEditPTSDesc");
    ASSERT_TRUE(id && quantity && fluor && notes);
    ASSERT_FALSE(id->isReadOnly());
    ASSERT_FALSE(quantity->isReadOnly());
    Type(id, "S1");
    Type(quantity, "100");
    QTest::mouseClick(In<QRadioButton>("frmEdit", "optUserDefinedFluorName"), Qt::LeftButton);
    ASSERT_TRUE(fluor->isEnabled());
    Type(fluor, "Dye");
    // The plate setup's own notes.
    ASSERT_EQ(notes->toPlainText(), "Empty plate for FAM-490.");
    ui.ui.barLines.clear();  // "Enter your fluorophore name."

    struct Door {
        const char* name;
        QWidget* field;
        QString kept;  // a digit in the quantity's box: 1.00E+02 becomes 1.00E+025
    };
    ASSERT_EQ(quantity->text(), "1.00E+02");
    const Door doors[] = {{"txtEditPTSDesc", notes, kKept},
                          {"txtSampleID", id, kKept},
                          {"txtUserDefinedFluorName", fluor, kKept},
                          {"txtStandardQuantity", quantity, "5"}};
    for (const Door& door : doors) {
        SCOPED_TRACE(door.name);
        ExpectRefusedAtTheEnd(*door.field, ui.ui);
        TypeKept(*door.field, ui.ui, door.kept);
        // A line commits its text as the user leaves it.
        if (door.field != notes) QTest::keyClick(door.field, Qt::Key_Return);
    }
    workshop::frmEdit& form = program.App().Workshop();
    platesetup::PlateEditor& plates = form.Plates();
    EXPECT_EQ(plates.workshop.txtEditPTSDesc, "Empty plate for FAM-490." + kKeptText);
    EXPECT_EQ(plates.GetEPSSampleIDInWell(0), "S1" + kKeptText);
    EXPECT_FLOAT_EQ(static_cast<float>(plates.GetEPSSampleQuantity(0)), 1e25f);
    EXPECT_EQ(plates.workshop.txtUserDefinedFluorName, "Dye" + kKeptText);

    Type(In<QLineEdit>("frmEdit", "txtEditPSFileName"), "Doors");
    InSaveAsDialog([&] { QTest::mouseClick(In<QLabel>("frmEdit", "picEPSSave"), Qt::LeftButton); },
                   [](QWidget* dialog) {
                       QTest::mouseClick(dialog->findChild<QPushButton*>("picSave"), Qt::LeftButton);
                   });
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    ASSERT_TRUE(platform::files::Exists(platform::paths::Join(platform::paths::UserFolder(), "Doors.psm")));

    // Another plate setup from the Library, then this one again.
    Navigate(NavModule::Library);
    ClickTab(In<QTabBar>("frmLibrary", "tabstripLibrary"), 1);
    auto* plateFiles = FileList(Window("frmLibrary")->findChild<QWidget*>("fraViewOptical"));
    ClickEntry(plateFiles, "Template.psm");
    ASSERT_NE(plates.workshop.txtEditPTSDesc, "Empty plate for FAM-490." + kKeptText);
    ClickEntry(plateFiles, "Doors.psm");
    ASSERT_EQ(PlateTab(), grid);
    Drag(grid, 1, 1, 1, 1);
    EXPECT_EQ(notes->toPlainText(), "Empty plate for FAM-490." + kKept);
    EXPECT_EQ(id->text(), "S1" + kKept);
    EXPECT_EQ(quantity->text(), "1.00E+25");
    EXPECT_EQ(fluor->text(), "Dye" + kKept);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

// The protocol sheet's list cells, Cycle Description and Ramp Rate, shown by ticking
// their options: their lines refuse the letter by every road, the context menu's Paste
// among them; what they keep is saved with the protocol and read back from the file.
TEST_F(TextDoorsTest, TheProtocolSheetsListCellsRefuseALetterTheyCannotKeepAndKeepTheRestThroughASave) {
    Navigate(NavModule::Workshop);
    protocol::ProtocolSession& session = program.App().Workshop().Session();
    ASSERT_EQ(session.workshop.txtEditTOPcolName, "2Step.tmo");
    platform::SpreadModel& sheet = session.workshop.vaSpreadEdit.grid;
    auto* grid = In<platform::qt::SpreadView>("frmEdit", "vaSpreadEdit");
    auto* options = In<QListView>("frmEdit", "lstbxEditOptions");
    ASSERT_TRUE(grid && options);
    for (int option : {protocol::editopt::CycleDescription, protocol::editopt::Ramping}) {
        const QModelIndex item = options->model()->index(option, 0);
        QTest::mouseClick(options->viewport(), Qt::LeftButton, {}, options->visualRect(item).center());
        QTest::keyClick(options, Qt::Key_Space);
    }
    ASSERT_FALSE(grid->isColumnHidden(protocol::pcol::CycleName - 1));
    ASSERT_FALSE(grid->isColumnHidden(protocol::pcol::RampRate - 1));

    struct Cell {
        const char* name;
        int col, row;
        const char* start;  // typed over the cell's text first
        QString kept;       // a rate in the Ramp Rate's cell
    };
    const Cell cells[] = {{"Cycle Description", protocol::pcol::CycleName, 2, "Zyklus ", kKept},
                          {"Ramp Rate", protocol::pcol::RampRate, 3, "1", ".5"}};
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.name);
        const QModelIndex index = grid->model()->index(cell.row - 1, cell.col - 1);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no list editor on the cell";
        ASSERT_TRUE(editor->isEditable());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, cell.start);
        ui.ui.barLines.clear();
        ExpectRefusedAtTheEnd(*editor, ui.ui);
        TypeKept(*editor, ui.ui, cell.kept);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the sheet takes the editor's text after the key
    }
    const std::string description = "Zyklus " + kKeptText;
    EXPECT_EQ(sheet.Text(protocol::pcol::CycleName, 2), description);
    EXPECT_EQ(sheet.Text(protocol::pcol::RampRate, 3), "1.5");
    for (const auto& line : ui.ui.barLines) ADD_FAILURE() << line.text;

    ui.ui.barLines.clear();
    QTest::mouseClick(In<QLabel>("frmEdit", "picEPSave"), Qt::LeftButton);
    for (const auto& line : ui.ui.barLines) ADD_FAILURE() << line.text;
    EXPECT_EQ(Boxes(), std::vector<std::string>{});

    // The file read again: by the program's own reading, and as the Library shows it.
    protocol::TODocRec saved;
    protocol::modTOBufferMngr::InitializeTODocRec(saved);
    saved.FilePath = platform::paths::Join(platform::paths::UserFolder(), "2Step.tmo");
    ASSERT_EQ(protocol::modTOBufferMngr::OpenProtocolFile(saved), 0);
    protocol::modTOBufferMngr::CloseBuffer(saved.BufferHandle);
    ASSERT_GE(saved.ThermalRows.size(), 3u);
    const auto stage = static_cast<std::size_t>(saved.ThermalRows[1].CycleNameIndex);
    ASSERT_LT(stage, saved.StageNames.size());
    EXPECT_EQ(saved.StageNames[stage], description);
    Navigate(NavModule::Library);
    auto* files = FileList(Window("frmLibrary")->findChild<QWidget*>("fraViewThermal"));
    ClickEntry(files, "2Step.tmo");
    const platform::SpreadModel& shown = session.library.vaSpreadView.grid;
    EXPECT_EQ(shown.Text(protocol::pcol::CycleName, 2), description);
    EXPECT_EQ(shown.Text(protocol::pcol::RampRate, 3), "1.5");
}

// The Diagnostics Manager's box: its line added to the log is in the log's file.
TEST_F(TextDoorsTest, TheDiagnosticsManagersBoxRefusesALetterItCannotKeepAndLogsTheRest) {
    program.MainView().ActionOf("mnuDiagnosticsLoadDiagsMngr")->trigger();
    auto* window = program.MainView().findChild<frmDiagnosticsMngrView*>("frmDiagnosticsMngr");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    // The user types once the new window has the activation, which a window manager
    // gives it a moment after it shows.
    ASSERT_TRUE(platform::testing::WaitActive(*window));
    QLineEdit* box = window->txtDiagsDisplay;
    TypeInto(box, "Note ");
    ExpectRefusedAtTheEnd(*box, ui.ui);
    TypeKept(*box, ui.ui, kKept);
    QTest::mouseClick(window->pbDiagsDisplayAdd, Qt::LeftButton);
    ASSERT_GT(window->lbDiagsDisplay->count(), 0);
    bool listed = false;
    for (int i = 0; i < window->lbDiagsDisplay->count(); ++i)
        listed = listed || window->lbDiagsDisplay->item(i)->text() == "Note " + kKept;
    EXPECT_TRUE(listed);
    QTest::mouseClick(window->pbDiagsDisplaySave, Qt::LeftButton);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(platform::files::ReadWholeFile(platform::paths::DiagnosticsFile(), bytes), 0);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Note " + kKeptText), std::string::npos);
}

// A filter's name typed in the preferences' Master Filter List (a sheet's cell);
// spaces are not allowed in the name, so the kept letters come without them.
TEST_F(TextDoorsTest, APreferencesNameRefusesALetterItCannotKeepAndIsSavedWithTheRest) {
    program.MainView().ActionOf("mnuPreferences")->trigger();
    auto* prefs = program.MainView().findChild<frmPreferencesView*>("frmPreferences");
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(prefs->isVisible());
    ASSERT_TRUE(platform::testing::WaitActive(*prefs));
    QTest::mouseClick(prefs->defineButton(1), Qt::LeftButton);
    QTableWidget* filters = prefs->sheet(1);
    int row = -1;  // the new line
    for (int r = 0; r < filters->rowCount() && row < 0; ++r)
        if (filters->item(r, 0) != nullptr && (filters->item(r, 0)->flags() & Qt::ItemIsEditable) &&
            filters->item(r, 0)->text().isEmpty())
            row = r;
    ASSERT_GE(row, 0);
    filters->scrollToItem(filters->item(row, 0));
    const QPoint at = filters->visualItemRect(filters->item(row, 0)).center();
    QTest::mouseClick(filters->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(filters->viewport(), Qt::LeftButton, {}, at);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Filter");
    ExpectRefusedAtTheEnd(*editor, ui.ui);
    const QString kept = QString::fromUtf8("Pr\u00FCfung\u00DF\u20AC");
    TypeKept(*editor, ui.ui, kept);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the sheet takes the editor's text after the key
    EXPECT_EQ(filters->item(row, 0)->text(), "Filter" + kept);
    QTest::mouseClick(prefs->defineButton(1), Qt::LeftButton);  // Finished
    QTest::mouseClick(prefs->saveButton(), Qt::LeftButton);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    std::vector<std::string> names;
    std::string name;
    while (modTableHop::ReadMasterFilterRec(name, true) == 0) names.push_back(name);
    EXPECT_NE(std::find(names.begin(), names.end(),
                        "FilterPr\xFC"
                        "fung\xDF\x80"),
              names.end());
}

// The data file's fluorophore name (a box of the program's own kind, on View/Save
// Data) and its description (in the analysis settings window), saved with the file
// and read back when it is opened again.
class AnalysisTextDoorsTest : public shell::testing::PcrAndMeltOpenedTest {
protected:
    void ViewSaveData() {
        ClickTab(program->MainView().findChild<QTabBar*>("tabstripData"), dataanalysis::kTabViewSaveData - 1);
    }
};

TEST_F(AnalysisTextDoorsTest, TheDataFilesFluorNameAndDescriptionRefuseALetterTheyCannotKeepAndKeepTheRest) {
    ViewSaveData();
    auto* fluor = program->MainView().findChild<QLineEdit*>("txtEditFluorName");
    ASSERT_NE(fluor, nullptr);
    ASSERT_TRUE(fluor->isVisible());
    fluor->setFocus(Qt::OtherFocusReason);
    fluor->selectAll();
    QTest::keyClicks(fluor, "Probe ");
    ExpectRefusedAtTheEnd(*fluor, ui.ui);
    TypeKept(*fluor, ui.ui, kKept);
    QTest::keyClick(fluor, Qt::Key_Tab);
    EXPECT_EQ(program->App().DataWindow().lblSelectedFluor, "Probe " + kKeptText);

    QWidget* settings = shell::testing::OpenTheSettingsWindow(*program);
    ASSERT_NE(settings, nullptr);
    // A tool window gets no activation from a window manager as it shows: the user's
    // click into it gives it, as asking for it does.
    settings->activateWindow();
    ASSERT_TRUE(platform::testing::WaitActive(*settings));
    auto* description = settings->findChild<QPlainTextEdit*>("txtVDDescription");
    ASSERT_NE(description, nullptr);
    description->setFocus(Qt::OtherFocusReason);
    description->selectAll();
    QTest::keyClicks(description, "Run 7 ");
    ExpectRefusedAtTheEnd(*description, ui.ui);
    TypeKept(*description, ui.ui, kKept);

    // Saved under a new name, from the settings window.
    const std::string saved = platform::paths::Join(platform::paths::UserFolder(), "doors.odm");
    shell::testing::SaveFromTheSettingsWindow(*settings, ui.ui, saved);
    ASSERT_TRUE(platform::files::Exists(saved)) << platform::testing::Said(ui.ui);
    settings->close();

    shell::testing::WriteQuantificationRun(platform::paths::Join(platform::paths::UserFolder(), "other.odm"));
    shell::testing::OpenThroughTheLibrary(*program, "other.odm");
    ASSERT_NE(program->App().DataWindow().lblSelectedFluor, "Probe " + kKeptText);
    shell::testing::OpenThroughTheLibrary(*program, "doors.odm");
    ViewSaveData();
    EXPECT_EQ(fluor->text(), "Probe " + kKept);
    settings = shell::testing::OpenTheSettingsWindow(*program);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->findChild<QPlainTextEdit*>("txtVDDescription")->toPlainText(), "Run 7 " + kKept);
    EXPECT_TRUE(ui.ui.boxes.empty()) << platform::testing::Said(ui.ui);
}

// View/Save Data's fluorophore name, a validated box: its own context menu closed with
// Escape, or after a refused Paste, is no entry into it; the next letter lands at the
// caret and the name stays.
TEST_F(AnalysisTextDoorsTest, TheFluorNameKeepsItsCaretWhenItsOwnMenuCloses) {
    ViewSaveData();
    auto* fluor = program->MainView().findChild<QLineEdit*>("txtEditFluorName");
    ASSERT_NE(fluor, nullptr);
    ASSERT_TRUE(fluor->isVisible());
    const QString name = fluor->text();
    ASSERT_FALSE(name.isEmpty());
    struct Road {
        const char* how;
        bool paste;  // else Escape
    };
    for (const Road& road : {Road{"Escape", false}, Road{"refused Paste", true}}) {
        SCOPED_TRACE(road.how);
        QGuiApplication::clipboard()->setText(QString::fromUtf8("abc \u03A9 def"));
        QTest::mouseClick(fluor, Qt::LeftButton);
        QTest::keyClick(fluor, Qt::Key_End);
        ASSERT_EQ(fluor->cursorPosition(), name.size());
        ui.ui.barLines.clear();
        const QPoint at = fluor->rect().center();
        QContextMenuEvent open(QContextMenuEvent::Keyboard, at, fluor->mapToGlobal(at));
        QApplication::sendEvent(fluor, &open);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no context menu";
        if (road.paste) {
            QAction* paste = nullptr;
            for (QAction* action : menu->actions())
                if (action->objectName() == QLatin1String("edit-paste")) paste = action;
            ASSERT_NE(paste, nullptr);
            paste->trigger();
            menu->close();
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        platform::testing::BackFromMenu(*fluor);
        EXPECT_EQ(fluor->text(), name);
        EXPECT_FALSE(fluor->hasSelectedText());
        EXPECT_EQ(ui.ui.barLines.size(), road.paste ? 1u : 0u) << platform::testing::Said(ui.ui);
        QTest::keyClicks(fluor, "Z");
        EXPECT_EQ(fluor->text(), name + "Z");
        QTest::keyClick(fluor, Qt::Key_Backspace);
        EXPECT_EQ(fluor->text(), name);
    }
}

// The end-point page's Define Controls cells (a list cell of a sheet): the letter is
// refused by every road; the letters kept come in, and a control typed there is taken.
// (The definitions are the analysis's own, made again from the plate at every opening:
// no file keeps them.)
TEST_F(AnalysisTextDoorsTest, TheEndPointControlCellsRefuseALetterTheyCannotKeepAndTakeAControl) {
    ClickTab(program->MainView().findChild<QTabBar*>("tabstripData"), dataanalysis::kTabEndPoint - 1);
    auto* grid = program->MainView().findChild<platform::qt::SpreadView*>("vaSpreadDAEndPoint");
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    const platform::SpreadModel& sheet = program->App().EndPointWindow().vaSpreadDAEndPoint;
    ASSERT_GE(sheet.MaxRows(), 1);
    const QModelIndex cell = grid->model()->index(0, endpoint::epcol::kDefineControls - 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no list editor on the cell";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    ui.ui.barLines.clear();
    ExpectRefusedAtTheEnd(*editor, ui.ui);
    TypeKept(*editor, ui.ui, kKept);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "+");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the sheet takes the editor's text after the key
    EXPECT_EQ(sheet.Text(endpoint::epcol::kDefineControls, 1), "(+) Positive");

    EXPECT_TRUE(ui.ui.boxes.empty()) << platform::testing::Said(ui.ui);
}

}  // namespace
