// The Edit Plate Setup tab's handlers: the sample-type tools applied to the plate
// grid, the replicate-number, identifier and fluorophore boxes, the plate setup's
// name and notes, the standard quantity with its units and notation, the dilution
// series panel, the identifier import and the quantities sheet's copy and print.
// The plate editing itself is the plate editor's; these handlers decide when it runs.
#pragma once

#include "platesetup/plate_edit.h"
#include "platesetup/sheet_output.h"

#include <cstdint>
#include <string>

namespace workshop {

class frmEdit;

class EditPlateTab {
public:
    EditPlateTab(frmEdit& form, platesetup::PlateEditor& plates);
    EditPlateTab(const EditPlateTab&) = delete;
    EditPlateTab& operator=(const EditPlateTab&) = delete;

    // ---- sample-type tools and the plate grid ----
    void lstvwSampleSetup_ItemClick(const std::string& tag);
    // Mouse buttons 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
    void flxgrdSamplePlate_MouseDown(int button, int shift);
    void flxgrdSamplePlate_Click();

    // ---- boxes: the view hands over the text when the box loses the focus ----
    void txtNewNumber_Commit(const std::string& text);
    void txtSampleID_Commit(const std::string& text);
    void optFAM_Click();
    void optSYBR_Click();
    void optUserDefinedFluorName_Click();
    void txtUserDefinedFluorName_Commit(const std::string& text);
    // `held` false when letters the user typed came in as "?": the name is refused at the save.
    void txtEditPSFileName_Change(const std::string& text, bool held = true, const std::string& spelled = {});
    void txtEditPSFileName_LostFocus();
    void txtEditPTSDesc_Change(const std::string& text);

    // ---- showing a well ----
    void DisplayHighlightCurrentWell();
    void DisplayHighlightFirstStandardWell();
    void DisplayHighlightFirstUnknownWell();

    // ---- standard quantity, units, notation ----
    void lstbxStandardUnits_Click(int index);
    void chkbxNotations_Click(bool ticked);
    // False when the text was refused (the box keeps its entry text and the focus).
    bool txtStandardQuantity_Commit(const std::string& text);

    // ---- dilution series ----
    bool IsDilutionSeriesDefined() const;
    bool IsDilutionSeriesEnabled() const;
    void chkDilutionSeries_Click(bool ticked);
    void txtDilSeriesRepFirst_Commit(const std::string& text);
    void txtDilSeriesRepLast_Commit(const std::string& text);
    void txtDilutionFactor_Commit(const std::string& text);
    void txtSeriesStartQuantity_Commit(const std::string& text);
    void txtSeriesID_Commit(const std::string& text);
    void optIncreaseConc_Click();
    void optDecreaseConc_Click();
    void m_picApplyDilution_Click();
    // The series fields shown in place of the well editor.
    bool seriesFieldsVisible = false;

    // ---- import and the quantities sheet ----
    void DoImport();
    // The run layer switches Import off while a run starts and on when it ends.
    void EnableImport(bool enable);
    void CopyToClipBoard();
    void PrintSpread();
    // Do the wells share the reference well's replicate number: 1 along a row, 2 down a
    // column, 3 a block.
    bool VerifyReplicates(std::int16_t first, std::int16_t last, std::int16_t configuration);
    common::Role<platesetup::SheetOutput> sheetOutput;

private:
    platesetup::WorkshopPlateControls& controls() { return plates_.workshop; }
    void markChanged();
    void showWell(std::int16_t well);
    void ManageDilutionSeriesControls(bool visible);
    // A series field changed: the apply button follows, the record too when `reload`.
    void seriesFieldChanged(bool reload);
    void DoCalculateDilutionSeries();

    frmEdit& form_;
    platesetup::PlateEditor& plates_;
    bool m_bSamplePlateMouseDown = false;
    bool m_bSamplePlateShiftDown = false;
};

}  // namespace workshop
