// The assembled program: which roles are still bound to null objects, and what a
// user gets from the real bindings (preferences from Ruxo.ini, a data file opened
// and exported).
#include "app/program.h"

#include "analyst_fixture.h"
#include "capture.h"
#include "common/table_hop.h"
#include "kessrin/api.h"
#include "odf_records.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "protocol/startup_checks.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>
#include <set>
#include <string>

namespace app {
namespace {

// The roles no real implementation fills yet: the windows and the run code that
// are not built. A window or run module that binds a role removes it here.
const std::set<std::string> kStillNull = {
    "AmpAnalysis.settingsGrid",
    "AmpAnalysis.library",
    "AmpAnalysis.wellLists",
    "AmpAnalysis.run",
    "AmpAnalysis.counters",
    "AmpAnalysis.restart",
    "AmpAnalysis.exposure",
    "AmpAnalysis.recalc",
    "RunSetup.run",
    "RunSetup.counters",
    "RunSetup.exposure",
    "Coordinator.amp",
    "Coordinator.stdCurve",
    "Coordinator.runSlot",
    "Coordinator.melt",
    "Coordinator.settings",
    // The module switch and the Library are bound by the program's Qt shell (BindShell).
    "Coordinator.module",
    "Coordinator.library",
    "Protocols.graphs",
    "Protocols.saveAs",
    "Protocols.autoSave",
    // Bound by the program's Qt shell, which owns these windows (its own test checks them).
    "Protocols.mainWindow",
    "Protocols.fileList",
    "Run.analysisWindows",
    "Run.acquisition",
    "Run.calibration",
    "Run.dataSetup",
    // The main window is bound by the program's Qt shell too.
    "Run.mainView",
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

// PARVEX_HOME pointed at a temporary folder for the life of the object.
class ScopedProgramHome {
public:
    ScopedProgramHome() {
        if (const char* old = std::getenv("PARVEX_HOME")) {
            hadHome_ = true;
            oldHome_ = old;
        }
        ::setenv("PARVEX_HOME", folder_.path().c_str(), 1);
    }
    ~ScopedProgramHome() {
        if (hadHome_)
            ::setenv("PARVEX_HOME", oldHome_.c_str(), 1);
        else
            ::unsetenv("PARVEX_HOME");
    }
    ScopedProgramHome(const ScopedProgramHome&) = delete;
    ScopedProgramHome& operator=(const ScopedProgramHome&) = delete;

    const platform::testing::TempFolder& folder() const { return folder_; }

private:
    platform::testing::TempFolder folder_;
    bool hadHome_ = false;
    std::string oldHome_;
};

// A program folder seeded with the shipped defaults and the instrument library
// pointed at it, as the start-up leaves them.
class AssembledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
        ASSERT_EQ(protocol::modTOPcolUtils::SetApplicationPath(false), 0);
        ASSERT_EQ(protocol::modTOPcolUtils::LoadRunIniValues(false), 0);
    }

    ScopedProgramHome home;
    platform::registry::ScopedRegistry registry{home.folder().file("registry.ini")};
    kessrin::ScopedKessrinApi api{analysis::testing::CameraModelZero()};
    common::testing::Capture capture;

    // A FAM run of three wells over twelve cycles, saved as a data file by a
    // program of its own.
    std::string WriteDataFile() {
        using namespace opticaldata::testing;
        MasterFluorophoreRec fam{11, "FAM", "485/20", "530/30", false};
        EXPECT_EQ(modTableHop::WriteMasterFluorophoreRec(fam, true, true), 0);
        const std::string data = home.folder().file("run.odm");
        Program writer;
        opticaldata::ODDocRec& rec = writer.Analyst().Record();
        rec = SmallRun();
        analysis::testing::SetFamHexFilterWheel(rec.FilterWheelSetup);
        rec.PSDocOriginal = Plate({Well(0, {1}), Well(1, {1}), Well(2, {1})}, 1);
        rec.PSDocOriginal.SelFluors = {{11, 2, 0, 0}};
        rec.PSDoc = rec.PSDocOriginal;
        rec.RMEList = {{"FAM", 1, {{"485/20", "530/30", 1.0}}}};
        rec.WellFactorFPList = {{11, "FAM", "485/20", "530/30", 3, {1.0f, 1.0f, 1.0f}}};
        rec.UserDataAnalysis.PlateSetupPostRunEdit = {};
        const std::int16_t flags = opticaldata::collect::kCollect | opticaldata::collect::kRealTimeAnalysis;
        SetProtocol(rec, {Row(1, 1, 0, 95.0f), Row(2, 1, 0, 95.0f), Row(2, 2, flags)});
        rec.TODoc.Header.StageNameCount = 2;
        rec.TODoc.StageNames = {"Hot start", "Cycling"};
        rec.TODoc.ThermalRows[1].Repeats = 12;
        rec.OpticalDataList.clear();
        for (std::int16_t c = 1; c <= 12; ++c) {
            opticaldata::OpticalDataListEntry e = Reading(2, 2, c, flags);
            e.Header.ExcitationPosition = 1;
            e.Header.EmissionPosition = 2;
            e.Header.ExposureCode = 2;
            e.Header.ReadingGroup = c;
            e.Header.ReadingCounter = c;
            e.Header.MultipletClosed = -1;
            e.Header.WellCount = 3;
            for (std::int16_t w = 0; w < 3; ++w)
                e.Wells.push_back({w, static_cast<float>(1000 + 10 * c + w), 0.0f, 0});
            rec.OpticalDataList.push_back(e);
        }
        rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());
        rec.QCDataCount = rec.DataCount;
        std::string path = data;
        EXPECT_EQ(writer.Save().SaveOPDFile(path), 0) << Shown();
        return data;
    }

    // What the user was shown, for a failure's message.
    std::string Shown() const {
        std::string text;
        for (const auto& box : capture.boxes()) text += box.text + "\n";
        for (const auto& line : capture.ui.ui.barLines) text += line.text + "\n";
        for (const auto& line : capture.sink.lines) text += line + "\n";
        return text;
    }
};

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
    const charts::ChartModel& chart = program.Amplification().oc2dPCRAmpCycle;
    ASSERT_GT(analysed, 0);
    ASSERT_EQ(chart.SeriesCount(), analysed);
    EXPECT_EQ(chart.PointCount(1), 12);
    EXPECT_EQ(program.Amplification().lstvwTraces.ListCount(), analysed);
    EXPECT_EQ(program.Amplification().lstvwTraces.List(0), "A1");
    EXPECT_FALSE(program.TraceStyles().RebuildWellsInfoArr);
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

// Closing with unsaved analysed data: without "Auto Save to ODM" the user names
// the file; a cancelled dialog asks whether to go on without the data.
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

}  // namespace
}  // namespace app
