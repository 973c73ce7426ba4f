// The thermal cycler's commands over the serial link, the run protocol they
// store and the last head status, which the camera takes at each reading.
#pragma once

#include <cstdint>

#include "kessrin/records.h"
#include "remote/records.h"
#include "status.h"

namespace kessrin {

class TCDDoc;

// Run-control modes of TcrExecProtocol.
inline constexpr std::int32_t kExecPause = 1;
inline constexpr std::int32_t kExecContinue = 2;
inline constexpr std::int32_t kExecStart = 3;
inline constexpr std::int32_t kExecTerminate = 4;

class RunTimeExec {
public:
    explicit RunTimeExec(TCDDoc* document);
    virtual ~RunTimeExec() = default;
    RunTimeExec(const RunTimeExec&) = delete;
    RunTimeExec& operator=(const RunTimeExec&) = delete;

    TCDDoc* Document() const { return document_; }

    Status ExecProtocol(std::int16_t handle, std::int32_t mode);
    Status StoreRunProtocol(std::int16_t handle, std::int32_t head, std::int32_t slot);
    Status ClearRunProtocol(std::int32_t head, std::int32_t slot);
    Status GetHeadStatus(std::int16_t handle, HeadStatusRec& rec);
    Status GetHeadStatusGradient(std::int16_t handle, PCRHeadStatusB& rec);
    Status QuerySlotActive(std::int32_t& active, std::int32_t head, std::int32_t slot);
    Status GetEstimatedTimeToComplete(std::int32_t head, float& seconds);
    Status GetInstStatus(std::int16_t& word);
    Status RequestInstControl(std::int32_t request);
    Status RequestHotStartMode(std::int32_t on, std::int32_t head, float temperature);
    Status RequestMeltPointMode(std::int32_t on, std::int32_t head, float temperature);
    Status RequestTemperatureControlMode(std::int32_t command, std::int32_t head, float value);
    Status ResetHead(std::int32_t head);
    Status SetCycles(std::int32_t head, std::int32_t repeats);
    Status AddCycles(std::int32_t head, std::int32_t repeats);
    Status TerminateDwell(std::int32_t head);

    // Rebuilds the run protocol from a protocol buffer.
    Status BuildRunProtocol(std::int16_t handle);

    // The last head status read from the instrument, counters from 1 and degrees.
    void FillHeadStatusRec(HeadStatusRec& rec) const;
    virtual void FillPCRHeadStatusB(PCRHeadStatusB& rec) const;

    const RunProtocolRec& RunProtocol() const { return runProtocol_; }
    const RemoteHeadStatusRec2& LastHeadStatus() const { return lastHeadStatus_; }

private:
    // Reads the head's status into the last head status; false when it could not.
    bool ReadHeadStatus(std::int32_t head);
    // Reads the status of the head a buffer's protocol is stored at: 1001, 1205, 1009.
    Status ReadStoredHeadStatus(std::int16_t handle);
    // The head and slot a buffer's protocol is stored at: 1001, 1205.
    Status Locate(std::int16_t handle, std::int32_t& head, std::int32_t& slot) const;
    // An instrument-control command: `refused` when the reply is 0.
    Status Control(std::int32_t command, std::int32_t head, std::int32_t value, Status refused);

    TCDDoc* document_;
    RemoteHeadStatusRec2 lastHeadStatus_{};
    RunProtocolRec runProtocol_{};
};

}  // namespace kessrin
