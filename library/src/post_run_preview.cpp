#include "library/post_run_preview.h"

#include "common/failure.h"
#include "opticaldata/odf_file.h"
#include "platform/files.h"

namespace library {

namespace {

constexpr std::int16_t kRegularPCR = 1;
constexpr std::int16_t kPureDyeCalibration = 5;
// The data-file reader's status for a header that names more than one fluor.
constexpr std::int32_t kReaderMultipleFluors = 1302;

std::string withoutFolder(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::int32_t PostRunPreview::LoadLibraryVPRD(const std::string& path, PostRunPanel& panel) {
    return common::Trapped("LoadLibraryVPRD", [&]() -> std::int32_t {
        // A file that is not there is the Library's to word ("moved or deleted"),
        // not a reading fault.
        if (!platform::files::Exists(path)) return kStatusCannotOpen;
        opticaldata::ODFHeader header;
        std::int32_t status = opticaldata::modODFBufferMngr::ReadODDocRecHeader(path, header);
        // The reader refuses a header of several fluors on its own; the Library
        // words that refusal as a data file with multiple fluors.
        if (status == kReaderMultipleFluors) return kStatusMultipleFluors;
        // A header that could not be read keeps its own status: it says nothing about fluors.
        if (status != 0) return status;
        // A refused file never becomes the one Analyze Data opens.
        if (header.PlateSetup.SelFluorCount != 1) return kStatusMultipleFluors;
        previewPath_ = path;
        plateSetupUse_ = header.PlateSetup.PlateSetupUse;
        panel.txtVPRDODDescription = header.Description;
        panel.protocolFileName = withoutFolder(header.ProtocolFileName);
        panel.plateSetupFileName = withoutFolder(header.PlateSetupFileName);
        // Filling the panel decides the buttons only for the two uses it knows.
        if (instrument_.IsProtocolRunning() || plateSetupUse_ == kRegularPCR ||
            plateSetupUse_ == kPureDyeCalibration)
            ManageVPRDControlsAccess(panel);
        return 0;
    });
}

void PostRunPreview::ManageVPRDControlsAccess(PostRunPanel& panel) {
    if (instrument_.IsProtocolRunning()) {
        panel.analyzeDataEnabled = panel.calibrationEnabled = false;
        return;
    }
    const bool calibration = plateSetupUse_ == kPureDyeCalibration;
    panel.analyzeDataEnabled = !calibration;
    panel.calibrationEnabled = calibration;
}

}  // namespace library
