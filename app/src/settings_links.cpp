/*
 * Carries requests from the settings window to the amplification and melt windows, the save code
 * and the coordinator, and writes values back into the settings cells. The amplification and melt
 * windows may be absent: their setters then do nothing, and the override text is empty.
 */
#include "app/settings_links.h"

#include "dataanalysis/frmData.h"
#include "dataanalysis/settings_columns.h"

namespace app {

void SettingsWindowLinks::SetAmpSettingsBox(bool checked) {
    if (amp_ == nullptr) return;
    // The click handler takes no argument, so the new value must be in place before it is called.
    amp_->chkbxTCSettingsValue = checked;
    amp_->chkbxTCSettings_Click();
}

void SettingsWindowLinks::SetMeltSettingsBox(bool checked) {
    if (melt_ == nullptr) return;
    melt_->chkbxMCSettings.checked = checked;
    melt_->chkbxMCSettings_Click();
}

void SettingsWindowLinks::SaveOPDFileAs() {
    bool allowCommaDelimited = false;
    // The save reports its own failures; a cancel leaves everything as it was.
    if (save_.SaveOPDFileAs(allowCommaDelimited) != 0) return;
    window_.RestoreFileInfoToForm();
}

void SettingsWindowLinks::SetParamsAccessCtrls(int state, int source) {
    window_.SetParamsAccessCtrls(static_cast<std::int16_t>(state), static_cast<std::int16_t>(source));
}

void SettingsWindowLinks::ReinitSelFluorMCParams(const std::string& thresholdText) {
    // Written first, so the new threshold is already in the grid when the coordinator updates its
    // filtering.
    window_.SetSettingsText(dataanalysis::settings_col::kMeltPeakBar, thresholdText);
    coordinator_.UpdateMCFilteringParams();
}

std::string SettingsWindowLinks::ThresholdOverrideText() {
    return amp_ == nullptr ? std::string() : amp_->txtTCCThresholdOverride.Text();
}

void SettingsWindowLinks::SetThresholdCells(bool column6, const std::string& column7) {
    window_.SetSettingsCell(dataanalysis::settings_col::kUserThreshold, column6);
    window_.SetSettingsText(dataanalysis::settings_col::kUserThresholdValue, column7);
}

}  // namespace app
