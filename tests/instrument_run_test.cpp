// Protocols run on the simulated thermal cycler through the Kessrin exports and
// the serial-link library, with the emulated camera reading along.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app.h"
#include "camera_emulator.h"
#include "kessrin/kessrin.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "remote/remote_search_testing.h"
#include "simulated_cycler.h"
#include "simulator/simulator.h"
#include "simulator/thermal_cycler.h"
#include "test_support.h"

namespace {

using kessrin::testing::TempFolder;

// Draws 0 every time, so whatever the camera takes from chance is alike in each reading and the
// curves can be compared without a tolerance for noise.
class FixedRandom : public kessrin::RandomSource {
public:
    std::int32_t Next() override { return 0; }
};

// The four fields set to -3.0e38 or -32768 are ones a plain row doesn't use; a row that changes
// from repeat to repeat must overwrite them, as the melt row does. A further step of the same
// stage is passed with cycle -32768 and 0 repeats, since the first row of the stage carries both.
ThermalTableB Row(std::int16_t cycle, std::int16_t step, std::int16_t repeats, float setpoint,
                  std::int16_t dwell) {
    ThermalTableB r{};
    r.Cycle = cycle;
    r.Step = step;
    r.Repeats = repeats;
    r.Setpoint = setpoint;
    r.Dwell = dwell;
    r.TempIncrement = -3.0e38f;
    r.TimeIncrement = -32768;
    r.HowOften = -32768;
    r.BeginCycle = -32768;
    return r;
}

// The cast is there because Identifier is a non-const pointer; it points at a literal, so nothing
// may write through it.
WellInfoTableB Standard(std::int16_t well, double quantity) {
    WellInfoTableB w{};
    w.WellIndex = well;
    w.SampleCount = 1;
    w.Samples[0].Identifier = const_cast<char*>("");
    w.Samples[0].Quantity = quantity;
    w.Samples[0].SampleTypeId = 0x100000;
    w.Samples[0].PSCDyeCode = 1;
    return w;
}

// Joins a simulated cycler, the serial link and a fresh app whose camera reads this fixture's own
// clock and random source. Time has two sources: the tests move the cycler with Advance, while
// clock_ moves apart from it.
class InstrumentRun : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here leaves SetUp at once; the test body is then skipped, but TearDown still
        // runs.
        ASSERT_TRUE(sim_.ok());
        // The simulator of the test before has gone: the link finds this one as at its load.
        ::setenv("PARVEX_COM1", sim_.DevicePath().c_str(), 1);
        RemoteTestSearchAgain();
        // It never answers late: a short wait for stale bytes before each request.
        ::setenv("PARVEX_COM_READ_WAIT_MS", "2", 1);
        // Comes after both variables are set and the search is repeated, so that the link opens on
        // this simulator. Success is 1 here, where the other calls return 0.
        ASSERT_EQ(TcrInitRemoteComm(57600, 0), 1);

        auto app = std::make_unique<kessrin::KessrinApp>();
        app->InitInstance();
        // The camera is handed plain pointers to members of the fixture, and this must happen
        // before the app is moved away below.
        app->camera->SetClock(&clock_);
        app->camera->SetRandom(&random_);
        kessrin::InstallAppForTesting(std::move(app));
        platform::files::CreateDirectories(dir_.file("Ini"));
        ASSERT_EQ(TcsSetApplicationPath(dir_.path().c_str()), 0);
    }

    // The variables belong to the process and would outlive the test, so the port is pointed at a
    // path that leads to no simulator.
    void TearDown() override {
        ::setenv("PARVEX_COM1", "/nonexistent/parvex-com1", 1);
        ::unsetenv("PARVEX_COM_READ_WAIT_MS");
        // Replaces the app whose camera points at clock_ and random_ before those members are
        // destroyed.
        auto app = std::make_unique<kessrin::KessrinApp>();
        app->InitInstance();
        kessrin::InstallAppForTesting(std::move(app));
    }

    void Advance(double ms) { simulated_.Advance(ms); }

    // Returns the handle of the still open buffer, which the later calls take. It uses EXPECT
    // because ASSERT can't leave a function that returns a value.
    std::int16_t SavedProtocol(const std::vector<ThermalTableB>& rows, const std::string& name) {
        std::int16_t h = 0;
        EXPECT_EQ(TcbOpenBuffer(&h, 2), 0);
        EXPECT_EQ(TcbSetThermalTableB(h, rows.data(), static_cast<std::int32_t>(rows.size())), 0);
        EXPECT_EQ(TcbSaveFileAs(h, dir_.file(name).c_str()), 0);
        return h;
    }

    // Clears the remote error first, so a later TcrGetRemoteError speaks only for the last poll
    // and what followed it.
    PCRHeadStatusB Poll(std::int16_t protocol) {
        TcrClearRemoteError();
        PCRHeadStatusB st{};
        EXPECT_EQ(TcrGetHeadStatusGradient(protocol, &st), 0);
        return st;
    }

    runroad::SimulatedCycler simulated_;
    // Must stay declared after simulated_, from which it and sim_ are initialised.
    simulator::ThermalCycler* const cycler_ = simulated_.cycler;
    simulator::Simulator& sim_ = simulated_.sim;
    TempFolder dir_;
    platform::FakeClock clock_;
    FixedRandom random_;
};

TEST_F(InstrumentRun, StoredProtocolRunsToItsEnd) {
    std::int16_t h = SavedProtocol(
        {Row(1, 1, 1, 50.0f, 2), Row(2, 1, 3, 60.0f, 2), Row(-32768, 2, 0, 45.0f, 1)}, "Short.tmo");
    ASSERT_EQ(TcrRequestInstControl(1), 0);
    ASSERT_EQ(TcrStoreRunProtocol(h, 0, 1), 0);
    sim_.With([&](simulator::Instrument&) {
        const auto& stored = cycler_->Stored(0, 1);
        EXPECT_TRUE(stored.has_value());
        if (stored) {
            EXPECT_EQ(stored->name, "Short");
            // Three rows make two stages: the row with cycle -32768 joined the stage before it.
            EXPECT_EQ(stored->cycles.size(), 2u);
        }
        return 0;
    });
    ASSERT_EQ(TcrExecProtocol(h, 3), 0);
    std::int32_t active = 0;
    ASSERT_EQ(TcrQuerySlotActive(&active, 0, 1), 0);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(TcrStoreRunProtocol(h, 0, 1), 1206);  // not while it runs

    // Stage, step and repeat as the head passes through them, from 1.
    std::vector<std::tuple<int, int, int>> seen;
    PCRHeadStatusB st = Poll(h);
    float estimate = 0;
    ASSERT_EQ(TcrGetEstimatedTimeToComplete(0, &estimate), 0);
    // The dwells alone come to 2 + 3 * (2 + 1) = 11.
    EXPECT_GT(estimate, 10.0f);
    // The cap of 400 polls, 200 simulated seconds, ends the loop if the run hangs; the RunState
    // check after it then fails.
    for (int polls = 0; st.RunState == 1 && polls < 400; ++polls) {
        if (st.StepState == 2) {
            auto where = std::make_tuple(static_cast<int>(st.Stage), static_cast<int>(st.Step),
                                         static_cast<int>(st.Repeat));
            // A step lasts over several polls, so a position is added only when it differs from
            // the last one.
            if (seen.empty() || seen.back() != where) seen.push_back(where);
        }
        Advance(500);
        st = Poll(h);
    }
    EXPECT_EQ(st.RunState, 3);  // complete
    const std::vector<std::tuple<int, int, int>> expected = {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {2, 1, 2},
                                                             {2, 2, 2}, {2, 1, 3}, {2, 2, 3}};
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(TcrQuerySlotActive(&active, 0, 1), 0);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(TcrGetRemoteError(), 0);
    EXPECT_EQ(TcrClearRunProtocol(0, 1), 0);
    // The buffer h is still open, yet execution is refused: it depends on the protocol stored in
    // the cycler.
    EXPECT_EQ(TcrExecProtocol(h, 3), 1205);  // no longer stored
}

TEST_F(InstrumentRun, ReadingsFollowTheRun) {
    // Stage 1: 30 repeats of 72.0 and 60.0, reading at 60.0. Stage 2: melt from
    // 60 to 95 in steps of 1 degree, reading at each.
    ThermalTableB melt = Row(2, 1, 36, 59.0f, 2);
    // The increment applies from the first repeat, hence the base of 59: repeat 1 is held at 60,
    // repeat 36 at 59 + 36 = 95.
    melt.TempIncrement = 1.0f;
    melt.BeginCycle = 1;
    melt.HowOften = 1;
    melt.Flags = 8;
    std::int16_t protocol =
        SavedProtocol({Row(1, 1, 30, 72.0f, 1), Row(-32768, 2, 0, 60.0f, 2), melt}, "Quant.tmo");

    std::int16_t plate = 0;
    ASSERT_EQ(TcbOpenBuffer(&plate, 1), 0);
    const SelFluorTableB reporter{1, 2, 0, 0};
    ASSERT_EQ(TcbSetSelFluorTableB(plate, &reporter, 1), 0);
    // Tenfold steps down in quantity, so that each well's curve should rise later than the one
    // before.
    const std::vector<WellInfoTableB> wells = {Standard(0, 1e6), Standard(1, 1e5), Standard(2, 1e4)};
    ASSERT_EQ(TcbSetWellInfoTableB(plate, wells.data(), 3), 0);
    // Lies under the application path given in SetUp; its names match the filter pair set below.
    ASSERT_TRUE(platform::ini::WriteString(dir_.file("Ini") + "/RME.ini", "FAM", "EX1_!_EM1", "1000"));

    ASSERT_EQ(TcdPrepareForRun(protocol, plate), 0);
    const FilterPairInfoRec pair{"EX1", "EM1", 22, 0, 0, "FAM", 1};
    ASSERT_EQ(TcdSetFilterPairInfoRec(&pair, 1), 0);
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    ASSERT_EQ(TcdSetFilterWheels(1, 1), 0);

    ASSERT_EQ(TcrRequestInstControl(1), 0);
    ASSERT_EQ(TcrStoreRunProtocol(protocol, 0, 0), 0);
    ASSERT_EQ(TcrExecProtocol(protocol, 3), 0);

    std::vector<std::array<float, 3>> amplification;
    std::map<float, float> meltCurve;  // head temperature -> well 0
    // Starts as (0, 0, 0), which no position equals because they count from 1.
    std::tuple<int, int, int> last{};
    PCRHeadStatusB st = Poll(protocol);
    for (int polls = 0; st.RunState == 1 && polls < 2000; ++polls) {
        const auto where = std::make_tuple(static_cast<int>(st.Stage), static_cast<int>(st.Step),
                                           static_cast<int>(st.Repeat));
        const bool collect = (st.Stage == 1 && st.Step == 2) || st.Stage == 2;
        // Takes one reading per visit to a step, however many polls fall within it.
        if (st.StepState == 2 && collect && where != last) {
            last = where;
            std::array<float, 96> values{};
            std::array<float, 96> offsets{};
            std::array<std::int16_t, 96> saturated{};
            float dark = 0;
            ASSERT_EQ(TcdAcquireDataHPF(96, values.data(), &dark, offsets.data(), saturated.data(), 1), 0);
            if (st.Stage == 1) {
                amplification.push_back({values[0], values[1], values[2]});
            } else {
                // Keyed by temperature, so two readings at the same one would merge and the count
                // of 36 would fail.
                meltCurve[st.Temperature] = values[0];
            }
        }
        Advance(500);
        st = Poll(protocol);
    }
    EXPECT_EQ(st.RunState, 3);

    // One reading per repeat, in the order of the quantities, each curve rising.
    ASSERT_EQ(amplification.size(), 30u);
    // Gives the first repeat, counted from 0, that lies more than 50 above the well's first
    // reading, or -1 if none does.
    auto riseAt = [&](int well) {
        for (std::size_t r = 0; r < amplification.size(); ++r)
            if (amplification[r][static_cast<std::size_t>(well)] >
                amplification[0][static_cast<std::size_t>(well)] + 50)
                return static_cast<int>(r);
        return -1;
    };
    for (std::size_t r = 0; r < amplification.size(); ++r) {
        // Equality is allowed, as curves may coincide before they rise.
        EXPECT_GE(amplification[r][0], amplification[r][1]) << r;
        EXPECT_GE(amplification[r][1], amplification[r][2]) << r;
        if (r > 0) {
            for (int w = 0; w < 3; ++w) EXPECT_GE(amplification[r][w], amplification[r - 1][w]) << r;
        }
    }
    EXPECT_LT(riseAt(0), riseAt(1));
    EXPECT_LT(riseAt(1), riseAt(2));
    EXPECT_GE(riseAt(2), 0);

    // The melt: one reading per degree, its steepest fall at 87 degrees.
    ASSERT_EQ(meltCurve.size(), 36u);
    EXPECT_FLOAT_EQ(meltCurve.begin()->first, 60.0f);
    float steepest = 0, at = 0, previous = meltCurve.begin()->second;
    for (const auto& [temperature, value] : meltCurve) {
        // The fall is credited to the upper end of its degree: a drop between 86 and 87 gives 87.
        // On a tie the lower temperature stays.
        if (previous - value > steepest) {
            steepest = previous - value;
            at = temperature;
        }
        previous = value;
    }
    EXPECT_FLOAT_EQ(at, 87.0f);
    // 30 amplification and 36 melt readings make 66, at 500 ms each 33000 ms; Advance adds nothing
    // to this clock.
    EXPECT_EQ(clock_.TickMs(), 500 * 66);  // every reading held its caller
}

}  // namespace
