// The thermal cycler's commands over the serial link, and the head status that
// the camera takes at each reading.
#pragma once

#include "kessrin/records.h"
#include "status.h"

namespace kessrin {

class TCDDoc;

class RunTimeExec {
public:
    explicit RunTimeExec(TCDDoc* document) : document_(document) {}
    virtual ~RunTimeExec() = default;
    RunTimeExec(const RunTimeExec&) = delete;
    RunTimeExec& operator=(const RunTimeExec&) = delete;

    TCDDoc* Document() const { return document_; }

    // The last head status read from the instrument, counters from 1 and degrees.
    virtual void FillPCRHeadStatusB(PCRHeadStatusB& rec) const;

private:
    TCDDoc* document_;
};

}  // namespace kessrin
