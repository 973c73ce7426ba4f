// modRegistryUtils: the six registry operations the optical catalog stands on.
//
// Each opens its key (creating it when missing; DeleteKey excepted), does one
// thing and answers 0 or a status. Registry failures are shown once, here, as
// "Registry error: <text>"; a missing value, the end of an enumeration and a
// refused delete are silent. Callers only test the number.
#pragma once

#include "platform/registry.h"

#include <cstdint>
#include <string>

namespace modRegistryUtils {

using platform::registry::Root;

// The product's own keys; DeleteKey touches nothing outside them.
inline constexpr const char* kProductRoot = "SOFTWARE\\Ambrel\\Parvex\\1.0.0";

// 0, or 3 when the key cannot be opened or created.
std::int32_t CreateRegKey(Root root, const std::string& keyPath, std::uint32_t access);
// 2 when the path does not start with the product root; else the store's status.
std::int32_t DeleteKey(Root root, const std::string& keyPath);
// The subkey after `previous` ("" for the first): 0 with a name; 259 with "" at the
// end, or when `previous` is not a subkey; 3; or an enumeration status.
std::int32_t GetNextKey(Root root, const std::string& keyPath, const std::string& previous,
                        std::string& next);
// Whether `subkey` exists, compared exactly (case included): 0 found; 259 absent.
std::int32_t QueryKey(Root root, const std::string& keyPath, const std::string& subkey, bool& found);
// 0 with the text; 2 missing; 3; 4 unreadable (longer than 254 characters
// included); 87 not a string value. The text is empty unless the result is 0.
std::int32_t QueryStringValue(Root root, const std::string& keyPath, const std::string& valueName,
                              std::string& text);
// 0, 3, or 5 when the write fails.
std::int32_t SetKeyStringValue(Root root, const std::string& keyPath, const std::string& valueName,
                               const std::string& text);

// Shows "Registry error: <text>" for a failed status of the store (the save that
// ends a write batch); 0 shows nothing.
void ShowRegistryError(int status);

}  // namespace modRegistryUtils
