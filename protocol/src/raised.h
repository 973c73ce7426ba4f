// Run-time failures inside the gradient code: raised as common::Failure deep in a
// computation, answered as a status at the public member that began it.
#pragma once

#include "common/failure.h"

#include <cstdint>
#include <string>

namespace protocol::detail {

using common::RaiseRunTime;

// Rounds to the nearest integer, halves to even; 6 when the result leaves 16 bits.
std::int16_t RoundInt16(double value, const std::string& source);

// Runs body; a raised failure becomes the current failure (not reported: the caller
// decides) and its number is answered.
template <class Body>
std::int32_t Status(Body&& body) {
    try {
        body();
        return 0;
    } catch (const common::Failure& f) {
        common::CurrentFailure() = {f.number(), f.source(), f.what()};
        return f.number();
    }
}

}  // namespace protocol::detail
