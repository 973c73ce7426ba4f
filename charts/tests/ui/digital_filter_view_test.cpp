/*
 * Runs the digital filter dialog for the melt target with its real form and data analyst. The
 * analyst is given its settings, the form is loaded from them, and the view is then built on the
 * form. Clicks on the view change the form, while the analyst's stored filter must outlast a plain
 * close.
 */
#include "analysis/odm_files.h"
#include "frmSetDigitalFiltersView.h"
#include "platform/ui_service.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace charts {
namespace {

struct Preferences final : analysis::CameraPreferencesSource {
    ::CameraPreferencesRec CameraPreferences() override {
        ::CameraPreferencesRec p{};
        p.SubsetPopRDBaseLinePref = 5;
        return p;
    }
    void LoadCameraPreferencesRec() override {}
};

TEST(DigitalFilterView, ShowsTheSettingsAndForwardsTheUsersChoices) {
    platform::ScopedRecordingUi ui;
    analysis::ODMFiles files;
    analysis::DataAnalyst analyst(files);
    // The melt filter is the third argument: the rolling boxcar that the view shows checked and
    // that MCDigitalFilter still holds at the end.
    analyst.SetPCRDataAnalysisRec(4, analysis::filter::kWeightedMean, analysis::filter::kRollingBoxcar, 1, 1,
                                  1, 1);
    Preferences prefs;
    NoFilterChangeGuard guard;
    frmSetDigitalFilters form(FilterTarget::Melt, analyst, prefs, guard);
    form.Form_Load();
    frmSetDigitalFiltersView view(form);
    // A child widget counts as visible only while its window is shown, so the width label's check
    // needs this call.
    view.show();
    EXPECT_EQ(view.windowTitle(), "Set Digital Filtering");
    EXPECT_TRUE(view.boxcar().isChecked());
    EXPECT_EQ(view.width().text(), "Width 5");
    EXPECT_TRUE(view.width().isVisible());
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    ASSERT_TRUE(view.grab().save(PARVEX_BINARY_DIR "/artifacts/digital_filter_dialog.png"));

    view.disable().click();
    EXPECT_TRUE(form.rbICDisable.selected);
    EXPECT_FALSE(view.global().isEnabled());
    EXPECT_FALSE(view.width().isVisible());
    view.close();  // the close button stores nothing
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(analyst.State().DataAnalysis.MCDigitalFilter, analysis::filter::kRollingBoxcar);
    EXPECT_FALSE(form.DidUserChangeFilterMC());
}

}  // namespace
}  // namespace charts
