// The melt window's data source for tests: points handed over fetch by fetch as
// the analysis engine does, and the real melt curves of the shared data folder.
#pragma once

#include "meltcurve/melt_roles.h"
#include "real_data_csv.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace meltcurve::testing {

// Camera preferences whose boxcar width (5) lets the filter dialog change the filter.
struct FilterPreferences final : analysis::CameraPreferencesSource {
    ::CameraPreferencesRec CameraPreferences() override {
        ::CameraPreferencesRec prefs{};
        prefs.SubsetPopRDBaseLinePref = 5;
        return prefs;
    }
    void LoadCameraPreferencesRec() override {}
};

class FakeMeltData final : public MeltDataSource {
public:
    const analysis::PCRAmpCycleData& NewMeltPoints() override { return fresh; }
    bool AnalysisActive() override { return active; }
    std::int32_t SmoothFilterWidth() override { return smooth; }
    bool IsProtocolRunningOnDataHead() override { return running; }
    opticaldata::MPDARecUserParams StoredMeltParams() override { return stored; }
    std::vector<std::int16_t> AllWellsInDyeList() override { return wells; }
    void SetActiveWellListDisplay(const std::vector<std::int16_t>& list) override { displayed = list; }
    std::string WellSampleIdentifier(std::int16_t well) override {
        return well < static_cast<std::int16_t>(identifiers.size())
                   ? identifiers[static_cast<std::size_t>(well)]
                   : "";
    }
    bool HasPCRReadings() override { return pcrReadings; }
    void StoreMeltParams(const opticaldata::MPDARecUserParams& params) override {
        stored = params;
        ++stores;
    }
    std::int32_t CorrectPCRData(std::int16_t position, const std::vector<double>& f) override {
        correctedPosition = position;
        factors = f;
        return 0;
    }
    std::vector<std::int16_t> DataFileWellIndexList() override { return wells; }
    std::string DataFilePath() override { return filePath; }
    std::unique_ptr<charts::frmSetDigitalFilters> MeltFilterDialog(
        charts::FilterChangeGuard& guard) override {
        if (filterAnalyst == nullptr) return nullptr;
        return std::make_unique<charts::frmSetDigitalFilters>(charts::FilterTarget::Melt, *filterAnalyst,
                                                              filterPreferences, guard);
    }
    void RedrawPCRChart() override { ++redraws; }

    // Hands over `count` readings of every well, reading r at temperature
    // 50 + r / 2 with fluorescence `rfu(well series, r)`; r counts on from the last call.
    template <class Rfu>
    void NextReadings(std::int32_t count, Rfu rfu) {
        fresh.NmSer = static_cast<std::int16_t>(wells.size());
        fresh.PPSer = count;
        fresh.Series.assign(wells.size(), {});
        fresh.TmBs.assign(static_cast<std::size_t>(count), 0.0);
        for (std::size_t s = 0; s < wells.size(); ++s) {
            analysis::PCRAmpSeriesRec& series = fresh.Series[s];
            series.SerNum = static_cast<std::int16_t>(s + 1);
            series.WlIdx = wells[s];
            for (std::int32_t j = 0; j < count; ++j) {
                const std::int32_t r = next + j;
                series.Points.push_back(
                    {rfu(static_cast<int>(s), r), static_cast<std::int16_t>(r + 1), 50.0 + r / 2.0});
            }
        }
        for (std::int32_t j = 0; j < count; ++j) fresh.TmBs[static_cast<std::size_t>(j)] = next + j;
        next += count;
    }

    // The real melt curves of `file` (temperature, then one column per well) as one
    // hand-over of all readings; false when the file is not there.
    bool LoadRealCurves(const std::string& file) {
        analysis::testing::Table t;
        if (!analysis::testing::ReadCsv(file, t) || t.columns.size() < 2) return false;
        wells.clear();
        for (std::size_t c = 1; c < t.columns.size(); ++c) wells.push_back(static_cast<std::int16_t>(c - 1));
        fresh = {};
        fresh.NmSer = static_cast<std::int16_t>(wells.size());
        fresh.PPSer = static_cast<std::int32_t>(t.rows.size());
        fresh.TmBs.assign(t.rows.size(), 0.0);
        fresh.Series.resize(wells.size());
        for (std::size_t s = 0; s < wells.size(); ++s) {
            fresh.Series[s].SerNum = static_cast<std::int16_t>(s + 1);
            fresh.Series[s].WlIdx = wells[s];
            for (std::size_t r = 0; r < t.rows.size(); ++r)
                fresh.Series[s].Points.push_back({std::stod(t.rows[r].at(s + 1)),
                                                  static_cast<std::int16_t>(r + 1), std::stod(t.rows[r][0])});
        }
        return true;
    }

    analysis::PCRAmpCycleData fresh;
    bool active = false, running = false;
    std::int32_t smooth = 0;
    opticaldata::MPDARecUserParams stored;
    std::vector<std::int16_t> wells;
    std::vector<std::int16_t> displayed;
    std::vector<std::string> identifiers;  // by plate well
    bool pcrReadings = true;
    int stores = 0;
    std::string filePath;
    std::int16_t correctedPosition = -1;
    std::vector<double> factors;
    std::int32_t next = 0;
    // The analysis state the filter dialog edits; without it there is no dialog.
    analysis::DataAnalyst* filterAnalyst = nullptr;
    FilterPreferences filterPreferences;
    int redraws = 0;
};

// A melt curve with two drops: -dF/dT peaks near 60 and 75 degrees.
inline double TwoPeakCurve(int well, std::int32_t r) {
    const double t = 50.0 + r / 2.0;
    const auto step = [t](double centre, double height) {
        return height / (1.0 + std::exp((t - centre) / 1.2));
    };
    return 200.0 + 40.0 * well + step(60.0, 800.0) + step(75.0, 1500.0);
}

}  // namespace meltcurve::testing
