// The Select Wells window ("Select Wells for Analysis"): the 8 x 12 plate of the
// analysed dye layer, each well with the picture of its sample type, in which a
// click selects a well (blue text, the picture whose key ends in "Sel") or
// deselects it (black text, the plain picture), and the per-row temperature box.
#pragma once

#include "dataanalysis/data_pages.h"
#include "platform/flexgrid_model.h"
#include "protocol/gradient_box.h"

#include <string>

namespace dataanalysis {

class frmDDSelectWells final : public SelectWellsWindow {
public:
    frmDDSelectWells();

    // Every well cell empty: no text, the picture "Empty" centred, the application
    // workspace colour behind black text (also the grid's selected-text colour).
    void InitializeSelWellsPlate();
    // A click on a well cell switches it between selected and plain; headers and
    // Empty wells (no sample type picture) are left alone.
    void flxgrdDASelectWells_Click(int row, int col);
    // Whether the well cell of a plate well index is selected (blue text).
    bool IsWellCellSelected(std::int16_t wellIndex) const;

    void ShowSelectWells() override { visible_ = true; }
    void HideSelectWells() override { visible_ = false; }
    bool Visible() const { return visible_; }
    // m_picAnalyzeSelectedWells: off while a reading is being taken.
    bool AnalyzeSelectedWellsEnabled() const { return analyzeSelectedWells_; }
    void SetAnalyzeSelectedWellsEnabled(bool enabled) { analyzeSelectedWells_ = enabled; }

    platform::FlexGridModel flxgrdDASelectWells{9, 13};
    protocol::GradientBox gbPerRowSetpoint;

private:
    bool visible_ = false;
    bool analyzeSelectedWells_ = true;
};

}  // namespace dataanalysis
