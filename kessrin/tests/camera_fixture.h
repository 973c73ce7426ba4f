// A started library whose camera takes its head status from a fake of the
// thermal-cycler side, its noise from a fixed value and its waits from a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "acquisition_exec.h"
#include "app.h"
#include "camera_emulator.h"
#include "kessrin/kessrin.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "run_time_exec.h"
#include "tcd_doc.h"
#include "test_support.h"

namespace kessrin::testing {

// Stands in for the thermal-cycler side. The camera asks for the head status through the virtual
// call, which copies the public record, so a test moves the run to another stage, repeat or
// temperature just by editing status between readings.
class FakeHeadStatus : public RunTimeExec {
public:
    explicit FakeHeadStatus(TCDDoc* document) : RunTimeExec(document) {
        // What a cleared instrument status converts to: counters from 1.
        status.Stage = status.Step = status.Repeat = 1;
    }
    void FillPCRHeadStatusB(PCRHeadStatusB& rec) const override { rec = status; }
    PCRHeadStatusB status{};
};

// Returns the same number on every call until a test changes it, so results do not depend on how
// many random numbers a reading draws.
class SetRandom : public RandomSource {
public:
    std::int32_t Next() override { return value; }
    std::int32_t value = 0;
};

// The result of one acquisition: the returned status and each output the export fills. Arrays have
// 96 entries because the exports accept no other count.
struct Reading {
    std::int32_t status = 0;
    std::array<float, 96> values{};
    float dark = 0;
    std::array<float, 96> offsets{};
    std::array<std::int16_t, 96> saturated{};
};

// Fields not given here keep the defaults of WellSampleRecord.
inline WellSampleRecord Sample(std::int32_t dye, std::int32_t type, double quantity, std::int16_t replicate) {
    WellSampleRecord s;
    s.PSCDyeCode = dye;
    s.SampleTypeId = type;
    s.Quantity = quantity;
    s.ReplicateNumber = replicate;
    return s;
}

// SampleCount serves as both the next free slot and the final count. Nothing limits the list, so
// it must fit into Samples. The index is not checked either, which lets tests build wells that are
// off the plate.
inline WellInfo Well(int index, std::initializer_list<WellSampleRecord> samples) {
    WellInfo w;
    w.WellIndex = static_cast<std::int16_t>(index);
    for (const auto& s : samples) w.Samples[static_cast<std::size_t>(w.SampleCount++)] = s;
    return w;
}

// A row for one repeat at a fixed temperature. Tests vary only the position and the flags; flag 8
// makes the step a melt step.
inline ThermalTableB Row(std::int16_t cycle, std::int16_t step, std::int16_t flags) {
    ThermalTableB r{};
    r.Cycle = cycle;
    r.Step = step;
    r.Flags = flags;
    r.Repeats = 1;
    r.Setpoint = 60;
    r.Dwell = 10;
    r.TempIncrement = -3.0e38f;
    r.TimeIncrement = -32768;
    r.HowOften = -32768;
    r.BeginCycle = -32768;
    return r;
}

// Builds the library by hand instead of through InitInstance, so that the head status, random
// source and clock can be replaced. Tests then act through the exports and inspect the camera
// directly.
class CameraTest : public ::testing::Test {
protected:
    // The order follows the constructors: the document needs the application, the command needs
    // the document, the camera needs both, and the acquisition object needs the camera. The path
    // is set last because the export works on the installed application.
    void SetUp() override {
        auto app = std::make_unique<KessrinApp>();
        app->clock = &clock_;
        app->document = std::make_unique<TCDDoc>(app.get());
        auto command = std::make_unique<FakeHeadStatus>(app->document.get());
        // The plain pointer is taken before ownership moves into the application; afterwards the
        // local is empty. The same holds for app_ below.
        head_ = command.get();
        app->command = std::move(command);
        app->camera =
            std::make_unique<CameraEmulator>(app->command.get(), app->document.get(), &clock_, &random_);
        app->acquisition = std::make_unique<AcquisitionExec>(app->camera.get(), app->document.get());
        app_ = app.get();
        InstallAppForTesting(std::move(app));
        platform::files::CreateDirectories(dir_.file("Ini"));
        TcsSetApplicationPath(dir_.path().c_str());
    }
    void TearDown() override {
        // The installed application points to clock_ and random_, which end with the fixture, so a
        // fresh one takes its place here.
        auto app = std::make_unique<KessrinApp>();
        app->InitInstance();
        InstallAppForTesting(std::move(app));
    }

    KessrinApp& app() { return *app_; }
    TCDDoc& doc() { return *app_->document; }
    CameraEmulator& camera() { return *app_->camera; }

    // Returns the handle of a new plate buffer holding the given fluorophore rows and wells. It
    // uses EXPECT because the ASSERT macros can only be used in functions returning void.
    std::int16_t OpenPlate(std::int16_t use, std::vector<std::int16_t> kinds, std::vector<WellInfo> wells) {
        std::int16_t h = 0;
        EXPECT_EQ(doc().OpenBuffer(h, kPlateSetupBuffer), 0);
        PlateSetupDoc* plate = nullptr;
        EXPECT_EQ(doc().PlateSetupOf(h, plate), 0);
        PlateSetupHeader header;
        header.PlateSetupUse = use;
        plate->SetHeader(header);
        std::vector<SelFluorTableB> fluors;
        for (std::int16_t kind : kinds) fluors.push_back(SelFluorTableB{1, kind, 0, 0});
        EXPECT_EQ(plate->SetSelFluorRows(fluors.data(), static_cast<std::int32_t>(fluors.size())), 0);
        EXPECT_EQ(plate->SetWellInfoRows(wells.data(), static_cast<std::int32_t>(wells.size())), 0);
        return h;
    }

    std::int16_t OpenProtocol(std::vector<ThermalTableB> rows) {
        std::int16_t h = 0;
        EXPECT_EQ(doc().OpenBuffer(h, kProtocolBuffer), 0);
        ProtocolDoc* protocol = nullptr;
        EXPECT_EQ(doc().ProtocolOf(h, protocol), 0);
        EXPECT_EQ(protocol->SetThermalRows(rows.data(), static_cast<std::int32_t>(rows.size())), 0);
        return h;
    }

    // Slot k's pair: filters "EXk"/"EMk", fluorophore "Dyek".
    void Register(int k, std::int16_t code, std::int32_t dye, bool restart) {
        // The record holds bare pointers into these strings, so they have to live until the call
        // returns.
        const std::string ex = "EX" + std::to_string(k), em = "EM" + std::to_string(k),
                          fluor = "Dye" + std::to_string(k);
        FilterPairInfoRec rec{ex.c_str(), em.c_str(), code, 0, 0, fluor.c_str(), dye};
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(TcdSetFilterPairInfoRec(&rec, restart ? 1 : 0), 0);
    }

    // Stores the response matrix element for slot k under the same names that Register uses.
    // Without it, the amplification and melt models have no value to read for that pair.
    void WriteElement(int k, double value) {
        const std::string key = "EX" + std::to_string(k) + "_!_EM" + std::to_string(k);
        ASSERT_TRUE(platform::ini::WriteString(doc().IniFile(kRmeIni), "Dye" + std::to_string(k), key,
                                               std::to_string(value)));
    }

    // Position k + 1 on both wheels selects slot k. Position 0 on either wheel gives a dark
    // reading.
    void SetWheels(std::int32_t cameraPosition, std::int32_t lampPosition) {
        ASSERT_EQ(TcdSetFilterWheels(cameraPosition, lampPosition), 0);
    }

    // Does not check the status, so that tests can look at failing readings.
    Reading Acquire() {
        Reading r;
        r.status = TcdAcquireDataHPF(96, r.values.data(), &r.dark, r.offsets.data(), r.saturated.data(), 1);
        return r;
    }

    platform::FakeClock clock_{0, 1'700'000'000};
    SetRandom random_;
    FakeHeadStatus* head_ = nullptr;
    KessrinApp* app_ = nullptr;
    TempFolder dir_;
};

}  // namespace kessrin::testing
