// Test helpers of Imaging Services: a program folder of its own with the
// instrument library pointed at it, a scripted mask-alignment control and the tab
// over it with recording roles.
#pragma once

#include "capture.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/picture_keys.h"
#include "imaging/alivo_control.h"
#include "imaging/imaging_roles.h"
#include "imaging/imaging_services.h"
#include "kessrin/api.h"
#include "platform/paths.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace imaging::testing {

// PARVEX_HOME on a fresh folder seeded with the shipped defaults, the library's
// INI folder there, for the life of the object.
class ScopedProgramHome {
public:
    // home_ is constructed before this body runs, so the paths below already resolve inside the
    // temporary folder. The folder has to exist before the library is pointed at it, and the
    // library needs its application path before TcdPrepareForRun reads the run settings.
    ScopedProgramHome() {
        platform::paths::EnsureProgramFolder();
        kessrin::Kessrin().TcsSetApplicationPath(platform::paths::ProgramFolder().c_str());
        // The run settings of Ruxo.ini, as the start-up reads them.
        kessrin::Kessrin().TcdPrepareForRun(0, -1);
    }
    const platform::testing::TempFolder& folder() const { return home_.folder(); }

private:
    platform::testing::ScopedHomeFolder home_;
};

// A control whose answers the test sets; every call is logged.
class FakeAlivo final : public AlivoControl {
public:
    // Entries stand in call order, one for each operation that goes through log(), answer() or
    // maskOp(). Plain getters, the well readings, Place and the setters with empty bodies add
    // nothing, so a test that compares the whole vector does not see them.
    std::vector<std::string> calls;
    // The key is the bare operation name without arguments. An entry stays in force until the test
    // changes it, so later calls of the same operation get the same answer.
    std::map<std::string, std::int32_t> results;  // by operation name, 0 when missing
    // Values the control refuses: the read-back keeps the old one.
    std::int16_t refusedBias = -100;
    // The default of -100 is a code the tests do not send, so nothing is refused until a test
    // names a value.
    std::int16_t refusedExposure = -100;
    std::int32_t state = 0;
    // Returned as it stands at each poll. The status tests change it between timer ticks: 0x20
    // reads as an open door, 0x40 as a closed door with no exposure possible.
    std::int32_t flags = 0;
    // What MasksMoved reports. Shifting or saving masks in this fake does not change it, so it
    // stays as the test set it, even after a save.
    bool moved = false;
    float biasBackground = 60.0f;
    float background = 12.4f;
    // The bias the fake takes over when RunAutoBias succeeds, and so the value the tab should find
    // afterwards.
    std::int16_t autoBias = 71;
    // The three well arrays are indexed from zero up to kWellCount - 1 and start at zero, so a
    // test fills in just the wells it cares about.
    std::array<float, kWellCount> inner{};
    std::array<float, kWellCount> outer{};
    std::array<std::int16_t, kWellCount> saturated{};
    // A measurement call of this well throws (a failing control call).
    int failingWell = -1;
    bool overlay = false;
    bool corrected = false;
    std::int32_t width = 0, height = 0;

    AlivoEvents& Events() override { return events_; }
    std::int16_t Bias() const override { return bias_; }
    // The attempt is logged even when the value is refused. A refusal gives no error, so a caller
    // finds out by reading Bias() back and comparing.
    void SetBias(std::int16_t b) override {
        log("Bias=" + std::to_string(b));
        if (b != refusedBias) bias_ = b;
    }
    std::int16_t ExposureCode() const override { return exposure_; }
    // Refuses in the same silent way as SetBias: the log shows the requested code while
    // ExposureCode() still gives the old one.
    void SetExposureCode(std::int16_t c) override {
        log("ExposureCode=" + std::to_string(c));
        if (c != refusedExposure) exposure_ = c;
    }
    std::int16_t ExposureCount() const override { return count_; }
    void SetExposureCount(std::int16_t c) override {
        log("ExposureCount=" + std::to_string(c));
        count_ = c;
    }
    void SetExposureTimeoutMs(std::int16_t) override {}
    void SetLiveUpdate(bool) override {}
    void SetMaskIniFile(const std::string&) override {}
    void SetImageFileName(const std::string&) override {}
    void SetWellFactorIniFile(const std::string&) override {}
    std::int32_t TakeExposure() override { return answer("TakeExposure"); }
    // The bias changes on a zero answer alone, so a scripted failure leaves the control at
    // whatever bias it had.
    std::int32_t RunAutoBias() override {
        const std::int32_t r = answer("RunAutoBias");
        if (r == 0) bias_ = autoBias;
        return r;
    }
    std::int32_t HomeCameraFilterWheel() override { return answer("HomeCameraFilterWheel"); }
    std::int32_t HomeLampFilterWheel() override { return answer("HomeLampFilterWheel"); }
    // The log entry carries the position, but the result is looked up under the bare name. One
    // entry for PositionCameraWheel therefore covers any position, and the log reads, for example,
    // "PositionCameraWheel 1".
    std::int32_t PositionCameraWheel(std::int16_t& p) override {
        return answer("PositionCameraWheel " + std::to_string(p), "PositionCameraWheel");
    }
    std::int32_t PositionLampWheel(std::int16_t& p) override {
        return answer("PositionLampWheel " + std::to_string(p), "PositionLampWheel");
    }
    std::int32_t PositionWheels(std::int16_t& c, std::int16_t& l) override {
        return answer("PositionWheels " + std::to_string(c) + "," + std::to_string(l), "PositionWheels");
    }
    std::int32_t OpenCameraPort(std::int32_t a, std::string& path) override {
        return answer("OpenCameraPort " + std::to_string(a) + "," + path, "OpenCameraPort");
    }
    std::int32_t CameraState() override { return state; }
    std::int32_t HardwareFlags() override { return flags; }
    std::int32_t LoadImageFile(std::string& p) override {
        return answer("LoadImageFile " + p, "LoadImageFile");
    }
    std::int32_t SaveImageFile(std::string& p) override {
        return answer("SaveImageFile " + p, "SaveImageFile");
    }
    void SetImageValid(bool v) override { log(std::string("SetImageValid ") + (v ? "1" : "0")); }
    void SetUniformityCorrection(bool c) override {
        corrected = c;
        log(std::string("UniformityCorrection ") + (c ? "1" : "0"));
    }
    bool UniformityCorrection() const override { return corrected; }
    void SetPersistentWellFactorSource(std::string& path, std::string& section) override {
        log("SetPersistentWellFactorSource " + path + "|" + section);
    }
    // The mask file operations share maskOp: the path goes into the log, and the scripted answer
    // depends on the operation name alone.
    std::int32_t LoadMaskFile(std::string& p) override { return maskOp("LoadMaskFile", p); }
    std::int32_t SaveMaskFile(std::string& p) override { return maskOp("SaveMaskFile", p); }
    std::int32_t LoadDefaultMaskFile(std::string& p) override { return maskOp("LoadDefaultMaskFile", p); }
    std::int32_t AutoAlignMaskArray(std::string& p) override { return maskOp("AutoAlignMaskArray", p); }
    std::int32_t AutoInitMaskArray(std::string& p) override { return maskOp("AutoInitMaskArray", p); }
    std::int32_t ExpandMaskSpread(std::string& p) override { return maskOp("ExpandMaskSpread", p); }
    std::int32_t ContractMaskSpread(std::string& p) override { return maskOp("ContractMaskSpread", p); }
    std::int32_t ValidateMaskPositions() override { return answer("ValidateMaskPositions"); }
    // Records the request but raises no ShowMasks event. A test that wants the control to hide the
    // masks on its own raises that event itself.
    void SetMaskOverlay(bool s) override {
        overlay = s;
        log(std::string("SetMaskOverlay ") + (s ? "1" : "0"));
    }
    std::int32_t ShiftAllMasks(std::int16_t dx, std::int16_t dy) override {
        return answer("ShiftAllMasks " + std::to_string(dx) + "," + std::to_string(dy), "ShiftAllMasks");
    }
    // Well and offsets are logged as "well:dx,dy", so moving well 14 one step right reads
    // "ShiftMask 14:1,0".
    std::int32_t ShiftMask(std::int16_t& w, std::int16_t dx, std::int16_t dy) override {
        return answer("ShiftMask " + std::to_string(w) + ":" + std::to_string(dx) + "," + std::to_string(dy),
                      "ShiftMask");
    }
    bool MasksMoved() const override { return moved; }
    // The three well readings run check() first, so failingWell throws before the array is
    // touched. An index outside the array makes at() throw std::out_of_range instead.
    std::int16_t WellSaturatedCount(std::int16_t& w) override {
        check(w);
        return saturated.at(static_cast<std::size_t>(w));
    }
    float WellInnerMean(std::int16_t& w) override {
        check(w);
        return inner.at(static_cast<std::size_t>(w));
    }
    float WellOuterMean(std::int16_t& w) override {
        check(w);
        return outer.at(static_cast<std::size_t>(w));
    }
    float BackgroundMean() override { return background; }
    float BiasBackgroundMean() override { return biasBackground; }
    // The size is stored before Resized is raised, so a handler that looks back at the fake finds
    // the new width and height.
    void Place(std::int32_t, std::int32_t, std::int32_t w, std::int32_t h) override {
        width = w;
        height = h;
        events_.Resized.Raise(w, h);
    }

    // Calls whose text starts with `prefix`.
    int Count(const std::string& prefix) const {
        // rfind with position 0 matches at the start of the text and nowhere else.
        // "SetMaskOverlay" counts both the 1 and the 0 form, while "ShiftMask" does not count
        // "ShiftAllMasks".
        int n = 0;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) ++n;
        return n;
    }

private:
    void log(const std::string& call) { calls.push_back(call); }
    // Logs before looking up, so failed operations appear in the log too. Without a separate name
    // the call text itself is the key; an operation with no entry in results answers 0, which the
    // tab takes as success.
    std::int32_t answer(const std::string& call, const std::string& name = {}) {
        log(call);
        auto it = results.find(name.empty() ? call : name);
        return it == results.end() ? 0 : it->second;
    }
    std::int32_t maskOp(const std::string& name, const std::string& path) {
        log(name + " " + path);
        auto it = results.find(name);
        return it == results.end() ? 0 : it->second;
    }
    // With the default of -1 no valid well index matches, so readings succeed until a test names a
    // well.
    void check(std::int16_t w) const {
        if (w == failingWell) throw std::runtime_error("control call failed");
    }

    // Owned by the fake and handed out by reference: the tab attaches its handlers here and the
    // tests raise the same events.
    AlivoEvents events_;
    // Starting values before the tab pushes its own settings. A refused first setting would leave
    // these in place.
    std::int16_t bias_ = 80;
    std::int16_t exposure_ = 3;
    std::int16_t count_ = 10;
};

// Answers the tab's questions about the running state from plain fields. The head is 0 or 1;
// another index makes at() throw.
class RecordingRunState final : public ImagingRunState {
public:
    std::array<bool, 2> running{};
    // Starts at a status that lets the collect button be enabled, so a test has to change it to
    // see the button refused.
    std::int32_t instStatus = 2;
    bool IsProtocolRunning(std::int16_t head) const override {
        return running.at(static_cast<std::size_t>(head));
    }
    std::int32_t InstStatus() const override { return instStatus; }
};

// The levels are indexed by exposure code, 0 to 7. The starting values all differ, so a write to
// the wrong code shows up in a comparison.
class RecordingBiasLevels final : public BiasLevelStore {
public:
    std::array<std::int32_t, 8> levels{10, 20, 30, 40, 50, 60, 70, 80};
    std::array<std::int32_t, 8> BiasLevels() const override { return levels; }
    void SetBiasLevel(std::int16_t code, std::int32_t bias) override {
        levels.at(static_cast<std::size_t>(code)) = bias;
    }
};

// Logs the steps of the collection set-up in one list, so a test can check their order as well as
// their presence.
class RecordingPWFCollection final : public PWFCollectionSetup {
public:
    std::vector<std::string> calls;
    // The answer of RunSpecial. Zero lets the set-up go on to the later steps; another value stops
    // it there.
    std::int32_t runSpecial = 0;
    std::int32_t RunSpecial(const std::string& protocol, std::int16_t runType,
                            const std::string& plate) override {
        calls.push_back("RunSpecial " + protocol + "|" + std::to_string(runType) + "|" + plate);
        return runSpecial;
    }
    void WellFactorLoadForRun() override { calls.push_back("WellFactorLoadForRun"); }
    void ShowWorkshopRunPrep() override { calls.push_back("ShowWorkshopRunPrep"); }
    void EnableRun() override { calls.push_back("EnableRun"); }
};

// The library as the emulating build answers, or with the camera bit clear so the
// online paths run.
inline kessrin::KessrinApi LibraryWithEmulation(bool cameraEmulated) {
    // Works on a copy of the current function table. Nothing changes for the callers of the
    // library until the copy is installed through ScopedKessrinApi.
    kessrin::KessrinApi api = kessrin::Kessrin();
    if (cameraEmulated) {
        // The two modes differ in the lowest bit, the camera bit: 3 is binary 11 and 2 is binary
        // 10.
        api.TcdQueryEmulationMode = [](std::int32_t* mode) -> std::int32_t {
            *mode = 3;
            return 0;
        };
    } else {
        api.TcdQueryEmulationMode = [](std::int32_t* mode) -> std::int32_t {
            *mode = 2;
            return 0;
        };
    }
    api.TcdIsZeltCamera = [](std::int32_t* kind) -> std::int32_t {
        *kind = 0;
        return 1;
    };
    return api;
}

// The tab over a fake control, with every image key known.
class TabTest : public ::testing::Test {
protected:
    // The members are built before this body, home ahead of api, so the table is copied after the
    // library has been prepared for the temporary folder. The diagnostics record is saved after
    // its initialisation and before CameraSettings is forced on, so the destructor puts back the
    // initial values.
    explicit TabTest(bool cameraEmulated = false) : api(LibraryWithEmulation(cameraEmulated)) {
        common::InitDADiagnosticsRec();
        saved = common::DADiagnostics();
        common::DADiagnostics().CameraSettings = true;
        tab.CreatePictureButtons(keys);
    }
    // The diagnostics record is shared beyond this object, so without this the forced
    // CameraSettings would reach the next test.
    ~TabTest() override { common::DADiagnostics() = saved; }

    // The tab entered as the tab strip enters it.
    void Enter() {
        // The settings are prepared before the form is shown. Tests that check preparation alone
        // call ISInitialize without the second step.
        tab.ISInitialize();
        tab.ISShowForm();
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& b : capture.boxes()) texts.push_back(b.text);
        return texts;
    }

    // The declaration order matters. The home folder comes before the library table, and tab comes
    // last because it is built over control and the roles; being destroyed first, it does not
    // outlive them.
    ScopedProgramHome home;
    kessrin::ScopedKessrinApi api;
    common::testing::Capture capture;
    common::DADiagnosticsRec saved;
    // The lambda runs on the spot to turn the list of image keys into a set, so keys is complete
    // before the constructor body passes it on.
    common::PictureKeyList keys{[] {
        std::set<std::string> all;
        for (const auto& k : common::PictureImageKeys()) all.insert(k);
        return all;
    }()};
    FakeAlivo control;
    RecordingRunState run;
    RecordingBiasLevels levels;
    RecordingPWFCollection pwf;
    ImagingServices tab{control, ImagingServicesRoles{run, levels, pwf}};
};

}  // namespace imaging::testing
