// C exports of the port layer, the link error and the slave parameters.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "operations.h"
#include "process_link.h"
#include "remote/function_table.h"
#include "remote/remote.h"

using remote::Guarded;
using remote::ProcessLink;

extern "C" {

REMOTE_API std::int32_t InitRemoteComm(std::int32_t baud, std::int32_t portIndex) {
    return Guarded<std::int32_t>(0, [&] {
        // Must come before the port is opened: a repeated search closes the port and forgets its
        // choice, which would undo the opening.
        remote::SearchAgainWhenAsked();
        return ProcessLink().InitRemoteComm(baud, portIndex);
    });
}

REMOTE_API std::int32_t GetRemoteError(void) {
    return ProcessLink().GetLinkError();
}

REMOTE_API std::int32_t ClearRemoteError(void) {
    return Guarded<std::int32_t>(0, [] { return ProcessLink().ClearLinkError(); });
}

// Answers the state that was in force before, so a caller can put it back later.
REMOTE_API std::int32_t SetAskingLatch(std::int32_t state) {
    return ProcessLink().SetAskingLatch(state);
}

REMOTE_API std::int32_t GetAskingLatch(void) {
    return ProcessLink().AskingLatch();
}

// Parameter and index are cut to one byte each. A result of 0 may be a real value or a failure;
// GetRemoteError tells them apart.
REMOTE_API std::int32_t GetSlaveParameter(std::int32_t parameter, std::int32_t index) {
    return Guarded<std::int32_t>(0, [&] {
        return static_cast<std::int32_t>(
            ProcessLink().RemoteCall(remote::kGetSlaveParameter, parameter & 0xFF, index & 0xFF));
    });
}

// Only the parameter number is cut to a byte; the other two arguments are passed on whole.
REMOTE_API std::int32_t SetSlaveParameter(std::int32_t parameter, std::int32_t second, std::int32_t third) {
    return Guarded<std::int32_t>(0, [&] {
        return static_cast<std::int32_t>(
            ProcessLink().RemoteCall(remote::kSetSlaveParameter, parameter & 0xFF, second, third));
    });
}

}  // extern "C"

namespace {

constexpr char kDllName[] = "REMOTE.DLL";

// The capacity is raised to 0 before the cast, as a negative one would turn into a huge unsigned
// limit. A value of 22 with capacity 10 gives 10, with capacity -1 gives 0.
std::int32_t AtMost(std::size_t value, std::int32_t capacity) {
    return static_cast<std::int32_t>(
        std::min<std::size_t>(value, static_cast<std::size_t>(std::max(capacity, 0))));
}

}  // namespace

extern "C" {

REMOTE_API std::int32_t GetPCRVersion(char* text, std::int32_t capacity) {
    return Guarded<std::int32_t>(0, [&] {
        remote::Link& link = ProcessLink();
        const std::uint32_t version =
            link.RemoteCall(remote::kGetSlaveParameter, remote::kFirmwareVersion, 0);
        // The call's result alone cannot show a failure, so the link error decides whether there
        // is a version to print.
        if (link.GetLinkError() != 0) return 0;
        char buffer[64];
        // The number holds thousandths: 3012 is printed as 3.012.
        std::snprintf(buffer, sizeof buffer, "Torvane Version %u.%03u", version / 1000, version % 1000);
        remote::CopyBounded(text, capacity, buffer);
        // Counts the terminator, unlike GetDLLVersion: a text of 21 characters answers 22, if the
        // capacity allows.
        return AtMost(std::strlen(buffer) + 1, capacity);
    });
}

// The result is the number of bytes fetched, limited to the capacity, not the length of the text
// up to a terminator.
REMOTE_API std::int32_t GetPCRSerNum(char* text, std::int32_t capacity) {
    return Guarded<std::int32_t>(0, [&] {
        remote::Link& link = ProcessLink();
        const std::size_t n = remote::FetchByCount(link, remote::kSerialNumber, 0, 0, REMOTE_TRANSFER_SIZE);
        if (n == 0) return 0;
        auto bytes = remote::Fetched(link, n);
        remote::CopyBounded(text, capacity, std::string(bytes.begin(), bytes.end()));
        return AtMost(n, capacity);
    });
}

REMOTE_API std::int32_t GetDLLVersion(char* text, std::int32_t capacity) {
    return Guarded<std::int32_t>(0, [&] {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "REMOTE.DLL Version %u.%03u", 2u, 7u);
        remote::CopyBounded(text, capacity, buffer);
        // The length without the terminator, here 24 for "REMOTE.DLL Version 2.007".
        return AtMost(std::strlen(buffer), capacity);
    });
}

// Takes no capacity: the caller must provide at least 11 bytes, the ten characters and the
// terminator, which the result also counts.
REMOTE_API std::int32_t GetDLLName(char* name) {
    if (name == nullptr) return 0;
    std::memcpy(name, kDllName, sizeof kDllName);
    return static_cast<std::int32_t>(sizeof kDllName);
}

// The bounded form of GetDLLName; a short buffer lowers the result to its capacity.
REMOTE_API std::int32_t GetDLLName2(char* name, std::int32_t capacity) {
    return Guarded<std::int32_t>(0, [&] {
        remote::CopyBounded(name, capacity, kDllName);
        return AtMost(sizeof kDllName, capacity);
    });
}

}  // extern "C"
