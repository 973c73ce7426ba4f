// The run state as the Library's buttons follow it: a protocol running on head 0
// (the run side's answer) and the instrument under remote control (the last
// status the instrument communications read).
#pragma once

#include "InstrumentCommunications.h"
#include "common/fault_services.h"
#include "library/library_roles.h"

namespace shell {

class LibraryRunState final : public library::InstrumentState {
public:
    explicit LibraryRunState(InstrumentCommunications& instrument) : instrument_(instrument) {}
    bool IsProtocolRunning() override { return common::RunServices().IsProtocolRunning(0); }
    bool IsInRemote() override { return (instrument_.InstStatus() & inst_status::kRemote) != 0; }

private:
    InstrumentCommunications& instrument_;
};

}  // namespace shell
