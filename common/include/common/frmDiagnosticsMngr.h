// The "Diagnostics Manager" window's state: the log's list, the one-line text box,
// the four buttons and the Data Analysis diagnostics menu. The Qt view binds to it.
#pragma once

#include "common/diagnostics_log.h"

#include <functional>
#include <string>
#include <vector>

namespace common {

// The data-analysis diagnostics flags (record dumps switched from the menu).
struct DADiagnosticsRec {
    bool AcquireData = false;
    bool BiasOpt = false;
    bool CameraSettings = false;  // "IC:", "CS:", "SC:", "SFW:" and "IS:" lines; no menu item
    bool FilterWheelDiags = false;
    bool FluorophorFilterRecDiags = false;
    bool OPDFileSave = false;
    bool PCRAmpCycleData = false;
    bool PCRDataAnalysisRec = false;
    bool PCRDataCandidateSet = false;
    bool Trace = false;
    bool TransferData = false;
    bool WellFactorData = false;
    bool WellFactor = false;
    bool Saturation = false;  // saturation lines of the exposure calculator; no menu item
};
DADiagnosticsRec& DADiagnostics();
// Sets the defaults once; later calls do nothing.
void InitDADiagnosticsRec();

class frmDiagnosticsMngr {
public:
    static constexpr const char* kCaption = "Diagnostics Manager";

    struct MenuItem {
        std::string name;
        std::string caption;
        bool DADiagnosticsRec::*flag = nullptr;  // null for the separator and the actions
        bool enabled = true;
        bool checked = false;
    };

    explicit frmDiagnosticsMngr(DiagnosticsLog::Options options);

    DiagnosticsLog& log() { return log_; }

    // Creates the backup folder when missing, starts the list with the header,
    // runs the weekly backup, and disables Clear, Add and Save.
    void Form_Load();
    void txtDiagsDisplay_Change(const std::string& text);
    void pbDiagsDisplayAdd_Click();
    void pbDiagsDisplayClear_Click();
    void pbDiagsDisplaySave_Click();
    void pbDiagsDisplayClose_Click();
    // The window's own close control only hides it; anything else lets it unload.
    void Form_QueryUnload(bool& cancel, bool fromControlMenu);
    // Writes the remaining lines to the file.
    void Form_Unload();

    // The "&Data Analysis" submenu opens: states and check marks from the flags.
    void mnuDiagsDA_Click();
    // A flag item inverts its flag; an action item runs its action.
    void mnuDiagsDAItem_Click(std::size_t index);

    const std::string& text() const { return text_; }
    bool addEnabled() const { return addEnabled_; }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    const std::vector<MenuItem>& daMenu() const { return daMenu_; }

    // The record dumps of the run code behind the three action items.
    std::function<void()> DisplayPCRDARDCSDiags;
    std::function<void()> DisplayFilterWheelDiags;
    std::function<void()> DisplayFluorophorFilterRecDiags;

    // Called when the text box or button states change (the list reports through the log).
    std::function<void()> onChanged;

private:
    void changed();

    DiagnosticsLog log_;
    std::string text_;
    bool addEnabled_ = false;
    bool visible_ = false;
    std::vector<MenuItem> daMenu_;
};

}  // namespace common
