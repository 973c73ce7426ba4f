/*
 * Runs the page on which post-run data are viewed in one of four ways, units and the fluor name
 * are changed, and single wells are edited. The constructor connects the data form's events to the
 * handlers here, which work on the form's shared fields and sheets, leave the data work to the
 * coordinator and the analyst, and raise Changed when the screen has to follow. A well edit runs
 * from a click on the plate grid through the edit sheet and its checks to the coordinator. Unit
 * editing depends on two flags, one for a cancelled edit and one for a list selection made by
 * code.
 */
#include "dataanalysis/view_save_page.h"

#include "analysis/amp_analysis.h"
#include "analysis/data_analyst.h"
#include "analysis/std_curve.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/sci_num.h"
#include "common/scope_guard.h"
#include "common/text_box_rules.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/opd_utils.h"
#include "edit_texts.h"
#include "opticaldata/run_record.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

#include <cctype>

namespace dataanalysis {

namespace {

using common::TrappedVoid;
using edits::kNotApplicable;

// Columns of the edit sheet count from 1, because column 0 holds the row headers and row 0 the
// column headers.
constexpr int kColType = 1;
constexpr int kColReplicate = 2;
constexpr int kColQuantity = 3;
constexpr int kColIdentifier = 4;
constexpr int kColApplyToReplicates = 5;
constexpr int kEditRow = 1;

// A quantity text in scientific or plain form, as the check leaves it; false when neither.
bool ValidQuantityText(const std::string& typed, std::string& checked) {
    checked = typed;
    if (common::IsNumberStringValid(checked, true)) return true;
    // The check may rewrite the text it is given, so the plain-form attempt starts again from what
    // was typed.
    checked = typed;
    return common::IsNumberStringValid(checked, false);
}

// The first refusal of an edit row, "" when it passes. A valid quantity is left in
// `quantity` as the check leaves it.
std::string CheckEditRow(const std::string& type, const std::string& replicate, std::string& quantity) {
    // Other types pass unchecked: vaSpreadVDEdit_EditMode fills their replicate and quantity cells
    // with kNotApplicable, which would fail the number checks below.
    if (type != "Standard" && type != "Unknown") return "";
    if (replicate.empty()) return " Edited well missing replicate number.";
    double number = 0.0;
    // Range-checked as a number before any narrowing: "99999" or "1e9" are out of range.
    if (!common::TextToDouble(replicate, number)) return " Replicate number is invalid.";
    // Halves go to the even neighbour, so "96.5" becomes 96 and passes, while "0.5" becomes 0 and
    // is refused.
    const double rounded = platform::vb::RoundHalfEven(number);
    if (rounded > 96 || rounded < 1) return " Replicate Number outside acceptable range.";
    // An Unknown well needs just its replicate number; its quantity cell holds kNotApplicable and
    // must not reach the checks below.
    if (type != "Standard") return "";
    if (quantity.empty()) return " Edited well missing standard quantity.";
    // Looks at the first character alone, so a small quantity such as "1e-5" is not taken for a
    // negative one.
    if (quantity.front() == '-') return " Edited well Standard quantity is negative which is invalid.";
    std::string checked;
    // Zero counts as invalid. This also catches the "0.000e+00" that a change of type to Standard
    // puts in the cell, so the user has to enter a real quantity before the row passes.
    if (!ValidQuantityText(quantity, checked) || platform::vb::Val(checked) == 0.0)
        return " Edited well Standard quantity is invalid.";
    quantity = checked;
    return "";
}

}  // namespace

// Gives the edit sheet its headers, sizes and cell types. The column order here has to agree with
// the kCol constants, since the handlers read and write cells by those numbers.
void LayOutPostRunEditSheet(platform::SpreadModel& edit) {
    using platform::CellBlock;
    using platform::CellType;
    const char* headers[] = {"Sample Type", "Rep. #", "Starting Conc.", "Sample Identifier",
                             "Apply to Replicates?"};
    const double widths[] = {10.75, 7, 11.87, 20.12, 10.62};
    for (int col = 1; col <= 5; ++col) {
        // The arrays count from 0 and the sheet's data columns from 1, so column 3 takes
        // headers[2], "Starting Conc.".
        edit.SetText(col, 0, headers[col - 1]);
        edit.SetColWidth(col, widths[col - 1]);
    }
    // Zero width hides the row header column.
    edit.SetColWidth(0, 0);
    edit.SetRowHeight(0, 21);
    edit.SetRowHeight(kEditRow, 15.4);
    edit.ApplyFormat(CellBlock::Column(kColType), [](platform::CellFormat& f) {
        f.type = CellType::ComboBox;
        // These texts are compared literally in CheckEditRow, ApplyEdits_Click and
        // vaSpreadVDEdit_EditMode; renaming "Standard" or "Unknown" here alone would make such
        // wells skip their checks.
        f.items = {"Standard", "Unknown", "Pos Control", "Neg Control", "Blank"};
    });
    edit.ApplyFormat(CellBlock::Column(kColReplicate), [](platform::CellFormat& f) { f.maxLength = 10; });
    edit.ApplyFormat(CellBlock::Column(kColIdentifier), [](platform::CellFormat& f) { f.maxLength = 20; });
    edit.ApplyFormat(CellBlock::Column(kColApplyToReplicates),
                     [](platform::CellFormat& f) { f.type = CellType::CheckBox; });
}

// Lays out the edit sheet before connecting any event. The handlers capture this, so the page has
// to stay at its address and outlive any event the form can still raise.
ViewSaveDataPage::ViewSaveDataPage(frmData& data, modOPDUtils& coordinator, analysis::DataAnalyst& analyst)
    : data_(data), coordinator_(coordinator), analyst_(analyst) {
    LayOutPostRunEditSheet(data_.vaSpreadVDEdit);
    data_.ViewOptionClicked.Connect([this](std::int16_t view) { ChooseView(view); });
    data_.m_picEditUnits.Click.Connect([this] { EditUnitButtonClick(); });
    data_.lstbxVDEditUnits.click = [this] { lstbxVDEditUnits_Click(); };
    data_.m_TBEditedFluorName.Changed.Connect([this](bool&) { m_TBEditedFluorName_Changed(); });
    data_.FluorNameLeft.Connect([this] { txtEditFluorName_LostFocus(); });
    data_.m_picSaveODMFile.Click.Connect([this] { OpenViewSaveSettings_Click(); });
    data_.vaSpreadDAQuantitiesIDs.events.click = [this](int col, int row) {
        vaSpreadDAQuantitiesIDs_Click(col, row);
    };
    platform::SpreadEvents& edit = data_.vaSpreadVDEdit.events;
    edit.editMode = [this](int col, int row, int mode, bool changeMade) {
        vaSpreadVDEdit_EditMode(col, row, mode, changeMade);
    };
    edit.keyPress = [this](int& keyAscii) { vaSpreadVDEdit_KeyPress(keyAscii); };
    data_.m_picApplyWellChanges.Click.Connect([this] { m_picApplyWellChanges_Click(); });
    data_.m_picHideEditWell.Click.Connect([this] { m_picHideEditWell_Click(); });
    data_.m_picRestoreOriginalDefinition.Click.Connect([this] { m_picRestoreOriginalDefinition_Click(); });
}

// ---- Views ----

void ViewSaveDataPage::ChooseView(std::int16_t view) {
    data_.optVDConcentration.value = view == kViewConcentration;
    data_.optVDStandardQuantities.value = view == kViewStandardQuantities;
    data_.optVDTCycle.value = view == kViewThresholdCycle;
    data_.optVDEndPoint.value = view == kViewEndPoint;
    data_.Changed.Raise();
    switch (view) {
        case kViewConcentration:
            optVDConcentration_Click();
            break;
        case kViewStandardQuantities:
            optVDStandardQuantities_Click();
            break;
        case kViewThresholdCycle:
            optVDTCycle_Click();
            break;
        case kViewEndPoint:
            optVDEndPoint_Click();
            break;
        default:
            break;
    }
}

// Reports why a view cannot be shown and falls back to standard quantities. That view has no
// refusal of its own, so the nested ChooseView cannot come back here.
void ViewSaveDataPage::refuseView(const std::string& text) {
    platform::Ui().ErrorBarMessage(text, 1, true);
    ChooseView(kViewStandardQuantities);
}

void ViewSaveDataPage::optVDStandardQuantities_Click() {
    TrappedVoid("optVDStandardQuantities_Click", [&] {
        // Recorded before the display call, so refreshEndPointView and other readers of the
        // selected view see the new choice.
        data_.SetVDSelectedView(kViewStandardQuantities);
        coordinator_.DisplayDAQuantitiesIDsQty(1, data_.vaSpreadDAQuantitiesIDs);
        data_.Changed.Raise();
    });
}

void ViewSaveDataPage::optVDEndPoint_Click() {
    TrappedVoid("optVDEndPoint_Click", [&] {
        data_.SetVDSelectedView(kViewEndPoint);
        coordinator_.DisplayDAQuantitiesIDsEndPoint(1, data_.vaSpreadDAQuantitiesIDs);
        data_.Changed.Raise();
    });
}

void ViewSaveDataPage::optVDTCycle_Click() {
    TrappedVoid("optVDTCycle_Click", [&] {
        data_.SetVDSelectedView(kViewThresholdCycle);
        // Without readings the view stays selected but the grid keeps its contents, and no message
        // appears.
        if (analyst_.QueryODMasterRecQCDataCount(analyst_.QueryODMasterRecHead()) == 0) return;
        if (!analysis::modDAUtils::IsPCRThresholdAvailable(analyst_.State())) {
            // The fallback runs to its end inside this call and records standard quantities as the
            // selected view, so the handler must return at once and not draw threshold cycles over
            // them.
            refuseView("Perform PCR Baseline Subtraction  to see Threshold Cycles.");
            return;
        }
        coordinator_.LoadPCRWellDataRec();
        coordinator_.DisplayDAQuantitiesIDsTCycles(1, data_.vaSpreadDAQuantitiesIDs);
        data_.Changed.Raise();
    });
}

void ViewSaveDataPage::optVDConcentration_Click() {
    TrappedVoid("optVDConcentration_Click", [&] {
        data_.SetVDSelectedView(kViewConcentration);
        if (analyst_.QueryODMasterRecQCDataCount(analyst_.QueryODMasterRecHead()) == 0) return;
        // The threshold is tested before the curve, so a user who lacks both steps is told about
        // both in one message; the later refusal names the curve alone.
        if (!analysis::modDAUtils::IsPCRThresholdAvailable(analyst_.State())) {
            refuseView(
                "Perform PCR Baseline Subtraction and Standard Curve to see Calculated Concentrations.");
            return;
        }
        coordinator_.LoadPCRWellDataRec();
        if (!analysis::modDDPCRStdCurveUtils::IsPCRStdCurveSolved(analyst_)) {
            refuseView("Perform Standard Curve to see Calculated Concentrations.");
            return;
        }
        coordinator_.DisplayDAQuantitiesIDsUknQty(1, data_.vaSpreadDAQuantitiesIDs);
        data_.Changed.Raise();
    });
}

// ---- Units ----

void ViewSaveDataPage::selectUnitsInList(const std::string& units) {
    // Marks the selection as made by code, so that lstbxVDEditUnits_Click does not take it for the
    // user's choice and close the list. The scope guard lowers the flag on every way out, a thrown
    // fault included; left raised, it would make the list ignore the user.
    data_.g_bVDUnitsListLoading = true;
    common::ScopeExit loaded([&] { data_.g_bVDUnitsListLoading = false; });
    const int index = data_.lstbxVDEditUnits.Find(units);
    // Units that are not in the list leave its selection as it was.
    if (index >= 0) data_.lstbxVDEditUnits.SetListIndex(index);
}

// Opens or closes the units list according to the state the picture button has just taken. Checked
// means open: the label gives way to the list, set to the current units. Unchecked means close,
// reached after a choice in the list or from a click on the plate grid, and the chosen units are
// applied unless the edit was cancelled.
void ViewSaveDataPage::EditUnitButtonClick() {
    TrappedVoid("EditUnitButtonClick", [&] {
        if (data_.m_picEditUnits.PictureChecked()) {
            data_.lblVDUnitsVisible = false;
            selectUnitsInList(data_.txtVDUnits);
            data_.lstbxVDEditUnitsVisible = true;
            data_.Changed.Raise();
            return;
        }
        if (g_bVDUnitsEditCancelled) {
            // The cancellation holds for one closing; kept any longer, it would swallow the next
            // real choice.
            g_bVDUnitsEditCancelled = false;
        } else {
            const std::string chosen = data_.lstbxVDEditUnits.Text();
            const std::string shown = data_.txtVDUnits;
            if (!chosen.empty() && chosen != shown) {
                std::string stored = chosen;
                // The call may overwrite its argument, so it gets a copy. Just its result is used
                // here: true means there are original units to go back to, and the restore button
                // is enabled.
                if (coordinator_.GetOrigUnits(stored)) {
                    coordinator_.UpdateDAUnits(chosen, shown, false);
                    data_.m_picRestoreOriginalDefinition.SetPictureEnabled(true);
                } else {
                    coordinator_.UpdateDAUnits(chosen, shown, true);
                }
                // Written after UpdateDAUnits, which needs both the old and the new units.
                data_.txtVDUnits = chosen;
            }
        }
        data_.lstbxVDEditUnitsVisible = false;
        data_.lblVDUnitsVisible = true;
        data_.Changed.Raise();
    });
}

void ViewSaveDataPage::lstbxVDEditUnits_Click() {
    if (data_.g_bVDUnitsListLoading) return;
    // Only a user's choice ends the edit, through the box's own click.
    data_.m_picEditUnits.SetPictureChecked(false);
}

// ---- Fluor name and settings ----

void ViewSaveDataPage::m_TBEditedFluorName_Changed() {
    TrappedVoid("m_TBEditedFluorName_Changed", [&] {
        const std::string name = data_.txtEditFluorName.Text();
        // An emptied box is not stored, since the user may still be typing;
        // txtEditFluorName_LostFocus puts the name back. The comparison with the current name
        // keeps that refill from marking the record as changed.
        if (name.empty() || name == coordinator_.GetDAFluorName()) return;
        opticaldata::SetUserDefinedFluorName(analyst_.Record(), name);
        analyst_.SetODMasterRecDirtyState(true);
        // Filled in by GetDataTypePostRun and then handed to both refresh calls, so the order
        // matters.
        std::int16_t dataType = 0;
        coordinator_.GetDataTypePostRun(dataType);
        coordinator_.SetSelFluorControls(dataType);
        coordinator_.SetViewSettingsFluor(dataType);
    });
}

void ViewSaveDataPage::txtEditFluorName_LostFocus() {
    if (!data_.txtEditFluorName.Text().empty()) return;
    data_.txtEditFluorName.SetText(coordinator_.GetDAFluorName());
}

void ViewSaveDataPage::OpenViewSaveSettings_Click() {
    TrappedVoid("OpenViewSaveSettings_Click", [&] { settings_->OpenViewSaveSettings(); });
}

// ---- Post-run edits ----

void ViewSaveDataPage::vaSpreadDAQuantitiesIDs_Click(int col, int row) {
    TrappedVoid("vaSpreadDAQuantitiesIDs_Click", [&] {
        if (data_.m_picEditUnits.PictureChecked()) {
            // Raised before the button is unchecked, because unchecking leads into
            // EditUnitButtonClick, which reads the flag to decide whether to apply the choice.
            g_bVDUnitsEditCancelled = true;
            data_.m_picEditUnits.SetPictureChecked(false);
        }
        // The grid holds 12 columns and 8 plate rows of three lines each, hence 24 rows; headers
        // are ignored.
        if (row <= 0 || col <= 0 || col > 12 || row > 24) return;
        if (common::RunServices().IsProtocolRunning(0)) return;
        // Any of a well's three rows opens it.
        int first = row;
        while ((first - 1) % 3 != 0) --first;
        // Row 5 steps back to first = 4, giving plate row (4 + 2) / 3 = 2. With column 3 the
        // zero-based well index is 1 * 12 + 3 - 1 = 14.
        const int plateRow = (first + 2) / 3;
        const auto wellIndex = static_cast<std::int16_t>((plateRow - 1) * 12 + col - 1);
        if (coordinator_.IsWellDeleted(wellIndex) || !coordinator_.IsWellInSDL(wellIndex)) return;
        // A successful ApplyEdits_Click leaves the sheet read-only, so it is opened again for the
        // next well.
        data_.vaSpreadVDEditReadOnly = false;
        if (coordinator_.DisplayWellForPostRunEdit(static_cast<std::int16_t>(col),
                                                   static_cast<std::int16_t>(plateRow)) != 0)
            return;
        data_.vaSpreadVDEditVisible = true;
        data_.picApplyEditsVisible = true;
        data_.picPostRunEditVisible = true;
        data_.Changed.Raise();
    });
}

// Keeps the row consistent after a changed cell is left. A new type decides which of the replicate
// and quantity cells are filled and locked; a new quantity is rewritten in the standard format.
void ViewSaveDataPage::vaSpreadVDEdit_EditMode(int col, int row, int mode, bool changeMade) {
    TrappedVoid("frmData vaSpreadVDEdit_EditMode", [&] {
        if (!changeMade || mode != 0) return;
        platform::SpreadModel& edit = data_.vaSpreadVDEdit;
        using platform::CellBlock;
        if (col == kColType) {
            const std::string type = edit.Text(kColType, row);
            const bool replicates = type == "Standard" || type == "Unknown";
            if (!replicates) {
                edit.SetText(kColReplicate, row, kNotApplicable);
            } else if (edit.Text(kColReplicate, row) == kNotApplicable) {
                // Going from Blank to Standard clears the placeholder, and CheckEditRow then
                // refuses the row until a number is typed. Going from Standard to Unknown keeps
                // the number already there.
                edit.SetText(kColReplicate, row, "");
            }
            edit.SetLock(CellBlock::Cell(kColReplicate, row), !replicates);
            if (type != "Standard") {
                edit.SetText(kColQuantity, row, kNotApplicable);
                edit.SetLock(CellBlock::Cell(kColQuantity, row), true);
            } else {
                if (edit.Text(kColQuantity, row) == kNotApplicable)
                    edit.SetText(kColQuantity, row, "0.000e+00");
                edit.SetLock(CellBlock::Cell(kColQuantity, row), false);
            }
        } else if (col == kColQuantity) {
            const std::string typed = edit.Text(kColQuantity, row);
            std::string checked;
            // Text that is empty, negative or not a number stays as typed, so that
            // ApplyEdits_Click can refuse it with the fitting message.
            if (!typed.empty() && typed.front() != '-' && ValidQuantityText(typed, checked))
                edit.SetText(kColQuantity, row, edits::QuantityText(platform::vb::Val(checked)));
        }
        data_.Changed.Raise();
    });
}

void ViewSaveDataPage::vaSpreadVDEdit_KeyPress(int& keyAscii) {
    TrappedVoid("frmData vaSpreadVDEdit_KeyPress", [&] {
        constexpr int kCopy = 3, kBackspace = 8, kEnter = 13;
        // Control keys pass in every column; setting keyAscii to 0 below discards the key.
        if (keyAscii == kCopy || keyAscii == kBackspace || keyAscii == kEnter) return;
        const platform::SpreadModel& edit = data_.vaSpreadVDEdit;
        const bool digit = keyAscii >= '0' && keyAscii <= '9';
        switch (edit.ActiveCol()) {
            case kColQuantity:
                if (!digit && keyAscii != 'E' && keyAscii != 'e' && keyAscii != '+' && keyAscii != '-' &&
                    keyAscii != '.')
                    keyAscii = 0;
                break;
            case kColReplicate:
                // Two digits at most.
                if (!digit || edit.Text(kColReplicate, edit.ActiveRow()).size() > 1) keyAscii = 0;
                break;
            default:
                break;
        }
    });
}

// Checks every row before anything goes to the coordinator, so one bad row stops the whole edit.
// Returns kStatusEditStopped on a refusal, 0 for an empty sheet, and otherwise the coordinator's
// status.
std::int32_t ViewSaveDataPage::ApplyEdits_Click() {
    std::int32_t status = 0;
    TrappedVoid("ApplyEdits_Click", [&] {
        platform::SpreadModel& edit = data_.vaSpreadVDEdit;
        const int rows = edit.DataRowCnt();
        for (int row = 1; row <= rows; ++row) {
            std::string quantity = edit.Text(kColQuantity, row);
            const std::string refusal =
                CheckEditRow(edit.Text(kColType, row), edit.Text(kColReplicate, row), quantity);
            if (!refusal.empty()) {
                platform::Ui().ErrorBarMessage(refusal, 1, true);
                status = kStatusEditStopped;
                return;
            }
            // Just a Standard row has its quantity rewritten by the check. Rows that passed before
            // a later refusal keep this text in the sheet.
            if (edit.Text(kColType, row) == "Standard") edit.SetText(kColQuantity, row, quantity);
        }
        if (rows < 1) return;
        status = coordinator_.UpdateDAEditedWells(true);
        if (status == kStatusEditStopped) return;
        data_.vaSpreadVDEditReadOnly = true;
        // Reached for any status except kStatusEditStopped, so other codes also close the sheet to
        // further typing.
        data_.lblPREWellID.clear();
        data_.Changed.Raise();
    });
    return status;
}

void ViewSaveDataPage::refreshEndPointView() {
    if (data_.QueryVDSelectedView() == kViewEndPoint)
        coordinator_.DisplayDAQuantitiesIDsEndPoint(1, data_.vaSpreadDAQuantitiesIDs);
}

void ViewSaveDataPage::m_picApplyWellChanges_Click() {
    TrappedVoid("m_picApplyWellChanges_Click", [&] {
        // The status is not used: a refusal has already been reported, and redrawing the end-point
        // view is done either way.
        ApplyEdits_Click();
        refreshEndPointView();
    });
}

void ViewSaveDataPage::m_picHideEditWell_Click() {
    TrappedVoid("m_picHideEditWell_Click", [&] {
        // Hides the panel without applying or undoing what the sheet holds.
        data_.picPostRunEditVisible = false;
        data_.Changed.Raise();
    });
}

// Takes back the units first and the well edits second, then disables the restore button, as
// nothing is left to restore.
void ViewSaveDataPage::UndoWellMods_Click() {
    TrappedVoid(" UndoWellMods_Click", [&] {
        const std::string shown = data_.txtVDUnits;
        // GetOrigUnits takes the current units in and hands the original ones back in the same
        // string, so `shown` keeps the current text that UpdateDAUnits also needs.
        std::string stored = shown;
        if (coordinator_.GetOrigUnits(stored)) {
            coordinator_.UpdateDAUnits(stored, shown, true);
            selectUnitsInList(stored);
            data_.txtVDUnits = stored;
        }
        coordinator_.RestoreWellModsToOriginal();
        data_.m_picRestoreOriginalDefinition.SetPictureEnabled(false);
        data_.Changed.Raise();
    });
}

void ViewSaveDataPage::m_picRestoreOriginalDefinition_Click() {
    TrappedVoid("m_picRestoreOriginalDefinition_Click", [&] {
        UndoWellMods_Click();
        refreshEndPointView();
    });
}

}  // namespace dataanalysis
