// The Workshop window's state: its four tabs, the document flags of the Workshop
// protocol and plate setup, their Save and run buttons, saving, and the exit
// questions. The protocol and plate editing live in the shared protocol session
// and plate editor; this window hosts them.
#pragma once

#include "common/picture_button.h"
#include "common/roles.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_run_load.h"
#include "platform/tabstrip_model.h"
#include "protocol/pcol_session.h"
#include "workshop/EditPlateTab.h"
#include "workshop/EditProtocolTab.h"

#include <cstdint>
#include <functional>
#include <string>

namespace workshop {

class frmEdit;
class RunPrepTab;

// The main window's side of showing the Workshop from another window's action: the
// Workshop shown, the Library hidden and the navigation bar marking the Workshop.
class WorkshopWindow {
public:
    virtual ~WorkshopWindow() = default;
    virtual void BringWorkshopForward() = 0;
};

// No main window: the Workshop only changes its tab.
class NoWorkshopWindow final : public WorkshopWindow, public common::NullRole {
public:
    void BringWorkshopForward() override {}
};

// What the protocol flows ask of the Workshop window: its plate setup and its tabs.
class WorkshopWindowServices final : public protocol::WorkshopPlateSetup, public protocol::WorkshopTabs {
public:
    WorkshopWindowServices(frmEdit& form, platesetup::PlateEditor& plates) : form_(form), plates_(plates) {}

    bool IsPSFormChanged() override;
    bool IsPSPlateEmpty() override;
    bool IsPSFluorListEmpty() override;
    bool GetPTSNameDirtyFlag() override;
    bool SavePSToFile(bool loadInLibrary) override;
    void ShowWorkshopTab(std::int16_t tab) override;

private:
    frmEdit& form_;
    platesetup::PlateEditor& plates_;
};

class frmEdit {
public:
    enum Tab : int { kTabProtocol = 1, kTabPlate = 2, kTabQuantities = 3, kTabRunPrep = 4 };

    // `session` is shared with the Library; `plates` is the plate editor of both.
    frmEdit(protocol::ProtocolSession& session, platesetup::PlateEditor& plates);
    frmEdit(const frmEdit&) = delete;
    frmEdit& operator=(const frmEdit&) = delete;

    // `images`: the list the picture buttons draw from; it outlives the window.
    void Form_Load(const common::PictureImageList* images);
    void tabstripWorkshop_Click();
    // Normal plate editing with the pointer tool, the new-number box off.
    void ResetPlateEditing();
    // Where the Workshop is brought forward when another window shows one of its tabs.
    common::Role<WorkshopWindow> window;

    // ---- document flags ----
    void SetTMODirtyFlag(bool dirty);
    void SetPTSDirtyFlag(bool dirty);
    void SetTMONameChangedFlag(bool changed);
    // For the plate-setup name box's handlers.
    void SetPTSNameChangedFlag(bool changed) { m_bPTSNameDirty = changed; }
    bool GetTMONameDirtyFlag() const;
    bool GetPTSNameDirtyFlag() const { return m_bPTSNameDirty; }
    bool IsEPFormChanged() const;
    bool IsPSFormChanged() const;
    // 1 the protocol's flags, 2 the plate setup's, 3 both; other values change nothing.
    void InitializeEditBool(std::int16_t part);

    // ---- saving ----
    bool SaveTOPcolToFile();
    bool SavePSToFile(bool loadInLibrary);
    // True when the caller must stop (the user cancelled, or chose to go back).
    bool QueryAndSaveTOPCol(bool custom);
    // Save Protocol: a valid, changed protocol is saved and shown in the Library.
    void EPSave_Click();
    // Save Plate: checks the plate and its owner, then saves and lists it in the Library.
    void EPSSave_Click();
    // The questions about unsaved work when the program ends; false cancels the exit.
    bool QuerySaveOnExit();

    // ---- run buttons ----
    // Enabled only when `enable`, no protocol is running, the instrument is under
    // remote control and neither document has unsaved changes.
    void ManageWorkshopRunButtons(bool enable);
    std::function<bool()> isProtocolRunning;
    std::function<bool()> isInRemote;
    // The run buttons start their runs through the Run Prep tab.
    void AttachRunPrep(RunPrepTab& runPrep);

    // ---- controls ----
    platform::TabStripModel tabstripWorkshop;
    bool fraEditProtocolVisible = true;
    bool fraEditOpticalVisible = false;
    bool fraEditCitationsVisible = false;
    bool fraEditRunPrepVisible = false;
    bool txtNewNumberEnabled = false;
    // The picture boxes of the picture buttons and the buttons over them; Begin Run
    // is the Run Prep tab's.
    common::PictureBoxModel picImport, picCalculateDilutionSeries, picEPSSave, picEPSEPARun, picEPSRun,
        picEPSave, picEPRun, picCopytoClipboard, picPrintSpread;
    common::CPictureBox m_picImport, m_picApplyDilution, m_picSavePlate, m_picEPSRunEndPoint,
        m_picRunWithSelectedProtocol, m_picSaveProtocol, m_picRunWithSelectedPlate, m_picCopyToClipboard,
        m_picPrintSpread;

    protocol::ProtocolSession& Session() { return session_; }
    platesetup::PlateEditor& Plates() { return plates_; }
    WorkshopWindowServices& Services() { return services_; }
    // The Edit Protocol tab's handlers.
    EditProtocolTab& EditProtocol() { return editProtocol_; }
    // The Edit Plate Setup and View Quantities/Identifiers tabs' handlers.
    EditPlateTab& EditPlate() { return editPlate_; }

    // Called after anything the view shows changed.
    std::function<void()> onChanged;
    void Refresh() { changed(); }

private:
    // Each button over its picture box, in the order the load creates them.
    void createPictureButtons(const common::PictureImageList* images);
    void showOnly(int tab);
    void setUpProtocolGrid();
    // The plate tab's boxes, replicate numbers and new-number box as the window loads.
    void setUpPlateBoxes();
    // The quantities sheet, the well array, the units list and the plate grid.
    void setUpPlateControls();
    // Save and run buttons from the flags as they stand (after a flow that set them itself).
    void refreshButtons();
    void changed();

    protocol::ProtocolSession& session_;
    platesetup::PlateEditor& plates_;
    WorkshopWindowServices services_;
    EditProtocolTab editProtocol_;
    EditPlateTab editPlate_;
    bool m_bPTSNameDirty = false;
};

}  // namespace workshop
