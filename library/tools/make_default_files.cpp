// Writes the default files a new program folder is given (the User1 folder of
// resources/defaults) with the program's own writers:
//   2Step.tmo                  hot start, then 40 cycles of 95 / 60 degrees, read at 60
//   EndPointAnalysis.tmo       end-point runs: the block brought to 60 degrees, then
//                              3 repeats of 15 s read there (a run refuses a collecting
//                              step of one repeat); with the ramp from 25 degrees the
//                              minute a run of the file is estimated at
//   dynamicwf.tmo              well factors read at 95 degrees in 4 repeats of 15 s: the
//                              readings of a repeat count once the next repeat begins,
//                              so a stage of one repeat would leave none when it ends
//   externalwf.tmo             well factors read from the well-factor plate at 95 degrees
//                              in 4 repeats of 15 s, then a hold at 25 degrees while
//                              the user exchanges the plates
//   Template.psm               an empty plate for FAM-490
//   Sample Linearity File.odm  a ten-fold dilution series of seven standards in
//                              triplicate with unknowns, its curves from a model of
//                              amplification efficiency 0.95, recorded as a run of
//                              2Step.tmo with persistent well factors records it
// Usage: parvex_make_default_files <folder>
#include "opticaldata/od_documents.h"
#include "opticaldata/odf_file.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils.h"
#include "protocol/to_buffer_mngr.h"
#include "protocol/to_doc.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int16_t kMaxRamp = static_cast<std::int16_t>(0xC021);
constexpr std::int32_t kFAM = 9;
constexpr std::int32_t kGreen = 0x00FF00;
constexpr int kCycles = 40;
constexpr const char* kFamExcitation = "490/20X";
constexpr const char* kFamEmission = "530/30M";
constexpr std::int16_t kPersistentWellFactors = 4;
constexpr std::int16_t kExposureCode = 7;

protocol::ThermalTableRec Step(std::int16_t cycle, std::int16_t repeats, std::int16_t step, float setpoint,
                               std::int16_t dwell, std::int16_t flags) {
    protocol::ThermalTableRec r;
    r.Cycle = step == 1 ? cycle : opticaldata::kContinuesCycle;
    r.Repeats = repeats;
    r.Step = step;
    r.Setpoint = setpoint;
    r.Dwell = dwell;
    r.Ramp = kMaxRamp;
    r.TempIncrement = protocol::kNotGivenFloat;
    r.TimeIncrement = protocol::kNotGiven16;
    r.HowOften = protocol::kNotGiven16;
    r.BeginCycle = protocol::kNotGiven16;
    r.Flags = flags;
    r.CollectionFrequency = flags != 0 ? 1 : 0;
    return r;
}

const std::int16_t kRead = opticaldata::collect::kCollect | opticaldata::collect::kRealTimeAnalysis;

std::vector<protocol::ThermalTableRec> TwoStepRows() {
    return {Step(1, 1, 1, 95.0f, 180, 0), Step(2, kCycles, 1, 95.0f, 15, 0),
            Step(2, kCycles, 2, 60.0f, 30, kRead)};
}

int WriteProtocol(const std::string& path, const std::vector<protocol::ThermalTableRec>& rows,
                  const std::string& description) {
    protocol::TODocRec doc;
    if (protocol::modTOBufferMngr::OpenBuffer(doc.BufferHandle, protocol::kProtocolBufferType) != 0) return 1;
    protocol::modTOBufferMngr::InitializeTODocRec(doc);
    doc.ThermalRows = rows;
    doc.ThermalRows.emplace_back();
    doc.Header.ThermalRowCount = static_cast<std::int16_t>(rows.size());
    doc.Header.OwnerID = "User1";
    doc.Header.Description = description;
    doc.FilePath = path;
    const std::int32_t status = protocol::modTOBufferMngr::SaveTODocRecAs(doc);
    protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
    return status == 0 ? 0 : 1;
}

platesetup::PSDocRec NewPlate(const std::string& description) {
    platesetup::PSDocRec doc;
    platesetup::modPSUtils::NewPSDocRec(doc);
    doc.Header.OwnerID = "User1";
    doc.Header.Description = description;
    doc.Header.FWSId = 4;
    doc.Header.FluorName = "FAM-490";
    doc.Header.PlateSetupUse = 1;
    doc.Header.SelFluorCount = 1;
    doc.SelFluors = {{kFAM, 2, 0, kGreen}, {}};
    return doc;
}

int WritePlate(const std::string& path, platesetup::PSDocRec doc) {
    doc.FilePath = path;
    if (platesetup::modPSBufferMngr::SetPSDocRec(doc) != 0) return 1;
    const std::int32_t status = platesetup::modPSBufferMngr::SavePSDocRecAs(doc);
    protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
    return status == 0 ? 0 : 1;
}

platesetup::WellInfoRec Sample(std::int16_t well, std::int32_t type, std::int16_t replicate, double quantity,
                               const std::string& id) {
    platesetup::WellInfoRec w;
    w.WellIndex = well;
    w.SampleCount = 1;
    platesetup::WellSampleRecord s;
    s.SampleId = id;
    s.ReplicateNumber = replicate;
    s.Quantity = quantity;
    s.QuantityCode = 1;  // copy number
    s.SampleTypeId = type;
    s.PSCDyeCode = 1;
    w.Samples = {s};
    return w;
}

// Every well of the plate, in order, as a plate built on the template holds
// them: standards 10^7 down to 10^1 copies in columns 1 to 7 of rows A to C, two
// unknowns in triplicate in rows D and E, no-template blanks in F1 to F3.
std::vector<platesetup::WellInfoRec> LinearityWells() {
    using namespace platesetup::modPSUtils;
    std::vector<platesetup::WellInfoRec> wells(96);
    for (std::int16_t well = 0; well < 96; ++well) {
        wells[static_cast<std::size_t>(well)].WellIndex = well;
        wells[static_cast<std::size_t>(well)].Samples = {platesetup::WellSampleRecord{}};
    }
    auto place = [&wells](const platesetup::WellInfoRec& w) {
        wells[static_cast<std::size_t>(w.WellIndex)] = w;
    };
    for (std::int16_t row = 0; row < 3; ++row)
        for (std::int16_t col = 0; col < 7; ++col)
            place(Sample(static_cast<std::int16_t>(row * 12 + col), kSampleTypeStandard,
                         static_cast<std::int16_t>(col + 1), std::pow(10.0, 7 - col), "Standard"));
    for (std::int16_t row = 3; row < 5; ++row)
        for (std::int16_t col = 0; col < 3; ++col)
            place(Sample(static_cast<std::int16_t>(row * 12 + col), kSampleTypeUnknown,
                         static_cast<std::int16_t>(row - 2), 0.0, row == 3 ? "Sample A" : "Sample B"));
    for (std::int16_t col = 0; col < 3; ++col)
        place(Sample(static_cast<std::int16_t>(60 + col), kSampleTypeBlank, 0, 0.0, ""));
    return wells;
}

// Fluorescence of a well at a cycle: a baseline with a slow drift, and a logistic
// rise whose midpoint moves 1/log10(1.95) cycles later for every ten-fold dilution.
float Fluorescence(double copies, int cycle, int well) {
    const double baseline = 1800.0 + 3.0 * cycle + 7.0 * (well % 5);
    if (copies <= 0) return static_cast<float>(baseline);
    const double midpoint = 38.5 - std::log10(copies) / std::log10(1.95);
    const double rise = 30000.0 / (1.0 + std::exp(-(cycle - midpoint) / 1.6));
    return static_cast<float>(baseline + rise);
}

int WriteLinearityFile(const std::string& path) {
    opticaldata::ODDocRec r;
    r.Owner = "User1";
    r.Description = "Ten-fold dilution series of a FAM-490 assay, seven standards in triplicate.";
    r.FilePath = path;
    // The instrument's filter set 4, as the catalog holds it and a run records it.
    r.FilterWheelSetup.id = 4;
    r.FilterWheelSetup.name = "FilterSet4";
    const char* excitation[] = {"Black", "490/20X", "530/30X", "548/25X", "575/30X", "635/30X"};
    const char* emission[] = {"Black", "530/30M", "575/20M", "595/24M", "620/30M", "680/30M"};
    for (std::size_t k = 0; k < 6; ++k) {
        r.FilterWheelSetup.ex[k] = {excitation[k], static_cast<std::int16_t>(k)};
        r.FilterWheelSetup.em[k] = {emission[k], static_cast<std::int16_t>(k)};
    }
    r.Head = 0;
    r.ProtocolFileName = "2Step.tmo";
    r.PlateSetupFileName = "Linearity.psm";
    r.PSDocOriginal = NewPlate("Linearity standards");
    r.PSDocOriginal.WellInfos = LinearityWells();
    r.PSDocOriginal.Header.WellInfoCount = static_cast<std::int32_t>(r.PSDocOriginal.WellInfos.size());
    r.PSDocOriginal.WellInfos.emplace_back();
    r.PSDoc = r.PSDocOriginal;
    r.TODoc.Header.Version = "01.31";
    r.TODoc.Header.OwnerID = "User1";
    r.TODoc.ThermalRows = TwoStepRows();
    r.TODoc.Header.ThermalRowCount = static_cast<std::int16_t>(r.TODoc.ThermalRows.size());
    r.SaturationControl.MaxExposureCode = kExposureCode;
    r.SaturationControl.SatPixelCountThreshold = 5;
    r.RunTimeStamp = 1'700'000'000;
    r.RunParams.HotStart = 0;
    r.RunParams.TempControlMethod = opticaldata::kTempControlBlock;
    r.OriginalFileVersion = "02.00";
    // FAM-490's response through its filter pair, and the persistent well factors
    // the run was read with.
    opticaldata::RMEListRec response;
    response.FluorName = "FAM-490";
    response.Filters = {{kFamExcitation, kFamEmission, 300.0}};
    response.FilterCount = 1;
    r.RMEList = {response};
    r.RMEListCount = 1;
    r.WellFactorData.WellFactorMode = kPersistentWellFactors;
    opticaldata::WellFactorFPRec factors;
    factors.FluorId = kFAM;
    factors.FluorName = "FAM-490";
    factors.ExFilter = kFamExcitation;
    factors.EmFilter = kFamEmission;
    // One factor for each well of the plate setup, in its order.
    factors.WellCount = static_cast<std::int16_t>(r.PSDocOriginal.Header.WellInfoCount);
    factors.Factors.assign(static_cast<std::size_t>(factors.WellCount), 1.0f);
    r.WellFactorFPList = {factors};
    r.UserDataAnalysis.ExposureInit = 6;
    r.UserDataAnalysis.WellFactorMinimumSetpoint = 90.0;
    r.UserDataAnalysis.MeltTempOffset = 0.5;
    r.UserDataAnalysis.SmoothFilterWidthPref = 6;
    r.UserDataAnalysis.SubsetPopRDBaseLinePref = 5;
    // Analysis settings of the one dye layer: every loaded well analysed.
    opticaldata::UserDyeLayerParams layer;
    layer.DyeLayer = 1;
    for (const auto& w : r.PSDocOriginal.WellInfos)
        if (w.SampleCount > 0) layer.PCRDA.ActiveWellListAnalysis.push_back(w.WellIndex);
    layer.PCRDA.ActiveWellListDisplay = layer.PCRDA.ActiveWellListAnalysis;
    layer.PCRDA.WellCount = static_cast<std::int16_t>(layer.PCRDA.ActiveWellListAnalysis.size());
    layer.PCRDA.DisplayWellCount = layer.PCRDA.WellCount;
    // As the end of a run leaves them: the curve-fit analysis with automatic
    // baseline and threshold, the run's filters and reading selection.
    layer.PCRDA.AnalysisMode = 7;
    layer.PCRDA.PCRDigitalFilter = 3;
    layer.PCRDA.MCDigitalFilter = 1;
    layer.PCRDA.DisplayMode = 1;
    layer.PCRDA.ReadingSelect = 6;
    layer.PCRDA.DataSelectMethod = 1;
    layer.PCRDA.DataWindowWidth = 0.95;
    layer.TCC = {1, 9, -9999999.0, 10.0, 0, -1, -1};
    r.UserDataAnalysis.DyeLayerParams = {layer};
    // What each well of the plate holds: the standards their quantity, the unknowns
    // an amount the curve must find, the blanks and empty wells nothing.
    std::vector<std::pair<std::int16_t, double>> contents;
    for (std::int32_t i = 0; i < r.PSDocOriginal.Header.WellInfoCount; ++i) {
        const platesetup::WellInfoRec& w = r.PSDocOriginal.WellInfos[static_cast<std::size_t>(i)];
        const platesetup::WellSampleRecord& sample = w.Samples[0];
        double copies = w.SampleCount > 0 ? sample.Quantity : 0.0;
        if (sample.SampleTypeId == platesetup::modPSUtils::kSampleTypeUnknown)
            copies = sample.SampleId == "Sample A" ? 3.0e5 : 3.0e3;
        contents.emplace_back(w.WellIndex, copies);
    }
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        opticaldata::OpticalDataListEntry e;
        e.Header.DataCollectionFlags = kRead;
        e.Header.HeadStatus.Stage = 2;
        e.Header.HeadStatus.Step = 2;
        e.Header.HeadStatus.Repeat = static_cast<std::int16_t>(cycle);
        e.Header.HeadStatus.Setpoint = 60.0f;
        e.Header.HeadStatus.GradientSetpoint = 60.0f;
        e.Header.HeadStatus.Temperature = 60.0f;
        e.Header.HeadStatus.RunState = 1;
        e.Header.ExposureCode = kExposureCode;
        // A reading holds the plate's wells, in its order.
        e.Header.WellCount = static_cast<std::int16_t>(contents.size());
        // One reading group a cycle, one closed exposure multiplet of FAM-490's pair.
        e.Header.ReadingGroup = cycle;
        e.Header.EmissionPosition = 1;
        e.Header.ExcitationPosition = 1;
        e.Header.ReadingCounter = cycle;
        e.Header.MultipletClosed = -1;
        e.Header.ElapsedMinutes = 3.0 + cycle * 1.25;
        for (const auto& [well, copies] : contents)
            e.Wells.push_back({well, Fluorescence(copies, cycle, well), 1500.0f, 0});
        r.OpticalDataList.push_back(e);
    }
    r.DataCount = static_cast<std::int32_t>(r.OpticalDataList.size());
    const std::int32_t status = opticaldata::modODFBufferMngr::WriteODDocRecOPD(r);
    if (status != 0) std::fprintf(stderr, "%s: status %d\n", path.c_str(), static_cast<int>(status));
    return status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int failed = 0;
    failed += WriteProtocol(folder + "/2Step.tmo", TwoStepRows(),
                            "Hot start, then 40 cycles of 95 and 60 degrees.");
    failed += WriteProtocol(folder + "/EndPointAnalysis.tmo",
                            {Step(1, 1, 1, 60.0f, 4, 0), Step(2, 3, 1, 60.0f, 15, kRead)},
                            "Three readings at 60 degrees in one minute for an end-point run.");
    failed += WriteProtocol(folder + "/dynamicwf.tmo", {Step(1, 4, 1, 95.0f, 15, kRead)},
                            "Well factors from the experimental plate at 95 degrees.");
    failed +=
        WriteProtocol(folder + "/externalwf.tmo",
                      {Step(1, 4, 1, 95.0f, 15, opticaldata::collect::kCollect),
                       Step(2, 1, 1, 25.0f, protocol::kHoldDwell, 0)},
                      "Well factors from the well-factor plate at 95 degrees, then a hold for the plate "
                      "exchange.");
    // Every well present and empty: a plate setup without wells does not open.
    platesetup::PSDocRec empty = NewPlate("Empty plate for FAM-490.");
    // One row per well, 0 to 95: the new document's own empty row goes first.
    empty.WellInfos.clear();
    for (std::int16_t well = 0; well < 96; ++well) {
        platesetup::WellInfoRec w;
        w.WellIndex = well;
        w.Samples = {platesetup::WellSampleRecord{}};
        empty.WellInfos.push_back(w);
    }
    empty.Header.WellInfoCount = 96;
    empty.WellInfos.emplace_back();
    failed += WritePlate(folder + "/Template.psm", empty);
    failed += WriteLinearityFile(folder + "/Sample Linearity File.odm");
    if (failed != 0) std::fprintf(stderr, "%d default file(s) could not be written\n", failed);
    return failed == 0 ? 0 : 1;
}
