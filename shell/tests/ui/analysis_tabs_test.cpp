// The assembled program, started offscreen on a fresh program folder: the Data
// Analysis tabs of a data file opened through the Library stay as the open showed
// them after a re-analysis of the same wells (Select Wells, Analyze Selected Wells)
// and after the same file is opened again. The captions follow the analysis the
// data allow (a baseline-subtracted mode with cycles enough for the baseline, the
// single-point display), not the sample types of the plate.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "quantification_run.h"
#include "select_wells_click.h"

#include "analysis/analysis_records.h"
#include "dataanalysis/frmData.h"
#include "opticaldata/odf_file.h"
#include "platesetup/ps_codes.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct TabCase {
    const char* name;
    shell::testing::RunFileShape shape;
    std::vector<std::string> captions;
    // The View/Save Data page's name of the first well.
    const char* firstWell;
    // What the file holds besides the writer's shape (nothing when empty).
    std::function<void(opticaldata::ODDocRec&)> rewrite;
};

std::ostream& operator<<(std::ostream& out, const TabCase& c) {
    return out << c.name;
}

class AnalysisTabsTest : public shell::testing::ShownForAnalysisTest<testing::TestWithParam<TabCase>> {
protected:
    QWidget* DataWindow() { return program->MainView().ClientArea()->findChild<QMdiSubWindow*>("frmData"); }
    QTabBar* Tabs() {
        QWidget* window = DataWindow();
        return window ? window->findChild<QTabBar*>("tabstripData") : nullptr;
    }
    // Every tab's text, " (disabled)" after a tab the bar refuses.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        QTabBar* tabs = Tabs();
        if (tabs == nullptr) return shown;
        for (int i = 0; i < tabs->count(); ++i)
            shown.push_back(tabs->tabText(i).toStdString() + (tabs->isTabEnabled(i) ? "" : " (disabled)"));
        return shown;
    }
    std::string Boxes() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        return text;
    }
    void Reanalyse() {
        shell::testing::AnalyzeTheSameWells(*program);
        if (HasFatalFailure()) ADD_FAILURE() << Boxes();
    }
};

TEST_P(AnalysisTabsTest, AReanalysisAndAReopenShowTheTabsOfTheOpen) {
    const TabCase& c = GetParam();
    const std::string path = shell::testing::WriteQuantificationRun(
        platform::paths::Join(platform::paths::UserFolder(), "tabs.odm"), c.shape);
    if (c.rewrite) {
        opticaldata::ODDocRec rec;
        rec.FilePath = path;
        ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(rec), 0);
        c.rewrite(rec);
        ASSERT_EQ(opticaldata::modODFBufferMngr::WriteODDocRecOPD(rec), 0);
    }
    shell::testing::OpenThroughTheLibrary(*program, "tabs.odm");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ui.ui.boxes.empty()) << Boxes();
    EXPECT_EQ(program->App().DataWindow().vaSpreadDAQuantitiesIDs.Text(1, 1), c.firstWell);
    EXPECT_EQ(Shown(), c.captions) << "opened";

    // The same file opened again, as a user opens it; the settings the open stored
    // in the data are not saved.
    ui.ui.boxAnswers.push_back(platform::mb::IdNo);
    shell::testing::OpenThroughTheLibrary(*program, "tabs.odm");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_LE(ui.ui.boxes.size(), 1u) << Boxes();
    ui.ui.boxAnswers.clear();
    ui.ui.boxes.clear();
    ASSERT_TRUE(DataWindow()->isVisible());
    EXPECT_EQ(Shown(), c.captions) << "opened again";

    Reanalyse();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Shown(), c.captions) << "re-analysed";
    Reanalyse();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Shown(), c.captions) << "re-analysed twice";
    EXPECT_TRUE(ui.ui.boxes.empty()) << Boxes();
}

shell::testing::RunFileShape Cycles(std::int16_t cycles) {
    shell::testing::RunFileShape shape;
    shape.cycles = cycles;
    return shape;
}

shell::testing::RunFileShape WithMelt() {
    shell::testing::RunFileShape shape;
    shape.meltReadings = 40;
    return shape;
}

void StoredMode(opticaldata::ODDocRec& rec, std::int16_t mode) {
    for (auto& layer : rec.UserDataAnalysis.DyeLayerParams) layer.PCRDA.AnalysisMode = mode;
}

const std::vector<std::string> kAll{"View/Save Data", "PCR Quantification", "PCR Standard Curve",
                                    "Melt Curve N/A", "End Point Analysis"};
const std::vector<std::string> kNoBaseline{"View/Save Data", "PCR Quantification", "PCR Standard Curve N/A",
                                           "Melt Curve N/A", "End Point Analysis N/A"};

INSTANTIATE_TEST_SUITE_P(
    Files, AnalysisTabsTest,
    testing::Values(
        // Two standards, baseline subtracted over 25 cycles.
        TabCase{"Standards", {}, kAll, "Standard 1", {}},
        TabCase{"StandardsAndMelt",
                WithMelt(),
                {"View/Save Data", "PCR Quantification", "PCR Standard Curve", "Melt Curve",
                 "End Point Analysis"},
                "Standard 1",
                {}},
        // No standard on the plate: the tabs are those of the analysis all the same.
        TabCase{"NoStandards",
                {},
                kAll,
                "Unknown 1",
                [](opticaldata::ODDocRec& rec) {
                    for (auto* plate : {&rec.PSDoc, &rec.PSDocOriginal})
                        for (auto& well : plate->WellInfos)
                            for (auto& sample : well.Samples) {
                                if (sample.SampleTypeId != platesetup::modPSUtils::kSampleTypeStandard)
                                    continue;
                                sample.SampleTypeId = platesetup::modPSUtils::kSampleTypeUnknown;
                                sample.Quantity = 0.0;
                            }
                }},
        // Too few cycles for a baseline.
        TabCase{"FiveCycles", Cycles(5), kNoBaseline, "Standard 1", {}},
        // Modes without a baseline.
        TabCase{"Raw",
                {},
                kNoBaseline,
                "Standard 1",
                [](opticaldata::ODDocRec& rec) { StoredMode(rec, analysis::mode::kRaw); }},
        TabCase{"BackgroundSubtracted",
                {},
                kNoBaseline,
                "Standard 1",
                [](opticaldata::ODDocRec& rec) { StoredMode(rec, analysis::mode::kBackgroundSubtracted); }}),
    [](const testing::TestParamInfo<TabCase>& p) { return std::string(p.param.name); });

}  // namespace
