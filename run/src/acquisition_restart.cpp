/*
 * Supplies the camera's bias levels and hands a plate setup to the buffer manager and the
 * instrument library.
 */
#include "run/acquisition_restart.h"

#include "common/failure.h"
#include "platesetup/ps_buffer_mngr.h"
#include "run/run_time_exec.h"

namespace run {

std::vector<std::int32_t> AcquisitionRestartRun::CameraBiasLevels() {
    const auto& levels = run_.Camera().BiasLevels();
    return {levels.begin(), levels.end()};
}

void AcquisitionRestartRun::PrepareRunPlateSetup(const opticaldata::PSDocRec& doc) {
    common::TrappedVoid("PrepareRunPlateSetup", [&] {
        opticaldata::PSDocRec buffered = doc;
        // The manager gets a local copy, so the caller's record stays as it was; the library call
        // uses that record's own handle.
        platesetup::modPSBufferMngr::SetPSDocRec(buffered);
        const std::int16_t protocol = analyst_.HeadState(analyst_.Record().Head).RunProtocol.BufferHandle;
        Bound(kessrin::Kessrin().TcdPrepareForRun, "TcdPrepareForRun")(protocol, doc.BufferHandle);
    });
}

}  // namespace run
