// The mask-alignment control of the Imaging Services tab: it owns the camera and
// both filter wheels while the tab is in use, holds the camera image with the 96
// well masks, measures every well and reads and writes image, mask and well-factor
// files. The tab calls it through this interface only, so tests drive the tab
// with a fake control and the program with the emulated one.
//
// Statuses are 32-bit, 0 for success. Wheel and port calls answer the camera's own
// negative codes (-1 port, -2 argument, ...), which the tab maps to messages.
#pragma once

#include "platform/event.h"

#include <cstdint>
#include <string>

namespace imaging {

inline constexpr int kWellCount = 96;

// What the control tells its window.
struct AlivoEvents {
    // A well picked on the image (0..95), or -1 for all wells; the well's name.
    platform::Event<std::int16_t, std::string&> WellSelected;
    // The control's new size in pixels, after every placement.
    platform::Event<std::int32_t, std::int32_t> Resized;
    // The control showed or hid its masks on its own.
    platform::Event<bool> ShowMasks;
    // A mouse button pressed on the image (1 left, 2 right, 4 middle).
    platform::Event<std::int16_t&> MouseDown;
};

class AlivoControl {
public:
    virtual ~AlivoControl() = default;

    virtual AlivoEvents& Events() = 0;

    // ---- Camera settings: the read-back is the value in force ----
    virtual std::int16_t Bias() const = 0;
    virtual void SetBias(std::int16_t bias) = 0;
    virtual std::int16_t ExposureCode() const = 0;
    virtual void SetExposureCode(std::int16_t code) = 0;
    virtual std::int16_t ExposureCount() const = 0;
    virtual void SetExposureCount(std::int16_t count) = 0;
    // How long an exposure may take before the camera counts as failed.
    virtual void SetExposureTimeoutMs(std::int16_t ms) = 0;
    // Whether the image is redrawn after every exposure.
    virtual void SetLiveUpdate(bool live) = 0;

    // ---- Default file names (relative to the program folder) ----
    virtual void SetMaskIniFile(const std::string& name) = 0;
    virtual void SetImageFileName(const std::string& name) = 0;
    virtual void SetWellFactorIniFile(const std::string& name) = 0;

    // ---- Camera and wheels ----
    virtual std::int32_t TakeExposure() = 0;
    // After success Bias() holds the bias found and BiasBackgroundMean() its corner average.
    virtual std::int32_t RunAutoBias() = 0;
    virtual std::int32_t HomeCameraFilterWheel() = 0;
    virtual std::int32_t HomeLampFilterWheel() = 0;
    virtual std::int32_t PositionCameraWheel(std::int16_t& position) = 0;
    virtual std::int32_t PositionLampWheel(std::int16_t& position) = 0;
    virtual std::int32_t PositionWheels(std::int16_t& camera, std::int16_t& lamp) = 0;
    virtual std::int32_t OpenCameraPort(std::int32_t address, std::string& driverPath) = 0;
    // 0 while the camera is online.
    virtual std::int32_t CameraState() = 0;
    // Bit 0x20 door open, 0x40 no exposure possible.
    virtual std::int32_t HardwareFlags() = 0;

    // ---- Images ----
    virtual std::int32_t LoadImageFile(std::string& path) = 0;
    virtual std::int32_t SaveImageFile(std::string& path) = 0;
    virtual void SetImageValid(bool valid) = 0;
    virtual void SetUniformityCorrection(bool corrected) = 0;
    virtual bool UniformityCorrection() const = 0;
    virtual void SetPersistentWellFactorSource(std::string& path, std::string& section) = 0;

    // ---- Masks ----
    virtual std::int32_t LoadMaskFile(std::string& path) = 0;
    virtual std::int32_t SaveMaskFile(std::string& path) = 0;
    virtual std::int32_t LoadDefaultMaskFile(std::string& path) = 0;
    virtual std::int32_t AutoAlignMaskArray(std::string& path) = 0;
    virtual std::int32_t AutoInitMaskArray(std::string& path) = 0;
    // Non-zero: at the limit.
    virtual std::int32_t ExpandMaskSpread(std::string& path) = 0;
    virtual std::int32_t ContractMaskSpread(std::string& path) = 0;
    // Non-zero: the alignment is invalid.
    virtual std::int32_t ValidateMaskPositions() = 0;
    virtual void SetMaskOverlay(bool shown) = 0;
    // Non-zero: refused.
    virtual std::int32_t ShiftAllMasks(std::int16_t dx, std::int16_t dy) = 0;
    virtual std::int32_t ShiftMask(std::int16_t& well, std::int16_t dx, std::int16_t dy) = 0;
    // Moved since they were last loaded or saved.
    virtual bool MasksMoved() const = 0;

    // ---- Measurements of the current image ----
    virtual std::int16_t WellSaturatedCount(std::int16_t& well) = 0;
    virtual float WellInnerMean(std::int16_t& well) = 0;
    virtual float WellOuterMean(std::int16_t& well) = 0;
    virtual float BackgroundMean() = 0;
    virtual float BiasBackgroundMean() = 0;

    // ---- Placement in its carrier, in pixels; raises Resized ----
    virtual void Place(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) = 0;
};

}  // namespace imaging
