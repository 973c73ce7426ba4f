// The two small windows of the automatic threshold and baseline: the choice of
// the threshold approach and the display of a well's baseline cycles.
#pragma once

#include <string>

namespace analysis {

// "Threshold " dialog: "Optimize Threshold Using" one of two approaches.
class frmThresholdSelection {
public:
    static constexpr const char* kCaption = "Threshold ";
    bool optCor = false;     // "Correlation Coefficient Approach"
    bool optInflex = false;  // "Max. Curvature Point Approach"
    bool loaded = true;

    // "Corr" or "Inflex" by the option set; neither keeps the stored text.
    void cmdOK_Click() {
        if (optCor) {
            approach_ = "Corr";
        } else if (optInflex) {
            approach_ = "Inflex";
        }
        loaded = false;
    }
    const std::string& selectedThCalcApp() const { return approach_; }

private:
    std::string approach_;
};

// "Baseline Cycle" window: filled and shown by the amplification window.
class frmBaselineCycleDisplay {
public:
    static constexpr const char* kCaption = "Baseline Cycle";
    std::string lblWellNameInfo;
    std::string lblMinBaselineCycle;
    std::string lblMaxBaselineCycle;
    bool loaded = true;
    bool visible = false;

    void cmdClose_Click() {
        loaded = false;
        visible = false;
    }
};

}  // namespace analysis
