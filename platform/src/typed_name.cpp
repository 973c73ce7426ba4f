#include "platform/typed_name.h"

#include "platform/files.h"

namespace platform {

void TypedName::Typed(const std::string& before, const std::string& now, bool held) {
    const bool stillStandsIn = !Held(before) && now.find('?') != std::string::npos;
    unheld_ = !held || stillStandsIn ? now : std::string();
}

void TypedName::Renamed(const std::string& before, const std::string& now) {
    if (!Held(before)) unheld_ = now;
}

std::string TypedName::Refusal(const std::string& name) const {
    return Held(name) ? std::string() : files::NameNotHeldText(name);
}

}  // namespace platform
