/*
 * Emulates a plate camera by painting a synthetic picture of an 8 by 12 well plate and measuring
 * it through movable well masks. Bias, exposure and wheel settings go to the Kessrin library first
 * and are remembered here only when it returns 0; an exposure then renders a picture from the
 * remembered values. The picture and the masks are separate state: the plate is drawn at a fixed
 * place, while loading, aligning, scaling and shifting change only the masks. Measurements combine
 * the two and read the raw pixels, whereas the display picture may be a corrected copy. A revision
 * counter goes up whenever that display picture may have changed.
 */
#include "imaging/emulated_alivo.h"

#include "common/wells.h"
#include "kessrin/api.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace imaging {
namespace {

constexpr int kRows = 8;
constexpr int kColumns = 12;
// Pixels between neighbouring well centres, the same in both directions. The default array
// therefore spans 11 * 48 = 528 by 7 * 48 = 336 pixels from first to last centre.
constexpr float kPitch = 48.0f;
// Where the emulated plate really sits against the default masks, so that an
// alignment has something to find.
constexpr float kPlateOffsetX = 5.0f;
constexpr float kPlateOffsetY = -4.0f;
// A well's light falls off from its centre to nothing at this radius.
constexpr float kWellRadius = 18.0f;
// The exposure the shipped settings start with shows the plate unsaturated.
constexpr std::int16_t kReferenceCode = 6;
// Counts above background that the brightness model starts from; the fall-off towards the plate's
// edge and the variation per well scale it.
constexpr float kPeak = 2400.0f;
// Background in counts: per unit of bias, and per millisecond of exposure.
constexpr float kCountsPerBias = 0.75f;
constexpr float kDarkPerMs = 0.01f;
// Limits scaleSpread puts on the pitch. At 44 the default rings, 42 pixels across, still do not
// touch.
constexpr float kMinPitch = 44.0f;
constexpr float kMaxPitch = 56.0f;
constexpr float kSpreadStep = 1.02f;
// Side in pixels of the squares BackgroundMean samples in the picture's corners.
constexpr int kCornerSide = 16;
constexpr const char* kMaskSection = "WellMasks";

// Gives 0 for a code outside the table, which TakeExposure takes as a failure and Background as no
// dark counts.
float ExposureMs(std::int16_t code) {
    const std::vector<std::int16_t> times = common::modTCStd::GetExposureTimesForCameraModel(0);
    if (code < 0 || static_cast<std::size_t>(code) >= times.size()) return 0.0f;
    return static_cast<float>(times[static_cast<std::size_t>(code)]);
}

// The brightness of a well's centre with the open filter at the reference exposure: brighter in the middle of
// the plate, with a small fixed variation per well.
float WellBrightness(int well) {
    // Row and column are measured from the plate's middle, so r2 runs from near 0 there to 1 at
    // the corner wells. For well 0, r2 is 1 and the variation is -0.05, which gives 2400 * 0.7 *
    // 0.95 = 1596 counts.
    const float row = static_cast<float>(well / kColumns) - 3.5f;
    const float column = static_cast<float>(well % kColumns) - 5.5f;
    const float r2 = (row * row) / (3.5f * 3.5f) * 0.5f + (column * column) / (5.5f * 5.5f) * 0.5f;
    // Since 37 and 11 share no factor, successive wells step through all eleven values from -5 to
    // +5 percent. It depends on the index alone, so repeated exposures agree.
    const float variation = static_cast<float>((well * 37) % 11 - 5) * 0.01f;
    return kPeak * (1.0f - 0.3f * r2) * (1.0f + variation);
}

// RunAutoBias solves this same formula for the bias and DisplayImage subtracts it, so a change to
// the model here must be carried over to RunAutoBias.
float Background(std::int16_t bias, std::int16_t code) {
    return kCountsPerBias * static_cast<float>(bias) + kDarkPerMs * ExposureMs(code);
}

// Folder names of the Windows layout ("ini") match the program folder's ("Ini").
std::string ProgramPath(const std::string& path) {
    return platform::files::ResolveCaseInsensitive(path);
}

// The trailing %c catches text after the second number: "10,20" converts two fields and passes,
// "10,20x" converts three and fails. The mask is written only on success.
bool ParseCentre(const std::string& text, WellMask& mask) {
    float x = 0, y = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%f,%f%c", &x, &y, &rest) != 2) return false;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    mask = {x, y};
    return true;
}

// Accepts a finite radius above 0 and up to 200, with nothing after the number. The value is left
// alone on failure.
bool ParseRadius(const std::string& text, float& value) {
    float v = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%f%c", &v, &rest) != 1) return false;
    if (!std::isfinite(v) || v <= 0.0f || v > 200.0f) return false;
    value = v;
    return true;
}

// Mask files keep one decimal, so a centre that was scaled to 100.46 comes back from a file as
// 100.5.
std::string Number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(v));
    return buffer;
}

}  // namespace

// Drawing the pattern here means there is a picture to show and measure before the first exposure.
EmulatedAlivo::EmulatedAlivo() : masks_(DefaultMasks()) {
    renderTestPattern();
}

MaskArray EmulatedAlivo::DefaultMasks() {
    MaskArray m;
    // Half of what the array leaves over goes to each side, which centres it in the picture.
    const float x0 = (static_cast<float>(kImageWidth) - (kColumns - 1) * kPitch) / 2.0f;
    const float y0 = (static_cast<float>(kImageHeight) - (kRows - 1) * kPitch) / 2.0f;
    for (int w = 0; w < kWellCount; ++w) {
        // Wells are numbered along the rows: well 13 has column 1 and row 1, so it sits one pitch
        // right of and one pitch below well 0. The rest of the class relies on this order.
        m.wells[static_cast<std::size_t>(w)] = {x0 + static_cast<float>(w % kColumns) * kPitch,
                                                y0 + static_cast<float>(w / kColumns) * kPitch};
    }
    // Between 12 and 16 pixels lies a gap that counts neither as inner disc nor as ring.
    m.innerRadius = 12.0f;
    m.ringInner = 16.0f;
    m.ringOuter = 21.0f;
    return m;
}

// Well 0 is A1, 13 is B2 and 95 is H12. The names double as keys in the mask file, so changing
// them would make saved files unreadable. The index is not checked.
std::string EmulatedAlivo::WellName(int well) {
    return std::string(1, static_cast<char>('A' + well / kColumns)) + std::to_string(well % kColumns + 1);
}

// A bias the library refuses leaves the old one in force, and the caller is not told. The present
// picture keeps the bias it was taken with.
void EmulatedAlivo::SetBias(std::int16_t bias) {
    if (kessrin::Kessrin().TcdSetCameraBias(bias) == 0) bias_ = bias;
}

void EmulatedAlivo::SetExposureCode(std::int16_t code) {
    if (kessrin::Kessrin().TcdSetCameraExposure(code) == 0) exposureCode_ = code;
}

// Counts outside 1 to 10 are ignored. The count is only recorded with the picture; render does not
// scale the light by it.
void EmulatedAlivo::SetExposureCount(std::int16_t count) {
    if (count >= 1 && count <= 10) exposureCount_ = count;
}

std::int32_t EmulatedAlivo::TakeExposure() {
    if (ExposureMs(exposureCode_) <= 0.0f) return alivostatus::kCameraFailed;
    // Light reaches the picture only with both wheels at position 1. Any other pair, including the
    // 0 recorded after homing, gives a picture of background alone.
    render(cameraWheel_ == 1 && lampWheel_ == 1);
    return 0;
}

std::int32_t EmulatedAlivo::RunAutoBias() {
    const float dark = kDarkPerMs * ExposureMs(exposureCode_);
    // Background solved for the bias: once the dark counts are off, 150 wanted counts need a bias
    // of 150 / 0.75 = 200. The limit of 255 corresponds to 191.25 counts.
    const float wanted = std::round((kTargetCornerAverage - dark) / kCountsPerBias);
    if (wanted < 0.0f || wanted > 255.0f) return alivostatus::kRefused;
    const auto bias = static_cast<std::int16_t>(wanted);
    if (kessrin::Kessrin().TcdSetCameraBias(bias) != 0) return alivostatus::kCameraFailed;
    bias_ = bias;
    // Computed from the rounded bias, so it can lie up to 0.375 counts from the target. No new
    // picture is taken here.
    biasBackground_ = Background(bias_, exposureCode_);
    return 0;
}

std::int32_t EmulatedAlivo::HomeCameraFilterWheel() {
    const std::int32_t status = kessrin::Kessrin().TcdHomeCameraWheel();
    // Position 0 is not the open position 1, so an exposure straight after homing is dark until
    // the wheel is positioned again.
    if (status == 0) cameraWheel_ = 0;
    return status;
}

std::int32_t EmulatedAlivo::HomeLampFilterWheel() {
    const std::int32_t status = kessrin::Kessrin().TcdHomeLampWheel();
    if (status == 0) lampWheel_ = 0;
    return status;
}

std::int32_t EmulatedAlivo::PositionCameraWheel(std::int16_t& position) {
    const std::int32_t status = kessrin::Kessrin().TcdSetCameraWheel(position);
    if (status == 0) cameraWheel_ = position;
    return status;
}

std::int32_t EmulatedAlivo::PositionLampWheel(std::int16_t& position) {
    const std::int32_t status = kessrin::Kessrin().TcdSetLampWheel(position);
    if (status == 0) lampWheel_ = position;
    return status;
}

std::int32_t EmulatedAlivo::PositionWheels(std::int16_t& camera, std::int16_t& lamp) {
    const std::int32_t status = kessrin::Kessrin().TcdSetFilterWheels(camera, lamp);
    // One status covers both wheels, so both positions are recorded or neither is.
    if (status == 0) {
        cameraWheel_ = camera;
        lampWheel_ = lamp;
    }
    return status;
}

std::int32_t EmulatedAlivo::OpenCameraPort(std::int32_t address, std::string& driverPath) {
    return kessrin::Kessrin().TcdSetCameraPort(address, driverPath.c_str());
}

// ---- Images ----

void EmulatedAlivo::renderTestPattern() {
    const std::int16_t bias = bias_;
    const std::int16_t code = exposureCode_;
    // Lit whatever the filter wheels' positions, unlike an exposure.
    render(true);
    image_.bias = bias;
    image_.exposureCode = code;
}

// Builds the whole picture in a local and moves it into place at the end. The settings are stored
// with it so that later work on the picture does not depend on what has been set since.
void EmulatedAlivo::render(bool lit) {
    CameraImage image;
    image.width = kImageWidth;
    image.height = kImageHeight;
    image.bias = bias_;
    image.exposureCode = exposureCode_;
    image.exposureCount = exposureCount_;
    image.pixels.assign(static_cast<std::size_t>(kImageWidth) * kImageHeight, 0);
    // The plate is drawn from the default masks, not from masks_; otherwise the picture would
    // follow every mask shift and an alignment could never close the gap.
    const MaskArray plate = DefaultMasks();
    const float x0 = plate.wells[0].x + kPlateOffsetX;
    const float y0 = plate.wells[0].y + kPlateOffsetY;
    const float background = Background(bias_, exposureCode_);
    // Scales the light by exposure time against code 6, where it is 1. The time for that code is
    // the divisor, so it must be above 0.
    const float gain = ExposureMs(exposureCode_) / ExposureMs(kReferenceCode);
    for (int y = 0; y < kImageHeight; ++y) {
        for (int x = 0; x < kImageWidth; ++x) {
            float value = background;
            if (lit) {
                // Finds the nearest well: 30 pixels right of the first centre is 30 / 48 = 0.625,
                // which rounds to column 1. The clamp gives pixels in the margin to the outermost
                // wells. One well per pixel is enough because the 18 pixel light radius is under
                // half the pitch.
                const int column = std::clamp(
                    static_cast<int>(std::lround((static_cast<float>(x) - x0) / kPitch)), 0, kColumns - 1);
                const int row = std::clamp(
                    static_cast<int>(std::lround((static_cast<float>(y) - y0) / kPitch)), 0, kRows - 1);
                const float dx = static_cast<float>(x) - (x0 + static_cast<float>(column) * kPitch);
                const float dy = static_cast<float>(y) - (y0 + static_cast<float>(row) * kPitch);
                const float r = std::sqrt(dx * dx + dy * dy);
                const float edge = r / kWellRadius;
                // A parabola, 1 at the centre and 0 from the radius outwards. At 12 pixels the
                // edge is 0.667 and the profile about 0.556.
                const float profile = edge < 1.0f ? 1.0f - edge * edge : 0.0f;
                value += WellBrightness(row * kColumns + column) * gain * profile;
            }
            // Limited before the conversion, since a value outside the range of 16 bits must not
            // reach the cast.
            const float clamped = std::clamp(std::round(value), 0.0f, static_cast<float>(kSaturatedPixel));
            image.pixels[static_cast<std::size_t>(y) * kImageWidth + static_cast<std::size_t>(x)] =
                static_cast<std::uint16_t>(clamped);
        }
    }
    image_ = std::move(image);
    ++revision_;
}

std::int32_t EmulatedAlivo::LoadImageFile(std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (platform::files::ReadWholeFile(ProgramPath(path), bytes) != 0) return alivostatus::kFileError;
    // Decoded into a local, so a bad file leaves the present picture and revision as they were.
    // The camera's own bias and exposure settings are not taken over from the file.
    CameraImage image;
    if (DecodeImage(bytes, image) != 0) return alivostatus::kBadFile;
    image_ = std::move(image);
    ++revision_;
    return 0;
}

std::int32_t EmulatedAlivo::SaveImageFile(std::string& path) {
    // Writes the raw picture, even while the corrected one is on display.
    if (image_.pixels.empty()) return alivostatus::kNoImage;
    return platform::files::WriteFileAtomic(ProgramPath(path), EncodeImage(image_)) == 0
               ? 0
               : alivostatus::kFileError;
}

void EmulatedAlivo::SetUniformityCorrection(bool corrected) {
    // Setting the same value again does not count as a change of the picture.
    if (corrected != corrected_) ++revision_;
    corrected_ = corrected;
}

void EmulatedAlivo::SetPersistentWellFactorSource(std::string& path, std::string& section) {
    std::array<float, kWellCount> factors{};
    char* date = nullptr;
    const std::int32_t status = kessrin::Kessrin().TcbReadWellFactorTableSection(
        factors.data(), kWellCount, path.c_str(), section.c_str(), &date);
    // Factors older than the age limit still correct the picture.
    pwfLoaded_ = status == 0 || status == 1326;
    // After a failed read pwf_ keeps its old values, but with pwfLoaded_ false DisplayImage
    // ignores them and uses the brightness model instead.
    if (pwfLoaded_) pwf_ = factors;
    ++revision_;
}

// Corrects a copy, so image_ and all measurements stay raw. Only pixels within a well's outer ring
// radius change. The divisor is the well's persistent factor or, without a loaded table, its
// modelled brightness as a share of kPeak, which is 0.665 for A1.
CameraImage EmulatedAlivo::DisplayImage() const {
    if (!corrected_ || image_.pixels.empty()) return image_;
    CameraImage shown = image_;
    // Uses the settings stored with the picture, not the camera's current ones, so a later change
    // of bias does not shift the correction.
    const float background = Background(image_.bias, image_.exposureCode);
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const int w = wellUnder(static_cast<float>(x), static_cast<float>(y));
            if (w < 0) continue;
            // Without persistent factors the wells are flattened to the plate's mean.
            float factor = pwfLoaded_ ? pwf_[static_cast<std::size_t>(w)] : WellBrightness(w) / kPeak;
            // Written as a negation so that a NaN is skipped along with zero and negative factors;
            // such wells are shown uncorrected.
            if (!(factor > 0.0f)) continue;
            auto& pixel = shown.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(shown.width) +
                                       static_cast<std::size_t>(x)];
            // Only the light above background is divided. With a background of 100, a pixel of 900
            // and a factor of 0.8 the result is 100 + 800 / 0.8 = 1100.
            const float v = background + (static_cast<float>(pixel) - background) / factor;
            pixel = static_cast<std::uint16_t>(
                std::clamp(std::round(v), 0.0f, static_cast<float>(kSaturatedPixel)));
        }
    }
    return shown;
}

// ---- Masks ----

bool EmulatedAlivo::inside(const MaskArray& masks) const {
    // Uses the size of the present picture, or the default size while there is none, so the same
    // masks can fit one picture and not another.
    const float w = static_cast<float>(image_.width > 0 ? image_.width : kImageWidth);
    const float h = static_cast<float>(image_.height > 0 ? image_.height : kImageHeight);
    for (const WellMask& m : masks.wells) {
        // The full outer ring must fit, not just the centre. With a ring of 21 a centre at x = 21
        // still passes, as touching the edge is allowed.
        if (m.x - masks.ringOuter < 0.0f || m.y - masks.ringOuter < 0.0f || m.x + masks.ringOuter > w ||
            m.y + masks.ringOuter > h)
            return false;
    }
    return true;
}

std::int32_t EmulatedAlivo::LoadMaskFile(std::string& path) {
    const std::string file = ProgramPath(path);
    if (!platform::files::Exists(file)) return alivostatus::kFileError;
    // A file without masks (as shipped) holds the default masks.
    if (platform::ini::KeyNames(file, kMaskSection).empty()) return LoadDefaultMaskFile(path);
    // Everything is read into a local and checked before setMasks, so a file that fails halfway
    // leaves the masks in use untouched.
    MaskArray masks;
    // The radii must be ordered: the inner disc may touch the ring but not reach into it, and the
    // ring needs some width.
    if (!ParseRadius(platform::ini::ReadString(file, kMaskSection, "InnerRadius", ""), masks.innerRadius) ||
        !ParseRadius(platform::ini::ReadString(file, kMaskSection, "RingInner", ""), masks.ringInner) ||
        !ParseRadius(platform::ini::ReadString(file, kMaskSection, "RingOuter", ""), masks.ringOuter) ||
        masks.innerRadius > masks.ringInner || masks.ringInner >= masks.ringOuter)
        return alivostatus::kBadFile;
    for (int w = 0; w < kWellCount; ++w) {
        if (!ParseCentre(platform::ini::ReadString(file, kMaskSection, WellName(w), ""),
                         masks.wells[static_cast<std::size_t>(w)]))
            return alivostatus::kBadFile;
    }
    if (!inside(masks)) return alivostatus::kBadFile;
    setMasks(masks);
    // moved_ is cleared by a load or a successful save and set by operations that change the masks
    // in place.
    moved_ = false;
    return 0;
}

std::int32_t EmulatedAlivo::SaveMaskFile(std::string& path) {
    const std::string file = ProgramPath(path);
    std::string text;
    // An existing file that cannot be read stops the save. Going on with empty text would replace
    // the file and lose its other sections.
    if (platform::files::Exists(file) && platform::files::ReadWholeFile(file, text) != 0)
        return alivostatus::kFileError;
    platform::ini::IniText ini(text);
    // Only the mask section is rebuilt, so no old key survives in it and the other sections are
    // carried over.
    ini.removeSection(kMaskSection);
    ini.set(kMaskSection, "InnerRadius", Number(masks_.innerRadius));
    ini.set(kMaskSection, "RingInner", Number(masks_.ringInner));
    ini.set(kMaskSection, "RingOuter", Number(masks_.ringOuter));
    for (int w = 0; w < kWellCount; ++w) {
        const WellMask& m = masks_.wells[static_cast<std::size_t>(w)];
        // The "x,y" form is what ParseCentre expects, without spaces or anything after it.
        ini.set(kMaskSection, WellName(w), Number(m.x) + "," + Number(m.y));
    }
    if (platform::files::WriteFileAtomic(file, ini.text()) != 0) return alivostatus::kFileError;
    // Reached only after the write succeeded, so a failed save leaves the masks marked as moved.
    moved_ = false;
    return 0;
}

std::int32_t EmulatedAlivo::LoadDefaultMaskFile(std::string& /*path*/) {
    setMasks(DefaultMasks());
    moved_ = false;
    return 0;
}

// Moves the whole array within +-range pixels to where the inner discs collect
// the most light of the current image.
std::int32_t EmulatedAlivo::align(int range) {
    if (!imageValid_ || image_.pixels.empty()) return alivostatus::kNoImage;
    // Scores an offset by adding up the single pixel under each shifted centre. The light peaks at
    // a well's centre, so the sum is greatest where mask and plate centres meet.
    auto score = [this](float ox, float oy) {
        double sum = 0.0;
        for (const WellMask& m : masks_.wells) {
            const int x = static_cast<int>(std::lround(m.x + ox));
            const int y = static_cast<int>(std::lround(m.y + oy));
            // One centre outside the picture rules the offset out. Real sums are at least 0, so -1
            // loses to each of them.
            if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return -1.0;
            sum += image_.At(x, y);
        }
        return sum;
    };
    // Starting from the present position and replacing only on a strictly greater score keeps the
    // masks still on a tie, as in an evenly dark picture.
    double best = score(0, 0);
    int bestX = 0, bestY = 0;
    // Tries every whole-pixel offset: a range of 12 means 25 * 25 = 625 of them. The ranges in use
    // are below the 48 pixel pitch, so the array cannot slip by a whole well.
    for (int dy = -range; dy <= range; ++dy) {
        for (int dx = -range; dx <= range; ++dx) {
            const double s = score(static_cast<float>(dx), static_cast<float>(dy));
            if (s > best) {
                best = s;
                bestX = dx;
                bestY = dy;
            }
        }
    }
    if (best < 0.0) return alivostatus::kRefused;
    // The score looks at centres only, so the shift can still be refused when a ring would cross
    // the picture's edge.
    if (bestX != 0 || bestY != 0)
        return ShiftAllMasks(static_cast<std::int16_t>(bestX), static_cast<std::int16_t>(bestY));
    return 0;
}

std::int32_t EmulatedAlivo::AutoAlignMaskArray(std::string& /*path*/) {
    return align(12);
}

// Starts over from the default masks with a wider search than AutoAlignMaskArray, which starts
// from the present ones. If the search fails the earlier masks are put back.
std::int32_t EmulatedAlivo::AutoInitMaskArray(std::string& /*path*/) {
    const MaskArray before = masks_;
    setMasks(DefaultMasks());
    const std::int32_t status = align(20);
    if (status != 0) {
        setMasks(before);
        return status;
    }
    // Set even when the best offset was zero, because the defaults have replaced the earlier
    // masks.
    moved_ = true;
    return 0;
}

std::int32_t EmulatedAlivo::scaleSpread(float factor) {
    const WellMask& first = masks_.wells[0];
    const WellMask& last = masks_.wells[kWellCount - 1];
    // The midpoint between the first and last wells stays fixed while the others move towards or
    // away from it. The radii do not change.
    const float cx = (first.x + last.x) / 2.0f;
    const float cy = (first.y + last.y) / 2.0f;
    // The pitch the array would get, averaged over the eleven steps from the first to the last
    // column: 48 becomes 48.96 on expanding. From 48 the limits allow seven expansions or four
    // contractions, if the picture has room.
    const float pitch = (last.x - first.x) / static_cast<float>(kColumns - 1) * factor;
    if (pitch < kMinPitch || pitch > kMaxPitch) return alivostatus::kRefused;
    MaskArray scaled = masks_;
    for (WellMask& m : scaled.wells) {
        m.x = cx + (m.x - cx) * factor;
        m.y = cy + (m.y - cy) * factor;
    }
    if (!inside(scaled)) return alivostatus::kRefused;
    setMasks(scaled);
    moved_ = true;
    return 0;
}

std::int32_t EmulatedAlivo::ExpandMaskSpread(std::string& /*path*/) {
    return scaleSpread(kSpreadStep);
}

std::int32_t EmulatedAlivo::ContractMaskSpread(std::string& /*path*/) {
    // The reciprocal step undoes one expansion, apart from float rounding.
    return scaleSpread(1.0f / kSpreadStep);
}

std::int32_t EmulatedAlivo::ValidateMaskPositions() {
    if (!inside(masks_)) return alivostatus::kRefused;
    // Rings may touch but not overlap: with an outer radius of 21, centres must be at least 42
    // apart. Squares are compared, which saves the root.
    const float minimum = 2.0f * masks_.ringOuter;
    for (int a = 0; a < kWellCount; ++a) {
        for (int b = a + 1; b < kWellCount; ++b) {
            const float dx =
                masks_.wells[static_cast<std::size_t>(a)].x - masks_.wells[static_cast<std::size_t>(b)].x;
            const float dy =
                masks_.wells[static_cast<std::size_t>(a)].y - masks_.wells[static_cast<std::size_t>(b)].y;
            if (dx * dx + dy * dy < minimum * minimum) return alivostatus::kRefused;
        }
    }
    return 0;
}

std::int32_t EmulatedAlivo::ShiftAllMasks(std::int16_t dx, std::int16_t dy) {
    if (dx == 0 && dy == 0) return 0;
    // Works on a copy so that the shift happens for the whole array or not at all.
    MaskArray moved = masks_;
    for (WellMask& m : moved.wells) {
        m.x += dx;
        m.y += dy;
    }
    if (!inside(moved)) return alivostatus::kRefused;
    setMasks(moved);
    moved_ = true;
    return 0;
}

std::int32_t EmulatedAlivo::ShiftMask(std::int16_t& well, std::int16_t dx, std::int16_t dy) {
    if (well < 0 || well >= kWellCount) return alivostatus::kRefused;
    if (dx == 0 && dy == 0) return 0;
    // Checks only the picture's edge, so one well can be pushed over its neighbour;
    // ValidateMaskPositions is what detects that.
    MaskArray moved = masks_;
    moved.wells[static_cast<std::size_t>(well)].x += dx;
    moved.wells[static_cast<std::size_t>(well)].y += dy;
    if (!inside(moved)) return alivostatus::kRefused;
    setMasks(moved);
    moved_ = true;
    return 0;
}

// Does no checking of its own; callers test the masks first where they need to.
void EmulatedAlivo::setMasks(const MaskArray& masks) {
    masks_ = masks;
    // The corrected picture follows the wells' regions.
    if (corrected_) ++revision_;
}

// Takes the whole disc out to the outer ring, edge included. Where rings overlap the lowest well
// number wins, and -1 means no well.
int EmulatedAlivo::wellUnder(float x, float y) const {
    for (int w = 0; w < kWellCount; ++w) {
        const float dx = x - masks_.wells[static_cast<std::size_t>(w)].x;
        const float dy = y - masks_.wells[static_cast<std::size_t>(w)].y;
        if (dx * dx + dy * dy <= masks_.ringOuter * masks_.ringOuter) return w;
    }
    return -1;
}

void EmulatedAlivo::PressAt(float x, float y, std::int16_t button, bool shift) {
    std::int16_t pressed = button;
    events_.MouseDown.Raise(pressed);
    // The event above goes out for every button; only button 1 goes on to select or shift.
    if (button != 1) return;
    if (shift) {
        // A shifted click carries the whole array along so that A1 lands under the pointer, to the
        // nearest whole pixel. With A1 at 100.4 a click at 110 gives 9.6, so it moves by 10 to
        // 110.4. A refused shift raises no further event.
        const float dx = std::round(x - masks_.wells[0].x);
        const float dy = std::round(y - masks_.wells[0].y);
        if (ShiftAllMasks(static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy)) == 0) {
            overlay_ = true;
            events_.ShowMasks.Raise(true);
        }
        return;
    }
    // A click beside the wells is reported too, as well -1 with no name, so listeners can drop
    // their selection.
    const int w = wellUnder(x, y);
    std::string name = w < 0 ? std::string() : WellName(w);
    events_.WellSelected.Raise(static_cast<std::int16_t>(w), name);
}

// ---- Measurements ----

namespace {
struct WellStats {
    double inner = 0.0;
    double outer = 0.0;
    std::int16_t saturated = 0;
};

WellStats Measure(const CameraImage& image, const MaskArray& masks, int well) {
    WellStats s;
    const WellMask& m = masks.wells[static_cast<std::size_t>(well)];
    // The box around the ring is cut to the picture, so masks that stick out of a smaller loaded
    // picture do not read past its pixels.
    const int x0 = std::max(0, static_cast<int>(std::floor(m.x - masks.ringOuter)));
    const int x1 = std::min(image.width - 1, static_cast<int>(std::ceil(m.x + masks.ringOuter)));
    const int y0 = std::max(0, static_cast<int>(std::floor(m.y - masks.ringOuter)));
    const int y1 = std::min(image.height - 1, static_cast<int>(std::ceil(m.y + masks.ringOuter)));
    double innerSum = 0, outerSum = 0;
    long innerCount = 0, outerCount = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) - m.x;
            const float dy = static_cast<float>(y) - m.y;
            const float r2 = dx * dx + dy * dy;
            const std::uint16_t v = image.At(x, y);
            // The disc is tested first, so when both radii are equal a pixel exactly on the shared
            // edge counts once, as inner. Only disc pixels add to the saturated count, which stops
            // at 32767 instead of overflowing.
            if (r2 <= masks.innerRadius * masks.innerRadius) {
                innerSum += v;
                ++innerCount;
                if (v >= kSaturatedPixel && s.saturated < std::numeric_limits<std::int16_t>::max())
                    ++s.saturated;
            } else if (r2 >= masks.ringInner * masks.ringInner && r2 <= masks.ringOuter * masks.ringOuter) {
                outerSum += v;
                ++outerCount;
            }
        }
    }
    // A region without pixels gives 0 and not a division by zero.
    s.inner = innerCount > 0 ? innerSum / static_cast<double>(innerCount) : 0.0;
    s.outer = outerCount > 0 ? outerSum / static_cast<double>(outerCount) : 0.0;
    return s;
}
}  // namespace

std::int16_t EmulatedAlivo::WellSaturatedCount(std::int16_t& well) {
    if (well < 0 || well >= kWellCount || image_.pixels.empty()) return 0;
    return Measure(image_, masks_, well).saturated;
}

// Measures the well afresh on each call, so it follows the masks and picture of the moment. The
// background is still included, and 0 also stands for a bad well number or no picture.
float EmulatedAlivo::WellInnerMean(std::int16_t& well) {
    if (well < 0 || well >= kWellCount || image_.pixels.empty()) return 0.0f;
    return static_cast<float>(Measure(image_, masks_, well).inner);
}

float EmulatedAlivo::WellOuterMean(std::int16_t& well) {
    if (well < 0 || well >= kWellCount || image_.pixels.empty()) return 0.0f;
    return static_cast<float>(Measure(image_, masks_, well).outer);
}

float EmulatedAlivo::BackgroundMean() {
    if (image_.pixels.empty()) return 0.0f;
    // Shrinks the squares for a picture smaller than 16 pixels either way. At full size the four
    // corners give 4 * 256 = 1024 pixels; in a small picture they may overlap and count some
    // pixels more than once.
    const int side = std::min({kCornerSide, image_.width, image_.height});
    double sum = 0.0;
    long count = 0;
    const int xs[2] = {0, image_.width - side};
    const int ys[2] = {0, image_.height - side};
    for (int cy : ys) {
        for (int cx : xs) {
            for (int y = cy; y < cy + side; ++y) {
                for (int x = cx; x < cx + side; ++x) {
                    sum += image_.At(x, y);
                    ++count;
                }
            }
        }
    }
    return static_cast<float>(sum / static_cast<double>(count));
}

void EmulatedAlivo::Place(std::int32_t /*left*/, std::int32_t /*top*/, std::int32_t width,
                          std::int32_t height) {
    width_ = width;
    height_ = height;
    events_.Resized.Raise(width, height);
}

}  // namespace imaging
