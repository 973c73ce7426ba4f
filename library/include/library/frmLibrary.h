// The Library window: four tabs (View Protocol, View Plate Setup, View
// Quantities/Identifiers, View Post-Run Data), a drive, folder and file list per
// kind of file, the name banners mirrored from hidden boxes, the post-run data
// preview with its hand-over to Data Analysis, and the start-up set-up that shows
// the user's default files and hands them to the Workshop.
#pragma once

#include "common/mirrored_name.h"
#include "common/roles.h"
#include "library/library_roles.h"
#include "platesetup/plate_file_list.h"
#include "platesetup/sheet_output.h"
#include "platform/file_lists.h"
#include "platform/tabstrip_model.h"
#include "protocol/protocol_roles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace protocol {
struct ProtocolSession;
struct ProtocolViewForm;
}  // namespace protocol
namespace platesetup {
class PlateEditor;
}

namespace library {

// A name shown on a banner (hidden box and its label).
using MirroredName = common::MirroredName;

// The Workshop's Run Prep tab, where the Library's run actions lead.
inline constexpr std::int16_t kWorkshopRunPrep = 4;

// One tab's drive, folder and file lists, chained as the controls were: a new
// drive moves the folder list to that drive's current folder, a new folder moves
// the file list.
struct FileBrowser {
    explicit FileBrowser(const char* pattern);
    platform::DriveListModel drives;
    platform::DirListModel dirs;
    platform::FileListModel files;
};

// A picture button of the window, by its enabled state.
struct LibraryButton {
    bool enabled = true;
};

// The protocol flows reach its protocol lists, the Workshop's plate saves its plate lists.
class frmLibrary final : public protocol::ProtocolFileList, public platesetup::PlateFileList {
    // Without a protocol side (windows of other tabs under test) the protocol banners
    // read a panel of their own; declared first, as the banners refer into it.
    std::unique_ptr<protocol::ProtocolViewForm> ownProtocolView_;

public:
    static constexpr int kTabProtocol = 1;
    static constexpr int kTabPlateSetup = 2;
    static constexpr int kTabQuantities = 3;
    static constexpr int kTabPostRun = 4;

    struct Links {
        protocol::ProtocolSession* protocols = nullptr;
        platesetup::PlateEditor* plates = nullptr;
        PostRunData* postRun = nullptr;
        InstrumentState* instrument = nullptr;
        AnalysisHandOver* analysis = nullptr;
        std::string programFolder;
        std::string currentUserName = "User1";
    };

    explicit frmLibrary(Links links);
    ~frmLibrary() override;
    frmLibrary(const frmLibrary&) = delete;
    // The user logged on; the start folders follow it at the load.
    void SetCurrentUserName(std::string name) { links_.currentUserName = std::move(name); }
    frmLibrary& operator=(const frmLibrary&) = delete;

    // ---- window events ----
    // The start-up set-up: start folders, default files and their previews.
    void Form_Load();
    void tabstripLibrary_Click();
    void drvlstbxPcolDrives_Change() { driveChanged(pcol); }
    void drvlstbxPSDrives_Change() { driveChanged(ps); }
    void drvlstbxVPRD_Change() { driveChanged(vprd); }

    // ---- View Protocol and View Plate Setup ----
    void fillstbxPcolFiles_Click();
    void fillstbxPSFiles_Click();
    // Shows `protocolName` selected in the protocol list (ignoring case) without
    // loading it when `suppressLoad`; the name takes the list's spelling.
    void SelectProtocolInListbox(std::string& protocolName, bool suppressLoad) override;
    // A protocol was saved or deleted: the list reads its folder again.
    void RefreshProtocolFileList() override;
    void RefreshProtocolLists() override { refreshLists(pcol); }
    std::string ProtocolListFolder() override { return pcol.files.Path(); }
    void ReturnProtocolListsTo(const std::string& folder) override { returnLists(pcol, folder); }
    // A plate setup was saved: its lists read their folder again and show it selected.
    void RefreshPlateLists() override { refreshLists(ps); }
    // The plate-setup folder read again (files may have come or gone while the
    // Library was hidden); the shown plate setup stays chosen without a second load.
    void RefreshPlateFileList();
    void SelectPlateInList(const std::string& name) override;
    std::string PlateListFolder() override { return ps.files.Path(); }
    void ReturnPlateListsTo(const std::string& folder) override { returnLists(ps, folder); }
    // A click on the protocol grid selects the cycle of that row in grid and graph.
    void vaSpreadView_Click(int col, int row);
    void gbViewProtocol_StepChanged(std::int16_t index, std::int16_t cycle, std::int16_t step);

    // ---- View Post-Run Data ----
    void fillstbxVPRD_Click();
    void fillstbxVPRD_DblClick();
    void VPRDQuantification_Click();
    void m_picAnalyzeData_Click();
    // Opens the previewed pure-dye calibration file, which replaces the calibration values.
    void cmdVPRDCalibration_Click();
    // New data are loading: the working lists of the well selection start empty.
    void ResetVariables();
    // The data folder read again; the chosen data file stays chosen without being
    // previewed a second time.
    void RefreshDataFileList();
    // "Use External  Calibration file" unticked.
    void ClearExternalRME();
    // The post-run buttons by the previewed data and the run state.
    void ManageVPRDControlsAccess();

    // ---- protocol actions ----
    void m_picEditProtocol_Click();
    void m_picCreateProtocol_Click();
    void m_picPrintProtocol_Click();
    void m_picRunProtocol_Click();
    void VPEditProtocol_Click();
    void VPCreateCustom_Click();
    void VPPrintRpt_Click();
    // 0 when the run was prepared, else the refusal of the run checks.
    std::int32_t InitiateRunFromLibrary();

    // The run code's state of one run-starting button ("m_picRunProtocol",
    // "m_picRunPlate", "m_picVPSRunEndPoint"); other buttons are not the Library's.
    void SetRunButtonEnabled(const std::string& button, bool enabled);

    // ---- plate-setup actions ----
    void m_picEditPlate_Click();
    void m_picCreatePlate_Click();
    void m_picRunPlate_Click();
    void m_picVPSRunEndPoint_Click();
    void m_picCopyToClipboard_Click();
    void m_picPrintSpread_Click();
    void VPSEdit_Click();
    void VPSCreateCustom_Click();
    // 0, or the failure's number when one was trapped (a refused run is no failure).
    std::int32_t InitiateEPRunFromLibrary();
    void CopyToClipBoard();
    void PrintSpread();

    // The Workshop and the printer the actions use (null objects until bound).
    void BindWorkshop(LibraryWorkshop& workshop) { workshop_ = workshop; }
    void BindPrinter(platesetup::SheetOutput& printer) { printer_ = printer; }
    // Hands the previewed data file to Data Analysis: 0, 1129 when the user
    // declines the external-calibration question or cancels the save question,
    // else the load's status. Until the new file is read whole and the save
    // question answered, the open analysis stays as it was, reachable.
    std::int32_t LoadOPD();
    std::int32_t SetFileNameAndLoadOPD(const std::string& fileName);
    static bool PathHasFolder(const std::string& path);
    // Moves the folder list to the path's folder; `fileName` gets the rest. The
    // 1-based position of the last "/" (0: none), or a failure number.
    std::int32_t SplitPathToVPRDDir(const std::string& path, std::string& fileName);

    // ---- controls ----
    platform::TabStripModel tabstripLibrary;
    bool fraViewThermal = true;
    bool fraViewOptical = false;
    bool fraViewQuantitiesIds = false;
    bool fraViewDataFiles = false;

    FileBrowser pcol{"*.tmo"};
    FileBrowser ps{"*.psm"};
    FileBrowser vprd{"*.odm"};

    // The protocol banners are the Library protocol panel's own names, which the
    // protocol procedures write: one copy, whoever shows a protocol in the Library.
    MirroredName& txtViewTOPcolName;
    MirroredName txtViewTOPColPSFileName{"PlateSetup.tmo", ""};
    MirroredName txtViewPSFileName{"Plate Setup.pts", "PlateSetup.pts"};
    MirroredName txtFluorName{"FAM", "FAM"};
    MirroredName& txtViewPSTOPFileName;
    MirroredName txtVPSFluorName{"User-Defined Fluor Name", "User-Defined Fluor Name"};
    MirroredName txtVPRDODFileName{" Data.opd", "Data.opm"};
    MirroredName txtVPRDPcolFilename{" Protocol.tmo", "Protocol.tmo"};
    MirroredName txtVPRDPSFilename{" PlateSetup.pts", "PlateSetup.psm"};

    PostRunPanel postRun;
    bool gbViewProtocolVisible = true;
    bool flxgrdDyePlateViewVisible = true;

    LibraryButton m_picEditProtocol, m_picCreateProtocol, m_picRunProtocol, m_picPrintProtocol;
    LibraryButton m_picEditPlate, m_picCreatePlate, m_picRunPlate, m_picVPSRunEndPoint;
    LibraryButton m_picCopyToClipboard, m_picPrintSpread;

    // ---- window state ----
    bool g_bCleanAllVariables = false;
    bool g_bCalledFromCalibration = false;
    bool g_bNewDataLoading = false;
    bool g_bSkipVPRDClick = false;
    bool m_bSkipFileListClick = false;
    bool m_bSkipVPRDDblClick = false;
    std::string m_strLastPSFileName, m_strLastPSFolder;
    std::string m_strLastODFileName, m_strLastODFolder;
    // The file list that has the focus ("fillstbxVPRD"), empty for none.
    std::string focus;

    // Mirrors the plate view's texts that the plate procedures write.
    void SyncPlateNames();

    // Called after the window's state changed (the view redraws).
    std::function<void()> onChanged;

private:
    void changed() {
        if (onChanged) onChanged();
    }
    void wire(FileBrowser& browser);
    void refreshLists(FileBrowser& browser);
    // Reads the list's folder again and chooses the chosen entry again, with `skip`
    // set so that its click loads nothing.
    void rereadKeepingChoice(platform::FileListModel& files, bool& skip);
    void returnLists(FileBrowser& browser, const std::string& folder);
    void driveChanged(FileBrowser& browser);
    void selectFrames(int tab);
    // The first entry equal to `name` (case-sensitive, or ignoring case) that names a
    // file: an entry whose letters the program cannot hold only shows like it.
    static int findEntry(const platform::FileListModel& files, const std::string& name, bool ignoreCase);
    // After a refused entry the list chooses what its panel previews, the file `name`
    // of `folder` (`skip` set so that its click loads nothing again), or nothing.
    static void choosePreviewed(platform::FileListModel& files, const std::string& folder,
                                const std::string& name, bool& skip);
    std::string startFolder(FileBrowser& browser, const std::string& defaultName);
    void loadDefaultProtocol();
    void loadDefaultPlateSetup();
    void loadDefaultDataFile();
    void plateSetupFallBack();
    // A protocol preview succeeded: the banners follow it, its actions work again.
    void protocolShown();
    // After a protocol that could not be opened: the last good one, else an empty tab.
    void reopenProtocol(const std::string& path, const std::string& name);
    // No protocol runs and the instrument is under remote control.
    bool canRun() const;
    // A plate setup was shown: Edit Plate, and the runs when the instrument can run.
    void plateSetupShown();
    AnalysisHandOver& analysis() { return links_.analysis ? *links_.analysis : NoAnalysis(); }
    // LoadOPD; `refused` is set when the file was refused (its one box shown).
    std::int32_t loadOPD(bool& refused);

    Links links_;
    common::Role<LibraryWorkshop> workshop_;
    common::Role<platesetup::SheetOutput> printer_;
    // A template that fails too does not fall back again.
    bool inPlateFallBack_ = false;
    // The sample data file refused too: the data list's fall-back goes one level deep.
    bool inDataFallBack_ = false;
    int stepConnection_ = 0;
};

}  // namespace library
