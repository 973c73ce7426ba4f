// "Set Data Analysis Window": where in each cycle the readings the analysis uses
// lie (beginning, end, or picked on the plot), the window's width in percent, and
// whether the PCR threshold scan uses it.
#pragma once

#include "analysis/data_analyst.h"
#include "common/text_box.h"
#include "common/timer_model.h"

#include <array>
#include <cstdint>
#include <string>

namespace amplification {

class frmDDPCRAmpCycle;

// Change bits of DidUserChangeMeanWindow.
inline constexpr std::int32_t kMeanWindowScanChanged = 1;
inline constexpr std::int32_t kMeanWindowPositionChanged = 2;
inline constexpr std::int32_t kMeanWindowWidthChanged = 4;

class frmDDPCRACSetMeanWindow {
public:
    static constexpr const char* kCaption = "Set Data Analysis Window";
    enum Option { kBeginningOfCycle = 0, kPickFromPlot = 1, kEndOfCycle = 2 };

    explicit frmDDPCRACSetMeanWindow(frmDDPCRAmpCycle& window);

    void Form_Load();
    // Valid after the dialog has closed, until its next load.
    bool DidUserChangeMeanWindow(std::int32_t& bits) const;

    // The user's actions.
    void Option_Click(Option option);
    // False: the key is dropped (only digits and backspace go through).
    bool txtWindowWidth_KeyPress(char key) const;
    void picUp_MouseDown();
    void picDown_MouseDown();
    void picStep_MouseUp();
    void WindowWidthTmr_Timer();
    void m_picOK_Click();
    void m_picCancel_Click();
    // Closed from the title bar: nothing is stored, the pick mode left as it was.
    void Form_QueryClose() { Visible = false; }

    std::array<bool, 3> rbOption{};  // Beginning of Cycle, Pick Window from Plot, End of Cycle
    bool rbPickFromPlotEnabled = true;
    bool picUserDirectionsVisible = false;
    bool lblSMICPickFromPLot2Visible = false;
    std::string lblSMICPickFromPLot2;
    std::string picSetMICPicture = "selectdata2";
    std::string picSetMICToolTip;
    common::TextBoxModel txtWindowWidth;
    bool ckSMICUseForPCRThresholdScan = false;
    common::TimerModel WindowWidthTmr;
    bool Visible = false;

private:
    void SetChartMICControls();
    void ManageControlAccess();
    void StepWindowWidth(int step);

    frmDDPCRAmpCycle& window_;
    analysis::PCRDataAnalysisRec m_LoadedPCRDAR;
    bool m_bMeanWindowChanged = false;
    std::int32_t m_lSMICElementChange = 0;
    bool m_iThresholdScanAtLoad = false;
    std::int16_t m_iWindowPosition = 0;
    std::int16_t m_iWidthStep = 0;
};

}  // namespace amplification
