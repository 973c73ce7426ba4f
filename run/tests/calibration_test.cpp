/*
 * Checks what happens when a head leaves the well-factor stage and when a pure dye calibration has
 * read enough. CollectionData and WellFactorStage prepare the analyst and the run state, and
 * PassTheStage sends the begin and end events. The outcome is then read from the ini files in a
 * temporary home folder, the recorded calls, the message boxes and the fault record. The pure dye
 * fixture instead feeds counts of closed sets and reading groups into the poll, which either reads
 * on or announces completion. Factors are relative to the mean of a layer, so readings of 80 and
 * 120 give 0.8 and 1.2.
 */
#include "run/calibration.h"

#include "analyst_fixture.h"
#include "common/fault_services.h"
#include "common/frmDiagnosticsMngr.h"
#include "diagnostics_capture.h"
#include "fake_camera.h"
#include "fake_instrument.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "recording_roles.h"
#include "run/run_poller.h"
#include "run_parts.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using run::Calibration;
using run::WellFactorRec;
using run::testing::FakeCamera;
namespace wfmode = run::wfmode;

// The stage in which the well factors are collected, stored as CollectionCycle of the record.
constexpr std::int16_t kStage = 2;

// Every well reads 100 + its index.
std::int32_t Acquire(std::int32_t count, float* values, float* value, float* second, std::int16_t* saturated,
                     std::int32_t) {
    for (std::int32_t w = 0; w < count; ++w) {
        values[w] = 100.0f + static_cast<float>(w);
        second[w] = 0.0f;
        saturated[w] = 0;
    }
    *value = 1.0f;
    return 0;
}

// [DataAcquisition] WellFactorApplyPWFonDynamicFail, and the persistent factors
// a fall-back reads (every well 1.5).
struct Library {
    // Decides whether a dynamic layer without data may take persistent factors instead.
    static inline std::int16_t applyPWF = 0;
    // Keeps the section names asked for, which shows which dye layer fell back.
    static inline std::vector<std::string> pwfReads;
    static std::int32_t Control(std::int16_t* selection, float* persistent, float* dynamic,
                                std::int16_t* apply) {
        *selection = 1;
        *persistent = 4.0f;
        *dynamic = 4.0f;
        *apply = applyPWF;
        return 0;
    }
    static std::int32_t ReadPWF(float* values, std::int32_t count, const char*, const char* section, char**) {
        pwfReads.push_back(section);
        // The value 1.5 differs from the computed 0.8 and 1.2 and from the neutral 1, so a factor
        // that came through the fall-back can be recognised.
        for (std::int32_t i = 0; i < count; ++i) values[i] = 1.5f;
        return 0;
    }
};

class CalibrationTest : public testing::Test {
protected:
    CalibrationTest() : scoped(Api()) {
        ::setenv("PARVEX_HOME", folder.path().c_str(), 1);
        // The home variable is set before the ini folder is asked for, so the files of a test land
        // in its own temporary folder and a missing file or backup folder really means that
        // nothing was written.
        platform::files::CreateDirectories(platform::paths::IniFolder());
        FakeCamera::Reset();
        Library::applyPWF = 0;
        Library::pwfReads.clear();
        common::DAFault() = {};
        // Switched on for the WFR line that one test looks for; the destructor switches it off
        // again because the setting is shared.
        common::DADiagnostics().WellFactor = true;
    }
    ~CalibrationTest() override {
        common::DAFault() = {};
        common::DADiagnostics().WellFactor = false;
        ::unsetenv("PARVEX_HOME");
    }
    static kessrin::KessrinApi Api() {
        kessrin::KessrinApi api = FakeCamera::Api();
        api.TcdAcquireDataHPF = &Acquire;
        api.TcbReadWellFactorControlValues2 = &Library::Control;
        api.TcbReadWellFactorTableSection = &Library::ReadPWF;
        return api;
    }

    // Wells A1 to A12, one closed set per dye layer; `values[layer]` holds the
    // layer's twelve readings (empty: the layer has no data).
    void CollectionData(const std::vector<std::vector<double>>& values) {
        // The wells and the closed sets are replaced, but the entries of WellFactorFPList are
        // appended below. A test that calls this twice has to reset the record in between, or the
        // layers of the first call stay in front.
        opticaldata::ODDocRec& rec = analyst.Record();
        rec.PSDoc.Header.WellInfoCount = 12;
        rec.PSDoc.WellInfos.clear();
        for (std::int16_t w = 0; w < 12; ++w) {
            platesetup::WellInfoRec info;
            info.WellIndex = w;
            rec.PSDoc.WellInfos.push_back(info);
        }
        const char* names[] = {"FAM", "VIC"};
        const char* emissions[] = {"530/30", "560/20"};
        analysis::DCSRec set;
        for (std::size_t layer = 0; layer < values.size(); ++layer) {
            // The layer number counts from 1 while the vector index counts from 0. The two filter
            // names later form the section name, for example 485/20_!_530/30 for the first layer.
            rec.WellFactorFPList.push_back(
                {static_cast<std::int32_t>(layer + 1), names[layer], "485/20", emissions[layer], 12, {}});
            analysis::CompositeMasterRec composite;
            for (std::int16_t w = 0; w < 12; ++w) {
                analysis::CompositeWellDataRec well;
                // A layer without data still gets its twelve well records; they merely hold no
                // result, so indexing by well stays valid.
                if (!values[layer].empty()) {
                    well.ResultRFUList.push_back({values[layer][static_cast<std::size_t>(w)], 0, 1});
                    well.Population = 1;
                }
                composite.CompositeWellDataRecList.push_back(well);
            }
            set.CompositeMasterRecList.push_back(composite);
        }
        // One set is stored and the closed count is set to match it.
        analyst.State().DCSList = {set};
        analyst.State().DataAnalysis.ClosedQCDCSCount = 1;
    }
    void WellFactorStage(std::int16_t mode, std::int16_t runType) {
        // The persistent tests combine usage 5 with mode None. The others leave the usage at 0 and
        // let the mode choose between dynamic and external.
        state.SlotRec(0).Protocol.Header.ProtocolUsage = runType;
        WellFactorRec rec;
        rec.Mode = mode;
        rec.CollectionCycle = kStage;
        rec.CollectionStep = 1;
        state.WellFactorModes().UpdateWellFactorRec(rec);
    }
    // The head enters the well-factor stage and leaves it.
    void PassTheStage() {
        // WellFactorStage has to run first, since the begin event marks the stored record as
        // collecting. The end event then computes the factors, writes the file and reports, so the
        // tests look at results after it.
        calibration.AlertProtocolEventWF(0, run::psw::DataCollectWellFactorBegin);
        EXPECT_TRUE(state.WellFactorModes().QueryWellFactorRec().Collecting);
        calibration.AlertProtocolEventWF(0, run::psw::DataCollectWellFactorEnd);
    }
    static std::string Text(const std::string& path) {
        std::string text;
        // The read status is dropped, so an unreadable file shows up in the comparison made by the
        // caller.
        platform::files::ReadWholeFile(path, text);
        return text;
    }
    // The lines of one section, without its header.
    static std::vector<std::string> Section(const std::string& path, const std::string& name) {
        std::vector<std::string> lines;
        std::istringstream in(Text(path));
        std::string line;
        bool inside = false;
        while (std::getline(in, line)) {
            // getline leaves the carriage return of a CRLF file at the end of the line, which
            // would spoil both the header test and the comparisons.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.front() == '[') {
                // The next header, whatever its name, switches collection off again. A section
                // that is absent yields an empty list, the same as one without entries.
                inside = line == "[" + name + "]";
                continue;
            }
            if (inside && !line.empty()) lines.push_back(line);
        }
        return lines;
    }
    bool Logged(const std::string& text) const {
        // A substring is enough, and the line may be anywhere in the captured log.
        for (const auto& line : log.lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // Declared first, so the folder outlives the members that may work in it.
    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    kessrin::ScopedKessrinApi scoped;
    // The wall time is 14 December 2026, 07:15:00 UTC. Starting on a full minute leaves room to
    // advance the clock without changing the hhmm part of a backup name.
    platform::FakeClock clock{0, 1'797'232'500};
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    run::testing::RecordingRunView view;
    run::testing::TestRunParts parts;
    run::RunState state{view, parts.parts()};
    std::vector<std::string> calls;
    run::testing::RecordingCentral central{calls};
    run::testing::RecordingUpdate update;
    // The acquisition uses the camera owned by the run state, so wheel and filter settings made
    // through state.Camera() apply to its readings.
    run::Acquisition acquisition{analyst, state.Camera(), update, central};
    Calibration calibration{analyst, state, acquisition, update, central, clock};
};

// Alternating readings of 80 and 120: factors 0.8 and 1.2 around a mean of 100.
std::vector<double> Alternating() {
    std::vector<double> v;
    for (int w = 0; w < 12; ++w) v.push_back(w % 2 == 0 ? 80.0 : 120.0);
    return v;
}

TEST_F(CalibrationTest, APersistentCollectionWritesEveryWellAndEndsTheRun) {
    CollectionData({Alternating()});
    WellFactorStage(wfmode::None, 5);
    // A real file is put at the record's path so that its removal at the end of the run can be
    // observed.
    analyst.Record().FilePath = folder.file("PWF run.odm");
    ASSERT_EQ(platform::files::WriteFileAtomic(analyst.Record().FilePath, std::string("data")), 0);
    PassTheStage();

    // The emulating library keeps persistent factors apart from the instrument's.
    const std::string ini = platform::paths::Join(platform::paths::IniFolder(), "EMVPersistentWF.ini");
    const std::vector<std::string> section = Section(ini, "485/20_!_530/30");
    ASSERT_EQ(section.size(), 97u) << Text(ini);
    // mm/dd/yy
    EXPECT_TRUE(section[0].size() == 13 && section[0].rfind("Date=", 0) == 0 && section[0][7] == '/' &&
                section[0][10] == '/')
        << section[0];
    // 80 divided by the mean of 100, written with four decimals.
    EXPECT_EQ(section[1], "A1=0.8000");
    EXPECT_EQ(section[2], "A2=1.2000");
    EXPECT_EQ(section[12], "A12=1.2000");
    // Wells outside the plate's analysed wells are written as 1.
    EXPECT_EQ(section[13], "B1=1.0000");
    EXPECT_EQ(section[96], "H12=1.0000");
    EXPECT_EQ(Section(ini, "Identification"),
              (std::vector<std::string>{"IniFileType=PWF", "IniFileRevision=1"}));

    // The backup copy, the label, the end of the run as completed and the message.
    const std::string backup = run::PWFBackupPath(ini, clock.WallSeconds());
    // The base name, the medium date, a blank, hhmm and the extension.
    const std::string name = std::filesystem::path(backup).filename().string();
    // The length is compared and not the text, because the hour, and near midnight the date,
    // depend on the local time zone.
    EXPECT_EQ(name.size(), std::string("EMVPersistentWF14-Dec-26 0715.ini").size()) << name;
    EXPECT_EQ(name.rfind("EMVPersistentWF", 0), 0u) << name;
    // The last eight characters are hhmm and the extension, which puts the blank nine from the
    // end.
    EXPECT_EQ(name.substr(name.size() - 9, 1), " ") << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".ini") << name;
    EXPECT_EQ(std::filesystem::path(backup).parent_path().filename(), "PWFBackup");
    // An identical copy means the backup was made after the new factors had been written.
    EXPECT_EQ(Text(backup), Text(ini));
    // The order matters: the label is updated before the run is ended, with 4 for completed where
    // the failure test below expects 5.
    EXPECT_EQ(calls, (std::vector<std::string>{"PWF updated", "AcceptDACall 4"}));
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_NE(ui.ui.boxes[0].text.find("Persistent well factors have been generated."), std::string::npos);
    // The run's data file is not kept.
    EXPECT_FALSE(platform::files::Exists(analyst.Record().FilePath));
    const WellFactorRec rec = state.WellFactorModes().QueryWellFactorRec();
    EXPECT_FALSE(rec.Collecting);
    EXPECT_TRUE(rec.Done);
    EXPECT_TRUE(Logged("WFR: "));
    // A persistent collection ends the run, so no ReinitAfterWellFactors is requested as it is in
    // the dynamic and external cases.
    EXPECT_TRUE(update.log.empty());
}

TEST_F(CalibrationTest, ASecondCollectionInTheSameMinuteOverwritesTheBackup) {
    const std::string ini = platform::paths::Join(platform::paths::IniFolder(), "PersistentWF.ini");
    ASSERT_EQ(platform::files::WriteFileAtomic(ini, std::string("first")), 0);
    ASSERT_EQ(run::BackupPWFIniFile(ini, clock.WallSeconds()), 0);
    ASSERT_EQ(platform::files::WriteFileAtomic(ini, std::string("second")), 0);
    // The advance stays within the minute, so both calls build the same backup name and the second
    // must replace the first copy instead of failing.
    clock.Advance(20'000);
    ASSERT_EQ(run::BackupPWFIniFile(ini, clock.WallSeconds()), 0);
    EXPECT_EQ(Text(run::PWFBackupPath(ini, clock.WallSeconds())), "second");
    // Counting the folder entries shows that no second file appeared under another name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(
                                platform::paths::Join(platform::paths::IniFolder(), "PWFBackup")),
                            std::filesystem::directory_iterator{}),
              1);
}

TEST_F(CalibrationTest, AFailedPersistentCollectionMakesNoBackupAndEndsTheRunAsFailed) {
    // One dye layer whose wells hold no readings.
    CollectionData({{}});
    WellFactorStage(wfmode::None, 5);
    PassTheStage();
    // Neither a label update nor a completed run is recorded, just the end with 5.
    EXPECT_EQ(calls, (std::vector<std::string>{"AcceptDACall 5"}));
    EXPECT_FALSE(
        platform::files::IsDirectory(platform::paths::Join(platform::paths::IniFolder(), "PWFBackup")));
    EXPECT_EQ(common::DAFault().errorNumber, run::kStatusWellFactorCollectionFailed);
    EXPECT_TRUE(common::DAFault().fault);
}

// Dynamic mode, two dye layers, the second without data.
TEST_F(CalibrationTest, ADynamicLayerWithoutDataFallsBackOnlyWhenTheSettingsAllowIt) {
    // The setting read from the library decides: with 1 the empty layer takes persistent factors
    // and the run goes on, with 0 the collection fails and raises the fault.
    struct Case {
        std::int16_t apply;
        bool failed;
    } cases[] = {{1, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apply);
        Library::applyPWF = c.apply;
        // Clears the factor list, which CollectionData would otherwise extend to four layers in
        // the second case.
        analyst.Record() = {};
        update.log.clear();
        ui.ui.barLines.clear();
        common::DAFault() = {};
        // The file of the previous case would make the check for the first layer pass without a
        // new write.
        std::filesystem::remove(platform::paths::Join(platform::paths::IniFolder(), "Dynamic96.ini"));
        CollectionData({Alternating(), {}});
        WellFactorStage(wfmode::Dynamic, 0);
        PassTheStage();

        const std::string ini = platform::paths::Join(platform::paths::IniFolder(), "Dynamic96.ini");
        const std::vector<std::string> fam = Section(ini, "485/20_!_530/30");
        // The layer with data is written in both cases, even when the collection as a whole fails.
        ASSERT_EQ(fam.size(), 97u);
        EXPECT_EQ(fam[1], "A1=0.8000");
        // The empty layer is not written to the dynamic file, not even when it falls back: its
        // factors go into the record and stay out of this file.
        EXPECT_TRUE(Section(ini, "485/20_!_560/20").empty());
        if (!c.failed) {
            // The mode in the record changes to show that at least one layer does not use dynamic
            // factors.
            EXPECT_EQ(analyst.Record().WellFactorData.WellFactorMode, wfmode::PersistentFailed);
            // The section is that of the second layer, so the fall-back concerned the layer
            // without data.
            EXPECT_EQ(Library::pwfReads.back(), "485/20_!_560/20");
            EXPECT_EQ(analyst.Record().WellFactorFPList[1].Factors[0], 1.5f);
            ASSERT_FALSE(ui.ui.barLines.empty());
            EXPECT_EQ(ui.ui.barLines.back().text,
                      "Dynamic well factor collection failed for VIC. Using persistent well factors.");
            EXPECT_EQ(update.log, (std::vector<std::string>{"ReinitAfterWellFactors"}));
            EXPECT_NE(common::DAFault().errorNumber, run::kStatusWellFactorCollectionFailed);
        } else {
            EXPECT_NE(analyst.Record().WellFactorData.WellFactorMode, wfmode::PersistentFailed);
            // After a failure the run is not reinitialised with the factors.
            EXPECT_TRUE(update.log.empty());
            EXPECT_EQ(common::DAFault().errorNumber, run::kStatusWellFactorCollectionFailed);
        }
        // Unlike a persistent collection, the dynamic stage does not end the run, whether it fails
        // or not. The list is not cleared between the cases, so the check covers both.
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(CalibrationTest, ExternalFactorsGoToTheirOwnFile) {
    CollectionData({Alternating()});
    WellFactorStage(wfmode::External, 0);
    PassTheStage();
    // The section has the same layout as the others, a date and 96 wells; the mode changes the
    // file name.
    EXPECT_EQ(
        Section(platform::paths::Join(platform::paths::IniFolder(), "External96.ini"), "485/20_!_530/30")
            .size(),
        97u);
    EXPECT_EQ(update.log, (std::vector<std::string>{"ReinitAfterWellFactors"}));
}

class PureDyeCalibration : public CalibrationTest {
protected:
    PureDyeCalibration() {
        analysis::HeadRunState& h = analyst.HeadState(0);
        // Together these four values allow an exposure, so a poll that does not read was stopped
        // by the completion test and not by the state of the head.
        h.RunPlateSetup.Header.PlateSetupUse = 5;
        h.Status.RunState = 1;
        h.Status.StepState = 2;
        h.StepCollectionFlags = 1;
        opticaldata::FluorFilterRec pair;
        pair.ExFilter.position = 1;
        pair.EmFilter.position = 2;
        state.Camera().SetFilterPairSequence({pair});
    }
    // `closed` closed sets and a newest reading of reading group `groups`.
    void Progress(std::int32_t closed, std::int32_t groups) {
        analyst.State().DataAnalysis.ClosedQCDCSCount = closed;
        opticaldata::OpticalDataListEntry reading;
        reading.Header.ReadingGroup = groups;
        // The list is replaced by this one entry, which makes it the newest reading and its group
        // number the one that is counted.
        analyst.Record().OpticalDataList = {reading};
        analyst.Record().DataCount = 1;
        analyst.Record().QCDataCount = 1;
        // Takes over the group number from the record; without this call the poll would not see
        // the new progress.
        calibration.UpdateCalibrationRGCount();
    }
};

TEST_F(PureDyeCalibration, ReadingsGoOnUntilFourSetsAndTenGroups) {
    // Both limits must be reached. Three sets with 12 groups and four sets with 9 groups read on,
    // while 4 with 10 stops exactly at the limits.
    struct Case {
        std::int32_t closed, groups;
        bool reads;
    } cases[] = {{3, 12, true}, {4, 9, true}, {0, 0, true}, {4, 10, false}, {5, 11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.closed) + " sets, " + std::to_string(c.groups) + " groups");
        // Forgets the count and the announcement of the previous case, so the finished cases
        // announce again.
        calibration.ResetCalibrationReadingGroupCount();
        Progress(c.closed, c.groups);
        update.log.clear();
        calls.clear();
        EXPECT_EQ(calibration.ManageCalibrationData(0), 0);
        // A reading starts by switching the wells off, so that entry at the head of the log stands
        // for a poll that read.
        const bool read = !update.log.empty() && update.log.front() == "wells off";
        EXPECT_EQ(read, c.reads);
        EXPECT_EQ(calls.empty(), c.reads);
    }
}

TEST_F(PureDyeCalibration, CompletionIsAnnouncedOnceAndTheMatrixFollowsTheAnalysisMode) {
    // The matrix is computed in the background subtracted mode alone. A failing computation passes
    // its status, 1154, on to the caller and shows no box here; in mode 1 the poll succeeds and a
    // box says why the database stays as it is.
    struct Case {
        std::int32_t mode;
        std::int32_t rmeStatus;
        std::int32_t result;
        const char* box;
        bool computed;
    } cases[] = {
        {analysis::mode::kBackgroundSubtracted, 0, 0, "The RME database was successfully updated.", true},
        {analysis::mode::kBackgroundSubtracted, 1154, 1154, nullptr, true},
        {1, 0, 0, "The RME database will not be updated until Analysis Mode is set to Background Subtracted.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        calibration.ResetCalibrationReadingGroupCount();
        analyst.State().DataAnalysis.AnalysisMode = c.mode;
        update.rmeStatus = c.rmeStatus;
        update.log.clear();
        calls.clear();
        ui.ui.boxes.clear();
        Progress(4, 10);
        EXPECT_EQ(calibration.ManageCalibrationData(0), c.result);
        EXPECT_EQ(calls, (std::vector<std::string>{"AcceptDACall 2"}));
        EXPECT_EQ(update.log == std::vector<std::string>{"ComputeResponseMatrixElements"}, c.computed);
        if (c.box) {
            ASSERT_EQ(ui.ui.boxes.size(), 1u);
            std::string text = ui.ui.boxes[0].text;
            // The message is broken into lines, so the breaks are turned into blanks before the
            // search. The search may restart from the beginning because the replacement contains
            // no line break.
            for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n"))
                text.replace(p, 2, " ");
            EXPECT_NE(text.find(c.box), std::string::npos) << text;
        } else {
            EXPECT_TRUE(ui.ui.boxes.empty());
        }
        // The polls until the run has stopped announce nothing more.
        EXPECT_EQ(calibration.ManageCalibrationData(0), 0);
        EXPECT_EQ(calls.size(), 1u);
    }
}

TEST(WellFactorTable, AnalysedWellsAtTheirIndexesEveryOtherWellOne) {
    std::vector<platesetup::WellInfoRec> wells(3);
    wells[0].WellIndex = 95;
    wells[1].WellIndex = 12;
    // The third well has a factor of 3.0 but lies behind the count of 2, so index 40 must keep the
    // neutral 1.
    wells[2].WellIndex = 40;  // behind the count
    // Factors belong to wells by position in the list and are stored by well index: the first,
    // 0.5, goes to index 95 and the second to index 12.
    const std::vector<float> table = run::WellFactorTable(wells, 2, {0.5f, 2.0f, 3.0f});
    ASSERT_EQ(table.size(), 96u);
    EXPECT_EQ(table[95], 0.5f);
    EXPECT_EQ(table[12], 2.0f);
    EXPECT_EQ(table[40], 1.0f);
    EXPECT_EQ(table[0], 1.0f);
}

}  // namespace
