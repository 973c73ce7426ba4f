/*
 * Reads, writes, lists and deletes registry keys through platform::registry and reduces the
 * outcome to an integer, with 0 for success. Apart from DeleteKey, the operations first go through
 * OpenOrCreate, so even a lookup creates a key that is missing. No position is kept between calls;
 * a caller walking subkeys hands the last name back to GetNextKey.
 */
#include "common/registry_utils.h"

#include "common/failure.h"
#include "platform/ui_service.h"

namespace modRegistryUtils {

namespace reg = platform::registry;

void ShowRegistryError(int status) {
    if (status != 0) platform::Ui().MsgBox("Registry error: " + reg::StatusText(status), 0);
}

namespace {

constexpr std::size_t kNameBuffer = 255;
// Size limit passed to QueryValue. Unlike with subkey names, MoreData is not accepted for a value:
// it is shown and becomes result 4.
constexpr std::size_t kValueBuffer = 255;

// Opens the key, creating it when missing; a failure has been shown.
bool OpenOrCreate(Root root, const std::string& keyPath, std::uint32_t access) {
    int s = reg::Registry().CreateKey(root, keyPath, access);
    if (s == 0) return true;
    ShowRegistryError(s);
    return false;
}

// MoreData still counts as an entry, so a name that exceeds the buffer does not end an enumeration
// early.
bool Named(int s) {
    return s == reg::status::Success || s == reg::status::MoreData;
}

}  // namespace

std::int32_t CreateRegKey(Root root, const std::string& keyPath, std::uint32_t access) {
    return common::Trapped("CreateRegKey",
                           [&]() -> std::int32_t { return OpenOrCreate(root, keyPath, access) ? 0 : 3; });
}

// A path that does not begin with kProductRoot gives 2 before the store is touched. Otherwise the
// store's status is returned unchanged, with no message shown here.
std::int32_t DeleteKey(Root root, const std::string& keyPath) {
    return common::Trapped("DeleteKey", [&]() -> std::int32_t {
        // Only the product's own keys, and only from its root down.
        if (keyPath.rfind(kProductRoot, 0) != 0) return 2;
        return reg::Registry().DeleteKey(root, keyPath);
    });
}

// An empty previous asks for the first subkey. With subkeys A, B and C, previous "B" is found at
// index 1 and index 2 yields C; previous "C" leaves next empty and returns NoMoreItems. The two
// strings must be separate objects, because next is cleared before previous is read.
std::int32_t GetNextKey(Root root, const std::string& keyPath, const std::string& previous,
                        std::string& next) {
    return common::Trapped("GetNextKey", [&]() -> std::int32_t {
        next.clear();
        if (!OpenOrCreate(root, keyPath, reg::kMaximumAllowed)) return 3;
        auto& store = reg::Registry();
        std::string name;
        std::uint32_t index = 0;
        int s = 0;
        if (!previous.empty()) {
            // Stateless: find the previous name again from the start.
            bool found = false;
            for (;; ++index) {
                s = store.EnumKey(root, keyPath, index, name, kNameBuffer);
                if (!Named(s)) break;
                if (name == previous) {
                    found = true;
                    break;
                }
            }
            // A previous name that no longer exists ends the walk quietly with NoMoreItems; other
            // statuses are shown first.
            if (!found) {
                if (s != reg::status::NoMoreItems) ShowRegistryError(s);
                return s;
            }
            ++index;
        }
        s = store.EnumKey(root, keyPath, index, name, kNameBuffer);
        if (Named(s)) {
            next = name;
        } else if (s != reg::status::NoMoreItems) {
            ShowRegistryError(s);
        }
        return s;
    });
}

// Callers must look at found, not just the result: an absent subkey returns NoMoreItems rather
// than 0. Names are compared exactly, including case.
std::int32_t QueryKey(Root root, const std::string& keyPath, const std::string& subkey, bool& found) {
    return common::Trapped("QueryKey", [&]() -> std::int32_t {
        found = false;
        if (!OpenOrCreate(root, keyPath, reg::kMaximumAllowed)) return 3;
        std::string name;
        for (std::uint32_t index = 0;; ++index) {
            int s = reg::Registry().EnumKey(root, keyPath, index, name, kNameBuffer);
            if (Named(s)) {
                if (name == subkey) {
                    found = true;
                    return 0;
                }
                continue;
            }
            if (s != reg::status::NoMoreItems) ShowRegistryError(s);
            return s;
        }
    });
}

// Returns 0 when read, 2 when the value does not exist, 3 when the key could not be opened, 4 for
// another failure and 87 for a value that is not a string. Only 3 and 4 have shown a message, and
// text stays empty unless the result is 0.
std::int32_t QueryStringValue(Root root, const std::string& keyPath, const std::string& valueName,
                              std::string& text) {
    return common::Trapped("QueryStringValue", [&]() -> std::int32_t {
        text.clear();
        if (!OpenOrCreate(root, keyPath, reg::kMaximumAllowed)) return 3;
        std::uint32_t valueType = 0;
        std::string data;
        int s = reg::Registry().QueryValue(root, keyPath, valueName, valueType, data, kValueBuffer);
        if (s == reg::status::Success) {
            if (valueType != reg::type::String) return 87;
            // The stored bytes end with the terminating NUL.
            if (!data.empty()) data.pop_back();
            text = data;
            return 0;
        }
        if (s == reg::status::NotFound) return 2;
        ShowRegistryError(s);
        return 4;
    });
}

std::int32_t SetKeyStringValue(Root root, const std::string& keyPath, const std::string& valueName,
                               const std::string& text) {
    return common::Trapped("SetKeyStringValue", [&]() -> std::int32_t {
        if (!OpenOrCreate(root, keyPath, reg::kMaximumAllowed)) return 3;
        std::string data = text;
        // The terminator is stored as data, so "AB" takes three bytes. QueryStringValue drops the
        // last byte again, so the two must change together.
        data += '\0';
        int s = reg::Registry().SetValue(root, keyPath, valueName, reg::type::String, data);
        if (s == 0) return 0;
        ShowRegistryError(s);
        return 5;
    });
}

}  // namespace modRegistryUtils
