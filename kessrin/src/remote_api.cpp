/*
 * Holds the one process-wide table of serial-link functions, filled from the linked library if it
 * is built in, which callers read through Remote() and ScopedRemoteApi swaps for a while.
 */
#include "remote_api.h"

#include "kessrin/kessrin.h"

#ifdef KESSRIN_HAVE_REMOTE
#include "remote/remote.h"

// The program's ask to open the port again goes to the serial link as it is.
static_assert(KESSRIN_OPEN_PORT_AGAIN == REMOTE_OPEN_AGAIN);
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

// Bound on first use, so it is ready even for callers that run during static initialization.
RemoteApi& Current() {
    static RemoteApi current = Bind();
    return current;
}

}  // namespace

const RemoteApi& Remote() {
    return Current();
}

// Saves the whole table and replaces it for all callers until destruction. Nested scopes must end
// in reverse order, or an older table is put back too early.
ScopedRemoteApi::ScopedRemoteApi(const RemoteApi& replacement) : previous_(Current()) {
    Current() = replacement;
}

ScopedRemoteApi::~ScopedRemoteApi() {
    Current() = previous_;
}

}  // namespace kessrin
