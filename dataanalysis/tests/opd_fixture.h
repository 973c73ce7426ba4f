// The coordinator over a small analysed plate: FAM (blue) on dye layer 1 and a
// second fluor on dye layer 2, with the windows it reaches recorded.
#pragma once

#include "amp_fixture.h"
#include "analysis/save_commands.h"
#include "capture.h"
#include "dataanalysis/frmDDSelectWells.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/opd_utils.h"
#include "every_tab_shown.h"
#include "platesetup/ps_codes.h"
#include "platform/clock.h"

#include <string>
#include <vector>

namespace dataanalysis::testing {

namespace ps = platesetup::modPSUtils;

// The tests fill this by position: dye code, type, replicate number, quantity, identifier, units.
// A new field belongs at the end, where the existing lists leave it at its default.
struct SampleSpec {
    std::int32_t dyeCode = 1;
    std::int32_t type = ps::kSampleTypeStandard;
    std::int16_t replicate = 0;
    double quantity = 0.0;
    std::string id;
    std::int32_t units = 0;
};

// The samples keep the order in which they are given, so the first spec becomes Samples[0], the
// one the tests read and edit.
inline opticaldata::WellInfoRec PlateWell(std::int16_t index, std::vector<SampleSpec> samples) {
    opticaldata::WellInfoRec w{};
    w.WellIndex = index;
    // The list is emptied first so that it holds exactly the given samples, whatever a new record
    // starts with.
    w.Samples.clear();
    for (const SampleSpec& s : samples) {
        opticaldata::WellSampleRecord r;
        r.PSCDyeCode = s.dyeCode;
        r.SampleTypeId = s.type;
        r.ReplicateNumber = s.replicate;
        r.Quantity = s.quantity;
        r.SampleId = s.id;
        r.QuantityCode = s.units;
        w.Samples.push_back(r);
    }
    // The count is kept beside the list and has to agree with its size.
    w.SampleCount = static_cast<std::int16_t>(w.Samples.size());
    return w;
}

// Stands in for the end-point results. Tests set the public flags to choose between a current, a
// changed and a missing analysis.
class EndPointStub final : public EndPointResults {
public:
    bool EndPointDataChanged() override { return changed; }
    void SetEndPointDataChanged(bool value) override { changed = value; }
    bool EndPointShowingAnalysis() override { return showing; }
    // Wells are asked for by name, and only A1 is positive, so a call written to the wrong column
    // would show.
    std::string EndPointCall(const std::string& well) override { return well == "A1" ? "Positive" : "-"; }
    void UpdateStatusBarEPA(std::int16_t, std::int16_t) override {}
    void SetSelectedFluorName(const std::string& name) override { fluorName = name; }
    void UpdateDataIfShown() override {
        // Only updates requested while the data are marked as changed are counted.
        if (changed) ++updates;
    }
    std::string fluorName;
    int updates = 0;
    bool changed = false;
    bool showing = false;
};

// Records the calls as texts in the order they arrive. Status bar and report calls have empty
// bodies, so they do not appear among the entries a test compares.
class AmpWindowLog final : public AmpCycleWindow {
public:
    void UpdateTCCGridAC() override { log.push_back("UpdateTCCGridAC"); }
    void ResetSelectionWork() override { log.push_back("ResetSelectionWork"); }
    void ClearTCCGrid() override { log.push_back("ClearTCCGrid"); }
    void CleanUp() override { log.push_back("CleanUp"); }
    void InitializeStatusBarDA(std::int16_t) override {}
    void UpdateStatusBarDA(std::int32_t, std::int32_t) override {}
    void SetSelectedFluor(const std::string& name) override { fluorName = name; }
    void SetReportEnabled(bool) override {}
    void RecomputeBaselineAndThreshold(bool suspend) override {
        // The edit tests count the first of these texts exactly as written to tell whether an
        // analysis was redone.
        log.push_back(suspend ? "threshold, repaint suspended" : "threshold");
    }
    void EnableAnalysisAfterSelection(bool thresholdAvailable) override {
        log.push_back(thresholdAvailable ? "enable with threshold" : "enable");
    }
    void RecomputeThresholdForSelection() override { log.push_back("selection threshold"); }
    void DisableDataWindowSet() override { log.push_back("Set off"); }
    std::string fluorName;
    std::vector<std::string> log;
};

// The charts' busy state as the coordinator sets it: pointer and repaint switches in order.
class BusyLog final : public analysis::AmpChart, public analysis::MeltChart {
public:
    std::int32_t CreateChartAC(std::int16_t, std::int16_t, const std::vector<std::int16_t>&) override {
        return 0;
    }
    std::int32_t UpdateChartAC(std::int16_t, std::int16_t) override { return 0; }
    void UpdatePCRBaseLineRecData() override {}
    void UpdateStatusBarDA(std::int32_t, std::int32_t) override {}
    // Only this pointer is logged. The melt chart's pointer call is ignored, so it cannot become
    // the last entry that the tests look at.
    void SetMousePointerAC(std::int32_t pointer) override {
        log.push_back("pointer " + std::to_string(pointer));
    }
    void RefreshAC() override {}
    // The argument is true when repainting is suspended, hence "off" for true.
    void SetRepaintSuspendedAC(bool off) override {
        log.push_back(off ? "amp repaint off" : "amp repaint on");
    }
    std::vector<double> ChartXValuesAC() override { return {}; }
    void SetThresholdMarker(double) override {}
    std::int32_t CreateChartMC(std::int16_t, std::int16_t, const std::vector<std::int16_t>&) override {
        return 0;
    }
    std::int32_t UpdateChartMC(std::int16_t, std::int16_t) override { return 0; }
    void ClearMeltCurveDisplayRec() override {}
    void SetRepaintSuspendedMC(bool off) override {
        log.push_back(off ? "melt repaint off" : "melt repaint on");
    }
    void SetMousePointerMC(std::int32_t) override {}
    void RefreshMC() override {}
    std::vector<std::string> log;
};

// The settings window as far as the listing of edits reaches it.
class SettingsGrids final : public AnalysisSettingsWindow {
public:
    void CloseThresholdParamsWindow() override {}
    bool GetAutoSaveStatus() override { return false; }
    void InitializeParamsForm(bool) override {}
    void SetSaveButtonEnabled(bool) override {}
    void ShowDescription(const std::string&) override {}
    void ShowRunDate(const std::string&) override {}
    void ShowFilterWheelSetup(const std::string&) override {}
    bool SettingsVisible() override { return true; }
    void ShowHideQCMCData() override {}
    void SetFluorName(const std::string&, bool) override {}
    void ResetMeltSettings(const std::string&) override {}
    // Returns the member itself, so whatever the coordinator writes can be read back from
    // modifiedWells.
    platform::SpreadModel& ModifiedWellsGrid() override { return modifiedWells; }
    // The pair is stored as changed-to first and original second; a change from nanograms to
    // picograms reads {"picograms", "nanograms"}.
    void SetUnitsChange(const std::string& changedTo, const std::string& original) override {
        unitsChange = {changedTo, original};
    }
    platform::SpreadModel& AnalysisSettingsGrid() override { return settings; }
    std::pair<std::string, std::string> unitsChange;
    // Starts without rows, since each listed well brings its own pair.
    platform::SpreadModel modifiedWells{9, 0};
    platform::SpreadModel settings{21, 1};
};

// Meant as a second base class next to the test framework's own, so that suites can share the
// plate and add set-up steps in their constructor or SetUp.
class CoordinatorFixture {
public:
    CoordinatorFixture() : amp(1) {
        opticaldata::ODDocRec& rec = amp.analyst.Record();
        const std::int32_t nanograms = 9;
        // Index 12 is B1, the first well of the second plate row. A3 has a sample on both dye
        // layers and B1 only on the second, which lets tests check that work on layer 1 passes
        // over the others.
        rec.PSDoc = opticaldata::testing::Plate(
            {
                PlateWell(0, {{1, ps::kSampleTypeStandard, 1, 1234.5, "Std-A", nanograms}}),
                PlateWell(1, {{1, ps::kSampleTypeUnknown, 1, 0.0, "Unk-A", nanograms}}),
                PlateWell(2, {{1, ps::kSampleTypeBlank, 0, 0.0, "Bl", nanograms},
                              {2, ps::kSampleTypeStandard, 2, 10.0, "Two", nanograms}}),
                PlateWell(12, {{2, ps::kSampleTypeStandard, 3, 5.0, "Other", nanograms}}),
            },
            2);
        rec.PSDoc.Header.FluorName = "FAM-490";
        // Colours keep blue in the high byte and red in the low one, so 0xFF0000 is blue.
        rec.PSDoc.SelFluors = {{77, 2, 0, static_cast<std::int32_t>(0xFF0000)}, {78, 2, 0, 0x00FFFF}};
        // The copy is taken once the header and fluors are filled in, so both plates start out
        // equal and a later difference comes from a test.
        rec.PSDocOriginal = rec.PSDoc;
        amp.analyst.InitActiveWellRec();
        // No settings window is bound here; a suite that needs one binds again with its own.
        coordinator.Bind({&ampWindow, nullptr, &endPoint, nullptr});
        coordinator.SetPCRDyeLayer(1);
        data.InitViewEditSaveTab();
        data.SetTabServices(tabs);
        tabs.use = 0;  // the coordinator's plate-setup use decides nothing here
    }

    // The sheet's cell texts of plate rows A and B, columns 1 to 4: [sheet row][column].
    std::vector<std::vector<std::string>> Cells(int rows = 6, int cols = 4) const {
        std::vector<std::vector<std::string>> out;
        // The sheet counts from 1 and is asked by column, then row, while the result counts from 0
        // with rows first: [0][2] is column 3, row 1, the type of A3. A plate row takes three
        // sheet rows, so six cover A and B.
        for (int r = 1; r <= rows; ++r) {
            std::vector<std::string> line;
            for (int c = 1; c <= cols; ++c) line.push_back(data.vaSpreadDAQuantitiesIDs.Text(c, r));
            out.push_back(line);
        }
        return out;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    common::testing::Capture capture;
    analysis::testing::AmpFixture amp;
    platform::FakeClock clock;
    analysis::SaveCommands save{amp.analyst, clock};
    frmData data{amp.analyst};
    frmDDSelectWells selectWells;
    charts::TraceStyleState traces;
    // Members are built in order of declaration, so the objects handed over here have to stay
    // above this line. The windows below are bound later, in the constructor's body, when they
    // exist.
    modOPDUtils coordinator{amp.analyst, amp.amp, save, data, selectWells, traces};
    EveryTabShown tabs;
    EndPointStub endPoint;
    AmpWindowLog ampWindow;
};

}  // namespace dataanalysis::testing
