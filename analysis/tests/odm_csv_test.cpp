/*
 * Exports small in-memory runs to CSV and compares the file's exact text, the returned status and
 * the message boxes with expected values. The fixture builds one record with two wells and two
 * dyes, each test replaces or distorts its readings, Export() writes them to a temporary file and
 * Written() reads that back. Expected text comes from literal rows or from helpers that build a
 * whole stripe, a block of up to 200 readings with one column each. Later tests cover failures,
 * locale independence and the save commands that choose between CSV and the data file format by
 * extension.
 */
#include "analysis/odm_csv.h"

#include "analysis/odm_files.h"
#include "analysis/raw_data_filter.h"
#include "analysis/save_commands.h"
#include "capture.h"
#include "common/table_hop.h"
#include "kessrin/api.h"
#include "odf_records.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace analysis {
namespace {

using namespace opticaldata::testing;
using modODFBufferMngr::CSVExport;
using opticaldata::OpticalDataListEntry;

// The wheel positions of the filter pairs below.
struct Pair {
    // Zero-based indexes into the filter names that the fixture puts on both wheels, so {1, 2}
    // means excitation 485/20 with emission 530/30.
    std::int16_t ex, em;
};
constexpr Pair kFam{1, 2};
constexpr Pair kHex{2, 3};
// Both positions hold 560/20, a combination that neither FAM nor HEX uses, so the lookup in the
// loaded pair list finds nothing.
constexpr Pair kUnknown{3, 3};

// A step-2 reading of two wells: A1 (FAM) and B2 (HEX, saturated).
OpticalDataListEntry Read(std::int32_t counter, std::int16_t cycle, Pair pair = kFam, std::int16_t step = 2) {
    // Both collect flags are set on every reading built here, so tests that drop readings do it
    // through the step selection and not through these flags.
    OpticalDataListEntry e =
        Reading(1, step, cycle, opticaldata::collect::kCollect | opticaldata::collect::kRealTimeAnalysis);
    e.Header.CameraBias = 100;
    e.Header.ExposureCode = 3;        // 256 ms
    // As a float, 1.255 lies slightly below the decimal value, so widening it to double and
    // rounding to two places would give 1.25. The expected 1.26 pins rounding of the value as a
    // single; 60.05f below checks the same for one decimal.
    e.Header.CornerAverage = 1.255f;  // shown as a single: "1.26"
    e.Header.ReadingGroup = cycle;
    e.Header.HeadStatus.Temperature = 60.05f;  // "60.1"
    e.Header.ExcitationPosition = pair.ex;
    e.Header.EmissionPosition = pair.em;
    e.Header.ReadingCounter = counter;
    // Minus one is the true value here and appears as "T" in the MultipletClosed row.
    e.Header.MultipletClosed = -1;
    e.Header.WellCount = 2;
    // Well index, inner value, outer value and saturated pixels. Index 13 is B2 on a plate with 12
    // columns. With a pixel threshold of 5, only B2 counts as saturated, which makes
    // SatWellFraction 1 of 2, or 0.500.
    e.Wells = {{0, 1000.5f, 10.25f, 0}, {13, 2000.0f, 20.0f, 7}};
    return e;
}

// Ends every line with CR LF, the last one included, so a comparison also checks the file's final
// line end.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// "label,first,...,last" for a row of consecutive numbers.
std::string Counting(const std::string& label, std::int32_t first, std::int32_t last) {
    // The label comes first and each number brings its own comma, so an empty label leaves a
    // leading comma that the caller has to strip.
    std::string line = label;
    for (std::int32_t k = first; k <= last; ++k) line += "," + std::to_string(k);
    return line;
}

// Expected row for a value shared by all n readings: the label followed by n equal cells.
std::string Repeated(const std::string& label, const std::string& value, std::int32_t n) {
    std::string line = label;
    for (std::int32_t k = 0; k < n; ++k) line += "," + value;
    return line;
}

// The rows of a stripe of `n` FAM readings of Read(), whose ODB indexes, reading
// counters and cycles are first..first+n-1 (counters and cycles from first + 1).
std::vector<std::string> FamStripe(std::int32_t stripe, std::int32_t first, std::int32_t n) {
    // Always 25 lines: a blank one, the stripe number, 13 rows about the readings and 5 rows for
    // each of the two wells. ODBIndex starts at first because it is the zero-based list position,
    // while the other counts are one-based. The normalised A1 value is (1000.5 - 10.25) x 1024/256
    // / 1.0 = 3961.00; for B2 it is (2000 - 20) x 4 / 0.5 = 15840.00.
    return {"",
            "Stripe," + std::to_string(stripe),
            Counting("Item", first + 1, first + n),
            Counting("ODBIndex", first, first + n - 1),
            Counting("Reading", first + 1, first + n),
            Counting("Cycle", first + 1, first + n),
            Repeated("Temperature", "60.1", n),
            Counting("ReadingGroup", first + 1, first + n),
            Repeated("FilterPairDye", "FAM", n),
            Repeated("Bias", "100", n),
            Repeated("CornerAvg", "1.26", n),
            Repeated("Exposure", "256ms", n),
            Repeated("SatWellFractionDyeLayer", "0.000", n),
            Repeated("SatWellFraction", "0.500", n),
            Repeated("MultipletClosed", "T", n),
            Repeated("A1", "1000.50", n),
            Repeated("Outers", "10.25", n),
            Repeated("I - O", "990.25", n),
            Repeated("(I-O)*(ENF/WF)", "3961.00", n),
            Repeated("Sat Pixels", "0", n),
            Repeated("B2", "2000.00", n),
            Repeated("Outers", "20.00", n),
            Repeated("I - O", "1980.00", n),
            Repeated("(I-O)*(ENF/WF)", "15840.00", n),
            Repeated("Sat Pixels", "7", n)};
}

// A catalog with FAM and HEX, a plate of two wells (A1 FAM, B2 HEX) and the
// raw-data filter's filter pairs loaded from it.
class CsvExportTest : public ::testing::Test {
protected:
    // The order matters: the fluorophores and the record's wheels and plate are filled in before
    // the filter pairs are loaded from them. Checks here use EXPECT because fatal assertions
    // cannot be used in a constructor.
    CsvExportTest() {
        AddFluor(11, "FAM", "485/20", "530/30");
        AddFluor(12, "HEX", "530/30", "560/20");
        opticaldata::ODDocRec& rec = analyst.Record();
        rec = EmptyRun();
        const char* names[] = {"Black", "485/20", "530/30", "560/20", "", ""};
        for (std::size_t i = 0; i < 6; ++i) {
            rec.FilterWheelSetup.ex[i].filterName = names[i];
            rec.FilterWheelSetup.em[i].filterName = names[i];
        }
        // A1 belongs to dye layer 1 and B2 to layer 2. A FAM reading therefore has a
        // SatWellFractionDyeLayer of 0.000, as A1 has no saturated pixels, while a HEX reading
        // gives 1.000 because B2 has 7.
        opticaldata::PSDocRec plate = Plate({Well(0, {1}), Well(13, {2})}, 2);
        plate.SelFluors = {{11, 2, 0, 0}, {12, 2, 0, 0}};
        plate.Header.OwnerID = "plate";
        plate.Header.FWSId = 3;
        plate.Header.OriginalVersion = "02.00";
        rec.PSDoc = plate;
        // The export takes its populated wells from the original plate, as the test that clears
        // only this copy's well count shows; keep both copies alike for ordinary runs.
        rec.PSDocOriginal = plate;
        rec.SaturationControl.MaxExposureCode = 5;  // 1024 ms: readings of 256 ms count four times
        rec.SaturationControl.SatPixelCountThreshold = 5;
        // One factor per well in plate order, A1 then B2. The normalised value is divided by the
        // factor of the reading's own dye, so a HEX reading uses 2.0 for A1 and 4.0 for B2. Tests
        // may change these after construction and the export sees the change.
        rec.WellFactorFPList = {{11, "FAM", "485/20", "530/30", 2, {1.0f, 0.5f}},
                                {12, "HEX", "530/30", "560/20", 2, {2.0f, 4.0f}}};
        rec.UserDataAnalysis.DyeLayerParams.resize(2);
        rec.UserDataAnalysis.DyeLayerParams[0].DyeLayer = 1;
        rec.UserDataAnalysis.DyeLayerParams[1].DyeLayer = 2;
        EXPECT_EQ(filter.LoadFilterPairRecList(rec, false), 0);
        // Exports readings of every step unless a test narrows the selection.
        analyst.State().DataAnalysis.ReadingSelect = opticaldata::reading_select::kSelectAll;
        csv.SetTargetPath(target);
    }
    void AddFluor(std::int32_t id, const char* name, const char* ex, const char* em) {
        MasterFluorophoreRec rec{id, name, ex, em, false};
        // A fatal assertion leaves only this helper, not the constructor that calls it, so setup
        // goes on after a failed write.
        ASSERT_EQ(modTableHop::WriteMasterFluorophoreRec(rec, true, true), 0);
    }
    void SetReadings(std::vector<OpticalDataListEntry> readings) {
        analyst.Record().OpticalDataList = std::move(readings);
        // The count is a separate field that must match the list length. It is taken from the
        // stored list because the parameter has already been moved from.
        analyst.Record().DataCount = static_cast<std::int32_t>(analyst.Record().OpticalDataList.size());
    }
    // n FAM readings with counters and cycles 1..n.
    void FamReadings(std::int32_t n) {
        std::vector<OpticalDataListEntry> readings;
        for (std::int32_t i = 0; i < n; ++i)
            readings.push_back(Read(i + 1, static_cast<std::int16_t>(i + 1)));
        SetReadings(std::move(readings));
    }
    // Passes the record as it stands at the call, so changes a test makes to readings, factors or
    // selection take effect without reloading anything.
    std::int32_t Export() { return csv.WriteODDocRecCSV(analyst.Record(), analyst.State().DataAnalysis); }
    std::string Written() {
        std::string text;
        EXPECT_EQ(platform::files::ReadWholeFile(target, text), 0);
        return text;
    }

    // Members are built in declaration order and destroyed in reverse. The folder must come before
    // the registry and the target path that lie in it, and files, analyst, filter and csv each
    // depend on the one before.
    platform::testing::TempFolder dir;
    platform::registry::ScopedRegistry registry{dir.file("registry.ini")};
    // Exposure times of camera model 0, whatever library is loaded.
    kessrin::ScopedKessrinApi api{[] {
        // Starts from a copy of the current function table and replaces one entry, so all other
        // calls keep their behaviour. The lambda captures nothing, which lets it convert to a
        // plain function pointer.
        kessrin::KessrinApi zero = kessrin::Kessrin();
        zero.TcdIsZeltCamera = [](std::int32_t* kind) -> std::int32_t {
            *kind = 0;
            return 1;
        };
        return zero;
    }()};
    common::testing::Capture capture;
    ODMFiles files;
    DataAnalyst analyst{files};
    RawDataFilter filter{analyst};
    CSVExport csv{&filter};
    std::string target = dir.file("run.csv");
};

TEST_F(CsvExportTest, OneReading) {
    // Counter 9 differs from both cycle 1 and index 0, so a mix-up between the Reading, Cycle and
    // ODBIndex rows would show.
    SetReadings({Read(9, 1)});
    ASSERT_EQ(Export(), 0);
    EXPECT_EQ(Written(), Join({"",
                               "Stripe,1",
                               "Item,1",
                               "ODBIndex,0",
                               "Reading,9",
                               "Cycle,1",
                               "Temperature,60.1",
                               "ReadingGroup,1",
                               "FilterPairDye,FAM",
                               "Bias,100",
                               "CornerAvg,1.26",
                               "Exposure,256ms",
                               "SatWellFractionDyeLayer,0.000",
                               "SatWellFraction,0.500",
                               "MultipletClosed,T",
                               "A1,1000.50",
                               "Outers,10.25",
                               "I - O,990.25",
                               "(I-O)*(ENF/WF),3961.00",
                               "Sat Pixels,0",
                               "B2,2000.00",
                               "Outers,20.00",
                               "I - O,1980.00",
                               "(I-O)*(ENF/WF),15840.00",
                               "Sat Pixels,7"}));
    EXPECT_TRUE(capture.boxes().empty());
}

TEST_F(CsvExportTest, NoExportedReadingGivesAnEmptyFile) {
    // Step 3 is selected; the only reading is of step 2.
    SetReadings({Read(1, 1)});
    // An empty selection counts as success: status 0, no stripes, and the earlier file is replaced
    // by an empty one. A plate without populated wells, by contrast, leaves the old file alone.
    analyst.State().DataAnalysis.ReadingSelect = opticaldata::GetPCRReadingSelectCodeFromStep(3);
    ASSERT_EQ(platform::files::WriteFileAtomic(target, std::string("old export")), 0);
    ASSERT_EQ(Export(), 0);
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(csv.FormatRec().lStripeCount, 0);
}

TEST_F(CsvExportTest, TwoHundredReadingsFillOneStripe) {
    // Exactly the stripe limit: 200 readings must not open an empty second stripe.
    FamReadings(200);
    ASSERT_EQ(Export(), 0);
    EXPECT_EQ(Written(), Join(FamStripe(1, 0, 200)));
}

TEST_F(CsvExportTest, TwoHundredAndOneReadingsStartASecondStripe) {
    FamReadings(201);
    ASSERT_EQ(Export(), 0);
    std::vector<std::string> lines = FamStripe(1, 0, 200);
    const std::vector<std::string> second = FamStripe(2, 200, 1);
    // Checks the helper against literals before its output serves as the expectation. Item and
    // ODBIndex run on across stripes and do not restart, so the 201st reading is item 201 at index
    // 200.
    EXPECT_EQ(second[2], "Item,201");
    EXPECT_EQ(second[3], "ODBIndex,200");
    lines.insert(lines.end(), second.begin(), second.end());
    EXPECT_EQ(Written(), Join(lines));
    EXPECT_EQ(csv.FormatRec().lStripeIndex, 2);
}

// 401 readings of step 2 with a step-3 reading before the 151st and the 301st:
// stripes of 200, 200 and 1 readings, the skipped readings left out.
class FourHundredOne : public CsvExportTest {
protected:
    FourHundredOne() {
        std::vector<OpticalDataListEntry> readings;
        for (std::int32_t k = 0; k < 401; ++k) {
            // The two step-3 readings land at list indexes 150 and 301, the second one shifted by
            // the first. They take up an ODBIndex but no Item number and no column.
            if (k == 150 || k == 300) readings.push_back(Read(0, 0, kFam, 3));
            readings.push_back(Read(k + 1, static_cast<std::int16_t>(k + 1)));
        }
        SetReadings(std::move(readings));
        analyst.State().DataAnalysis.ReadingSelect = opticaldata::GetPCRReadingSelectCodeFromStep(2);
    }
};

TEST_F(FourHundredOne, ThreeStripes) {
    ASSERT_EQ(Export(), 0);
    const std::string text = Written();
    std::vector<std::string> lines;
    // Splits at CR LF by hand so that a missing or different line end fails the test. Moving on by
    // two skips the pair itself.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 3u * 25u);
    EXPECT_EQ(lines[1], "Stripe,1");
    EXPECT_EQ(lines[2], Counting("Item", 1, 200));
    // The first stripe holds indexes 0 to 149 and 151 to 200: 150 plus 50 readings, with the gap
    // where the step-3 reading sits.
    std::string odb = Counting("ODBIndex", 0, 149) + "," + std::to_string(151);
    for (std::int32_t i = 152; i <= 200; ++i) odb += "," + std::to_string(i);
    EXPECT_EQ(lines[3], odb);
    EXPECT_EQ(lines[26], "Stripe,2");
    EXPECT_EQ(lines[27], Counting("Item", 201, 400));
    // Indexes 201 to 300 and 302 to 401 make up the 200 readings. The empty label leaves a leading
    // comma, which substr(1) removes before the two parts are joined.
    std::string odb2 = Counting("ODBIndex", 201, 300) + "," + Counting("", 302, 401).substr(1);
    EXPECT_EQ(lines[28], odb2);
    EXPECT_EQ(lines[51], "Stripe,3");
    EXPECT_EQ(lines[52], "Item,401");
    EXPECT_EQ(lines[53], "ODBIndex,402");
    EXPECT_EQ(lines[54], "Reading,401");
    EXPECT_EQ(lines[74], "Sat Pixels,7");
}

// Python's csv module reads the file back with one column count per stripe.
TEST_F(FourHundredOne, AStandardCsvReaderLoadsIt) {
    if (std::system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not available";
    ASSERT_EQ(Export(), 0);
    // Counts the rows of each stripe and collects their distinct widths; a row of another length
    // would add a second number to the output. The script goes to the shell inside single quotes,
    // so it must not contain any itself.
    const char* script =
        "import csv, sys\n"
        "stripes = []\n"
        "with open(sys.argv[1], newline=\"\") as f:\n"
        "    for row in csv.reader(f):\n"
        "        if not row:\n"
        "            continue\n"
        "        if row[0] == \"Stripe\":\n"
        "            stripes.append([row[1], 0, set()])\n"
        "            continue\n"
        "        stripes[-1][1] += 1\n"
        "        stripes[-1][2].add(len(row))\n"
        "print(\";\".join(s[0] + \":\" + str(s[1]) + \"x\" + \",\".join(map(str, sorted(s[2]))) for s in "
        "stripes))\n";
    const std::string command = "python3 -c '" + std::string(script) + "' '" + target + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    // Python's exit status is checked first, after its output has been read to the end, so a
    // script error is not mistaken for a wrong table.
    ASSERT_EQ(::pclose(pipe), 0) << out;
    // Per stripe: rows x columns (label and one column per reading).
    EXPECT_EQ(out, "1:23x201;2:23x201;3:23x2\n");
}

TEST_F(CsvExportTest, AFilterPairOutsideTheListEndsTheExport) {
    OpticalDataListEntry hex = Read(3, 3, kHex);
    // Code 5 is the 1024 ms maximum, so this reading would be scaled by 1. Its outer value exceeds
    // its inner one, which shows that negative differences are written as they are: 10 - 15.5 =
    // -5.50.
    hex.Header.ExposureCode = 5;
    hex.Wells[0] = {0, 10.0f, 15.5f, 0};
    SetReadings({Read(1, 1), Read(2, 2, kUnknown), hex});
    // The unknown pair is tolerated in the dye row as "Not Found", but normalising needs its
    // factor. The export stops there with 1002, keeping the finished rows and the one cell,
    // 3961.00, computed before it.
    EXPECT_EQ(Export(), 1002);
    EXPECT_EQ(Written(),
              Join({"", "Stripe,1", "Item,1,2,3", "ODBIndex,0,1,2", "Reading,1,2,3", "Cycle,1,2,3",
                    "Temperature,60.1,60.1,60.1", "ReadingGroup,1,2,3", "FilterPairDye,FAM,Not Found,HEX",
                    "Bias,100,100,100", "CornerAvg,1.26,1.26,1.26", "Exposure,256ms,256ms,1024ms",
                    "SatWellFractionDyeLayer,0.000,0.000,1.000", "SatWellFraction,0.500,0.500,0.500",
                    "MultipletClosed,T,T,T", "A1,1000.50,1000.50,10.00", "Outers,10.25,10.25,15.50",
                    "I - O,990.25,990.25,-5.50", "(I-O)*(ENF/WF),3961.00"}));
    EXPECT_TRUE(capture.boxes().empty());
}

TEST_F(CsvExportTest, AZeroWellFactorOnlyShortensThatRow) {
    // Only the HEX factor of A1 is zero. The A1 row ends at the HEX reading, so the third reading
    // gets no cell there either, although its FAM factor is valid. The export still returns 0 and
    // goes on with the next rows.
    analyst.Record().WellFactorFPList[1].Factors = {0.0f, 4.0f};
    OpticalDataListEntry hex = Read(2, 2, kHex);
    hex.Header.ExposureCode = 5;
    SetReadings({Read(1, 1), hex, Read(3, 3)});
    ASSERT_EQ(Export(), 0);
    const std::string text = Written();
    // A1: the HEX reading has no factor; B2: 1980 x 4 / 0.5, 1980 x 1 / 4, 1980 x 4 / 0.5.
    EXPECT_NE(text.find("I - O,990.25,990.25,990.25\r\n(I-O)*(ENF/WF),3961.00\r\nSat Pixels,0,0,0\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("(I-O)*(ENF/WF),15840.00,495.00,15840.00\r\nSat Pixels,7,7,7\r\n"), std::string::npos)
        << text;
}

TEST_F(CsvExportTest, NoPopulatedWellsWritesNothing) {
    // Only the original plate's count is cleared. The check comes before the file is touched, so
    // the old export survives and the user gets one box.
    analyst.Record().PSDocOriginal.Header.WellInfoCount = 0;
    FamReadings(3);
    ASSERT_EQ(platform::files::WriteFileAtomic(target, std::string("old export")), 0);
    EXPECT_EQ(Export(), 1269);
    EXPECT_EQ(Written(), "old export");
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_NE(capture.boxes()[0].text.find("has no populated wells."), std::string::npos);
}

TEST_F(CsvExportTest, AShortReadingGivesABoxPerCellAndEndsTheExport) {
    OpticalDataListEntry shortReading = Read(2, 2);
    // The second reading has no entry for B2. Its A1 rows are complete, so the failure first shows
    // in the B2 row, as an empty cell between the two good ones.
    shortReading.Wells.resize(1);
    SetReadings({Read(1, 1), shortReading, Read(3, 3)});
    EXPECT_EQ(Export(), 9);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text, "CSV well counts row 0 could not be saved to \r\n" + target +
                                           "\r\nReturn code = 9\r\nSubscript out of range");
    EXPECT_EQ(capture.boxes()[0].style, platform::mb::OKOnly);
    const std::string text = Written();
    // The row keeps its columns; nothing of the stripe follows it.
    const std::string tail = "Sat Pixels,0,0,0\r\nB2,2000.00,,2000.00\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(CsvExportTest, AFailingHandlerRowIsReportedAndNotWritten) {
    // The HEX reading's pair has no well-factor entry.
    analyst.Record().WellFactorFPList.resize(1);
    SetReadings({Read(1, 1), Read(2, 2, kHex)});
    EXPECT_EQ(Export(), 9);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text,
              "WriteStripeInnersMinusOutersNormCSV: System Error = 9\r\nSubscript out of range");
    const std::string text = Written();
    const std::string tail = "Outers,10.25,10.25\r\nI - O,990.25,990.25\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// A record that claims more readings than it holds was exported as an empty file
// with status 0; now nothing is written and the failure is answered.
TEST_F(CsvExportTest, AReadingCountBeyondTheListWritesNothing) {
    FamReadings(2);
    // Set after FamReadings, which would otherwise put the count back to 2. The failure comes
    // while the layout is being prepared, before a target file exists.
    analyst.Record().DataCount = 3;
    EXPECT_EQ(Export(), 9);
    EXPECT_FALSE(platform::files::Exists(target));
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text, "LoadCSVFormatRec: System Error = 9\r\nSubscript out of range");
}

TEST_F(CsvExportTest, WriteFailuresLeaveTheOldFile) {
    FamReadings(2);
    ASSERT_EQ(platform::files::WriteFileAtomic(target, std::string("old export")), 0);
    // The hook refuses every write, giving status 57. It is cleared again before the read-only
    // case so that status 75 can come only from the file attribute.
    platform::files::SetWriteFaultHookForTesting([](std::size_t) { return false; });
    EXPECT_EQ(Export(), 57);
    platform::files::SetWriteFaultHookForTesting(nullptr);
    EXPECT_EQ(Written(), "old export");

    ASSERT_EQ(platform::files::SetReadOnly(target, true), 0);
    EXPECT_EQ(Export(), 75);
    EXPECT_EQ(Written(), "old export");
}

TEST_F(CsvExportTest, DecimalPointWhateverTheLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string that the returned pointer
    // refers to.
    const std::string saved = previous != nullptr ? previous : "C";
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            comma = name;
            break;
        }
    }
    if (comma == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
    SetReadings({Read(9, 1)});
    const std::int32_t status = Export();
    // Restored before any assertion can leave the test, so a failure does not carry the decimal
    // comma into later tests.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(status, 0);
    const std::string text = Written();
    EXPECT_NE(text.find("Temperature,60.1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("A1,1000.50\r\n"), std::string::npos) << text;
}

// The save commands through the real data files: the extension decides what is
// written, where the record then points and whether it is still dirty.
TEST_F(CsvExportTest, SaveCommandsWriteTheFormatTheNameAsksFor) {
    // Lets the data file writer use the same filter pairs as the CSV export, since these cases go
    // through both.
    files.SetFilterPairSource(&filter);
    FamReadings(2);
    platform::FakeClock clock;
    // One save per row. A CSV is only an export: the record keeps its name run.odm and stays
    // dirty. A data file save moves the record to the new name and clears the dirty state. The
    // extension test is case-sensitive, so out.CSV becomes a data file.
    struct Case {
        const char* name;
        const char* given;  // SaveOPDFile's path; nullptr: SaveOPDFileAs with `dialog`
        const char* dialog;
        std::deque<int> boxes;
        std::int32_t status;
        const char* written;  // file name; nullptr: nothing
        bool csvText;
        const char* recordFile;
        bool dirtyAfter;
    };
    const Case cases[] = {
        {"csv", "out.csv", nullptr, {}, 0, "out.csv", true, "run.odm", true},
        {"capital_csv_is_a_data_file", "out.CSV", nullptr, {}, 0, "out.CSV", false, "out.CSV", false},
        {"odm", "out.odm", nullptr, {}, 0, "out.odm", false, "out.odm", false},
        {"dialog_odm", nullptr, "new.odm", {}, 0, "new.odm", false, "new.odm", false},
        {"dialog_csv_ok", nullptr, "new.csv", {platform::mb::IdOK}, 0, "new.csv", true, "run.odm", true},
        {"dialog_csv_cancel",
         nullptr,
         "new.csv",
         {platform::mb::IdCancel},
         1129,
         nullptr,
         false,
         "run.odm",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder and capture for each case, so no file or box answer from an earlier save
        // can satisfy a later check.
        platform::testing::TempFolder out;
        common::testing::Capture local;
        // Name, format and dirty state are reset each time because a data file save in the
        // previous case has changed them.
        analyst.SetODMasterRecFileName(0, out.file("run.odm"));
        analyst.SetFileFormat(opticaldata::kFormatODM);
        analyst.SetODMasterRecDirtyState(true);
        SaveCommands commands{analyst, clock};
        std::int32_t status = 0;
        if (c.given != nullptr) {
            std::string path = out.file(c.given);
            status = commands.SaveOPDFile(path);
        } else {
            local.ui.ui.dialogAnswers.push_back(out.file(c.dialog));
            // Choosing a CSV name in the dialog raises a confirmation box. OK writes the export;
            // Cancel returns 1129 and writes nothing.
            local.ui.ui.boxAnswers = c.boxes;
            bool allow = true;
            status = commands.SaveOPDFileAs(allow);
        }
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(analyst.QueryODMasterRecFileName(0), out.file(c.recordFile));
        EXPECT_EQ(analyst.Record().FileFormat, opticaldata::kFormatODM);
        EXPECT_EQ(analyst.QueryODMasterRecDirtyState(0), c.dirtyAfter);
        if (c.written == nullptr) {
            EXPECT_FALSE(platform::files::Exists(out.file("new.csv")));
            continue;
        }
        std::string text;
        ASSERT_EQ(platform::files::ReadWholeFile(out.file(c.written), text), 0);
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        // Its result must equal csvText, which also proves that data files do not start like a
        // CSV.
        EXPECT_EQ(text.rfind("\r\nStripe,1\r\nItem,1,2\r\n", 0) == 0, c.csvText);
        if (!c.csvText) {
            EXPECT_EQ(text.substr(0, 4), "TMOD");
        }
        EXPECT_TRUE(local.ui.ui.barLines.empty());
    }
}

}  // namespace
}  // namespace analysis
