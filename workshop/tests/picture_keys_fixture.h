// Every picture key the windows use, as the program's image list holds them.
#pragma once

#include "common/picture_button.h"
#include "common/picture_keys.h"

namespace workshop::testing {

inline const common::PictureKeyList* PictureKeys() {
    static const common::PictureKeyList keys = [] {
        const std::vector<std::string> all = common::PictureImageKeys();
        return common::PictureKeyList(std::set<std::string>(all.begin(), all.end()));
    }();
    return &keys;
}

}  // namespace workshop::testing
