/*
 * Gathers a report's run details: users, dates, file names, the protocol as text, run settings,
 * and the excluded and modified wells. The collectors query the windows and their data analyst,
 * turn codes into words with small helpers, and store named fields with formats where needed.
 * FormatProtocolData writes the thermal protocol line by line for CollectRunHeaderReportData. That
 * collector also stores RSCount, which CollectPCRAnalysisParamsReportData reads, so it belongs
 * before that one.
 */
#include "analysis/data_analyst.h"
#include "common/failure.h"
#include "common/platform_info.h"
#include "common/str_utils.h"
#include "common/wells.h"
#include "opticaldata/reading_select.h"
#include "opticaldata/run_record.h"
#include "platform/paths.h"
#include "platform/vbdate.h"
#include "platform/vbnum.h"
#include "protocol/data_collection.h"
#include "protocol/gradient_tables.h"
#include "protocol/to_buffer_mngr.h"
#include "report_add.h"
#include "reports/report_builders.h"

#include <cstdlib>

namespace reports::modReport {

using common::ReportValue;
using detail::AddData;
using detail::AddFormat;
using detail::AddText;

namespace {

constexpr char kTab = '\t';
const std::string kDegreesC = std::string(1, common::MBytes::kDegreeMark) + "C";

// The number right-aligned in `width` characters, kept whole when longer.
std::string pad(std::size_t width, const std::string& text) {
    // width - text.size() is unsigned, so the length test must come first, or a longer text would
    // ask for a huge string of blanks.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string pad(std::size_t width, std::int32_t n) {
    return pad(width, std::to_string(n));
}
std::string temperature(double t) {
    return platform::vb::Format(t, "#0.0");
}

std::string setpointText(const protocol::ThermalTableRec& row) {
    // A gradient row is marked by its BeginCycle, and its TempIncrement is then the span of the
    // gradient, not a change per cycle. A Setpoint of 55 with an increment of 10 shows the range
    // from 55.0 to 65.0; any other row shows its setpoint alone.
    if (row.BeginCycle != protocol::kGradientBeginCycle) return pad(5, temperature(row.Setpoint)) + kDegreesC;
    const float top = row.Setpoint + row.TempIncrement;
    return pad(5, temperature(row.Setpoint)) + kDegreesC + "-" + pad(5, temperature(top)) + kDegreesC;
}

// Lists the temperature of each gradient row on one line. When the gradient can't be made the
// result is empty and the caller leaves the line out, but a failing RowTemp raises, which ends the
// whole protocol text.
std::string gradientLine(const protocol::ThermalTableRec& row) {
    std::int32_t rc = 0;
    auto gradient =
        protocol::modTOPcolUtils::CreateGradientTempObject(rc, row.Setpoint, row.TempIncrement, 0);
    if (rc != 0 || !gradient) return {};
    std::string line(1, kTab);
    // MaxRow is the last index, not a count, so a MaxRow of 7 prints rows A to H.
    for (std::int16_t i = 0; i <= gradient->MaxRow(); ++i) {
        float t = 0.0f;
        if (gradient->RowTemp(i, t) != 0) common::RaiseRunTime(9, "FormatProtocolData");
        line += std::string(1, static_cast<char>('A' + i)) + ": " + pad(5, temperature(t)) + kDegreesC + "  ";
    }
    return line;
}

std::string collectionLine(std::int16_t flags) {
    // The mask keeps bits 0, 1 and 3, so bit 2 has no effect: flags of 13 give 9, the melt curve
    // text. Bit 3 without bit 0, as in 8, counts as invalid.
    switch (flags & 0xB) {
        case 0:
            return {};
        case 1:
            return "\tData collection enabled.";
        case 2:
            return "\tReal-time data analysis enabled.";
        case 3:
            return "\tData collection and real-time analysis enabled.";
        case 9:
            return "\tMelt curve data collection and analysis enabled. ";
        default:
            return "\tInvalid data collection settings.";
    }
}

// The last component of a Windows or Linux path.
std::string fileNameOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The folder a path lies in. A bare name is one of the user's files: it lies in
// the program folder's User1, where the Library lists it.
std::string folderOf(const std::string& path) {
    // An empty path is answered first; otherwise it would have no separator and be taken for a
    // bare file name in the user's folder.
    if (path.empty()) return {};
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return platform::paths::UserFolder();
    // A file directly under the root keeps the separator, so /run gives / and not an empty folder,
    // while /data/run gives /data.
    return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

double dateSerial(const common::modTCStd::DateTime& d) {
    return platform::vb::DateSerial({d.year, d.month, d.day, d.hour, d.minute, d.second});
}

std::string tempModeText(std::int32_t mode) {
    switch (mode) {
        case opticaldata::kTempControlAlgorithm:
            return "Algorithm";
        case opticaldata::kTempControlSampleProbe:
            return "Sample";
        case opticaldata::kTempControlBlock:
            return "Block";
        default:
            return "Unknown";
    }
}

std::string wellFactorModeText(std::int32_t mode) {
    switch (mode) {
        case 1:
            return "Experimental Plate";
        case 2:
            return "Well Factor Plate";
        case 3:
            return "None";
        case 4:
            return "Persistent";
        case 5:
            return "Persistent (Experimental Plate Failed)";
        default:
            return "Unknown";
    }
}

}  // namespace

// The sign is dropped, since the lines about increments say Decrease or Increase themselves. Hours
// appear from 3600 seconds on: 90 gives 01:30 and 3725 gives 1:02:05.
std::string FormatProtocolTime(std::int32_t seconds) {
    const std::int32_t s = std::abs(seconds);
    auto two = [](std::int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    const std::string minSec = two(s / 60 % 60) + ":" + two(s % 60);
    return s >= 3600 ? std::to_string(s / 3600) + ":" + minSec : minSec;
}

// lines is emptied at once and filled at the end, so a failure inside the trap leaves it empty
// instead of half written. On success it holds at least the blank first line, so an empty result
// means failure.
void FormatProtocolData(std::vector<std::string>& lines, const protocol::TODocRec& doc) {
    lines.clear();
    std::vector<std::string> out{""};
    const bool ok = common::TrappedVoid("FormatProtocolData", [&] {
        using protocol::modTOBufferMngr::GetStageName;
        // The header's count is limited to the rows really held, and a negative count becomes 0,
        // so the loop can't run past ThermalRows.
        const std::size_t count = std::min<std::size_t>(
            static_cast<std::size_t>(std::max<std::int16_t>(doc.Header.ThermalRowCount, 0)),
            doc.ThermalRows.size());
        for (std::size_t i = 0; i < count; ++i) {
            const protocol::ThermalTableRec& row = doc.ThermalRows[i];
            const bool gradient = row.BeginCycle == protocol::kGradientBeginCycle;
            // A row that carries a cycle number starts a new heading; one without it is printed as
            // a further step under the last heading.
            if (row.Cycle != protocol::kNotGiven16)
                out.push_back("Cycle " + pad(2, row.Cycle) + ":\t(" + pad(3, row.Repeats) + "X)\t" +
                              GetStageName(doc.StageNames, row.CycleNameIndex));
            const std::string dwell =
                row.Dwell == protocol::kHoldDwell ? "HOLD" : "for " + FormatProtocolTime(row.Dwell);
            out.push_back("\tStep " + pad(2, row.Step) + ":\t" +
                          GetStageName(doc.StageNames, row.StepNameIndex) + "\t" + setpointText(row) + "\t" +
                          dwell);
            if (gradient) {
                std::string line = gradientLine(row);
                if (!line.empty()) out.push_back(line);
            }
            // Zero and the not-given mark both leave the line out. An increment of -5 prints
            // Decrease and 00:05, the word carrying the sign.
            if (row.TimeIncrement != 0 && row.TimeIncrement != protocol::kNotGiven16)
                out.push_back(std::string("\t") + (row.TimeIncrement < 0 ? "Decrease" : "Increase") +
                              " dwell time after cycle " + std::to_string(row.BeginCycle) + " by " +
                              FormatProtocolTime(row.TimeIncrement));
            // Gradient rows are left out because their TempIncrement is the span already shown by
            // setpointText.
            if (row.TempIncrement != 0.0f && row.TempIncrement != protocol::kNotGivenFloat && !gradient)
                out.push_back(std::string("\t") + (row.TempIncrement < 0.0f ? "Decrease" : "Increase") +
                              " setpoint temperature after cycle " + std::to_string(row.BeginCycle) + " by " +
                              temperature(std::abs(row.TempIncrement)) + kDegreesC);
            // The unsigned cast keeps the top bit from acting as a sign when the value is widened
            // and read as a number of seconds.
            const std::uint16_t ramp = static_cast<std::uint16_t>(row.Ramp);
            if (ramp != 0 && (ramp & protocol::kRampMax) == 0) {
                std::string line = "\tRamp to " + setpointText(row);
                // With the rate flag set, the low 14 bits are tenths of a degree per second, so 25
                // prints 2.5; without it the value is a time in seconds, so 90 prints 01:30.
                if ((ramp & protocol::kRampRateGiven) != 0)
                    line += " at " + temperature((ramp & 0x3FFF) / 10.0) + kDegreesC + "/sec.";
                else
                    line += " over " + FormatProtocolTime(ramp);
                out.push_back(line);
            }
            std::string collection = collectionLine(row.Flags);
            if (!collection.empty()) out.push_back(collection);
        }
    });
    if (ok) lines = std::move(out);
}

void CollectRunHeaderReportData(ReportWindows& windows, common::ReportDataCollection& data) {
    const analysis::DataAnalyst& analyst = windows.Analyst();
    AddText(data, "ThisUser", windows.CurrentUserName());
    std::string owner = analyst.QueryODMasterRecOwner();
    AddText(data, "RunUser", owner.empty() ? "User1" : owner);
    AddData(data, "ThisDate", ReportValue::Date(windows.Today()));
    AddFormat(data, "ThisDate", "Long Date");
    // A file that never ran (a template saved as data, an old import) holds no run
    // time: the report leaves its run date empty rather than failing as a whole.
    const std::int32_t runStamp = opticaldata::GetDataRunTimeStamp(analyst.Record());
    AddData(data, "RunDate",
            runStamp == 0 ? ReportValue()
                          : ReportValue::Date(dateSerial(common::modTCStd::TimeValueToDate(runStamp))));
    AddFormat(data, "RunDate", "Long Date");
    const std::string dataPath = analyst.QueryODMasterRecFileName(analyst.QueryODMasterRecHead());
    AddText(data, "OPDFileName", fileNameOf(dataPath));
    AddText(data, "OPDPath", folderOf(dataPath));
    const std::string protocolPath = analyst.QueryODMasterRecProtocolFileName();
    AddText(data, "ProtocolFileName", fileNameOf(protocolPath));
    AddText(data, "ProtocolPath", folderOf(protocolPath));
    const std::string platePath = analyst.QueryODMasterRecPlateSetupFileName();
    AddText(data, "PSFileName", fileNameOf(platePath));
    AddText(data, "PSPath", folderOf(platePath));
    AddText(data, "Comments", analyst.QueryODMasterRecDescription(analyst.QueryODMasterRecHead()));
    AddText(data, "FilterWheelSetup",
            analyst.QueryODMasterRecFilterWheelSetup(analyst.QueryODMasterRecHead()));

    protocol::TODocRec doc;
    // Zero means the document was read. A document that can't be formatted gives an empty
    // Protocol, while one that can't be read gives the single line of text.
    if (analyst.QueryODMasterRecTODocRec(doc, true) == 0) {
        std::vector<std::string> lines;
        FormatProtocolData(lines, doc);
        AddData(data, "Protocol", lines.empty() ? ReportValue() : ReportValue::TextArray(lines));
    } else {
        AddData(data, "Protocol", ReportValue::TextArray({"Protocol not available."}));
    }
    AddText(data, "ProtocolUsage", protocol::modTOPcolUtils::GetProtocolUsageName(doc.Header.ProtocolUsage));

    std::vector<opticaldata::CollectEnabledStepRec> steps;
    std::int16_t stepCount = 0;
    std::int32_t selected = 0;
    opticaldata::modDAUtils2::GetCollectEnabledPCRStepList(analyst.Record(), steps, stepCount, selected);
    AddData(data, "RSCount", ReportValue::Integer(stepCount));

    opticaldata::RunParamsRec params;
    analyst.QueryODRunParamsRec(params);
    const bool hotStart = params.HotStart != 0;
    AddData(data, "HotStart", ReportValue::Boolean(hotStart));
    AddFormat(data, "HotStart", "Yes/No");
    // Without a hot start the temperature is stored as empty text, so the report shows a blank
    // rather than a number that played no part. Volume is handled likewise for modes other than
    // the algorithm.
    AddData(data, "HotStartTemp",
            hotStart ? ReportValue::Single(params.HotStartTemp) : ReportValue::Text(""));
    const std::int32_t mode = params.TempControlMethod;
    AddText(data, "TempMode", tempModeText(mode));
    AddData(data, "Volume",
            mode == opticaldata::kTempControlAlgorithm ? ReportValue::Single(params.SampleVolume)
                                                       : ReportValue::Text(""));
    opticaldata::WellFactorRec wellFactors;
    analyst.QueryODWellFactorRec(wellFactors);
    AddText(data, "WellFactorMode", wellFactorModeText(wellFactors.WellFactorMode));
}

void CollectExcludedWellsReportData(ReportWindows& windows, common::ReportDataCollection& data) {
    const analysis::DataAnalyst& analyst = windows.Analyst();
    std::int16_t count = 0;
    std::vector<std::int16_t> wells;
    analyst.GetSDLActiveWellListExcluded(count, wells);
    opticaldata::PSDocRec plate;
    analyst.QueryODMasterRecPSDocRec(plate);
    std::int32_t dyeCode = 0;
    analysis::modDAUtils::DyeLayerToDyeCode(dyeCode, windows.PCRDyeLayer());
    ReportValue table;
    FormatWellList(table, count, wells, dyeCode, plate.WellInfos);
    AddData(data, "ExcludedWellCount", ReportValue::Integer(count));
    AddData(data, "ExcludedWells", table);
    // The ! fills from the left, so entries shorter than 30 characters are padded with blanks on
    // the right, and longer ones are kept whole.
    AddFormat(data, "ExcludedWells", "!" + std::string(30, '@'));
}

// Copies the wells whose fluor matches either filter. In the grid, row 0 is a header and each well
// takes two rows, the current values and then the original ones. An empty filter becomes the
// current fluor, and ALL, in capitals, in either filter keeps every pair. No field is added when
// the grid can't be read.
void CollectModifiedWellsReportData(ReportWindows& windows, common::ReportDataCollection& data,
                                    std::string fluorFilter, std::string fluorFilter2) {
    using common::modStrHandling::TrimSubstring;
    if (fluorFilter.empty()) fluorFilter = windows.DAFluorName();
    if (fluorFilter2.empty()) fluorFilter2 = windows.DAFluorName();
    fluorFilter = TrimSubstring(fluorFilter, " ");
    fluorFilter2 = TrimSubstring(fluorFilter2, " ");
    const bool all = fluorFilter == "ALL" || fluorFilter2 == "ALL";
    GridCells grid;
    if (!windows.ReadGrid(ReportGrid::ModifiedWells, grid) || grid.empty() || grid[0].empty()) return;
    const std::int32_t lastColumn = static_cast<std::int32_t>(grid[0].size()) - 1;
    const std::int32_t lastRow = static_cast<std::int32_t>(grid.size()) - 1;
    // Short rows read as empty text. The row number isn't checked, so callers have to keep it
    // within the grid.
    auto cell = [&](std::int32_t row, std::int32_t column) -> std::string {
        const auto& cells = grid[static_cast<std::size_t>(row)];
        return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                               : std::string();
    };
    std::vector<std::int32_t> kept;
    // Row j + 1 must exist, hence the bound of lastRow - 1. With 5 grid rows, lastRow is 4 and j
    // takes 1 and 3, giving the pairs 1-2 and 3-4.
    for (std::int32_t j = 1; j <= lastRow - 1; j += 2) {
        const std::string fluor = TrimSubstring(cell(j, 1), " ");
        if (all || fluor == fluorFilter || fluor == fluorFilter2) kept.push_back(j);
    }
    const std::int32_t columns = std::max(lastColumn, 1);
    ReportValue table =
        detail::EmptyTextTable(columns, kept.empty() ? 1 : 2 * static_cast<std::int32_t>(kept.size()));
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const std::int32_t j = kept[k];
        const std::int32_t current = 2 * static_cast<std::int32_t>(k);
        // Grid column 0 isn't copied, which shifts the columns by one. Pair k fills table rows 2k
        // and 2k + 1, so the second kept pair goes to rows 2 and 3.
        for (std::int32_t c = 1; c <= lastColumn; ++c) {
            table.At(c - 1, current) = ReportValue::Text(cell(j, c));
            // The second row leaves the fluor blank and shows (Orig.) where the first has the
            // well, so neither is repeated.
            std::string atRun = cell(j + 1, c);
            if (c == 1) atRun = "";
            if (c == 2) atRun = "(Orig.)";
            table.At(c - 1, current + 1) = ReportValue::Text(atRun);
        }
    }
    if (kept.empty())
        AddData(data, "MWHeading", ReportValue::TextArray({"", "", "", "", "", ""}));
    else
        AddData(data, "MWHeading",
                ReportValue::TextArray({"Fluor", "Well", "Sample", "", "Quantity", "Identifier"}));
    AddData(data, "MWData", table);
    AddData(data, "MWCount", ReportValue::Integer(static_cast<std::int16_t>(kept.size())));
}

}  // namespace reports::modReport
