// C exports of the port layer, the link error and the slave parameters.
#include "process_link.h"
#include "remote/function_table.h"
#include "remote/remote.h"

using remote::Guarded;
using remote::ProcessLink;

extern "C" {

REMOTE_API std::int32_t InitRemoteComm(std::int32_t baud, std::int32_t portIndex) {
    return Guarded<std::int32_t>(0, [&] { return ProcessLink().InitRemoteComm(baud, portIndex); });
}

REMOTE_API std::int32_t GetRemoteError(void) {
    return ProcessLink().GetLinkError();
}

REMOTE_API std::int32_t ClearRemoteError(void) {
    return Guarded<std::int32_t>(0, [] { return ProcessLink().ClearLinkError(); });
}

REMOTE_API std::int32_t GetSlaveParameter(std::int32_t parameter, std::int32_t index) {
    return Guarded<std::int32_t>(0, [&] {
        return static_cast<std::int32_t>(
            ProcessLink().RemoteCall(remote::kGetSlaveParameter, parameter & 0xFF, index & 0xFF));
    });
}

REMOTE_API std::int32_t SetSlaveParameter(std::int32_t parameter, std::int32_t second, std::int32_t third) {
    return Guarded<std::int32_t>(0, [&] {
        return static_cast<std::int32_t>(
            ProcessLink().RemoteCall(remote::kSetSlaveParameter, parameter & 0xFF, second, third));
    });
}

}  // extern "C"
