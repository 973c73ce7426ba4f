// The Edit Protocol tab's handlers: typed, picked and ticked cells of the protocol
// grid and the row check when a row is left, the name, description and notes boxes,
// and the gradient box's edits and step selection carried back into the grid.
// The grid rules themselves are the protocol module's; these handlers decide when
// they run and what the user is told.
#pragma once

#include "platesetup/plate_edit.h"
#include "protocol/gradient_temp.h"
#include "protocol/pcol_session.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace workshop {

class EditProtocolTab {
public:
    // `markChanged` is the window's SetTMODirtyFlag(True).
    EditProtocolTab(protocol::ProtocolSession& session, platesetup::PlateEditor& plates,
                    std::function<void()> markChanged);
    EditProtocolTab(const EditProtocolTab&) = delete;
    EditProtocolTab& operator=(const EditProtocolTab&) = delete;
    ~EditProtocolTab();

    // The default gradient step whose limits stand for a step the box does not show
    // (made from the gradient table as the window loads).
    void LoadDefaultGradientStep();

    void EPMarkChanged();
    static bool IsColTimeValue(int col);

    // ---- the grid ----
    void vaSpreadEdit_Change(int col, int row);
    void vaSpreadEdit_KeyPress(int& keyAscii);
    void vaSpreadEdit_ComboSelChange(int col, int row);
    void vaSpreadEdit_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    // A check-box cell (Hold, Gradient, Melt Curve) ticked or unticked by the user.
    void vaSpreadEdit_ButtonClicked(int col, int row, int buttonDown);
    void ValidateRow(std::int16_t row, bool showMessage);

    // ---- the text boxes (the view calls these on the user's edits) ----
    void txtEditTOPcolName_Change(const std::string& text);
    void txtEditTOPcolName_LostFocus();
    void txtEditPcolDesc_Change(const std::string& text);
    void txtEditCitations_Change(const std::string& text);

    // ---- the gradient box ----
    void gbGradientBox_GradientChanged(std::int16_t index, protocol::CGradientTemp& step);
    void gbGradientBox_StepChanged(std::int16_t index, std::int16_t cycle, std::int16_t step);

private:
    platform::SpreadModel& grid();
    std::int16_t rowCount();
    void show(const std::string& message, int type);
    void rowRefresh(std::int16_t row);
    void rampRule(std::int16_t row);
    void gradientSetpointRule(std::int16_t row);
    void gradientRangeRule(std::int16_t row);
    void clearOtherIncrement(std::int16_t row, int editedCol, int first, int second);

    void ClearRowGradient(std::int16_t row);
    void ClearRowHold(std::int16_t row);
    void ClearRowIncrements(std::int16_t row, bool restoreColour);
    void ClearRowMeltCurve(std::int16_t row);
    void SetRowGradientDefaults(std::int16_t row);
    void SetRowMeltCurveDefaults(std::int16_t row);

    protocol::ProtocolSession& session_;
    platesetup::PlateEditor& plates_;
    std::function<void()> markChanged_;
    std::unique_ptr<protocol::CGradientTemp> m_GradientTemp;
    bool bInButtonClicked = false;
    int gradientConnection_ = 0;
    int stepConnection_ = 0;
};

}  // namespace workshop
