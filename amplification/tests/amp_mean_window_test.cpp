// The data analysis window dialog and picking the window on the plot.
#include "amp_window_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace amplification {
namespace {

using testing::WindowFixture;
using Dialog = frmDDPCRACSetMeanWindow;

// Plays the user at the point where the window would show the dialog: the test puts a script in
// user, and the script clicks and types before control goes back to the window.
struct DialogUser final : MeanWindowDialogHost {
    void ShowMeanWindowDialog(frmDDPCRACSetMeanWindow& dialog) override {
        // An empty std::function throws when it is called, so a test that sets no script simply
        // gets the dialog back untouched.
        if (user) user(dialog);
    }
    std::function<void(frmDDPCRACSetMeanWindow&)> user;
};

class MeanWindowTest : public ::testing::Test {
protected:
    // The host has to be registered before a menu command shows the dialog, and the finished data
    // of 12 cycles must be loaded before a window in them can be stored.
    void SetUp() override {
        ASSERT_EQ(f.OpenFinished(12), 0);
        f.window.SetMeanWindowDialogHost(host);
    }
    // Asks the analyst again on each call, so an expectation compares what was really stored and
    // not what the dialog still displays.
    analysis::PCRDataAnalysisRec Rec() {
        analysis::PCRDataAnalysisRec r;
        f.fx.analyst.QueryPCRDataAnalysisRec(r);
        return r;
    }
    Dialog& D() { return *f.window.m_MeanWindowDialog; }
    WindowFixture f{4};
    DialogUser host;
};

TEST_F(MeanWindowTest, TheDialogOpensOnTheStoredWindow) {
    D().Form_Load();
    // The stored position picks the option: 1.0 selects the last one, 0.0 the beginning of the
    // cycle, and a value between them, such as 0.37 below, the pick from the plot. The width is
    // shown in percent, so 0.95 reads 95.
    EXPECT_EQ(D().rbOption, (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(D().txtWindowWidth.Text(), "95");
    EXPECT_FALSE(D().picUserDirectionsVisible);
    EXPECT_FALSE(D().lblSMICPickFromPLot2Visible);
    EXPECT_TRUE(D().ckSMICUseForPCRThresholdScan);
    f.fx.analyst.SetDataWindowPositionPercent(0.37);
    D().Form_Load();
    EXPECT_EQ(D().rbOption, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(D().lblSMICPickFromPLot2, "37");
    EXPECT_TRUE(D().picUserDirectionsVisible);
    EXPECT_EQ(D().picSetMICPicture, "selectdata1");
    f.fx.analyst.SetDataWindowPositionPercent(0.0);
    D().Form_Load();
    EXPECT_TRUE(D().rbOption[Dialog::kBeginningOfCycle]);
    // The stored position is 0.0 here, which is an end and not a picked point, so the label stays
    // empty until a pick is made.
    D().Option_Click(Dialog::kPickFromPlot);
    EXPECT_EQ(D().lblSMICPickFromPLot2, "");
}

TEST_F(MeanWindowTest, TheWidthStepsGoRoundAndOnlyDigitsAreTyped) {
    D().Form_Load();
    D().txtWindowWidth.SetText("98");
    D().picUp_MouseDown();
    // Holding the arrow starts the timer and each tick makes one step. The width stays within 1 to
    // 99: from 98 it goes to 99, then round to 1, then to 2.
    for (const char* expected : {"99", "1", "2"}) {
        D().WindowWidthTmr.Tick();
        EXPECT_EQ(D().txtWindowWidth.Text(), expected);
    }
    D().picStep_MouseUp();
    EXPECT_FALSE(D().WindowWidthTmr.Enabled());
    D().picDown_MouseDown();
    // Going down starts from the 2 left by the upward steps: 2 to 1, and then round to 99.
    for (const char* expected : {"1", "99"}) {
        D().WindowWidthTmr.Tick();
        EXPECT_EQ(D().txtWindowWidth.Text(), expected);
    }
    for (const char key : {'a', '-', ' ', '.'}) EXPECT_FALSE(D().txtWindowWidth_KeyPress(key)) << key;
    // Backspace must pass the digit filter, or a typed width could not be corrected.
    for (const char key : {'0', '7', '\b'}) EXPECT_TRUE(D().txtWindowWidth_KeyPress(key));
}

TEST_F(MeanWindowTest, OKStoresWhatChangedAndReportsItsBits) {
    // One visit to the dialog: the user's script, whether a change is reported, and the bit that
    // names it.
    struct Case {
        std::function<void(Dialog&)> user;
        bool changed;
        std::int32_t bits;
    };
    const Case cases[] = {
        {[](Dialog& d) { d.m_picOK_Click(); }, false, 0},
        {[](Dialog& d) {
             d.txtWindowWidth.SetText("90");
             d.m_picOK_Click();
         },
         true, kMeanWindowWidthChanged},
        {[](Dialog& d) {
             d.ckSMICUseForPCRThresholdScan = false;
             d.m_picOK_Click();
         },
         true, kMeanWindowScanChanged},
        {[](Dialog& d) {
             d.Option_Click(Dialog::kBeginningOfCycle);
             d.m_picOK_Click();
         },
         true, kMeanWindowPositionChanged},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each OK stores its change, so the width, position and selection method are put back
        // first. Otherwise the second visit's 90 would already be the stored width when the next
        // case starts.
        f.fx.analyst.SetDataWindowWidth(0.95);
        f.fx.analyst.SetDataWindowPositionPercent(1.0);
        f.fx.analyst.SetPCRDataAnalysisRec(6, 4, 4, 5, 3, 4, analysis::kSelectDataWindow);
        host.user = cases[i].user;
        // The mode is switched on beforehand so that the check after the dialog proves that OK
        // with an end position, changed or not, switches it off.
        f.window.SetMeanWindowMode(true);
        f.window.mnuDataHSetDataAnalysisWindow_Click();
        // Starts at a value that is no valid answer, so the 0 expected for an unchanged dialog
        // must have been written by the call.
        std::int32_t bits = -1;
        EXPECT_EQ(D().DidUserChangeMeanWindow(bits), cases[i].changed) << i;
        EXPECT_EQ(bits, cases[i].bits) << i;
        EXPECT_FALSE(f.window.IsMeanWindowStateSet()) << i;
    }
    // The last three stored: width 0.9, full scan, position at the beginning.
    f.fx.analyst.SetDataWindowPositionPercent(1.0);
    host.user = [](Dialog& d) {
        d.txtWindowWidth.SetText("90");
        d.ckSMICUseForPCRThresholdScan = false;
        d.m_picOK_Click();
    };
    f.window.mnuDataHSetDataAnalysisWindow_Click();
    // The typed 90 is a percentage and is stored as the fraction 0.9. Clearing the scan check box
    // stores the full scan as the selection method.
    EXPECT_DOUBLE_EQ(Rec().DataWindowWidth, 0.9);
    EXPECT_EQ(Rec().DataSelectMethod, analysis::kSelectFullScan);
    // An empty width is refused and nothing is stored.
    host.user = [](Dialog& d) {
        d.txtWindowWidth.SetText("");
        d.m_picOK_Click();
        // A refused OK leaves the dialog open, so the script has to cancel to end the visit.
        EXPECT_TRUE(d.Visible);
        d.m_picCancel_Click();
    };
    f.ui.ui.boxes.clear();
    f.window.mnuDataHSetDataAnalysisWindow_Click();
    EXPECT_EQ(f.ui.ui.boxes.size(), 1U);
    EXPECT_DOUBLE_EQ(Rec().DataWindowWidth, 0.9);
}

// Starts each test in the middle of the picking procedure: OK with the pick option closes the
// dialog but leaves the window waiting for a point on the plot.
class PickTest : public MeanWindowTest {
protected:
    void SetUp() override {
        MeanWindowTest::SetUp();
        host.user = [](Dialog& d) {
            d.Option_Click(Dialog::kPickFromPlot);
            d.m_picOK_Click();
        };
        f.window.mnuDataHSetDataAnalysisWindow_Click();
    }
    // Writes the fields that hold a picked point and enables the Set button, so a test can go
    // straight to SDWSet_Click without mouse events on the chart.
    void Pick(std::int16_t series, double x) {
        f.window.m_iPickedSeries = series;
        f.window.m_dblPickedX = x;
        f.window.m_picSet.SetPictureEnabled(true);
    }
};

TEST_F(PickTest, StartingShowsEveryReadingAndTheSteps) {
    EXPECT_TRUE(f.window.IsMeanWindowStateSet());
    EXPECT_EQ(f.window.cbDataSelectDisplayMode.ListIndex(), 1);
    EXPECT_TRUE(f.window.fraDataDisplay.visible);
    EXPECT_TRUE(f.window.picSetDataWindow.visible);
    EXPECT_FALSE(f.window.fraTC.visible);
    EXPECT_FALSE(f.window.m_picSet.PictureEnabled());
    EXPECT_DOUBLE_EQ(Rec().DataWindowPosition, 1.0) << "the position is stored by Set";
}

TEST_F(PickTest, ASetThePositionIsConfirmedAndTheProcedureEnds) {
    // The fraction of the x value gives the position within a cycle: 5.5 is halfway through, hence
    // 50% in the message and 0.5 in the record.
    Pick(2, 5.5);
    f.ui.ui.boxAnswers = {platform::mb::IdOK};
    f.window.SDWSet_Click();
    ASSERT_EQ(f.ui.ui.boxes.size(), 1U);
    EXPECT_EQ(f.ui.ui.boxes[0].text, "About to set data analysis window at 50% of full cycle.");
    EXPECT_DOUBLE_EQ(Rec().DataWindowPosition, 0.5);
    EXPECT_FALSE(f.window.IsMeanWindowStateSet());
    EXPECT_FALSE(f.window.picSetDataWindow.visible);
    // Ending the procedure also undoes the display it had switched to: the list goes back from
    // entry 1 to entry 0 and the pick instructions disappear.
    EXPECT_EQ(f.window.cbDataSelectDisplayMode.ListIndex(), 0);
    EXPECT_FALSE(f.window.fraDataDisplay.visible);
    EXPECT_FALSE(f.window.m_picSet.PictureEnabled());
}

TEST_F(PickTest, CancelledOrUnchangedPicksLeaveTheProcedureOn) {
    Pick(1, 3.5);
    f.ui.ui.boxAnswers = {platform::mb::IdCancel};
    f.window.SDWSet_Click();
    EXPECT_TRUE(f.window.IsMeanWindowStateSet());
    // Cancel drops the pick and not the procedure, so Set stays disabled until another point is
    // picked.
    EXPECT_FALSE(f.window.m_picSet.PictureEnabled());
    EXPECT_DOUBLE_EQ(Rec().DataWindowPosition, 1.0);
    // The window already there, nothing changed in the dialog: only a note.
    f.fx.analyst.SetDataWindowPositionPercent(0.5);
    Pick(1, 3.5);
    f.ui.ui.boxes.clear();
    f.window.SDWSet_Click();
    ASSERT_EQ(f.ui.ui.boxes.size(), 1U);
    EXPECT_EQ(f.ui.ui.boxes[0].text,
              " Selected position was identical to existing position, 50% of full cycle.");
    EXPECT_TRUE(f.window.IsMeanWindowStateSet());
}

TEST_F(PickTest, APointTooCloseToACycleEndIsMovedThere) {
    // The fraction 0.99 leaves too little room before the end of the cycle for the data window, so
    // the position becomes 1.0 and the message says why.
    Pick(1, 4.99);
    f.ui.ui.boxAnswers = {platform::mb::IdOK};
    f.window.SDWSet_Click();
    ASSERT_EQ(f.ui.ui.boxes.size(), 1U);
    EXPECT_NE(f.ui.ui.boxes[0].text.find("too close to end of cycle"), std::string::npos);
    EXPECT_DOUBLE_EQ(Rec().DataWindowPosition, 1.0);
    EXPECT_FALSE(f.window.IsMeanWindowStateSet());
}

TEST_F(PickTest, TheWellIsFoundInTheAnalysedWellList) {
    // Series 2 shows plate well 1; once the analysis leaves it out, no window is
    // taken from another well's readings.
    auto& analysed = f.fx.analyst.State().ActiveWells.ActiveWellListAnalysis;
    // Wells count from 0 while series count from 1, so series 2 belongs to the entry 1 removed
    // here. The lookup then fails, and Set neither asks nor stores, but still disables itself.
    analysed.erase(std::remove(analysed.begin(), analysed.end(), std::int16_t{1}), analysed.end());
    Pick(2, 5.5);
    f.window.SDWSet_Click();
    EXPECT_TRUE(f.ui.ui.boxes.empty());
    EXPECT_DOUBLE_EQ(Rec().DataWindowPosition, 1.0);
    EXPECT_FALSE(f.window.m_picSet.PictureEnabled());
}

}  // namespace
}  // namespace amplification
