// What the amplification window asks of the windows around it. Each role is bound
// in the program's composition root; the "No..." classes are the explicit
// stand-ins for a program (or a test) in which that window does not exist.
#pragma once

#include "charts/chart_pick.h"
#include "common/roles.h"

#include <cstdint>
#include <string>

namespace amplification {

class frmDDPCRACSetMeanWindow;

// Shows the data analysis window dialog modally; the window's view implements it.
class MeanWindowDialogHost {
public:
    virtual ~MeanWindowDialogHost() = default;
    virtual void ShowMeanWindowDialog(frmDDPCRACSetMeanWindow& dialog) = 0;
};

// No view on screen: the dialog closes at once and nothing changes.
class NoMeanWindowDialog final : public MeanWindowDialogHost, public common::NullRole {
public:
    void ShowMeanWindowDialog(frmDDPCRACSetMeanWindow&) override {}
};

// The persistent well-factor dialog, shown modally.
class WellFactorDialog {
public:
    virtual ~WellFactorDialog() = default;
    virtual void ShowPersistentWellFactorsDialog() = 0;
    // True when the user applied the chosen factors to the data.
    virtual bool ApplyPWFToData() = 0;
    virtual void SetPWFApplyStatus(bool applied) = 0;
};

// No dialog on screen: nothing is ever applied.
class NoWellFactorDialog final : public WellFactorDialog, public common::NullRole {
public:
    void ShowPersistentWellFactorsDialog() override {}
    bool ApplyPWFToData() override { return false; }
    void SetPWFApplyStatus(bool) override {}
};

// Row 1 of the analysis-settings grid, whose texts the status bar shows.
class SettingsGridTexts {
public:
    virtual ~SettingsGridTexts() = default;
    virtual std::string SettingsGridText(std::int32_t column) = 0;
};

class NoSettingsGridTexts final : public SettingsGridTexts {
public:
    std::string SettingsGridText(std::int32_t) override { return {}; }
};

}  // namespace amplification

namespace amplification {

// Pixels of the drawn plot and data values both ways, and the data point nearest
// to a pixel. The chart's view implements it; tests use a linear fake.
using charts::ChartPoint;
using charts::NearestPoint;

class ChartCoordinates : public charts::ChartCoordinates {
public:
    virtual NearestPoint NearestPointTo(ChartPoint pixel) const = 0;
};

// No chart on screen yet: nothing lies under any pixel.
class NoChartOnScreen final : public ChartCoordinates {
public:
    ChartPoint DataFromPixel(ChartPoint pixel) const override { return pixel; }
    ChartPoint PixelFromData(ChartPoint value) const override { return value; }
    NearestPoint NearestPointTo(ChartPoint) const override { return {}; }
};

}  // namespace amplification
