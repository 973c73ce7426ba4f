// A new program folder on the emulated camera, whose rows read dimmer from A to H:
// the persistent well factors of its first start, which Run Prep offers for a run,
// make a plate whose every well holds a standard read alike in every row and column,
// and a persistent well-factor collection on that camera writes those factors again.
// The program runs on tcsim, the simulated thermal cycler started as a program of its
// own.
#include "ShellProgram.h"
#include "frmLibraryView.h"

#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/data_analyst.h"
#include "dataanalysis/frmData.h"
#include "library/frmLibrary.h"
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
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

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

// Standards of 1024 down to 128 copies, halved from column to column 1 to 4, again
// in 5 to 8 and in 9 to 12, each column its own replicate: all of them cross well
// before the run's last cycle. `rows` hold the series in their first `columns` columns.
std::string WriteSeriesPlate(const std::string& name, const std::vector<std::int16_t>& rows,
                             std::int16_t columns = 4) {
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
        for (std::int16_t col = 0; col < columns; ++col) {
            platesetup::WellInfoRec well;
            well.WellIndex = static_cast<std::int16_t>(row * 12 + col);
            platesetup::modPSUtils2::SetWellFluorsForExternalWellFactors(well, {1});
            well.Samples[0].SampleId = "Std " + std::to_string(col % 4 + 1);
            well.Samples[0].SampleTypeId = platesetup::modPSUtils::kSampleTypeStandard;
            well.Samples[0].Quantity = std::pow(2.0, 10 - col % 4);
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

// Every well of the plate holds a standard of the series, as every well of the
// collection's own plate is filled: a factor off in any well shows.
std::string WriteWholePlate(const std::string& name) {
    return WriteSeriesPlate(name, {0, 1, 2, 3, 4, 5, 6, 7}, 12);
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

// Read with flat factors, rows A and B reach their Ct half a cycle before rows G and H
// (they read 1.75 and 1.86 times as bright). With the right factors the noise of the
// readings, which the emulated camera draws afresh at each start, still moves a well's
// Ct by up to about 0.2 of a cycle from its standard's; a factor a third off in one
// well moves its Ct by a few tenths of a cycle to three quarters. The Ct of a well is
// held loosely, the mean of the top rows against the bottom rows tightly, and the
// plateau each well reaches, which a factor scales as it is, tightly: there a factor a
// third off shows as 23 %, the noise as 2 %.
constexpr double kWellCtTolerance = 0.45;  // of a well's Ct from its standard's median
constexpr double kMeanCtTolerance = 0.2;   // rows A and B against rows G and H
constexpr double kPlateauTolerance = 0.1;  // of the ratio of a well's plateau to its standard's median

// What Data Analysis shows of a well: its Ct on the PCR Quantification page and the
// last point of its trace on the amplification chart.
struct WellShown {
    double ct = 0;
    double plateau = 0;
};

// A well among the 24 wells of its standard (the same quantity, every fourth column):
// the cycles between its Ct and their median Ct, and the ratio of its plateau to their
// median plateau.
struct Standing {
    std::string well;
    double ctOff = 0;
    double plateauRatio = 0;
};

std::ostream& operator<<(std::ostream& out, const Standing& w) {
    return out << w.well << ": Ct " << w.ctOff << " off its standard's, plateau " << w.plateauRatio
               << " of its standard's";
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Every well of the whole plate as `wells` show it, among the wells of its standard.
std::vector<Standing> Standings(const std::map<std::string, WellShown>& wells) {
    std::vector<Standing> standings;
    for (int standard = 1; standard <= 4; ++standard) {
        std::vector<std::string> names;
        for (char row = 'A'; row <= 'H'; ++row)
            for (int col = standard; col <= 12; col += 4) names.push_back(row + std::to_string(col));
        std::vector<double> cts;
        std::vector<double> plateaus;
        for (const std::string& name : names) {
            const auto shown = wells.find(name);
            EXPECT_TRUE(shown != wells.end()) << name << " is not shown";
            if (shown == wells.end()) continue;
            cts.push_back(shown->second.ct);
            plateaus.push_back(shown->second.plateau);
        }
        if (cts.empty()) continue;
        const double ct = Median(cts);
        const double plateau = Median(plateaus);
        for (const std::string& name : names) {
            const auto shown = wells.find(name);
            if (shown != wells.end())
                standings.push_back({name, shown->second.ct - ct, shown->second.plateau / plateau});
        }
    }
    return standings;
}

// The mean Ct of rows A and B less that of rows G and H: how the plate reads from its
// top to its bottom.
double TopLessBottomCt(const std::map<std::string, WellShown>& wells) {
    double top = 0;
    double bottom = 0;
    int n = 0;
    for (const auto& [well, shown] : wells) {
        if (well[0] == 'A' || well[0] == 'B') {
            top += shown.ct;
            ++n;
        }
        if (well[0] == 'G' || well[0] == 'H') bottom += shown.ct;
    }
    return n > 0 ? (top - bottom) / n : 0;
}

class WellFactorRun : public runroad::ProgramOnTcsim {
protected:
    WellFactorRun() : ProgramOnTcsim(kEvenPlateTimeFactor, runroad::HoldDwells{}) {}

    // The whole plate run from the Library for 32 cycles, each read at 60 degrees for
    // 0:45, with the persistent factors Run Prep offers: each well as Data Analysis
    // shows it.
    std::map<std::string, WellShown> RunTheWholePlate(shell::ui::ShellProgram& program) {
        EXPECT_FALSE(WriteWholePlate("Whole").empty());
        EXPECT_FALSE(runroad::WriteProtocol(
                         "Rows", {runroad::Step(1, 1, 1, 95.0f, 30), runroad::Step(2, 1, 32, 95.0f, 15),
                                  runroad::Step(2, 2, 0, 60.0f, 45,
                                                protocol::dcflag::Collect | protocol::dcflag::RealTime)})
                         .empty());
        RunFromTheLibrary(program, "Whole.psm", "Rows.tmo");
        if (HasFatalFailure()) return {};
        EXPECT_EQ(program.Run().WellFactorModes().GetWellFactorMode(), run::wfmode::Persistent) << Shown();
        ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Whole.odm"));
        if (HasFatalFailure()) return {};
        runtime::frmInstrument& central = program.RunTimeCentral();
        // Each step waits for the program: on a busy machine the run takes many minutes.
        WaitFor([&] { return !central.tmrGetHeadStatus.Enabled(); }, 1200);
        EXPECT_FALSE(central.tmrGetHeadStatus.Enabled()) << "the run did not end\n" << Shown();
        EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED") << Shown();
        EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
        return WellsShown(program);
    }

    // Each well as Data Analysis shows it: its Ct as the PCR Quantification page lists
    // it, and the last point of its trace, the traces drawn in the order of the list.
    std::map<std::string, WellShown> WellsShown(shell::ui::ShellProgram& program) {
        QTest::mouseClick(program.NavigationBarView().Picture(NavModule::DataAnalysis), Qt::LeftButton);
        auto* tabs = Widget<QTabBar>(program, "frmData", "tabstripData");
        EXPECT_NE(tabs, nullptr);
        if (tabs == nullptr) return {};
        QTest::mouseClick(tabs, Qt::LeftButton, {},
                          tabs->tabRect(dataanalysis::kTabQuantification - 1).center());
        auto* grid = Widget<QAbstractItemView>(program, "frmData", "vaspreadTCC");
        EXPECT_NE(grid, nullptr);
        if (grid == nullptr) return {};
        const charts::ChartGroupModel& traces = program.App().Amplification().oc2dPCRAmpCycle;
        std::map<std::string, WellShown> wells;
        const QAbstractItemModel& model = *grid->model();
        EXPECT_EQ(model.rowCount(), 96) << Shown();
        EXPECT_EQ(traces.SeriesCount(), model.rowCount());
        for (int r = 0; r < model.rowCount() && r < traces.SeriesCount(); ++r) {
            const std::string well =
                model.headerData(r, Qt::Vertical, Qt::DisplayRole).toString().toStdString();
            bool number = false;
            const double ct = model.data(model.index(r, 0), Qt::DisplayRole).toString().toDouble(&number);
            EXPECT_TRUE(number) << well << " shows no Ct";
            const std::vector<double>& y = traces.Series(r + 1).Y;
            EXPECT_FALSE(y.empty()) << well << " has no trace";
            if (number && !y.empty()) wells[well] = {ct, y.back()};
        }
        return wells;
    }
};

TEST_F(WellFactorRun, AFirstStartReadsThePlateEvenlyWithTheFactorsACollectionWrites) {
    shell::ui::ShellProgram program;
    Start(program, false, true);
    const std::map<std::string, double> firstStart = WellFactors(kFam490Pair);
    ASSERT_EQ(firstStart.size(), 96u);

    const std::map<std::string, WellShown> wells = RunTheWholePlate(program);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(wells.size(), 96u);
    for (const Standing& well : Standings(wells)) {
        EXPECT_LT(std::abs(well.ctOff), kWellCtTolerance) << well;
        EXPECT_LT(std::abs(well.plateauRatio - 1), kPlateauTolerance) << well;
    }
    EXPECT_LT(std::abs(TopLessBottomCt(wells)), kMeanCtTolerance);
    ui.ui.boxes.clear();
    runtime::frmInstrument& central = program.RunTimeCentral();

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

// The persistent factor file with the factor of E7, in the middle of the plate, a
// third above the first start's, as a user may copy an older or another camera's file
// into the program folder: the run applies it, and E7 alone reads apart from the other
// wells of its standard.
TEST_F(WellFactorRun, AFactorAThirdOffInOneWellSetsItApartFromItsStandard) {
    shell::ui::ShellProgram program;
    Start(program, false, true);
    const std::string file = platform::paths::Join(platform::paths::IniFolder(), "EMVPersistentWF.ini");
    const std::map<std::string, double> firstStart = WellFactors(kFam490Pair);
    ASSERT_EQ(firstStart.size(), 96u);
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", firstStart.at("E7") * 1.3);
    ASSERT_TRUE(platform::ini::WriteString(file, kFam490Pair, "E7", text));
    ASSERT_NEAR(WellFactors(kFam490Pair).at("E7"), firstStart.at("E7") * 1.3, 0.0001);

    const std::map<std::string, WellShown> wells = RunTheWholePlate(program);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(wells.size(), 96u);
    for (const Standing& well : Standings(wells)) {
        if (well.well == "E7")
            EXPECT_GT(std::abs(well.plateauRatio - 1), kPlateauTolerance) << well;
        else
            EXPECT_LT(std::abs(well.plateauRatio - 1), kPlateauTolerance) << well;
    }
}

// What came before Imaging Services' collection of persistent well factors.
enum class Before {
    LastStageCollects,  // a run whose last stage is the collection's stage number
    LastStageLater,     // a run with one stage more
    EndPoint,           // an end-point run
    Melt,               // a run with a melt
    StoppedByTheUser,   // a run the user stopped
    InstrumentLost,     // a run given up when the instrument was lost
};

struct BeforeCase {
    Before before;
    const char* name;
};

std::ostream& operator<<(std::ostream& out, const BeforeCase& c) {
    return out << c.name;
}

// A run of the program, ended one way or another, then Imaging Services' collection
// of persistent well factors: it collects, writes the factors and ends completed, and
// a regular run after it completes too. A run that ends in the collection's stage (2)
// leaves that stage in the head status last read; the collection must not take it for
// its own first status.
class CollectionAfterARun : public WellFactorRun, public ::testing::WithParamInterface<BeforeCase> {
protected:
    // The poll reads the instrument at most once a second of the library's clock, which
    // the test moves: a second after each pass of the event loop while it waits, none
    // between two waits. The collection's first tick then falls in the second of the
    // last run's last read, as when the user begins it right after that run.
    template <class Done>
    void Wait(Done done, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            QTest::qWait(50);
            if (!done()) clock.Advance(1000);
        }
    }
    // Stage 1 at 95 degrees, stage 2 `cycles` times 95 and 60 degrees with a reading;
    // `more`: rows after them.
    static std::string WriteRowsProtocol(const std::string& name, std::int16_t cycles,
                                         std::vector<protocol::ThermalTableRec> more = {}) {
        std::vector<protocol::ThermalTableRec> rows{
            runroad::Step(1, 1, 1, 95.0f, 15), runroad::Step(2, 1, cycles, 95.0f, 15),
            runroad::Step(2, 2, 0, 60.0f, 15, protocol::dcflag::Collect | protocol::dcflag::RealTime)};
        rows.insert(rows.end(), more.begin(), more.end());
        return runroad::WriteProtocol(name, rows);
    }
    // Until the poll stops: the run has ended.
    void WaitForTheEnd(shell::ui::ShellProgram& program, const char* what) {
        runtime::frmInstrument& central = program.RunTimeCentral();
        Wait([&] { return !central.tmrGetHeadStatus.Enabled(); }, 900);
        ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << what << " did not end\n" << Shown();
    }
    // A run from the Library on the plate "Rows" with `protocol`, to its end.
    void RunToTheEnd(shell::ui::ShellProgram& program, const std::string& protocol, const std::string& data) {
        RunFromTheLibrary(program, "Rows.psm", protocol + ".tmo");
        ASSERT_NO_FATAL_FAILURE(
            ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), data)));
        ASSERT_NO_FATAL_FAILURE(WaitForTheEnd(program, data.c_str()));
        EXPECT_EQ(program.RunTimeCentral().lblHoldingB1.caption, "COMPLETED") << data << "\n" << Shown();
    }
    // A run from the Library, on until it holds readings of two cycles.
    void RunUntilRead(shell::ui::ShellProgram& program) {
        RunFromTheLibrary(program, "Rows.psm", "Long.tmo");
        ASSERT_NO_FATAL_FAILURE(
            ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Cut.odm")));
        analysis::DataAnalyst& analyst = program.App().Analyst();
        Wait([&] { return analyst.QueryODMasterRecQCDataCount(0) >= 2; }, 300);
        ASSERT_GE(analyst.QueryODMasterRecQCDataCount(0), 2) << Shown();
    }
    void RunBefore(shell::ui::ShellProgram& program, Before before) {
        switch (before) {
            case Before::LastStageCollects:
                ASSERT_NO_FATAL_FAILURE(RunToTheEnd(program, "Two stages", "Two stages.odm"));
                break;
            case Before::LastStageLater:
                ASSERT_NO_FATAL_FAILURE(RunToTheEnd(program, "Three stages", "Three stages.odm"));
                break;
            case Before::EndPoint: {
                QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Library), Qt::LeftButton);
                auto* library = program.MainView().findChild<library::ui::frmLibraryView*>();
                ASSERT_NE(library, nullptr);
                shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPlateSetup, "Rows.psm",
                                                 Shown());
                ASSERT_FALSE(HasFatalFailure());
                auto* endPoint = library->findChild<QPushButton*>("picVPSEPARun");
                ASSERT_NE(endPoint, nullptr);
                QTest::mouseClick(endPoint, Qt::LeftButton);
                ASSERT_EQ(program.Run().rtuQueryPcolRunType(), protocol::runtype::EndPoint) << Shown();
                ASSERT_NO_FATAL_FAILURE(ClickBeginRun(
                    program, platform::paths::Join(platform::paths::UserFolder(), "End point.odm")));
                ASSERT_NO_FATAL_FAILURE(WaitForTheEnd(program, "the end-point run"));
                EXPECT_EQ(program.RunTimeCentral().lblHoldingB1.caption, "COMPLETED") << Shown();
                break;
            }
            case Before::Melt:
                ASSERT_NO_FATAL_FAILURE(RunToTheEnd(program, "Melt", "Melt.odm"));
                break;
            case Before::StoppedByTheUser:
                ASSERT_NO_FATAL_FAILURE(RunUntilRead(program));
                // Run-Time Central's stop options, then End Run.
                QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Instrument), Qt::LeftButton);
                ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picRunPcolStopB1"));
                ASSERT_NO_FATAL_FAILURE(EndRun(program));
                ASSERT_NO_FATAL_FAILURE(WaitForTheEnd(program, "the stopped run"));
                EXPECT_FALSE(program.Run().IsProtocolRunning(0));
                break;
            case Before::InstrumentLost:
                ASSERT_NO_FATAL_FAILURE(RunUntilRead(program));
                StopTcsim(SIGKILL);
                Wait([&] { return !BoxesWith("Instrument is not responding").empty(); }, 60);
                ASSERT_NO_FATAL_FAILURE(WaitForTheEnd(program, "the run on the lost instrument"));
                ASSERT_FALSE(BoxesWith("Instrument is not responding").empty()) << Shown();
                // The instrument back at its port, found by Initialize Instrument.
                ASSERT_NO_FATAL_FAILURE(StartTcsim());
                ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
                break;
        }
    }
};

TEST_P(CollectionAfterARun, CollectsWritesTheFactorsAndARunFollows) {
    shell::ui::ShellProgram program;
    Start(program, false, true);
    // The library's clock is the test's (see Wait).
    common::SetLibrarySystemTimeClock(clock);
    ASSERT_FALSE(WriteSeriesPlate("Rows", {0, 1, 6, 7}).empty());
    // The collection protocol reads in its stage 2: "Two stages" ends in that stage,
    // "Three stages" one stage later.
    ASSERT_FALSE(WriteRowsProtocol("Two stages", 3).empty());
    ASSERT_FALSE(WriteRowsProtocol("Three stages", 3, {runroad::Step(3, 1, 1, 72.0f, 15)}).empty());
    ASSERT_FALSE(WriteRowsProtocol("Long", 40).empty());
    protocol::ThermalTableRec melt =
        runroad::Step(3, 1, 6, 60.0f, 3, protocol::dcflag::Collect | protocol::dcflag::MeltCurve);
    melt.TempIncrement = 1.0f;
    melt.BeginCycle = 2;
    melt.HowOften = 1;
    ASSERT_FALSE(WriteRowsProtocol("Melt", 3, {melt}).empty());
    const std::map<std::string, double> firstStart = WellFactors(kFam490Pair);
    ASSERT_EQ(firstStart.size(), 96u);

    ASSERT_NO_FATAL_FAILURE(RunBefore(program, GetParam().before));
    ui.ui.boxes.clear();
    ui.ui.barLines.clear();

    // Imaging Services' collection.
    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Instrument), Qt::LeftButton);
    auto* tabs = Widget<QTabBar>(program, "frmInstrument", "tabstripInstrument");
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(tabs->currentIndex(), 1) << Shown();
    const std::string backups = platform::paths::Join(platform::paths::IniFolder(), "PWFBackup");
    ASSERT_FALSE(std::filesystem::exists(backups));
    ClickInRunTimeCentral(program, "picCollectPWF");
    ASSERT_EQ(program.Run().rtuQueryPcolRunType(), protocol::runtype::PersistentWellFactor) << Shown();
    ASSERT_NO_FATAL_FAILURE(ClickBeginRun(program));
    ASSERT_NO_FATAL_FAILURE(WaitForTheEnd(program, "the collection"));
    runtime::frmInstrument& central = program.RunTimeCentral();
    EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED") << Shown();
    EXPECT_TRUE(central.lblPWFUpdated.visible) << Shown();
    EXPECT_TRUE(BoxesWith("Error").empty()) << Shown();
    // The factors written, with their backup: the collection reads the same camera
    // as the first start did.
    ASSERT_TRUE(std::filesystem::exists(backups)) << Shown();
    EXPECT_FALSE(std::filesystem::is_empty(backups));
    const std::map<std::string, double> collected = WellFactors(kFam490Pair);
    ASSERT_EQ(collected.size(), 96u);
    for (const auto& [well, factor] : firstStart) EXPECT_NEAR(collected.at(well), factor, 0.002) << well;

    // A regular run after it.
    ui.ui.boxes.clear();
    ASSERT_NO_FATAL_FAILURE(RunToTheEnd(program, "Two stages", "After.odm"));
    EXPECT_EQ(program.Run().WellFactorModes().GetWellFactorMode(), run::wfmode::Persistent);
    EXPECT_GE(program.App().Analyst().QueryODMasterRecQCDataCount(0), 3) << Shown();
}

INSTANTIATE_TEST_SUITE_P(Runs, CollectionAfterARun,
                         ::testing::Values(BeforeCase{Before::LastStageCollects, "LastStageCollects"},
                                           BeforeCase{Before::LastStageLater, "LastStageLater"},
                                           BeforeCase{Before::EndPoint, "EndPoint"},
                                           BeforeCase{Before::Melt, "Melt"},
                                           BeforeCase{Before::StoppedByTheUser, "StoppedByTheUser"},
                                           BeforeCase{Before::InstrumentLost, "InstrumentLost"}),
                         [](const ::testing::TestParamInfo<BeforeCase>& row) { return row.param.name; });

}  // namespace
