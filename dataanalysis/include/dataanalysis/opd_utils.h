// The analysis coordinator (modOPDUtils): the state shared by the analysis views
// (dye layer under analysis, kinds of data, plate-setup use, the per-dye-layer
// well table and the well selection), the View/Save Data grid, the Select Wells
// plate and the calculated quantities of the unknowns. It works on the program's
// one data analyst and reaches the windows above through coordinator_roles.h.
#pragma once

#include "analysis/analysis_roles.h"
#include "analysis/data_analyst.h"
#include "analysis/std_curve.h"
#include "charts/trace_styles.h"
#include "dataanalysis/coordinator_roles.h"
#include "dataanalysis/frmDDSelectWells.h"
#include "opticaldata/od_doc.h"
#include "platform/spread_model.h"
#include "protocol/gradient_box.h"
#include "protocol/protocol_roles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace analysis {
class AmpAnalysis;
class DataAnalyst;
class SaveCommands;
}  // namespace analysis

namespace dataanalysis {

class frmData;

// One well of a dye layer's row of the well table.
struct DAWellDataRec {
    std::int32_t SampleTypeId = 0;
    std::int16_t ReplicateNumber = 0;
    std::int16_t HasThresholdCycle = 0;  // Boolean
    double ThresholdCycle = 0.0;
    // A standard's quantity; an unknown's calculated starting quantity (0: none).
    double Quantity = 0.0;
    std::int16_t WellIndex = 0;
};

// One row per selected fluor (row i = dye layer i + 1).
struct DADataRec {
    std::int32_t QuantityCode = 0;
    std::vector<DAWellDataRec> Wells;
    std::int16_t WellCount = 0;
    std::int32_t DyeCode = 0;
};

struct SWWellSampleRec {
    std::int16_t WellIndex = 0;
    std::int32_t SampleType = 0;
    std::int16_t Replicate = 0;
};

struct UknQuantityRec {
    double Quantity = 0.0;
    std::int16_t WellIndex = 0;
};

// One changed sample of a well after a post-run edit.
struct ModifiedWellVASRec {
    std::int16_t WellIndex = 0;
    std::int32_t DyeCode = 0;
    std::string FluorName;
    std::int32_t SampleType = 0;
    std::int16_t ReplicateNumber = 0;  // kNoReplicate: none
    double Quantity = 0.0;             // kNoQuantity: none
    std::string SampleId;
};
inline constexpr std::int16_t kNoReplicate = -32768;
inline constexpr double kNoQuantity = 1e308;

// DataRunType, DataTypePostRun and DADataSource codes.
inline constexpr std::int16_t kRunTypePCR = 1;
inline constexpr std::int16_t kRunTypeMelt = 2;
inline constexpr std::int16_t kRunTypeBoth = 3;
inline constexpr std::int16_t kRunTypeEndPoint = 4;
inline constexpr std::int16_t kSourceDataFile = 2;
inline constexpr std::int16_t kSourceRunningExperiment = 3;
// The instrument's one head.
inline constexpr std::int16_t kHead = 0;
// The green a data file stores for a well drawn in the default colour.
inline constexpr std::int32_t kStoredGreen = static_cast<std::int32_t>(0xFFFFFF00u);

// The well of `doc` whose index is `wellIndex`, or null.
const opticaldata::WellInfoRec* FindWell(const opticaldata::PSDocRec& doc, std::int16_t wellIndex);
// Statuses.
inline constexpr std::int32_t kStatusNotInList = 1002;
inline constexpr std::int32_t kStatusNoWellsSelected = 1004;
inline constexpr std::int32_t kStatusNothingToEdit = 1013;
inline constexpr std::int32_t kStatusEditStopped = 1056;
inline constexpr std::int32_t kStatusReplicateConflict = 1060;
inline constexpr std::int32_t kStatusCancelled = 1129;
inline constexpr std::int32_t kStatusProtocolRunning = 1206;
inline constexpr std::int32_t kStatusNotParvexFile = 1158;
inline constexpr std::int32_t kStatusMultipleFluors = 1302;

// The date text of the instrument library for a run's start time; empty for none.
std::string RunDateText(const opticaldata::ODDocRec& rec);

class modOPDUtils final : public analysis::AnalysisCoordinator,
                          public analysis::DataAnalysisDisplay,
                          public protocol::DataRunKind,
                          public SelectedWellsAnalysis {
public:
    modOPDUtils(analysis::DataAnalyst& analyst, analysis::AmpAnalysis& amp, analysis::SaveCommands& save,
                frmData& data, frmDDSelectWells& selectWells, charts::TraceStyleState& traces);
    modOPDUtils(const modOPDUtils&) = delete;
    modOPDUtils& operator=(const modOPDUtils&) = delete;

    // The windows above; a null pointer leaves the slot's null object.
    struct Links {
        AmpCycleWindow* amp = nullptr;
        StdCurvePage* stdCurve = nullptr;
        EndPointResults* endPoint = nullptr;
        RunSlotQuery* runSlot = nullptr;
        MeltCurveWindow* melt = nullptr;
        AnalysisSettingsWindow* settings = nullptr;
        DataAnalysisModule* module = nullptr;
        LibraryDataHooks* library = nullptr;
    };
    void Bind(const Links& links);
    const Links& Bound() const { return links_; }

    // ---- State ----
    void GetPCRDyeLayer(std::int32_t& dyeLayer);
    std::int32_t GetPCRDyeLayer() override;
    void SetPCRDyeLayer(std::int32_t dyeLayer) override;
    bool SetPCRDyeLayerToFirstReporter(const std::vector<opticaldata::SelFluorRec>& table, std::int32_t count,
                                       std::int32_t& dyeLayer);
    // From the selected fluors of the data's working plate setup.
    void SetPCRDyeLayerToFirstReporter() override;
    void FluorIndexToPCRDyeLayer(std::int16_t index, std::int32_t& dyeLayer);
    void GetDataRunType(std::int16_t& runType);
    void SetDataRunType(std::int16_t runType) override;
    void GetDataTypePostRun(std::int16_t& dataType);
    std::int16_t GetDAPlateSetupUse() const { return plateSetupUse_; }
    void SetDAPlateSetupUse(std::int16_t use) { plateSetupUse_ = use; }
    std::int16_t GetDASelectedTab() const { return selectedTab_; }
    void SetDASelectedTab(std::int16_t tab) { selectedTab_ = tab; }
    bool IsEndPointRun() override;

    // ---- Look-ups in the working plate setup ----
    std::string GetDAFluorName();
    void GetDAFluorColor(std::int32_t dyeCode, std::int32_t& color);
    void GetWellInfoRec(std::int16_t wellIndex, opticaldata::WellInfoRec& rec);
    std::int16_t GetNumberOfFluorsInWellDA(std::int16_t wellIndex);
    std::int16_t IsReplicateGroupDefined(std::int16_t replicate, std::int32_t sampleType,
                                         std::int32_t dyeCode);
    void GetSampleData(std::int16_t wellIndex, std::int32_t& sampleType, std::string& identifier,
                       std::int16_t& replicate, double& quantity, std::int32_t dyeCode);
    std::int16_t GetReplicatePop(std::int16_t wellIndex, std::int32_t dyeCode);
    void GetStandardUnits(std::string& units);

    // ---- Predicates and the well table ----
    bool IsWellDeleted(std::int16_t wellIndex);
    bool IsWellInSDL(std::int16_t wellIndex);
    void InitializeDADataRec();
    const std::vector<DADataRec>& DAData() const { return daData_; }
    std::vector<DADataRec>& DAData() { return daData_; }
    const std::vector<std::int16_t>& AnalysisWellSelection() const { return selection_; }
    // The fluorophore of each dye layer of the analysis windows' well lists; a new list
    // of names drops the old entries.
    void SetWellsInfoFluorNames(const std::vector<std::string>& names) { wellsInfoFluorNames_ = names; }
    const std::vector<std::string>& WellsInfoFluorNames() const { return wellsInfoFluorNames_; }
    // The selection := the analysed dye layer's wells active for analysis in the engine.
    void LoadAnalysisWellSelection();

    // ---- Texts of the settings window and reports ----
    void GetDataWindowParams(bool& atBeginning, bool& atEnd, std::string& locationText);
    void GetFilteringParams(std::string& filterText, std::int16_t width, bool& isGlobal, std::int32_t which);
    // The stored settings' twin of GetFilteringParams (`which` 1 PCR, 2 melt).
    void GetUDARFilteringParams(std::int16_t& dyeLayerIndex, std::string& filterText, std::int16_t width,
                                bool& isGlobal, std::int32_t which);
    // Filter kind 1 "NONE", 2 the rolling boxcar of `width`, 3 "Weighted Mean", else "".
    static std::string FilterKindText(std::int32_t kind, std::int16_t width);
    // A data-window position: "Beginning", "End" or its percentage followed by " %".
    static std::string DataWindowLocationText(double position);

    // ---- The analysis settings content (row 1 of the settings grid) ----
    // From the amplification and melt windows' controls and the live analysis.
    void InitializeThresholdParamsQC();
    void InitializeMeltCurveParams();
    void UpdateThresholdParamsForm();
    void UpdateMCParams();
    void UpdateMCFilteringParams();
    // From the settings the data file stores for its first dye layer.
    void InitializeThresholdParamsQCFromOPD(platform::SpreadModel& grid);
    void InitializeMeltCurveParamsFromOPD(platform::SpreadModel& grid);

    // ---- Conversions ----
    static std::int32_t GetDASampleTypeId(const std::string& text);
    static void TrimToEmptyIfBlank(std::string& text);
    static void StrExtractFilenameFromPath(const std::string& path, std::string& fileName);

    // ---- The View/Save Data grid ----
    void LoadDAQuantitiesIDsSelectedFluor();
    void LoadDAControlsSelectedWells();
    void DisplayDAQuantitiesIDsWells(std::int16_t dyeCode, platform::SpreadModel& grid);
    void LoadDAQuantitiesIDsWells(std::int16_t dyeCode, platform::SpreadModel& grid,
                                  const std::vector<opticaldata::WellInfoRec>& wells);
    void DisplayDAQuantitiesIDsQty(std::int32_t dyeCode, platform::SpreadModel& grid);
    void DisplayDAQuantitiesIDsTCycles(std::int32_t dyeCode, platform::SpreadModel& grid);
    void DisplayDAQuantitiesIDsUknQty(std::int32_t dyeCode, platform::SpreadModel& grid);
    void DisplayDAQuantitiesIDsEndPoint(std::int32_t dyeCode, platform::SpreadModel& grid);
    void DisplayOPDStandardUnits();
    std::int16_t DisplayDAGradientBox(protocol::GradientBox& box, bool gradientStepsOnly);
    bool SelectGBCurrentReading(protocol::GradientBox& box);

    // ---- Calculated quantities of the unknowns ----
    void AcceptUknQuantityData(const analysis::PCRStdCurveDataRec& record);
    std::int32_t GetUnknownStartingQuantity(std::int16_t wellIndex, double& quantity);
    const std::vector<UknQuantityRec>& UknQuantityList() const { return uknQuantities_; }
    std::vector<UknQuantityRec>& UknQuantityList() { return uknQuantities_; }

    // ---- Well selection ----
    void LoadSelWellsForm();
    void LoadSelWellsPlate();
    void AssignSmplIdRepNoToWellsInfoArr(std::int16_t position);
    void DisplayWellSampleBitmap(std::int16_t wellIndex, std::int32_t sampleType, std::int16_t replicate,
                                 bool selected);
    std::int32_t LoadSWWellIndexList() override;
    std::int32_t LoadSWNewSelection();
    void LoadSelWellsPCRMC();
    void UpdateDisplayWithEdits(bool rebuildWellData);
    // The entry at `index` of the pending list; at its last index `listFilled`
    // (the trace style dialog's flag) becomes true.
    std::int16_t GetSWWellIndexListEntry(std::int64_t index, bool& listFilled);
    // The pending list: always one entry at least; its count says how many hold wells.
    const std::vector<std::int16_t>& SWWellIndexList() const { return pending_; }
    std::int16_t SWWellIndexCount() const { return pendingCount_; }
    const std::vector<SWWellSampleRec>& SWWellSampleList() const { return samples_; }
    // Analyze Selected Wells after the plate was read: the new selection analysed
    // with the busy pointer and both charts' repaint off, then the threshold, the
    // end-point results and the standard curve recomputed for amplification data.
    void AnalyseSelectedWells() override;

    // ---- Opening data for analysis ----
    // Until the loaded data are let go for the file at `path`, a step that fails
    // leaves them as they were. First the file is read whole and checked: 0, or its
    // refusal, told to the user in one box naming the file.
    std::int32_t CheckOPDFileForOpen(const std::string& path);
    // Then (the file checked first when it was not): nothing while a protocol runs,
    // the settings window closed, unsaved changes saved or given up as the user
    // answers. 0: the loaded data may go; 1129 when the user cancels, 1206 while a
    // protocol runs, or the failure of the check or of the save.
    std::int32_t PrepareOPDFileOpen(const std::string& path);
    // The loaded data let go for the file (prepared first when it was not), which is
    // opened and analysed: 0, a failure of the preparation, or of the opening
    // (already worded to the user).
    std::int32_t LoadDAWithOPDFile(const std::string& path);
    std::int32_t LoadDAForRealTimeRun();
    std::int32_t LoadDAControlsAllWells(const opticaldata::PSDocRec& plateSetup, std::int16_t source);
    std::int32_t LoadPCRWellDataRec();
    void LoadMeltCurveControls();
    void LoadViewSaveDataControls(std::int16_t source);
    void ValidatePlateSetupInDA(opticaldata::PSDocRec& plateSetup);
    // Tab 0 keeps the selected tab.
    void ActivateDataAnalysisDisplay(std::int32_t tab) override;

    // ---- Controls by data type and the redraw of the views ----
    void ManageDAControls(bool realTime) override;
    void SetSelFluorControls(std::int16_t dataType);
    void SetViewSettingsFluor(std::int16_t dataType);
    // `tab` is written only when a tab is chosen.
    void RedrawDACharts(std::int16_t& tab);
    void ReinitSelFluorMCParams();

    // ---- Post-run edits of the plate setup ----
    // Loads plate well (column 1-12, row 1-8) into the edit grid: 0, or 1013 for a
    // well outside the analysed dye layer.
    std::int32_t DisplayWellForPostRunEdit(std::int16_t column, std::int16_t row);
    // Each edited well replaces the record's well of its index, or is appended.
    static void LoadUDARModWells(opticaldata::PlateSetupPostRunEditRec& record,
                                 const std::vector<opticaldata::WellInfoRec>& edited);
    // 0, or 1060 with the two edit rows whose replicate data conflict.
    std::int32_t CheckForRepConflicts(std::int16_t& rowA, std::int16_t& rowB);
    // The lowest replicate number from 1 to 96 no well's first sample of the type carries; 97 when none.
    std::int16_t GetNextReplicateNumber(std::int32_t sampleType);
    // Applies the edit grid to the well named by the well label (and its replicate
    // groups): 0, 1013 nothing changed, 1056 stopped (conflict or Cancel; nothing
    // stored), or the status of the refreshed view.
    std::int32_t UpdateDAEditedWells(bool allDyeLayers);
    void ChangeOrigRepDefinition(std::int32_t previousType, std::int16_t previousReplicate,
                                 std::int32_t dyeCode, std::vector<opticaldata::WellInfoRec>& editedWells,
                                 std::vector<ModifiedWellVASRec>& modified, bool allDyeLayers);
    void GetDAChangedReplicates(std::vector<ModifiedWellVASRec>& modified,
                                std::vector<opticaldata::WellInfoRec>& editedWells, bool allDyeLayers);
    // Every stored edit back to the collected definition (the record keeps its wells).
    void RestoreWellModsToOriginal();
    void UpdateDAUnits(const std::string& newUnits, const std::string& oldUnits, bool restoring);
    void ApplyNewUnitsToSDL(std::int32_t newCode, double factor);
    void ApplyFactorToModWells(double factor);
    // True, with `units` replaced, when the collected units of the analysed dye layer differ.
    bool GetOrigUnits(std::string& units);
    void GetUnitChangeForDL(std::int32_t fluorIndex, std::int32_t& originalCode, std::int32_t& editedCode);
    void ApplyUnitFactorToUknQuant(std::int16_t wellIndex, double factor, double& quantity);

    // ---- The modified-well listing ----
    // Appends a record for every changed sample of `edited` against `original`; true when any.
    bool LoadMWVASRecs(std::vector<ModifiedWellVASRec>& list, const opticaldata::WellInfoRec& edited,
                       const opticaldata::WellInfoRec& original);
    // By well index, then dye code; equal keys keep their order.
    static void SortListModifiedWellVASRecs(std::vector<ModifiedWellVASRec>& list);
    void UpdateMWParamsRow(std::vector<ModifiedWellVASRec>& list);
    void InitializeModWellsParamsFromOPD();
    // True when the edit grid differs from the well's definition; `changed` is set for a
    // change of type, replicate or quantity. An unchanged grid is emptied.
    bool RemoveMWUnchangedWellRows(bool& changed);

    // The Data Analysis window as the analysis reaches it.
    void RefreshDataWindow() override;
    void SetEndPointTabCaption(const std::string& caption) override;
    bool IsQuantificationTabSelected() override;
    void RedrawDACharts() override;
    void ForceRefreshAllForms() override;

private:
    opticaldata::PSDocRec workingPlate() const;
    void setTabCaption(int tab, bool available);
    const DADataRec* rowOfDyeCode(std::int32_t dyeCode) const;
    std::int32_t analysedDyeCode() const;
    std::vector<std::int32_t> dyeCodesToVisit(bool allDyeLayers) const;
    // The units identifier the standards are analysed in.
    std::int32_t analysedUnitsId();
    // The progress bar hidden at 0 and the normal pointer back after an edit's analysis.
    void endBusyState();
    // The automatic threshold method of the analysis wells, then the baseline and threshold.
    void recomputeThreshold(bool suspendRepaint);
    std::int32_t reanalyseAfterEdit(bool suspendRepaint, bool afterUndo);
    // The rolling-boxcar width the filter texts name.
    std::int16_t boxcarWidth();
    void writeUnitsChange(platform::SpreadModel& grid, int row);
    void writeValueRows(std::int32_t dyeCode, platform::SpreadModel& grid, const std::string& caption,
                        bool centred, const std::function<std::string(const DAWellDataRec&)>& text);

    analysis::DataAnalyst& analyst_;
    analysis::AmpAnalysis& amp_;
    analysis::SaveCommands& save_;
    frmData& data_;
    frmDDSelectWells& selectWells_;
    charts::TraceStyleState& traces_;

    NoAmpCycleWindow noAmp_;
    NoStdCurvePage noStdCurve_;
    NoEndPointResults noEndPoint_;
    NoRunSlot noRunSlot_;
    NoMeltCurveWindow noMelt_;
    NoAnalysisSettingsWindow noSettings_;
    NoDataAnalysisModule noModule_;
    NoLibraryDataHooks noLibrary_;
    Links links_{&noAmp_,  &noStdCurve_, &noEndPoint_, &noRunSlot_,
                 &noMelt_, &noSettings_, &noModule_,   &noLibrary_};

    std::int32_t dyeLayer_ = 0;
    std::int16_t dataRunType_ = 0;
    std::int16_t plateSetupUse_ = 0;
    std::int16_t selectedTab_ = 0;
    std::vector<DADataRec> daData_;
    std::vector<std::int16_t> selection_;
    std::vector<std::string> wellsInfoFluorNames_;
    bool selectionLoaded_ = false;
    std::vector<std::int16_t> pending_{0};
    std::int16_t pendingCount_ = 0;
    std::vector<SWWellSampleRec> samples_;
    std::vector<UknQuantityRec> uknQuantities_;
    // The file read for an open that has not let the loaded data go yet.
    struct PreparedOpen {
        std::string path;
        analysis::ODFileRead read;
        bool released = false;  // the save question is over: the loaded data may go
    };
    std::optional<PreparedOpen> prepared_;
};

}  // namespace dataanalysis
