// A run subsystem for tests: run slot 0 with its states, an instrument whose
// readiness the test sets, and a log of the run controls touched.
#pragma once

#include "common/fault_services.h"
#include "fake_services.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>

namespace protocol::testing {

// The overrides add a short text to the inherited `calls` list, so one vector shows the order of
// loads, readiness queries and display changes. A test sets slot0.state and instrumentStatus first
// to choose the answers.
class FakeRunExecution : public common::testing::FakeRun {
public:
    struct Slot {
        std::int32_t state = common::SlotIdle;
        TODocRec protocol;  // the run's own copy
        std::string name;
        std::int32_t duration = 0;
    };

    std::int32_t rtuLoadRunListPcol(const TODocRec& doc, const std::string& displayName,
                                    std::int32_t durationSeconds, std::int16_t runType) override {
        // Logged before the state checks, so a refused load appears in `calls` too, although slot0
        // stays as it was.
        calls.push_back("load protocol");
        // Tested ahead of the general check so that this state is sure to get its own status, not
        // kStatusSlotNotFree.
        if (slot0.state == common::SlotActiveAtStart) return common::kStatusSlotActiveAtStart;
        if (!common::IsRunSlotFree(slot0.state)) return common::kStatusSlotNotFree;
        slot0.protocol = doc;
        // Must follow the record assignment, which would bring the caller's handle back. The run's
        // copy then names no buffer of the caller.
        slot0.protocol.BufferHandle = 0;
        slot0.protocol.Header.ProtocolUsage = runType;
        slot0.name = displayName;
        slot0.duration = durationSeconds;
        slot0.state = common::SlotLoaded;
        return 0;
    }
    std::int32_t rtuGetInstReadyForRun() override {
        calls.push_back("ready?");
        return instrumentStatus;
    }
    void rtuEnableRunButtons(bool enable) override { calls.push_back(enable ? "buttons on" : "buttons off"); }
    void rtuEnableInitializeInstrumentMenu(bool enable) override {
        calls.push_back(enable ? "initialize on" : "initialize off");
    }
    void rtuDisplayProtocolRPGraph() override { calls.push_back("protocol graph"); }
    void rtuDisplaySamplesRPPlate() override { calls.push_back("run plate"); }

    Slot slot0;
    std::int32_t instrumentStatus = 0;
};

}  // namespace protocol::testing
