// The coordinator's fixture with the analysis settings window bound, a melt window
// that says what it shows, and the analysis windows' settings boxes recorded.
#pragma once

#include "dataanalysis/frmDDThresholdParams.h"
#include "dataanalysis/settings_columns.h"
#include "opd_fixture.h"

#include <string>
#include <vector>

namespace dataanalysis::testing {

// A melt window driven by its three public fields: a test sets them and the code under test reads
// them back through the interface. Calls that only draw or clear do nothing.
class MeltShown final : public MeltCurveWindow {
public:
    void CleanUp() override {}
    void InitializeStatusBarMC(std::int16_t) override {}
    void UpdateStatusBarMC(std::int32_t, std::int32_t) override {}
    void SetSelectedFluor(const std::string&) override {}
    void SetReportsEnabled(bool) override {}
    // Only data set kind 2 can be displayable, and only while derivative is true, so by default
    // there is no peak set to show.
    bool IsMeltCurveDataSetDisplayablePostRun(std::int16_t kind) override { return kind == 2 && derivative; }
    std::int16_t SelectedGraphTab() override { return tab; }
    void SelectGraphTab(std::int16_t t) override { tab = t; }
    void DisplayChartMC() override {}
    void DisplayChartMP() override {}
    void SetRepaintSuspendedMC(bool) override {}
    void ClearPeakEditing() override {}
    void UpdatePeakIdDisplayGrid() override {}
    void ClearMPIDSpreadsheet() override {}
    std::string PositiveThresholdCaption() override { return caption; }
    bool derivative = false;
    std::int16_t tab = 1;
    std::string caption;
};

// The "Open/Save Settings" boxes: each setting noted with whether the window was
// synchronising them at the time.
class SettingsBoxes final : public ThresholdParamsHost {
public:
    explicit SettingsBoxes(const frmDDThresholdParams& window) : window_(window) {}
    void SetAmpSettingsBox(bool checked) override {
        // The flag is read at the moment of the call, so the sync suffix separates changes made by
        // the window itself from those that pass as user clicks.
        log.push_back(std::string("amp ") + (checked ? "1" : "0") +
                      (window_.g_bSyncingSettingsBoxes ? " sync" : ""));
    }
    void SetMeltSettingsBox(bool checked) override {
        log.push_back(std::string("melt ") + (checked ? "1" : "0") +
                      (window_.g_bSyncingSettingsBoxes ? " sync" : ""));
    }
    void SaveOPDFileAs() override { log.push_back("save as"); }
    std::vector<std::string> log;

private:
    const frmDDThresholdParams& window_;
};

class SettingsFixture : public CoordinatorFixture {
public:
    SettingsFixture() {
        // The existing links are copied and only two of them replaced, so whatever
        // CoordinatorFixture bound stays bound.
        modOPDUtils::Links links = coordinator.Bound();
        links.settings = &window;
        links.melt = &melt;
        coordinator.Bind(links);
        window.SetHost(boxes);
        amp.analyst.Record().QCDataCount = 40;
        opticaldata::UserDyeLayerParams stored;
        stored.DyeLayer = 1;
        // Both entries start as equal copies for dye layer 1. A test that needs them to differ
        // edits one through Stored, whose at() throws on a bad index.
        amp.analyst.Record().UserDataAnalysis.DyeLayerParams = {stored, stored};
        amp.services.prefs.SubsetPopRDBaseLinePref = 5;
    }

    opticaldata::UserDyeLayerParams& Stored(std::size_t i = 0) {
        return amp.analyst.Record().UserDataAnalysis.DyeLayerParams.at(i);
    }
    // Rows and columns count from 1; row 0 holds the headings.
    std::string Cell(int col, int row = 1) const { return window.vaSpreadDAParams.Text(col, row); }

    // Members are built in this order and destroyed in reverse. boxes keeps a reference to window
    // and must therefore stay declared after it.
    frmDDThresholdParams window{amp.analyst, coordinator};
    MeltShown melt;
    SettingsBoxes boxes{window};
};

}  // namespace dataanalysis::testing
