// The persistent well-factor dialog over the library's real reader and hand-written
// persistent well-factor files.
#include "imaging/frmPersistentWellFactors.h"

#include "analyst_fixture.h"
#include "imaging_fixture.h"
#include "platform/files.h"

#include <ctime>
#include <stdexcept>

namespace imaging::testing {
namespace {

// A persistent well-factor file of one section; `change` edits the text first.
std::string PWFFile(const std::string& date, const std::string& type = "PWF", int wells = 96) {
    // The section name joins the two filter texts of the fixture's dye layer, 485/20 and 530/30,
    // with "_!_". The dialog looks for this same name, so the two must change together.
    std::string text =
        "[Identification]\r\nIniFileType=" + type + "\r\nIniFileRevision=1\r\n[485/20_!_530/30]\r\n";
    // The date goes in as given, so a test can pass text that is not a date at all.
    text += "Date=" + date + "\r\n";
    // Fewer than 96 wells leaves out the last ones: 95 writes A1 to H11 and no H12.
    for (int w = 0; w < wells; ++w) {
        char line[32];
        // Twelve wells make a row, so w = 5 gives "A6=1.0500" and w = 95 gives "H12=1.9500". No
        // two wells share a value, which lets a test tell from a factor which well it came from.
        std::snprintf(line, sizeof line, "%c%d=%.4f\r\n", 'A' + w / 12, w % 12 + 1, 1.0 + w / 100.0);
        text += line;
    }
    return text;
}

// Gives the local date as month/day/two-digit year, the form in which the files hold it, so the
// result can be both written to a file and compared with the dialog's label.
std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char date[16];
    std::strftime(date, sizeof date, "%m/%d/%y", &tm);
    return date;
}

// A switch in place of the real AutoSave state: a test sets `on`, and the dialog sees it through
// the reference it was built with.
class RecordedAutoSave final : public AutoSaveStatus {
public:
    bool on = false;
    bool GetAutoSaveStatus() const override { return on; }
};

class PWFDialogTest : public ::testing::Test {
protected:
    // Sets up one dye layer with three factors of 1.0 and a plate with three wells. Every factor
    // starts at 1.0, so a changed value can only come from an applied file.
    PWFDialogTest() {
        opticaldata::ODDocRec& rec = analyst.Record();
        rec.WellFactorFPList = {{11, "FAM", "485/20", "530/30", 3, {1.0f, 1.0f, 1.0f}}};
        rec.PSDoc.WellInfos.clear();
        // These are zero-based well numbers, 12 to a row: 0 is A1, 5 is A6 and 95 is H12. The gaps
        // matter, because a factor's place in the list then differs from its well number.
        for (std::int16_t index : {0, 5, 95}) {
            platesetup::WellInfoRec well;
            well.WellIndex = index;
            well.SampleCount = 1;
            well.Samples[0].SampleTypeId = index == 5 ? 0 : 2;  // well 5 is empty
            rec.PSDoc.WellInfos.push_back(well);
        }
        // Must agree with the number of wells added above.
        rec.PSDoc.Header.WellInfoCount = 3;
    }
    // Writes into the test's own program folder and returns the full path. Writing the same name
    // again replaces the file, which is how tests change it behind the dialog's back.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = home.folder().file(name);
        EXPECT_EQ(platform::files::WriteFileAtomic(path, text), 0);
        return path;
    }
    // The answer must be queued before the click, because the click handler asks for a file and
    // uses the reply before it returns.
    void Choose(const std::string& path) {
        capture.ui.ui.dialogAnswers.push_back(path);
        dialog.cmdPWFBrowse_Click();
    }
    // Copies just the texts of the message boxes shown so far, oldest first, so that a whole
    // sequence can be compared at once.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& b : capture.boxes()) texts.push_back(b.text);
        return texts;
    }

    // Declaration order counts here: the analyst is built on `files`, and the dialog on the
    // analyst and `autoSave`. Each must exist before its user and is destroyed after it.
    ScopedProgramHome home;
    common::testing::Capture capture;
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    RecordedAutoSave autoSave;
    frmPersistentWellFactors dialog{analyst, autoSave};
};

TEST_F(PWFDialogTest, TheFirstOpeningShowsAnEmptyPlateWithTheLoadedWellsMarked) {
    dialog.Form_Load();
    EXPECT_EQ(dialog.lblPWFFileName, "");
    EXPECT_EQ(dialog.lblPWFDateValue, "");
    EXPECT_FALSE(dialog.cmdPWFApplyEnabled);
    // Row 0 and column 0 of the grid hold the headings, so well w sits at row w / 12 + 1 and
    // column w % 12 + 1. Well 95 is therefore cell (8, 12).
    EXPECT_EQ(dialog.flxgrdPWF.TextMatrix(1, 1), "");
    EXPECT_EQ(dialog.flxgrdPWF.TextMatrix(0, 1), " 1");
    EXPECT_EQ(dialog.flxgrdPWF.TextMatrix(1, 0), " A");
    EXPECT_TRUE(dialog.flxgrdPWF.Cell(1, 1).bold);                                 // A1: a sample
    EXPECT_FALSE(dialog.flxgrdPWF.Cell(1, 6).bold);                                // A6: empty
    // An empty well and a well missing from the plate get the same grey; a well with a sample
    // stays white.
    EXPECT_EQ(dialog.flxgrdPWF.Cell(1, 6).back, platform::VbRgb(192, 192, 192));   // A6
    EXPECT_EQ(dialog.flxgrdPWF.Cell(8, 12).back, platform::VbRgb(255, 255, 255));  // H12
    EXPECT_EQ(dialog.flxgrdPWF.Cell(2, 2).back, platform::VbRgb(192, 192, 192));   // B2: not in the plate
}

TEST_F(PWFDialogTest, ACurrentFileIsShownAndAppliedToTheFirstDyeLayer) {
    const std::string path = Write("PersistentWF.ini", PWFFile(Today()));
    dialog.Form_Load();
    Choose(path);
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_EQ(dialog.lblPWFFileName, "PersistentWF.ini");
    EXPECT_EQ(dialog.lblPWFDateValue, Today());
    EXPECT_EQ(dialog.GetPWFSectionName(), "485/20_!_530/30");
    EXPECT_TRUE(dialog.cmdPWFApplyEnabled);
    EXPECT_EQ(dialog.flxgrdPWF.TextMatrix(1, 1), "1.00");
    EXPECT_EQ(dialog.flxgrdPWF.TextMatrix(8, 12), "1.95");
    // Index 96 lies just past the last plate well (H12 is 95), and reading a full plate must leave
    // it at zero.
    EXPECT_EQ(dialog.GetPWF()[96], 0.0f);

    // Applying only closes the dialog with its answer set and writes the factors of the first dye
    // layer; no box is expected, since AutoSave is off.
    dialog.cmdPWFApply_Click();
    EXPECT_TRUE(dialog.ApplyPWFToData());
    EXPECT_FALSE(dialog.Open());
    // Factors are stored by position in the well list, not by well number. Entry 1 is well 5, so
    // it gets 1 + 5/100 = 1.05, and entry 2 is well 95 with 1.95. Well 5 gets its factor although
    // it is empty.
    const std::vector<float>& factors = analyst.Record().WellFactorFPList[0].Factors;
    ASSERT_EQ(factors.size(), 3u);
    EXPECT_FLOAT_EQ(factors[1], 1.05f);
    EXPECT_FLOAT_EQ(factors[2], 1.95f);
}

TEST_F(PWFDialogTest, ReadFailuresOfTheLibraryAreToldInTheDialogsWords) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
        std::string message;
    };
    // An old date is still accepted without a box. The others fail for one reason each: H12 is
    // absent, the file type is wrong, or the date cannot be read. The last two share one message.
    const std::vector<Case> cases = {
        {"old.ini", PWFFile("01/02/20"), true, ""},
        {"missing.ini", PWFFile(Today(), "PWF", 95), false,
         " does not contain well factors for all the wells"},
        {"type.ini", PWFFile(Today(), "RME"), false, " is not a valid PWF ini file"},
        {"date.ini", PWFFile("someday"), false, " is not a valid PWF ini file"},
    };
    // One dialog goes through all cases, and the valid file comes first. The failures after it
    // thus also prove that the earlier name, date and factors are wiped, not just never filled.
    for (const Case& c : cases) {
        // Boxes pile up in the capture, so they are cleared to let each case count its own.
        capture.ui.ui.boxes.clear();
        const std::string path = Write(c.name, c.text);
        Choose(path);
        EXPECT_EQ(dialog.Valid(), c.valid) << c.name;
        EXPECT_EQ(dialog.cmdPWFApplyEnabled, c.valid) << c.name;
        if (c.valid) {
            EXPECT_TRUE(capture.boxes().empty()) << c.name;
            EXPECT_EQ(dialog.lblPWFDateValue, "01/02/20");
        } else {
            ASSERT_EQ(capture.boxes().size(), 1u) << c.name;
            // The message is the full path followed directly by the ending, which is why each
            // ending starts with a space.
            EXPECT_EQ(capture.boxes()[0].text, path + c.message);
            EXPECT_EQ(capture.boxes()[0].style, platform::mb::OKCancel | platform::mb::Critical);
            EXPECT_EQ(dialog.lblPWFFileName, "");
            EXPECT_EQ(dialog.lblPWFDateValue, "");
            EXPECT_EQ(dialog.GetPWF()[0], 0.0f);
            EXPECT_EQ(dialog.flxgrdPWF.TextMatrix(1, 1), "");
        }
    }
}

TEST_F(PWFDialogTest, TheSameFileInOtherLetterCaseIsNotReadAgain) {
    const std::string path = Write("PWF.ini", PWFFile(Today()));
    Choose(path);
    ASSERT_TRUE(dialog.Valid());
    // Were it read again, the damaged file would be refused.
    Write("PWF.ini", PWFFile(Today(), "XXX"));
    // "PWF.ini" has seven characters, so only the file name changes case and the folder stays as
    // it was.
    std::string other = path;
    other.replace(other.size() - 7, 7, "pwf.INI");
    Choose(other);
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_TRUE(dialog.Valid());
}

TEST_F(PWFDialogTest, AFileThatFailsAtLoadingIsForgottenAndItsDateShown) {
    const std::string path = Write("PWF.ini", PWFFile(Today()));
    Choose(path);
    // Cancelling leaves the chosen file name in the dialog, so the next Form_Load reads that file
    // again and meets the damaged text written below.
    dialog.cmdPWFCancel_Click();
    EXPECT_FALSE(dialog.ApplyPWFToData());
    Write("PWF.ini", PWFFile("12/31/99", "PWF", 10));
    dialog.Form_Load();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{path + " does not contain well factors for all the wells"}));
    EXPECT_EQ(dialog.GetPWFFileName(), "");
    // Unlike a failed choice through Browse, which blanks the date, a failure at loading leaves
    // the date of the bad file on show.
    EXPECT_EQ(dialog.lblPWFDateValue, "12/31/99");
    EXPECT_FALSE(dialog.cmdPWFApplyEnabled);
    // With the name forgotten, the second loading has nothing to read and must stay silent.
    capture.ui.ui.boxes.clear();
    dialog.Form_Load();
    EXPECT_TRUE(capture.boxes().empty());
}

TEST_F(PWFDialogTest, InAutoSaveModeNoClosesWithoutApplying) {
    Choose(Write("PWF.ini", PWFFile(Today())));
    autoSave.on = true;
    // Queued ahead of time, because the question is asked and answered inside cmdPWFApply_Click.
    capture.ui.ui.boxAnswers = {platform::mb::IdNo};
    dialog.Form_Load();
    dialog.cmdPWFApply_Click();
    EXPECT_EQ(Boxes().back(),
              "The data file is in AutoSave mode. Apply the Well Factors will permanently change the well "
              "factors in "
              "the data file.Continue?");
    EXPECT_FALSE(dialog.ApplyPWFToData());
    EXPECT_FALSE(dialog.Open());
    // Entry 2 is well H12, which would read 1.95 had the factors been applied.
    EXPECT_FLOAT_EQ(analyst.Record().WellFactorFPList[0].Factors[2], 1.0f);
}

TEST_F(PWFDialogTest, AReadThatFailsInsideIsNeverApplied) {
    // A copy of the library's function table with one entry replaced; the rest keep working as
    // before.
    kessrin::KessrinApi throwing = kessrin::Kessrin();
    throwing.TcbReadWellFactorTableSection = [](float* values, std::int32_t, const char*, const char*,
                                                char**) -> std::int32_t {
        // One value is written before the throw, so a dialog that kept a half-filled buffer would
        // show 7.0 in the last check.
        values[0] = 7.0f;
        throw std::runtime_error("reader failed");
    };
    kessrin::ScopedKessrinApi scoped(throwing);
    std::array<float, frmPersistentWellFactors::kFactorCount> factors{};
    std::string date;
    // The exception must come back as a nonzero result and not escape to the caller.
    EXPECT_NE(dialog.ReadSelectedPWF(96, "x.ini", "s", factors, date), 0);
    // x.ini is never written; the replaced reader does not look at the path.
    Choose(home.folder().file("x.ini"));
    EXPECT_FALSE(dialog.Valid());
    EXPECT_FALSE(dialog.cmdPWFApplyEnabled);
    EXPECT_EQ(dialog.GetPWF()[0], 0.0f);
}

TEST_F(PWFDialogTest, AppliedFactorsAreLoggedWithTheDialogsFileSectionAndDate) {
    const std::string path = Write("PWF.ini", PWFFile(Today()));
    Choose(path);
    dialog.cmdPWFApply_Click();
    // The log takes file name, section and date from the dialog, so it is used only after the
    // dialog's factors were applied.
    PWFWellFactorLog log(analyst, dialog);
    ASSERT_TRUE(log.ApplyPWFToData());
    log.LogPersistentWellFactors();
    ASSERT_GE(capture.sink.lines.size(), 6u);
    EXPECT_EQ(capture.sink.lines[0], "PWF File Name=" + path);
    EXPECT_EQ(capture.sink.lines[1], "PWF Section Name=485/20_!_530/30");
    EXPECT_EQ(capture.sink.lines[2], "PWF Date=" + Today());
    // Three heading lines come first, then the wells, starting at A1 with its factor of 1.0 to
    // three decimals.
    EXPECT_EQ(capture.sink.lines[3], " (A1/0/0) Well Factor=1.000 ");
    // Emptied so that front() below is the first line of the second log and not the file name
    // again.
    capture.sink.lines.clear();
    log.LogWellFactors();
    EXPECT_EQ(capture.sink.lines.front(), "Fluor=FAM");
}

}  // namespace
}  // namespace imaging::testing
