// Mouse buttons as the forms' handlers number them: 1 left, 2 right, 4 middle,
// 0 for any other.
#pragma once

#include "common/picture_button.h"

#include <Qt>

namespace common::ui {

inline int ClassicMouseButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return kLeftButton;
        case Qt::RightButton:
            return kRightButton;
        case Qt::MiddleButton:
            return kMiddleButton;
        default:
            return 0;
    }
}

}  // namespace common::ui
