// Parts of the stored paths of plate-setup files ("\" and "/" alike).
#pragma once

#include <string>

namespace platesetup {

// The text after the last separator; the whole path without one.
inline std::string FilePart(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace platesetup
