// The well selection of the analysis: the Select Wells plate, the pending list
// read from it and its hand-over to the analysis, and the refresh of the views
// after the plate setup of the data changed.
#include "analysis/amp_analysis.h"
#include "analysis/data_analyst.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/scope_guard.h"
#include "common/wells.h"
#include "dataanalysis/frmDDSelectWells.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/opd_utils.h"
#include "platesetup/ps_codes.h"
#include "platform/ui_service.h"

#include <algorithm>

namespace dataanalysis {

namespace ps = platesetup::modPSUtils;
using common::TrappedVoid;

namespace {
// The engine hands back one entry for an empty list: its count says how many hold.
std::vector<std::int16_t> ActiveWellsOfAnalysedLayer(const analysis::DataAnalyst& analyst) {
    std::int16_t count = 0;
    std::vector<std::int16_t> active;
    analyst.GetSDLActiveWellListAnalysis(count, active);
    // The clamp at 0 matters because a negative count cast to an unsigned size would become a huge
    // length. A count of 0 drops the one entry that came with it.
    active.resize(static_cast<std::size_t>(std::max<std::int16_t>(0, count)));
    return active;
}
}  // namespace

// Sets the flag that IsWellDeleted tests before it searches selection_; until this or
// LoadSWNewSelection has run, that look-up raises run-time failure 9.
void modOPDUtils::LoadAnalysisWellSelection() {
    selection_ = ActiveWellsOfAnalysedLayer(analyst_);
    selectionLoaded_ = true;
}

// Refills pending_, pendingCount_ and samples_ from the analysed dye layer and only then draws the
// plate, which reads all three. A choice on the plate that was not yet handed over is replaced by
// the engine's list.
void modOPDUtils::LoadSelWellsForm() {
    TrappedVoid("LoadSelWellsForm", [&] {
        const std::vector<std::int16_t> active = ActiveWellsOfAnalysedLayer(analyst_);
        // An empty selection becomes the single entry 0 with a count of 0, while wells 5 and 7
        // become {5, 7} with a count of 2. Readers must therefore go by pendingCount_, not by the
        // size.
        pending_ = active.empty() ? std::vector<std::int16_t>{0} : active;
        pendingCount_ = static_cast<std::int16_t>(active.size());
        samples_.clear();
        // The row comes from the table InitializeDADataRec builds, so that must have run first.
        // Without a row for the dye code samples_ stays empty and no well is drawn.
        if (const DADataRec* row = rowOfDyeCode(analysedDyeCode())) {
            for (const DAWellDataRec& w : row->Wells)
                samples_.push_back({w.WellIndex, w.SampleTypeId, w.ReplicateNumber});
        }
        LoadSelWellsPlate();
        protocol::GradientBox& box = selectWells_.gbPerRowSetpoint;
        // The box is hidden first and comes back only when DisplayDAGradientBox returns more than
        // 0.
        box.SetVisible(false);
        if (DisplayDAGradientBox(box, true) > 0) box.SetVisible(true);
    });
}

void modOPDUtils::LoadSelWellsPlate() {
    TrappedVoid("LoadSelWellsPlate", [&] {
        selectWells_.InitializeSelWellsPlate();
        platform::FlexGridModel& grid = selectWells_.flxgrdDASelectWells;
        // Hidden while the cells are written one by one, and shown again as the last step.
        grid.SetVisible(false);
        // The pending list holds real wells only when its count says so.
        const bool anyPending = !(pending_.size() == 1 && pendingCount_ == 0);
        // samples_ lists only wells of the analysed layer, so the other cells keep the look
        // InitializeSelWellsPlate left them with.
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            const SWWellSampleRec& s = samples_[i];
            AssignSmplIdRepNoToWellsInfoArr(static_cast<std::int16_t>(i));
            // Without the anyPending test the placeholder entry 0 would mark a well of index 0 as
            // selected.
            const bool selected = anyPending && std::ranges::find(pending_, s.WellIndex) != pending_.end();
            DisplayWellSampleBitmap(s.WellIndex, s.SampleType, s.Replicate, selected);
        }
        // Preset to 0 because GetDAFluorColor leaves the colour as it is when the dye code has no
        // index in the plate setup.
        std::int32_t color = 0;
        std::int32_t dyeCode = analysedDyeCode();
        GetDAFluorColor(dyeCode, color);
        grid.SetRow(0);
        grid.SetCol(0);
        // The corner cell shows the colour of the analysed dye. One stored value is swapped for
        // the named green; other values are used as they are.
        grid.SetCellBackColor(color == kStoredGreen ? platform::vbcolor::Green
                                                    : static_cast<platform::VbColor>(color));
        grid.SetVisible(true);
    });
}

// The position counts within samples_ and is no well index. The chart entry is then matched by its
// well index, and if none matches the chart records stay as they are.
void modOPDUtils::AssignSmplIdRepNoToWellsInfoArr(std::int16_t position) {
    TrappedVoid("AssignSmplIdRepNoToWellsInfoArr", [&] {
        const SWWellSampleRec& s = common::detail::At(samples_, position);
        for (charts::WellsInfoArrRec& entry : traces_.WellsInfoArr) {
            if (entry.WellIndex == s.WellIndex) {
                entry.SampleType = s.SampleType;
                entry.RepNo = s.Replicate;
                return;
            }
        }
    });
}

void modOPDUtils::DisplayWellSampleBitmap(std::int16_t wellIndex, std::int32_t sampleType,
                                          std::int16_t replicate, bool selected) {
    TrappedVoid("DisplayWellSampleBitmap", [&] {
        std::int16_t row = 0, col = 0;
        common::modTCUtilities::WellRowColFromIndex(wellIndex, row, col);
        const std::int16_t fluors = GetNumberOfFluorsInWellDA(wellIndex);
        platform::FlexGridModel& grid = selectWells_.flxgrdDASelectWells;
        // Row and column choose the current cell, and the cell setters below act on that cell, so
        // these two calls must come first.
        grid.SetRow(row);
        grid.SetCol(col);
        grid.SetCellAlignment(platform::flexalign::CenterCenter);
        grid.SetCellFontBold(true);
        grid.SetText("");
        // A well with more than one dye gets a yellow cell with its picture at the bottom.
        if (fluors > 1) {
            grid.SetCellPictureAlignment(platform::flexalign::CenterBottom);
            grid.SetCellBackColor(platform::vbcolor::Yellow);
        }
        const platform::VbColor textColor = selected ? platform::vbcolor::Blue : platform::vbcolor::Black;
        grid.SetForeColorSel(textColor);
        grid.SetCellForeColor(textColor);
        const std::string key = ps::GetSampleTypePicture(sampleType);
        // A sample type without a picture ends here, with the colours set and the text already
        // emptied.
        if (key.empty()) return;
        // The selected look is a second picture under the same key with "Sel" added. The empty
        // type keeps its plain key even when selected.
        grid.SetCellPicture(selected && sampleType != ps::kSampleTypeEmpty ? key + "Sel" : key);
        // Only standards and unknowns show their replicate number; other types keep the empty text
        // set above.
        if (sampleType == ps::kSampleTypeStandard || sampleType == ps::kSampleTypeUnknown)
            grid.SetText(std::to_string(replicate));
    });
}

// Reads the plate back into pending_ and flags the chart records to match. selection_ and the
// engine's lists change only when LoadSWNewSelection runs.
std::int32_t modOPDUtils::LoadSWWellIndexList() {
    // Copied before the loop, because the loop overwrites the Selected flags before it is known
    // whether any well was chosen.
    const std::vector<charts::WellsInfoArrRec> kept = traces_.WellsInfoArr;
    return common::Trapped("LoadSWWellIndexList", [&]() -> std::int32_t {
        pending_ = {0};
        pendingCount_ = 0;
        std::vector<std::int16_t> chosen;
        for (const SWWellSampleRec& s : samples_) {
            const bool selected = selectWells_.IsWellCellSelected(s.WellIndex);
            if (selected) chosen.push_back(s.WellIndex);
            for (charts::WellsInfoArrRec& entry : traces_.WellsInfoArr) {
                if (entry.WellIndex == s.WellIndex) {
                    // -1 is True in the Visual Basic sense, so code that compares this flag must
                    // not expect 1.
                    entry.Selected = selected ? std::int16_t{-1} : std::int16_t{0};
                    break;
                }
            }
        }
        // With nothing chosen the old flags return and pending_ keeps the placeholder set above,
        // so the caller can stop on the status.
        if (chosen.empty()) {
            traces_.WellsInfoArr = kept;
            return kStatusNoWellsSelected;
        }
        pending_ = chosen;
        pendingCount_ = static_cast<std::int16_t>(chosen.size());
        return 0;
    });
}

std::int32_t modOPDUtils::LoadSWNewSelection() {
    common::Trapped("LoadSWNewSelection", [&]() -> std::int32_t {
        // Copies by the count: {0} with a count of 0 gives an empty selection, where copying the
        // whole vector would select well 0.
        selection_.assign(pending_.begin(), pending_.begin() + pendingCount_);
        selectionLoaded_ = true;
        analyst_.SetActiveWellListAnalysis(selection_);
        analyst_.SetSDLActiveWellListDisplay(selection_);
        // A chosen selection keeps the baseline threshold of the next analysis.
        amp_.Windows().library->ClearLibraryNewData();
        links_.amp->ResetSelectionWork();
        analysis::modDataAnalyst::ClearCurveFitBaselineData(analyst_.State());
        LoadSelWellsPCRMC();
        LoadDAControlsSelectedWells();
        return 0;
    });
    return 0;
}

void modOPDUtils::LoadSelWellsPCRMC() {
    TrappedVoid("LoadSelWellsPCRMC", [&] { amp_.RedrawPCRChart(0); });
}

// The well table has to be rebuilt before LoadSelWellsForm, which takes its samples from it. With
// false, the table built earlier is used again.
void modOPDUtils::UpdateDisplayWithEdits(bool rebuildWellData) {
    TrappedVoid("UpdateDisplayWithEdits", [&] {
        if (rebuildWellData) InitializeDADataRec();
        LoadSelWellsForm();
        LoadDAControlsSelectedWells();
        links_.amp->UpdateTCCGridAC();
        if (data_.tabstripData.SelectedIndex() == kTabStandardCurve) links_.stdCurve->CreateStdCurve(true);
        links_.endPoint->SetEndPointDataChanged(true);
    });
}

// Meant for reading index 0, 1, 2 and so on until the flag is set. With {5, 7} index 0 gives 5 and
// leaves the flag alone, and index 1 gives 7 and sets it. The flag is never cleared here, so the
// caller must start it as false.
std::int16_t modOPDUtils::GetSWWellIndexListEntry(std::int64_t index, bool& listFilled) {
    std::int16_t entry = 0;
    TrappedVoid("GetSWWellIndexListEntry", [&] {
        // An empty choice holds one placeholder entry and a count of 0: the caller
        // reading until the flag is set ends at once.
        const std::int64_t count = pendingCount_;
        if (count == 0) {
            listFilled = true;
            return;
        }
        entry = common::detail::At(pending_, index);
        if (index == count - 1) listFilled = true;
    });
    return entry;
}

// Works on the pending list, so LoadSWWellIndexList has to have read the plate before this is
// called.
void modOPDUtils::AnalyseSelectedWells() {
    analysis::AmpAnalysisWindows& windows = amp_.Windows();
    windows.ampChart->SetMousePointerAC(11);
    windows.ampChart->SetRepaintSuspendedAC(true);
    windows.meltChart->SetRepaintSuspendedMC(true);
    // The progress bar closes, both charts repaint again and the pointer is back however the analysis ends.
    common::ScopeExit idle([&] {
        amp_.HideProgress();
        windows.ampChart->SetRepaintSuspendedAC(false);
        windows.meltChart->SetRepaintSuspendedMC(false);
        windows.ampChart->SetMousePointerAC(0);
    });
    TrappedVoid("DDSelWellsDisplay_Click", [&] {
        // Comes first because the threshold and curve steps below must see the new wells in the
        // engine.
        LoadSWNewSelection();
        AmpCycleWindow& amp = *links_.amp;
        amp.EnableAnalysisAfterSelection(analysis::modDAUtils::IsPCRThresholdAvailable(analyst_.State()));
        const bool hasPCR = analyst_.QueryODMasterRecQCDataCount(analyst_.QueryODMasterRecHead()) > 0;
        // Data without PCR records and pure dye plates need no threshold or curve. The new
        // selection is already handed over by then.
        if (!hasPCR || workingPlate().Header.PlateSetupUse == ps::kPlateUsePureDyeCalibration) return;
        // The method has to be in the engine before the threshold is computed again on the next
        // line.
        analyst_.SetThresholdMethod(amp_.Services().thresholdMethod->GetThresholdFunction());
        amp.RecomputeThresholdForSelection();
        links_.endPoint->SetEndPointDataChanged(true);
        links_.endPoint->UpdateDataIfShown();
        // If the standard curve cannot be built for these wells, the tab strip goes to the tab
        // that GetSelectedTabIndex names.
        if (data_.tabstripData.SelectedIndex() == kTabStandardCurve &&
            links_.stdCurve->CreateStdCurve(true) != 0)
            data_.tabstripData.Select(data_.GetSelectedTabIndex());
        ManageDAControls(false);
    });
    // Outside the trapped block, so the early return above still reaches it. The charts are still
    // suspended here, as the scope guard runs after this line.
    links_.amp->DisableDataWindowSet();
}

}  // namespace dataanalysis
