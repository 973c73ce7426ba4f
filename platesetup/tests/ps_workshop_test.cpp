/*
 * Tests the editor that moves a plate between the Workshop, where it is edited, the Library, where
 * it is viewed, and files on disk. The fixture prepares both sets of controls, and tests then draw
 * samples, save, load the file into the Library and compare wells on both sides. EPS names are the
 * Workshop's document and VPS names the Library's. File dialogs and message boxes are answered
 * from queues, so an answer must be queued before the call that asks for it.
 */
#include <gtest/gtest.h>

#include "catalog_fixture.h"
#include "plate_files.h"
#include "plate_fixture.h"
#include "platesetup/plate_grid.h"
#include "platform/files.h"

namespace platesetup {
namespace {

using namespace testing;

// A Workshop and a Library over Kessrin buffers, with the default optical catalog.
class Documents : public catalog_testing::RegistryTest {
protected:
    // Must stay first: ed and w are references into this object, and members are initialized in
    // the order they are declared.
    Plates p;
    PlateEditor& ed = p.ed;
    WorkshopPlateControls& w = ed.workshop;

    void SetUp() override {
        seedDefaults();
        // Grids and spreads are prepared before the custom plate is displayed, because displaying
        // it writes to them.
        modPSUtils::InitializePlateGrid(w.flxgrdSamplePlate);
        modPSUtils::InitializePlateGrid(ed.library.flxgrdDyePlateView);
        modPSUtils::InitializeQuantIDsSpread(w.vaSpreadPTSQuantitiesIDs);
        modPSUtils::InitializeQuantIDsSpread(ed.library.vaSpreadVPSQuantitiesIDs);
        // Codes 0 to 12 are added in order, so a list index equals its unit code and index 9 below
        // selects code 9.
        for (std::int32_t code = 0; code <= 12; ++code)
            w.lstbxStandardUnits.emplace_back(modPSUtils::GetUnitsString(code), code);
        w.unitsListIndex = 9;
        ed.DisplayCustomPlateSetup();
        // Drops anything shown during setup, so that tests count only the boxes they cause.
        ui.ui.boxes.clear();
    }
    void TearDown() override { CloseAllBuffers(); }
    void add(const char* tool, int r1, int c1, int r2, int c2) {
        // The edit call has no parameter for the tool, so the selected tool has to be set first.
        // Rows and columns count from 1 and name two opposite corners: 1, 1, 1, 3 covers A1 to A3
        // in dye layer 1.
        w.lstvwSampleSetupTag = tool;
        ed.EditPerDyeLayerAddFluor(1, static_cast<std::int16_t>(r1), static_cast<std::int16_t>(c1),
                                   static_cast<std::int16_t>(r2), static_cast<std::int16_t>(c2));
    }
    // FAM-490, which filter wheel setup 4 can read.
    void famPlate() {
        // The fluor is chosen before any sample is drawn, because the wells are filled for a fluor
        // layer of the plate.
        w.fluorOption = WorkshopPlateControls::kFAM;
        ed.LoadEPSSelFluor(9, "");
        add("Standard", 1, 1, 1, 3);
        add("Unknown", 2, 1, 2, 2);
        add("Blank", 8, 12, 8, 12);
        // Picks the well that the two calls below work on. Each of them takes its value from a
        // text box, so the box is filled first.
        w.txtFirstRepRowCol = "A1";
        w.txtSampleID = "std one";
        ed.SetCurrentWellID();
        // The quantity entered at A1 also reaches the other Standards of the same replicate; the
        // save test finds 250 in A3.
        w.txtStandardQuantity = "250";
        ed.SetCurrentWellQty();
    }
    std::string saveAs(const std::string& name) {
        // Only queues the answer, so the save itself must follow. The returned path is the one
        // typed, and the editor may still change its extension.
        ui.ui.dialogAnswers.push_back(dir.file(name));
        return dir.file(name);
    }
};

TEST_F(Documents, ANewCustomPlate) {
    EXPECT_EQ(w.txtEditPSFileName, "Custom.psm");
    EXPECT_EQ(w.txtEditTOPColPSFileName, "Custom.psm");
    // A new plate starts with one selected fluor, number 24, and its name is also written to the
    // document header.
    EXPECT_EQ(p.docs->EPSFluorCount, 1);
    EXPECT_EQ(p.docs->EPSSelFluors[0], (SelFluorRec{24, 2, 0, kDyeGreen}));
    EXPECT_EQ(p.docs->EPSDocRec.Header.FluorName, "SYBR-490");
    EXPECT_EQ(w.flxgrdSamplePlate.Cell(4, 4).picture, "Empty");
    EXPECT_EQ(w.vaSpreadPTSQuantitiesIDs.Text(0, 2), "Quantity");
    EXPECT_EQ(w.vaSpreadPTSQuantitiesIDs.Text(1, 1), "");
    EXPECT_EQ(w.txtNewNumber, "1");
    EXPECT_EQ(ed.eps.EditMode, kWholePlateMode);
    EXPECT_EQ(w.txtEditPSOwnerID, "User1");
    // The editor also starts with one dilution series, with factor 10.
    ASSERT_EQ(ed.DilutionSeriesCount, 1);
    EXPECT_EQ(ed.DilutionSeriesList[0].DilutionFactor, 10);
    EXPECT_TRUE(w.flxgrdSamplePlate.Visible());
}

TEST_F(Documents, ANewCustomPlateResetsTheEditorAndHighlightsA1) {
    // Left over from editing the plate before.
    famPlate();
    // The controls are moved away from their starting values, so that the checks below can only
    // pass if the display resets them.
    w.lstvwSampleSetupTag = "Standard";
    w.chkDilutionSeries = true;
    w.optIncreaseConc = false;
    // Cleared so that "A1" can come only from displaying the new plate.
    w.txtFirstRepRowCol.clear();
    ed.DisplayCustomPlateSetup();
    EXPECT_EQ(w.lstvwSampleSetupTag, "Cursor");
    EXPECT_FALSE(w.chkDilutionSeries);
    EXPECT_TRUE(w.optIncreaseConc);
    EXPECT_EQ(w.m_intOpticalOpMode, 0);
    // The empty plate's first well is shown and highlighted.
    EXPECT_EQ(w.txtFirstRepRowCol, "A1");
    // Only A1 is highlighted; its neighbours to the right and below keep the plain background.
    EXPECT_EQ(w.flxgrdSamplePlate.Cell(1, 1).back, kDyeBlue);
    EXPECT_EQ(w.flxgrdSamplePlate.Cell(1, 2).back, platform::vbcolor::ApplicationWorkspace);
    EXPECT_EQ(w.flxgrdSamplePlate.Cell(2, 1).back, platform::vbcolor::ApplicationWorkspace);
    EXPECT_TRUE(w.flxgrdSamplePlate.Visible());
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(Documents, CollectSaveAsAndLoadIntoTheLibraryGiveEqualWells) {
    famPlate();
    // The typed name ends in .txt, but the file is written as plate1.psm: the extension is
    // replaced.
    const std::string path = saveAs("plate1.txt");
    // Saving stamps the current user as the owner of the plate, replacing the owner shown before.
    ed.CurrentUserName = "Analyst";
    ASSERT_EQ(ed.SaveAsFilePS(), 0);
    const std::string written = dir.file("plate1.psm");
    EXPECT_TRUE(platform::files::Exists(written));
    EXPECT_EQ(p.docs->EPSDocRec.FilePath, written);
    EXPECT_EQ(p.docs->EPSDocRec.Header.OwnerID, "Analyst");
    EXPECT_EQ(p.docs->EPSDocRec.Header.FWSId, 4);
    EXPECT_EQ(p.docs->EPSDocRec.Header.FluorName, "FAM-490");
    EXPECT_EQ(w.txtEditPSFileName, "plate1.psm");
    EXPECT_EQ(w.txtEditPSOwnerID, "Analyst");
    EXPECT_EQ(ui.ui.dialogs.at(0).title, " Saving a Plate Setup");

    ASSERT_EQ(ed.LoadLibraryVPS(written), 0);
    // Compares all 96 wells, so a field lost in writing or reading shows up wherever it occurs.
    for (int i = 0; i < kWellCount; ++i) EXPECT_EQ(p.vps(i), p.eps(i)) << i;
    EXPECT_EQ(p.vps(0).Samples[0].SampleId, "std one");
    // Index 2 is A3, the last of the three Standards drawn in the first row.
    EXPECT_EQ(p.vps(2).Samples[0].Quantity, 250.0);
    EXPECT_EQ(ed.library.txtViewPSOwnerID, "Analyst");
    EXPECT_EQ(ed.library.txtVPSFluorName, "FAM-490");
    EXPECT_EQ(ed.library.txtVPSUnits, "nanograms");
    EXPECT_EQ(ed.library.flxgrdDyePlateView.Cell(1, 1).picture, "standard");
    EXPECT_EQ(ed.library.vaSpreadVPSQuantitiesIDs.Text(1, 2), "2.50e+02");
    EXPECT_TRUE(ed.library.editPlateEnabled);
    EXPECT_TRUE(ui.ui.boxes.empty());

    // A plain save writes the same name again.
    add("Negative", 3, 1, 3, 1);
    // No dialog answer is queued, since the document already has a path from the earlier Save As.
    ASSERT_EQ(ed.SaveFilePS(), 0);
    ASSERT_EQ(ed.LoadLibraryVPS(written), 0);
    // Row 3, column 1 is index 2 * 12 + 0 = 24, the well just drawn.
    EXPECT_EQ(p.vps(24), p.eps(24));
}

TEST_F(Documents, SaveAsNeverHarmsAnExistingFile) {
    famPlate();
    const std::string path = dir.file("kept.psm");
    ASSERT_EQ(platform::files::WriteFileAtomic(path, "old contents"), 0);
    // Remembered because a refused save must leave the document pointing at its earlier file.
    const std::string before = p.docs->EPSDocRec.FilePath;
    saveAs("kept.psm");
    ui.ui.boxAnswers.push_back(platform::mb::IdNo);
    // Answering No gives 1048, and both the file's text and the document's path stay as they were.
    EXPECT_EQ(ed.SaveAsFilePS(), 1048);
    std::string text;
    platform::files::ReadWholeFile(path, text);
    EXPECT_EQ(text, "old contents");
    EXPECT_EQ(p.docs->EPSDocRec.FilePath, before);
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text, "File " + path + " already exists.  OK to overwrite?");

    platform::files::SetReadOnly(path, true);
    saveAs("kept.psm");
    // A read-only target is refused with status 75 and a line in the status bar, and its contents
    // stay the same.
    EXPECT_EQ(ed.SaveAsFilePS(), 75);
    EXPECT_EQ(ui.ui.barLines.back().text, "This file is Read Only.  Save to a different filename.");
    platform::files::ReadWholeFile(path, text);
    EXPECT_EQ(text, "old contents");

    // With no answer left in the queue the dialog counts as cancelled.
    EXPECT_EQ(ed.SaveAsFilePS(), 1056);  // dialog cancelled
}

// The Library's plate lists as a save moves and refreshes them.
class RecordingPlateFiles final : public PlateFileList {
public:
    void RefreshPlateLists() override { ++refreshes; }
    void SelectPlateInList(const std::string& name) override { selected = name; }
    // A refused save is expected to hand this folder back through ReturnPlateListsTo.
    std::string PlateListFolder() override { return folder; }
    void ReturnPlateListsTo(const std::string& to) override { returnedTo.push_back(to); }
    std::string folder = "/library/plates";
    std::string selected;
    std::vector<std::string> returnedTo;
    int refreshes = 0;
};

TEST_F(Documents, SaveAsPutsTheLibraryListsBackOrRefreshesThem) {
    RecordingPlateFiles files;
    // The editor has to refer to this very object, since the checks below read what it recorded.
    ed.fileList = files;
    famPlate();
    ASSERT_EQ(platform::files::WriteFileAtomic(dir.file("kept.psm"), "old contents"), 0);
    saveAs("kept.psm");
    ui.ui.boxAnswers.push_back(platform::mb::IdNo);
    EXPECT_EQ(ed.SaveAsFilePS(), 1048);
    // The refused save returns the lists to the folder they showed before and does not refresh
    // them.
    EXPECT_EQ(files.returnedTo, std::vector<std::string>{"/library/plates"});
    EXPECT_EQ(files.refreshes, 0);

    saveAs("fresh.psm");
    ASSERT_EQ(ed.SaveAsFilePS(), 0);
    // A successful save does the reverse: one refresh and no further return, so the count of
    // returns stays at 1.
    EXPECT_EQ(files.refreshes, 1);
    EXPECT_EQ(files.returnedTo.size(), 1u);
    // Detaches the local recorder before it is destroyed, because the editor outlives the test
    // body.
    ed.fileList = NoPlateFiles();
}

TEST_F(Documents, SavesRefusedWithTheirTexts) {
    // The custom plate from the fixture holds no samples yet, which is reported as an empty plate
    // with status 1218.
    EXPECT_EQ(ed.SaveFilePS(), 1218);
    EXPECT_EQ(ui.ui.barLines.back().text, " Unable to save - plate is empty.");
    // A sample with dye code 0 makes the plate not empty but still not loaded, hence a different
    // status and text.
    Put(p.eps(3), {S(kSampleTypeBlank, 0)});
    EXPECT_EQ(ed.SaveFilePS(), 1216);
    EXPECT_EQ(ui.ui.barLines.back().text, " Unable to save - plate is not loaded.");
    // A Standard of quantity 0 saves without a question.
    Put(p.eps(3), {S(kSampleTypeStandard, 1, 1, 0)});
    saveAs("zero.psm");
    EXPECT_EQ(ed.SaveAsFilePS(), 0);
    EXPECT_TRUE(ui.ui.boxes.empty());
    std::string saved;
    platform::files::ReadWholeFile(dir.file("zero.psm"), saved);
    // Replicates of unequal quantities: the question, and No keeps the file unsaved.
    Put(p.eps(4), {S(kSampleTypeStandard, 1, 1, 5)});
    ui.ui.boxAnswers.push_back(platform::mb::IdNo);
    EXPECT_EQ(ed.SaveFilePS(), 1060);
    std::string after;
    platform::files::ReadWholeFile(dir.file("zero.psm"), after);
    // The file must match its earlier contents exactly, so the question has to come before
    // anything is written.
    EXPECT_EQ(after, saved);
    EXPECT_EQ(ui.ui.boxes.at(0).text,
              "One or more sets of replicates are invalid because quantities are not the same.  Continue "
              "with the save?");
}

TEST_F(Documents, LegacySampleCodesAreConvertedOnceAndSaved) {
    // The three wells use old type codes: 4 becomes a Standard with replicate 2, 13 an Unknown and
    // 24 a Blank.
    const std::string path =
        WritePlate(dir.file("old.psm"), {{0, {S(4, 1)}}, {1, {S(13, 1)}}, {2, {S(24, 1)}}});
    ASSERT_EQ(ed.LoadLibraryVPS(path), 0);
    EXPECT_EQ(p.vps(0).Samples[0].SampleTypeId, kSampleTypeStandard);
    EXPECT_EQ(p.vps(0).Samples[0].ReplicateNumber, 2);
    EXPECT_EQ(p.vps(1).Samples[0].SampleTypeId, kSampleTypeUnknown);
    EXPECT_EQ(p.vps(2).Samples[0].SampleTypeId, kSampleTypeBlank);
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text, "Updating plate setup to current version.");
    // The file now holds the new codes: a second showing converts nothing.
    ASSERT_EQ(ed.LoadLibraryVPS(path), 0);
    // Still one box in total, which shows that the first load wrote the converted plate back to
    // the file.
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(p.vps(0).Samples[0].SampleTypeId, kSampleTypeStandard);
}

TEST_F(Documents, LayersWithDifferentSamplesKeepThem) {
    // The two layers of the first well differ in type, replicate, quantity and identifier, so one
    // sample cannot stand for the whole well.
    const std::string path =
        WritePlate(dir.file("layers.psm"),
                   {{0, {S(kSampleTypeStandard, 1, 1, 5, "s"), S(kSampleTypeUnknown, 2, 3, 0, "u")}},
                    {7, {S(kSampleTypeBlank, 2)}}});
    ASSERT_EQ(ed.LoadLibraryVPS(path), 0);
    EXPECT_EQ(p.vps(0).Samples[0].SampleId, "s");
    EXPECT_EQ(p.vps(0).Samples[1].SampleId, "u");
    EXPECT_EQ(p.vps(0).Samples[1].SampleTypeId, kSampleTypeUnknown);
    // Because the layers disagree, the Library has to open the plate in per-layer mode;
    // whole-plate mode would show one sample for both.
    EXPECT_EQ(ed.vps.EditMode, kPerDyeLayerMode);
}

TEST_F(Documents, LibraryRefusesPlatesItCannotShow) {
    famPlate();
    saveAs("good.psm");
    ASSERT_EQ(ed.SaveAsFilePS(), 0);
    // Loads a valid plate first, so there is something shown that a refused load could disturb.
    ASSERT_EQ(ed.LoadLibraryVPS(dir.file("good.psm")), 0);
    // A file the library refuses to open (two fluors on a one-layer plate): its
    // status, and the previous wells stay shown.
    const std::string path = WritePlate(dir.file("two.psm"), {{5, {S(kSampleTypeBlank, 1)}}}, 9, 2);
    EXPECT_EQ(ed.LoadLibraryVPS(path), 1302);
    EXPECT_EQ(p.vps(0).Samples[0].SampleTypeId, kSampleTypeStandard);
    // A fluor the catalog lacks: the filter check refuses it.
    const std::string unknown = WritePlate(dir.file("unknown.psm"), {{5, {S(kSampleTypeBlank, 1)}}}, 999);
    EXPECT_EQ(ed.LoadLibraryVPS(unknown), 1002);
}

TEST_F(Documents, NameTests) {
    p.docs->EPSDocRec.FilePath = "C:\\Data\\plate1.psm";
    // Only the last part of the path is compared, without regard to case, and both kinds of slash
    // separate folders.
    EXPECT_FALSE(ed.IsPSNameChanged("Plate1.PSM"));
    p.docs->EPSDocRec.FilePath = "C:/Data/plate1.psm";
    EXPECT_FALSE(ed.IsPSNameChanged("Plate1.PSM"));
    EXPECT_TRUE(ed.IsPSNameChanged("plate2.psm"));
    p.docs->EPSDocRec.FilePath = "plate1.psm";
    // A path without a folder counts as changed even when the names match.
    EXPECT_TRUE(ed.IsPSNameChanged("Plate1.PSM"));
    p.docs->EPSDocRec.FilePath = "/Data/P.psm";
    p.docs->VPSDocRec.FilePath = "/data/p.PSM";
    p.docs->EPSDocRec.Header.OwnerID = "A";
    p.docs->VPSDocRec.Header.OwnerID = "A";
    // Two documents are the same when their paths match without regard to case and their owners
    // match exactly, so "A" and "a" are different owners.
    EXPECT_TRUE(ed.IsVPSSameAsEPS());
    p.docs->VPSDocRec.Header.OwnerID = "a";
    EXPECT_FALSE(ed.IsVPSSameAsEPS());
}

}  // namespace
}  // namespace platesetup

namespace platesetup {
namespace {

using namespace testing;

TEST_F(Documents, LibraryToWorkshopAndBack) {
    famPlate();
    saveAs("round.psm");
    ASSERT_EQ(ed.SaveAsFilePS(), 0);
    // Keeps a copy of the wells, because displaying the custom plate next replaces them in the
    // Workshop.
    const WellInfoArray saved = p.docs->EPSWellInfo;
    ed.DisplayCustomPlateSetup();
    ASSERT_EQ(ed.LoadLibraryVPS(dir.file("round.psm")), 0);

    // Unsaved changes in the Workshop: asked first; No drops them.
    w.psChanged = true;
    ui.ui.boxAnswers.push_back(platform::mb::IdNo);
    ed.LoadVPSIntoEPS();
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].title, "Edit Plate Setup");
    // Answering No to saving drops the edits and clears the changed mark, and the load then goes
    // ahead.
    EXPECT_FALSE(w.psChanged);
    for (int i = 0; i < kWellCount; ++i) EXPECT_EQ(p.eps(i), saved[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(w.fluorOption, WorkshopPlateControls::kFAM);
    EXPECT_EQ(p.docs->EPSSelFluors[0].Color, kDyeGreen);
    EXPECT_EQ(w.txtEditPSFileName, "round.psm");
    EXPECT_EQ(w.txtFirstRepRowCol, "A1");  // the first Standard
    EXPECT_EQ(w.txtSampleID, "std one");
    // The next number is one above the replicate in use: the plate has Standard 1 and Unknown 1,
    // so both counters stand at 2.
    EXPECT_EQ(ed.NextStdRepNumber, 2);
    EXPECT_EQ(ed.NextUknRepNumber, 2);
    EXPECT_EQ(w.unitsListIndex, 9);
    EXPECT_EQ(w.flxgrdSamplePlate.Cell(0, 0).back, 0x00FF00);
    EXPECT_TRUE(w.flxgrdSamplePlate.Visible());

    // Edit, save under the same name, and the Library shows the change.
    add("Positive", 5, 5, 5, 6);
    w.psChanged = true;
    ASSERT_TRUE(ed.SavePSToFile(true));
    EXPECT_FALSE(w.psChanged);
    // Row 5, column 5 is index 4 * 12 + 4 = 52. The Library shows this same file, so the save
    // updates its wells without a separate load.
    EXPECT_EQ(p.vps(52), p.eps(52));
    EXPECT_EQ(p.vps(52).Samples[0].SampleTypeId, kSampleTypePositive);
    ed.DisplayEPSInVPS();
    for (int i = 0; i < kWellCount; ++i) EXPECT_EQ(p.vps(i), p.eps(i)) << i;

    w.txtEditPSFileName = "";
    // An empty name is refused before anything is written, with false as the result and a line in
    // the status bar.
    EXPECT_FALSE(ed.SavePSToFile(false));
    EXPECT_EQ(ui.ui.barLines.back().text, "Empty or invalid filename.");
}

TEST_F(Documents, FluorOptionOfAPlateBroughtFromTheLibrary) {
    struct Case {
        const char* name;
        std::int32_t id;
        WorkshopPlateControls::FluorOption option;
        const char* userName;
    };
    // A predefined option needs both the name and the id to match. "FAM-490" with id 24 and "My
    // dye" with id 9 each match on only one or neither, so they become a user-defined fluor that
    // keeps its name.
    for (const Case& c : {Case{"FAM-490", 9, WorkshopPlateControls::kFAM, ""},
                          Case{"SYBR-490", 24, WorkshopPlateControls::kSYBR, ""},
                          Case{"FAM-490", 24, WorkshopPlateControls::kOtherFluor, "FAM-490"},
                          Case{"My dye", 9, WorkshopPlateControls::kOtherFluor, "My dye"}}) {
        const std::string path =
            WritePlate(dir.file("opt.psm"), {{0, {S(kSampleTypeBlank, 1)}}}, c.id, 1, c.name);
        // The display takes its plate from the Library document, so the path is set there and the
        // file does not have to be loaded first.
        p.docs->VPSDocRec.FilePath = path;
        ed.DisplayVPSInEPSForm();
        EXPECT_EQ(w.fluorOption, c.option) << c.name << c.id;
        EXPECT_EQ(w.txtUserDefinedFluorName, c.userName) << c.name << c.id;
        // Both marks must be down again after each display, whichever option was chosen.
        EXPECT_FALSE(ed.IsPTSFluorOptionsLoading());
        EXPECT_FALSE(ed.IsPTSDisplayInProgress());
    }
}

}  // namespace
}  // namespace platesetup
