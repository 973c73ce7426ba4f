/*
 * Runs the workshop window, where a protocol and a plate setup are edited, saved and handed over
 * to a run. Clicks on the tabs and picture buttons reach handlers here, which pass the work to the
 * protocol session, the plate editor and the run prep tab. The changed flags for both documents,
 * kept in the session and the plate editor, decide which save and run buttons are on. Handlers
 * finish with changed(), which brings dependent controls in line before telling the listener.
 * Form_Load fills the controls, and AttachRunPrep connects the three run buttons.
 */
#include "workshop/frmEdit.h"

#include "common/failure.h"
#include "common/picture_keys.h"
#include "platesetup/plate_grid.h"
#include "platesetup/ps_codes.h"
#include "platform/ui_service.h"
#include "protocol/pcol_validation.h"
#include "protocol/pcol_workshop.h"
#include "workshop/run_prep.h"

namespace workshop {

namespace tu = protocol::modTOPcolUtils;

namespace {

// The units list: "copy number" (1) to "attograms" (12).
constexpr std::int32_t kFirstUnitsCode = 1;
constexpr std::int32_t kLastUnitsCode = 12;

// The picture buttons in the order the load creates them, with the word of their images.
struct PictureButtonRow {
    // Pointers to members, so one table can serve whichever frmEdit walks it: the button is the
    // control that takes clicks, the box is the model it draws on.
    common::CPictureBox frmEdit::*button;
    common::PictureBoxModel frmEdit::*box;
    const char* word;
};
// Walked twice: the constructor ties each button to its box, and createPictureButtons later builds
// the image keys from the word. A row gives a button its pictures only; its click is connected
// separately.
constexpr PictureButtonRow kPictureButtons[] = {
    {&frmEdit::m_picImport, &frmEdit::picImport, "import"},
    {&frmEdit::m_picApplyDilution, &frmEdit::picCalculateDilutionSeries, "applydilution"},
    {&frmEdit::m_picSavePlate, &frmEdit::picEPSSave, "saveplate"},
    {&frmEdit::m_picEPSRunEndPoint, &frmEdit::picEPSEPARun, "endpointrun"},
    {&frmEdit::m_picRunWithSelectedProtocol, &frmEdit::picEPSRun, "runwithselprotocol"},
    {&frmEdit::m_picSaveProtocol, &frmEdit::picEPSave, "saveprotocol"},
    {&frmEdit::m_picRunWithSelectedPlate, &frmEdit::picEPRun, "runwithselplate"},
    {&frmEdit::m_picCopyToClipboard, &frmEdit::picCopytoClipboard, "copytoclip"},
    {&frmEdit::m_picPrintSpread, &frmEdit::picPrintSpread, "printspread"},
};

// Stands in as the window until a real one is set. The static is created on the first call and
// shared by every frmEdit.
NoWorkshopWindow& NoWorkshop() {
    static NoWorkshopWindow none;
    return none;
}

// A name the Save button may save under: not empty and not the bare pattern.
bool IsSaveableName(const std::string& name, const char* pattern) {
    // With the pattern "*.tmo", an empty name and "*.tmo" itself give false, while "Run1.tmo"
    // gives true. Whether the name is a valid file name is not judged here.
    return !name.empty() && name != pattern;
}

}  // namespace

bool WorkshopWindowServices::IsPSFormChanged() {
    return form_.IsPSFormChanged();
}
bool WorkshopWindowServices::IsPSPlateEmpty() {
    return plates_.IsPSPlateEmpty(platesetup::kWorkshopSide);
}
bool WorkshopWindowServices::IsPSFluorListEmpty() {
    return plates_.IsPSFluorListEmpty(platesetup::kWorkshopSide);
}
bool WorkshopWindowServices::GetPTSNameDirtyFlag() {
    return form_.GetPTSNameDirtyFlag();
}
// Goes through the form and not straight to the plate editor, so that a successful save also
// clears the plate's flags and updates the buttons.
bool WorkshopWindowServices::SavePSToFile(bool loadInLibrary) {
    return form_.SavePSToFile(loadInLibrary);
}
void WorkshopWindowServices::ShowWorkshopTab(std::int16_t tab) {
    form_.window->BringWorkshopForward();
    form_.tabstripWorkshop.Select(tab);
}

frmEdit::frmEdit(protocol::ProtocolSession& session, platesetup::PlateEditor& plates)
    : window(NoWorkshop()),
      session_(session),
      plates_(plates),
      services_(*this, plates),
      editProtocol_(session, plates,
                    [this] {
                        // An edit reported by the protocol tab marks the protocol changed, which
                        // also turns the run buttons off until it is saved.
                        SetTMODirtyFlag(true);
                        changed();
                    }),
      editPlate_(*this, plates) {
    // tabstripWorkshop_Click compares the selected index with the kTab constants, so the order of
    // these four calls has to agree with them.
    tabstripWorkshop.Add("Edit Protocol");
    tabstripWorkshop.Add("Edit Plate Setup");
    tabstripWorkshop.Add("View Quantities/Identifiers");
    tabstripWorkshop.Add("Run Prep");
    tabstripWorkshop.click = [this] { tabstripWorkshop_Click(); };
    for (const PictureButtonRow& row : kPictureButtons) {
        common::CPictureBox& button = this->*row.button;
        button.SetPictureBox(&(this->*row.box));
        // Until the window loads there is nothing to draw on: states are kept, not drawn.
        button.SetFormLoadInProcess(true);
    }
    // The three run buttons get no handler here, because theirs belong to the run prep tab, which
    // the constructor is not given.
    m_picImport.Click.Connect([this] { editPlate_.DoImport(); });
    m_picApplyDilution.Click.Connect([this] { editPlate_.m_picApplyDilution_Click(); });
    m_picSavePlate.Click.Connect([this] { EPSSave_Click(); });
    m_picSaveProtocol.Click.Connect([this] { EPSave_Click(); });
    m_picCopyToClipboard.Click.Connect([this] { editPlate_.CopyToClipBoard(); });
    m_picPrintSpread.Click.Connect([this] { editPlate_.PrintSpread(); });
    // The gradient box's settings on this window.
    protocol::GradientBox& gradient = session_.workshop.gbGradientBox;
    gradient.Ambient().toolTip =
        "Use edit boxes to enter desired setpoint for a specific row. Other row setpoints will be adjusted "
        "for the current range.";
    gradient.ReadProperties({{"CaptionFont", protocol::GradientBoxFont{"Tahoma", 9.75f, true}},
                             {"CaptionForeColor", platform::vbcolor::Blue},
                             {"Font", protocol::GradientBoxFont{"MS Sans Serif", 8.25f, true}}});
}

void frmEdit::Form_Load(const common::PictureImageList* images) {
    editProtocol_.SetEditOpMode(EditProtocolTab::kEditMode);
    createPictureButtons(images);
    setUpPlateBoxes();
    editProtocol_.LoadDefaultGradientStep();
    setUpProtocolGrid();
    setUpPlateControls();
    // Both documents start as the current user's own. EPSSave_Click compares the plate's owner
    // with that user and would otherwise force a new file.
    session_.workshop.txtEditTOOwnerID = session_.currentUserName;
    plates_.workshop.txtEditPSOwnerID = plates_.CurrentUserName;
    // Begin Run refuses empty names, so clearing both keeps a run from starting until one has been
    // initiated.
    session_.runPrep.txtRPPcolFilename.clear();
    session_.runPrep.txtRPPSFilename.clear();
    // The strip's selection and the visible frame are separate state, so both are set.
    tabstripWorkshop.Select(kTabProtocol);
    showOnly(kTabProtocol);
    // Comes last, so that anything marked changed while the controls were being filled does not
    // leave a fresh window looking edited.
    InitializeEditBool(3);
}

void frmEdit::createPictureButtons(const common::PictureImageList* images) {
    using common::PictureKey;
    using common::PictureState;
    for (const PictureButtonRow& row : kPictureButtons) {
        common::modChartAutoScale::InitPictureBox(
            this->*row.button, PictureKey(row.word, PictureState::Normal),
            PictureKey(row.word, PictureState::MouseOver), PictureKey(row.word, PictureState::MouseDown),
            PictureKey(row.word, PictureState::Disabled), images, false, nullptr);
    }
}

// The handlers hold runPrep by reference, so it must live as long as these buttons can be clicked.
// The first two start the same regular run; the end-point button starts one that takes its
// protocol from a file in the user folder.
void frmEdit::AttachRunPrep(RunPrepTab& runPrep) {
    m_picRunWithSelectedProtocol.Click.Connect([&runPrep] { runPrep.InitiateRunFromWorkshop(); });
    m_picRunWithSelectedPlate.Click.Connect([&runPrep] { runPrep.InitiateRunFromWorkshop(); });
    m_picEPSRunEndPoint.Click.Connect([&runPrep] { runPrep.InitiateEPRunFromWorkshop(); });
}

void frmEdit::setUpPlateBoxes() {
    platesetup::WorkshopPlateControls& w = plates_.workshop;
    editPlate_.seriesFieldsVisible = false;
    w.txtUserDefinedFluorName.clear();
    w.SetStandardQuantityEnable(false);
    w.txtStandardQuantity.clear();
    w.txtSeriesStartQuantity.clear();
    w.SetSampleIDEnable(false);
    w.txtSampleID.clear();
    w.txtSeriesID.clear();
    // The replicate counters and the "1" shown in the number box start together and must agree.
    plates_.NextStdRepNumber = 1;
    plates_.NextUknRepNumber = 1;
    w.txtNewNumber = "1";
    txtNewNumberEnabled = false;
}

void frmEdit::setUpPlateControls() {
    platesetup::WorkshopPlateControls& w = plates_.workshop;
    namespace ps = platesetup::modPSUtils;
    ps::InitializeQuantIDsSpread(w.vaSpreadPTSQuantitiesIDs);
    ps::LoadQuantIDsPlateHeaders(w.vaSpreadPTSQuantitiesIDs, "Quantity", true);
    ps::InitializeEPSWellInfoArray(plates_.docs);
    // Filling and selecting the units list is the window's own doing, not a user's choice.
    plates_.SetPTSCFlag(2, true);
    w.lstbxStandardUnits.clear();
    for (std::int32_t code = kFirstUnitsCode; code <= kLastUnitsCode; ++code)
        w.lstbxStandardUnits.emplace_back(ps::GetUnitsString(code), code);
    // List positions count from 0 and unit codes from 1, so position 0 is code 1, "copy number",
    // and position 11 is code 12, "attograms".
    w.unitsListIndex = 0;
    // Lowered only once the selection is made; left raised, the user's own choices would pass for
    // the window's doing.
    plates_.SetPTSCFlag(2, false);
    ps::InitializePlateGrid(w.flxgrdSamplePlate);
    w.flxgrdSamplePlate.SetVisible(true);
}

void frmEdit::setUpProtocolGrid() {
    protocol::ProtocolGridForm& form = session_.workshop.vaSpreadEdit;
    platform::SpreadModel& grid = form.grid;
    // Takes the row count from the grid as it stands, so the grid must have its rows before this
    // runs.
    form.m_intEPRowCount = static_cast<std::int16_t>(grid.MaxRows());
    namespace pcol = protocol::pcol;
    const std::pair<int, double> widths[] = {
        {pcol::Cycle, 5},      {pcol::Repeats, 7},     {pcol::Step, 5},     {pcol::Dwell, 6},
        {pcol::PlusTemp, 5},   {pcol::MinusTemp, 5},   {pcol::PlusTime, 5}, {pcol::MinusTime, 5},
        {pcol::HowOften, 5},   {pcol::BeginRepeat, 5}, {pcol::Hold, 5},     {pcol::MeltCurve, 5},
        {pcol::TargetTemp, 7}, {pcol::Gradient, 8},    {pcol::Range, 8},
    };
    for (auto [col, width] : widths) grid.SetColWidth(col, width);
    grid.SetRowHeight(0, 20);
    form.UnlockEditProtocolSpread();
}

// Each flag is its own comparison, so showing one frame hides the other three. A value that is
// none of the four tabs hides them all.
void frmEdit::showOnly(int tab) {
    fraEditProtocolVisible = tab == kTabProtocol;
    fraEditOpticalVisible = tab == kTabPlate;
    fraEditCitationsVisible = tab == kTabQuantities;
    fraEditRunPrepVisible = tab == kTabRunPrep;
}

void frmEdit::tabstripWorkshop_Click() {
    common::TrappedVoid("tabstripWorkshop_Click", [&] {
        platesetup::WorkshopPlateControls& w = plates_.workshop;
        switch (tabstripWorkshop.SelectedIndex()) {
            case kTabProtocol:
                showOnly(kTabProtocol);
                break;
            case kTabPlate:
                showOnly(kTabPlate);
                // Coming to the plate tab drops whatever tool was in use and goes back to the
                // cursor.
                ResetPlateEditing();
                break;
            case kTabQuantities:
                // The sheet needs at least one fluor to list. With a count of 0 the strip is put
                // back on the plate tab and the quantities frame is not shown.
                if (plates_.GetEPSFluorCount() < 1) {
                    platform::Ui().ErrorBarMessage(
                        " No fluors loaded in this plate setup.  Quantities/Identifiers tab not available.",
                        1, true);
                    tabstripWorkshop.Select(kTabPlate);
                    // Leaves only the lambda, so changed() below still runs.
                    return;
                }
                plates_.ReloadEPSQuantitiesSheet();
                // Any other option leaves the name box with the text it had.
                if (w.fluorOption == platesetup::WorkshopPlateControls::kFAM)
                    w.txtEPSQIDsFluorName = "FAM-490";
                else if (w.fluorOption == platesetup::WorkshopPlateControls::kSYBR)
                    w.txtEPSQIDsFluorName = "SYBR-490";
                else if (w.fluorOption == platesetup::WorkshopPlateControls::kOtherFluor)
                    w.txtEPSQIDsFluorName = w.txtUserDefinedFluorName;
                showOnly(kTabQuantities);
                break;
            case kTabRunPrep:
                showOnly(kTabRunPrep);
                break;
            default:
                break;
        }
    });
    changed();
}

void frmEdit::ResetPlateEditing() {
    platesetup::WorkshopPlateControls& w = plates_.workshop;
    // The mode and the tag both describe the current tool, so they are reset as a pair, and the
    // number box goes off with them.
    w.m_intOpticalOpMode = 0;
    w.lstvwSampleSetupTag = "Cursor";
    txtNewNumberEnabled = false;
    changed();
}

// ---- document flags ----

void frmEdit::SetTMODirtyFlag(bool dirty) {
    // The flag is stored before the buttons are set, because ManageWorkshopRunButtons reads it
    // again.
    tu::SetTMODirtyFlag(session_, dirty);
    m_picSaveProtocol.SetPictureEnabled(dirty &&
                                        IsSaveableName(session_.workshop.txtEditTOPcolName, "*.tmo"));
    // Only a request: with the protocol clean but the plate still changed, true is passed here and
    // the run buttons stay off.
    ManageWorkshopRunButtons(!dirty);
}

void frmEdit::SetPTSDirtyFlag(bool dirty) {
    // Written first for the same reason as the protocol's flag: the run buttons are judged from
    // the stored value.
    plates_.workshop.psChanged = dirty;
    m_picSavePlate.SetPictureEnabled(dirty && IsSaveableName(plates_.workshop.txtEditPSFileName, "*.psm"));
    ManageWorkshopRunButtons(!dirty);
}

void frmEdit::SetTMONameChangedFlag(bool changed) {
    // Records the flag and touches no button. The plate's counterpart, m_bPTSNameDirty, is a
    // member of this class instead.
    session_.workshop.tmoNameDirty = changed;
}
bool frmEdit::GetTMONameDirtyFlag() const {
    return session_.workshop.tmoNameDirty;
}
bool frmEdit::IsEPFormChanged() const {
    return session_.workshop.tmoDirty;
}
bool frmEdit::IsPSFormChanged() const {
    return plates_.workshop.psChanged;
}

// Part 1 clears the protocol's flags, 2 the plate's and 3 both; another value only calls
// changed(). With 3, the run buttons may stay off after the first half because the plate still
// counts as changed, and the second half settles them.
void frmEdit::InitializeEditBool(std::int16_t part) {
    common::TrappedVoid("InitializeEditBool", [&] {
        if (part == 1 || part == 3) {
            session_.workshop.tmoNameDirty = false;
            SetTMODirtyFlag(false);
        }
        if (part == 2 || part == 3) {
            m_bPTSNameDirty = false;
            SetPTSDirtyFlag(false);
        }
    });
    changed();
}

void frmEdit::ManageWorkshopRunButtons(bool enable) {
    // The argument can hold the buttons off but never force them on. A callback that is not set
    // does not block: without isProtocolRunning nothing counts as running, and without isInRemote
    // the instrument counts as in remote.
    const bool on = enable && !(isProtocolRunning && isProtocolRunning()) && (!isInRemote || isInRemote()) &&
                    !IsEPFormChanged() && !IsPSFormChanged();
    for (common::CPictureBox* run :
         {&m_picRunWithSelectedProtocol, &m_picRunWithSelectedPlate, &m_picEPSRunEndPoint})
        run->SetPictureEnabled(on);
}

// ---- saving ----

bool frmEdit::SaveTOPcolToFile() {
    // Starts false, so a save that does not finish is handled as a failed one.
    bool saved = false;
    common::TrappedVoid("SaveTOPcolToFile", [&] { saved = tu::SaveTOPcolToFile(session_); });
    // The owner check may have marked the protocol changed; a failed save keeps
    // every flag, so only the buttons are brought in line.
    if (saved)
        InitializeEditBool(1);
    else
        refreshButtons();
    changed();
    return saved;
}

// Checks the name first, then takes one of two routes: a new file when the name flag is set,
// otherwise a plain save. Only success clears the plate's flags, so after a refusal or a cancelled
// dialog the plate still counts as changed.
bool frmEdit::SavePSToFile(bool loadInLibrary) {
    bool saved = false;
    common::TrappedVoid("SavePSToFile", [&] {
        const std::string& name = plates_.workshop.txtEditPSFileName;
        if (!tu::IsFileNameValid(name)) {
            platform::Ui().ErrorBarMessage(kInvalidName, 1, true);
            return;
        }
        if (plates_.RefusedTypedName()) return;
        if (m_bPTSNameDirty) {
            // Another owner's plate or a name typed over: always a new file.
            if (plates_.SaveAsFilePS() != 0) return;
            // SaveAsFilePS is not told about the Library, so the load is done here; the plain save
            // below is handed the flag and sees to it itself.
            if (loadInLibrary) plates_.LoadLibraryVPS(plates_.docs.EPSDocRec.FilePath);
            saved = true;
        } else {
            saved = plates_.SavePSToFile(loadInLibrary);
        }
    });
    if (saved) InitializeEditBool(2);
    changed();
    return saved;
}

bool frmEdit::QueryAndSaveTOPCol(bool custom) {
    // True tells the caller to stop, and it is the starting value, so a question that fails midway
    // does not let unsaved edits be replaced. QuerySaveOnExit answers the other way round: true
    // means go on.
    bool stop = true;
    common::TrappedVoid("QueryAndSaveTOPCol", [&] { stop = tu::QueryAndSaveTOPCol(session_, custom); });
    // The shared code works on the session and not through SetTMODirtyFlag, so the buttons have to
    // catch up with the flags afterwards.
    refreshButtons();
    changed();
    return stop;
}

void frmEdit::EPSSave_Click() {
    common::TrappedVoid("EPSSave_Click", [&] {
        platesetup::WorkshopPlateControls& w = plates_.workshop;
        // Wells without fluors, or fluors without wells, count as empty too: either one missing
        // refuses the save.
        if (plates_.IsPSPlateEmpty(platesetup::kWorkshopSide) ||
            plates_.IsPSFluorListEmpty(platesetup::kWorkshopSide)) {
            platform::Ui().ErrorBarMessage(" Plate is empty.  Unable to save.", 1, true);
            return;
        }
        if (w.fluorOption == platesetup::WorkshopPlateControls::kOtherFluor) {
            if (w.txtUserDefinedFluorName.empty()) {
                platform::Ui().ErrorBarMessage("No fluorophore name entered. Unable to save.", 1, true);
                return;
            }
            // The default name is allowed, but only after the user confirms it; answering No ends
            // the save with nothing written.
            if (w.txtUserDefinedFluorName == "My Fluorophore" &&
                platform::Ui().MsgBox("Do you wish to save with this default name, My Fluorophore?",
                                      platform::mb::YesNo) == platform::mb::IdNo)
                return;
        }
        // Must come before the check for changes. For another owner's unedited plate, psChanged
        // goes from false to true, so the save is not skipped, and the name flag sends
        // SavePSToFile to a new file.
        if (!tu::IsCurrentUser(w.txtEditPSOwnerID, plates_.CurrentUserName)) {
            SetPTSDirtyFlag(true);
            m_bPTSNameDirty = true;
        }
        if (!IsPSFormChanged()) return;
        if (!SavePSToFile(true)) return;
        // The Library lists the saved plate setup and shows it selected.
        plates_.fileList->RefreshPlateLists();
        // Follows the refresh because a plate saved under a new name is not in the list before it.
        plates_.fileList->SelectPlateInList(w.txtEditPSFileName);
    });
    changed();
}

void frmEdit::EPSave_Click() {
    common::TrappedVoid("EPSave_Click", [&] {
        std::string message;
        // Runs ahead of the check for changes, so even an unedited protocol is validated when Save
        // is pressed.
        if (!tu::ValidateProtocolForSave(session_, session_.workshop.vaSpreadEdit.grid, message,
                                         protocol::kWorkshopValidation, true))
            return;
        if (!IsEPFormChanged()) return;
        if (!SaveTOPcolToFile()) return;
        // The Library's copy is loaded before its grid is validated, since the check reads that
        // grid. The result of this second validation is not used: the file is already saved.
        tu::LoadAndDisplayEPInLibrary(session_);
        tu::ValidateProtocol(session_, session_.library.vaSpreadView.grid, message,
                             protocol::kLibraryValidation, false);
        session_.windows.fileList->RefreshProtocolLists();
    });
    changed();
}

bool frmEdit::QuerySaveOnExit() {
    const bool goOn = tu::QuerySaveOnExit(session_);
    refreshButtons();
    changed();
    return goOn;
}

// Recomputes the save and run buttons from the stored flags without altering any flag, for use
// after shared code that may have changed them or the names.
void frmEdit::refreshButtons() {
    m_picSaveProtocol.SetPictureEnabled(IsEPFormChanged() &&
                                        IsSaveableName(session_.workshop.txtEditTOPcolName, "*.tmo"));
    m_picSavePlate.SetPictureEnabled(IsPSFormChanged() &&
                                     IsSaveableName(plates_.workshop.txtEditPSFileName, "*.psm"));
    ManageWorkshopRunButtons(!IsEPFormChanged() && !IsPSFormChanged());
}

// Brings the quantities sheet and the apply button up to date before onChanged, so the listener
// sees the finished state. The save and run buttons are not judged here; the flag setters and
// refreshButtons do that.
void frmEdit::changed() {
    // Whatever tool changed the wells, the quantities sheet lists them as the grid shows them.
    plates_.FollowEPSWellsInQuantitiesSheet();
    // The plate editor judges the series boxes; the apply button shows its verdict.
    const bool apply = plates_.workshop.dilutionApplyEnabled;
    // Set only when the verdict differs, so the many calls that change nothing leave the button
    // alone.
    if (m_picApplyDilution.PictureEnabled() != apply) m_picApplyDilution.SetPictureEnabled(apply);
    if (onChanged) onChanged();
}

}  // namespace workshop
