/*
 * Checks how a tab strip moves its selection and which changes it announces. Tabs are numbered
 * from 1, which leaves 0 free to mean "not found" from IndexOf and success from the calls that
 * return an error number. Selecting runs beforeClick while the old tab is still selected, moves on
 * if cancel stays false, then runs click.
 */
#include "platform/tabstrip_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

TEST(TabStripModel, SelectingRaisesBeforeClickThenClick) {
    TabStripModel tabs;
    for (const char* c : {"View / Save Data", "PCR Quantification", "PCR Standard Curve N/A"}) tabs.Add(c);
    // The first tab added becomes the selected one without a Select call.
    EXPECT_EQ(tabs.SelectedIndex(), 1);
    std::vector<std::string> log;
    int before = 0;
    bool refuse = false;
    tabs.beforeClick = [&](bool& cancel) {
        before = tabs.SelectedIndex();  // still the tab being left
        log.push_back("before " + std::to_string(before));
        cancel = refuse;
    };
    tabs.click = [&] { log.push_back("click " + std::to_string(tabs.SelectedIndex())); };

    EXPECT_EQ(tabs.Select(2), 0);
    EXPECT_EQ(tabs.Select(2), 0);  // already selected: nothing
    tabs.UserSelect(3);
    refuse = true;
    EXPECT_EQ(tabs.Select(1), 0);
    EXPECT_EQ(tabs.SelectedIndex(), 3) << "a cancelled click keeps the tab";
    EXPECT_EQ(tabs.Select(4), 380);
    EXPECT_EQ(tabs.Select(0), 380);
    // The repeated Select(2) and the two bad indices leave no entry, and the refused Select(1)
    // leaves "before 3" with no click after it.
    EXPECT_EQ(log, (std::vector<std::string>{"before 1", "click 2", "before 2", "click 3", "before 3"}));
}

TEST(TabStripModel, CaptionsKeysAndNotices) {
    TabStripModel tabs;
    std::vector<TabChange::Kind> kinds;
    tabs.Subscribe([&](const TabChange& c) { kinds.push_back(c.kind); });
    tabs.Add("Melt Curve", "melt");
    tabs.Add("End Point Analysis", "epa");
    EXPECT_EQ(tabs.IndexOf("epa"), 2);
    EXPECT_EQ(tabs.IndexOf("none"), 0);
    EXPECT_EQ(tabs.SetCaption(2, "End Point Analysis N/A"), 0);
    EXPECT_EQ(tabs.At(2)->caption, "End Point Analysis N/A");
    EXPECT_EQ(tabs.SetCaption(3, "x"), 380);
    EXPECT_EQ(tabs.SetTag(1, "4"), 0);
    EXPECT_EQ(tabs.At(1)->tag, "4");
    tabs.Select(2);
    // Neither the failed SetCaption(3) nor SetTag sends a notice.
    EXPECT_EQ(kinds, (std::vector<TabChange::Kind>{TabChange::Tabs, TabChange::Tabs, TabChange::Caption,
                                                   TabChange::Selected}));
}
