// Replaces the instrument setting of the default last baseline cycle for a scope.
#pragma once

#include <cstdint>
#include <memory>

namespace analysis::testing {

class ScopedEndingBaselineCycle {
public:
    explicit ScopedEndingBaselineCycle(std::int32_t cycle);
    ~ScopedEndingBaselineCycle();
    ScopedEndingBaselineCycle(const ScopedEndingBaselineCycle&) = delete;
    ScopedEndingBaselineCycle& operator=(const ScopedEndingBaselineCycle&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace analysis::testing
