// The assembled program, started offscreen from an empty program folder, previews
// damaged protocols and plate setups in the Library: each click gives one error-bar
// line naming the file, the last good document stays shown, and no file changes.
// A damaged data file that passes the preview, or a save question cancelled, leaves
// the analysis that was open as it was and reachable.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "quantification_run.h"

#include "analysis/data_analyst.h"
#include "charts/chart_group.h"
#include "dataanalysis/frmData.h"
#include "frmButtonsView.h"
#include "frmLibraryView.h"
#include "library/frmLibrary.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_session.h"
#include "protocol/pcol_validation.h"
#include "test_folder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using library::frmLibrary;
using shell::ui::ShellProgram;

std::string Bytes(const std::string& path) {
    std::string text;
    EXPECT_EQ(platform::files::ReadWholeFile(path, text), 0) << path;
    return text;
}

struct Damaged {
    std::string name;
    std::string bytes;
};

// The damaged shapes of a good file, each under its own name.
std::vector<Damaged> DamagedCopies(const std::string& good, const std::string& extension) {
    std::mt19937 random(99);
    std::string noise(40, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    std::string flipped = good;
    for (std::size_t i = 0; i < 4 && i < flipped.size(); ++i) flipped[i] = static_cast<char>(~flipped[i]);
    return {
        {"Empty" + extension, ""},
        {"Ten Bytes" + extension, good.substr(0, 10)},
        {"Half" + extension, good.substr(0, good.size() / 2)},
        {"One Short" + extension, good.substr(0, good.size() - 1)},
        {"Flipped Header" + extension, flipped},
        {"Text" + extension, "This is a note, not a document.\r\n"},
        {"Noise" + extension, noise},
    };
}

class LibraryDamagedFiles : public testing::Test {
protected:
    LibraryDamagedFiles() {
        // A program folder that does not exist yet: the program makes it.
        if (const char* home = std::getenv("PARVEX_HOME")) previousHome = home;
        ::setenv("PARVEX_HOME", (folder.path() + "/Parvex").c_str(), 1);
        program = std::make_unique<ShellProgram>(clock, &search);
        platform::SetUi(&ui.ui);
        program->SetOnEndProgram([] {});
    }
    ~LibraryDamagedFiles() override {
        platform::SetUi(nullptr);
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The other tests of this program keep the home they were started with.
        if (previousHome) {
            ::setenv("PARVEX_HOME", previousHome->c_str(), 1);
        } else {
            ::unsetenv("PARVEX_HOME");
        }
    }

    library::ui::frmLibraryView& View() {
        auto* view = program->MainView().ClientArea()->findChild<library::ui::frmLibraryView*>();
        EXPECT_NE(view, nullptr);
        return *view;
    }

    // Clicks the entry of the tab's file list; false when the list does not hold it.
    bool Click(int tab, const std::string& name) {
        QListView* files = View().FileList(tab);
        for (int row = 0; row < files->model()->rowCount(); ++row) {
            const QModelIndex index = files->model()->index(row, 0);
            if (index.data().toString().toStdString() != name) continue;
            files->scrollTo(index);
            QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(index).center());
            return true;
        }
        return false;
    }

    void ExpectEachRefused(int tab, const std::string& kind, const std::string& goodName,
                           const std::string& extension);

    std::optional<std::string> previousHome;
    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    std::unique_ptr<ShellProgram> program;
};

// Clicks each damaged copy of a good document in its tab's list: one error-bar
// line naming it, no box, the good document still shown, no file changed.
void LibraryDamagedFiles::ExpectEachRefused(int tab, const std::string& kind, const std::string& goodName,
                                            const std::string& extension) {
    const std::string user = platform::paths::UserFolder();
    const std::string good = Bytes(user + "/" + goodName);
    ASSERT_FALSE(good.empty());
    const std::vector<Damaged> damaged = DamagedCopies(good, extension);
    for (const Damaged& d : damaged)
        ASSERT_EQ(platform::files::WriteFileAtomic(user + "/" + d.name, d.bytes), 0);
    frmLibrary& form = program->Library();
    View().TabBar()->setCurrentIndex(tab - 1);
    form.RefreshProtocolFileList();
    form.ps.files.Refresh();
    View().Refresh();
    auto shown = [&] {
        return tab == frmLibrary::kTabProtocol ? form.txtViewTOPcolName.text : form.txtViewPSFileName.text;
    };
    ASSERT_EQ(shown(), goodName);

    for (const Damaged& d : damaged) {
        ui.ui.barLines.clear();
        ui.ui.boxes.clear();
        ASSERT_TRUE(Click(tab, d.name)) << d.name;
        ASSERT_EQ(ui.ui.barLines.size(), 1u) << d.name;
        const std::string& line = ui.ui.barLines[0].text;
        const std::string start = "Unable to open selected " + kind + ", " + d.name +
                                  ", because the file is damaged or is not a " + kind + " (error ";
        EXPECT_EQ(line.substr(0, start.size()), start) << line;
        EXPECT_EQ(line.back(), '.') << line;
        EXPECT_EQ(ui.ui.barLines[0].type, 1) << d.name;
        EXPECT_TRUE(ui.ui.boxes.empty()) << d.name;
        EXPECT_EQ(shown(), goodName) << d.name;
        EXPECT_EQ(Bytes(user + "/" + d.name), d.bytes) << d.name;
        EXPECT_EQ(Bytes(user + "/" + goodName), good) << d.name;
    }
}

// One program start for every case: the library's buffers are shared by the whole
// test program.
TEST_F(LibraryDamagedFiles, DamagedDocumentsAreToldByNameAndOutOfRangeValuesAreMarked) {
    ASSERT_TRUE(program->RunStartUp());
    ExpectEachRefused(frmLibrary::kTabProtocol, "protocol", "2Step.tmo", ".tmo");
    // A file that is gone keeps its own words.
    ASSERT_EQ(std::remove((platform::paths::UserFolder() + "/Half.tmo").c_str()), 0);
    ui.ui.barLines.clear();
    ASSERT_TRUE(Click(frmLibrary::kTabProtocol, "Half.tmo"));
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text,
              "There was an error in opening the selected protocol. It has either been moved or deleted.");

    ExpectEachRefused(frmLibrary::kTabPlateSetup, "plate setup", "Template.psm", ".psm");
    // The fall-back selected the last good plate setup again.
    frmLibrary& form = program->Library();
    EXPECT_EQ(form.ps.files.FileName(form.ps.files.ListIndex()), "Template.psm");

    // A protocol whose bytes read but whose numbers the editor would never take
    // (a negative repeat count) is shown marked, never as valid.
    const std::string user = platform::paths::UserFolder();
    std::string bytes = Bytes(user + "/2Step.tmo");
    ASSERT_GT(bytes.size(), 848u);
    // The first thermal row: cycle, cycle name, repeats (little-endian 16-bit words).
    const std::size_t rows = static_cast<unsigned char>(bytes[846]) | static_cast<unsigned char>(bytes[847])
                                                                          << 8;
    ASSERT_LT(rows + 6, bytes.size());
    const std::int16_t repeats = -25304;
    bytes[rows + 4] = static_cast<char>(repeats & 0xFF);
    bytes[rows + 5] = static_cast<char>((repeats >> 8) & 0xFF);
    ASSERT_EQ(platform::files::WriteFileAtomic(user + "/Negative.tmo", bytes), 0);
    form.RefreshProtocolFileList();
    View().Refresh();
    View().TabBar()->setCurrentIndex(frmLibrary::kTabProtocol - 1);

    ASSERT_TRUE(Click(frmLibrary::kTabProtocol, "Negative.tmo"));
    protocol::ProtocolSession& session = program->App().Protocols();
    EXPECT_EQ(form.txtViewTOPcolName.text, "Negative.tmo");
    EXPECT_FALSE(protocol::modTOPcolUtils::GetVPValidated(session));
    const platform::SpreadModel& grid = session.library.vaSpreadView.grid;
    EXPECT_EQ(grid.Text(protocol::pcol::Repeats, 1), "-25304");
    EXPECT_EQ(grid.EffectiveBackColor(protocol::pcol::Repeats, 1), protocol::kRuleBrokenColor);
    EXPECT_EQ(Bytes(user + "/Negative.tmo"), bytes);

    // The shipped protocol is valid.
    ASSERT_TRUE(Click(frmLibrary::kTabProtocol, "2Step.tmo"));
    EXPECT_TRUE(protocol::modTOPcolUtils::GetVPValidated(session));
}

// A first data file open in Data Analysis with a change the user has not saved;
// then, from the Library, a second file that does not open: a cancelled save
// question or a damaged file. Each road leaves the open analysis as it was, and
// Data Analysis shows it.
class OpenAnalysisKept : public shell::testing::ShownForAnalysisTest<> {
protected:
    static constexpr const char* kQuestion =
        "The data file being analyzed contains unsaved changes. \r\n\r\n\r\nSAVE before opening a new file?";

    std::string User(const std::string& name) const {
        return platform::paths::Join(platform::paths::UserFolder(), name);
    }
    library::ui::frmLibraryView& LibraryView() {
        auto* view = program->MainView().findChild<library::ui::frmLibraryView*>();
        EXPECT_NE(view, nullptr);
        return *view;
    }
    QWidget* DataAnalysisButton() {
        return program->NavigationBarView().Picture(shell::NavModule::DataAnalysis);
    }
    std::string Shown() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        for (const auto& line : ui.ui.barLines) text += "bar: " + line.text + "\n";
        return text;
    }
    // The fluor name typed on View/Save Data: a change held in memory only.
    void RenameFluor(const std::string& name) {
        auto* tabs = program->MainView().findChild<QTabBar*>("tabstripData");
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(dataanalysis::kTabViewSaveData - 1);
        auto* box = program->MainView().findChild<QLineEdit*>("txtEditFluorName");
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromStdString(name));
        QTest::keyClick(box, Qt::Key_Tab);
    }
    std::vector<double> Curve() {
        const charts::ChartGroupModel& chart = program->App().Amplification().oc2dPCRAmpCycle;
        return chart.SeriesCount() > 0 ? chart.Series(1).Y : std::vector<double>{};
    }

    shell::testing::FreshProgramFolder home;
};

TEST_F(OpenAnalysisKept, ACancelledSaveQuestionOrADamagedFileLeavesTheOpenAnalysisReachable) {
    const std::string first = shell::testing::WriteQuantificationRun(User("first.odm"));
    // A whole plate: half the file holds the whole header, which the preview reads.
    const std::string second = shell::testing::WriteQuantificationRun(User("second.odm"), {.wells = 96});
    shell::testing::WriteQuantificationRun(User("No Readings.odm"), {.cycles = 0});
    const std::string good = Bytes(second);
    std::string tagged = good;
    const std::size_t tag = tagged.find("WIRT");
    ASSERT_NE(tag, std::string::npos);
    tagged[tag + 3] = 'X';
    ASSERT_EQ(platform::files::WriteFileAtomic(User("Half.odm"), good.substr(0, good.size() / 2)), 0);
    ASSERT_EQ(platform::files::WriteFileAtomic(User("One Short.odm"), good.substr(0, good.size() - 1)), 0);
    ASSERT_EQ(platform::files::WriteFileAtomic(User("Tag Fault.odm"), tagged), 0);

    shell::testing::OpenThroughTheLibrary(*program, "first.odm", Shown());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(program->Module("frmData")->IsVisible()) << Shown();
    RenameFluor("Probe");
    if (HasFatalFailure()) return;
    analysis::DataAnalyst& analyst = program->App().Analyst();
    dataanalysis::frmData& data = program->App().DataWindow();
    ASSERT_TRUE(analyst.QueryODMasterRecDirtyState(0));
    ASSERT_EQ(data.lblSelectedFluor, "Probe");
    const std::vector<double> curve = Curve();
    ASSERT_FALSE(curve.empty());
    const std::int32_t readings = analyst.QueryODMasterRecDataCount(0);
    const std::string firstBytes = Bytes(first);

    struct Case {
        const char* road;
        const char* file;
        std::vector<int> answers;
        // The one box the user meets: the question, or the refusal naming the file.
        std::string box;
    };
    const Case cases[] = {
        {"Cancel to the save question", "second.odm", {platform::mb::IdCancel}, kQuestion},
        {"Yes, then the Save As dialog cancelled", "second.odm", {platform::mb::IdYes}, kQuestion},
        {"the first half of a good file", "Half.odm", {}, "appears to be corrupted."},
        {"one byte short", "One Short.odm", {}, "appears to be corrupted."},
        {"a record tag damaged", "Tag Fault.odm", {}, "is corrupted.  WIR record tag fault."},
        {"no readings", "No Readings.odm", {}, "contains no data readings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
        ui.ui.dialogs.clear();
        QTest::mouseClick(program->NavigationBarView().Picture(shell::NavModule::Library), Qt::LeftButton);
        shell::testing::ClickLibraryFile(LibraryView(), library::frmLibrary::kTabPostRun, c.file, Shown());
        if (HasFatalFailure()) return;
        // The preview takes the file.
        ASSERT_EQ(program->Library().txtVPRDODFileName.text, c.file) << Shown();
        ASSERT_TRUE(ui.ui.barLines.empty()) << Shown();
        for (int answer : c.answers) ui.ui.boxAnswers.push_back(answer);
        QTest::mouseClick(LibraryView().AnalyzeButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        ui.ui.boxAnswers.clear();

        ASSERT_EQ(ui.ui.boxes.size(), 1u) << Shown();
        if (c.answers.empty()) {
            EXPECT_NE(ui.ui.boxes[0].text.find(User(c.file)), std::string::npos) << Shown();
            EXPECT_NE(ui.ui.boxes[0].text.find(c.box), std::string::npos) << Shown();
        } else {
            EXPECT_EQ(ui.ui.boxes[0].text, c.box);
        }
        // Nothing is left loading, and no hourglass.
        EXPECT_FALSE(program->Library().g_bNewDataLoading);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // The open analysis is as it was, its change still unsaved.
        EXPECT_EQ(analyst.QueryODMasterRecFileName(0), first);
        EXPECT_EQ(analyst.QueryODMasterRecDataCount(0), readings);
        EXPECT_TRUE(analyst.QueryODMasterRecDirtyState(0));
        EXPECT_EQ(Curve(), curve);
        EXPECT_EQ(Bytes(first), firstBytes);

        // Data Analysis is there to click, and shows it.
        EXPECT_FALSE(program->NavigationBar().DataAnalysisDisabled());
        ASSERT_TRUE(DataAnalysisButton()->isEnabled()) << Shown();
        QTest::mouseClick(DataAnalysisButton(), Qt::LeftButton);
        EXPECT_TRUE(program->Module("frmData")->IsVisible());
        EXPECT_FALSE(program->Module("frmLibrary")->IsVisible());
        EXPECT_EQ(data.txtVDOPDFileName, "first.odm");
        EXPECT_EQ(data.lblSelectedFluor, "Probe");
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

}  // namespace
