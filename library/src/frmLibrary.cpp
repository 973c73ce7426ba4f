/*
 * Runs the Library window, in which three browsers for protocols, plate setups and post-run data
 * each keep a drive, a folder and a file list in step through callbacks. Clicking a data file
 * previews it through the post-run link, and a double click or a button then hands the previewed
 * file to the analysis. Selecting an entry in code raises the same Click as the user's, so code
 * that only wants to move the selection first sets a one-shot skip flag, which the handler clears.
 * A data file that previews well is remembered as the place to return to when a later one is
 * refused.
 */
#include "library/frmLibrary.h"

#include "analysis/analysis_records.h"
#include "common/failure.h"
#include "platform/ui_service.h"
#include "protocol/pcol_session.h"
#include "protocol/to_buffer_mngr.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace library {

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold. The work is done byte by byte, so a letter encoded in several bytes is not
// folded as one letter.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

constexpr std::int32_t kPointerDefault = 0;
constexpr std::int32_t kPointerHourglass = 11;
// Data Analysis's PCR Quantification tab.
constexpr std::int16_t kDataTabQuantification = 2;

// The drive messages of the file-system numbers; other numbers say nothing.
const char* driveMessage(std::int32_t number) {
    switch (number) {
        case platform::fileerr::DeviceUnavailable:
            return "The device selected is not available.";
        case platform::fileerr::PermissionDenied:
            return "You do not have permission to access this drive.";
        case platform::fileerr::DiskNotReady:
            return "The drive you selected is not ready.";
        default:
            // A null message keeps driveChanged quiet, but it still returns to the program folder.
            return nullptr;
    }
}

}  // namespace

FileBrowser::FileBrowser(const char* pattern) {
    files.SetPattern(pattern);
}

namespace {
// One instance shared by all Library forms, built on the first call and alive until the program
// ends, so a form can keep referring to it without owning it.
platesetup::NoSheetOutput& NoPrinter() {
    static platesetup::NoSheetOutput none;
    return none;
}
}  // namespace

NoLibraryWorkshop& NoWorkshop() {
    static NoLibraryWorkshop none;
    return none;
}

NoAnalysisHandOver& NoAnalysis() {
    static NoAnalysisHandOver none;
    return none;
}

namespace {
// Chooses the session's view when there is a session, otherwise the form's own. The own view must
// already exist in the second case, which the constructor ensures by creating it first.
protocol::ProtocolViewForm& ProtocolView(const frmLibrary::Links& links,
                                         const std::unique_ptr<protocol::ProtocolViewForm>& own) {
    return links.protocols ? links.protocols->library : *own;
}
}  // namespace

// Members are initialised in the order the class declares them, so ownProtocolView_ has to stay
// declared before the two text boxes that are looked up through it. Those look-ups read links,
// which is why it is moved into links_ only afterwards.
frmLibrary::frmLibrary(Links links)
    : ownProtocolView_(links.protocols ? nullptr : std::make_unique<protocol::ProtocolViewForm>()),
      txtViewTOPcolName(ProtocolView(links, ownProtocolView_).txtViewTOPcolName),
      txtViewPSTOPFileName(ProtocolView(links, ownProtocolView_).txtViewPSTOPFileName),
      links_(std::move(links)),
      workshop_(NoWorkshop()),
      printer_(NoPrinter()) {
    // Added in the order of the kTab constants, because the selected index is compared with them;
    // a tab inserted in between would shift the frames shown.
    tabstripLibrary.Add("View Protocol");
    tabstripLibrary.Add("View Plate Setup");
    tabstripLibrary.Add("View Quantities/Identifiers");
    tabstripLibrary.Add("View Post-Run Data");
    // This and the callbacks below capture this, so the form must keep its address for as long as
    // they are set.
    tabstripLibrary.click = [this] { tabstripLibrary_Click(); };
    wire(pcol);
    wire(ps);
    wire(vprd);
    pcol.drives.change = [this] { drvlstbxPcolDrives_Change(); };
    ps.drives.change = [this] { drvlstbxPSDrives_Change(); };
    vprd.drives.change = [this] { drvlstbxVPRD_Change(); };
    // A selection made in code raises Click like the user's: the skip flag swallows it.
    pcol.files.list.click = [this] { fillstbxPcolFiles_Click(); };
    ps.files.list.click = [this] { fillstbxPSFiles_Click(); };
    vprd.files.list.click = [this] { fillstbxVPRD_Click(); };
    vprd.files.list.dblClick = [this] { fillstbxVPRD_DblClick(); };
    if (links_.protocols) {
        protocol::ProtocolViewForm& view = links_.protocols->library;
        view.vaSpreadView.grid.events.click = [this](int col, int row) { vaSpreadView_Click(col, row); };
        stepConnection_ = view.gbViewProtocol.StepChanged.Connect(
            [this](std::int16_t index, std::int16_t cycle, std::int16_t step) {
                gbViewProtocol_StepChanged(index, cycle, step);
            });
    }
}

// The session's view belongs to the session and can live on after this form. Both callbacks hold a
// pointer to the form, so they are taken off here, or a later click or step change would call into
// a destroyed object. The session must therefore still exist at this point.
frmLibrary::~frmLibrary() {
    if (!links_.protocols) return;
    protocol::ProtocolViewForm& view = links_.protocols->library;
    view.vaSpreadView.grid.events.click = nullptr;
    view.gbViewProtocol.StepChanged.Disconnect(stepConnection_);
}

// Makes the folder list lead: a folder change moves the file list with it. The browser is captured
// by reference and so must live as long as its own callback, as the form's members do.
void frmLibrary::wire(FileBrowser& browser) {
    browser.dirs.change = [this, &browser] {
        browser.files.SetPath(browser.dirs.Path());
        // Remembered for the drive, so that driveChanged returns to this folder when the user
        // comes back to the drive.
        browser.drives.SetCurrentFolder(browser.dirs.Path());
        changed();
    };
}

// Opens the current folder of the drive just chosen. On success the folder list's own change moves
// the file list. On an error number the user gets a message if driveMessage has one, and the
// browser goes back to the program folder; DiskNotReady, for instance, reports that the drive is
// not ready and then goes back.
void frmLibrary::driveChanged(FileBrowser& browser) {
    const std::int32_t number = browser.dirs.SetPath(browser.drives.CurrentFolder(browser.drives.Drive()));
    if (number == 0) return;
    if (const char* message = driveMessage(number)) platform::Ui().ErrorBarMessage(message, 1, true);
    // Back to the program folder's drive, whose own change moves the lists there.
    browser.drives.SetCurrentFolder(links_.programFolder);
    browser.files.SetPath(links_.programFolder);
    // The drive's change can lead back into driveChanged. The current folder was set beforehand so
    // that this second pass opens the program folder and not the folder that has just failed.
    browser.drives.SetDrive(browser.files.Path());
}

// At most one flag is true, and a tab number that matches none of the four constants clears them
// all.
void frmLibrary::selectFrames(int tab) {
    fraViewThermal = tab == kTabProtocol;
    fraViewOptical = tab == kTabPlateSetup;
    fraViewQuantitiesIds = tab == kTabQuantities;
    fraViewDataFiles = tab == kTabPostRun;
}

// Follows the choice by name, because rereading can shift the indexes: a file chosen at index 2 is
// found again at 3 when a new file is listed before it. If the file is gone, or nothing was
// chosen, no entry is selected and the skip flag is left alone, so the user's next click still
// counts.
void frmLibrary::rereadKeepingChoice(platform::FileListModel& files, bool& skip) {
    const int current = files.ListIndex();
    // Copied before the refresh, since FileName returns a reference to text held by the list.
    const std::string chosen = current >= 0 ? upper(files.FileName(current)) : std::string();
    files.Refresh();
    const int again = chosen.empty() ? -1 : findEntry(files, chosen, true);
    if (again >= 0) {
        skip = true;
        files.SetListIndex(again);
    }
    changed();
}

void frmLibrary::RefreshDataFileList() {
    rereadKeepingChoice(vprd.files, g_bSkipVPRDClick);
}

// The plate list uses the same skip flag as the protocol list, so a selection made in code in one
// must have had its Click before the other list is touched.
void frmLibrary::RefreshPlateFileList() {
    rereadKeepingChoice(ps.files, m_bSkipFileListClick);
}

void frmLibrary::ClearExternalRME() {
    postRun.chkbxExternalRME = false;
    changed();
}

void frmLibrary::ManageVPRDControlsAccess() {
    if (links_.postRun) links_.postRun->ManageVPRDControlsAccess(postRun);
    changed();
}

void frmLibrary::tabstripLibrary_Click() {
    const int tab = tabstripLibrary.SelectedIndex();
    if (tab == kTabPostRun) {
        // The folder may have changed on disk.
        RefreshDataFileList();
        selectFrames(tab);
        ManageVPRDControlsAccess();
        // Returns without calling changed(), since ManageVPRDControlsAccess has just done so.
        return;
    }
    if (tab == kTabPlateSetup) {
        m_picEditPlate.enabled = true;
        // The run buttons are only ever enabled here, never disabled.
        if (canRun()) {
            m_picRunProtocol.enabled = m_picRunPlate.enabled = m_picVPSRunEndPoint.enabled = true;
        }
    }
    selectFrames(tab);
    changed();
}

// A missing instrument counts as unable to run. With one, it must be idle and in remote.
bool frmLibrary::canRun() const {
    return links_.instrument && !links_.instrument->IsProtocolRunning() && links_.instrument->IsInRemote();
}

// A name that matches none of the three buttons changes no state, yet changed() is still raised.
void frmLibrary::SetRunButtonEnabled(const std::string& button, bool enabled) {
    const std::pair<const char*, LibraryButton*> buttons[] = {
        {"m_picRunProtocol", &m_picRunProtocol},
        {"m_picRunPlate", &m_picRunPlate},
        {"m_picVPSRunEndPoint", &m_picVPSRunEndPoint},
    };
    for (const auto& [name, state] : buttons) {
        if (button == name) state->enabled = enabled;
    }
    changed();
}

// Returns the index of the first entry that matches and whose name is held, or -1. An entry with
// equal text but a name that is not held is passed over, so a later one can still be found. With
// ignoreCase, both sides are folded to upper case before comparing.
int frmLibrary::findEntry(const platform::FileListModel& files, const std::string& name, bool ignoreCase) {
    const std::string wanted = ignoreCase ? upper(name) : name;
    for (int i = 0; i < files.ListCount(); ++i) {
        const std::string& entry = files.FileName(i);
        if ((ignoreCase ? upper(entry) : entry) == wanted && files.NameHeld(i)) return i;
    }
    return -1;
}

// Puts the selection back on the file whose preview is still showing. If the list has moved to
// another folder, or the name is empty or no longer listed, the entry is -1 and the selection is
// cleared.
void frmLibrary::choosePreviewed(platform::FileListModel& files, const std::string& folder,
                                 const std::string& name, bool& skip) {
    const int entry = !name.empty() && files.Path() == folder ? findEntry(files, name, false) : -1;
    // Armed only for a real move to an entry. Selecting the index that is already current might
    // raise no Click, and the flag would then swallow the user's next one; clearing to -1 needs no
    // flag, since the click handler ignores a negative index.
    if (entry >= 0 && entry != files.ListIndex()) skip = true;
    files.SetListIndex(entry);
}

// ---- View Post-Run Data ----

void frmLibrary::fillstbxVPRD_Click() {
    common::TrappedVoid("fillstbxVPRD_Click", [&] {
        // The flag works once. The double-click flag is armed with it, because a double click on
        // an entry selected by code has no fresh preview behind it; the next successful preview
        // disarms it.
        if (g_bSkipVPRDClick) {
            g_bSkipVPRDClick = false;
            m_bSkipVPRDDblClick = true;
            return;
        }
        platform::FileListModel& files = vprd.files;
        // Clearing the selection in code also lands here, with nothing to preview.
        if (files.ListIndex() < 0) return;
        if (RefusedName(files, files.ListIndex())) {
            choosePreviewed(files, m_strLastODFolder, m_strLastODFileName, g_bSkipVPRDClick);
            return;
        }
        const std::string fileName = files.FileName(files.ListIndex());
        const std::string fullPath = files.Path() + "/" + fileName;
        // The buffer check has told the user that the file is open.
        if (protocol::modTOBufferMngr::IsOpen(fullPath, true)) return;
        const std::int32_t status =
            links_.postRun ? links_.postRun->LoadLibraryVPRD(fullPath, postRun) : kStatusCannotOpen;
        if (status == 0) {
            // Updated only after a successful load, so a refused file never replaces the one to
            // fall back to.
            m_strLastODFolder = files.Path();
            m_strLastODFileName = fileName;
            focus = "fillstbxVPRD";
            txtVPRDODFileName.SetText(fileName);
            txtVPRDPcolFilename.SetText(postRun.protocolFileName);
            txtVPRDPSFilename.SetText(postRun.plateSetupFileName);
            m_bSkipVPRDDblClick = false;
            changed();
            return;
        }
        std::string text;
        switch (status) {
            case kStatusCannotOpen:
                text =
                    "There was an error in opening the default data file.  It has either been moved or "
                    "deleted.";
                break;
            case kStatusMultipleFluors:
                text = fileName + " has multiple fluors loaded.  This is not a valid data file.";
                break;
            case kStatusNotParvexFile:
                text =
                    "Unable to open selected data file, " + fileName + ", because it is not a Parvex file.";
                break;
            default:
                text = "Unable to open selected data file, " + fileName;
                break;
        }
        if (inDataFallBack_) {
            // The sample file the fall-back chose is refused too: the list stays in
            // the user's folder with nothing chosen, and the refusal that led here
            // is the one line the user sees.
            files.SetListIndex(-1);
            return;
        }
        // Back to the last file that could be shown, without showing it again.
        if (files.Path() != m_strLastODFolder) {
            files.SetPath(m_strLastODFolder);
            vprd.dirs.SetPath(files.Path());
        }
        const int last = findEntry(files, m_strLastODFileName, false);
        if (last >= 0) {
            g_bSkipVPRDClick = true;
            files.SetListIndex(last);
        } else {
            // The last file is gone: the user's folder and its sample data file.
            vprd.dirs.SetPath(links_.programFolder + "/User1");
            // The change of folder has already moved the file list through the handler set in
            // wire(), so this searches the User1 folder.
            const int sample = findEntry(files, "Sample Linearity File.odm", true);
            if (sample >= 0) {
                // No skip flag is set here, as the sample is meant to be previewed. SetListIndex
                // runs this handler again before it returns, and the flag tells that inner call
                // not to fall back once more; otherwise an unreadable sample would keep selecting
                // itself.
                inDataFallBack_ = true;
                files.SetListIndex(sample);
                inDataFallBack_ = false;
            }
        }
        platform::Ui().ErrorBarMessage(text, 1, true);
    });
    changed();
}

// The Click that comes first has already previewed the file, so only the hand-over to the analysis
// is left to do. During a run the double click does nothing.
void frmLibrary::fillstbxVPRD_DblClick() {
    if (links_.instrument && links_.instrument->IsProtocolRunning()) return;
    if (m_bSkipVPRDDblClick) {
        m_bSkipVPRDDblClick = false;
        return;
    }
    // A refused entry opens nothing, least of all the file previewed before it.
    if (!vprd.files.NameHeld(vprd.files.ListIndex())) return;
    VPRDQuantification_Click();
}

void frmLibrary::m_picAnalyzeData_Click() {
    common::TrappedVoid("m_picAnalyzeData_Click", [&] { VPRDQuantification_Click(); });
}

void frmLibrary::VPRDQuantification_Click() {
    common::TrappedVoid("VPRDQuantification_Click", [&] {
        bool refused = false;
        const std::int32_t status = loadOPD(refused);
        // A refused file has had its box: the one that names it and its fault.
        if (status != 0 && status != kStatusCancelled && !refused)
            platform::Ui().MsgBox("Optical Data File load failed", platform::mb::OKOnly);
    });
}

// For callers that need only the status and not whether the user has already been told.
std::int32_t frmLibrary::LoadOPD() {
    bool refused = false;
    return loadOPD(refused);
}

// Returns 0, kStatusCancelled, or the status of the first step that failed. The early returns
// leave the lambda, not the method, so the clean-up after it runs for each of them. refused is set
// only when CheckDataFile turns the file down, which lets the caller hold back its general
// message.
std::int32_t frmLibrary::loadOPD(bool& refused) {
    AnalysisHandOver& data = analysis();
    const std::int32_t result = common::Trapped("LoadOPD", [&]() -> std::int32_t {
        data.SuspendChartRepaint(true);
        data.SetMousePointer(kPointerHourglass);
        // Asked only when an external calibration is ticked, and before any file is touched, so
        // answering No leaves the open analysis as it was.
        if (postRun.chkbxExternalRME &&
            platform::Ui().MsgBox("Using an external Calibration file will modify this data file.  Continue?",
                                  platform::mb::YesNo) != platform::mb::IdYes) {
            return kStatusCancelled;
        }
        const std::string path = links_.postRun ? links_.postRun->PreviewedFile() : std::string();
        // Nothing previewed is nothing to analyse.
        if (path.empty()) return kStatusCannotOpen;
        // The open analysis stays whole and reachable until the new file has been
        // read and the user has dealt with its unsaved changes.
        std::int32_t status = data.CheckDataFile(path);
        if (status != 0) {
            refused = true;
            return status;
        }
        status = data.PrepareDataFileOpen(path);
        if (status != 0) return status;
        data.HideBaselineDisplays();
        // Stays off until the load has succeeded; a failing load returns before the call that
        // turns it on again.
        data.SetDataAnalysisButton(false);
        data.ClearThresholdOverride();
        status = data.LoadDAWithOPDFile(path);
        if (status != 0) return status;
        data.PopulateWellsInfoFluorName("Analyse");
        const std::int32_t mode = data.PCRAnalysisMode();
        data.SetDataAnalysisButton(true);
        auto activate = [&] {
            data.ManageDAControls();
            data.RedrawAndActivate();
        };
        // Three cases follow: a file without PCR data is only drawn, an end-point run has its
        // end-point data refreshed before drawing, and other runs are drawn according to the
        // analysis mode read above.
        if (!data.HasPCRData()) {
            activate();
        } else if (data.IsEndPointRun()) {
            data.EndPointManageControlAccess();
            data.EndPointNewData();
            activate();
        } else {
            data.EndPointManageControlAccess();
            data.SetThresholdMethodFromWells();
            data.SetMousePointer(kPointerHourglass);
            switch (mode) {
                // Normalized data are shown like raw data: without a threshold.
                case analysis::mode::kRaw:
                case analysis::mode::kBackgroundSubtracted:
                case analysis::mode::kNormalized:
                case analysis::mode::kDeltaNormalized:
                    activate();
                    data.ShowThresholdMarker(false);
                    break;
                case analysis::mode::kBaselineSubtracted:
                case analysis::mode::kBaselineSubtractedCurveFit:
                    data.ShowThresholdMarker(true);
                    // The fit precedes activate(), which redraws, and the threshold is computed
                    // last. Plain baseline subtraction takes the same path without the fit.
                    if (mode == analysis::mode::kBaselineSubtractedCurveFit) data.FitBaselineCurves();
                    activate();
                    data.ComputeThreshold();
                    break;
                default:
                    break;
            }
            data.EndPointNewData();
        }
        return 0;
    });
    // Every way out, a refusal, a failed load or a failure trapped midway: nothing
    // is left loading, the charts draw and the pointer is the default again.
    data.HideProgress();
    g_bNewDataLoading = false;
    data.SuspendChartRepaint(false);
    data.SetMousePointer(kPointerDefault);
    return result;
}

// Unlike loadOPD, this clears the open analysis before the new file is read, so once the user has
// answered Yes the earlier data are gone even if the load then fails.
void frmLibrary::cmdVPRDCalibration_Click() {
    common::TrappedVoid("cmdVPRDCalibration_Click", [&] {
        const std::string question =
            "Opening this calibration file will overwrite your existing calibration values. \r\n It is "
            "advised to make a copy of the RME.ini file before proceeding. \r\nDo you want to continue "
            "opening " +
            txtVPRDODFileName.text + "?";
        if (platform::Ui().MsgBox(question, platform::mb::YesNo) != platform::mb::IdYes) return;
        AnalysisHandOver& data = analysis();
        data.CleanUpForNewData();
        ResetVariables();
        data.HideBaselineDisplays();
        // The analysis reads the flag while the file loads, and only then.
        struct CalibrationLoad {
            // The destructor resets the flag on every way out of the lambda, an exception
            // included, so a failed calibration does not leave later loads marked as one.
            bool& flag;
            explicit CalibrationLoad(bool& f) : flag(f) { flag = true; }
            ~CalibrationLoad() { flag = false; }
        } calibrating(g_bCalledFromCalibration);
        const std::string path = links_.postRun ? links_.postRun->PreviewedFile() : std::string();
        const std::int32_t status = path.empty() ? kStatusCannotOpen : data.LoadDAWithOPDFile(path);
        data.ManageDAControls();
        data.HideProgress();
        g_bNewDataLoading = false;
        if (status == 0) data.ActivateDataAnalysisDisplay(kDataTabQuantification);
    });
    changed();
}

// Raises g_bNewDataLoading but does not lower it; the caller has to do that when its load ends, as
// cmdVPRDCalibration_Click does.
void frmLibrary::ResetVariables() {
    g_bNewDataLoading = true;
    analysis().ResetSelectionWork();
}

bool frmLibrary::PathHasFolder(const std::string& path) {
    return path.find('/') != std::string::npos;
}

std::int32_t frmLibrary::SplitPathToVPRDDir(const std::string& path, std::string& fileName) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) {
        fileName = path;
        return 0;
    }
    if (std::int32_t number = vprd.dirs.SetPath(path.substr(0, cut + 1))) return number;
    fileName = path.substr(cut + 1);
    return static_cast<std::int32_t>(cut + 1);
}

// Previews the file first and analyses it second, because LoadOPD takes its path from the current
// preview, not from an argument. A name without a folder is looked for in the folder the data
// browser is showing.
std::int32_t frmLibrary::SetFileNameAndLoadOPD(const std::string& fileName) {
    std::int32_t status = 0;
    common::TrappedVoid("SetFileNameandLoadToLibrary", [&] {
        std::string name = fileName;
        std::string fullPath = vprd.files.Path() + "/" + fileName;
        if (PathHasFolder(fileName)) {
            fullPath = fileName;
            const std::int32_t split = SplitPathToVPRDDir(fileName, name);
            // A folder that cannot be shown is a failure like any other.
            if (split <= 0) {
                status = split < 0 ? split : platform::fileerr::PathNotFound;
                return;
            }
        }
        status = links_.postRun ? links_.postRun->LoadLibraryVPRD(fullPath, postRun) : kStatusCannotOpen;
        if (status != 0) {
            platform::Ui().ErrorBarMessage("Unable to open selected data file.", 1, true);
            return;
        }
        // A file that loaded but is not listed, for example because it does not fit the pattern,
        // is no failure; it is analysed without a selection.
        const int entry = findEntry(vprd.files, name, false);
        if (entry >= 0) {
            g_bSkipVPRDClick = true;
            vprd.files.SetListIndex(entry);
        }
        focus = "fillstbxVPRD";
        txtVPRDODFileName.SetText(name);
        txtVPRDPcolFilename.SetText(postRun.protocolFileName);
        txtVPRDPSFilename.SetText(postRun.plateSetupFileName);
    });
    if (status != 0) return status;
    return LoadOPD();
}

}  // namespace library
