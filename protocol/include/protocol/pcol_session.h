// The protocol side of the Workshop and the Library: their documents, the form
// states that the protocol procedures write into, and the state those procedures
// keep between calls.
#pragma once

#include "common/mirrored_name.h"
#include "common/text_box.h"
#include "platform/tree_model.h"
#include "platform/typed_name.h"
#include "protocol/gradient_box.h"
#include "protocol/gradient_tables.h"
#include "protocol/null_roles.h"
#include "protocol/pcol_grid.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>

namespace protocol {

// Stage number of a 1-based grid row in the graph's step table; 0 outside it.
std::int16_t QueryStageNumberEP(const TODocRec& doc, std::int16_t row);
std::int16_t QueryStageNumberVP(const TODocRec& doc, std::int16_t row);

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
    common::TextBoxModel txtRPSampleVol;  // microlitres, a whole number 15..100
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
};

// The Workshop's Edit Protocol tab.
struct ProtocolEditForm {
    ProtocolGridForm vaSpreadEdit{kWorkshopGrid};
    platform::TreeModel tvwDataCollection;
    GradientBox gbGradientBox;
    std::string txtEditTOPcolName;     // protocol file name
    platform::TypedName tmoNameTyped;  // whether the name the user typed is held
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
    // The shown protocol's name, on the protocol banner and on the plate-setup
    // tab's "Selected Protocol:" banner.
    common::MirroredName txtViewTOPcolName{"Protocol.tmo", ""};
    common::MirroredName txtViewPSTOPFileName{"Protocol.tmo", "Protocol.tmo"};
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
    // Profile graphs and the windows around the flows: the null objects until
    // the program binds its own.
    common::Role<ProtocolGraphs> graphs = NullProtocolGraphs();
    ProtocolWindows windows = NullProtocolWindows();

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
