// The "Define Trace Style" dialog: a colour of 48, a plot symbol, and the wells
// to style (a sample-type group or wells picked on a plate grid). It edits a
// working copy of the shared trace table; Preview stores and paints it, Apply
// closes, Cancel puts back the styles the dialog opened with.
#pragma once

#include "charts/axes_range_dialog.h"
#include "charts/chart_window.h"
#include "charts/trace_styles.h"
#include "common/picture_button.h"
#include "common/roles.h"
#include "platform/flexgrid_model.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace charts {

// The chart window that opened the dialog: repaints its series from the trace
// table (its chart-and-list reset, with the chart's repaint held meanwhile).
class TraceStyleChart {
public:
    virtual ~TraceStyleChart() = default;
    virtual void ResetChartAndLvw() = 0;
};

// No chart open: nothing to repaint.
class NoTraceStyleChart final : public TraceStyleChart, public common::NullRole {
public:
    void ResetChartAndLvw() override {}
};

// The wells picked in the Select Wells window and not analysed yet.
class PendingWellList {
public:
    virtual ~PendingWellList() = default;
    // Plate well indices, in the order they were picked.
    virtual std::vector<std::int16_t> PendingWells() = 0;
};

// No Select Wells window: nothing picked.
class NoPendingWellList final : public PendingWellList, public common::NullRole {
public:
    std::vector<std::int16_t> PendingWells() override { return {}; }
};

class frmColorDefiniton {
public:
    enum class SymbolOption { Dot, Triangle, Diamond, NoneBtn, Square, InvTriangle, Random };
    enum class ApplyOption { AllStandards, AllUnknowns, AllNegControls, AllPosControls, SelectedWell };

    static constexpr const char* kCaption = "Define Trace Style";
    static constexpr const char* kNoWellMessage =
        "All wells in the selected fluorophore have been deselected. Please select at least one well.";

    // `defaultShapes`: the default symbol shape of each plate well (96);
    // `selectWellsList`: the pending Select Wells list (plate well indices).
    frmColorDefiniton(TraceStyleState& styles, TraceStyleChart& chart,
                      std::span<const std::int16_t> defaultShapes, std::vector<std::int16_t> selectWellsList);

    void Form_Load();

    void Picture96_Click(std::int32_t index);  // 0..47 blocks, 48 the swatch
    void optSymbol_Click(SymbolOption option);
    void optApply_Click(ApplyOption option);
    void chkReplicates_Click(bool ticked) { chkReplicates.Value = ticked; }
    // After the grid's current cell and selection were set by the user.
    void flxgrdSelectWell_Click();
    void m_picPreview_Click() { PreviewClick(); }
    void m_picApply_Click() { ApplyClick(); }
    void m_picCancel_Click() { CancelClick(); }
    void CancelClick();
    // Closed from the title bar: as Cancel.
    void Form_QueryUnload() { CancelClick(); }

    // Window.
    std::string Caption;
    bool Visible = false;
    bool Loaded = false;
    std::int32_t WindowHeight = 0;                  // twips
    std::int32_t ButtonTop = 0;                     // twips
    std::array<platform::VbColor, 49> Picture96{};  // block backgrounds; 48: the swatch
    SymbolOption symbolOption = SymbolOption::NoneBtn;
    ApplyOption applyOption = ApplyOption::AllStandards;
    CheckModel chkReplicates;
    std::string picApplyColorTo;  // image key of the apply-to panel
    platform::FlexGridModel flxgrdSelectWell{9, 13};
    common::PictureBoxModel picApply, picPreview, picCancel;
    common::CPictureBox m_picApply, m_picPreview, m_picCancel;
    common::PictureKeyList ilsColorDefinition;

    // State the tests and the view read.
    bool m_bShownChanges = false;
    std::int16_t m_iColorIndex = 1;
    std::int16_t m_iSymbolShape = 1;
    std::int16_t m_iSymbolSize = 5;
    const std::vector<WellsInfoArrRec>& WorkingCopy() const { return m_WorkWellsInfoArr; }

private:
    struct CellMapEntry {
        std::int16_t position = 0, row = 0, col = 0;
    };
    void PreviewClick();
    void ApplyClick();
    void RedrawChart();
    void procFillSelectWellGrid();
    void procHideSelectWellGrid();
    void optSelectedWell_Click();
    void StyleWell(std::size_t position);
    void setSymbol(std::size_t position);
    std::int16_t PositionOfWell(std::int16_t wellIndex) const;
    void SetLayout(bool selectedWells);

    TraceStyleState& styles_;
    TraceStyleChart& chart_;
    std::vector<std::int16_t> defaultShapes_;
    std::vector<std::int16_t> selectWells_;
    std::vector<WellsInfoArrRec> m_WorkWellsInfoArr;
    std::vector<WellsInfoArrRec> m_OrigWellsInfoArr;
    std::vector<CellMapEntry> m_WellCellMap;
};

// The "&Define Trace Style" command of a chart window: the dialog over the
// shared trace table with the default symbol of each plate well, shown modally
// through the window's view; it repaints the window through `chart`.
void ShowTraceStyleDialog(ChartWindowOutput& output, TraceStyleState& styles, TraceStyleChart& chart,
                          PendingWellList& pending);

}  // namespace charts
