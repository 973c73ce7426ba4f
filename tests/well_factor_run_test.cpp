// A new program folder on the emulated camera, whose rows read dimmer from A to H:
// the persistent well factors of its first start, which Run Prep offers for a run,
// make one standard series read alike in the plate's first and last rows, and a
// persistent well-factor collection on that camera writes those factors again. The
// program runs on tcsim, the simulated thermal cycler started as a program of its own.
#include "ShellProgram.h"

#include "dataanalysis/frmData.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platesetup/ps_utils.h"
#include "platesetup/ps_utils2.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "protocol/run_load.h"
#include "run_documents.h"
#include "tcsim_process.h"

#include <QAbstractItemView>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace {

using shell::NavModule;

// Simulated time thirty times real time: a read of 0:45 lasts a second and a half,
// and lasts on, however busy the machine, until the program holds its complete
// reading: the read steps and the well-factor stage are not cut short of their readings.
constexpr const char* kEvenPlateTimeFactor = "30";

// The shipped template's fluor, FAM-490 of filter wheel setup 4, and its filter pair:
// the dye of the shipped collection plate.
constexpr std::int32_t kFam490 = 9;
constexpr std::int16_t kTemplateWheels = 4;
constexpr const char* kFam490Pair = "490/20X_!_530/30M";

// Standards of 1024 down to 128 copies, halved from column to column 1 to 4, each
// column its own replicate: all of them cross well before the run's last cycle.
// `rows` hold the series.
std::string WriteSeriesPlate(const std::string& name, const std::vector<std::int16_t>& rows) {
    platesetup::PSDocRec plate;
    platesetup::modPSUtils::InitializePSDocRec(plate);
    plate.Header.PlateSetupUse = 1;
    plate.Header.FWSId = kTemplateWheels;
    plate.Header.FluorName = "FAM-490";
    plate.Header.SelFluorCount = 1;
    plate.SelFluors.assign(2, platesetup::SelFluorRec{});
    plate.SelFluors[0].FluorId = kFam490;
    plate.SelFluors[0].FluorKind = 2;
    for (std::int16_t row : rows) {
        for (std::int16_t col = 0; col < 4; ++col) {
            platesetup::WellInfoRec well;
            well.WellIndex = static_cast<std::int16_t>(row * 12 + col);
            platesetup::modPSUtils2::SetWellFluorsForExternalWellFactors(well, {1});
            well.Samples[0].SampleId = "Std " + std::to_string(col + 1);
            well.Samples[0].SampleTypeId = platesetup::modPSUtils::kSampleTypeStandard;
            well.Samples[0].Quantity = std::pow(2.0, 10 - col);
            well.Samples[0].ReplicateNumber = static_cast<std::int16_t>(col + 1);
            plate.WellInfos.push_back(well);
        }
    }
    plate.Header.WellInfoCount = static_cast<std::int32_t>(plate.WellInfos.size());
    plate.WellInfos.emplace_back();
    plate.FilePath = platform::paths::Join(platform::paths::UserFolder(), name + ".psm");
    if (protocol::modTOBufferMngr::OpenBuffer(plate.BufferHandle, protocol::kPlateSetupBufferType) != 0)
        return {};
    const std::int32_t status = platesetup::modPSBufferMngr::SavePSDocRecAs(plate);
    protocol::modTOBufferMngr::CloseBuffer(plate.BufferHandle);
    return status == 0 ? plate.FilePath : std::string();
}

// The 96 factors of `section` of the emulated camera's persistent well-factor file.
std::map<std::string, double> WellFactors(const std::string& section) {
    const std::string path = platform::paths::Join(platform::paths::IniFolder(), "EMVPersistentWF.ini");
    std::string text;
    EXPECT_EQ(platform::files::ReadWholeFile(path, text), 0);
    const platform::ini::IniText ini(text);
    std::map<std::string, double> factors;
    for (const auto& [key, value] : ini.entries(section))
        if (key != "Date") factors[key] = std::stod(value);
    return factors;
}

class WellFactorRun : public runroad::ProgramOnTcsim {
protected:
    WellFactorRun() : ProgramOnTcsim(kEvenPlateTimeFactor, runroad::HoldDwells{}) {}

    // The Ct of each well as the PCR Quantification page of Data Analysis lists it.
    std::map<std::string, double> CtShown(shell::ui::ShellProgram& program) {
        QTest::mouseClick(program.NavigationBarView().Picture(NavModule::DataAnalysis), Qt::LeftButton);
        auto* tabs = Widget<QTabBar>(program, "frmData", "tabstripData");
        EXPECT_NE(tabs, nullptr);
        if (tabs == nullptr) return {};
        QTest::mouseClick(tabs, Qt::LeftButton, {},
                          tabs->tabRect(dataanalysis::kTabQuantification - 1).center());
        auto* grid = Widget<QAbstractItemView>(program, "frmData", "vaspreadTCC");
        EXPECT_NE(grid, nullptr);
        if (grid == nullptr) return {};
        std::map<std::string, double> ct;
        const QAbstractItemModel& model = *grid->model();
        for (int r = 0; r < model.rowCount(); ++r) {
            const std::string well =
                model.headerData(r, Qt::Vertical, Qt::DisplayRole).toString().toStdString();
            bool number = false;
            const double value = model.data(model.index(r, 0), Qt::DisplayRole).toString().toDouble(&number);
            EXPECT_TRUE(number) << well << " shows no Ct";
            if (number) ct[well] = value;
        }
        return ct;
    }
};

TEST_F(WellFactorRun, AFirstStartReadsThePlateEvenlyWithTheFactorsACollectionWrites) {
    shell::ui::ShellProgram program;
    Start(program, false, true);
    const std::map<std::string, double> firstStart = WellFactors(kFam490Pair);
    ASSERT_EQ(firstStart.size(), 96u);

    // One standard series in rows A and B, the same in rows G and H.
    ASSERT_FALSE(WriteSeriesPlate("Rows", {0, 1, 6, 7}).empty());
    // 32 cycles, each read at 60 degrees for 0:45.
    ASSERT_FALSE(runroad::WriteProtocol(
                     "Rows", {runroad::Step(1, 1, 1, 95.0f, 30), runroad::Step(2, 1, 32, 95.0f, 15),
                              runroad::Step(2, 2, 0, 60.0f, 45,
                                            protocol::dcflag::Collect | protocol::dcflag::RealTime)})
                     .empty());
    RunFromTheLibrary(program, "Rows.psm", "Rows.tmo");
    // Run Prep offers the persistent well factors of the first start.
    ASSERT_EQ(program.Run().WellFactorModes().GetWellFactorMode(), run::wfmode::Persistent) << Shown();
    ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Rows.odm"));
    runtime::frmInstrument& central = program.RunTimeCentral();
    // Each step waits for the program: on a busy machine the run takes many minutes.
    WaitFor([&] { return !central.tmrGetHeadStatus.Enabled(); }, 1200);
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << "the run did not end\n" << Shown();
    ASSERT_EQ(central.lblHoldingB1.caption, "COMPLETED") << Shown();
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();

    // Read with flat factors, rows A and B reach their Ct half a cycle before rows G and
    // H (they read 1.75 and 1.86 times as bright), each pair by 0.4 to 0.6. The noise of
    // the readings moves a single pair by up to about 0.3 of a cycle, as its draws fall
    // for the readings a busy machine gives each step: the mean gap of the rows is held
    // tight, each pair's loosely.
    const std::map<std::string, double> ct = CtShown(program);
    ASSERT_EQ(ct.size(), 16u) << Shown();
    double gaps = 0;
    for (const auto& [first, last] : {std::pair{'A', 'G'}, std::pair{'B', 'H'}}) {
        for (int col = 1; col <= 4; ++col) {
            const std::string top = first + std::to_string(col);
            const std::string bottom = last + std::to_string(col);
            ASSERT_TRUE(ct.count(top) && ct.count(bottom)) << top << " " << bottom;
            gaps += ct.at(top) - ct.at(bottom);
            EXPECT_LT(std::abs(ct.at(top) - ct.at(bottom)), 0.45)
                << top << " " << ct.at(top) << ", " << bottom << " " << ct.at(bottom);
        }
    }
    EXPECT_LT(std::abs(gaps / 8), 0.2) << ::testing::PrintToString(ct);
    ui.ui.boxes.clear();

    // Imaging Services' collection on the same camera writes the factors again.
    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Instrument), Qt::LeftButton);
    auto* tabs = Widget<QTabBar>(program, "frmInstrument", "tabstripInstrument");
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ClickInRunTimeCentral(program, "picCollectPWF");
    ASSERT_EQ(program.Run().rtuQueryPcolRunType(), protocol::runtype::PersistentWellFactor) << Shown();
    ClickBeginRun(program);
    WaitFor([&] { return !central.tmrGetHeadStatus.Enabled(); }, 600);
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << "the collection did not end\n" << Shown();
    ASSERT_EQ(central.lblHoldingB1.caption, "COMPLETED") << Shown();
    EXPECT_FALSE(std::filesystem::is_empty(platform::paths::Join(platform::paths::IniFolder(), "PWFBackup")));
    const std::map<std::string, double> collected = WellFactors(kFam490Pair);
    ASSERT_EQ(collected.size(), 96u);
    for (const auto& [well, factor] : firstStart) EXPECT_NEAR(collected.at(well), factor, 0.002) << well;
    // Row A reads about twice as bright as row H: the factors are not all alike.
    EXPECT_GT(collected.at("A1") / collected.at("H12"), 1.8);
}

}  // namespace
