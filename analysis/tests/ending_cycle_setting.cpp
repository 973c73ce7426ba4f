/*
 * Copies the current API table, replaces its cycle reader with one that reports a chosen number,
 * and keeps that copy in a scoped object owned by the ScopedEndingBaselineCycle.
 */
#include "ending_cycle_setting.h"

#include "kessrin/api.h"

namespace analysis::testing {

namespace {
std::int32_t g_cycle = 10;
std::int32_t ReadCycle(std::int32_t* cycle) {
    *cycle = g_cycle;
    return 0;
}
kessrin::KessrinApi WithCycle() {
    kessrin::KessrinApi api = kessrin::Kessrin();
    api.TcsReadEndingBaselineCycle = &ReadCycle;
    return api;
}
}  // namespace

struct ScopedEndingBaselineCycle::Impl {
    kessrin::ScopedKessrinApi scoped{WithCycle()};
};

ScopedEndingBaselineCycle::ScopedEndingBaselineCycle(std::int32_t cycle) {
    // ReadCycle receives just an output pointer, so the number reaches it through this variable,
    // which all instances share.
    g_cycle = cycle;
    impl_ = std::make_unique<Impl>();
}

ScopedEndingBaselineCycle::~ScopedEndingBaselineCycle() = default;

}  // namespace analysis::testing
