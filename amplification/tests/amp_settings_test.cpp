// The amplification window with the analysis settings window: the hidden
// "Open/Save  Settings" box, the settings row kept current and taken back, and the
// "Modify Well Factors" command.
#include "amp_window_fixture.h"

#include "dataanalysis/settings_columns.h"

#include <gtest/gtest.h>

#include <map>

namespace amplification {
namespace {

namespace col = dataanalysis::settings_col;
using testing::WindowFixture;

// Row 1 of the settings grid and every call, logged.
class SettingsWindowLog final : public dataanalysis::SettingsWindowControl {
public:
    bool SyncingSettingsBoxes() override { return syncing; }
    void HideSettingsWindow() override { log.push_back("hide"); }
    void ShowSettingsWindow() override { log.push_back("show"); }
    // Checked state and source go into one entry, so "boxes 1,4" means checked = 1 from source 4,
    // the source expected throughout these tests.
    void SetParamsAccessCtrls(std::int16_t checked, std::int16_t source) override {
        log.push_back("boxes " + std::to_string(checked) + "," + std::to_string(source));
    }
    void ShowHideQCMCData() override { log.push_back("options"); }
    bool GetReloadStatus() override { return reload; }
    void InitializeParamsForm(bool postRun) override { log.push_back(postRun ? "fill stored" : "fill live"); }
    void RestoreFileInfoToForm() override { log.push_back("file info"); }
    void UpdateParamsForm() override { log.push_back("row"); }
    void UpdateThresholdParamsForm() override { log.push_back("PCR row"); }
    void SetAutoCalcParam() override { log.push_back("auto threshold"); }
    // operator[] adds an empty string for a column the test never set, so the window reads a blank
    // cell there and no test has to fill the whole row.
    std::string SettingsGridText(std::int32_t column) override { return row[column]; }
    void SetSettingsCheck(std::int32_t column, bool ticked) override { row[column] = ticked ? "1" : "0"; }
    std::int32_t SettingsRowCount() override { return rows; }

    bool syncing = false;
    bool reload = false;
    std::int32_t rows = 1;
    std::map<std::int32_t, std::string> row;
    std::vector<std::string> log;
};

// A dialog that returns at once. The applied field stands for the user's choice: false is a
// cancel, true, set before the click, an accepted change. SetPWFApplyStatus writes the same field,
// so a test can see the handler take the choice back.
class WellFactors final : public WellFactorDialog {
public:
    void ShowPersistentWellFactorsDialog() override { ++shown; }
    bool ApplyPWFToData() override { return applied; }
    void SetPWFApplyStatus(bool on) override { applied = on; }
    bool applied = false;
    int shown = 0;
};

class AmpSettingsTest : public ::testing::Test {
protected:
    // The settings window is attached only after the file is open, so the log starts without any
    // calls from the opening. A fatal failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_EQ(f.OpenFinished(20), 0);
        f.window.SetSettingsWindow(settings);
        f.window.SetWellFactorDialog(factors);
    }
    WindowFixture f{4};
    SettingsWindowLog settings;
    WellFactors factors;
};

TEST_F(AmpSettingsTest, TheSettingsBoxShowsAndHidesTheWindow) {
    f.window.chkbxTCSettingsValue = true;
    // The tick above is a plain assignment and runs no handler; the tests call the click
    // themselves. With the sync flag up, the click must leave no entry.
    settings.syncing = true;
    f.window.chkbxTCSettings_Click();
    EXPECT_TRUE(settings.log.empty());

    settings.syncing = false;
    // With a reload pending, the form is filled from the stored parameters and the file
    // information before the window is shown. Without one, further down, those two steps drop out
    // and the rest keeps its order.
    settings.reload = true;
    f.window.chkbxTCSettings_Click();
    EXPECT_EQ(settings.log,
              (std::vector<std::string>{"options", "fill stored", "file info", "show", "boxes 1,4"}));

    settings.log.clear();
    settings.reload = false;
    f.window.chkbxTCSettings_Click();
    EXPECT_EQ(settings.log, (std::vector<std::string>{"options", "show", "boxes 1,4"}));

    settings.log.clear();
    f.window.chkbxTCSettingsValue = false;
    f.window.chkbxTCSettings_Click();
    EXPECT_EQ(settings.log, (std::vector<std::string>{"hide", "boxes 0,4"}));
}

TEST_F(AmpSettingsTest, AModeWithoutBaselineTakesTheSettingsWindowAway) {
    f.window.chkbxTCSettingsValue = true;
    std::string raw = "Raw";
    // The change of mode must untick the box as well as hide the window, or the tick would claim a
    // window that is gone. The row is refreshed last.
    f.window.SetNoiseReductionBaseLine(raw);
    EXPECT_FALSE(f.window.chkbxTCSettingsValue);
    EXPECT_EQ(settings.log, (std::vector<std::string>{"hide", "boxes 0,4", "row"}));
}

TEST_F(AmpSettingsTest, AComputedThresholdAndAChangedOptionReachTheSettingsRow) {
    f.window.cbNoiseReductionBaseLine.SetListIndex(kListBaselineSubtracted);
    f.window.ComputeThreshold();
    EXPECT_EQ(settings.log, (std::vector<std::string>{"auto threshold"}));

    // User Defined takes the last cycles and threshold the row holds.
    settings.log.clear();
    // The row and the text boxes count cycles from 1, the baseline record from 0: 3 to 9 in the
    // row becomes 2 to 8 in the record. The threshold cell holds no number, and the cycles must be
    // taken over all the same.
    settings.row[col::kBaselineStart] = "3";
    settings.row[col::kBaselineStop] = "9";
    settings.row[col::kUserThresholdValue] = "N/A";
    f.window.optBaseline_Click(1);
    EXPECT_EQ(f.window.txtTCCBaseLineCyclesBegin.Text(), "3");
    EXPECT_EQ(f.window.txtTCCBaseLineCyclesEnd.Text(), "9");
    EXPECT_EQ(f.fx.BaseLine().BaseLineBegin, 2);
    EXPECT_EQ(f.fx.BaseLine().BaseLineEnd, 8);
    EXPECT_EQ(settings.log.back(), "PCR row");
    // The stored settings of the dye layer follow.
    EXPECT_EQ(f.fx.analyst.Record().UserDataAnalysis.DyeLayerParams.at(0).TCC.BaseLineEnd, 8);
}

TEST_F(AmpSettingsTest, ACancelledWellFactorChoiceLeavesTheDataAlone) {
    f.fx.analyst.SetODMasterRecDirtyState(false);
    const std::size_t before = f.fx.windows.log.size();
    f.window.chkbxModifyPWFFileValue = true;
    f.window.chkbxModifyPWFFile_Click();
    EXPECT_EQ(factors.shown, 1);
    EXPECT_FALSE(f.window.chkbxModifyPWFFileValue);
    EXPECT_FALSE(f.fx.analyst.Record().Dirty);
    EXPECT_EQ(f.fx.windows.log.size(), before);

    // Its own unchecking runs the handler again, which stops at once.
    f.window.chkbxModifyPWFFile_Click();
    EXPECT_EQ(factors.shown, 1);
}

TEST_F(AmpSettingsTest, AppliedWellFactorsReanalyseAndMarkTheData) {
    f.fx.analyst.SetODMasterRecDirtyState(false);
    factors.applied = true;
    f.window.chkbxModifyPWFFileValue = true;
    f.window.chkbxModifyPWFFile_Click();
    EXPECT_TRUE(f.fx.analyst.Record().Dirty);
    // The accepted choice is used up by this run; left standing, it would make the next cancelled
    // dialog count as applied.
    EXPECT_FALSE(factors.applied);
    EXPECT_FALSE(f.window.chkbxModifyPWFFileValue);
    // The handler must release the chart again, or it would stay frozen after the new analysis.
    EXPECT_FALSE(f.window.oc2dPCRAmpCycle.RepaintSuspended());
}

TEST_F(AmpSettingsTest, TheSettingsRowIsTakenBackIntoTheControls) {
    // The settings are taken back only when the grid holds exactly one row: none and two both give
    // 1060.
    for (std::int32_t rows : {0, 2}) {
        settings.rows = rows;
        EXPECT_EQ(f.window.SetThresholdParams(), 1060) << rows;
    }
    settings.rows = 1;
    // The user threshold is ticked but its cell holds -9999999, so the 150.2 of the
    // auto-calculated column is expected in the override box and in both threshold fields. Width
    // and location are percentages, with or without the sign: "90" becomes 0.9 and "50 %" becomes
    // 0.5.
    settings.row = {{col::kUserBaseline, "1"},          {col::kBaselineStart, "4"},
                    {col::kBaselineStop, "15"},         {col::kMultiplier, "8.5"},
                    {col::kUserThreshold, "1"},         {col::kUserThresholdValue, "-9999999"},
                    {col::kAutoCalcThreshold, "150.2"}, {col::kWindowWidth, "90"},
                    {col::kWindowLocation, "50 %"}};
    f.window.cbDataSelectDisplayMode.SetListIndex(1);  // All Candidates
    EXPECT_EQ(f.window.SetThresholdParams(), 0);
    EXPECT_TRUE(f.window.optBaseline[1]);
    EXPECT_EQ(f.window.txtTCCBaseLineCyclesBegin.Text(), "4");
    EXPECT_EQ(f.window.txtTCCBaseLineCyclesEnd.Text(), "15");
    EXPECT_EQ(f.window.txtTCCMultiplier.Text(), "8.5");
    EXPECT_TRUE(f.window.optThreshold[1]);
    EXPECT_EQ(f.window.txtTCCThresholdOverride.Text(), "150.2");
    EXPECT_DOUBLE_EQ(f.fx.BaseLine().ThresholdOverride, 150.2);
    EXPECT_DOUBLE_EQ(f.fx.BaseLine().CurrentThreshold, 150.2);
    EXPECT_DOUBLE_EQ(f.fx.DA().DataWindowWidth, 0.9);
    EXPECT_DOUBLE_EQ(f.fx.DA().DataWindowPosition, 0.5);
}

}  // namespace
}  // namespace amplification
