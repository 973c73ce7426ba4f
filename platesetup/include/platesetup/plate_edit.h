// The editing state of the two plate views (the Workshop's plate editor, EPS, and
// the Library's plate view, VPS), the Workshop well accessors that follow the edit
// mode, and the plate questions the other plate procedures ask.
//
// PlateEditor owns the state and the plate controls the procedures fill (plate
// grids, quantities sheets, the few boxes they write); the windows bind views to
// those controls. The program owns one editor; tests make their own.
#pragma once

#include "platesetup/plate_file_list.h"
#include "platesetup/ps_utils.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/flexgrid_model.h"
#include "platform/spread_model.h"
#include "platform/typed_name.h"
#include "platform/vbcolor.h"
#include "protocol/protocol_roles.h"

namespace platesetup {

using WellSpan = std::span<const WellInfoRec>;

// PTSEditMode.
inline constexpr std::int16_t kEditModeNone = 0;
inline constexpr std::int16_t kWholePlateMode = 1;
inline constexpr std::int16_t kPerDyeLayerMode = 2;

// Side numbers of the operations that serve both plate views.
inline constexpr std::int16_t kWorkshopSide = 1;
inline constexpr std::int16_t kLibrarySide = 2;

// Colours of the four lettered dye layers; green is stored as -256.
inline constexpr platform::VbColor kDyeBlue = 0xFF0000;
inline constexpr platform::VbColor kDyeLightBlue = 0xFFFF00;
inline constexpr platform::VbColor kDyeGreen = -256;
inline constexpr platform::VbColor kDyeFuchsia = 0xFF00FF;

// Plate grids: 9 rows and 13 columns with one header row and column.
inline constexpr int kPlateGridRows = 9;
inline constexpr int kPlateGridCols = 13;
// Quantities/identifiers sheets: three lines per plate row.
inline constexpr int kQuantSheetCols = 12;
inline constexpr int kQuantSheetRows = 24;

namespace modPSUtils {

// A well holds a sample when a record in use has a type, a fluor when one has a dye code.
bool WellHoldsSample(const WellInfoRec& well);
bool WellHoldsFluor(const WellInfoRec& well);
// OR of the dye codes of the records in use (0 for an empty well).
std::int32_t WellDyeSet(const WellInfoRec& well);
// The first WellInfoCount rows of the document; a count beyond the table is error 9.
WellSpan DocumentWells(const PSDocRec& doc);

bool IsPerDyeLayerModeEnabled(WellSpan wells);
bool IsWholePlateModeEnabled(WellSpan wells);
// Distinct dye layers of wells[well]: 1..4, or 0 for no (or no valid) dye set.
std::int16_t GetNumberOfFluorsInWell(std::int16_t well, WellSpan wells);
bool IsPTSCalibration(const PSDocRec& doc);

// Replicate numbers of the wells whose first record has `type`, in order of first
// occurrence; {0} when there is none.
void GetRepNumbersForWholePlateMode(WellSpan wells, std::int32_t type, std::vector<std::int16_t>& list);
// Each Standard group agrees in dye set, quantity and identifier, each Unknown
// group in dye set and identifier.
bool AreReplicatesValidForWholePlateMode(WellSpan wells);

// Colour of row 0..3 for code 1, 2, 4, 8; any other code (or a missing row) leaves `color`.
void GetPSFluorColor(std::int32_t code, const std::vector<SelFluorRec>& table, platform::VbColor& color);

}  // namespace modPSUtils

// Edit mode, enabled flags and selected dye layer of one plate view.
struct PlateViewState {
    std::int16_t EditMode = kEditModeNone;
    bool PerDyeLayerEnabled = false;
    bool WholePlateEnabled = false;
    std::int32_t SelectedDyeLayer = 0;
};

// A dilution series of Standards: replicate FirstReplicate holds StartQuantity,
// each next number the previous quantity divided (or multiplied) by the factor.
struct DilutionSeriesRecord {
    std::int16_t DyeCode = 0;
    std::int32_t DilutionFactor = 0;
    double StartQuantity = 0.0;
    std::int16_t FirstReplicate = 0;
    std::int16_t LastReplicate = 0;
    bool Increasing = false;
};

// Quantity of replicate n in the series, bounded to 1E-45 .. 1E+38 after every step.
// A factor of 0 in a decreasing series is error 11.
double CalculateDilutionSeriesStd(std::int16_t n, const DilutionSeriesRecord& rec);

// The controls of the Workshop's plate tabs that the plate procedures use.
struct WorkshopPlateControls {
    platform::FlexGridModel flxgrdSamplePlate{kPlateGridRows, kPlateGridCols};
    platform::SpreadModel vaSpreadPTSQuantitiesIDs{kQuantSheetCols, kQuantSheetRows};
    std::string txtNewNumber;
    std::string txtEPSQIDsFluorName;
    bool chkDilutionSeriesEnabled = false;

    // The picked sample tool: "Standard", "Unknown", "Blank", "Positive",
    // "Negative", "Erase" or "Cursor".
    std::string lstvwSampleSetupTag = "Cursor";
    // Units list: entry texts with their QuantityCode; -1 none selected.
    std::vector<std::pair<std::string, std::int32_t>> lstbxStandardUnits;
    int unitsListIndex = -1;
    std::int32_t SelectedUnits() const;

    std::string txtFirstRepRowCol;  // name of the well the editor fields show
    std::string txtSampleID;
    std::string txtStandardQuantity;
    bool sampleIdLocked = true;
    bool standardQuantityLocked = true;
    platform::VbColor standardQuantityBack = platform::vbcolor::ButtonFace;
    bool chkbxNotations = true;  // "Scientific Notation"

    // Dilution series.
    bool chkDilutionSeries = false;  // "Define a dilution series"
    // The box's click handler, which a change of the box from code runs at once.
    std::function<void(bool ticked)> chkDilutionSeriesClick;
    bool optIncreaseConc = false;
    std::string txtDilutionFactor;
    std::string txtSeriesStartQuantity;
    std::string txtDilSeriesRepFirst = "1";
    std::string txtDilSeriesRepLast = "10";
    std::string txtSeriesID;
    bool txtDilutionFactorEnabled = true;
    bool txtSeriesStartQuantityEnabled = true;
    bool dilutionApplyEnabled = false;
    // The apply button follows the series boxes.
    void ManageAccessControlDilutionSeries();
    void SetSeriesStartQuantity(double value);
    void SetStandardQuantity(double value);
    void SetStandardQuantityEnable(bool enable);
    void SetSampleIDEnable(bool enable) { sampleIdLocked = !enable; }

    // Fluor options "FAM-490", "SYBR-490", "OTHER" (0: none chosen).
    enum FluorOption { kNoFluorOption, kFAM, kSYBR, kOtherFluor };
    FluorOption fluorOption = kNoFluorOption;
    std::string txtUserDefinedFluorName;
    bool userFluorNameEnabled = false;
    std::string txtEditPSOwnerID;
    std::string txtEditPTSDesc;
    std::string txtEditPSFileName;        // Edit Plate Setup tab
    platform::TypedName psNameTyped;      // whether the name the user typed is held
    std::string txtEditTOPColPSFileName;  // the same name beside the protocol
    bool psChanged = false;               // the plate setup has unsaved changes
    std::int16_t m_intOpticalOpMode = 0;
    std::string focus;  // name of the control that has the focus
};

// The controls of the Library's plate panel that the plate procedures use.
struct LibraryPlateControls {
    platform::FlexGridModel flxgrdDyePlateView{kPlateGridRows, kPlateGridCols};
    platform::SpreadModel vaSpreadVPSQuantitiesIDs{kQuantSheetCols, kQuantSheetRows};
    std::string txtViewPSFileName;
    std::string txtViewPSOwnerID;
    std::string txtViewPTSDesc;
    std::string txtFluorName;
    std::string txtVPSFluorName;
    std::string txtVPSUnits;
    bool editPlateEnabled = false;
};

// Save As through the platform's file dialog: the editor's own choice until the
// program binds its Save As dialog.
class FileDialogSaveAs final : public protocol::SaveAsDialog {
public:
    protocol::SaveAsChoice ShowSaveAsDialog(const protocol::SaveAsRequest& request) override;
};
FileDialogSaveAs& PlatformFileDialogSaveAs();

class PlateEditor {
public:
    explicit PlateEditor(PlateSetupDocuments& documents);
    PlateEditor(const PlateEditor&) = delete;
    PlateEditor& operator=(const PlateEditor&) = delete;

    PlateSetupDocuments& docs;
    PlateViewState eps;
    PlateViewState vps;
    std::int16_t NextStdRepNumber = 0;
    std::int16_t NextUknRepNumber = 0;
    WorkshopPlateControls workshop;
    LibraryPlateControls library;
    // Where Save As asks for the plate setup's new name.
    common::Role<protocol::SaveAsDialog> saveAs = PlatformFileDialogSaveAs();
    // The Library's plate-setup lists that a save refreshes.
    common::Role<PlateFileList> fileList = NoPlateFiles();

    // ---- mode and flags ----
    // View 1 Workshop, 2 Library; any other view changes nothing.
    void LoadPlateModeBooleans(std::int16_t view, WellSpan wells);
    std::int16_t GetPTSEditMode() const { return eps.EditMode; }
    // Flags 1, 2 and 4; other flag numbers are ignored (set) or read as 0.
    void SetPTSCFlag(std::int16_t flag, bool value);
    bool GetPTSCFlag(std::int16_t flag) const;
    bool IsPTSDisplayInProgress() const { return ptscFlag4_; }
    bool IsPTSFluorOptionsLoading() const { return fluorOptionsLoading_; }
    void SetPTSFluorOptionsLoading(bool on) { fluorOptionsLoading_ = on; }

    // ---- selected dye layer and fluors ----
    void SetEPSFluorCodeForSDL(std::int32_t code);  // other codes store 0
    void SetVPSFluorCodeForSDL(std::int32_t code);  // other codes change nothing
    std::int32_t GetEPSFluorCodeForSDL() const { return eps.SelectedDyeLayer; }
    std::int16_t GetEPSFluorCount() const { return docs.EPSFluorCount; }
    bool IsPSFluorListEmpty(std::int16_t view) const;
    void GetEPSFluorColor(std::int32_t code, platform::VbColor& color) const;
    void GetVPSFluorColor(std::int32_t code, platform::VbColor& color) const;

    // ---- Workshop wells in the current mode ----
    std::string GetEPSSampleIDInWell(std::int16_t well);
    std::int16_t GetEPSSampleNumber(std::int16_t well);
    double GetEPSSampleQuantity(std::int16_t well);
    std::int32_t GetEPSSampleTypeInWell(std::int16_t well);
    void SetEPSSampleIdentifier(std::int16_t well, const std::string& id);
    void SetEPSSampleQuantity(std::int16_t well, double quantity);
    std::int32_t GetEPSSampleUnits();
    std::int16_t GetFirstLoadedSampleIndex();
    bool IsEPSFluorInWell(std::int16_t well, std::int32_t code);
    std::int32_t GetVPSSampleUnits();
    // True when no well's first record has a sample; any other view answers True.
    bool IsPSPlateEmpty(std::int16_t view);

    // ---- clearing ----
    std::int32_t ClearEPSWell(std::int16_t well);
    void ClearEPSWellInfoAndPlate();
    void ClearVPSWellInfoAndPlate();

    // ---- well pictures ----
    // Picture key of a Workshop well: per dye layer its type stem and dye letters,
    // otherwise the whole-plate key of its type.
    std::string GetSampleBitmapString(std::int32_t type, std::int16_t well);
    std::string GetBitmapBlkPlusFluors(std::int16_t well);
    std::string GetBitmapCu1PlusFluors(std::int16_t well);
    std::string GetBitmapCU2PlusFluors(std::int16_t well);
    std::string GetBitmapNegPlusFluors(std::int16_t well);
    std::string GetBitmapPosPlusFluors(std::int16_t well);
    std::string GetBitmapStdPlusFluors(std::int16_t well);
    std::string GetBitmapUknPlusFluors(std::int16_t well);

    // ---- plate grids and quantities sheets ----
    void DisplayEPSWellSamplesForWholePlateMode();
    void DisplayVPSWellSamplesForWholePlateMode();
    // Draws a Workshop well into the grid's current cell.
    void DisplayEPSSampleInWell(std::int16_t well, std::int32_t type, platform::FlexGridModel& grid);
    // Fills side 1 (Workshop) or 2 (Library)'s sheet for one dye layer.
    void LoadQuantitiesIDsWells(std::int32_t dyeCode, std::int16_t side);
    // The Workshop's sheet cleared and filled again for its fluor's wells (left empty
    // without a fluor).
    void ReloadEPSQuantitiesSheet();
    // The same, only when the wells or the fluor changed since the sheet was last
    // filled here: after any edit the sheet lists the wells the grid shows.
    void FollowEPSWellsInQuantitiesSheet();
    // The Workshop's fluor: row 0's id, dye layer 1 selected, sheet and fluor name redone.
    void LoadEPSSelFluor(std::int32_t fluorId, const std::string& userName);

    // ---- replicates ----
    std::int16_t ResetNextStdRepNumber();
    std::int16_t ResetNextUknRepNumber();
    // Lowest and highest replicate numbers above 0 of the Workshop's Standards
    // (Unknowns) in the current mode; the well holding the lowest, or -1.
    std::int16_t GetStdFirstLastRepNumber(std::int16_t& first, std::int16_t& last);
    std::int16_t GetUknFirstLastRepNumber(std::int16_t& first, std::int16_t& last);
    bool IsReplicatePerDyeLayer(std::int16_t n, std::int32_t type);
    std::string GetReplicateSampleIDPerDyeLayer(std::int16_t n, std::int32_t type);
    double GetReplicateQuantityPerDyeLayer(std::int16_t n);
    void UpdateEPSRepsID(std::int16_t well, const std::string& id);
    void UpdateEPSRepsQuantity(std::int16_t well, double quantity);
    void HighlightAllReplicates(std::int16_t well, bool clearFirst);

    // ---- dilution series and units ----
    std::vector<DilutionSeriesRecord> DilutionSeriesList;
    std::int16_t DilutionSeriesCount = 0;
    std::int32_t EPSQuantityUnits = 0;
    // One decreasing series of dye code 1: factor 10, start 0.001, replicates 1 to 1.
    void ResetDilutionSeries();
    void LoadDilutionSeriesRecord();
    void GetDilutionSeriesRecord(DilutionSeriesRecord& rec) const;
    void CalculateDilutionSeries(bool setIds, const std::string& id);
    bool TestForStandards();
    void DisplayEPSStandardUnits();
    void DisplayEPSStartQuantity(std::int16_t well, double defaultQuantity);
    void SetQuantityUnits();

    // ---- grid editing ----
    void EditPerDyeLayerAddFluor(std::int32_t dyeCode, std::int16_t row1, std::int16_t col1,
                                 std::int16_t row2, std::int16_t col2);
    void RemoveFluorFromWellsPerDyeLayer(std::int32_t dyeCode, std::int16_t row1, std::int16_t col1,
                                         std::int16_t row2, std::int16_t col2);
    void RemoveSampleFromWellPerDyeLayer(std::int16_t row, std::int16_t col, bool wellEmpty);
    std::int16_t GetCurrentWellIndex();
    void SetCurrentWellID();
    void SetCurrentWellQty();
    // The editor fields of one well (-1 or clearOnly: cleared and locked).
    void DisplayEPSWellData(std::int16_t well, bool clearOnly);

    // ---- documents in the Workshop and the Library ----
    // The logged-on user, who owns what the Workshop saves under a new name.
    std::string CurrentUserName = "User1";
    void CollectPSDocRecData(const WellInfoArray& wells, const std::vector<SelFluorRec>& selFluors,
                             PSDocRec& doc);
    void CollectPSWellInfo(const WellInfoArray& wells, PSDocRec& doc);
    void CollectPSSelFluor(const std::vector<SelFluorRec>& selFluors, PSDocRec& doc);
    void CollectPSHeaderData(PlateSetupHeaderRec& header);
    void UpdateEPSDocRec();
    std::int32_t SaveFilePS();
    std::int32_t SaveAsFilePS();
    std::int32_t LoadLibraryVPS(const std::string& path);
    bool IsPSNameChanged(const std::string& name) const;
    // The file name of the Workshop's plate setup; empty while it has none.
    std::string FileNameInForce() const;
    bool IsVPSSameAsEPS() const;
    // A document into side 1 or 2: its fluors, its mode and its wells (old sample
    // codes converted, and then the file saved once). 1008 without fluors or wells.
    std::int32_t DisplayPSDocRecData(PSDocRec& doc, WellInfoArray& wells, std::vector<SelFluorRec>& selFluors,
                                     std::int16_t side);
    void DisplayCustomPlateSetup();
    // The Library's plate setup into the Workshop (asking first about unsaved changes).
    void LoadVPSIntoEPS();
    void DisplayVPSInEPSForm();
    // The Workshop's saved file back into the Library view.
    void DisplayEPSInVPS();
    // The Workshop's save command: save-as when the name box names another file.
    bool SavePSToFile(bool loadInLibrary);
    // A Workshop plate name typed with letters the program cannot keep is refused on
    // the error bar: true then, and nothing may be saved.
    bool RefusedTypedName();
    // Editor resets of the Workshop's plate tab.
    void SetEPSDisplayControls();
    void DisplayHighlightFirstWell(std::int32_t type);
    void DisplayHighlightFirstSampleWell(bool displayEmpty);

    // The Workshop well, or error 9 for an index outside the plate.
    WellInfoRec& EPSWell(std::int16_t well);

private:
    std::int32_t SaveChecks(const char* replicateQuestion);
    std::int16_t FirstLastRepNumber(std::int32_t type, std::int16_t& first, std::int16_t& last);
    // The well's record in the current mode (the selected layer's, or the first);
    // nullptr when it has none or the mode is neither.
    WellSampleRecord* ModeRecord(WellInfoRec& well);
    void NarrowSeriesRange(const DilutionSeriesRecord& rec);
    std::string PerDyeLayerBitmapKey(const char* procedure, const std::string& stem, std::int16_t well);

    // What the Workshop's sheet was last filled from.
    struct SheetSource {
        WellInfoArray wells;
        std::vector<SelFluorRec> fluors;
        std::int16_t fluorCount = 0;
    };
    std::optional<SheetSource> epsSheetSource_;

    bool ptscFlag1_ = false;
    bool ptscFlag2_ = false;
    bool ptscFlag4_ = false;
    bool fluorOptionsLoading_ = false;
};

// Raises a grid's status (cell outside the grid, unknown picture) as a failure.
void CheckGrid(std::int32_t status);
// Resets a well cell as an emptied well shows: centred, inactive-title-bar colour,
// the "Empty" picture, no text. The cell becomes current.
void ResetWellCell(platform::FlexGridModel& grid, std::int16_t wellIndex);

}  // namespace platesetup
