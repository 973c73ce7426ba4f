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

}  // namespace shell::kessrin_calls
