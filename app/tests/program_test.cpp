// The assembled program: which roles are still bound to null objects, and what a
// user gets from the real bindings (preferences from Ruxo.ini, a data file opened
// and exported).
#include "app/program.h"

#include "analyst_fixture.h"
#include "assembled_data_file.h"
#include "assembled_program.h"
#include "capture.h"
#include "common/fault_services.h"
#include "common/picture_keys.h"
#include "common/table_hop.h"
#include "fake_services.h"
#include "kessrin/api.h"
#include "odf_records.h"
#include "platesetup/ps_codes.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "protocol/gradient_tables.h"
#include "protocol/startup_checks.h"
#include "reports/report_builders.h"
#include "reports/report_tag.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>

namespace app {
namespace {

// The roles no real implementation fills yet: the windows and the run code that
// are not built. A window or run module that binds a role removes it here.
const std::set<std::string> kStillNull = {
    // The module switch is bound by the program's Qt shell (BindShell).
    "Coordinator.module",
    // Bound by the program's Qt shell, which owns these windows (its own test checks them).
    "Protocols.graphs",
    "Protocols.saveAs",
    "Protocols.mainWindow",
    // The main window is bound by the program's Qt shell too.
    "Run.mainView",
    // The navigation bar brings the Workshop forward: the Qt shell's.
    "Workshop.window",
    // The report pictures and the viewer's window are the Qt shell's.
    "Reports.pictures",
    "Reports.host",
    // The program-wide pointer is the Qt shell's.
    "Amplification.busyPointer",
    "Melt.busyPointer",
    "EndPoint.busyPointer",
    "RunPrep.busyPointer",
    // The persistent well-factor dialog's view is the Qt shell's.
    "WellFactors.window",
};

TEST(ProgramTest, OnlyTheRolesWithoutARealImplementationAreBoundToNullObjects) {
    Program program;
    std::cout << "Roles still bound to null objects:\n";
    for (const RoleEntry& role : program.Roles()) {
        if (role.null) std::cout << "  " << role.name << "\n";
        if (kStillNull.count(role.name) != 0) {
            EXPECT_TRUE(role.null) << role.name << " is bound now: remove it from kStillNull";
        } else {
            EXPECT_FALSE(role.null) << role.name
                                    << " has a real implementation but is bound to a null object";
        }
    }
    // Every listed role exists.
    for (const std::string& name : kStillNull) {
        const auto roles = program.Roles();
        EXPECT_TRUE(std::any_of(roles.begin(), roles.end(), [&](const RoleEntry& r) {
            return r.name == name;
        })) << name;
    }
}

// A program folder seeded with the shipped defaults and the instrument library
// pointed at it, as the start-up leaves them.
class AssembledProgram : public testing::AssembledProgramWithData {};

TEST_F(AssembledProgram, TheMeltWindowIsTheEnginesMeltChartAndIsLoaded) {
    Program program;
    EXPECT_TRUE(program.MeltCurveWindow().Loaded());
    analysis::MeltChart& chart = program.MeltCurveWindow();
    EXPECT_EQ(chart.CreateChartMC(0, 2, {0, 1}), 0);
    EXPECT_EQ(program.MeltCurveWindow().oc2dMeltCurve.SeriesCount(), 2);
    // Nothing prepared yet: nothing to fetch.
    EXPECT_EQ(chart.UpdateChartMC(0, 2), meltcurve::kStatusNothingToFetch);
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
}

TEST_F(AssembledProgram, TheRunDrivesTheAnalysisWindowsOfTheProgram) {
    Program program;
    run::RunAnalysisWindows& windows = program.Run().AnalysisWindows();
    amplification::frmDDPCRAmpCycle& amp = program.Amplification();

    // After a termination the analysis controls come back; a single data set
    // leaves the reading list disabled, two make it a choice.
    amp.cbDataSelectDisplayModeState.enabled = false;
    amp.txtOverrideState.enabled = false;
    amp.chkbxTCSettings.enabled = false;
    amp.cbDataSelectReading.Clear();
    amp.cbDataSelectReading.AddItem("1");
    windows.EnableAmpAnalysisControls();
    EXPECT_TRUE(amp.cbDataSelectDisplayModeState.enabled);
    EXPECT_TRUE(amp.txtOverrideState.enabled);
    EXPECT_TRUE(amp.chkbxTCSettings.enabled);
    EXPECT_FALSE(amp.cbDataSelectReadingState.enabled);
    amp.cbDataSelectReading.AddItem("2");
    windows.EnableAmpAnalysisControls();
    EXPECT_TRUE(amp.cbDataSelectReadingState.enabled);

    // Once the run's melt chart is built, later builds keep the trace styles it set.
    program.TraceStyles().g_bNewTraceStyles = true;
    windows.CreateChartAC(0, {0, 1, 2});
    windows.CreateChartMC(0, {0, 1});
    windows.ClearNewTraceStyles();
    EXPECT_FALSE(program.TraceStyles().g_bNewTraceStyles);
    EXPECT_EQ(program.MeltCurveWindow().oc2dMeltCurve.SeriesCount(), 2);

    // Without melt readings the melt window keeps its fluorescence graph.
    windows.ShowMeltDerivativeWhenDisplayable();
    EXPECT_EQ(program.MeltCurveWindow().tabstripDDMCGraphs.SelectedIndex(), meltcurve::kPlotFluorescence);

    windows.SetCollectAfterRunDataPending(true);
    EXPECT_NE(program.Analyst().State().CollectAfterRunDataPending, 0);
    windows.SetCollectAfterRunDataPending(false);
    EXPECT_EQ(program.Analyst().State().CollectAfterRunDataPending, 0);
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
}

TEST_F(AssembledProgram, WhileAnEndPointProtocolRunsTheCoordinatorKnowsTheRunFromItsSlot) {
    Program program;
    // As the shell installs them, until the test ends.
    struct Installed {
        common::RunFaultServices* previous;
        ~Installed() { common::SetRunServices(previous); }
    } installed{common::SetRunServices(&program.Run().Services())};
    run::RunState& state = program.Run().State();
    state.SlotRec(0).Protocol.Header.ProtocolUsage = 2;
    EXPECT_FALSE(program.Coordinator().IsEndPointRun());  // nothing runs: the loaded data decide
    state.SetProtocolRunningFlag(true);
    EXPECT_TRUE(program.Coordinator().IsEndPointRun());
    state.SetProtocolRunningFlag(false);
}

TEST_F(AssembledProgram, TheChartWindowsSelectWellsTogglesShowAndHideTheWellSelection) {
    Program program;
    struct Toggle {
        const char* window;
        common::CPictureCheckBox& box;
    };
    const Toggle toggles[] = {{"amplification", program.Amplification().m_picPCRSelectWell},
                              {"melt", *program.MeltCurveWindow().m_picMCSelectWell}};
    for (const Toggle& t : toggles) {
        t.box.SetPictureChecked(true);
        EXPECT_TRUE(program.DataWindow().SelectWellsShow()) << t.window;
        t.box.SetPictureChecked(false);
        EXPECT_FALSE(program.DataWindow().SelectWellsShow()) << t.window;
    }
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
}

TEST_F(AssembledProgram, NewAnalysesStartWithTheFilterSettingsOfTheShippedRuxoIni) {
    Program program;
    program.Amp().InitPCRDataAnalysisRec(opticaldata::kUseRegularPCR, true, true);
    const analysis::PCRDataAnalysisRec& da = program.Analyst().State().DataAnalysis;
    // Ruxo.ini: SubsetPopRDBaseLinePref=5 (above 1: weighted mean), SmoothFilterWidthPref=6.
    EXPECT_EQ(da.PCRDigitalFilter, analysis::filter::kWeightedMean);
    EXPECT_EQ(da.MCDigitalFilter, analysis::filter::kWeightedMean);
    EXPECT_EQ(da.SmoothFilterWidth, 6);
    EXPECT_EQ(da.SubsetPopRDBaseLine, 5);
    program.Amp().InitUserDataAnalysisRec();
    EXPECT_EQ(program.Analyst().Record().UserDataAnalysis.ExposureInit, 6);
}

TEST_F(AssembledProgram, AnOpenedDataFileIsExportedAsCommaDelimitedText) {
    const std::string data = WriteDataFile();
    Program program;
    ASSERT_EQ(program.OpenDataFile(data), 0) << Shown();
    // The amplification page charts every analysed well, one point per cycle.
    std::int16_t analysed = 0;
    std::vector<std::int16_t> wells;
    program.Analyst().GetSDLActiveWellListAnalysis(analysed, wells);
    const charts::ChartGroupModel& chart = program.Amplification().oc2dPCRAmpCycle;
    ASSERT_GT(analysed, 0);
    ASSERT_EQ(chart.SeriesCount(), analysed);
    EXPECT_EQ(chart.PointCount(1), 12);
    EXPECT_EQ(program.Amplification().lstvwTraces.ListCount(), analysed);
    EXPECT_EQ(program.Amplification().lstvwTraces.List(0), "A1");
    EXPECT_FALSE(program.TraceStyles().RebuildWellsInfoArr);
    // The charts keep what the trace style dialog sets from now on.
    EXPECT_FALSE(program.TraceStyles().g_bNewTraceStyles);
    // A recalculating handler of the amplification page uses the program's progress window.
    int progressChanges = 0;
    program.Progress().StateChanged.Connect([&] { ++progressChanges; });
    program.Amplification().optThreshold_Click(0);
    EXPECT_GT(progressChanges, 0);
    EXPECT_FALSE(program.Progress().Visible());
    std::string csv = home.folder().file("run.csv");
    ASSERT_EQ(program.Save().SaveOPDFile(csv), 0);
    std::string text;
    ASSERT_EQ(platform::files::ReadWholeFile(csv, text), 0);
    // Each reading names its filter pair: the export knows the loaded data's pairs.
    EXPECT_NE(text.find("FilterPairDye,FAM,FAM,FAM,FAM,FAM,FAM,FAM,FAM,FAM,FAM,FAM,FAM\r\n"),
              std::string::npos)
        << text.substr(0, 400);
    EXPECT_NE(text.find("Cycle,1,2,3,4,5,6,7,8,9,10,11,12\r\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("A1,1010.00,1020.00"), std::string::npos) << text.substr(0, 600);
}

// Opening a data file goes the Library's way: the file is previewed in the
// Library, handed to the analysis coordinator and, in a baseline-subtracted mode,
// ends with its threshold; no user threshold is carried over from earlier data.
TEST_F(AssembledProgram, ADataFileOpensThroughTheLibraryWithItsThreshold) {
    struct Case {
        std::int32_t mode;
        bool threshold;
    };
    for (const Case& c : {Case{analysis::mode::kBackgroundSubtracted, false},
                          Case{analysis::mode::kBaselineSubtracted, true}}) {
        SCOPED_TRACE(c.mode);
        const std::string data = WriteDataFile([&](opticaldata::ODDocRec& rec) {
            rec.UserDataAnalysis.DyeLayerParams.resize(1);
            rec.UserDataAnalysis.DyeLayerParams[0].PCRDA.AnalysisMode = c.mode;
        });
        Program program;
        analysis::PCRBaseLineRec b;
        program.Analyst().QueryPCRBaseLineRec(b);
        program.Analyst().SetPCRBaseLineThresholdParams(b.BaseLineBegin, b.BaseLineEnd, 250.0, b.Multiplier,
                                                        b.UserDefinedThreshold);
        ASSERT_EQ(program.OpenDataFile(data), 0) << Shown();
        EXPECT_EQ(program.Library().txtVPRDODFileName.text, "run.odm");
        EXPECT_EQ(program.DataWindow().txtVDOPDFileName, "run.odm");
        EXPECT_EQ(std::stod(program.Amplification().txtTCCThresholdOverride.Text()), analysis::kNoThreshold);
        const analysis::AnalysisState& state = program.Analyst().State();
        EXPECT_EQ(state.BaseLine.ThresholdOverride, analysis::kNoThreshold);
        EXPECT_EQ(state.DataAnalysis.AnalysisMode, c.mode);
        EXPECT_EQ(state.BaseLine.CurrentThreshold != analysis::kNoThreshold, c.threshold);
        EXPECT_EQ(program.Amplification().oc2dPCRAmpCycle.MarkerY.Shown, c.threshold);
        EXPECT_FALSE(program.Library().g_bNewDataLoading);
        EXPECT_TRUE(capture.boxes().empty()) << Shown();
    }
}

TEST_F(AssembledProgram, TheDataTabsFollowTheOpenedDataFile) {
    const std::string data = WriteDataFile();
    Program program;
    ASSERT_EQ(program.OpenDataFile(data), 0) << Shown();
    platform::TabStripModel& tabs = program.DataWindow().tabstripData;
    // PCR readings: the quantification page is shown with its trace list reloaded.
    tabs.Select(dataanalysis::kTabQuantification);
    EXPECT_EQ(tabs.SelectedIndex(), dataanalysis::kTabQuantification);
    EXPECT_GT(program.Amplification().lstvwTraces.ListCount(), 0);
    // No closed melt step: back to the quantification page.
    tabs.Select(dataanalysis::kTabMeltCurve);
    EXPECT_EQ(tabs.SelectedIndex(), dataanalysis::kTabQuantification);
    tabs.Select(dataanalysis::kTabViewSaveData);
    EXPECT_TRUE(program.DataWindow().fraDDViewDataVisible);
    EXPECT_TRUE(program.DataWindow().vaSpreadDAQuantitiesIDsVisible);
}

// The report button of each analysis window on an opened data file: the kind's
// Blank template is filled completely and the protocol is written out exactly.
TEST_F(AssembledProgram, EveryReportButtonFillsItsKindsBlankTemplate) {
    ASSERT_EQ(protocol::modTOPcolUtils::InitGradientTables(false), 0);
    // The instrument library's text of the run's start.
    common::testing::FakeLibrary library;
    library.times = {{1700000000, "Tue Nov 14 22:13:20 2023"}};
    const std::string data = WriteDataFile([](opticaldata::ODDocRec& rec) {
        protocol::ThermalTableRec& gradient = rec.TODoc.ThermalRows[1];
        gradient.BeginCycle = protocol::kGradientBeginCycle;
        gradient.Setpoint = 60.0f;
        gradient.TempIncrement = 10.0f;
        gradient.Dwell = 30;
        rec.RunTimeStamp = 1700000000;
        rec.Owner = "Ann";
    });
    Program program;
    ASSERT_EQ(program.OpenDataFile(data), 0) << Shown();
    const std::vector<std::string> keys = common::PictureImageKeys();
    common::PictureKeyList images(std::set<std::string>(keys.begin(), keys.end()));
    program.EndPointWindow().Form_Load(&images);
    program.Protocols().currentUserName = "Bo";
    // The standard-curve page is not part of the program yet: its curve is given.
    program.Analyst().UpdatePCRStdCurveRec({40.0, 0.95, -0.99, -3.3, -1, 0.1, 3});

    struct Viewer final : reports::ReportViewerHost {
        void ShowModal(reports::frmReport& shown) override {
            captions.push_back(shown.Report.Caption());
            texts.push_back(shown.Report.rtbReport.Text());
            // A field the merge could not fill is still a field of the document.
            reports::CReportTag engine;
            reports::RichTextBox work;
            engine.Attach(&shown.Report.rtbReport, &work);
            leftovers.push_back(engine.FindNextTag("", 0) ? engine.CurrentTag().Name : "");
        }
        std::string NavigationFontName() override { return "Tahoma"; }
        std::vector<std::string> captions, texts, leftovers;
    } viewer;
    program.Reports().SetHost(viewer);
    program.Amplification().ReportViewerPCRQC_Click();
    program.DataWindow().StandardCurveReportClick();
    program.MeltCurveWindow().ReportViewerMC_Click();
    program.DataWindow().ReportViewerVSData_Click();
    program.EndPointWindow().m_picEPAReports_Click();
    program.Reports().ShowReportViewer(0);
    EXPECT_TRUE(program.DataWindow().vaSpreadDAQuantitiesIDsVisible);

    EXPECT_EQ(viewer.captions, (std::vector<std::string>{"PCR Quantification", "PCR Standard Curve",
                                                         "Melt Curve", "Summarized Results",
                                                         "End Point Analysis", "PCR Allelic Discrimination"}))
        << Shown();
    const std::string gradientStep =
        "\tStep  1:\tHot start\t 60.0\xBA"
        "C- 70.0\xBA"
        "C\tfor 00:30\n\tA: ";
    for (std::size_t i = 0; i < viewer.texts.size(); ++i) {
        const std::string& text = viewer.texts[i];
        SCOPED_TRACE(viewer.captions[i]);
        EXPECT_EQ(viewer.leftovers[i], "") << text;
        EXPECT_NE(text.find("Run by:\tAnn"), std::string::npos) << text;
        EXPECT_NE(text.find("Printed by:\tBo"), std::string::npos) << text;
        EXPECT_NE(text.find("Data file:\trun.odm"), std::string::npos) << text;
        EXPECT_NE(text.find(gradientStep), std::string::npos) << text;
    }
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
}

// The reports state the boxcar width the analysis filtered with, not the melt
// smoothing width (the shipped Ruxo.ini gives them different values).
TEST_F(AssembledProgram, TheReportsStateTheBoxcarWidthTheAnalysisFilteredWith) {
    Program program;
    ASSERT_EQ(program.OpenDataFile(WriteDataFile()), 0) << Shown();
    ASSERT_EQ(program.Amplification().SelectPCRDigitalFilterAsUser(analysis::filter::kRollingBoxcar, false),
              0);
    namespace u = analysis::unchanged;
    program.Analyst().SetPCRDataAnalysisRec(u::kAnalysisMode, u::kPCRDigitalFilter,
                                            analysis::filter::kRollingBoxcar, u::kDyeLayer, u::kDisplayMode,
                                            u::kReadingSelect, u::kDataSelectMethod);
    analysis::PCRDataAnalysisRec da;
    program.Analyst().QueryPCRDataAnalysisRec(da);
    ASSERT_NE(da.SmoothFilterWidth, da.SubsetPopRDBaseLine);
    const std::string expected = "Rolling BoxCar W = " + std::to_string(da.SubsetPopRDBaseLine);

    common::ReportDataCollection data;
    data.AddData("RSCount", common::ReportValue::Integer(1));
    reports::modReport::CollectPCRAnalysisParamsReportData(program.Reports(), data);
    reports::modReport::CollectMeltCurveReportData(program.Reports(), program.Reports().Pictures(), data);
    EXPECT_EQ(data.Item("FilterType.data").TextValue(), expected);
    EXPECT_EQ(data.Item("MCFilterType.data").TextValue(), expected);
}

// Closing with unsaved analysed data: without "Auto Save to ODM" the user names
// the file; a cancelled dialog asks whether to go on without the data.
// The View/Save Data page and the Select Wells window work on the opened data.
TEST_F(AssembledProgram, TheViewSaveSheetOpensAWellAndSelectWellsAnalysesTheChosenWells) {
    const std::string data = WriteDataFile([](opticaldata::ODDocRec& rec) {
        for (opticaldata::WellInfoRec& w : rec.PSDoc.WellInfos) {
            w.Samples[0].SampleTypeId = platesetup::modPSUtils::kSampleTypeUnknown;
            w.Samples[0].ReplicateNumber = static_cast<std::int16_t>(w.WellIndex + 1);
        }
        rec.PSDocOriginal = rec.PSDoc;
    });
    Program program;
    dataanalysis::frmData& window = program.DataWindow();
    const std::vector<std::string> keys = common::PictureImageKeys();
    common::PictureKeyList images(std::set<std::string>(keys.begin(), keys.end()));
    window.Form_Load(&images);
    // As the Library's Analyze Data opens it.
    ASSERT_EQ(program.OpenDataFile(data), 0) << Shown();
    window.vaSpreadDAQuantitiesIDs.UserClick(1, 3);
    EXPECT_EQ(window.lblPREWellID, "A1");
    EXPECT_TRUE(window.picPostRunEditVisible);
    EXPECT_FALSE(window.vaSpreadVDEditReadOnly);

    dataanalysis::frmDDSelectWells& wells = program.SelectWellsWindow();
    // Every well selected, then deselected by one drag: refused, nothing changes.
    wells.SetSelectAllChecked(true);
    ASSERT_TRUE(wells.IsWellCellSelected(0));
    wells.flxgrdDASelectWells.UserSelect(1, 3, 1, 1);
    const std::vector<std::int16_t> before = program.Coordinator().AnalysisWellSelection();
    wells.m_picAnalyzeSelectedWells_Click();
    ASSERT_EQ(capture.ui.ui.barLines.size(), 1u) << Shown();
    EXPECT_EQ(capture.ui.ui.barLines[0].text, "No wells selected for analysis.");
    EXPECT_EQ(program.Coordinator().AnalysisWellSelection(), before);
    wells.flxgrdDASelectWells.UserClick(1, 2);
    wells.m_picAnalyzeSelectedWells_Click();
    EXPECT_EQ(program.Coordinator().AnalysisWellSelection(), (std::vector<std::int16_t>{1}));
    EXPECT_FALSE(wells.AnalyzeSelectedWellsEnabled());
}

TEST_F(AssembledProgram, TheExitQuestionsSaveUnsavedData) {
    const std::string data = WriteDataFile();
    struct Case {
        const char* name;
        std::optional<std::string> dialog;  // nullopt: the dialog is cancelled
        std::deque<int> boxes;
        bool goOn;
        bool written;
    };
    const Case cases[] = {
        {"named", std::string("saved.odm"), {}, true, true},
        {"cancelled_then_stay", std::nullopt, {platform::mb::IdNo}, false, false},
        {"cancelled_then_go", std::nullopt, {platform::mb::IdYes}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        ASSERT_EQ(program.OpenDataFile(data), 0) << Shown();
        program.Analyst().SetODMasterRecDirtyState(true);
        const std::string target = home.folder().file(c.name + std::string(".odm"));
        capture.ui.ui.dialogAnswers = {c.dialog ? std::optional<std::string>(target) : std::nullopt};
        capture.ui.ui.boxAnswers = c.boxes;
        EXPECT_EQ(program.QuerySaveOnExit(), c.goOn) << Shown();
        EXPECT_EQ(platform::files::Exists(target), c.written);
    }
}

// A clean program asks nothing.
TEST_F(AssembledProgram, NothingUnsavedClosesWithoutAQuestion) {
    Program program;
    EXPECT_TRUE(program.QuerySaveOnExit());
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_TRUE(capture.ui.ui.dialogs.empty());
}

// The analysis coordinator works on the program's amplification window: an opened
// file empties its threshold-cycle grid and names the fluor, and Analyze Selected
// Wells gives back the analysis inputs after the new wells' threshold.
TEST_F(AssembledProgram, TheCoordinatorDrivesTheAmplificationWindow) {
    const std::string data = WriteDataFile([](opticaldata::ODDocRec& rec) {
        rec.UserDataAnalysis.DyeLayerParams.resize(1);
        rec.UserDataAnalysis.DyeLayerParams[0].PCRDA.AnalysisMode = analysis::mode::kBaselineSubtracted;
        for (opticaldata::WellInfoRec& w : rec.PSDoc.WellInfos)
            w.Samples[0].SampleTypeId = platesetup::modPSUtils::kSampleTypeUnknown;
        rec.PSDocOriginal = rec.PSDoc;
    });
    Program program;
    amplification::frmDDPCRAmpCycle& amp = program.Amplification();
    amp.vaspreadTCC.SetText(1, 1, "stale");
    ASSERT_EQ(program.OpenDataFile(data), 0) << Shown();
    EXPECT_NE(amp.vaspreadTCC.Text(1, 1), "stale");
    EXPECT_EQ(amp.lblSelectedFluor, program.Coordinator().GetDAFluorName());
    EXPECT_FALSE(amp.lblSelectedFluor.empty());
    EXPECT_TRUE(amp.m_picPCRAmpCycleReport.PictureEnabled());

    // The user picked a data window and typed a baseline before choosing wells.
    amp.m_picSet.SetPictureEnabled(true);
    amp.m_picRecalcThresholdCycle.SetPictureEnabled(true);
    amp.SetUserFieldChanged(true);
    amp.g_bFreezeAmpCycleChart = true;
    for (amplification::ControlState* c :
         {&amp.txtBeginState, &amp.txtEndState, &amp.txtOverrideState, &amp.cbDataSelectDisplayModeState})
        c->enabled = false;
    program.Library().g_bNewDataLoading = true;
    dataanalysis::frmDDSelectWells& wells = program.SelectWellsWindow();
    wells.SetSelectAllChecked(true);
    wells.m_picAnalyzeSelectedWells_Click();
    ASSERT_EQ(program.Coordinator().AnalysisWellSelection(), (std::vector<std::int16_t>{0, 1, 2})) << Shown();
    EXPECT_FALSE(amp.m_picSet.PictureEnabled());
    EXPECT_FALSE(amp.m_picRecalcThresholdCycle.PictureEnabled());
    EXPECT_FALSE(amp.g_bFreezeAmpCycleChart);
    for (const amplification::ControlState* c :
         {&amp.txtBeginState, &amp.txtEndState, &amp.txtOverrideState, &amp.cbDataSelectDisplayModeState})
        EXPECT_TRUE(c->enabled);
    EXPECT_TRUE(amp.chkbxTCSettings.enabled);
    // A chosen selection is no longer new data: the next analysis keeps its baseline threshold.
    EXPECT_FALSE(program.Amp().Windows().wellLists->WellSelectionReset());
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
}

// The automatic threshold method is chosen from the analysed wells of the trace
// table: standards of two quantities make it the standard-curve search.
TEST_F(AssembledProgram, TheThresholdMethodFollowsTheAnalysedWells) {
    struct Case {
        const char* name;
        double secondQuantity;
        std::int32_t method;
    };
    for (const Case& c : {Case{"two quantities", 100.0, 0}, Case{"one quantity", 10.0, 1}}) {
        SCOPED_TRACE(c.name);
        const std::string data = WriteDataFile([&](opticaldata::ODDocRec& rec) {
            for (std::int16_t w : {0, 1}) {
                auto& s = rec.PSDoc.WellInfos[static_cast<std::size_t>(w)].Samples[0];
                s.SampleTypeId = platesetup::modPSUtils::kSampleTypeStandard;
                s.ReplicateNumber = static_cast<std::int16_t>(w + 1);
                s.Quantity = w == 0 ? 10.0 : c.secondQuantity;
            }
            rec.PSDocOriginal = rec.PSDoc;
        });
        Program program;
        ASSERT_EQ(program.OpenDataFile(data), 0) << Shown();
        const std::vector<analysis::AnalysisWellInfo> wells =
            program.Amp().Windows().wellLists->AnalysisWells();
        ASSERT_EQ(wells.size(), 3u);
        EXPECT_EQ(wells[0].SampleType, platesetup::modPSUtils::kSampleTypeStandard);
        EXPECT_NE(wells[0].Selected, 0);
        program.SelectWellsWindow().SetSelectAllChecked(true);
        program.SelectWellsWindow().m_picAnalyzeSelectedWells_Click();
        EXPECT_EQ(program.Analyst().QueryThresholdMethod(), c.method);
    }
}

// The analysis coordinator works on the program's melt window too.
TEST_F(AssembledProgram, TheCoordinatorDrivesTheMeltWindow) {
    Program program;
    meltcurve::frmDDMeltCurve& melt = program.MeltCurveWindow();
    dataanalysis::modOPDUtils& coordinator = program.Coordinator();
    // Loading melt data ends a peak edit the user had begun.
    melt.chkbxEditPeak.checked = true;
    melt.chkbxEditPeak_Click();
    ASSERT_EQ(melt.m_lPeakEditMode, meltcurve::kEditPeakTempsMode);
    melt.lbltWellIdSelectedWell.text = "A1";
    melt.lbltWellIdOrdinate.text = "12.5";
    melt.vaSpreadDDMCPeakID.SetText(1, 1, "A1");
    coordinator.LoadMeltCurveControls();
    EXPECT_FALSE(melt.chkbxEditPeak.checked);
    EXPECT_EQ(melt.m_lPeakEditMode, meltcurve::kNoEditMode);
    EXPECT_EQ(melt.lbltWellIdSelectedWell.text, "");
    EXPECT_EQ(melt.lbltWellIdOrdinate.text, "");
    // No derivative data to show: the peak grid is emptied.
    EXPECT_EQ(melt.vaSpreadDDMCPeakID.Text(1, 1), "");

    coordinator.SetSelFluorControls(dataanalysis::kRunTypeMelt);
    EXPECT_EQ(melt.lblSelectedFluor.text, coordinator.GetDAFluorName());
    // The settings window takes the melt window's threshold caption when the peak overrides go.
    melt.lblPositiveThreshold.text = "0.25";
    coordinator.ReinitSelFluorMCParams();
    EXPECT_EQ(program.SettingsWindow().AnalysisSettingsGrid().Text(14, 1), "0.25");
    // A real-time run turns the melt report off.
    melt.m_picMeltCurveReports->SetPictureEnabled(true);
    coordinator.ManageDAControls(true);
    EXPECT_FALSE(melt.m_picMeltCurveReports->PictureEnabled());
}

}  // namespace
}  // namespace app
