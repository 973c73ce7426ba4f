// The serial-link library's own search for the instrument, as the log-on form follows it.
#pragma once

#include "frmSplashLogOn.h"

namespace shell {

class RemoteInstrumentSearch final : public InstrumentSearch {
public:
    int PortBeingSearched() override;
};

}  // namespace shell
