/*
 * Advances a visible progress bar and announces each change, ignoring values outside 0 to 100 and
 * steps that do not move forward, except 0, which restarts it.
 */
#include "common/progress_window.h"

namespace common {

void frmProgressBar::UpdateProgressIndicator(int percent) {
    if (!visible_) return;
    if (percent < 0 || percent > 100) return;
    if (percent > 0 && static_cast<float>(percent) <= value_) return;
    value_ = static_cast<float>(percent);
    StateChanged.Raise();
}

}  // namespace common
