// Small helpers shared by the Imaging Services tab's source files.
#pragma once

#include "analysis/exposure_codes.h"
#include "imaging/imaging_services.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

#include <cstdint>
#include <string>

namespace imaging::tab {

constexpr const char* kMaskIniName = "ini\\Mask96.ini";
constexpr const char* kImageName = "image.isi";
constexpr const char* kFactorIniName = "ini\\Factor96.ini";
constexpr std::int32_t kRemoteBit = 2;
constexpr std::int32_t kDoorOpenFlag = 0x20;
constexpr std::int32_t kNoExposureFlag = 0x40;
// picContainer as designed (twips).
constexpr std::int32_t kContainerLeft = 285;
constexpr std::int32_t kContainerTop = 2655;
constexpr std::int32_t kContainerWidth = 6615;
constexpr std::int32_t kScrollBarSide = 255;

// R(x): a whole number, halves to the even neighbour, without decimals.
inline std::string R(double x) {
    return std::to_string(static_cast<long long>(platform::vb::RoundHalfEven(x)));
}

// The hourglass pointer for a command, the default pointer on every way out.
class Hourglass {
public:
    explicit Hourglass(std::int32_t& pointer) : pointer_(pointer) { pointer_ = kPointerHourglass; }
    ~Hourglass() { pointer_ = kPointerDefault; }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    std::int32_t& pointer_;
};

inline std::int32_t RoundInt(double x) {
    return static_cast<std::int32_t>(platform::vb::RoundHalfEven(x));
}

inline int MsgBox(const std::string& text, int style = platform::mb::OKOnly) {
    return platform::Ui().MsgBox(text, style, platform::kProgramTitle);
}

inline std::string ExposureText(std::int16_t code, std::int32_t model) {
    std::string text;
    analysis::modDAUtils::CameraExposureCodeToString(text, code, model);
    return text;
}

// A program-folder path from a name written with the Windows separator.
inline std::string ProgramFile(const std::string& name) {
    std::string relative = name;
    for (char& c : relative) {
        if (c == '\\') c = '/';
    }
    return platform::paths::Join(platform::paths::ProgramFolder(), relative);
}

}  // namespace imaging::tab
