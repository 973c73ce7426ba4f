/*
 * Drives report requests through the set-up code with no real windows: a fake supplies the state
 * and data a report asks for, and a recording host takes the place of the modal viewer. A request
 * picks its folder, caption, sorting and builders from the kind and the state of the sources,
 * collects the data, fills the template and hands the viewer to the host. The tests check both
 * ends of that path, then the templates on disk, the proposed print name and the handling of
 * errors. Tests that open a viewer first point the program folder at a temporary one and fill it,
 * since templates are read from there.
 */
#include "reports/frmReport.h"

#include "common/failure.h"
#include "diagnostics_capture.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "report_fixture.h"
#include "reports/rich_doc.h"
#include "reports/rtf.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace reports;
using common::ReportDataCollection;
using common::ReportValue;
using B = ReportBuilder;
using reports::testing::ScopedHome;

namespace {

// The plain fields are inputs a test sets before the call; sheetShown, pointers and built are
// records it reads afterwards. The defaults describe an analysed run with readings, so a
// quantification report lands in the "Baseline Subtracted" folder unless a test changes them.
struct FakeSources : ReportSources {
    bool IsThresholdReady() override { return thresholdReady; }
    bool HasPCRReadings() override { return pcrReadings; }
    std::int16_t SelectedView() override { return view; }
    std::string MeltView() override { return meltView; }
    std::int32_t DataGridWidth() override { return gridWidth; }
    void ShowDataSheetAgain() override { ++sheetShown; }
    void SetMousePointer(std::int16_t pointer) override { pointers.push_back(pointer); }
    void Collect(ReportBuilder builder, ReportDataCollection& data) override {
        // Recorded before the early return, so built also lists builders that add no data here. An
        // empty list therefore proves that no collecting was started.
        built.push_back(builder);
        if (builder != B::RunHeader) return;
        data.AddData("ThisUser", ReportValue::Text("Ann"));
        // The print name is built from this item: "quant.odm" becomes the leading "quant" in
        // "quant PCR Quantification Report".
        data.AddData("OPDFileName", ReportValue::Text("quant.odm"));
    }
    bool thresholdReady = true;
    bool pcrReadings = true;
    std::int16_t view = 1;
    std::string meltView = "Melt Curve";
    std::int32_t gridWidth = 0;
    int sheetShown = 0;
    std::vector<std::int16_t> pointers;
    std::vector<ReportBuilder> built;
};

// Returns from ShowModal at once, so a test never waits for a user. The values are copied during
// the call because the viewer is only lent by reference. A second viewer overwrites the copies,
// while shown keeps counting.
struct RecordingHost : ReportViewerHost {
    void ShowModal(frmReport& viewer) override {
        ++shown;
        caption = viewer.Report.Caption();
        path = viewer.Report.TemplatePath();
        selected = viewer.Report.SelectedTemplate();
        text = viewer.Report.rtbReport.Text();
        sorting = viewer.Report.EnableSortData();
        orientation = viewer.Report.Orientation();
        leftMargin = viewer.Report.LeftMargin();
        font = viewer.Report.Font().name;
        printName = viewer.Report.PrintName();
    }
    std::string NavigationFontName() override { return "Verdana"; }
    int shown = 0;
    std::string caption, path, selected, text, font, printName;
    bool sorting = false;
    std::int32_t orientation = 0, leftMargin = 0;
};

}  // namespace

TEST(ReportKinds, EachKindHasItsFolderCaptionSortingAndBuilders) {
    // The builders are compared as vectors, so their order counts as well as their presence. The
    // melt curve rows spell out their whole list because MeltCurve stands between RunHeader and
    // the other three, where with() can only append.
    const std::vector<B> common = {B::RunHeader, B::PCRAnalysisParams, B::ExcludedWells, B::ModifiedWells};
    auto with = [&](std::vector<B> more) {
        std::vector<B> all = common;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // One row is a kind plus the source state that picks its variant. Kind 1 with ready set gives
    // the baseline folder, sorting and three extra builders; without it, the background folder, no
    // sorting and the chart alone. For kind 4 missing readings outweigh ready: true with pcr false
    // still gives "Melt Data Only". Kind 5 is split by view, 4 against 6.
    struct Case {
        std::int32_t kind;
        bool ready, pcr;
        std::int16_t view;
        std::string caption, folder;
        bool sorting;
        std::vector<B> builders;
    } cases[] = {
        {0,
         true,
         true,
         1,
         "PCR Allelic Discrimination",
         "PCR Allelic Discrimination",
         true,
         {B::RunHeader, B::AD, B::ADChart}},
        {1, true, true, 1, "PCR Quantification", "PCR Quantification/Baseline Subtracted", true,
         with({B::AmpCycleChart, B::BaselineThreshold, B::ThresholdCycle})},
        {1, false, true, 1, "PCR Quantification", "PCR Quantification/Background Subtracted", false,
         with({B::AmpCycleChart})},
        {2, false, true, 1, "PCR Standard Curve", "PCR Standard Curve", true,
         with({B::BaselineThreshold, B::AmpCycleChart, B::StdCurve})},
        {4,
         true,
         true,
         1,
         "Melt Curve",
         "Melting Curve/Baseline Subtracted",
         true,
         {B::RunHeader, B::MeltCurve, B::PCRAnalysisParams, B::ExcludedWells, B::ModifiedWells,
          B::AmpCycleChart, B::BaselineThreshold, B::ThresholdCycle}},
        {4,
         false,
         true,
         1,
         "Melt Curve",
         "Melting Curve/Background Subtracted",
         false,
         {B::RunHeader, B::MeltCurve, B::PCRAnalysisParams, B::ExcludedWells, B::ModifiedWells,
          B::AmpCycleChart}},
        {4,
         true,
         false,
         1,
         "Melt Curve",
         "Melting Curve/Melt Data Only",
         false,
         {B::RunHeader, B::MeltCurve, B::PCRAnalysisParams, B::ExcludedWells, B::ModifiedWells}},
        {5, true, true, 4, "Summarized Results", "View Data/Analyzed", false,
         with({B::ViewData, B::BaselineThreshold})},
        {5, true, true, 6, "Summarized Results", "View Data/Not Analyzed", false, with({B::ViewData})},
        {7, true, true, 1, "End Point Analysis", "End Point Analysis", true, with({B::EndPointAnalysis})},
    };
    for (const auto& c : cases) {
        FakeSources sources;
        sources.thresholdReady = c.ready;
        sources.pcrReadings = c.pcr;
        sources.view = c.view;
        auto setup = modReport::SetupOfKind(c.kind, sources);
        // Must be an ASSERT: the checks below dereference setup, which is empty for a kind that is
        // not defined.
        ASSERT_TRUE(setup) << c.kind;
        EXPECT_EQ(setup->caption, c.caption);
        EXPECT_EQ(setup->folder, c.folder);
        EXPECT_EQ(setup->sorting, c.sorting) << c.folder;
        EXPECT_EQ(setup->builders, c.builders) << c.folder;
    }
}

TEST(ReportKinds, UndefinedKindsShowNoViewer) {
    // These values fill the gaps between the kinds of the table above (0, 1, 2, 4, 5, 7) and lie
    // just outside both its ends.
    for (std::int32_t kind : {3, 6, 8, -1}) {
        platform::ScopedRecordingUi ui;
        FakeSources sources;
        RecordingHost host;
        modReport::ShowReportViewer(kind, sources, host);
        EXPECT_EQ(host.shown, 0);
        ASSERT_EQ(ui.ui.boxes.size(), 1u);
        EXPECT_EQ(ui.ui.boxes[0].text, "Unrecognized report type: " + std::to_string(kind));
        EXPECT_EQ(ui.ui.boxes[0].style, 48);
        // The kind is turned down before any builder runs, yet the pointer is still changed and
        // set back, as the next check shows.
        EXPECT_TRUE(sources.built.empty());
        EXPECT_EQ(sources.pointers, (std::vector<std::int16_t>{11, 0}));
    }
}

TEST(ReportTemplates, EveryFolderShipsABlankTemplate) {
    // The same ten folders that the kind table expects. A new variant needs its row there, its
    // folder here and a shipped template.
    const std::set<std::string> folders = {"PCR Allelic Discrimination",
                                           "PCR Quantification/Baseline Subtracted",
                                           "PCR Quantification/Background Subtracted",
                                           "PCR Standard Curve",
                                           "Melting Curve/Baseline Subtracted",
                                           "Melting Curve/Background Subtracted",
                                           "Melting Curve/Melt Data Only",
                                           "View Data/Analyzed",
                                           "View Data/Not Analyzed",
                                           "End Point Analysis"};
    std::set<std::string> found;
    for (const auto& f : platform::paths::DefaultFiles()) {
        const std::string prefix = "Report Templates/";
        // rfind with start 0 can match only at the very beginning, so this skips default files
        // that are not report templates.
        if (f.relativePath.rfind(prefix, 0) != 0) continue;
        std::string rest = f.relativePath.substr(prefix.size());
        // "/Blank.rtf" is 10 characters long. The strict comparison keeps size() - 10 from
        // wrapping round and leaves at least one character of folder name. "End Point
        // Analysis/Blank.rtf" has 28, so the first 18 are kept as the folder.
        ASSERT_GT(rest.size(), 10u);
        ASSERT_EQ(rest.substr(rest.size() - 10), "/Blank.rtf") << rest;
        found.insert(rest.substr(0, rest.size() - 10));
        RichDoc doc;
        ASSERT_EQ(ReadRtf(f.content, doc), 0) << rest;
        RichTextBox box;
        box.SetDocument(doc);
        // The label is what the run header's user name is put behind; the viewer test below looks
        // for it followed by a tab and "Ann".
        EXPECT_NE(box.Text().find("Printed by:"), std::string::npos) << rest;
    }
    // Comparing whole sets fails both for a folder without a template and for a template in a
    // folder that no kind is expected to use.
    EXPECT_EQ(found, folders);
}

TEST(ReportViewer, AReportOfAKindOpensOnItsBlankTemplate) {
    platform::ScopedRecordingUi ui;
    platform::testing::TempFolder dir;
    // Has to come before EnsureProgramFolder, so that the templates are written under the
    // temporary folder. Declared after dir, it is also destroyed first, while the folder still
    // exists.
    ScopedHome home(dir.path());
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    FakeSources sources;
    RecordingHost host;
    modReport::ShowReportViewer(kPCRQuantification, sources, host);
    EXPECT_EQ(host.shown, 1);
    EXPECT_EQ(host.caption, "PCR Quantification");
    EXPECT_EQ(host.path,
              platform::paths::ReportTemplatesFolder() + "/PCR Quantification/Baseline Subtracted");
    EXPECT_EQ(host.selected, "Blank");
    EXPECT_TRUE(host.sorting);
    EXPECT_EQ(host.leftMargin, 720);
    // "Ann" comes only from the fake's RunHeader data, so finding it shows that collected data
    // reached the template text and not just the collection.
    EXPECT_NE(host.text.find("Printed by:\tAnn"), std::string::npos) << host.text;
    EXPECT_EQ(host.font, "Verdana");
    // Printed to a file, it is proposed by its data file and kind.
    EXPECT_EQ(host.printName, "quant PCR Quantification Report");
    EXPECT_EQ(sources.pointers, (std::vector<std::int16_t>{11, 0}));
}

// Printed to a file, a report is proposed under the name of its data file, its kind
// and what sets it apart from the same kind in another analysis mode or view.
TEST(ReportViewer, EachModeAndViewOfAKindIsProposedUnderANameOfItsOwn) {
    struct Case {
        std::int32_t type;
        const char* mode;      // the analysis mode the report data names
        const char* viewData;  // the View/Save Data view it names
        const char* meltView;  // the melt window's view
        const char* expected;
    } cases[] = {
        {kPCRQuantification, "Baseline Subtracted Curve Fit", "", "Melt Curve",
         "quant Baseline Subtracted Curve Fit PCR Quantification Report"},
        {kPCRQuantification, "Background Subtracted", "", "Melt Curve",
         "quant Background Subtracted PCR Quantification Report"},
        {kMeltCurve, "Background Subtracted", "", "Melt Curve",
         "quant Background Subtracted Melt Curve Report"},
        {kMeltCurve, "Background Subtracted", "", "Melt Peak",
         "quant Background Subtracted Melt Peak Report"},
        {kMeltCurve, "Baseline Subtracted", "", "Melt Peak", "quant Baseline Subtracted Melt Peak Report"},
        {kSummarizedResults, "Baseline Subtracted", "threshold crossing cycle", "Melt Curve",
         "quant Baseline Subtracted threshold crossing cycle Summarized Results Report"},
        {kSummarizedResults, "Baseline Subtracted Curve Fit", "threshold crossing cycle", "Melt Curve",
         "quant Baseline Subtracted Curve Fit threshold crossing cycle Summarized Results Report"},
        {kSummarizedResults, "Baseline Subtracted", "sample types", "Melt Curve",
         "quant Baseline Subtracted sample types Summarized Results Report"},
        {kPCRStandardCurve, "Baseline Subtracted", "", "Melt Peak",
         "quant Baseline Subtracted PCR Standard Curve Report"},
        {kPCRStandardCurve, "Baseline Subtracted Curve Fit", "", "Melt Peak",
         "quant Baseline Subtracted Curve Fit PCR Standard Curve Report"},
        {kEndPointAnalysis, "Raw", "", "Melt Peak", "quant End Point Analysis Report"},
        // Data that name no mode leave no blank in the name.
        {kMeltCurve, "", "", "", "quant Melt Curve Report"},
    };
    // Gathers the names over all rows: insert reports false in second when an earlier row already
    // produced the same name, which would let one printout be proposed over another.
    std::set<std::string> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        FakeSources sources;
        // Melt curve names take their wording from this view, "Melt Peak" in place of "Melt
        // Curve", and fall back to the caption when it is empty. The standard curve rows set "Melt
        // Peak" too, to show that other kinds ignore it.
        sources.meltView = c.meltView;
        ReportDataCollection data;
        // A full path this time: folder and extension must both go, leaving "quant".
        data.AddData("OPDFileName", ReportValue::Text("C:/Data/quant.odm"));
        // Tests the first character, so an empty string leaves the item out of the data altogether
        // instead of adding an empty value.
        if (*c.mode) data.AddData("BaselineType", ReportValue::Text(c.mode));
        if (*c.viewData) data.AddData("VDView", ReportValue::Text(c.viewData));
        const auto kind = modReport::SetupOfKind(c.type, sources);
        ASSERT_TRUE(kind);
        const std::string name = modReport::ReportPrintoutName(c.type, *kind, data, sources);
        EXPECT_EQ(name, c.expected);
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
}

// A builder that fails ends the report: no viewer, the failure goes to the window
// that asked, and the pointer and the hidden View/Save Data sheet come back.
TEST(ReportViewer, AFailingBuilderStillRestoresThePointerAndTheSheet) {
    platform::ScopedRecordingUi ui;
    platform::testing::TempFolder dir;
    ScopedHome home(dir.path());
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    // The base class runs first, so the failing builder is still recorded. ViewData follows the
    // four common builders in this kind's list, so the failure strikes with part of the data
    // already collected.
    struct FailingSources : FakeSources {
        void Collect(ReportBuilder builder, ReportDataCollection& data) override {
            FakeSources::Collect(builder, data);
            if (builder == B::ViewData) common::RaiseRunTime(9, "CollectViewDataReportData");
        }
    } sources;
    RecordingHost host;
    // The failure has to travel out to the caller; the clean-up checked below happens on its way.
    EXPECT_THROW(modReport::ShowReportViewer(kSummarizedResults, sources, host), common::Failure);
    EXPECT_EQ(host.shown, 0);
    EXPECT_EQ(sources.sheetShown, 1);
    EXPECT_EQ(sources.pointers, (std::vector<std::int16_t>{11, 0}));
}

// A template that cannot be read raises the control's error while the report is
// set up: "Yes" to "Cancel Report Dialog?" ends the set-up and keeps the viewer
// from opening; "No" each time goes on and opens it.
TEST(ReportViewer, CancellingAfterAnErrorDuringTheSetUpShowsNoViewer) {
    // Each pass gets its own temporary folder and message record, so the answers and boxes of the
    // first cannot leak into the second.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        platform::ScopedRecordingUi ui;
        platform::testing::TempFolder dir;
        ScopedHome home(dir.path());
        ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
        const std::string blank =
            platform::paths::ReportTemplatesFolder() + "/PCR Quantification/Baseline Subtracted/Blank.rtf";
        // Written after EnsureProgramFolder so that the folder exists and the damaged text
        // replaces the default template. The path is the one the fake's default state selects.
        ASSERT_EQ(platform::files::WriteFileAtomic(blank, std::string("not rich text")), 0);
        // The control's own message of the error comes first, then the question.
        for (int i = 0; i < 8; ++i)
            ui.ui.boxAnswers.push_back(i % 2 == 0 ? platform::mb::IdOK
                                                  : (cancel ? platform::mb::IdYes : platform::mb::IdNo));
        FakeSources sources;
        RecordingHost host;
        modReport::ShowReportViewer(kPCRQuantification, sources, host);
        // The queue alternates OK with Yes or No, so box 0 is the control's message and box 1 the
        // question. Eight answers cover four such pairs.
        ASSERT_GE(ui.ui.boxes.size(), 2u);
        EXPECT_EQ(ui.ui.boxes[1].text, "Cancel Report Dialog?");
        if (cancel) {
            // With Yes the first error is the last one shown. With No the count is left open, as
            // going on may raise the error again.
            EXPECT_EQ(ui.ui.boxes.size(), 2u);
        }
        EXPECT_EQ(host.shown, cancel ? 0 : 1);
        EXPECT_EQ(sources.pointers, (std::vector<std::int16_t>{11, 0}));
    }
}

TEST(ReportViewer, SummarizedResultsTurnLandscapeForAWideGrid) {
    platform::ScopedRecordingUi ui;
    platform::testing::TempFolder dir;
    ScopedHome home(dir.path());
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    FakeSources sources;
    // Only one width on either side is tried, 20000 for orientation 2 and 100 for orientation 1;
    // the width at which the page turns is not fixed by this test.
    sources.gridWidth = 20000;
    RecordingHost host;
    modReport::ShowReportViewer(kSummarizedResults, sources, host);
    EXPECT_EQ(host.orientation, 2);
    EXPECT_EQ(host.leftMargin, 360);
    EXPECT_FALSE(host.sorting);
    // Checked before the second report because the same sources are used again and the counter is
    // not reset.
    EXPECT_EQ(sources.sheetShown, 1);
    sources.gridWidth = 100;
    modReport::ShowReportViewer(kSummarizedResults, sources, host);
    EXPECT_EQ(host.orientation, 1);
}

TEST(ReportViewer, ExceptionsAreLoggedAndAskWhetherToClose) {
    // The base is -2147221504. Base + 1 is logged as object error 1, with the base taken off, but
    // base + 65535 is already outside the object range and keeps its full number, -2147155969. The
    // answers cover the three outcomes: Yes asks to unload, No carries on, and Cancel, which the
    // question does not expect, brings up a second box without unloading.
    struct Case {
        std::int32_t number;
        int answer;
        std::string line;
        bool unload;
        bool unexpected;
    } cases[] = {
        {ReportDialog::kObjectErrorBase + 1, platform::mb::IdYes,
         "Report Viewer Error = (Object Error) 1 in S", true, false},
        {ReportDialog::kObjectErrorBase + 65535, platform::mb::IdNo,
         "Report Viewer Error = (VB Error) -2147155969 in S", false, false},
        {5, platform::mb::IdCancel, "Report Viewer Error = (VB Error) 5 in S", false, true},
    };
    for (const auto& c : cases) {
        platform::ScopedRecordingUi ui;
        common::testing::DiagnosticsCapture log;
        ui.ui.boxAnswers.push_back(c.answer);
        frmReport viewer;
        // Called directly, as the report would raise it, so no template or program folder is
        // needed. The log gets two lines: the number with its source, then the description.
        viewer.Report_Exception(c.number, "S", "what happened");
        EXPECT_EQ(log.lines, (std::vector<std::string>{c.line, "what happened"}));
        EXPECT_EQ(ui.ui.boxes[0].text, "Cancel Report Dialog?");
        EXPECT_EQ(ui.ui.boxes[0].style, 52);
        EXPECT_EQ(ui.ui.boxes[0].title, "Report Dialog Error");
        EXPECT_EQ(viewer.UnloadRequested(), c.unload);
        EXPECT_EQ(ui.ui.boxes.size(), c.unexpected ? 2u : 1u);
    }
}
