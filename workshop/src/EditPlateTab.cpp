#include "workshop/EditPlateTab.h"

#include "common/failure.h"
#include "common/str_utils.h"
#include "common/text_box_rules.h"
#include "common/wells.h"
#include "platesetup/ps_codes.h"
#include "platesetup/well_import.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "protocol/pcol_workshop.h"
#include "workshop/frmEdit.h"

namespace workshop {

namespace {

constexpr std::size_t kIdentifierLength = 20;  // identifier, series identifier, fluor name
constexpr double kSmallestQuantity = 1E-45;
constexpr double kLargestQuantity = 1E+38;

platesetup::NoSheetOutput& NoOutput() {
    static platesetup::NoSheetOutput none;
    return none;
}

// The text boxes trim their text and keep at most 20 characters.
std::string BoxText(const std::string& text) {
    std::string trimmed = text;
    const auto first = trimmed.find_first_not_of(' ');
    trimmed = first == std::string::npos ? std::string() : trimmed.substr(first);
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    return trimmed.substr(0, kIdentifierLength);
}

bool WholeNumberIn(const std::string& text, std::int32_t min, std::int32_t max) {
    return common::ValidateTextBoxEntry(common::kTextWholeNumber, text, min, max);
}

}  // namespace

EditPlateTab::EditPlateTab(frmEdit& form, platesetup::PlateEditor& plates)
    : sheetOutput(NoOutput()), form_(form), plates_(plates) {
    controls().flxgrdSamplePlate.click = [this] { flxgrdSamplePlate_Click(); };
    controls().chkDilutionSeriesClick = [this](bool ticked) { chkDilutionSeries_Click(ticked); };
}

void EditPlateTab::markChanged() {
    form_.SetPTSDirtyFlag(true);
}

void EditPlateTab::showWell(std::int16_t well) {
    plates_.DisplayEPSWellData(well, false);
    plates_.HighlightAllReplicates(well, true);
}

// ---- sample-type tools and the plate grid ----

void EditPlateTab::lstvwSampleSetup_ItemClick(const std::string& tag) {
    common::TrappedVoid("lstvwSampleSetup_ItemClick", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        w.lstvwSampleSetupTag = tag;
        w.m_intOpticalOpMode = 1;
        if (tag == "Standard") {
            form_.txtNewNumberEnabled = true;
            w.txtNewNumber = std::to_string(plates_.ResetNextStdRepNumber());
        } else if (tag == "Unknown") {
            form_.txtNewNumberEnabled = true;
            w.txtNewNumber = std::to_string(plates_.ResetNextUknRepNumber());
        } else if (tag == "Blank" || tag == "Positive" || tag == "Negative" || tag == "Erase") {
            form_.txtNewNumberEnabled = false;
        } else if (tag == "Cursor") {
            w.m_intOpticalOpMode = 0;
            form_.txtNewNumberEnabled = false;
        }
    });
    form_.Refresh();
}

void EditPlateTab::flxgrdSamplePlate_MouseDown(int button, int shift) {
    common::TrappedVoid("flxgrdSamplePlate_MouseDown", [&] {
        if (button != 1) {
            m_bSamplePlateMouseDown = false;
            return;
        }
        m_bSamplePlateMouseDown = true;
        m_bSamplePlateShiftDown = shift == 1;
    });
}

void EditPlateTab::flxgrdSamplePlate_Click() {
    common::TrappedVoid("flxgrdSamplePlate_Click", [&] {
        if (!m_bSamplePlateMouseDown || m_bSamplePlateShiftDown) return;
        m_bSamplePlateMouseDown = false;
        m_bSamplePlateShiftDown = false;
        platesetup::WorkshopPlateControls& w = controls();
        platform::FlexGridModel& grid = w.flxgrdSamplePlate;
        const int row1 = std::min(grid.Row(), grid.RowSel());
        const int row2 = std::max(grid.Row(), grid.RowSel());
        const int col1 = std::min(grid.Col(), grid.ColSel());
        const int col2 = std::max(grid.Col(), grid.ColSel());
        // The grid repaints once, and is shown again however the edit ends.
        platform::ScopedGridHide hidden(grid, true);
        grid.SetRow(row1);
        grid.SetCol(col1);
        grid.SetRowSel(row2);
        grid.SetColSel(col2);
        const auto r1 = static_cast<std::int16_t>(row1);
        const auto c1 = static_cast<std::int16_t>(col1);
        const std::int16_t anchor = common::modTCUtilities::WellIndexFromRowCol(r1, c1);
        if (w.m_intOpticalOpMode == 1) {
            markChanged();
            w.txtFirstRepRowCol =
                common::modTCUtilities::RowLetter(static_cast<std::int16_t>(row1 - 1)) + std::to_string(col1);
            const std::int32_t dye = plates_.GetEPSFluorCodeForSDL();
            const auto r2 = static_cast<std::int16_t>(row2);
            const auto c2 = static_cast<std::int16_t>(col2);
            if (w.lstvwSampleSetupTag == "Erase")
                plates_.RemoveFluorFromWellsPerDyeLayer(dye, r1, c1, r2, c2);
            else
                plates_.EditPerDyeLayerAddFluor(dye, r1, c1, r2, c2);
        }
        showWell(anchor);
    });
    form_.Refresh();
}

// ---- boxes ----

void EditPlateTab::txtNewNumber_Commit(const std::string& text) {
    platesetup::WorkshopPlateControls& w = controls();
    if (!WholeNumberIn(text, 1, 96)) {
        // m_TBNewNumber_ValidateError: the next free number goes back into the box.
        common::TrappedVoid("m_TBNewNumber_ValidateError", [&] {
            platform::Ui().Beep();
            if (w.lstvwSampleSetupTag == "Standard")
                w.txtNewNumber = std::to_string(plates_.ResetNextStdRepNumber());
            else if (w.lstvwSampleSetupTag == "Unknown")
                w.txtNewNumber = std::to_string(plates_.ResetNextUknRepNumber());
            else
                w.txtNewNumber = "1";
        });
        form_.Refresh();
        return;
    }
    common::TrappedVoid("m_TBNewNumber_Changed", [&] {
        w.txtNewNumber = text;
        if (w.m_intOpticalOpMode != 1) return;
        std::int32_t n = 0;
        common::TextToLong(text, n);
        if (w.lstvwSampleSetupTag == "Standard") plates_.NextStdRepNumber = static_cast<std::int16_t>(n);
        if (w.lstvwSampleSetupTag == "Unknown") plates_.NextUknRepNumber = static_cast<std::int16_t>(n);
    });
    form_.Refresh();
}

void EditPlateTab::txtSampleID_Commit(const std::string& text) {
    common::TrappedVoid("m_TBSampleId_Changed", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        if (w.sampleIdLocked) return;
        w.txtSampleID = BoxText(text);
        if (IsDilutionSeriesDefined() || w.txtFirstRepRowCol.empty()) return;
        plates_.SetCurrentWellID();
        markChanged();
    });
    form_.Refresh();
}

void EditPlateTab::optFAM_Click() {
    common::TrappedVoid("optFAM_Click", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        w.fluorOption = platesetup::WorkshopPlateControls::kFAM;
        if (plates_.IsPTSFluorOptionsLoading()) return;
        w.userFluorNameEnabled = false;
        markChanged();
        plates_.LoadEPSSelFluor(9, "");
    });
    form_.Refresh();
}

void EditPlateTab::optSYBR_Click() {
    common::TrappedVoid("optSYBR_Click", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        w.fluorOption = platesetup::WorkshopPlateControls::kSYBR;
        if (plates_.IsPTSFluorOptionsLoading()) return;
        w.userFluorNameEnabled = false;
        markChanged();
        plates_.LoadEPSSelFluor(24, "");
    });
    form_.Refresh();
}

void EditPlateTab::optUserDefinedFluorName_Click() {
    common::TrappedVoid("optUserDefinedFluorName_Click", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        w.fluorOption = platesetup::WorkshopPlateControls::kOtherFluor;
        if (plates_.IsPTSFluorOptionsLoading()) return;
        w.userFluorNameEnabled = true;
        markChanged();
        if (w.txtUserDefinedFluorName.empty() || w.txtUserDefinedFluorName == "My Fluorophore") {
            plates_.SetPTSCFlag(4, true);
            w.txtUserDefinedFluorName = "My Fluorophore";
            platform::Ui().ErrorBarMessage("Enter your fluorophore name.", 2, true);
            plates_.SetPTSCFlag(4, false);
        }
        plates_.LoadEPSSelFluor(9, w.txtUserDefinedFluorName);
    });
    form_.Refresh();
}

void EditPlateTab::txtUserDefinedFluorName_Commit(const std::string& text) {
    bool toFAM = false;
    common::TrappedVoid("m_TBUserDefinedFluor_Changed", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        w.txtUserDefinedFluorName = BoxText(text);
        if (plates_.IsPTSDisplayInProgress()) return;
        markChanged();
        if (w.txtUserDefinedFluorName.empty()) {
            platform::Ui().ErrorBarMessage("No fluorophore name. Changing to default fluorophore, FAM-490.",
                                           1, true);
            toFAM = true;
            return;
        }
        plates_.LoadEPSSelFluor(9, w.txtUserDefinedFluorName);
    });
    if (toFAM) optFAM_Click();
    form_.Refresh();
}

void EditPlateTab::txtEditPSFileName_Change(const std::string& text, bool held, const std::string& spelled) {
    common::TrappedVoid("txtEditPSFileName_Change", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        w.psNameTyped.Typed(w.txtEditPSFileName, text, held, spelled);
        w.txtEditPSFileName = text;
        form_.SetPTSNameChangedFlag(true);
        markChanged();
        // The name beside the protocol is the name in force: one the program cannot
        // keep is never that, and the plate setup keeps its own.
        if (w.psNameTyped.Held(text)) {
            w.txtEditTOPColPSFileName = text;
        } else if (const std::string own = plates_.FileNameInForce(); !own.empty()) {
            w.txtEditTOPColPSFileName = own;
        }
        if (!protocol::modTOPcolUtils::IsFileNameValid(text))
            platform::Ui().ErrorBarMessage(kInvalidName, 1, true);
    });
    form_.Refresh();
}

void EditPlateTab::txtEditPSFileName_LostFocus() {
    common::TrappedVoid("txtEditPSFileName_LostFocus", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        std::string name = w.txtEditPSFileName;
        std::string extension = "psm";
        common::modFileHandling::ChangeFileExtension(name, extension);
        if (!plates_.IsPSNameChanged(name)) {
            form_.SetPTSNameChangedFlag(false);
            return;
        }
        form_.SetPTSNameChangedFlag(true);
        markChanged();
        // Writing the box runs its change handler, as a user's edit would; a "?"
        // standing for a letter the program cannot keep stays one.
        txtEditPSFileName_Change(name);
    });
    form_.Refresh();
}

void EditPlateTab::txtEditPTSDesc_Change(const std::string& text) {
    common::TrappedVoid("txtEditPTSDesc_Change", [&] {
        controls().txtEditPTSDesc = text.substr(0, 800);
        if (plates_.IsPTSDisplayInProgress()) return;
        markChanged();
    });
    form_.Refresh();
}

// ---- showing a well ----

void EditPlateTab::DisplayHighlightCurrentWell() {
    common::TrappedVoid("DisplayHighlightCurrentWell", [&] { showWell(plates_.GetCurrentWellIndex()); });
}

void EditPlateTab::DisplayHighlightFirstStandardWell() {
    common::TrappedVoid("DisplayHighlightFirstStandardWell", [&] {
        std::int16_t first = 0, last = 0;
        showWell(plates_.GetStdFirstLastRepNumber(first, last));
    });
}

void EditPlateTab::DisplayHighlightFirstUnknownWell() {
    common::TrappedVoid("DisplayHighlightFirstUnknownWell", [&] {
        std::int16_t first = 0, last = 0;
        showWell(plates_.GetUknFirstLastRepNumber(first, last));
    });
}

// ---- standard quantity, units, notation ----

void EditPlateTab::lstbxStandardUnits_Click(int index) {
    common::TrappedVoid("lstbxStandardUnits_Click", [&] {
        if (plates_.GetPTSCFlag(2)) return;
        if (plates_.GetPTSCFlag(1)) {
            plates_.SetPTSCFlag(1, false);
            return;
        }
        controls().unitsListIndex = index;
        plates_.SetQuantityUnits();
        markChanged();
    });
    form_.Refresh();
}

void EditPlateTab::chkbxNotations_Click(bool ticked) {
    common::TrappedVoid("chkbxNotations_Click", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        w.chkbxNotations = ticked;
        double value = 0;
        if (!w.txtSeriesStartQuantity.empty() && common::TextToDouble(w.txtSeriesStartQuantity, value))
            w.SetSeriesStartQuantity(value);
        if (!w.txtStandardQuantity.empty() && common::TextToDouble(w.txtStandardQuantity, value))
            w.SetStandardQuantity(value);
    });
    form_.Refresh();
}

bool EditPlateTab::txtStandardQuantity_Commit(const std::string& text) {
    platesetup::WorkshopPlateControls& w = controls();
    if (w.standardQuantityLocked) return true;  // read-only: the focus moves on
    bool accepted = true;
    if (!common::ValidateTextBoxEntry(common::kTextScientific, text, 0.0, kLargestQuantity)) {
        // m_TBStandardQuantity_ValidateError: the entry text stays, with a beep.
        platform::Ui().Beep();
        return false;
    }
    common::TrappedVoid("m_TBStandardQuantity_Changed", [&] {
        if (IsDilutionSeriesDefined()) return;
        double value = 0;
        common::TextToDouble(text, value);
        if (value != 0 && value < kSmallestQuantity) {
            platform::Ui().Beep();
            accepted = false;
            return;
        }
        w.txtStandardQuantity = text;
        markChanged();
        if (w.txtFirstRepRowCol.empty() || w.txtStandardQuantity.empty()) return;
        plates_.SetCurrentWellQty();
        if (!plates_.IsPSFluorListEmpty(platesetup::kWorkshopSide))
            plates_.LoadQuantitiesIDsWells(1, platesetup::kWorkshopSide);
    });
    form_.Refresh();
    return accepted;
}

// ---- dilution series ----

bool EditPlateTab::IsDilutionSeriesDefined() const {
    return plates_.workshop.chkDilutionSeries;
}

bool EditPlateTab::IsDilutionSeriesEnabled() const {
    return plates_.workshop.dilutionApplyEnabled;
}

void EditPlateTab::ManageDilutionSeriesControls(bool visible) {
    seriesFieldsVisible = visible;
}

void EditPlateTab::chkDilutionSeries_Click(bool ticked) {
    common::TrappedVoid("chkDilutionSeries_Click", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        w.chkDilutionSeries = ticked;
        if (!ticked) {
            DisplayHighlightCurrentWell();
            ManageDilutionSeriesControls(false);
            return;
        }
        ManageDilutionSeriesControls(true);
        platform::ScopedGridHide hidden(w.flxgrdSamplePlate, true);
        w.txtDilutionFactor = "10";
        w.txtSeriesID.clear();
        std::int16_t first = 0, last = 0;
        const std::int16_t well = plates_.GetStdFirstLastRepNumber(first, last);
        w.txtDilSeriesRepFirst = std::to_string(well < 0 ? 1 : first);
        w.txtDilSeriesRepLast = std::to_string(well < 0 ? 1 : last);
        plates_.HighlightAllReplicates(well, true);
        plates_.DisplayEPSWellData(well, false);
        plates_.DisplayEPSStartQuantity(well, 0.001);
        w.txtSeriesID = w.txtSampleID;
        if (well < 0) {
            DisplayHighlightFirstUnknownWell();
            if (w.txtFirstRepRowCol.empty()) plates_.DisplayHighlightFirstSampleWell(true);
        }
        plates_.LoadDilutionSeriesRecord();
        w.ManageAccessControlDilutionSeries();
    });
    form_.Refresh();
}

void EditPlateTab::seriesFieldChanged(bool reload) {
    if (!IsDilutionSeriesDefined()) return;
    controls().ManageAccessControlDilutionSeries();
    if (reload && IsDilutionSeriesEnabled()) plates_.LoadDilutionSeriesRecord();
}

void EditPlateTab::txtDilSeriesRepFirst_Commit(const std::string& text) {
    if (!WholeNumberIn(text, 1, 96)) return platform::Ui().Beep();
    common::TrappedVoid("m_TBDilSeriesRepFirst_Changed", [&] {
        controls().txtDilSeriesRepFirst = text;
        seriesFieldChanged(true);
    });
    form_.Refresh();
}

void EditPlateTab::txtDilSeriesRepLast_Commit(const std::string& text) {
    if (!WholeNumberIn(text, 1, 96)) return platform::Ui().Beep();
    common::TrappedVoid("m_TBDilSeriesRepLast_Changed", [&] {
        controls().txtDilSeriesRepLast = text;
        seriesFieldChanged(false);
    });
    form_.Refresh();
}

void EditPlateTab::txtDilutionFactor_Commit(const std::string& text) {
    if (!WholeNumberIn(text, 1, 10000)) return platform::Ui().Beep();
    common::TrappedVoid("m_TBDilutionFactor_Changed", [&] {
        controls().txtDilutionFactor = common::FormatWithMask(text, "#,##0");
        seriesFieldChanged(true);
    });
    form_.Refresh();
}

void EditPlateTab::txtSeriesStartQuantity_Commit(const std::string& text) {
    if (!common::ValidateTextBoxEntry(common::kTextScientific, text, kSmallestQuantity, kLargestQuantity))
        return platform::Ui().Beep();
    common::TrappedVoid("m_TBSeriesStartQuantity_Changed", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        double value = 0;
        if (common::TextToDouble(text, value))
            w.SetSeriesStartQuantity(value);
        else
            w.txtSeriesStartQuantity = text;
        seriesFieldChanged(true);
    });
    form_.Refresh();
}

void EditPlateTab::txtSeriesID_Commit(const std::string& text) {
    common::TrappedVoid("m_TBSeriesId_Changed", [&] {
        controls().txtSeriesID = BoxText(text);
        seriesFieldChanged(false);
    });
    form_.Refresh();
}

void EditPlateTab::optIncreaseConc_Click() {
    common::TrappedVoid("optIncreaseConc_Click", [&] {
        controls().optIncreaseConc = true;
        seriesFieldChanged(true);
    });
    form_.Refresh();
}

void EditPlateTab::optDecreaseConc_Click() {
    common::TrappedVoid("optDecreaseConc_Click", [&] {
        controls().optIncreaseConc = false;
        seriesFieldChanged(true);
    });
    form_.Refresh();
}

void EditPlateTab::m_picApplyDilution_Click() {
    common::TrappedVoid("m_picApplyDilution_Click", [&] { DoCalculateDilutionSeries(); });
    form_.Refresh();
}

void EditPlateTab::DoCalculateDilutionSeries() {
    common::TrappedVoid("DoCalculateDilutionSeries", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        if (!w.dilutionApplyEnabled) return;
        if (!plates_.TestForStandards()) {
            w.dilutionApplyEnabled = false;
            platform::Ui().ErrorBarMessage("No standards defined for dilution series.", 1, true);
            return;
        }
        if (w.txtDilutionFactor.empty() || w.txtSeriesStartQuantity.empty() ||
            w.txtDilSeriesRepFirst.empty() || w.txtDilSeriesRepLast.empty()) {
            w.ManageAccessControlDilutionSeries();
            return;
        }
        double start = 0;
        if (!common::TextToDouble(w.txtSeriesStartQuantity, start)) {
            w.ManageAccessControlDilutionSeries();
            w.focus = "txtSeriesStartQuantity";
            return;
        }
        plates_.LoadDilutionSeriesRecord();
        plates_.CalculateDilutionSeries(true, w.txtSeriesID);
        w.dilutionApplyEnabled = false;
        markChanged();
    });
}

// ---- import and the quantities sheet ----

void EditPlateTab::DoImport() {
    common::TrappedVoid("DoImport", [&] {
        platform::FileDialogRequest request;
        request.title = "Select Import File";
        request.filter = "Comma delimited files (*.csv) |*.csv";
        request.filterIndex = 1;
        // Where the user's own files are, not wherever the program happened to start.
        request.initialFolder = platform::paths::UserFolder();
        request.fileMustExist = true;
        const std::optional<std::string> path = platform::Ui().OpenFileDialog(request);
        if (!path) return;
        platesetup::WellIdentifiers identifiers;
        if (platesetup::modWellSampleFileImport::ReadWellSampleFile(*path, identifiers) != 0) {
            platform::Ui().ErrorBarMessage("There was an error loading info from the file.", 1, true);
            return;
        }
        const std::int32_t status = platesetup::modPSUtils::ApplyImportedWellIdentifiers(
            plates_.GetEPSFluorCodeForSDL(), identifiers, plates_.docs);
        if (status != 0) {
            std::string message;
            switch (status) {
                case 1305:
                    message =
                        "The import file contains different identifiers for samples with the same replicate "
                        "number.";
                    break;
                case 1306:
                    message = "The import file contains identifiers for wells that have no sample loaded.";
                    break;
                case 1309:
                    message = "The import file contains identifiers longer than 20 characters.";
                    break;
                default:
                    message = "An unexpected error occurred:" + std::to_string(status);
                    break;
            }
            platform::Ui().ErrorBarMessage(message, 1, true);
            return;
        }
        markChanged();
        std::int16_t row = 0, column = 0;
        const std::string& current = controls().txtFirstRepRowCol;
        if (!current.empty() && common::modTCUtilities::ParseWellName(current, row, column) == 0)
            plates_.DisplayEPSWellData(common::modTCUtilities::WellIndexFromRowCol(row, column), false);
        form_.tabstripWorkshop.Select(frmEdit::kTabQuantities);
    });
    form_.Refresh();
}

void EditPlateTab::EnableImport(bool enable) {
    form_.m_picImport.SetPictureEnabled(enable);
    form_.Refresh();
}

void EditPlateTab::CopyToClipBoard() {
    common::TrappedVoid("CopyToClipBoard", [&] {
        platesetup::CopyWholeSheet(controls().vaSpreadPTSQuantitiesIDs, sheetOutput.get());
    });
}

void EditPlateTab::PrintSpread() {
    common::TrappedVoid("PrintSpread", [&] {
        platesetup::WorkshopPlateControls& w = controls();
        platesetup::PrintQuantitiesSheet(w.vaSpreadPTSQuantitiesIDs, w.txtEditPSFileName,
                                         w.txtEPSQIDsFluorName, "Workshop Quantities",
                                         "Print Sheet in the Workshop", sheetOutput.get());
    });
}

bool EditPlateTab::VerifyReplicates(std::int16_t first, std::int16_t last, std::int16_t configuration) {
    bool same = true;
    common::TrappedVoid("VerifyReplicates", [&] {
        const std::int16_t reference = plates_.GetEPSSampleNumber(first);
        auto differs = [&](int well) {
            return plates_.GetEPSSampleNumber(static_cast<std::int16_t>(well)) != reference;
        };
        switch (configuration) {
            case 1:
                for (int i = first + 1; i <= last && same; ++i) same = !differs(i);
                break;
            case 2:
                for (int i = first; i <= last && same; i += 12) same = !differs(i);
                break;
            case 3:
                for (int row = first / 12; row <= last / 12 && same; ++row)
                    for (int col = first % 12; col <= last % 12 && same; ++col)
                        same = !differs(row * 12 + col);
                break;
            default:
                break;
        }
    });
    return same;
}

}  // namespace workshop
