/*
 * Tests the dialog in which a user types axis ends, steps them with arrows or switches the Y axis
 * to log. InifrmAxesRange supplies two sets of ends and steps, the present ones and the
 * auto-scaled ones that Restore and the log box go back to. Edits are simulated by setting a box's
 * text and then raising its change event; OK checks the texts, closes the dialog and makes the
 * scale available through QueryPlotScaleRecPCRAC. Messages are caught by a recording UI or a
 * capture, so that tests can count and read them.
 */
#include "charts/axes_range_dialog.h"

#include "capture.h"
#include "platform/vbnum.h"

#include <gtest/gtest.h>

namespace charts {
namespace {

using Box = frmAxesRangeDefinition::Box;

struct Ends {
    double xMin = 0, xMax = 50, yMin = -200, yMax = 5000;
};

// Opens the dialog as the amplification window does: present ends, auto-scaled ends.
void Open(frmAxesRangeDefinition& f, Ends now = {}, Ends autoScaled = {}, std::int16_t log = 0,
          std::int16_t xtm = 0, std::int16_t ytm = 0) {
    // The present steps are 2 and 500, the auto-scaled ones 5 and 250. They differ on purpose, so
    // a test can tell from the increment which set is in use.
    f.InifrmAxesRange("PCR Amp Cycle Axes Range Definition", now.xMin, now.xMax, 2, now.yMin, now.yMax, 500,
                      autoScaled.xMin, autoScaled.xMax, 5, autoScaled.yMin, autoScaled.yMax, 250, xtm, ytm,
                      log, 1);
    // Set by hand because no window is shown; the tests read it later to see whether OK or Cancel
    // closed the dialog.
    f.Visible = true;
}

std::vector<std::string> Texts(frmAxesRangeDefinition& f) {
    return {f.txtXmin.Text(), f.txtXmax.Text(), f.txtYMin.Text(), f.txtYMax.Text()};
}

// The change event is raised explicitly after the text is set, as it would follow typing. Enabling
// OK and Restore is checked after this step.
void Type(frmAxesRangeDefinition& f, Box box, const std::string& text) {
    f.text(box).SetText(text);
    f.Box_Change(box);
}

TEST(AxesRangeDialog, OpensWithThePresentEndsAndSteps) {
    platform::ScopedRecordingUi ui;
    frmAxesRangeDefinition f;
    Open(f);
    EXPECT_EQ(f.Caption, "PCR Amp Cycle Axes Range Definition");
    EXPECT_EQ(Texts(f), (std::vector<std::string>{"0", "50", "-200", "5000"}));
    EXPECT_EQ(f.udXmin.Increment, 2);
    EXPECT_EQ(f.udYMax.Increment, 500);
    EXPECT_EQ(f.udYMax.Max, 9999999);
    EXPECT_TRUE(f.m_picOK.PictureEnabled());
    // The present ends equal the auto-scaled ones, so there is nothing to restore yet.
    EXPECT_FALSE(f.m_picRestoreAutoScaledChart.PictureEnabled());
    EXPECT_EQ(f.picRestoreAxes.Picture(), "restoreautochart_disabled");
    EXPECT_TRUE(f.chkMarkAllYTS.Enabled);
    // A change away from the auto-scaled ends enables Restore; Restore puts them back.
    Type(f, Box::XMax, "40");
    EXPECT_TRUE(f.m_picRestoreAutoScaledChart.PictureEnabled());
    f.m_picRestoreAutoScaledChart_Click();
    EXPECT_EQ(f.txtXmax.Text(), "50");
    EXPECT_FALSE(f.m_picRestoreAutoScaledChart.PictureEnabled());
    EXPECT_EQ(f.udXmax.Increment, 5);  // the auto-scaled step
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST(AxesRangeDialog, EqualEndsDisableOkUntilTheTextsDiffer) {
    platform::ScopedRecordingUi ui;
    frmAxesRangeDefinition f;
    Open(f, {10, 10, 0, 100});
    EXPECT_FALSE(f.m_picOK.PictureEnabled());
    // As a text 10.0 differs from 10, so OK becomes available, but as numbers the two ends are
    // still equal and the click is refused. The check at OK is therefore needed besides the
    // disabled button.
    Type(f, Box::XMax, "10.0");
    EXPECT_TRUE(f.m_picOK.PictureEnabled());  // compared as texts
    f.m_picOK_Click();
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text, "X axis range is invalid");
    EXPECT_TRUE(f.Visible);
    Type(f, Box::XMax, "40");
    // Puts the top below the bottom of 0. X is repaired first, so the message can only be about Y.
    Type(f, Box::YMax, "-300");
    f.m_picOK_Click();
    EXPECT_EQ(ui.ui.boxes.back().text, "Y axis range is invalid");
    EXPECT_TRUE(f.Visible);
    EXPECT_FALSE(f.DidUserChangePlotScaleRecord());
}

TEST(AxesRangeDialog, LeavingABoxCorrectsOrRefusesIt) {
    struct Case {
        std::int16_t enterLog;  // log axis passed in
        bool tickLog;           // log box ticked in the dialog
        Box box;
        std::string typed;
        std::string after;
        std::string message;  // empty: none
    };
    const std::string range = frmAxesRangeDefinition::kRangeMessage;
    // An emptied box is filled with the outermost value of its side, for example 99999 for the X
    // maximum, or 1 for the Y minimum once the log box is ticked. A text that is no number stays
    // as typed and is refused. On an axis entered as log, Y values are rounded first: 0.5 gives 0
    // and is refused, 1.5 gives 2 and passes. 1000000 is still accepted, while the 9999999 put
    // into an emptied maximum is not.
    const Case cases[] = {
        {0, false, Box::XMax, "", "99999", ""},
        {0, false, Box::XMin, " ", "-9999", ""},
        {0, false, Box::YMin, "", "-999999", ""},
        {0, false, Box::XMin, "abc", "abc", "Please enter numeric value for X Min"},
        {0, false, Box::YMax, "5e", "5e", "Please enter numeric value for Y Max"},
        {0, true, Box::YMin, "", "1", ""},
        {1, false, Box::YMax, "", "9999999", range},
        {1, false, Box::YMax, "1e10", "1e10", range},
        {1, false, Box::YMin, "0.4", "0.4", range},
        {1, false, Box::YMin, "0.5", "0.5", range},  // halves go to the even neighbour: 0
        {1, false, Box::YMin, "1.5", "1.5", ""},
        {1, false, Box::YMax, "1000000", "1000000", ""},
        {0, false, Box::YMax, "1e10", "1e10", ""},  // a linear axis takes it
    };
    for (const Case& c : cases) {
        platform::ScopedRecordingUi ui;
        frmAxesRangeDefinition f;
        Open(f, {}, {}, c.enterLog);
        // Has to come before the typed text, because ticking the log box rewrites the Y boxes.
        if (c.tickLog) f.chkRFUAxisLog_Click(true);
        f.text(c.box).SetText(c.typed);
        // True means that the focus must stay in the box, which goes together with a message
        // having been shown.
        const bool stays = f.Box_Validate(c.box);
        EXPECT_EQ(f.text(c.box).Text(), c.after) << c.typed;
        EXPECT_EQ(stays, !c.message.empty()) << c.typed;
        if (c.message.empty()) {
            EXPECT_TRUE(ui.ui.boxes.empty()) << c.typed;
        } else {
            ASSERT_EQ(ui.ui.boxes.size(), 1u) << c.typed;
            EXPECT_EQ(ui.ui.boxes[0].text, c.message);
            EXPECT_EQ(ui.ui.boxes[0].title, "Parvex");
        }
    }
}

TEST(AxesRangeDialog, TickingTheLogBoxWidensTheAutoScaledRangeToDecades) {
    struct Case {
        double yMin, yMax;
        std::string low, high;
    };
    // The low end falls to a power of ten and the high end rises to one: 12 to 4500 gives 10 to
    // 10000. 1000 is a decade already and stays. Ends below 1 become 1, so -500 to 0.35 leaves
    // both boxes at 1.
    for (const Case& c : {Case{0, 350, "1", "1000"}, Case{12, 4500, "10", "10000"},
                          Case{0, 1000, "1", "1000"}, Case{-500, 0.35, "1", "1"}}) {
        frmAxesRangeDefinition f;
        Open(f, {0, 40, -100, 200}, {0, 45, c.yMin, c.yMax}, 0, 1, 1);
        f.chkRFUAxisLog_Click(true);
        EXPECT_EQ(f.txtYMin.Text(), c.low) << c.yMax;
        EXPECT_EQ(f.txtYMax.Text(), c.high) << c.yMax;
        // The present X end was 40; ticking the log box takes the auto-scaled X range as well.
        EXPECT_EQ(f.txtXmax.Text(), "45");
        EXPECT_EQ(f.udYMin.Increment, 0);
        EXPECT_EQ(f.udYMin.Min, 1);
        EXPECT_FALSE(f.chkMarkAllYTS.Enabled);
        // Both tick mark options were passed in as set, and ticking the log box clears them.
        EXPECT_FALSE(f.DidUserChkNumAllXTickMark());
        EXPECT_FALSE(f.DidUserChkNumAllYTickMark());
        EXPECT_FALSE(f.m_picRestoreAutoScaledChart.PictureEnabled());
        // Unticking restores the linear auto-scaled range and steps.
        f.chkRFUAxisLog_Click(false);
        EXPECT_EQ(f.txtYMax.Text(), platform::vb::ToText(c.yMax));
        EXPECT_EQ(f.udYMax.Increment, 250);
        EXPECT_EQ(f.udYMax.Min, -999999);
        EXPECT_TRUE(f.chkMarkAllYTS.Enabled);
    }
}

// Entering with a log axis is not the same as ticking the box. The passed Y ends stay as they are,
// without widening or replacement by the auto-scaled 12 to 4500, and the lower limit of the arrows
// remains -999999 instead of 1. Only the linear increment is switched off.
TEST(AxesRangeDialog, EnteringInLogModeKeepsTheYValuesAndStopsTheSteps) {
    frmAxesRangeDefinition f;
    Open(f, {0, 40, 10, 100000}, {0, 45, 12, 4500}, 1);
    EXPECT_EQ(f.txtYMin.Text(), "10");
    EXPECT_EQ(f.txtYMax.Text(), "100000");
    EXPECT_EQ(f.udYMax.Min, -999999);
    EXPECT_EQ(f.udYMax.Increment, 0);
    EXPECT_TRUE(f.chkRFUAxisLog.Value);
}

TEST(AxesRangeDialog, LogAxisStepsByDecades) {
    struct Case {
        std::string start, up, down;
    };
    // A click goes to the next decade strictly beyond the present value: 350 goes up to 1000 and
    // down to 100, while 1000 goes to 10000 or 100. Upwards the steps end at 1000000, where a
    // further click changes nothing.
    for (const Case& c :
         {Case{"350", "1000", "100"}, Case{"1000", "10000", "100"}, Case{"10", "100", "1"},
          Case{"5", "10", "1"}, Case{"200000", "1000000", "100000"}, Case{"1000000", "1000000", "100000"}}) {
        frmAxesRangeDefinition f;
        Open(f, {0, 40, 1, 1000}, {0, 40, 1, 1000}, 1);
        // No change event is raised here, so the arrow has to read the text of the box itself.
        f.text(Box::YMax).SetText(c.start);
        f.UpDown_UpClick(Box::YMax);
        EXPECT_EQ(f.txtYMax.Text(), c.up) << c.start;
        f.text(Box::YMin).SetText(c.start);
        f.UpDown_DownClick(Box::YMin);
        EXPECT_EQ(f.txtYMin.Text(), c.down) << c.start;
    }
    // A box without a number steps from the value noted before, and never fails.
    frmAxesRangeDefinition f;
    Open(f, {0, 40, 1, 1000}, {0, 40, 1, 1000}, 1);
    f.UpDown_UpClick(Box::YMax);  // notes 1000
    f.text(Box::YMax).SetText("x");
    f.UpDown_UpClick(Box::YMax);
    // The value noted is the 1000 from which the first click started, not the 10000 it reached;
    // otherwise this click would have given 100000.
    EXPECT_EQ(f.txtYMax.Text(), "10000");
}

TEST(AxesRangeDialog, LinearStepsClampToTheLimits) {
    frmAxesRangeDefinition f;
    Open(f, {0, 50, -200, 5000});
    f.UpDown_UpClick(Box::XMax);
    EXPECT_EQ(f.txtXmax.Text(), "52");
    f.UpDown_DownClick(Box::YMin);
    EXPECT_EQ(f.txtYMin.Text(), "-700");
    f.text(Box::XMax).SetText("99998");
    f.UpDown_UpClick(Box::XMax);
    // 99998 plus the step of 2 would be 100000, so the result is cut to the limit of 99999.
    EXPECT_EQ(f.txtXmax.Text(), "99999");
}

TEST(AxesRangeDialog, OkReportsAChangeOnlyWhenSomethingChanged) {
    struct Case {
        std::function<void(frmAxesRangeDefinition&)> edit;
        bool changed;
        analysis::PlotScaleRec scale;
    };
    // Marking the tick marks counts as a change even though the scale stays the same. Ticking the
    // log box turns -200 to 5000 into 1 to 10000 and sets the log flag to -1.
    const Case cases[] = {
        {[](frmAxesRangeDefinition&) {}, false, {0, 0, 50, -200, 5000}},
        {[](frmAxesRangeDefinition& f) { f.chkMarkAllXTS_Click(true); }, true, {0, 0, 50, -200, 5000}},
        {[](frmAxesRangeDefinition& f) { Type(f, Box::YMax, "6000"); }, true, {0, 0, 50, -200, 6000}},
        {[](frmAxesRangeDefinition& f) { f.chkRFUAxisLog_Click(true); }, true, {-1, 0, 50, 1, 10000}},
    };
    for (const Case& c : cases) {
        platform::ScopedRecordingUi ui;
        frmAxesRangeDefinition f;
        Open(f);
        c.edit(f);
        f.m_picOK_Click();
        EXPECT_FALSE(f.Visible);
        EXPECT_EQ(f.DidUserChangePlotScaleRecord(), c.changed);
        analysis::PlotScaleRec s;
        f.QueryPlotScaleRecPCRAC(s.YAxisLog, s.XBegin, s.XEnd, s.YBegin, s.YEnd);
        EXPECT_EQ(s, c.scale);
        EXPECT_TRUE(ui.ui.boxes.empty());
    }
    frmAxesRangeDefinition f;
    Open(f);
    Type(f, Box::YMax, "6000");
    // The edit alone does not count as a change; after Cancel the flag is still false.
    f.m_picCancel_Click();
    EXPECT_FALSE(f.Visible);
    EXPECT_FALSE(f.DidUserChangePlotScaleRecord());
}

TEST(AxesRangeDialog, ABoxWithoutANumberIsReportedAtOkAndTheDialogStays) {
    common::testing::Capture capture;
    frmAxesRangeDefinition f;
    Open(f);
    Type(f, Box::XMin, "abc");
    f.m_picOK_Click();
    EXPECT_TRUE(f.Visible);
    // Both messages come from one click on OK, and neither the failed check nor the failed reading
    // may close the dialog.
    EXPECT_EQ(capture.boxes().size(), 2u);  // the check and the reading
    EXPECT_FALSE(f.DidUserChangePlotScaleRecord());
}

TEST(AxesRangeDialog, DrivenWithoutShowingItResetsToTheAutoScaledRange) {
    frmAxesRangeDefinition f;
    // The window has switched its scale to log before it drives the dialog.
    f.InifrmAxesRange("PCR Amp Cycle Axes Range Definition", 5, 30, 1, 100, 900, 100, 0, 45, 5, -150, 4800,
                      500, 1, 1, 1, 1);
    f.UpdatePCRChartView(true);
    f.OK_Click();
    f.SetUserChangePlotScaleRecord(true);
    analysis::PlotScaleRec s;
    f.QueryPlotScaleRecPCRAC(s.YAxisLog, s.XBegin, s.XEnd, s.YBegin, s.YEnd);
    // Neither the passed 5 to 30 nor 100 to 900 survives. X is the auto-scaled 0 to 45, and -150
    // to 4800 is widened to the decades 1 to 10000.
    EXPECT_EQ(s, (analysis::PlotScaleRec{-1, 0, 45, 1, 10000}));
    EXPECT_TRUE(f.DidUserChangePlotScaleRecord());
    // The X tick mark option was passed in as set; switching the view to log has cleared it.
    EXPECT_FALSE(f.DidUserChkNumAllXTickMark());
}

}  // namespace
}  // namespace charts
