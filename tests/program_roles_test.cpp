// The assembled program's role slots, all bound, and what a user meets through
// the ones bound last: the end-point status panels and Modify Well Factors, the Library's
// data list after a return from Data Analysis, the settings window and the undo of
// a post-run edit when no threshold is available.
#include "ShellProgram.h"

#include "analysis/analysis_records.h"
#include "charts/trace_styles.h"
#include "common/fault_services.h"
#include "frmButtonsView.h"
#include "frmColorDefinitonView.h"
#include "opticaldata/od_documents.h"
#include "opticaldata/odf_file.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "test_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using shell::NavModule;
using shell::ui::ShellProgram;

// The slots whose null object is what the program really does, with the reason.
const std::map<std::string, std::string> kRealAbsences = {};

// What the tests vary in the file WriteRun makes. With no argument they get a regular run;
// endPoint changes only the protocol usage in the record, so both kinds carry the same plate and
// readings. Tests name the fields in braces, and C++ requires those names in the order of
// declaration here.
struct RunFile {
    bool endPoint = false;
    std::string description = "Four wells, 25 cycles";
};

// A run of 25 cycles on four wells (two standards, an unknown, a blank) read with
// FAM-490 of the program's own catalog; its protocol collects in two PCR steps.
std::string WriteRun(const std::string& path, const RunFile& kind = {}) {
    // The record is filled by hand, counts included, so a change to the number of wells, rows or
    // cycles has to be made in the count fields too.
    opticaldata::ODDocRec rec;
    rec.FilePath = path;
    rec.Description = kind.description;
    rec.OriginalFileVersion = "02.00";
    // Slots 1 and 2 are the ones each reading below names as its excitation and emission
    // positions, and the same two filter names stand in the well factor entry. The three places
    // have to change together.
    rec.FilterWheelSetup.ex[1] = {"490/20X", 1};
    rec.FilterWheelSetup.em[2] = {"530/30M", 2};
    opticaldata::PSDocRec& plate = rec.PSDocOriginal;
    plate.Header.Version = "02.00";
    plate.Header.PlateSetupUse = 1;
    plate.Header.SelFluorCount = 1;
    plate.Header.FluorName = "FAM-490";
    plate.SelFluors = {opticaldata::SelFluorRec{9, 2, 0, 0xFF0000}};
    // The types and quantities are read by the same well index, and so are the midpoints of the
    // curves further down: well 0 is the 1000 standard, well 1 the 100 standard, well 2 the
    // unknown and well 3 the blank.
    const std::int32_t types[] = {0x100000, 0x100000, 0x10000000, 0x100};
    const double quantities[] = {1000.0, 100.0, 0.0, 0.0};
    plate.WellInfos.clear();
    for (std::int16_t w = 0; w < 4; ++w) {
        opticaldata::WellInfoRec well;
        well.WellIndex = w;
        opticaldata::WellSampleRecord sample;
        sample.PSCDyeCode = 1;
        sample.SampleTypeId = types[w];
        sample.Quantity = quantities[w];
        // The blank gets replicate number 0 and the others their position, so the four wells carry
        // 1, 2, 3 and 0, and no two of the filled wells form a replicate group.
        sample.ReplicateNumber = static_cast<std::int16_t>(types[w] == 0x100 ? 0 : w + 1);
        sample.QuantityCode = 9;
        sample.SampleId = "Sample " + std::to_string(w + 1);
        well.Samples = {sample};
        well.SampleCount = 1;
        plate.WellInfos.push_back(well);
    }
    plate.Header.WellInfoCount = 4;
    // The plate filled so far is the original definition, held by reference; the working
    // definition is copied from it once it is complete. A field set on the plate after this line
    // would be in the original only, and the two would differ before any edit.
    rec.PSDoc = plate;
    // Stage 1 holds, stage 2 cycles 25 times and reads in its second step.
    const std::int16_t flags = opticaldata::collect::kCollect | opticaldata::collect::kRealTimeAnalysis;
    // The first two numbers of a row are matched by the Stage and Step of the readings: the row
    // (2, 2) that carries the collect flags is where the 25 readings say they were taken.
    auto row = [](std::int16_t cycle, std::int16_t step, std::int16_t rowFlags, float setpoint) {
        opticaldata::ThermalTableRec r{};
        r.Cycle = cycle;
        r.Step = step;
        r.Flags = rowFlags;
        r.Setpoint = setpoint;
        r.Repeats = 1;
        return r;
    };
    rec.TODoc.Header.Version = "01.31";
    rec.TODoc.ThermalRows = {row(1, 1, 0, 95.0f), row(2, 1, 0, 95.0f), row(2, 2, flags, 60.0f)};
    // Index 1 is the first row of stage 2. The repeat count is put on that row alone; the other
    // rows keep the 1 the helper gave them.
    rec.TODoc.ThermalRows[1].Repeats = 25;
    rec.TODoc.Header.ThermalRowCount = 3;
    // The value 2 is what makes the coordinator call the loaded file an end-point run, and 1 a
    // regular one; the status panel tests assert this before they read any text.
    rec.TODoc.Header.ProtocolUsage = kind.endPoint ? 2 : 1;
    rec.ProtocolFileName = "run.tmo";
    // Cycles count from 1, and the same number serves as repeat, reading group and reading
    // counter, so the readings are in order and none is repeated.
    for (std::int16_t cycle = 1; cycle <= 25; ++cycle) {
        opticaldata::OpticalDataListEntry e;
        e.Header.DataCollectionFlags = flags;
        e.Header.HeadStatus.Stage = 2;
        e.Header.HeadStatus.Step = 2;
        e.Header.HeadStatus.Repeat = cycle;
        e.Header.HeadStatus.Setpoint = 60.0f;
        e.Header.HeadStatus.GradientSetpoint = 60.0f;
        e.Header.ExcitationPosition = 1;
        e.Header.EmissionPosition = 2;
        e.Header.WellCount = 4;
        e.Header.ReadingGroup = cycle;
        e.Header.ReadingCounter = cycle;
        e.Header.MultipletClosed = -1;
        // The cycle at which each well is halfway up its curve. The 1000 standard gets there at 14
        // and the 100 standard at 18, so less material rises later; the unknown lies between them
        // at 16. The blank's 99 is far beyond the last cycle, which keeps it flat.
        const double mids[] = {14.0, 18.0, 16.0, 99.0};
        for (std::int16_t w = 0; w < 4; ++w) {
            // A logistic curve of height 3000 on a background of 500. Well 0 reads about 500.5 at
            // cycle 1, exactly 2000 at cycle 14, where the exponent is 0, and about 3498 at cycle
            // 25. The blank's rise at cycle 25 is 3000 / (1 + e^49.3), practically nothing.
            const float rise = static_cast<float>(3000.0 / (1.0 + std::exp(-(cycle - mids[w]) / 1.5)));
            e.Wells.push_back({w, 500.0f + rise, 0.0f, 0});
        }
        rec.OpticalDataList.push_back(e);
    }
    rec.DataCount = 25;
    rec.QCDataCount = 25;
    // The four factors of 1.0 are one for each well. The fluorophore name must stay the one the
    // plate header selects.
    rec.WellFactorFPList = {{9, "FAM-490", "490/20X", "530/30M", 4, {1.0f, 1.0f, 1.0f, 1.0f}}};
    opticaldata::UserDyeLayerParams layer;
    layer.DyeLayer = 1;
    layer.PCRDA.WellCount = 4;
    layer.PCRDA.DisplayWellCount = 4;
    layer.PCRDA.ActiveWellListAnalysis = {0, 1, 2, 3};
    layer.PCRDA.ActiveWellListDisplay = {0, 1, 2, 3};
    layer.PCRDA.AnalysisMode = analysis::mode::kBaselineSubtracted;
    layer.PCRDA.PCRDigitalFilter = analysis::filter::kNone;
    layer.PCRDA.MCDigitalFilter = 1;
    layer.PCRDA.DisplayMode = analysis::kDisplaySinglePoint;
    layer.PCRDA.ReadingSelect = 3;
    layer.PCRDA.DataSelectMethod = 1;
    // The end-point panel test expects this width and position as the text "Last 95%", and the
    // kNone filter above as "NONE".
    layer.PCRDA.DataWindowWidth = 0.95;
    layer.PCRDA.DataWindowPosition = 1.0;
    layer.TCC = {2, 9, -9999999.0, 10.0, 0, -1, -1};
    rec.UserDataAnalysis.DyeLayerParams = {layer};
    // The path written to is the one in the record. A failed write is reported here without ending
    // the test; the path is returned all the same, and the Open that follows then meets the
    // failure.
    EXPECT_EQ(opticaldata::modODFBufferMngr::WriteODDocRecOPD(rec), 0);
    return path;
}

// The program started offscreen from a program folder of its own, empty.
class AssembledProgram : public testing::Test {
protected:
    // The environment variable is set before the program is constructed, and the recording
    // interface is in place before the start-up runs, so that the start-up works in the test's
    // folder and its messages are recorded.
    void SetUp() override {
        ::setenv("PARVEX_HOME", (folder.path() + "/Parvex").c_str(), 1);
        program = std::make_unique<ShellProgram>(clock, &search);
        platform::SetUi(&ui.ui);
        program->SetOnEndProgram([] {});
        ASSERT_TRUE(program->RunStartUp());
        // Open reports each box still recorded as a failure, so the list has to be empty before
        // the first file is opened.
        ui.ui.boxes.clear();  // the start-up's own advisories
    }
    void TearDown() override {
        // The program goes first, while the clock, the search and the recording interface it was
        // given still exist. Objects Qt was asked to delete later are then deleted explicitly,
        // because no event loop runs here to do it before the next test starts.
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ::unsetenv("PARVEX_HOME");
    }

    std::string DataPath(const std::string& name) {
        return platform::paths::Join(platform::paths::UserFolder(), name);
    }
    // Opened as the Library's Analyze Data does it; nothing told the user.
    void Open(const std::string& path) {
        // The boxes are reported before the status is asserted, so a refused file shows its
        // message in the log. The boxes are not cleared afterwards, and a second Open would report
        // them again. The assertion leaves only this helper; the test that called it goes on.
        const std::int32_t status = program->Library().SetFileNameAndLoadOPD(path);
        for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
        ASSERT_EQ(status, 0);
    }
    QMdiSubWindow& DataWindow() {
        auto* window = program->MainView().ClientArea()->findChild<QMdiSubWindow*>("frmData");
        EXPECT_NE(window, nullptr);
        return *window;
    }
    QTabBar& DataTabs() {
        auto* tabs = DataWindow().findChild<QTabBar*>("tabstripData");
        EXPECT_NE(tabs, nullptr);
        return *tabs;
    }
    // A missing panel gives an empty text after the failure is recorded, so the caller's
    // comparison fails as well and nothing is read through a null pointer.
    QString EndPointPanel(int number) {
        auto* panel = DataWindow().findChild<QLabel*>(QString("staEPAInfo%1").arg(number));
        EXPECT_NE(panel, nullptr) << number;
        return panel ? panel->text() : QString();
    }
    void ClickNavigation(NavModule module) {
        QTest::mouseClick(program->NavigationBarView().Picture(module), Qt::LeftButton);
    }

    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    // Declared last so that it is destroyed before the members it points to, even if TearDown has
    // not released it.
    std::unique_ptr<ShellProgram> program;
};

// The run services' data queries as the raisers' texts read them: a query is bound
// when it answers from the loaded data, not as with no run side.
std::vector<app::RoleEntry> RunDataQueries(ShellProgram& program) {
    // The run services and the analyst are two ways to the same program: a query counts as bound
    // when what goes in or out through the first agrees with the second.
    common::RunFaultServices& run = common::RunServices();
    analysis::DataAnalyst& analyst = program.App().Analyst();
    std::vector<app::RoleEntry> queries;
    auto add = [&queries](const char* name, bool null) { queries.push_back({name, null}); };

    // A PCR DCS while the analysis is active and melt data exist may not be
    // deleted; the null object lets every one go.
    analysis::PCRDataAnalysisRec& state = analyst.State().DataAnalysis;
    // The state is a reference into the live analyst, so it is copied, altered to make deletion
    // forbidden, and put back before the next query reads it.
    const analysis::PCRDataAnalysisRec kept = state;
    state.AnalysisActive = 1;
    state.ClosedMCDCSCount = 1;
    EXPECT_GT(analyst.State().DCSList.size(), 1u);
    // The analyst is asked directly first. Only because its own answer is no does a yes from the
    // run services show that they never reached it.
    EXPECT_FALSE(analyst.IsFailingDCSTruncatable(1));
    add("RunServices.IsFailingDCSTruncatable", run.IsFailingDCSTruncatable(1));
    state = kept;
    add("RunServices.CollectEnabledPCRStepCount", run.CollectEnabledPCRStepCount() == 0);
    // The mark is cleared directly, set through the run services and read back from the analyst,
    // so a mark found there can only have come through the services. It is cleared again
    // afterwards so that the file does not stay marked as changed.
    analyst.SetODMasterRecDirtyState(false);
    run.SetODMasterRecDirtyState(true);
    add("RunServices.SetODMasterRecDirtyState", !analyst.QueryODMasterRecDirtyState(0));
    analyst.SetODMasterRecDirtyState(false);
    add("RunServices.QueryODWellIndexList", run.QueryODWellIndexList().empty());
    // Dye layer 1 is the one WriteRun gives its samples and its analysis parameters; an empty name
    // means the query had no data behind it.
    add("RunServices.GetFluorNameFromDyeLayer", run.GetFluorNameFromDyeLayer(1).empty());
    return queries;
}

TEST_F(AssembledProgram, EveryRoleSlotIsBoundExceptTheRealAbsences) {
    // A file has to be loaded before the queries are made, since their empty or zero answers are
    // what marks them as unbound.
    Open(WriteRun(DataPath("quant.odm")));
    std::vector<app::RoleEntry> roles = program->Roles();
    for (const app::RoleEntry& query : RunDataQueries(*program)) roles.push_back(query);

    std::set<std::string> names;
    for (const app::RoleEntry& role : roles) {
        // The insertion tells whether the name was new, so a slot listed twice is caught while the
        // names are gathered for the checks below.
        EXPECT_TRUE(names.insert(role.name).second) << role.name << " is listed twice";
        if (kRealAbsences.count(role.name) != 0) {
            EXPECT_TRUE(role.null) << role.name << " is bound now: remove it from kRealAbsences";
        } else {
            EXPECT_FALSE(role.null) << role.name << " is bound to a null object";
        }
    }
    // A name kept in the table after its slot is gone would fail here. While the table is empty
    // this loop checks nothing.
    for (const auto& [name, reason] : kRealAbsences) EXPECT_EQ(names.count(name), 1u) << name;
    // The slots of each kind are all listed.
    for (const char* name : {"EndPoint.settings", "EndPoint.runKind", "EndPoint.wellFactors",
                             "Amplification.wellFactors", "Melt.wellFactors", "WellFactors.window",
                             "Navigation.library", "Data.settingsFileName", "Core.library"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

TEST_F(AssembledProgram, TheEndPointStatusPanelsShowTheFilesDataWindowAndFilter) {
    Open(WriteRun(DataPath("endpoint.odm"), {.endPoint = true}));
    const opticaldata::ODDocRec& loaded = program->App().Analyst().Record();
    ASSERT_TRUE(program->App().Coordinator().IsEndPointRun())
        << loaded.TODoc.Header.ProtocolUsage << " rows " << loaded.TODoc.ThermalRows.size() << " "
        << loaded.FilePath;
    // The blank at the end belongs to the panel's text and has to match too.
    EXPECT_EQ(EndPointPanel(2), "Data Window: Last 95% ");
    EXPECT_EQ(EndPointPanel(3), "Filter: NONE");
}

TEST_F(AssembledProgram, TheEndPointStatusPanelsOfARegularFileShowTheSettingsGridsTexts) {
    Open(WriteRun(DataPath("quant.odm")));
    ASSERT_FALSE(program->App().Coordinator().IsEndPointRun());
    const platform::SpreadModel& grid = program->App().SettingsWindow().vaSpreadDAParams;
    const int row = grid.ActiveRow();
    // The expected text is built from the grid's active row and not written out, so this test
    // holds the panel to the settings window whatever the defaults are. Columns 10 and 11 give the
    // width and the position.
    const std::string width = grid.Text(10, row);
    const std::string position = grid.Text(11, row);
    ASSERT_FALSE(width.empty());
    ASSERT_FALSE(position.empty());
    // Two blanks come between the percent sign and "width" in the general form. A width of 95 at
    // position "End" replaces it with "Last 95% ".
    std::string expected = width + "% " + " width @ " + position + " of cycle";
    if (position == "End") expected = "Last " + width + "% ";
    if (position == "Beginning") expected = "First " + width + "% ";
    EXPECT_EQ(EndPointPanel(2).toStdString(), "Data Window: " + expected);
    EXPECT_TRUE(EndPointPanel(3).startsWith("Filter: ")) << EndPointPanel(3).toStdString();
    EXPECT_NE(EndPointPanel(3), "Filter: ");
}

// Modify Well Factors belongs to the end of a run (its dialog reached through a
// run: analysis_road_test); a file the user opens from the Library leaves it hidden.
TEST_F(AssembledProgram, AnEndPointFileOpenedFromTheLibraryLeavesModifyWellFactorsHidden) {
    Open(WriteRun(DataPath("endpoint.odm"), {.endPoint = true}));
    // The tab constants count from 1 and the tab bar from 0, hence the subtraction here and in the
    // other tests.
    DataTabs().setCurrentIndex(dataanalysis::kTabEndPoint - 1);
    ASSERT_TRUE(program->App().EndPointWindow().Visible());
    auto* box = DataWindow().findChild<QCheckBox*>("chkbxModifyPWFFile");
    ASSERT_NE(box, nullptr);
    // Qt also calls a widget not visible when a parent of it is hidden. That is why the end-point
    // window is asserted visible first and the window model's own flag is checked as well.
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(program->App().EndPointWindow().chkbxModifyPWFFile.visible);
}

TEST_F(AssembledProgram, TheLibraryButtonListsADataFileWrittenMeanwhileAndKeepsThePreview) {
    const std::string first = WriteRun(DataPath("quant.odm"));
    Open(first);
    ASSERT_TRUE(program->Module("frmData")->IsVisible());
    library::frmLibrary& library = program->Library();
    // A reference to the live list, so the reads after the click see the refreshed entries; the
    // file name and description are copied to compare with later.
    const platform::FileListModel& files = library.vprd.files;
    ASSERT_GE(files.ListIndex(), 0);
    const std::string previewed = files.FileName(files.ListIndex());
    EXPECT_EQ(previewed, "quant.odm");
    const std::string description = library.postRun.txtVPRDODDescription;

    // Written while Data Analysis is shown (a run's data, a copy by hand).
    WriteRun(DataPath("second.odm"), {.description = "Written meanwhile"});
    // The second file was written straight into the folder without telling the program, so this
    // click is what has to bring it into the list.
    ClickNavigation(NavModule::Library);

    EXPECT_TRUE(program->Module("frmLibrary")->IsVisible());
    EXPECT_FALSE(program->Module("frmData")->IsVisible());
    std::vector<std::string> listed;
    for (int i = 0; i < files.ListCount(); ++i) listed.push_back(files.FileName(i));
    EXPECT_NE(std::find(listed.begin(), listed.end(), "second.odm"), listed.end());
    // The previewed file stays chosen, and was not previewed again.
    ASSERT_GE(files.ListIndex(), 0);
    // The choice is compared by name because a new entry may move the file to another index. The
    // second file has a different description, so a preview that moved to it would show in the
    // next check.
    EXPECT_EQ(files.FileName(files.ListIndex()), "quant.odm");
    EXPECT_EQ(library.postRun.txtVPRDODDescription, description);
    EXPECT_FALSE(library.g_bSkipVPRDClick);
    for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
}

TEST_F(AssembledProgram, TheSettingsWindowNamesTheDataFileAndATabSwitchMinimisesIt) {
    // No data file yet: every name box reads "Untitled", the settings window's too.
    program->App().DataWindow().UpdateDataFileName("");
    EXPECT_EQ(program->App().SettingsWindow().lblVSDOPDFileName, "Untitled");
    EXPECT_EQ(program->App().Amplification().txtQuantOPDFileName, "Untitled");

    Open(WriteRun(DataPath("quant.odm")));
    DataTabs().setCurrentIndex(dataanalysis::kTabViewSaveData - 1);
    auto* open = DataWindow().findChild<QLabel*>("saveodmfile");
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    auto* settings = DataWindow().findChild<QWidget*>("frmDDThresholdParams");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isVisible());
    auto* name = settings->findChild<QLabel*>("lblVSDOPDFileName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "quant.odm");

    DataTabs().setCurrentIndex(dataanalysis::kTabQuantification - 1);
    // The model's state and the widget are checked separately. Qt still counts a minimised window
    // as visible, so both widget checks hold together, and a window that was closed instead would
    // fail.
    EXPECT_EQ(program->App().SettingsWindow().WindowState, dataanalysis::frmDDThresholdParams::kMinimized);
    EXPECT_TRUE(settings->isMinimized());
    EXPECT_TRUE(settings->isVisible());
}

TEST_F(AssembledProgram, UndoAfterAnIdentifierEditOfAnEndPointFileShowsTheOriginalIdentifier) {
    Open(WriteRun(DataPath("endpoint.odm"), {.endPoint = true}));
    DataTabs().setCurrentIndex(dataanalysis::kTabViewSaveData - 1);
    dataanalysis::frmData& data = program->App().DataWindow();
    const platform::SpreadModel& grid = data.vaSpreadDAQuantitiesIDs;
    // Finding the text at position 0 is a test of how the cell begins, so whatever the grid adds
    // after the identifier does not matter. "Sample 1" is the identifier WriteRun gave to well 0.
    ASSERT_EQ(grid.Text(1, 3).rfind("Sample 1", 0), 0u) << grid.Text(1, 3);

    // The identifier row of A1 opens the edit panel; a new identifier is applied.
    data.vaSpreadDAQuantitiesIDs.UserClick(1, 3);
    ASSERT_EQ(data.lblPREWellID, "A1");
    // Columns come before rows in the grid calls. The edit panel holds the new text until the
    // apply label is clicked.
    data.vaSpreadVDEdit.SetText(4, 1, "Renamed");
    auto* apply = DataWindow().findChild<QLabel*>("applywellchange");
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    // This has to hold before the undo: if the edit had not reached the grid, the last check would
    // pass without anything being restored.
    ASSERT_EQ(grid.Text(1, 3).rfind("Renamed", 0), 0u) << grid.Text(1, 3);

    auto* undo = DataWindow().findChild<QLabel*>("restoreorigdefinition");
    ASSERT_NE(undo, nullptr);
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(grid.Text(1, 3).rfind("Sample 1", 0), 0u) << grid.Text(1, 3);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt needs its one application object before any widget is made, so it is created here for all
    // the tests and outlives them; the fixture builds only the program.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
