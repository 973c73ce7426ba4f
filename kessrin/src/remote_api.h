// The ten operations of the serial-link library that Kessrin calls, reached through
// a table so that tests can put a fake link in its place.
#pragma once

#include <cstdint>

#include "remote/records.h"

namespace kessrin {

struct RemoteApi {
    std::int32_t (*InitRemoteComm)(std::int32_t baud, std::int32_t portIndex) = nullptr;
    std::int32_t (*GetSlaveParameter)(std::int32_t parameter, std::int32_t index) = nullptr;
    std::int32_t (*InstrumentControl)(std::int32_t command, std::int32_t head, std::int32_t value) = nullptr;
    std::int32_t (*GetInstrumentStatus)() = nullptr;
    std::int32_t (*ClearRunProtocol)(std::int32_t head, std::int32_t slot) = nullptr;
    std::int32_t (*GetHeadStatus2)(RemoteHeadStatusRec2* record, std::int32_t head) = nullptr;
    std::int32_t (*StoreRunProtocol2)(const RunProtocolRec* record, std::int32_t head,
                                      std::int32_t slot) = nullptr;
    std::int32_t (*GetRemoteError)() = nullptr;
    std::int32_t (*ClearRemoteError)() = nullptr;
    std::int32_t (*GetDLLName)(char* destination) = nullptr;
};

// Bound to the linked serial-link library; every entry is null when it is absent.
const RemoteApi& Remote();

class ScopedRemoteApi {
public:
    explicit ScopedRemoteApi(const RemoteApi& replacement);
    ~ScopedRemoteApi();
    ScopedRemoteApi(const ScopedRemoteApi&) = delete;
    ScopedRemoteApi& operator=(const ScopedRemoteApi&) = delete;

private:
    RemoteApi previous_;
};

}  // namespace kessrin
