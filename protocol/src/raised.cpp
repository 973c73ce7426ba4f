/*
 * Converts through platform::vb::ToInt16 and raises any nonzero status it answers as failure 6.
 */
#include "raised.h"

#include "platform/vbnum.h"

namespace protocol::detail {

std::int16_t RoundInt16(double value, const std::string& source) {
    std::int16_t v = 0;
    if (platform::vb::ToInt16(value, v) != 0) common::RaiseRunTime(6, source);
    return v;
}

}  // namespace protocol::detail
