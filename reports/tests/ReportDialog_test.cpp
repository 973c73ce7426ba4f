/*
 * Drives the report control through its public calls and checks what a user or host would see:
 * report text, lists, layout, print calls, message boxes and events. Control wraps one dialog and
 * records its events, while a fake printer and scripted dialogs take the place of the real ones.
 * Templates are written to a temporary folder, merged with a small table of wells and compared as
 * plain text. Tests that provoke errors install a recording UI first, so that message boxes are
 * collected and can be examined.
 */
#include "reports/ReportDialog.h"

#include "common/failure.h"
#include "platform/ui_service.h"
#include "reports/rtf.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace reports;
using common::ReportDataCollection;
using common::ReportValue;

namespace {

struct Raised {
    std::int32_t number;
    std::string source;
    std::string description;
};

// A control as the viewer makes one: initial properties, events recorded.
struct Control {
    explicit Control(ReportPrinter* printer = nullptr, ReportPrintDialogs* dialogs = nullptr)
        : dialog(printer, dialogs) {
        // Handlers are connected before the properties are set up, so errors raised during set-up
        // are recorded as well. They capture this, so a Control must not be copied or moved.
        dialog.Exception.Connect([this](std::int32_t n, const std::string& s, const std::string& d) {
            raised.push_back({n, s, d});
        });
        dialog.SelectedColumnChanged.Connect(
            [this](const std::string& text, std::int32_t column) { columns.emplace_back(text, column); });
        dialog.UserControl_InitProperties();
    }
    ReportDialog dialog;
    std::vector<Raised> raised;
    std::vector<std::pair<std::string, std::int32_t>> columns;
};

// Saves through the library's own writer, so the template is real rich text. A failed ASSERT
// leaves only this helper; the calling test goes on with the failure recorded.
void writeTemplate(const std::string& path, const std::string& text) {
    ASSERT_EQ(SaveRtfFile(path, RichDoc::FromText(text)), 0);
}

// One scalar, one table and the names of the table's sortable columns. The table is indexed by
// column, then row. A01 and A02 share 24.5 so that sorting tests can see whether equal rows keep
// their order.
std::shared_ptr<ReportDataCollection> wellData() {
    auto data = std::make_shared<ReportDataCollection>();
    data->AddData("Operator", ReportValue::Text("Ann"));
    // The dimensions are upper bounds: columns 0 to 1 and rows 0 to 3.
    ReportValue table = ReportValue::Array({1, 3});
    const char* wells[] = {"A01", "B01", "A02", "B02"};
    const double cts[] = {24.5, 22.0, 24.5, 30.25};
    for (int r = 0; r < 4; ++r) {
        table.At(0, r) = ReportValue::Text(wells[r]);
        table.At(1, r) = ReportValue::Double(cts[r]);
    }
    data->AddData("Data", table);
    data->AddData("SortBy", ReportValue::TextArray({"Well", "Ct"}));
    return data;
}

// Counts calls and splits the text by character count instead of by layout. The page is 12240 by
// 15840 twips, swapped when the orientation is 2.
class PageCountingPrinter : public ReportPrinter {
public:
    int PrinterCount() const override { return 1; }
    std::string DeviceName() const override { return "Test Printer"; }
    void SetOrientation(std::int32_t o) override { orientation = o; }
    void EndDoc() override { ++endDocs; }
    std::int32_t OffsetX() const override { return offsetX; }
    std::int32_t OffsetY() const override { return offsetY; }
    std::int32_t PageWidth() const override { return orientation == 2 ? 15840 : 12240; }
    std::int32_t PageHeight() const override { return orientation == 2 ? 12240 : 15840; }
    void StartDoc() override { ++startDocs; }
    void NewPage() override { ++newPages; }
    // Ten characters a page.
    std::int32_t FormatRange(const RichDoc& doc, std::int32_t from, const TwipsRect& draw) override {
        lastDraw = draw;
        // Returns where the next page starts, never past the end: 25 characters give 10, 20, 25.
        // With perPage at 0 it returns its own start, which means nothing was placed.
        return std::min<std::int32_t>(from + perPage, static_cast<std::int32_t>(doc.Size()));
    }
    std::int32_t orientation = 1;
    // The unprintable border, as the page set-up leaves it.
    std::int32_t offsetX = 360, offsetY = 300;
    int endDocs = 0, startDocs = 0, newPages = 0;
    std::int32_t perPage = 10;
    TwipsRect lastDraw;
};

// Answers both dialogs with the same scripted orientation and keeps what it was shown with. An
// empty answer means the user cancelled.
struct ScriptedDialogs : ReportPrintDialogs {
    std::optional<std::int32_t> ShowPrintSetup(std::int32_t orientation) override {
        shownWith = orientation;
        return answer;
    }
    std::optional<std::int32_t> ShowPrint(const std::string& fileName, std::int32_t orientation) override {
        proposed = fileName;
        shownWith = orientation;
        return answer;
    }
    std::string proposed;
    std::optional<std::int32_t> answer;
    std::int32_t shownWith = 0;
};

}  // namespace

// Each refused value must leave the property as it was, raise error 380 exactly once and name the
// member at fault in the source. A new control for each case keeps the events apart.
TEST(ReportDialog, RefusedPropertyValuesKeepTheOldValue) {
    platform::ScopedRecordingUi ui;
    struct Case {
        std::function<void(ReportDialog&)> set;
        std::function<std::int32_t(const ReportDialog&)> get;
        std::int32_t before;
        std::string member;
    } cases[] = {
        {[](ReportDialog& d) { d.SetOrientation(0); }, [](const ReportDialog& d) { return d.Orientation(); },
         1, "(Let Orientation)"},
        {[](ReportDialog& d) { d.SetOrientation(3); }, [](const ReportDialog& d) { return d.Orientation(); },
         1, "(Let Orientation)"},
        {[](ReportDialog& d) { d.SetMousePointer(16); },
         [](const ReportDialog& d) { return d.MousePointer(); }, 0, "(Let MousePointer)"},
        {[](ReportDialog& d) { d.SetMousePointer(-1); },
         [](const ReportDialog& d) { return d.MousePointer(); }, 0, "(Let MousePointer)"},
        {[](ReportDialog& d) { d.SetBackStyle(2); }, [](const ReportDialog& d) { return d.BackStyle(); }, 1,
         "(Let BackStyle)"},
        {[](ReportDialog& d) { d.SetBorderStyle(-1); }, [](const ReportDialog& d) { return d.BorderStyle(); },
         0, "(Let BorderStyle)"},
    };
    for (const auto& c : cases) {
        Control control;
        c.set(control.dialog);
        EXPECT_EQ(c.get(control.dialog), c.before) << c.member;
        ASSERT_EQ(control.raised.size(), 1u) << c.member;
        EXPECT_EQ(control.raised[0].number, 380);
        EXPECT_EQ(control.raised[0].source, "ReportDialog" + c.member);
    }
    ASSERT_FALSE(ui.ui.boxes.empty());
    EXPECT_EQ(ui.ui.boxes.back().text,
              "VB Error 380 in ReportDialog(Let BorderStyle): Invalid property value");
    EXPECT_EQ(ui.ui.boxes.back().style, platform::mb::Exclamation);

    Control control;
    // Values that must pass: 99 is valid for the pointer although 16 is not.
    control.dialog.SetMousePointer(99);
    control.dialog.SetOrientation(2);
    control.dialog.SetBackStyle(0);
    EXPECT_EQ(control.dialog.MousePointer(), 99);
    EXPECT_EQ(control.dialog.Orientation(), 2);
    EXPECT_EQ(control.dialog.BackStyle(), 0);
    EXPECT_TRUE(control.raised.empty());
}

// Checks how error numbers are worded, then the three ways of reporting: box and event, event
// alone with verbose errors off, and an exception in a designer.
TEST(ReportDialog, ErrorPathNamesObjectAndRunTimeErrors) {
    platform::ScopedRecordingUi ui;
    Control control;
    // Numbers a little above the object error base are shown as an offset from it, so base + 1003
    // reads "Object Error 1003". An offset of 65535 is no longer treated so and the full number
    // appears.
    struct Case {
        std::int32_t number;
        std::string text;
    } cases[] = {
        {5, "VB Error 5 in ReportDialog.X: d"},
        {ReportDialog::kObjectErrorBase + 1, "Object Error 1 in ReportDialog.X: d"},
        {ReportDialog::kObjectErrorBase + 1003, "Object Error 1003 in ReportDialog.X: d"},
        {ReportDialog::kObjectErrorBase + 65535, "VB Error -2147155969 in ReportDialog.X: d"},
    };
    for (const auto& c : cases) {
        control.dialog.RaiseReportException(c.number, ".X", "d");
        EXPECT_EQ(ui.ui.boxes.back().text, c.text);
    }
    control.dialog.SetVerboseErrors(false);
    std::size_t boxes = ui.ui.boxes.size();
    control.dialog.RaiseReportException(5, ".X", "d");
    EXPECT_EQ(ui.ui.boxes.size(), boxes);
    // Four cases above and the silent one: the event is raised even without a box.
    EXPECT_EQ(control.raised.size(), 5u);
    // In a designer the error goes to the caller, with neither box nor event.
    control.dialog.SetDesignMode(true);
    try {
        control.dialog.RaiseReportException(5, ".X", "d");
        FAIL();
    } catch (const common::Failure& f) {
        EXPECT_EQ(f.number(), 5);
        EXPECT_EQ(f.source(), "ReportDialog.X");
    }
    EXPECT_EQ(control.raised.size(), 5u);
}

// A value that is no collection is refused with 13 and the old collection stays; a null pointer is
// accepted and clears it. In design mode setting either property throws instead of raising an
// event.
TEST(ReportDialog, DataCollectionAndSortFlagRefusals) {
    platform::ScopedRecordingUi ui;
    Control control;
    auto data = wellData();
    control.dialog.SetDataCollection(data);
    control.dialog.SetDataCollectionValue(std::any(5));
    ASSERT_EQ(control.raised.size(), 1u);
    EXPECT_EQ(control.raised[0].number, 13);
    EXPECT_EQ(control.raised[0].source, "ReportDialog(Set DataCollection)");
    EXPECT_EQ(control.dialog.DataCollection(), data);
    control.dialog.SetDataCollectionValue(std::any(nullptr));
    EXPECT_EQ(control.dialog.DataCollection(), nullptr);

    control.dialog.SetDesignMode(true);
    EXPECT_THROW(control.dialog.SetDataCollection(data), common::Failure);
    try {
        control.dialog.SetEnableSortData(true);
        FAIL();
    } catch (const common::Failure& f) {
        EXPECT_EQ(f.number(), 387);
        EXPECT_EQ(f.source(), "ReportDialog(Let EnableSortData)");
    }
    EXPECT_FALSE(control.dialog.EnableSortData());
    // While saved properties load, the flag is taken at design time too.
    control.dialog.UserControl_ReadProperties({{"EnableSortData", true}});
    EXPECT_TRUE(control.dialog.EnableSortData());
}

// Without a printer the control falls back on a page 12240 twips wide, 15840 when turned, with no
// border. The line width is the page width less both side margins: 12240 - 2 * 1440 = 9360, or
// 12960 on the turned page.
TEST(ReportDialog, NewControlValuesAndMarginsOnTheDefaultPage) {
    Control control;
    ReportDialog& d = control.dialog;
    EXPECT_EQ(d.Caption(), "Caption");
    EXPECT_EQ(d.DataExtension(), ".data");
    EXPECT_EQ(d.FormatExtension(), ".format");
    EXPECT_EQ(d.SortDataArrayTag(), "Data");
    EXPECT_EQ(d.SortDataNamesTag(), "SortBy");
    EXPECT_EQ(d.TemplateExtension(), "rtf");
    EXPECT_EQ(d.SaveDefault(), "My Report");
    EXPECT_EQ(d.LeftMargin(), 1440);
    EXPECT_EQ(d.TopMargin(), 720);
    EXPECT_EQ(d.Orientation(), 1);
    EXPECT_EQ(d.LineWidth(), 12240 - 2880);
    d.SetOrientation(2);
    EXPECT_EQ(d.LineWidth(), 15840 - 2880);
    d.SetLeftMargin(-50);  // no printer: the border is 0
    EXPECT_EQ(d.LeftMargin(), 0);
    EXPECT_EQ(d.LineWidth(), 15840 - 1440);
    EXPECT_TRUE(control.raised.empty());
}

// The printer cannot print nearer to the edge than its offsets, 360 and 300 here, so a smaller
// margin reads back as the offset.
TEST(ReportDialog, MarginsBelowThePrinterBorderReadBackTheBorder) {
    PageCountingPrinter printer;
    Control control(&printer);
    ReportDialog& d = control.dialog;
    std::vector<std::int32_t> widths;
    d.EnhancedRtb()->LineWidthChanged.Connect([&](std::int32_t w) { widths.push_back(w); });
    d.SetLeftMargin(100);
    EXPECT_EQ(d.LeftMargin(), 360);
    EXPECT_EQ(d.LineWidth(), 12240 - 360 - 1440);
    d.SetLeftMargin(200);  // clamped to the same border: no change, no event
    d.SetTopMargin(0);
    EXPECT_EQ(d.TopMargin(), 300);
    // Only the first setter changed the width, to 10440. The second was clamped to the same 360,
    // and the top margin has no part in it.
    EXPECT_EQ(widths, (std::vector<std::int32_t>{12240 - 360 - 1440}));
    d.SetOrientation(2);
    EXPECT_EQ(printer.orientation, 2);
    EXPECT_EQ(d.LineWidth(), 15840 - 360 - 1440);
}

// The border of the printer's page grows and shrinks with the page set-up: the
// margins in force are always the margins set, raised to the border of the moment.
TEST(ReportDialog, MarginsFollowThePrinterBorderBothWays) {
    PageCountingPrinter printer;
    Control control(&printer);
    ReportDialog& d = control.dialog;
    d.SetLeftMargin(720);
    d.SetRightMargin(720);
    d.SetTopMargin(720);
    // The steps build on one another, as the control keeps the margins asked for between them. In
    // the third, 1000 is set while the border is 2268, so 2268 is in force; in the fourth the
    // border drops to 200 and the 1000 comes through.
    struct Step {
        const char* what;
        std::int32_t border;      // both offsets
        std::int32_t leftMargin;  // set before the metrics are read again; 0: none
        std::int32_t left, top;   // in force after
    } steps[] = {
        {"a border of 40 mm", 2268, 0, 2268, 2268},
        {"back to 3.53 mm", 200, 0, 720, 720},
        {"a margin set under a wide border", 2268, 1000, 2268, 2268},
        {"the border shrinks below it", 200, 0, 1000, 720},
        {"no border at all", 0, 0, 1000, 720},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        printer.offsetX = printer.offsetY = s.border;
        if (s.leftMargin) d.SetLeftMargin(s.leftMargin);
        d.EnhancedRtb()->UpdatePrinterMetrics();
        EXPECT_EQ(d.LeftMargin(), s.left);
        EXPECT_EQ(d.TopMargin(), s.top);
        EXPECT_EQ(d.RightMargin(), std::max(720, s.border));
        EXPECT_EQ(d.LineWidth(), 12240 - s.left - std::max(720, s.border));
    }
    // Printed, the page is drawn within the margins in force.
    d.rtbReport.SetDocument(RichDoc::FromText("x"));
    d.PrintReport();
    // The border is 0 after the last step, so the drawing rectangle starts at the margins
    // themselves; otherwise it would be shifted by the border.
    EXPECT_EQ(printer.lastDraw.left, 1000);
    EXPECT_EQ(printer.lastDraw.top, 720);
    EXPECT_TRUE(control.raised.empty());
}

// The extension is matched without regard to case and left out of the listed name. A file with
// another extension, or a folder with a matching name, is no template.
TEST(ReportDialog, TemplateListHoldsTheFolderTemplatesInOrder) {
    platform::testing::TempFolder dir;
    writeTemplate(dir.file("b.rtf"), "b");
    writeTemplate(dir.file("A.RTF"), "A");
    writeTemplate(dir.file("c.txt"), "c");
    std::filesystem::create_directory(dir.file("d.rtf"));
    Control control;
    std::vector<std::string> changed;
    control.dialog.SelectedTemplateChanged.Connect(
        [&](const std::string& name, const std::string&, const std::string&) { changed.push_back(name); });
    control.dialog.SetTemplatePath(dir.path());
    ASSERT_EQ(control.dialog.cboSelectReport.ListCount(), 2);
    EXPECT_EQ(control.dialog.cboSelectReport.List(0), "A");
    EXPECT_EQ(control.dialog.cboSelectReport.List(1), "b");
    EXPECT_EQ(control.dialog.SelectedTemplate(), "A");  // no default named: the first
    EXPECT_EQ(control.dialog.rtbReport.Text(), "A");
    // Naming a default while a folder is listed selects and loads that template at once.
    control.dialog.SetTemplateDefault("b");
    EXPECT_EQ(control.dialog.SelectedTemplate(), "b");
    EXPECT_EQ(control.dialog.rtbReport.Text(), "b");
    EXPECT_EQ(changed.back(), "b");
    // A template the user chooses is painted as soon as it is merged.
    std::string painted;
    // Filled from inside the event, so it proves that the merged text was in place when the
    // repaint was announced.
    control.dialog.Refreshed.Connect([&] { painted = control.dialog.rtbReport.Text(); });
    control.dialog.cboSelectReport.UserSelect(0);
    EXPECT_EQ(control.dialog.rtbReport.Text(), "A");
    EXPECT_EQ(painted, "A");
    // A folder that does not exist: an empty list and no error.
    control.dialog.SetTemplatePath(dir.file("none"));
    EXPECT_EQ(control.dialog.cboSelectReport.ListCount(), 0);
    EXPECT_EQ(control.dialog.SelectedTemplate(), "");
    EXPECT_EQ(control.dialog.rtbReport.Text(), "NO TEMPLATE FILE SELECTED");
    EXPECT_TRUE(control.raised.empty());
}

TEST(ReportDialog, MergesAndSortsTheDataTable) {
    platform::testing::TempFolder dir;
    // The line with the Data fields is repeated for each row; the first index is the column and
    // the empty one the row. The quoted format turns 24.5 into 24.50.
    writeTemplate(dir.file("Blank.rtf"), "By :Operator:\n:Data[0][]:\t:Data[1][],\"0.00\":\n");
    Control control;
    ReportDialog& d = control.dialog;
    d.SetTemplateDefault("Blank");
    d.SetTemplatePath(dir.path());
    d.SetEnableSortData(true);
    d.SetDataCollection(wellData());
    EXPECT_EQ(d.rtbReport.Text(), "By Ann\nA01\t24.50\nB01\t22.00\nA02\t24.50\nB02\t30.25\n");
    // Two names from SortBy plus the entry for the original order at position 0. The item data is
    // the column number, so Ct at position 2 carries 1.
    ASSERT_EQ(d.cboSortDataBy.ListCount(), 3);
    EXPECT_EQ(d.cboSortDataBy.List(1), "Well");
    EXPECT_EQ(d.cboSortDataBy.ItemData(2), 1);
    EXPECT_EQ(control.columns.back(), (std::pair<std::string, std::int32_t>{"Original Order", -1}));
    EXPECT_TRUE(d.child("cboSortDataBy").enabled);

    // Each new merge is painted once it is whole: what the control shows is the report.
    std::string painted;
    d.Refreshed.Connect([&] { painted = d.rtbReport.Text(); });
    d.cboSortDataBy.UserSelect(2);  // by Ct, ascending
    EXPECT_EQ(d.rtbReport.Text(), "By Ann\nB01\t22.00\nA01\t24.50\nA02\t24.50\nB02\t30.25\n");
    EXPECT_EQ(painted, d.rtbReport.Text());
    EXPECT_EQ(d.SelectedColumn(), "Ct");
    d.optSortOption_Click(1);  // descending: equal Cts keep the collection's order
    // Merely reversing the ascending list would put A02 ahead of A01; a stable descending sort
    // does not.
    EXPECT_EQ(d.rtbReport.Text(), "By Ann\nB02\t30.25\nA01\t24.50\nA02\t24.50\nB01\t22.00\n");
    EXPECT_EQ(painted, d.rtbReport.Text());
    d.cboSortDataBy.UserSelect(0);
    EXPECT_EQ(d.rtbReport.Text(), "By Ann\nA01\t24.50\nB01\t22.00\nA02\t24.50\nB02\t30.25\n");
    EXPECT_EQ(painted, d.rtbReport.Text());
    // The collection itself is never reordered.
    EXPECT_EQ(d.DataCollection()->Item("Data.data").At(0, 3).TextValue(), "B02");
    EXPECT_TRUE(control.raised.empty());
}

// LoadReport has three results: true when the template was loaded, false when there is no such
// file, and empty when the call was refused or the file could not be read. Of the two failures
// only the empty result comes with an event.
TEST(ReportDialog, LoadReportRefusalsMissingAndBrokenTemplates) {
    platform::ScopedRecordingUi ui;
    platform::testing::TempFolder dir;
    writeTemplate(dir.file("Good.rtf"), "Operator :Operator:");
    std::ofstream(dir.file("Broken.rtf")) << "this is no rich text";
    Control control;
    ReportDialog& d = control.dialog;
    d.SetDataCollection(wellData());

    EXPECT_EQ(d.LoadReport("Good", dir.path()), std::nullopt);
    ASSERT_EQ(control.raised.size(), 1u);
    EXPECT_EQ(control.raised[0].number, ReportDialog::kLoadReportRefused);
    EXPECT_EQ(control.raised[0].source, "ReportDialog.LoadReport");
    EXPECT_EQ(control.raised[0].description,
              "LoadReport method not available when ReportNameListVisible is True.");

    d.SetReportNameListVisible(false);
    EXPECT_EQ(d.LoadReport("Missing", dir.path()), false);
    // The folder is kept even though the file was missing; the calls below rely on it.
    EXPECT_EQ(d.TemplatePath(), dir.path());

    EXPECT_EQ(d.LoadReport("Broken"), std::nullopt);
    ASSERT_EQ(control.raised.size(), 2u);
    EXPECT_EQ(control.raised[1].number, kInvalidFileFormat);
    EXPECT_EQ(control.raised[1].source, "ReportDialog.LoadReport");
    EXPECT_TRUE(d.rtbReport.Redraw());  // drawing came back

    EXPECT_EQ(d.LoadReport("Good", "????", "????"), true);
    EXPECT_EQ(d.rtbReport.Text(), "Operator Ann");
    EXPECT_EQ(d.SelectedTemplate(), "Good");
    EXPECT_TRUE(d.rtbReport.Redraw());
}

// A merge that fails part way raises its error from CreateReport, yet the template counts as
// loaded. The report then shows the bare template, with even the field before the bad one
// unfilled.
TEST(ReportDialog, AFailedMergeKeepsWhatWasMergedAndTheControlUsable) {
    platform::ScopedRecordingUi ui;
    platform::testing::TempFolder dir;
    // The middle field sets off error 6. The doubled colon is an escape: a merge that succeeds
    // prints a::b as a:b, so its staying doubled shows that nothing was replaced.
    writeTemplate(dir.file("Bad.rtf"), ":Operator: :X[40000]: a::b");
    writeTemplate(dir.file("Good.rtf"), ":Operator: a::b");
    Control control;
    control.dialog.SetReportNameListVisible(false);
    control.dialog.SetDataCollection(wellData());
    EXPECT_EQ(control.dialog.LoadReport("Bad", dir.path()), true);
    ASSERT_EQ(control.raised.size(), 1u);
    EXPECT_EQ(control.raised[0].number, 6);
    EXPECT_EQ(control.raised[0].source, "ReportDialog.CreateReport");
    EXPECT_EQ(control.dialog.rtbReport.Text(), ":Operator: :X[40000]: a::b");
    EXPECT_EQ(control.dialog.LoadReport("Good"), true);
    EXPECT_EQ(control.dialog.rtbReport.Text(), "Ann a:b");
}

// With no answer queued the recording UI acts as if the user had cancelled; a queued answer is the
// chosen path.
TEST(ReportDialog, SaveCommandWritesTheReportAsRichText) {
    platform::ScopedRecordingUi ui;
    platform::testing::TempFolder dir;
    writeTemplate(dir.file("Blank.rtf"), "By :Operator:");
    Control control;
    ReportDialog& d = control.dialog;
    d.SetTemplatePath(dir.path());
    d.SetDataCollection(wellData());
    const std::string saves = dir.file("User1/Report Files");
    d.SetSavePath(saves);

    d.SaveToFileClick();  // cancelled: the folder is made, nothing saved, nothing said
    EXPECT_TRUE(std::filesystem::is_directory(saves));
    ASSERT_EQ(ui.ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.ui.dialogs[0].title, "Select filename for saved report ");
    EXPECT_EQ(ui.ui.dialogs[0].filter, "Rich Text Files|*.rtf");
    EXPECT_EQ(ui.ui.dialogs[0].fileName, "My Report");
    EXPECT_EQ(ui.ui.dialogs[0].defaultExt, "rtf");
    EXPECT_TRUE(ui.ui.dialogs[0].overwritePrompt);
    EXPECT_TRUE(control.raised.empty());

    ui.ui.dialogAnswers.push_back(saves + "/Report.rtf");
    d.SaveToFileClick();
    RichDoc saved;
    ASSERT_EQ(LoadRtfFile(saves + "/Report.rtf", saved), 0);
    // The saved file is read back and compared as a document, which checks writer and reader
    // against each other.
    EXPECT_TRUE(saved == d.rtbReport.Document());
    EXPECT_EQ(saved.Text(), "By Ann");

    // The save path is created on demand, but the folder of a chosen file is not, so this write
    // fails and is raised.
    ui.ui.dialogAnswers.push_back(dir.file("no/such/folder/Report.rtf"));
    d.SaveToFileClick();
    ASSERT_EQ(control.raised.size(), 1u);
    EXPECT_EQ(control.raised[0].source, "ReportDialog(SaveToFileClick)");
}

TEST(ReportDialog, PrintingGoesThroughTheDialogsAndThePrinter) {
    platform::ScopedRecordingUi ui;
    PageCountingPrinter printer;
    ScriptedDialogs dialogs;
    Control control(&printer, &dialogs);
    ReportDialog& d = control.dialog;
    d.rtbReport.SetDocument(RichDoc::FromText(std::string(25, 'x')));

    d.SetPrintName("quant PCR Quantification Report");
    d.PrintClick();  // cancelled
    EXPECT_EQ(printer.startDocs, 0);
    EXPECT_EQ(dialogs.proposed, "quant PCR Quantification Report");
    d.PrinterSetupClick();
    EXPECT_EQ(dialogs.shownWith, 1);
    EXPECT_EQ(d.Orientation(), 1);

    dialogs.answer = 2;
    d.PrinterSetupClick();
    EXPECT_EQ(d.Orientation(), 2);
    // Cleared so that the check below cannot pass on the value the set-up dialog left.
    dialogs.shownWith = 0;
    d.PrintClick();
    EXPECT_EQ(dialogs.shownWith, 2) << "the print dialog opens on the report's page";
    EXPECT_EQ(printer.startDocs, 1);
    // StartDoc opens the first page, so three pages need two NewPage calls.
    EXPECT_EQ(printer.newPages, 2);  // three pages of ten characters
    // The rectangle is measured from the printable area, not the paper edge: each position is
    // reduced by the printer's offset of 360, giving 1080 and 14040.
    EXPECT_EQ(printer.lastDraw.left, 1440 - 360);
    EXPECT_EQ(printer.lastDraw.right, 15840 - 1440 - 360);

    // A page that places nothing ends the document instead of looping.
    printer.perPage = 0;
    d.PrintReport();
    EXPECT_EQ(printer.startDocs, 2);
    EXPECT_EQ(printer.newPages, 2);

    // Printing after Terminate has to end in an event, the first one of this test.
    d.Terminate();
    d.PrintReport();
    ASSERT_EQ(control.raised.size(), 1u);
    EXPECT_EQ(control.raised[0].source, "ReportDialog.PrintReport");
}

// Each template prints a report of its own, proposed under a name of its own; the
// default template's keeps the plain name.
TEST(ReportDialog, EachTemplateIsProposedUnderANameOfItsOwn) {
    platform::testing::TempFolder dir;
    writeTemplate(dir.file("Blank.rtf"), "Blank");
    writeTemplate(dir.file("Summary.rtf"), "Summary");
    PageCountingPrinter printer;
    ScriptedDialogs dialogs;
    Control control(&printer, &dialogs);
    ReportDialog& d = control.dialog;
    d.SetTemplateDefault("Blank");
    d.SetTemplatePath(dir.path());
    d.SetPrintName("quant PCR Quantification Report");
    // dialogs has no answer, so each PrintClick is cancelled after the name was proposed. The
    // return to entry 0 shows that the suffix of the entry before does not stick.
    struct Case {
        int entry;  // in the template list
        const char* proposed;
    } cases[] = {
        {0, "quant PCR Quantification Report"},
        {1, "quant PCR Quantification Report (Summary)"},
        {0, "quant PCR Quantification Report"},
    };
    for (const Case& c : cases) {
        d.cboSelectReport.UserSelect(c.entry);
        d.PrintClick();
        EXPECT_EQ(dialogs.proposed, c.proposed);
    }
    // With no default template in the folder, the first one listed is named too.
    d.SetTemplateDefault("Detailed");
    EXPECT_EQ(d.SelectedTemplate(), "Blank");
    d.PrintClick();
    EXPECT_EQ(dialogs.proposed, "quant PCR Quantification Report (Blank)");
    EXPECT_TRUE(control.raised.empty());
}

// The round trip uses values that differ from the defaults: a value left out of the bag would read
// back right even if it were never saved.
TEST(ReportDialog, SavedPropertiesComeBack) {
    Control first;
    ReportDialog& d = first.dialog;
    d.SetCaption("Results");
    d.SetLeftMargin(1000);
    d.SetOrientation(2);
    d.SetSaveDefault("Run 7");
    d.SetBackColor(0x00FF00);
    d.SetVerboseErrors(false);
    d.SetFont({"Arial", 14, true, true});
    d.SetCaptionFont({"Times", 16, false, false});
    d.SetMousePointer(11);
    d.SetCmdSaveVisible(false);
    d.SetTemplateExtension("doc");
    d.SetLocked(true);
    ReportPropertyBag bag;
    d.UserControl_WriteProperties(bag);
    EXPECT_EQ(bag.count("SaveDefault"), 1u);
    EXPECT_EQ(bag.count("TopMargin"), 0u);  // a default is left out

    Control second;
    std::vector<std::string> notified;
    second.dialog.PropertyChanged.Connect([&](const std::string& p) { notified.push_back(p); });
    second.dialog.UserControl_ReadProperties(bag);
    ReportDialog& e = second.dialog;
    EXPECT_EQ(e.Caption(), "Results");
    EXPECT_EQ(e.LeftMargin(), 1000);
    EXPECT_EQ(e.Orientation(), 2);
    EXPECT_EQ(e.SaveDefault(), "Run 7");
    EXPECT_EQ(e.BackColor(), 0x00FF00u);
    EXPECT_FALSE(e.VerboseErrors());
    EXPECT_EQ(e.Font().name, "Arial");
    EXPECT_TRUE(e.Font().italic);
    EXPECT_EQ(e.CaptionFont(), (ReportFont{"Times", 16, false, false}));
    EXPECT_EQ(e.MousePointer(), 11);
    EXPECT_FALSE(e.CmdSaveVisible());
    EXPECT_EQ(e.TemplateExtension(), "doc");
    EXPECT_TRUE(e.Locked());
    // Only three setters notify while loading.
    std::sort(notified.begin(), notified.end());
    notified.erase(std::unique(notified.begin(), notified.end()), notified.end());
    EXPECT_EQ(notified, (std::vector<std::string>{"CaptionFont", "CmdBackColor", "ReportBackColor"}));

    // A bag without a caption gives an empty caption.
    Control third;
    third.dialog.UserControl_ReadProperties({});
    EXPECT_EQ(third.dialog.Caption(), "");
}

// The report takes the space that the caption above and the panel on the left leave free. With the
// panel shown it starts at 2655, so a control 9000 wide leaves it 6345.
TEST(ReportDialog, LayoutFollowsCaptionAndPanel) {
    Control control;
    ReportDialog& d = control.dialog;
    d.UserControl_Resize(9000, 8000);
    const std::int32_t t = d.child("lblCaption").height;
    EXPECT_GT(t, 0);
    EXPECT_EQ(d.child("rtbReport").left, 2655);
    EXPECT_EQ(d.child("rtbReport").top, t);
    EXPECT_EQ(d.child("rtbReport").width, 9000 - 2655);
    // An empty caption takes no height, so the report moves up to 0 and gets the full 8000.
    d.SetCaption("");
    EXPECT_EQ(d.child("rtbReport").top, 0);
    EXPECT_EQ(d.child("rtbReport").height, 8000);
    // Once all five parts of the panel are hidden, the panel goes too and the report gets its
    // width; showing the print button again brings it back.
    d.SetReportNameListVisible(false);
    d.SetSortDataByVisible(false);
    d.SetCmdPrintSetupVisible(false);
    d.SetCmdPrintVisible(false);
    d.SetCmdSaveVisible(false);
    EXPECT_FALSE(d.child("fraReportCtrls").visible);
    EXPECT_EQ(d.child("rtbReport").left, 0);
    EXPECT_EQ(d.child("rtbReport").width, 9000);
    d.SetCmdPrintVisible(true);
    EXPECT_EQ(d.child("rtbReport").left, 2655);
    // 2000 is narrower than the panel, so the width stops at 0 instead of -655, and a height of
    // 3000 still gives 6135.
    d.UserControl_Resize(2000, 3000);
    EXPECT_EQ(d.child("rtbReport").width, 0);
    EXPECT_EQ(d.child("rtbReport").height, 6135);
}
