/*
 * Checks what happens to a plate setup on its way into a run: the Run Prep options are set from
 * its wells, and the plate is checked and handed to the run, be it from the workshop, the library,
 * a named file or a whole run start. FakePlateRun takes the place of the run, records the order of
 * calls and answers with a chosen status. PlateForRun supplies the catalog, a home directory of
 * its own and the collected message boxes. A refused plate leaves the shown file name as it was.
 */
#include <gtest/gtest.h>

#include "catalog_fixture.h"
#include "fake_run_execution.h"
#include "plate_files.h"
#include "plate_fixture.h"
#include "platesetup/ps_run_load.h"
#include "platesetup/ps_validate.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "protocol/run_load.h"
#include "protocol/startup_checks.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace platesetup {
namespace {

using namespace testing;
using namespace modPSUtils;
using protocol::RunPrepForm;
namespace mb = platform::mb;

const std::string kLoadFailed = "Unable to run! Error loading plate setup.";
const std::string kReplicateBox =
    "This plate setup has a set of replicates that are invalid, because quantities are different.  Can not "
    "proceed with the run.";
const std::string kCalibrationBox =
    " Calibration Pure Dye samples and multiple fluors in one or more wells.   Can not proceed with the run.";
const std::string kNoPureDye = "Running plate setup contains no wells with the Pure Dye sample type. ";
const std::string kPureDye =
    "Running plate setup contains Pure Dye sample in one or more wells and only one fluor in each well.";

// The run's plate setup: a copy kept as the run code keeps it.
class FakePlateRun : public protocol::testing::FakeRunExecution {
public:
    std::int32_t rtuLoadPSDocRec(const PSDocRec& doc) override {
        calls.push_back("load plate");
        // The call is recorded even when the plate is refused, but the copy is made only on status
        // 0, so runPlate keeps the last accepted plate.
        if (plateStatus == 0) runPlate = doc;
        return plateStatus;
    }
    std::int32_t plateStatus = 0;
    PSDocRec runPlate;
};

// ---------------------------------------------------------------------------
// Run purpose of the Run Prep tab

TEST(SetRPRunTypeControls, OptionsAndLabelFollowTheUseAndThePureDyeWells) {
    // Each entry is a well number with its samples; S takes the sample type, the layer, the
    // replicate and the quantity.
    const WellList plain = {{0, {S(kSampleTypeStandard, 1, 1, 5)}}, {1, {S(kSampleTypeUnknown, 2)}}};
    const WellList pureDyeOneLayer = {{0, {S(kSampleTypePureDye, 1)}}, {1, {S(kSampleTypePureDye, 2)}}};
    const WellList pureDyeTwoLayers = {{0, {S(kSampleTypePureDye, 1), S(kSampleTypePureDye, 2)}}};
    const WellList pureDyeNoLayer = {{0, {S(kSampleTypePureDye, 0)}}};
    using O = RunPrepForm::Option;
    // For uses 1 and 5 the wells decide, not the use: without Pure Dye, PCR is selected and
    // calibration disabled, even with use 5. Pure Dye with one layer in each well selects
    // calibration. Two layers in a well, or none, give 1060. Uses 0 and 2 skip these checks and
    // leave both options alone.
    struct Case {
        const char* name;
        WellList wells;
        std::int16_t use;
        // Each pair reads enabled, then value. After 1060 both options are disabled; the PCR value
        // stays as it was, while the calibration value ends up false.
        O pcrBefore, calBefore;
        std::int32_t status;
        O pcr, cal;
        // With use 0 or 2 the label follows whichever option is selected and stays unchanged when
        // neither is. Status 1060 clears it.
        std::string label;
    } cases[] = {
        {"regular, no Pure Dye",
         plain,
         1,
         {false, false},
         {true, true},
         0,
         {true, true},
         {false, false},
         kNoPureDye},
        {"calibration use, no Pure Dye",
         plain,
         5,
         {false, false},
         {true, true},
         0,
         {true, true},
         {false, false},
         kNoPureDye},
        {"regular, Pure Dye one layer per well",
         pureDyeOneLayer,
         1,
         {true, true},
         {false, false},
         0,
         {false, false},
         {true, true},
         kPureDye},
        {"Pure Dye in two layers of a well",
         pureDyeTwoLayers,
         5,
         {true, true},
         {true, false},
         1060,
         {false, true},
         {false, false},
         ""},
        {"Pure Dye in no layer",
         pureDyeNoLayer,
         1,
         {true, false},
         {true, true},
         1060,
         {false, false},
         {false, false},
         ""},
        {"end point: options kept, label follows PCR",
         pureDyeTwoLayers,
         2,
         {true, true},
         {false, false},
         0,
         {true, true},
         {false, false},
         kNoPureDye},
        {"end point: options kept, label follows calibration",
         plain,
         2,
         {false, false},
         {true, true},
         0,
         {false, false},
         {true, true},
         kPureDye},
        {"use 0 with neither selected: label kept",
         plain,
         0,
         {true, false},
         {true, false},
         0,
         {true, false},
         {true, false},
         "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunPrepForm form;
        form.optPCRQuantification = c.pcrBefore;
        form.optRPCalibration = c.calBefore;
        form.lblCalibRunPurpose = "kept";
        PSDocRec doc = Doc(c.wells);
        doc.Header.PlateSetupUse = c.use;
        EXPECT_EQ(SetRPRunTypeControls(form, doc), c.status);
        EXPECT_EQ(form.optPCRQuantification.enabled, c.pcr.enabled);
        EXPECT_EQ(form.optPCRQuantification.value, c.pcr.value);
        EXPECT_EQ(form.optRPCalibration.enabled, c.cal.enabled);
        EXPECT_EQ(form.optRPCalibration.value, c.cal.value);
        EXPECT_EQ(form.lblCalibRunPurpose, c.label);
    }
}

// ---------------------------------------------------------------------------
// Loading a plate setup for a run

class PlateForRun : public catalog_testing::RegistryTest {
protected:
    void SetUp() override {
        seedDefaults();
        const char* old = std::getenv("PARVEX_HOME");
        // The pointer from getenv may go stale once setenv changes the environment, so the value
        // is copied first. The flag keeps an unset variable apart from an empty one.
        hadHome_ = old != nullptr;
        if (old) oldHome_ = old;
        ::setenv("PARVEX_HOME", dir.path().c_str(), 1);
        ASSERT_EQ(platform::files::CreateDirectories(dir.file("User1")), 0);
        p.fluors({kDyeGreen});  // FAM-490, readable through filter wheel setup 4
        ui.ui.boxes.clear();
    }
    void TearDown() override {
        // Buffers belong to the library rather than to the test, so a handle left open would still
        // be there for the next test.
        CloseAllBuffers();
        if (hadHome_)
            ::setenv("PARVEX_HOME", oldHome_.c_str(), 1);
        else
            ::unsetenv("PARVEX_HOME");
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : ui.ui.boxes) {
            EXPECT_EQ(box.style, mb::OKOnly | mb::Exclamation);
            texts.push_back(box.text);
        }
        return texts;
    }
    // A plate that checks out: FWS 4, one fluor, Standards agreeing.
    static PSDocRec GoodPlate() {
        PSDocRec doc = Doc({{0, {S(kSampleTypeStandard, 1, 1, 5)}},
                            {1, {S(kSampleTypeStandard, 1, 1, 5)}},
                            {2, {S(kSampleTypeUnknown, 1)}}});
        doc.Header.FWSId = 4;
        doc.Header.PlateSetupUse = kPlateUseRegularPCR;
        doc.SelFluors[0] = {9, 2, 0, kDyeGreen};
        return doc;
    }

    Plates p;
    // Declared after p, since members are initialized in order of declaration and ed binds to a
    // part of p.
    PlateEditor& ed = p.ed;
    RunPrepForm runPrep;
    // LoadPSForRun takes no run argument, so this object's recorded calls and stored plate are the
    // view the tests have of the run.
    FakePlateRun run;

private:
    bool hadHome_ = false;
    std::string oldHome_;
};

TEST_F(PlateForRun, AGoodPlateBecomesTheRunPlate) {
    runPrep.txtRPPSFilename = "old.psm";
    // A successful load leaves the message alone, so a caller that reuses the string must clear it
    // itself.
    std::string message = "untouched";
    const PSDocRec doc = GoodPlate();
    EXPECT_EQ(LoadPSForRun(runPrep, doc, "plate.psm", message), 0);
    EXPECT_EQ(message, "untouched");
    EXPECT_EQ(run.runPlate, doc);
    EXPECT_EQ(run.calls, (std::vector<std::string>{"load plate", "run plate"}));
    EXPECT_EQ(runPrep.txtRPPSFilename, "plate.psm");
    EXPECT_TRUE(runPrep.optPCRQuantification.value);
    EXPECT_EQ(runPrep.lblCalibRunPurpose, kNoPureDye);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(PlateForRun, RefusalsOfTheCommonLoad) {
    PSDocRec unknownSetup = GoodPlate();
    unknownSetup.Header.FWSId = 77;
    PSDocRec replicates = GoodPlate();
    // Wells 0 and 1 hold the same replicate of a Standard, so 7 beside 5 makes the group disagree.
    replicates.WellInfos[1].Samples[0].Quantity = 7;
    PSDocRec twoLayers = GoodPlate();
    Put(twoLayers.WellInfos[2], {S(kSampleTypePureDye, 1), S(kSampleTypePureDye, 2)});
    // The first three documents each differ from the good plate in one point and are refused
    // before the run is asked, so no call is recorded. The last gets as far as "load plate" but
    // not "run plate". The message is the same in all four cases, and only the two sample checks
    // explain themselves in a box.
    struct Case {
        const char* name;
        PSDocRec doc;
        std::int32_t runAnswer;
        std::int32_t status;
        std::vector<std::string> boxes;
        std::vector<std::string> calls;
    } cases[] = {
        {"filter wheel setup not in the catalog", unknownSetup, 0, 1002, {}, {}},
        {"Standards of one replicate disagree", replicates, 0, 1060, {kReplicateBox}, {}},
        {"Pure Dye in two layers of a well", twoLayers, 0, 1060, {kCalibrationBox}, {}},
        {"the run refuses the plate",
         GoodPlate(),
         kStatusNoLoadedWells,
         kStatusNoLoadedWells,
         {},
         {"load plate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ui.boxes.clear();
        run.calls.clear();
        run.plateStatus = c.runAnswer;
        runPrep.txtRPPSFilename = "shown before";
        std::string message;
        EXPECT_EQ(LoadPSForRun(runPrep, c.doc, "plate.psm", message), c.status);
        EXPECT_EQ(message, kLoadFailed);
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(run.calls, c.calls);
        EXPECT_EQ(runPrep.txtRPPSFilename, "shown before");
    }
}

TEST_F(PlateForRun, TheWorkshopShowsTheFirstWellOfABadReplicateGroup) {
    modPSUtils::NewEPSDocRec(*p.docs);
    ed.workshop.txtEditPSFileName = "mine.psm";
    // Wells 0 and 1 agree on quantity 5, while 27 and 40 hold 7 and 9. The well shown is 27, the
    // first whose quantity departs from the others, and not well 0, where the group begins.
    p.fill({{0, {S(kSampleTypeStandard, 1, 1, 5)}},
            {1, {S(kSampleTypeStandard, 1, 1, 5)}},
            {27, {S(kSampleTypeStandard, 1, 1, 7)}},
            {40, {S(kSampleTypeStandard, 1, 1, 9)}}});
    ed.LoadPlateModeBooleans(kWorkshopSide, p.docs->EPSWellInfo);
    std::string message;
    EXPECT_EQ(LoadPSForRunWorkshop(ed, runPrep, message), 1060);
    EXPECT_EQ(message, kLoadFailed);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kReplicateBox}));
    // On a plate with 12 columns, 27 / 12 gives 2 with 3 left over. Counted from 1 that is row 3,
    // letter C, and column 4, and the grid position below uses the same numbers.
    EXPECT_EQ(ed.workshop.txtFirstRepRowCol, "C4");
    EXPECT_EQ(ed.workshop.flxgrdSamplePlate.Row(), 3);
    EXPECT_EQ(ed.workshop.flxgrdSamplePlate.Col(), 4);
    EXPECT_EQ(ed.workshop.focus, "txtStandardQuantity");
    EXPECT_TRUE(run.calls.empty());
    // The editor was collected into the Workshop's document first.
    EXPECT_EQ(p.docs->EPSDocRec.Header.WellInfoCount, 4);
}

TEST_F(PlateForRun, TheLibraryPlateRunsUnderItsBoxName) {
    p.docs->VPSDocRec = GoodPlate();
    ed.library.txtViewPSFileName = "lib.psm";
    std::string message;
    EXPECT_EQ(LoadPSForRunLibrary(ed, runPrep, message), 0);
    EXPECT_EQ(runPrep.txtRPPSFilename, "lib.psm");
    EXPECT_EQ(run.runPlate, p.docs->VPSDocRec);
}

TEST_F(PlateForRun, PlateFilesNamedForARun) {
    const WellList wells = {{0, {S(kSampleTypeStandard, 1, 1, 5)}}, {5, {S(kSampleTypeUnknown, 1)}}};
    // The two names differ only in case, so this needs a file system that keeps them apart. Of the
    // two, the all lower-case one is shown as "WELL FACTOR".
    WritePlate(dir.file("User1/persistentwf.psm"), wells);
    WritePlate(dir.file("User1/PersistentWF.psm"), wells);
    WritePlate(dir.file("User1/none.psm"), wells, 9, 0);
    WritePlate(dir.file("User1/foreign.psm"), wells, 1);  // SYBR/FAM of another wheel setup
    ASSERT_EQ(platform::files::WriteFileAtomic(dir.file("User1/junk.psm"), "not a plate"), 0);
    struct Case {
        const char* file;
        std::int32_t status;  // -1: whatever the library answers, not 0
        // "Unable to open" is for a file the library does not open, "Invalid" for one that opens
        // but is then refused. Both name the file without its directory.
        std::string message;
        std::string shown;
    } cases[] = {
        {"persistentwf.psm", 0, "", "WELL FACTOR"},
        {"PersistentWF.psm", 0, "", "PersistentWF.psm"},
        {"missing.psm", 1044, "Unable to open plate setup file missing.psm", ""},
        {"junk.psm", -1, "Unable to open plate setup file junk.psm", ""},
        {"none.psm", kStatusNoDisplayMode, "Invalid plate setup file none.psm", ""},
        {"foreign.psm", kStatusNotFound, "Invalid plate setup file foreign.psm", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        runPrep.txtRPPSFilename.clear();
        run.calls.clear();
        std::string message;
        const std::int32_t status =
            LoadPSForRunFilename(ed, runPrep, dir.file(std::string("User1/") + c.file), message);
        if (c.status < 0)
            EXPECT_NE(status, 0);
        else
            EXPECT_EQ(status, c.status);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(runPrep.txtRPPSFilename, c.shown);
        // The run hears nothing of a file that fails, whether at opening or at a later check.
        EXPECT_EQ(run.calls.empty(), c.status != 0);
        EXPECT_TRUE(ui.ui.boxes.empty());
    }
    // The last load failed after the file opened: its buffer stays until the next load closes it.
    const std::int16_t handle = p.docs->RunFilePSDocRec.BufferHandle;
    // This is the handle of foreign.psm, the last case of the table.
    ASSERT_NE(handle, 0);
    std::string message;
    EXPECT_EQ(LoadPSForRunFilename(ed, runPrep, dir.file("User1/missing.psm"), message), 1044);
    // The next load closes the old buffer even though the new file does not open.
    EXPECT_EQ(p.docs->RunFilePSDocRec.BufferHandle, 0);
    // Status 1001 shows that the handle was already closed, so the buffer did not leak.
    EXPECT_EQ(CloseBuffer(handle), 1001);
}

// ---------------------------------------------------------------------------
// A whole run start: the persistent well-factor collection of Run-Time Central

TEST_F(PlateForRun, ASpecialRunLoadsBothFilesIntoTheRun) {
    ASSERT_EQ(platform::files::CreateDirectories(dir.file("Ini")), 0);
    // The files only have to exist for this run start; a bare section name is enough content.
    for (const char* name : {"Mask96.ini", "RME.ini", "Gradient.ini", "Pelo.ini", "Ruxo.ini"})
        ASSERT_EQ(platform::files::WriteFileAtomic(dir.file(std::string("Ini/") + name), "[x]\r\n"), 0);
    protocol::modTOPcolUtils::ResetPeloIniMissingForTesting();

    WriteCollectingProtocol(dir.file("User1/persistentwf.tmo"));
    WritePlate(dir.file("User1/persistentwf.psm"), {{0, {S(kSampleTypeStandard, 1, 1, 5)}}});

    protocol::ProtocolSession session;
    PlateRunSource plates(ed, session.runPrep);
    WorkshopPlateOfEditor workshopPlate(ed);
    // RunSpecial reaches the plate code through the session's windows, so both have to be set
    // before it is called.
    session.windows.runPlate = plates;
    session.windows.plateSetup = workshopPlate;
    // PARVEX_HOME points to the test directory, so the user folder is the User1 directory the two
    // files were written to.
    const std::string user1 = platform::paths::UserFolder();
    EXPECT_EQ(protocol::modTOPcolUtils::RunSpecial(session, platform::paths::Join(user1, "persistentwf.tmo"),
                                                   protocol::runtype::PersistentWellFactor,
                                                   platform::paths::Join(user1, "persistentwf.psm")),
              0);
    EXPECT_EQ(run.slot0.name, "WELL FACTOR");
    EXPECT_EQ(run.slot0.duration, protocol::kFileRunDuration);
    EXPECT_EQ(run.slot0.protocol.Header.ProtocolUsage, protocol::runtype::PersistentWellFactor);
    EXPECT_EQ(session.runPrep.txtRPPcolFilename, "WELL FACTOR");
    EXPECT_EQ(session.runPrep.txtRPPSFilename, "WELL FACTOR");
    EXPECT_EQ(run.runPlate.Header.WellInfoCount, 1);
    // The protocol goes in first, and the plate follows once the run has been asked whether it is
    // ready.
    EXPECT_EQ(run.calls, (std::vector<std::string>{"load protocol", "ready?", "protocol graph", "load plate",
                                                   "run plate"}));
    EXPECT_TRUE(ui.ui.barLines.empty());
}

}  // namespace
}  // namespace platesetup
