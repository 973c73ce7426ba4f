// One raiser per application failure with its own wording. A raiser records the
// terminate flag for the run code, builds its text and reports it at once under
// the caller's name; the caller then answers the raiser's number (returned here).
// `terminate` asks the run fault handler to end a running protocol, not only
// pause it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace common::modRaiseErr {

// The maker's support line named in the well-factor advice.
inline constexpr const char* kSupportTelephone = "1-800-555-0199";

std::int32_t RaiseInvalidReadingSelect(const std::string& procedure, const std::string& file,
                                       std::int32_t readingSelect, bool terminate);
std::int32_t Raise_ERROR_NO_CLOSED_CYCLES(const std::string& procedure, const std::string& file,
                                          bool terminate);
std::int32_t Raise_ERROR_SDL_WELL_DATA_LOAD(const std::string& procedure, std::int16_t plateIndex,
                                            std::int32_t dcsIndex, bool terminate);
std::int32_t Raise_ERROR_WELL_FACTOR_DATA_EMPTY(const std::string& procedure, std::int16_t dyeLayerIndex,
                                                bool terminate);
std::int32_t Raise_ERROR_DMIR_COMPOSITE_INDEX(const std::string& procedure, std::int16_t plateIndex,
                                              bool terminate);
std::int32_t Raise_ERROR_DMIR_SDL_INDEX(const std::string& procedure, std::int16_t plateIndex,
                                        bool terminate);
std::int32_t Raise_ERROR_NO_DATA_READINGS(const std::string& procedure, const std::string& file,
                                          bool terminate);
std::int32_t Raise_ERROR_DCS_MISSING(const std::string& procedure, const std::string& file, bool terminate);
// While one lives, the run that just ended closes its own data: a set its last step
// left short (1262, 1297) is logged as during the run, not boxed as a file's fault.
class EndOfRunScope {
public:
    EndOfRunScope();
    ~EndOfRunScope();
    EndOfRunScope(const EndOfRunScope&) = delete;
    EndOfRunScope& operator=(const EndOfRunScope&) = delete;

private:
    bool previous_;
};
std::int32_t Raise_ERROR_DCS_NOT_CLOSED(const std::string& procedure, const std::string& file,
                                        std::int32_t dcsIndex, bool terminate);
std::int32_t Raise_ERROR_RG_OVERLAP_DCS(const std::string& procedure, const std::string& file,
                                        bool terminate);
// textKind 1 words the firmware as corrupted ("9.010") or obsolete.
std::int32_t Raise_ERROR_FIRMWARE_VERSION(const std::string& procedure, std::int16_t textKind,
                                          const std::string& found, const std::string& required,
                                          bool terminate);
std::int32_t Raise_ERROR_CALIBRATION_NO_FLUOR(const std::string& procedure, const std::string& file,
                                              bool terminate);
std::int32_t Raise_ERROR_CALIBRATION_MULTIPLE_DYES(const std::string& procedure, const std::string& file,
                                                   bool terminate);
std::int32_t Raise_ERROR_DLL_VERSION(const std::string& procedure, const std::string& library,
                                     const std::string& found, const std::string& required, bool terminate);
// Well factors that failed the checks of a dye layer: the wells at `positions` of
// the data's well list (named when `listWells`), and the max/min ratio against the
// threshold (when `ratioFailed`). Without `terminate` only a diagnostics line is
// written, and the fault record is left alone.
std::int32_t Raise_ERROR_WELL_FACTOR(const std::string& procedure, std::int16_t dyeLayerIndex,
                                     std::span<const std::int16_t> positions, bool listWells,
                                     bool ratioFailed, float ratio, float threshold, bool terminate);
// Any number of the message table.
std::int32_t RaiseAppError(const std::string& procedure, std::int32_t number, bool terminate);

// Faults of optical data file records; reported through FileBufferErrorHandler.
std::int32_t Raise_ERROR_MPOR_TAG(const std::string& procedure, const std::string& file, bool terminate);
std::int32_t Raise_ERROR_PIB_TAG(const std::string& procedure, const std::string& file, bool terminate);
std::int32_t Raise_ERROR_PSPRE_TAG(const std::string& procedure, const std::string& file, bool terminate);
std::int32_t Raise_ERROR_RME_TAG(const std::string& procedure, const std::string& file, bool terminate);
std::int32_t Raise_ERROR_TCCP_TAG(const std::string& procedure, const std::string& file, bool terminate);
std::int32_t Raise_ERROR_UDL_TAG(const std::string& procedure, const std::string& file, bool terminate);
std::int32_t Raise_ERROR_NO_POPULATED_WELLS(const std::string& procedure, const std::string& file,
                                            bool terminate);
std::int32_t Raise_ERROR_WFFP_TAG(const std::string& procedure, const std::string& file, bool terminate);
std::int32_t Raise_ERROR_WFFR_TAG(const std::string& procedure, const std::string& file, bool terminate);
std::int32_t Raise_ERROR_WIR_TAG(const std::string& procedure, const std::string& file, bool terminate);
std::int32_t Raise_ERROR_WSR_TAG(const std::string& procedure, const std::string& file, bool terminate);
std::int32_t Raise_ERROR_FILE_READ_ONLY(const std::string& procedure, const std::string& file,
                                        bool terminate);

}  // namespace common::modRaiseErr
