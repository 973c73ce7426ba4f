/*
 * Keeps the state behind a diagnostics form: handlers take one user action each, change the log or
 * the form's fields, and call changed() where a listener has to redraw. Typed text waits in text_
 * until Add puts it into log_, which writes its lines out on Save or unload. The other handlers
 * present the process-wide diagnostics flags as a menu; InitDADiagnosticsRec gives that record its
 * starting values, and the menu reads and toggles the same record.
 */
#include "common/frmDiagnosticsMngr.h"

#include "common/failure.h"
#include "platform/files.h"
#include "platform/ui_service.h"

namespace common {

DADiagnosticsRec& DADiagnostics() {
    static DADiagnosticsRec record;
    return record;
}

// Works once per process: a later call returns at once, so flags toggled from the menu in the
// meantime keep their values. Flags not set here take the defaults of DADiagnosticsRec.
void InitDADiagnosticsRec() {
    static bool done = false;
    if (done) return;
    done = true;
    DADiagnosticsRec& r = DADiagnostics();
    r = DADiagnosticsRec{};
    r.BiasOpt = true;
    r.CameraSettings = true;
    r.FilterWheelDiags = true;
    r.FluorophorFilterRecDiags = true;
    r.OPDFileSave = true;
    r.Saturation = true;
    r.WellFactorData = true;
    r.WellFactor = true;
}

frmDiagnosticsMngr::frmDiagnosticsMngr(DiagnosticsLog::Options options) : log_(std::move(options)) {
    using R = DADiagnosticsRec;
    // A row with a flag pointer is a toggle; a row with nullptr is the separator or a command. The
    // handlers below find rows by these exact names, and a click arrives as a position in this
    // list, so a renamed or moved row affects them.
    daMenu_ = {
        {"mnuDiagsDAAcquireDataEnable", "&Acquire Data Enable", &R::AcquireData},
        {"mnuDiagsDABiasOptEnable", "&Bias Opt Enable", &R::BiasOpt},
        {"mnuDiagsDAOPDFileSaveEnable", "&OPD File Save Enable", &R::OPDFileSave},
        {"mnuDiagsDAPCRAmpCycleDataEnable", "PCR A&mp Cycle Data Enable", &R::PCRAmpCycleData},
        {"mnuDiagsDAPCRDataAnalysisRecEnable", "PCR Data A&nalysis Rec Enable", &R::PCRDataAnalysisRec},
        {"mnuDiagsDAPCRDataCandidateSetEnable", "PCR Data &Candidate Set Enable", &R::PCRDataCandidateSet},
        {"mnuDiagsDATraceEnable", "Trac&e Enable", &R::Trace},
        {"mnuDiagsDAWellFactorEnable", "We&ll Factor Enable", &R::WellFactor},
        {"mnuDiagsDAWellFactorDataEnable", "Well Factor &Data Enable", &R::WellFactorData},
        {"mnuDiagsDATransferDataEnable", "&Transfer Data Enable", &R::TransferData},
        {"mnuDiagsDASeparator", "-", nullptr},
        {"mnuDiagsDAShowDARDCSDiags", "Show DA&R/DCS Diags", nullptr},
        {"mnuDiagsDAShowFilterWheelDiags", "Show Filter &Wheel Diags", nullptr},
        {"mnuDiagsDAShowFluorophorFilterRecDiags", "Show &Fluorphor Filter Rec Diags", nullptr},
    };
}

void frmDiagnosticsMngr::changed() {
    if (onChanged) onChanged();
}

// The backup folder is made before AutoBackup runs. The buttons are disabled last, so the form
// opens with them off whatever the header and backup steps did to them.
void frmDiagnosticsMngr::Form_Load() {
    Silently([&] {
        if (!platform::files::IsDirectory(log_.backupFolder())) {
            platform::files::CreateDirectories(log_.backupFolder());
        }
    });
    Silently([&] { log_.AddHeader(); });
    Silently([&] { log_.AutoBackup(); });
    log_.setClearEnabled(false);
    addEnabled_ = false;
    log_.setSaveEnabled(false);
    changed();
}

void frmDiagnosticsMngr::txtDiagsDisplay_Change(const std::string& text) {
    text_ = text;
    addEnabled_ = true;
    changed();
}

void frmDiagnosticsMngr::pbDiagsDisplayAdd_Click() {
    Silently([&] {
        // The steps after this one depend on it: if the insertion throws, the rest of the lambda
        // is skipped and the typed text is still there.
        log_.insertLine(log_.selected(), text_);
        text_.clear();
        addEnabled_ = false;
        log_.setClearEnabled(true);
        log_.setSaveEnabled(true);
    });
    changed();
}

void frmDiagnosticsMngr::pbDiagsDisplayClear_Click() {
    Silently([&] {
        if (log_.saveEnabled()) {
            int answer = platform::Ui().MsgBox("Save list box contents first?",
                                               platform::mb::YesNoCancel | platform::mb::Question);
            // This return leaves the lambda before ClearListBox, so Cancel keeps the list as it
            // is.
            if (answer == platform::mb::IdCancel) return;
            if (answer == platform::mb::IdYes) log_.WriteListBoxContents();
        }
        log_.ClearListBox();
    });
}

void frmDiagnosticsMngr::pbDiagsDisplaySave_Click() {
    Silently([&] {
        log_.WriteListBoxContents();
        log_.ClearListBox();
        log_.setSaveEnabled(false);
    });
}

void frmDiagnosticsMngr::pbDiagsDisplayClose_Click() {
    visible_ = false;
    changed();
}

// Closing from the control menu hides the form and cancels the unload, so the log stays in memory.
// Other unloads leave cancel as it came in.
void frmDiagnosticsMngr::Form_QueryUnload(bool& cancel, bool fromControlMenu) {
    if (fromControlMenu) {
        visible_ = false;
        cancel = true;
        changed();
    }
}

void frmDiagnosticsMngr::Form_Unload() {
    Silently([&] { log_.WriteListBoxContents(); });
}

// Brings the menu in line with the record, which other code can change through DADiagnostics().
// The seven toggles named below end up disabled, and mnuDiagsDAItem_Click ignores disabled items,
// so their check marks then only report.
void frmDiagnosticsMngr::mnuDiagsDA_Click() {
    const DADiagnosticsRec& flags = DADiagnostics();
    for (MenuItem& item : daMenu_) {
        if (item.flag != nullptr) item.checked = flags.*(item.flag);
    }
    auto setEnabled = [&](const char* name, bool enabled) {
        for (MenuItem& item : daMenu_) {
            if (item.name == name) item.enabled = enabled;
        }
    };
    for (const char* name :
         {"mnuDiagsDAAcquireDataEnable", "mnuDiagsDAPCRAmpCycleDataEnable",
          "mnuDiagsDAPCRDataAnalysisRecEnable", "mnuDiagsDAPCRDataCandidateSetEnable",
          "mnuDiagsDATraceEnable", "mnuDiagsDAWellFactorDataEnable", "mnuDiagsDATransferDataEnable"}) {
        setEnabled(name, false);
    }
    setEnabled("mnuDiagsDAShowDARDCSDiags", flags.PCRDataAnalysisRec || flags.PCRDataCandidateSet);
    changed();
}

// Index 1, the Bias Opt row, starts as true after InitDADiagnosticsRec; a click makes flag and
// check mark false. Index 10, the separator, matches no branch and merely reaches changed(). A
// command whose callback is unset does the same.
void frmDiagnosticsMngr::mnuDiagsDAItem_Click(std::size_t index) {
    if (index >= daMenu_.size()) return;
    MenuItem& item = daMenu_[index];
    if (!item.enabled) return;
    if (item.flag != nullptr) {
        bool& flag = DADiagnostics().*(item.flag);
        flag = !flag;
        item.checked = flag;
    } else if (item.name == "mnuDiagsDAShowDARDCSDiags" && DisplayPCRDARDCSDiags) {
        DisplayPCRDARDCSDiags();
    } else if (item.name == "mnuDiagsDAShowFilterWheelDiags" && DisplayFilterWheelDiags) {
        DisplayFilterWheelDiags();
    } else if (item.name == "mnuDiagsDAShowFluorophorFilterRecDiags" && DisplayFluorophorFilterRecDiags) {
        DisplayFluorophorFilterRecDiags();
    }
    changed();
}

}  // namespace common
