// The protocol side of the Workshop and the Library: their documents, the form
// states that the protocol procedures write into, and the state those procedures
// keep between calls. The windows own the form states when they arrive; until
// then a session stands for them.
#pragma once

#include "platform/tree_model.h"
#include "protocol/gradient_box.h"
#include "protocol/gradient_tables.h"
#include "protocol/pcol_grid.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>

namespace protocol {

// The profile graphs of the Workshop and the Library, drawn elsewhere.
class ProtocolGraphs {
public:
    virtual ~ProtocolGraphs() = default;
    virtual void DisplayProtocolGraphEP(const TODocRec& /*doc*/) {}
    virtual void DisplayProtocolGraphVP(const TODocRec& /*doc*/) {}
    virtual void RefreshProtocolGraphEP(const TODocRec& /*doc*/) {}
    virtual void ChangeSelectedStageEP(std::int16_t /*stage*/) {}
    virtual void ChangeSelectedStageVP(std::int16_t /*stage*/) {}
    // Stage number of a 1-based grid row in the graph's step table; 0 outside it.
    virtual std::int16_t QueryStageNumberEP(const TODocRec& doc, std::int16_t row);
    virtual std::int16_t QueryStageNumberVP(const TODocRec& doc, std::int16_t row);
};

// What the protocol flows need of the windows around them: the Library's lists,
// the save-as dialog, the main window, the Workshop's plate setup and the optical
// data. The defaults stand for windows with nothing to say.
struct SaveAsRequest {
    std::string caption;
    std::string fileName;  // proposed name
    std::string folder;    // folder the dialog opens in
    std::string pattern;   // "*.tmo"
};
struct SaveAsChoice {
    std::string folder;
    std::string fileName;  // empty: the user cancelled
};

class ProtocolWindowServices {
public:
    virtual ~ProtocolWindowServices() = default;
    // Library browser.
    virtual void RefreshProtocolFileList() {}
    // Selects the list entry equal to `name` (any letter case); `name` takes its spelling.
    virtual void SelectProtocolInListbox(std::string& /*name*/, bool /*suppressLoading*/) {}
    // The modal save-as dialog.
    virtual SaveAsChoice ShowSaveAsDialog(const SaveAsRequest& request) { return {request.folder, ""}; }
    // Main window.
    virtual bool IsMainWindowMinimized() { return false; }
    virtual void RestoreMainWindow() {}
    // Shows the Workshop on a tab (1-based), hides the Library and marks the navigation bar.
    virtual void ShowWorkshopTab(std::int16_t /*tab*/) {}
    // The Workshop's plate setup.
    virtual bool IsPSFormChanged() { return false; }
    virtual bool IsPSPlateEmpty() { return true; }
    virtual bool IsPSFluorListEmpty() { return true; }
    virtual bool GetPTSNameDirtyFlag() { return false; }
    virtual bool SavePSToFile(bool /*loadInLibrary*/) { return false; }
    // Optical data of the current run or data file.
    virtual bool QueryODMasterRecDirtyState() { return false; }
    virtual void ClearDAFaultRec() {}
    virtual bool IsAutoSaveToODMChecked() { return false; }
    virtual std::int32_t SaveOPDFile(std::string& /*fileName*/) { return 0; }
    virtual std::int32_t SaveOPDFileAs() { return 1129; }

    // ---- Starting a run ----
    // Main window status bar (panel 3 carries the run status).
    virtual void SetStatusPanelText(int /*panel*/, const std::string& /*text*/) {}
    // Offers to save unsaved analysed data first; non-zero stops the run.
    virtual std::int32_t QueryOPDFileSaveAs() { return 0; }
    // The kind of data the run collects: 1 PCR, 2 melt curve, 3 both.
    virtual void SetDataRunType(std::int16_t /*type*/) {}
    // The plate setup of the run from the Workshop, the Library or a named file;
    // a non-empty message goes to the error bar. Without a plate side there is
    // no plate to run: 1218, no loaded wells.
    virtual std::int32_t LoadPSForRunWorkshop(std::string& /*message*/) { return 1218; }
    virtual std::int32_t LoadPSForRunLibrary(std::string& /*message*/) { return 1218; }
    virtual std::int32_t LoadPSForRunFilename(const std::string& /*path*/, std::string& /*message*/) {
        return 1218;
    }
};

// The Workshop's Run Prep tab: what a run start shows there.
struct RunPrepForm {
    struct Option {
        bool enabled = true;
        bool value = false;
    };
    std::string txtRPPcolFilename;  // the run protocol's display name
    std::string txtRPPSFilename;    // the run plate setup's display name
    std::string txtDataRunNotes;
    bool runNotesEnabled = false;
    Option optPCRQuantification;         // "PCR Quantification Melt Curve"
    Option optRPCalibration;             // "Pure Dye Calibration"
    Option optRPEndPoint{false, false};  // "End Point Analysis "
    std::string lblCalibRunPurpose;
    // Temperature method; the first selected wins at the download.
    Option optRPAlgorithm{true, true};  // "  Algorithm Method"
    Option optRPTempMonBlock;           // "Block Method"
    Option optRPSample;                 // "Sample Probe Method"
    bool chkRPHotStart = false;         // "Hot Start"
    std::string txtRPHotStartTemp = "92.5";
    bool hotStartTempVisible = false;
    std::string txtRPSampleVol = "50";  // microlitres, 15..100
    // Well-factor source: (0) persistent, (1) from the experimental plate.
    Option optRPWellFactors[2];
    struct MenuItem {
        bool checked = false;
        bool enabled = true;
        bool visible = true;
    };
    MenuItem mnuRPExternal{false, true, false};  // "Collect well factors from &well factor plate"
    MenuItem mnuRPPersistent;                    // "Use &persistent well factors"
    MenuItem mnuRPDynamic;                       // "Collect well factors from &experimental plate"
    std::string lblSelectedWellFactor;
    std::string lblBeginRun;  // progress of Begin Run
    bool beginRunEnabled = false;
};

// The Workshop's Edit Protocol tab.
struct ProtocolEditForm {
    ProtocolGridForm vaSpreadEdit{kWorkshopGrid};
    platform::TreeModel tvwDataCollection;
    GradientBox gbGradientBox;
    std::string txtEditTOPcolName;  // protocol file name
    std::string txtEditTOOwnerID;
    std::string txtEditCitations;
    std::string txtEditPcolDesc;
    std::string fplngDataCollectFreq = "1";  // collection frequency written into the rows
    std::string picAddStageTag = "3";        // stage size for AddStage: "1", "2" or "3"
    bool tmoDirty = false;                   // unsaved changes (IsEPFormChanged)
    bool tmoNameDirty = false;               // the name box was edited since the last open or save
};

// The Library's View Protocol panel.
struct ProtocolViewForm {
    ProtocolGridForm vaSpreadView{kLibraryGrid};
    GradientBox gbViewProtocol;
    std::string pcolListPath;  // folder of the protocol file list (fillstbxPcolFiles)
    std::string pcolDirPath;   // folder list (dirlstbxPcolDir)
    std::string txtViewTOPcolName;
    std::string txtViewPSTOPFileName;
    std::string txtViewCitPcol;
    std::string txtViewTOOwnerID;
    std::string txtViewCitations;
    std::string txtViewPcolDescription;
};

// Rows of the selected cycle of a grid (0, 0: none).
struct CycleSelection {
    std::int16_t first = 0;
    std::int16_t last = 0;
};

struct ProtocolSession {
    TODocRec ep;       // the Workshop protocol
    TODocRec vp;       // the Library protocol
    TODocRec runFile;  // a run started from a named protocol file
    ProtocolEditForm workshop;
    ProtocolViewForm library;
    RunPrepForm runPrep;
    std::string currentUserName;  // the user chosen at log-on

    // Gradient calibration used for gradient steps (nullptr: the program's).
    GradientTableSet* gradients = nullptr;
    GradientTableSet& Gradients() { return gradients ? *gradients : GradientTables(); }
    // Profile graphs (nullptr: nothing is drawn).
    ProtocolGraphs* graphs = nullptr;
    ProtocolGraphs& Graphs();
    // The windows around the flows (nullptr: the defaults).
    ProtocolWindowServices* services = nullptr;
    ProtocolWindowServices& Services();

    // Validation state.
    bool epValidated = false;
    bool vpValidated = false;
    CycleSelection librarySelection;
    CycleSelection workshopSelection;

    // Data-collection state of the Workshop tree.
    std::int16_t m_intDataCollectionStage = 0;
    std::int16_t m_intDataCollectionStepCount = 0;
    bool m_bRealTimeStepFlag = false;
};

namespace modTOPcolUtils {

// Rebuilds the Workshop document's rows and stage names from its grid.
void UpdateEPTODocRec(ProtocolSession& session);

}  // namespace modTOPcolUtils
}  // namespace protocol
