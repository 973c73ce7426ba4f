// The analysis controls by the data present: tab captions, view options, report
// buttons, status bars and the selected fluor's name; and the redraw of the views
// after each analysis step, which chooses the tab to show.
#include "analysis/amp_analysis.h"
#include "analysis/data_analyst.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/opd_utils.h"
#include "platesetup/ps_codes.h"

#include <array>

namespace dataanalysis {

namespace ps = platesetup::modPSUtils;
using common::TrappedVoid;

namespace {

const std::array<std::string, 6> kTabNames{
    "", "View/Save Data", "PCR Quantification", "PCR Standard Curve", "Melt Curve", "End Point Analysis"};

bool ProtocolRunning() {
    return common::RunServices().IsProtocolRunning(kHead);
}

}  // namespace

void modOPDUtils::setTabCaption(int tab, bool available) {
    data_.tabstripData.SetCaption(tab, available ? kTabNames[static_cast<std::size_t>(tab)]
                                                 : kTabNames[static_cast<std::size_t>(tab)] + " N/A");
}

void modOPDUtils::ManageDAControls(bool realTime) {
    TrappedVoid("ManageDAControls", [&] {
        const bool hasPCR = analyst_.QueryODMasterRecQCDataCount(kHead) > 0;
        const bool meltClosed = analyst_.State().DataAnalysis.ClosedMCDCSCount > 0;
        AmpCycleWindow& amp = *links_.amp;
        MeltCurveWindow& melt = *links_.melt;
        EndPointResults& endPoint = *links_.endPoint;
        if (realTime) {
            links_.module->SetDataAnalysisCaption("Real-Time Analysis");
            data_.optVDConcentration.enabled = false;
            data_.optVDTCycle.enabled = false;
            data_.optVDEndPoint.enabled = false;
            data_.m_picStandardCurveReports.SetPictureEnabled(false);
            data_.m_picEditUnits.SetPictureEnabled(false);
            melt.SetReportsEnabled(false);
            amp.SetReportEnabled(false);
            if (plateSetupUse_ == ps::kPlateUseRegularPCR) {
                setTabCaption(kTabViewSaveData, true);
                setTabCaption(kTabQuantification, hasPCR);
                setTabCaption(kTabStandardCurve, false);
                setTabCaption(kTabMeltCurve, meltClosed);
                setTabCaption(kTabEndPoint, false);
            } else if (plateSetupUse_ == ps::kPlateUsePureDyeCalibration) {
                setTabCaption(kTabViewSaveData, true);
                setTabCaption(kTabQuantification, true);
                setTabCaption(kTabStandardCurve, false);
                setTabCaption(kTabMeltCurve, false);
                setTabCaption(kTabEndPoint, false);
            }
            links_.library->ManageVPRDControlsAccess();
            data_.Changed.Raise();
            return;
        }

        if (links_.module->DataAnalysisCaption() != "Data Analysis")
            links_.module->SetDataAnalysisCaption("Data Analysis");
        data_.m_picEditUnits.SetPictureEnabled(true);
        // The captions of the data that went do not outlive them.
        for (int tab = kTabQuantification; tab <= kTabEndPoint; ++tab) setTabCaption(tab, false);
        const bool computable = analysis::modDAUtils::IsPCRThresholdComputable(analyst_.State());
        auto endPointBar = [&] {
            endPoint.UpdateStatusBarEPA(0, 3);
            endPoint.UpdateStatusBarEPA(3, 3);
            endPoint.UpdateStatusBarEPA(3, 1);
            endPoint.UpdateStatusBarEPA(2, 2);
            endPoint.UpdateStatusBarEPA(2, 1);
        };
        if (plateSetupUse_ == ps::kPlateUseRegularPCR) {
            setTabCaption(kTabViewSaveData, true);
            if (hasPCR && IsEndPointRun()) {
                setTabCaption(kTabQuantification, false);
                setTabCaption(kTabStandardCurve, false);
                setTabCaption(kTabEndPoint, true);
                data_.optVDConcentration.enabled = false;
                data_.optVDTCycle.enabled = false;
                data_.optVDStandardQuantities.enabled = true;
                data_.optVDEndPoint.enabled = true;
                endPointBar();
                setTabCaption(kTabMeltCurve, false);
            } else if (hasPCR) {
                const bool singlePoint =
                    analyst_.State().DataAnalysis.DisplayMode == analysis::kDisplaySinglePoint;
                setTabCaption(kTabQuantification, true);
                setTabCaption(kTabStandardCurve, computable);
                setTabCaption(kTabEndPoint, computable && singlePoint);
                data_.optVDConcentration.enabled = true;
                data_.optVDTCycle.enabled = true;
                data_.optVDEndPoint.enabled = computable && singlePoint;
                amp.UpdateStatusBarDA(0, 3);
                amp.UpdateStatusBarDA(3, 1);
                endPointBar();
                amp.SetReportEnabled(true);
                if (computable) data_.m_picStandardCurveReports.SetPictureEnabled(true);
            } else {
                data_.optVDConcentration.enabled = false;
                data_.optVDTCycle.enabled = false;
                data_.optVDEndPoint.enabled = false;
            }
            if (meltClosed) {
                melt.SetReportsEnabled(true);
                melt.UpdateStatusBarMC(0, 3);
                melt.UpdateStatusBarMC(3, 1);
                setTabCaption(kTabMeltCurve, true);
                if (links_.settings->SettingsVisible()) links_.settings->ShowHideQCMCData();
            } else {
                setTabCaption(kTabMeltCurve, false);
            }
        } else if (plateSetupUse_ == ps::kPlateUsePureDyeCalibration) {
            data_.optVDConcentration.enabled = false;
            data_.optVDTCycle.enabled = false;
            data_.optVDEndPoint.enabled = false;
            setTabCaption(kTabViewSaveData, true);
            setTabCaption(kTabQuantification, true);
            amp.UpdateStatusBarDA(1, 7);
            amp.UpdateStatusBarDA(3, 1);
            if (hasPCR) amp.SetReportEnabled(true);
        }
        links_.library->ManageVPRDControlsAccess();
        data_.Changed.Raise();
    });
}

void modOPDUtils::SetSelFluorControls(std::int16_t dataType) {
    TrappedVoid("SetSelFluorControls", [&] {
        const std::string name = GetDAFluorName();
        if (dataType == kRunTypePCR || dataType == kRunTypeBoth) links_.amp->SetSelectedFluor(name);
        if (dataType == kRunTypeMelt || dataType == kRunTypeBoth) links_.melt->SetSelectedFluor(name);
        data_.txtStdCurvSelFluor = name;
        data_.txtEditFluorName.SetText(name);
        data_.lblSelectedFluor = name;
        links_.endPoint->SetSelectedFluorName(name);
        data_.Changed.Raise();
    });
}

void modOPDUtils::SetViewSettingsFluor(std::int16_t dataType) {
    TrappedVoid("SetViewSettingsFluor", [&] {
        links_.settings->SetFluorName(GetDAFluorName(), dataType == kRunTypeMelt || dataType == kRunTypeBoth);
    });
}

void modOPDUtils::RedrawDACharts(std::int16_t& tab) {
    // No trap of its own: a failure reaches the caller's.
    const analysis::PCRDataAnalysisRec& da = analyst_.State().DataAnalysis;
    MeltCurveWindow& melt = *links_.melt;
    const std::int32_t pcr = analyst_.QueryODMasterRecQCDataCount(kHead);
    const std::int32_t meltReadings = analyst_.QueryODMasterRecMCDataCount(kHead);
    if (ProtocolRunning()) {
        if (da.ClosedQCDCSCount == 1) {
            if (selectedTab_ != 0) return;
            const bool endPoint = IsEndPointRun();
            if (!endPoint) ManageDAControls(true);
            LoadDAForRealTimeRun();
            SetSelFluorControls(kRunTypePCR);
            selectedTab_ = tab = endPoint ? kTabEndPoint : kTabQuantification;
            if (!endPoint) ActivateDataAnalysisDisplay(kTabQuantification);
        } else if (da.ClosedMCDCSCount == 1 && selectedTab_ != kTabMeltCurve) {
            if (pcr == 0) LoadDAForRealTimeRun();
            ManageDAControls(true);
            SetSelFluorControls(kRunTypeMelt);
            selectedTab_ = tab = kTabMeltCurve;
            ActivateDataAnalysisDisplay(kTabMeltCurve);
            melt.SelectGraphTab(1);
        }
        return;
    }
    bool drawFallback = false;
    if (pcr > 0 && meltReadings == 0) {
        selectedTab_ = tab = IsEndPointRun() ? kTabEndPoint : kTabQuantification;
        return;
    }
    if (pcr == 0 && meltReadings > 0) {
        selectedTab_ = tab = kTabMeltCurve;
    } else if (pcr >= 1 && meltReadings >= 1) {
        selectedTab_ = tab =
            data_.tabstripData.SelectedIndex() == kTabMeltCurve ? kTabMeltCurve : kTabQuantification;
        drawFallback = true;
    } else {
        return;
    }
    melt.SetRepaintSuspendedMC(true);
    const std::int16_t graph = melt.SelectedGraphTab();
    if (graph == 1) {
        if (melt.IsMeltCurveDataSetDisplayablePostRun(1)) melt.DisplayChartMC();
    } else if (graph == 2) {
        if (melt.IsMeltCurveDataSetDisplayablePostRun(2)) {
            melt.DisplayChartMP();
        } else if (melt.IsMeltCurveDataSetDisplayablePostRun(1)) {
            if (drawFallback) melt.DisplayChartMC();
            melt.SelectGraphTab(1);
        }
    }
    melt.SetRepaintSuspendedMC(false);
}

void modOPDUtils::ReinitSelFluorMCParams() {
    TrappedVoid("ReinitSelFluorMCParams", [&] {
        links_.settings->ResetMeltSettings(links_.melt->PositiveThresholdCaption());
        namespace keep = analysis::unchanged;
        analyst_.SetPCRDataAnalysisRec(keep::kAnalysisMode, keep::kPCRDigitalFilter,
                                       analysis::filter::kWeightedMean, keep::kDyeLayer, keep::kDisplayMode,
                                       keep::kReadingSelect, keep::kDataSelectMethod);
        analyst_.SetMCDigitalFilterGlobal(0);
    });
}

// ---- The Data Analysis window as the analysis reaches it ----

void modOPDUtils::RefreshDataWindow() {
    data_.Changed.Raise();
}

void modOPDUtils::SetEndPointTabCaption(const std::string& caption) {
    data_.tabstripData.SetCaption(kTabEndPoint, caption);
}

bool modOPDUtils::IsQuantificationTabSelected() {
    return data_.tabstripData.SelectedIndex() == kTabQuantification;
}

void modOPDUtils::RedrawDACharts() {
    std::int16_t tab = 0;
    RedrawDACharts(tab);
}

void modOPDUtils::ForceRefreshAllForms() {
    data_.Changed.Raise();
}

}  // namespace dataanalysis
