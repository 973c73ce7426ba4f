/*
 * Turns a run record into the bytes of a run file and puts them on disk. EncodeODDocRec lays the
 * file out in memory: LoadODFHeader gathers the header, then the sections are appended to one
 * ByteWriter in the fixed order of the file. Sections rely on counts rather than end marks, so a
 * count must match the items that follow it. WriteODDocRecOPD encodes first, then has
 * KeepFullerFile back up a file with more readings, and only then replaces the target.
 * SaveODDocRec picks the route by file format.
 */
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/raisers.h"
#include "odf_codec.h"
#include "platform/cp1252.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace opticaldata::modODFBufferMngr {

using platform::ByteWriter;
using namespace odf;

namespace {

using common::detail::At;

// The well table and its samples; the file position of a well's first sample is
// where that sample will stand in the file, 0 for a well without samples.
void WriteWells(ByteWriter& w, const std::vector<WellInfoRec>& wells, std::int32_t count) {
    // Samples start right after the whole table, so the first position is the current size plus
    // the table's size. Positions count from the start of the buffer, which must therefore hold
    // the file from its first byte. With two wells of 2 and 1 samples, the first gets start + 2 *
    // kWellInfoRecSize and the second lies 2 * kWellSampleRecSize further on. Both constants must
    // equal the bytes written per record below.
    std::size_t position = w.size() + kWellInfoRecSize * static_cast<std::size_t>(std::max(0, count));
    for (std::int32_t i = 0; i < count; ++i) {
        const WellInfoRec& well = At(wells, i);
        PutText(w, "WIRT", 4);
        w.i16(well.Flag1);
        w.i16(well.Flag2);
        w.i16(well.WellIndex);
        w.i16(well.SampleCount);
        w.i32(well.SampleCount > 0 ? static_cast<std::int32_t>(position) : 0);
        position +=
            kWellSampleRecSize * static_cast<std::size_t>(std::max<std::int16_t>(0, well.SampleCount));
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const WellInfoRec& well = At(wells, i);
        for (std::int16_t s = 0; s < well.SampleCount; ++s) {
            const WellSampleRecord& sample = At(well.Samples, s);
            PutText(w, "WSRT", 4);
            PutText(w, sample.SampleId, 20);
            w.i16(sample.ReplicateNumber);
            w.f64(sample.Quantity);
            w.i32(sample.QuantityCode);
            w.i32(sample.SampleTypeId);
            w.i32(sample.PSCDyeCode);
            // The link back to the well is its row in the table, not its WellIndex.
            w.i16(static_cast<std::int16_t>(i));
        }
    }
}

// The order of these calls is the file layout. DataCount and each header's WellCount set the loop
// lengths, not the sizes of the lists, so they have to be kept in step with them.
void WriteReadings(ByteWriter& w, const ODDocRec& rec) {
    for (std::int32_t i = 0; i < rec.DataCount; ++i) {
        const OpticalDataListEntry& e = At(rec.OpticalDataList, i);
        const OpticalDataListHeaderB& h = e.Header;
        w.i16(h.CameraBias);
        w.i16(h.ExposureCode);
        w.f32(h.CornerAverage);
        w.i16(h.DataCollectionFlags);
        w.i16(h.WellCount);
        w.i32(h.ReadingGroup);
        const PCRHeadStatusB& s = h.HeadStatus;
        w.i32(s.RunState);
        w.i32(s.StepState);
        w.i32(s.TempControlMethod);
        w.i16(s.Slot);
        w.i16(s.Stage);
        w.i16(s.Step);
        w.i16(s.Repeat);
        w.f32(s.Setpoint);
        w.i16(s.DwellTime);
        w.i16(s.DwellTimeRemaining);
        w.f32(s.Temperature);
        w.f32(s.SecondTemperature);
        w.f32(s.GradientSetpoint);
        w.f32(s.GradientTemperature);
        w.i16(h.EmissionPosition);
        w.i16(h.ExcitationPosition);
        w.i32(h.ReadingCounter);
        w.f64(h.ElapsedMinutes);
        w.i16(h.MultipletClosed);
        // Six zero bytes stand between the header fields and the first well; without them the
        // wells would shift.
        w.i16(0);
        w.i32(0);
        for (std::int16_t k = 0; k < h.WellCount; ++k) {
            const ODLWellValueRec& v = At(e.Wells, k);
            w.i16(v.WellIndex);
            w.f32(v.Inners);
            w.f32(v.Outers);
            w.i16(v.SatPixels);
        }
    }
}

void WriteResponseMatrix(ByteWriter& w, const ODDocRec& rec) {
    for (std::int32_t i = 0; i < rec.RMEListCount; ++i) {
        const RMEListRec& rme = At(rec.RMEList, i);
        PutText(w, "RMEL", 4);
        PutText(w, rme.FluorName, 20);
        w.i16(rme.FilterCount);
        w.zeros(16);
        for (std::int16_t k = 0; k < rme.FilterCount; ++k) {
            const RMEFilterRec& f = At(rme.Filters, k);
            PutText(w, "RMEF", 4);
            PutText(w, f.ExFilter, 20);
            PutText(w, f.EmFilter, 20);
            w.f64(f.Value);
            w.zeros(16);
        }
    }
}

// The stored well-factor record: mode, two words, a single, two state flags (stored
// as 0), a word, then 32 bytes stored as 0.
void WriteWellFactors(ByteWriter& w, ODDocRec& rec, std::int16_t wffpCount) {
    WellFactorRec& wf = rec.WellFactorData;
    // Clears bytes 10 to 41 of Rest in the caller's record, which is why rec is not const; Rest
    // must be at least 42 bytes long. The file gets its zeros from the calls below in either case.
    // Bytes 4 to 7 are also stored as zero but keep their values in memory.
    std::memset(wf.Rest + 10, 0, 32);
    PutText(w, "WFFR", 4);
    w.i16(wf.WellFactorMode);
    w.i16(wf.StepNumber);
    w.i16(wf.StageNumber);
    w.bytes(wf.Rest, 4);
    w.zeros(4);
    w.bytes(wf.Rest + 8, 2);
    w.zeros(32);
    for (std::int16_t i = 0; i < wffpCount; ++i) {
        const WellFactorFPRec& fp = At(rec.WellFactorFPList, i);
        PutText(w, "WFFP", 4);
        w.i32(fp.FluorId);
        PutText(w, fp.FluorName, 20);
        PutText(w, fp.ExFilter, 20);
        PutText(w, fp.EmFilter, 20);
        w.i16(fp.WellCount);
        w.zeros(40);
        for (std::int16_t k = 0; k < fp.WellCount; ++k) w.f32(At(fp.Factors, k));
    }
}

void WritePlatformInfo(ByteWriter& w, const ODDocRec& rec) {
    const common::PlatformInfoBlock empty;
    // Versions are compared as text, which works while both parts are zero-padded: "01.09" sorts
    // before "01.17". A record from an older file gets a blank block of the same size rather than
    // none, so the sections after it stay in place.
    const common::PlatformInfoBlock& b = rec.OriginalFileVersion < "01.17" ? empty : rec.PlatformInfo;
    PutText(w, "PIFB", 4);
    PutText(w, b.programVersion, 25);
    PutText(w, b.firmwareVersion, 25);
    PutText(w, b.remoteVersion, 25);
    PutText(w, b.cameraVersion, 25);
    PutText(w, b.kessrinVersion, 25);
    w.zeros(100);
    PutText(w, b.computerName, 15);
    w.zeros(100);
    w.i32(b.osVersion.majorVersion);
    w.i32(b.osVersion.minorVersion);
    w.i32(b.osVersion.buildNumber);
    w.i32(b.osVersion.platformId);
    PutText(w, b.osVersion.servicePack, 128);
    w.zeros(100);
    const common::SystemInfoRec& s = b.systemInfo;
    w.u16(s.processorArchitecture);
    w.u16(s.reserved);
    w.u32(s.pageSize);
    w.u32(s.activeProcessorMask);
    w.u32(s.numberOfProcessors);
    w.u32(s.processorType);
    w.u32(s.allocationGranularity);
    w.u16(s.processorLevel);
    w.u16(s.processorRevision);
    w.zeros(100);
    PutText(w, b.userName, 256);
    w.zeros(100);
    // For original versions 01.17 to 01.21 the rest of the block is kept and only this field
    // becomes 0.
    w.i32(rec.OriginalFileVersion >= "01.22" ? b.reserved : 0);
    w.zeros(96 + 200);
}

// Three runs follow one another without counts between them; their lengths belong to the protocol
// part of the file header. A thermal row takes 7 * 2 + 2 * 4 + 5 * 2 = 32 bytes.
void WriteProtocol(ByteWriter& w, const TODocRec& doc) {
    for (std::int16_t i = 0; i < doc.Header.StageNameCount; ++i) PutText(w, At(doc.StageNames, i), 25);
    for (std::int16_t i = 0; i < doc.Header.ThermalRowCount; ++i) {
        const ThermalTableRec& r = At(doc.ThermalRows, i);
        for (std::int16_t v :
             {r.Cycle, r.CycleNameIndex, r.Repeats, r.Step, r.StepNameIndex, r.Ramp, r.Dwell})
            w.i16(v);
        w.f32(r.Setpoint);
        w.f32(r.TempIncrement);
        for (std::int16_t v : {r.TimeIncrement, r.HowOften, r.BeginCycle, r.Flags, r.CollectionFrequency})
            w.i16(v);
    }
    for (std::int16_t i = 0; i < doc.Header.CitationCount; ++i) PutText(w, At(doc.Citations, i), 800);
}

// Writes no length of its own, so the caller has to write count beforehand.
void WriteWellList(ByteWriter& w, const std::vector<std::int16_t>& list, std::int16_t count) {
    for (std::int16_t i = 0; i < count; ++i) w.i16(At(list, i));
}

// selFluors is the header's SelFluorCount, so DyeLayerParams needs an entry for each selected
// fluor. Near the end comes a second well table, whose sample positions again count from the start
// of the file.
void WriteUserDataAnalysis(ByteWriter& w, const ODDocRec& rec, std::int32_t selFluors) {
    const UserDataAnalysisRec& u = rec.UserDataAnalysis;
    w.i16(u.CurrentDyeLayerIndex);
    w.i16(u.ExposureInit);
    w.f64(u.WellFactorMinimumSetpoint);
    w.f64(u.MeltTempOffset);
    w.i16(u.SmoothFilterWidthPref);
    w.i16(u.SubsetPopRDBaseLinePref);
    for (std::int32_t i = 0; i < selFluors; ++i) {
        const UserDyeLayerParams& d = At(u.DyeLayerParams, i);
        PutText(w, "UDLP", 4);
        w.i32(d.DyeLayer);
        const PCRDARecUserParams& p = d.PCRDA;
        w.i16(p.WellCount);
        w.i16(p.DisplayWellCount);
        WriteWellList(w, p.ActiveWellListAnalysis, p.WellCount);
        WriteWellList(w, p.ActiveWellListDisplay, p.DisplayWellCount);
        for (std::int32_t v : {p.AnalysisMode, p.PCRDigitalFilter, p.MCDigitalFilter, p.DisplayMode,
                               p.ReadingSelect, p.DataSelectMethod}) {
            w.i32(v);
        }
        w.i16(p.PCRGlobalFilter);
        w.i16(p.MCGlobalFilter);
        w.f64(p.DataWindowPosition);
        w.f64(p.DataWindowWidth);
        const TCCParams& t = d.TCC;
        PutText(w, "TCCP", 4);
        w.i32(t.BaseLineBegin);
        w.i32(t.BaseLineEnd);
        w.f64(t.ThresholdOverride);
        w.f64(t.Multiplier);
        w.i16(t.UserDefinedThreshold);
        w.i16(t.AutoBaseLine);
        w.i16(t.AutoThreshold);
        w.zeros(20);
        const MPDARecUserParams& m = d.MPDA;
        w.f64(m.Criteria.Threshold);
        w.i16(m.Criteria.IncludeNegativePeaks);
        w.i16(m.Criteria.IncludePositivePeaks);
        w.f64(m.Criteria.MaximumWidth);
        w.f64(m.Criteria.MinimumWidth);
        w.i32(m.OverrideCount);
        for (std::int32_t k = 0; k < m.OverrideCount; ++k) {
            const MeltPeakOverrideRecEx& o = At(m.Overrides, k);
            PutText(w, "MPORX", 5);
            w.i32(o.PeakIndex);
            PutText(w, o.PeakName, 20);
            w.i16(o.OverrideFlag);
            w.i16(o.Deleted);
            w.f64(o.BeginTemp);
            w.f64(o.EndTemp);
            w.f64(o.PeakTemp);
            PutText(w, o.WellId, 4);
        }
        w.zeros(50);
    }
    PutText(w, "PSPRE", 5);
    w.i32(u.PlateSetupPostRunEdit.EditedWellCount);
    WriteWells(w, u.PlateSetupPostRunEdit.Wells, u.PlateSetupPostRunEdit.EditedWellCount);
    w.i16(u.AutoSaveOPDFile);
    w.zeros(100);
}

}  // namespace

// Version is the one being written now, while OriginalFileVersion keeps the one the data came
// from. WFFPCount is taken from the size of its list; DataCount and RMEListCount are copied from
// the record, so they must already agree with their lists.
ODFHeader LoadODFHeader(const ODDocRec& rec) {
    ODFHeader h;
    h.Tag = kODFTag;
    h.Version = kCurrentODFVersion;
    h.Owner = rec.Owner;
    h.Description = rec.Description;
    h.FilterWheelSetup = rec.FilterWheelSetup;
    h.Head = rec.Head;
    h.WFFPCount = static_cast<std::int16_t>(rec.WellFactorFPList.size());
    h.DataCount = rec.DataCount;
    h.ProtocolFileName = rec.ProtocolFileName;
    h.PlateSetupFileName = rec.PlateSetupFileName;
    const PlateSetupHeaderRec& ps = rec.PSDocOriginal.Header;
    // Filled by position, so this order has to follow the struct's declaration. Tag and header
    // version are constants of the writer, not values from the record.
    h.PlateSetup = {kPlateSetupTag,   kPlateSetupHeaderVersion, ps.ReservedWord, ps.PlateSetupUse,
                    ps.OwnerID,       ps.Description,           ps.FWSId,        ps.SelFluorCount,
                    ps.WellInfoCount, ps.OriginalVersion,       ps.FluorName};
    h.SaturationControl = rec.SaturationControl;
    h.RunTimeStamp = rec.RunTimeStamp;
    h.RunParams = rec.RunParams;
    h.OriginalFileVersion = rec.OriginalFileVersion;
    h.RMEListCount = rec.RMEListCount;
    const ProtocolHeaderRec& t = rec.TODoc.Header;
    h.Protocol = {kProtocolTag,    kProtocolHeaderVersion, t.ReservedWord,    t.OwnerID,
                  t.Description,   t.StageNameCount,       t.ThermalRowCount, t.ProtocolUsage,
                  t.CitationCount, t.OriginalVersion};
    h.Owner2 = rec.Owner;
    return h;
}

// Answers 0 with the finished file in bytes. That buffer is assigned only after the last section,
// so an exception on the way leaves its old contents alone.
std::int32_t EncodeODDocRec(ODDocRec& rec, std::vector<std::uint8_t>& bytes) {
    return common::TrappedFileBuffer("WriteODDocRecOPD", [&]() -> std::int32_t {
        const ODFHeader h = LoadODFHeader(rec);
        ByteWriter w;
        WriteHeader(w, h);
        for (std::int32_t i = 0; i < h.PlateSetup.SelFluorCount; ++i) {
            const SelFluorRec& f = At(rec.PSDocOriginal.SelFluors, i);
            w.i32(f.FluorId);
            w.i16(f.FluorKind);
            w.i16(f.Reserved);
            w.i32(f.Color);
        }
        WriteWells(w, rec.PSDocOriginal.WellInfos, h.PlateSetup.WellCount);
        WriteReadings(w, rec);
        WriteResponseMatrix(w, rec);
        WriteWellFactors(w, rec, h.WFFPCount);
        WritePlatformInfo(w, rec);
        WriteProtocol(w, rec.TODoc);
        WriteUserDataAnalysis(w, rec, h.PlateSetup.SelFluorCount);
        bytes = w.take();
        return 0;
    });
}

// Puts the mark in front of the extension: "/data/run.odm" becomes "/data/run (backup).odm". A dot
// counts only after the last slash, so "/data.v2/run" has no extension and becomes "/data.v2/run
// (backup).odm".
std::string BackupPathOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    return stem + " (backup)" + (hasExtension ? path.substr(dot) : std::string(".odm"));
}

namespace {

// A save that would leave fewer readings in the file than it holds keeps the
// file as it is next to it first. A backup already there stays when it holds at
// least as many readings: it is the fuller one. 0, or the errno of the failure.
int KeepFullerFile(const std::string& path, std::int32_t readings) {
    std::vector<std::uint8_t> current;
    if (platform::files::ReadWholeFile(path, current) != 0) return 0;  // nothing there to lose
    std::int32_t stored = 0;
    // A file whose reading count can't be read gets no backup, nor does one with as many readings
    // or fewer. With 120 stored and 90 to write the code goes on.
    if (!StoredReadingCount(current, stored) || stored <= readings) return 0;
    const std::string backup = BackupPathOf(path);
    std::vector<std::uint8_t> kept;
    std::int32_t inBackup = 0;
    // In that example a backup of 120 or more readings stays, while one of 100, or one whose count
    // can't be read, is overwritten.
    if (platform::files::ReadWholeFile(backup, kept) == 0 && StoredReadingCount(kept, inBackup) &&
        inBackup >= stored)
        return 0;
    return platform::files::WriteFileAtomic(backup, current);
}

}  // namespace

// Encoding comes first, so a record that can't be encoded leaves the file and its backup alone.
// The count given to KeepFullerFile includes dropped readings: 95 left plus 5 dropped against a
// file of 100 makes no backup.
std::int32_t WriteODDocRecOPD(ODDocRec& rec) {
    std::vector<std::uint8_t> bytes;
    std::int32_t status = EncodeODDocRec(rec, bytes);
    if (status != 0) return status;
    // Readings the run cut on purpose (its incomplete sets) need no backup.
    int error = KeepFullerFile(rec.FilePath, std::max(0, rec.DataCount) + std::max(0, rec.DroppedReadings));
    // Without its backup the fuller file is not replaced.
    if (error == 0) error = platform::files::WriteFileAtomic(rec.FilePath, bytes);
    // Cleared only once the new file is in place, so after a failed save the dropped readings
    // still count on the next try.
    if (error == 0) {
        rec.DroppedReadings = 0;
        return 0;
    }
    // Either write can lead here: a refused backup is reported the same way as a refused file.
    if (error == EACCES || error == EPERM || error == EROFS) {
        return common::modRaiseErr::Raise_ERROR_FILE_READ_ONLY("WriteODDocRecOPD", rec.FilePath, false);
    }
    // The old file is untouched; the failure is the device's.
    common::CurrentFailure() = {57, "WriteODDocRecOPD", platform::cp1252::FromUtf8(std::strerror(error))};
    common::FileBufferErrorHandler("WriteODDocRecOPD", 0);
    return 57;
}

// The caller passes in the CSV writer; without one, CSV gives 1116 just like a format not handled
// here. rec is not const because a successful ODM save resets DroppedReadings.
std::int32_t SaveODDocRec(ODDocRec& rec, const std::function<std::int32_t(ODDocRec&)>& writeCSV) {
    return common::TrappedFileBuffer("SaveODDocRec", [&]() -> std::int32_t {
        switch (rec.FileFormat) {
            case kFormatCSV:
                return writeCSV ? writeCSV(rec) : 1116;
            case kFormatODM:
                return WriteODDocRecOPD(rec);
            default:
                return 1116;
        }
    });
}

}  // namespace opticaldata::modODFBufferMngr
