// The data analyst's part of a run start: the master record is emptied and given
// the run's protocol, plate setup, owner, platform, time stamp, version and well
// factors, and acquisition and analysis are prepared for the plate (camera
// preferences, saturation limits, analysis defaults, wells, bias optimisation,
// filter pairs, exposures, raw-data filter and deconvolution).
#pragma once

#include "analysis/analysis_roles.h"
#include "analysis/data_analyst.h"
#include "analysis/raw_data_filter.h"
#include "opticaldata/file_checks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace analysis {

// Reads filter wheel setup `id` from the catalog; when verbose a failure is shown.
std::int32_t UpdateFilterWheelSetup(std::int32_t id, bool verbose, FilterWheelSetupRec& setup);
// Ruxo.ini's camera preferences through the instrument library; 1128 (the fault
// set) for a preferences file of revision 1 to 11.
std::int32_t LoadCameraPreferencesRec(::CameraPreferencesRec& prefs);

class RunSetup {
public:
    RunSetup(DataAnalyst& analyst, RawDataFilter& rawFilter, const RunSetupServices& services)
        : analyst_(&analyst), rawFilter_(&rawFilter), services_(services) {}

    // The roles in use; the run code and the windows bind their own here.
    RunSetupServices& Services() { return services_; }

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
    RunSetupServices services_;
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
