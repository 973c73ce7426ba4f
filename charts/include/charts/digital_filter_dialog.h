// "Set Digital Filtering": the modal dialog in which the user chooses the
// intracycle digital filter (none, rolling boxcar, weighted mean) and the global
// cycle-to-cycle filter of either the PCR data (the amplification window's
// frmDDPCRACSetDigitalFilters) or the melt data (the melt window's
// frmDDMCSetDigitalFilters). It works on a copy of the analysis state and on OK
// stores only what changed; the caller then asks DidUserChangeFilter...
#pragma once

#include "analysis/analysis_roles.h"
#include "analysis/data_analyst.h"
#include "common/picture_button.h"
#include "platform/event.h"

#include <memory>
#include <string>
#include <vector>

namespace charts {

enum class FilterTarget { PCR, Melt };

// Asked before a changed filter is stored: whether to go ahead. The melt window
// warns that its peak edits will be lost and clears the settings window's
// modified-peak grid when the answer is yes.
class FilterChangeGuard {
public:
    virtual ~FilterChangeGuard() = default;
    virtual bool ConfirmFilterChange() = 0;
};

// A filter change nothing depends on: always go ahead.
class NoFilterChangeGuard final : public FilterChangeGuard {
public:
    bool ConfirmFilterChange() override { return true; }
};

struct FilterOption {
    bool selected = false;
    bool enabled = true;
};

class frmSetDigitalFilters {
public:
    static constexpr const char* kCaption = "Set Digital Filtering";

    frmSetDigitalFilters(FilterTarget target, analysis::DataAnalyst& analyst,
                         analysis::CameraPreferencesSource& preferences, FilterChangeGuard& guard);
    ~frmSetDigitalFilters();
    frmSetDigitalFilters(const frmSetDigitalFilters&) = delete;
    frmSetDigitalFilters& operator=(const frmSetDigitalFilters&) = delete;

    FilterTarget Target() const { return target_; }

    void Form_Load();
    void Form_Unload();
    bool Loaded() const { return loaded_; }

    // The user's choices.
    void rbICRollingBoxcar_Click();
    void rbICWeightedMean_Click();
    void rbICDisable_Click();
    void ckGFEnableGlobalFilter_Click();
    void OKClick();
    void CancelClick();

    bool DidUserChangeFilterPCRAC() const { return m_bFilterChanged; }
    bool DidUserChangeFilterMC() const { return m_bFilterChanged; }

    // ---- controls ----
    FilterOption rbICRollingBoxcar, rbICWeightedMean, rbICDisable;
    bool ckGFEnableGlobalFilter = false;
    bool ckGFEnableGlobalFilterEnabled = true;
    std::string lblICRollingBoxcarWidth = "Width =";
    bool lblICRollingBoxcarWidthVisible = false;
    std::string picIntraCycle = "intracycledisable";
    common::PictureKeyList ilsSetDigitalFilter;
    common::PictureBoxModel picOk, picCancel;
    std::unique_ptr<common::CPictureBox> m_picOK, m_picCancel;

    // ---- window-level state ----
    analysis::PCRDataAnalysisRec m_LoadedPCRDAR;
    analysis::PCRDataAnalysisRec m_EditPCRDAR;
    ::CameraPreferencesRec m_CameraPrefsRec{};
    std::int32_t m_RunState = 0;
    bool m_bFilterChanged = false;

    // Raised when a control changed; Unloaded when OK or Cancel closed the dialog.
    platform::Event<> Changed;
    platform::Event<> Unloaded;

private:
    void InitControls();
    void LabelControls();
    void ManageControlAccess();
    void selectOption(FilterOption& option);
    std::int32_t& editCode();
    std::int16_t& editGlobal();
    std::int32_t loadedCode() const;
    std::int16_t loadedGlobal() const;

    FilterTarget target_;
    analysis::DataAnalyst& analyst_;
    analysis::CameraPreferencesSource& preferences_;
    FilterChangeGuard& guard_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<common::CPictureBox>> retired_;
};

}  // namespace charts
