#include "KessrinCalls.h"

#include "common/failure.h"
#include "kessrin/api.h"

#include <vector>

namespace shell::kessrin_calls {

namespace {

// An export the table does not hold is a fault of the program's binding.
template <class Fn>
Fn bound(Fn fn, const char* name) {
    if (!fn) common::Raise(453, name, std::string("Can't find DLL entry point ") + name + " in Kessrin");
    return fn;
}

}  // namespace

std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t id, std::int32_t option) {
    auto fn = bound(kessrin::Kessrin().TcbLoadString, "TcbLoadString");
    if (length < 0) length = 0;
    // Room for twice the asked length, as the library may answer more.
    std::int32_t capacity = 2 * length + 1;
    std::vector<char> buffer(static_cast<std::size_t>(capacity), '*');
    std::int32_t returned = capacity;
    std::int32_t status = fn(buffer.data(), &returned, id, option);
    if (returned < 0) returned = 0;
    if (returned > capacity) returned = capacity;
    text.assign(buffer.data(), static_cast<std::size_t>(returned));
    return status;
}

std::int32_t QueryEmulationMode(std::int32_t& mode) {
    return bound(kessrin::Kessrin().TcdQueryEmulationMode, "TcdQueryEmulationMode")(&mode);
}

std::int32_t ReadResponseMatrixElement(const std::string& dye, const std::string& ex, const std::string& em,
                                       double& value) {
    ::ResponseMatrixElementRecB rec{dye.c_str(), ex.c_str(), em.c_str(), 0, 0.0};
    return bound(kessrin::Kessrin().TcbReadResponseMatrixElement, "TcbReadResponseMatrixElement")(&rec,
                                                                                                  &value);
}

std::int32_t WriteResponseMatrixElement(const std::string& dye, const std::string& ex, const std::string& em,
                                        double value, std::int16_t overwrite) {
    ::ResponseMatrixElementRecB rec{dye.c_str(), ex.c_str(), em.c_str(), 0, value};
    return bound(kessrin::Kessrin().TcbWriteResponseMatrixElementRecB, "TcbWriteResponseMatrixElementRecB")(
        &rec, value, overwrite);
}

std::int32_t InitRemoteComm(std::int32_t baud, std::int32_t portIndex) {
    return bound(kessrin::Kessrin().TcrInitRemoteComm, "TcrInitRemoteComm")(baud, portIndex);
}

std::int32_t GetRemoteError() {
    return bound(kessrin::Kessrin().TcrGetRemoteError, "TcrGetRemoteError")();
}

std::int32_t ClearRemoteError() {
    return bound(kessrin::Kessrin().TcrClearRemoteError, "TcrClearRemoteError")();
}

std::int32_t GetInstStatus(std::int16_t& status) {
    return bound(kessrin::Kessrin().TcrGetInstStatus, "TcrGetInstStatus")(&status);
}

std::int32_t RequestInstControl(bool take) {
    return bound(kessrin::Kessrin().TcrRequestInstControl, "TcrRequestInstControl")(take ? 1 : 0);
}

std::int32_t SetCameraPort(std::int32_t port, const std::string& folder) {
    return bound(kessrin::Kessrin().TcdSetCameraPort, "TcdSetCameraPort")(port, folder.c_str());
}

std::int32_t PeloCameraDInit() {
    return bound(kessrin::Kessrin().TcdPeloCameraDInit, "TcdPeloCameraDInit")(0);
}

std::int32_t IsZeltCamera(std::int32_t& model) {
    return bound(kessrin::Kessrin().TcdIsZeltCamera, "TcdIsZeltCamera")(&model);
}

}  // namespace shell::kessrin_calls
