// The axis range dialog of the analysis charts: four axis ends with up/down
// steps, the logarithmic RFU axis, numbers on every tick mark, and a way back
// to the automatically scaled ranges. It hands back a scale; it never touches
// the chart.
#pragma once

#include "analysis/melt_data.h"
#include "common/picture_button.h"
#include "common/text_box.h"
#include "platform/vbcolor.h"

#include <cstdint>
#include <string>

namespace charts {

// An up/down control: its limits and step (0: it does not change its box).
struct UpDownModel {
    double Min = 0.0;
    double Max = 0.0;
    double Increment = 0.0;
};

struct CheckModel {
    bool Value = false;
    bool Enabled = true;
    bool Visible = true;
};

class frmAxesRangeDefinition {
public:
    enum class Box { XMin, XMax, YMin, YMax };

    frmAxesRangeDefinition();

    void InifrmAxesRange(const std::string& frmCaption, double XMinCurr, double XMaxCurr, double XIncrCurr,
                         double YMinCurr, double YMaxCurr, double YIncrCurr, double XMinAutoScaled,
                         double XMaxAutoScaled, std::int32_t XIncrAutoScaled, double YMinAutoScaled,
                         double YMaxAutoScaled, std::int32_t YIncrAutoScaled, std::int16_t chkXTM,
                         std::int16_t chkYTM, std::int16_t iYAxisLog, std::int16_t showLogChk);

    bool DidUserChangePlotScaleRecord() const { return userChanged_; }
    void QueryPlotScaleRecPCRAC(std::int16_t& rbYAxisLog, double& rdbXBegin, double& rdbXEnd,
                                double& rdbYBegin, double& rdbYEnd) const;
    bool DidUserChkNumAllXTickMark() const { return xTickFlag_; }
    bool DidUserChkNumAllYTickMark() const { return yTickFlag_; }
    void OK_Click();
    void SetUserChangePlotScaleRecord(bool changed) { userChanged_ = changed; }
    // Driven without showing: the auto-scaled ranges of the chosen axis type.
    void UpdatePCRChartView(bool checked);

    // Events of the window's controls.
    void m_picOK_Click() { OK_Click(); }
    void m_picCancel_Click() { Cancel_Click(); }
    void m_picRestoreAutoScaledChart_Click() { RestoreAxes_Click(); }
    // The user typed into a box (the view has set its text).
    void Box_Change(Box box);
    // Leaving a box; answers true when the focus must stay.
    bool Box_Validate(Box box);
    void UpDown_UpClick(Box box);
    void UpDown_DownClick(Box box);
    void chkRFUAxisLog_Click(bool ticked);
    void chkMarkAllXTS_Click(bool ticked);
    void chkMarkAllYTS_Click(bool ticked);
    // Closed from the title bar: the flag stays as it is.
    void Form_QueryClose() { Visible = false; }

    common::TextBoxModel& text(Box box);
    UpDownModel& upDown(Box box);

    // Window.
    std::string Caption;
    bool Visible = false;
    bool Loaded = false;
    platform::VbColor BackColor = 0;

    common::TextBoxModel txtXmin, txtXmax, txtYMin, txtYMax;
    UpDownModel udXmin, udXmax, udYMin, udYMax;
    CheckModel chkRFUAxisLog, chkMarkAllXTS, chkMarkAllYTS;
    common::PictureBoxModel picOk, picCancel, picRestoreAxes;
    common::CPictureBox m_picOK, m_picCancel, m_picRestoreAutoScaledChart;
    common::PictureKeyList ilsAxesRangeDef;

    static constexpr double kXLow = -9999, kXHigh = 99999, kYLow = -999999, kYHigh = 9999999;
    static constexpr const char* kRangeMessage =
        "Please enter a numeric value greater than or equal to 1 and less than or equal to 1000000";

private:
    void Form_Load();
    void SetOriginalXRange();
    void SetOriginalYRange();
    void SetRFURange();
    void GetRFURange(double& low, double& high) const;
    void IsRangeAutoScaled();
    // 0 valid, 1 refused with a message, else the number of a reported failure.
    std::int32_t funcValidateEntries();
    std::int32_t ReadPlotScaleRec();
    bool IsPlotScaleRecChanged() const;
    void RestoreAxes_Click();
    void Cancel_Click();
    void WriteBox(Box box, double value);
    void StepBox(Box box, bool up);
    void SetCheck(CheckModel& box, bool value);
    void UpdateOkEnabled();
    bool LogAxis() const { return chkRFUAxisLog.Visible && chkRFUAxisLog.Value; }

    double xMinAuto_ = 0, xMaxAuto_ = 0, yMinAuto_ = 0, yMaxAuto_ = 0;
    std::int32_t xIncrAuto_ = 0, yIncrAuto_ = 0;
    analysis::PlotScaleRec entryScale_;
    analysis::PlotScaleRec newScale_;
    std::int16_t entryXTM_ = 0, entryYTM_ = 0;
    bool xTickFlag_ = false, yTickFlag_ = false;
    bool userChanged_ = false;
    double notedY_ = 0.0;
    bool loading_ = false;
};

}  // namespace charts
