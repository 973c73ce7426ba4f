/*
 * Converts camera exposure codes to milliseconds, text, a bias level or a normalization factor,
 * and moves a data window back inside a well's readings. CameraExposureCodeToValue is the base:
 * the text form and the normalization both go through it, with a camera model given by the caller
 * or asked from the instrument library. Where a function returns a status, 0 means success and the
 * result itself travels through a reference parameter. The window code has two layers: one fetches
 * the well's record by dye layer, the other does the arithmetic on it.
 */
#include "analysis/exposure_codes.h"

#include "analysis/data_analyst.h"
#include "analysis/data_candidate_sets.h"
#include "common/failure.h"
#include "common/wells.h"
#include "kessrin/api.h"
#include "platform/vbnum.h"

#include <cmath>
#include <stdexcept>

namespace analysis::modDAUtils {

std::int32_t QueryCameraModel() {
    std::int32_t kind = 0;
    // Without this library entry the model stays 0, which is a real model and differs from the -1
    // that is printed as None.
    if (kessrin::Kessrin().TcdIsZeltCamera != nullptr) kessrin::Kessrin().TcdIsZeltCamera(&kind);
    return kind;
}

std::int32_t CameraExposureCodeToValue(double& milliseconds, std::int16_t code, std::int32_t cameraModel) {
    return common::Trapped("CameraExposureCodeToValue", [&]() -> std::int32_t {
        const std::int32_t model = cameraModel == kAskCameraModel ? QueryCameraModel() : cameraModel;
        if (model < -1 || model > 3) return 1304;
        const std::vector<std::int16_t> times =
            common::modTCStd::GetExposureTimesForCameraModel(static_cast<std::int16_t>(model));
        if (times.empty()) return 1304;
        // The code is a zero-based position in the model's table. A bad code gives 1031 and a bad
        // model 1304, and in both cases milliseconds keeps its old value.
        if (code < 0 || static_cast<std::size_t>(code) >= times.size()) return 1031;
        milliseconds = times[static_cast<std::size_t>(code)];
        return 0;
    });
}

void CameraExposureCodeToString(std::string& text, std::int16_t code, std::int32_t cameraModel) {
    double ms = 0.0;
    if (CameraExposureCodeToValue(ms, code, cameraModel) == 0) {
        text = platform::vb::ToText(ms) + "ms";
    } else {
        text = "??ms";
    }
}

void CameraModelToString(std::string& text, std::int32_t cameraModel) {
    switch (cameraModel) {
        case 0:
            text = "Parvex";
            break;
        case 2:
            text = "Kestrel";
            break;
        case 3:
            text = "Kestrel II";
            break;
        case -1:
            text = "None";
            break;
        default:
            text = "??";
            break;
    }
}

std::int32_t ComputeCameraBiasOnExposureChange(std::int16_t& bias, std::int16_t code,
                                               std::span<const std::int32_t> biasLevels) {
    return common::Trapped("ComputeCameraBiasOnExposureChange", [&]() -> std::int32_t {
        if (code < 0 || code > kMaxExposureCode || static_cast<std::size_t>(code) >= biasLevels.size()) {
            throw std::out_of_range("Subscript out of range");
        }
        const std::int32_t level = biasLevels[static_cast<std::size_t>(code)];
        // A plain cast would wrap: a level of 40000 would turn into a bias of -25536.
        if (level < INT16_MIN || level > INT16_MAX) throw std::overflow_error("Overflow");
        bias = static_cast<std::int16_t>(level);
        return 0;
    });
}

std::int32_t ComputeExposureNormalization(double& factor, std::int16_t& referenceCode, std::int32_t code) {
    // Set before the trap, so a failure leaves the neutral factor 1.0.
    factor = 1.0;
    return common::Trapped("ComputeExposureNormalization", [&]() -> std::int32_t {
        const std::int32_t model = QueryCameraModel();
        double reference = 0.0;
        std::int32_t status = CameraExposureCodeToValue(reference, referenceCode, model);
        if (status != 0) return status;
        // Checked before the cast, because 65537 would otherwise wrap to the valid code 1.
        if (code < INT16_MIN || code > INT16_MAX) return 1031;
        double reading = 0.0;
        status = CameraExposureCodeToValue(reading, static_cast<std::int16_t>(code), model);
        if (status != 0) return status;
        // A reading at 25 ms against a reference of 100 ms gets the factor 4. An exposure of 0 ms
        // keeps 1.0.
        if (reading > 0.0) factor = reference / reading;
        return 0;
    });
}

std::int32_t CorrectDataWindowFraction(double& position, double width, const SDLWellDataRec& rec) {
    // The first value that is a value; -1 when there is none.
    std::int32_t k = -1;
    const std::int32_t n = rec.Population;
    for (std::size_t i = 0; i < rec.RFUList.size() && static_cast<std::int32_t>(i) < n; ++i) {
        if (!(rec.RFUList[i] > kNoRFUValue)) {
            k = static_cast<std::int32_t>(i);
            break;
        }
    }
    const double half = platform::vb::RoundHalfEven(width * static_cast<double>(n - k) / 2.0);
    const double centre = static_cast<double>(n) * position - static_cast<double>(k);
    // centre counts from the first value k. With n = 40, k = 0 and width 0.1, half is 2: position
    // 0.02 gives centre 0.8 and is moved to 0, while 0.98 gives 39.2 + 2 > 40 and is moved to 1.
    // The nonzero status thus comes with a usable position.
    if (centre < half) {
        position = 0.0;
        return 1152;
    }
    if (static_cast<double>(k) + centre + half > static_cast<double>(n)) {
        position = 1.0;
        return 1151;
    }
    return 0;
}

std::int32_t CorrectDataWindowFraction(const DataAnalyst& analyst, std::int32_t& status, double& position,
                                       double width, std::int32_t dcsIndex, std::int16_t wellPosition) {
    status = common::Trapped("CorrectDataWindowFraction", [&]() -> std::int32_t {
        std::int16_t layer = 0;
        const std::int32_t s =
            DyeLayerToSelectedFluorTableIndex(layer, analyst.State().DataAnalysis.DyeLayer);
        if (s != 0) return s;
        SDLWellDataRec rec;
        const std::int32_t q =
            modDataAnalyst::QuerySDLWellDataRec(analyst, rec, dcsIndex, layer, wellPosition);
        if (q != 0) return q;
        return CorrectDataWindowFraction(position, width, rec);
    });
    return status;
}

void ConvertDataWindowFractionToPercentStr(std::string& text, double fraction) {
    text.clear();
    common::TrappedVoid("ConvertDataWindowFractionToPercentStr", [&] {
        const std::int16_t p = platform::vb::CInt(fraction * 100.0);
        // Both ends print as empty text, also after rounding: 0.004 becomes 0 and shows nothing,
        // 0.25 shows 25.
        if (p != 0 && p != 100) text = std::to_string(p);
    });
}

}  // namespace analysis::modDAUtils
