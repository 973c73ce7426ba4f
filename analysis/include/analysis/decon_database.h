// The deconvolution database of the loaded data: its dye layers, where each
// well's composite and deconvolved data lie, and one scaled inverse response
// matrix per distinct combination of fluorophores. It turns the composite data of
// every closed set into per-dye-layer well data, and measures the response matrix
// elements of a pure-dye calibration plate.
#pragma once

#include "analysis/data_analyst.h"
#include "analysis/deconvolution.h"
#include "analysis/raw_data_filter.h"
#include "common/optical_records.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace analysis {

// One selected fluorophore of the data, in filter pair order.
struct DyeLayerRec {
    std::int32_t DyeLayer = 0;
    std::vector<std::int16_t> WellList;  // well-info positions carrying the dye layer, ascending
    std::int16_t WellCount = 0;
    std::vector<std::int16_t> ActiveWellList;  // those of WellList taking part in the analysis
    std::int16_t ActiveWellCount = 0;
    std::string ExFilterName;
    std::string EmFilterName;
    std::int16_t FilterPairCode = 0;
    std::int32_t FluorId = 0;
    std::string FluorName;
    std::int16_t FluorKind = 0;  // 2 = reporter
    std::int16_t FluorAux = 0;
};

// Where one well's data lie; one per well-info position.
struct DeconMatrixIndexRec {
    std::vector<std::int16_t> CompositeIndexList;  // per dye-layer position: index in its composite list
    std::vector<std::int16_t> DyeIndexList;        // per dye: dye-layer position
    std::vector<std::int16_t> SDLIndexList;        // per dye-layer position: index in its SDL list
    std::int16_t ActiveFlag = 0;
    std::int16_t DyeCount = 0;
    std::vector<std::int32_t> FluorIdList;  // per dye, in dye-code order 1, 2, 4, 8
    std::int16_t MatrixIndex = 0;           // in the store of size DyeCount
    std::int16_t PlateIndex = 0;            // well index 0 to 95
    std::int16_t WellInfoIndex = 0;
};

// The scaled inverse response matrix of one combination of fluorophores.
struct DeconMatrixRec {
    std::vector<std::int32_t> FluorIdList;  // n ids
    std::vector<double> Matrix;             // n x n, element (i, j) at i * n + j
};

struct RMEStatusRec {
    std::int16_t AllPresent = -1;
    std::int16_t UpdatedCount = 0;  // elements read from RME.ini into the data's list
    std::int16_t ExternalOnly = 0;  // every element from RME.ini, none from the data
    // The element whose value RME.ini holds but cannot be read (empty: none), so the
    // log tells a damaged value from a missing one.
    std::string Unreadable;
};

// The active wells of one dye layer of a calibration plate.
struct CMRCalibrationRec {
    std::vector<std::int16_t> ActiveWellList;
    std::int32_t DyeLayer = 0;
    std::int16_t ActiveWellCount = 0;
};

// Module state of the deconvolution for the data the analyst holds. The raw-data
// filter is the one that builds the composite data of the same sets.
class DeconvolutionLayer {
public:
    DeconvolutionLayer(DataAnalyst& analyst, RawDataFilter& filter) : analyst_(&analyst), filter_(&filter) {}

    // Builds the database (keep = false) or refreshes only the active wells and
    // the SDL indexes (keep = true). Matrices only for regular PCR data.
    std::int32_t InitDeconvolutionDatabase(opticaldata::ODDocRec& rec, bool keep, bool show);
    std::int32_t LoadDyeLayerRecList(const opticaldata::ODDocRec& rec, bool keep, bool show);
    std::int32_t InitDeconMatrixRecLists(const opticaldata::PSDocRec& plate, bool keep);
    std::int32_t BuildDeconMatrixIndexRec(DeconMatrixIndexRec& dmir, const opticaldata::PSDocRec& plate,
                                          std::int16_t wellInfoPosition, bool keep);
    void DetermineFluorsInWell(std::vector<std::int32_t>& ids, std::int16_t& count,
                               const opticaldata::WellInfoRec& well,
                               const std::vector<opticaldata::SelFluorRec>& selFluors) const;
    std::int32_t BuildCompositeWellDataRecIndex(DeconMatrixIndexRec& dmir) const;
    std::int32_t BuildSDLWellDataRecIndex(DeconMatrixIndexRec& dmir) const;
    // 0 and the first dye-layer position of the fluorophore; 1057 when none.
    std::int32_t FluorIdToDeconDbDLIndex(std::int16_t& position, std::int32_t fluorId) const;
    // True and the index of a stored matrix of the same size over the same ids.
    bool IsDeconMatrixRecStored(std::int16_t& index, std::span<const std::int32_t> ids) const;
    std::int32_t BuildDeconMatrixRec(std::int16_t& index, std::int16_t dmirIndex);
    // The scaled deconvolution matrix of a well (n x n doubles).
    std::int32_t ComputeDeconMatrix(std::vector<double>& matrix, std::int16_t dmirIndex);
    // Names of fluorophore position `fluorPosition` through the filters of `filterPosition`; value 0.
    void LoadResponseMatrixElementRecB(ResponseMatrixElementRecB& rme, std::int16_t filterPosition,
                                       std::int16_t fluorPosition) const;
    // The element from the data's list, else from RME.ini (then stored into the data's list).
    std::int32_t FetchResponseMatrixElementRecB(ResponseMatrixElementRecB& rme, bool externalOnly);
    void GenerateRMEStatusDiagnostic() const;
    // Appends the well's fluorophore names, ", " between them, "." at the end.
    void GetDMIRFluorNameList(std::string& text, std::int16_t dmirIndex) const;
    std::int32_t DeconDbDLIndexToDyeLayerEnum(std::int32_t& dyeLayer, std::int16_t position) const;
    // 0 and dye layer - 1 when that position exists; else position 0 and 1050.
    std::int32_t DyeLayerToDeconDbDLIndex(std::int16_t& position, std::int32_t dyeLayer) const;
    void AdviseUserDeconMatrix(const std::string& caller, std::int32_t status, int style,
                               std::int16_t dmirIndex, const ResponseMatrixElementRecB& rme) const;

    // The deconvolved well data of a closed set.
    std::int32_t DeconvolveCompositeMasterRecList(DCSRec& dcs, std::int16_t plateSetupUse);
    std::int32_t AllocSDLMasterRecList(DCSRec& dcs) const;
    std::int32_t UpdateSDLMasterRecList(DCSRec& dcs, std::int16_t plateSetupUse);
    std::int32_t UpdateSDLWellDataRecForCalibration(DCSRec& dcs, std::int16_t activeWell,
                                                    std::int16_t dyeLayerPosition,
                                                    std::int16_t compositeIndex,
                                                    std::int16_t wellInfoPosition) const;
    // A well's deconvolved data: in one straight loop when every index and list of
    // the well is in range (DeconvolveWellInRange), else step by step with its faults.
    std::int32_t UpdateSDLWellDataRecsForPCR(DCSRec& dcs, const DeconMatrixIndexRec& dmir) const;
    bool DeconvolveWellInRange(DCSRec& dcs, const DeconMatrixIndexRec& dmir) const;
    std::int32_t UpdateSDLWellDataRecsForPCRStepByStep(DCSRec& dcs, const DeconMatrixIndexRec& dmir) const;
    std::int32_t LoadCompositeVectors(std::vector<double>& composite, std::vector<double>& temperatures,
                                      const DCSRec& dcs, std::int32_t reading,
                                      const DeconMatrixIndexRec& dmir) const;
    void DeconvolveCompositeCountVector(std::vector<double>& pure, const std::vector<double>& composite,
                                        const DeconMatrixIndexRec& dmir) const;

    // Pure-dye calibration: every response matrix element of the calibration plate
    // over the first `count` sets, written to RME.ini.
    std::int32_t ComputeResponseMatrixElements(const std::vector<DCSRec>& sets, std::int32_t count,
                                               bool show);
    void LoadCMRCalibrationRecList();
    std::int32_t ComputeResponseMatrixElement(ResponseMatrixElementRecB& rme, const std::vector<DCSRec>& sets,
                                              std::int32_t count, std::int16_t filterPosition,
                                              std::int16_t dyePosition) const;
    // 0 and the mean result RFU of dye j's wells through filter pair i; 1043 when none.
    std::int32_t GetReplicateMeanRFU(double& mean, const std::vector<DCSRec>& sets, std::int32_t count,
                                     std::int16_t filterPosition, std::int16_t dyePosition) const;
    std::int32_t NormalizeResponseMatrixElement(double& value) const;

    const std::vector<DyeLayerRec>& DyeLayerRecList() const { return dyeLayers_; }
    std::int16_t DyeLayerCount() const { return static_cast<std::int16_t>(dyeLayers_.size()); }
    const std::vector<DeconMatrixIndexRec>& DeconMatrixIndexRecList() const { return dmirs_; }
    // The store of matrices of size n (1 to 4).
    const std::vector<DeconMatrixRec>& DeconMatrixStore(std::int16_t n) const;
    const RMEStatusRec& RMEStatus() const { return rmeStatus_; }
    const std::vector<CMRCalibrationRec>& CMRCalibrationRecList() const { return calibration_; }
    double ReferenceExposure() const { return referenceExposure_; }
    double DataExposure() const { return dataExposure_; }

private:
    const DeconMatrixIndexRec& Dmir(std::int16_t index) const;
    const DyeLayerRec& Layer(std::int64_t position) const;
    modDeconvolutionLayer::MatrixLabels Labels(const DeconMatrixIndexRec& dmir) const;
    // The run of the data's head is ended when it is running.
    void EndRunOnFault(std::int32_t status) const;

    DataAnalyst* analyst_;
    RawDataFilter* filter_;
    std::vector<DyeLayerRec> dyeLayers_;
    std::vector<DeconMatrixIndexRec> dmirs_;
    std::array<std::vector<DeconMatrixRec>, 4> stores_;
    RMEStatusRec rmeStatus_;
    std::vector<CMRCalibrationRec> calibration_;
    double referenceExposure_ = 0.0;
    double dataExposure_ = 0.0;
    // Per-reading vectors of the well being deconvolved, kept between wells.
    mutable std::vector<double> composite_, temperatures_, pure_;
    // The wells of the dye layer being sized, kept between sets.
    std::vector<std::int16_t> wells_;
};

namespace modDeconvolutionLayer {
// The boxes of 1047, 1057, 1213 and 1260; any other status shows nothing.
void AdviseUserDL(const std::string& caller, std::int32_t status, int style, const std::string& text);
}  // namespace modDeconvolutionLayer

}  // namespace analysis
