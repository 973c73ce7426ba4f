#include "RemoteInstrumentSearch.h"

#include "platform/com_ports.h"
#include "remote/remote.h"

namespace shell {

RemoteInstrumentSearch::RemoteInstrumentSearch() {
    // Every operation of the link waits for the search that began when the library
    // was loaded, so the first one to return says that the search has ended.
    try {
        waiter_ = std::thread([this] {
            GetRemoteError();
            ended_ = true;
        });
    } catch (...) {
        ended_ = true;
    }
}

RemoteInstrumentSearch::~RemoteInstrumentSearch() {
    if (waiter_.joinable()) waiter_.join();
}

int RemoteInstrumentSearch::PortBeingSearched() {
    if (ended_) return -1;
    // Between two ports the search holds none: it is still at the port it left.
    const int held = platform::HeldComPort();
    if (held >= 0) port_ = held;
    return port_;
}

}  // namespace shell
