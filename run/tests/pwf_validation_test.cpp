/*
 * Tests the check of the persistent well-factor file, first for one dye layer and then for the
 * loaded run plate. PWFFile takes the place of two library calls, and a test fills its sections
 * under filter-pair names before it calls RunState. The status, dye name, date, question boxes and
 * log lines that come back are then compared. The sections and the list of reads are static, so
 * the fixture empties them before each test; a section that is asked for but was not set makes
 * at() throw.
 */
#include "common/diagnostics.h"
#include "common/table_hop.h"
#include "fake_instrument.h"
#include "platesetup/ps_utils2.h"
#include "platform/registry.h"
#include "platform/ui_service.h"
#include "platform/vbdate.h"
#include "run/run_state.h"
#include "run_parts.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using run::RunState;
using run::testing::FakeInstrument;
using run::testing::RecordingRunView;

// The persistent well-factor file as the library reads it: per section a status
// and the date text it writes into the caller's buffer.
struct PWFFile {
    struct Section {
        std::int32_t status;
        std::string date;
        // The library's refusal: wells from here on are not read, this one left as
        // it was (1324) or read as a value not above 0 (1234); -1: every well read.
        std::int32_t wellAtFault = -1;
    };
    static inline std::map<std::string, Section> sections;
    // One entry per read, in call order, so a test can tell how many layers were looked at before
    // the check stopped.
    static inline std::vector<std::string> reads;
    // Fills the factors with 1.0 up to the well at fault. With status 1234 that well gets -1 and
    // the loop goes on; with another status the loop ends there, and that well and those after it
    // keep what the caller had in them.
    static std::int32_t Read(float* values, std::int32_t count, const char* path, const char* section,
                             char** date) {
        reads.push_back(std::string(section) + " in " + path);
        const Section& s = sections.at(section);
        for (std::int32_t i = 0; i < count; ++i) {
            if (i == s.wellAtFault) {
                if (s.status != 1234) break;
                values[i] = -1.0f;
                continue;
            }
            values[i] = 1.0f;
        }
        // strncpy adds no terminator when the text fills all 14 places, as "11/03/26 10:15" does,
        // so the next byte is set by hand. The caller's buffer must hold at least 15 characters.
        std::strncpy(*date, s.date.c_str(), 14);
        (*date)[14] = '\0';
        return s.status;
    }
    static std::int32_t Emulation(std::int32_t* mode) {
        *mode = 3;
        return 0;
    }
};

class PWFValidationTest : public testing::Test {
protected:
    PWFValidationTest() : scoped(Api()) {
        ::setenv("PARVEX_HOME", folder.path().c_str(), 1);
        PWFFile::sections.clear();
        PWFFile::reads.clear();
        modTableHop::GenerateBetaFilters();
        modTableHop::GenerateBetaFluors();
        // A plate with FAM/SYBR (dye layer 1) and Texas-Red (dye layer 2).
        plate.Header.SelFluorCount = 2;
        // One record more than SelFluorCount; the dyes stand in entries 0 and 1.
        plate.SelFluors.assign(3, platesetup::SelFluorRec{});
        plate.SelFluors[0].FluorId = 1;
        plate.SelFluors[1].FluorId = 2;
    }
    ~PWFValidationTest() override { ::unsetenv("PARVEX_HOME"); }
    // Starts from the fake instrument's table and replaces two entries, so other library calls
    // still reach the fake.
    static kessrin::KessrinApi Api() {
        kessrin::KessrinApi api = FakeInstrument::Api();
        api.TcbReadWellFactorTableSection = &PWFFile::Read;
        api.TcdQueryEmulationMode = &PWFFile::Emulation;
        return api;
    }

    // The order of the members matters: the registry file lies in the folder, and the state is
    // built from the view and the parts, so those must come first and go last.
    platform::testing::TempFolder folder;
    platform::registry::ScopedRegistry registry{folder.file("registry.ini")};
    platform::ScopedRecordingUi ui;
    kessrin::ScopedKessrinApi scoped;
    RecordingRunView view;
    run::testing::TestRunParts parts;
    RunState state{view, parts.parts()};
    platesetup::PSDocRec plate;
};

TEST_F(PWFValidationTest, OneDyeLayerAgainstItsFilterPairSection) {
    PWFFile::sections["485DF22_!_535RDF45"] = {1326, "11/03/26 10:15"};
    std::string name;
    double date = 0.0;
    EXPECT_EQ(state.rtuValidatePWFForPCRDyeLayer(plate, 1, name, date), 1326);
    EXPECT_EQ(name, "FAM/SYBR");
    // The date text is read month first: 11/03/26 is 3 November, not 11 March.
    EXPECT_EQ(platform::vb::FormatDate(platform::vb::FromDateSerial(date), "Medium Date"), "03-Nov-26");
    ASSERT_EQ(PWFFile::reads.size(), 1u);
    EXPECT_EQ(PWFFile::reads[0], "485DF22_!_535RDF45 in " + folder.path() + "/Ini/EMVPersistentWF.ini");

    // Status 0 and 1324 come back unchanged. An expired section (1326) needs a date that can be
    // shown, so "yesterday" and 13/45/26, with no such month or day, turn it into 1323.
    struct Case {
        std::int32_t status;
        const char* date;
        std::int32_t result;
    } cases[] = {
        {0, "11/03/26", 0}, {1324, "11/03/26", 1324}, {1326, "yesterday", 1323}, {1326, "13/45/26", 1323}};
    for (const auto& c : cases) {
        PWFFile::sections["485DF22_!_535RDF45"] = {c.status, c.date};
        EXPECT_EQ(state.rtuValidatePWFForPCRDyeLayer(plate, 1, name, date), c.result) << c.date;
    }
    // A dye layer the plate does not have.
    EXPECT_EQ(state.rtuValidatePWFForPCRDyeLayer(plate, 3, name, date), 1050);
}

TEST_F(PWFValidationTest, ExpiredLayersAskOneByOne) {
    // A second recorder on top of the fixture's ui; the answers and the box counts of this test go
    // through this one.
    platform::ScopedRecordingUi boxes;
    plate.Header.WellInfoCount = 2;
    plate.WellInfos.assign(3, platesetup::WellInfoRec{});
    for (int w = 0; w < 2; ++w) {
        plate.WellInfos[static_cast<std::size_t>(w)].WellIndex = static_cast<std::int16_t>(w);
        platesetup::modPSUtils2::SetWellFluorsForExternalWellFactors(
            plate.WellInfos[static_cast<std::size_t>(w)], {1, 2});
    }
    PWFFile::sections["485DF22_!_535RDF45"] = {1326, "11/03/26"};
    PWFFile::sections["580DF27_!_620DF35"] = {1326, "10/01/26"};
    // The run plate is what is validated.
    ASSERT_EQ(state.rtuLoadPSDocRec(plate), 0);
    // Drops whatever loading the plate may have shown, so the counts below belong to the
    // validation.
    boxes.ui.boxes.clear();

    EXPECT_EQ(state.rtuValidatePWFForRun(false), 1326);  // no question without ask
    EXPECT_TRUE(boxes.ui.boxes.empty());
    // Without questions the first expired layer ends the check: two sections are expired, but one
    // was read.
    EXPECT_EQ(PWFFile::reads.size(), 1u);

    // One answer per expired layer. No to both lets the run go on, so the result is 0 although
    // both sections are out of date.
    boxes.ui.boxAnswers = {platform::mb::IdNo, platform::mb::IdNo};
    EXPECT_EQ(state.rtuValidatePWFForRun(true), 0);
    ASSERT_EQ(boxes.ui.boxes.size(), 2u);
    EXPECT_EQ(boxes.ui.boxes[0].text,
              "Persistent well factors were last collected 03-Nov-26 and are out of date.\r\n Do you want to "
              "cancel "
              "this run?");
    boxes.ui.boxes.clear();
    // Yes at the first box cancels with 1326, and the second layer is not asked about.
    boxes.ui.boxAnswers = {platform::mb::IdYes};
    EXPECT_EQ(state.rtuValidatePWFForRun(true), 1326);
    EXPECT_EQ(boxes.ui.boxes.size(), 1u);
}

// The run's refusal of a layer's section names the well at fault in the log.
TEST_F(PWFValidationTest, ARefusedSectionNamesItsWellInTheLog) {
    struct Log : common::DiagnosticsSink {
        // The lines are declared before the previous sink, so they already exist when this object
        // is registered. The destructor puts the old sink back, which keeps every round of the
        // loop to its own log.
        Log() : previous(common::SetDiagnostics(this)) {}
        ~Log() override { common::SetDiagnostics(previous); }
        void AddString(const std::string& line) override { lines.push_back(line); }
        void Flush() override {}
        std::vector<std::string> lines;
        common::DiagnosticsSink* previous;
    };
    const std::string file = folder.path() + "/Ini/EMVPersistentWF.ini";
    struct Case {
        std::int32_t status;
        // Counted from 0 along rows of twelve: 26 = 2 * 12 + 2 is row C, column 3, and 95 = 7 * 12
        // + 11 is H12. -1 matches no index, so the read runs to its end.
        std::int32_t well;
        const char* line;  // "" for none
    } cases[] = {
        {1324, 26,
         "rtuValidatePWFForPCRDyeLayer: {file} [485DF22_!_535RDF45] well C3: no well factor above 0, "
         "return code = 1324"},
        {1234, 95,
         "rtuValidatePWFForPCRDyeLayer: {file} [485DF22_!_535RDF45] well H12: no well factor above 0, "
         "return code = 1234"},
        {1323, -1, ""},
        {0, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        PWFFile::sections["485DF22_!_535RDF45"] = {c.status, "11/03/26", c.well};
        Log log;
        std::string name;
        double date = 0.0;
        EXPECT_EQ(state.rtuValidatePWFForPCRDyeLayer(plate, 1, name, date), c.status);
        std::string expected = c.line;
        if (!expected.empty()) expected.replace(expected.find("{file}"), 6, file);
        // Other log lines are left out of the comparison. Comparing whole lists also catches a
        // well that is named twice.
        std::vector<std::string> named;
        for (const std::string& line : log.lines)
            if (line.find(" well ") != std::string::npos) named.push_back(line);
        EXPECT_EQ(named, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
    }
}

}  // namespace
