// What the Library window needs of the layers above it: the analysis coordinator
// that previews a data file and opens it in Data Analysis, and the run state.
#pragma once

#include "common/roles.h"
#include "platform/file_lists.h"

#include <cstdint>
#include <string>

namespace library {

// The View Post-Run Data panel as the preview fills it.
struct PostRunPanel {
    std::string txtVPRDODDescription;
    std::string protocolFileName;    // without folder
    std::string plateSetupFileName;  // without folder
    bool analyzeDataEnabled = true;
    bool calibrationEnabled = true;
    bool chkbxExternalRME = false;  // "Use External  Calibration file" (never shown)
};

inline constexpr std::int32_t kStatusCannotOpen = 1049;
inline constexpr std::int32_t kStatusNotParvexFile = 1158;
inline constexpr std::int32_t kStatusMultipleFluors = 1300;
inline constexpr std::int32_t kStatusCancelled = 1129;

// The error-bar line for a protocol or plate setup whose bytes are no such document:
// kind is "protocol" or "plate setup"; the status is the open's.
std::string DamagedFileText(const std::string& kind, const std::string& name, std::int32_t status);

// True, with the user told on the error bar, when the entry at `index` of `files`
// is a name the program cannot hold: that file is not opened, nor one of the name
// it shows.
bool RefusedName(const platform::FileListModel& files, int index);
// The same for the subfolder at `index` of `folders`, before it is opened.
bool RefusedName(const platform::DirListModel& folders, int index);

// The entry ".." of a folder list, which goes up.
inline constexpr int kParentFolderEntry = -1;
// The folder a folder list's entry opens: the subfolder at `index` of Folders(), or
// the parent for kParentFolderEntry. Empty when the subfolder's name is refused.
std::string OpenedFolder(const platform::DirListModel& folders, int index);

// The analysis coordinator as the Library reaches it.
class PostRunData {
public:
    virtual ~PostRunData() = default;
    // Reads the header of a data file and fills the panel: 0, 1300 when it does
    // not hold exactly one fluor, or the reading failure (the panel stays as it was).
    virtual std::int32_t LoadLibraryVPRD(const std::string& path, PostRunPanel& panel) = 0;
    // The panel's buttons by the previewed data and the run state.
    virtual void ManageVPRDControlsAccess(PostRunPanel& panel) = 0;
    // The file whose header was read last: the one Analyze Data opens (empty: none).
    virtual std::string PreviewedFile() = 0;
};

// Data Analysis as the Library hands it a data file: the analysis coordinator's
// load and the analysis windows' steps around it.
class AnalysisHandOver {
public:
    virtual ~AnalysisHandOver() = default;
    // Both charts stop redrawing (melt chart first) or redraw again.
    virtual void SuspendChartRepaint(bool suspended) = 0;
    // 11 the hourglass, 0 the default pointer, on the analysis windows.
    virtual void SetMousePointer(std::int32_t pointer) = 0;
    // The baseline cycle window and the amplification window's stand-in box hidden.
    virtual void HideBaselineDisplays() = 0;
    // The navigation bar's Data Analysis button.
    virtual void SetDataAnalysisButton(bool enabled) = 0;
    // No user threshold: the override box and the base line record's override.
    virtual void ClearThresholdOverride() = 0;
    // Nothing of the open analysis changes before the new file is read whole and the
    // open analysis's unsaved changes are dealt with. The file read and checked: 0,
    // or its refusal, told to the user in one box naming the file.
    virtual std::int32_t CheckDataFile(const std::string& path) = 0;
    // Then the run state and the save question: 0 when the open analysis may go,
    // 1129 when the user cancels, or the failure (already worded to the user).
    virtual std::int32_t PrepareDataFileOpen(const std::string& path) = 0;
    // The open analysis let go for the file: 0, 1129 when the user cancels, or the
    // failure (already worded to the user).
    virtual std::int32_t LoadDAWithOPDFile(const std::string& path) = 0;
    // The wells' fluor names for "Analyse" or "Calibration".
    virtual void PopulateWellsInfoFluorName(const std::string& purpose) = 0;
    virtual std::int32_t PCRAnalysisMode() = 0;
    // The loaded data hold PCR data sets.
    virtual bool HasPCRData() = 0;
    virtual bool IsEndPointRun() = 0;
    virtual void EndPointManageControlAccess() = 0;
    // The end-point window told that new data were loaded and changed.
    virtual void EndPointNewData() = 0;
    // The threshold method chosen from the analysed wells.
    virtual void SetThresholdMethodFromWells() = 0;
    virtual void ShowThresholdMarker(bool shown) = 0;
    // The curve-fit baselines computed and fetched for the chart.
    virtual void FitBaselineCurves() = 0;
    virtual void ComputeThreshold() = 0;
    // The analysis windows' clean-up before calibration data replace the data.
    virtual void CleanUpForNewData() = 0;
    // The Data Analysis controls for post-run data.
    virtual void ManageDAControls() = 0;
    // The charts redrawn for the new data and Data Analysis shown on the tab they choose.
    virtual void RedrawAndActivate() = 0;
    virtual void ActivateDataAnalysisDisplay(std::int16_t tab) = 0;
    // The progress window, when shown, back to 0 and hidden.
    virtual void HideProgress() = 0;
    // The well selection's working lists back to one empty element each: the
    // baseline cycles (whatever the display mode) and the curve-fit values and
    // records with their counts.
    virtual void ResetSelectionWork() = 0;
};

// No analysis windows: every load fails and nothing is shown.
class NoAnalysisHandOver final : public AnalysisHandOver, public common::NullRole {
public:
    void SuspendChartRepaint(bool) override {}
    void SetMousePointer(std::int32_t) override {}
    void HideBaselineDisplays() override {}
    void SetDataAnalysisButton(bool) override {}
    void ClearThresholdOverride() override {}
    std::int32_t CheckDataFile(const std::string&) override { return 0; }
    std::int32_t PrepareDataFileOpen(const std::string&) override { return 0; }
    std::int32_t LoadDAWithOPDFile(const std::string&) override { return kStatusCannotOpen; }
    void PopulateWellsInfoFluorName(const std::string&) override {}
    std::int32_t PCRAnalysisMode() override { return 0; }
    bool HasPCRData() override { return false; }
    bool IsEndPointRun() override { return false; }
    void EndPointManageControlAccess() override {}
    void EndPointNewData() override {}
    void SetThresholdMethodFromWells() override {}
    void ShowThresholdMarker(bool) override {}
    void FitBaselineCurves() override {}
    void ComputeThreshold() override {}
    void CleanUpForNewData() override {}
    void ManageDAControls() override {}
    void RedrawAndActivate() override {}
    void ActivateDataAnalysisDisplay(std::int16_t) override {}
    void HideProgress() override {}
    void ResetSelectionWork() override {}
};
NoAnalysisHandOver& NoAnalysis();

// The run state the Library's buttons follow.
class InstrumentState {
public:
    virtual ~InstrumentState() = default;
    virtual bool IsProtocolRunning() = 0;
    // The last instrument status has the Remote bit.
    virtual bool IsInRemote() = 0;
};

// The Workshop as the Library's protocol and plate actions reach it.
class LibraryWorkshop {
public:
    virtual ~LibraryWorkshop() = default;
    virtual bool IsEPFormChanged() = 0;
    // True when the caller must stop (the user cancelled).
    virtual bool QueryAndSaveTOPCol(bool custom) = 0;
    virtual void SetTMODirtyFlag(bool dirty) = 0;
    virtual void SetTMONameChangedFlag(bool changed) = 0;
    virtual void SetEditOpMode(std::int16_t mode) = 0;
    // Hides the Library, marks the navigation bar and shows the Workshop on a tab (1-based).
    virtual void ShowWorkshop(std::int16_t tab) = 0;
    // The run's camera preferences and well-factor mode, then Begin Run usable.
    virtual void PrepareRunFromLibrary() = 0;
    // The end-point run's well-factor mode checked, then Begin Run usable.
    virtual void PrepareEndPointRun() = 0;

    // The Workshop's plate setup.
    virtual bool IsPSFormChanged() = 0;
    virtual void SetPTSDirtyFlag(bool dirty) = 0;
    // Saved (through Save As for a new name); with `loadInLibrary` the Library shows it.
    virtual bool SavePSToFile(bool loadInLibrary) = 0;
    // The plain Save of a plate setup that has no file yet.
    virtual void DisableSavePlate() = 0;
};

// No Workshop: nothing changed, nothing to save, nothing shown.
class NoLibraryWorkshop final : public LibraryWorkshop, public common::NullRole {
public:
    bool IsEPFormChanged() override { return false; }
    bool QueryAndSaveTOPCol(bool) override { return false; }
    void SetTMODirtyFlag(bool) override {}
    void SetTMONameChangedFlag(bool) override {}
    void SetEditOpMode(std::int16_t) override {}
    void ShowWorkshop(std::int16_t) override {}
    void PrepareRunFromLibrary() override {}
    void PrepareEndPointRun() override {}
    bool IsPSFormChanged() override { return false; }
    void SetPTSDirtyFlag(bool) override {}
    bool SavePSToFile(bool) override { return false; }
    void DisableSavePlate() override {}
};
NoLibraryWorkshop& NoWorkshop();

}  // namespace library
