// The default files a new program folder is given read back with the program's own
// readers: the two protocols, the empty plate template and the linearity data file.
#include "defaults_folder.h"
#include "kessrin/api.h"
#include "opticaldata/odf_file.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/pcol_session.h"
#include "protocol/pcol_timing.h"
#include "protocol/pcol_workshop.h"
#include "protocol/run_load.h"
#include "protocol/to_buffer_mngr.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace library {
namespace {

// A shipped protocol with the row that collects (0-based).
struct CollectingRow {
    const char* name;
    std::int16_t rows;
    std::int16_t index;
};

class DefaultFiles : public testing::DefaultsFolderTest {
protected:
    std::string user(const std::string& name) const { return platform::paths::UserFolder() + "/" + name; }
    // The collecting row of `c` as the Library opens the protocol.
    void OpenCollectingRow(const CollectingRow& c, protocol::ThermalTableRec& row) {
        protocol::ProtocolSession session;
        ASSERT_EQ(protocol::modTOPcolUtils::LoadLibraryVP(session, user(c.name), c.name, false, ""), 0)
            << c.name;
        ASSERT_EQ(session.vp.Header.ThermalRowCount, c.rows) << c.name;
        ASSERT_GT(session.vp.ThermalRows.size(), static_cast<std::size_t>(c.index)) << c.name;
        row = session.vp.ThermalRows[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(row.Flags & 1, 1) << c.name;
    }
};

TEST_F(DefaultFiles, ANewProgramFolderHasThemAll) {
    for (const char* name :
         {"2Step.tmo", "EndPointAnalysis.tmo", "Template.psm", "Sample Linearity File.odm"})
        EXPECT_TRUE(platform::files::Exists(user(name))) << name;
}

TEST_F(DefaultFiles, TheProtocolsOpenAndCollectData) {
    for (const CollectingRow& c :
         {CollectingRow{"2Step.tmo", 3, 2}, CollectingRow{"EndPointAnalysis.tmo", 2, 1}}) {
        protocol::ThermalTableRec row;
        OpenCollectingRow(c, row);
        EXPECT_FLOAT_EQ(row.Setpoint, 60.0f) << c.name;
    }
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// The data run type a run start sets, recorded.
class RecordedDataRunKind final : public protocol::DataRunKind {
public:
    void SetDataRunType(std::int16_t type) override { types.push_back(type); }
    std::vector<std::int16_t> types;
};

// The protocols a run takes by file name pass the check every run protocol passes,
// and the end-point protocol lasts the minute its run is estimated at.
TEST_F(DefaultFiles, TheProtocolsRunByNamePassTheOpticalRunCheck) {
    struct Case {
        const char* name;
        std::int32_t seconds;  // the Library's estimate; 0: not compared
    };
    for (const Case& c : {Case{protocol::kEndPointProtocolFile, protocol::kFileRunDuration},
                          Case{protocol::kPersistentWFProtocolFile, 0}}) {
        protocol::ProtocolSession session;
        RecordedDataRunKind kind;
        session.windows.dataRunKind = kind;
        ASSERT_EQ(protocol::modTOPcolUtils::LoadLibraryVP(session, user(c.name), c.name, false, ""), 0)
            << c.name;
        std::string message;
        EXPECT_EQ(protocol::modTOPcolUtils::VerifyOpticalRun(session, session.vp, message), 0) << c.name;
        EXPECT_EQ(message, "") << c.name;
        EXPECT_EQ(kind.types, std::vector<std::int16_t>{protocol::datarun::PCR}) << c.name;
        if (c.seconds != 0) {
            EXPECT_EQ(protocol::modTOPcolUtils::ComputeTotalTime(session.library.vaSpreadView.grid),
                      c.seconds)
                << c.name;
        }
        protocol::modTOBufferMngr::CloseBuffer(session.vp.BufferHandle);
    }
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// The readings of a repeat join the well factors only once the next repeat begins:
// a collecting stage needs more than one repeat to leave any when it ends.
TEST_F(DefaultFiles, TheWellFactorProtocolsReadInSeveralRepeats) {
    for (const CollectingRow& c :
         {CollectingRow{"dynamicwf.tmo", 1, 0}, CollectingRow{"externalwf.tmo", 2, 0},
          CollectingRow{"persistentwf.tmo", 3, 1}}) {
        protocol::ThermalTableRec row;
        OpenCollectingRow(c, row);
        EXPECT_GT(row.Repeats, 1) << c.name;
        EXPECT_FLOAT_EQ(row.Setpoint, 95.0f) << c.name;
    }
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// The plate exchange after the external well factors waits in a hold, not in a
// dwell of hours that only the instrument's clamp turns into one.
TEST_F(DefaultFiles, TheExternalWellFactorProtocolHoldsForThePlateExchange) {
    protocol::ProtocolSession session;
    ASSERT_EQ(
        protocol::modTOPcolUtils::LoadLibraryVP(session, user("externalwf.tmo"), "externalwf.tmo", false, ""),
        0);
    ASSERT_EQ(session.vp.Header.ThermalRowCount, 2);
    EXPECT_EQ(session.vp.ThermalRows[1].Dwell, protocol::kHoldDwell);
    EXPECT_FLOAT_EQ(session.vp.ThermalRows[1].Setpoint, 25.0f);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(DefaultFiles, TheTemplateIsAnEmptyFAMPlate) {
    platesetup::PlateSetupDocuments docs;
    platesetup::modPSUtils::InitializeWellInfoArray(docs.EPSWellInfo);
    platesetup::modPSUtils::InitializeWellInfoArray(docs.VPSWellInfo);
    platesetup::PlateEditor plates(docs);
    ASSERT_EQ(plates.LoadLibraryVPS(user("Template.psm")), 0);
    EXPECT_EQ(docs.VPSDocRec.Header.FluorName, "FAM-490");
    EXPECT_TRUE(plates.IsPSPlateEmpty(platesetup::kLibrarySide));
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// Each shipped plate setup, read with the program's reader, names every well of
// its table once; the template names all 96, in order.
TEST_F(DefaultFiles, TheShippedPlateSetupsNameEachWellOnce) {
    for (const char* name : {"Template.psm", "persistentwf.psm"}) {
        platesetup::PSDocRec doc;
        doc.FilePath = user(name);
        ASSERT_EQ(platesetup::modPSBufferMngr::OpenPlateSetupFile(doc), 0) << name;
        protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
        const std::int32_t n = doc.Header.WellInfoCount;
        ASSERT_GT(n, 0) << name;
        ASSERT_GE(doc.WellInfos.size(), static_cast<std::size_t>(n)) << name;
        std::set<std::int16_t> seen;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int16_t well = doc.WellInfos[static_cast<std::size_t>(i)].WellIndex;
            EXPECT_TRUE(well >= 0 && well < 96) << name << " row " << i;
            EXPECT_TRUE(seen.insert(well).second) << name << ": well " << well << " named twice";
            if (std::string(name) == "Template.psm") {
                EXPECT_EQ(well, i) << name;
            }
        }
        if (std::string(name) == "Template.psm") {
            EXPECT_EQ(n, 96);
        }
    }
}

// A new folder's persistent well factors are those the collection makes of this
// plate: one dye, the first of the plate, in all 96 wells.
TEST_F(DefaultFiles, ThePersistentWellFactorPlateHoldsOneDyeInEveryWell) {
    platesetup::PSDocRec doc;
    doc.FilePath = user("persistentwf.psm");
    ASSERT_EQ(platesetup::modPSBufferMngr::OpenPlateSetupFile(doc), 0);
    protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
    EXPECT_EQ(doc.Header.SelFluorCount, 1);
    ASSERT_EQ(doc.Header.WellInfoCount, 96);
    std::set<std::int16_t> wells;
    for (std::int32_t i = 0; i < doc.Header.WellInfoCount; ++i) {
        const platesetup::WellInfoRec& w = doc.WellInfos[static_cast<std::size_t>(i)];
        wells.insert(w.WellIndex);
        ASSERT_EQ(w.SampleCount, 1) << "well " << w.WellIndex;
        EXPECT_EQ(w.Samples[0].PSCDyeCode, 1) << "well " << w.WellIndex;
    }
    EXPECT_EQ(wells.size(), 96u);
}

// A plate the user builds on the template, a sample in its last well H12, opens
// in the Library without a word.
TEST_F(DefaultFiles, APlateBuiltOnTheTemplateOpensInTheLibrary) {
    platesetup::PSDocRec doc;
    doc.FilePath = user("Template.psm");
    ASSERT_EQ(platesetup::modPSBufferMngr::OpenPlateSetupFile(doc), 0);
    ASSERT_EQ(doc.Header.WellInfoCount, 96);
    platesetup::WellInfoRec& h12 = doc.WellInfos[95];
    h12.SampleCount = 1;
    h12.Samples[0].SampleId = "Sample 1";
    h12.Samples[0].SampleTypeId = platesetup::modPSUtils::kSampleTypeUnknown;
    h12.Samples[0].PSCDyeCode = 1;
    doc.FilePath = user("Built on template.psm");
    ASSERT_EQ(platesetup::modPSBufferMngr::SavePSDocRecAs(doc), 0);
    protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);

    platesetup::PlateEditor plates(docs);
    ASSERT_EQ(plates.LoadLibraryVPS(user("Built on template.psm")), 0);
    EXPECT_FALSE(plates.IsPSPlateEmpty(platesetup::kLibrarySide));
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(DefaultFiles, TheLinearityFileHoldsADilutionSeriesWithItsCurves) {
    opticaldata::ODFHeader header;
    ASSERT_EQ(opticaldata::modODFBufferMngr::ReadODDocRecHeader(user("Sample Linearity File.odm"), header),
              0);
    EXPECT_EQ(header.PlateSetup.SelFluorCount, 1);
    opticaldata::ODDocRec rec;
    rec.FilePath = user("Sample Linearity File.odm");
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(rec), 0);
    EXPECT_EQ(rec.ProtocolFileName, "2Step.tmo");
    ASSERT_EQ(rec.DataCount, 40);
    // The more copies a standard holds, the earlier its curve rises: A1 (10^7)
    // above A4 (10^4) above A7 (10^1) and the blank F1 at cycle 25.
    const auto& wells = rec.OpticalDataList[24].Wells;
    ASSERT_EQ(wells.size(), 96u);
    EXPECT_GT(wells[0].Inners, wells[3].Inners);
    EXPECT_GT(wells[3].Inners, wells[6].Inners);
    EXPECT_GT(wells[6].Inners, wells[60].Inners);
    // Every curve ends higher than it starts, the blank's only by its drift.
    EXPECT_GT(rec.OpticalDataList[39].Wells[6].Inners - rec.OpticalDataList[0].Wells[6].Inners, 10000.0f);
    EXPECT_LT(rec.OpticalDataList[39].Wells[60].Inners - rec.OpticalDataList[0].Wells[60].Inners, 500.0f);
}

}  // namespace
}  // namespace library
