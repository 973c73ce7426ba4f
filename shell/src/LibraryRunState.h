// The run state as the Library's buttons follow it: a protocol running on head 0
// (the run side's answer) and the instrument under remote control (the last
// status the run state read).
#pragma once

#include "common/fault_services.h"
#include "library/library_roles.h"
#include "run/run_state.h"
#include "run/run_time_exec.h"

namespace shell {

class LibraryRunState final : public library::InstrumentState {
public:
    explicit LibraryRunState(run::RunState& run) : run_(run) {}
    bool IsProtocolRunning() override { return common::RunServices().IsProtocolRunning(0); }
    bool IsInRemote() override { return (run_.InstStatus() & run::inststatus::Remote) != 0; }

private:
    run::RunState& run_;
};

}  // namespace shell
