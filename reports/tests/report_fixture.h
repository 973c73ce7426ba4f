// A data analyst filled by hand, scripted analysis windows and recorded pictures
// for the report builders' tests.
#pragma once

#include "analysis/data_analyst.h"
#include "common/failure.h"
#include "protocol/to_doc.h"
#include "reports/report_inputs.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace reports::testing {

using common::ReportDataCollection;
using common::ReportValue;

// The literal is split because a hex escape takes in every hex digit that follows: in one piece,
// the C would be read as part of the escape and not as a letter.
inline const std::string kDeg =
    "\xBA"
    "C";

// Both calls answer the same nonzero status and touch neither argument, so a test fills the record
// through analyst.Record() instead of loading one.
class NoFiles final : public analysis::ODDocRecFiles {
public:
    std::int32_t OpenODDocRec(opticaldata::ODDocRec&) override { return 1049; }
    std::int32_t SaveODDocRec(opticaldata::ODDocRec&, const analysis::AnalysisState&) override {
        return 1049;
    }
};

struct ScriptedWindows final : ReportWindows {
    ScriptedWindows() : analyst(files) {}
    const analysis::DataAnalyst& Analyst() override { return analyst; }
    std::string CurrentUserName() override { return "Ann"; }
    double Today() override { return 46000.0; }
    std::string DAFluorName() override { return fluor; }
    std::int32_t PCRDyeLayer() override { return 1; }
    std::string StandardUnits() override { return units; }
    void GetUnitChangeForDL(std::int32_t& atRun, std::int32_t& now) override {
        atRun = unitsAtRun;
        now = unitsNow;
    }
    // global is written on each call, so a caller's earlier value cannot linger: 1 gives true with
    // "Weighted Mean", any other number gives false with "NONE".
    std::string FilteringParams(std::int32_t which, bool& global) override {
        global = which == 1;
        return which == 1 ? "Weighted Mean" : "NONE";
    }
    // A grid absent from the map answers false and leaves cells as they were. One that is present
    // but empty still answers true, so a test picks the case by leaving out the entry or storing
    // an empty one.
    bool ReadGrid(ReportGrid grid, GridCells& cells) override {
        auto found = grids.find(grid);
        if (found == grids.end()) return false;
        cells = found->second;
        return true;
    }
    bool IsMeltCurveDataSetDisplayablePostRun(std::int32_t plotType) override {
        return meltDisplayable && plotType == 2;
    }
    AutoPeakFindCriteria QueryAutoPeakFindCriteria() override { return {0.25, true, false, 8.0, 1.5}; }
    std::int16_t QueryVDSelectedView() override { return view; }
    // The end-point window's fields (their rules are the window's own tests).
    void CollectEPAReportData(ReportDataCollection& data) override {
        for (const char* f :
             {"EPANumOfCycles", "EPARanks", "EPALowestRFUValue", "EPAHighestRFUValue", "EPAToleranceMethod",
              "EPAToleranceMode", "EPAToleranceValue", "EPARange", "EPAAvgRFUPosControl",
              "EPAPosToleranceValue", "EPAAvgRFUNegControl", "EPANegToleranceValue", "OutliersCount"})
            data.AddData(f, ReportValue::Integer(1));
        // Array takes the highest index of each dimension, not a count: {6, 1} is seven columns by
        // two rows and {6, 0} seven by one, hence the loop up to 7.
        ReportValue heading = ReportValue::Array({6, 1});
        ReportValue table = ReportValue::Array({6, 0});
        for (int c = 0; c < 7; ++c) {
            heading.At(c, 0) = heading.At(c, 1) = table.At(c, 0) = ReportValue::Text("x");
        }
        data.AddData("Heading2", heading);
        data.AddData("Data", table);
        ReportValue outliers = ReportValue::Array({1, 1});
        for (int c = 0; c < 2; ++c) outliers.At(c, 0) = outliers.At(c, 1) = ReportValue::Text("");
        data.AddData("UnkHeading", outliers);
        data.AddData("UnkData", outliers);
    }

    // Must be declared before analyst: members are built in declaration order, and the constructor
    // passes files to analyst, which would otherwise receive an object not yet built.
    NoFiles files;
    analysis::DataAnalyst analyst;
    std::string fluor = "FAM";
    std::string units = "copy number";
    std::int32_t unitsAtRun = 0;
    std::int32_t unitsNow = 0;
    std::map<ReportGrid, GridCells> grids;
    bool meltDisplayable = true;
    std::int16_t view = 4;
};

struct RecordingPictures final : ReportPictures {
    std::shared_ptr<const common::ReportPicture> ChartPicture(ReportChart chart) override {
        // The request and the width in force are noted before either failure switch is looked at,
        // so a drawing that raises or yields null still leaves an entry at the same position in
        // both lists.
        charts.push_back(chart);
        widthsWhenDrawn.push_back(width);
        if (failDrawing) common::RaiseRunTime(5, "ChartPicture");
        if (!drawable) return nullptr;
        auto p = std::make_shared<common::ReportPicture>();
        p->png = "png";
        return p;
    }
    // The chart argument is ignored and one width serves all charts, so a width set for one and
    // not put back shows in the next chart's entry in widthsWhenDrawn.
    std::int32_t ContainerWidth(ReportChart) override { return width; }
    void SetContainerWidth(ReportChart, std::int32_t twips) override { width = twips; }
    std::shared_ptr<const common::ReportPicture> ViewDataGridPicture() override {
        return std::make_shared<common::ReportPicture>();
    }
    std::int32_t ViewDataGridWidth() override { return 9000; }
    std::vector<ReportChart> charts;
    std::vector<std::int32_t> widthsWhenDrawn;
    std::int32_t width = 7000;
    bool drawable = true;
    bool failDrawing = false;
};

inline protocol::ThermalTableRec row(std::int16_t cycle, std::int16_t step, float setpoint,
                                     std::int16_t dwell) {
    protocol::ThermalTableRec r;
    r.Cycle = cycle;
    // Name indexes 1 and 2 are the positions of "Cycling" and "Denature" in the StageNames that
    // document() fills, so the two functions must change together.
    r.CycleNameIndex = 1;
    r.Repeats = 1;
    r.Step = step;
    r.StepNameIndex = 2;
    r.Setpoint = setpoint;
    r.Dwell = dwell;
    r.TimeIncrement = protocol::kNotGiven16;
    r.TempIncrement = protocol::kNotGivenFloat;
    r.Ramp = static_cast<std::int16_t>(protocol::kRampMax);
    return r;
}

inline protocol::TODocRec document(std::vector<protocol::ThermalTableRec> rows) {
    protocol::TODocRec doc;
    doc.Header.Version = "1.00";
    doc.StageNames = {"", "Cycling", "Denature"};
    // Counted before the blank row is added: one row passed in gives a count of 1 and a
    // ThermalRows of two entries. Taken after the push, the count would include the blank row.
    doc.Header.ThermalRowCount = static_cast<std::int16_t>(rows.size());
    rows.push_back({});
    doc.ThermalRows = rows;
    return doc;
}

// PARVEX_HOME pointed at a folder for the life of the object.
class ScopedHome {
public:
    explicit ScopedHome(const std::string& path) {
        // getenv points into the environment, which the setenv below may change, so the old value
        // is copied first.
        if (const char* old = std::getenv("PARVEX_HOME")) old_ = old;
        ::setenv("PARVEX_HOME", path.c_str(), 1);
    }
    ~ScopedHome() {
        if (old_.empty())
            ::unsetenv("PARVEX_HOME");
        else
            ::setenv("PARVEX_HOME", old_.c_str(), 1);
    }

private:
    std::string old_;
};

// A run started at 315626635 ("Wed Jan  2 02:03:55 1980" in the library's words)
// with one analysed well, every grid filled, a solved curve and an automatic baseline.
inline void AnalysedPlate(ScriptedWindows& w) {
    opticaldata::ODDocRec& rec = w.analyst.Record();
    rec.RunTimeStamp = 315626635;
    rec.FilePath = "/data/run.odm";
    rec.TODoc = document({row(1, 1, 95.0f, 600)});
    w.analyst.State().StdCurve.Solved = -1;
    w.analyst.State().BaseLine.AutoBaseLine = -1;
    w.analyst.State().ActiveWells.ActiveWellListDisplay = {0};
    w.analyst.State().SeriesBaselineCycles = {{0, 3, 12}};
    // The first inner list is the heading row, the second the only data row. Assignment replaces
    // the whole grid, so a test that wants other cells, or no grid, changes w.grids after this
    // call.
    w.grids[ReportGrid::ThresholdCycles] = {{"", "Ct", "Setpoint", "Id"}, {"A1", "20.00", "", "S"}};
    w.grids[ReportGrid::StandardCurve] = {std::vector<std::string>(12, "h"),
                                          std::vector<std::string>(12, "1")};
    w.grids[ReportGrid::MeltPeaks] = {std::vector<std::string>(10, "h"), std::vector<std::string>(10, "p")};
    w.grids[ReportGrid::ModifiedWells] = {std::vector<std::string>(7, ""), std::vector<std::string>(7, "")};
}

}  // namespace reports::testing
