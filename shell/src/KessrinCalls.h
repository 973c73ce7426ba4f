// The instrument library's exports as plain C++ calls. The library's records share
// names with the program's own, so only KessrinCalls.cpp sees the library's headers.
#pragma once

#include <cstdint>
#include <string>

namespace shell::kessrin_calls {

std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t id, std::int32_t option);
std::int32_t QueryEmulationMode(std::int32_t& mode);
std::int32_t ReadResponseMatrixElement(const std::string& dye, const std::string& ex, const std::string& em,
                                       double& value);
std::int32_t WriteResponseMatrixElement(const std::string& dye, const std::string& ex, const std::string& em,
                                        double value, std::int16_t overwrite);

// The serial link and the instrument.
std::int32_t InitRemoteComm(std::int32_t baud, std::int32_t portIndex);
std::int32_t GetRemoteError();
std::int32_t ClearRemoteError();
std::int32_t GetInstStatus(std::int16_t& status);
std::int32_t RequestInstControl(bool take);

// The camera.
std::int32_t SetCameraPort(std::int32_t port, const std::string& folder);
std::int32_t PeloCameraDInit();
std::int32_t IsZeltCamera(std::int32_t& model);

}  // namespace shell::kessrin_calls
