// A file name typed into a field. The keyboard types letters the program's text has
// no byte for; they come in as "?", and the name is refused where it would be saved,
// never saved under the "?". A "?" that stands for such a letter keeps the name
// refused while the user edits around it, and the refusal names the letters as typed.
#pragma once

#include <string>
#include <vector>

namespace platform {

class TypedName {
public:
    // The user changed the field from `before` to `now` (the program's text of what
    // the field shows); `held` false when letters of `now` came in as "?", and then
    // `spelled` is what the field shows, in UTF-8.
    void Typed(const std::string& before, const std::string& now, bool held, const std::string& spelled = {});
    // The program changed the name the user typed (an extension added).
    void Renamed(const std::string& before, const std::string& now);
    // False while `name` is a name typed with letters the program's text cannot hold.
    bool Held(const std::string& name) const { return unheld_.empty() || name != unheld_; }
    // Such a name as the user typed it (UTF-8); empty for a name that is held.
    std::string Spelled(const std::string& name) const;
    // What the user is told at a save of `name`; empty when it is held.
    std::string Refusal(const std::string& name) const;

private:
    // `now` made of the name not held by the program: the letters it kept stay as typed.
    void follow(const std::string& now);

    std::string unheld_;
    // The letters of `unheld_` as typed, one for each of its bytes.
    std::vector<std::string> letters_;
};

}  // namespace platform
