// The start-up of the instrument link: the serial link opened through the
// instrument library, the instrument put under remote control, and the result in
// status panel 3. Everything beyond opening the link (slots, run buttons) goes
// through the run services in use (common::RunServices).
#pragma once

#include "ShellServices.h"

#include <cstdint>
#include <functional>
#include <string>

namespace shell {

// Instrument status word bits.
namespace inst_status {
inline constexpr std::int16_t kFault = 1;
inline constexpr std::int16_t kRemote = 2;
inline constexpr std::int16_t kSelfTest = 4;
inline constexpr std::int16_t kDualHead = 8;
}  // namespace inst_status

class InstrumentCommunications final : public InstrumentLink {
public:
    using StatusPanelWriter = std::function<void(int panel, const std::string& text)>;
    using MenuEnabler = std::function<void(bool enabled)>;

    InstrumentCommunications(StatusPanelWriter writePanel, MenuEnabler enableInitializeMenu);

    std::int32_t rtuInitializeInstrumentCommunications() override;
    void rtuLocalMode() override;

    // 1 when the link is open, 0 otherwise.
    std::int32_t rtuInitializeComPort();
    // 0, 1207 (not in remote), 1208 (fault) or 1209 (self-test).
    std::int32_t rtuInitializeInstrument();
    void rtuManageInstrumentControls();

    std::int16_t InstStatus() const { return instStatus_; }

private:
    // Reads the link error; a non-zero one is logged and re-enables Initialize Instrument.
    std::int32_t checkRemoteError();
    void panel(const std::string& text);

    StatusPanelWriter writePanel_;
    MenuEnabler enableInitializeMenu_;
    std::int16_t instStatus_ = 0;
};

namespace modDataAnalyst {
// The camera port and the folder of the camera files (empty: the library's INI
// folder); then the camera driver is started. Failures are shown as the camera
// code words them.
std::int32_t SetCameraPort(std::int32_t port, std::string& folder, bool report);
std::int32_t InitCameraDriver(bool report);
// The camera model the library reported at the last driver start.
std::int32_t CameraModel();
}  // namespace modDataAnalyst

}  // namespace shell
