// What the Data Analysis window's tab switch asks of the program around it: the
// kind of data loaded, the run, the other windows (settings, progress, the two
// analysis charts) and the preparation of each page before it is shown. The
// program binds one implementation; until then nothing can be shown but the
// View/Save Data page.
#pragma once

#include "common/roles.h"
#include "protocol/gradient_box.h"

#include <cstdint>

namespace dataanalysis {

class DataTabServices {
public:
    virtual ~DataTabServices() = default;

    // ---- the data and the run ----
    // 1 regular PCR run, 5 pure dye calibration.
    virtual std::int16_t PlateSetupUse() = 0;
    // Not an end-point run, and the PCR part of the run has readings.
    virtual bool IsPCRDataPresent() = 0;
    virtual std::int32_t ClosedMeltStepCount() = 0;
    virtual bool IsProtocolRunning(std::int16_t head) = 0;
    virtual bool IsStdCurveAvailable() = 0;
    // A data file is being opened for analysis.
    virtual bool DataFileLoading() = 0;

    // ---- around every switch ----
    // The analysis settings window minimised when it is on screen.
    virtual void MinimiseSettingsWindow() = 0;
    virtual void SetAmpRepaintSuspended(bool suspended) = 0;
    virtual void SetMeltRepaintSuspended(bool suspended) = 0;
    // The progress window reset and hidden when it is on screen.
    virtual void CloseProgressWindow() = 0;
    virtual void BringProgressWindowToFront() = 0;
    virtual void RestoreMousePointer() = 0;

    // ---- the pages ----
    // The View/Save Data grid refilled for the data and the chosen view.
    virtual void FillViewSaveData() = 0;
    // The gradient box on the step of the analysed reading; false when it has none.
    virtual bool SelectGBCurrentReading(protocol::GradientBox& box) = 0;
    // During a run (not a pure dye calibration) automatic baseline and threshold with
    // their controls hidden, then automatic axes and a reloaded trace list. True when
    // a threshold is both computable and available.
    virtual bool PrepareQuantificationPage() = 0;
    virtual void ShowThresholdOptions(bool thresholdReady) = 0;
    virtual void RefreshQuantificationPage() = 0;
    virtual void ResetChartAndLvw() = 0;
    // Kind 1 fluorescence, 2 the negative derivative; tab 1 or 2 of the melt graphs.
    virtual bool IsMeltCurveDataSetDisplayable(std::int16_t kind) = 0;
    virtual void SelectMeltGraphTab(std::int16_t tab) = 0;
    // The Select Wells wish handed over and the end-point data brought up to date.
    virtual void PrepareEndPointPage(bool selectWellsShown) = 0;
};

// No program around the window: no data, so every page but View/Save Data is refused.
class NoDataTabServices final : public DataTabServices, public common::NullRole {
public:
    std::int16_t PlateSetupUse() override { return 0; }
    bool IsPCRDataPresent() override { return false; }
    std::int32_t ClosedMeltStepCount() override { return 0; }
    bool IsProtocolRunning(std::int16_t) override { return false; }
    bool IsStdCurveAvailable() override { return false; }
    bool DataFileLoading() override { return false; }
    void MinimiseSettingsWindow() override {}
    void SetAmpRepaintSuspended(bool) override {}
    void SetMeltRepaintSuspended(bool) override {}
    void CloseProgressWindow() override {}
    void BringProgressWindowToFront() override {}
    void RestoreMousePointer() override {}
    void FillViewSaveData() override {}
    bool SelectGBCurrentReading(protocol::GradientBox&) override { return false; }
    bool PrepareQuantificationPage() override { return false; }
    void ShowThresholdOptions(bool) override {}
    void RefreshQuantificationPage() override {}
    void ResetChartAndLvw() override {}
    bool IsMeltCurveDataSetDisplayable(std::int16_t) override { return false; }
    void SelectMeltGraphTab(std::int16_t) override {}
    void PrepareEndPointPage(bool) override {}
};

}  // namespace dataanalysis
