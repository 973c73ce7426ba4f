// The report data builders over a data analyst filled by hand and scripted windows.
#include "analysis/data_analyst.h"
#include "closed_cycles.h"
#include "common/failure.h"
#include "fake_services.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "platform/vbdate.h"
#include "platform/vbnum.h"
#include "protocol/gradient_tables.h"
#include "report_fixture.h"
#include "reports/report_builders.h"
#include "reports/report_merge.h"
#include "reports/report_tag.h"
#include "reports/rtf.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

using namespace reports;
using namespace reports::modReport;
using common::ReportDataCollection;
using common::ReportValue;
using common::VarType;

using namespace reports::testing;

namespace {

std::vector<std::string> keys(const ReportDataCollection& data) {
    return data.Keys();
}

std::string text(const ReportDataCollection& data, const std::string& key) {
    return data.Item(key).TextValue();
}

}  // namespace

TEST(ProtocolLines, TimesShowMinutesAndSecondsAndHoursFromAnHourOn) {
    struct Case {
        std::int32_t seconds;
        std::string shown;
    } cases[] = {{0, "00:00"},      {90, "01:30"},  {599, "09:59"},     {3599, "59:59"},   {3600, "1:00:00"},
                 {3700, "1:01:40"}, {-90, "01:30"}, {32767, "9:06:07"}, {-3700, "1:01:40"}};
    // The sign is dropped and hours appear from 3600 on: 3700 is one hour and 100 seconds, so
    // 1:01:40, and 32767 is 9 * 3600 + 367, so 9:06:07.
    for (const auto& c : cases) EXPECT_EQ(FormatProtocolTime(c.seconds), c.shown) << c.seconds;
}

TEST(ProtocolLines, EveryKindOfLineWithItsExactText) {
    platform::ScopedRecordingUi ui;
    platform::testing::TempFolder dir;
    // The order matters: the home is moved to the temporary folder first, so that the program
    // folder is made there and not in the real home, and the gradient tables come last. The row
    // temperatures expected below need those tables.
    ScopedHome home(dir.path());
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    ASSERT_EQ(protocol::modTOPcolUtils::InitGradientTables(false), 0);

    // The arguments of row() are cycle, step, setpoint and dwell. The dwell kHoldDwell prints as
    // HOLD instead of a time.
    protocol::ThermalTableRec hold = row(1, 1, 95.0f, protocol::kHoldDwell);
    hold.Repeats = 1;
    hold.Flags = 1;
    protocol::ThermalTableRec gradient = row(2, 1, 60.0f, 90);
    gradient.Repeats = 40;
    // This marker in BeginCycle turns the row into a gradient, and TempIncrement is then the span
    // across the block: 60.0 with 10.0 prints as 60.0 to 70.0 and not as a setpoint change after
    // some cycle.
    gradient.BeginCycle = protocol::kGradientBeginCycle;
    gradient.TempIncrement = 10.0f;
    gradient.Flags = 3;
    // A cycle number of kNotGiven16 continues the cycle above, so the row prints as step 2 without
    // a new Cycle line.
    protocol::ThermalTableRec longDwell = row(protocol::kNotGiven16, 2, 72.5f, 3700);
    // The sign of an increment picks the word Decrease or Increase and the amount prints without
    // it: -5 becomes "Decrease dwell time after cycle 3 by 00:05".
    longDwell.TimeIncrement = -5;
    longDwell.BeginCycle = 3;
    longDwell.TempIncrement = -0.5f;
    // With the kRampRateGiven bit set, the rest is a rate in tenths of a degree per second, so 25
    // prints as 2.5. Without the bit the value is a duration in seconds, as with the 120 of the
    // melt row, which prints as "over 02:00".
    longDwell.Ramp = static_cast<std::int16_t>(protocol::kRampRateGiven | 25);
    longDwell.Flags = 2;
    protocol::ThermalTableRec melt = row(3, 1, 55.0f, 10);
    melt.Repeats = 81;
    melt.CycleNameIndex = 7;  // outside the name table
    // A zero increment prints no line, so the melt row shows a setpoint change but no dwell
    // change.
    melt.TimeIncrement = 0;
    melt.TempIncrement = 0.5f;
    melt.BeginCycle = 2;
    melt.Ramp = 120;
    melt.Flags = 9;
    protocol::ThermalTableRec invalid = row(protocol::kNotGiven16, 2, 4.0f, 30);
    // The flags combine: 1 is data collection, 2 real-time analysis and 3 both. The 8 stands for a
    // melt curve and needs the 1 with it, so 9 prints the melt line and 8 alone is reported as
    // invalid.
    invalid.Flags = 8;

    std::vector<std::string> lines;
    FormatProtocolData(lines, document({hold, gradient, longDwell, melt, invalid}));

    std::int32_t rc = 0;
    // The expected row temperatures come from the gradient code itself, called with the same base
    // and span as the protocol row. The comparison therefore covers how the line is laid out, not
    // whether the temperatures are right.
    auto step = protocol::modTOPcolUtils::CreateGradientTempObject(rc, 60.0f, 10.0f, 0);
    ASSERT_TRUE(step);
    ASSERT_EQ(step->MaxRow(), 7);
    std::string rows = "\t";
    for (std::int16_t i = 0; i <= 7; ++i) {
        float t = 0.0f;
        step->RowTemp(i, t);
        std::string shown = platform::vb::Format(t, "#0.0");
        // Pads to five places, so "60.0" gets one blank. The min keeps the unsigned subtraction
        // from wrapping when the text is longer than five.
        shown.insert(0, 5 - std::min<std::size_t>(5, shown.size()), ' ');
        rows += std::string(1, static_cast<char>('A' + i)) + ": " + shown + kDeg + "  ";
    }
    // The list opens with an empty line, then each step prints in a fixed order: the step itself,
    // gradient rows, dwell change, setpoint change, ramp and last the data collection line. A step
    // without one of these leaves its line out, so positions in the list shift with the settings.
    const std::vector<std::string> expected = {
        "",
        "Cycle  1:\t(  1X)\tCycling",
        "\tStep  1:\tDenature\t 95.0" + kDeg + "\tHOLD",
        "\tData collection enabled.",
        "Cycle  2:\t( 40X)\tCycling",
        "\tStep  1:\tDenature\t 60.0" + kDeg + "- 70.0" + kDeg + "\tfor 01:30",
        rows,
        "\tData collection and real-time analysis enabled.",
        "\tStep  2:\tDenature\t 72.5" + kDeg + "\tfor 1:01:40",
        "\tDecrease dwell time after cycle 3 by 00:05",
        "\tDecrease setpoint temperature after cycle 3 by 0.5" + kDeg,
        "\tRamp to  72.5" + kDeg + " at 2.5" + kDeg + "/sec.",
        "\tReal-time data analysis enabled.",
        "Cycle  3:\t( 81X)\t",
        "\tStep  1:\tDenature\t 55.0" + kDeg + "\tfor 00:10",
        "\tIncrease setpoint temperature after cycle 2 by 0.5" + kDeg,
        "\tRamp to  55.0" + kDeg + " over 02:00",
        "\tMelt curve data collection and analysis enabled. ",
        "\tStep  2:\tDenature\t  4.0" + kDeg + "\tfor 00:30",
        "\tInvalid data collection settings.",
    };
    EXPECT_EQ(lines, expected);
    // Row temperatures of the gradient are whole tenths right-aligned in five places.
    EXPECT_EQ(rows.substr(0, 4), "\tA: ");
}

TEST(ProtocolLines, AGradientThatCannotBeMadeHasNoRowLine) {
    protocol::ThermalTableRec gradient = row(1, 1, 60.0f, 90);
    gradient.BeginCycle = protocol::kGradientBeginCycle;
    gradient.TempIncrement = 10.0f;
    std::vector<std::string> lines;
    // The program's tables are loaded or not depending on the tests run before:
    // a base of 500 degrees is refused by any table.
    gradient.Setpoint = 500.0f;
    FormatProtocolData(lines, document({gradient}));
    // The three lines are the empty first one, the cycle and the step. The step still names its
    // range, since 500 + 10 needs no table; the row line is what drops out.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "\tStep  1:\tDenature\t500.0" + kDeg + "-510.0" + kDeg + "\tfor 01:30");
}

TEST(RunHeader, FieldsInOrderWithTheirFormats) {
    common::testing::FakeLibrary library;
    // The fake library turns the stored time stamp into this text. 315532800 seconds reach the
    // start of 1980, and the other 93835 are one day, 2 hours, 3 minutes and 55 seconds, hence 2
    // January at 02:03:55.
    library.times = {{315626635, "Wed Jan  2 02:03:55 1980"}};
    ScriptedWindows w;
    opticaldata::ODDocRec& rec = w.analyst.Record();
    rec.RunTimeStamp = 315626635;
    // The three file names cover three ways of splitting a path: at backslashes, at slashes, and a
    // bare name with no folder part to cut off.
    rec.FilePath = "C:\\Data\\run 1.odm";
    rec.ProtocolFileName = "/home/lab/2Step.tmo";
    rec.PlateSetupFileName = "Template.psm";
    rec.Description = "dilution series";
    rec.FilterWheelSetup.name = "Standard";
    rec.TODoc = document({row(1, 1, 95.0f, 600)});
    rec.TODoc.Header.ProtocolUsage = 0;
    ReportDataCollection data;
    CollectRunHeaderReportData(w, data);
    // The comparison covers the order as well as the names, so a field added to the collector or
    // moved in it must be entered at the same place here.
    EXPECT_EQ(
        keys(data),
        (std::vector<std::string>{
            "ThisUser.data",         "RunUser.data",          "ThisDate.data",      "ThisDate.format",
            "RunDate.data",          "RunDate.format",        "OPDFileName.data",   "OPDPath.data",
            "ProtocolFileName.data", "ProtocolPath.data",     "PSFileName.data",    "PSPath.data",
            "Comments.data",         "FilterWheelSetup.data", "Protocol.data",      "ProtocolUsage.data",
            "RSCount.data",          "HotStart.data",         "HotStart.format",    "HotStartTemp.data",
            "TempMode.data",         "Volume.data",           "WellFactorMode.data"}));
    EXPECT_EQ(text(data, "ThisUser.data"), "Ann");
    EXPECT_EQ(text(data, "RunUser.data"), "User1");  // no owner stored
    EXPECT_EQ(text(data, "ThisDate.format"), "Long Date");
    EXPECT_DOUBLE_EQ(data.Item("RunDate.data").Number(), platform::vb::DateSerial({1980, 1, 2, 2, 3, 55}));
    EXPECT_EQ(text(data, "OPDFileName.data"), "run 1.odm");
    EXPECT_EQ(text(data, "OPDPath.data"), "C:\\Data");
    EXPECT_EQ(text(data, "ProtocolFileName.data"), "2Step.tmo");
    EXPECT_EQ(text(data, "ProtocolPath.data"), "/home/lab");
    EXPECT_EQ(text(data, "PSFileName.data"), "Template.psm");
    // A bare name lies in the user's folder, where the Library lists it.
    EXPECT_EQ(text(data, "PSPath.data"), platform::paths::UserFolder());
    EXPECT_EQ(text(data, "Comments.data"), "dilution series");
    EXPECT_EQ(text(data, "FilterWheelSetup.data"), "Standard");
    const ReportValue& protocol = data.Item("Protocol.data");
    // The last index is 2 because a protocol of one step gives three lines: the empty one, the
    // cycle and the step. The dwell of 600 seconds prints as 10:00.
    ASSERT_EQ(protocol.Upper(), std::vector<std::int32_t>{2});
    EXPECT_EQ(protocol.At(2).TextValue(), "\tStep  1:\tDenature\t 95.0" + kDeg + "\tfor 10:00");
    EXPECT_EQ(data.Item("RSCount.data").Type(), VarType::Integer);
    EXPECT_FALSE(data.Item("HotStart.data").BoolValue());
    EXPECT_EQ(text(data, "HotStart.format"), "Yes/No");
    // With the hot start off the temperature is an empty text and not a zero, which would print as
    // a real temperature.
    EXPECT_EQ(data.Item("HotStartTemp.data").Type(), VarType::String);
    EXPECT_EQ(text(data, "HotStartTemp.data"), "");
}

TEST(RunHeader, AFileWithoutARunTimeGetsAnEmptyRunDate) {
    common::testing::FakeLibrary library;
    ScriptedWindows w;
    w.analyst.Record().RunTimeStamp = 0;
    w.analyst.Record().TODoc = document({row(1, 1, 95.0f, 600)});
    ReportDataCollection data;
    CollectRunHeaderReportData(w, data);
    // A time stamp of 0 counts as no run time, so the value is Empty instead of a date in 1970.
    // The format entry is still written.
    EXPECT_EQ(data.Item("RunDate.data").Type(), VarType::Empty);
    EXPECT_EQ(text(data, "RunDate.format"), "Long Date");
    EXPECT_EQ(text(data, "OPDFileName.data"), "");
}

TEST(RunHeader, RunSettingsTexts) {
    common::testing::FakeLibrary library;
    library.times = {{1, "Thu Jan  1 00:00:01 1970"}};
    struct Case {
        std::int32_t mode;
        // Modes 1 to 5 have names. The 0 and the 6 lie just outside on either side, and both must
        // fall back to Unknown.
        std::int16_t wellFactors;
        std::string tempMode, wellFactorMode;
        bool volume;
    } cases[] = {
        {8, 1, "Algorithm", "Experimental Plate", true},
        {9, 2, "Sample", "Well Factor Plate", false},
        {10, 3, "Block", "None", false},
        {0, 4, "Unknown", "Persistent", false},
        {10, 5, "Block", "Persistent (Experimental Plate Failed)", false},
        {10, 0, "Block", "Unknown", false},
        {10, 6, "Block", "Unknown", false},
    };
    for (const auto& c : cases) {
        // Each case needs its own collection, because adding a key a second time is a failure.
        ScriptedWindows w;
        opticaldata::ODDocRec& rec = w.analyst.Record();
        rec.RunTimeStamp = 1;
        rec.Owner = "Bo";
        // True is stored as -1 here, and the report value must read back as a true Boolean.
        rec.RunParams.HotStart = -1;
        rec.RunParams.HotStartTemp = 94.5f;
        rec.RunParams.TempControlMethod = c.mode;
        rec.RunParams.SampleVolume = 25.0f;
        rec.WellFactorData.WellFactorMode = c.wellFactors;
        ReportDataCollection data;
        CollectRunHeaderReportData(w, data);
        EXPECT_EQ(text(data, "RunUser.data"), "Bo");
        EXPECT_TRUE(data.Item("HotStart.data").BoolValue());
        EXPECT_FLOAT_EQ(static_cast<float>(data.Item("HotStartTemp.data").Number()), 94.5f);
        EXPECT_EQ(text(data, "TempMode.data"), c.tempMode);
        EXPECT_EQ(text(data, "WellFactorMode.data"), c.wellFactorMode);
        // The sample volume is 25 in each case, yet it is reported as a number only for mode 8,
        // the one named Algorithm. Elsewhere a text takes its place.
        EXPECT_EQ(data.Item("Volume.data").Type(), c.volume ? VarType::Single : VarType::String) << c.mode;
        // No protocol stored with the data.
        const ReportValue& protocol = data.Item("Protocol.data");
        // An absent protocol still gives an array, of one line with upper bound 0, so code that
        // walks the lines needs no special case.
        ASSERT_EQ(protocol.Upper(), std::vector<std::int32_t>{0});
        EXPECT_EQ(protocol.At(0).TextValue(), "Protocol not available.");
    }
}

TEST(PCRReportData, AnalysisParametersWithUnitsWindowAndReadingSelection) {
    struct Case {
        std::int16_t steps;
        double position;
        bool edited;
        std::string readingSelect;
        VarType centre;
        std::string centreFormat;
    } cases[] = {
        {1, 0.0, false, "", VarType::String, ""},
        {2, 1.0, true, "Step 2", VarType::String, ""},
        {2, 0.5, false, "Step 2", VarType::Double, "Percent"},
    };
    for (const auto& c : cases) {
        ScriptedWindows w;
        analysis::PCRDataAnalysisRec& da = w.analyst.State().DataAnalysis;
        // The same stored selection is used throughout. With two steps it reads "Step 2", while
        // with one step there is nothing to choose between and the text stays empty.
        da.ReadingSelect = 6;
        // Of the three positions only 0.5 gives a numeric centre with the Percent format. At the
        // ends, 0.0 and 1.0, the centre is a text and its format is empty, though the format key
        // is still written.
        da.DataWindowPosition = c.position;
        // The reported flag is the reverse of this one: 0 here makes OPDRME true.
        da.ExternalRME = 0;
        // An edit shows as a difference between the units at the run and the units now, 1 against
        // 5. The report then gives the new text, keeps the original beside it and sets
        // UnitsChanged.
        if (c.edited) {
            w.units = "nanograms";
            w.unitsAtRun = 1;
            w.unitsNow = 5;
        }
        ReportDataCollection data;
        // The run header collector normally leaves this count in the collection. Adding it by hand
        // lets the analysis parameters be tested alone.
        data.AddData("RSCount", ReportValue::Integer(c.steps));
        CollectPCRAnalysisParamsReportData(w, data);
        EXPECT_EQ(text(data, "SelFluor.data"), "FAM");
        EXPECT_EQ(text(data, "Units.data"), c.edited ? "nanograms" : "copy number");
        EXPECT_EQ(text(data, "UnitsOrig.data"), "copy number");
        EXPECT_EQ(data.Item("UnitsChanged.data").BoolValue(), c.edited);
        EXPECT_EQ(text(data, "ReadingSelect.data"), c.readingSelect);
        EXPECT_EQ(data.Item("WindowCenter.data").Type(), c.centre);
        EXPECT_EQ(text(data, "WindowCenter.format"), c.centreFormat);
        EXPECT_EQ(text(data, "FilterType.data"), "Weighted Mean");
        EXPECT_EQ(text(data, "GlobalFilter.format"), "On/Off");
        EXPECT_TRUE(data.Item("OPDRME.data").BoolValue());
        // Formats follow their values directly.
        const auto k = keys(data);
        auto at = [&](const std::string& key) { return std::find(k.begin(), k.end(), key) - k.begin(); };
        for (const char* f : {"UnitsChanged", "GlobalFilter", "WindowCenter", "OPDRME"})
            EXPECT_EQ(at(std::string(f) + ".format"), at(std::string(f) + ".data") + 1) << f;
    }
}

TEST(PCRReportData, AnalysisParametersNeedTheRunHeadersStepCount) {
    ScriptedWindows w;
    ReportDataCollection data;
    // The step count is looked up in the collection and has no default, so the run header must be
    // collected into the same collection first. Calling the two the other way round fails like
    // this empty collection.
    EXPECT_THROW(CollectPCRAnalysisParamsReportData(w, data), common::Failure);
}

TEST(PCRReportData, ManualAndAutomaticBaselinesAndThresholds) {
    {
        ScriptedWindows w;
        analysis::PCRBaseLineRec& b = w.analyst.State().BaseLine;
        // Manual limits are zero-based positions in the data, so 2 and 11 come out as cycles 3 and
        // 12, both in ThreshFrom and ThreshTo and in the table.
        b.BaseLineBegin = 2;
        b.BaseLineEnd = 11;
        // This marker means that no threshold was set by the user. ThreshUser then reads N/A and
        // gets no format entry, since there is no number to format.
        b.ThresholdOverride = analysis::kNoThreshold;
        // The method 3 has no name in the report, so the text falls back to Unknown instead of
        // failing.
        w.analyst.State().DataAnalysis.DataSelectMethod = 3;
        ReportDataCollection data;
        CollectBaselineThresholdReportData(w, data);
        EXPECT_EQ(text(data, "BaselineMethod.data"), "Unknown");
        EXPECT_EQ(data.Item("ThreshFrom.data").Number(), 3);
        EXPECT_EQ(data.Item("ThreshTo.data").Number(), 12);
        const ReportValue& bdata = data.Item("BData.data");
        // A manual baseline holds for the whole plate, so the table has a single row, named "All
        // Wells" in place of a well.
        ASSERT_EQ(bdata.Upper(), (std::vector<std::int32_t>{2, 0}));
        EXPECT_EQ(bdata.At(0, 0).TextValue(), "All Wells");
        EXPECT_EQ(bdata.At(1, 0).TextValue(), "3");
        EXPECT_EQ(bdata.At(2, 0).TextValue(), "12");
        EXPECT_EQ(text(data, "ThreshMethod.data"), "");
        EXPECT_EQ(text(data, "ThreshUser.data"), "N/A");
        EXPECT_FALSE(data.Contains("ThreshUser.format"));
        EXPECT_EQ(text(data, "Threshold.data"), "N/A");
        EXPECT_EQ(text(data, "Threshold.format"), "Standard");
    }
    {
        ScriptedWindows w;
        analysis::PCRBaseLineRec& b = w.analyst.State().BaseLine;
        b.AutoBaseLine = -1;
        b.AutoThreshold = -1;
        b.Multiplier = 10.0;
        // The threshold in use and the user's own are separate values and must not be mixed up:
        // 152.5 goes to Threshold and 200.0 to ThreshUser, even with the automatic threshold on.
        b.CurrentThreshold = 152.5;
        b.ThresholdOverride = 200.0;
        w.analyst.State().ThresholdMethod = analysis::kThresholdBaselineSD;
        // The automatic table has one row for each well of this list, in its order: 0, 1 and 95
        // become rows A01, A02 and H12.
        w.analyst.State().ActiveWells.ActiveWellListDisplay = {0, 1, 95};
        // Each entry is well, first cycle and last cycle. Well 1 stands before well 0 on purpose,
        // so a lookup by position would fail: A01 must get 2 to 12 from the second entry, and the
        // later 9 to 9 for the same well is passed over.
        w.analyst.State().SeriesBaselineCycles = {{1, 3, 15}, {0, 2, 12}, {0, 9, 9}};
        ReportDataCollection data;
        CollectBaselineThresholdReportData(w, data);
        EXPECT_EQ(text(data, "BaselineMethod.data"), "Data Window");
        // With automatic baselines there is no single range for the plate, so ThreshFrom is empty
        // and the limits stand in the table alone.
        EXPECT_EQ(text(data, "ThreshFrom.data"), "");
        const ReportValue& bdata = data.Item("BData.data");
        ASSERT_EQ(bdata.Upper(), (std::vector<std::int32_t>{2, 2}));
        EXPECT_EQ(bdata.At(0, 0).TextValue(), "A01");
        EXPECT_EQ(bdata.At(1, 0).Number(), 2);  // the first entry of the well
        EXPECT_EQ(bdata.At(2, 1).Number(), 15);
        EXPECT_EQ(bdata.At(0, 2).TextValue(), "H12");
        EXPECT_EQ(bdata.At(1, 2).Type(), VarType::Empty);  // no entry
        // The multiplier of 10.0 is part of this text and is printed without decimals.
        EXPECT_EQ(text(data, "ThreshMethod.data"), "10X average standard deviation");
        const auto k = keys(data);
        // Here the format goes in ahead of its value, unlike the pairs checked for the analysis
        // parameters, where it follows.
        EXPECT_LT(std::find(k.begin(), k.end(), "ThreshUser.format"),
                  std::find(k.begin(), k.end(), "ThreshUser.data"));
        EXPECT_EQ(data.Item("ThreshUser.data").Number(), 200.0);
        EXPECT_EQ(data.Item("Threshold.data").Number(), 152.5);
    }
}

// The baselines are kept as positions in the data sets; a run that left cycles out
// holds fewer sets than cycles, and the report names the cycles of those positions.
TEST(PCRReportData, BaselinesNameTheCyclesTheDataHold) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> cycles;  // of the closed sets, in order
        std::int32_t from;                 // the report's cycles of positions 2 and 11
        std::int32_t to;
        std::int32_t autoFrom;  // of the automatic 1-based positions 2 and 12
        std::int32_t autoTo;
    };
    // Gives the cycles of a 30-cycle run that are left once the listed ones are taken out, in
    // rising order.
    const auto held = [](std::initializer_list<int> cut) {
        std::vector<std::int16_t> cycles;
        for (int c = 1; c <= 30; ++c)
            if (std::find(cut.begin(), cut.end(), c) == cut.end())
                cycles.push_back(static_cast<std::int16_t>(c));
        return cycles;
    };
    // With cycles 2 to 4 cut the data hold 1, 5, 6, 7 and so on. Zero-based position 2 is cycle 6
    // and position 11 is cycle 15; the automatic positions count from one, so 2 is cycle 5 and 12
    // is again cycle 15. A cut behind the baseline, as of 29 and 30, changes nothing.
    const std::vector<Case> cases = {
        {"none cut", held({}), 3, 12, 2, 12},
        {"cycles 2-4 cut", held({2, 3, 4}), 6, 15, 5, 15},
        {"cycle 7 cut", held({7}), 3, 13, 2, 13},
        {"the last two cut", held({29, 30}), 3, 12, 2, 12},
        {"pairs cut", held({5, 6, 9, 10}), 3, 16, 2, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedWindows w;
        analysis::AnalysisState& state = w.analyst.State();
        analysis::testing::SetClosedPCRCycles(state, c.cycles);
        state.BaseLine.BaseLineBegin = 2;
        state.BaseLine.BaseLineEnd = 11;
        ReportDataCollection data;
        CollectBaselineThresholdReportData(w, data);
        EXPECT_EQ(data.Item("ThreshFrom.data").Number(), c.from);
        EXPECT_EQ(data.Item("ThreshTo.data").Number(), c.to);
        EXPECT_EQ(data.Item("BData.data").At(1, 0).TextValue(), std::to_string(c.from));
        EXPECT_EQ(data.Item("BData.data").At(2, 0).TextValue(), std::to_string(c.to));

        // The same windows are used again with the automatic baseline switched on, so both paths
        // are checked against the same held cycles. The results go to a fresh collection because
        // the keys repeat.
        state.BaseLine.AutoBaseLine = -1;
        state.ActiveWells.ActiveWellListDisplay = {0};
        state.SeriesBaselineCycles = {{0, 2, 12}};
        ReportDataCollection automatic;
        CollectBaselineThresholdReportData(w, automatic);
        EXPECT_EQ(automatic.Item("BData.data").At(1, 0).Number(), c.autoFrom);
        EXPECT_EQ(automatic.Item("BData.data").At(2, 0).Number(), c.autoTo);
    }
}

TEST(PCRReportData, ThresholdCycleTableTurnsNumbersIntoNumbers) {
    ScriptedWindows w;
    // The grid's heading row is left out of the table and well names are padded, A1 to A01. Ct and
    // Setpoint cells become numbers where they can be read as such; an empty cell and "N/A" stay
    // text.
    w.grids[ReportGrid::ThresholdCycles] = {
        {"", "Ct", "Setpoint", "Identifier"}, {"A1", "23.45", "", "Std 1"}, {"B10", "N/A", "60.5", "12"}};
    ReportDataCollection data;
    CollectThresholdCycleReportData(w, data);
    const ReportValue& t = data.Item("Data.data");
    ASSERT_EQ(t.Upper(), (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(t.At(0, 0).TextValue(), "A01");
    EXPECT_EQ(t.At(1, 0).Type(), VarType::Double);
    EXPECT_DOUBLE_EQ(t.At(1, 0).Number(), 23.45);
    EXPECT_EQ(t.At(2, 0).Type(), VarType::String);
    EXPECT_EQ(t.At(3, 0).TextValue(), "Std 1");
    EXPECT_EQ(t.At(0, 1).TextValue(), "B10");
    EXPECT_EQ(t.At(1, 1).TextValue(), "N/A");
    EXPECT_DOUBLE_EQ(t.At(2, 1).Number(), 60.5);
    EXPECT_EQ(t.At(3, 1).Type(), VarType::String);  // an identifier stays text
    EXPECT_EQ(keys(data), (std::vector<std::string>{"Data.data", "Heading.data", "SortBy.data"}));

    // Without a grid to read, the collector returns quietly and adds nothing, not even the
    // headings.
    ScriptedWindows unreadable;
    ReportDataCollection none;
    CollectThresholdCycleReportData(unreadable, none);
    EXPECT_EQ(none.Count(), 0u);
}

TEST(CurveReportData, StandardCurveStatisticsTableAndWidenedChart) {
    ScriptedWindows w;
    analysis::PCRStdCurveRec& curve = w.analyst.State().StdCurve;
    // The efficiency is stored as a fraction but goes into the report as finished text, 0.953
    // becoming "95.3 %".
    curve.Efficiency = 0.953;
    curve.Solved = -1;
    curve.StdWells = 6;
    w.grids[ReportGrid::StandardCurve] = {{"", "Type", "Identifier", "Rep", "Ct", "Log SQ", "SQ", "SQ Mean",
                                           "SQ SD", "Ct Mean", "Ct SD", "Temp"},
                                          {"A1", "Standard", "S1", "1", "24.10", "3.000", "1.00E+03",
                                           "1.00E+03", "N/A", "24.10", "N/A", "60.0"}};
    RecordingPictures pictures;
    ReportDataCollection data;
    CollectStdCurveReportData(w, pictures, data);
    EXPECT_EQ(text(data, "Efficiency.data"), "95.3 %");
    EXPECT_EQ(text(data, "Efficiency.format"), "#.#%");
    EXPECT_EQ(data.Item("StdWells.data").Type(), VarType::Integer);
    const ReportValue& t = data.Item("Data.data");
    ASSERT_EQ(t.Upper(), (std::vector<std::int32_t>{11, 0}));
    EXPECT_EQ(t.At(0, 0).TextValue(), "A01");
    EXPECT_EQ(t.At(1, 0).TextValue(), "Standard");
    EXPECT_EQ(t.At(3, 0).Type(), VarType::Integer);
    EXPECT_EQ(t.At(3, 0).Number(), 1);
    // Columns 4 to 7 of the row as numbers, with "1.00E+03" read as 1000. Column 3, the replicate,
    // is a whole number instead, and "N/A" in column 8 stays text.
    const double numbers[] = {24.1, 3, 1000, 1000};
    for (int c = 4; c <= 7; ++c) {
        EXPECT_EQ(t.At(c, 0).Type(), VarType::Double) << c;
        EXPECT_DOUBLE_EQ(t.At(c, 0).Number(), numbers[c - 4]) << c;
    }
    EXPECT_EQ(t.At(8, 0).TextValue(), "N/A");
    EXPECT_DOUBLE_EQ(t.At(11, 0).Number(), 60.0);
    const ReportValue& h2 = data.Item("Heading2.data");
    // Long headings are split over stacked rows, so column 5 reads Log above SQ. The sort names
    // use a wording of their own, as "Gradient Setpoint" for the column headed Set/Point.
    ASSERT_EQ(h2.Upper(), (std::vector<std::int32_t>{11, 2}));
    EXPECT_EQ(h2.At(5, 0).TextValue() + "/" + h2.At(5, 1).TextValue(), "Log/SQ");
    EXPECT_EQ(h2.At(11, 0).TextValue() + "/" + h2.At(11, 1).TextValue(), "Set/Point");
    EXPECT_EQ(data.Item("SortBy.data").At(11).TextValue(), "Gradient Setpoint");
    EXPECT_TRUE(data.Item("StdCurveChart.data").IsPicture());
    // The chart is widened for the drawing and put back afterwards: it is drawn once at 11055, and
    // the container ends at 7000 again.
    EXPECT_EQ(pictures.widthsWhenDrawn, std::vector<std::int32_t>{11055});
    EXPECT_EQ(pictures.width, 7000);
}

TEST(CurveReportData, AnUnsolvedCurveAndAFailingChartLeaveTheContainerAsItWas) {
    ScriptedWindows w;
    RecordingPictures pictures;
    pictures.failDrawing = true;
    ReportDataCollection data;
    // The drawing failure must reach the caller, but the widened container has to be restored on
    // the way out, or it would stay stretched on screen.
    EXPECT_THROW(CollectStdCurveReportData(w, pictures, data), common::Failure);
    EXPECT_EQ(pictures.width, 7000);
    // A curve that is not solved has no intercept, so the key is missing altogether and is not
    // filled with a zero.
    EXPECT_FALSE(data.Contains("Intercept.data"));
    EXPECT_FALSE(data.Contains("Data.data"));  // the grid could not be read

    pictures.failDrawing = false;
    // A chart that cannot be drawn is not a failure: the collector goes on and stores an Empty
    // value under the chart's key. The failed pass may have left keys behind, so this one gets its
    // own collection.
    pictures.drawable = false;
    ReportDataCollection drawn;
    CollectStdCurveReportData(w, pictures, drawn);
    EXPECT_EQ(drawn.Item("StdCurveChart.data").Type(), VarType::Empty);
}

TEST(CurveReportData, MeltTableRowsAndHeadingsInDataColumnOrder) {
    const std::vector<std::string> header = {"",   "Id", "Peak",  "Tm",  "Area",
                                             "In", "%",  "Descr", "Beg", "End"};
    auto peak = [](std::string well, std::string name) {
        return std::vector<std::string>{well, "x", name, "80.1", "12.0", "Y", ".50", "main", "75.0", "85.0"};
    };
    const std::vector<std::string> blank(10, "");
    struct Case {
        const char* name;
        GridCells grid;
        bool displayable;
        // The rows expected in the table, without the grid's heading. An empty last grid row is
        // dropped, so four peaks and a blank give 4, while five peaks give 5. The table never
        // shrinks below one row: a lone blank row or a curve that cannot be displayed gives one
        // row of empty texts.
        std::int32_t rows;
        std::string firstWell;
    } cases[] = {
        {"last row empty",
         {header, peak("A1", "P1"), peak("A2", "P1"), peak("A3", "P1"), peak("A4", "P1"), blank},
         true,
         4,
         "A1"},
        {"last row a peak",
         {header, peak("A1", "P1"), peak("A2", "P1"), peak("A3", "P1"), peak("A4", "P1"), peak("A5", "P2")},
         true,
         5,
         "A1"},
        {"one empty row", {header, blank}, true, 1, ""},
        {"not displayable", {header, peak("A1", "P1")}, false, 1, ""},
    };
    for (const auto& c : cases) {
        ScriptedWindows w;
        w.grids[ReportGrid::MeltPeaks] = c.grid;
        w.meltDisplayable = c.displayable;
        RecordingPictures pictures;
        ReportDataCollection data;
        CollectMeltCurveReportData(w, pictures, data);
        const ReportValue& t = data.Item("MeltData.data");
        ASSERT_EQ(t.Upper(), (std::vector<std::int32_t>{9, c.rows - 1})) << c.name;
        EXPECT_EQ(t.At(0, 0).TextValue(), c.firstWell) << c.name;  // the grid's text, not padded
        if (c.firstWell.empty()) {
            for (int col = 0; col <= 9; ++col) EXPECT_EQ(t.At(col, 0).TextValue(), "");
        }
        const ReportValue& heading = data.Item("MeltHeading.data");
        EXPECT_EQ(heading.At(7).TextValue(), "Beg. Temp");
        EXPECT_EQ(heading.At(8).TextValue(), "End Temp");
        EXPECT_EQ(heading.At(9).TextValue(), "Peak Descriptor");
        EXPECT_EQ(text(data, "MCFilterType.data"), "NONE");
        EXPECT_EQ(text(data, "NegPeaks.format"), "Yes/No");
        // The melt chart is drawn exactly once in each case, even when the peaks are not
        // displayable.
        EXPECT_EQ(pictures.charts, std::vector<ReportChart>{ReportChart::Melt});
    }
}

TEST(CurveReportData, ViewDataNamesItsView) {
    struct Case {
        std::int16_t view;
        std::string text;
    } cases[] = {{1, "standard quantities and calculated concentrations"},
                 {4, "threshold crossing cycle"},
                 {6, "sample types"},
                 {0, "unrecognized view"},
                 {7, "unrecognized view"}};
    for (const auto& c : cases) {
        ScriptedWindows w;
        w.view = c.view;
        RecordingPictures pictures;
        ReportDataCollection data;
        CollectViewDataReportData(w, pictures, data);
        EXPECT_EQ(data.Item("VDIndex.data").Type(), VarType::Integer);
        // The index is passed on as it stands, even for 0 and 7, which have no name; only the text
        // falls back to "unrecognized view".
        EXPECT_EQ(data.Item("VDIndex.data").Number(), c.view);
        EXPECT_EQ(text(data, "VDView.data"), c.text);
        EXPECT_TRUE(data.Item("VDGrid.data").IsPicture());
    }
}

TEST(WellReportData, ModifiedWellsByFluor) {
    // Changed wells come as pairs of rows, MODIFIED with the new values and Original with the old.
    // The fluor and the well stand only in the first row of a pair, so the second must be taken
    // along with it and not filtered by itself.
    const GridCells grid = {
        {"", "Fluor", "Well", "Type", "Rep", "Qty", "Id"},
        {"MODIFIED", "FAM", "A1", "Standard", "1", "1.000e+03", "S1"},
        {"Original", "", "", "Unknown", "2", "0.000e+00", "U1"},
        {"MODIFIED", "HEX ", "B2", "Unknown", "3", "", "U2"},
        {"Original", "", "", "Standard", "3", "1.000e+02", "S2"},
    };
    struct Case {
        std::string filter, filter2;
        // Counts changed wells, not rows: each well takes two, so a count of 2 goes with four
        // rows. A count of 0 still leaves one blank row, and the heading is then blank too.
        std::int16_t count;
        std::vector<std::string> firstColumn;
    } cases[] = {
        {"", "", 1, {"FAM", ""}},
        {"ALL", "", 2, {"FAM", "", "HEX ", ""}},
        {"ROX", "ROX", 0, {""}},
        {"HEX", "", 2, {"FAM", "", "HEX ", ""}},  // the empty filter is the analysed fluor
    };
    // A pair is kept if its fluor matches either filter, and ALL lets both pairs through. The
    // grid's "HEX " matches the filter "HEX" despite its trailing blank, which is kept in the
    // report.
    for (const auto& c : cases) {
        ScriptedWindows w;
        w.grids[ReportGrid::ModifiedWells] = grid;
        ReportDataCollection data;
        CollectModifiedWellsReportData(w, data, c.filter, c.filter2);
        const ReportValue& t = data.Item("MWData.data");
        ASSERT_EQ(t.Upper()[0], 5);
        ASSERT_EQ(t.Upper()[1] + 1, static_cast<std::int32_t>(c.firstColumn.size())) << c.filter;
        for (std::size_t r = 0; r < c.firstColumn.size(); ++r)
            EXPECT_EQ(t.At(0, static_cast<std::int32_t>(r)).TextValue(), c.firstColumn[r]);
        EXPECT_EQ(data.Item("MWCount.data").Number(), c.count);
        EXPECT_EQ(data.Item("MWHeading.data").At(0).TextValue(), c.count ? "Fluor" : "");
        if (c.count > 0) {
            // The grid's first column is dropped, so the fluor moves to column 0 and the well to
            // column 1. The second row of a pair has no well name, and "(Orig.)" is put there to
            // mark the old values.
            EXPECT_EQ(t.At(1, 1).TextValue(), "(Orig.)");
            EXPECT_EQ(t.At(2, 1).TextValue(), "Unknown");
            EXPECT_EQ(t.At(5, 0).TextValue(), "S1");
        }
    }
}

TEST(ReportBuilders, AKeyAddedTwiceEndsTheBuilder) {
    ScriptedWindows w;
    RecordingPictures pictures;
    ReportDataCollection data;
    // Takes one of the builder's own keys in advance. The builder adds VDIndex before VDView, so
    // it stops halfway and leaves the index behind.
    data.AddData("VDView", ReportValue::Text("earlier"));
    try {
        CollectViewDataReportData(w, pictures, data);
        FAIL() << "no failure";
    } catch (const common::Failure& f) {
        // 457 is the Visual Basic run-time error for a key that is already in a collection.
        EXPECT_EQ(f.number(), 457);
    }
    // What was added before stays.
    EXPECT_TRUE(data.Contains("VDIndex.data"));
    EXPECT_EQ(text(data, "VDView.data"), "earlier");
}

// Every kind's builders over one analysed plate fill every field of the kind's
// shipped Blank template.
TEST(ReportKindsMerged, EveryBlankTemplateIsFilledByItsKindsBuilders) {
    platform::ScopedRecordingUi ui;
    common::testing::FakeLibrary library;
    library.times = {{315626635, "Wed Jan  2 02:03:55 1980"}};
    // The readiness, the PCR readings and the selected view choose between templates of one kind,
    // so kinds 1, 4 and 5 are listed more than once. The ten entries must lead to ten different
    // folders, which is checked after the loop.
    struct Kind {
        std::int32_t kind;
        bool ready, pcr;
        std::int16_t view;
    } kinds[] = {{0, true, true, 1}, {1, true, true, 1},  {1, false, true, 1},  {2, true, true, 1},
                 {4, true, true, 1}, {4, false, true, 1}, {4, false, false, 1}, {5, true, true, 4},
                 {5, true, true, 6}, {7, true, true, 1}};
    std::set<std::string> folders;
    for (const Kind& k : kinds) {
        struct Conditions final : ReportSources {
            bool IsThresholdReady() override { return ready; }
            bool HasPCRReadings() override { return pcr; }
            std::int16_t SelectedView() override { return view; }
            std::string MeltView() override { return "Melt Curve"; }
            std::int32_t DataGridWidth() override { return 0; }
            void ShowDataSheetAgain() override {}
            void SetMousePointer(std::int16_t) override {}
            // Stays empty because this object only answers the questions SetupOfKind asks; the
            // builders are run directly in the loop below.
            void Collect(ReportBuilder, ReportDataCollection&) override {}
            bool ready, pcr;
            std::int16_t view;
        } conditions;
        // The members have no initial values, so they must be set before SetupOfKind reads them.
        conditions.ready = k.ready;
        conditions.pcr = k.pcr;
        conditions.view = k.view;
        const auto setup = SetupOfKind(k.kind, conditions);
        ASSERT_TRUE(setup);
        folders.insert(setup->folder);
        SCOPED_TRACE(setup->folder);

        ScriptedWindows w;
        w.view = k.view;
        AnalysedPlate(w);
        RecordingPictures pictures;
        ReportDataCollection data;
        // The builders share one collection and must run in the setup's order, since the analysis
        // parameters read the step count that the run header stored. A key added by two builders
        // would end the run here.
        for (ReportBuilder b : setup->builders) CollectReportData(b, w, pictures, data);

        std::string rtf;
        for (const auto& f : platform::paths::DefaultFiles())
            if (f.relativePath == "Report Templates/" + setup->folder + "/Blank.rtf") rtf = f.content;
        // An empty text means that no shipped file has the setup's folder name, so a misspelt
        // folder stops here instead of passing as a template without tags.
        ASSERT_FALSE(rtf.empty());
        RichDoc doc;
        ASSERT_EQ(ReadRtf(rtf, doc), 0);
        RichTextBox box, work;
        box.SetDocument(doc);
        CReportTag engine;
        engine.Attach(&box, &work);
        MergeReportData(engine, data);
        // Searches the merged document from its start; a tag still found is a field that no
        // builder supplied, and its name goes into the message.
        EXPECT_FALSE(engine.FindNextTag("", 0)) << engine.CurrentTag().Name;
        // A document without tags could also come from values that were lost, so two known texts,
        // the user and a protocol step, must have arrived with their tabs.
        EXPECT_NE(box.Text().find("Printed by:\tAnn"), std::string::npos);
        EXPECT_NE(box.Text().find("\tStep  1:\tDenature\t 95.0" + kDeg + "\tfor 10:00"), std::string::npos);
    }
    EXPECT_EQ(folders.size(), 10u);
}

// A tab beyond the stops of its paragraph goes to the next default stop, which may lie
// right where the value before it ends: the two then print as one word. Every tab of a
// shipped template has a stop of its own.
TEST(ReportKindsMerged, EveryTabOfAShippedTemplateHasItsOwnStop) {
    int templates = 0;
    for (const auto& f : platform::paths::DefaultFiles()) {
        // rfind from position 0 looks at the start of the path alone, so this skips files that do
        // not lie in the templates folder.
        if (f.relativePath.rfind("Report Templates/", 0) != 0) continue;
        ++templates;
        SCOPED_TRACE(f.relativePath);
        RichDoc doc;
        ASSERT_EQ(ReadRtf(f.content, doc), 0);
        const std::string& text = doc.Text();
        // Goes through the text paragraph by paragraph. A last paragraph without a line break ends
        // at the text's size, and begin = end + 1 then passes the end and stops the loop.
        for (std::size_t begin = 0; begin < text.size();) {
            std::size_t end = text.find('\n', begin);
            if (end == std::string::npos) end = text.size();
            const std::string paragraph = text.substr(begin, end - begin);
            const auto tabs = static_cast<std::size_t>(std::count(paragraph.begin(), paragraph.end(), '\t'));
            // The format is taken at the paragraph's first character, using the same offsets as
            // the text. Spare stops are fine: two tabs need at least two stops, and three also
            // pass.
            EXPECT_LE(tabs, doc.ParaFormatAt(begin).tabs.size()) << paragraph;
            begin = end + 1;
        }
    }
    // Guards against a loop that matched nothing and so checked nothing; the number has to follow
    // when a template is added.
    EXPECT_EQ(templates, 10);
}
