// The plate setup of a run and the run purposes of the Run Prep tab.
#include "platesetup/ps_run_load.h"

#include "common/failure.h"
#include "common/fault_services.h"
#include "common/wells.h"
#include "file_part.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_validate.h"
#include "platform/ui_service.h"
#include "protocol/run_load.h"
#include "protocol/to_buffer_mngr.h"

namespace platesetup::modPSUtils {

namespace {

namespace mb = platform::mb;

constexpr const char* kLoadFailed = "Unable to run! Error loading plate setup.";

void Warn(const std::string& text) {
    platform::Ui().MsgBox(text, mb::OKOnly | mb::Exclamation);
}

// A replicate group of the Workshop's plate disagrees: show its first odd well.
void ShowOffendingReplicate(PlateEditor& editor) {
    // Both LoadPSForRun's replicate check and a refused Pure Dye plate can answer
    // kStatusReplicateQuantities, and neither passes a position back. The check is therefore
    // repeated here to obtain row and column; if it finds no mismatch, the editor is left as it
    // stands.
    std::int16_t row = 0;
    std::int16_t column = 0;
    if (ValidateReplicates(editor.docs.EPSDocRec, row, column) != kStatusReplicateQuantities) return;
    WorkshopPlateControls& workshop = editor.workshop;
    CheckGrid(workshop.flxgrdSamplePlate.SetRow(row));
    CheckGrid(workshop.flxgrdSamplePlate.SetCol(column));
    // Row is one-based while RowLetter is given a zero-based value, so row 2, column 5 passes 1
    // for the letter and appends "5". The column needs no shift.
    workshop.txtFirstRepRowCol =
        common::modTCUtilities::RowLetter(static_cast<std::int16_t>(row - 1)) + std::to_string(column);
    editor.DisplayEPSWellData(common::modTCUtilities::WellIndexFromRowCol(row, column), false);
    workshop.focus = "txtStandardQuantity";
}

}  // namespace

std::int32_t LoadPSForRunWorkshop(PlateEditor& editor, protocol::RunPrepForm& runPrep, std::string& message) {
    return common::Trapped("LoadPSForRunWorkshop", [&]() -> std::int32_t {
        // EPSDocRec has to be refreshed before anything reads it: the run load below and the later
        // search for the odd well both work on this document, not on the controls.
        editor.UpdateEPSDocRec();
        const std::int32_t status =
            LoadPSForRun(runPrep, editor.docs.EPSDocRec, editor.workshop.txtEditPSFileName, message);
        if (status == kStatusReplicateQuantities) ShowOffendingReplicate(editor);
        return status;
    });
}

std::int32_t LoadPSForRunLibrary(PlateEditor& editor, protocol::RunPrepForm& runPrep, std::string& message) {
    return common::Trapped("LoadPSForRunLibrary", [&]() -> std::int32_t {
        return LoadPSForRun(runPrep, editor.docs.VPSDocRec, editor.library.txtViewPSFileName, message);
    });
}

std::int32_t LoadPSForRunFilename(PlateEditor& editor, protocol::RunPrepForm& runPrep,
                                  const std::string& path, std::string& message) {
    return common::Trapped("LoadPSForRunFilename", [&]() -> std::int32_t {
        PSDocRec& doc = editor.docs.RunFilePSDocRec;
        // RunFilePSDocRec is reused for each run file, so a handle left from the previous file is
        // closed before the document is opened again. Otherwise the old buffer would stay open
        // with nothing referring to it.
        if (doc.BufferHandle != 0) protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
        doc.FilePath = path;
        const std::string name = FilePart(path);
        std::int32_t status = modPSBufferMngr::OpenPlateSetupFile(doc);
        if (status != 0) {
            message = "Unable to open plate setup file " + name;
        } else if (!ValidateSingleFluorInPlateSetup(doc)) {
            status = kStatusNoDisplayMode;
            message = "Invalid plate setup file " + name;
        }
        if (status == 0) {
            status = LoadAndValidateFWSFluors(doc);
            if (status != 0) message = "Invalid plate setup file " + name;
        }
        // Returning here keeps the message that names the file. LoadPSForRun would replace it with
        // the general load failure text if it failed.
        if (status != 0) return status;
        const std::string displayName = name == protocol::kPersistentWFPlateFile ? "WELL FACTOR" : name;
        return LoadPSForRun(runPrep, doc, displayName, message);
    });
}

std::int32_t LoadPSForRun(protocol::RunPrepForm& runPrep, const PSDocRec& doc, const std::string& displayName,
                          std::string& message) {
    return common::Trapped("LoadPSForRun", [&]() -> std::int32_t {
        // Each step runs only while status is still 0, so the first failure decides the answer and
        // the run services receive the document only after the earlier checks pass. The option
        // controls are changed before the document is loaded, so a failed load does not restore
        // them.
        std::int32_t status = ReadPlateFilterWheelSetup(doc);
        if (status == 0) {
            std::int16_t row = 0;
            std::int16_t column = 0;
            status = ValidateReplicates(doc, row, column);
            if (status != 0)
                Warn(
                    "This plate setup has a set of replicates that are invalid, because quantities are "
                    "different.  Can not proceed with the run.");
        }
        if (status == 0) {
            status = SetRPRunTypeControls(runPrep, doc);
            if (status != 0)
                Warn(
                    " Calibration Pure Dye samples and multiple fluors in one or more wells.   Can not "
                    "proceed "
                    "with the run.");
        }
        common::RunFaultServices& run = common::RunServices();
        if (status == 0) status = run.rtuLoadPSDocRec(doc);
        if (status != 0) {
            message = kLoadFailed;
            return status;
        }
        // The plate display and the file name are updated only after a successful load, so a
        // failure leaves the previous name on the form.
        run.rtuDisplaySamplesRPPlate();
        runPrep.txtRPPSFilename = displayName;
        return 0;
    });
}

std::int32_t SetRPRunTypeControls(protocol::RunPrepForm& runPrep, const PSDocRec& doc) {
    // Status lives outside the trapped block so the choice made inside can be returned. A plate
    // use other than the two tested below leaves both options untouched, and the label then
    // follows whichever option is already selected.
    std::int32_t status = 0;
    const bool completed = common::TrappedVoid("SetRPRunTypeControls", [&] {
        protocol::RunPrepForm::Option& pcr = runPrep.optPCRQuantification;
        protocol::RunPrepForm::Option& calibration = runPrep.optRPCalibration;
        const bool pureDye = IsPTSCalibration(doc);
        const std::int16_t use = doc.Header.PlateSetupUse;
        if (use == kPlateUseRegularPCR || use == kPlateUsePureDyeCalibration) {
            // The two options are one group: selecting one clears the other.
            if (!pureDye) {
                pcr = {true, true};
                calibration = {false, false};
            } else if (ValidateSingleDyePerWell(doc) == 0) {
                calibration = {true, true};
                pcr = {false, false};
            } else {
                // Only the enabled flag is cleared here, so the PCR option keeps its value. The
                // non-zero status makes the label code below clear the text before it looks at
                // that value.
                pcr.enabled = false;
                calibration = {false, false};
                status = kStatusReplicateQuantities;
            }
        }
        if (status != 0)
            runPrep.lblCalibRunPurpose.clear();
        else if (pcr.value)
            runPrep.lblCalibRunPurpose =
                "Running plate setup contains no wells with the Pure Dye sample type. ";
        else if (calibration.value)
            runPrep.lblCalibRunPurpose =
                "Running plate setup contains Pure Dye sample in one or more wells and only one fluor in "
                "each "
                "well.";
    });
    return completed ? status : 0;
}

}  // namespace platesetup::modPSUtils
