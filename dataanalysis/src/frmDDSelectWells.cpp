#include "dataanalysis/frmDDSelectWells.h"

#include "common/failure.h"
#include "platform/vbcolor.h"

namespace dataanalysis {

namespace {
constexpr const char* kSelectedSuffix = "Sel";
}

frmDDSelectWells::frmDDSelectWells() {
    flxgrdDASelectWells.SetFixedRows(1);
    flxgrdDASelectWells.SetFixedCols(1);
    flxgrdDASelectWells.click = [this] {
        flxgrdDASelectWells_Click(flxgrdDASelectWells.Row(), flxgrdDASelectWells.Col());
    };
}

void frmDDSelectWells::InitializeSelWellsPlate() {
    common::TrappedVoid("InitializeSelWellsPlate", [&] {
        platform::FlexGridModel& grid = flxgrdDASelectWells;
        grid.SetVisible(false);
        for (int row = 1; row <= 8; ++row) {
            for (int col = 1; col <= 12; ++col) {
                grid.SetRow(row);
                grid.SetCol(col);
                grid.SetText("");
                grid.SetCellPicture("Empty");
                grid.SetCellPictureAlignment(platform::flexalign::CenterCenter);
                grid.SetCellBackColor(platform::vbcolor::ApplicationWorkspace);
                grid.SetCellForeColor(platform::vbcolor::Black);
            }
        }
        grid.SetForeColorSel(platform::vbcolor::Black);
        grid.SetVisible(true);
    });
}

void frmDDSelectWells::flxgrdDASelectWells_Click(int row, int col) {
    common::TrappedVoid("flxgrdDASelectWells_Click", [&] {
        if (row < 1 || row > 8 || col < 1 || col > 12) return;
        platform::FlexGridModel& grid = flxgrdDASelectWells;
        grid.SetRow(row);
        grid.SetCol(col);
        std::string key = grid.CellPicture();
        if (key.empty() || key == "Empty") return;
        const bool selected = grid.CellForeColor() == platform::vbcolor::Blue;
        const std::string suffix = kSelectedSuffix;
        if (selected) {
            if (key.ends_with(suffix)) key.resize(key.size() - suffix.size());
            grid.SetCellForeColor(platform::vbcolor::Black);
        } else {
            key += suffix;
            grid.SetCellForeColor(platform::vbcolor::Blue);
        }
        grid.SetCellPicture(key);
    });
}

bool frmDDSelectWells::IsWellCellSelected(std::int16_t wellIndex) const {
    if (wellIndex < 0 || wellIndex > 95) return false;
    const platform::FlexCell& cell = flxgrdDASelectWells.Cell(wellIndex / 12 + 1, wellIndex % 12 + 1);
    return cell.fore && *cell.fore == platform::vbcolor::Blue;
}

}  // namespace dataanalysis
