// The chart-scale dialogs of the amplification chart ("Adjust  PCR Amp Cycle
// Chart") and of the two melt charts ("Adjust  Melt Curve Chart", "Adjust  Melt
// Peak Chart"): the value axis's maximum and minimum from fixed lists, a log
// check box, and the X axis's first and last value from two up-downs.
// frmAdjustChart is one showing; frmDDPCRACAdjustChart and frmDDMCAdjustChart
// keep the scale from one showing to the next, as the program's dialogs did.
#pragma once

#include "charts/chart_window.h"
#include "charts/plot_scale.h"
#include "platform/list_model.h"

#include <cstdint>
#include <string>

namespace charts {

enum class AdjustChartKind { PCRAmpCycle, MeltCurve, MeltPeak };

// An up-down with the locked box beside it that shows its value.
struct SpinState {
    std::int32_t Value = 0;
    std::int32_t Min = 0;
    std::int32_t Max = 0;
    std::int32_t Increment = 5;
    std::string Text;  // the box
};

// The melt lists' log/linear translation of a picked value; every value no list
// carries gives `fallback`.
std::int32_t TranslateLogLinYValue(std::int32_t value, bool log, std::int32_t fallback);

class frmAdjustChart {
public:
    enum class Result { Open, OK, Cancel };

    frmAdjustChart(AdjustChartKind kind, const PlotScaleRec& stored);

    // Fills the controls from the stored record.
    void Form_Load();

    // The user's actions (list items from 0).
    void lstvwMax_ItemClick(int index);
    void lstvwMin_ItemClick(int index);
    void updnBegin_Change(std::int32_t value);
    void updnEnd_Change(std::int32_t value);
    void ckLog_Click(bool ticked);
    void pbOK_Click();
    void pbCancel_Click();

    AdjustChartKind Kind() const { return kind_; }
    Result Closed() const { return result_; }
    // OK with a selection that differs from the stored record.
    bool ChangedOnOK() const { return result_ == Result::OK && changed_; }
    const PlotScaleRec& Selected() const { return selected_; }

    std::string Caption, MaxLabel, MinLabel, XLabel, BeginFrame, EndFrame, LogCaption;
    platform::ListModel lstvwMax, lstvwMin;
    SpinState updnBegin, updnEnd;
    bool ckLogChecked = false;
    bool ckLogEnabled = true;
    bool pbOKEnabled = true;
    bool Visible = false;

private:
    void SetSpinButtons();
    void SetRange();
    void LoadRange();
    void CorrectSelected();
    void ManageOKButton();
    std::int32_t SelectedValue(const platform::ListModel& list) const;
    const char* Name(const char* amplification, const char* melt) const;

    AdjustChartKind kind_;
    PlotScaleRec stored_;
    PlotScaleRec selected_;
    Result result_ = Result::Open;
    bool changed_ = false;
};

// The amplification chart's dialog; its record lives as long as the program.
class frmDDPCRACAdjustChart {
public:
    bool DidUserChangePlotScaleRecord() const { return m_bUserChangedPlotScale; }
    void QueryPlotScaleRecPCRAC(std::int16_t& yAxisLog, double& xBegin, double& xEnd, double& yBegin,
                                double& yEnd) const;
    void ReinitPlotScaleRecAC();
    void SyncPlotScaleRecAC(std::int16_t yAxisLog, double xBegin, double xEnd, double yBegin, double yEnd);
    // Shows one showing modally through the view and takes its result.
    void Show(ChartWindowOutput& output);

    PlotScaleRec m_udtPlotScaleAC;
    bool m_bUserChangedPlotScale = false;
    bool m_bPlotScaleSynced = false;
};

// The melt window's dialog: one stored record per plot type (1 curve, 2 peak).
class frmDDMCAdjustChart {
public:
    void SetPlotType(std::int32_t plotType) { m_PlotType = plotType; }
    bool DidUserChangePlotScaleRecord() const { return m_bUserChangedPlotScale; }
    // The stored record of the plot type; zeros for any other plot type.
    void QueryPlotScaleRecMC(std::int16_t& yAxisLog, double& xBegin, double& xEnd, double& yBegin,
                             double& yEnd) const;
    void ReinitPlotScaleRecMC();
    void Show(ChartWindowOutput& output);

    std::int32_t m_PlotType = 0;
    PlotScaleRec m_PlotScaleRecMC, m_PlotScaleRecMP;
    bool m_bPlotScaleLoaded = false;
    bool m_bUserChangedPlotScale = false;
};

}  // namespace charts
