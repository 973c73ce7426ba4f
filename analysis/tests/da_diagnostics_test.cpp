/*
 * Pins down the exact text of the diagnostic lines and message boxes, and what a baseline fault
 * does to a run. Some formatters write to the log, where the capture object collects their lines;
 * others fill a string or vector owned by the caller. Whole strings are compared, so spacing,
 * rounding and line breaks are part of what callers get. The fault test also uses the process-wide
 * record behind common::DAFault(), so it resets that record before and after use.
 */
#include "analysis/da_diagnostics.h"
#include "analysis/da_advisories.h"

#include "analyst_fixture.h"
#include "capture.h"
#include "common/fault_services.h"
#include "kessrin/api.h"

#include <gtest/gtest.h>

#include <clocale>
#include <utility>

namespace analysis {
namespace {

opticaldata::PCRHeadStatusB Status(std::int16_t stage, std::int16_t step, std::int16_t repeat,
                                   std::int32_t run, std::int32_t stepState, std::int16_t remaining) {
    // Value-initialised, so the temperatures and setpoints that are not parameters start from a
    // known state; tests that print them set them afterwards.
    opticaldata::PCRHeadStatusB s{};
    s.Stage = stage;
    s.Step = step;
    s.Repeat = repeat;
    s.RunState = run;
    s.StepState = stepState;
    s.DwellTimeRemaining = remaining;
    return s;
}

// GoogleTest builds a new fixture for each test, so the capture holds that test's lines alone. The
// check for two lines in the locale test relies on this.
class FormatterTest : public ::testing::Test {
protected:
    common::testing::Capture capture;
};

TEST_F(FormatterTest, ProtocolEventLines) {
    struct Case {
        std::int32_t event, run, step;
        const char* line;
    };
    // The event is matched as a whole value, not bit by bit: 3 prints Unknown although its lowest
    // bit alone would be IterationChanged. Run and step states outside their tables (7 and 9)
    // print as empty text, not as Unknown.
    const Case cases[] = {
        {2048, 1, 2,
         "APE: Stg=3 Stp=1 Rep=1 RS=Running SS=Dwell DwlTmRm=25 Evnt=DataCollectPCRDTMeltCurveBegin"},
        {4096, 2, 1,
         "APE: Stg=3 Stp=1 Rep=1 RS=Paused SS=Ramping DwlTmRm=25 Evnt=DataCollectPCRDTQuantCalBegin"},
        {1, 7, 9, "APE: Stg=3 Stp=1 Rep=1 RS= SS= DwlTmRm=25 Evnt=IterationChanged"},
        {3, 3, 0, "APE: Stg=3 Stp=1 Rep=1 RS=Complete SS=Idle DwlTmRm=25 Evnt=Unknown"},
        {0, 0, 0, "APE: Stg=3 Stp=1 Rep=1 RS=Idle SS=Idle DwlTmRm=25 Evnt=Unknown"},
        {512, 0, 0, "APE: Stg=3 Stp=1 Rep=1 RS=Idle SS=Idle DwlTmRm=25 Evnt=DataCollectWellFactorEnd"},
    };
    for (const Case& c : cases) {
        modDAUtils2::GenerateAPEDiagnostic(c.event, Status(3, 1, 1, c.run, c.step, 25));
        // Lines pile up in the capture across the loop, so the newest one belongs to this case.
        EXPECT_EQ(capture.sink.lines.back(), c.line);
    }
}

TEST_F(FormatterTest, HeadStatusLinesUseAPointWhateverTheLocale) {
    // A null locale only asks for the current setting. The result is copied because the next
    // setlocale call may overwrite the buffer it points to.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be absent; the line must not care
    opticaldata::PCRHeadStatusB s = Status(2, 1, 40, 1, 2, 12);
    // The temperatures lie just off a tenth to show rounding: 94.96 prints as 95.0, 94.04 as 94.0
    // and 60.06 as 60.1. The value -0.04 rounds to zero but keeps its sign, giving -0.0.
    s.Temperature = 94.96f;
    s.Setpoint = 95.0f;
    s.SecondTemperature = 94.04f;
    s.GradientSetpoint = 60.06f;
    s.GradientTemperature = -0.04f;
    modDAUtils2::GenerateHeadStatusDiagnostic(s, 12.0f);
    // Restored before the checks, because a failing ASSERT returns at once and would leave the
    // changed locale to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(capture.sink.lines.size(), 2u);
    EXPECT_EQ(
        capture.sink.lines[0],
        "HSD: Stg=2 Stp=1 Rep=40 HdTmp=95.0 DwlTmRm=12 StpTmp=95.0 CmdTmp=94.0 GrdStpTmp=60.1 GrdTmp=-0.0");
    EXPECT_EQ(capture.sink.lines[1], "EstTmCmplt=12.0");
}

TEST_F(FormatterTest, RecordLines) {
    std::string t;
    opticaldata::PCRHeadStatusB s = Status(2, 1, 40, 1, 2, 12);
    s.Temperature = 60.04f;
    modDAUtils::FormatPCRHeadStatusBDiagnostic(t, s);
    EXPECT_EQ(t, "PCRHS: Stg=2 Stp=1 Rep=40 HdTmp=60.0 DwlTmRm=12");

    // States outside 0 to 3 print Unknown here, on both sides of the range, whereas the APE line
    // leaves an unlisted run state empty.
    const std::pair<std::int32_t, const char*> states[] = {{0, "Idle"},     {1, "Running"}, {2, "Paused"},
                                                           {3, "Complete"}, {4, "Unknown"}, {-1, "Unknown"}};
    for (const auto& [state, name] : states) {
        modDAUtils::FormatCurrentPCRRunStateDiagnostic(t, state);
        EXPECT_EQ(t, std::string("PCRRS: Run state = ") + name) << state;
    }

    opticaldata::SaturationControlRec sat;
    // The threshold is printed from this record, while the well count and pixel total are passed
    // in by the caller; the formatter is not given any pixels to count.
    sat.SatPixelCountThreshold = 25;
    modDAUtils::FormatDyeLayerSaturationSummaryRec(t, 17, "FAM", sat, 3, 412);
    EXPECT_EQ(t, "DLSSR: Reading=17 DL=FAM 3 wells >=25 sat pixel, sat pixel cnt total =412");
    modDAUtils::FormatReadingSaturationSummaryRec(t, 18, sat, 0, 0);
    EXPECT_EQ(t, "SSR: Reading=18 DL=All 0 wells >=25 sat pixel, sat pixel cnt total =0");

    // Emptied first, so the check below holds whether the formatter replaces the string or appends
    // to it.
    t.clear();
    modDAUtils::FormatTorvaneReturnCodeDiagnostic(t, "GetHeadStatus", 1208);
    EXPECT_EQ(t, "Parvex return code = 1208 from GetHeadStatus");
}

TEST_F(FormatterTest, CameraSettingsLine) {
    CameraSettingsRec cs;
    cs.Bias = -3;
    cs.ExposureCode = 2;
    cs.MaxExposureCode = 7;
    cs.ExFilterIndex = 1;
    cs.EmFilterIndex = 4;
    // Only part of the status is printed: 0x7F comes out as 0x60, so its five low bits are
    // dropped, while 0x20 passes unchanged. Both exposure times fit 32 ms doubled once per code:
    // code 2 gives 128 and code 7 gives 4096.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0x7F, "CS: Parvex Status=0x60 Bias=-3 Expsr=128ms ExpsrMax=4096ms Ex index=1 Em index=4"},
        {0, "CS: Parvex Status=0x0 Bias=-3 Expsr=128ms ExpsrMax=4096ms Ex index=1 Em index=4"},
        {0x20, "CS: Parvex Status=0x20 Bias=-3 Expsr=128ms ExpsrMax=4096ms Ex index=1 Em index=4"},
    };
    for (const auto& [status, line] : cases) {
        cs.Status = status;
        std::string t;
        modDAUtils::FormatCameraSettingsDiagnostic(t, cs, 0);
        EXPECT_EQ(t, line);
    }
    std::string t;
    cs.Status = 0;
    cs.MaxExposureCode = 9;
    modDAUtils::FormatCameraSettingsDiagnostic(t, cs, 5);
    EXPECT_EQ(t, "CS: ?? Status=0x0 Bias=-3 Expsr=??ms ExpsrMax=??ms Ex index=1 Em index=4");
}

TEST_F(FormatterTest, CameraPreferencesLines) {
    // The preferences formatter has no camera model parameter, so the model comes from the API
    // installed for this scope. Exposure code 2 then prints 128ms, as in the settings line with
    // model 0.
    kessrin::ScopedKessrinApi scoped(analysis::testing::CameraModelZero());
    ::CameraPreferencesRec p{};
    // The flag is an integer with -1 for true, printed as T.
    p.AutoExposureRenormalize = -1;
    p.BiasInit = 100;
    p.BiasOptMeanEpsilon = 2;
    p.BiasOptMeanTarget = 40;
    p.SatPixelCountThreshold = 25;
    p.SWFThreshTrigger = 0.5f;
    p.ExposureInit = 2;
    p.SmoothFilterWidthPref = 3;
    p.SubsetPopRDBaseLinePref = 0;
    p.SWFTBoost = 1.5f;
    p.SWFTElim = 0.1f;
    p.MeltTempOffset = -0.25f;
    p.RuxoIniRevision = 12;
    std::vector<std::string> lines;
    modDAUtils::FormatCameraPreferencesRecDiagnostic(lines, p);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "CPR: AERenorm=T BiasInit=100 CAvgEpsilon=2 CAvgTarget=40",
                         "     SatPixCntThresh=25 SWFThreshTrigger=0.500 CamExpInit=128ms",
                         "     SmFilterWidth=3 SubPopRDBaseLine=0",
                         "     SWFTBoost=1.5 SWFTElim=0.1 MeltTempOffset=-0.25 RuxoRev=12",
                     }));
}

TEST_F(FormatterTest, FilterWheelAndFluorophorLines) {
    FilterWheelSetupRec setup;
    setup.id = 3;
    setup.name = "Standard";
    for (int i = 0; i < kWheelPositions; ++i) {
        setup.ex[static_cast<std::size_t>(i)].position = static_cast<std::int16_t>(i);
        setup.em[static_cast<std::size_t>(i)].position = static_cast<std::int16_t>(i);
    }
    setup.ex[0].filterName = "Black";
    setup.em[1].filterName = "530/30";
    std::vector<std::string> lines;
    modDAUtils::FormatFilterWheelSetupRecDiagnostic(lines, setup);
    // One heading, then six excitation and six emission positions. Emission position 0 is thus at
    // index 7, and position 1 at index 8.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "Filt wheel setup id=3 Name=Standard");
    EXPECT_EQ(lines[1], "Ex index: 0= Black");
    EXPECT_EQ(lines[2], "Ex index: 1= Empty");
    EXPECT_EQ(lines[8], "Em index: 1= 530/30");
    EXPECT_EQ(lines[10], "Em index: 3= Empty");

    opticaldata::FluorFilterRec f;
    f.FluorId = 7;
    f.FluorName = "FAM";
    f.ExFilter = {"490/20", 2};
    f.EmFilter = {"", 5};
    modDAUtils::FormatFluorophorRecDiagnostic(lines, f);
    // The vector still held the 13 wheel lines, so equality with three lines also proves that the
    // formatter replaces old content.
    EXPECT_EQ(lines, (std::vector<std::string>{"Fluorophor id=7 Name=FAM", "Ex index: 2= 490/20",
                                               "Em index: 5= Empty"}));
}

TEST(Advisories, InstrumentMessages) {
    common::testing::Capture capture;
    struct Case {
        const char* context;
        std::int32_t status;
        const char* text;
    };
    const Case cases[] = {
        {"", 1128, "Incorrect Ruxo.ini file.  Use revision 12."},
        {"TestAuxiliaryStatus", 1233,
         "TestAuxiliaryStatus: OPEN DOOR: Run will remain in Pause mode until the \r\ndoor  is closed, and "
         "the run is "
         "resumed."},
        {"", 1132,
         "CAMERA FAILURE: A camera port failure has been detected.  \r\n Check power to camera. If error "
         "persists "
         "check cabling and then power camera off and then on again."},
        {"X", 1228,
         "X: Camera saturation is still significant with exposure time reduced to minimum.\r\nThis run must "
         "be "
         "terminated. "},
        {"", 1304, "INVALID CAMERA TYPE: Model of connected camera is not valid for this application."},
        {"", 9999, "ERROR 9999 not recognized in AdviseUserDA."},
    };
    for (const Case& c : cases) {
        // AdviseUserDA changes its context argument, so it needs a modifiable copy. A context that
        // is not empty comes back with a colon and a space added, the same prefix the box text
        // starts with.
        std::string context = c.context;
        modDAUtils::AdviseUserDA(context, c.status, platform::mb::Critical);
        ASSERT_FALSE(capture.boxes().empty());
        EXPECT_EQ(capture.boxes().back().text, c.text);
        EXPECT_EQ(capture.boxes().back().style, platform::mb::Critical);
        EXPECT_EQ(capture.boxes().back().title, "Parvex");
        if (!std::string(c.context).empty()) {
            EXPECT_EQ(context, std::string(c.context) + ": ");
        }
    }
}

// Feeds the handler a chosen run state and counts stop requests, so a test can tell a reported
// fault from one that also ended the run.
class FakeRun : public BaseLineFaultRun {
public:
    std::int32_t CurrentRunState() override { return state; }
    void StopRun() override { ++stops; }
    std::int32_t state = 0;
    int stops = 0;
};

TEST(Advisories, BaseLineFault) {
    common::testing::Capture capture;
    common::DAFault() = {};
    FakeRun run;
    run.state = 1;
    modDAUtils::HandlePCRBaseLineFault(run, 6, 0);
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_EQ(run.stops, 0);

    // A complete run has nothing left to stop: the user gets the box, but no stop is requested and
    // no fault is recorded.
    run.state = 3;
    modDAUtils::HandlePCRBaseLineFault(run, 11, 0);
    EXPECT_EQ(run.stops, 0);
    ASSERT_EQ(capture.boxes().size(), 1u);
    // rfind with start position 0 is a prefix test; the rest of the text, which says where the
    // diagnostics are, is left open.
    EXPECT_EQ(
        capture.boxes()[0].text.rfind("An unrecoverable data analysis error has occurred.\r\nAdditional "
                                      "diagnostics may be found in ",
                                      0),
        0u);
    EXPECT_FALSE(common::DAFault().fault);

    // The same error during a paused run does stop it, and the fault record keeps the error number
    // for later readers.
    run.state = 2;
    modDAUtils::HandlePCRBaseLineFault(run, 11, 0);
    EXPECT_EQ(run.stops, 1);
    EXPECT_TRUE(common::DAFault().fault);
    EXPECT_EQ(common::DAFault().errorNumber, 11);
    common::DAFault() = {};
}

}  // namespace
}  // namespace analysis
