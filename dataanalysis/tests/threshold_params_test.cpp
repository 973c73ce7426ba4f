// The analysis settings window: its store survives hiding and not closing, its
// column layouts, the auto-calculated threshold, the auto-save box, the pages and
// the modified melt-peak rows.
#include "settings_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace dataanalysis {
namespace {

namespace col = settings_col;
using testing::SettingsFixture;

// Each test starts with a newly built window, an empty box log and 40 PCR readings in the record,
// and adds melt readings where it needs them.
class SettingsWindow : public ::testing::Test, public SettingsFixture {};

// Collects the one-based numbers of the hidden columns into a set, so that a layout can be
// compared as a whole and a column hidden by mistake also fails the test.
std::set<int> HiddenColumns(const platform::SpreadModel& grid) {
    std::set<int> hidden;
    for (int c = 1; c <= grid.MaxCols(); ++c)
        if (grid.ColHidden(c)) hidden.insert(c);
    return hidden;
}

TEST_F(SettingsWindow, HidingKeepsTheStoreAndClosingReturnsItToTheDesign) {
    window.SetSettingsText(col::kWindowWidth, "95");
    window.SetSettingsCell(col::kUserBaseline, true);
    window.ShowSettingsWindow();
    window.HideSettingsWindow();
    EXPECT_EQ(Cell(col::kWindowWidth), "95");
    EXPECT_EQ(Cell(col::kUserBaseline), "1");
    EXPECT_FALSE(window.GetReloadStatus());

    // Melt readings are added so that closing has both settings boxes to untick.
    amp.analyst.Record().MCDataCount = 3;
    window.ShowSettingsWindow();
    // Closing takes these two calls in this order. Afterwards the reload status is set, the cells
    // are empty and the row counts are back at 1 and 50, but the headings in row 0 remain.
    window.Form_QueryUnload();
    window.Form_Unload();
    EXPECT_FALSE(window.Visible);
    EXPECT_TRUE(window.GetReloadStatus());
    EXPECT_EQ(Cell(col::kWindowWidth), "");
    EXPECT_EQ(window.vaSpreadDAParams.MaxRows(), 1);
    EXPECT_EQ(window.vaSpreadDAParams.Text(col::kWindowWidth, 0), "Data Window Width (%)");
    EXPECT_EQ(window.vaSpreadMWParams.MaxRows(), 50);
    // Both boxes unticked while the window synchronises them.
    EXPECT_EQ(boxes.log, (std::vector<std::string>{"amp 0 sync", "melt 0 sync"}));
}

// The status bars read the grid after a close as the window's openers would fill it
// again; without data there is nothing to fill it from.
TEST_F(SettingsWindow, AReadAfterAClosingFillsTheGridAgainFromTheData) {
    struct Case {
        std::int32_t pcrData;
        std::string multiplier;
        bool reloadAfter;
    };
    // With 40 readings the first read refills the grid, returns the stored 7 and clears the reload
    // status. With none it returns an empty text and the status stays set, so a later read can try
    // again.
    for (const Case& c : {Case{40, "7", false}, Case{0, "", true}}) {
        SCOPED_TRACE(c.pcrData);
        amp.analyst.Record().QCDataCount = c.pcrData;
        // This stored value is what the refill reads; the text put into the grid below is only
        // there to be wiped by the closing.
        Stored().TCC.Multiplier = 7;
        window.SetSettingsText(col::kMultiplier, "7");
        window.ShowSettingsWindow();
        window.Form_QueryUnload();
        window.Form_Unload();
        // Cell looks straight into the grid and triggers no refill, so it can prove that the
        // closing emptied it.
        ASSERT_EQ(Cell(col::kMultiplier), "");
        EXPECT_EQ(window.SettingsGridText(col::kMultiplier), c.multiplier);
        EXPECT_EQ(window.SettingsCellText(1, col::kMultiplier), c.multiplier);
        EXPECT_EQ(window.GetReloadStatus(), c.reloadAfter);
        // Refilling for a reader must not bring the window back on screen.
        EXPECT_FALSE(window.Visible);
    }
}

// Unlike the direct unload calls, CloseThresholdParamsWindow first unticks the boxes without the
// synchronising flag, so their handlers run. The log order therefore matters as much as its
// content.
TEST_F(SettingsWindow, ClosingFromTheProgramUnticksTheBoxesByTheirClickHandling) {
    amp.analyst.Record().MCDataCount = 3;
    window.ShowSettingsWindow();
    window.CloseThresholdParamsWindow();
    // Unticked as a user would (their handlers hide the window), then once more as the window closes.
    EXPECT_EQ(boxes.log, (std::vector<std::string>{"amp 0", "melt 0", "amp 0 sync", "melt 0 sync"}));
    EXPECT_FALSE(window.Loaded());
    EXPECT_TRUE(window.GetReloadStatus());
}

TEST_F(SettingsWindow, TheBoxesFollowTheirSourceAndTheDataPresent) {
    struct Case {
        std::int16_t source;
        std::int32_t melt;
        std::vector<std::string> expected;
    };
    // Source 1 ticks the amplification box, 4 the melt box, 2 both and 3 neither. Source 5 is
    // tried without melt readings and ticks only the amplification box.
    const Case cases[] = {
        {1, 3, {"amp 1 sync"}},
        {4, 3, {"melt 1 sync"}},
        {2, 3, {"amp 1 sync", "melt 1 sync"}},
        {5, 0, {"amp 1 sync"}},
        {3, 3, {}},
    };
    for (const Case& c : cases) {
        amp.analyst.Record().MCDataCount = c.melt;
        boxes.log.clear();
        window.SetParamsAccessCtrls(1, c.source);
        EXPECT_EQ(boxes.log, c.expected) << c.source;
        // The flag must be down again after each call, or a later click by the user would pass for
        // one of the window's own changes.
        EXPECT_FALSE(window.SyncingSettingsBoxes());
    }
}

TEST_F(SettingsWindow, LayoutsShowTheirColumnsAndOtherValuesChangeNothing) {
    struct Case {
        std::int32_t config;
        const platform::SpreadModel* grid;
        std::set<int> hidden;
    };
    // Layouts 1 to 3 act on the settings grid, 4 on the modified wells and 5 on the melt peaks.
    // Columns 5, 8, 15, 20 and 21 are hidden in all three settings layouts; layout 1 also hides
    // 14, 16 and 17, and layout 2 hides 2 to 13.
    const Case cases[] = {
        {1, &window.vaSpreadDAParams, {5, 8, 14, 15, 16, 17, 20, 21}},
        {2, &window.vaSpreadDAParams, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 20, 21}},
        {3, &window.vaSpreadDAParams, {5, 8, 15, 20, 21}},
        {4, &window.vaSpreadMWParams, {7, 8, 9}},
        {5, &window.vaSpreadMPParams, {9, 10}},
    };
    for (const Case& c : cases) {
        window.ShowHideDataColumns(c.config);
        EXPECT_EQ(HiddenColumns(*c.grid), c.hidden) << c.config;
    }
    // Layout 2 is applied again because the loop left the settings grid in layout 3. The values 0
    // and 6, one on either side of the valid range, must then leave it as it is.
    window.ShowHideDataColumns(2);
    for (std::int32_t config : {0, 6}) {
        window.ShowHideDataColumns(config);
        EXPECT_EQ(HiddenColumns(window.vaSpreadDAParams), cases[1].hidden) << config;
    }
}

TEST_F(SettingsWindow, TheOptionsFollowTheDataPresent) {
    // The record now has both kinds of readings, which selects the option to show all and with it
    // the same hidden columns as layout 3.
    amp.analyst.Record().MCDataCount = 3;
    window.ShowHideQCMCData();
    EXPECT_TRUE(window.optShowAll.value);
    EXPECT_EQ(HiddenColumns(window.vaSpreadDAParams), (std::set<int>{5, 8, 15, 20, 21}));

    amp.analyst.Record().MCDataCount = 0;
    window.ShowHideQCMCData();
    EXPECT_TRUE(window.optShowQCOnly.value);
    EXPECT_FALSE(window.optShowMCOnly.enabled);
    EXPECT_EQ(window.picModifiedMeltPeakData.Picture(), "modifiedmeltpeakdata_disabled");

    // Melt readings without a displayable peak set.
    amp.analyst.Record().MCDataCount = 3;
    window.optShowQCOnly_Click();
    // The picture differs from the disabled one above: here melt readings exist, but the melt
    // window reports no peak set it can display.
    EXPECT_EQ(window.picModifiedMeltPeakData.Picture(), "nomeltpeak_normal");
}

TEST_F(SettingsWindow, TheAutoCalculatedThresholdIsShownOnlyOnceAvailable) {
    window.SetSettingsText(col::kAutoCalcThreshold, "N/A");
    amp.BaseLine().CurrentThreshold = 5.3;
    // While ThresholdValid is 0 the value 5.3 is ignored and the N/A stays.
    amp.BaseLine().ThresholdValid = 0;
    window.SetAutoCalcParam();
    EXPECT_EQ(Cell(col::kAutoCalcThreshold), "N/A");
    amp.BaseLine().ThresholdValid = -1;
    // The text has two decimals and at least two digits before the point, so 5.3 becomes 05.30 and
    // 123.456 is rounded to 123.46.
    for (auto [value, text] : {std::pair{5.3, "05.30"}, std::pair{123.456, "123.46"}}) {
        amp.BaseLine().CurrentThreshold = value;
        window.SetAutoCalcParam();
        EXPECT_EQ(Cell(col::kAutoCalcThreshold), text);
    }
}

TEST_F(SettingsWindow, OnlyTheUsersAutoSaveTickIsStoredAndMarksTheData) {
    opticaldata::ODDocRec& rec = amp.analyst.Record();
    rec.Dirty = false;
    window.RestoreFileInfoToForm();
    EXPECT_FALSE(window.chkTPAutoSave);
    EXPECT_FALSE(rec.Dirty);

    // A click is the user's own change: it sets the window's status, stores -1 in the record and
    // marks the data as modified.
    window.chkTPAutoSave_Click(true);
    EXPECT_TRUE(window.GetAutoSaveStatus());
    EXPECT_EQ(rec.UserDataAnalysis.AutoSaveOPDFile, -1);
    EXPECT_TRUE(rec.Dirty);

    // The status outlives the window and is shown again, without being stored.
    window.CloseThresholdParamsWindow();
    rec.Dirty = false;
    // The record is set back to 0 to make the two disagree. The box then follows the status kept
    // by the window, and showing it must neither write the record nor mark it modified.
    rec.UserDataAnalysis.AutoSaveOPDFile = 0;
    window.RestoreFileInfoToForm();
    EXPECT_TRUE(window.chkTPAutoSave);
    EXPECT_TRUE(window.GetAutoSaveStatus());
    EXPECT_EQ(rec.UserDataAnalysis.AutoSaveOPDFile, 0);
    EXPECT_FALSE(rec.Dirty);
}

TEST_F(SettingsWindow, TheProgramsDescriptionIsShownAndTheUsersEditIsStored) {
    opticaldata::ODDocRec& rec = amp.analyst.Record();
    rec.Description = "as run";
    rec.FilePath = "/data/runs/plate7.opd";
    rec.Dirty = false;
    window.RestoreFileInfoToForm();
    EXPECT_EQ(window.txtVDDescription, "as run");
    EXPECT_EQ(window.lblVSDOPDFileName, "plate7.opd");
    EXPECT_EQ(window.lbldatetimeOPD, "");  // no run time stamp
    EXPECT_FALSE(rec.Dirty);
    // The flag has to be cleared once the text is shown, so that the next change counts as the
    // user's and is stored.
    EXPECT_FALSE(window.g_bDescriptionSetByProgram);

    window.txtVDDescription_Change("as run, checked");
    EXPECT_EQ(rec.Description, "as run, checked");
    EXPECT_TRUE(rec.Dirty);
}

TEST_F(SettingsWindow, ARightButtonPressKeepsThePageAndALeftOneSwitchesIt) {
    window.picDataAnalysisSettings_Click();
    // The button is remembered from the press and consulted by the click that follows, so each
    // click needs its own press before it. After a right press the click leaves the page alone.
    window.Tab_MouseDown(SettingsPage::ModifiedWells, common::kRightButton);
    window.Tab_Click(SettingsPage::ModifiedWells);
    EXPECT_TRUE(window.picCurrentAnalysis);
    EXPECT_FALSE(window.picCurrentWellDataMod);

    window.Tab_MouseDown(SettingsPage::ModifiedWells, common::kLeftButton);
    window.Tab_Click(SettingsPage::ModifiedWells);
    EXPECT_TRUE(window.picCurrentWellDataMod);
    EXPECT_FALSE(window.picCurrentAnalysis);
    EXPECT_EQ(window.picModifiedWellData.Picture(), "modifiedwelldata_mousedown");
}

TEST_F(SettingsWindow, TheMeltPeakPageNeedsADisplayablePeakSet) {
    // Leaving the settings page first makes the refusal visible: the melt peak click falls back to
    // the settings page and does not simply stay on the current one.
    window.picModifiedWellData_Click();
    window.picModifiedMeltPeakData_Click();
    EXPECT_TRUE(window.picCurrentAnalysis);
    EXPECT_FALSE(window.picCurrentMeltPeakMod);

    melt.derivative = true;
    window.picModifiedMeltPeakData_Click();
    EXPECT_TRUE(window.picCurrentMeltPeakMod);
    EXPECT_EQ(window.picModifiedMeltPeakData.Picture(), "modifiedmeltpeakdata_mousedown");
    // Another page resets the selected melt-peak tab.
    window.picDataAnalysisSettings_Click();
    EXPECT_EQ(window.picModifiedMeltPeakData.Picture(), "modifiedmeltpeakdata_normal");
}

TEST_F(SettingsWindow, AnEndPointRunShowsItsEditedWellsOnTheSettingsTab) {
    // With this protocol usage the settings tab looks disabled, but clicking it still works and
    // opens the edited wells page.
    amp.analyst.Record().TODoc.Header.ProtocolUsage = 2;
    window.ShowHideQCMCData();
    EXPECT_EQ(window.picDataAnalysisSettings.Picture(), "dataanalysissetting_disabled");
    EXPECT_EQ(window.picModifiedMeltPeakData.Picture(), "modifiedmeltpeakdata_disabled");
    window.picDataAnalysisSettings_Click();
    EXPECT_TRUE(window.picCurrentWellDataMod);
    EXPECT_FALSE(window.picCurrentAnalysis);
}

// Builds one stored peak edit. A deleted value of -1 is shown as YES and 0 as an empty cell;
// fields without a parameter keep their defaults.
opticaldata::MeltPeakOverrideRecEx Peak(const std::string& well, double tm, const std::string& name,
                                        std::int16_t deleted, double begin = 0.0) {
    opticaldata::MeltPeakOverrideRecEx e;
    e.WellId = well;
    e.PeakTemp = tm;
    e.PeakName = name;
    e.Deleted = deleted;
    e.BeginTemp = begin;
    return e;
}

// Replaces the whole list and keeps OverrideCount equal to its size, since the count is stored
// apart from the vector.
void SetOverrides(opticaldata::UserDyeLayerParams& p, std::vector<opticaldata::MeltPeakOverrideRecEx> list) {
    p.MPDA.Overrides = std::move(list);
    p.MPDA.OverrideCount = static_cast<std::int32_t>(p.MPDA.Overrides.size());
}

TEST_F(SettingsWindow, MeltPeakRowsAreLoadedAndMergedForTheAnalysedDyeLayer) {
    window.ClearMPParamsSpreadsheet();
    window.LoadMPParamsVAS();
    // An empty list still leaves one row in the grid, so the number of data rows tells whether
    // anything was loaded, not MaxRows.
    EXPECT_EQ(window.vaSpreadMPParams.MaxRows(), 1);
    EXPECT_EQ(window.vaSpreadMPParams.DataRowCnt(), 0);

    // The analysed dye layer is the second one: its list is shown, not the first one's.
    amp.analyst.State().DataAnalysis.DyeLayer = 2;
    SetOverrides(Stored(0), {Peak("H12", 60.0, "first layer", 0)});
    SetOverrides(Stored(1), {Peak("A1", 81.5, "Product", 0, 78.25), Peak("B2", 72.0, "Dimer", -1)});
    window.LoadMPParamsVAS();
    // This is a reference to the window's own grid, so the checks after the update see the merged
    // rows.
    const platform::SpreadModel& grid = window.vaSpreadMPParams;
    ASSERT_EQ(grid.MaxRows(), 2);
    EXPECT_EQ(grid.Text(1, 1), "FAM-490");
    EXPECT_EQ(grid.Text(2, 1), "A1");
    EXPECT_EQ(grid.Value(3, 1), 81.5);
    EXPECT_EQ(grid.Text(6, 1), "Product");
    EXPECT_EQ(grid.Text(7, 1), "78.25");
    EXPECT_EQ(grid.Text(8, 1), "");
    EXPECT_EQ(grid.Text(4, 2), "YES");

    // B2 at 72.0 matches its row and is rewritten; C3 matches none and is appended.
    SetOverrides(Stored(1), {Peak("B2", 72.0, "Dimer, kept", 0), Peak("C3", 88.0, "New", 0)});
    window.UpdateMPParamsVAS();
    ASSERT_EQ(grid.MaxRows(), 3);
    EXPECT_EQ(grid.Text(6, 2), "Dimer, kept");
    // The rewritten row takes the new deleted value too: B2 went from -1 to 0, and its YES
    // disappears.
    EXPECT_EQ(grid.Text(4, 2), "");
    EXPECT_EQ(grid.Text(2, 3), "C3");
    // A1 is not in the new list, yet its row stays. The update rewrites and appends but does not
    // remove rows.
    EXPECT_EQ(grid.Text(6, 1), "Product");
}

}  // namespace
}  // namespace dataanalysis
