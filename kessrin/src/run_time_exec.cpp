#include "run_time_exec.h"

namespace kessrin {

void RunTimeExec::FillPCRHeadStatusB(PCRHeadStatusB& rec) const {
    // Nothing read yet: a cleared status counts its stage, step and repeat from 1.
    rec = PCRHeadStatusB{};
    rec.Stage = 1;
    rec.Step = 1;
    rec.Repeat = 1;
}

}  // namespace kessrin
