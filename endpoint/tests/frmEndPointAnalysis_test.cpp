/*
 * Drives the end-point window as a user would, by loading plates, typing into the setting boxes
 * and clicking, then reads its sheet, labels, row colours and message boxes. UpdateData brings a
 * plate from the engine into the sheet; EndPointAnalyzeClick adds calls, ranks and colours, and a
 * later change of a setting removes them. Small recorders take the place of the other windows it
 * talks to. A new file brings back defaults, so tests open the plate first and change settings
 * afterwards.
 */
#include "endpoint/frmEndPointAnalysis.h"
#include "common/picture_keys.h"
#include "endpoint_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace endpoint {
namespace {

using testing::EndPointPlate;
using testing::kNeg;
using testing::kPos;
using testing::kStd;
using testing::kUnk;
using testing::PlateWell;

common::PictureKeyList WindowKeys() {
    // Kept in a variable because both iterators below have to come from the same vector.
    const std::vector<std::string> keys = common::PictureImageKeys();
    return common::PictureKeyList(std::set<std::string>(keys.begin(), keys.end()));
}

// Keeps the codes in the order sent: 0 when the well selection opens, 1 when it closes.
struct RecordingSwitch final : dataanalysis::SelectWellsSwitch {
    void SetSelectWellsState(std::int32_t sws) override { codes.push_back(sws); }
    std::vector<std::int32_t> codes;
};

struct RecordingReports final : ReportViewer {
    void ShowReportViewer(std::int32_t kind) override { kinds.push_back(kind); }
    std::vector<std::int32_t> kinds;
};

// Stands in for the settings grid. Reading a cell that was not filled adds and returns an empty
// text, so a test fills only the cells it needs.
struct GridTexts final : AnalysisSettingsTexts {
    std::string SettingsCellText(std::int32_t row, std::int32_t column) override {
        return cells[{row, column}];
    }
    std::int32_t SettingsCurrentRow() override { return row; }
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> cells;
    std::int32_t row = 1;
};

// Decides where the status bar takes its texts from: the engine's state for an end-point run, the
// settings grid otherwise.
struct RunKind final : EndPointRunQuery {
    bool IsEndPointRun() override { return endPoint; }
    bool endPoint = false;
};

// Holds the plate, the recorders and the window. The window comes last because it gets pointers to
// the others and is therefore destroyed before them.
class EndPointWindowTest : public ::testing::Test {
protected:
    // Loads the window and gives it the plate as a new data file.
    void Open(const std::vector<PlateWell>& wells) {
        plate.Load(wells);
        // Later calls reuse the loaded window, so a test can open a second file over the settings
        // left by the first.
        if (!window.IsLoaded()) {
            window.Bind({&selectWells, &reports, &grid, nullptr, &runKind});
            window.Form_Load(&images);
        }
        window.DataChanged = true;
        // Marks the plate as a new file, which brings back the defaults. With DataChanged alone
        // the settings would stay.
        window.NewOPDLoaded = true;
        window.UpdateData();
    }
    // A user's edit of a settings box: entry, new text, leaving it.
    void Type(common::CTextBox& field, common::TextBoxModel& box, const std::string& text) {
        field.TextBox_GotFocus();
        box.SetText(text);
        bool cancel = false;
        field.TextBox_Validate(cancel);
        // A refused text keeps the focus in the box, so leaving it is not played after a cancel.
        if (!cancel) field.TextBox_LostFocus();
    }
    // The column comes first, and data rows count from 1; row 0 is the header.
    std::string Cell(int col, int row) const { return window.vaSpreadDAEndPoint.Text(col, row); }
    platform::VbColor RowColour(int row) const {
        // One cell stands for the whole row, since the tests check a single colour per row.
        return window.vaSpreadDAEndPoint.EffectiveBackColor(1, row);
    }
    const std::vector<platform::RecordingUi::Box>& Boxes() { return plate.capture.ui.ui.boxes; }

    common::PictureKeyList images = WindowKeys();
    EndPointPlate plate;
    RecordingSwitch selectWells;
    RecordingReports reports;
    GridTexts grid;
    RunKind runKind;
    frmEndPointAnalysis window{plate.analyst};
};

// A plate with two positive and two negative controls and four unknowns; one
// unknown brighter than 16-bit values.
std::vector<PlateWell> ControlPlate() {
    // Many expected values follow from these wells: positive mean 41000, negative mean 1100,
    // lowest well 1000 and highest 42000. The control range is 41000 - 1000 = 40000, while the
    // full span is 41000.
    return {{0, kPos, 40000.0, "P1"}, {1, kPos, 42000.0, "P2"}, {2, kNeg, 1000.0, "N1"},
            {3, kNeg, 1200.0, "N2"},  {4, kUnk, 41500.0, "U1"}, {5, kUnk, 1100.0, "U2"},
            {6, kUnk, 20000.0, "U3"}, {7, kUnk, 36000.0, "U4"}};
}

TEST_F(EndPointWindowTest, NewDataFillTheSheetWithDefaults) {
    Open(ControlPlate());
    CEndPointCalculator& calc = window.Calculator();
    EXPECT_EQ(calc.EndCyclesToAverage(), 5);
    EXPECT_EQ(calc.NumberOfRanks(), 10);
    EXPECT_EQ(calc.AnalysisMethod(), kMethodPositives);
    // The default tolerance is 10 % of the control range (positives 41000 - minimum 1000), in RFUs.
    EXPECT_DOUBLE_EQ(calc.ToleranceSetting(), 4000.0);
    // The window chooses orange for itself; a colour calculator on its own starts with red.
    EXPECT_EQ(window.Colors().LowScheme(), kSchemeOrange);
    EXPECT_TRUE(window.staEPA[2].inset);
    ASSERT_EQ(window.vaSpreadDAEndPoint.MaxRows(), 8);
    const std::vector<std::vector<std::string>> rows = {
        {"A1", "Positive", "40000", "(+) Positive", "", "", "P1", "A", "1"},
        {"A3", "Negative", "1000", "(-) Negative", "", "", "N1", "A", "3"},
        {"A7", "Unknown", "20000", " ", "", "", "U3", "A", "7"},
    };
    for (const auto& expected : rows) {
        // Column 9 holds the well's column on the plate, which equals its sheet row here because
        // all wells lie in row A and the sheet is not sorted yet.
        const int row = std::stoi(expected[8]);
        for (int c = 1; c <= 9; ++c)
            EXPECT_EQ(Cell(c, row), expected[static_cast<std::size_t>(c - 1)]) << row << "," << c;
        EXPECT_EQ(RowColour(row), kRowWhite);
    }
    EXPECT_TRUE(window.vaSpreadDAEndPoint.AutoSize());
    EXPECT_EQ(window.lblMinRFUvalue, "1000");
    EXPECT_EQ(window.lblMaxRFUValue, "42000");
    EXPECT_EQ(window.lblEPAPosControlsAvgRFUValue, "41000");
    // Mean minus tolerance: 41000 - 4000.
    EXPECT_EQ(window.lblEPAPosControlsToleranceValue, "37000");
    EXPECT_EQ(window.lblEPANegControlsAvgRFUValue, "1100");
    EXPECT_EQ(window.lblEPARangeValue, "40000");
    EXPECT_EQ(window.lblAnalysisModeDesc, "Background Subtracted");
    EXPECT_EQ(window.lblEPATolParamsDesc, "Set Tolerance (4000)");
    EXPECT_EQ(window.txtEPAToleranceValueToolTip, "RFU is 10.0 % of Range");
    EXPECT_TRUE(window.m_picEPAAnalyze.PictureEnabled());
    // There is nothing to report until an analysis has run.
    EXPECT_FALSE(window.m_picEPAReports.PictureEnabled());
}

// Negative controls that sit a little below zero after the background is taken off
// read "0", never "-0", on the page and in the sheet; a true negative keeps its sign.
TEST_F(EndPointWindowTest, ValuesAroundZeroReadZeroWithoutASign) {
    Open({{0, kPos, 1000.0, "P1"},
          {1, kPos, 1200.0, "P2"},
          {2, kNeg, -0.2, "N1"},
          {3, kNeg, -0.4, "N2"},
          {4, kUnk, -0.7, "U1"}});
    // The mean of -0.2 and -0.4 is -0.3, which rounds to zero from below.
    EXPECT_EQ(window.lblEPANegControlsAvgRFUValue, "0");
    EXPECT_EQ(Cell(epcol::kEndRFUs, 3), "0");
    EXPECT_EQ(Cell(epcol::kEndRFUs, 4), "0");
    // -0.7 rounds to -1, so the sign may be dropped only when the rounded value is zero.
    EXPECT_EQ(Cell(epcol::kEndRFUs, 5), "-1");
    EXPECT_EQ(window.lblMinRFUvalue, "-1");
}

// The defaults of a new file take 10 % of the range of its own data, under the
// method it is shown with, not under the one another analysis left.
TEST_F(EndPointWindowTest, ANewFilesToleranceIsAShareOfItsOwnRange) {
    struct Case {
        bool sortingByCall;
        std::int32_t method;
        double tolerance;
        const char* shown;
    };
    // Positives: 41000 - 1000; Non-Negatives (restored with sorting by call): 42000 - 1100.
    const Case cases[] = {{false, kMethodPositives, 4000.0, "4000"},
                          {true, kMethodNonNegatives, 4090.0, "4090"}};
    for (const Case& c : cases) {
        Open(ControlPlate());
        // This method and the 3 cycles are the leftovers that the second file has to replace.
        window.optEPAMethod_Click(kMethodNonNegatives);
        Type(window.m_ctxtEPACyclesToAverage, window.txtEPACyclesToAverage, "3");
        // Sorting by call switches the method by itself. The next file unchecks the box and brings
        // back Non-Negatives, so the tolerance has to be worked out after that step and not
        // before.
        if (c.sortingByCall) {
            window.chkbxSortDataByCall = true;
            window.chkbxSortDataByCall_Click();
        }
        Open(ControlPlate());
        CEndPointCalculator& calc = window.Calculator();
        EXPECT_EQ(calc.AnalysisMethod(), c.method) << c.sortingByCall;
        EXPECT_EQ(calc.EndCyclesToAverage(), 5) << c.sortingByCall;
        EXPECT_DOUBLE_EQ(calc.ToleranceSetting(), c.tolerance) << c.sortingByCall;
        // The text in the box has to follow the stored setting, or the next edit would start from
        // an old value.
        EXPECT_EQ(window.txtEPAToleranceValue.Text(), c.shown) << c.sortingByCall;
    }
}

TEST_F(EndPointWindowTest, AScriptedSession) {
    Open(ControlPlate());
    // The user makes U4 a positive control by typing "p", then takes it back with a capital P.
    window.vaSpreadDAEndPoint.UserEdit(epcol::kDefineControls, 8, "p");
    EXPECT_EQ(Cell(epcol::kDefineControls, 8), "(+) Positive");
    EXPECT_TRUE(window.Calculator().IsPositiveControl("A8"));
    // "P" is not among the texts for a control type, which are compared with their case, so the
    // cell is cleared and the well is an unknown again.
    window.vaSpreadDAEndPoint.UserEdit(epcol::kDefineControls, 8, "P");
    EXPECT_EQ(Cell(epcol::kDefineControls, 8), " ");
    EXPECT_FALSE(window.Calculator().IsPositiveControl("A8"));
    // Method Positives and Negatives, tolerance 2000 RFUs.
    window.optEPAMethod_Click(kMethodPositivesAndNegatives);
    Type(window.m_ctxtEPAToleranceValue, window.txtEPAToleranceValue, "2000");
    EXPECT_DOUBLE_EQ(window.Calculator().ToleranceSetting(), 2000.0);
    EXPECT_EQ(window.lblEPACurrentMethodDesc, "Positives and Negatives");
    // The tolerance moves both limits towards each other: 41000 - 2000 and 1100 + 2000.
    EXPECT_EQ(window.lblEPAPosControlsToleranceValue, "39000");
    EXPECT_EQ(window.lblEPANegControlsToleranceValue, "3100");

    // The click is played through the picture button, mouse-down first, so that its enabled state
    // counts as well as the handler.
    window.m_picEPAAnalyze.PictureBox_MouseDown(common::kLeftButton);
    window.m_picEPAAnalyze.PictureBox_Click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(window.NowShowingAnalysis());
    EXPECT_FALSE(window.m_picEPAAnalyze.PictureEnabled());
    EXPECT_TRUE(window.m_picEPAReports.PictureEnabled());
    // Calls and ranks of the unknowns; controls grey and empty.
    struct Row {
        int row;
        const char* call;
        const char* rank;
    };
    // 41500 lies above the positive limit and gets the top rank; 1100 lies below the negative
    // limit of 3100 and gets rank 1. The two wells between the limits have no call but still a
    // rank, 5 for 20000 and 9 for 36000.
    const Row expected[] = {{5, "(+) Positive", "10"},
                            {6, "(-) Negative", "1"},
                            {7, "", "5"},
                            {8, "", "9"},
                            {1, "", ""},
                            {3, "", ""}};
    for (const Row& r : expected) {
        EXPECT_EQ(Cell(epcol::kCall, r.row), r.call) << r.row;
        EXPECT_EQ(Cell(epcol::kRank, r.row), r.rank) << r.row;
    }
    EXPECT_EQ(RowColour(1), kControlGrey);
    EXPECT_EQ(RowColour(5), window.Colors().GetColorByRank(10));
    EXPECT_EQ(RowColour(6), window.Colors().GetColorByRank(1));
    // Unknowns are answered with a sign, or "?" when they have no call, and controls with their
    // type in words.
    EXPECT_EQ(window.GetEPACtlInfo("A5"), "+");
    EXPECT_EQ(window.GetEPACtlInfo("A6"), "-");
    EXPECT_EQ(window.GetEPACtlInfo("A7"), "?");
    EXPECT_EQ(window.GetEPACtlInfo("A1"), "Positive");
    EXPECT_EQ(window.GetEPACtlInfo("A3"), "Negative");

    // A colour scheme keeps the calls and recolours.
    window.staEPA_PanelClick(2);
    // The click on panel 2 moves the inset mark to panel 1 and the low scheme from orange to red.
    // The row colours follow without a new analysis.
    EXPECT_EQ(window.Colors().LowScheme(), kSchemeRed);
    EXPECT_EQ(RowColour(6), 0xB0B0FF);
    EXPECT_EQ(Cell(epcol::kCall, 6), "(-) Negative");
    EXPECT_TRUE(window.staEPA[1].inset);
    EXPECT_FALSE(window.staEPA[2].inset);

    // Any setting clears the calls again.
    Type(window.m_ctxtEPAToleranceValue, window.txtEPAToleranceValue, "1500");
    // Calls belong to the settings they were made with, so a new tolerance removes them together
    // with the colours and makes the analysis available again.
    EXPECT_FALSE(window.NowShowingAnalysis());
    EXPECT_EQ(Cell(epcol::kCall, 5), "");
    EXPECT_EQ(RowColour(5), kRowWhite);
    EXPECT_TRUE(window.m_picEPAAnalyze.PictureEnabled());

    window.m_picEPAReports.PictureBox_MouseDown(common::kLeftButton);
    window.m_picEPAReports.PictureBox_Click();
    EXPECT_TRUE(reports.kinds.empty());  // disabled without an analysis
    // A new analysis is needed first; after it the report button's handler asks for the viewer
    // once.
    window.EndPointAnalyzeClick();
    window.m_picEPAReports_Click();
    EXPECT_EQ(reports.kinds, std::vector<std::int32_t>{7});
}

TEST_F(EndPointWindowTest, AnalyzeShowsErrorsAndWarnings) {
    Open({{0, kUnk, 100.0}, {1, kUnk, 900.0}});
    // An error halts the analysis: a critical box appears and neither calls nor reports become
    // available.
    window.EndPointAnalyzeClick();
    ASSERT_EQ(Boxes().size(), 1u);
    // A single message starts with a blank in the place of the number that several messages get.
    EXPECT_EQ(Boxes()[0].text, " No controls are defined.\r\n");
    EXPECT_EQ(Boxes()[0].title, "End Point Errors (Analysis Halted)");
    EXPECT_EQ(Boxes()[0].style, platform::mb::Critical);
    EXPECT_FALSE(window.NowShowingAnalysis());
    EXPECT_TRUE(window.m_picEPAAnalyze.PictureEnabled());
    EXPECT_FALSE(window.m_picEPAReports.PictureEnabled());

    // Two errors: numbered.
    Open({{0, kPos, 500.0}, {1, kPos, 900.0}, {2, kNeg, 100.0}, {3, kNeg, 600.0}});
    window.optEPAMethod_Click(kMethodPositivesAndNegatives);
    // Both errors come from these values. The lowest positive, 500, is under the highest negative,
    // 600, and the limits cross: 700 - 400 = 300 for the positives against 350 + 400 = 750 for the
    // negatives.
    Type(window.m_ctxtEPAToleranceValue, window.txtEPAToleranceValue, "400");
    window.EndPointAnalyzeClick();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(
        Boxes()[1].text,
        "1. The lowest positive control's RFU value is lower than that highest negative control's RFU "
        "value.\r\n2. The positive and negative limits overlap. Please reduce the tolerance value.\r\n");

    // Warnings only: the box, then the calls.
    Open({{0, kPos, 900.0}, {1, kPos, 1000.0}, {2, kUnk, 100.0}});
    // The positive mean is 950, so a tolerance of 20 puts the control at 900 below the limit of
    // 930. A warning informs but does not stop the analysis.
    Type(window.m_ctxtEPAToleranceValue, window.txtEPAToleranceValue, "20");
    window.EndPointAnalyzeClick();
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[2].title, "End Point Warnings");
    EXPECT_EQ(Boxes()[2].style, platform::mb::Information);
    EXPECT_TRUE(window.NowShowingAnalysis());
}

TEST_F(EndPointWindowTest, SettingBoxesRefuseValuesOutOfRange) {
    Open(ControlPlate());  // range 41000
    struct Case {
        common::CTextBox* field;
        common::TextBoxModel* box;
        std::string text;
        const char* advisory;  // nullptr: accepted
    };
    auto& w = window;
    // RFU tolerances run from 2 up to the full span of the wells, 42000 - 1000 = 41000, with both
    // ends accepted. The cases share one window, so the last accepted value of each box is what
    // remains for the checks after the loop.
    const Case cases[] = {
        {&w.m_ctxtEPAToleranceValue, &w.txtEPAToleranceValue, "1",
         "Invalid RFU value for End Point Analysis"},
        {&w.m_ctxtEPAToleranceValue, &w.txtEPAToleranceValue, "41000", nullptr},
        {&w.m_ctxtEPAToleranceValue, &w.txtEPAToleranceValue, "41001",
         "Invalid RFU value for End Point Analysis"},
        {&w.m_ctxtEPAToleranceValue, &w.txtEPAToleranceValue, "2", nullptr},
        {&w.m_ctxtEPANumOfRanks, &w.txtEPANumOfRanks, "3", nullptr},
        {&w.m_ctxtEPACyclesToAverage, &w.txtEPACyclesToAverage, "40", nullptr},
        {&w.m_ctxtEPACyclesToAverage, &w.txtEPACyclesToAverage, "1", nullptr},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so an advisory of an earlier one is not counted again.
        plate.capture.ui.ui.barLines.clear();
        Type(*c.field, *c.box, c.text);
        if (c.advisory) {
            ASSERT_EQ(plate.capture.ui.ui.barLines.size(), 1u) << c.text;
            EXPECT_EQ(plate.capture.ui.ui.barLines[0].text, c.advisory);
        } else {
            EXPECT_TRUE(plate.capture.ui.ui.barLines.empty()) << c.text;
        }
    }
    EXPECT_DOUBLE_EQ(window.Calculator().ToleranceSetting(), 2.0);
    EXPECT_EQ(window.Colors().NumberOfRanks(), 3);
    // The colours and the calculator each keep a number of ranks, and the two have to agree or
    // ranks would point at the wrong colours.
    EXPECT_EQ(window.Calculator().NumberOfRanks(), 3);
    EXPECT_EQ(window.Calculator().EndCyclesToAverage(), 1);
    // The wrapper refuses 0 and 41 cycles and 2 or 11 ranks before any handler.
    for (const char* text : {"0", "41"}) {
        Type(window.m_ctxtEPACyclesToAverage, window.txtEPACyclesToAverage, text);
        // The refused texts leave the last accepted value, 1, in force.
        EXPECT_EQ(window.Calculator().EndCyclesToAverage(), 1) << text;
    }
    // The handler repeats the check for values that reach it.
    window.txtEPANumOfRanks.SetText("11");
    bool cancel = false;
    plate.capture.ui.ui.barLines.clear();
    // Called directly, because typing 11 would be stopped by the wrapper and never reach this
    // check.
    window.m_ctxtEPANumOfRanks_Changed(cancel);
    ASSERT_EQ(plate.capture.ui.ui.barLines.size(), 1u);
    EXPECT_EQ(plate.capture.ui.ui.barLines[0].text, "Invalid Number of Ranks for End Point Analysis");
}

TEST_F(EndPointWindowTest, ToleranceInPercentAndItsUnitSwitch) {
    Open(ControlPlate());
    EXPECT_FALSE(window.picTolerance_MouseDown(1));
    // Only button 2, the right one, is answered with True. The check mark tells which unit is in
    // force.
    EXPECT_TRUE(window.picTolerance_MouseDown(2));
    EXPECT_TRUE(window.mnuEPAToleranceRFUsChecked);
    window.mnuEPATolerancePerOfRange_Click();
    EXPECT_EQ(window.Calculator().ToleranceCalculationMethod(), kTolerancePercentOfRange);
    // The switch converts the setting instead of resetting it: 4000 of a control range of 40000 is
    // 10 %.
    EXPECT_DOUBLE_EQ(window.Calculator().ToleranceSetting(), 10.0);
    EXPECT_EQ(window.txtEPAToleranceValue.Text(), "10.0");
    EXPECT_EQ(window.picTolerancePicture, "tolerancerper_normal");
    EXPECT_EQ(window.lbEPAToleranceDesc, "Percent of Range (10.0%)");
    EXPECT_EQ(window.lblEPATolParamsDesc, "Calculated Tolerance (4000)");
    // A refused text keeps the value before it, so the expected numbers depend on the order of the
    // cases: "abc" leaves the 99 of the line above. Accepted values become whole percents, as 1.5
    // is stored as 2.
    const std::pair<const char*, double> cases[] = {
        {"0", 10.0}, {"100", 10.0}, {"99.5", 10.0}, {"0.5", 10.0}, {"1.5", 2.0}, {"99", 99.0}, {"abc", 99.0}};
    for (const auto& [text, stored] : cases) {
        Type(window.m_ctxtEPAToleranceValue, window.txtEPAToleranceValue, text);
        EXPECT_DOUBLE_EQ(window.Calculator().ToleranceSetting(), stored) << text;
    }
    // Back to RFUs: 99 % of 40000.
    window.mnuEPAToleranceRFUs_Click();
    EXPECT_DOUBLE_EQ(window.Calculator().ToleranceSetting(), 39600.0);
    EXPECT_EQ(window.txtEPAToleranceValue.Text(), "39600");
    // Above 99 % of the range the percent setting stops at 99 with a box.
    Type(window.m_ctxtEPAToleranceValue, window.txtEPAToleranceValue, "40000");
    window.mnuEPATolerancePerOfRange_Click();
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, "RFU value at maximum. Defaulting to 99% of range");
    EXPECT_DOUBLE_EQ(window.Calculator().ToleranceSetting(), 99.0);
}

TEST_F(EndPointWindowTest, RankStripFollowsTheNumberOfRanks) {
    Open(ControlPlate());
    // The strip stays centred: every rank fewer than ten moves the first box right by 135, half
    // the box distance of 270. Seven ranks give 150 + 3 * 135 = 555.
    const std::tuple<const char*, int, int> cases[] = {{"3", 3, 1095}, {"10", 10, 150}, {"7", 7, 555}};
    for (const auto& [text, shown, first] : cases) {
        Type(window.m_ctxtEPANumOfRanks, window.txtEPANumOfRanks, text);
        int visible = 0;
        // Counts visible boxes because the boxes beyond the number of ranks are hidden, not
        // removed.
        for (const RankColorBox& box : window.picRankColor) visible += box.visible ? 1 : 0;
        EXPECT_EQ(visible, shown) << text;
        EXPECT_EQ(window.picRankColor[0].left, first) << text;
        EXPECT_EQ(window.picRankColor[1].left, first + 270) << text;
        EXPECT_EQ(window.picRankColor[0].back, window.Colors().GetColorByRank(1)) << text;
    }
}

TEST_F(EndPointWindowTest, SortByCallUsesBothControlsAndThreeColours) {
    Open(ControlPlate());
    // A method other than the one sorting by call forces, so that its return at the end of the
    // test can be seen.
    window.optEPAMethod_Click(kMethodNonNegatives);
    window.chkbxSortDataByCall = true;
    window.chkbxSortDataByCall_Click();
    EXPECT_EQ(window.Calculator().AnalysisMethod(), kMethodPositivesAndNegatives);
    // Three colours are enough for negative, no call and positive. The rank and method inputs are
    // locked meanwhile, since the mode fixes both.
    EXPECT_EQ(window.Colors().NumberOfRanks(), 3);
    EXPECT_FALSE(window.txtEPANumOfRanksEnabled);
    EXPECT_FALSE(window.optEPAMethod[0].enabled);
    window.EndPointAnalyzeClick();
    // Rows by end RFU; equal values by well name as text.
    std::vector<std::string> order;
    for (int r = 1; r <= 8; ++r) order.push_back(Cell(epcol::kWell, r));
    EXPECT_EQ(order, (std::vector<std::string>{"A3", "A6", "A4", "A7", "A8", "A1", "A5", "A2"}));
    EXPECT_EQ(Cell(epcol::kRank, 2), "");  // no ranks while sorted by call
    EXPECT_EQ(Cell(epcol::kCall, 2), "(-) Negative");
    // Row 2 now holds A6, the unknown at 1100, whose negative call takes the lowest colour
    // although its rank cell is empty.
    EXPECT_EQ(RowColour(2), window.Colors().GetColorByRank(1));
    // A new data file unchecks the box and restores the method in force before sorting.
    Open(ControlPlate());
    EXPECT_FALSE(window.chkbxSortDataByCall);
    EXPECT_EQ(window.Calculator().AnalysisMethod(), kMethodNonNegatives);
    EXPECT_EQ(window.Colors().NumberOfRanks(), 10);
}

TEST_F(EndPointWindowTest, HeaderDoubleClickSortsAndKeepsCalls) {
    Open(ControlPlate());
    window.EndPointAnalyzeClick();
    // Row 0 is the header, where a double click sorts by the column.
    window.vaSpreadDAEndPoint.UserDblClick(epcol::kEndRFUs, 0);
    std::vector<std::string> order;
    for (int r = 1; r <= 8; ++r) order.push_back(Cell(epcol::kWell, r));
    EXPECT_EQ(order, (std::vector<std::string>{"A3", "A6", "A4", "A7", "A8", "A1", "A5", "A2"}));
    EXPECT_EQ(Cell(epcol::kCall, 7), "(+) Positive");  // A5 moved with its call
    // The colour moves with the well too; row 7 was white-free only if the sort carried the
    // colours along with the cells.
    EXPECT_EQ(RowColour(7), window.Colors().GetColorByRank(10));
    window.vaSpreadDAEndPoint.UserDblClick(epcol::kWell, 0);
    order.clear();
    for (int r = 1; r <= 8; ++r) order.push_back(Cell(epcol::kWell, r));
    EXPECT_EQ(order, (std::vector<std::string>{"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"}));
    // Neither this header nor a double click on a data cell may change the order, so A1 is still
    // first.
    window.vaSpreadDAEndPoint.UserDblClick(epcol::kIdentifier, 0);  // no sort
    window.vaSpreadDAEndPoint.UserDblClick(epcol::kEndRFUs, 3);     // a data cell: nothing
    EXPECT_EQ(Cell(epcol::kWell, 1), "A1");
    EXPECT_EQ(window.EndPointAnalysisDataOutput().size(), 9u);
}

TEST_F(EndPointWindowTest, ControlInfoIsEmptyWhileTheSettingsHaveErrors) {
    Open({{0, kUnk, 40000.0}, {1, kUnk, 100.0}});
    // The question can be put without an analysis. Missing controls are answered with an empty
    // text and no box, so the single box below belongs to H12, a well the plate lacks.
    EXPECT_EQ(window.GetEPACtlInfo("A1"), "");  // no controls: no call for anyone
    EXPECT_EQ(window.GetEPACtlInfo("H12"), "");
    EXPECT_TRUE(Boxes().size() == 1u);  // the unknown well is a reported failure
}

TEST_F(EndPointWindowTest, SelectWellsToggleAndItsMirror) {
    Open(ControlPlate());
    window.m_picEPASelectWell.PictureBox_MouseDown(common::kLeftButton);
    window.m_picEPASelectWell.PictureBox_Click();
    EXPECT_EQ(selectWells.codes, std::vector<std::int32_t>{0});
    EXPECT_TRUE(window.SelectWellsDialogVisible());
    // Setting the value already in force has to do nothing: the button toggles, so a click here
    // would close the selection.
    window.SetSelectWellsDialogVisible(true);  // same value: no click
    EXPECT_EQ(selectWells.codes.size(), 1u);
    window.SetSelectWellsDialogVisible(false);
    EXPECT_EQ(selectWells.codes, (std::vector<std::int32_t>{0, 1}));
}

TEST_F(EndPointWindowTest, UpdateDataOnlyWhenChanged) {
    Open(ControlPlate());
    // Serves as a marker: it would go back to Positives if either update below applied the
    // defaults.
    window.Calculator().SetAnalysisMethod(kMethodNonNegatives);
    plate.Load({{0, kPos, 5000.0}, {1, kUnk, 100.0}});
    window.UpdateData();  // DataChanged is False
    EXPECT_EQ(window.vaSpreadDAEndPoint.MaxRows(), 8);
    window.DataChanged = true;
    // The first update also used up the new-file mark, so this one loads the two wells and keeps
    // the settings.
    window.UpdateData();  // same file: the settings stay
    EXPECT_EQ(window.vaSpreadDAEndPoint.MaxRows(), 2);
    EXPECT_EQ(window.Calculator().AnalysisMethod(), kMethodNonNegatives);
    EXPECT_FALSE(window.DataChanged);
}

TEST_F(EndPointWindowTest, StatusBarPanels) {
    Open(ControlPlate());
    runKind.endPoint = true;
    plate.analyst.SetDataWindowWidth(0.95);
    plate.analyst.State().DataAnalysis.DataWindowPosition = 1.0;
    // The first argument names the panel, so 2 writes entry 1 of the bar. A window position of 1.0
    // is the end of the cycle and reads "Last"; any width is shown in percent.
    window.UpdateStatusBarEPA(2, 1);
    EXPECT_EQ(window.staEPAInfo[1].text, "Data Window: Last 95% ");
    plate.analyst.State().DataAnalysis.DataWindowPosition = 0.5;
    window.UpdateStatusBarEPA(2, 3);
    EXPECT_EQ(window.staEPAInfo[1].text, "Data Window: 95% ");
    plate.analyst.State().DataAnalysis.PCRDigitalFilter = analysis::filter::kWeightedMean;
    // The flag uses -1 for true, which adds "Global" to the filter's name.
    plate.analyst.State().DataAnalysis.PCRGlobalFilter = -1;
    window.UpdateStatusBarEPA(3, 1);
    EXPECT_EQ(window.staEPAInfo[2].text, "Filter: Weighted Mean Global");

    // From here the texts come from the grid's current row: columns 10 and 11 give the width and
    // position of the window, 12 the filter and 13 the global filter, where "NO" adds nothing.
    runKind.endPoint = false;
    grid.cells[{1, 10}] = "10";
    grid.cells[{1, 11}] = "25";
    grid.cells[{1, 12}] = "Rolling BoxCar W = 3";
    grid.cells[{1, 13}] = "NO";
    // State 2 leaves the bare caption and disables the panel.
    window.UpdateStatusBarEPA(2, 2);
    EXPECT_EQ(window.staEPAInfo[1].text, "Data Window: ");
    EXPECT_FALSE(window.staEPAInfo[1].enabled);
    window.UpdateStatusBarEPA(2, 1);
    EXPECT_EQ(window.staEPAInfo[1].text, "Data Window: 10%  width @ 25 of cycle");
    EXPECT_TRUE(window.staEPAInfo[1].enabled);
    // In the grid the end of the cycle is a word and not a number, and it gives the same "Last"
    // wording as the position 1.0 above.
    grid.cells[{1, 11}] = "End";
    window.UpdateStatusBarEPA(2, 3);
    EXPECT_EQ(window.staEPAInfo[1].text, "Data Window: Last 10% ");
    window.UpdateStatusBarEPA(3, 0);
    EXPECT_EQ(window.staEPAInfo[2].text, "Filter: Rolling BoxCar W = 3");
    // State 0 keeps the filter's text but disables the panel, unlike state 2, which drops the text
    // as well.
    EXPECT_FALSE(window.staEPAInfo[2].enabled);
    window.UpdateStatusBarEPA(3, 2);
    EXPECT_EQ(window.staEPAInfo[2].text, "Filtering: ");
    window.UpdateStatusBarEPA(0, 3);
    EXPECT_EQ(window.staEPAInfo[3].text, "Analysis: Post-Run");
    window.UpdateStatusBarEPA(1, 2);
    EXPECT_EQ(window.staEPAInfo[0].text, "ACTION: ");
}

TEST_F(EndPointWindowTest, ControlTypeTexts) {
    const std::pair<const char*, std::int32_t> cases[] = {{"(+) Positive", 1},
                                                          {"+", 1},
                                                          {"Positive", 1},
                                                          {"p", 1},
                                                          {"(-) Negative", -1},
                                                          {"-", -1},
                                                          {"Negative", -1},
                                                          {"n", -1},
                                                          {" ", 0},
                                                          {"", 0},
                                                          {"P", 0},
                                                          {"positive", 0}};
    // Long forms, signs, sample type names and the typed keys "p" and "n" are accepted exactly as
    // written. Anything else, including "P", means no control.
    for (const auto& [text, type] : cases) EXPECT_EQ(GetControlTypeFromText(text), type) << text;
    EXPECT_EQ(GetControlTypeText(1), "(+) Positive");
    EXPECT_EQ(GetControlTypeText(-1), "(-) Negative");
    // An unlisted type reads as one blank, the text of a cell without a control, while an unknown
    // without a call gets an empty text.
    EXPECT_EQ(GetControlTypeText(7), " ");
    EXPECT_EQ(GetUnknownCallText(0), "");
    EXPECT_EQ(GetUnknownCallText(-1), "(-) Negative");
}

}  // namespace
}  // namespace endpoint
