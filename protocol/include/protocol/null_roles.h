// The null object of every protocol role: what the flows see where no window
// fills the role (a test, a window not built): nothing listed or drawn, the
// dialog cancelled, nothing changed or unsaved, no plate to run.
#pragma once

#include "protocol/protocol_roles.h"

namespace protocol {

class NoProtocolGraphs final : public ProtocolGraphs, public common::NullRole {
public:
    void DisplayProtocolGraphEP(const TODocRec&) override {}
    void DisplayProtocolGraphVP(const TODocRec&) override {}
    void RefreshProtocolGraphEP(const TODocRec&) override {}
    void ChangeSelectedStageEP(std::int16_t) override {}
    void ChangeSelectedStageVP(std::int16_t) override {}
    void DisplayProtocolGraphRP(const TODocRec&) override {}
};

class NoProtocolFileList final : public ProtocolFileList, public common::NullRole {
public:
    void RefreshProtocolFileList() override {}
    void RefreshProtocolLists() override {}
    std::string ProtocolListFolder() override { return {}; }
    void ReturnProtocolListsTo(const std::string&) override {}
    void SelectProtocolInListbox(std::string&, bool) override {}
};

// The user cancels.
class NoSaveAsDialog final : public SaveAsDialog, public common::NullRole {
public:
    SaveAsChoice ShowSaveAsDialog(const SaveAsRequest& request) override { return {request.folder, ""}; }
};

class NoMainWindow final : public MainWindowControl, public common::NullRole {
public:
    bool IsMainWindowMinimized() override { return false; }
    void RestoreMainWindow() override {}
    void SetStatusPanelText(int, const std::string&) override {}
};

class NoWorkshopTabs final : public WorkshopTabs, public common::NullRole {
public:
    void ShowWorkshopTab(std::int16_t) override {}
};

// An empty, unchanged plate that is never saved.
class NoWorkshopPlateSetup final : public WorkshopPlateSetup, public common::NullRole {
public:
    bool IsPSFormChanged() override { return false; }
    bool IsPSPlateEmpty() override { return true; }
    bool IsPSFluorListEmpty() override { return true; }
    bool GetPTSNameDirtyFlag() override { return false; }
    bool SavePSToFile(bool) override { return false; }
};

// No unsaved data; a save as is cancelled (1129).
class NoOpticalDataSaving final : public OpticalDataSaving, public common::NullRole {
public:
    bool QueryODMasterRecDirtyState() override { return false; }
    void ClearDAFaultRec() override {}
    std::int32_t SaveOPDFile(std::string&) override { return 0; }
    std::int32_t SaveOPDFileAs() override { return 1129; }
    std::int32_t QueryOPDFileSaveAs() override { return 0; }
};

class NoAutoSaveOption final : public AutoSaveOption, public common::NullRole {
public:
    bool IsAutoSaveToODMChecked() override { return false; }
};

class NoDataRunKind final : public DataRunKind, public common::NullRole {
public:
    void SetDataRunType(std::int16_t) override {}
};

// No plate to run: 1218, no loaded wells.
class NoRunPlateSource final : public RunPlateSource, public common::NullRole {
public:
    std::int32_t LoadPSForRunWorkshop(std::string&) override { return 1218; }
    std::int32_t LoadPSForRunLibrary(std::string&) override { return 1218; }
    std::int32_t LoadPSForRunFilename(const std::string&, std::string&) override { return 1218; }
};

// Shared, stateless null objects for sessions that are not bound to windows.
ProtocolGraphs& NullProtocolGraphs();
ProtocolWindows NullProtocolWindows();

}  // namespace protocol
