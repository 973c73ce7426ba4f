// The Select Wells window ("Select Wells for Analysis"): the 8 x 12 plate of the
// analysed dye layer, each well with the picture of its sample type, in which a
// click selects a well (blue text, the picture whose key ends in "Sel") or
// deselects it (black text, the plain picture), and the per-row temperature box.
// The selection lives in the cells only: the coordinator reads it back from them.
#pragma once

#include "common/picture_button.h"
#include "common/roles.h"
#include "dataanalysis/data_pages.h"
#include "dataanalysis/null_pages.h"
#include "platform/event.h"
#include "platform/flexgrid_model.h"
#include "protocol/gradient_box.h"

#include <cstdint>
#include <string>

namespace dataanalysis {

// What Analyze Selected Wells asks of the analysis.
class SelectedWellsAnalysis {
public:
    virtual ~SelectedWellsAnalysis() = default;
    // Reads the chosen wells out of the plate: 0, or 1004 when no well of the
    // analysed dye layer is chosen (the analysis keeps its selection then).
    virtual std::int32_t LoadSWWellIndexList() = 0;
    // Makes the read wells the analysis selection of every view and recomputes.
    virtual void AnalyseSelectedWells() = 0;
};

// No analysis to hand the wells to: nothing is ever read as chosen.
class NoSelectedWellsAnalysis final : public SelectedWellsAnalysis, public common::NullRole {
public:
    std::int32_t LoadSWWellIndexList() override { return 1004; }
    void AnalyseSelectedWells() override {}
};

class frmDDSelectWells final : public SelectWellsWindow {
public:
    static constexpr const char* kCaption = "Select Wells for Analysis";
    static constexpr const char* kGridToolTip = "Click to  Select (Blue) or Deselect ( Black).";
    // VB's unload reason of the title bar's close button.
    static constexpr int kUnloadFromControlMenu = 0;

    frmDDSelectWells();
    frmDDSelectWells(const frmDDSelectWells&) = delete;
    frmDDSelectWells& operator=(const frmDDSelectWells&) = delete;

    void SetAnalysis(SelectedWellsAnalysis& analysis) { analysis_ = &analysis; }
    const SelectedWellsAnalysis& Analysis() const { return *analysis_; }
    // The Data Analysis window's switch, which the title bar's close goes through.
    void SetSelectWellsSwitch(SelectWellsSwitch& owner) { switch_ = &owner; }

    void Form_Load(const common::PictureImageList* images);
    // True cancels the unload: the title bar's close only hides the window.
    bool Form_QueryUnload(int unloadMode);

    // Every well cell empty: no text, the picture "Empty" centred, the application
    // workspace colour behind black text (also the grid's selected-text colour).
    void InitializeSelWellsPlate();
    // A click or a drag over the grid: every well cell of the block switches between
    // selected and plain by itself; headers and Empty cells are left alone.
    void flxgrdDASelectWells_Click();
    void chkbxDDSelAllWells_Click();
    void m_picAnalyzeSelectedWells_Click();
    // Whether the well cell of a plate well index is selected (blue text).
    bool IsWellCellSelected(std::int16_t wellIndex) const;

    // The select-all box: a change from code raises its click as a user's does.
    bool SelectAllChecked() const { return chkbxDDSelAllWells_; }
    void SetSelectAllChecked(bool checked);

    void ShowSelectWells() override;
    void HideSelectWells() override;
    bool Visible() const { return visible_; }
    // m_picAnalyzeSelectedWells: pending analysis of the shown choice.
    bool AnalyzeSelectedWellsEnabled() const { return m_picAnalyzeSelectedWells.PictureEnabled(); }
    void SetAnalyzeSelectedWellsEnabled(bool enabled) {
        m_picAnalyzeSelectedWells.SetPictureEnabled(enabled);
    }

    platform::FlexGridModel flxgrdDASelectWells{9, 13};
    protocol::GradientBox gbPerRowSetpoint;
    common::PictureBoxModel picDDSelWellsDisplay;
    common::CPictureBox m_picAnalyzeSelectedWells;
    // Raised when the window is shown or hidden, or the select-all box changes.
    platform::Event<> Changed;

private:
    void DDSelWellsDisplay_Click();
    void SelectAllWells();
    void toggleCurrentCell();

    NoSelectedWellsAnalysis noAnalysis_;
    NoSelectWellsSwitch noSwitch_;
    SelectedWellsAnalysis* analysis_ = &noAnalysis_;
    SelectWellsSwitch* switch_ = &noSwitch_;
    bool visible_ = false;
    bool chkbxDDSelAllWells_ = false;
    bool m_bFormLoading = false;
    bool m_bResettingSelectAll = false;
};

}  // namespace dataanalysis
