/*
 * Drives the chart-scale dialog by calling its event handlers directly, with no real window. Two
 * routes lead into it. The owner classes call Show with a Screen, whose stored callback plays the
 * user while the dialog is up, so the edits are finished when Show returns. The other tests build
 * a loaded frmAdjustChart through Opened and click on it themselves. Rows are picked and checked
 * through the number in their tag, because the visible texts are padded with spaces and differ
 * between the charts.
 */
#include "charts/adjust_chart_dialog.h"
#include "charts/digital_filter_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace charts {
namespace {

// Runs the user's actions on the dialog while it is "shown".
struct Screen final : ChartWindowOutput {
    void ShowAxesRange(frmAxesRangeDefinition&) override {}
    void ShowAdjustChart(frmAdjustChart& dialog) override {
        // Counted before the callback runs, so a showing without any user action still counts.
        ++shown;
        // Calling an empty std::function throws, so a test that sets no callback gets a dialog
        // nobody touches.
        if (user) user(dialog);
    }
    void ShowDigitalFilters(frmSetDigitalFilters& dialog) override {
        if (filterUser) filterUser(dialog);
    }
    void ShowTraceStyle(frmColorDefiniton&) override {}
    void CopyGraph() override {}
    platform::PrintOutcome Print(PrintJob) override { return {}; }
    std::function<void(frmAdjustChart&)> user;
    std::function<void(frmSetDigitalFilters&)> filterUser;
    int shown = 0;
};

// Compares the tag as decimal text and returns the first matching row, or -1 when the list carries
// no such value. Callers that pass the result on to a click rely on the value being in the list of
// the present kind, linear or log.
int IndexOfTag(const platform::ListModel& list, std::int32_t value) {
    for (int i = 0; i < list.ListCount(); ++i) {
        if (list.Item(i)->tag == std::to_string(value)) return i;
    }
    return -1;
}

// A negative ListIndex means no row is chosen; it becomes a readable word so that a failed
// comparison shows it instead of indexing the list with -1.
std::string SelectedText(const platform::ListModel& list) {
    return list.ListIndex() < 0 ? std::string("(none)") : list.List(list.ListIndex());
}

// Form_Load is called by hand because nothing shows the form here; it fills the lists and selects
// the rows of the stored scale. The scale's fields run log flag, X begin, X end, Y begin, Y end,
// with -1 as the flag of a log axis.
frmAdjustChart Opened(AdjustChartKind kind, const PlotScaleRec& stored) {
    frmAdjustChart d(kind, stored);
    d.Form_Load();
    return d;
}

TEST(AdjustChartDialog, TheFirstShowingOfEachChartShowsItsDefaultScale) {
    Screen screen;
    std::string max, min, caption;
    // Start values that differ from the expected ones, so the checks cannot pass if the callback
    // never ran.
    std::int32_t begin = -1, end = -1;
    bool ok = false;
    // The same callback serves all three showings below and overwrites the variables each time, so
    // the checks have to follow their own Show directly.
    screen.user = [&](frmAdjustChart& d) {
        max = SelectedText(d.lstvwMax);
        min = SelectedText(d.lstvwMin);
        caption = d.Caption;
        begin = d.updnBegin.Value;
        end = d.updnEnd.Value;
        ok = d.pbOKEnabled;
    };
    frmDDPCRACAdjustChart amp;
    amp.Show(screen);
    EXPECT_EQ(caption, "Adjust  PCR Amp Cycle Chart");
    EXPECT_EQ(max, "       5,000");
    // The padding belongs to the expected text: this chart writes its minimum as -200, while the
    // melt charts put a space after the minus sign.
    EXPECT_EQ(min, "      -200");
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 50);

    frmDDMCAdjustChart melt;
    melt.SetPlotType(1);
    melt.Show(screen);
    EXPECT_EQ(caption, "Adjust  Melt Curve Chart");
    EXPECT_EQ(max, "       5,000");
    EXPECT_EQ(min, "       - 200");
    EXPECT_EQ(begin, 50);
    EXPECT_EQ(end, 100);
    EXPECT_TRUE(ok);
    // The same object switches to its other plot type. That type has not been shown yet, so it
    // starts from its own default maximum of 200 and not from the 5,000 just seen for type 1.
    melt.SetPlotType(2);
    melt.Show(screen);
    EXPECT_EQ(caption, "Adjust  Melt Peak Chart");
    EXPECT_EQ(max, "          200");
    EXPECT_EQ(min, "       - 200");
}

// A linear list also holds the 2 and 5 steps and values at or below zero, while a log list holds
// powers of ten only, which is why the last dialog has just 6 maximum rows. The chart kind decides
// the lengths too: 16 and 21 rows for amplification against 31 and 32 for the melt peak, whose
// lists reach down to negative millions.
TEST(AdjustChartDialog, ListsFollowTheChartAndTheLogFlag) {
    const frmAdjustChart amp = Opened(AdjustChartKind::PCRAmpCycle, {0, 0, 40, -200, 5000});
    EXPECT_EQ(amp.lstvwMax.ListCount(), 16);
    EXPECT_EQ(amp.lstvwMin.ListCount(), 21);
    EXPECT_EQ(amp.lstvwMax.List(0), "1,000,000");
    EXPECT_EQ(amp.lstvwMin.List(20), "      -200");
    EXPECT_EQ(amp.LogCaption, "Log  RFU Axis");
    const frmAdjustChart peak = Opened(AdjustChartKind::MeltPeak, {0, 50, 100, -200, 200});
    EXPECT_EQ(peak.lstvwMax.ListCount(), 31);
    EXPECT_EQ(peak.lstvwMin.ListCount(), 32);
    EXPECT_EQ(peak.lstvwMin.List(31), "     - 1000000");
    EXPECT_EQ(peak.LogCaption, "Log Peak-Y Axis");
    EXPECT_EQ(peak.MinLabel, "Minimum Peak Y-Value");
    // The leading -1 loads the dialog with the log box ticked, so the short lists appear without
    // any click.
    const frmAdjustChart log = Opened(AdjustChartKind::MeltCurve, {-1, 50, 100, 1, 1000});
    EXPECT_EQ(log.lstvwMax.ListCount(), 6);
    EXPECT_EQ(log.lstvwMin.List(5), "               1");
    EXPECT_TRUE(log.ckLogChecked);
}

// Each row of the amplification dialog's correction: a value picked in the lists
// of one kind and what the scale takes when the log box is toggled.
TEST(AdjustChartDialog, TheAmplificationCorrectionTable) {
    struct Row {
        bool fromLog;
        bool minimum;  // picked in the minimum list, else in the maximum list
        std::int32_t value;
        double expected;
    };
    // The linear rows cover the whole lists, 21 minimums and 16 maximums. Going to log, a value
    // moves to a nearby power of ten: 20 falls to 10 and 50 rises to 100, 200 falls to 100 and 500
    // rises to 1000. Zero and negative minimums become 1. A minimum of 500000 stops at 100000,
    // whereas the same maximum goes on to 1000000. Going back to linear, only a minimum of 1
    // changes, to 0.
    const Row rows[] = {
        {false, true, -200, 1},
        {false, true, -100, 1},
        {false, true, -50, 1},
        {false, true, -20, 1},
        {false, true, -10, 1},
        {false, true, 0, 1},
        {false, true, 10, 10},
        {false, true, 20, 10},
        {false, true, 50, 100},
        {false, true, 100, 100},
        {false, true, 200, 100},
        {false, true, 500, 1000},
        {false, true, 1000, 1000},
        {false, true, 2000, 1000},
        {false, true, 5000, 10000},
        {false, true, 10000, 10000},
        {false, true, 20000, 10000},
        {false, true, 50000, 100000},
        {false, true, 100000, 100000},
        {false, true, 200000, 100000},
        {false, true, 500000, 100000},
        {true, true, 1, 0},
        {true, true, 10, 10},
        {true, true, 100, 100},
        {true, true, 1000, 1000},
        {true, true, 10000, 10000},
        {true, true, 100000, 100000},
        {false, false, 10, 10},
        {false, false, 20, 10},
        {false, false, 50, 100},
        {false, false, 100, 100},
        {false, false, 200, 100},
        {false, false, 500, 1000},
        {false, false, 1000, 1000},
        {false, false, 2000, 1000},
        {false, false, 5000, 10000},
        {false, false, 10000, 10000},
        {false, false, 20000, 10000},
        {false, false, 50000, 100000},
        {false, false, 100000, 100000},
        {false, false, 200000, 100000},
        {false, false, 500000, 1000000},
        {false, false, 1000000, 1000000},
        {true, false, 10, 10},
        {true, false, 100, 100},
        {true, false, 1000, 1000},
        {true, false, 10000, 10000},
        {true, false, 100000, 100000},
        {true, false, 1000000, 1000000},
    };
    for (const Row& r : rows) {
        // The other end far enough away that the log box stays enabled.
        const PlotScaleRec start = r.minimum
                                       ? PlotScaleRec{static_cast<std::int16_t>(r.fromLog ? -1 : 0), 0, 40,
                                                      static_cast<double>(r.value), 1000000}
                                       : PlotScaleRec{static_cast<std::int16_t>(r.fromLog ? -1 : 0), 0, 40,
                                                      r.fromLog ? 1.0 : -200.0, static_cast<double>(r.value)};
        frmAdjustChart d = Opened(AdjustChartKind::PCRAmpCycle, start);
        // A reference into the dialog, so it shows the lists as they stand before the toggle.
        platform::ListModel& list = r.minimum ? d.lstvwMin : d.lstvwMax;
        // Stops at a value the list does not carry; otherwise the next check could compare -1 with
        // -1 and pass.
        ASSERT_GE(IndexOfTag(list, r.value), 0) << r.value;
        // Loading has already selected the row of the stored value, which is why no click on the
        // list is needed before the toggle.
        ASSERT_EQ(list.ListIndex(), IndexOfTag(list, r.value)) << r.value;
        // The handler takes the new state of the box, the opposite of the kind the dialog was
        // loaded with.
        d.ckLog_Click(!r.fromLog);
        EXPECT_EQ(r.minimum ? d.Selected().YBegin : d.Selected().YEnd, r.expected)
            << (r.fromLog ? "log " : "linear ") << (r.minimum ? "minimum " : "maximum ") << r.value;
        EXPECT_EQ(d.ckLogChecked, !r.fromLog);
        // The lists are those of the new kind, showing the corrected value when they carry it.
        const platform::ListModel& shown = r.minimum ? d.lstvwMin : d.lstvwMax;
        EXPECT_EQ(shown.ListIndex(), IndexOfTag(shown, static_cast<std::int32_t>(r.expected))) << r.value;
    }
}

// The second argument is the kind to translate to, and the third is what comes back for a value
// the translation does not know, as with -500. A known value ignores it: 500000 to log gives
// 100000 although the fallback is 1000000. That differs from the amplification table, where a
// maximum of 500000 becomes 1000000.
TEST(AdjustChartDialog, TheMeltTranslationOfListValues) {
    struct Case {
        std::int32_t value;
        bool log;
        std::int32_t fallback;
        std::int32_t expected;
    };
    for (const Case& c :
         {Case{-500, false, 1000000, 1000000}, Case{1, false, 1, 0}, Case{20, true, 1, 10},
          Case{500000, true, 1000000, 100000}, Case{-200, true, 1, 1}, Case{-200, false, 1, -200},
          Case{1000000, false, 1, 1000000}, Case{0, true, 1000000, 1}}) {
        EXPECT_EQ(TranslateLogLinYValue(c.value, c.log, c.fallback), c.expected) << c.value << " " << c.log;
    }
}

TEST(AdjustChartDialog, TogglingTheLogBoxOfTheMeltCharts) {
    // Linear 0 to 500,000, log ticked: the log lists show 1 and 100,000.
    frmAdjustChart curve = Opened(AdjustChartKind::MeltCurve, {0, 50, 100, 0, 500000});
    curve.ckLog_Click(true);
    EXPECT_EQ(SelectedText(curve.lstvwMax), "    100,000");
    EXPECT_EQ(SelectedText(curve.lstvwMin), "               1");
    EXPECT_TRUE(curve.pbOKEnabled);
    // A peak maximum of -500 becomes the largest value; one of -10 to -200 becomes
    // 1, which no log maximum carries: the nearest one above it is chosen.
    frmAdjustChart peak = Opened(AdjustChartKind::MeltPeak, {0, 50, 100, -1000000, -500});
    peak.ckLog_Click(true);
    EXPECT_EQ(peak.Selected().YEnd, 1000000);
    // A fresh dialog, since the toggle above has already replaced the lists and the selection.
    peak = Opened(AdjustChartKind::MeltPeak, {0, 50, 100, -1000000, -50});
    peak.ckLog_Click(true);
    EXPECT_EQ(SelectedText(peak.lstvwMax), "             10");
    // The scale follows the row that was finally chosen, 10, and not the translated 1. The minimum
    // of -1000000 does become 1, so the range stays valid and OK enabled.
    EXPECT_EQ(peak.Selected().YEnd, 10);
    EXPECT_EQ(peak.Selected().YBegin, 1);
    EXPECT_TRUE(peak.pbOKEnabled);
}

// Two separate rules are checked: an empty X or Y range disables OK, but only an empty Y range
// disables the log box as well. Both chart kinds have to behave alike.
TEST(AdjustChartDialog, OKFollowsTheRangesAndTheLogBoxFollowsTheValueRange) {
    for (const AdjustChartKind kind : {AdjustChartKind::PCRAmpCycle, AdjustChartKind::MeltCurve}) {
        frmAdjustChart d = Opened(kind, {0, 50, 95, 200, 500});
        // The maximum now equals the minimum of 200, so the value range is empty.
        d.lstvwMax_ItemClick(IndexOfTag(d.lstvwMax, 200));
        EXPECT_FALSE(d.pbOKEnabled);
        EXPECT_FALSE(d.ckLogEnabled);
        d.lstvwMax_ItemClick(IndexOfTag(d.lstvwMax, 1000));
        EXPECT_TRUE(d.pbOKEnabled);
        EXPECT_TRUE(d.ckLogEnabled);
        // The end moves first, giving 50 to 60, which is still valid; the begin then closes the
        // range to 60 to 60. The Y range is untouched, so the log box stays enabled.
        d.updnEnd_Change(60);
        d.updnBegin_Change(60);
        EXPECT_FALSE(d.pbOKEnabled);
        EXPECT_TRUE(d.ckLogEnabled);
        d.updnBegin_Change(55);
        EXPECT_TRUE(d.pbOKEnabled);
        // Linear 500 and 1000 both become 1000 on the log lists: checked again.
        d.lstvwMin_ItemClick(IndexOfTag(d.lstvwMin, 500));
        d.ckLog_Click(true);
        EXPECT_EQ(d.Selected().YBegin, 1000);
        EXPECT_EQ(d.Selected().YEnd, 1000);
        EXPECT_FALSE(d.pbOKEnabled);
        // Calls the handler as a click would, although the button is disabled; the dialog has to
        // stay open.
        d.pbOK_Click();
        EXPECT_EQ(d.Closed(), frmAdjustChart::Result::Open) << "a disabled OK does nothing";
    }
}

TEST(AdjustChartDialog, TheStoredScaleAndTheChangedFlagAcrossShowings) {
    Screen screen;
    frmDDPCRACAdjustChart amp;
    // Stores a scale before the first showing, so the dialog starts from it instead of the
    // default. The X end of 40 read back below proves it, because the default end is 50.
    amp.SyncPlotScaleRecAC(0, 0, 40, -200, 5000);
    // Linear 200 to 500, log ticked: 100 to 1000.
    screen.user = [](frmAdjustChart& d) {
        d.lstvwMin_ItemClick(IndexOfTag(d.lstvwMin, 200));
        d.lstvwMax_ItemClick(IndexOfTag(d.lstvwMax, 500));
        d.ckLog_Click(true);
        d.pbOK_Click();
    };
    amp.Show(screen);
    EXPECT_TRUE(amp.DidUserChangePlotScaleRecord());
    std::int16_t log = 0;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    amp.QueryPlotScaleRecPCRAC(log, x0, x1, y0, y1);
    // The log flag is stored as -1 when ticked, not as 1.
    EXPECT_EQ(log, -1);
    EXPECT_EQ(x1, 40);
    EXPECT_EQ(y0, 100);
    EXPECT_EQ(y1, 1000);
    // OK without a change keeps the answer; Cancel clears it and keeps the scale.
    screen.user = [](frmAdjustChart& d) { d.pbOK_Click(); };
    amp.Show(screen);
    EXPECT_TRUE(amp.DidUserChangePlotScaleRecord());
    // Log 1 to 10, unticked: 0 to 10.
    screen.user = [](frmAdjustChart& d) {
        // A row for 1 is found because the stored scale is now logarithmic and the dialog opened
        // with the log lists.
        d.lstvwMin_ItemClick(IndexOfTag(d.lstvwMin, 1));
        d.lstvwMax_ItemClick(IndexOfTag(d.lstvwMax, 10));
        d.ckLog_Click(false);
        EXPECT_EQ(d.Selected().YBegin, 0);
        EXPECT_EQ(d.Selected().YEnd, 10);
        d.pbCancel_Click();
    };
    amp.Show(screen);
    EXPECT_FALSE(amp.DidUserChangePlotScaleRecord());
    amp.QueryPlotScaleRecPCRAC(log, x0, x1, y0, y1);
    // The dialog had reached 0 to 10 before Cancel, yet the owner still holds the 1000 of the
    // earlier OK.
    EXPECT_EQ(y1, 1000);
    // Reinit while synced: the next showing starts from the default.
    amp.ReinitPlotScaleRecAC();
    std::string max;
    screen.user = [&](frmAdjustChart& d) {
        max = SelectedText(d.lstvwMax);
        // 50 is the default end; 40 would mean that the old stored scale had survived the reinit.
        EXPECT_EQ(d.updnEnd.Value, 50);
    };
    amp.Show(screen);
    EXPECT_EQ(max, "       5,000");
    // One showing each for the edit, the plain OK, the Cancel and the one after the reinit.
    EXPECT_EQ(screen.shown, 4);
}

// Plot types 1 and 2 have a scale each, and OK writes only to the one that is selected. Raising
// the X begin of type 2 to 60 leaves the other at 50.
TEST(AdjustChartDialog, TheMeltDialogKeepsOneScalePerPlotType) {
    Screen screen;
    frmDDMCAdjustChart melt;
    melt.SetPlotType(2);
    screen.user = [](frmAdjustChart& d) {
        d.updnBegin_Change(60);
        d.pbOK_Click();
    };
    melt.Show(screen);
    EXPECT_TRUE(melt.DidUserChangePlotScaleRecord());
    EXPECT_EQ(melt.m_PlotScaleRecMP.XBegin, 60);
    EXPECT_EQ(melt.m_PlotScaleRecMC.XBegin, 50);
    // Values other than zero, so that the zeros written by the query can be told from variables
    // left alone.
    std::int16_t log = 5;
    double x0 = 1, x1 = 1, y0 = 1, y1 = 1;
    // Type 0 selects neither of the two scales, and the query then answers with zeros.
    melt.SetPlotType(0);
    melt.QueryPlotScaleRecMC(log, x0, x1, y0, y1);
    EXPECT_EQ(log, 0);
    EXPECT_EQ(x0 + x1 + y0 + y1, 0.0);
    // No view to show it: nothing changes.
    NoChartWindowOutput none;
    melt.SetPlotType(1);
    melt.Show(none);
    // The answer is still the one from the OK above: a Show that reaches no dialog does not clear
    // it.
    EXPECT_TRUE(melt.DidUserChangePlotScaleRecord());
}

}  // namespace
}  // namespace charts
