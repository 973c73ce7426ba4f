// The data analyst: the one owner of the optical data master record and of the
// analysis state. Windows and other modules reach both only through the copies
// and setters here; the file code and the analysis passes get the records whole.
#pragma once

#include "analysis/analysis_records.h"
#include "opticaldata/od_doc.h"
#include "opticaldata/reading_select.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace analysis {

// Reads and writes the master record's data file (the path and format are the
// record's). Statuses as the file code answers them.
class ODDocRecFiles {
public:
    virtual ~ODDocRecFiles() = default;
    virtual std::int32_t OpenODDocRec(opticaldata::ODDocRec& rec) = 0;
    // Writes by the record's FileFormat: 1 the comma-delimited export (which reads
    // the analysis state), 2 the data file, else 1116.
    virtual std::int32_t SaveODDocRec(opticaldata::ODDocRec& rec, const AnalysisState& state) = 0;
};

// A data file read whole into a record of its own, before the master record takes
// it: what the file holds, or the newer readings a killed save kept beside it
// (`recovered`: taken by the user, not in the file until saved).
struct ODFileRead {
    opticaldata::ODDocRec rec;
    bool recovered = false;
};

// What the run code keeps per head that the save decision reads.
struct HeadRunState {
    opticaldata::PCRHeadStatusB Status{};  // the latest head status
    opticaldata::PSDocRec RunPlateSetup;   // the head's run plate setup
    opticaldata::TODocRec RunProtocol;     // the head's run protocol
    std::int16_t StepCollectionFlags = 0;  // of the current step
    std::int32_t LastAutoSaveTenths = 0;   // duration of the last automatic save
    bool WellFactorsFromSeparatePlate = false;
    bool WellFactorsCollected = false;
};

// The threshold controls of the analysis windows that the auto-threshold setter
// keeps in step; the windows install it.
class ThresholdControls {
public:
    virtual ~ThresholdControls() = default;
    // The amplification window's threshold-override box.
    virtual std::string ThresholdOverrideText() = 0;
    // Row 1 of the analysis-settings grid: column 6 and the text of column 7.
    virtual void SetThresholdCells(bool column6, const std::string& column7) = 0;
};

// What column 7 of the settings grid shows for the override box's text.
std::string ThresholdOverrideCellText(const std::string& boxText);

class DataAnalyst {
public:
    explicit DataAnalyst(ODDocRecFiles& files) : files_(&files) {}

    // The records themselves, for the file code and the analysis passes.
    opticaldata::ODDocRec& Record() { return odmr_; }
    const opticaldata::ODDocRec& Record() const { return odmr_; }
    AnalysisState& State() { return state_; }
    const AnalysisState& State() const { return state_; }
    // Per-head run state (head 0 or 1; any other is a subscript fault).
    HeadRunState& HeadState(std::int16_t head);
    void SetThresholdControls(ThresholdControls* controls) { thresholdControls_ = controls; }

    // Open and save. The head arguments are accepted and not used: one record serves both heads.
    // OpenODMasterRec reads the file (ReadODMasterRecFile) and, when it reads, takes it
    // (TakeODMasterRec); a file that does not read leaves the master record as it was.
    std::int32_t OpenODMasterRec(std::int16_t head, const std::string& path);
    // The file at `path` read whole and checked (data sets, version) without touching
    // the master record: 0, or the first fault, already told to the user.
    std::int32_t ReadODMasterRecFile(const std::string& path, ODFileRead& read);
    // The master record becomes a file ReadODMasterRecFile read.
    void TakeODMasterRec(ODFileRead&& read);
    std::int32_t SaveODMasterRec(std::int16_t head);
    std::int32_t SaveODMasterRecToFile(std::int16_t head, const std::string& path, std::int32_t format);
    std::int32_t SaveODMasterRecWithPSDocRecs(const opticaldata::PSDocRec& working,
                                              const opticaldata::PSDocRec& original);
    bool IsODMRAutoSaveEnabled(std::int16_t head);
    bool IsWellFactorCollectionEnabled(std::int16_t head);

    // Queries of the master record.
    std::string QueryODMasterRecDescription(std::int16_t head) const { return odmr_.Description; }
    std::string QueryODMasterRecFileName(std::int16_t head) const { return odmr_.FilePath; }
    std::string QueryODMasterRecPlateSetupFileName() const { return odmr_.PlateSetupFileName; }
    std::string QueryODMasterRecProtocolFileName() const { return odmr_.ProtocolFileName; }
    std::string QueryODMasterRecFilterWheelSetup(std::int16_t head) const {
        return odmr_.FilterWheelSetup.name;
    }
    std::int16_t QueryODMasterRecHead() const { return odmr_.Head; }
    std::string QueryODMasterRecOwner() const { return odmr_.Owner; }
    bool QueryODMasterRecDirtyState(std::int16_t head) const { return odmr_.Dirty; }
    std::int32_t QueryODMasterRecDataCount(std::int16_t head) const { return odmr_.DataCount; }
    std::int32_t QueryODMasterRecMCDataCount(std::int16_t head) const { return odmr_.MCDataCount; }
    std::int32_t QueryODMasterRecQCDataCount(std::int16_t head) const { return odmr_.QCDataCount; }
    void QueryODMasterRecPSDocRec(opticaldata::PSDocRec& doc) const { doc = odmr_.PSDoc; }
    void QueryODMasterRecPSDocRecOriginal(opticaldata::PSDocRec& doc) const { doc = odmr_.PSDocOriginal; }
    std::int32_t QueryODMasterRecTODocRec(opticaldata::TODocRec& doc, bool removeFlagged) const;
    std::int16_t QueryODMasterRecProtocolUsage() const { return odmr_.TODoc.Header.ProtocolUsage; }
    void QueryODOpticalDataList(std::int32_t& count,
                                std::vector<opticaldata::OpticalDataListEntry>& list) const;
    void QueryODRMEListRecs(std::int16_t& count, std::vector<opticaldata::RMEListRec>& list) const;
    void QueryODRunParamsRec(opticaldata::RunParamsRec& rec) const { rec = odmr_.RunParams; }
    void QueryODSaturationControlRec(opticaldata::SaturationControlRec& rec) const {
        rec = odmr_.SaturationControl;
    }
    void QueryODWellFactorRec(opticaldata::WellFactorRec& rec) const { rec = odmr_.WellFactorData; }
    // The analyst's own copy of the run's well-factor record; the run code keeps
    // its collecting flag up to date while inserted well-factor cycles run.
    void QueryDAWellFactorRec(opticaldata::WellFactorRec& rec) const { rec = wellFactors_; }
    void SetDAWellFactorRec(const opticaldata::WellFactorRec& rec) { wellFactors_ = rec; }
    void QueryODWellIndexList(std::int16_t& count, std::vector<std::int16_t>& list) const;
    void QueryODWellInfoIndexList(std::int16_t& count, std::vector<std::int16_t>& list) const;
    void QueryODClosedQCDCSCount(std::int32_t& count) const;

    // Setters of the master record.
    void SetFileFormat(std::int32_t format) { odmr_.FileFormat = format; }
    void SetODMasterRecFileName(std::int16_t head, const std::string& path) { odmr_.FilePath = path; }
    void SetODMasterRecDescription(std::int16_t head, const std::string& text);
    void SetODMasterRecDirtyState(bool dirty) { odmr_.Dirty = dirty; }

    // The analysis state: copies out and in.
    void QueryPCRDataAnalysisRec(PCRDataAnalysisRec& rec) const { rec = state_.DataAnalysis; }
    // Fields 1 to 7; a field's no-change value (namespace unchanged) leaves it alone.
    void SetPCRDataAnalysisRec(std::int32_t analysisMode, std::int32_t pcrFilter, std::int32_t mcFilter,
                               std::int32_t dyeLayer, std::int32_t displayMode, std::int32_t readingSelect,
                               std::int32_t dataSelectMethod);
    void QueryPCRBaseLineRec(PCRBaseLineRec& rec) const { rec = state_.BaseLine; }
    void QueryPCRStdCurveRec(PCRStdCurveRec& rec) const { rec = state_.StdCurve; }
    void UpdatePCRStdCurveRec(const PCRStdCurveRec& rec) { state_.StdCurve = rec; }

    void SetMCDigitalFilterGlobal(std::int16_t flag) { state_.DataAnalysis.MCGlobalFilter = flag; }
    void SetPCRDigitalFilterGlobal(std::int16_t flag) { state_.DataAnalysis.PCRGlobalFilter = flag; }
    void SetExternalRMEState(std::int16_t flag) { state_.DataAnalysis.ExternalRME = flag; }
    void SetDataWindowWidth(double width) { state_.DataAnalysis.DataWindowWidth = width; }
    void SetDataWindowPositionPercent(double value);
    void SetPCRBaseLineThresholdParams(std::int32_t begin, std::int32_t end, double thresholdOverride,
                                       double multiplier, std::int16_t userDefined);
    void SetThresholdOverRideValue(double value) { state_.BaseLine.ThresholdOverride = value; }
    void SetCurrentThresholdValue(double value) { state_.BaseLine.CurrentThreshold = value; }
    double GetCurrentThresholdValue() const { return state_.BaseLine.CurrentThreshold; }
    void SetAutoBaselineState(std::int16_t flag) { state_.BaseLine.AutoBaseLine = flag; }
    std::int16_t QueryAutoBaselineState() const { return state_.BaseLine.AutoBaseLine; }
    void SetAutoThresholdState(std::int16_t flag);
    std::int16_t QueryAutoThresholdState() const { return state_.BaseLine.AutoThreshold; }
    std::int16_t QueryPCRThresholdValidState() const { return state_.BaseLine.ThresholdValid; }
    std::int32_t QueryPCRBaseLineBegin() const { return state_.BaseLine.BaseLineBegin; }
    // The baseline threshold (mean residual SD x multiplier), the user's threshold
    // (kNoThreshold when none) and the last baseline set (0-based).
    double GetThresholdValue() const { return state_.BaseLine.BaseLineThreshold; }
    double GetThresholdOverRideValue() const { return state_.BaseLine.ThresholdOverride; }
    std::int32_t GetBaselineDCSIndexEnd() const { return state_.BaseLine.BaseLineEnd; }
    void SetUserDefinedThresholdState(std::int16_t flag) { state_.BaseLine.UserDefinedThreshold = flag; }
    void SetThresholdMethod(std::int32_t method) { state_.ThresholdMethod = method; }
    std::int32_t QueryThresholdMethod() const { return state_.ThresholdMethod; }
    void SetCollectAfterRunDataPending(std::int16_t flag) { state_.CollectAfterRunDataPending = flag; }

    void InitPCRStdCurveRec();
    // The run's saturation limits from the camera preferences; no exposure yet.
    void InitSaturationControlRec(const ::CameraPreferencesRec& prefs);
    // Raises MaxExposureCode to the run's highest exposure code so far.
    void UpdateSaturationControlRec(std::int16_t highestExposureCode);

    // Active wells and dye-layer well lists.
    void InitActiveWellRec();
    void GetActiveWellListAnalysis(std::int16_t& count, std::vector<std::int16_t>& list) const;
    bool IsInActiveWellListAnalysis(std::int16_t wellIndex) const;
    void SetActiveWellListAnalysis(const std::vector<std::int16_t>& wells);
    void GetSDLActiveWellListAnalysis(std::int16_t& count, std::vector<std::int16_t>& list) const;
    void GetSDLActiveWellListAnalysisPop(std::int16_t& count) const;
    std::int32_t GetSDLActiveWellInfoListAnalysis(std::int16_t& count, std::vector<std::int16_t>& list,
                                                  std::int32_t dyeLayer) const;
    // modDAUtils::DetermineDyeLayerWellInfoIndexList of the record's own plate setup.
    std::int32_t GetDyeLayerWellInfoIndexList(std::int16_t& count, std::vector<std::int16_t>& list,
                                              std::int32_t dyeLayer) const;

    // While one lives, the plate setup and the active wells hold still (the sets of
    // a pass close one after the other): the two well lists above are built once
    // per dye layer and answered from that copy. Nestable.
    class WellListScope {
    public:
        explicit WellListScope(const DataAnalyst& analyst);
        ~WellListScope();
        WellListScope(const WellListScope&) = delete;
        WellListScope& operator=(const WellListScope&) = delete;

    private:
        const DataAnalyst* analyst_;
    };
    void GetSDLActiveWellListExcluded(std::int16_t& count, std::vector<std::int16_t>& list) const;
    void GetSDLActiveWellListDisplay(std::int16_t& count, std::vector<std::int16_t>& list) const;
    void SetSDLActiveWellListDisplay(const std::vector<std::int16_t>& wells);
    std::int16_t GetAllWellsInDye() const;
    void GetAllWellsInDyeList(std::vector<std::int16_t>& list) const;
    // The fluor names of the analysis windows' per-dye-layer lists, by mode
    // "Analyse" (response matrix) or "Calibration" (well factors); other modes leave them.
    void PopulateWellsInfoFluorName(const std::string& modeText, std::vector<std::string>& fluorNames) const;
    // Excitation name, "_!_", emission name of a well-factor list entry; 9 for a
    // position the list does not have.
    std::int32_t GetDyeLayerFilterPairKey(std::int16_t position, std::string& key) const;

    // Reading selection of the analysis.
    void SetPCRDataAnalysisRecForReadingSelectRealTime();
    void ValidateQCDataSelectionCriteria();
    bool IsFailingDCSTruncatable(std::int32_t dcsIndex) const;
    bool IsReadingInRepeat(const opticaldata::PCRHeadStatusB& status, const DCSRec& dcs) const;

private:
    // Offers the readings a killed save of `path` left beside it; true when the
    // user took them (`rec` then holds them under `path`).
    bool OpenRecoveredReadings(const std::string& path, opticaldata::ODDocRec& rec);
    ODDocRecFiles* files_;
    ThresholdControls* thresholdControls_ = nullptr;
    opticaldata::ODDocRec odmr_;
    AnalysisState state_;
    std::array<HeadRunState, 2> heads_{};
    opticaldata::WellFactorRec wellFactors_{};

    // A dye layer's well list as built in the open scope; only answers of status 0.
    struct LayerWellList {
        bool built = false;
        std::int16_t count = 0;
        std::vector<std::int16_t> list;
    };
    mutable std::int32_t wellListScopes_ = 0;
    mutable std::array<LayerWellList, 4> activeInfoLists_{};
    mutable std::array<LayerWellList, 4> infoLists_{};
};

namespace modDAUtils {
// 0 and the dye code (1, 2, 4, 8) or selected-fluor position (0 to 3) of a dye
// layer 1 to 4; 1050 and 0 for any other.
std::int32_t DyeLayerToDyeCode(std::int32_t& dyeCode, std::int32_t dyeLayer);
std::int32_t DyeLayerToSelectedFluorTableIndex(std::int16_t& position, std::int32_t dyeLayer);
// The wells of a plate setup that carry a dye layer, as well indexes or as their
// positions in the well table: 0, 1050 (bad dye layer) or 1043 (no such well).
std::int32_t DetermineDyeLayerWellIndexList(const opticaldata::PSDocRec& doc, std::int16_t& count,
                                            std::vector<std::int16_t>& list, std::int32_t dyeLayer);
std::int32_t DetermineDyeLayerWellInfoIndexList(const opticaldata::PSDocRec& doc, std::int16_t& count,
                                                std::vector<std::int16_t>& list, std::int32_t dyeLayer);
}  // namespace modDAUtils

}  // namespace analysis
