/*
 * Drives the navigation bar with mouse events and checks which module window is visible, which
 * image each button shows and which calls reach the other modules. One recorder plays all five
 * roles the bar talks to and writes into a single list, so the order of steps across roles can be
 * compared. The fixture loads four placeholder windows and then the bar. Arrays of images,
 * visibility and windows share one order: library, workshop, instrument, data analysis, matching
 * the NavModule values 0 to 3.
 */
#include "frmButtons.h"
#include "ShellPlaceholders.h"

#include "diagnostics_capture.h"
#include "platform/ui_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using shell::frmButtons;
using shell::NavModule;
using Calls = std::vector<std::string>;

constexpr int kLeft = 1;
constexpr int kRight = 2;

// The calls are plain text lines with their argument appended, such as "SelectWellsState 3", so a
// whole switch can be compared as one list.
class RecordingSwitches : public shell::DataAnalysisSwitch,
                          public shell::RunTimeCentralSwitch,
                          public shell::LibrarySwitch,
                          public shell::WorkshopSwitch,
                          public shell::ShellWindows {
public:
    explicit RecordingSwitches(Calls& calls) : calls_(calls) {}
    // The same object fills all five places, which is what keeps the calls in one sequence.
    shell::ModuleSwitches Roles() { return {*this, *this, *this, *this, *this}; }
    void SelectWellsState(std::int32_t state) override {
        calls_.push_back("SelectWellsState " + std::to_string(state));
    }
    void ActivateDataAnalysisDisplay(std::int16_t tab) override {
        calls_.push_back("ActivateDataAnalysisDisplay " + std::to_string(tab));
    }
    void ISShow() override { calls_.push_back("ISShow"); }
    // Records first and throws afterwards, so the call is in the list even when it fails.
    void ISHide() override {
        calls_.push_back("ISHide");
        if (isHideThrows) throw std::runtime_error("fault");
    }
    // The two tab queries return scripted values and are not recorded, so they do not show up in
    // the expected call lists.
    int InstrumentSelectedTab() override { return instrumentTab; }
    int LibrarySelectedTab() override { return libraryTab; }
    void ClearExternalRME() override { calls_.push_back("ClearExternalRME"); }
    void ManageVPRDControlsAccess() override { calls_.push_back("ManageVPRDControlsAccess"); }
    void RefreshDataFileList() override { calls_.push_back("RefreshDataFileList"); }
    void RefreshPlateFileList() override { calls_.push_back("RefreshPlateFileList"); }
    void SelectShownProtocolInListbox() override { calls_.push_back("SelectShownProtocolInListbox"); }
    void ResetWorkshopPlateEditing() override { calls_.push_back("ResetWorkshopPlateEditing"); }
    void HidePreferences() override { calls_.push_back("HidePreferences"); }
    void SetFocus(shell::ModuleWindow& window) override { calls_.push_back("SetFocus " + window.Name()); }

    int instrumentTab = 1;
    int libraryTab = 1;
    bool isHideThrows = false;

private:
    // Refers to the fixture's list, which must outlive this object.
    Calls& calls_;
};

class NavigationBarTest : public testing::Test {
protected:
    // The pointer list must keep the NavModule order, because the tests look up buttons by that
    // index.
    NavigationBarTest()
        : library("frmLibrary", "Library", true, forms, nullptr),
          workshop("frmEdit", "Workshop", false, forms, nullptr),
          instrument("frmInstrument", "Run-Time Central", false, forms, nullptr),
          data("frmData", "Data Analysis", false, forms, nullptr),
          switches(calls),
          bar(forms, {&library, &workshop, &instrument, &data}, switches.Roles()) {
        for (auto* window : {&data, &instrument, &workshop, &library}) window->Load();
        bar.Load();
    }

    // Click carries no button, so whether a press was left or right can only be known from the
    // mouse events before it. That is why the three calls belong together and in this order.
    void Press(NavModule module, int button) {
        bar.MouseDown(module, button);
        bar.MouseUp(module, button);
        bar.Click(module);
    }
    std::vector<std::string> Images() const {
        std::vector<std::string> images;
        for (int i = 0; i < 4; ++i) images.push_back(bar.button(static_cast<NavModule>(i)).image);
        return images;
    }
    std::vector<bool> Visible() const {
        return {library.IsVisible(), workshop.IsVisible(), instrument.IsVisible(), data.IsVisible()};
    }

    // The order matters: calls and forms come before the windows, switches and bar that are built
    // from them, and are destroyed after them.
    platform::ScopedRecordingUi ui;
    Calls calls;
    shell::FormsCollection forms;
    shell::ModuleWindowPlaceholder library, workshop, instrument, data;
    RecordingSwitches switches;
    frmButtons bar;
};

TEST_F(NavigationBarTest, LoadsWithDataAnalysisDisabledAndTheInterfaceFont) {
    EXPECT_EQ(Images(), (std::vector<std::string>{"library_normal", "workshop_normal", "runtime_normal",
                                                  "analysis_disabled"}));
    EXPECT_TRUE(bar.DataAnalysisDisabled());
    EXPECT_FALSE(bar.button(NavModule::DataAnalysis).enabled);
    EXPECT_EQ(bar.TorvaneFontName(), "Tahoma");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bar.button(static_cast<NavModule>(i)).frameColor, shell::kColorButtonFace);
}

// The rows run on one bar without a reset, so each switch must also undo the one before: going
// from Workshop to Instrument hides the workshop window and puts its image back to normal. The
// italic field is the index of the one button that is italic and has the highlighted frame.
TEST_F(NavigationBarTest, SwitchingShowsOneModuleAndHidesTheOthers) {
    struct Case {
        NavModule module;
        std::vector<bool> visible;
        std::vector<std::string> images;
        int italic;
    } cases[] = {
        {NavModule::Workshop,
         {false, true, false, false},
         {"library_normal", "workshop_selected", "runtime_normal", "analysis_disabled"},
         1},
        {NavModule::Instrument,
         {false, false, true, false},
         {"library_normal", "workshop_normal", "runtime_selected", "analysis_disabled"},
         2},
        {NavModule::Library,
         {true, false, false, false},
         {"library_selected", "workshop_normal", "runtime_normal", "analysis_disabled"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.module));
        Press(c.module, kLeft);
        EXPECT_EQ(Visible(), c.visible);
        EXPECT_EQ(Images(), c.images);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(bar.button(static_cast<NavModule>(i)).italic, i == c.italic);
            EXPECT_EQ(bar.button(static_cast<NavModule>(i)).frameColor,
                      i == c.italic ? shell::kColorHighlight : shell::kColorButtonFace);
        }
    }
}

// The image calls here are made without a click. The earlier selection must lose its selected
// image, and the data analysis image must follow its availability: normal while available,
// disabled once it is withdrawn.
TEST_F(NavigationBarTest, AWindowBringingTheWorkshopForwardLeavesOnlyItLit) {
    // Run-Time Central was selected (Collect Factors starts there), then Data Analysis was available.
    Press(NavModule::Instrument, kLeft);
    bar.SetDataAnalysisAvailable(true);
    bar.ShowWorkshopSelected();
    EXPECT_EQ(Images(), (std::vector<std::string>{"library_normal", "workshop_selected", "runtime_normal",
                                                  "analysis_normal"}));
    bar.SetDataAnalysisAvailable(false);
    bar.ShowSelectedImages(NavModule::Instrument);
    EXPECT_EQ(Images(), (std::vector<std::string>{"library_normal", "workshop_normal", "runtime_selected",
                                                  "analysis_disabled"}));
}

// Compares the complete list, so an added, missing or moved step fails the test. Focus comes last,
// after the other steps have run.
TEST_F(NavigationBarTest, WorkshopSwitchRunsItsStepsInOrder) {
    Press(NavModule::Workshop, kLeft);
    EXPECT_EQ(calls, (Calls{"SelectWellsState 3", "ISHide", "HidePreferences", "ResetWorkshopPlateEditing",
                            "SetFocus frmEdit"}));
}

// The right press must leave no trace that would block the next left press.
TEST_F(NavigationBarTest, RightClickIsIgnoredAndALaterLeftPressSwitches) {
    Press(NavModule::Workshop, kRight);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(workshop.IsVisible());
    EXPECT_EQ(bar.button(NavModule::Workshop).image, "workshop_normal");
    Press(NavModule::Workshop, kLeft);
    EXPECT_TRUE(workshop.IsVisible());
}

// No click follows these presses, so the selection does not change. On release a button returns to
// the image its selection calls for: normal for the workshop, selected for the library, which was
// clicked first.
TEST_F(NavigationBarTest, LeftPressShowsMouseDownUntilTheRelease) {
    Press(NavModule::Library, kLeft);
    bar.MouseDown(NavModule::Workshop, kLeft);
    EXPECT_EQ(bar.button(NavModule::Workshop).image, "workshop_mousedown");
    bar.MouseUp(NavModule::Workshop, kLeft);
    EXPECT_EQ(bar.button(NavModule::Workshop).image, "workshop_normal");
    bar.MouseDown(NavModule::Library, kLeft);
    bar.MouseUp(NavModule::Library, kLeft);
    EXPECT_EQ(bar.button(NavModule::Library).image, "library_selected");
}

// lastMouseButton stays 0 because a disabled button does not even note the press. Once available,
// the same left press goes through and opens tab 0.
TEST_F(NavigationBarTest, DisabledDataAnalysisIgnoresEveryMouseEvent) {
    for (int button : {kLeft, kRight}) {
        Press(NavModule::DataAnalysis, button);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(bar.button(NavModule::DataAnalysis).image, "analysis_disabled");
        EXPECT_EQ(bar.button(NavModule::DataAnalysis).lastMouseButton, 0);
    }
    bar.SetDataAnalysisAvailable(true);
    Press(NavModule::DataAnalysis, kLeft);
    EXPECT_EQ(calls, (Calls{"ISHide", "ActivateDataAnalysisDisplay 0"}));
}

// With tab 2 chosen, entering Run-Time Central ends in ISShow. The list is cleared before leaving,
// so the ISHide found afterwards belongs to the switch to the library; its position is not
// checked.
TEST_F(NavigationBarTest, ImagingServicesAreLeftAndEnteredWithRunTimeCentral) {
    switches.instrumentTab = 2;
    Press(NavModule::Instrument, kLeft);
    EXPECT_EQ(calls.back(), "ISShow");
    calls.clear();
    Press(NavModule::Library, kLeft);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ISHide"), calls.end());
}

// Tab 4 is set before the press because the switch asks for it on the way. The external
// calibration is cleared before the file lists are refreshed, and the protocol is selected only
// after the library has focus.
TEST_F(NavigationBarTest, LibraryOnItsPostRunTabClearsTheExternalCalibration) {
    switches.libraryTab = 4;
    Press(NavModule::Library, kLeft);
    EXPECT_EQ(calls, (Calls{"SelectWellsState 3", "ISHide", "HidePreferences", "ClearExternalRME",
                            "ManageVPRDControlsAccess", "RefreshDataFileList", "RefreshPlateFileList",
                            "SetFocus frmLibrary", "SelectShownProtocolInListbox"}));
}

// ISHide is the second step of the workshop switch, so the throw comes before the window is shown.
// The exception must not leave Click, or Press would end the test with it.
TEST_F(NavigationBarTest, AFailureInASwitchGoesToTheErrorHandlerUnderTheClickName) {
    common::testing::DiagnosticsCapture log;
    switches.isHideThrows = true;
    Press(NavModule::Workshop, kLeft);
    // The switch ends where it failed.
    EXPECT_FALSE(workshop.IsVisible());
    ASSERT_FALSE(log.lines.empty());
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
    // rest of the line is left open.
    EXPECT_EQ(log.lines[0].rfind("picWorkshop_Click: System Error = ", 0), 0u) << log.lines[0];
}

TEST_F(NavigationBarTest, InstrumentClickWrapperAnswersTheFailureNumber) {
    EXPECT_EQ(bar.cmdInstrumentClickWrapper(), 0);
    EXPECT_TRUE(instrument.IsVisible());
    // The missing instrument window makes the switch fail. The wrapper must turn that into a
    // non-zero number instead of letting an exception out.
    frmButtons broken(forms, {&library, &workshop, nullptr, &data}, switches.Roles());
    EXPECT_NE(broken.cmdInstrumentClickWrapper(), 0);
}

}  // namespace
