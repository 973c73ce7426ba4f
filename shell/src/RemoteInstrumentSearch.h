// The serial-link library's own search for the instrument, as the log-on form follows it.
#pragma once

#include <atomic>
#include <thread>

#include "frmSplashLogOn.h"

namespace shell {

class RemoteInstrumentSearch final : public InstrumentSearch {
public:
    RemoteInstrumentSearch();
    ~RemoteInstrumentSearch() override;
    RemoteInstrumentSearch(const RemoteInstrumentSearch&) = delete;
    RemoteInstrumentSearch& operator=(const RemoteInstrumentSearch&) = delete;

    int PortBeingSearched() override;

private:
    std::atomic<bool> ended_{false};
    // The port last seen open by the search; it begins with COM1.
    int port_ = 0;
    std::thread waiter_;
};

}  // namespace shell
