// A file name typed into a field. The keyboard types letters the program's text has
// no byte for; they come in as "?", and the name is refused where it would be saved,
// never saved under the "?". A "?" that stands for such a letter keeps the name
// refused while the user edits around it.
#pragma once

#include <string>

namespace platform {

class TypedName {
public:
    // The user changed the field from `before` to `now` (the program's text of what
    // the field shows); `held` false when letters of `now` came in as "?".
    void Typed(const std::string& before, const std::string& now, bool held);
    // The program changed the name the user typed (an extension added).
    void Renamed(const std::string& before, const std::string& now);
    // False while `name` is a name typed with letters the program's text cannot hold.
    bool Held(const std::string& name) const { return unheld_.empty() || name != unheld_; }
    // What the user is told at a save of `name`; empty when it is held.
    std::string Refusal(const std::string& name) const;

private:
    std::string unheld_;
};

}  // namespace platform
