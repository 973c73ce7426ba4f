#include "platform/typed_name.h"

#include "platform/cp1252.h"
#include "platform/files.h"

#include <algorithm>

namespace platform {

void TypedName::Typed(const std::string& before, const std::string& now, bool held,
                      const std::string& spelled) {
    if (!held) {
        letters_ = cp1252::Letters(spelled);
        unheld_ = now;
        // A spelling that does not match the name letter for letter names it as it shows.
        if (letters_.size() != now.size()) letters_ = cp1252::Letters(cp1252::ToUtf8(now));
        return;
    }
    const bool stillStandsIn = !Held(before) && now.find('?') != std::string::npos;
    if (stillStandsIn) {
        follow(now);
    } else {
        unheld_.clear();
        letters_.clear();
    }
}

void TypedName::Renamed(const std::string& before, const std::string& now) {
    if (!Held(before)) follow(now);
}

void TypedName::follow(const std::string& now) {
    // What the two share at either end keeps its letters; what the program put
    // between is its own text.
    const std::size_t most = std::min(unheld_.size(), now.size());
    std::size_t front = 0;
    while (front < most && unheld_[front] == now[front]) ++front;
    std::size_t back = 0;
    while (back < most - front && unheld_[unheld_.size() - 1 - back] == now[now.size() - 1 - back]) ++back;
    std::vector<std::string> letters(letters_.begin(), letters_.begin() + static_cast<std::ptrdiff_t>(front));
    for (std::size_t i = front; i < now.size() - back; ++i)
        letters.push_back(cp1252::ToUtf8(now.substr(i, 1)));
    letters.insert(letters.end(), letters_.end() - static_cast<std::ptrdiff_t>(back), letters_.end());
    // The name is judged again by what it now holds: the program's change may have
    // taken out every letter it cannot keep.
    const bool lacking = std::any_of(letters.begin(), letters.end(), [](const std::string& letter) {
        return !cp1252::LettersWithoutByte(letter).empty();
    });
    if (!lacking) {
        unheld_.clear();
        letters_.clear();
        return;
    }
    letters_ = std::move(letters);
    unheld_ = now;
}

std::string TypedName::Spelled(const std::string& name) const {
    if (Held(name)) return {};
    std::string out;
    for (const std::string& letter : letters_) out += letter;
    return out;
}

std::string TypedName::Refusal(const std::string& name) const {
    return Held(name) ? std::string() : files::NameNotHeldText(Spelled(name));
}

}  // namespace platform
