// The instrument link as the main window sees it: the run state's start-up and
// release of the instrument.
#pragma once

#include "ShellServices.h"
#include "run/run_state.h"

#include <cstdint>
#include <string>

namespace shell {

class RunInstrumentLink final : public InstrumentLink {
public:
    explicit RunInstrumentLink(run::RunState& run) : run_(run) {}
    std::int32_t rtuInitializeInstrumentCommunications() override {
        return run_.rtuInitializeInstrumentCommunications();
    }
    void rtuLocalMode() override { run_.rtuLocalMode(); }

private:
    run::RunState& run_;
};

}  // namespace shell
