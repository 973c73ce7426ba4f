// Parts of the stored paths of protocol files ("\" and "/" alike).
#pragma once

#include <string>

namespace protocol::detail {

// The text after the last separator; the whole path without one.
inline std::string FileNamePart(const std::string& path) {
    const auto p = path.find_last_of("\\/");
    return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace protocol::detail
