/*
 * Checks the deconvolution database and the passes that use it, from selected dyes to well
 * results. Initialisation builds one dye layer per selected fluorophore, takes response elements
 * from the run's data or from RME.ini, and stores inverted matrices that wells with the same dyes
 * share. Deconvolution then applies a well's matrix to its filtered readings, while pure-dye
 * calibration goes the other way and computes the elements and writes them to RME.ini. The fixture
 * supplies a temporary folder, a registry, captured messages and a small FAM and HEX plate; the
 * filter has to be initialised before the database, and both before readings are grouped.
 */
#include "analysis/analysis_services.h"

#include "analyst_fixture.h"
#include "capture.h"
#include "common/fault_services.h"
#include "common/table_hop.h"
#include "kessrin/api.h"
#include "od_fixture.h"
#include "opticaldata/run_record.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/registry.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace analysis {
namespace {

using namespace opticaldata::testing;
using analysis::testing::CameraModelZero;
using analysis::testing::FakeFiles;
using analysis::testing::SetFamHexFilterWheel;

const std::string kFamKey = "485/20_!_530/30";
const std::string kHexKey = "530/30_!_560/20";

// RME.ini kept the way the instrument library keeps it: section = fluorophore,
// key = excitation "_!_" emission; 1002 missing, 1146 unreadable, 1047 write fault.
class IniResponseMatrix : public modTableHop::ResponseMatrixCalls {
public:
    // Installs itself for the whole process and remembers the previous object, which the
    // destructor puts back. Instances must therefore end in the reverse order of their creation.
    explicit IniResponseMatrix(std::string path)
        : path_(std::move(path)), previous_(modTableHop::SetResponseMatrixCalls(this)) {}
    ~IniResponseMatrix() override { modTableHop::SetResponseMatrixCalls(previous_); }

    std::int32_t TcbReadResponseMatrixElement(ResponseMatrixElementRecB& rec, double& value) override {
        // Counts failed reads as well, so a test can prove how often the file was asked, or that
        // it was not asked at all.
        ++reads;
        const std::string text = platform::ini::ReadString(path_, BoundaryText(rec.DyeName), Key(rec), "");
        if (text.empty()) return 1002;
        double v = 0.0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text has to be a number. from_chars would accept the 0.2 of \"0.2x\" and stop
        // at the x, so the end position is checked too. On any failure value stays as it was.
        if (ec != std::errc() || end != text.data() + text.size()) return 1146;
        value = v;
        return 0;
    }
    std::int32_t TcbWriteResponseMatrixElementRecB(const ResponseMatrixElementRecB& rec, double value,
                                                   std::int16_t) override {
        char text[40];
        // Seventeen significant digits bring a double back exactly, which lets the tests compare
        // written elements without a tolerance for the text form.
        std::snprintf(text, sizeof text, "%.17g", value);
        return platform::ini::WriteString(path_, BoundaryText(rec.DyeName), Key(rec), text) ? 0 : 1047;
    }
    // Returns -1.0 for a missing entry, which no element in these tests has, so absence can be
    // checked like a value.
    double Value(const std::string& dye, const std::string& key) const {
        const std::string text = platform::ini::ReadString(path_, dye, key, "");
        return text.empty() ? -1.0 : std::stod(text);
    }
    // Takes text instead of a number so that a test can also store something unreadable.
    void Set(const std::string& dye, const std::string& key, const std::string& text) const {
        ASSERT_TRUE(platform::ini::WriteString(path_, dye, key, text));
    }

    int reads = 0;

private:
    static std::string Key(const ResponseMatrixElementRecB& rec) {
        return BoundaryText(rec.ExcitationName) + "_!_" + BoundaryText(rec.EmissionName);
    }
    std::string path_;
    modTableHop::ResponseMatrixCalls* previous_;
};

// 5000 x the inverse of a 2 x 2 matrix, by its cofactors.
std::vector<double> ScaledInverse2(const std::vector<double>& a) {
    const double det = a[0] * a[3] - a[1] * a[2];
    return {5000 * a[3] / det, -5000 * a[1] / det, -5000 * a[2] / det, 5000 * a[0] / det};
}

// A catalog with FAM and HEX, a filter wheel setup with their filters, and a
// plate of four wells: FAM+HEX, FAM, HEX, FAM+HEX.
class DeconDbTest : public ::testing::Test {
protected:
    DeconDbTest() {
        AddFluor(11, "FAM", "485/20", "530/30");
        AddFluor(12, "HEX", "530/30", "560/20");
        SetFamHexFilterWheel(analyst.Record().FilterWheelSetup);
        analyst.Record().FilePath = "/data/run.odm";
        analyst.Record().OriginalFileVersion = "02.00";
        analyst.Record().SaturationControl.SatPixelCountThreshold = 1000;
        analyst.Record().SaturationControl.MaxExposureCode = 2;
        SetPlate({Well(0, {1, 2}), Well(1, {1}), Well(2, {2}), Well(3, {1, 2})}, opticaldata::kUseRegularPCR);
        analyst.SetPCRDataAnalysisRec(1, 1, 1, 5, 3, 3, 3);  // raw values, no intracycle filter, all readings
    }
    // The catalog entry names the filters of the dye; the database later looks those names up in
    // the filter wheel setup.
    void AddFluor(std::int32_t id, const char* name, const char* ex, const char* em) {
        MasterFluorophoreRec rec{id, name, ex, em, false};
        ASSERT_EQ(modTableHop::WriteMasterFluorophoreRec(rec, true, true), 0);
    }
    void SetPlate(std::vector<opticaldata::WellInfoRec> wells, std::int16_t use) {
        opticaldata::PSDocRec& plate = analyst.Record().PSDoc;
        plate = Plate(std::move(wells), 2);
        plate.FilePath = "plate.pts";
        plate.Header.PlateSetupUse = use;
        // The first row belongs to dye code 1 and the second to code 2, the codes the wells carry.
        // Each row starts with the catalog id, followed by the kind and aux values that the dye
        // layers copy.
        plate.SelFluors = {{11, 2, 7, 0}, {12, 3, 0, 0}};
        // Must follow the new plate, because the active wells are set up from it. A test that
        // narrows the active wells has to do so after this call.
        analyst.InitActiveWellRec();
    }
    // The data's own response matrix elements: dye j through the filters of dye i.
    void SetDataRME(double famFam, double hexFam, double famHex, double hexHex) {
        auto& list = analyst.Record().RMEList;
        list = {{"FAM", 2, {{"485/20", "530/30", famFam}, {"530/30", "560/20", famHex}}},
                {"HEX", 2, {{"485/20", "530/30", hexFam}, {"530/30", "560/20", hexHex}}}};
        // The count is held apart from the list and decides how many entries are valid, so both
        // are set.
        analyst.Record().RMEListCount = 2;
    }
    // Same argument order as SetDataRME, so a test can give both sources the same matrix or
    // deliberately different ones.
    void SetIniRME(double famFam, double hexFam, double famHex, double hexHex) {
        auto text = [](double v) {
            char t[40];
            std::snprintf(t, sizeof t, "%.17g", v);
            return std::string(t);
        };
        rme.Set("FAM", kFamKey, text(famFam));
        rme.Set("HEX", kFamKey, text(hexFam));
        rme.Set("FAM", kHexKey, text(famHex));
        rme.Set("HEX", kHexKey, text(hexHex));
    }
    std::int32_t InitAll(bool show = true) {
        // The database is left alone when the filter fails, so a nonzero status can come from
        // either; the first failure wins.
        std::int32_t s = passes.filter.InitRawDataFilter(analyst.Record(), false, false, show);
        if (s == 0) s = passes.decon.InitDeconvolutionDatabase(analyst.Record(), false, show);
        return s;
    }
    // Per cycle one FAM and one HEX reading of every well, inner values as given
    // (outer 0); the FAM reading at 60 degrees, the HEX reading at 61.
    void AddCycle(std::int16_t repeat, const std::vector<float>& fam, const std::vector<float>& hex) {
        auto& list = analyst.Record().OpticalDataList;
        for (int pair = 0; pair < 2; ++pair) {
            opticaldata::OpticalDataListEntry e = Reading(2, 1, repeat, 1);
            e.Header.ExcitationPosition = static_cast<std::int16_t>(pair + 1);
            e.Header.EmissionPosition = static_cast<std::int16_t>(pair + 2);
            e.Header.ExposureCode = 2;
            e.Header.ReadingGroup = repeat;
            e.Header.MultipletClosed = -1;
            e.Header.HeadStatus.Temperature = 60.0f + static_cast<float>(pair);
            const auto& values = pair == 0 ? fam : hex;
            for (std::size_t w = 0; w < values.size(); ++w) {
                // Values are matched to wells by their position in the plate's list, so a caller
                // may not pass more values than the plate has wells.
                e.Wells.push_back(
                    {analyst.Record().PSDoc.WellInfos[w].WellIndex, values[w], 0.0f, std::int16_t{0}});
            }
            list.push_back(e);
        }
        // Grouping stops at this count and not at the list's size, so readings would be ignored if
        // it were not updated.
        analyst.Record().DataCount = static_cast<std::int32_t>(list.size());
    }
    // Groups every reading into closed sets through the analysis passes.
    std::int32_t GroupAll() {
        // Far more rounds than these short runs need; -1 reports that the scan position has
        // stopped moving.
        for (int guard = 0; guard < 20; ++guard) {
            if (analyst.State().DataAnalysis.LastScannedODB >= analyst.Record().DataCount) return 0;
            const std::int32_t s = modDataAnalyst::UpdatePCRDataCandidateSet(analyst, passes.services);
            if (s != 0) return s;
        }
        return -1;
    }
    // The first cycle's two readings as a closed set, outside the grouping.
    DCSRec FirstCycle() {
        AddCycle(1, {140, 30, 7, 14}, {110, 9, 50, 11});
        DCSRec dcs;
        dcs.Pop = 2;
        dcs.Cycle = 1;
        dcs.DCSSemanticDataType = kDCSPCRCycle;
        // Positions 0 and 1 are right only if the record held no readings before, so this is
        // called once and not after AddCycle.
        dcs.ODBIndexList = {0, 1};
        return dcs;
    }
    std::vector<std::string> RMESLines() const {
        std::vector<std::string> out;
        for (const auto& line : capture.sink.lines)
            if (line.rfind("RMES:", 0) == 0) out.push_back(line);
        return out;
    }

    // The order of the members matters: the registry and RME.ini take their paths from dir, and
    // analyst and passes each hold on to the member before them. Destruction runs the other way,
    // so nothing outlives what it uses.
    platform::testing::TempFolder dir;
    platform::registry::ScopedRegistry registry{dir.file("registry.ini")};
    kessrin::ScopedKessrinApi api{CameraModelZero()};
    IniResponseMatrix rme{dir.file("RME.ini")};
    common::testing::Capture capture;
    FakeFiles files;
    DataAnalyst analyst{files};
    AnalysisPasses passes{analyst};
};

void ExpectMatrix(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k)
        EXPECT_NEAR(actual[k], expected[k], 1e-9 * std::abs(expected[k]) + 1e-9) << k;
}

TEST_F(DeconDbTest, DyeLayersFollowTheSelectedFluors) {
    SetDataRME(1.0, 0.2, 0.1, 0.5);
    ASSERT_EQ(InitAll(), 0);
    const auto& layers = passes.decon.DyeLayerRecList();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].DyeLayer, 1);
    EXPECT_EQ(layers[0].FluorName, "FAM");
    EXPECT_EQ(layers[0].FluorId, 11);
    EXPECT_EQ(layers[0].ExFilterName, "485/20");
    EXPECT_EQ(layers[0].EmFilterName, "530/30");
    EXPECT_EQ(layers[0].FilterPairCode, 23);
    EXPECT_EQ(layers[0].FluorKind, 2);
    EXPECT_EQ(layers[0].FluorAux, 7);
    // FAM is carried by wells 0, 1 and 3. A well's place in this list, not its plate index, is
    // what the matrix index records refer to.
    EXPECT_EQ(layers[0].WellList, (std::vector<std::int16_t>{0, 1, 3}));
    EXPECT_EQ(layers[0].WellCount, 3);
    EXPECT_EQ(layers[1].WellList, (std::vector<std::int16_t>{0, 2, 3}));
    EXPECT_EQ(layers[1].FluorKind, 3);
    EXPECT_EQ(layers[1].ActiveWellList, (std::vector<std::int16_t>{0, 2, 3}));

    std::int16_t position = -1;
    EXPECT_EQ(passes.decon.DyeLayerToDeconDbDLIndex(position, 2), 0);
    EXPECT_EQ(position, 1);
    // An unknown dye layer gives 1050 and also sets the output to 0, so the status has to be
    // checked before the position is used.
    EXPECT_EQ(passes.decon.DyeLayerToDeconDbDLIndex(position, 3), 1050);
    EXPECT_EQ(position, 0);
    std::int32_t dyeLayer = 0;
    EXPECT_EQ(passes.decon.DeconDbDLIndexToDyeLayerEnum(dyeLayer, 1), 0);
    EXPECT_EQ(dyeLayer, 2);
    EXPECT_EQ(passes.decon.FluorIdToDeconDbDLIndex(position, 12), 0);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(passes.decon.FluorIdToDeconDbDLIndex(position, 99), 1057);
}

TEST_F(DeconDbTest, FluorKindComesFromTheDyeLayersOwnRow) {
    // The first selected-fluor row is empty: HEX is the only dye layer, at list
    // position 0, and its kind is that of its own row.
    SetPlate({Well(0, {2}), Well(1, {2})}, opticaldata::kUseRegularPCR);
    // The skipped first row has kind 5 and aux 5, so a lookup by list position instead of by row
    // would return 5 and not 3 and 9.
    analyst.Record().PSDoc.SelFluors = {{0, 5, 5, 0}, {12, 3, 9, 0}};
    SetDataRME(1.0, 0.2, 0.1, 0.5);
    ASSERT_EQ(InitAll(), 0);
    ASSERT_EQ(passes.decon.DyeLayerCount(), 1);
    EXPECT_EQ(passes.decon.DyeLayerRecList()[0].DyeLayer, 2);
    EXPECT_EQ(passes.decon.DyeLayerRecList()[0].FluorKind, 3);
    EXPECT_EQ(passes.decon.DyeLayerRecList()[0].FluorAux, 9);
}

TEST_F(DeconDbTest, OneMatrixPerFluorSetTakenFromTheData) {
    SetDataRME(1.0, 0.2, 0.1, 0.5);
    // Deliberately different from the data's own elements, so a wrong source would show in the
    // matrices as well as in the read count.
    SetIniRME(9.0, 9.0, 9.0, 9.0);  // not read
    ASSERT_EQ(InitAll(), 0);
    EXPECT_EQ(rme.reads, 0);
    // The stores are kept by number of dyes. Wells 0 and 3 carry the same pair and share one
    // matrix, while wells 1 and 2 each have a different single dye, which makes two.
    ASSERT_EQ(passes.decon.DeconMatrixStore(2).size(), 1u);
    ASSERT_EQ(passes.decon.DeconMatrixStore(1).size(), 2u);
    const DeconMatrixRec& both = passes.decon.DeconMatrixStore(2)[0];
    EXPECT_EQ(both.FluorIdList, (std::vector<std::int32_t>{11, 12}));
    ExpectMatrix(both.Matrix, ScaledInverse2({1.0, 0.2, 0.1, 0.5}));
    // With one dye the inverse is a plain division: 5000 / 1.0 = 5000 for FAM and 5000 / 0.5 =
    // 10000 for HEX.
    ExpectMatrix(passes.decon.DeconMatrixStore(1)[0].Matrix, {5000.0});
    ExpectMatrix(passes.decon.DeconMatrixStore(1)[1].Matrix, {10000.0});

    const auto& dmirs = passes.decon.DeconMatrixIndexRecList();
    ASSERT_EQ(dmirs.size(), 4u);
    EXPECT_EQ(dmirs[0].DyeCount, 2);
    EXPECT_EQ(dmirs[3].MatrixIndex, dmirs[0].MatrixIndex);  // shared
    EXPECT_EQ(dmirs[1].MatrixIndex, 0);
    EXPECT_EQ(dmirs[2].MatrixIndex, 1);
    EXPECT_EQ(dmirs[2].FluorIdList, (std::vector<std::int32_t>{12}));
    // Well 3 stands at place 2 in both layers' well lists, {0, 1, 3} and {0, 2, 3}.
    EXPECT_EQ(dmirs[3].CompositeIndexList, (std::vector<std::int16_t>{2, 2}));
    // One entry per dye layer. Well 2 has no FAM, so its first entry is only a filler 0;
    // DyeIndexList tells which entries count.
    EXPECT_EQ(dmirs[2].CompositeIndexList, (std::vector<std::int16_t>{0, 1}));
    EXPECT_EQ(dmirs[2].DyeIndexList, (std::vector<std::int16_t>{1}));
    EXPECT_EQ(dmirs[3].SDLIndexList, (std::vector<std::int16_t>{2, 2}));
    EXPECT_NE(dmirs[3].ActiveFlag, 0);
    EXPECT_EQ(dmirs[3].PlateIndex, 3);

    EXPECT_EQ(passes.decon.RMEStatus().UpdatedCount, 0);
    EXPECT_EQ(RMESLines(), (std::vector<std::string>{"RMES: 0 ODMR RME updated from external database."}));
    // The 2 x 2 matrix is logged with its product check.
    EXPECT_NE(std::find(capture.sink.lines.begin(), capture.sink.lines.end(), "Product matrix.  RC = 0"),
              capture.sink.lines.end());
}

TEST_F(DeconDbTest, ElementsMissingFromTheDataComeFromRMEIni) {
    SetDataRME(1.0, 0.2, 0.1, 0.5);
    analyst.Record().RMEList[1].FilterCount = 1;  // HEX through the HEX filters is not counted in
    // This value lies behind the count and must be neither used nor kept.
    analyst.Record().RMEList[1].Filters[1].Value = 7.0;
    SetIniRME(9.0, 9.0, 9.0, 0.25);
    ASSERT_EQ(InitAll(), 0);
    // One read is enough although two matrices need the element: the pair's matrix fetches and
    // stores it, and the single HEX matrix then finds it in the data.
    EXPECT_EQ(rme.reads, 1);
    ExpectMatrix(passes.decon.DeconMatrixStore(2)[0].Matrix, ScaledInverse2({1.0, 0.2, 0.1, 0.25}));
    EXPECT_EQ(passes.decon.RMEStatus().UpdatedCount, 1);
    // Stored into the data's list in place of what lay behind the count.
    const auto& hex = analyst.Record().RMEList[1];
    EXPECT_EQ(hex.FilterCount, 2);
    ASSERT_EQ(hex.Filters.size(), 2u);
    EXPECT_EQ(hex.Filters[1], (opticaldata::RMEFilterRec{"530/30", "560/20", 0.25}));
    EXPECT_EQ(RMESLines(), (std::vector<std::string>{"RMES: 1 ODMR RME updated from external database."}));
}

TEST_F(DeconDbTest, ExternalOnlyReadsEveryElementFromRMEIni) {
    // All 3.0, so any element still taken from the data would spoil the expected matrix.
    SetDataRME(3.0, 3.0, 3.0, 3.0);
    SetIniRME(1.0, 0.2, 0.1, 0.5);
    analyst.SetExternalRMEState(-1);
    ASSERT_EQ(InitAll(), 0);
    // Four for the pair, one for each single dye; the fourth well shares the pair's matrix.
    EXPECT_EQ(rme.reads, 6);
    ExpectMatrix(passes.decon.DeconMatrixStore(2)[0].Matrix, ScaledInverse2({1.0, 0.2, 0.1, 0.5}));
    // What was read also replaces the data's own values, so the record afterwards holds the
    // elements the matrices were built from.
    EXPECT_EQ(analyst.Record().RMEList[0].Filters[0].Value, 1.0);
    EXPECT_EQ(analyst.Record().RMEList[1].Filters[0].Value, 0.2);
    EXPECT_EQ(RMESLines(), (std::vector<std::string>{"RMES: RME read exclusively from external database.",
                                                     "RMES: 6 ODMR RME updated from external database."}));
}

TEST_F(DeconDbTest, MissingElementStopsTheDatabase) {
    SetDataRME(1.0, 0.2, 0.1, 0.5);
    // RME.ini is empty in this test, so an element that the data does not count in cannot be found
    // anywhere.
    analyst.Record().RMEList[0].FilterCount = 1;  // FAM through the HEX filters is missing
    ASSERT_EQ(InitAll(), 1002);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text,
              "ComputeDeconMatrix: \r\nResponse matrix element not found in RME database for \r\n"
              "FAM: 530/30_!_560/20.\r\nPerform pure dye calibration for this fluorophor.");
    EXPECT_EQ(capture.boxes()[0].style, platform::mb::Critical);
    EXPECT_EQ(passes.decon.RMEStatus().AllPresent, 0);
    EXPECT_EQ(RMESLines(), (std::vector<std::string>{"RMES: 0 ODMR RME updated from external database.",
                                                     "RMES: One or more missing RME."}));
    // Besides the status and the message box, the failure is kept in the shared fault record.
    EXPECT_TRUE(common::DAFault().fault);
    EXPECT_EQ(common::DAFault().errorNumber, 1002);
}

TEST_F(DeconDbTest, UnreadableElementAndSingularMatrix) {
    SetDataRME(1.0, 0.2, 0.1, 0.5);
    analyst.SetExternalRMEState(-1);
    SetIniRME(1.0, 0.2, 0.1, 0.5);
    // Elements are fetched row by row: FAM through the FAM filters succeeds, then this one fails
    // and ends the work. That is why the log reports exactly one updated element.
    rme.Set("HEX", kFamKey, "0.2x");
    ASSERT_EQ(InitAll(), 1146);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text,
              "ComputeDeconMatrix: \r\nData conversion fault attempting to read the RME database for \r\n"
              "HEX: 485/20_!_530/30.\r\nRME.ini may be corrupted.\r\n"
              "Repeat the calibration for the dyes used on the plate or restore \r\nRME.ini from a recent "
              "backup.");
    // The log keeps its missing-element line and says which value was there but unreadable.
    EXPECT_EQ(passes.decon.RMEStatus().AllPresent, 0);
    EXPECT_EQ(RMESLines(),
              (std::vector<std::string>{"RMES: RME read exclusively from external database.",
                                        "RMES: 1 ODMR RME updated from external database.",
                                        "RMES: One or more missing RME.",
                                        "RMES: Unreadable RME value in RME.ini for HEX: 485/20_!_530/30."}));

    // The determinant is 1.0 * 1.0 - 2.0 * 0.5 = 0. Writing all four elements also replaces the
    // unreadable text, so the inversion is reached this time.
    SetIniRME(1.0, 2.0, 0.5, 1.0);  // rows proportional: no inverse
    capture.ui.ui.boxes.clear();
    ASSERT_EQ(InitAll(), 1153);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text,
              "ComputeDeconMatrix: \r\nMatrix inversion fault 1153 for fluorophor list\r\nFAM, HEX.\r\n"
              "Recalibration may clear this fault.  If not, the above fluorophors \r\ncannot be "
              "successfully used with the associated filters.");
    // A matrix that could not be inverted must not stay in the store, where a well could refer to
    // it.
    EXPECT_TRUE(passes.decon.DeconMatrixStore(2).empty());
}

TEST_F(DeconDbTest, WellWithAFluorOutsideTheDyeLayersIsRefused) {
    // Dye code 4 is carried by a well, but its selected-fluor row has no fluorophore.
    SetPlate({Well(0, {1}), Well(1, {1, 4})}, opticaldata::kUseRegularPCR);
    SetDataRME(1.0, 0.2, 0.1, 0.5);
    analyst.Record().PSDoc.SelFluors = {{11, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    analyst.Record().PSDoc.Header.SelFluorCount = 3;
    // A well that refers to an unknown layer stops the initialisation, even though well 0 could
    // have been handled on its own.
    EXPECT_EQ(InitAll(), 1264);
    EXPECT_EQ(common::DAFault().errorNumber, 1264);
}

TEST_F(DeconDbTest, KeepRefreshesOnlyTheActiveWells) {
    SetDataRME(1.0, 0.2, 0.1, 0.5);
    ASSERT_EQ(InitAll(), 0);
    const std::vector<double> pair = passes.decon.DeconMatrixStore(2)[0].Matrix;
    capture.sink.lines.clear();
    // With the elements gone, any attempt to build a matrix again would end in 1002, so success
    // proves that the old ones were kept.
    analyst.Record().RMEList.clear();  // nothing is fetched again
    analyst.Record().RMEListCount = 0;
    analyst.State().ActiveWells.ActiveWellListAnalysis = {0, 3};
    ASSERT_EQ(passes.decon.InitDeconvolutionDatabase(analyst.Record(), true, true), 0);
    EXPECT_TRUE(RMESLines().empty());
    EXPECT_EQ(passes.decon.DeconMatrixStore(2)[0].Matrix, pair);
    EXPECT_EQ(passes.decon.DeconMatrixStore(1).size(), 2u);
    const auto& dmirs = passes.decon.DeconMatrixIndexRecList();
    EXPECT_EQ(dmirs[1].ActiveFlag, 0);
    EXPECT_EQ(dmirs[2].ActiveFlag, 0);
    // SDL places count active wells only: well 3 is second in {0, 3}, hence 1. Its composite place
    // below stays 2, because composites still cover every well that has the dye.
    EXPECT_EQ(dmirs[3].SDLIndexList, (std::vector<std::int16_t>{1, 1}));
    EXPECT_EQ(passes.decon.DyeLayerRecList()[0].ActiveWellList, (std::vector<std::int16_t>{0, 3}));
    EXPECT_EQ(dmirs[3].CompositeIndexList, (std::vector<std::int16_t>{2, 2}));
}

TEST_F(DeconDbTest, CalibrationAndEndPointDataBuildNoMatrices) {
    for (std::int16_t use : {opticaldata::kUsePureDyeCalibration, opticaldata::kUseEndPoint}) {
        SetPlate({Well(0, {1}), Well(1, {2})}, use);
        capture.sink.lines.clear();
        // No response elements are supplied here, so this could not succeed if a matrix were
        // attempted.
        ASSERT_EQ(InitAll(), 0);
        EXPECT_EQ(passes.decon.DyeLayerCount(), 2);
        EXPECT_TRUE(passes.decon.DeconMatrixIndexRecList().empty());
        EXPECT_TRUE(RMESLines().empty());
    }
}

TEST_F(DeconDbTest, MissingFilterIsAdvisedWithTheDataFile) {
    // No filter of the wheel has the name 999/1, so the dye layer cannot get a filter pair.
    AddFluor(14, "Lost", "999/1", "530/30");
    analyst.Record().PSDoc.SelFluors[1].FluorId = 14;
    // The same fault with messages off and then on: the status must be the same, and the box is
    // checked on the second call.
    EXPECT_EQ(passes.decon.InitDeconvolutionDatabase(analyst.Record(), false, false), 1213);
    capture.ui.ui.boxes.clear();
    EXPECT_EQ(passes.decon.InitDeconvolutionDatabase(analyst.Record(), false, true), 1213);
    ASSERT_FALSE(capture.boxes().empty());
    EXPECT_EQ(
        capture.boxes().back().text,
        "LoadDyeLayerRecList: /data/run.odm\r\ncontains corrupted database keys and cannot be analyzed.\r\n"
        "This file may have been created with a beta version of the software.");
    // Here the user is advised but the shared fault record stays unset, unlike the failures of
    // missing elements.
    EXPECT_FALSE(common::DAFault().fault);
}

TEST(AdviseUserDL, Messages) {
    struct Case {
        std::int32_t status;
        const char* caller;
        const char* text;
        const char* expected;  // nullptr: no box
    };
    // The rows cover a text with a caller, one where an empty caller also drops the colon, one
    // that inserts the plate use, and two statuses that the function passes over without a box.
    const Case cases[] = {
        {1047, "ComputeResponseMatrixElements", "",
         "ComputeResponseMatrixElements: \r\nWrite fault attempting to update the RME database."},
        {1057, "", "", "\r\nInvalid fluorophor id or WI index.  Return code = 1057."},
        {1260, "plate.pts", "Regular PCR Run",
         "plate.pts: \r\nThe plate setup for this run is encoded as Regular PCR Run\r\nwhich is inconsistent "
         "with the requested operation."},
        {1264, "BuildDeconMatrixIndexRec", "", nullptr},
        {1265, "BuildDeconMatrixIndexRec", "", nullptr},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so the number of boxes belongs to this call alone.
        platform::ScopedRecordingUi ui;
        modDeconvolutionLayer::AdviseUserDL(c.caller, c.status, platform::mb::Exclamation, c.text);
        if (c.expected == nullptr) {
            EXPECT_TRUE(ui.ui.boxes.empty()) << c.status;
        } else {
            ASSERT_EQ(ui.ui.boxes.size(), 1u) << c.status;
            EXPECT_EQ(ui.ui.boxes[0].text, c.expected);
            EXPECT_EQ(ui.ui.boxes[0].style, platform::mb::Exclamation);
        }
    }
}

TEST(StoreResponseMatrixElementRecB, ReplacesOrAppends) {
    opticaldata::ODDocRec rec;
    // The stale entry lies behind the count of 1. HEX, the first new dye, must overwrite it rather
    // than be appended as a third entry.
    rec.RMEList = {{"FAM", 1, {{"a", "b", 1.0}}}, {"stale", 0, {}}};
    rec.RMEListCount = 1;
    // The three calls take the three paths in turn: replace the value of a known filter pair, add
    // a pair to a known dye, and add a new dye.
    opticaldata::StoreResponseMatrixElementRecB(rec, {"FAM", "a", "b", 0, 2.0});
    opticaldata::StoreResponseMatrixElementRecB(rec, {"FAM", "c", "d", 0, 3.0});
    opticaldata::StoreResponseMatrixElementRecB(rec, {"HEX", "a", "b", 0, 4.0});
    ASSERT_EQ(rec.RMEListCount, 2);
    ASSERT_EQ(rec.RMEList.size(), 2u);
    EXPECT_EQ(rec.RMEList[0], (opticaldata::RMEListRec{"FAM", 2, {{"a", "b", 2.0}, {"c", "d", 3.0}}}));
    EXPECT_EQ(rec.RMEList[1], (opticaldata::RMEListRec{"HEX", 1, {{"a", "b", 4.0}}}));
    EXPECT_TRUE(rec.Dirty);
}

// ---- deconvolved well data ----

TEST_F(DeconDbTest, DeconvolvedWellDataEndToEnd) {
    // Response ((1, 0.2), (0.1, 0.5)): pure (100, 200) reads (140, 110) and pure
    // (10, 20) reads (14, 11); single dyes divide by their own response.
    SetDataRME(1.0, 0.2, 0.1, 0.5);
    ASSERT_EQ(InitAll(), 0);
    AddCycle(1, {140, 30, 7, 14}, {110, 9, 50, 11});
    // Twice the first cycle for each dye a well really has. Well 1's HEX value and well 2's FAM
    // value stay the same, since a dye the well does not carry must not influence its result.
    AddCycle(2, {280, 60, 7, 28}, {220, 9, 100, 22});
    ASSERT_EQ(GroupAll(), 0);
    const auto& sets = analyst.State().DCSList;
    ASSERT_EQ(sets.size(), 2u);
    for (std::size_t d = 0; d < 2; ++d) {
        SCOPED_TRACE(d);
        const double f = static_cast<double>(d + 1);
        const auto& sdl = sets[d].SDLMasterRecList;
        ASSERT_EQ(sdl.size(), 2u);
        EXPECT_EQ(sdl[0].DyeLayer, 1);
        EXPECT_EQ(sdl[1].FluorKind, 3);
        EXPECT_EQ(sdl[0].FluorAux, 7);
        ASSERT_EQ(sdl[0].WellCount, 3);
        ASSERT_EQ(sdl[1].WellCount, 3);
        struct Expect {
            std::size_t layer, well;
            std::int16_t wellInfo;
            double rfu;
            float x;
        };
        // Results are the pure amounts times 5000: 100 gives 500000, and well 2 gives 50 / 0.5 *
        // 5000 = 500000. A well with two dyes has the mean of 60 and 61 degrees as its x value, a
        // single dye the temperature of its own reading.
        const Expect expected[] = {
            {0, 0, 0, 500000 * f, 60.5f},  {0, 1, 1, 150000 * f, 60.0f}, {0, 2, 3, 50000 * f, 60.5f},
            {1, 0, 0, 1000000 * f, 60.5f}, {1, 1, 2, 500000 * f, 61.0f}, {1, 2, 3, 100000 * f, 60.5f},
        };
        for (const Expect& e : expected) {
            const SDLWellDataRec& w = sdl[e.layer].SDLWellDataRecList[e.well];
            ASSERT_EQ(w.Population, 1);
            ASSERT_EQ(w.RFUList.size(), 1u);
            EXPECT_NEAR(w.RFUList[0], e.rfu, e.rfu * 1e-6) << e.layer << " " << e.well;
            EXPECT_FLOAT_EQ(w.XList.at(0), e.x);
            EXPECT_EQ(w.WellInfoIndex, e.wellInfo);
            EXPECT_EQ(w.Capacity, 1);
        }
    }
}

// The straight loop of a well whose lists are all in range and the step-by-step
// path give the same bits: several readings per well, values that round.
TEST_F(DeconDbTest, StraightAndStepByStepDeconvolutionAgreeBitForBit) {
    SetDataRME(0.97, 0.213, 0.117, 0.531);
    ASSERT_EQ(InitAll(), 0);
    DCSRec base = FirstCycle();
    ASSERT_EQ(passes.filter.UpdateRawDataFilter(analyst.Record(), base), 0);
    ASSERT_EQ(passes.decon.AllocSDLMasterRecList(base), 0);
    // Each dye is carried by three active wells, and both paths expect the well records to exist
    // before they write.
    for (auto& master : base.SDLMasterRecList) SizeWellList(master, 3);
    double v = 1.0 / 3.0;
    for (auto& master : base.CompositeMasterRecList) {
        for (auto& well : master.CompositeWellDataRecList) {
            well.ResultRFUList.clear();
            well.XList.clear();
            for (int r = 0; r < 3; ++r) {
                // Produces values without a short binary form, so a different order of the
                // additions or an early rounding would change the last bits.
                v = v * 7.13 + 0.1;
                well.ResultRFUList.push_back({v, 0, 1});
                well.XList.push_back(60.0f + static_cast<float>(v / 1000.0));
            }
            well.Population = 3;
        }
    }
    int straight = 0;
    for (const DeconMatrixIndexRec& dmir : passes.decon.DeconMatrixIndexRecList()) {
        if (dmir.ActiveFlag == 0) continue;
        SCOPED_TRACE(dmir.WellInfoIndex);
        // Each path gets its own copy, so neither can see or overwrite what the other has written.
        DCSRec a = base;
        DCSRec b = base;
        // Returns true when it has handled the well; false would mean that the other path has to
        // take over.
        ASSERT_TRUE(passes.decon.DeconvolveWellInRange(a, dmir));
        ASSERT_EQ(passes.decon.UpdateSDLWellDataRecsForPCRStepByStep(b, dmir), 0);
        for (std::size_t p = 0; p < a.SDLMasterRecList.size(); ++p) {
            const auto& wa = a.SDLMasterRecList[p].SDLWellDataRecList;
            const auto& wb = b.SDLMasterRecList[p].SDLWellDataRecList;
            ASSERT_EQ(wa.size(), wb.size());
            for (std::size_t w = 0; w < wa.size(); ++w) {
                EXPECT_EQ(wa[w].RFUList, wb[w].RFUList) << p << " " << w;
                EXPECT_EQ(wa[w].XList, wb[w].XList) << p << " " << w;
                EXPECT_EQ(wa[w].Population, wb[w].Population);
                EXPECT_EQ(wa[w].Capacity, wb[w].Capacity);
                EXPECT_EQ(wa[w].WellInfoIndex, wb[w].WellInfoIndex);
            }
        }
        ++straight;
    }
    // Makes sure that all four wells took the straight path and that the loop did not pass by
    // skipping them.
    EXPECT_EQ(straight, 4);

    // A dye with fewer readings than the first leaves the well to the step-by-step path untouched.
    DCSRec shortDye = base;
    // Well 0 has its FAM list at 3 readings and its HEX list at 2. The lengths must be checked
    // before anything is written, or the step-by-step path would start from a half-filled well.
    shortDye.CompositeMasterRecList[1].CompositeWellDataRecList[0].Population = 2;
    const DCSRec before = shortDye;
    EXPECT_FALSE(passes.decon.DeconvolveWellInRange(shortDye, passes.decon.DeconMatrixIndexRecList().at(0)));
    EXPECT_EQ(shortDye.SDLMasterRecList[0].SDLWellDataRecList[0].RFUList,
              before.SDLMasterRecList[0].SDLWellDataRecList[0].RFUList);
    EXPECT_EQ(shortDye.SDLMasterRecList[0].SDLWellDataRecList[0].Population, 0);
}

TEST_F(DeconDbTest, InactiveAndMissingDyeLayers) {
    SetDataRME(1.0, 0.2, 0.1, 0.5);
    ASSERT_EQ(InitAll(), 0);
    AddCycle(1, {140, 30, 7, 14}, {110, 9, 50, 11});
    AddCycle(2, {140, 30, 7, 14}, {110, 9, 50, 11});
    // HEX wells all inactive: its layer keeps one empty record.
    analyst.State().ActiveWells.ActiveWellListAnalysis = {1};
    ASSERT_EQ(passes.decon.InitDeconvolutionDatabase(analyst.Record(), true, false), 0);
    ASSERT_EQ(GroupAll(), 0);
    const auto& sdl = analyst.State().DCSList.at(0).SDLMasterRecList;
    ASSERT_EQ(sdl.size(), 2u);
    EXPECT_EQ(sdl[1].WellCount, 0);
    // A count of 0 goes with a list of one empty record, so the number of wells has to be read
    // from WellCount and not from the list's size.
    ASSERT_EQ(sdl[1].SDLWellDataRecList.size(), 1u);
    EXPECT_EQ(sdl[1].SDLWellDataRecList[0].Population, 0);
    ASSERT_EQ(sdl[0].WellCount, 1);
    EXPECT_NEAR(sdl[0].SDLWellDataRecList[0].RFUList.at(0), 150000.0, 0.1);

    // A dye layer that no well carries stops the set with the active-well status.
    DCSRec dcs = analyst.State().DCSList.at(0);
    // HEX disappears from the plate while the database still has its layer; this is different from
    // HEX wells that are merely inactive, which is accepted above.
    analyst.Record().PSDoc.WellInfos = {Well(0, {1}), Well(1, {1}), Well(2, {1}), Well(3, {1})};
    EXPECT_EQ(passes.decon.DeconvolveCompositeMasterRecList(dcs, opticaldata::kUseRegularPCR), 1043);
    // A set without readings is refused with 1004, ahead of the 1043 that the changed plate would
    // cause.
    dcs.Pop = 0;
    EXPECT_EQ(passes.decon.DeconvolveCompositeMasterRecList(dcs, opticaldata::kUseRegularPCR), 1004);
}

TEST_F(DeconDbTest, EndPointDataGetEmptyRecords) {
    SetPlate({Well(0, {1, 2}), Well(1, {1}), Well(2, {2}), Well(3, {1, 2})}, opticaldata::kUseEndPoint);
    ASSERT_EQ(InitAll(), 0);
    DCSRec dcs = FirstCycle();
    ASSERT_EQ(passes.services.UpdateRawDataFilter(analyst.Record(), dcs), 0);
    ASSERT_EQ(passes.services.DeconvolveCompositeMasterRecList(dcs, opticaldata::kUseEndPoint), 0);
    ASSERT_EQ(dcs.SDLMasterRecList.size(), 2u);
    // The wells are still counted and get their records, so later code can index them, but no
    // values are computed.
    EXPECT_EQ(dcs.SDLMasterRecList[0].WellCount, 3);
    ASSERT_EQ(dcs.SDLMasterRecList[0].SDLWellDataRecList.size(), 3u);
    for (const auto& w : dcs.SDLMasterRecList[0].SDLWellDataRecList) EXPECT_TRUE(w.RFUList.empty());
}

TEST_F(DeconDbTest, ShortCompositeListIsAWellDataLoadFault) {
    SetDataRME(1.0, 0.2, 0.1, 0.5);
    ASSERT_EQ(InitAll(), 0);
    DCSRec dcs = FirstCycle();
    ASSERT_EQ(passes.filter.UpdateRawDataFilter(analyst.Record(), dcs), 0);
    // The record itself stays in place and only its population says that nothing is there, so the
    // pass has to compare populations and not list sizes.
    dcs.CompositeMasterRecList[1].CompositeWellDataRecList[0].Population = 0;  // HEX of well 0 lost
    capture.sink.lines.clear();
    // Two numbers describe the same failure: the caller gets 9, while the fault record holds the
    // more exact 1266.
    EXPECT_EQ(passes.decon.DeconvolveCompositeMasterRecList(dcs, opticaldata::kUseRegularPCR), 9);
    EXPECT_EQ(common::DAFault().errorNumber, 1266);
}

// ---- pure-dye calibration ----

class CalibrationTest : public DeconDbTest {
protected:
    CalibrationTest() {
        // The fault record stays set until cleared: start each case with none.
        common::DAFault() = {};
        // FAM in wells 0 and 1, HEX in wells 2 and 3.
        SetPlate({Well(0, {1}), Well(1, {1}), Well(2, {2}), Well(3, {2})},
                 opticaldata::kUsePureDyeCalibration);
    }
    // Two cycles read at exposure code 2; FAM wells read 100 and 110 through the FAM
    // filters and 10 and 12 through the HEX filters; HEX wells 20 and 22 through
    // the FAM filters and 200 and 220 through the HEX filters, the second cycle each +2.
    std::int32_t Run() {
        std::int32_t s = InitAll();
        if (s != 0) return s;
        // The first list is read through the FAM filters and the second through the HEX filters,
        // each for wells 0 to 3, so every well contributes to both elements of its dye.
        AddCycle(1, {100, 110, 20, 22}, {10, 12, 200, 220});
        AddCycle(2, {102, 112, 22, 24}, {12, 14, 202, 222});
        return GroupAll();
    }
    // Works on the closed sets that Run left in the analyst's state, so Run has to come first.
    std::int32_t Compute(bool show = true) {
        const auto& sets = analyst.State().DCSList;
        return passes.decon.ComputeResponseMatrixElements(sets, static_cast<std::int32_t>(sets.size()), show);
    }
};

TEST_F(CalibrationTest, CalibrationDataAreTheCompositeValues) {
    ASSERT_EQ(Run(), 0);
    const auto& sdl = analyst.State().DCSList.at(1).SDLMasterRecList;
    ASSERT_EQ(sdl.size(), 2u);
    ASSERT_EQ(sdl[1].WellCount, 2);
    const SDLWellDataRec& w = sdl[1].SDLWellDataRecList[1];
    // 222 is the second cycle's HEX reading of well 3, neither scaled by 5000 nor multiplied by a
    // matrix: calibration needs the response itself.
    EXPECT_EQ(w.RFUList, (std::vector<float>{222.0f}));
    EXPECT_EQ(w.WellInfoIndex, 3);
    EXPECT_TRUE(w.XList.empty());
    EXPECT_EQ(sdl[0].SDLWellDataRecList[0].RFUList, (std::vector<float>{102.0f}));
}

TEST_F(CalibrationTest, WritesEveryElementAndTheDeconvolutionReadsThemBack) {
    ASSERT_EQ(Run(), 0);
    ASSERT_EQ(Compute(), 0);
    EXPECT_TRUE(capture.boxes().empty());
    // Code 2 is 128 ms, code 7 4096 ms: every mean times 32.
    EXPECT_DOUBLE_EQ(passes.decon.ReferenceExposure(), 4096.0);
    EXPECT_DOUBLE_EQ(passes.decon.DataExposure(), 128.0);
    // The mean runs over both wells and both cycles: 424 / 4 = 106, and 106 * 32 = 3392. The
    // factor is 4096 / 128.
    const double famFam = 32 * (100 + 110 + 102 + 112) / 4.0;
    const double hexFam = 32 * (20 + 22 + 22 + 24) / 4.0;
    const double famHex = 32 * (10 + 12 + 12 + 14) / 4.0;
    const double hexHex = 32 * (200 + 220 + 202 + 222) / 4.0;
    EXPECT_DOUBLE_EQ(rme.Value("FAM", kFamKey), famFam);
    EXPECT_DOUBLE_EQ(rme.Value("HEX", kFamKey), hexFam);
    EXPECT_DOUBLE_EQ(rme.Value("FAM", kHexKey), famHex);
    EXPECT_DOUBLE_EQ(rme.Value("HEX", kHexKey), hexHex);

    // A run with both dyes in one well deconvolves through what was written.
    SetPlate({Well(0, {1, 2})}, opticaldata::kUseRegularPCR);
    // Forces the elements to come from RME.ini, so the matrix below can be right only if the
    // calibration wrote them under the keys that the reader uses.
    analyst.SetExternalRMEState(-1);
    ASSERT_EQ(passes.decon.InitDeconvolutionDatabase(analyst.Record(), false, true), 0);
    ExpectMatrix(passes.decon.DeconMatrixStore(2).at(0).Matrix,
                 ScaledInverse2({famFam, hexFam, famHex, hexHex}));
}

TEST_F(CalibrationTest, ExposureScaling) {
    ASSERT_EQ(Run(), 0);
    // Code 7 is the reference exposure itself, so the factor is 1 and the plain mean of 106
    // remains; -1 leaves the values unscaled as well. The readings keep their own code 2, so the
    // factor follows this setting and not the reading headers.
    for (std::int16_t code : {std::int16_t{7}, std::int16_t{-1}}) {
        analyst.Record().SaturationControl.MaxExposureCode = code;
        ASSERT_EQ(Compute(), 0);
        EXPECT_DOUBLE_EQ(rme.Value("FAM", kFamKey), (100 + 110 + 102 + 112) / 4.0) << code;
    }
}

TEST_F(CalibrationTest, DyeWithoutActiveWellsIsSkipped) {
    ASSERT_EQ(Run(), 0);
    // HEX is carried by wells 2 and 3 only. A dye left without active wells is passed over without
    // an error, and its earlier entries in RME.ini would not be touched.
    analyst.State().ActiveWells.ActiveWellListAnalysis = {0, 1};
    ASSERT_EQ(Compute(), 0);
    EXPECT_GT(rme.Value("FAM", kHexKey), 0.0);
    EXPECT_EQ(rme.Value("HEX", kFamKey), -1.0);
    EXPECT_EQ(rme.Value("HEX", kHexKey), -1.0);
}

TEST_F(CalibrationTest, RefusedPlates) {
    ASSERT_EQ(Run(), 0);
    analyst.Record().PSDoc.Header.PlateSetupUse = opticaldata::kUseRegularPCR;
    EXPECT_EQ(Compute(), 1260);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text,
              "plate.pts: \r\nThe plate setup for this run is encoded as Regular PCR Run\r\nwhich is "
              "inconsistent with the requested operation.");
    // The plate is checked before the first write, so a refused calibration does not even create
    // the file.
    EXPECT_FALSE(platform::files::Exists(dir.file("RME.ini")));

    analyst.Record().PSDoc.Header.PlateSetupUse = opticaldata::kUsePureDyeCalibration;
    // Two dyes in one well give 1261, and a well without any dye gives 1273 below: in neither case
    // could the signal be assigned to a single dye.
    analyst.Record().PSDoc.WellInfos[0] = Well(0, {1, 2});
    EXPECT_EQ(Compute(false), 1261);
    analyst.Record().PSDoc.WellInfos[0] = Well(0, {});
    EXPECT_EQ(Compute(true), 1273);
    EXPECT_EQ(common::DAFault().errorNumber, 1273);
    EXPECT_FALSE(platform::files::Exists(dir.file("RME.ini")));
}

TEST_F(CalibrationTest, WriteFaultKeepsWhatWasWritten) {
    ASSERT_EQ(Run(), 0);
    int writes = 0;
    // Returning true lets a write go on. Calls with soFar above 0 continue a write already begun
    // and are not counted, so the first element is stored and the second fails at its start.
    platform::files::SetWriteFaultHookForTesting(
        [&](std::size_t soFar) { return soFar > 0 || ++writes < 2; });
    const std::int32_t status = Compute();
    // Removed before the checks, because the hook refers to the local counter and would affect
    // every later file write.
    platform::files::SetWriteFaultHookForTesting(nullptr);
    EXPECT_EQ(status, 1047);
    ASSERT_FALSE(capture.boxes().empty());
    EXPECT_EQ(capture.boxes().back().text,
              "ComputeResponseMatrixElements: \r\nWrite fault attempting to update the RME database.");
    // Elements are written one at a time and not undone, so after a fault RME.ini can hold new
    // values beside old or missing ones.
    EXPECT_DOUBLE_EQ(rme.Value("FAM", kFamKey), 32 * (100 + 110 + 102 + 112) / 4.0);
    EXPECT_EQ(rme.Value("HEX", kFamKey), -1.0);
}

TEST_F(DeconDbTest, ServicesWithoutAnAcquisition) {
    opticaldata::OpticalDataListHeaderB header{};
    // With no acquisition attached there is no header to load, which gives 1000; the last well
    // value reads as zero and no collecting is reported.
    EXPECT_EQ(passes.services.LoadOpticalDataListHeader(header, 0, 4), 1000);
    EXPECT_EQ(passes.services.LastWellValue(3).Inners, 0.0f);
    EXPECT_FALSE(passes.services.IsWellFactorCollecting());
    bool collecting = true;
    // The query refers to the local variable, so it follows later changes, but it may not be
    // called after this test has ended.
    passes.services.SetWellFactorCollectingQuery([&] { return collecting; });
    EXPECT_TRUE(passes.services.IsWellFactorCollecting());
    // The filter asks the same question: no division by well factors while collecting.
    analyst.Record().WellFactorFPList.assign(1, {});
    analyst.Record().WellFactorFPList[0].Factors = {2.0f, 2.0f, 2.0f, 2.0f};
    // The filter is initialised first and is ready for use although the database part fails.
    ASSERT_EQ(InitAll(), 1002);  // no response matrix elements: only the filter matters here
    DCSRec dcs = FirstCycle();
    ASSERT_EQ(passes.services.UpdateRawDataFilter(analyst.Record(), dcs), 0);
    // Dividing by the factor of 2.0 would give 70; the unchanged 140 shows that the filter asked
    // the query and left the factors out.
    EXPECT_EQ(dcs.CompositeMasterRecList[0].CompositeWellDataRecList[0].ResultRFUList[0].Value, 140.0);
}

}  // namespace
}  // namespace analysis
