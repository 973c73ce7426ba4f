// What a change of the melt digital filter asks first: the melt peak edits are
// lost with it, so the user confirms when there are any; then the settings
// window's grid of modified peaks is emptied.
#pragma once

#include "charts/digital_filter_dialog.h"
#include "meltcurve/frmDDMeltCurve.h"

namespace meltcurve {

class MeltFilterChangeGuard final : public charts::FilterChangeGuard {
public:
    MeltFilterChangeGuard(frmDDMeltCurve& form, MeltSettingsWindow& settings)
        : form_(form), settings_(settings) {}
    bool ConfirmFilterChange() override;

private:
    frmDDMeltCurve& form_;
    MeltSettingsWindow& settings_;
};

}  // namespace meltcurve
