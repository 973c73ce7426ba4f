/*
 * Checks the two threshold windows through their click handlers, with the option and visibility
 * fields set directly as plain values.
 */
#include "analysis/threshold_windows.h"

#include <gtest/gtest.h>

namespace analysis {
namespace {

TEST(ThresholdSelectionWindow, OkStoresTheChosenApproachAndUnloads) {
    frmThresholdSelection form;
    form.optInflex = true;
    form.cmdOK_Click();
    EXPECT_EQ(form.selectedThCalcApp(), "Inflex");
    EXPECT_FALSE(form.loaded);
    // optInflex is still set from the first click, so this also shows that optCor wins when both
    // are set.
    form.optCor = true;
    form.cmdOK_Click();
    EXPECT_EQ(form.selectedThCalcApp(), "Corr");
    form.optCor = form.optInflex = false;
    form.cmdOK_Click();
    EXPECT_EQ(form.selectedThCalcApp(), "Corr");  // neither option keeps the text
}

TEST(BaselineCycleWindow, CloseUnloads) {
    frmBaselineCycleDisplay form;
    form.visible = true;
    form.cmdClose_Click();
    EXPECT_FALSE(form.loaded);
    EXPECT_FALSE(form.visible);
}

}  // namespace
}  // namespace analysis
