// What the report data builders read besides the data analyst: the analysis
// windows' grids and settings (ReportWindows, filled by the program over the form
// states) and the pictures of their charts and grids (ReportPictures, filled by the
// program's views).
#pragma once

#include "common/report_data.h"
#include "common/roles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace analysis {
class DataAnalyst;
}

namespace reports {

// The grids a report copies whole.
enum class ReportGrid {
    ThresholdCycles,  // the amplification window's threshold-cycle grid
    StandardCurve,    // the standard-curve tab's grid
    MeltPeaks,        // the melt window's peak grid
    ModifiedWells,    // the analysis settings' modified-wells grid
};

// A grid's cells as texts, [row][column], header row 0 and row-header column 0
// included: (last row + 1) rows of (last column + 1) cells.
using GridCells = std::vector<std::vector<std::string>>;

// The melt window's automatic peak finding.
struct AutoPeakFindCriteria {
    double threshold = 0.0;
    bool includeNegative = false;
    bool includePositive = false;
    double widthMax = 0.0;
    double widthMin = 0.0;
};

class ReportWindows {
public:
    virtual ~ReportWindows() = default;
    virtual const analysis::DataAnalyst& Analyst() = 0;
    virtual std::string CurrentUserName() = 0;
    // Today as a date serial without a time.
    virtual double Today() = 0;
    // The analysis coordinator: fluor under analysis, its dye layer and units.
    virtual std::string DAFluorName() = 0;
    virtual std::int32_t PCRDyeLayer() = 0;
    // "" when no well of the working plate setup carries the dye layer.
    virtual std::string StandardUnits() = 0;
    // The units code at the run and the current one of the analysed fluor; both 0
    // while the data carry no post-run edit of the plate setup.
    virtual void GetUnitChangeForDL(std::int32_t& atRun, std::int32_t& now) = 0;
    // The filter text and global flag of PCR (1) or melt (2) data.
    virtual std::string FilteringParams(std::int32_t which, bool& global) = 0;
    // The whole grid; false when it cannot be read (no rows are then copied).
    virtual bool ReadGrid(ReportGrid grid, GridCells& cells) = 0;
    virtual bool IsMeltCurveDataSetDisplayablePostRun(std::int32_t plotType) = 0;
    virtual AutoPeakFindCriteria QueryAutoPeakFindCriteria() = 0;
    virtual std::int16_t QueryVDSelectedView() = 0;
    // The end-point window's own fields.
    virtual void CollectEPAReportData(common::ReportDataCollection& data) = 0;
};

// The charts a report shows.
enum class ReportChart { Amplification, StandardCurve, Melt };

class ReportPictures {
public:
    virtual ~ReportPictures() = default;
    // The chart as its container shows it; nullptr when it cannot be drawn.
    virtual std::shared_ptr<const common::ReportPicture> ChartPicture(ReportChart chart) = 0;
    // The width (twips) of the chart's container.
    virtual std::int32_t ContainerWidth(ReportChart chart) = 0;
    virtual void SetContainerWidth(ReportChart chart, std::int32_t twips) = 0;
    // The View/Save Data grid as drawn, in colour, and its width (twips).
    virtual std::shared_ptr<const common::ReportPicture> ViewDataGridPicture() = 0;
    virtual std::int32_t ViewDataGridWidth() = 0;
};

// No views: every picture field is added empty.
class NoReportPictures final : public ReportPictures, public common::NullRole {
public:
    std::shared_ptr<const common::ReportPicture> ChartPicture(ReportChart) override { return nullptr; }
    std::int32_t ContainerWidth(ReportChart) override { return 0; }
    void SetContainerWidth(ReportChart, std::int32_t) override {}
    std::shared_ptr<const common::ReportPicture> ViewDataGridPicture() override { return nullptr; }
    std::int32_t ViewDataGridWidth() override { return 0; }
};

}  // namespace reports
