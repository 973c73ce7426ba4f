// The gradient box beside a protocol grid, without a display: the gradient steps
// of the protocol (one CGradientTemp each), a selected step and visibility.
#pragma once

#include "protocol/gradient_temp.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace protocol {

class GradientBox {
public:
    using Steps = std::vector<std::shared_ptr<CGradientTemp>>;
    static constexpr std::int16_t kNoneSelected = -1;
    // Run-time number of a value the control refuses.
    static constexpr std::int32_t kInvalidPropertyValue = 380;

    // The steps must share their row count (else 380, nothing changes); the
    // selection stays when it is still inside the new array.
    std::int32_t SetData(Steps steps);
    // Clears the display.
    void ClearData();
    const Steps& Data() const { return steps_; }
    bool HasData() const { return !steps_.empty(); }

    std::int16_t Selected() const { return selected_; }
    // kNoneSelected or an index of the array; else 380.
    std::int32_t SetSelected(std::int16_t index);
    std::int16_t NoneSelected() const { return kNoneSelected; }
    // The selected step, or nullptr.
    const CGradientTemp* SelectedGradientTemp() const;
    // Selects the first step of that cycle and step; no match keeps the selection.
    void SetSelectedCycleStep(std::int16_t cycle, std::int16_t step);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

private:
    Steps steps_;
    std::int16_t selected_ = kNoneSelected;
    bool visible_ = false;
};

}  // namespace protocol
