// The data analyst's part of a run start: the master record is emptied and given
// the run's protocol, plate setup, owner, platform, time stamp, version and well
// factors, and acquisition and analysis are prepared for the plate (camera
// preferences, saturation limits, analysis defaults, wells, bias optimisation,
// filter pairs, exposures, raw-data filter and deconvolution).
#pragma once

#include "analysis/data_analyst.h"
#include "analysis/raw_data_filter.h"
#include "opticaldata/file_checks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace common {
class DiagnosticsLog;
}

namespace analysis {

// What the run set-up calls outside the data analyst: the run code, the amplification
// window and the analysis passes of their own modules. The program installs the
// real ones; the defaults are what a set-up with nothing attached does.
class RunSetupServices {
public:
    virtual ~RunSetupServices() = default;

    // Run code.
    virtual void ClearPSWSentinel(std::int16_t /*head*/) {}
    // The log of the start-of-run line; none by default.
    virtual common::DiagnosticsLog* RunDiagnosticsLog() { return nullptr; }
    // Reads the setup from the catalog; when verbose a failure is shown.
    virtual std::int32_t UpdateFilterWheelSetup(std::int32_t id, bool verbose, FilterWheelSetupRec& setup);
    // The well-factor record prepared for the run; none (mode 0) by default.
    virtual void QueryWellFactorRec(::WellFactorRec& rec) { rec = ::WellFactorRec{}; }
    virtual std::string LoggedOnUserName() { return {}; }
    // Through the library; 1128 (the fault set) for a preferences file of revision 1 to 11.
    virtual std::int32_t LoadCameraPreferencesRec(::CameraPreferencesRec& prefs);
    // The acquisition count and the last handled repeat number back to 0.
    virtual void ResetAcquisitionCounts() {}
    // The position in the run's filter-pair sequence back to 0.
    virtual void ResetFilterPairSequence() {}
    virtual void ResetCalibrationReadingGroupCount() {}
    virtual std::int32_t OdpInitBiasOptimization() { return 0; }
    virtual void InitExposureDatabase(const std::vector<opticaldata::FluorFilterRec>& /*fluors*/,
                                      const ::CameraPreferencesRec& /*prefs*/) {}

    // Amplification window: threshold bar hidden, mean-window mode off.
    virtual void HideAmplificationThresholdBar() {}

    // Analysis passes kept in their own modules.
    virtual void InitPCRDataAnalysisRec(std::int16_t /*plateSetupUse*/, bool /*newAnalysis*/,
                                        bool /*resetWindow*/) {}
    virtual void InitUserDataAnalysisRec() {}
    virtual std::int32_t InitDeconvolutionDatabase(opticaldata::ODDocRec& /*rec*/) { return 0; }
};

class RunSetup {
public:
    RunSetup(DataAnalyst& analyst, RawDataFilter& rawFilter, RunSetupServices& services)
        : analyst_(&analyst), rawFilter_(&rawFilter), services_(&services) {}

    // Empties the master record and stores the run's protocol (head 0 or 1).
    void UpdateProtocolDA(std::int16_t head, const opticaldata::TODocRec& protocol);
    // Stores the run's plate setup and prepares acquisition and analysis; the
    // status of the first failing step.
    std::int32_t UpdatePlateSetupDA(std::int16_t head, const opticaldata::PSDocRec& plate);

    // What the set-up prepared for the acquisition.
    const FilterWheelSetupRec& FilterWheelSetup() const { return filterWheelSetup_; }
    const ::CameraPreferencesRec& CameraPreferences() const { return cameraPreferences_; }
    const std::vector<opticaldata::FluorFilterRec>& FluorFilterList() const { return fluorFilters_; }

private:
    DataAnalyst* analyst_;
    RawDataFilter* rawFilter_;
    RunSetupServices* services_;
    FilterWheelSetupRec filterWheelSetup_;
    ::CameraPreferencesRec cameraPreferences_{};
    std::vector<opticaldata::FluorFilterRec> fluorFilters_;
};

// One well-factor entry per selected fluor of `plate`, its fluor and filters from
// the catalog and one factor 1.0 per well.
void UpdateWellFactorFPRec(const opticaldata::ODDocRec& rec, std::vector<opticaldata::WellFactorFPRec>& list,
                           const opticaldata::PSDocRec& plate);
// The catalog record of the fluor of a dye layer of the working plate setup: 0, 1050
// (dye layer outside 1..4), 1031 (a fluor the plate setup does not select) or the
// catalog's status.
std::int32_t DyeLayerToMasterFluorophorRec(const opticaldata::ODDocRec& rec, MasterFluorophoreRec& fluor,
                                           std::int32_t dyeLayer);
// The persistent well factors of dye-layer position `position` from the well-factor
// INI file into the record: 0, 1267 (read but not importable), 1326 (expired, unless
// accepted) or the library's status.
std::int32_t LoadODMRwithPWFPerDyeLayer(DataAnalyst& analyst, std::int16_t position, bool acceptExpired);

}  // namespace analysis
