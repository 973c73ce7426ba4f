// Imaging Services in the assembled program: the tab's roles reach the run side,
// and the persistent well-factor collection is set up from the shipped files.
#include "app/program.h"

#include "assembled_program.h"
#include "common/table_hop.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "protocol/run_load.h"
#include "protocol/to_buffer_mngr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace app {
namespace {

// ---- The collection run's files, as this system ships them ----

protocol::ThermalTableRec Stage(std::int16_t cycle, std::int16_t repeats, std::int16_t name, float setpoint,
                                std::int16_t dwell, std::int16_t flags) {
    protocol::ThermalTableRec r;
    r.Cycle = cycle;
    r.CycleNameIndex = name;
    r.Repeats = repeats;
    r.Step = 1;
    r.StepNameIndex = name;
    r.Ramp = static_cast<std::int16_t>(protocol::kRampMax | protocol::kRampRateGiven | 0x21);
    r.Dwell = dwell;
    r.Setpoint = setpoint;
    r.TempIncrement = protocol::kNotGivenFloat;
    r.TimeIncrement = protocol::kNotGiven16;
    r.HowOften = protocol::kNotGiven16;
    r.BeginCycle = protocol::kNotGiven16;
    r.Flags = flags;
    return r;
}

// A hot start, one collecting stage (a collection run turns it into the
// well-factor stage) and a stage after it, so the run sees the stage end.
std::int32_t WriteCollectionProtocol(const std::string& path) {
    protocol::TODocRec doc;
    std::int32_t status =
        protocol::modTOBufferMngr::OpenBuffer(doc.BufferHandle, protocol::kProtocolBufferType);
    if (status != 0) return status;
    protocol::modTOBufferMngr::InitializeTODocRec(doc);
    // The default names, then the collection stage's own (the table stays sorted).
    doc.StageNames.push_back("Well Factor Collection");
    doc.Header.StageNameCount = static_cast<std::int16_t>(doc.StageNames.size());
    constexpr std::int16_t kInitialDenaturation = 8, kCool = 4, kWellFactor = 9;
    doc.ThermalRows = {Stage(1, 1, kInitialDenaturation, 95.0f, 180, 0),
                       Stage(2, 3, kWellFactor, 95.0f, 60, protocol::dcflag::Collect),
                       Stage(3, 1, kCool, 25.0f, 30, 0), protocol::ThermalTableRec{}};
    doc.Header.ThermalRowCount = 3;
    doc.Header.Description =
        "Persistent well-factor collection: every well read at 95 C, three times for one minute.";
    doc.FilePath = path;
    status = protocol::modTOBufferMngr::SaveTODocRecAs(doc);
    protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
    return status;
}

// Every well holds the one dye of the collection plate (FAM-490 of filter set 4).
std::int32_t WriteCollectionPlate(const std::string& path) {
    platesetup::PSDocRec doc;
    platesetup::modPSUtils::NewPSDocRec(doc);
    doc.Header.FWSId = 4;
    doc.Header.PlateSetupUse = platesetup::modPSUtils::kPlateUseRegularPCR;
    doc.Header.FluorName = "FAM-490";
    doc.Header.Description = "Persistent well-factor collection plate: the same dye in all 96 wells.";
    doc.Header.SelFluorCount = 1;
    doc.SelFluors = {{9, 2, 0, platesetup::kDyeGreen}, {}};
    doc.WellInfos.clear();
    for (std::int16_t w = 0; w < platesetup::kWellCount; ++w) {
        platesetup::WellInfoRec well;
        well.WellIndex = w;
        well.SampleCount = 1;
        well.Samples = {{"", 0, 0.0, 0, platesetup::modPSUtils::kSampleTypeUnknown, 1}};
        doc.WellInfos.push_back(well);
    }
    doc.Header.WellInfoCount = platesetup::kWellCount;
    doc.WellInfos.push_back({});
    doc.FilePath = path;
    std::int32_t status = platesetup::modPSBufferMngr::SetPSDocRec(doc);
    if (status == 0) status = platesetup::modPSBufferMngr::SavePSDocRecAs(doc);
    protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
    return status;
}

std::string ReadBytes(const std::string& path) {
    std::string bytes;
    EXPECT_EQ(platform::files::ReadWholeFile(path, bytes), 0) << path;
    return bytes;
}

class ImagingSideTest : public testing::AssembledProgramTest {
protected:
    void SetUp() override {
        testing::AssembledProgramTest::SetUp();
        modTableHop::GenerateBetaFilters();
        modTableHop::GenerateBetaFluors();
        modTableHop::GenerateBetaFilterWheelSetups();
    }

    std::string UserFile(const char* name) const {
        return platform::paths::Join(platform::paths::UserFolder(), name);
    }
};

// The shipped files are the ones these writers make; PARVEX_WRITE_DEFAULTS=1
// writes them into the source tree after a change here.
TEST_F(ImagingSideTest, TheShippedCollectionFilesAreWhatTheWritersMake) {
    const std::string shipped = std::string(PARVEX_SOURCE_DIR) + "/resources/defaults/User1/";
    const bool write = std::getenv("PARVEX_WRITE_DEFAULTS") != nullptr;
    for (const char* name : {protocol::kPersistentWFProtocolFile, protocol::kPersistentWFPlateFile}) {
        SCOPED_TRACE(name);
        const std::string made = home.folder().file(name);
        const bool protocolFile = std::string(name) == protocol::kPersistentWFProtocolFile;
        ASSERT_EQ(protocolFile ? WriteCollectionProtocol(made) : WriteCollectionPlate(made), 0) << Shown();
        if (write) {
            ASSERT_EQ(platform::files::WriteFileAtomic(shipped + name, ReadBytes(made)), 0);
        }
        EXPECT_EQ(ReadBytes(made), ReadBytes(shipped + name));
    }
}

TEST_F(ImagingSideTest, TheTabReadsTheRunStateAndKeepsTheCamerasBiasLevels) {
    Program program;
    imaging::ImagingServicesRoles& roles = program.Imaging().Tab().Roles();
    run::CameraControl& camera = program.Run().Camera();
    roles.biasLevels->SetBiasLevel(3, 81);
    EXPECT_EQ(camera.BiasLevels()[3], 81);
    EXPECT_EQ(roles.biasLevels->BiasLevels(), camera.BiasLevels());
    EXPECT_FALSE(roles.run->IsProtocolRunning(0));
    EXPECT_EQ(roles.run->InstStatus(), program.Run().State().InstStatus());
}

// Without the collection protocol the set-up is refused and the tab comes back.
TEST_F(ImagingSideTest, AMissingCollectionProtocolIsRefusedAndTheTabComesBack) {
    Program program;
    // Removed while the program runs: its start gives back a missing default.
    ASSERT_TRUE(std::filesystem::remove(UserFile(protocol::kPersistentWFProtocolFile)));
    imaging::ImagingServices& tab = program.Imaging().Tab();
    tab.ISInitialize();
    tab.ISShowForm();
    tab.CollectPersistentWellFactorClick();
    EXPECT_TRUE(tab.Showing());
    EXPECT_FALSE(program.Run().RunPrep().IsRunEnabled());
    // The main window's error bar puts "Action Denied: " before a refusal (type 1).
    ASSERT_EQ(capture.ui.ui.barLines.size(), 1u) << Shown();
    EXPECT_EQ(capture.ui.ui.barLines[0].text, "Unable to open protocol file persistentwf.tmo");
    EXPECT_EQ(capture.ui.ui.barLines[0].type, 1);
}

}  // namespace
}  // namespace app
