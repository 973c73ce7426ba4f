/*
 * Calls the instrument library's exports through run::Bound, which gets each export with its name,
 * and converts between C++ strings and the pointers and records the library takes. The library's
 * status codes are returned untouched.
 */
#include "KessrinCalls.h"

#include "common/failure.h"
#include "kessrin/api.h"
#include "run/run_time_exec.h"

#include <vector>

namespace shell::kessrin_calls {

using run::Bound;

std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t id, std::int32_t option) {
    auto fn = Bound(kessrin::Kessrin().TcbLoadString, "TcbLoadString");
    if (length < 0) length = 0;
    // Room for twice the asked length, as the library may answer more.
    std::int32_t capacity = 2 * length + 1;
    std::vector<char> buffer(static_cast<std::size_t>(capacity), '*');
    // Goes in as the buffer size and comes back as the length of the text. For a length of 10 the
    // library is offered 21.
    std::int32_t returned = capacity;
    std::int32_t status = fn(buffer.data(), &returned, id, option);
    // Held between 0 and capacity so that assign cannot read outside the buffer.
    if (returned < 0) returned = 0;
    if (returned > capacity) returned = capacity;
    text.assign(buffer.data(), static_cast<std::size_t>(returned));
    return status;
}

std::int32_t QueryEmulationMode(std::int32_t& mode) {
    return Bound(kessrin::Kessrin().TcdQueryEmulationMode, "TcdQueryEmulationMode")(&mode);
}

// The record borrows the callers' string buffers, which outlive the call. The answer comes back
// through value, not through the record's last field.
std::int32_t ReadResponseMatrixElement(const std::string& dye, const std::string& ex, const std::string& em,
                                       double& value) {
    ::ResponseMatrixElementRecB rec{dye.c_str(), ex.c_str(), em.c_str(), 0, 0.0};
    return Bound(kessrin::Kessrin().TcbReadResponseMatrixElement, "TcbReadResponseMatrixElement")(&rec,
                                                                                                  &value);
}

// The value travels twice, in the record and as its own argument.
std::int32_t WriteResponseMatrixElement(const std::string& dye, const std::string& ex, const std::string& em,
                                        double value, std::int16_t overwrite) {
    ::ResponseMatrixElementRecB rec{dye.c_str(), ex.c_str(), em.c_str(), 0, value};
    return Bound(kessrin::Kessrin().TcbWriteResponseMatrixElementRecB, "TcbWriteResponseMatrixElementRecB")(
        &rec, value, overwrite);
}

}  // namespace shell::kessrin_calls
