// What the protocol flows need of the windows around them, one role each: the
// Library's protocol list, the save-as dialog, the main window, the Workshop's
// tabs and plate setup, the optical data and the plate side of a run start, and
// the profile graphs. protocol/null_roles.h has the null object of each.
#pragma once

#include "common/roles.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>

namespace protocol {

// The profile graphs of the Workshop (EP), the Library (VP) and Run Prep (RP).
class ProtocolGraphs {
public:
    virtual ~ProtocolGraphs() = default;
    virtual void DisplayProtocolGraphEP(const TODocRec& doc) = 0;
    virtual void DisplayProtocolGraphVP(const TODocRec& doc) = 0;
    virtual void RefreshProtocolGraphEP(const TODocRec& doc) = 0;
    virtual void ChangeSelectedStageEP(std::int16_t stage) = 0;
    virtual void ChangeSelectedStageVP(std::int16_t stage) = 0;
    // The run's protocol on the Workshop's Run Prep tab.
    virtual void DisplayProtocolGraphRP(const TODocRec& doc) = 0;
};

// The Library's protocol folder and file lists.
class ProtocolFileList {
public:
    virtual ~ProtocolFileList() = default;
    virtual void RefreshProtocolFileList() = 0;
    // The folder list and the file list read their folder again.
    virtual void RefreshProtocolLists() = 0;
    // The folder the file list shows, and both lists moved back to one.
    virtual std::string ProtocolListFolder() = 0;
    virtual void ReturnProtocolListsTo(const std::string& folder) = 0;
    // Selects the list entry equal to `name` (any letter case); `name` takes its spelling.
    virtual void SelectProtocolInListbox(std::string& name, bool suppressLoading) = 0;
};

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

// The modal save-as dialog.
class SaveAsDialog {
public:
    virtual ~SaveAsDialog() = default;
    virtual SaveAsChoice ShowSaveAsDialog(const SaveAsRequest& request) = 0;
};

// The main window.
class MainWindowControl {
public:
    virtual ~MainWindowControl() = default;
    virtual bool IsMainWindowMinimized() = 0;
    virtual void RestoreMainWindow() = 0;
    // Status bar panels (panel 3 carries the run status).
    virtual void SetStatusPanelText(int panel, const std::string& text) = 0;
};

// The Workshop's tabs.
class WorkshopTabs {
public:
    virtual ~WorkshopTabs() = default;
    // Shows the Workshop on a tab (1-based), hides the Library and marks the navigation bar.
    virtual void ShowWorkshopTab(std::int16_t tab) = 0;
};

// The Workshop's plate setup.
class WorkshopPlateSetup {
public:
    virtual ~WorkshopPlateSetup() = default;
    virtual bool IsPSFormChanged() = 0;
    virtual bool IsPSPlateEmpty() = 0;
    virtual bool IsPSFluorListEmpty() = 0;
    virtual bool GetPTSNameDirtyFlag() = 0;
    virtual bool SavePSToFile(bool loadInLibrary) = 0;
};

// The optical data of the current run or data file.
class OpticalDataSaving {
public:
    virtual ~OpticalDataSaving() = default;
    virtual bool QueryODMasterRecDirtyState() = 0;
    virtual void ClearDAFaultRec() = 0;
    virtual std::int32_t SaveOPDFile(std::string& fileName) = 0;
    // 1129 when the user cancels.
    virtual std::int32_t SaveOPDFileAs() = 0;
    // Offers to save unsaved analysed data first; non-zero stops a run start.
    virtual std::int32_t QueryOPDFileSaveAs() = 0;
};

// The analysis settings' check box "Auto Save to ODM".
class AutoSaveOption {
public:
    virtual ~AutoSaveOption() = default;
    virtual bool IsAutoSaveToODMChecked() = 0;
};

// The kind of data the run collects: 1 PCR, 2 melt curve, 3 both.
class DataRunKind {
public:
    virtual ~DataRunKind() = default;
    virtual void SetDataRunType(std::int16_t type) = 0;
};

// The plate side of a run start.
class RunPlateSource {
public:
    virtual ~RunPlateSource() = default;
    // The plate setup of the run from the Workshop, the Library or a named file;
    // a non-empty message goes to the error bar.
    virtual std::int32_t LoadPSForRunWorkshop(std::string& message) = 0;
    virtual std::int32_t LoadPSForRunLibrary(std::string& message) = 0;
    virtual std::int32_t LoadPSForRunFilename(const std::string& path, std::string& message) = 0;
};

// The windows around the protocol flows, one role each.
struct ProtocolWindows {
    common::Role<ProtocolFileList> fileList;
    common::Role<SaveAsDialog> saveAs;
    common::Role<MainWindowControl> mainWindow;
    common::Role<WorkshopTabs> workshopTabs;
    common::Role<WorkshopPlateSetup> plateSetup;
    common::Role<OpticalDataSaving> data;
    common::Role<AutoSaveOption> autoSave;
    common::Role<DataRunKind> dataRunKind;
    common::Role<RunPlateSource> runPlate;
};

}  // namespace protocol
