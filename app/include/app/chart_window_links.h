// What the chart windows ask of each other and of the analysis coordinator, tied
// together in the program.
#pragma once

#include "amplification/frmDDPCRAmpCycle.h"
#include "charts/trace_style_dialog.h"
#include "dataanalysis/opd_utils.h"
#include "meltcurve/melt_roles.h"

namespace app {

// The coordinator's pending Select Wells list, as the trace style dialog reads it.
class CoordinatorPendingWells final : public charts::PendingWellList {
public:
    explicit CoordinatorPendingWells(dataanalysis::modOPDUtils& coordinator) : coordinator_(coordinator) {}
    std::vector<std::int16_t> PendingWells() override;

private:
    dataanalysis::modOPDUtils& coordinator_;
};

// The amplification window as the melt window's filter command reaches it.
class MeltAmplificationLink final : public meltcurve::MeltAmplificationWindow {
public:
    explicit MeltAmplificationLink(amplification::frmDDPCRAmpCycle& amp) : amp_(amp) {}
    void SetRepaintSuspendedAC(bool suspended) override { amp_.SetRepaintSuspendedAC(suspended); }
    void RefreshBaselineThreshold() override { amp_.ReloadCurveFitAndThreshold(); }

private:
    amplification::frmDDPCRAmpCycle& amp_;
};

}  // namespace app
