#include "remote_api.h"

#ifdef KESSRIN_HAVE_REMOTE
// The serial-link library's exports, by their plain names.
extern "C" {
std::int32_t InitRemoteComm(std::int32_t baud, std::int32_t portIndex);
std::int32_t GetSlaveParameter(std::int32_t parameter, std::int32_t index);
std::int32_t InstrumentControl(std::int32_t command, std::int32_t head, std::int32_t value);
std::int32_t GetInstrumentStatus();
std::int32_t ClearRunProtocol(std::int32_t head, std::int32_t slot);
std::int32_t GetHeadStatus2(void* record, std::int32_t head);
std::int32_t StoreRunProtocol2(void* record, std::int32_t head, std::int32_t slot);
std::int32_t GetRemoteError();
std::int32_t ClearRemoteError();
std::int32_t GetDLLName(char* destination);
}
#endif

namespace kessrin {

namespace {

RemoteApi Bind() {
    RemoteApi api;
#ifdef KESSRIN_HAVE_REMOTE
    api.InitRemoteComm = &::InitRemoteComm;
    api.GetSlaveParameter = &::GetSlaveParameter;
    api.InstrumentControl = &::InstrumentControl;
    api.GetInstrumentStatus = &::GetInstrumentStatus;
    api.ClearRunProtocol = &::ClearRunProtocol;
    api.GetHeadStatus2 = &::GetHeadStatus2;
    api.StoreRunProtocol2 = &::StoreRunProtocol2;
    api.GetRemoteError = &::GetRemoteError;
    api.ClearRemoteError = &::ClearRemoteError;
    api.GetDLLName = &::GetDLLName;
#endif
    return api;
}

RemoteApi& Current() {
    static RemoteApi current = Bind();
    return current;
}

}  // namespace

const RemoteApi& Remote() {
    return Current();
}

ScopedRemoteApi::ScopedRemoteApi(const RemoteApi& replacement) : previous_(Current()) {
    Current() = replacement;
}

ScopedRemoteApi::~ScopedRemoteApi() {
    Current() = previous_;
}

}  // namespace kessrin
