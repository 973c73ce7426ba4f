// Two small master records and their data files built by hand.
#pragma once

#include "od_fixture.h"
#include "odf_golden.h"
#include "opticaldata/od_doc.h"

#include <tuple>

namespace opticaldata::testing {

// A run without readings, fluors or wells.
inline ODDocRec EmptyRun() {
    // Each value set here has a partner in EmptyRunHeader or in the section builders below. Change
    // both sides together, or the byte comparison fails.
    ODDocRec r;
    r.Owner = "lab";
    r.FilterWheelSetup.id = 3;
    r.FilterWheelSetup.name = "Standard";
    for (int k = 0; k < 6; ++k) {
        // The header builder numbers the filter positions 0 to 5 by their index, so the record has
        // to do the same.
        r.FilterWheelSetup.ex[static_cast<std::size_t>(k)].position = static_cast<std::int16_t>(k);
        r.FilterWheelSetup.em[static_cast<std::size_t>(k)].position = static_cast<std::int16_t>(k);
    }
    r.FilterWheelSetup.ex[0].filterName = "Black";
    r.FilterWheelSetup.em[0].filterName = "Black";
    r.Head = 1;
    r.ProtocolFileName = "p.tmo";
    r.PlateSetupFileName = "s.tmp";
    r.PSDocOriginal.Header.PlateSetupUse = 1;
    r.PSDocOriginal.Header.OwnerID = "plate";
    r.PSDocOriginal.Header.FWSId = 3;
    r.PSDocOriginal.Header.OriginalVersion = "02.00";
    r.SaturationControl.MaxExposureCode = 2;
    r.SaturationControl.SatPixelCountThreshold = 10;
    r.RunTimeStamp = 1000;
    r.RunParams.HotStart = -1;
    r.RunParams.HotStartTemp = 95.0f;
    r.RunParams.TempControlMethod = kTempControlBlock;
    r.OriginalFileVersion = "02.00";
    r.TODoc.Header.Version = "01.31";
    r.TODoc.Header.OwnerID = "proto";
    r.WellFactorData.WellFactorMode = 3;
    r.PlatformInfo.programVersion = "1.0.0.0";
    r.PlatformInfo.userName = "ana";
    UserDataAnalysisRec& u = r.UserDataAnalysis;
    u.ExposureInit = 1;
    u.WellFactorMinimumSetpoint = 40.0;
    u.MeltTempOffset = 0.5;
    u.SmoothFilterWidthPref = 6;
    u.SubsetPopRDBaseLinePref = 2;
    u.AutoSaveOPDFile = -1;
    return r;
}

inline golden::HeaderValues EmptyRunHeader() {
    // The values are spelled out again instead of being copied from the record, so that a mistake
    // in the encoder cannot cancel itself out.
    golden::HeaderValues v;
    v.owner = "lab";
    v.fwsId = 3;
    v.fwsName = "Standard";
    v.ex[0] = "Black";
    v.em[0] = "Black";
    v.head = 1;
    v.protocolFile = "p.tmo";
    v.plateFile = "s.tmp";
    v.psUse = 1;
    v.psName = "plate";
    v.psFws = 3;
    v.psFileVersion = "02.00";
    v.maxExposure = 2;
    v.satThreshold = 10;
    v.stamp = 1000;
    v.hotStart = -1;
    v.hotTemp = 95.0f;
    // The number stored for kTempControlBlock, written as a literal so that a change of the
    // constant shows up as a changed file.
    v.tempMethod = 10;
    v.originalVersion = "02.00";
    v.protocolName = "proto";
    return v;
}

inline void GoldenWellFactorRec(golden::Bytes& b) {
    b.text("WFFR", 4);
    // The well factor mode, followed by 46 bytes that stay zero in both files.
    b.i16(3);
    b.zero(46);
}

// The settings are built in two halves because the dye layers and the post-run edit stand between
// them.
inline void GoldenUDARStart(golden::Bytes& b) {
    b.i16(0);
    b.i16(1);
    b.f64(40.0);
    b.f64(0.5);
    b.i16(6);
    b.i16(2);
}

inline void GoldenUDAREnd(golden::Bytes& b) {
    // The auto-save flag of the record, which is the last setting, and then 100 spare bytes.
    b.i16(-1);
    b.zero(100);
}

inline std::vector<std::uint8_t> EmptyRunFile() {
    golden::Bytes b = golden::Header(EmptyRunHeader());
    // The sections without records leave no trace in the file, but the well factor record, the
    // platform block and the settings are written even for an empty run.
    GoldenWellFactorRec(b);
    golden::PlatformBlock(b, "1.0.0.0", "ana");
    GoldenUDARStart(b);
    b.text("PSPRE", 5);
    // The tag of the post-run edit is there even with nothing edited; a count of 0 then takes the
    // place of the wells.
    b.i32(0);
    GoldenUDAREnd(b);
    return b.data();
}

// One fluor, two wells (one without samples), one reading, a response matrix
// entry, well factors, a protocol of one row and the user's settings with a melt
// peak override and one post-run edit.
inline ODDocRec SmallRun() {
    // Builds on the empty run, so a change there reaches both files. The counts are set by hand
    // beside their lists and must match them, since the save refuses a record that holds fewer
    // entries than it counts.
    ODDocRec r = EmptyRun();
    PSDocRec& ps = r.PSDocOriginal;
    ps.Header.SelFluorCount = 1;
    ps.SelFluors = {SelFluorRec{7, 2, 0, 255}};
    WellInfoRec w0 = Well(0, {1});
    w0.Flag1 = 1;
    w0.Samples[0].SampleId = "S1";
    w0.Samples[0].ReplicateNumber = 1;
    w0.Samples[0].Quantity = 100.0;
    w0.Samples[0].QuantityCode = 1;
    w0.Samples[0].SampleTypeId = 2;
    // The second well counts 0 samples but still holds one blank entry, which must not reach the
    // file: its record there has position 0 and no sample follows.
    ps.WellInfos = {w0, Well(5, {})};
    ps.Header.WellInfoCount = 2;
    // The two flags together are stored as 3, the fourth number of the reading in the file.
    OpticalDataListEntry e = Reading(2, 2, 1, collect::kCollect | collect::kRealTimeAnalysis, 60.0f);
    e.Header.CameraBias = 100;
    e.Header.ExposureCode = 3;
    e.Header.CornerAverage = 1.25f;
    // Must equal the number of per-well values listed below, because the file gives the list no
    // other length.
    e.Header.WellCount = 2;
    e.Header.ReadingGroup = 1;
    e.Header.HeadStatus.RunState = 1;
    e.Header.HeadStatus.Temperature = 59.5f;
    e.Header.EmissionPosition = 2;
    e.Header.ExcitationPosition = 1;
    e.Header.ReadingCounter = 9;
    e.Header.ElapsedMinutes = 12.5;
    e.Header.MultipletClosed = -1;
    e.Wells = {{0, 1000.0f, 10.0f, 0}, {5, 2000.0f, 20.0f, 3}};
    r.OpticalDataList = {e};
    r.DataCount = 1;
    r.RMEList = {RMEListRec{"FAM", 1, {RMEFilterRec{"EX1", "EM1", 1.5}}}};
    r.RMEListCount = 1;
    r.WellFactorFPList = {WellFactorFPRec{7, "FAM", "EX1", "EM1", 2, {1.0f, 0.5f}}};
    r.TODoc.Header.StageNameCount = 1;
    r.TODoc.Header.ThermalRowCount = 1;
    r.TODoc.Header.CitationCount = 1;
    r.TODoc.StageNames = {"Cycling"};
    r.TODoc.ThermalRows = {Row(2, 1, collect::kCollect, 60.0f)};
    r.TODoc.Citations = {"ref"};
    UserDyeLayerParams d;
    d.DyeLayer = 1;
    // Filled by position: the lengths 2 and 1 come first, then the lists of two wells and one well
    // that they count.
    d.PCRDA = {2, 1, {0, 5}, {0}, 2, 3, 3, 1, 6, 1, -1, 0, 1.0, 0.95};
    d.TCC = {1, 9, -9999999.0, 10.0, 0, -1, -1};
    d.MPDA.Criteria = {1.0, 0, -1, 0.0, 0.0};
    d.MPDA.OverrideCount = 1;
    d.MPDA.Overrides = {MeltPeakOverrideRecEx{0, "Peak", 1, 0, 80.0, 85.0, 82.5, "A1"}};
    r.UserDataAnalysis.DyeLayerParams = {d};
    WellInfoRec edit = Well(5, {1});
    edit.Samples[0].SampleId = "S2";
    // The count of edited wells stands first and has to match the list.
    r.UserDataAnalysis.PlateSetupPostRunEdit = {1, {edit}};
    return r;
}

inline void GoldenWell(golden::Bytes& b, std::int16_t flags1, std::int16_t index, std::int16_t samples,
                       std::int32_t position) {
    // A well record is always 16 bytes long. The position is the offset of its first sample from
    // the start of the file, or 0 for a well without samples.
    b.text("WIRT", 4);
    b.i16(flags1);
    b.i16(0);
    b.i16(index);
    b.i16(samples);
    b.i32(position);
}

inline void GoldenSample(golden::Bytes& b, const std::string& id, std::int16_t rep, double qty,
                         std::int32_t qcode, std::int32_t type, std::int32_t dye, std::int16_t wellPosition) {
    // A sample record is 48 bytes long: the tag, an id of 20, and 24 bytes of numbers. The tests
    // use this length to step from the first sample to the reading.
    b.text("WSRT", 4);
    b.text(id, 20);
    b.i16(rep);
    b.f64(qty);
    b.i32(qcode);
    b.i32(type);
    b.i32(dye);
    b.i16(wellPosition);
}

inline std::vector<std::uint8_t> SmallRunFile() {
    golden::HeaderValues v = EmptyRunHeader();
    // These counts are all that tells a reader how many rows, wells and readings to expect, so
    // each must match what is appended below.
    v.selFluors = 1;
    v.wells = 2;
    v.dataCount = 1;
    v.rmeCount = 1;
    v.wffpCount = 1;
    v.stageNames = 1;
    v.rows = 1;
    v.citations = 1;
    golden::Bytes b = golden::Header(v);
    b.i32(7);
    b.i16(2);
    b.i16(0);
    b.i32(255);
    // The first sample stands after the header, the fluor row and two well records.
    GoldenWell(b, 1, 0, 1, 5603 + 12 + 32);
    GoldenWell(b, 0, 5, 0, 0);
    GoldenSample(b, "S1", 1, 100.0, 1, 2, 1, 0);
    // The reading.
    b.i16(100);
    b.i16(3);
    b.f32(1.25f);
    b.i16(3);
    b.i16(2);
    b.i32(1);
    b.i32(1);
    b.i32(0);
    b.i32(0);
    b.i16(0);
    b.i16(2);
    b.i16(2);
    b.i16(1);
    b.f32(60.0f);
    b.i16(0);
    b.i16(0);
    b.f32(59.5f);
    b.f32(0.0f);
    b.f32(60.0f);
    b.f32(0.0f);
    // Emission goes before excitation, so the record's 2 and 1 are stored in that order.
    b.i16(2);
    b.i16(1);
    b.i32(9);
    b.f64(12.5);
    b.i16(-1);
    // Fills the reading's header up to 84 bytes; the per-well values follow at once.
    b.zero(6);
    // Naming the tuple type on the first entry fixes the types for both, which gives 12 bytes a
    // well: 2, 4, 4 and 2.
    for (auto [well, in, out, sat] :
         {std::tuple<std::int16_t, float, float, std::int16_t>{0, 1000.0f, 10.0f, 0},
          {5, 2000.0f, 20.0f, 3}}) {
        b.i16(well);
        b.f32(in);
        b.f32(out);
        b.i16(sat);
    }
    b.text("RMEL", 4);
    b.text("FAM", 20);
    b.i16(1);
    b.zero(16);
    b.text("RMEF", 4);
    b.text("EX1", 20);
    b.text("EM1", 20);
    b.f64(1.5);
    b.zero(16);
    // The single well factor record stands between the response matrix and the factors for each
    // filter pair.
    GoldenWellFactorRec(b);
    b.text("WFFP", 4);
    b.i32(7);
    b.text("FAM", 20);
    b.text("EX1", 20);
    b.text("EM1", 20);
    b.i16(2);
    b.zero(40);
    b.f32(1.0f);
    b.f32(0.5f);
    golden::PlatformBlock(b, "1.0.0.0", "ana");
    b.text("Cycling", 25);
    // A thermal row takes 32 bytes: seven short numbers, two floats and five more short numbers.
    for (std::int16_t x : {2, 0, 1, 1, 0, 0, 0}) b.i16(x);
    b.f32(60.0f);
    b.f32(0.0f);
    for (std::int16_t x : {0, 0, 0, 1, 0}) b.i16(x);
    b.text("ref", 800);
    GoldenUDARStart(b);
    b.text("UDLP", 4);
    b.i32(1);
    // The two list lengths come together, then the lists without any padding: 0 and 5, then 0. A
    // different length moves everything behind them.
    b.i16(2);
    b.i16(1);
    b.i16(0);
    b.i16(5);
    b.i16(0);
    for (std::int32_t x : {2, 3, 3, 1, 6, 1}) b.i32(x);
    b.i16(-1);
    b.i16(0);
    b.f64(1.0);
    b.f64(0.95);
    b.text("TCCP", 4);
    b.i32(1);
    b.i32(9);
    b.f64(-9999999.0);
    b.f64(10.0);
    b.i16(0);
    b.i16(-1);
    b.i16(-1);
    b.zero(20);
    b.f64(1.0);
    b.i16(0);
    b.i16(-1);
    b.f64(0.0);
    b.f64(0.0);
    // Counts the overrides that follow. Each is 111 bytes long, ending in a well name of four
    // characters and 50 spare bytes.
    b.i32(1);
    b.text("MPORX", 5);
    b.i32(0);
    b.text("Peak", 20);
    b.i16(1);
    b.i16(0);
    b.f64(80.0);
    b.f64(85.0);
    b.f64(82.5);
    b.text("A1", 4);
    b.zero(50);
    b.text("PSPRE", 5);
    b.i32(1);
    // Taken from the current size because it depends on all sections before it. The edited well
    // starts at 8604 and its record takes 16 bytes, so its sample stands at 8620.
    const auto sampleAt = static_cast<std::int32_t>(b.data().size() + 16);
    GoldenWell(b, 0, 5, 1, sampleAt);
    GoldenSample(b, "S2", 0, 0.0, 0, 0, 1, 0);
    GoldenUDAREnd(b);
    return b.data();
}

}  // namespace opticaldata::testing
