// A name shown on a banner: a hidden text box that the program writes, and the
// label that copies every change at once. The label keeps its design caption
// until the first change.
#pragma once

#include <string>
#include <utility>

namespace common {

struct MirroredName {
    MirroredName(std::string text_, std::string caption_)
        : text(std::move(text_)), caption(std::move(caption_)) {}
    void SetText(const std::string& value) {
        text = value;
        caption = value;
    }
    std::string text;
    std::string caption;
};

}  // namespace common
