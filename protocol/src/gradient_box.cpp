// The gradient box model.
#include "protocol/gradient_box.h"

namespace protocol {

std::int32_t GradientBox::SetData(Steps steps) {
    for (const auto& s : steps)
        if (!s || s->MaxRow() != steps.front()->MaxRow()) return kInvalidPropertyValue;
    steps_ = std::move(steps);
    if (selected_ >= static_cast<std::int32_t>(steps_.size())) selected_ = kNoneSelected;
    return 0;
}

void GradientBox::ClearData() {
    steps_.clear();
    selected_ = kNoneSelected;
}

std::int32_t GradientBox::SetSelected(std::int16_t index) {
    if (index != kNoneSelected && (index < 0 || index >= static_cast<std::int32_t>(steps_.size())))
        return kInvalidPropertyValue;
    selected_ = index;
    return 0;
}

const CGradientTemp* GradientBox::SelectedGradientTemp() const {
    if (selected_ < 0 || selected_ >= static_cast<std::int32_t>(steps_.size())) return nullptr;
    return steps_[static_cast<std::size_t>(selected_)].get();
}

void GradientBox::SetSelectedCycleStep(std::int16_t cycle, std::int16_t step) {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (steps_[i]->Cycle() == cycle && steps_[i]->Step() == step) {
            selected_ = static_cast<std::int16_t>(i);
            return;
        }
    }
}

}  // namespace protocol
