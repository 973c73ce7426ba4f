// Opening data for analysis: a data file from the Library or the running
// experiment, the controls every view shares, the repair of the stored plate
// setup and the switch of the screen to Data Analysis.
#include "analysis/amp_analysis.h"
#include "analysis/data_analyst.h"
#include "analysis/save_commands.h"
#include "analysis/std_curve.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/table_hop.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/opd_utils.h"
#include "opticaldata/run_record.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "protocol/to_buffer_mngr.h"

namespace dataanalysis {

namespace u2 = platesetup::modPSUtils2;
namespace ps = platesetup::modPSUtils;
using common::Trapped;
using common::TrappedVoid;

namespace {

// Stands in when the plate setup has no fluorophore name and the table lookup fails as well.
constexpr const char* kMissingFluorName = "FAM-490";

bool ProtocolRunning() {
    return common::RunServices().IsProtocolRunning(kHead);
}

}  // namespace

// A time stamp of 0 means no run time is known and gives an empty text instead of a formatted
// date.
std::string RunDateText(const opticaldata::ODDocRec& rec) {
    const std::int32_t stamp = opticaldata::GetDataRunTimeStamp(rec);
    std::string text;
    if (stamp != 0) protocol::modTOBufferMngr::LoadString(text, 30, 5, stamp);
    return text;
}

// First of three steps, followed by PrepareOPDFileOpen and LoadDAWithOPDFile. It reads the file
// into prepared_ and leaves the loaded data alone, so a bad file costs the user nothing. All three
// trap failures under the same name, LoadDAWithOPDFile.
std::int32_t modOPDUtils::CheckOPDFileForOpen(const std::string& path) {
    // Any earlier read is dropped first, so after a failure prepared_ is empty and cannot be
    // mistaken for the file just asked for.
    prepared_.reset();
    return Trapped("LoadDAWithOPDFile", [&]() -> std::int32_t {
        PreparedOpen next{path, {}, false};
        const std::int32_t status = amp_.ReadFileForAnalysis(path, next.read);
        if (status == kStatusNotParvexFile || status == kStatusMultipleFluors) {
            // The header refusals the reader keeps to itself (the file changed after its preview).
            const std::string name = path.substr(path.find_last_of('/') + 1);
            platform::Ui().MsgBox(
                status == kStatusNotParvexFile
                    ? "Unable to open selected data file, " + name + ", because it is not a Parvex file."
                    : name + " has multiple fluors loaded.  This is not a valid data file.",
                platform::mb::OKOnly | platform::mb::Exclamation);
        }
        if (status == 0) prepared_ = std::move(next);
        return status;
    });
}

// Second step: settles what happens to the loaded data before they are replaced. The new file is
// checked before the user is asked about saving, so nobody answers that question for a file that
// cannot be opened.
std::int32_t modOPDUtils::PrepareOPDFileOpen(const std::string& path) {
    const std::int32_t result = Trapped("LoadDAWithOPDFile", [&]() -> std::int32_t {
        // Whatever path asked for it: the running experiment's data stay.
        if (ProtocolRunning()) return kStatusProtocolRunning;
        // A read already made for this path is used again; another path, or none, needs a new
        // check.
        if (!prepared_ || prepared_->path != path) {
            if (const std::int32_t status = CheckOPDFileForOpen(path)) return status;
        }
        common::DAFault() = {};
        links_.settings->CloseThresholdParamsWindow();
        // Unsaved data are either saved without a question, when automatic saving is on, or by the
        // user's choice. A save that fails stops the opening, so the unsaved data stay loaded.
        if (analyst_.QueryODMasterRecDirtyState(kHead)) {
            if (links_.settings->GetAutoSaveStatus()) {
                std::string current;
                if (const std::int32_t status = save_.SaveOPDFile(current)) return status;
            } else {
                const int answer = save_.QueryOPDFileSaveBeforeOpen();
                if (answer == platform::mb::IdYes) {
                    bool allowCommaDelimited = false;
                    if (const std::int32_t status = save_.SaveOPDFileAs(allowCommaDelimited)) return status;
                } else if (answer != platform::mb::IdNo) {
                    return kStatusCancelled;
                }
            }
            // Saved over the file to open: what opens is what the save wrote.
            const bool savedOverIt = !analyst_.QueryODMasterRecDirtyState(kHead) &&
                                     analyst_.QueryODMasterRecFileName(kHead) == path;
            // The earlier read holds the file as it was before the save, so it has to be made
            // again. After the answer No the data are still marked as changed, and this does not
            // apply.
            if (savedOverIt) {
                if (const std::int32_t status = CheckOPDFileForOpen(path)) return status;
            }
        }
        // Marks that the loaded data may go, so LoadDAWithOPDFile doesn't ask a second time. It
        // must come after the possible new read, which starts with the mark cleared.
        prepared_->released = true;
        return 0;
    });
    // A refusal or cancellation also discards the read, so a later attempt starts with the file as
    // it is then.
    if (result != 0) prepared_.reset();
    return result;
}

// Last step: replaces the loaded data with the prepared read. It can also be called directly,
// since it runs the earlier steps itself when they were not completed for this path.
std::int32_t modOPDUtils::LoadDAWithOPDFile(const std::string& path) {
    return Trapped("LoadDAWithOPDFile", [&]() -> std::int32_t {
        if (!prepared_ || prepared_->path != path || !prepared_->released) {
            if (const std::int32_t status = PrepareOPDFileOpen(path)) return status;
        }
        // The read is moved out before prepared_ is reset, which would destroy it. Opening the
        // same path again therefore reads the file anew.
        analysis::ODFileRead read = std::move(prepared_->read);
        prepared_.reset();
        // From here on the old data are being taken down, and a later failure does not bring them
        // back. What can refuse or cancel the opening must come before this point.
        links_.amp->ClearTCCGrid();
        links_.library->SetCleanAllVariables(true);
        links_.amp->CleanUp();
        links_.melt->CleanUp();
        amp_.CleanAllVariables();
        analysis::modDataAnalyst::ClearCurveFitBaselineData(analyst_.State());
        links_.library->ResetVariables();
        links_.library->SetCleanAllVariables(false);
        // The calculated quantities belonged to the data that are going.
        uknQuantities_.clear();
        links_.module->SetDataAnalysisButton(false, "analysis_disabled");

        // The opened file's charts take the default trace styles and rebuild the
        // trace table; afterwards they keep what the trace style dialog sets.
        traces_.g_bNewTraceStyles = true;
        traces_.RebuildWellsInfoArr = true;
        std::int32_t status = amp_.UpdatePCRChartFromRead(kHead, std::move(read));
        // Both flags are lowered before the status is tested, so an error returned by the update
        // doesn't leave them raised for later charts.
        traces_.RebuildWellsInfoArr = false;
        traces_.g_bNewTraceStyles = false;
        if (status != 0) return status;

        // The plate is fetched after the new data are in and repaired before the controls are
        // filled from it, so the views show the repaired setup.
        opticaldata::PSDocRec plate = workingPlate();
        ValidatePlateSetupInDA(plate);
        status = LoadDAControlsAllWells(plate, kSourceDataFile);
        SetDAPlateSetupUse(plate.Header.PlateSetupUse);
        const std::int32_t pcr = analyst_.QueryODMasterRecQCDataCount(kHead);
        const std::int32_t melt = analyst_.QueryODMasterRecMCDataCount(kHead);
        // The kinds of data in the file choose the run type: 1 PCR set and 2 melt sets give both,
        // 1 and 0 PCR alone, 0 and 2 melt alone. With neither, no run type or status bar is set
        // here. The order matters, as the second test would also accept a file with both.
        if (pcr >= 1 && melt >= 1) {
            SetSelFluorControls(kRunTypeBoth);
            links_.settings->InitializeParamsForm(true);
            links_.amp->InitializeStatusBarDA(plateSetupUse_);
            links_.amp->UpdateStatusBarDA(0, 3);
            links_.melt->InitializeStatusBarMC(plateSetupUse_);
            links_.melt->UpdateStatusBarMC(0, 3);
        } else if (pcr >= 1) {
            SetSelFluorControls(kRunTypePCR);
            links_.settings->InitializeParamsForm(true);
            links_.amp->InitializeStatusBarDA(plateSetupUse_);
            links_.amp->UpdateStatusBarDA(0, 3);
        } else if (melt > 0) {
            SetSelFluorControls(kRunTypeMelt);
            links_.settings->InitializeParamsForm(true);
            links_.melt->InitializeStatusBarMC(plateSetupUse_);
            links_.melt->UpdateStatusBarMC(0, 3);
            // Tab 2 is opened if melt data set 2 can be displayed, otherwise tab 1.
            links_.melt->SelectGraphTab(links_.melt->IsMeltCurveDataSetDisplayablePostRun(2) ? 2 : 1);
        }
        SetDASelectedTab(0);
        return status;
    });
}

// Counterpart of LoadDAWithOPDFile for the running experiment: no file is read and nothing is
// cleaned up; the controls are filled from the working plate and the status bars set by plate use
// and run type.
std::int32_t modOPDUtils::LoadDAForRealTimeRun() {
    return Trapped("LoadDAForRealTimeRun", [&]() -> std::int32_t {
        const std::int32_t status = LoadDAControlsAllWells(workingPlate(), kSourceRunningExperiment);
        links_.settings->InitializeParamsForm(false);
        AmpCycleWindow& amp = *links_.amp;
        MeltCurveWindow& melt = *links_.melt;
        if (plateSetupUse_ == ps::kPlateUsePureDyeCalibration) {
            amp.UpdateStatusBarDA(1, 6);
            amp.UpdateStatusBarDA(2, 2);
            amp.UpdateStatusBarDA(3, 0);
        } else if (plateSetupUse_ == ps::kPlateUseRegularPCR) {
            // A run with both kinds of data passes through this block and then through the melt
            // branch for both below, so both status bars are set.
            if (dataRunType_ == kRunTypePCR || dataRunType_ == kRunTypeBoth) {
                amp.UpdateStatusBarDA(0, 4);
                amp.UpdateStatusBarDA(1, 2);
                amp.UpdateStatusBarDA(2, 2);
                amp.UpdateStatusBarDA(2, 0);
                amp.UpdateStatusBarDA(3, 0);
            }
            if (dataRunType_ == kRunTypeMelt) {
                melt.UpdateStatusBarMC(0, 4);
                melt.UpdateStatusBarMC(3, 0);
                melt.UpdateStatusBarMC(4, 2);
            } else if (dataRunType_ == kRunTypeBoth) {
                melt.UpdateStatusBarMC(0, 4);
                melt.UpdateStatusBarMC(1, 2);
                melt.UpdateStatusBarMC(3, 0);
                melt.UpdateStatusBarMC(4, 2);
            }
        }
        return status;
    });
}

// Fills the controls shared by all views. The steps build on each other: the well data are set up
// first, then get threshold cycles and quantities, and are shown last. The source is passed on to
// LoadViewSaveDataControls.
std::int32_t modOPDUtils::LoadDAControlsAllWells(const opticaldata::PSDocRec& /*plateSetup*/,
                                                 std::int16_t source) {
    std::int32_t status = 0;
    TrappedVoid("LoadDAControlsAllWells", [&] {
        platform::SpreadModel& edit = data_.vaSpreadVDEdit;
        if (edit.DataRowCnt() > 0 && edit.DataColCnt() > 0)
            edit.Clear(platform::CellBlock::Range(1, 1, edit.DataColCnt(), edit.DataRowCnt()));
        data_.lblPREWellID.clear();
        data_.m_picRestoreOriginalDefinition.SetPictureEnabled(false);
        LoadAnalysisWellSelection();
        InitializeDADataRec();
        // Without a threshold there are no cycles to enter, so the step is skipped and the status
        // stays 0.
        if (analysis::modDAUtils::IsPCRThresholdAvailable(analyst_.State())) status = LoadPCRWellDataRec();
        LoadSelWellsForm();
        if (analyst_.QueryODMasterRecMCDataCount(kHead) > 0) LoadMeltCurveControls();
        LoadViewSaveDataControls(source);
        links_.settings->SetSaveButtonEnabled(true);
    });
    return status;
}

// Copies the results of the analysis into the row of the analysed dye, matched by well index. The
// value views of the grid read them from there, so this has to run before the grid is drawn. The
// return value is 0 in every case.
std::int32_t modOPDUtils::LoadPCRWellDataRec() {
    TrappedVoid("LoadPCRWellDataRec", [&] {
        analysis::PCRBaseLineRec baseLine;
        analyst_.QueryPCRBaseLineRec(baseLine);
        const bool solved = analysis::modDDPCRStdCurveUtils::IsPCRStdCurveSolved(analyst_);
        const std::int32_t dyeCode = analysedDyeCode();
        DADataRec* row = nullptr;
        for (DADataRec& r : daData_) {
            if (r.DyeCode == dyeCode) {
                row = &r;
                break;
            }
        }
        if (row == nullptr) return;
        for (DAWellDataRec& w : row->Wells) {
            const analysis::PCRBaseLineSeriesRec* series = nullptr;
            for (const analysis::PCRBaseLineSeriesRec& s : baseLine.SeriesList) {
                if (s.WlIndx == w.WellIndex) {
                    series = &s;
                    break;
                }
            }
            // A well without a base line series keeps the values it already has.
            if (series == nullptr) continue;
            w.HasThresholdCycle = series->ThresholdCrossed;
            w.ThresholdCycle = series->ThrCycl;
            // Standards keep the quantity entered for them. For an unknown the list is searched
            // only if the standard curve is solved: 250 found with a solved curve gives 250, while
            // an unsolved curve gives 0 even if an old quantity is still listed.
            if (w.SampleTypeId == ps::kSampleTypeUnknown) {
                double quantity = 0.0;
                // No calculated quantity (1002) is no failure: the well shows 0.
                w.Quantity =
                    solved && GetUnknownStartingQuantity(w.WellIndex, quantity) == 0 ? quantity : 0.0;
            }
        }
    });
    return 0;
}

void modOPDUtils::LoadMeltCurveControls() {
    TrappedVoid("LoadMeltCurveControls", [&] {
        MeltCurveWindow& melt = *links_.melt;
        melt.ClearPeakEditing();
        melt.InitializeStatusBarMC(ps::kPlateUseRegularPCR);
        // The peak grid is filled only if data set 2 can be displayed. Otherwise it is emptied, so
        // peaks of an earlier run don't stay on screen.
        if (melt.IsMeltCurveDataSetDisplayablePostRun(2))
            melt.UpdatePeakIdDisplayGrid();
        else
            melt.ClearMPIDSpreadsheet();
    });
}

// Sets up the View/Save Data page. LoadDAControlsAllWells calls it last, because the grid shows
// the selection and results gathered by the steps before it.
void modOPDUtils::LoadViewSaveDataControls(std::int16_t source) {
    TrappedVoid("LoadViewSaveDataControls", [&] {
        const opticaldata::PSDocRec plate = workingPlate();
        data_.InitViewEditSaveTab();
        LoadDAQuantitiesIDsSelectedFluor();
        data_.vaSpreadVDEdit.SetColWidth(1, 14);
        data_.picPostRunEditVisible = false;
        data_.vaSpreadDAQuantitiesIDsVisible = true;
        DisplayOPDStandardUnits();
        std::string units;
        GetStandardUnits(units);
        data_.txtVDUnits = units;
        // The units can't be edited while a protocol is running.
        data_.m_picEditUnits.SetPictureEnabled(!ProtocolRunning());
        // A data file shows its name, description and run date. A running experiment has its file
        // name blanked and shows its filter wheel setup, looked up by the id in the plate header.
        if (source == kSourceDataFile) {
            data_.UpdateDataFileName(links_.library->PostRunFileName());
            links_.settings->ShowDescription(analyst_.QueryODMasterRecDescription(kHead));
            links_.settings->ShowRunDate(RunDateText(analyst_.Record()));
        } else if (source == kSourceRunningExperiment) {
            data_.UpdateDataFileName("");
            FilterWheelSetupRec setup;
            setup.id = plate.Header.FWSId;
            modTableHop::ReadFilterWheelSetupRecById(setup);
            links_.settings->ShowFilterWheelSetup(setup.name);
        }
        protocol::GradientBox& box = data_.gbPerRowSetpoints;
        // The temperature box starts hidden and appears only if the step being analysed was found
        // and has a span above 0. All steps are listed in it, so a step at a single temperature
        // can be selected and still leave the box hidden.
        box.SetVisible(false);
        if (DisplayDAGradientBox(box, false) > 0) {
            const bool selected = SelectGBCurrentReading(box);
            const protocol::CGradientTemp* step = box.SelectedGradientTemp();
            if (selected && step != nullptr && step->Span() > 0) box.SetVisible(true);
        }
        // The standard-quantities option chosen afresh: its view is shown.
        data_.optVDStandardQuantities.value = false;
        data_.optVDConcentration.value = false;
        data_.optVDTCycle.value = false;
        data_.optVDEndPoint.value = false;
        data_.optVDStandardQuantities.value = true;
        // The grid was drawn above while the earlier option was still set. Writing the value rows
        // again brings captions and values in line with the option chosen here.
        DisplayDAQuantitiesIDsQty(1, data_.vaSpreadDAQuantitiesIDs);
        links_.settings->SetSaveButtonEnabled(true);
        data_.Changed.Raise();
    });
}

// Repairs the working plate, which belongs to the caller, and the original plate side by side, so
// the two don't drift apart. The caller goes on with the repaired plate.
void modOPDUtils::ValidatePlateSetupInDA(opticaldata::PSDocRec& plateSetup) {
    TrappedVoid("ValidatePlateSetupInDA", [&] {
        opticaldata::PSDocRec original;
        analyst_.QueryODMasterRecPSDocRecOriginal(original);
        bool repaired = false;
        const std::string& name = plateSetup.Header.FluorName;
        // Stored text may consist of zero characters: it then has a length but no content, and
        // counts as missing too.
        if (name.empty() || name[0] == '\0') {
            MasterFluorophoreRec fluor;
            // The name is looked up by the id of the first selected fluorophore. A failed lookup
            // falls back to the fixed name, so the header doesn't stay without one.
            fluor.id = common::detail::At(plateSetup.SelFluors, 0).FluorId;
            const std::string found =
                modTableHop::ReadMasterFluorophoreRecById(fluor) == 0 ? fluor.name : kMissingFluorName;
            plateSetup.Header.FluorName = found;
            original.Header.FluorName = found;
            repaired = true;
        }
        const std::int32_t dyeCode = analysedDyeCode();
        auto repair = [&](opticaldata::WellInfoRec& well) {
            const std::int32_t type = u2::GetWellSampleTypeForDyeLayer(well, dyeCode);
            // Sample types from 1 to 255 get their sample code corrected; 0 or 256 would be passed
            // over.
            if (type >= 1 && type <= 255) {
                ps::CorrectPSCSampleIdForWell(well, dyeCode);
                repaired = true;
            }
            // The type is read again because the correction above works on the same well. A
            // quantity belongs to standards alone: an unknown stored with 50 is set to 0, while a
            // standard keeps its 50.
            if (u2::GetWellSampleTypeForDyeLayer(well, dyeCode) != ps::kSampleTypeStandard &&
                u2::GetWellSampleQuantityForDyeLayer(well, dyeCode) != 0.0) {
                u2::SetWellSampleQuantityForDyeLayer(well, dyeCode, 0.0);
                repaired = true;
            }
        };
        // The count comes from the working plate and is used for both, so the original must hold
        // at least as many wells.
        for (std::int32_t i = 0; i < plateSetup.Header.WellInfoCount; ++i) {
            repair(common::detail::At(plateSetup.WellInfos, i));
            repair(common::detail::At(original.WellInfos, i));
        }
        // Without a repair the record is not marked as changed, and closing or replacing it raises
        // no question about saving.
        if (!repaired) return;
        // Opening never writes the user's file: the repair stays in memory until
        // the user saves, or the file saves itself when the user chose that.
        if (links_.settings->GetAutoSaveStatus()) {
            // A save that fails leaves the repaired data in memory; the log keeps the failure.
            if (const std::int32_t status = analyst_.SaveODMasterRecWithPSDocRecs(plateSetup, original))
                common::LogFailureOnly("ValidatePlateSetupInDA", status);
            return;
        }
        // Both plates go into the record in memory, and the mark makes PrepareOPDFileOpen offer to
        // save them before another file replaces them.
        opticaldata::ODDocRec& rec = analyst_.Record();
        rec.PSDoc = plateSetup;
        rec.PSDocOriginal = original;
        analyst_.SetODMasterRecDirtyState(true);
    });
}

// Switches the screen to Data Analysis. A tab of 1 or more is opened; a smaller number means keep
// the current tab and show its page again.
void modOPDUtils::ActivateDataAnalysisDisplay(std::int32_t tab) {
    TrappedVoid("ActivateDataAnalysisDisplay", [&] {
        links_.module->SelectDataAnalysisModule();
        links_.module->SetDataAnalysisButton(true, "analysis_selected");
        links_.module->SetDataAnalysisCaption(ProtocolRunning() ? "Real-Time Analysis" : "Data Analysis");
        // Both frames are hidden first, so the page shown next doesn't share the screen with the
        // one before.
        data_.fraPCRStdCurveVisible = false;
        data_.fraDDViewDataVisible = false;
        data_.SetSelectWellsState(kSelectWellsAvailable);
        if (tab >= 1) {
            // Choosing the tab already selected raises no click: show its page all the same.
            if (data_.tabstripData.SelectedIndex() == tab)
                data_.tabstripData_Click();
            else
                data_.tabstripData.Select(tab);
            return;
        }
        // No click is raised on this path, so the page of the current tab has to be shown by hand.
        // For a tab not listed here both frames stay hidden.
        switch (data_.tabstripData.SelectedIndex()) {
            case kTabViewSaveData:
                data_.fraDDViewDataVisible = true;
                break;
            case kTabStandardCurve:
                data_.fraPCRStdCurveVisible = true;
                break;
            case kTabEndPoint:
                data_.EndPointPage().BringPageToFront();
                break;
            default:
                break;
        }
        data_.Changed.Raise();
    });
}

}  // namespace dataanalysis
