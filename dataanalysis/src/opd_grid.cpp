// The View/Save Data grid: three sheet rows per plate row (name, value of the
// chosen view, identifier), the units of the standards, the per-row temperature
// boxes and the calculated quantities of the unknowns.
#include "analysis/data_analyst.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/wells.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/opd_utils.h"
#include "opticaldata/reading_select.h"
#include "platesetup/plate_edit.h"
#include "platesetup/plate_grid.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "protocol/gradient_tables.h"

#include <algorithm>
#include <cmath>

namespace dataanalysis {

namespace u2 = platesetup::modPSUtils2;
namespace ps = platesetup::modPSUtils;
using common::TrappedVoid;
using platform::CellBlock;
using platform::SpreadModel;

namespace {

// Sheet columns 1 to 12 match the plate columns. Column 0 holds the row captions, so loops over
// wells start at 1, while loops that fit widths may start at 0.
constexpr int kPlateCols = 12;
constexpr double kRowHeight = 12;
// Lower limit for plate columns: a column whose longest text needs 5.0 is still set to 8.3, and
// one that needs 11.0 gets 11.0. Column 0 is fitted to its text without this limit.
constexpr double kMinColWidth = 8.3;
// Stored green, shown as green.

platform::VbColor ShownFluorColor(std::int32_t color) {
    return color == kStoredGreen ? platform::vbcolor::Green : static_cast<platform::VbColor>(color);
}

// Gives the first of the three sheet rows of a well. Plate rows count from 1, so row 1 starts at
// sheet row 1 and row 3 at 7, with its value in 8 and its identifier in 9. writeValueRows relies
// on the same spacing when it writes captions at 3 * row - 1.
int NameRow(std::int16_t wellIndex) {
    std::int16_t row = 0, col = 0;
    common::modTCUtilities::WellRowColFromIndex(wellIndex, row, col);
    return 3 * row - 2;
}

int PlateCol(std::int16_t wellIndex) {
    std::int16_t row = 0, col = 0;
    common::modTCUtilities::WellRowColFromIndex(wellIndex, row, col);
    return col;
}

void FitColumnZero(SpreadModel& grid) {
    grid.SetColWidth(0, grid.MaxTextColWidth(0));
}

}  // namespace

// Builds the grid in two passes: the plate setup first fills all three rows of a well, then the
// chosen option overwrites the value rows. The order matters, because the first pass writes its
// own text into the value rows and would wipe out the chosen view if it came second.
void modOPDUtils::LoadDAQuantitiesIDsSelectedFluor() {
    TrappedVoid(" LoadDAQuantitiesIDsSelectedFluor", [&] {
        SpreadModel& grid = data_.vaSpreadDAQuantitiesIDs;
        data_.vaSpreadDAQuantitiesIDsVisible = false;
        ps::InitializeQuantIDsSpread(grid);
        ps::LoadQuantIDsPlateHeaders(grid, "Quantity", false);
        FitColumnZero(grid);
        grid.SetRowHeight(-1, kRowHeight);
        DisplayDAQuantitiesIDsWells(1, grid);
        if (data_.optVDConcentration.value)
            DisplayDAQuantitiesIDsUknQty(1, grid);
        else if (data_.optVDStandardQuantities.value)
            DisplayDAQuantitiesIDsQty(1, grid);
        else if (data_.optVDTCycle.value)
            DisplayDAQuantitiesIDsTCycles(1, grid);
        // Widths are set last because the view just written may hold longer texts than the ones it
        // replaced.
        for (int col = 1; col <= kPlateCols; ++col)
            grid.SetColWidth(col, std::max(grid.MaxTextColWidth(col), kMinColWidth));
        grid.SetAutoSize(false);
        grid.SetAutoSize(true);
        data_.vaSpreadDAQuantitiesIDsVisible = true;
    });
}

void modOPDUtils::LoadDAControlsSelectedWells() {
    TrappedVoid("LoadDAControlsSelectedWells", [&] {
        SpreadModel& edit = data_.vaSpreadVDEdit;
        // A sheet without data has a count of 0 and would give a range that ends before it starts,
        // so clearing is skipped.
        if (edit.DataRowCnt() > 0 && edit.DataColCnt() > 0)
            edit.Clear(CellBlock::Range(1, 1, edit.DataColCnt(), edit.DataRowCnt()));
        data_.vaSpreadVDEditReadOnly = true;
        data_.lblPREWellID.clear();
        LoadDAQuantitiesIDsSelectedFluor();
        std::string units;
        GetStandardUnits(units);
        data_.txtVDUnits = units;
        data_.Changed.Raise();
    });
}

void modOPDUtils::DisplayDAQuantitiesIDsWells(std::int16_t dyeCode, SpreadModel& grid) {
    TrappedVoid("DisplayDAQuantitiesIDsWells", [&] {
        const opticaldata::PSDocRec doc = workingPlate();
        const platesetup::WellSpan wells = ps::DocumentWells(doc);
        LoadDAQuantitiesIDsWells(dyeCode, grid, {wells.begin(), wells.end()});
    });
}

// Fills name, value and identifier for the wells that carry the dye, and leaves the cells of other
// wells as they are. The caller must therefore start from an initialized grid if nothing old is to
// remain.
void modOPDUtils::LoadDAQuantitiesIDsWells(std::int16_t dyeCode, SpreadModel& grid,
                                           const std::vector<opticaldata::WellInfoRec>& wells) {
    TrappedVoid("LoadDAQuantitiesIDsWells", [&] {
        std::int32_t fluorColor = 0;
        GetDAFluorColor(dyeCode, fluorColor);
        const platform::VbColor fluor = ShownFluorColor(fluorColor);
        // The state is remembered rather than set to true at the end.
        // LoadDAQuantitiesIDsSelectedFluor has already hidden the grid when it gets here, and the
        // grid has to stay hidden until that method has finished.
        const bool wasVisible = data_.vaSpreadDAQuantitiesIDsVisible;
        data_.vaSpreadDAQuantitiesIDsVisible = false;
        for (const opticaldata::WellInfoRec& w : wells) {
            std::vector<std::int32_t> codes;
            u2::GetAllFluorsInWell(w, codes);
            // Dye codes are tested as bits: with a combined code of 5, dye code 1 gives 5 & 1 = 1
            // and the well is loaded, while dye code 2 gives 0 and it is skipped.
            if ((ps::GetConjunctionOfPSCDyeCodes(codes) & dyeCode) == 0) continue;
            const std::int32_t type = u2::GetWellSampleTypeForDyeLayer(w, dyeCode);
            const std::int16_t replicate = u2::GetWellReplicateNumberForDyeLayer(w, dyeCode);
            const double quantity = u2::GetWellSampleQuantityForDyeLayer(w, dyeCode);
            const std::string identifier = u2::GetWellSampleIdForDyeLayer(w, dyeCode);
            const int nameRow = NameRow(w.WellIndex);
            const int col = PlateCol(w.WellIndex);
            std::string name = ps::GetSampleTypeName(type);
            // Only a standard has a quantity entered in the plate setup, so other types keep this
            // text. Calculated values of unknowns come from the later pass over the value rows.
            std::string value = "N/A";
            if (type == ps::kSampleTypeStandard) {
                name += " " + std::to_string(replicate);
                // Two decimals and a signed exponent of at least two digits: 1500 becomes
                // 1.50e+03.
                value = platform::vb::Format(quantity, "0.00e+00");
            } else if (type == ps::kSampleTypeUnknown) {
                name += " " + std::to_string(replicate);
            }
            platform::VbColor back = fluor;
            std::string idText = identifier;
            // An excluded well keeps its name and value but loses the dye colour, and its
            // identifier is hidden behind the word EXCLUDED. This is done before the text colour
            // is chosen, so the text colour follows the grey background.
            if (IsWellDeleted(w.WellIndex)) {
                back = platform::vbcolor::GrayText;
                idText = "EXCLUDED";
            }
            // A sample type without a name leaves the well's three cells untouched, even if the
            // well is excluded. The test has to look up the name again, since the local text may
            // already have a replicate number added.
            if (ps::GetSampleTypeName(type).empty()) continue;
            // Black text would be hard to read on blue, so that one background gets cyan text.
            const platform::VbColor fore =
                back == platform::vbcolor::Blue ? platform::vbcolor::Cyan : platform::vbcolor::Black;
            grid.SetText(col, nameRow, name);
            grid.SetText(col, nameRow + 1, value);
            grid.SetText(col, nameRow + 2, idText);
            for (int r = nameRow; r <= nameRow + 2; ++r) {
                grid.ApplyFormat(CellBlock::Cell(col, r), [&](platform::CellFormat& f) {
                    f.hAlign = r == nameRow ? platform::HAlign::Left : platform::HAlign::Right;
                    f.vAlign = platform::VAlign::Center;
                    f.back = back;
                    f.fore = fore;
                });
            }
        }
        // Columns are widened here but not narrowed, so a width set earlier survives when the
        // texts are shorter.
        for (int col = 0; col <= kPlateCols; ++col) {
            const double needed = grid.MaxTextColWidth(col);
            if (grid.ColWidth(col) < needed) grid.SetColWidth(col, needed);
        }
        data_.vaSpreadDAQuantitiesIDsVisible = wasVisible;
    });
}

// Shared by the value views: it writes the caption beside all eight value rows, then asks the
// given function for the text of the selected wells. Wells outside selection_ keep the value text
// they had, as do the name and identifier rows.
void modOPDUtils::writeValueRows(std::int32_t dyeCode, SpreadModel& grid, const std::string& caption,
                                 bool centred, const std::function<std::string(const DAWellDataRec&)>& text) {
    for (int plateRow = 1; plateRow <= 8; ++plateRow) {
        const int row = 3 * plateRow - 1;
        grid.SetText(0, row, caption);
        grid.ApplyFormat(CellBlock::Cell(0, row), [](platform::CellFormat& f) {
            f.hAlign = platform::HAlign::Left;
            f.vAlign = platform::VAlign::Center;
        });
    }
    FitColumnZero(grid);
    const DADataRec* row = rowOfDyeCode(dyeCode);
    // Without analysis data for the dye the captions are already in place, but no well value is
    // changed.
    if (row == nullptr) return;
    for (const DAWellDataRec& w : row->Wells) {
        // The count serves as the selection test: 0 skips the well. A well listed twice is written
        // twice with the same text, which changes nothing in the result.
        const auto occurrences = std::ranges::count(selection_, w.WellIndex);
        for (std::ptrdiff_t k = 0; k < occurrences; ++k) {
            const int r = NameRow(w.WellIndex) + 1;
            const int c = PlateCol(w.WellIndex);
            grid.SetText(c, r, text(w));
            if (centred) {
                grid.ApplyFormat(CellBlock::Cell(c, r),
                                 [](platform::CellFormat& f) { f.hAlign = platform::HAlign::Center; });
            }
        }
    }
}

void modOPDUtils::DisplayDAQuantitiesIDsQty(std::int32_t dyeCode, SpreadModel& grid) {
    TrappedVoid("DisplayDAQuantitiesIDsQty", [&] {
        // Quantities entered for standards are shown here; an unknown shows N/A even when a
        // quantity was calculated for it, which is what the concentration view is for.
        writeValueRows(dyeCode, grid, "Quantity", false, [](const DAWellDataRec& w) -> std::string {
            return w.SampleTypeId == ps::kSampleTypeStandard ? platform::vb::Format(w.Quantity, "0.00e+00")
                                                             : "N/A";
        });
    });
}

void modOPDUtils::DisplayDAQuantitiesIDsTCycles(std::int32_t dyeCode, SpreadModel& grid) {
    TrappedVoid("DisplayDAQuantitiesIDsTCycles", [&] {
        writeValueRows(dyeCode, grid, "Ct", false, [](const DAWellDataRec& w) -> std::string {
            // The flag decides, not the number, so a cycle of 0 without a crossing is not shown as
            // a result. A crossing at 23.46 appears as 23.5.
            return w.HasThresholdCycle != 0 ? platform::vb::Format(w.ThresholdCycle, "###0.0") : "N/A";
        });
    });
}

void modOPDUtils::DisplayDAQuantitiesIDsUknQty(std::int32_t dyeCode, SpreadModel& grid) {
    TrappedVoid("DisplayDAQuantitiesIDsUknQty", [&] {
        // Standards show their entered quantity and unknowns the one LoadPCRWellDataRec stored. An
        // unknown without a calculated quantity therefore reads 0.00e+00, not N/A.
        writeValueRows(dyeCode, grid, "Concentration", false, [](const DAWellDataRec& w) -> std::string {
            return w.SampleTypeId == ps::kSampleTypeStandard || w.SampleTypeId == ps::kSampleTypeUnknown
                       ? platform::vb::Format(w.Quantity, "0.00e+00")
                       : "N/A";
        });
    });
}

void modOPDUtils::DisplayDAQuantitiesIDsEndPoint(std::int32_t dyeCode, SpreadModel& grid) {
    TrappedVoid("DisplayDAQuantitiesIDsEndPoint", [&] {
        EndPointResults& endPoint = *links_.endPoint;
        // Calls are shown only while an analysis is on display and its data have not changed
        // since. The answer is taken once, so all wells and the message below follow the same
        // state.
        const bool shown = endPoint.EndPointShowingAnalysis() && !endPoint.EndPointDataChanged();
        writeValueRows(dyeCode, grid, "EndPoint", true, [&](const DAWellDataRec& w) -> std::string {
            // Empty text is written on purpose: it removes the values of the previous view, so
            // they can't be taken for end point results under the new caption.
            if (!shown) return "";
            common::modTCUtilities::RowColPair pair;
            return endPoint.EndPointCall(common::modTCUtilities::WellNameFromIndex(pair, w.WellIndex));
        });
        if (shown) return;
        // The grid has been blanked by now, and the message tells why: results exist but are out
        // of date, or there was no analysis.
        if (endPoint.EndPointShowingAnalysis() && endPoint.EndPointDataChanged()) {
            platform::Ui().MsgBox(
                "Output data may be changed, please go to the \rEnd Point Analysis tab to "
                "reanalyze and update your output data",
                platform::mb::Information);
        } else if (!endPoint.EndPointShowingAnalysis()) {
            platform::Ui().MsgBox(
                "Unable to display End Point Results, End Point Analysis has not been conducted",
                platform::mb::Information);
        }
    });
}

void modOPDUtils::DisplayOPDStandardUnits() {
    TrappedVoid("  DisplayOPDStandardUnits", [&] {
        const std::int32_t dyeCode = analysedDyeCode();
        const opticaldata::PSDocRec doc = workingPlate();
        std::int32_t units = 0;
        // The first well in the analysed dye layer decides the units for the whole plate. With dye
        // code 0, or no such well, the code stays 0.
        for (const opticaldata::WellInfoRec& w : ps::DocumentWells(doc)) {
            if (dyeCode != 0 && u2::IsWellInDyeLayer(w, dyeCode)) {
                units = u2::GetWellSampleQuantityCodeForDyeLayer(w, dyeCode);
                break;
            }
        }
        platform::ListModel& list = data_.lstbxVDEditUnits;
        for (int i = 0; i < list.ListCount(); ++i) {
            if (list.ItemData(i) == units) {
                // The flag is up just while the entry is selected from code, so a handler that
                // tests it can tell this from a choice by the user. If no entry matches, the
                // selection stays as it was.
                data_.g_bVDUnitsListLoading = true;
                list.SetListIndex(i);
                data_.g_bVDUnitsListLoading = false;
                return;
            }
        }
    });
}

// Lists the steps with optical readings in the box and returns how many were put there. The caller
// uses 0 to mean that there is nothing to select or show.
std::int16_t modOPDUtils::DisplayDAGradientBox(protocol::GradientBox& box, bool gradientStepsOnly) {
    std::int16_t n = 0;
    TrappedVoid("DisplayDAGradientBox", [&] {
        analysis::PCRDataAnalysisRec da;
        analyst_.QueryPCRDataAnalysisRec(da);
        std::vector<opticaldata::CollectEnabledStepRec> steps;
        std::int16_t count = 0;
        std::int32_t selectedCode = 0;
        const std::int32_t status = opticaldata::modDAUtils2::GetCollectEnabledPCRStepList(
            analyst_.Record(), steps, count, selectedCode);
        // On failure or without steps the box keeps its old data; it is cleared only when steps
        // were found but none was kept.
        if (status != 0 || count <= 0) return;
        protocol::GradientBox::Steps objects;
        std::int16_t selected = 0;
        for (std::int16_t i = 0; i < count; ++i) {
            const opticaldata::CollectEnabledStepRec& step = common::detail::At(steps, i);
            // Temperatures are compared in hundredths of a degree, so tiny floating-point
            // differences don't make a gradient: 55.001 and 55.004 both round to 5500 and the step
            // is skipped.
            if (gradientStepsOnly && platform::vb::RoundHalfEven(step.SetpointHigh * 100.0) ==
                                         platform::vb::RoundHalfEven(step.Setpoint * 100.0))
                continue;
            std::int32_t rc = 0;
            std::unique_ptr<protocol::CGradientTemp> object =
                protocol::modTOPcolUtils::CreateGradientTempObject(rc, step.Setpoint,
                                                                   step.SetpointHigh - step.Setpoint, 0);
            if (rc != 0 || !object) continue;
            object->SetCycle(step.Stage);
            object->SetStep(step.Step);
            object->SetCaption("\r\nStep " + std::to_string(step.Step));
            // The position counts kept steps, not i: if the first step was skipped, the second
            // gets position 0. Without a match the first kept step is selected.
            if (step.ReadingSelectCode == da.ReadingSelect) selected = n;
            objects.push_back(std::move(object));
            ++n;
        }
        if (n > 0) {
            // The selection is dropped before the data change, so an old position never points
            // into the new list, and the new one is set once its step exists.
            box.SetSelected(box.NoneSelected());
            box.SetData(std::move(objects));
            box.SetSelected(selected);
        } else {
            box.ClearData();
        }
    });
    return n;
}

// Selects the step whose reading is the one being analysed and returns whether that worked. An
// empty box gives false and is left alone.
bool modOPDUtils::SelectGBCurrentReading(protocol::GradientBox& box) {
    bool found = false;
    TrappedVoid("SelectGBCurrentReading", [&] {
        if (!box.HasData()) return;
        const std::int16_t remembered = box.Selected();
        analysis::PCRDataAnalysisRec da;
        analyst_.QueryPCRDataAnalysisRec(da);
        const protocol::GradientBox::Steps& steps = box.Data();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (opticaldata::GetPCRReadingSelectCodeFromStep(steps[i]->Step()) == da.ReadingSelect) {
                box.SetSelected(static_cast<std::int16_t>(i));
                const protocol::CGradientTemp* chosen = box.SelectedGradientTemp();
                // The selection is read back from the box instead of taken for granted, so true
                // means the box really holds the wanted step.
                found = chosen != nullptr &&
                        opticaldata::GetPCRReadingSelectCodeFromStep(chosen->Step()) == da.ReadingSelect;
                break;
            }
        }
        // A failed search or a selection that did not hold puts the earlier position back.
        if (!found) box.SetSelected(remembered);
    });
    return found;
}

void modOPDUtils::AcceptUknQuantityData(const analysis::PCRStdCurveDataRec& record) {
    TrappedVoid("AcceptUknQuantityData", [&] {
        std::vector<UknQuantityRec> list;
        // The new list is built aside and then moved in, so a failure while copying leaves the
        // previous quantities whole. It replaces them rather than adding to them: a record without
        // unknowns empties the list.
        list.reserve(record.UnknownPoints.size());
        for (const analysis::PCRUnknownPointRec& p : record.UnknownPoints)
            list.push_back({p.Quantity, p.WellIndex});
        uknQuantities_ = std::move(list);
    });
}

// Returns 0 and the quantity of the first entry for the well. Otherwise the caller's variable is
// not written, so the status must be checked before it is used.
std::int32_t modOPDUtils::GetUnknownStartingQuantity(std::int16_t wellIndex, double& quantity) {
    return common::Trapped("GetUnknownStartingQuantity", [&]() -> std::int32_t {
        for (const UknQuantityRec& u : uknQuantities_) {
            if (u.WellIndex == wellIndex) {
                quantity = u.Quantity;
                return 0;
            }
        }
        return kStatusNotInList;
    });
}

}  // namespace dataanalysis
