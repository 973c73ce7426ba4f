// Row 1 of the analysis settings grid, from the live analysis and from the
// settings the data file stores.
#include "analysis/analysis_records.h"
#include "closed_cycles.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>

namespace dataanalysis {
namespace {

namespace col = settings_col;
using testing::SettingsFixture;

// Fixture for comparing grid cells and whole rows. The constructor fills the window's boxes and
// the live analysis record with known values, so a test states only what it changes.
class SettingsContent : public ::testing::Test, public SettingsFixture {
protected:
    SettingsContent() {
        analysis::testing::RecordingWindows& w = amp.windows;
        w.beginText = "3";
        w.endText = "12";
        w.multiplierText = "10.0";
        w.overrideText = "250.5";
        // The texts above feed the live baseline and threshold cells, and these fields feed the
        // filter and data window cells of the same row. A width of 0.95 is shown as 95, a position
        // of 0.5 as 50 %, digital filter 2 as Rolling BoxCar W = 5 and a global filter of -1 as
        // YES.
        analysis::PCRDataAnalysisRec& da = amp.DA();
        da.PCRDigitalFilter = 2;
        da.PCRGlobalFilter = -1;
        da.MCDigitalFilter = 3;
        da.DataWindowPosition = 0.5;
        da.DataWindowWidth = 0.95;
        // With a PCR run the melt columns stay blank, so the 3 in MCDigitalFilter shows up only
        // after a test switches to kRunTypeBoth.
        coordinator.SetDataRunType(kRunTypePCR);
    }

    // Row 1, columns 1 to 19.
    std::vector<std::string> Row() const {
        // Grid columns count from 1 and the vector from 0, so column c lands at index c - 1 and an
        // expected row lists its 19 texts in column order.
        std::vector<std::string> row;
        for (int c = 1; c <= 19; ++c) row.push_back(Cell(c));
        return row;
    }
};

TEST_F(SettingsContent, TheLiveRowTakesTheBoxesWithTheirSubstitutes) {
    struct Case {
        std::string begin, end, multiplier;
        std::string col3, col4, col5;
    };
    // The first case passes the typed texts through unchanged, 10.0 keeping its decimal. In the
    // second, begin 1 is replaced by 2, end 4 by 10 and multiplier 0 by 10.
    const Case cases[] = {
        {"3", "12", "10.0", "3", "12", "10.0"},
        {"1", "4", "0", "2", "10", "10"},
    };
    for (const Case& c : cases) {
        amp.windows.beginText = c.begin;
        amp.windows.endText = c.end;
        amp.windows.multiplierText = c.multiplier;
        window.InitializeParamsForm(false);
        EXPECT_EQ(Cell(col::kBaselineStart), c.col3) << c.begin;
        EXPECT_EQ(Cell(col::kBaselineStop), c.col4) << c.end;
        EXPECT_EQ(Cell(col::kMultiplier), c.col5) << c.multiplier;
    }
    // The row is read after the loop, so it holds the substitutes of the second case.
    EXPECT_EQ(Row(), (std::vector<std::string>{"FAM-490", "0", "2", "10", "10", "", "", "", "", "95", "50 %",
                                               "Rolling BoxCar W = 5", "YES", "", "", "", "", "", ""}));
}

TEST_F(SettingsContent, TheLiveRowShowsTheUserDefinedOptions) {
    amp.windows.userDefinedBaseline = true;
    amp.windows.userDefinedThreshold = true;
    window.InitializeParamsForm(false);
    EXPECT_EQ(Cell(col::kUserBaseline), "1");
    EXPECT_EQ(Cell(col::kUserThresholdValue), "250.5");

    amp.windows.userDefinedBaseline = false;
    amp.windows.userDefinedThreshold = false;
    // With the threshold option off the filler must leave this cell alone and not blank it.
    // InitializeThresholdParamsQC is called directly here so that the preset text is what it
    // meets.
    window.SetSettingsText(col::kUserThresholdValue, "kept");
    coordinator.InitializeThresholdParamsQC();
    EXPECT_EQ(Cell(col::kUserBaseline), "0");
    EXPECT_EQ(Cell(col::kUserThresholdValue), "kept");
}

// The name is written before the boxes are converted, so it survives the failure, while the
// columns from the baseline start to the global filter stay empty. Error 13 is a type mismatch,
// and it must give exactly one message box as well as the log line.
TEST_F(SettingsContent, ANonNumericBoxStopsTheLiveRowWithAReport) {
    amp.windows.beginText = "x";
    window.InitializeParamsForm(false);
    EXPECT_EQ(Cell(col::kFluorophore), "FAM-490");
    for (int c = col::kBaselineStart; c <= col::kPCRGlobalFiltering; ++c) EXPECT_EQ(Cell(c), "") << c;
    EXPECT_EQ(capture.boxes().size(), 1u);
    ASSERT_FALSE(capture.sink.lines.empty());
    EXPECT_NE(capture.sink.lines.front().find("InitializeThresholdParamsQC: System Error = 13"),
              std::string::npos)
        << capture.sink.lines.front();
}

TEST_F(SettingsContent, WithoutAReporterFirstTheLiveRowHoldsOnlyTheName) {
    // Kind 1 does not count as a reporter; kind 2 does. With the first selected fluor changed to
    // 1, the live fill stops after the name and the other 18 cells of row 1 stay empty.
    amp.analyst.Record().PSDoc.SelFluors.front().FluorKind = 1;
    window.InitializeParamsForm(false);
    std::vector<std::string> expected(19);
    expected[0] = "FAM-490";
    EXPECT_EQ(Row(), expected);
    EXPECT_EQ(window.vaSpreadDAParams.MaxRows(), 2);  // one row per selected fluor
}

// The stored flags are inverted on their way to the grid: AutoBaseLine 0 gives 1 in column 2 and
// AutoThreshold -1 gives 0 in column 6. Baseline positions count from 0, so with no closed sets 2
// and 14 are shown as cycles 3 and 15.
TEST_F(SettingsContent, TheStoredRowTakesTheDataFilesSettings) {
    opticaldata::UserDyeLayerParams& p = Stored();
    p.TCC.AutoBaseLine = 0;
    p.TCC.BaseLineBegin = 2;
    p.TCC.BaseLineEnd = 14;
    p.TCC.Multiplier = 7.5;
    p.TCC.AutoThreshold = -1;
    p.PCRDA.AnalysisMode = 7;
    p.PCRDA.PCRDigitalFilter = 1;
    p.PCRDA.DataWindowWidth = 0.95;
    // Column 8 takes its 42.25 from the analyst's baseline record and not from the stored dye
    // layer parameters set above.
    amp.BaseLine().CurrentThreshold = 42.25;
    struct Case {
        double override;
        double position;
        const char* col7;
        const char* col11;
    };
    // An override of -9999999 stands for no value and reads N/A. Others are rounded to one
    // decimal, so 117.685 gives 117.7 and 0.04 gives 0.0. Positions 0 and 1 are named Beginning
    // and End, and 0.5 becomes a percentage.
    const Case cases[] = {
        {-9999999.0, 0.0, "N/A", "Beginning"},
        {117.685, 1.0, "117.7", "End"},
        {0.04, 0.5, "0.0", "50 %"},
    };
    for (const Case& c : cases) {
        p.TCC.ThresholdOverride = c.override;
        p.PCRDA.DataWindowPosition = c.position;
        window.InitializeParamsForm(true);
        EXPECT_EQ(Row(), (std::vector<std::string>{"FAM-490", "1", "3", "15", "7.5", "0", c.col7, "42.25",
                                                   "1", "95", c.col11, "NONE", "NO", "", "", "", "", "", ""}))
            << c.override;
    }
    EXPECT_TRUE(capture.boxes().empty());
}

// The file stores its baseline as positions in its data sets; a run that left
// cycles out holds fewer sets than cycles, and the row names their cycles.
TEST_F(SettingsContent, TheStoredBaselineNamesTheCyclesTheDataHold) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> cycles;  // of the closed sets
        const char* first;                 // of positions 2 and 14
        const char* last;
    };
    // Positions index the list of closed cycles from 0. With cycles 2-4 cut, index 2 holds 6 and
    // index 14 holds 18. In the last case the list ends at index 5 with cycle 8, and position 14
    // lies nine further on, giving 17. An empty list gives position plus one.
    const Case cases[] = {
        {"no set yet", {}, "3", "15"},
        {"cycles 2-4 cut", {1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, "6", "18"},
        {"cycle 7 cut", {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, "3", "16"},
        // Past the last set one position a cycle.
        {"the sets end before position 14", {1, 2, 3, 5, 6, 8}, "3", "17"},
    };
    // The stored positions stay the same for all cases; only the closed cycles change, so a
    // different text can come only from the mapping.
    Stored().TCC.BaseLineBegin = 2;
    Stored().TCC.BaseLineEnd = 14;
    for (const Case& c : cases) {
        analysis::testing::SetClosedPCRCycles(amp.analyst.State(), c.cycles);
        window.InitializeParamsForm(true);
        EXPECT_EQ(Cell(col::kBaselineStart), c.first) << c.name;
        EXPECT_EQ(Cell(col::kBaselineStop), c.last) << c.name;
    }
}

TEST_F(SettingsContent, StoredFilterTextsAndTheAllCandidatesThreshold) {
    struct Case {
        std::int32_t kind;
        const char* text;
    };
    // Kind 0 gives an empty text, unlike kind 1, which reads NONE in the stored row test.
    for (const Case& c : {Case{2, "Rolling BoxCar W = 5"}, Case{3, "Weighted Mean"}, Case{0, ""}}) {
        Stored().PCRDA.PCRDigitalFilter = c.kind;
        window.InitializeParamsForm(true);
        EXPECT_EQ(Cell(col::kPCRFiltering), c.text) << c.kind;
    }
    amp.windows.displayModeIndex = 1;  // "All Candidates"
    window.InitializeParamsForm(true);
    EXPECT_EQ(Cell(col::kAutoCalcThreshold), "N/A");
    // The full initialisation ends with N/A in this display mode, but the stored-settings filler
    // on its own must keep whatever threshold text it finds.
    window.SetSettingsText(col::kAutoCalcThreshold, "17.50");
    coordinator.InitializeThresholdParamsQCFromOPD(window.vaSpreadDAParams);
    EXPECT_EQ(Cell(col::kAutoCalcThreshold), "17.50");
}

TEST_F(SettingsContent, TheMeltColumnsLiveAndStored) {
    // A melt-only run: no PCR row to join.
    coordinator.SetDataRunType(kRunTypeMelt);
    window.InitializeParamsForm(false);
    EXPECT_EQ(window.vaSpreadDAParams.DataRowCnt(), 0);

    // The caption of the melt window is empty throughout this test. A full initialisation shows
    // 1.00 in its place, whereas the refresh further down copies the empty text.
    coordinator.SetDataRunType(kRunTypeBoth);
    window.InitializeParamsForm(false);
    EXPECT_EQ(Cell(col::kMeltPeakBar), "1.00");
    EXPECT_EQ(Cell(col::kMeltFiltering), "Weighted Mean");
    EXPECT_EQ(Cell(col::kMeltGlobalFiltering), "NO");
    // A refresh takes the empty caption as it is.
    melt.derivative = true;
    melt.tab = 2;
    window.UpdateParamsForm();
    EXPECT_EQ(Cell(col::kMeltPeakBar), "");

    // Stored, melt readings only: row 1 is written.
    amp.analyst.Record().QCDataCount = 0;
    Stored().MPDA.Criteria.Threshold = 0.85;
    Stored().PCRDA.MCDigitalFilter = 1;
    Stored().PCRDA.MCGlobalFilter = -1;
    window.InitializeParamsForm(true);
    EXPECT_EQ(Cell(col::kFluorophore), "FAM-490");
    EXPECT_EQ(Cell(col::kMeltPeakBar), "0.85");
    EXPECT_EQ(Cell(col::kMeltFiltering), "NONE");
    EXPECT_EQ(Cell(col::kMeltGlobalFiltering), "YES");
    EXPECT_EQ(Cell(col::kPCRFiltering), "");
}

// The multiplier is written only when AnalysisMode is 4 and ThresholdValid is -1 together. The
// first two calls each miss one of these conditions, and the first shows that the filter columns
// are written even so.
TEST_F(SettingsContent, TheRefreshWritesTheThresholdColumnsOnlyWithABaselineThreshold) {
    window.SetSettingsText(col::kBaselineStart, "4");
    window.SetSettingsText(col::kBaselineStop, "14");
    amp.DA().AnalysisMode = 3;
    amp.BaseLine().ThresholdValid = -1;
    coordinator.UpdateThresholdParamsForm();
    EXPECT_EQ(Cell(col::kMultiplier), "");
    EXPECT_EQ(Cell(col::kPCRFiltering), "Rolling BoxCar W = 5");

    amp.DA().AnalysisMode = 4;
    amp.BaseLine().ThresholdValid = 0;
    coordinator.UpdateThresholdParamsForm();
    EXPECT_EQ(Cell(col::kMultiplier), "");

    // Auto Calculated baseline: the cycles stay.
    amp.BaseLine().ThresholdValid = -1;
    amp.windows.userDefinedThreshold = true;
    amp.windows.overrideText = "-9999999";
    coordinator.UpdateThresholdParamsForm();
    // The boxes hold 3 and 12, but the cells keep the 4 and 14 put there at the start. Column 1 is
    // empty because the refresh does not write the name.
    EXPECT_EQ(Row(), (std::vector<std::string>{"", "0", "4", "14", "10.0", "1", "N/A", "", "0", "95", "50 %",
                                               "Rolling BoxCar W = 5", "YES", "", "", "", "", "", ""}));

    // User Defined baseline: the boxes as typed.
    amp.windows.userDefinedBaseline = true;
    // The refresh shows 1 as typed, where the live fill would have replaced it by 2.
    amp.windows.beginText = "1";
    coordinator.UpdateThresholdParamsForm();
    EXPECT_EQ(Cell(col::kUserBaseline), "1");
    EXPECT_EQ(Cell(col::kBaselineStart), "1");
    EXPECT_EQ(Cell(col::kBaselineStop), "12");
}

TEST_F(SettingsContent, UnitsChangedAfterTheRunAreShownFromTheStoredSettings) {
    window.InitializeParamsForm(true);
    EXPECT_EQ(Cell(col::kUnitsChangedTo), "");
    EXPECT_EQ(Cell(col::kOriginalUnits), "");

    const std::int32_t picograms = 10;
    opticaldata::PlateSetupPostRunEditRec& edits =
        amp.analyst.Record().UserDataAnalysis.PlateSetupPostRunEdit;
    // One edited standard in well 0 with a new unit code is enough to fill both unit columns. The
    // count is a field of its own and has to be set along with the list.
    edits.Wells = {testing::PlateWell(
        0, {{1, platesetup::modPSUtils::kSampleTypeStandard, 1, 1.2345, "Std-A", picograms}})};
    edits.EditedWellCount = 1;
    window.InitializeParamsForm(true);
    EXPECT_EQ(Cell(col::kUnitsChangedTo), platesetup::modPSUtils::GetUnitsString(picograms));
    // Code 9 is the unit the fixture's plate was set up with, so the original unit comes from the
    // plate and the new one from the edit.
    EXPECT_EQ(Cell(col::kOriginalUnits), platesetup::modPSUtils::GetUnitsString(9));
}

}  // namespace
}  // namespace dataanalysis
