/*
 * Runs the start of a run through RunSetup, first with UpdateProtocolDA and then with
 * UpdatePlateSetupDA, and checks what lands in the data record, which outside calls are made and
 * in which order. Library calls go to a function table in which FakeKessrin replaces selected
 * entries, and calls to the rest of the program go to FakeServices; both record what they get and
 * answer with statuses a test has set. FakeKessrin, the fault record and the diagnostics switches
 * are static or global, so they outlive a test and have to be reset. Further down, persistent well
 * factors are read per dye layer, four buffer calls go to the real library, and a last fixture
 * connects the set-up to the real analysis passes.
 */
#include "analysis/run_setup.h"

#include "analysis/amp_passes.h"

#include "analysis/null_roles.h"
#include "analyst_fixture.h"
#include "catalog_fixture.h"
#include "common/fault_services.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/table_hop.h"
#include "kessrin/api.h"
#include "od_fixture.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platesetup/ps_utils.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace analysis {
namespace {

using namespace opticaldata::testing;
using analysis::testing::FakeFiles;

// The library calls of a run start, scripted; the rest of the table stays the real library's.
struct FakeKessrin {
    // The functions placed in the table are static members with no object behind them, so what
    // they record and answer is static too. It survives from one test to the next until Reset is
    // called.
    static inline std::vector<std::string> calls;
    static inline std::int32_t maskStatus = 0;
    static inline std::int32_t prepareStatus = 0;
    static inline std::int32_t prefsStatus = 0;
    static inline std::int32_t emulation = 0;
    static inline std::int32_t clockStatus = 0;
    static inline CameraPreferencesRec prefs{};
    static inline WellFactorRec sentWellFactors{};
    static inline std::vector<std::int16_t> sentFilterPairs;
    // Per section: the read status and the factor of each well index.
    struct Section {
        std::int32_t status = 0;
        // Well index i gets base + i / 100, so a factor tells which index it came from: with base
        // 1.0, the value 1.05 belongs to index 5.
        float base = 0.0f;
    };
    // Keyed by the section name the set-up asks for, which is the excitation filter, "_!_" and the
    // emission filter, such as 485DF22_!_535RDF45.
    static inline std::map<std::string, Section> sections;
    static inline std::vector<std::string> readPaths;

    // Leaves a state in which a run start succeeds: statuses are 0 and the preferences have an
    // accepted revision. The limits differ from one another, so two swapped fields show up in a
    // comparison.
    static void Reset() {
        calls.clear();
        maskStatus = prepareStatus = prefsStatus = emulation = clockStatus = 0;
        prefs = CameraPreferencesRec{};
        prefs.SatPixelCountThreshold = 12;
        prefs.SWFThreshTrigger = 0.25f;
        prefs.SWFTBoost = 1.5f;
        prefs.SWFTElim = 0.75f;
        // Revision 12 passes the check at run start. The failure table sets 11 and expects status
        // 1128.
        prefs.RuxoIniRevision = 12;
        sentWellFactors = WellFactorRec{};
        sentFilterPairs.clear();
        sections.clear();
        readPaths.clear();
    }

    static std::int32_t SetWellFactorRec(const WellFactorRec* rec) {
        calls.push_back("TcdSetWellFactorRec");
        // Stores a copy, so a test can look at the record after the run start has returned.
        sentWellFactors = *rec;
        return 0;
    }
    static std::int32_t LoadMask(const char* folder) {
        calls.push_back(std::string("TcdLoadMaskFromFolder(") + folder + ")");
        return maskStatus;
    }
    static std::int32_t Prepare(std::int32_t protocol, std::int32_t plate) {
        calls.push_back("TcdPrepareForRun(" + std::to_string(protocol) + "," + std::to_string(plate) + ")");
        return prepareStatus;
    }
    static std::int32_t LoadPrefs(CameraPreferencesRec* rec) {
        calls.push_back("TcbLoadCameraPreferencesRec");
        *rec = prefs;
        return prefsStatus;
    }
    static std::int32_t SetFilterPair(const FilterPairInfoRec* rec, std::int32_t) {
        // Filter pairs are kept apart from calls, so the exact call lists in the tests need no
        // entry for them.
        sentFilterPairs.push_back(rec->FilterPairCode);
        return 0;
    }
    static std::int32_t EmulationMode(std::int32_t* mode) {
        *mode = emulation;
        return 0;
    }
    static std::int32_t Clock(std::int32_t* seconds) {
        *seconds = 1700000000;
        return clockStatus;
    }
    static std::int32_t ReadSection(float* values, std::int32_t count, const char* path, const char* section,
                                    char** date) {
        // Noted before the status is returned, so a read that fails is counted as well.
        readPaths.push_back(path);
        // Looking up a name that was not scripted adds an empty Section: the read then succeeds
        // with status 0 and factors 0.0, 0.01, 0.02 and so on. A misspelt section name in a test
        // therefore shows up as wrong factors, not as an error.
        const Section s = sections[section];
        for (std::int32_t i = 0; i < count; ++i) values[i] = s.base + static_cast<float>(i) / 100.0f;
        // The caller has to supply the buffer: eight digits and the terminator take nine bytes.
        std::strcpy(*date, "20250101");
        return s.status;
    }
    static std::int32_t SetHeader(std::int32_t handle, const ::PlateSetupHeaderRec*) {
        // Of the four plate set-up writes, this is the one that is logged, so storing a plate
        // appears as a single entry with its buffer handle.
        calls.push_back("TcbSetPlateSetupHeaderRecB(" + std::to_string(handle) + ")");
        return 0;
    }
    static std::int32_t SetFluors(std::int32_t, const SelFluorTableB*, std::int32_t) { return 0; }
    static std::int32_t SetWells(std::int32_t, const WellInfoTableB*, std::int32_t) { return 0; }
    static std::int32_t SetSamples(std::int32_t, const WellSampleRecordTable*, std::int32_t, std::int32_t) {
        return 0;
    }

    // Starts from the real table and replaces the scripted entries only. The table is returned by
    // value, so a test can put single real functions back before installing its own copy.
    static kessrin::KessrinApi Table() {
        kessrin::KessrinApi api = kessrin::RealKessrinApi();
        api.TcdSetWellFactorRec = &SetWellFactorRec;
        api.TcdLoadMaskFromFolder = &LoadMask;
        api.TcdPrepareForRun = &Prepare;
        api.TcbLoadCameraPreferencesRec = &LoadPrefs;
        api.TcdSetFilterPairInfoRec = &SetFilterPair;
        api.TcdQueryEmulationMode = &EmulationMode;
        api.TclGetSystemTime = &Clock;
        api.TcbReadWellFactorTableSection = &ReadSection;
        api.TcbSetPlateSetupHeaderRecB = &SetHeader;
        api.TcbSetSelFluorTableB = &SetFluors;
        api.TcbSetWellInfoTableB = &SetWells;
        api.TcbSetWellSampleRecordTableB = &SetSamples;
        return api;
    }
};

// The run code and analysis passes outside the data analyst, recorded.
class FakeServices : public RunSetupHooks,
                     public AcquisitionCounters,
                     public ExposureDatabase,
                     public AmpThresholdBar,
                     public RunAnalysisInit {
public:
    // One object plays the five roles, so calls made through different interfaces end up in one
    // list and their order can be compared. The object has to outlive the RunSetup that is given
    // these roles.
    RunSetupServices Roles() { return {*this, *this, *this, *this, *this}; }

    // There is no diagnostics log in these tests, so the set-up has to get through a run start
    // with a null one.
    common::DiagnosticsLog* RunDiagnosticsLog() override { return nullptr; }

    void ClearPSWSentinel(std::int16_t head) override {
        calls.push_back("ClearPSWSentinel " + std::to_string(head));
    }
    void QueryWellFactorRec(WellFactorRec& rec) override { rec = wellFactors; }
    std::string LoggedOnUserName() override { return "Ada"; }
    void ResetAcquisitionCounts() override { calls.push_back("ResetAcquisitionCounts"); }
    void ResetFilterPairSequence() override { calls.push_back("ResetFilterPairSequence"); }
    void ResetCalibrationReadingGroupCount() override {
        calls.push_back("ResetCalibrationReadingGroupCount");
    }
    std::int32_t OdpInitBiasOptimization() override {
        calls.push_back("OdpInitBiasOptimization");
        return biasStatus;
    }
    void InitExposureDatabase(const std::vector<opticaldata::FluorFilterRec>& fluors,
                              const CameraPreferencesRec& prefs) override {
        // The entry carries the number of fluors, so "InitExposureDatabase 2" also proves that the
        // list was built before this call.
        calls.push_back("InitExposureDatabase " + std::to_string(fluors.size()));
        exposurePrefs = prefs;
    }
    void HideAmplificationThresholdBar() override { calls.push_back("HideAmplificationThresholdBar"); }
    void InitPCRDataAnalysisRec(std::int16_t use, bool newAnalysis, bool resetWindow) override {
        // Gives entries such as "InitPCRDataAnalysisRec 1 T T": the plate set-up use, then
        // newAnalysis and resetWindow as T or F.
        calls.push_back("InitPCRDataAnalysisRec " + std::to_string(use) + (newAnalysis ? " T" : " F") +
                        (resetWindow ? " T" : " F"));
    }
    void InitUserDataAnalysisRec() override { calls.push_back("InitUserDataAnalysisRec"); }
    std::int32_t InitDeconvolutionDatabase(opticaldata::ODDocRec&) override {
        calls.push_back("InitDeconvolutionDatabase");
        return deconStatus;
    }

    // Compares only the start of each entry, since rfind with position 0 can match nowhere else.
    // "InitExposureDatabase" thus finds "InitExposureDatabase 2", and a longer name narrows the
    // check down to the arguments.
    bool Called(const std::string& name) const {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.rfind(name, 0) == 0; });
    }

    // Handed out by QueryWellFactorRec. With mode 0 or 3 the tests get factors of 1.0; mode 4
    // makes the run start read them from a file.
    WellFactorRec wellFactors{};
    std::int32_t biasStatus = 0;
    std::int32_t deconStatus = 0;
    CameraPreferencesRec exposurePrefs{};
    std::vector<std::string> calls;
};

class RunSetupTest : public catalog_testing::RegistryTest {
protected:
    // The fault record is global, so it is emptied before the test here and again in TearDown.
    // Otherwise a fault raised by one test would still be set in the next.
    void SetUp() override {
        seedDefaults();
        FakeKessrin::Reset();
        common::DAFault() = {};
    }
    void TearDown() override { common::DAFault() = {}; }

    // FAM/SYBR and VIC over three wells; filter wheel setup 1, buffer 3.
    static opticaldata::PSDocRec RunPlate(std::int16_t use = opticaldata::kUseRegularPCR) {
        // The well indexes 0, 5 and 12 have gaps, so a mix-up between a well's position in the
        // list and its index on the plate changes the results. Only the middle well has a sample
        // in both dye layers.
        opticaldata::PSDocRec p = Plate({Well(0, {1}), Well(5, {1, 2}), Well(12, {2})}, 2);
        // The first number is the fluor id, and the order gives the dye layers: layer 1 is id 1,
        // FAM/SYBR, and layer 2 is id 6, VIC.
        p.SelFluors = {opticaldata::SelFluorRec{1, 2, 0, 0}, opticaldata::SelFluorRec{6, 2, 0, 0}};
        p.Header.FWSId = 1;
        p.Header.PlateSetupUse = use;
        // Comes back as the handle in TcbSetPlateSetupHeaderRecB(3) and as the second argument of
        // TcdPrepareForRun(2,3).
        p.BufferHandle = 3;
        p.FilePath = "/p/plate.pts";
        return p;
    }
    // Builds an equal record on each call, so a test can compare a stored protocol with a fresh
    // RunProtocol().
    static opticaldata::TODocRec RunProtocol() {
        opticaldata::TODocRec t;
        t.Header.Version = "01.31";
        t.BufferHandle = 2;
        t.FilePath = "/p/run.tmo";
        return t;
    }
    std::int32_t Start(const opticaldata::PSDocRec& plate, std::int16_t head = 0) {
        // Head 2 is meant to fail in the plate step, so the protocol step gets head 0 instead and
        // passes. Only the status of the plate step is returned.
        setup.UpdateProtocolDA(head == 2 ? 0 : head, RunProtocol());
        return setup.UpdatePlateSetupDA(head, plate);
    }
    // Looks for the whole line, not for a part of it.
    bool Logged(const std::string& line) const {
        return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : ui.ui.boxes) texts.push_back(b.text);
        return texts;
    }

    // Declared ahead of the analyst and the set-up, so the scripted table is in place while they
    // are constructed and is still there while they are destroyed, as members go in reverse order.
    kessrin::ScopedKessrinApi kessrinApi{FakeKessrin::Table()};
    FakeFiles files;
    DataAnalyst analyst{files};
    RawDataFilter rawFilter{analyst};
    FakeServices services;
    RunSetup setup{analyst, rawFilter, services.Roles()};
};

TEST_F(RunSetupTest, ProtocolEmptiesTheRecordAndKeepsTheRunProtocolOfTheHead) {
    auto& rec = analyst.Record();
    // Leftovers of an earlier run, in the record as well as in the state of head 1, which the
    // protocol step has to clear.
    rec.DataCount = 5;
    rec.Description = "old";
    rec.Dirty = true;
    analyst.HeadState(1).Status.RunState = 1;
    analyst.HeadState(1).LastAutoSaveTenths = 40;
    analyst.HeadState(1).StepCollectionFlags = 3;
    setup.UpdateProtocolDA(1, RunProtocol());
    EXPECT_EQ(rec.DataCount, 0);
    EXPECT_EQ(rec.Description, "");
    EXPECT_FALSE(rec.Dirty);
    EXPECT_EQ(rec.TODoc, RunProtocol());
    EXPECT_EQ(rec.ProtocolFileName, "/p/run.tmo");
    EXPECT_EQ(analyst.HeadState(1).RunProtocol, RunProtocol());
    EXPECT_EQ(analyst.HeadState(1).Status.RunState, 0);
    EXPECT_EQ(analyst.HeadState(1).LastAutoSaveTenths, 0);
    EXPECT_EQ(analyst.HeadState(1).StepCollectionFlags, 0);
    EXPECT_EQ(services.calls, std::vector<std::string>{"ClearPSWSentinel 1"});
}

TEST_F(RunSetupTest, ProtocolForAHeadOutsideZeroToOneIsReported) {
    analyst.Record().Description = "kept";
    setup.UpdateProtocolDA(2, RunProtocol());
    // The text survives, so the head is checked before the record is emptied.
    EXPECT_EQ(analyst.Record().Description, "kept");
    EXPECT_EQ(log.lines.front(), "UpdateProtocolDA: System Error = 9");
}

TEST_F(RunSetupTest, ARegularRunFillsTheRecordAndPreparesAcquisition) {
    // One value followed along its whole way: from the hook into the record, and from there to the
    // library.
    services.wellFactors.WellFactorMode = 3;
    // A fault left by an earlier run. The check near the end shows that a new start clears it.
    common::DAFault() = {true, true, 1213};
    const opticaldata::PSDocRec plate = RunPlate();
    ASSERT_EQ(Start(plate, 1), 0);

    const auto& rec = analyst.Record();
    EXPECT_EQ(rec.Owner, "Ada");
    EXPECT_EQ(rec.FilterWheelSetup.id, 1);
    EXPECT_EQ(rec.Head, 1);
    EXPECT_EQ(rec.PlateSetupFileName, "/p/plate.pts");
    EXPECT_EQ(rec.PSDoc, plate);
    EXPECT_EQ(rec.PSDocOriginal, plate);
    EXPECT_EQ(rec.TODoc, RunProtocol());  // from the protocol step
    EXPECT_EQ(rec.RunTimeStamp, 1700000000);
    // The version is not copied from the protocol, whose header says 01.31.
    EXPECT_EQ(rec.OriginalFileVersion, "02.00");
    EXPECT_EQ(rec.WellFactorData.WellFactorMode, 3);
    EXPECT_EQ(FakeKessrin::sentWellFactors.WellFactorMode, 3);
    EXPECT_EQ(analyst.HeadState(1).RunPlateSetup, plate);

    // Two fluors: two entries of factors 1.0, one per well.
    ASSERT_EQ(rec.WellFactorFPList.size(), 2u);
    EXPECT_EQ(rec.WellFactorFPList[0].FluorId, 1);
    EXPECT_EQ(rec.WellFactorFPList[0].FluorName, "FAM/SYBR");
    EXPECT_EQ(rec.WellFactorFPList[0].ExFilter, "485DF22");
    EXPECT_EQ(rec.WellFactorFPList[1].FluorName, "VIC");
    for (const auto& e : rec.WellFactorFPList) {
        EXPECT_EQ(e.WellCount, 3);
        EXPECT_EQ(e.Factors, (std::vector<float>{1.0f, 1.0f, 1.0f}));
    }

    // Saturation limits from the camera preferences, no exposure yet.
    EXPECT_EQ(rec.SaturationControl.MaxExposureCode, -1);
    EXPECT_EQ(rec.SaturationControl.SatPixelCountThreshold, 12);
    EXPECT_EQ(rec.SaturationControl.SWFTBoost, 1.5f);
    EXPECT_EQ(setup.CameraPreferences().SWFTElim, 0.75f);
    EXPECT_EQ(services.exposurePrefs.SatPixelCountThreshold, 12);

    // The list holds well indexes, not positions 0, 1 and 2.
    EXPECT_EQ(analyst.State().ActiveWells.ActiveWellListAnalysis, (std::vector<std::int16_t>{0, 5, 12}));
    ASSERT_EQ(setup.FluorFilterList().size(), 2u);
    EXPECT_EQ(setup.FluorFilterList()[1].FluorName, "VIC");
    EXPECT_EQ(FakeKessrin::sentFilterPairs.size(), 2u);  // the raw-data filter sent its filter pairs

    // TcdPrepareForRun gets only the two buffer handles, so the plate set-up has to be written to
    // buffer 3 before it. The comparison is exact, so an added, dropped or moved library call
    // fails here.
    EXPECT_EQ(FakeKessrin::calls,
              (std::vector<std::string>{"TcbSetPlateSetupHeaderRecB(3)", "TcdSetWellFactorRec",
                                        "TcdLoadMaskFromFolder()", "TcdPrepareForRun(2,3)",
                                        "TcbLoadCameraPreferencesRec"}));
    // The first entry comes from the protocol step and the others from the plate step. The list
    // spans several roles and so fixes the order between them, for instance that the bias
    // optimisation comes before the exposure database.
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{
                  "ClearPSWSentinel 1", "ResetAcquisitionCounts", "InitPCRDataAnalysisRec 1 T T",
                  "HideAmplificationThresholdBar", "InitUserDataAnalysisRec", "OdpInitBiasOptimization",
                  "ResetFilterPairSequence", "InitExposureDatabase 2", "InitDeconvolutionDatabase"}));
    EXPECT_FALSE(common::DAFault().fault);  // cleared at the start
    EXPECT_TRUE(BoxTexts().empty());
}

// The run start dumps the filter wheel setup and the run's filter pairs, each only
// while its switch is on (Begin Run switches them on).
TEST_F(RunSetupTest, RunStartWritesTheDiagnosticsDumpsThatAreSwitchedOn) {
    // The switches are shared by the whole program and the loop overwrites them, so their values
    // are kept for the end of the test.
    const common::DADiagnosticsRec saved = common::DADiagnostics();
    struct Case {
        bool wheels, pairs;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        // Clears the other switches too, so that only the two under test can cause log lines.
        common::DADiagnostics() = {};
        common::DADiagnostics().FilterWheelDiags = c.wheels;
        common::DADiagnostics().FluorophorFilterRecDiags = c.pairs;
        log.lines.clear();
        ASSERT_EQ(Start(RunPlate()), 0);
        const std::string trace = std::to_string(c.wheels) + std::to_string(c.pairs);
        EXPECT_EQ(Logged("Filt wheel setup id=1 Name=FilterSet1"), c.wheels) << trace;
        // Both dumps list the filters by index, so one switch is enough for this line; with both
        // off it must be missing.
        EXPECT_EQ(Logged("Ex index: 1= 485DF22"), c.wheels || c.pairs) << trace;
        EXPECT_EQ(Logged("Fluorophor id=1 Name=FAM/SYBR"), c.pairs) << trace;
        EXPECT_EQ(Logged("Fluorophor id=6 Name=VIC"), c.pairs) << trace;
    }
    common::DADiagnostics() = saved;
}

TEST_F(RunSetupTest, PureDyeCalibrationBuildsTheCalibrationList) {
    ASSERT_EQ(Start(RunPlate(opticaldata::kUsePureDyeCalibration)), 0);
    // This reset is expected for the calibration use; the call list of the regular run above has
    // no such entry. The fluor list still gets its two entries and reaches the exposure database.
    EXPECT_TRUE(services.Called("ResetCalibrationReadingGroupCount"));
    EXPECT_EQ(setup.FluorFilterList().size(), 2u);
    EXPECT_TRUE(services.Called("InitExposureDatabase 2"));
}

// Each failing step: the status, what the user sees, the fault and how far the set-up went.
TEST_F(RunSetupTest, FailureTable) {
    // One failing step. Entries in called and notCalled are compared by prefix, and together they
    // mark the point where the set-up stopped; boxes must match exactly. Where fault is true, the
    // stored error number must equal status as well.
    struct Case {
        const char* name;
        // Runs after the resets and before the start, so it can change the library script, the
        // services or the plate.
        std::function<void(FakeServices&, opticaldata::PSDocRec&)> arrange;
        std::int16_t head;
        std::int32_t status;
        std::vector<std::string> boxes;
        bool fault;
        std::vector<std::string> called;
        std::vector<std::string> notCalled;
    };
    // The steps differ in how they report. A failed preparation shows a box and sets the fault, an
    // unknown filter wheel setup shows a box without a fault, and a failed mask or bias
    // optimisation only returns its status. An end-point plate ends with 1116 before the exposure
    // database, although the user analysis record has been set up by then.
    const Case cases[] = {
        {"filter wheel setup not in the catalog",
         [](FakeServices&, opticaldata::PSDocRec& p) { p.Header.FWSId = 99; },
         0,
         1002,
         {"UpdateFilterWheelSetup: Error return = 1002"},
         false,
         {"InitPCRDataAnalysisRec"},
         {"InitUserDataAnalysisRec", "OdpInitBiasOptimization", "InitExposureDatabase"}},
        {"mask not loaded",
         [](FakeServices&, opticaldata::PSDocRec&) { FakeKessrin::maskStatus = 1100; },
         0,
         1100,
         {},
         false,
         {"InitPCRDataAnalysisRec"},
         {"InitUserDataAnalysisRec", "InitExposureDatabase"}},
        {"library cannot prepare the run",
         [](FakeServices&, opticaldata::PSDocRec&) { FakeKessrin::prepareStatus = 1234; },
         0,
         1234,
         {"UpdatePlateSetupDA: Error return = 1234"},
         true,
         {"InitPCRDataAnalysisRec", "HideAmplificationThresholdBar"},
         {"InitUserDataAnalysisRec", "OdpInitBiasOptimization"}},
        {"camera preferences of an old revision",
         [](FakeServices&, opticaldata::PSDocRec&) { FakeKessrin::prefs.RuxoIniRevision = 11; },
         0,
         1128,
         {"UpdatePlateSetupDA: Error return = 1128"},
         true,
         {"InitPCRDataAnalysisRec"},
         {"InitUserDataAnalysisRec"}},
        {"camera preferences not read",
         [](FakeServices&, opticaldata::PSDocRec&) { FakeKessrin::prefsStatus = 1044; },
         0,
         1044,
         {"UpdatePlateSetupDA: Error return = 1044"},
         true,
         {},
         {"InitUserDataAnalysisRec"}},
        {"bias optimisation fails",
         [](FakeServices& s, opticaldata::PSDocRec&) { s.biasStatus = 1111; },
         0,
         1111,
         {},
         false,
         {"InitUserDataAnalysisRec"},
         {"ResetFilterPairSequence", "InitExposureDatabase"}},
        {"end-point plate",
         [](FakeServices&, opticaldata::PSDocRec& p) { p.Header.PlateSetupUse = opticaldata::kUseEndPoint; },
         0,
         1116,
         {},
         false,
         {"InitPCRDataAnalysisRec 2 T T", "InitUserDataAnalysisRec", "ResetFilterPairSequence"},
         {"InitExposureDatabase", "InitDeconvolutionDatabase"}},
        {"a fluor without filters in the setup",
         [](FakeServices&, opticaldata::PSDocRec& p) { p.SelFluors[1].FluorId = 9; },
         0,
         1213,
         {"BuildFluorFilterList: Error return = 1213"},
         true,
         {"ResetFilterPairSequence"},
         {"InitExposureDatabase"}},
        {"deconvolution database",
         [](FakeServices& s, opticaldata::PSDocRec&) { s.deconStatus = 1153; },
         0,
         1153,
         {},
         false,
         {"InitExposureDatabase"},
         {}},
        {"head outside 0..1",
         [](FakeServices&, opticaldata::PSDocRec&) {},
         2,
         9,
         {},
         false,
         {},
         {"InitPCRDataAnalysisRec"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what the previous case recorded and scripted has to go
        // first. This must come before arrange, or its values would be wiped out.
        FakeKessrin::Reset();
        common::DAFault() = {};
        ui.ui.boxes.clear();
        log.lines.clear();
        services.calls.clear();
        // These two are members of the services and are not touched by FakeKessrin::Reset.
        services.biasStatus = services.deconStatus = 0;
        opticaldata::PSDocRec plate = RunPlate();
        c.arrange(services, plate);
        EXPECT_EQ(Start(plate, c.head), c.status);
        std::vector<std::string> boxes = BoxTexts();
        // With head 2 the error is checked through its log line. The box is dropped, so the empty
        // list in the table still fits.
        if (c.head == 2) {
            EXPECT_TRUE(Logged("UpdatePlateSetupDA: System Error = 9"));
            boxes.clear();  // the fault box of the handler
        }
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(common::DAFault().fault, c.fault);
        if (c.fault) {
            EXPECT_EQ(common::DAFault().errorNumber, c.status);
        }
        for (const auto& name : c.called) EXPECT_TRUE(services.Called(name)) << name;
        for (const auto& name : c.notCalled) EXPECT_FALSE(services.Called(name)) << name;
    }
}

// A failing start does not undo its earlier steps. The preparation fails here after the plate, the
// owner and the well factor entries have been stored, and they stay in the record.
TEST_F(RunSetupTest, FailureKeepsWhatWasStoredBefore) {
    FakeKessrin::prepareStatus = 1234;
    const opticaldata::PSDocRec plate = RunPlate();
    EXPECT_EQ(Start(plate), 1234);
    EXPECT_EQ(analyst.Record().PSDoc, plate);
    EXPECT_EQ(analyst.Record().Owner, "Ada");
    EXPECT_EQ(analyst.Record().WellFactorFPList.size(), 2u);
}

// Persistent well factors.
class PersistentWellFactors : public RunSetupTest {
protected:
    // The base SetUp has to run first, because its Reset empties the sections that are filled in
    // here.
    void SetUp() override {
        RunSetupTest::SetUp();
        services.wellFactors.WellFactorMode = 4;
        // Status 1326 does not stop the run start: the factors are used all the same. Status 1100
        // for the same section does stop it, as a later test shows.
        FakeKessrin::sections["485DF22_!_535RDF45"] = {1326, 1.0f};  // expired
        FakeKessrin::sections["485DF22_!_560DF15"] = {0, 2.0f};
    }
};

TEST_F(PersistentWellFactors, ExpiredFactorsAreLoadedAtRunStartInWellOrder) {
    ASSERT_EQ(Start(RunPlate()), 0);
    const auto& list = analyst.Record().WellFactorFPList;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].ExFilter + "_!_" + list[0].EmFilter, "485DF22_!_535RDF45");
    // The library delivers factors by well index, and the entry keeps those of the plate's wells
    // in list order: index 5 gives 1.0 + 0.05 and index 12 gives 1.0 + 0.12.
    EXPECT_EQ(list[0].Factors, (std::vector<float>{1.0f, 1.05f, 1.12f}));  // wells 0, 5, 12
    EXPECT_EQ(list[1].Factors, (std::vector<float>{2.0f, 2.05f, 2.12f}));
    const std::string file = platform::paths::Join(platform::paths::IniFolder(), "PersistentWF.ini");
    // One read per dye layer, both from the same file.
    EXPECT_EQ(FakeKessrin::readPaths, (std::vector<std::string>{file, file}));
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Fluor=VIC"), log.lines.end());
}

TEST_F(PersistentWellFactors, StatusesOfOneDyeLayer) {
    ASSERT_EQ(Start(RunPlate()), 0);
    // Switched on after the start, so the two earlier reads used the normal file and the next one
    // goes to the EMV file.
    FakeKessrin::emulation = 1;
    // The dye layer counts from 0 here, so 0 is the FAM/SYBR entry. DyeLayerToMasterFluorophorRec
    // counts from 1.
    EXPECT_EQ(LoadODMRwithPWFPerDyeLayer(analyst, 0, false), 1326);
    EXPECT_EQ(FakeKessrin::readPaths.back(),
              platform::paths::Join(platform::paths::IniFolder(), "EMVPersistentWF.ini"));
    FakeKessrin::sections["485DF22_!_560DF15"] = {1100, 3.0f};
    EXPECT_EQ(LoadODMRwithPWFPerDyeLayer(analyst, 1, true), 1100);

    // A well index the 96 factors do not cover: read but not importable, entry kept.
    FakeKessrin::sections["485DF22_!_560DF15"] = {0, 3.0f};
    // The read itself succeeds with status 0, so the 1267 below comes from picking out the
    // factors: index 120 lies beyond the last of the 96, index 95.
    analyst.Record().PSDoc.WellInfos[2].WellIndex = 120;
    // A copy, because the comparison below would otherwise check the entry against itself.
    const auto before = analyst.Record().WellFactorFPList[1];
    EXPECT_EQ(LoadODMRwithPWFPerDyeLayer(analyst, 1, true), 1267);
    EXPECT_EQ(analyst.Record().WellFactorFPList[1], before);
    EXPECT_TRUE(Logged("ImportSelectedPWF: System Error = 9"));
}

TEST_F(PersistentWellFactors, AFailingDyeLayerStopsTheRunStart) {
    FakeKessrin::sections["485DF22_!_535RDF45"] = {1100, 1.0f};
    EXPECT_EQ(Start(RunPlate()), 1100);
    EXPECT_EQ(FakeKessrin::readPaths.size(), 1u);  // the second layer is not read
    EXPECT_FALSE(services.Called("InitUserDataAnalysisRec"));
    // The factors are read before the mask is loaded, so a failing layer means that the mask is
    // not asked for.
    EXPECT_EQ(std::count(FakeKessrin::calls.begin(), FakeKessrin::calls.end(), "TcdLoadMaskFromFolder()"), 0);
}

TEST_F(RunSetupTest, ThePlateSetupReachesItsBufferInTheRealLibrary) {
    // Only the four calls that write the plate set-up become real again. The others stay scripted,
    // so the run start still succeeds without a real run.
    kessrin::KessrinApi api = FakeKessrin::Table();
    const kessrin::KessrinApi& real = kessrin::RealKessrinApi();
    api.TcbSetPlateSetupHeaderRecB = real.TcbSetPlateSetupHeaderRecB;
    api.TcbSetSelFluorTableB = real.TcbSetSelFluorTableB;
    api.TcbSetWellInfoTableB = real.TcbSetWellInfoTableB;
    api.TcbSetWellSampleRecordTableB = real.TcbSetWellSampleRecordTableB;
    // Laid over the table of the fixture until the end of this test.
    kessrin::ScopedKessrinApi buffers(api);
    opticaldata::PSDocRec plate = RunPlate();
    // Called to get a real buffer. Only its handle is kept, and the record is built anew below.
    platesetup::modPSUtils::NewPSDocRec(plate);
    ASSERT_NE(plate.BufferHandle, 0);
    const std::int16_t handle = plate.BufferHandle;
    plate = RunPlate();
    // RunPlate sets handle 3, which is not the buffer obtained above, so the real handle has to be
    // put back.
    plate.BufferHandle = handle;

    ASSERT_EQ(Start(plate), 0);
    opticaldata::PSDocRec loaded;
    loaded.BufferHandle = handle;
    ASSERT_EQ(platesetup::modPSBufferMngr::LoadPSDocRec(loaded), 0);
    // Closed as soon as the content has been read back, ahead of ASSERT_GE, which would leave the
    // test when it fails.
    kessrin::Kessrin().TcbCloseBuffer(handle);
    EXPECT_EQ(loaded.Header.FWSId, 1);
    EXPECT_EQ(loaded.Header.SelFluorCount, 2);
    ASSERT_GE(loaded.WellInfos.size(), 3u);
    EXPECT_EQ(loaded.WellInfos[1].WellIndex, 5);
    // The well at index 5 was given samples in layers 1 and 2.
    EXPECT_EQ(loaded.WellInfos[1].SampleCount, 2);
    // The real header call does not add to this list, so the entry that is second in the regular
    // run comes first here.
    EXPECT_EQ(FakeKessrin::calls.front(), "TcdSetWellFactorRec");
}

TEST_F(RunSetupTest, DyeLayerToMasterFluorophorRecStatuses) {
    // The function works on the record alone, so the plate is put in directly and no run is
    // started. Layers 1 and 2 find their fluor, layer 3 has none selected and gives 1031, while 0
    // and 5 give 1050; in the failing cases the name stays empty.
    analyst.Record().PSDoc = RunPlate();
    struct Case {
        std::int32_t dyeLayer;
        std::int32_t status;
        const char* name;
    } cases[] = {{1, 0, "FAM/SYBR"}, {2, 0, "VIC"}, {3, 1031, ""}, {0, 1050, ""}, {5, 1050, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dyeLayer);
        MasterFluorophoreRec fluor;
        EXPECT_EQ(DyeLayerToMasterFluorophorRec(analyst.Record(), fluor, c.dyeLayer), c.status);
        EXPECT_EQ(fluor.name, c.name);
    }
    // Layer 2 is still selected, but its fluor id is not in the catalog, so the status is that of
    // the table look-up.
    analyst.Record().PSDoc.SelFluors[1].FluorId = 999;
    MasterFluorophoreRec missing;
    EXPECT_EQ(DyeLayerToMasterFluorophorRec(analyst.Record(), missing, 2), modTableHop::kNotFound);
}

}  // namespace
}  // namespace analysis

namespace analysis {
namespace {

// RME.ini for FAM/SYBR and VIC: each dye reads 1 through its own filters, 0.2
// through the other's.
class TwoDyeResponseMatrix : public modTableHop::ResponseMatrixCalls {
public:
    // Installs itself for the whole program and remembers what was there before; the destructor
    // puts that back. Objects of this kind must therefore end in reverse order of their creation.
    TwoDyeResponseMatrix() : previous_(modTableHop::SetResponseMatrixCalls(this)) {}
    ~TwoDyeResponseMatrix() override { modTableHop::SetResponseMatrixCalls(previous_); }
    std::int32_t TcbReadResponseMatrixElement(ResponseMatrixElementRecB& rec, double& value) override {
        const bool famFilters = BoundaryText(rec.EmissionName) == "535RDF45";
        // The value is 1.0 when filters and dye belong together. FAM/SYBR through 535RDF45
        // compares true with true, VIC through another filter false with false, and both give 1.0;
        // VIC through 535RDF45 compares true with false and gives 0.2.
        value = famFilters == (BoundaryText(rec.DyeName) == "FAM/SYBR") ? 1.0 : 0.2;
        return 0;
    }
    std::int32_t TcbWriteResponseMatrixElementRecB(const ResponseMatrixElementRecB&, double,
                                                   std::int16_t) override {
        return 1047;
    }

private:
    modTableHop::ResponseMatrixCalls* previous_;
};

// The program's services: the run set-up's analysis steps reach the real
// amplification analysis and deconvolution database of the same data.
class RunSetupWithPasses : public RunSetupTest {
protected:
    // The order of these members matters, as each one is built from those above it. The response
    // matrix comes first so that it is installed before the passes are created. They share the
    // analyst of the base fixture, so both set-ups would write to the same record.
    TwoDyeResponseMatrix rme;
    AnalysisPasses passes{analyst};
    PassesAmpServices ampServices{analyst, passes};
    NullAnalysisRoles nulls;
    AmpAnalysis amp{analyst, passes.services, WithPasses(nulls.Services(), ampServices), nulls.Windows()};
    PassesRunSetupServices passesServices{passes, amp};
    RunSetup passesSetup{analyst, passes.filter, WithInit(nulls.RunSetup(), passesServices)};

    // Replaces two roles with the real passes and leaves the others as the null roles. It is
    // static because it is called while the members of the fixture are still being initialised.
    static AmpAnalysisServices WithPasses(AmpAnalysisServices roles, PassesAmpServices& passes) {
        roles.passes = passes;
        roles.userSettings = passes;
        return roles;
    }
    // Only the analysis role becomes real; the remaining run services stay null roles.
    static RunSetupServices WithInit(RunSetupServices roles, RunAnalysisInit& init) {
        roles.analysis = init;
        return roles;
    }
};

TEST_F(RunSetupWithPasses, TheAnalysisStepsReachTheRealAnalysis) {
    const opticaldata::PSDocRec plate = RunPlate();
    // Calls passesSetup directly, since Start would use the set-up that is connected to
    // FakeServices.
    passesSetup.UpdateProtocolDA(0, RunProtocol());
    ASSERT_EQ(passesSetup.UpdatePlateSetupDA(0, plate), 0);
    EXPECT_TRUE(BoxTexts().empty());

    // The user analysis record has one entry per dye layer, over the run's wells.
    const auto& udar = analyst.Record().UserDataAnalysis;
    ASSERT_EQ(udar.DyeLayerParams.size(), 2u);
    EXPECT_EQ(udar.DyeLayerParams[0].PCRDA.ActiveWellListAnalysis, (std::vector<std::int16_t>{0, 5, 12}));

    // The database was built afresh: both dyes, and the elements it read stored in the data.
    EXPECT_EQ(passes.decon.DyeLayerCount(), 2);
    EXPECT_EQ(analyst.Record().RMEListCount, 2);
    // Two dyes, each read through two filter pairs, make 2 x 2 = 4 elements.
    EXPECT_EQ(passes.decon.RMEStatus().UpdatedCount, 4);
}

}  // namespace
}  // namespace analysis
