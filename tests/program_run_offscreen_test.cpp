// A run through the program's windows offscreen, on the simulated thermal cycler
// moved second by second with the program's clock: the run handed from the
// Library to the Workshop's Run Prep tab, Begin Run with the save dialog
// answered, Run-Time Central's poll, the end of the run and the Data Analysis
// module after it.
#include "ShellProgram.h"

#include "file_dialog_answer.h"

#include "opticaldata/odf_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "program_on_cycler.h"
#include "qt/text_door_check.h"
#include "run_documents.h"
#include "whole_texts.h"

#include <QDialog>
#include <QDir>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabBar>

#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using shell::NavModule;

class ProgramRunOffscreen : public runroad::ProgramOnCycler {
protected:
    // A run of "Offscreen" handed from the Library to Run Prep with persistent well
    // factors: Run Prep's Begin Run, shown.
    QWidget* PreparedBeginRun(shell::ui::ShellProgram& program) {
        EXPECT_FALSE(runroad::WriteProtocol("Offscreen", runroad::CollectingProtocol(3, 3)).empty());
        EXPECT_FALSE(runroad::WritePlate("Offscreen", 4).empty());
        RunFromTheLibrary(program, "Offscreen.psm", "Offscreen.tmo");
        if (HasFailure()) return nullptr;
        ChooseWellFactors(program, run::wfmode::Persistent);
        auto* begin = Widget<QWidget>(program, "frmEdit", "picRPBegin");
        EXPECT_TRUE(begin != nullptr && begin->isVisible());
        return HasFailure() ? nullptr : begin;
    }
};

TEST_F(ProgramRunOffscreen, BeginRunFromRunPrepPollsInRunTimeCentralAndEndsWithDataAnalysisAvailable) {
    shell::ui::ShellProgram program(clock);
    Start(program);
    ASSERT_FALSE(runroad::WriteProtocol("Offscreen", runroad::CollectingProtocol(3, 3)).empty());
    ASSERT_FALSE(runroad::WritePlate("Offscreen", 4).empty());

    // The run handed from the Library to the Workshop's Run Prep tab; persistent
    // well factors chosen there.
    RunFromTheLibrary(program, "Offscreen.psm", "Offscreen.tmo");
    if (HasFatalFailure()) return;
    ChooseWellFactors(program, run::wfmode::Persistent);
    workshop::RunPrepTab& prep = program.App().Run().RunPrep();
    ASSERT_TRUE(program.Module("frmEdit")->IsVisible());
    ASSERT_TRUE(prep.IsRunEnabled());
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    QMdiSubWindow* workshop = Window(program, "frmEdit");
    ASSERT_NE(workshop, nullptr);
    ASSERT_TRUE(workshop->grab().save(PARVEX_BINARY_DIR "/artifacts/run_prep_before_begin_run.png"));

    // Begin Run: the save dialog answers the data file's name.
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Offscreen run.odm");
    ClickBeginRun(program, dataPath);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(prep.IsRunEnabled());
    EXPECT_TRUE(program.Module("frmInstrument")->IsVisible());
    EXPECT_EQ(program.NavigationBar().button(NavModule::Instrument).image, "runtime_selected");
    EXPECT_TRUE(program.NavigationBar().DataAnalysisDisabled());
    EXPECT_TRUE(program.RunTimeCentral().tmrGetHeadStatus.Enabled());

    // Run-Time Central follows the head.
    runtime::frmInstrument& central = program.RunTimeCentral();
    int seconds = 0;
    for (; seconds < 60 && !(central.txtHSCSStageB1 == "2" && central.txtHSCSStepB1 == "2"); ++seconds)
        Second(program);
    ASSERT_LT(seconds, 60) << Shown();
    EXPECT_EQ(program.MainScreen().StatusBar1()[2].text, "Running: Offscreen.tmo - Block 1");
    QMdiSubWindow* runTimeCentral = Window(program, "frmInstrument");
    ASSERT_NE(runTimeCentral, nullptr);
    ASSERT_TRUE(runTimeCentral->grab().save(PARVEX_BINARY_DIR "/artifacts/run_time_central_running.png"));

    RunToEnd(program, 1000, 300 - seconds);
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << Shown();
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED");
    EXPECT_EQ(program.MainScreen().StatusBar1()[2].text, "Offscreen.tmo Completed - Block 1");
    EXPECT_TRUE(program.RunWindows().runButtons.at("m_picRunProtocol"));
    EXPECT_TRUE(program.MainScreen().Item("mnuInitializeInstrument").enabled);
    ASSERT_TRUE(runTimeCentral->grab().save(PARVEX_BINARY_DIR "/artifacts/run_time_central_completed.png"));

    // The data file was saved at the end of the run; Data Analysis is offered again.
    opticaldata::ODDocRec saved;
    saved.FilePath = dataPath;
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(saved), 0);
    EXPECT_GT(saved.DataCount, 0);
    EXPECT_FALSE(program.NavigationBar().DataAnalysisDisabled());
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

// Begin Run asks for the data file in the program's own file dialog, whose files,
// sizes, dates and places read whole; cancelled, the run is not begun.
TEST_F(ProgramRunOffscreen, BeginRunsFileDialogShowsItsFilesWholeAndItsCancelBeginsNothing) {
    shell::ui::ShellProgram program(clock);
    platform::UiService& programUi = platform::Ui();
    Start(program, true);
    if (HasFatalFailure()) return;
    program.MainView().resize(1024, 768);
    QWidget* begin = PreparedBeginRun(program);
    ASSERT_NE(begin, nullptr);

    platform::SetUi(&programUi);
    const bool shown = shell::testing::CheckModalWindow(*begin, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Optical Data File Name");
        shell::testing::ExpectWholeFileDialog(dialog, "begin-run-file-dialog");
    });
    platform::SetUi(&ui.ui);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    EXPECT_TRUE(program.App().Run().RunPrep().IsRunEnabled());
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

// A name typed in each file dialog on the cycler with letters the program's text
// lacks ("Ω", "ł", in the file's name or a folder's) is refused in words that name
// it as typed, a folder as a folder, and the dialog stays on the name typed, as the
// program's own Save As does: Begin Run's data file, the Workshop's import, and
// Imaging Services' plate image loaded and saved. Cancelled then, nothing is begun
// or written.
TEST_F(ProgramRunOffscreen, EveryFileDialogRefusesANameWithLettersTheProgramLacksAndStaysOnIt) {
    shell::ui::ShellProgram program(clock);
    platform::UiService& programUi = platform::Ui();
    Start(program, true);
    if (HasFatalFailure()) return;
    QWidget* begin = PreparedBeginRun(program);
    ASSERT_NE(begin, nullptr);
    // Another program's files and folder, for the dialogs that open a file.
    const std::string user = platform::files::SystemPath(platform::paths::UserFolder());
    for (const char* name : {"Ωmega.csv", "Probe ł.csv", "Ωmega.isi"})
        ASSERT_EQ(std::system(("cp '" + user + "/Offscreen.psm' '" + user + "/" + name + "'").c_str()), 0);
    ASSERT_EQ(::mkdir((user + "/Ωrdner").c_str(), 0755), 0);
    const auto written = [&user] {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(user.c_str())) {
            while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = written();
    const auto inWorkshopTab = [&program](int tab, const char* name) -> QWidget* {
        QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Workshop), Qt::LeftButton);
        auto* tabs = Widget<QTabBar>(program, "frmEdit", "tabstripWorkshop");
        if (tabs == nullptr) return nullptr;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        return Widget<QWidget>(program, "frmEdit", name);
    };
    // Imaging Services' picture button that says `tip` when pointed at.
    const auto inImagingServices = [&program](const char* tip) -> QWidget* {
        QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Instrument), Qt::LeftButton);
        auto* tabs = Widget<QTabBar>(program, "frmInstrument", "tabstripInstrument");
        if (tabs == nullptr) return nullptr;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        for (QWidget* widget : Window(program, "frmInstrument")->findChildren<QWidget*>())
            if (widget->toolTip() == tip) return widget;
        return nullptr;
    };
    struct Door {
        const char* what;
        std::function<QWidget*()> opener;
        const char* typed;    // UTF-8
        const char* refused;  // the name the refusal gives, UTF-8
        bool folder;
    };
    const Door doors[] = {
        {"Begin Run", [&] { return inWorkshopTab(3, "picRPBegin"); }, "Ωmega", "Ωmega.odm", false},
        {"Begin Run", [&] { return inWorkshopTab(3, "picRPBegin"); }, "Probe ł", "Probe ł.odm", false},
        {"Begin Run, in a folder opened", [&] { return inWorkshopTab(3, "picRPBegin"); }, "Ωrdner\nProbe",
         "Ωrdner", true},
        {"the import", [&] { return inWorkshopTab(1, "picImport"); }, "Ωmega.csv", "Ωmega.csv", false},
        {"the import", [&] { return inWorkshopTab(1, "picImport"); }, "Probe ł.csv", "Probe ł.csv", false},
        {"a plate image loaded",
         [&] { return inImagingServices("Load a greyscale camera image from a file."); }, "Ωmega.isi",
         "Ωmega.isi", false},
        {"a plate image saved",
         [&] { return inImagingServices("Save the currently displayed greyscale camera image to a file"); },
         "Probe ł", "Probe ł.isi", false},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(std::string(door.what) + " " + door.typed);
        ui.ui.barLines.clear();
        QWidget* opener = door.opener();
        ASSERT_NE(opener, nullptr);
        ASSERT_TRUE(opener->isVisible());
        platform::SetUi(&programUi);
        const shell::testing::Answered answered = shell::testing::AnswerFileDialog(
            [opener] { QTest::mouseClick(opener, Qt::LeftButton); }, QString::fromUtf8(door.typed));
        platform::SetUi(&ui.ui);
        EXPECT_TRUE(answered.fileDialog);
        EXPECT_EQ(answered.boxes,
                  std::vector<std::string>{shell::testing::RefusalShown(door.refused, door.folder)});
        const std::string typed = door.typed;
        EXPECT_EQ(answered.cameBackWith, typed.substr(typed.find('\n') + 1));
        EXPECT_FALSE(program.Run().IsProtocolRunning(0));
        EXPECT_TRUE(program.App().Run().RunPrep().IsRunEnabled());
        EXPECT_EQ(written(), before);
        EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
        ui.ui.boxes.clear();
        for (const auto& line : ui.ui.barLines) ADD_FAILURE() << line.text;
        ui.ui.barLines.clear();
    }
}

// The run notes: "Ωmega" brought at the end of their text by every road is refused
// in words and leaves the text and caret; "Prüfung ß €" typed there is kept and Begin
// Run stores it as the data file's description, which the saved file holds.
TEST_F(ProgramRunOffscreen, RunNotesRefuseALetterTheyCannotKeepAndBecomeTheDataFilesDescription) {
    shell::ui::ShellProgram program(clock);
    Start(program, true);
    if (HasFatalFailure()) return;
    ASSERT_NE(PreparedBeginRun(program), nullptr);
    auto* notes = Widget<QPlainTextEdit>(program, "frmEdit", "txtDataRunNotes");
    ASSERT_NE(notes, nullptr);
    ASSERT_TRUE(notes->isEnabled());
    notes->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(notes, "Plate 7 ");
    platform::testing::ExpectRefusedAtTheEnd(*notes, ui.ui);
    platform::testing::TypeKept(*notes, ui.ui, QString::fromUtf8("Pr\u00FCfung \u00DF \u20AC"));

    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Notes run.odm");
    ClickBeginRun(program, dataPath);
    if (HasFatalFailure()) return;
    RunToEnd(program, 1000, 300);
    ASSERT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled()) << Shown();
    opticaldata::ODDocRec saved;
    saved.FilePath = dataPath;
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(saved), 0);
    EXPECT_EQ(saved.Description,
              "Plate 7 Pr\xFC"
              "fung \xDF \x80");
    // The Library shows the file's description as typed.
    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Library), Qt::LeftButton);
    auto* library = program.MainView().findChild<library::ui::frmLibraryView*>();
    ASSERT_NE(library, nullptr);
    shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPostRun, "Notes run.odm", Shown());
    auto* description = Widget<QPlainTextEdit>(program, "frmLibrary", "txtVPRDODDescription");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->toPlainText(), QString::fromUtf8("Plate 7 Pr\u00FCfung \u00DF \u20AC"));
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

}  // namespace
