/*
 * Runs the dialog that edits the digital filter settings of either the PCR or the melt analysis,
 * chosen by target_. Form_Load reads the settings into a loaded copy and an edit copy; the option
 * handlers change the edit copy, and ManageControlAccess then decides what may be used. OKClick
 * compares the two copies, asks the guard, and sends just the changed settings to the analyst.
 * Both OK and Cancel finish in Form_Unload, and the form can be loaded again afterwards.
 */
#include "charts/digital_filter_dialog.h"

#include "common/failure.h"
#include "common/fault_services.h"

namespace charts {

using common::TrappedVoid;

namespace {

constexpr std::int16_t kTrue = -1;

const char* const kImageKeys[] = {
    "ok_normal",        "ok_mouseover",     "ok_mousedown",    "ok_disabled",      "cancel_normal",
    "cancel_mouseover", "cancel_mousedown", "cancel_disabled", "intracycleenable", "intracycledisable"};

}  // namespace

frmSetDigitalFilters::frmSetDigitalFilters(FilterTarget target, analysis::DataAnalyst& analyst,
                                           analysis::CameraPreferencesSource& preferences,
                                           FilterChangeGuard& guard)
    : ilsSetDigitalFilter(std::set<std::string>(std::begin(kImageKeys), std::end(kImageKeys))),
      target_(target),
      analyst_(analyst),
      preferences_(preferences),
      guard_(guard) {}

frmSetDigitalFilters::~frmSetDigitalFilters() = default;

// Returns a reference, so an assignment through it changes the edit copy for the target in use.
// The loaded copy has read-only counterparts below.
std::int32_t& frmSetDigitalFilters::editCode() {
    return target_ == FilterTarget::PCR ? m_EditPCRDAR.PCRDigitalFilter : m_EditPCRDAR.MCDigitalFilter;
}

std::int16_t& frmSetDigitalFilters::editGlobal() {
    return target_ == FilterTarget::PCR ? m_EditPCRDAR.PCRGlobalFilter : m_EditPCRDAR.MCGlobalFilter;
}

std::int32_t frmSetDigitalFilters::loadedCode() const {
    return target_ == FilterTarget::PCR ? m_LoadedPCRDAR.PCRDigitalFilter : m_LoadedPCRDAR.MCDigitalFilter;
}

std::int16_t frmSetDigitalFilters::loadedGlobal() const {
    return target_ == FilterTarget::PCR ? m_LoadedPCRDAR.PCRGlobalFilter : m_LoadedPCRDAR.MCGlobalFilter;
}

void frmSetDigitalFilters::Form_Load() {
    TrappedVoid("Form_Load", [&] {
        // Frees the buttons of the previous use. Their Click handlers have returned by the time
        // the form is loaded again.
        retired_.clear();
        m_picOK = std::make_unique<common::CPictureBox>();
        m_picOK->SetPictureBox(&picOk);
        common::modChartAutoScale::InitPictureBox(*m_picOK, "ok_normal", "ok_mouseover", "ok_mousedown",
                                                  "ok_disabled", &ilsSetDigitalFilter, false, nullptr);
        m_picCancel = std::make_unique<common::CPictureBox>();
        m_picCancel->SetPictureBox(&picCancel);
        common::modChartAutoScale::InitPictureBox(*m_picCancel, "cancel_normal", "cancel_mouseover",
                                                  "cancel_mousedown", "cancel_disabled", &ilsSetDigitalFilter,
                                                  false, nullptr);
        m_picOK->Click.Connect([this] { TrappedVoid("m_picOK_Click", [&] { OKClick(); }); });
        m_picCancel->Click.Connect([this] { TrappedVoid("m_picCancel_Click", [&] { CancelClick(); }); });
        // The loaded copy stays untouched while the dialog is open, as OKClick needs it to tell
        // what changed and to undo a refused edit.
        analyst_.QueryPCRDataAnalysisRec(m_LoadedPCRDAR);
        m_EditPCRDAR = m_LoadedPCRDAR;
        m_RunState = common::RunServices().HeadRunState();
        m_CameraPrefsRec = preferences_.CameraPreferences();
        // Must be set after the buttons exist and before InitControls: ManageControlAccess does
        // nothing while it is false, and uses both button pointers once it is true.
        loaded_ = true;
        InitControls();
        LabelControls();
        ManageControlAccess();
        m_bFilterChanged = false;
    });
    Changed.Raise();
}

void frmSetDigitalFilters::Form_Unload() {
    // OK and Cancel unload from inside their own Click: the buttons are let go of
    // here and freed at the next load.
    retired_.push_back(std::move(m_picOK));
    retired_.push_back(std::move(m_picCancel));
    // The button pointers are now empty, and this flag keeps ManageControlAccess from using them
    // if an option handler runs after the unload.
    loaded_ = false;
    Unloaded.Raise();
}

void frmSetDigitalFilters::selectOption(FilterOption& option) {
    // Sets all three options in one pass, so exactly the chosen one ends up selected.
    for (FilterOption* o : {&rbICRollingBoxcar, &rbICWeightedMean, &rbICDisable}) o->selected = o == &option;
}

void frmSetDigitalFilters::InitControls() {
    TrappedVoid("InitControls", [&] {
        // The click handlers are reused so that the option, the edit copy and the width label
        // agree from the start. A code other than the two filters is shown as disabled.
        switch (loadedCode()) {
            case analysis::filter::kRollingBoxcar:
                rbICRollingBoxcar_Click();
                break;
            case analysis::filter::kWeightedMean:
                rbICWeightedMean_Click();
                break;
            default:
                rbICDisable_Click();
                break;
        }
        // Done after the option handler because rbICDisable_Click clears the global tick, while
        // the dialog has to open with the loaded value.
        ckGFEnableGlobalFilter = loadedGlobal() != 0;
        ckGFEnableGlobalFilter_Click();
    });
}

void frmSetDigitalFilters::LabelControls() {
    TrappedVoid("LabelControls", [&] {
        lblICRollingBoxcarWidth = "Width " + std::to_string(m_CameraPrefsRec.SubsetPopRDBaseLinePref);
    });
}

void frmSetDigitalFilters::rbICRollingBoxcar_Click() {
    TrappedVoid("rbICRollingBoxcar_Click", [&] {
        selectOption(rbICRollingBoxcar);
        editCode() = analysis::filter::kRollingBoxcar;
        lblICRollingBoxcarWidthVisible = true;
        // The tick is taken from the edit copy. After Disable has cleared the global filter there,
        // choosing a filter again does not bring it back.
        ckGFEnableGlobalFilter = editGlobal() != 0;
        ManageControlAccess();
    });
    Changed.Raise();
}

void frmSetDigitalFilters::rbICWeightedMean_Click() {
    TrappedVoid("rbICWeightedMean_Click", [&] {
        selectOption(rbICWeightedMean);
        editCode() = analysis::filter::kWeightedMean;
        lblICRollingBoxcarWidthVisible = false;
        ckGFEnableGlobalFilter = editGlobal() != 0;
        ManageControlAccess();
    });
    Changed.Raise();
}

void frmSetDigitalFilters::rbICDisable_Click() {
    TrappedVoid("rbICDisable_Click", [&] {
        selectOption(rbICDisable);
        editCode() = analysis::filter::kNone;
        lblICRollingBoxcarWidthVisible = false;
        // Switching the intracycle filter off takes the global filter with it. The handler is
        // called so that the edit copy is cleared as well as the tick.
        ckGFEnableGlobalFilter = false;
        ckGFEnableGlobalFilter_Click();
    });
    Changed.Raise();
}

void frmSetDigitalFilters::ckGFEnableGlobalFilter_Click() {
    TrappedVoid("ckGFEnableGlobalFilter_Click", [&] {
        // The record holds the flag as a number, -1 for ticked and 0 for not.
        editGlobal() = ckGFEnableGlobalFilter ? kTrue : 0;
        ManageControlAccess();
    });
    Changed.Raise();
}

void frmSetDigitalFilters::ManageControlAccess() {
    TrappedVoid("ManageControlAccess", [&] {
        if (!loaded_) return;
        // In these two run states everything but Cancel is locked. The state was read in
        // Form_Load, so a run that starts or ends while the dialog is open does not change the
        // access.
        if (m_RunState == 1 || m_RunState == 2) {
            ckGFEnableGlobalFilterEnabled = false;
            picIntraCycle = "intracycledisable";
            for (FilterOption* o : {&rbICRollingBoxcar, &rbICWeightedMean, &rbICDisable}) o->enabled = false;
            m_picOK->SetPictureEnabled(false);
        } else {
            // A boxcar of one point or less filters nothing: the settings are only shown.
            const bool editable = m_CameraPrefsRec.SubsetPopRDBaseLinePref > 1;
            const std::int32_t code = editCode();
            // The global filter can be chosen only along with an intracycle filter, so both a code
            // of 0 and kNone switch it off. The picture follows the same result.
            ckGFEnableGlobalFilterEnabled = editable && code != 0 && code != analysis::filter::kNone;
            picIntraCycle = ckGFEnableGlobalFilterEnabled ? "intracycleenable" : "intracycledisable";
            for (FilterOption* o : {&rbICRollingBoxcar, &rbICWeightedMean, &rbICDisable})
                o->enabled = editable;
            m_picOK->SetPictureEnabled(editable);
        }
        // Cancel is enabled in both branches, so a dialog that is only showing its settings can
        // still be closed.
        m_picCancel->SetPictureEnabled(true);
    });
}

void frmSetDigitalFilters::OKClick() {
    TrappedVoid("OKClick", [&] {
        namespace u = analysis::unchanged;
        const bool codeChanged = editCode() != loadedCode();
        const bool globalChanged = editGlobal() != loadedGlobal();
        if (codeChanged || globalChanged) {
            // One question covers both settings, and none is asked when nothing differs from the
            // loaded copy.
            if (guard_.ConfirmFilterChange()) {
                if (codeChanged) {
                    // The edited code goes in the second place for PCR and the third for melt. The
                    // constants from analysis::unchanged fill the settings this dialog does not
                    // edit.
                    if (target_ == FilterTarget::PCR) {
                        analyst_.SetPCRDataAnalysisRec(u::kAnalysisMode, editCode(), u::kMCDigitalFilter,
                                                       u::kDyeLayer, u::kDisplayMode, u::kReadingSelect,
                                                       u::kDataSelectMethod);
                    } else {
                        analyst_.SetPCRDataAnalysisRec(u::kAnalysisMode, u::kPCRDigitalFilter, editCode(),
                                                       u::kDyeLayer, u::kDisplayMode, u::kReadingSelect,
                                                       u::kDataSelectMethod);
                    }
                    m_bFilterChanged = true;
                }
                if (globalChanged) {
                    if (target_ == FilterTarget::PCR) {
                        analyst_.SetPCRDigitalFilterGlobal(editGlobal());
                    } else {
                        analyst_.SetMCDigitalFilterGlobal(editGlobal());
                    }
                    m_bFilterChanged = true;
                }
            } else {
                // A refusal puts the edit copy back to the loaded values, and the dialog still
                // closes below.
                editCode() = loadedCode();
                editGlobal() = loadedGlobal();
            }
        }
        Form_Unload();
    });
}

void frmSetDigitalFilters::CancelClick() {
    // Nothing has been sent to the analyst before OK, so closing is enough to drop the edits; the
    // next Form_Load reads both copies afresh.
    TrappedVoid("CancelClick", [&] { Form_Unload(); });
}

}  // namespace charts
