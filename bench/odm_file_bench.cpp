// Reading and writing the data file of a full two-hour run: 96 wells, 4 filter
// pairs, 45 PCR cycles and a melt from 60 to 95 degrees in 0.2 degree steps.
#include "opticaldata/odf_file.h"

#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace opticaldata;

// Times encoding, saving and opening one synthetic run document. FullRun assembles the document
// from Reading calls, and a running number n sets the filter pair, group and elapsed time of each
// reading. The encoding benchmark stays in memory, while the other two go through a temporary file
// that they delete at the end. Throughput is counted in encoded or file bytes, and the size is
// taken outside the timed loop.
constexpr int kWells = 96;
constexpr int kFilterPairs = 4;
constexpr int kCycles = 45;
constexpr int kMeltPoints = 176;  // 60.0 to 95.0 in 0.2 steps

// n is the zero-based number of the reading in the run; the filter pairs of one cycle or melt
// point must come as four consecutive numbers to share a group. So n = 5 gives group 2 and filter
// position 2, and the first melt reading, n = 180, opens group 46 at position 1.
OpticalDataListEntry Reading(std::int16_t stage, std::int16_t repeat, std::int16_t flags, float setpoint,
                             int n) {
    OpticalDataListEntry e;
    e.Header.DataCollectionFlags = flags;
    e.Header.WellCount = kWells;
    e.Header.ReadingGroup = n / kFilterPairs + 1;
    e.Header.HeadStatus.RunState = 1;
    e.Header.HeadStatus.StepState = 2;
    e.Header.HeadStatus.Stage = stage;
    e.Header.HeadStatus.Step = 2;
    e.Header.HeadStatus.Repeat = repeat;
    e.Header.HeadStatus.Setpoint = setpoint;
    e.Header.ExcitationPosition = static_cast<std::int16_t>(n % kFilterPairs + 1);
    e.Header.EmissionPosition = static_cast<std::int16_t>(n % kFilterPairs + 1);
    e.Header.ReadingCounter = n;
    // The last reading, n = 883, falls at 114.79 minutes, just under two hours.
    e.Header.ElapsedMinutes = n * 0.13;
    e.Header.MultipletClosed = -1;
    e.Wells.resize(kWells);
    for (int w = 0; w < kWells; ++w) {
        e.Wells[static_cast<std::size_t>(w)] = {static_cast<std::int16_t>(w),
                                                1000.0f + static_cast<float>(n + w), 50.0f, 0};
    }
    return e;
}

ODDocRec FullRun() {
    ODDocRec r;
    r.Owner = "bench";
    r.OriginalFileVersion = kCurrentODFVersion;
    r.PSDocOriginal.Header.PlateSetupUse = kUseRegularPCR;
    r.PSDocOriginal.Header.SelFluorCount = 1;
    r.PSDocOriginal.SelFluors = {SelFluorRec{1, 2, 0, 0}};
    r.PSDocOriginal.Header.WellInfoCount = kWells;
    for (int w = 0; w < kWells; ++w) {
        WellInfoRec well{};
        well.WellIndex = static_cast<std::int16_t>(w);
        well.SampleCount = 1;
        well.Samples = {WellSampleRecord{"S" + std::to_string(w), 1, 10.0, 1, 2, 1}};
        r.PSDocOriginal.WellInfos.push_back(well);
    }
    // n runs on from the cycles into the melt, so counters, groups and elapsed time do not
    // restart: 180 cycle readings, then 704 melt readings, 884 in all.
    int n = 0;
    for (int c = 1; c <= kCycles; ++c) {
        for (int f = 0; f < kFilterPairs; ++f) {
            r.OpticalDataList.push_back(Reading(2, static_cast<std::int16_t>(c), 3, 60.0f, n++));
        }
    }
    for (int m = 0; m < kMeltPoints; ++m) {
        for (int f = 0; f < kFilterPairs; ++f) {
            r.OpticalDataList.push_back(
                Reading(3, static_cast<std::int16_t>(m + 1), 9, 60.0f + 0.2f * static_cast<float>(m), n++));
        }
    }
    // Taken from the list itself, so the count follows any change to the cycle or melt constants.
    r.DataCount = static_cast<std::int32_t>(r.OpticalDataList.size());
    UserDyeLayerParams d;
    d.DyeLayer = 1;
    r.UserDataAnalysis.DyeLayerParams = {d};
    return r;
}

// Saving and opening share this one path and each removes the file when done, so the two must not
// run at the same time.
std::string BenchPath() {
    return (std::filesystem::temp_directory_path() / "parvex-bench-run.odm").string();
}

void BM_EncodeFullRun(benchmark::State& state) {
    ODDocRec rec = FullRun();
    // The buffer lives across iterations; after the loop it still holds the last encoding, whose
    // size gives the throughput.
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        modODFBufferMngr::EncodeODDocRec(rec, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["readings"] = rec.DataCount;
}
BENCHMARK(BM_EncodeFullRun)->Unit(benchmark::kMillisecond);

void BM_SaveFullRun(benchmark::State& state) {
    ODDocRec rec = FullRun();
    // FullRun sets neither path nor format, so both are filled in before the save.
    rec.FilePath = BenchPath();
    rec.FileFormat = kFormatODM;
    for (auto _ : state) modODFBufferMngr::SaveODDocRec(rec, nullptr);
    // The file is read back after timing only to learn its size, and this has to happen before it
    // is removed.
    std::vector<std::uint8_t> bytes;
    platform::files::ReadWholeFile(rec.FilePath, bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    std::remove(rec.FilePath.c_str());
}
BENCHMARK(BM_SaveFullRun)->Unit(benchmark::kMillisecond);

// Opening: read the file, check its header and file every reading into its part.
void BM_OpenFullRun(benchmark::State& state) {
    ODDocRec written = FullRun();
    written.FilePath = BenchPath();
    written.FileFormat = kFormatODM;
    // Written once before the loop, so the timing covers opening alone.
    modODFBufferMngr::SaveODDocRec(written, nullptr);
    std::vector<std::uint8_t> bytes;
    platform::files::ReadWholeFile(written.FilePath, bytes);
    std::int32_t status = 0;
    for (auto _ : state) {
        // A new record for each iteration keeps the previous opening from carrying over; creating
        // and destroying it counts in the measured time.
        ODDocRec rec;
        rec.FilePath = written.FilePath;
        status = modODFBufferMngr::OpenODDocRec(rec);
        benchmark::DoNotOptimize(rec.QCDataCount);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    // This is the result of the last opening only.
    state.counters["status"] = status;
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    std::remove(written.FilePath.c_str());
}
BENCHMARK(BM_OpenFullRun)->Unit(benchmark::kMillisecond);

}  // namespace
