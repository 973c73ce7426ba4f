// The mask-alignment control as this system builds it: an emulated camera image of
// the plate (the camera settings and both wheels go through the instrument
// library), the 96 well masks with their file, the measurements of every well and
// the image files (".isi", our own format: see image_file.h).
#pragma once

#include "imaging/alivo_control.h"
#include "imaging/image_file.h"

#include <array>
#include <cstdint>
#include <string>

namespace imaging {

// One well's mask: the centre of its inner disc in image pixels.
struct WellMask {
    float x = 0.0f;
    float y = 0.0f;
};

// The mask array: 96 centres (well index = row * 12 + column) and the radii shared
// by every well: the inner disc, and the background ring between the two others.
struct MaskArray {
    std::array<WellMask, kWellCount> wells{};
    float innerRadius = 0.0f;
    float ringInner = 0.0f;
    float ringOuter = 0.0f;
};

// Statuses of the emulated control's own operations.
namespace alivostatus {
inline constexpr std::int32_t kRefused = 1;       // a move out of the image, a limit
inline constexpr std::int32_t kFileError = 2;     // a file that cannot be read or written
inline constexpr std::int32_t kBadFile = 3;       // a file of the wrong kind or damaged
inline constexpr std::int32_t kNoImage = 4;       // no valid image to work on
inline constexpr std::int32_t kCameraFailed = 5;  // the library refused a setting
}  // namespace alivostatus

class EmulatedAlivo final : public AlivoControl {
public:
    static constexpr int kImageWidth = 684;
    static constexpr int kImageHeight = 500;
    // The corner average the automatic bias aims at.
    static constexpr float kTargetCornerAverage = 60.0f;

    EmulatedAlivo();

    AlivoEvents& Events() override { return events_; }

    std::int16_t Bias() const override { return bias_; }
    void SetBias(std::int16_t bias) override;
    std::int16_t ExposureCode() const override { return exposureCode_; }
    void SetExposureCode(std::int16_t code) override;
    std::int16_t ExposureCount() const override { return exposureCount_; }
    void SetExposureCount(std::int16_t count) override;
    void SetExposureTimeoutMs(std::int16_t ms) override { timeoutMs_ = ms; }
    void SetLiveUpdate(bool live) override { liveUpdate_ = live; }

    void SetMaskIniFile(const std::string& name) override { maskIniFile_ = name; }
    void SetImageFileName(const std::string& name) override { imageFileName_ = name; }
    void SetWellFactorIniFile(const std::string& name) override { wellFactorIniFile_ = name; }

    std::int32_t TakeExposure() override;
    std::int32_t RunAutoBias() override;
    std::int32_t HomeCameraFilterWheel() override;
    std::int32_t HomeLampFilterWheel() override;
    std::int32_t PositionCameraWheel(std::int16_t& position) override;
    std::int32_t PositionLampWheel(std::int16_t& position) override;
    std::int32_t PositionWheels(std::int16_t& camera, std::int16_t& lamp) override;
    std::int32_t OpenCameraPort(std::int32_t address, std::string& driverPath) override;
    std::int32_t CameraState() override { return 0; }
    // The emulated camera has no door sensor and never refuses an exposure.
    std::int32_t HardwareFlags() override { return 0; }

    std::int32_t LoadImageFile(std::string& path) override;
    std::int32_t SaveImageFile(std::string& path) override;
    void SetImageValid(bool valid) override { imageValid_ = valid; }
    void SetUniformityCorrection(bool corrected) override;
    bool UniformityCorrection() const override { return corrected_; }
    void SetPersistentWellFactorSource(std::string& path, std::string& section) override;

    std::int32_t LoadMaskFile(std::string& path) override;
    std::int32_t SaveMaskFile(std::string& path) override;
    std::int32_t LoadDefaultMaskFile(std::string& path) override;
    std::int32_t AutoAlignMaskArray(std::string& path) override;
    std::int32_t AutoInitMaskArray(std::string& path) override;
    std::int32_t ExpandMaskSpread(std::string& path) override;
    std::int32_t ContractMaskSpread(std::string& path) override;
    std::int32_t ValidateMaskPositions() override;
    void SetMaskOverlay(bool shown) override { overlay_ = shown; }
    std::int32_t ShiftAllMasks(std::int16_t dx, std::int16_t dy) override;
    std::int32_t ShiftMask(std::int16_t& well, std::int16_t dx, std::int16_t dy) override;
    bool MasksMoved() const override { return moved_; }

    std::int16_t WellSaturatedCount(std::int16_t& well) override;
    float WellInnerMean(std::int16_t& well) override;
    float WellOuterMean(std::int16_t& well) override;
    float BackgroundMean() override;
    float BiasBackgroundMean() override { return biasBackground_; }

    void Place(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;

    // ---- For the view ----
    const CameraImage& Image() const { return image_; }
    // The image as shown: with the uniformity correction when it is on.
    CameraImage DisplayImage() const;
    const MaskArray& Masks() const { return masks_; }
    bool MaskOverlay() const { return overlay_; }
    bool ImageValid() const { return imageValid_; }
    // Changes whenever the image as shown changes (a new image, the correction).
    std::uint32_t ImageRevision() const { return revision_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // A press at image pixel (x, y): the right button raises MouseDown only; a left
    // press with Shift puts well A1's mask there and shows the masks; a plain left
    // press selects the well under it (or all wells outside every mask).
    void PressAt(float x, float y, std::int16_t button, bool shift);
    // The default masks of this camera's plate image.
    static MaskArray DefaultMasks();
    // The name of a well index: "A1" .. "H12".
    static std::string WellName(int well);

private:
    void renderTestPattern();
    void render(bool lit);
    int wellUnder(float x, float y) const;
    void setMasks(const MaskArray& masks);
    bool inside(const MaskArray& masks) const;
    std::int32_t scaleSpread(float factor);
    std::int32_t align(int range);

    AlivoEvents events_;
    std::int16_t bias_ = 80;
    std::int16_t exposureCode_ = 3;
    std::int16_t exposureCount_ = 10;
    std::int16_t timeoutMs_ = 0;
    bool liveUpdate_ = false;
    std::string maskIniFile_, imageFileName_, wellFactorIniFile_;
    std::int16_t cameraWheel_ = 0;
    std::int16_t lampWheel_ = 0;
    float biasBackground_ = 0.0f;
    CameraImage image_;
    bool imageValid_ = false;
    bool corrected_ = false;
    std::array<float, kWellCount> pwf_{};
    bool pwfLoaded_ = false;
    MaskArray masks_;
    bool overlay_ = false;
    bool moved_ = false;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::uint32_t revision_ = 0;
};

}  // namespace imaging
