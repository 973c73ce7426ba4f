// The amplification analysis pass: closes the data candidate sets the new
// readings complete, filters and deconvolves them, extends the means, fits the
// baselines once enough cycles are closed and builds the chart's new points.
#include "analysis/amp_analysis.h"
#include "analysis/data_analyst.h"

#include "common/checked_index.h"
#include "common/diagnostics_log.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/messages.h"
#include "common/progress_window.h"
#include "common/raisers.h"
#include "opticaldata/reading_select.h"
#include "platform/vbnum.h"

#include <algorithm>
#include <cmath>

namespace analysis {

using common::detail::At;

// The analyst and the candidate set services are kept by pointer, so both must outlive this
// object. A null progress window is allowed and is tested before use. The melt preparer receives
// this object as well and can call back into it for the sets both passes share.
AmpAnalysis::AmpAnalysis(DataAnalyst& analyst, DCSServices& dcs, const AmpAnalysisServices& services,
                         const AmpAnalysisWindows& windows, common::frmProgressBar* progress)
    : analyst_(&analyst),
      dcs_(&dcs),
      services_(services),
      windows_(windows),
      progress_(progress),
      melt_(std::make_unique<MeltCurvePreparer>(analyst, *this, progress)) {}

// A unique_ptr needs the complete MeltCurvePreparer type to delete it, and defining the destructor
// here asks for that in this source only.
AmpAnalysis::~AmpAnalysis() = default;

void AmpAnalysis::Trace(const std::string& text) {
    // Tested before the copy, so with tracing off no line is copied or written.
    if (!common::DADiagnostics().Trace) return;
    std::string line = text;
    common::modTCUtilities::AddDiagnosticLineWithTime(line);
}

void AmpAnalysis::ShowProgress() {
    if (progress_ != nullptr && !progress_->Visible()) progress_->Show();
}

void AmpAnalysis::HideProgress() {
    if (progress_ == nullptr) return;
    // Back to zero before hiding, so the next analysis does not open on the previous percentage.
    progress_->UpdateProgressIndicator(0);
    progress_->Hide();
}

bool AmpAnalysis::HasPCRReadings() const {
    return analyst_->Record().QCDataCount > 0;
}

// Runs the amplification pass for dataType 1 and the melt pass for 2. An active analysis that
// succeeds on amplification data goes on to the melt pass when the record has melt readings. The
// status of the last pass then goes through the switch at the end, where a handler may replace it.
std::int32_t AmpAnalysis::UpdatePCRChart(std::int16_t head, std::int32_t dataType) {
    return common::Trapped("UpdatePCRChart", [&]() -> std::int32_t {
        Trace("UpdatePCRChart: Enter");
        AnalysisState& state = analyst_->State();
        const PCRDataAnalysisRec& da = state.DataAnalysis;
        const bool active = da.AnalysisActive != 0;
        std::int16_t count = 0;
        std::vector<std::int16_t> wells;
        // Fetched here only for an active analysis, because only then do the two passes below
        // create their charts from it.
        if (active) analyst_->GetSDLActiveWellListAnalysis(count, wells);
        const std::string& file = analyst_->Record().FilePath;
        std::int32_t result = 0;
        if (dataType == 1) {
            if (active) {
                ShowProgress();
                windows_.ampChart->RefreshAC();
                ComputePCRACRecalcProgressPercentage(0, 0);
                windows_.ampChart->CreateChartAC(head, count, wells);
                if (da.DisplayMode == kDisplaySinglePoint) windows_.meltChart->ClearMeltCurveDisplayRec();
            }
            result = PreparePCRAmpCycleData();
            services_.run->DisplayPCRDARDCSDiags();
            // While well factors are being collected the preparation returns 0 without building
            // points, so there is nothing to draw and the 0 stands.
            if (result == 0 && !dcs_->IsWellFactorCollecting()) {
                // Curve-fit analysis leaves the chart to the window's own path.
                if (da.AnalysisMode != mode::kBaselineSubtractedCurveFit) {
                    result = windows_.ampChart->UpdateChartAC(head, state.DisplayData.NmSer);
                }
            } else if (result == ampstatus::kNoClosedCycles) {
                // PreparePCRAmpCycleData sets this code itself only when no set is closed. With
                // two or more closed it has come up from a step it called, and the run handler
                // decides what follows.
                if (da.ClosedQCDCSCount > 1) {
                    result = services_.run->HandleFirstMeltCurveDCSAborted(head);
                } else {
                    common::modRaiseErr::Raise_ERROR_NO_CLOSED_CYCLES("UpdatePCRChart", file, false);
                }
            } else if (result == ampstatus::kNothingNew) {
                // New readings that complete no further set are normal during a run, so this
                // counts as success.
                result = 0;
            }
            // Changing dataType lets the next block run in the same call, which is why that block
            // is a separate test and not an else.
            if (result == 0 && active && analyst_->Record().MCDataCount > 0) dataType = 2;
        }
        if (dataType == 2) {
            if (active) {
                ShowProgress();
                windows_.meltChart->RefreshMC();
                windows_.dataWindow->RefreshDataWindow();
                melt_->ComputeMCRecalcProgressPercentage(0, 0);
                windows_.meltChart->CreateChartMC(head, count, wells);
            }
            result = melt_->PrepareMeltCurveData();
            if (result == 0 && !dcs_->IsWellFactorCollecting()) {
                // Repainting is held back while the series are updated, and released before the
                // status is looked at.
                windows_.meltChart->SetRepaintSuspendedMC(true);
                result = windows_.meltChart->UpdateChartMC(head, melt_->MeltCurveData().NmSer);
                windows_.meltChart->SetRepaintSuspendedMC(false);
            } else if (result == ampstatus::kNoClosedCycles) {
                common::modRaiseErr::Raise_ERROR_NO_CLOSED_CYCLES("UpdatePCRChart", file, false);
            } else if (result == ampstatus::kNothingNew) {
                result = 0;
            }
            if (active) {
                HideProgress();
                windows_.dataWindow->ForceRefreshAllForms();
            }
            windows_.meltChart->SetMousePointerMC(0);
        }
        // Each case stores its handler's answer in result, so the caller receives the handler's
        // status and not the code that led here.
        switch (result) {
            case ampstatus::kDCSNotClosed: {
                const opticaldata::ODDocRec& rec = analyst_->Record();
                // Fetched again because the earlier fetch is skipped when the analysis is not
                // active, which would leave the list empty.
                analyst_->GetSDLActiveWellListAnalysis(count, wells);
                if (!services_.run->IsProtocolRunning(head) &&
                    rec.PSDoc.Header.PlateSetupUse != opticaldata::kUsePureDyeCalibration && count > 0) {
                    windows_.ampChart->CreateChartAC(head, count, wells);
                }
                result = services_.run->HandleDCSNotClosed(head);
                if (state.CollectAfterRunDataPending != 0) {
                    // Cleared first: the end-of-run analysis may meet the same open set again.
                    state.CollectAfterRunDataPending = 0;
                    CollectAfterRunData();
                }
                break;
            }
            case ampstatus::kDCSSkipped:
                common::modRaiseErr::Raise_ERROR_DCS_MISSING("UpdatePCRChart", file, false);
                result = services_.run->HandleDCSSkipped(head);
                break;
            case ampstatus::kMCReadingsInsufficient:
                result = services_.run->HandleMCReadingsInsufficient(head);
                break;
            default:
                break;
        }
        Trace("UpdatePCRChart: Leave");
        return result;
    });
}

// Assigns new readings to candidate sets, then analyses only if that closed more sets than were
// analysed before. With LastAnalysedDCS at 12 and 13 sets closed the analysis goes on; at 12 and
// 12 the answer is kNothingNew. An active analysis with no closed set answers kNoClosedCycles, and
// an error from the walk is returned as it is.
std::int32_t AmpAnalysis::PreparePCRAmpCycleData() {
    return common::Trapped("PreparePCRAmpCycleData", [&]() -> std::int32_t {
        std::int16_t wells = 0;
        analyst_->GetSDLActiveWellListAnalysisPop(wells);
        // Kept for the progress display, whose phases 3 and 5 divide by the number of wells.
        progressWells_ = wells;
        if (wells == 0) return ampstatus::kNoActiveWells;
        AnalysisState& state = analyst_->State();
        PCRDataAnalysisRec& da = state.DataAnalysis;
        // Must be taken before the walk, since closing sets can change the answer.
        // PreparePCRAmpCycleDataPostDecon compares it with the state afterwards to notice the
        // moment the threshold becomes computable.
        const bool computableBefore = modDAUtils::IsPCRThresholdComputable(state);
        Trace("PreparePCRAmpCycleData: Enter DCS partitioning.");
        std::int32_t status = 0;
        // Lives until the lambda ends, so it covers the analysis after the walk as well as the
        // loop.
        const DataAnalyst::WellListScope sameWells(*analyst_);
        while (da.LastScannedODB < analyst_->Record().QCDataCount) {
            const std::int32_t scanned = da.LastScannedODB;
            status = modDataAnalyst::UpdatePCRDataCandidateSet(*analyst_, *dcs_);
            if (status != 0) break;
            if (da.AnalysisActive != 0) ComputePCRACRecalcProgressPercentage(2, 0);
            // A pass that examines no reading would never end the walk.
            if (da.LastScannedODB == scanned) break;
        }
        std::int32_t result = status;
        if (da.ClosedQCDCSCount > da.LastAnalysedDCS && status == 0) {
            result = PreparePCRAmpCycleDataPostDCSLoad(wells, computableBefore);
        } else if (da.AnalysisActive != 0 && status == 0 && da.ClosedQCDCSCount == 0) {
            result = ampstatus::kNoClosedCycles;
        } else if (status == 0) {
            result = ampstatus::kNothingNew;
        }
        // Cleared after the analysis, whether or not it produced points, so the next pass starts
        // with the flag down.
        state.BaseLine.BaseLineDone = 0;
        return result;
    });
}

std::int32_t AmpAnalysis::PreparePCRAmpCycleDataPostDCSLoad(std::int16_t wellCount, bool computableBefore) {
    return common::Trapped("PreparePCRAmpCycleDataPostDCSLoad", [&]() -> std::int32_t {
        if (wellCount == 0) return ampstatus::kNoActiveWells;
        Trace("PreparePCRAmpCycleDataPostDCSLoad: Leave DCS partitioning.");
        // Read once and passed on, so the filter step and the steps after deconvolution act on the
        // same answer.
        const bool collecting = dcs_->IsWellFactorCollecting();
        AnalysisState& state = analyst_->State();
        const PCRDataAnalysisRec& da = state.DataAnalysis;
        if (da.PCRGlobalFilter != 0) {
            // The sets were not deconvolved as they closed: filter across them first.
            std::int32_t status =
                services_.passes->FilterRawDataGlobal(state.DCSList, 0, da.ClosedQCDCSCount - 1);
            if (status == 0 && !collecting) {
                // The global filter has just run over the closed sets from 0 to the count less
                // one, so the same range is deconvolved here from the filtered readings. The first
                // non-zero status ends the loop.
                for (std::int32_t d = 0; d < da.ClosedQCDCSCount && status == 0; ++d) {
                    status = DeconvolveCompositeMasterRecList(d);
                }
            }
        }
        return PreparePCRAmpCycleDataPostDecon(wellCount, computableBefore, collecting);
    });
}

// Turns deconvolved sets into chart points. The order matters: the automatic baseline input comes
// first where the mode needs it, then the baseline and threshold, then the means, and last the
// points for the display mode. While well factors are being collected it returns 0 and leaves the
// points alone.
std::int32_t AmpAnalysis::PreparePCRAmpCycleDataPostDecon(std::int16_t wellCount, bool computableBefore,
                                                          bool wellFactorCollecting) {
    return common::Trapped("PreparePCRAmpCycleDataPostDecon", [&]() -> std::int32_t {
        if (wellFactorCollecting) return 0;
        AnalysisState& state = analyst_->State();
        PCRDataAnalysisRec& da = state.DataAnalysis;
        const opticaldata::ODDocRec& rec = analyst_->Record();
        const std::int16_t dl = services_.passes->DyeLayerToDeconDbDLIndex(da.DyeLayer);
        const bool pureDye = rec.PSDoc.Header.PlateSetupUse == opticaldata::kUsePureDyeCalibration;
        // Builds the input of the automatic baseline search. The X values come first because their
        // number sizes the rest: 40 values give 40 zeros in TmBs and a PPSer of 40. The search
        // runs last, once the series, background and X points are filled in. Setting NmSer also
        // marks the input as built, since both callers below require it to be 0.
        auto buildAutoBaselineInput = [&] {
            BuildPCRChartXValues();
            PCRAmpCycleData& input = state.AutoBaselineInput;
            ResetSeries(input.Series, wellCount);
            input.NmSer = wellCount;
            input.TmBs.assign(state.ChartXValues.size(), 0.0);
            input.PPSer = static_cast<std::int32_t>(state.ChartXValues.size());
            PopulatePCRAmpSeriesRecs(wellCount, input.PPSer, input.Series);
            GetPCRBackgroundData(input);
            GetXPoints(input);
            AutoBaselineCycleMinMaxFunction();
        };
        std::int32_t result = 0;
        // Raw and background-subtracted modes are left out here, and the second of them has its
        // own build further down. The means are computed before the input is built, in both
        // places.
        if (!pureDye && da.AnalysisMode != mode::kRaw && da.AnalysisMode != mode::kBackgroundSubtracted &&
            state.AutoBaselineInput.NmSer == 0 && da.DisplayMode == kDisplaySinglePoint) {
            result = ComputeFluorescenceMeans(dl);
            if (result != 0) return result;
            buildAutoBaselineInput();
        }
        if (modDAUtils::IsPCRThresholdComputable(state)) {
            if (!computableBefore) {
                // The threshold became computable: rebuild every point with the baseline.
                da.LastAnalysedDCS = 0;
                // An active analysis had its chart created in UpdatePCRChart, so only the live
                // path has to create one here.
                if (da.AnalysisActive == 0) {
                    std::int16_t count = 0;
                    std::vector<std::int16_t> wells;
                    analyst_->GetSDLActiveWellListAnalysis(count, wells);
                    windows_.ampChart->CreateChartAC(rec.Head, count, wells);
                }
            }
            // A threshold that is already available is kept, and the baselines are not computed
            // again on this pass.
            if (!modDAUtils::IsPCRThresholdAvailable(state)) {
                result = ComputePCRBaseLine(dl);
                windows_.ampChart->UpdatePCRBaseLineRecData();
            }
        }
        // Skipped after a failed baseline, so that its status is the one returned.
        if (result == 0) result = ComputeFluorescenceMeans(dl);
        // Background-subtracted mode gets its baseline input only once the protocol has stopped,
        // and only if none has been built yet.
        if (!services_.run->IsProtocolRunning(rec.Head) && !pureDye &&
            da.AnalysisMode == mode::kBackgroundSubtracted && state.AutoBaselineInput.NmSer == 0 &&
            da.DisplayMode == kDisplaySinglePoint) {
            buildAutoBaselineInput();
        }
        if (result != 0) return result;
        return da.DisplayMode == kDisplaySinglePoint ? PreparePCRAmpCycleDataACDStandard(wellCount)
                                                     : PreparePCRAmpCycleDataAll(wellCount);
    });
}

// Takes a loaded record through the filter, the deconvolution database and the chart, each step
// running only if the one before returned 0. Callers set AnalysisActive first, because
// UpdatePCRChart reads it to decide whether to create the charts and show progress. It is cleared
// here at the end, on failure too.
std::int32_t AmpAnalysis::AnalyseLoadedData(std::int16_t head, bool openedFile) {
    AnalysisState& state = analyst_->State();
    std::int32_t result = services_.passes->InitRawDataFilter(false, false, true);
    // A redraw passes false and goes on with the exposure database it already has. An opened file
    // may bring other filters, so the database is set up again from its own fluor and filter
    // pairs.
    if (result == 0 && openedFile) {
        std::vector<opticaldata::FluorFilterRec> fluors;
        std::int16_t pairs = 0;
        const opticaldata::ODDocRec& rec = analyst_->Record();
        result = opticaldata::modDAUtils2::BuildFluorFilterList(fluors, pairs, rec.FilterWheelSetup,
                                                                rec.PSDoc, true);
        if (result == 0 && pairs > 0)
            services_.exposure->InitExposureDatabase(fluors, services_.camera->CameraPreferences());
    }
    if (result == 0) result = services_.passes->InitDeconvolutionDatabase(false, true);
    if (result == 0) {
        // A record without amplification readings goes straight to the melt pass.
        currentDataType_ = HasPCRReadings() ? 1 : 2;
        result = UpdatePCRChart(head, currentDataType_);
    }
    // Comes after the chart update because that is what closes the candidate sets the matrix is
    // computed from.
    if (result == 0 && analyst_->Record().PSDoc.Header.PlateSetupUse == opticaldata::kUsePureDyeCalibration &&
        state.DataAnalysis.AnalysisMode == mode::kBackgroundSubtracted) {
        result = services_.passes->ComputeResponseMatrixElements();
        windows_.ampChart->UpdateStatusBarDA(1, 5);
    }
    state.DataAnalysis.AnalysisActive = 0;
    if (common::DADiagnostics().PCRAmpCycleData) services_.run->LogPCRAmpCycleDataDiagnostic();
    return result;
}

std::int32_t AmpAnalysis::ReadFileForAnalysis(const std::string& fileName, ODFileRead& read) {
    return common::Trapped("UpdatePCRChartFromFile", [&]() -> std::int32_t {
        if (const std::int32_t status = analyst_->ReadODMasterRecFile(fileName, read)) return status;
        // A file that reads well but holds no readings is reported and refused here, so
        // UpdatePCRChartFromFile returns before the analyst takes the record over.
        if (read.rec.DataCount > 0) return 0;
        common::modRaiseErr::Raise_ERROR_NO_DATA_READINGS("UpdatePCRChartFromFile", fileName, false);
        return ampstatus::kNoDataReadings;
    });
}

std::int32_t AmpAnalysis::UpdatePCRChartFromFile(std::int16_t head, const std::string& fileName) {
    ODFileRead read;
    if (const std::int32_t status = ReadFileForAnalysis(fileName, read)) return status;
    return UpdatePCRChartFromRead(head, std::move(read));
}

// Takes over a record that has been read, restores or resets its analysis settings by file
// version, and analyses it. Files before 01.20 get default settings, 01.20 files keep theirs but
// have the MPDA parameters initialised, and later files keep both.
std::int32_t AmpAnalysis::UpdatePCRChartFromRead(std::int16_t head, ODFileRead&& read) {
    return common::Trapped("UpdatePCRChartFromFile", [&]() -> std::int32_t {
        services_.run->ClearProtocolStatusWord();
        // Bound before the new record is moved in and read afterwards, so TakeODMasterRec must
        // fill this same object and not put another in its place.
        opticaldata::ODDocRec& rec = analyst_->Record();
        analyst_->TakeODMasterRec(std::move(read));
        if (windows_.library->LibraryCalledFromCalibration()) {
            std::vector<std::string> names;
            analyst_->PopulateWellsInfoFluorName("Calibration", names);
            windows_.wellLists->SetWellsInfoFluorNames(names);
        }
        AnalysisState& state = analyst_->State();
        services_.wellFactors->LogWellFactors();
        services_.camera->LoadCameraPreferencesRec();
        const std::int16_t use = rec.PSDoc.Header.PlateSetupUse;
        // Versions compare as text, which gives the right order only while both parts have two
        // digits: "01.9" would sort after "01.20".
        if (rec.Version < "01.20") {
            services_.coordinator->SetPCRDyeLayerToFirstReporter();
            InitPCRDataAnalysisRec(use, state.DataAnalysis.SettingsInitialized == 0, true);
            analyst_->SetPCRDataAnalysisRecForReadingSelectRealTime();
            analyst_->InitActiveWellRec();
            InitUserDataAnalysisRec();
            // Assigned after the Init calls, so these values have the last word over whatever
            // those set.
            state.DataAnalysis.AnalysisMode = mode::kBaselineSubtractedCurveFit;
            // Flags here use -1 for true and 0 for false, as Visual Basic does, so test them
            // against 0 and not against 1.
            state.BaseLine.AutoBaseLine = -1;
            state.BaseLine.AutoThreshold = -1;
            state.DataAnalysis.DisplayMode = kDisplaySinglePoint;
            state.BaseLine.ThresholdOverride = kNoThreshold;
            ResetAutoBaselineThresholdSettings();
            services_.userSettings->CallUpdateUserDataAnalysisRec();
        } else {
            auto& layers = rec.UserDataAnalysis.DyeLayerParams;
            opticaldata::modDAUtils2::FilterPCRReadingSelectValues(rec, layers);
            if (rec.Version < "01.21") {
                for (auto& layer : layers)
                    opticaldata::modDAUtils2::InitMPDataAnalysisRecUserParams(layer.MPDA);
            }
            // The stored index counts from 0 and the dye layer from 1, so index 0 selects layer 1.
            services_.coordinator->SetPCRDyeLayer(rec.UserDataAnalysis.CurrentDyeLayerIndex + 1);
            InitPCRDataAnalysisRec(use, state.DataAnalysis.SettingsInitialized == 0, true);
            RefreshPCRDARFromUserDataAnalysisRec(0);
        }
        analyst_->ValidateQCDataSelectionCriteria();
        state.DataAnalysis.ExternalRME = windows_.library->LibraryUseExternalCalibration() ? -1 : 0;
        // Must be set before AnalyseLoadedData, or the charts would not be created for the new
        // data.
        state.DataAnalysis.AnalysisActive = -1;
        const std::int32_t result = AnalyseLoadedData(head, true);
        state.DataAnalysis.AnalysisActive = 0;
        if (result != 0) {
            common::modUserMsg::AdviseUserErrorReturn("UpdatePCRChartFromFile", result);
            services_.run->ClearDAFaultRec();
        }
        return result;
    });
}

// Analyses the record already in memory again. It differs from opening a file in keeping the data
// window and the exposure database, and in storing the current settings in the user data before
// the analysis.
std::int32_t AmpAnalysis::RedrawPCRChart(std::int16_t head) {
    return common::Trapped("RedrawPCRChart", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        const opticaldata::ODDocRec& rec = analyst_->Record();
        // Keeps the data window and the baseline and threshold parameters.
        InitPCRDataAnalysisRec(rec.PSDoc.Header.PlateSetupUse, state.DataAnalysis.SettingsInitialized == 0,
                               false);
        state.DataAnalysis.AnalysisActive = -1;
        services_.userSettings->UpdateUserDataAnalysisRec();
        const std::int32_t result = AnalyseLoadedData(head, false);
        windows_.dataWindow->RedrawDACharts();
        if (services_.wellFactors->ApplyPWFToData()) services_.wellFactors->LogPersistentWellFactors();
        return result;
    });
}

// Finishes a run by one of several paths: nothing if no set is closed, a short tidy-up for
// melt-only data, the end point display for an end point run, a save without end point analysis
// below five closed sets, and otherwise the full analysis with automatic baseline and threshold.
void AmpAnalysis::CollectAfterRunData() {
    common::TrappedVoid("CollectAfterRunData", [&] {
        AnalysisState& state = analyst_->State();
        const PCRDataAnalysisRec& da = state.DataAnalysis;
        if (da.ClosedQCDCSCount == 0 && da.ClosedMCDCSCount == 0) return;
        currentDataType_ = HasPCRReadings() ? 1 : 2;
        if (currentDataType_ == 2) {
            windows_.library->ClearLibraryFileOpening();
            windows_.library->ClearLibraryNewData();
            if (progress_ != nullptr && progress_->Visible()) HideProgress();
            return;
        }
        // The amplification chart is redrawn only when no melt set has closed. Its repainting is
        // held back while the whole analysis runs again.
        if (da.ClosedMCDCSCount == 0) {
            windows_.ampChart->SetRepaintSuspendedAC(true);
            RedrawPCRChart(0);
            windows_.ampChart->SetRepaintSuspendedAC(false);
        }
        if (services_.coordinator->IsEndPointRun()) {
            windows_.endPoint->EndPointDataLoaded();
            services_.saver->SaveOPDFile();
            HideProgress();
            windows_.dataWindow->ActivateDataAnalysisDisplay(5);
            return;
        }
        std::int32_t closed = 0;
        analyst_->QueryODClosedQCDCSCount(closed);
        // Four closed sets end here with the end point tab marked as not available; five go on to
        // the full analysis.
        if (closed < 5) {
            // The redraw above may have stored the analysis settings in the data: the run's
            // file keeps them, as the full analysis below does, so nothing is left unsaved.
            if (analyst_->QueryODMasterRecDirtyState(0)) services_.saver->SaveOPDFile();
            windows_.library->ClearLibraryFileOpening();
            windows_.endPoint->HideEndPoint();
            windows_.dataWindow->SetEndPointTabCaption("End Point Analysis N/A");
            return;
        }
        analyst_->SetThresholdMethod(services_.thresholdMethod->GetThresholdFunction());
        analyst_->SetAutoBaselineState(-1);
        analyst_->SetAutoThresholdState(-1);
        windows_.endPoint->EndPointDataLoaded();
        windows_.ampControls->SetNoiseReductionListIndex(2);
        HideProgress();
        windows_.library->ClearLibraryNewData();
        // This reset and the mode change below must come before SaveOPDFile, or the saved file
        // would lack them.
        ResetAutoBaselineThresholdSettings();
        // The mode is set on every dye layer, while the reset above changes the baseline and
        // threshold settings of the first layer only.
        for (auto& layer : analyst_->Record().UserDataAnalysis.DyeLayerParams) {
            layer.PCRDA.AnalysisMode = mode::kBaselineSubtractedCurveFit;
        }
        services_.saver->SaveOPDFile();
        windows_.ampChart->RefreshAC();
    });
}

// Puts the first dye layer back to automatic baseline and threshold without an override, and makes
// the settings grid show the same. With no layers in the record the grid is still updated.
void AmpAnalysis::ResetAutoBaselineThresholdSettings() {
    common::TrappedVoid("ResetAutoBaselineThresholdSettings", [&] {
        auto& layers = analyst_->Record().UserDataAnalysis.DyeLayerParams;
        if (!layers.empty()) {
            layers.front().TCC.AutoBaseLine = -1;
            layers.front().TCC.AutoThreshold = -1;
            layers.front().TCC.ThresholdOverride = kNoThreshold;
        }
        windows_.settingsGrid->SetSettingsCell(2, false);
        windows_.settingsGrid->SetSettingsCell(6, false);
        windows_.settingsGrid->SetSettingsCell(9, true);
        windows_.settingsGrid->SetSettingsText(7, "N/A");
    });
}

// The counterpart of the reset above: it turns on the grid cells 2 and 6 that the reset turns off,
// and replaces the "N/A" in row 7 with the override text from the controls. It then passes the
// change on to the user data settings.
void AmpAnalysis::SetBaselineThresholdAllCandidate() {
    common::TrappedVoid("SetBaselineThresholdAllCandidate", [&] {
        windows_.settingsGrid->SetSettingsCell(2, true);
        windows_.settingsGrid->SetSettingsCell(6, true);
        windows_.settingsGrid->SetSettingsText(
            7, ThresholdOverrideCellText(windows_.ampControls->ThresholdOverrideText()));
        services_.userSettings->CallUpdateUserDataAnalysisRec();
    });
}

// Maps a phase and a step within it to a percentage, shows it if there is a progress window, and
// returns it either way. Each weighted phase fills its own band, starting where the weights before
// it add up. In phase 3 with 24 of 96 wells done the band starts at 15 and is 7.5 wide, so the
// value is 16.875 and 17 is shown.
std::int32_t AmpAnalysis::ComputePCRACRecalcProgressPercentage(std::int16_t phase, std::int32_t step) {
    std::int32_t percent = 0;
    common::TrappedVoid("ComputePCRACRecalcProgressPercentage", [&] {
        // Phase weights, single precision, summed in this order.
        constexpr float kStart = 0.05f;
        constexpr float kClosing = 0.10f;
        constexpr float kBaseline = 0.075f;
        constexpr float kMeans = 0.075f;
        constexpr float kCrossings = 0.10f;
        constexpr float kDisplay = 0.125f;
        constexpr float kPhase7 = 0.125f;
        constexpr float kPhase9 = 0.05f;
        const AnalysisState& state = analyst_->State();
        // The active well count is fetched once per analysis: the list walk is not free.
        if ((phase == 3 || phase == 5) && progressWells_ < 0)
            analyst_->GetSDLActiveWellListAnalysisPop(progressWells_);
        // A count that was never fetched is negative and becomes 0 here, which makes share report
        // the full band.
        const std::int32_t wells = std::max<std::int32_t>(0, progressWells_);
        const std::int32_t closed = state.DataAnalysis.ClosedQCDCSCount;
        const opticaldata::ODDocRec& rec = analyst_->Record();
        double value = 0.0;
        // With nothing to divide by, the band counts as finished, which avoids a division by zero.
        auto share = [](double base, float weight, std::int32_t part, std::int32_t whole) {
            return whole > 0 ? 100.0 * (base + weight * static_cast<double>(part) / whole)
                             : 100.0 * (base + weight);
        };
        const float afterClosing = kStart + kClosing;
        const float afterBaseline = afterClosing + kBaseline;
        const float afterMeans = afterBaseline + kMeans;
        const float afterCrossings = afterMeans + kCrossings;
        const float afterDisplay = afterCrossings + kDisplay;
        // The running sums are 0.15, 0.225, 0.30, 0.40, 0.525 and 0.65. A changed weight therefore
        // moves the start of the phases after it.
        const float afterPhase7 = afterDisplay + kPhase7;
        switch (phase) {
            case 0:
                value = 100.0 * kStart;
                break;
            case 2:
                // The scanned readings move this band from 5 to 15 percent: 60 of 120 readings
                // give 10. Once all are scanned, or if there are none, it stands at 15.
                value = state.DataAnalysis.LastScannedODB < rec.QCDataCount && rec.QCDataCount > 0
                            ? 100.0 * (kClosing * static_cast<double>(state.DataAnalysis.LastScannedODB) /
                                           rec.QCDataCount +
                                       kStart)
                            : 100.0 * afterClosing;
                break;
            case 3:
                value = share(afterClosing, kBaseline, step, wells);
                break;
            case 4:
                value = share(afterBaseline, kMeans, step, closed);
                break;
            case 5:
                value = share(afterMeans, kCrossings, step, wells);
                break;
            case 6:
                value = share(afterCrossings, kDisplay, step, closed);
                break;
            case 7:
                value = share(afterDisplay, kPhase7, step, closed);
                break;
            case 8: {
                const double current = progress_ != nullptr ? progress_->Value() : 0.0;
                // Moves on from the value now shown by one step-th of what remains: at 60 with
                // step 4 it goes to 70. A step of 0 leaves the value alone and avoids the
                // division.
                value = step != 0 ? current + (100.0 - current) / step : current;
                break;
            }
            case 9:
                value = share(afterPhase7, kPhase9, step, closed);
                break;
            default:
                value = 0.0;
                break;
        }
        // Halves go to the even neighbour, so 12.5 shows as 12, and the clamp keeps the indicator
        // within 0 to 100.
        percent = std::clamp(static_cast<std::int32_t>(platform::vb::RoundHalfEven(value)), 0, 100);
        if (progress_ != nullptr) progress_->UpdateProgressIndicator(percent);
    });
    return percent;
}

// Takes the population of the first well in the first closed set as typical for the run. The
// starting value of 30 stands when no set is closed, the layer has no wells or that population is
// not positive.
std::int32_t AmpAnalysis::QueryTypicalPointsPerCycle() {
    std::int32_t points = 30;
    common::TrappedVoid("QueryTypicalPointsPerCycle", [&] {
        const AnalysisState& state = analyst_->State();
        if (state.DataAnalysis.ClosedQCDCSCount < 1) return;
        const std::int16_t position = modDataAnalyst::QueryNonEmptyDyeLayerIndex(state, 0);
        const auto& wells = At(At(state.DCSList, 0).SDLMasterRecList, position).SDLWellDataRecList;
        if (!wells.empty() && wells.front().Population > 0) points = wells.front().Population;
    });
    return points;
}

// The melt pass's view of the sets.

std::int32_t AmpAnalysis::UpdatePCRDataCandidateSet() {
    // The same step that PreparePCRAmpCycleData loops over, on the same analyst, so both passes
    // advance one shared scan position and set list.
    return modDataAnalyst::UpdatePCRDataCandidateSet(*analyst_, *dcs_);
}

bool AmpAnalysis::IsSemanticDataTypeChanged(std::int32_t reading) {
    return modDataAnalyst::IsSemanticDataTypeChanged(*analyst_, reading);
}

std::int32_t AmpAnalysis::GetDCSCountQC() {
    return modDataAnalyst::GetDCSCountQC(*analyst_);
}

bool AmpAnalysis::IsWellFactorCollecting() {
    return dcs_->IsWellFactorCollecting();
}

// The last index is included in the range: PreparePCRAmpCycleDataPostDCSLoad passes the closed
// count less one for the whole list.
std::int32_t AmpAnalysis::FilterRawDataGlobal(std::int32_t firstDCS, std::int32_t lastDCS) {
    return services_.passes->FilterRawDataGlobal(analyst_->State().DCSList, firstDCS, lastDCS);
}

std::int32_t AmpAnalysis::DeconvolveCompositeMasterRecList(std::int32_t dcs) {
    return common::Trapped("DeconvolveCompositeMasterRecList", [&]() -> std::int32_t {
        // The index is looked up inside the trapped lambda, so a bad one is handled under this
        // method's name like an error in the deconvolution.
        return dcs_->DeconvolveCompositeMasterRecList(At(analyst_->State().DCSList, dcs),
                                                      analyst_->Record().PSDoc.Header.PlateSetupUse);
    });
}

std::int16_t AmpAnalysis::DyeLayerToDeconDbDLIndex(std::int32_t dyeLayer) {
    return services_.passes->DyeLayerToDeconDbDLIndex(dyeLayer);
}

// Gives the melt pass the readings of one well, found by set, layer position and well. Each index
// is checked before it is used, and one out of range returns 9 with the output untouched.
std::int32_t AmpAnalysis::WellData(std::int32_t dcs, std::int16_t position, std::int32_t well,
                                   MeltWellData& out) {
    auto& sets = analyst_->State().DCSList;
    // The negative test must come before the cast, which would turn -1 into a very large unsigned
    // number.
    if (dcs < 0 || static_cast<std::size_t>(dcs) >= sets.size()) return 9;
    auto& layers = sets[static_cast<std::size_t>(dcs)].SDLMasterRecList;
    if (position < 0 || static_cast<std::size_t>(position) >= layers.size()) return 9;
    auto& wells = layers[static_cast<std::size_t>(position)].SDLWellDataRecList;
    if (well < 0 || static_cast<std::size_t>(well) >= wells.size()) return 9;
    SDLWellDataRec& w = wells[static_cast<std::size_t>(well)];
    out.RFU = w.RFUList;
    out.X = w.XList;
    out.Population = w.Population;
    return 0;
}

std::int32_t AmpAnalysis::ManagePartialRecalc(std::int16_t head, std::int32_t mode) {
    return services_.recalc->ManagePartialRecalc(head, mode);
}

}  // namespace analysis
