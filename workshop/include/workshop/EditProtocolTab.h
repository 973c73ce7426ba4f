// The Edit Protocol tab's handlers: typed, picked and ticked cells of the protocol
// grid and the row check when a row is left, the name, description and notes boxes,
// and the gradient box's edits and step selection carried back into the grid.
// The grid rules themselves are the protocol module's; these handlers decide when
// they run and what the user is told.
#pragma once

#include "platesetup/plate_edit.h"
#include "platform/event.h"
#include "protocol/gradient_temp.h"
#include "protocol/pcol_session.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace workshop {

// The error bar's refusal of a file name, shared by the Workshop's tabs.
inline constexpr const char* kInvalidName = "Empty or invalid filename.";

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

    // ---- structure tools ----
    // Edit operation modes: what a click on a grid row does.
    enum EditOpMode : std::int16_t {
        kEditMode = 0,
        kInsertStage = 3,
        kDeleteStage = 4,
        kInsertStep = 5,
        kDeleteStep = 6
    };
    // The two context menus of the insert tools.
    enum ToolMenu : int { kInsertStageMenu = 1, kAddStepMenu = 2 };
    void SetEditOpMode(std::int16_t mode);
    std::int16_t GetEditOpMode() const { return m_intEditOpMode; }
    // Mouse buttons: 1 left, 2 right, 4 middle.
    void picAddStage_MouseDown(int button);
    void picAddStep_MouseDown(int button);
    void picDeleteStage_MouseDown(int button) { m_intDeleteStageButton = button; }
    void picDeleteStep_MouseDown(int button) { m_intDeleteStepButton = button; }
    void picDeleteStage_Click();
    void picDeleteStep_Click();
    void mnu1StepStage_Click() { chooseStageSize("1"); }
    void mnu2StepStage_Click() { chooseStageSize("2"); }
    void mnu3StepStage_Click() { chooseStageSize("3"); }
    void mnuAddStepBefore_Click() { chooseStepPlace("Before"); }
    void mnuAddStepAfter_Click() { chooseStepPlace("After"); }
    // A click on the grid: selects a stage, or inserts or deletes by the mode.
    void vaSpreadEdit_Click(int col, int row);

    // Tool pictures (keys of the tool image list) and the grid's mouse icon
    // ("" the standard arrow, "add" or "delete").
    std::string picAddStagePicture = "insertcycle_normal";
    std::string picAddStepPicture = "insertstep_normal";
    std::string picDeleteStagePicture = "deletecycle_normal";
    std::string picDeleteStepPicture = "deletestep_normal";
    std::string picAddStepTag = "Before";
    std::string gridMouseIcon;
    // A right press on an insert tool asks the view for its menu.
    platform::Event<int> PopupMenuRequested;
    // Tools, mode or pictures changed.
    platform::Event<> ToolsChanged;

    // ---- the text boxes (the view calls these on the user's edits) ----
    // `held` false when letters the user typed came in as "?": the name is refused at the save.
    void txtEditTOPcolName_Change(const std::string& text, bool held = true, const std::string& spelled = {});
    void txtEditTOPcolName_LostFocus();
    void txtEditPcolDesc_Change(const std::string& text);
    void txtEditCitations_Change(const std::string& text);

    // ---- the gradient box ----
    void gbGradientBox_GradientChanged(std::int16_t index, protocol::CGradientTemp& step);
    void gbGradientBox_StepChanged(std::int16_t index, std::int16_t cycle, std::int16_t step);

private:
    void chooseStageSize(const char* size);
    void chooseStepPlace(const char* place);
    void selectStage(std::int16_t r, std::int16_t n);
    bool insertStage(int row, std::int16_t n);
    bool insertStep(std::int16_t r, std::int16_t n);
    void deleteStage(std::int16_t r);
    bool deleteStep(std::int16_t r);
    // The document, tree, graph and selection after rows went; s 0: nothing left to select.
    void refreshAfterDelete(std::int16_t s, const std::function<void()>& treeChange);
    void endDeletion();
    void finishClick();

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
    std::int16_t m_intEditOpMode = kEditMode;
    int m_intDeleteStageButton = 0;
    int m_intDeleteStepButton = 0;
    int gradientConnection_ = 0;
    int stepConnection_ = 0;
};

}  // namespace workshop
