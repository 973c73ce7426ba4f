// The tab switch's view of a program whose data fill every page (a regular PCR run
// with a closed melt step), for tests of the pages inside the Data Analysis window.
#pragma once

#include "dataanalysis/data_tabs.h"

namespace dataanalysis::testing {

class EveryTabShown final : public DataTabServices {
public:
    std::int16_t PlateSetupUse() override { return use; }
    bool IsPCRDataPresent() override { return true; }
    std::int32_t ClosedMeltStepCount() override { return 1; }
    bool IsProtocolRunning(std::int16_t) override { return false; }
    bool IsStdCurveAvailable() override { return true; }
    bool DataFileLoading() override { return false; }
    void MinimiseSettingsWindow() override {}
    void SetAmpRepaintSuspended(bool) override {}
    void SetMeltRepaintSuspended(bool) override {}
    void CloseProgressWindow() override {}
    void BringProgressWindowToFront() override {}
    void RestoreMousePointer() override {}
    void FillViewSaveData() override {}
    bool SelectGBCurrentReading(protocol::GradientBox&) override { return false; }
    bool PrepareQuantificationPage() override { return true; }
    void ShowThresholdOptions(bool) override {}
    void RefreshQuantificationPage() override {}
    void ResetChartAndLvw() override {}
    bool IsMeltCurveDataSetDisplayable(std::int16_t) override { return false; }
    void SelectMeltGraphTab(std::int16_t) override {}
    void PrepareEndPointPage(bool) override {}

    std::int16_t use = 1;
};

}  // namespace dataanalysis::testing
