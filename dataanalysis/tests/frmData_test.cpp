#include "dataanalysis/frmData.h"
#include "analysis/data_analyst.h"
#include "analyst_fixture.h"
#include "capture.h"
#include "common/picture_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace dataanalysis {
namespace {

// A page that records what the container asks of it; its check box calls back
// into the container as the real pages' check boxes do.
class RecordingPage final : public DataPageWindow {
public:
    // The check box is tied to its picture model here, in the constructor body, when both members
    // already exist.
    RecordingPage(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {
        toggle_.SetPictureBox(&picture_);
    }
    // File name and place are kept as values and not logged, so they do not disturb comparisons of
    // the call order.
    void ShowDataFileName(const std::string& text) override { fileName = text; }
    void ShowPage() override { log_.push_back(name_ + " show"); }
    void HidePage() override { log_.push_back(name_ + " hide"); }
    void BringPageToFront() override { log_.push_back(name_ + " front"); }
    void MovePage(const PageRect& place) override { this->place = place; }
    common::CPictureCheckBox& SelectWellToggle() override { return toggle_; }

    std::string fileName;
    PageRect place;
    common::CPictureCheckBox toggle_;

private:
    common::PictureBoxModel picture_;
    std::string name_;
    std::vector<std::string>& log_;
};

// Logs under "wells", a prefix that PageCalls does not pick up, so page comparisons are unaffected
// by this window.
class RecordingSelectWells final : public SelectWellsWindow {
public:
    explicit RecordingSelectWells(std::vector<std::string>& log) : log_(log) {}
    void ShowSelectWells() override { log_.push_back("wells show"); }
    void HideSelectWells() override { log_.push_back("wells hide"); }

private:
    std::vector<std::string>& log_;
};

// The program around the window as the tab switch asks about it: by default a
// regular PCR run with a solvable curve and a closed melt step.
class TabData final : public DataTabServices {
public:
    explicit TabData(std::vector<std::string>& log) : log_(log) {}
    std::int16_t PlateSetupUse() override { return use; }
    bool IsPCRDataPresent() override { return pcr; }
    std::int32_t ClosedMeltStepCount() override { return meltSteps; }
    // Just head 0 can be running; a question about any other head gets false whatever `running`
    // holds.
    bool IsProtocolRunning(std::int16_t head) override { return head == 0 && running; }
    bool IsStdCurveAvailable() override { return curveAvailable; }
    bool DataFileLoading() override { return loading; }
    void MinimiseSettingsWindow() override { log_.push_back("settings minimised"); }
    void SetAmpRepaintSuspended(bool on) override {
        // The flag means suspended, so true is logged as repaint off.
        log_.push_back(on ? "amp repaint off" : "amp repaint on");
    }
    void SetMeltRepaintSuspended(bool on) override {
        log_.push_back(on ? "melt repaint off" : "melt repaint on");
    }
    void CloseProgressWindow() override { log_.push_back("progress closed"); }
    void BringProgressWindowToFront() override { log_.push_back("progress front"); }
    void RestoreMousePointer() override { log_.push_back("pointer"); }
    void FillViewSaveData() override { log_.push_back("view/save filled"); }
    bool SelectGBCurrentReading(protocol::GradientBox&) override { return false; }
    bool PrepareQuantificationPage() override {
        log_.push_back("amp prepared");
        // The answer decides whether the page offers its threshold options, which
        // ShowThresholdOptions then logs.
        return thresholdReady;
    }
    void ShowThresholdOptions(bool ready) override {
        log_.push_back(ready ? "options ready" : "options hidden");
    }
    void RefreshQuantificationPage() override { log_.push_back("amp refresh"); }
    void ResetChartAndLvw() override { log_.push_back("amp reset"); }
    // Data set 2 stands for the derivative curve and is displayable when a test asks for it; any
    // other kind is refused.
    bool IsMeltCurveDataSetDisplayable(std::int16_t kind) override { return kind == 2 && derivative; }
    void SelectMeltGraphTab(std::int16_t tab) override {
        log_.push_back("melt graph " + std::to_string(tab));
    }
    void PrepareEndPointPage(bool shown) override {
        log_.push_back(shown ? "endpoint wells shown" : "endpoint data");
    }

    // Tests change these fields before a switch to describe another kind of run; the defaults let
    // every tab open.
    std::int16_t use = 1;
    bool pcr = true, running = false, curveAvailable = true, loading = false, thresholdReady = true,
         derivative = false;
    std::int32_t meltSteps = 1;

private:
    std::vector<std::string>& log_;
};

// The standard-curve page's answer to a build.
class CurveBuild final : public StdCurvePage {
public:
    explicit CurveBuild(std::vector<std::string>& log) : log_(log) {}
    std::int32_t CreateStdCurve(bool messages) override {
        log_.push_back(messages ? "curve built, messages" : "curve built");
        // Zero counts as a built curve; a test sets another value to make the build fail.
        return status;
    }
    std::int32_t status = 0;

private:
    std::vector<std::string>& log_;
};

// The window with recording pages and Select Wells window.
struct Rig {
    Rig() {
        form.SetTabServices(tabData);
        form.SetStdCurvePage(curve);
        form.SetAmplificationPage(amp);
        form.SetMeltPage(melt);
        form.SetEndPointPage(endPoint);
        form.SetSelectWellsWindow(wells);
        form.Form_Load(&images);
        // The pages' check boxes ask for the Select Wells window as the user's clicks do.
        for (RecordingPage* page : {&amp, &melt, &endPoint}) {
            page->toggle_.SetImageList(&images);
            page->toggle_.Click.Connect([this, page] {
                form.SetSelectWellsState(page->toggle_.PictureChecked() ? kSelectWellsShow
                                                                        : kSelectWellsHide);
            });
        }
        // Drops what loading logged, so each test starts with an empty log.
        log.clear();
    }
    // Moves to a starting tab and forgets the steps this took, leaving just the steps of the
    // action under test.
    void SelectTabQuietly(int tab) {
        form.tabstripData.Select(tab);
        log.clear();
    }

    // Every button key, and the empty key of the pages' check boxes.
    static common::PictureKeyList AllKeys() {
        const std::vector<std::string> keys = common::PictureImageKeys();
        std::set<std::string> all(keys.begin(), keys.end());
        all.insert("");
        return common::PictureKeyList(all);
    }
    common::PictureKeyList images = AllKeys();
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    common::testing::Capture capture;
    std::vector<std::string> log;
    RecordingPage amp{"amp", log}, melt{"melt", log}, endPoint{"endpoint", log};
    RecordingSelectWells wells{log};
    TabData tabData{log};
    CurveBuild curve{log};
    // Stands last because it refers to the members above: it is built after them and destroyed
    // before them.
    frmData form{analyst};
};

class FrmDataTest : public ::testing::Test, public Rig {};

// Plays sequences of state codes and checks the calls made by the last one. As the cases show, 0
// asks for the window, 1 withdraws the wish, 2 makes the window available and 3 unavailable. The
// wish and the visible window are separate: after 2, 0, 3 the window is hidden while the wish is
// still true, so a further 2 shows it again.
TEST_F(FrmDataTest, SelectWellsStateSequences) {
    struct Case {
        const char* name;
        int tab;
        std::vector<std::int32_t> codes;
        std::vector<std::string> calls;  // of the last code
        bool shown;                      // wish after the sequence
        bool ampChecked;
        bool endPointChecked;
    };
    const Case cases[] = {
        {"wish while unavailable is only recorded", kTabViewSaveData, {0}, {}, true, false, false},
        {"available shows the wish", kTabViewSaveData, {0, 2}, {"wells show"}, true, false, false},
        {"available twice shows nothing more", kTabViewSaveData, {0, 2, 2}, {}, true, false, false},
        {"leaving hides but keeps the wish", kTabViewSaveData, {2, 0, 3}, {"wells hide"}, true, false, false},
        {"coming back shows it again", kTabViewSaveData, {2, 0, 3, 2}, {"wells show"}, true, false, false},
        {"a run start forgets the wish", kTabViewSaveData, {2, 0, 1, 3, 2}, {}, false, false, false},
        {"show on the amplification tab checks its box",
         kTabQuantification,
         {2, 0},
         {"wells show"},
         true,
         true,
         false},
        {"hide on the end-point tab unchecks its box",
         kTabEndPoint,
         {2, 0, 1},
         {"wells hide"},
         false,
         false,
         false},
        {"show on the end-point tab checks only its box",
         kTabEndPoint,
         {2, 0},
         {"wells show"},
         true,
         false,
         true},
        {"show while unavailable touches no box", kTabQuantification, {0}, {}, true, false, false},
        {"unknown codes change nothing", kTabQuantification, {2, 0, 4}, {}, true, true, false},
        {"minus one changes nothing", kTabQuantification, {2, 0, -1}, {}, true, true, false},
        {"standard-curve tab has no box", kTabStandardCurve, {2, 0}, {"wells show"}, true, false, false},
    };
    for (const Case& c : cases) {
        // A new Rig for each case, since wish, availability and check boxes would otherwise leak
        // into the next.
        Rig fresh;
        fresh.SelectTabQuietly(c.tab);
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            // Cleared just before the last code, so earlier codes prepare the state without
            // appearing in the comparison. For 0, 2, 2 this leaves nothing, because the window was
            // shown by the second code.
            if (i + 1 == c.codes.size()) fresh.log.clear();
            fresh.form.SetSelectWellsState(c.codes[i]);
        }
        // The case name is streamed into each check, as the failing line alone would not tell
        // which sequence broke.
        EXPECT_EQ(fresh.log, c.calls) << c.name;
        EXPECT_EQ(fresh.form.SelectWellsShow(), c.shown) << c.name;
        EXPECT_EQ(fresh.amp.toggle_.PictureChecked(), c.ampChecked) << c.name;
        EXPECT_EQ(fresh.endPoint.toggle_.PictureChecked(), c.endPointChecked) << c.name;
    }
}

TEST_F(FrmDataTest, TheCheckBoxCallingBackMeetsTheGuard) {
    SelectTabQuietly(kTabQuantification);
    // The window has to be available first, or checking the box would just record the wish and log
    // nothing.
    form.SetSelectWellsState(kSelectWellsAvailable);
    // The user checks the box: its click asks to show, the container writes the box
    // again (no change, no click) and the window is shown once.
    amp.toggle_.SetPictureChecked(true);
    EXPECT_EQ(log, std::vector<std::string>{"wells show"});
    // The user closes the Select Wells window: the box unchecks, its click comes back
    // into the guard and nothing runs twice.
    log.clear();
    // This request comes from outside the page, so here the container itself unchecks the box.
    form.SetSelectWellsState(kSelectWellsHide);
    EXPECT_FALSE(amp.toggle_.PictureChecked());
    EXPECT_EQ(log, std::vector<std::string>{"wells hide"});
    // The next call works again.
    log.clear();
    // A guard left raised by the previous call would make this request do nothing.
    form.SetSelectWellsState(kSelectWellsShow);
    EXPECT_EQ(log, std::vector<std::string>{"wells show"});
    EXPECT_TRUE(amp.toggle_.PictureChecked());
}

// The argument wins over the loaded name, and with neither the text is "Untitled". Just the part
// after the last separator is shown, for both slash styles: "C:\\Runs\\plate.odm" gives
// "plate.odm".
TEST_F(FrmDataTest, DataFileNameReachesEveryView) {
    struct Case {
        std::string argument;
        std::string loaded;
        std::string shown;
    };
    const Case cases[] = {
        {"", "", "Untitled"},
        {"C:\\Data\\Run 1.odm", "", "Run 1.odm"},
        {"/home/lab/data/Run 2.odm", "", "Run 2.odm"},
        {"", "C:\\Runs\\plate.odm", "plate.odm"},
        {"", "/srv/runs/plate 7.odm", "plate 7.odm"},
        {"Run 3.odm", "C:\\x.odm", "Run 3.odm"},
    };
    NoDataFileNameDisplay none;
    struct Box final : DataFileNameDisplay {
        void ShowDataFileName(const std::string& name) override { text = name; }
        std::string text;
    } settings;
    form.SetSettingsFileNameBox(settings);
    for (const Case& c : cases) {
        // Set anew for every case, so a name from the previous case cannot stand in for an empty
        // one.
        analyst.SetODMasterRecFileName(0, c.loaded);
        form.UpdateDataFileName(c.argument);
        // The list copies the texts, so it has to be built after UpdateDataFileName.
        for (const std::string& place : {form.txtVDOPDFileName, form.txtPCRStdCurveDataFile, settings.text,
                                         melt.fileName, amp.fileName, endPoint.fileName}) {
            EXPECT_EQ(place, c.shown) << c.argument << "|" << c.loaded;
        }
    }
    // A path that ends in a separator has no file part, and a name without one is returned whole.
    EXPECT_EQ(FileNamePart("C:\\Data\\"), "");
    EXPECT_EQ(FileNamePart("plain.odm"), "plain.odm");
}

TEST_F(FrmDataTest, PagesAreMovedOverTheTabAreaHiddenOrNot) {
    form.Form_Resize({120, 45, 14355, 10800}, {30, 390, 14115, 9045});
    // Pages are windows of their own, so the first rectangle's corner is added to the tab area's:
    // 120 + 30 = 150 and 45 + 390 = 435. The size is taken unchanged from the tab area.
    const PageRect expected{150, 435, 14115, 9045};
    EXPECT_EQ(amp.place, expected);
    EXPECT_EQ(melt.place, expected);
    EXPECT_EQ(endPoint.place, expected);
    // The standard-curve frame lies inside the form, so it keeps the tab area's own coordinates
    // without the offset.
    EXPECT_EQ(form.fraPCRStdCurve, (PageRect{30, 390, 14115, 9045}));
    // The data part gets what is left of the height: 9045 - 5025 - 45 = 3975.
    EXPECT_EQ(form.fraStdCurveDataHeight, 9045 - 5025 - 45);
}

// The page windows' calls of a log, without the switch's other steps.
std::vector<std::string> PageCalls(const std::vector<std::string>& log) {
    std::vector<std::string> pages;
    for (const std::string& line : log) {
        if (line.rfind("amp ", 0) == 0 || line.rfind("melt ", 0) == 0 || line.rfind("endpoint ", 0) == 0) {
            if (line.find("repaint") == std::string::npos && line != "amp prepared" &&
                line != "amp refresh" && line != "amp reset" && line.rfind("melt graph", 0) != 0 &&
                line.rfind("endpoint data", 0) != 0 && line.rfind("endpoint wells", 0) != 0)
                pages.push_back(line);
        }
    }
    return pages;
}

TEST_F(FrmDataTest, TabsShowTheirPageAndRememberTheTabLeft) {
    // GetSelectedTabIndex gives the tab that was left, not the one on screen, so it is 0 before
    // the first switch and kTabViewSaveData after leaving the first tab.
    EXPECT_EQ(form.GetSelectedTabIndex(), 0);
    form.tabstripData.Select(kTabEndPoint);
    EXPECT_EQ(PageCalls(log),
              (std::vector<std::string>{"amp hide", "melt hide", "endpoint show", "endpoint front"}));
    EXPECT_EQ(form.GetSelectedTabIndex(), kTabViewSaveData);
    log.clear();
    form.tabstripData.Select(kTabStandardCurve);
    // The standard curve is a frame of the form and not a window, so all page windows are hidden
    // and none is shown.
    EXPECT_EQ(PageCalls(log), (std::vector<std::string>{"melt hide", "amp hide", "endpoint hide"}));
    EXPECT_TRUE(form.fraPCRStdCurveVisible);
    EXPECT_EQ(form.GetSelectedTabIndex(), kTabEndPoint);
    log.clear();
    form.Form_Activate();
    EXPECT_TRUE(log.empty());  // a frame page raises no window
    form.tabstripData.Select(kTabMeltCurve);
    log.clear();
    // Raised by hand to show that activating the window also resets the axis zoom.
    form.bStandardCurveAxisZoomFlag = true;
    form.Form_Activate();
    // Activation brings the current page window forward again and does nothing else to the pages.
    EXPECT_EQ(log, std::vector<std::string>{"melt front"});
    EXPECT_FALSE(form.bStandardCurveAxisZoomFlag);
}

TEST_F(FrmDataTest, LoadSetsUpTheButtonsAndTabs) {
    ASSERT_EQ(form.tabstripData.Count(), 5);
    // Tabs count from 1, so At(3) is the standard curve, whose caption is marked N/A right after
    // loading.
    EXPECT_EQ(form.tabstripData.At(3)->caption, "PCR Standard Curve N/A");
    // Disabled at the start, as there is no edit to restore yet.
    EXPECT_FALSE(form.m_picRestoreOriginalDefinition.PictureEnabled());
    EXPECT_TRUE(form.m_picSaveODMFile.PictureEnabled());
    EXPECT_FALSE(form.m_picEditUnits.PictureChecked());
    EXPECT_EQ(form.m_TBEditedFluorName.TextType, common::kTextPlain);
    EXPECT_EQ(form.m_TBEditedFluorName.FormatMask, "Trim");
}

// A series number is the 1-based position of a well in the list. In {40, 7, 95, 7} well 95 is
// series 3, and a well that is missing gives 0.
TEST_F(FrmDataTest, WellIndexListMapsSeriesAndPlateWells) {
    form.LoadWellIndexList({40, 7, 95, 7});
    std::vector<std::int16_t> copy;
    form.GetWellIndexList(copy);
    EXPECT_EQ(copy, (std::vector<std::int16_t>{40, 7, 95, 7}));
    EXPECT_EQ(form.MapPlateIndexToSeriesNumber(7), 2);  // the first match
    EXPECT_EQ(form.MapPlateIndexToSeriesNumber(95), 3);
    EXPECT_EQ(form.MapPlateIndexToSeriesNumber(8), 0);
    form.SetVisibleSeriesList({3, 1});
    std::vector<std::int16_t> visible;
    form.BuildVisiblePlateIndexList(visible);
    // The result follows the order of the visible series and not that of the wells: series 3 and 1
    // give 95 and then 40.
    EXPECT_EQ(visible, (std::vector<std::int16_t>{95, 40}));
    // A series number beyond the list is a reported subscript fault.
    form.SetVisibleSeriesList({5});
    form.BuildVisiblePlateIndexList(visible);
    EXPECT_EQ(capture.boxes().size(), 1u);
    ASSERT_FALSE(capture.sink.lines.empty());
    EXPECT_EQ(capture.sink.lines[0], "BuildVisiblePlateIndexList: System Error = 9");
}

bool Contains(const std::vector<std::string>& log, const std::string& line) {
    // Compares whole lines and ignores their position, so it proves that a step happened but not
    // when.
    return std::find(log.begin(), log.end(), line) != log.end();
}

// Each case goes from one tab to another under a changed condition and states where the switch
// ends. A refused switch selects the former tab again, which runs a second switch inside the
// first. The log therefore holds the steps of both, and the cases look for single lines instead of
// comparing the whole log.
TEST(FrmDataTabSwitch, RefusalsMessagesAndPreparedPages) {
    // The text begins with a space, which belongs to the message; the comparison below is exact.
    const std::string baseline = " Perform PCR Baseline Subtraction before making this selection.";
    struct Case {
        const char* name;
        int from;
        int to;
        std::function<void(Rig&)> setUp;
        int selected;                        // after the switch
        std::string box;                     // "" when none
        std::vector<std::string> logged;     // among the steps
        std::vector<std::string> notLogged;  // not among them
    };
    const std::vector<Case> cases = {
        {"curve during a run",
         1,
         3,
         [](Rig& r) { r.tabData.running = true; },
         1,
         "",
         {},
         {"curve built, messages"}},
        {"curve for pure dye data",
         1,
         3,
         [](Rig& r) { r.tabData.use = 5; },
         1,
         "",
         {},
         {"curve built, messages"}},
        {"curve without PCR data", 1, 3, [](Rig& r) { r.tabData.pcr = false; }, 1, "", {}, {}},
        {"curve not available", 2, 3, [](Rig& r) { r.tabData.curveAvailable = false; }, 2, baseline, {}, {}},
        {"curve that cannot be built",
         1,
         3,
         [](Rig& r) { r.curve.status = 1223; },
         1,
         "",
         {"curve built, messages"},
         {}},
        {"curve for another use stays without a page",
         1,
         3,
         [](Rig& r) { r.tabData.use = 2; },
         3,
         "",
         {},
         {"curve built, messages"}},
        {"quantification without PCR readings",
         1,
         2,
         [](Rig& r) { r.tabData.pcr = false; },
         1,
         "",
         {},
         {"amp show"}},
        {"quantification without a ready threshold",
         1,
         2,
         [](Rig& r) { r.tabData.thresholdReady = false; },
         2,
         "",
         {"amp prepared", "amp show", "options hidden", "amp front", "amp refresh", "progress front"},
         {}},
        {"melt without a closed step",
         1,
         4,
         [](Rig& r) { r.tabData.meltSteps = 0; },
         1,
         "",
         {"amp reset", "amp front", "amp refresh"},
         {"melt show"}},
        {"melt with its derivative shown",
         1,
         4,
         [](Rig& r) { r.tabData.derivative = true; },
         4,
         "",
         {"melt graph 2", "melt show", "melt front"},
         {}},
        {"melt with the fluorescence only", 1, 4, [](Rig&) {}, 4, "", {"melt graph 1"}, {}},
        {"end point marked N/A",
         1,
         5,
         [](Rig& r) { r.form.tabstripData.SetCaption(kTabEndPoint, "End Point Analysis N/A"); },
         1,
         "",
         {},
         {"endpoint show"}},
        {"end point gets the wish",
         1,
         5,
         [](Rig& r) { r.form.SetSelectWellsState(kSelectWellsShow); },
         5,
         "",
         {"endpoint wells shown", "endpoint show"},
         {}},
        {"view/save for pure dye", 2, 1, [](Rig& r) { r.tabData.use = 5; }, 1, "", {}, {"view/save filled"}},
        {"view/save for a regular run", 2, 1, [](Rig&) {}, 1, "", {"view/save filled"}, {}},
        {"loading keeps the busy pointer",
         1,
         2,
         [](Rig& r) { r.tabData.loading = true; },
         2,
         "",
         {"progress closed"},
         {"pointer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // The starting tab is reached with the default data, and the condition is applied
        // afterwards, so it affects just the switch under test.
        rig.SelectTabQuietly(c.from);
        c.setUp(rig);
        // setUp may log steps itself, as the case that asks for the Select Wells window can, so
        // the log is emptied once more.
        rig.log.clear();
        rig.form.tabstripData.Select(c.to);
        EXPECT_EQ(rig.form.tabstripData.SelectedIndex(), c.selected);
        if (c.box.empty()) {
            EXPECT_TRUE(rig.capture.boxes().empty());
        } else {
            ASSERT_EQ(rig.capture.boxes().size(), 1u);
            EXPECT_EQ(rig.capture.boxes()[0].text, c.box);
        }
        for (const std::string& line : c.logged) EXPECT_TRUE(Contains(rig.log, line)) << line;
        for (const std::string& line : c.notLogged) EXPECT_FALSE(Contains(rig.log, line)) << line;
        // Every switch begins by minimising the settings window and ends, after any
        // nested switch, with the progress window, both charts and the pointer.
        ASSERT_FALSE(rig.log.empty());
        // Holds for refused switches too, so the refusal is decided after this first step.
        EXPECT_EQ(rig.log.front(), "settings minimised");
        std::vector<std::string> end = {"progress closed", "amp repaint on", "melt repaint on"};
        // While a file is loading the pointer stays busy, so the closing sequence is one step
        // shorter.
        if (!rig.tabData.loading) end.push_back("pointer");
        // Guards the subtraction below, which would step before the start of a log that is too
        // short.
        ASSERT_GE(rig.log.size(), end.size());
        EXPECT_EQ(
            std::vector<std::string>(rig.log.end() - static_cast<std::ptrdiff_t>(end.size()), rig.log.end()),
            end);
        // A refusal left the chosen tab for the one it came from.
        if (c.selected != c.to) {
            // Going from 1 to 3 and being sent back to 1 leaves 3 as the tab last left, which
            // shows that the return was a real switch and not a silent reset.
            EXPECT_EQ(rig.form.GetSelectedTabIndex(), c.to);
        }
    }
}

TEST_F(FrmDataTest, PureDyeDataDisableTheCalculatedViewsAndTheCurveShowsItsFrameOnly) {
    // The view/save tab is the first one, so another tab is chosen beforehand to make selecting it
    // a real switch.
    SelectTabQuietly(kTabQuantification);
    tabData.use = 5;
    form.tabstripData.Select(kTabViewSaveData);
    // Both calculated views are turned off for use 5, while the standard quantities, the view that
    // refuseView falls back to, stay available.
    EXPECT_FALSE(form.optVDConcentration.enabled);
    EXPECT_FALSE(form.optVDTCycle.enabled);
    EXPECT_TRUE(form.optVDStandardQuantities.enabled);
    EXPECT_TRUE(form.fraDDViewDataVisible);

    tabData.use = 2;
    log.clear();
    form.tabstripData.Select(kTabStandardCurve);
    // For use 2 the curve tab can be selected, yet neither the curve frame nor the view/save frame
    // is visible.
    EXPECT_FALSE(form.fraPCRStdCurveVisible);
    EXPECT_FALSE(form.fraDDViewDataVisible);
    EXPECT_TRUE(PageCalls(log).empty());  // a page window on screen stays there
}

}  // namespace
}  // namespace dataanalysis
