/*
 * Drives the digital filter dialog as a user would, by loading it, clicking options and pressing
 * OK or Cancel, and then compares the analysis record with a copy taken beforehand. The fixture
 * holds one DataAnalyst whose record the dialogs read and write. Preferences supplies the boxcar
 * width, RunState the run state, and Guard answers the warning raised before a change is stored. A
 * dialog reads its settings in Form_Load, so whatever a test wants to be in force must be set
 * before that call.
 */
#include "charts/digital_filter_dialog.h"

#include "analysis/odm_files.h"
#include "capture.h"
#include "fake_services.h"

#include <gtest/gtest.h>

namespace charts {
namespace {

namespace f = analysis::filter;

struct Preferences final : analysis::CameraPreferencesSource {
    ::CameraPreferencesRec CameraPreferences() override { return prefs; }
    void LoadCameraPreferencesRec() override {}
    ::CameraPreferencesRec prefs{};
};

struct RunState final : common::testing::FakeRun {
    std::int32_t HeadRunState() override { return state; }
    std::int32_t state = 0;
};

// Plays the user at the change warning. The count lets a test tell a refused change from one that
// was never asked about.
struct Guard final : FilterChangeGuard {
    bool ConfirmFilterChange() override {
        ++asked;
        return answer;
    }
    bool answer = true;
    int asked = 0;
};

// Members are built in declaration order, so files has to stay above analyst, which is constructed
// from it.
class DigitalFilterDialog : public ::testing::Test {
protected:
    DigitalFilterDialog() {
        prefs.prefs.SubsetPopRDBaseLinePref = 5;
        // PCR starts on the weighted mean and melt on the rolling boxcar, with the global filter
        // on (-1) for PCR and off (0) for melt. The two targets differ in both settings, so a
        // dialog that reads the wrong one is caught.
        analyst.SetPCRDataAnalysisRec(4, f::kWeightedMean, f::kRollingBoxcar, 1, 1, 1, 1);
        analyst.SetMCDigitalFilterGlobal(0);
        analyst.SetPCRDigitalFilterGlobal(-1);
        // Copied only after the setters above, so it is the exact starting state that tests
        // compare with and restore.
        before = analyst.State().DataAnalysis;
    }
    // Returns the live record by reference, which lets a test reset it by plain assignment.
    analysis::PCRDataAnalysisRec& DA() { return analyst.State().DataAnalysis; }

    common::testing::Capture capture;
    analysis::ODMFiles files;
    analysis::DataAnalyst analyst{files};
    Preferences prefs;
    RunState run;
    Guard guard;
    analysis::PCRDataAnalysisRec before;
};

// Both dialogs open on the same record and must show different options. The width 5 comes from the
// preference, and its label is visible only in the dialog whose boxcar is selected.
TEST_F(DigitalFilterDialog, OpensWithTheSettingsInForceAndTheBoxcarWidth) {
    frmSetDigitalFilters melt(FilterTarget::Melt, analyst, prefs, guard);
    melt.Form_Load();
    EXPECT_TRUE(melt.rbICRollingBoxcar.selected);
    EXPECT_FALSE(melt.rbICWeightedMean.selected);
    EXPECT_EQ(melt.lblICRollingBoxcarWidth, "Width 5");
    EXPECT_TRUE(melt.lblICRollingBoxcarWidthVisible);
    EXPECT_FALSE(melt.ckGFEnableGlobalFilter);
    EXPECT_TRUE(melt.ckGFEnableGlobalFilterEnabled);
    EXPECT_EQ(melt.picIntraCycle, "intracycleenable");
    frmSetDigitalFilters pcr(FilterTarget::PCR, analyst, prefs, guard);
    pcr.Form_Load();
    EXPECT_TRUE(pcr.rbICWeightedMean.selected);
    EXPECT_TRUE(pcr.ckGFEnableGlobalFilter);
    EXPECT_FALSE(pcr.lblICRollingBoxcarWidthVisible);
}

TEST_F(DigitalFilterDialog, OkStoresOnlyWhatChangedThroughTheNoChangeMarkers) {
    struct Case {
        FilterTarget target;
        void (frmSetDigitalFilters::*option)();
        bool global;
        std::int32_t pcr, mc;
        std::int16_t pcrGlobal, mcGlobal;
        bool changed;
    };
    // Starting from PCR weighted mean with global on, and melt boxcar with global off, the third
    // and last rows choose what is already set and so count as no change. The fifth keeps the melt
    // option and changes only the global filter, which is still a change. The target that is not
    // being edited keeps its values in all rows.
    const Case cases[] = {
        {FilterTarget::PCR, &frmSetDigitalFilters::rbICRollingBoxcar_Click, true, f::kRollingBoxcar,
         f::kRollingBoxcar, -1, 0, true},
        {FilterTarget::PCR, &frmSetDigitalFilters::rbICDisable_Click, false, f::kNone, f::kRollingBoxcar, 0,
         0, true},
        {FilterTarget::PCR, &frmSetDigitalFilters::rbICWeightedMean_Click, true, f::kWeightedMean,
         f::kRollingBoxcar, -1, 0, false},
        {FilterTarget::Melt, &frmSetDigitalFilters::rbICWeightedMean_Click, false, f::kWeightedMean,
         f::kWeightedMean, -1, 0, true},
        {FilterTarget::Melt, &frmSetDigitalFilters::rbICRollingBoxcar_Click, true, f::kWeightedMean,
         f::kRollingBoxcar, -1, -1, true},
        {FilterTarget::Melt, &frmSetDigitalFilters::rbICRollingBoxcar_Click, false, f::kWeightedMean,
         f::kRollingBoxcar, -1, 0, false},
    };
    for (const Case& c : cases) {
        // The cases share one record, so without this reset a stored choice would become the next
        // case's starting point.
        DA() = before;
        guard.asked = 0;
        frmSetDigitalFilters dialog(c.target, analyst, prefs, guard);
        dialog.Form_Load();
        (dialog.*c.option)();
        // The box is touched only where the dialog leaves it enabled. The click handler takes no
        // argument, so the new tick must be in the field before it is called.
        if (dialog.ckGFEnableGlobalFilterEnabled) {
            dialog.ckGFEnableGlobalFilter = c.global;
            dialog.ckGFEnableGlobalFilter_Click();
        }
        dialog.OKClick();
        EXPECT_FALSE(dialog.Loaded());
        EXPECT_EQ(DA().PCRDigitalFilter, c.pcr);
        EXPECT_EQ(DA().MCDigitalFilter, c.mc);
        EXPECT_EQ(DA().PCRGlobalFilter, c.pcrGlobal);
        EXPECT_EQ(DA().MCGlobalFilter, c.mcGlobal);
        // Read for PCR dialogs too, where it is likewise expected to report a stored change.
        EXPECT_EQ(dialog.DidUserChangeFilterMC(), c.changed);
        EXPECT_EQ(guard.asked, c.changed ? 1 : 0);  // unchanged choices ask nothing
        // Every other field as it was.
        analysis::PCRDataAnalysisRec rest = DA();
        // The four filter fields are put back so that one whole-record comparison catches a stray
        // write to any other field.
        rest.PCRDigitalFilter = before.PCRDigitalFilter;
        rest.MCDigitalFilter = before.MCDigitalFilter;
        rest.PCRGlobalFilter = before.PCRGlobalFilter;
        rest.MCGlobalFilter = before.MCGlobalFilter;
        EXPECT_EQ(rest, before);
    }
}

TEST_F(DigitalFilterDialog, ACancelledWarningOrCancelStoresNothing) {
    guard.answer = false;
    frmSetDigitalFilters melt(FilterTarget::Melt, analyst, prefs, guard);
    melt.Form_Load();
    melt.rbICDisable_Click();
    melt.OKClick();
    // Shows that the refusal came from the warning and not from an unnoticed change.
    EXPECT_EQ(guard.asked, 1);
    EXPECT_EQ(DA(), before);
    EXPECT_FALSE(melt.DidUserChangeFilterMC());
    // The dialog's own edit record must also show the boxcar after the refusal, not the Disable
    // just clicked.
    EXPECT_EQ(melt.m_EditPCRDAR.MCDigitalFilter, f::kRollingBoxcar);

    frmSetDigitalFilters pcr(FilterTarget::PCR, analyst, prefs, guard);
    pcr.Form_Load();
    pcr.rbICDisable_Click();
    int unloaded = 0;
    pcr.Unloaded.Connect([&] { ++unloaded; });
    // Press, release and click arrive in the order of a real mouse click, and together they must
    // unload the dialog just once.
    pcr.m_picCancel->PictureBox_MouseDown(1);
    pcr.m_picCancel->PictureBox_MouseUp(1);
    pcr.m_picCancel->PictureBox_Click();
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(DA(), before);
    EXPECT_FALSE(pcr.DidUserChangeFilterPCRAC());
}

TEST_F(DigitalFilterDialog, ARunningRunOrAOnePointBoxcarLeavesOnlyCancel) {
    // In the first two pairs the width of 5 would do and the run state blocks editing. In the
    // third, state 0 would do and the width of 1 blocks it.
    for (const auto& [state, width] : {std::pair{1, 5}, std::pair{2, 5}, std::pair{0, 1}, std::pair{3, 0}}) {
        run.state = state;
        prefs.prefs.SubsetPopRDBaseLinePref = static_cast<std::int16_t>(width);
        frmSetDigitalFilters dialog(FilterTarget::PCR, analyst, prefs, guard);
        dialog.Form_Load();
        EXPECT_FALSE(dialog.rbICRollingBoxcar.enabled) << state << " " << width;
        EXPECT_FALSE(dialog.rbICDisable.enabled);
        EXPECT_FALSE(dialog.ckGFEnableGlobalFilterEnabled);
        EXPECT_EQ(dialog.picIntraCycle, "intracycledisable");
        EXPECT_EQ(dialog.picOk.Picture(), "ok_disabled");
        EXPECT_EQ(dialog.picCancel.Picture(), "cancel_normal");
    }
}

}  // namespace
}  // namespace charts
