// Qt binding of a TabStripModel to a QTabBar: the bar shows the tabs and the
// selected one; the user's choice goes through the model, whose handlers may cancel.
#pragma once

#include "platform/tabstrip_model.h"

class QTabBar;

namespace platform::qt {

// The binding lives as long as the bar; the model must outlive the bar.
void BindTabBar(QTabBar* bar, TabStripModel& tabs);

}  // namespace platform::qt
