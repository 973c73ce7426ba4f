// A run in the assembled program: the head-status poll reaches the acquisition,
// which stores readings in the program's data analyst through the analysis
// engine's data candidate sets.
#include "app/program.h"

#include "capture.h"
#include "common/fault_services.h"
#include "common/picture_keys.h"
#include "common/table_hop.h"
#include "fake_camera.h"
#include "kessrin/api.h"
#include "od_fixture.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platesetup/ps_utils.h"
#include "platesetup/ps_utils2.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "protocol/startup_checks.h"
#include "protocol/to_buffer_mngr.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

using opticaldata::testing::Plate;
using opticaldata::testing::Row;
using opticaldata::testing::Well;
using run::testing::FakeCamera;

kessrin::KessrinApi CameraApi() {
    kessrin::KessrinApi api = FakeCamera::Api();
    api.TcdAcquireDataHPF = &run::testing::PlateReading::Acquire;
    return api;
}

class ProgramRun : public ::testing::Test {
protected:
    ProgramRun() : api(CameraApi()) {
        FakeCamera::Reset();
        common::DAFault() = {};
    }
    ~ProgramRun() override { common::DAFault() = {}; }

    // Stage 1 at 95 degrees, then stage 2 whose step 2 collects; a plate of two wells.
    void PrepareRun(Program& program) {
        program.Run().Central().Form_Load(&keys);
        protocol::TODocRec protocol;
        protocol.Header.ThermalRowCount = 3;
        protocol.ThermalRows = {Row(1, 1, 0, 95.0f), Row(2, 1, 0, 95.0f), Row(2, 2, 1),
                                protocol::ThermalTableRec{}};
        program.Run().State().SlotRec(0).Protocol = protocol;
        // A regular run without a well-factor stage.
        program.Run().State().WellFactorModes().InitWellFactorRec();
        analysis::HeadRunState& h = program.Analyst().HeadState(0);
        h.RunProtocol = protocol;
        h.RunPlateSetup = Plate({Well(0, {1}), Well(1, {1})});
        program.Analyst().Record().PSDoc = h.RunPlateSetup;
        // The run set-up's call hands the filter pairs to the camera and the exposure calculator.
        opticaldata::FluorFilterRec fam;
        fam.FluorName = "FAM";
        fam.DyeLayer = 1;
        fam.ExFilter = {"485/20", 1};
        fam.EmFilter = {"530/30", 2};
        ::CameraPreferencesRec prefs{};
        prefs.ExposureInit = 4;
        analysis::ExposureDatabase& exposure = program.Run().Acquisition();
        exposure.InitExposureDatabase({fam}, prefs);
    }
    static opticaldata::PCRHeadStatusB Head(std::int32_t stepState, std::int16_t stage, std::int16_t step) {
        opticaldata::PCRHeadStatusB s{};
        s.RunState = 1;
        s.StepState = stepState;
        s.Stage = stage;
        s.Step = step;
        s.Repeat = 1;
        return s;
    }

    common::testing::Capture capture;
    kessrin::ScopedKessrinApi api;
    common::PictureKeyList keys{[] {
        const std::vector<std::string> all = common::PictureImageKeys();
        return std::set<std::string>(all.begin(), all.end());
    }()};
};

TEST_F(ProgramRun, EachPollDwellingOnACollectingStepStoresOneReading) {
    Program program;
    PrepareRun(program);
    run::RunPoller& poller = program.Run().Poller();
    const std::int32_t ramp = 1;
    const std::int32_t dwell = 2;

    // Ramping to the collecting step and dwelling on a step without collection: nothing.
    poller.UpdatePCRHeadStatusDA(0, Head(dwell, 2, 1));
    poller.UpdatePCRHeadStatusDA(0, Head(ramp, 2, 2));
    EXPECT_EQ(program.Analyst().QueryODMasterRecDataCount(0), 0);

    poller.UpdatePCRHeadStatusDA(0, Head(dwell, 2, 2));
    poller.UpdatePCRHeadStatusDA(0, Head(dwell, 2, 2));
    ASSERT_EQ(program.Analyst().QueryODMasterRecDataCount(0), 2);
    const opticaldata::OpticalDataListEntry& first = program.Analyst().Record().OpticalDataList.at(0);
    EXPECT_EQ(first.Header.ReadingCounter, 1);
    EXPECT_EQ(first.Header.HeadStatus.Stage, 2);
    EXPECT_EQ(first.Header.HeadStatus.Step, 2);
    EXPECT_EQ(first.Header.DataCollectionFlags, 1);
    EXPECT_EQ(first.Header.ExcitationPosition, 1);
    EXPECT_EQ(first.Header.EmissionPosition, 2);
    EXPECT_EQ(first.Header.ReadingGroup, 1);
    // The plate's two wells, with the camera's values.
    ASSERT_EQ(first.Wells.size(), 2u);
    EXPECT_FLOAT_EQ(first.Wells[1].Inners, 101.0f);
    // While a reading is taken the well selection cannot start an analysis.
    EXPECT_FALSE(program.SelectWellsWindow().AnalyzeSelectedWellsEnabled());
    EXPECT_TRUE(capture.boxes().empty());
}

// FAM/SYBR calibrated: the response matrix reads 1 for every element.
class CalibratedDye : public modTableHop::ResponseMatrixCalls {
public:
    CalibratedDye() : previous_(modTableHop::SetResponseMatrixCalls(this)) {}
    ~CalibratedDye() override { modTableHop::SetResponseMatrixCalls(previous_); }
    CalibratedDye(const CalibratedDye&) = delete;
    CalibratedDye& operator=(const CalibratedDye&) = delete;
    std::int32_t TcbReadResponseMatrixElement(ResponseMatrixElementRecB&, double& value) override {
        value = 1.0;
        return 0;
    }
    std::int32_t TcbWriteResponseMatrixElementRecB(const ResponseMatrixElementRecB&, double,
                                                   std::int16_t) override {
        return 0;
    }

private:
    modTableHop::ResponseMatrixCalls* previous_;
};

// The download's record set-up on the shipped program folder and catalog, with the
// instrument library's emulated camera: it prepares the camera for the first reading.
class ProgramRunSetUp : public ::testing::Test {
protected:
    ProgramRunSetUp() {
        ::setenv("PARVEX_HOME", folder.path().c_str(), 1);
        common::DAFault() = {};
    }
    ~ProgramRunSetUp() override {
        common::DAFault() = {};
        ::unsetenv("PARVEX_HOME");
    }
    void SetUp() override {
        ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
        ASSERT_EQ(protocol::modTOPcolUtils::SetApplicationPath(false), 0);
        ASSERT_EQ(protocol::modTOPcolUtils::LoadRunIniValues(false), 0);
        modTableHop::GenerateBetaFilters();
        modTableHop::GenerateBetaFluors();
        modTableHop::GenerateBetaFilterWheelSetups();
    }
    std::string Shown() const {
        std::string text;
        for (const auto& box : capture.boxes()) text += box.text + "\n";
        for (const auto& line : capture.sink.lines) text += line + "\n";
        return text;
    }

    platform::testing::TempFolder folder;
    platform::registry::ScopedRegistry registry{folder.file("registry.ini")};
    common::testing::Capture capture;
    CalibratedDye calibration;
};

TEST_F(ProgramRunSetUp, ARegularPlateOfTheShippedCatalogIsReadyForItsFirstReading) {
    Program program;
    protocol::TODocRec protocol;
    protocol::modTOBufferMngr::InitializeTODocRec(protocol);
    protocol.Header.ThermalRowCount = 2;
    protocol.ThermalRows = {Row(1, 1, 0, 95.0f), Row(2, 1, 1), protocol::ThermalTableRec{}};
    ASSERT_EQ(protocol::modTOBufferMngr::OpenBuffer(protocol.BufferHandle, 2), 0);
    ASSERT_EQ(protocol::modTOBufferMngr::SetTODocRec(protocol), 0);

    platesetup::PSDocRec plate;
    platesetup::modPSUtils::InitializePSDocRec(plate);
    plate.Header.PlateSetupUse = 1;
    plate.Header.FWSId = 1;
    plate.Header.SelFluorCount = 1;
    plate.SelFluors.assign(2, platesetup::SelFluorRec{});
    plate.SelFluors[0].FluorId = 1;
    plate.SelFluors[0].FluorKind = 2;
    plate.Header.WellInfoCount = 2;
    plate.WellInfos.assign(3, platesetup::WellInfoRec{});
    for (std::int16_t w = 0; w < 2; ++w) {
        plate.WellInfos[static_cast<std::size_t>(w)].WellIndex = w;
        platesetup::modPSUtils2::SetWellFluorsForExternalWellFactors(
            plate.WellInfos[static_cast<std::size_t>(w)], {1});
    }
    ASSERT_EQ(protocol::modTOBufferMngr::OpenBuffer(plate.BufferHandle, 1), 0);
    ASSERT_EQ(platesetup::modPSBufferMngr::SetPSDocRec(plate), 0);

    run::RunDataSetup& data = program.Run().State().DataSetup();
    data.SetDAPlateSetupUse(1);
    data.SetPCRDyeLayerToFirstReporter(plate);
    data.UpdateProtocolDA(0, protocol);
    data.SetODMasterRecFileName(0, folder.file("Data.odm"));
    EXPECT_EQ(data.UpdatePlateSetupDA(0, plate), 0) << Shown();
    EXPECT_TRUE(capture.boxes().empty()) << Shown();
    // The camera reads FAM/SYBR through its filter pair and starts on the initial bias.
    run::CameraControl& camera = program.Run().Camera();
    ASSERT_EQ(camera.FilterPairSequence().size(), 1u);
    EXPECT_EQ(camera.FilterPairSequence()[0].FluorName, "FAM/SYBR");
    EXPECT_EQ(camera.Settings().Bias, camera.QueryCameraPreferencesRec().BiasInit);
    EXPECT_EQ(data.GetDAFluorName(), program.Analyst().Record().PSDoc.Header.FluorName);
}

}  // namespace
}  // namespace app
