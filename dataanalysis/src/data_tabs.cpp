// The tab switch of the Data Analysis window: each tab's page is shown only when
// the loaded data can fill it; otherwise the switch selects the tab it left,
// which runs the switch once more for that tab.
#include "common/failure.h"
#include "dataanalysis/frmData.h"
#include "platform/ui_service.h"

namespace dataanalysis {

namespace {

// Compared with PlateSetupUse(): a regular run fills the data page and may have a standard curve,
// while a pure dye run loses two view options and is refused the curve.
constexpr std::int16_t kUseRegularRun = 1;
constexpr std::int16_t kUsePureDye = 5;
constexpr std::int16_t kMeltGraphFluorescence = 1;
constexpr std::int16_t kMeltGraphDerivative = 2;
// The tab's caption must match this text exactly, or the end-point case refuses the switch.
constexpr const char* kEndPointCaption = "End Point Analysis";

void AdviseBaselineFirst() {
    platform::Ui().MsgBox(" Perform PCR Baseline Subtraction before making this selection.");
}

}  // namespace

// Each case checks its data before it shows its page, and a case that cannot go on calls refuse()
// and breaks. The nested switch has then finished completely, so the outer one only runs the
// common end below.
void frmData::tabstripData_Click() {
    DataTabServices& s = *tabs_;
    DataPageWindow& amp = *amplification_;
    DataPageWindow& melt = *melt_;
    DataPageWindow& endPoint = *endPoint_;
    // Selecting the tab left runs this switch again, nested, for that tab.
    auto refuse = [&] { tabstripData.Select(tabIndexBeforeClick_); };
    // False when the body failed part-way, which sends control to the recovery block after it.
    const bool completed = common::TrappedVoid("tabstripData_Click", [&] {
        // Both frames go off before the choice is made, so only a case that reaches its end turns
        // one on again.
        fraPCRStdCurveVisible = false;
        fraDDViewDataVisible = false;
        Changed.Raise();
        s.MinimiseSettingsWindow();
        // Neither chart repaints while pages are swapped; each path out of this method has to lift
        // both suspensions.
        s.SetAmpRepaintSuspended(true);
        s.SetMeltRepaintSuspended(true);
        const std::int16_t use = s.PlateSetupUse();
        switch (tabstripData.SelectedIndex()) {
            case kTabViewSaveData: {
                if (use == kUseRegularRun) s.FillViewSaveData();
                if (use == kUsePureDye) {
                    optVDConcentration.enabled = false;
                    optVDTCycle.enabled = false;
                }
                if (s.SelectGBCurrentReading(gbPerRowSetpoints)) {
                    // The step may be null when nothing is selected, and a step with a span of
                    // zero has no gradient to choose from, so the list is hidden in both cases.
                    const protocol::CGradientTemp* step = gbPerRowSetpoints.SelectedGradientTemp();
                    gbPerRowSetpoints.SetVisible(step != nullptr && step->Span() > 0);
                }
                amp.HidePage();
                melt.HidePage();
                fraDDViewDataVisible = true;
                endPoint.HidePage();
                break;
            }
            case kTabQuantification: {
                if (!s.IsPCRDataPresent()) {
                    refuse();
                    break;
                }
                melt.HidePage();
                endPoint.HidePage();
                // The readiness found here is kept until the page is shown, because the threshold
                // options are set after ShowPage.
                const bool thresholdReady = s.PrepareQuantificationPage();
                amp.ShowPage();
                s.ShowThresholdOptions(thresholdReady);
                amp.BringPageToFront();
                amp.SelectWellToggle().SetPictureChecked(selectWellsShow_);
                s.RefreshQuantificationPage();
                s.BringProgressWindowToFront();
                // Lifted here, after the refresh, so the chart is live before the common end
                // closes the progress window.
                s.SetAmpRepaintSuspended(false);
                break;
            }
            case kTabStandardCurve: {
                if (s.IsProtocolRunning(0) || use == kUsePureDye) {
                    refuse();
                    break;
                }
                if (use != kUseRegularRun) break;  // the tab stays, no page is shown
                if (!s.IsPCRDataPresent()) {
                    refuse();
                    break;
                }
                // Tested after the PCR data, so the baseline advice appears only when there are
                // readings to subtract from.
                if (!s.IsStdCurveAvailable()) {
                    AdviseBaselineFirst();
                    refuse();
                    break;
                }
                // The curve is built before any page is hidden; a nonzero status refuses the tab
                // with the other pages still as they were.
                if (stdCurve_->CreateStdCurve(true) != 0) {
                    refuse();
                    break;
                }
                melt.HidePage();
                amp.HidePage();
                endPoint.HidePage();
                fraPCRStdCurveVisible = true;
                break;
            }
            case kTabMeltCurve: {
                // With no closed melt step the chart is reset and the amplification page brought
                // forward before the tab is refused.
                if (s.ClosedMeltStepCount() < 1) {
                    s.ResetChartAndLvw();
                    amp.BringPageToFront();
                    s.RefreshQuantificationPage();
                    refuse();
                    break;
                }
                amp.HidePage();
                endPoint.HidePage();
                // The derivative graph is preferred, with fluorescence as the fallback when no
                // derivative can be displayed.
                s.SelectMeltGraphTab(s.IsMeltCurveDataSetDisplayable(kMeltGraphDerivative)
                                         ? kMeltGraphDerivative
                                         : kMeltGraphFluorescence);
                melt.ShowPage();
                melt.BringPageToFront();
                melt.SelectWellToggle().SetPictureChecked(selectWellsShow_);
                break;
            }
            case kTabEndPoint: {
                const platform::Tab* tab = tabstripData.At(kTabEndPoint);
                if (tab == nullptr || tab->caption != kEndPointCaption) {
                    refuse();
                    break;
                }
                amp.HidePage();
                melt.HidePage();
                s.PrepareEndPointPage(selectWellsShow_);
                endPoint.ShowPage();
                endPoint.BringPageToFront();
                break;
            }
            default:
                break;
        }
        // The common end, after a refusal's nested switch too.
        s.CloseProgressWindow();
        s.SetAmpRepaintSuspended(false);
        s.SetMeltRepaintSuspended(false);
        // While a data file is loading the pointer is left as it is.
        if (!s.DataFileLoading()) s.RestoreMousePointer();
    });
    if (!completed) {
        // The pages keep what they reached; the charts and the pointer come back.
        s.SetAmpRepaintSuspended(false);
        s.SetMeltRepaintSuspended(false);
        s.RestoreMousePointer();
    }
    // Raised after success and failure alike, so the view also learns of pages changed before a
    // failure.
    Changed.Raise();
}

}  // namespace dataanalysis
