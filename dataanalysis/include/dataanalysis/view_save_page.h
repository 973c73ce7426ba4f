// The View/Save Data page of the Data Analysis window: the value shown for each
// well (threshold cycle, concentration, standard quantity or end-point call), the
// units of the standards, the fluor name, the analysis settings button, and the
// post-run edit panel in which one well of the plate sheet is corrected after the
// run. Its controls are frmData's; the data are the coordinator's.
#pragma once

#include "common/roles.h"
#include "platform/spread_model.h"

#include <cstdint>
#include <string>

namespace analysis {
class DataAnalyst;
}

namespace dataanalysis {

class frmData;
class modOPDUtils;

// The analysis settings window as the page's settings button opens it.
class ViewSaveSettingsWindow {
public:
    virtual ~ViewSaveSettingsWindow() = default;
    // Laid out for the modified-wells grid, filled (or its description and run date
    // refreshed), shown modeless on its modified-wells page; the amplification and
    // melt windows' "Open/Save Settings" boxes ticked.
    virtual void OpenViewSaveSettings() = 0;
};

// No settings window: the button opens nothing.
class NoViewSaveSettingsWindow final : public ViewSaveSettingsWindow, public common::NullRole {
public:
    void OpenViewSaveSettings() override {}
};

// View codes of the page (QueryVDSelectedView).
inline constexpr std::int16_t kViewConcentration = 1;
inline constexpr std::int16_t kViewStandardQuantities = 3;
inline constexpr std::int16_t kViewThresholdCycle = 4;
inline constexpr std::int16_t kViewEndPoint = 5;

// The post-run edit sheet's design: headers, widths and the kinds of its five columns.
void LayOutPostRunEditSheet(platform::SpreadModel& edit);

class ViewSaveDataPage {
public:
    ViewSaveDataPage(frmData& data, modOPDUtils& coordinator, analysis::DataAnalyst& analyst);
    ViewSaveDataPage(const ViewSaveDataPage&) = delete;
    ViewSaveDataPage& operator=(const ViewSaveDataPage&) = delete;

    void SetSettingsWindow(ViewSaveSettingsWindow& window) { settings_ = &window; }
    ViewSaveSettingsWindow& SettingsWindow() const { return *settings_; }

    // The view options: the one chosen is on, the others off, and its handler runs.
    void ChooseView(std::int16_t view);
    void optVDStandardQuantities_Click();
    void optVDEndPoint_Click();
    void optVDTCycle_Click();
    void optVDConcentration_Click();

    // Edit Units: checking the box opens the units list; unchecking it (by the box,
    // by a click in the list, or as a cancel by a click on the sheet) ends the edit.
    void EditUnitButtonClick();
    void lstbxVDEditUnits_Click();
    bool g_bVDUnitsEditCancelled = false;

    void m_TBEditedFluorName_Changed();
    void txtEditFluorName_LostFocus();
    void OpenViewSaveSettings_Click();

    // The post-run edit panel.
    void vaSpreadDAQuantitiesIDs_Click(int col, int row);
    void vaSpreadVDEdit_EditMode(int col, int row, int mode, bool changeMade);
    void vaSpreadVDEdit_KeyPress(int& keyAscii);
    void m_picApplyWellChanges_Click();
    void m_picHideEditWell_Click();
    void m_picRestoreOriginalDefinition_Click();

private:
    // 0 when the edit went to the coordinator, else the refusal's or the coordinator's status.
    std::int32_t ApplyEdits_Click();
    void UndoWellMods_Click();
    void refreshEndPointView();
    void selectUnitsInList(const std::string& units);
    void refuseView(const std::string& text);

    frmData& data_;
    modOPDUtils& coordinator_;
    analysis::DataAnalyst& analyst_;
    NoViewSaveSettingsWindow noSettings_;
    ViewSaveSettingsWindow* settings_ = &noSettings_;
};

}  // namespace dataanalysis
