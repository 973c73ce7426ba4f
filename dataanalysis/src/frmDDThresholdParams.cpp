/*
 * Runs the analysis settings window: a settings grid, a grid of modified wells and a grid of melt
 * peaks, with the tabs, options and file texts around them. Most entry points load the window on
 * first use; InitializeParamsForm then empties the grids and fills them from the stored record or,
 * during a run, from the coordinator's current parameters. Closing puts the grids back to their
 * bare design and marks them for reload, so the next reader or opener fills them again. The
 * columns and tabs on offer follow from whether the record holds PCR data, melt data or both.
 */
#include "dataanalysis/frmDDThresholdParams.h"

#include "analysis/amp_analysis.h"
#include "analysis/data_analyst.h"
#include "analysis/user_settings.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/picture_keys.h"
#include "common/scope_guard.h"
#include "common/table_hop.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/opd_utils.h"
#include "dataanalysis/settings_columns.h"
#include "platform/vbnum.h"

#include <algorithm>
#include <array>
#include <vector>

namespace dataanalysis {

using common::PictureKey;
using common::PictureState;
using common::TrappedVoid;
namespace col = settings_col;

namespace {

// One column's caption and width. Its place in the array fixes its number: entry 0 is column 1.
struct ColumnDesign {
    const char* header;
    double width;
};

// The order must follow the settings_col constants. The fifth entry, for instance, is column 5,
// which the rest of the code reaches as kMultiplier.
constexpr std::array<ColumnDesign, col::kCount> kSettingsColumns{{
    {"Fluorophore", 12.25},
    {"Apply User Defined Baseline?", 6.25},
    {"Baseline Start Cycle:", 5.62},
    {"Baseline Stop Cycle:", 5.37},
    {"Multiplier", 5.37},
    {"Apply User Defined Threshold?", 6.62},
    {"User's Threshold Value ", 6.37},
    {"Auto-Calc Threshold Value", 7.12},
    {"Apply Curve Fitting?", 6.5},
    {"Data Window Width (%)", 6.5},
    {"Data Window Location ", 6.75},
    {"PCR Filtering ", 5.37},
    {"PCR Global Filtering", 5.5},
    {"Melt Peak Bar", 5.25},
    {"Melt Peak -- Threshold", 6.5},
    {"Melt Curve Filtering", 6.12},
    {"Melt Curve Global Filtering", 6.0},
    {"Changed Units to", 8.0},
    {"Original Units", 7.75},
    {"OPD Filename", 8.0},
    {"File Extension", 8.0},
}};

// Code below reaches these columns by plain number: SetFluorName writes column 1, and layout 4
// shows columns 1 to 6. Moving an entry means changing both.
constexpr std::array<ColumnDesign, 9> kWellColumns{{
    {"Fluorophore", 14.5},
    {"Well ID", 7.25},
    {"Sample Type", 11.5},
    {"Replicate Number", 8.0},
    {"Standard Quantity", 12.0},
    {"Sample Identifier", 17.37},
    {"Well Excluded from analysis", 8.0},
    {"OPD Filename", 8.0},
    {"Validation Code", 8.0},
}};

// writeMeltPeakRow fills columns 1 to 8 by number and UpdateMPParamsVAS finds a row by columns 1
// to 3, so the order here is fixed by them.
constexpr std::array<ColumnDesign, 10> kPeakColumns{{
    {"Fluorophore", 15.25},
    {"Well ID", 6.62},
    {" Melt Temp.   Tm", 8.37},
    {"Peak Deleted", 6.62},
    {"Excluded from Total Area", 7.0},
    {"Peak Descriptor", 16.25},
    {"Peak Begin Temp.", 8.25},
    {"Peak  End Temp.", 7.75},
    {"OPD Filename", 8.0},
    {"Validation Code", 8.0},
}};

// Row counts of the bare design only; ClearDataBlock cuts a grid to one row before it is filled.
constexpr int kWellDesignRows = 50;
constexpr int kPeakDesignRows = 5;
constexpr int kTextCellMax = 60;
constexpr double kHeaderRowPoints = 42.0;
// Used both for the cell format and for the rounding in UpdateMPParamsVAS. If the two differed,
// existing rows would no longer be found.
constexpr int kPeakTempDecimals = 1;

template <std::size_t N>
void DesignGrid(platform::SpreadModel& grid, const std::array<ColumnDesign, N>& columns, int rows,
                double rowHeaderWidth) {
    // Each column's width would otherwise lay the view out again, column by column:
    // the view reads the grid once, when it is designed.
    const bool redraw = grid.ReDraw();
    grid.SetReDraw(false);
    // Puts back the state found on entry, so a caller that had already turned redrawing off keeps
    // it off.
    common::ScopeExit shown([&] { grid.SetReDraw(redraw); });
    grid.SetMaxCols(static_cast<int>(N));
    // Form_Unload designs the grids a second time, so rows and cells of the earlier use have to go
    // first.
    grid.SetMaxRows(0);
    grid.Clear(platform::CellBlock::All());
    for (std::size_t i = 0; i < N; ++i) {
        // Column 0 holds the row headers and row 0 the captions, hence the shift by one.
        const int c = static_cast<int>(i) + 1;
        grid.SetText(c, 0, columns[i].header);
        grid.SetColWidth(c, columns[i].width);
        grid.SetColHidden(c, false);
        grid.ApplyFormat(platform::CellBlock::Column(c), [](platform::CellFormat& f) {
            // Starts from a default format, which also wipes a check box or number type set
            // earlier. MakeCheckBox and MakeNumber must therefore run after this function.
            f = platform::CellFormat{};
            f.maxLength = kTextCellMax;
        });
    }
    grid.SetColWidth(0, rowHeaderWidth);
    // Four lines: the captions ("Apply User Defined Baseline?") are far wider than their columns.
    grid.SetRowHeight(0, kHeaderRowPoints);
    grid.SetMaxRows(rows);
}

// Changes only the type and the caption; the rest of the column's format stays as DesignGrid left
// it.
void MakeCheckBox(platform::SpreadModel& grid, int c, const char* caption) {
    grid.ApplyFormat(platform::CellBlock::Column(c), [caption](platform::CellFormat& f) {
        f.type = platform::CellType::CheckBox;
        f.caption = caption;
    });
}

void MakeNumber(platform::SpreadModel& grid, int c, int decimals, double min, double max) {
    grid.ApplyFormat(platform::CellBlock::Column(c), [=](platform::CellFormat& f) {
        f.type = platform::CellType::Number;
        f.decimals = decimals;
        f.min = min;
        f.max = max;
    });
}

// Shown columns of each layout; the rest of the grid's columns are hidden.
struct Layout {
    // Points to one of the window's own grids and does not own it.
    platform::SpreadModel* grid;
    std::vector<int> shown;
};

// An empty text empties the cell: number cells refuse "".
void WriteCell(platform::SpreadModel& grid, int c, int r, const std::string& text) {
    if (text.empty())
        grid.ClearText(platform::CellBlock::Cell(c, r));
    else
        grid.SetText(c, r, text);
}

// Empties the texts but keeps the column formats, so check boxes and number cells survive. The
// size test avoids a range that ends before it starts when the grid holds no data.
void ClearDataBlock(platform::SpreadModel& grid) {
    const int rows = grid.DataRowCnt();
    const int cols = grid.DataColCnt();
    if (rows > 0 && cols > 0) grid.ClearText(platform::CellBlock::Range(1, 1, cols, rows));
    grid.SetMaxRows(1);
}

std::string TabPicture(const char* word, PictureState state) {
    return PictureKey(word, state);
}

}  // namespace

// The grids are designed at once, but Form_Load waits until a method first needs the window.
frmDDThresholdParams::frmDDThresholdParams(analysis::DataAnalyst& analyst, modOPDUtils& coordinator)
    : analyst_(analyst), coordinator_(coordinator) {
    designGrids();
    m_picSaveODMFile.SetPictureBox(&picVDSaveAs);
    m_picSaveODMFile.Click.Connect([this] { m_picSaveODMFile_Click(); });
}

// Serves the constructor and Form_Unload, so a closed window and a new one start from the same
// grids.
void frmDDThresholdParams::designGrids() {
    DesignGrid(vaSpreadDAParams, kSettingsColumns, 1, 0.0);
    MakeCheckBox(vaSpreadDAParams, col::kUserBaseline, "Yes");
    MakeCheckBox(vaSpreadDAParams, col::kUserThreshold, "YES");
    MakeCheckBox(vaSpreadDAParams, col::kCurveFitting, "Yes");
    MakeNumber(vaSpreadDAParams, col::kMeltPeakBar, 2, -999999.99, 999999.99);
    MakeNumber(vaSpreadDAParams, col::kMeltPeakThreshold, 2, -999999.99, 999999.99);

    DesignGrid(vaSpreadMWParams, kWellColumns, kWellDesignRows, 7.12);
    // Rows go in pairs: row 3 reads MODIFIED and row 4 ORIGINAL. The texts sit in column 0, which
    // ClearDataBlock does not touch.
    for (int r = 1; r <= 8; ++r) vaSpreadMWParams.SetText(0, r, r % 2 == 1 ? "MODIFIED" : "ORIGINAL");

    DesignGrid(vaSpreadMPParams, kPeakColumns, kPeakDesignRows, 0.0);
    MakeNumber(vaSpreadMPParams, 3, kPeakTempDecimals, 0.9, 100.0);
}

// The usual first step of a method that touches the controls; once the window is loaded it costs
// only the test.
void frmDDThresholdParams::ensureLoaded() {
    if (!loaded_) Form_Load();
}

// For callers that read the settings. Writers use AnalysisSettingsGrid, which never refills, so
// the filling code can go through it.
const platform::SpreadModel& frmDDThresholdParams::settingsForReading() {
    ensureLoaded();
    // A close discarded the grid, which the status bars read as the settings in force:
    // it is filled again as the window's openers fill it (a run fills it itself).
    if (m_bReloadRequired && !refilling_ && (hasPCR() || hasMelt()) &&
        !common::RunServices().IsProtocolRunning(kHead)) {
        // Keeps a read made during the refill from starting another refill.
        refilling_ = true;
        common::ScopeExit done([this] { refilling_ = false; });
        // Success clears m_bReloadRequired, so one close leads to one refill. If the filling
        // fails, the flag stays set and the next read tries again.
        InitializeParamsForm(true);
        RestoreFileInfoToForm();
    }
    return vaSpreadDAParams;
}

// Says whether the record holds any PCR readings, which decides the options, the columns and the
// amplification window's box.
bool frmDDThresholdParams::hasPCR() const {
    return analyst_.QueryODMasterRecQCDataCount(kHead) != 0;
}

bool frmDDThresholdParams::hasMelt() const {
    return analyst_.QueryODMasterRecMCDataCount(kHead) != 0;
}

// Graph 2 is the derivative, the one the melt-peak page depends on. A record can hold melt data
// and still give false here.
bool frmDDThresholdParams::derivativeDisplayable() {
    return coordinator_.Bound().melt->IsMeltCurveDataSetDisplayablePostRun(2);
}

bool frmDDThresholdParams::endPointRun() {
    return coordinator_.IsEndPointRun();
}

std::string frmDDThresholdParams::runDateText() const {
    return RunDateText(analyst_.Record());
}

// ---- lifecycle ----

void frmDDThresholdParams::Form_Load() {
    // Set before the work starts: the methods called below go through ensureLoaded and would
    // otherwise load the window again without end.
    loaded_ = true;
    TrappedVoid("frmDDThresholdParams Form_Load", [&] {
        common::modChartAutoScale::InitPictureBox(
            m_picSaveODMFile, PictureKey("saveodmfile", PictureState::Normal),
            PictureKey("saveodmfile", PictureState::MouseOver),
            PictureKey("saveodmfile", PictureState::MouseDown),
            PictureKey("saveodmfile", PictureState::Disabled), images_, false, nullptr);
        picDataAnalysisSettings_Click();
        ShowHideQCMCData();
        // Layouts 4 and 5 belong to the wells and peaks grids; the settings grid gets its layout
        // from the option that ShowHideQCMCData selects.
        ShowHideDataColumns(4);
        ShowHideDataColumns(5);
        // While this is set, chkTPAutoSave_Click returns at once, so restoring the tick does not
        // write the user's setting again.
        m_bAutoSaveSetByProgram = true;
        chkTPAutoSave = m_bAutoSave;
        m_bAutoSaveSetByProgram = false;
    });
    Changed.Raise();
}

void frmDDThresholdParams::Form_QueryUnload() {
    TrappedVoid("frmDDThresholdParams Form_QueryUnload", [&] {
        // The unload that follows empties the grids; this mark is what makes them be filled again.
        m_bReloadRequired = true;
        // Source 5 addresses both windows, so the settings box is unticked in each one that has
        // data.
        SetParamsAccessCtrls(0, 5);
    });
}

void frmDDThresholdParams::Form_Unload() {
    TrappedVoid("Form_Unload", [&] {
        // The controls go with the window: the next use starts from the design.
        designGrids();
        txtVSDOPDFileName = lblVSDOPDFileName = "OPD File Name";
        txtVDDescription = " ";
        txtdatetimeOPD = lbldatetimeOPD = " ";
        txtVDFilterWheelSetup.clear();
        chkTPAutoSave = false;
        optShowQCOnly = optShowMCOnly = optShowAll = SettingsOption{};
        for (common::PictureBoxModel* tab :
             {&picDataAnalysisSettings, &picModifiedWellData, &picModifiedMeltPeakData})
            tab->SetPicture({});
        // Back to the settings page, in step with the grids' fresh design.
        picCurrentAnalysis = true;
        picCurrentWellDataMod = picCurrentMeltPeakMod = false;
        vaSpreadDAParamsVisible = true;
        m_picSaveODMFile.SetFormLoadInProcess(true);
        m_picSaveODMFile.SetPictureEnabled(false);
        m_picSaveODMFile.SetFormLoadInProcess(false);
        Visible = false;
        WindowState = kNormal;
        // Comes last, so the next ensureLoaded runs Form_Load on controls that are already reset.
        loaded_ = false;
    });
    Changed.Raise();
}

// The boxes are unticked even when the window was never loaded. For a loaded window the first step
// marks the settings for reload and the second discards them.
void frmDDThresholdParams::CloseThresholdParamsWindow() {
    if (hasPCR()) host_->SetAmpSettingsBox(false);
    if (hasMelt()) host_->SetMeltSettingsBox(false);
    if (!loaded_) return;
    Form_QueryUnload();
    Form_Unload();
}

void frmDDThresholdParams::HideSettingsWindow() {
    Visible = false;
    Changed.Raise();
}

void frmDDThresholdParams::ShowDataFileName(const std::string& name) {
    txtVSDOPDFileName = lblVSDOPDFileName = name;
    Changed.Raise();
}

// A hidden or already minimised window is left alone, and no change is raised for it.
void frmDDThresholdParams::MinimiseSettingsWindow() {
    if (!Visible || WindowState == kMinimized) return;
    WindowState = kMinimized;
    Changed.Raise();
}

void frmDDThresholdParams::ShowSettingsWindow() {
    ensureLoaded();
    WindowState = kNormal;
    Visible = true;
    Changed.Raise();
}

void frmDDThresholdParams::SetParamsAccessCtrls(std::int16_t checked, std::int16_t source) {
    TrappedVoid("SetParamsAccessCtrls", [&] {
        g_bSyncingSettingsBoxes = true;
        // Source 1 sets the amplification box and source 4 the melt box; 2 and 5 set both, and
        // other values set neither. A box is also skipped when the record has no data of its kind.
        const bool amp = source == 1 || source == 2 || source == 5;
        const bool melt = source == 4 || source == 2 || source == 5;
        if (amp && hasPCR()) host_->SetAmpSettingsBox(checked != 0);
        if (melt && hasMelt()) host_->SetMeltSettingsBox(checked != 0);
    });
    // Dropped outside the trapped block, so a failure cannot leave the boxes marked as being set
    // by the program.
    g_bSyncingSettingsBoxes = false;
}

// ---- filling ----

void frmDDThresholdParams::InitializeParamsForm(bool postRun) {
    TrappedVoid("InitializeParamsForm", [&] {
        ensureLoaded();
        // All three grids are emptied first, since the fillers write only the rows they have and
        // old rows would remain below.
        ClearQCMCParamsSpreadsheet();
        ClearMPParamsSpreadsheet();
        ClearMWParamsSpreadsheet();
        if (postRun) {
            txtdatetimeOPD = lbldatetimeOPD = runDateText();
            const bool pcr = hasPCR();
            // Asks for a derivative that can be displayed, not merely for melt data, because the
            // peak rows are of use only with it.
            const bool melt = derivativeDisplayable();
            if (pcr) coordinator_.InitializeThresholdParamsQCFromOPD(vaSpreadDAParams);
            if (melt) {
                coordinator_.InitializeMeltCurveParamsFromOPD(vaSpreadDAParams);
                LoadMPParamsVAS();
            }
            // Wells can be edited in either kind of run, so this does not depend on the two tests
            // above.
            coordinator_.InitializeModWellsParamsFromOPD();
        } else {
            std::int16_t runType = 0;
            coordinator_.GetDataRunType(runType);
            // A run of both kinds passes this test and the next, so both halves of the settings
            // are filled.
            if (runType == kRunTypeBoth || runType == kRunTypePCR) coordinator_.InitializeThresholdParamsQC();
            if (runType == kRunTypeBoth || runType == kRunTypeMelt) coordinator_.InitializeMeltCurveParams();
        }
        ShowHideQCMCData();
        // Reached only when everything above succeeded; after a failure a reload that was due
        // stays due.
        m_bReloadRequired = false;
    });
    Changed.Raise();
}

void frmDDThresholdParams::RestoreFileInfoToForm() {
    TrappedVoid("RestoreFileInfoToForm", [&] {
        ensureLoaded();
        txtVSDOPDFileName = lblVSDOPDFileName = FileNamePart(analyst_.QueryODMasterRecFileName(kHead));
        ShowDescription(analyst_.QueryODMasterRecDescription(kHead));
        m_bAutoSaveSetByProgram = true;
        chkTPAutoSave = m_bAutoSave;
        m_bAutoSaveSetByProgram = false;
        txtdatetimeOPD = lbldatetimeOPD = runDateText();
        opticaldata::PSDocRec plate;
        analyst_.QueryODMasterRecPSDocRec(plate);
        FilterWheelSetupRec setup;
        // The plate's header carries only the setup's id, so the name is looked up by that id.
        setup.id = plate.Header.FWSId;
        modTableHop::ReadFilterWheelSetupRecById(setup);
        txtVDFilterWheelSetup = setup.name;
    });
    Changed.Raise();
}

void frmDDThresholdParams::ShowDescription(const std::string& text) {
    ensureLoaded();
    // Makes the handler called next treat the text as the program's own and not write it back to
    // the record. The handler uses the flag up, so each setting of it needs exactly one call.
    g_bDescriptionSetByProgram = true;
    txtVDDescription_Change(text);
    txtVDDescription = text;
    Changed.Raise();
}

void frmDDThresholdParams::ShowRunDate(const std::string& text) {
    ensureLoaded();
    txtdatetimeOPD = lbldatetimeOPD = text;
    Changed.Raise();
}

void frmDDThresholdParams::ShowFilterWheelSetup(const std::string& name) {
    ensureLoaded();
    txtVDFilterWheelSetup = name;
}

void frmDDThresholdParams::SetSaveButtonEnabled(bool enabled) {
    ensureLoaded();
    m_picSaveODMFile.SetPictureEnabled(enabled);
}

// ---- the user's controls ----

void frmDDThresholdParams::txtVDDescription_Change(const std::string& text) {
    // Works once: the program's change is swallowed and the flag cleared, so the next change
    // counts as the user's.
    if (g_bDescriptionSetByProgram) {
        g_bDescriptionSetByProgram = false;
        return;
    }
    TrappedVoid("txtVDDescription_Change", [&] {
        // The record receives the shortened text, so what is shown and what is stored agree.
        txtVDDescription = text.substr(0, kDescriptionMax);
        analyst_.SetODMasterRecDescription(kHead, txtVDDescription);
    });
}

void frmDDThresholdParams::chkTPAutoSave_Click(bool ticked) {
    if (m_bAutoSaveSetByProgram) return;
    chkTPAutoSave = ticked;
    m_bAutoSave = ticked;
    // -1 is the Visual Basic value for True.
    std::int16_t flag = ticked ? -1 : 0;
    analysis::UpdateUDARAutoSaveOPDFile(analyst_, flag);
}

void frmDDThresholdParams::m_picSaveODMFile_Click() {
    host_->SaveOPDFileAs();
}

// ---- options, layouts and pages ----

void frmDDThresholdParams::ShowHideQCMCData() {
    // With both kinds of data all three options are open and "all" is selected; with one kind only
    // its own option is. With neither, the options stay as they are.
    TrappedVoid("ShowHideQCMCData", [&] {
        ensureLoaded();
        const bool pcr = hasPCR();
        const bool mc = hasMelt();
        if (pcr && mc) {
            optShowQCOnly.enabled = optShowMCOnly.enabled = optShowAll.enabled = true;
            setOption(optShowAll);
        } else if (pcr) {
            // An end-point run has PCR data but no settings to choose between, so two tabs are
            // greyed and no option is selected.
            if (endPointRun()) {
                picDataAnalysisSettings.SetPicture(TabPicture("dataanalysissetting", PictureState::Disabled));
                picModifiedMeltPeakData.SetPicture(
                    TabPicture("modifiedmeltpeakdata", PictureState::Disabled));
            } else {
                optShowQCOnly.enabled = true;
                optShowMCOnly.enabled = optShowAll.enabled = false;
                setOption(optShowQCOnly);
            }
        } else if (mc) {
            optShowMCOnly.enabled = true;
            optShowQCOnly.enabled = optShowAll.enabled = false;
            setOption(optShowMCOnly);
        }
    });
    Changed.Raise();
}

// Tells the options apart by address, so the argument must be one of the three members; a copy
// would end up as "all". The handler called here also sets the columns.
void frmDDThresholdParams::setOption(SettingsOption& option) {
    optShowQCOnly.value = optShowMCOnly.value = optShowAll.value = false;
    option.value = true;
    if (&option == &optShowQCOnly)
        optShowQCOnly_Click();
    else if (&option == &optShowMCOnly)
        optShowMCOnly_Click();
    else
        optShowAll_Click();
}

void frmDDThresholdParams::optShowQCOnly_Click() {
    optShowQCOnly.value = true;
    optShowMCOnly.value = optShowAll.value = false;
    picDataAnalysisSettings.SetPicture(TabPicture("dataanalysissetting", PictureState::Normal));
    ShowHideDataColumns(1);
    vaSpreadDAParamsVisible = true;
    // The melt tab has three looks: greyed without melt data, normal when the derivative can be
    // displayed, and a "no melt peak" picture when there is melt data but no derivative.
    if (!hasMelt())
        picModifiedMeltPeakData.SetPicture(TabPicture("modifiedmeltpeakdata", PictureState::Disabled));
    else if (derivativeDisplayable())
        picModifiedMeltPeakData.SetPicture(TabPicture("modifiedmeltpeakdata", PictureState::Normal));
    else
        picModifiedMeltPeakData.SetPicture(TabPicture("nomeltpeak", PictureState::Normal));
    Changed.Raise();
}

void frmDDThresholdParams::optShowMCOnly_Click() {
    optShowMCOnly.value = true;
    optShowQCOnly.value = optShowAll.value = false;
    picDataAnalysisSettings.SetPicture(TabPicture("dataanalysissetting", PictureState::Normal));
    ShowHideDataColumns(2);
    // The tab looks available without a test here; picModifiedMeltPeakData_Click does the checking
    // when it is pressed.
    picModifiedMeltPeakData.SetPicture(TabPicture("modifiedmeltpeakdata", PictureState::Normal));
    Changed.Raise();
}

void frmDDThresholdParams::optShowAll_Click() {
    optShowAll.value = true;
    optShowQCOnly.value = optShowMCOnly.value = false;
    ShowHideDataColumns(3);
    picModifiedMeltPeakData.SetPicture(TabPicture("modifiedmeltpeakdata", PictureState::Normal));
    Changed.Raise();
}

// Layouts 1, 2 and 3 are the settings grid for PCR, melt and both; 4 is the wells grid and 5 the
// peaks grid. Another number changes nothing. Settings columns 5, 8, 15, 20 and 21 are in no
// layout, yet hidden cells can still be written and read, as SetAutoCalcParam does with column 8.
void frmDDThresholdParams::ShowHideDataColumns(std::int32_t config) {
    TrappedVoid("ShowHideDataColumns", [&] {
        Layout layout{nullptr, {}};
        switch (config) {
            case 1:
                layout = {&vaSpreadDAParams, {1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 18, 19}};
                break;
            case 2:
                layout = {&vaSpreadDAParams, {1, 14, 16, 17, 18, 19}};
                break;
            case 3:
                layout = {&vaSpreadDAParams, {1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19}};
                break;
            case 4:
                layout = {&vaSpreadMWParams, {1, 2, 3, 4, 5, 6}};
                break;
            case 5:
                layout = {&vaSpreadMPParams, {1, 2, 3, 4, 5, 6, 7, 8}};
                break;
            default:
                return;
        }
        platform::SpreadModel& grid = *layout.grid;
        // Goes through every column, so a layout fully replaces the one before it and nothing has
        // to be undone first.
        for (int c = 1; c <= grid.MaxCols(); ++c) {
            const bool shown = std::find(layout.shown.begin(), layout.shown.end(), c) != layout.shown.end();
            grid.SetColHidden(c, !shown);
        }
    });
}

// Tab_Click is not told which button was used, so the button is remembered here for each tab.
void frmDDThresholdParams::Tab_MouseDown(SettingsPage tab, int button) {
    switch (tab) {
        case SettingsPage::Settings:
            m_iSettingsTabButton = button;
            break;
        case SettingsPage::ModifiedWells:
            m_iWellsTabButton = button;
            break;
        case SettingsPage::MeltPeaks:
            m_iMeltPeaksTabButton = button;
            break;
    }
}

// A click made with the right button does not change the page.
void frmDDThresholdParams::Tab_Click(SettingsPage tab) {
    switch (tab) {
        case SettingsPage::Settings:
            if (m_iSettingsTabButton != common::kRightButton) picDataAnalysisSettings_Click();
            break;
        case SettingsPage::ModifiedWells:
            if (m_iWellsTabButton != common::kRightButton) picModifiedWellData_Click();
            break;
        case SettingsPage::MeltPeaks:
            if (m_iMeltPeaksTabButton != common::kRightButton) picModifiedMeltPeakData_Click();
            break;
    }
}

// Lifts the tab only if it is pressed; a greyed tab or the "no melt peak" picture keeps its look.
void frmDDThresholdParams::resetMeltTab() {
    if (picModifiedMeltPeakData.Picture() == TabPicture("modifiedmeltpeakdata", PictureState::MouseDown))
        picModifiedMeltPeakData.SetPicture(TabPicture("modifiedmeltpeakdata", PictureState::Normal));
}

void frmDDThresholdParams::picDataAnalysisSettings_Click() {
    TrappedVoid("picDataAnalysisSettings_Click", [&] {
        ensureLoaded();
        const bool endPoint = endPointRun();
        // In an end-point run the settings tab keeps the greyed picture that ShowHideQCMCData gave
        // it.
        if (!endPoint) {
            picDataAnalysisSettings.SetPicture(TabPicture("dataanalysissetting", PictureState::MouseDown));
            picModifiedWellData.SetPicture(TabPicture("modifiedwelldata", PictureState::Normal));
        }
        resetMeltTab();
        // An end-point run has no analysis settings to show: its edited wells instead.
        picCurrentWellDataMod = endPoint;
        picCurrentAnalysis = !endPoint;
        picCurrentMeltPeakMod = false;
    });
    Changed.Raise();
}

void frmDDThresholdParams::picModifiedWellData_Click() {
    TrappedVoid("picModifiedWellData_Click", [&] {
        ensureLoaded();
        if (!endPointRun())
            picDataAnalysisSettings.SetPicture(TabPicture("dataanalysissetting", PictureState::Normal));
        picModifiedWellData.SetPicture(TabPicture("modifiedwelldata", PictureState::MouseDown));
        resetMeltTab();
        picCurrentWellDataMod = true;
        picCurrentAnalysis = picCurrentMeltPeakMod = false;
    });
    Changed.Raise();
}

void frmDDThresholdParams::picModifiedMeltPeakData_Click() {
    TrappedVoid("picModifiedMeltPeakData_Click", [&] {
        ensureLoaded();
        // The peaks page is closed during a run and without a derivative; the settings handler
        // then picks the page instead.
        if (common::RunServices().IsProtocolRunning(kHead) || !derivativeDisplayable()) {
            picDataAnalysisSettings_Click();
            return;
        }
        picDataAnalysisSettings.SetPicture(TabPicture("dataanalysissetting", PictureState::Normal));
        picModifiedWellData.SetPicture(TabPicture("modifiedwelldata", PictureState::Normal));
        picModifiedMeltPeakData.SetPicture(TabPicture("modifiedmeltpeakdata", PictureState::MouseDown));
        picCurrentMeltPeakMod = true;
        picCurrentAnalysis = picCurrentWellDataMod = false;
    });
    Changed.Raise();
}

// ---- the settings row ----

void frmDDThresholdParams::UpdateParamsForm() {
    TrappedVoid("UpdateParamsForm", [&] {
        // Runs first because it selects an option anew and so sets which columns the updates below
        // appear in.
        ShowHideQCMCData();
        // Melt settings are refreshed only while the derivative graph is the one on display.
        const bool meltShown = derivativeDisplayable() && coordinator_.Bound().melt->SelectedGraphTab() == 2;
        if (hasPCR()) coordinator_.UpdateThresholdParamsForm();
        if (meltShown) coordinator_.UpdateMCParams();
    });
}

void frmDDThresholdParams::UpdateThresholdParamsForm() {
    coordinator_.UpdateThresholdParamsForm();
}

void frmDDThresholdParams::ShowFromViewSaveData() {
    TrappedVoid("OpenViewSaveSettings_Click", [&] {
        ensureLoaded();
        ShowHideDataColumns(4);
        // After a close everything is filled again. Otherwise only the description and run date
        // are refreshed, and the grids keep their rows.
        if (GetReloadStatus()) {
            InitializeParamsForm(true);
            RestoreFileInfoToForm();
        } else {
            ShowDescription(analyst_.QueryODMasterRecDescription(kHead));
            ShowRunDate(runDateText());
        }
        // The page is chosen before the window is shown, so it opens on the modified wells.
        picModifiedWellData_Click();
        ShowSettingsWindow();
        SetParamsAccessCtrls(1, 2);
    });
}

void frmDDThresholdParams::SetAutoCalcParam() {
    TrappedVoid("SetAutoCalcParam", [&] {
        if (!analysis::modDAUtils::IsPCRThresholdAvailable(analyst_.State())) return;
        analysis::PCRBaseLineRec rec;
        analyst_.QueryPCRBaseLineRec(rec);
        // The pattern pads to two digits on each side of the point, so 7.5 is written as "07.50".
        AnalysisSettingsGrid().SetText(col::kAutoCalcThreshold, 1,
                                       platform::vb::Format(rec.CurrentThreshold, "00.00"));
    });
}

std::string frmDDThresholdParams::SettingsGridText(std::int32_t column) {
    return settingsForReading().Text(column, 1);
}

// Takes the row first, whereas the grid's own Text takes the column first; hence the swapped
// arguments.
std::string frmDDThresholdParams::SettingsCellText(std::int32_t row, std::int32_t column) {
    return settingsForReading().Text(column, row);
}

std::int32_t frmDDThresholdParams::SettingsActiveRow() {
    return settingsForReading().ActiveRow();
}

// A check box cell holds its state as a number, 1 for ticked and 0 for not.
void frmDDThresholdParams::SetSettingsCell(std::int32_t column, bool value) {
    AnalysisSettingsGrid().SetValue(column, 1, value ? 1.0 : 0.0);
}

void frmDDThresholdParams::SetSettingsText(std::int32_t column, const std::string& text) {
    WriteCell(AnalysisSettingsGrid(), column, 1, text);
}

// Hands out the grid for writing without the refill after a close. ClearQCMCParamsSpreadsheet,
// itself a step of that refill, reaches the grid this way.
platform::SpreadModel& frmDDThresholdParams::AnalysisSettingsGrid() {
    ensureLoaded();
    return vaSpreadDAParams;
}

platform::SpreadModel& frmDDThresholdParams::ModifiedWellsGrid() {
    ensureLoaded();
    return vaSpreadMWParams;
}

// An empty text clears its cell, so passing two empty texts removes the units change.
void frmDDThresholdParams::SetUnitsChange(const std::string& changedTo, const std::string& original) {
    platform::SpreadModel& grid = AnalysisSettingsGrid();
    WriteCell(grid, col::kUnitsChangedTo, 1, changedTo);
    WriteCell(grid, col::kOriginalUnits, 1, original);
}

void frmDDThresholdParams::SetFluorName(const std::string& name, bool meltRows) {
    ensureLoaded();
    vaSpreadDAParams.SetText(col::kFluorophore, 1, name);
    // Rows of the wells grid without a name are passed over, so blank rows stay blank.
    for (int r = 1; r <= vaSpreadMWParams.DataRowCnt(); ++r)
        if (!vaSpreadMWParams.IsEmpty(1, r)) vaSpreadMWParams.SetText(1, r, name);
    if (!meltRows) return;
    for (int r = 1; r <= vaSpreadMPParams.DataRowCnt(); ++r) vaSpreadMPParams.SetText(1, r, name);
}

// Puts the filter settings back to their defaults and drops the peak rows; an empty threshold
// clears its cell.
void frmDDThresholdParams::ResetMeltSettings(const std::string& positiveThreshold) {
    platform::SpreadModel& grid = AnalysisSettingsGrid();
    WriteCell(grid, col::kMeltPeakBar, 1, positiveThreshold);
    grid.SetText(col::kMeltFiltering, 1, "Weighted Mean");
    grid.SetText(col::kMeltGlobalFiltering, 1, "NO");
    ClearMPParamsSpreadsheet();
}

// Looks for the row of the current fluorophore and builds a text such as "Filter: Weighted Mean
// Global". Without such a row the result is empty.
std::string frmDDThresholdParams::MeltFilterStatusText() {
    const std::string fluor = coordinator_.GetDAFluorName();
    const platform::SpreadModel& grid = settingsForReading();
    for (int r = 1; r <= grid.DataRowCnt(); ++r) {
        if (grid.Text(col::kFluorophore, r) != fluor) continue;
        std::string text = "Filter: " + grid.Text(col::kMeltFiltering, r);
        // Only the exact text "YES" adds the word; the "NO" from ResetMeltSettings leaves it out.
        if (grid.Text(col::kMeltGlobalFiltering, r) == "YES") text += " Global";
        return text;
    }
    return {};
}

// ---- clearing ----

void frmDDThresholdParams::ClearQCMCParamsSpreadsheet() {
    // Goes through the writer's access, as settingsForReading could start a refill in the middle
    // of a clear.
    TrappedVoid("ClearQCMCParamsSpreadsheet", [&] { ClearDataBlock(AnalysisSettingsGrid()); });
}

void frmDDThresholdParams::ClearMWParamsSpreadsheet() {
    TrappedVoid("ClearMWParamsSpreadsheet", [&] { ClearDataBlock(ModifiedWellsGrid()); });
}

void frmDDThresholdParams::ClearMPParamsSpreadsheet() {
    TrappedVoid("ClearMPParamsSpreadsheet", [&] {
        ensureLoaded();
        ClearDataBlock(vaSpreadMPParams);
    });
}

// ---- melt-peak rows ----

std::vector<opticaldata::MeltPeakOverrideRecEx> frmDDThresholdParams::analysedOverrides() {
    analysis::PCRDataAnalysisRec da;
    analyst_.QueryPCRDataAnalysisRec(da);
    std::int16_t position = 0;
    // The stored parameters are kept by position in the fluorophore table, so the current dye
    // layer is turned into that position first.
    analysis::modDAUtils::DyeLayerToSelectedFluorTableIndex(position, da.DyeLayer);
    opticaldata::UserDyeLayerParams stored;
    // A nonzero status is treated as having no overrides.
    if (analysis::QueryOD_UDARUserDyeLayerParams(analyst_, stored, position) != 0) return {};
    // The count, not the list's length, says how many entries are in use: a count of 3 with five
    // entries keeps the first three, and a negative count keeps none.
    const auto count = static_cast<std::size_t>(std::max(0, stored.MPDA.OverrideCount));
    std::vector<opticaldata::MeltPeakOverrideRecEx> list = stored.MPDA.Overrides;
    if (list.size() > count) list.resize(count);
    return list;
}

void frmDDThresholdParams::writeMeltPeakRow(int row, const opticaldata::MeltPeakOverrideRecEx& entry,
                                            bool keyColumns) {
    platform::SpreadModel& grid = vaSpreadMPParams;
    // Fluorophore, well and temperature identify a row, so they are written only when the row is
    // new.
    if (keyColumns) {
        grid.SetText(1, row, coordinator_.GetDAFluorName());
        grid.SetText(2, row, entry.WellId);
        grid.SetText(3, row, platform::vb::ToText(entry.PeakTemp));
    }
    // An empty text clears the cell, so a "YES" from an earlier state disappears once the flag is
    // back to zero.
    WriteCell(grid, 4, row, entry.Deleted != 0 ? "YES" : "");
    WriteCell(grid, 5, row, entry.OverrideFlag != 0 ? "YES" : "");
    WriteCell(grid, 6, row, entry.PeakName);
    // A temperature of 0.0 is shown as an empty cell, not as a number.
    WriteCell(grid, 7, row, entry.BeginTemp != 0.0 ? platform::vb::ToText(entry.BeginTemp) : "");
    WriteCell(grid, 8, row, entry.EndTemp != 0.0 ? platform::vb::ToText(entry.EndTemp) : "");
}

void frmDDThresholdParams::LoadMPParamsVAS() {
    TrappedVoid("LoadMPParamsVAS", [&] {
        ensureLoaded();
        const std::vector<opticaldata::MeltPeakOverrideRecEx> list = analysedOverrides();
        // Entry 0 goes to row 1 and so on, from the top of the grid. InitializeParamsForm clears
        // the grid beforehand, so no older rows follow the last entry.
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            // The grid has only one row after clearing, so it grows before each row is written.
            vaSpreadMPParams.SetMaxRows(row);
            writeMeltPeakRow(row, list[i], true);
        }
    });
    Changed.Raise();
}

// Brings the peak rows into line with the stored overrides without emptying the grid: a known peak
// is changed in place and a new one is added at the end. Rows of other fluorophores are not
// touched.
void frmDDThresholdParams::UpdateMPParamsVAS() {
    TrappedVoid("UpdateMPParamsVAS", [&] {
        ensureLoaded();
        const std::string fluor = coordinator_.GetDAFluorName();
        platform::SpreadModel& grid = vaSpreadMPParams;
        for (const opticaldata::MeltPeakOverrideRecEx& entry : analysedOverrides()) {
            // The cell holds the temperature as its format rounds it.
            const double shown = platform::vb::Round(entry.PeakTemp, kPeakTempDecimals);
            int found = 0;
            for (int r = 1; r <= grid.DataRowCnt() && found == 0; ++r) {
                // A peak at 84.26 is rounded to 84.3 and finds the cell that shows 84.3. Compared
                // unrounded, it would miss and add another row at each update.
                if (grid.Text(1, r) == fluor && grid.Text(2, r) == entry.WellId && grid.Value(3, r) == shown)
                    found = r;
            }
            if (found != 0) {
                writeMeltPeakRow(found, entry, false);
            } else {
                // The row after the last one with data; in an empty grid this is row 1.
                const int row = grid.DataRowCnt() + 1;
                grid.SetMaxRows(row);
                writeMeltPeakRow(row, entry, true);
            }
        }
    });
    Changed.Raise();
}

}  // namespace dataanalysis
