/*
 * Loads a stored optical data file into an ODDocRec, across the layouts of its versions.
 * OpenODDocRec takes the whole file into memory, decodes and validates the header, copies it into
 * the record, and then lets SectionReader consume the sections in file order, with the version
 * deciding which ones exist and in what form. The sections share one read position, so a section
 * left out or read with the wrong size misplaces the ones after it. Short data and excessive
 * counts surface as Corrupt, wrong tags as TagFault, and both become status codes.
 * ReadODDocRecHeader and StoredReadingCount stop after the header.
 */
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/raisers.h"
#include "odf_codec.h"
#include "opticaldata/file_checks.h"
#include "opticaldata/reading_select.h"
#include "platform/files.h"
#include "platform/ui_service.h"

#include <array>
#include <bit>
#include <cerrno>
#include <limits>

namespace opticaldata::modODFBufferMngr {

using platform::ByteReader;
using namespace odf;
namespace raise = common::modRaiseErr;

namespace {

using Raiser = std::int32_t (*)(const std::string&, const std::string&, bool);

// Little-endian fields of a block already taken from the file whole. Every read
// stays inside the block (a layout error is a corrupt file, never a stray read).
class BlockFields {
public:
    BlockFields(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::int16_t I16() { return static_cast<std::int16_t>(Unsigned<std::uint16_t>()); }
    std::int32_t I32() { return static_cast<std::int32_t>(Unsigned<std::uint32_t>()); }
    float F32() { return std::bit_cast<float>(Unsigned<std::uint32_t>()); }
    double F64() { return std::bit_cast<double>(Unsigned<std::uint64_t>()); }

private:
    // Builds the value from its lowest byte up, independent of the machine's own byte order: the
    // bytes 34 12 (hex) become 0x1234.
    template <typename U>
    U Unsigned() {
        // pos_ never passes size_, so the subtraction cannot wrap around.
        if (size_ - pos_ < sizeof(U)) throw Corrupt();
        U v = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i)
            v |= static_cast<U>(static_cast<U>(data_[pos_ + i]) << (8 * i));
        pos_ += sizeof(U);
        return v;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A section record whose tag is not the one expected; its raiser has reported it.
struct TagFault {
    // The raiser's return value, which OpenODDocRec hands on as its own status.
    std::int32_t code;
};

// Decodes one section per public method, taking bytes from the shared reader and storing them in
// the record. It keeps references only, so the reader, the record and the path must outlive it.
class SectionReader {
public:
    SectionReader(ByteReader& r, ODDocRec& rec, const std::string& path) : r_(r), rec_(rec), path_(path) {}

    void SelectedFluors(std::int32_t count) {
        auto& list = rec_.PSDocOriginal.SelFluors;
        const std::int32_t n = Count(r_, count, kSelFluorRecSize, 4);
        // With no fluors the list still holds one zero record. BuildFluorFilterList passes over it
        // because its id is 0.
        list.assign(static_cast<std::size_t>(std::max(1, n)), SelFluorRec{});
        for (std::int32_t i = 0; i < n; ++i) {
            SelFluorRec& f = list[static_cast<std::size_t>(i)];
            f.FluorId = I32(r_);
            f.FluorKind = I16(r_);
            f.Reserved = I16(r_);
            f.Color = I32(r_);
        }
        list.resize(static_cast<std::size_t>(std::max(1, n)));
    }

    // All well records first, then the samples well by well.
    std::vector<WellInfoRec> Wells(std::int32_t count, std::int64_t limit, const char* procedure) {
        const std::int32_t n = Count(r_, count, kWellInfoRecSize, limit);
        std::vector<WellInfoRec> wells(static_cast<std::size_t>(n));
        // SampleCount has to be known for each well before the second loop, since the sample
        // records carry no count of their own.
        for (auto& well : wells) {
            ExpectTag("WIRT", procedure, raise::Raise_ERROR_WIR_TAG);
            well.Flag1 = I16(r_);
            well.Flag2 = I16(r_);
            well.WellIndex = I16(r_);
            well.SampleCount = I16(r_);
            I32(r_);                                    // the file position is not needed to read on
            if (well.SampleCount > 4) throw Corrupt();  // 0 or less: no samples
        }
        for (auto& well : wells) {
            // A well without samples gets one default entry while its SampleCount stays 0 or less,
            // so code that goes by the count does not see it.
            well.Samples.assign(static_cast<std::size_t>(std::max<std::int16_t>(1, well.SampleCount)), {});
            for (std::int16_t k = 0; k < well.SampleCount; ++k) {
                WellSampleRecord& s = well.Samples[static_cast<std::size_t>(k)];
                ExpectTag("WSRT", "ReadWellSampleRec", raise::Raise_ERROR_WSR_TAG);
                // The id keeps its 20 stored bytes, trailing spaces included, unlike the names
                // read with Text.
                s.SampleId = RawText(r_, 20);
                s.ReplicateNumber = I16(r_);
                s.Quantity = F64(r_);
                s.QuantityCode = I32(r_);
                s.SampleTypeId = I32(r_);
                s.PSCDyeCode = I32(r_);
                // The value is dropped, but its two bytes must be consumed to reach the next
                // sample.
                I16(r_);
            }
        }
        return wells;
    }

    // The well table of files up to "01.17": one untagged record per well, whose
    // replicate, quantity and sample type hold for every dye layer it carries.
    std::vector<WellInfoRec> OldWells(std::int32_t count, std::int32_t quantityCode) {
        // The 24 bytes are four 16-bit fields, an 8-byte quantity and two 32-bit fields.
        const std::int32_t n = Count(r_, count, 24, 96);
        std::vector<WellInfoRec> wells(static_cast<std::size_t>(n));
        for (auto& well : wells) {
            well.Flag1 = I16(r_);
            well.Flag2 = I16(r_);
            well.WellIndex = I16(r_);
            well.Samples.clear();
            WellSampleRecord sample;
            sample.ReplicateNumber = I16(r_);
            sample.Quantity = F64(r_);
            sample.QuantityCode = quantityCode;
            sample.SampleTypeId = I32(r_);
            const std::int32_t bits = I32(r_);
            // Each set bit becomes a sample of its own with the same values. For bits 5 the codes
            // 1 and 4 match, giving two samples and a SampleCount of 2.
            for (std::int32_t code : {1, 2, 4, 8}) {
                if ((bits & code) == 0) continue;
                sample.PSCDyeCode = code;
                well.Samples.push_back(sample);
            }
            // The count is taken before the placeholder is added, so a well without dyes has
            // SampleCount 0 and one default sample, as in Wells.
            well.SampleCount = static_cast<std::int16_t>(well.Samples.size());
            if (well.Samples.empty()) well.Samples.emplace_back();
        }
        return wells;
    }

    // The one well-factor list of files up to "01.14", given to every fluor of the plate.
    std::int32_t LegacyWellFactors(std::int16_t count) {
        // The factors are taken from the file before the fluors are looked up, and they are the
        // only bytes this section consumes.
        std::vector<float> factors(static_cast<std::size_t>(Count(r_, count, 4, 96)));
        for (float& f : factors) f = F32(r_);
        std::vector<FluorFilterRec> fluors;
        std::int16_t fluorCount = 0;
        // Relies on the selected fluors and the filter wheel setup being in the record already, so
        // LoadODHeader and SelectedFluors must have run. A dye or filter that cannot be found ends
        // the load with the builder's status.
        std::int32_t status = modDAUtils2::BuildFluorFilterList(fluors, fluorCount, rec_.FilterWheelSetup,
                                                                rec_.PSDocOriginal, true);
        if (status != 0) return status;
        rec_.WellFactorFPList.assign(static_cast<std::size_t>(fluorCount), WellFactorFPRec{});
        for (std::int16_t i = 0; i < fluorCount; ++i) {
            const FluorFilterRec& f = fluors[static_cast<std::size_t>(i)];
            rec_.WellFactorFPList[static_cast<std::size_t>(i)] = {f.FluorId,
                                                                  f.FluorName,
                                                                  f.ExFilter.filterName,
                                                                  f.EmFilter.filterName,
                                                                  static_cast<std::int16_t>(factors.size()),
                                                                  factors};
        }
        return 0;
    }

    // `oldForm`: the 76-byte reading header of files up to "01.18", whose head
    // status has no second set point or temperature.
    void Readings(std::int32_t count, bool oldForm) {
        // The partition and both counters start afresh, since PartitionODBData is then called on
        // this record for each reading in turn.
        rec_.StagePartition = StagePartitionRec{};
        rec_.QCDataCount = 0;
        rec_.MCDataCount = 0;
        // This check covers the headers only; the well values of each reading are checked when its
        // WellCount is known.
        const std::int32_t n = Count(r_, count, oldForm ? kOldReadingHeaderSize : kReadingHeaderSize,
                                     std::numeric_limits<std::int32_t>::max());
        auto& list = rec_.OpticalDataList;
        list.assign(static_cast<std::size_t>(std::max(1, n)), OpticalDataListEntry{});
        for (std::int32_t i = 0; i < n; ++i) {
            OpticalDataListEntry& e = list[static_cast<std::size_t>(i)];
            OpticalDataListHeaderB& h = e.Header;
            // A reading is read as one block and decoded from memory: the reader's
            // per-field checks cost more than the rest of the file together.
            std::array<std::uint8_t, kReadingHeaderSize> head{};
            // The block is taken at its full stored size, so the file position does not depend on
            // how many of its fields are decoded below.
            const std::size_t headSize = oldForm ? kOldReadingHeaderSize : kReadingHeaderSize;
            if (!r_.bytes(head.data(), headSize)) throw Corrupt();
            BlockFields f(head.data(), headSize);
            h.CameraBias = f.I16();
            h.ExposureCode = f.I16();
            h.CornerAverage = f.F32();
            h.DataCollectionFlags = f.I16();
            h.WellCount = f.I16();
            h.ReadingGroup = f.I32();
            PCRHeadStatusB& s = h.HeadStatus;
            s.RunState = f.I32();
            s.StepState = f.I32();
            s.TempControlMethod = f.I32();
            s.Slot = f.I16();
            s.Stage = f.I16();
            s.Step = f.I16();
            s.Repeat = f.I16();
            s.Setpoint = f.F32();
            s.DwellTime = f.I16();
            s.DwellTimeRemaining = f.I16();
            s.Temperature = f.F32();
            s.SecondTemperature = f.F32();
            // Old files hold one set point and one temperature, which stand in for the gradient
            // pair too: a Setpoint of 60 gives a GradientSetpoint of 60.
            if (oldForm) {
                s.GradientSetpoint = s.Setpoint;
                s.GradientTemperature = s.Temperature;
            } else {
                s.GradientSetpoint = f.F32();
                s.GradientTemperature = f.F32();
            }
            h.EmissionPosition = f.I16();
            h.ExcitationPosition = f.I16();
            h.ReadingCounter = f.I32();
            h.ElapsedMinutes = f.F64();
            h.MultipletClosed = f.I16();
            // In the old form the two reserved fields keep their defaults.
            if (!oldForm) {
                h.Reserved16 = f.I16();
                h.Reserved32 = f.I32();
            }
            // This limit also keeps the values within the buffer below, which has room for 96
            // rows.
            if (h.WellCount > 96) throw Corrupt();  // 0 or less: no per-well values
            // A negative WellCount gives 0 rows here, while the header keeps the number as stored.
            const std::int32_t rows = Count(r_, h.WellCount, kWellValueRecSize, 96);
            std::array<std::uint8_t, 96 * kWellValueRecSize> values{};
            const std::size_t valuesSize = static_cast<std::size_t>(rows) * kWellValueRecSize;
            if (!r_.bytes(values.data(), valuesSize)) throw Corrupt();
            BlockFields w(values.data(), valuesSize);
            e.Wells.resize(static_cast<std::size_t>(rows));
            for (auto& v : e.Wells) {
                v.WellIndex = w.I16();
                v.Inners = w.F32();
                v.Outers = w.F32();
                v.SatPixels = w.I16();
            }
            // Called only once the header is fully decoded.
            modDAUtils2::PartitionODBData(rec_, h);
        }
    }

    void ResponseMatrix(std::int32_t count) {
        // The smallest record takes 42 bytes: tag 4, name 20, count 2 and filler 16. Its filters
        // follow it directly at 68 bytes each, so this is only a lower bound on the size of the
        // section.
        const std::int32_t n = Count(r_, count, 42, std::numeric_limits<std::int16_t>::max());
        rec_.RMEList.assign(static_cast<std::size_t>(n), RMEListRec{});
        for (auto& rme : rec_.RMEList) {
            ExpectTag("RMEL", "ReadRMEListFileRecs", raise::Raise_ERROR_RME_TAG);
            rme.FluorName = Text(r_, 20);
            rme.FilterCount = I16(r_);
            Skip(r_, 16);
            rme.Filters.assign(static_cast<std::size_t>(Count(r_, rme.FilterCount, 68, 32767)),
                               RMEFilterRec{});
            for (auto& f : rme.Filters) {
                ExpectTag("RMEF", "ReadRMEListFileRecs", raise::Raise_ERROR_RME_TAG);
                f.ExFilter = Text(r_, 20);
                f.EmFilter = Text(r_, 20);
                f.Value = F64(r_);
                Skip(r_, 16);
            }
            // A negative stored count becomes 0, so FilterCount agrees with the list.
            rme.FilterCount = static_cast<std::int16_t>(rme.Filters.size());
        }
    }

    void WellFactorRecord() {
        ExpectTag("WFFR", "ReadWellFactorFileRec", raise::Raise_ERROR_WFFR_TAG);
        WellFactorRec& wf = rec_.WellFactorData;
        wf = WellFactorRec{};
        wf.WellFactorMode = I16(r_);
        wf.StepNumber = I16(r_);
        wf.StageNumber = I16(r_);
        if (!r_.bytes(wf.Rest, 4)) throw Corrupt();
        Skip(r_, 4);  // the two state flags are never taken from a file
        // Rest is filled at bytes 0 to 3 and 8 to 9. Bytes 4 to 7 belong to the skipped flags and
        // keep the values of a fresh WellFactorRec.
        if (!r_.bytes(wf.Rest + 8, 2)) throw Corrupt();
        Skip(r_, 32);
    }

    void WellFactorsPerFilterPair(std::int32_t count) {
        // The fixed part of a record is 110 bytes: tag 4, id 4, three names of 20, count 2 and
        // filler 40. The factors follow it, 4 bytes each.
        const std::int32_t n = Count(r_, count, 110, 32767);
        rec_.WellFactorFPList.assign(static_cast<std::size_t>(n), WellFactorFPRec{});
        for (auto& fp : rec_.WellFactorFPList) {
            ExpectTag("WFFP", "ReadWellFactorFPFileRecs", raise::Raise_ERROR_WFFP_TAG);
            fp.FluorId = I32(r_);
            fp.FluorName = Text(r_, 20);
            fp.ExFilter = Text(r_, 20);
            fp.EmFilter = Text(r_, 20);
            fp.WellCount = I16(r_);
            Skip(r_, 40);
            fp.Factors.resize(static_cast<std::size_t>(Count(r_, fp.WellCount, 4, 32767)));
            for (float& f : fp.Factors) f = F32(r_);
            // Makes the count match the factors held, which turns a negative stored count into 0.
            fp.WellCount = static_cast<std::int16_t>(fp.Factors.size());
        }
    }

    // A block of fixed size, with no counts. The skipped stretches must keep their exact lengths,
    // as the sections behind it are found only by reading on.
    void PlatformInfo() {
        ExpectTag("PIFB", "ReadPlatformInfoFileBlock", raise::Raise_ERROR_PIB_TAG);
        common::PlatformInfoBlock& b = rec_.PlatformInfo;
        b = common::PlatformInfoBlock{};
        b.programVersion = Text(r_, 25);
        b.firmwareVersion = Text(r_, 25);
        b.remoteVersion = Text(r_, 25);
        b.cameraVersion = Text(r_, 25);
        b.kessrinVersion = Text(r_, 25);
        Skip(r_, 100);
        b.computerName = Text(r_, 15);
        Skip(r_, 100);
        b.osVersion.majorVersion = I32(r_);
        b.osVersion.minorVersion = I32(r_);
        b.osVersion.buildNumber = I32(r_);
        b.osVersion.platformId = I32(r_);
        b.osVersion.servicePack = Text(r_, 128);
        Skip(r_, 100);
        common::SystemInfoRec& s = b.systemInfo;
        // The reader delivers signed numbers; the cast keeps the bits, so a stored FFFF (hex)
        // arrives as -1 and becomes 65535.
        s.processorArchitecture = static_cast<std::uint16_t>(I16(r_));
        s.reserved = static_cast<std::uint16_t>(I16(r_));
        s.pageSize = static_cast<std::uint32_t>(I32(r_));
        s.activeProcessorMask = static_cast<std::uint32_t>(I32(r_));
        s.numberOfProcessors = static_cast<std::uint32_t>(I32(r_));
        s.processorType = static_cast<std::uint32_t>(I32(r_));
        s.allocationGranularity = static_cast<std::uint32_t>(I32(r_));
        s.processorLevel = static_cast<std::uint16_t>(I16(r_));
        s.processorRevision = static_cast<std::uint16_t>(I16(r_));
        Skip(r_, 100);
        b.userName = Text(r_, 256);
        Skip(r_, 100);
        b.reserved = I32(r_);
        Skip(r_, 96 + 200);
    }

    // The tables' counts are the file header's own: a file first written before the
    // record kept a protocol header still holds tables of that size.
    void Protocol(const ODFProtocolHeader& h) {
        TODocRec& doc = rec_.TODoc;
        const std::int32_t names = Count(r_, h.StageNameCount, 25, 32767);
        // Each of the three tables keeps at least one blank entry, even when its count is 0.
        doc.StageNames.assign(static_cast<std::size_t>(std::max(1, names)), std::string());
        for (std::int32_t i = 0; i < names; ++i) doc.StageNames[static_cast<std::size_t>(i)] = Text(r_, 25);
        // A row is 32 bytes: seven 16-bit fields, two floats and five more 16-bit fields.
        const std::int32_t rows = Count(r_, h.ThermalRowCount, 32, 32767);
        doc.ThermalRows.assign(static_cast<std::size_t>(std::max(1, rows)), ThermalTableRec{});
        for (std::int32_t i = 0; i < rows; ++i) {
            ThermalTableRec& row = doc.ThermalRows[static_cast<std::size_t>(i)];
            // The order of the pointers is the order in the file, so rearranging this list changes
            // which field gets which value.
            for (std::int16_t* v : {&row.Cycle, &row.CycleNameIndex, &row.Repeats, &row.Step,
                                    &row.StepNameIndex, &row.Ramp, &row.Dwell}) {
                *v = I16(r_);
            }
            row.Setpoint = F32(r_);
            row.TempIncrement = F32(r_);
            for (std::int16_t* v :
                 {&row.TimeIncrement, &row.HowOften, &row.BeginCycle, &row.Flags, &row.CollectionFrequency}) {
                *v = I16(r_);
            }
        }
        const std::int32_t citations = Count(r_, h.CitationCount, 800, 32767);
        doc.Citations.assign(static_cast<std::size_t>(std::max(1, citations)), std::string());
        for (std::int32_t i = 0; i < citations; ++i)
            doc.Citations[static_cast<std::size_t>(i)] = Text(r_, 800);
    }

    // `form`: 20 and 21 for the records of those versions, 22 the current one.
    void UserDataAnalysis(std::int32_t selFluors, int form) {
        UserDataAnalysisRec& u = rec_.UserDataAnalysis;
        u = UserDataAnalysisRec{};
        u.CurrentDyeLayerIndex = I16(r_);
        u.ExposureInit = I16(r_);
        u.WellFactorMinimumSetpoint = F64(r_);
        u.MeltTempOffset = F64(r_);
        u.SmoothFilterWidthPref = I16(r_);
        u.SubsetPopRDBaseLinePref = I16(r_);
        // ValidateFileHeader has already refused counts other than 0 and 1, so the size is not
        // checked against the bytes left.
        u.DyeLayerParams.resize(static_cast<std::size_t>(std::max(0, selFluors)));
        for (auto& d : u.DyeLayerParams) {
            ExpectTag("UDLP", "ReadUserDataAnalysisRec", raise::Raise_ERROR_UDL_TAG);
            d.DyeLayer = I32(r_);
            PCRDARecUserParams& p = d.PCRDA;
            p.WellCount = I16(r_);
            p.DisplayWellCount = I16(r_);
            // Both counts precede both lists, so the lists can only be read once the two counts
            // are in, analysis first.
            p.ActiveWellListAnalysis = WellList(p.WellCount);
            p.ActiveWellListDisplay = WellList(p.DisplayWellCount);
            for (std::int32_t* v : {&p.AnalysisMode, &p.PCRDigitalFilter, &p.MCDigitalFilter, &p.DisplayMode,
                                    &p.ReadingSelect, &p.DataSelectMethod}) {
                *v = I32(r_);
            }
            p.PCRGlobalFilter = I16(r_);
            p.MCGlobalFilter = I16(r_);
            p.DataWindowPosition = F64(r_);
            p.DataWindowWidth = F64(r_);
            TCCParams& t = d.TCC;
            // Only the current form tags the threshold parameters; looking for the tag in an older
            // record would consume real data.
            if (form >= 22) ExpectTag("TCCP", "ReadTCCParams", raise::Raise_ERROR_TCCP_TAG);
            t.BaseLineBegin = I32(r_);
            t.BaseLineEnd = I32(r_);
            t.ThresholdOverride = F64(r_);
            t.Multiplier = F64(r_);
            // AutoThreshold is made below as the bitwise complement: a stored 0 gives -1, and a
            // stored -1 gives 0.
            t.UserDefinedThreshold = I16(r_);
            if (form >= 22) {
                t.AutoBaseLine = I16(r_);
                I16(r_);
                Skip(r_, 20);
            } else {
                // Older forms do not store this setting, so it is switched on with -1.
                t.AutoBaseLine = -1;
            }
            // The automatic threshold is whatever the user did not define.
            t.AutoThreshold = static_cast<std::int16_t>(~t.UserDefinedThreshold);
            // Form 20 has no peak parameters, so the next bytes already belong to the next dye
            // layer.
            if (form == 20) continue;
            MPDARecUserParams& m = d.MPDA;
            m.Criteria.Threshold = F64(r_);
            m.Criteria.IncludeNegativePeaks = I16(r_);
            m.Criteria.IncludePositivePeaks = I16(r_);
            m.Criteria.MaximumWidth = F64(r_);
            m.Criteria.MinimumWidth = F64(r_);
            // The count itself is read before Count looks at the bytes left, so the check covers
            // just the overrides. Each takes 61 bytes, including a tag of 5.
            m.OverrideCount = Count(r_, I32(r_), 61, std::numeric_limits<std::int32_t>::max());
            m.Overrides.resize(static_cast<std::size_t>(m.OverrideCount));
            for (auto& o : m.Overrides) {
                ExpectTag("MPORX", "ReadMPDARecUserParams", raise::Raise_ERROR_MPOR_TAG);
                o.PeakIndex = I32(r_);
                o.PeakName = Text(r_, 20);
                o.OverrideFlag = I16(r_);
                o.Deleted = I16(r_);
                o.BeginTemp = F64(r_);
                o.EndTemp = F64(r_);
                o.PeakTemp = F64(r_);
                o.WellId = Text(r_, 4);
            }
            if (form >= 22) Skip(r_, 50);
        }
        // Form 20 ends with the dye layers, form 21 adds the edited wells, and the current form
        // also has the save setting and a filler.
        if (form == 20) return;
        ExpectTag("PSPRE", "ReadPlateSetupPostRunEditRec", raise::Raise_ERROR_PSPRE_TAG);
        PlateSetupPostRunEditRec& e = u.PlateSetupPostRunEdit;
        e.Wells = Wells(I32(r_), 96, "ReadWellInfoTablePostRunEdit");
        // Taken from the wells read, so a negative stored count is recorded as 0.
        e.EditedWellCount = static_cast<std::int32_t>(e.Wells.size());
        if (form == 21) return;
        u.AutoSaveOPDFile = I16(r_);
        Skip(r_, 100);
    }

private:
    // Reads as many bytes as the expected tag is long, which is 4 for \"WIRT\" and 5 for
    // \"MPORX\". The exception leaves the nested loops at once, since nothing behind a wrong tag
    // can be located.
    void ExpectTag(const char* tag, const char* procedure, Raiser raiser) {
        const std::size_t width = std::char_traits<char>::length(tag);
        if (RawText(r_, width) != tag) throw TagFault{raiser(procedure, path_, false)};
    }

    std::vector<std::int16_t> WellList(std::int16_t count) {
        std::vector<std::int16_t> list(static_cast<std::size_t>(Count(r_, count, 2, 96)));
        for (auto& v : list) v = I16(r_);
        return list;
    }

    ByteReader& r_;
    ODDocRec& rec_;
    const std::string& path_;
};

// For text that is empty or all spaces the search returns npos, and adding 1 wraps to 0, so the
// result is empty.
std::string Trimmed(const std::string& s) {
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The record's members that the header carries.
void LoadODHeader(const ODFHeader& h, ODDocRec& rec, const std::string& path) {
    rec.Version = h.Version;
    rec.Owner = h.Owner;
    rec.Description = h.Description;
    rec.FileFormat = kFormatODM;
    rec.FilePath = path;
    rec.Dirty = false;
    rec.FilterWheelSetup = h.FilterWheelSetup;
    rec.Head = h.Head;
    rec.DataCount = h.DataCount;
    rec.QCDataCount = 0;
    rec.MCDataCount = 0;
    rec.ProtocolFileName = h.ProtocolFileName;
    rec.PlateSetupFileName = h.PlateSetupFileName;
    rec.RMEListCount = h.RMEListCount;
    rec.SaturationControl = h.SaturationControl;
    rec.RunTimeStamp = h.RunTimeStamp;
    rec.RunParams = h.RunParams;
    rec.OriginalFileVersion = h.OriginalFileVersion;
    const ODFPlateSetupHeader& p = h.PlateSetup;
    // The values are assigned by position, so their order must follow the members of the target
    // header.
    rec.PSDocOriginal.Header = {p.Version, p.Word1,         p.PlateSetupUse, p.Name,        p.Description,
                                p.FWSId,   p.SelFluorCount, p.WellCount,     p.FileVersion, p.Extra};
    // The protocol starts out blank and gets its header only if the file was first written as
    // \"01.19\" or later. A file of version \"01.22\" that began as \"01.16\" keeps the blank
    // header, although OpenODDocRec still reads its tables.
    rec.TODoc = TODocRec{};
    if (rec.OriginalFileVersion >= "01.19") {
        const ODFProtocolHeader& t = h.Protocol;
        rec.TODoc.Header = {t.Version,       t.TypeWord,       t.Name,
                            t.Description,   t.StageNameCount, t.ThermalRowCount,
                            t.ProtocolUsage, t.CitationCount,  t.Extra};
    }
    // A setup stored by an early build gives way to the catalog's; a setup the
    // catalog does not know is kept.
    bool replaced = false;
    // Runs after the stored setup has been copied into the record, and before LegacyWellFactors
    // searches that setup for filter names.
    modDAUtils2::TestForBetaFilterWheelSetup(replaced, rec);
}

// A reader's failure is only reported: reading or previewing a file never
// disturbs a run in progress.
void ReportReadFailure(const std::string& procedure, std::int32_t number) {
    const common::FailureRecord& f = common::CurrentFailure();
    // A number of 0 means none was passed, so the one in the current failure record is used.
    const std::int32_t n = number != 0 ? number : f.number;
    const std::string line = procedure + ": System Error = " + std::to_string(n);
    common::AddDiagnosticLine(f.description.empty() ? line : line + " " + f.description);
    platform::Ui().MsgBox(line + "\r\n" + f.description, platform::mb::Exclamation);
}

// The file's bytes; a missing or unreadable file is the classic "File not found" (53).
std::int32_t ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // Any error code is reported as 53; the original number is not kept.
    const int error = platform::files::ReadWholeFile(path, bytes);
    if (error == 0) return 0;
    common::CurrentFailure() = {53, "ReadODDocRec", "File not found"};
    return 53;
}

// The 9 bytes of tag and version come first in every layout, and the version then decides how the
// rest is read. The result holds what older layouts store beyond the current header.
LegacyValues ReadHeader(ByteReader& r, ODFHeader& h) {
    h.Tag = Trimmed(RawText(r, 4));
    h.Version = Trimmed(RawText(r, 5));
    LegacyValues legacy;
    ReadHeaderSuffix(r, h, LayoutOf(h.Version), legacy);
    return legacy;
}

}  // namespace

// Decodes the header without validating it and without showing a message. When it returns false,
// for a header cut short or a negative count, count is left unchanged.
bool StoredReadingCount(const std::vector<std::uint8_t>& bytes, std::int32_t& count) {
    try {
        ByteReader r(bytes);
        ODFHeader header;
        ReadHeader(r, header);
        if (header.DataCount < 0) return false;
        count = header.DataCount;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// On failure the header may hold the fields decoded up to that point, so it is meaningful only
// with status 0.
std::int32_t ReadODDocRecHeader(const std::string& path, ODFHeader& header) {
    return common::detail::TrapInto(&ReportReadFailure, "ReadODDocRecHeader", [&]() -> std::int32_t {
        std::vector<std::uint8_t> bytes;
        if (std::int32_t s = ReadFileBytes(path, bytes))
            throw common::Failure(s, "ReadODDocRecHeader", "File not found");
        ByteReader r(bytes);
        try {
            ReadHeader(r, header);
        } catch (const Corrupt&) {
            AdviseUserODF("ReadODDocRecHeader", path, "", 1061, platform::mb::Exclamation);
            return 1061;
        }
        return ValidateFileHeader(header, path, true);
    });
}

std::int32_t OpenODDocRec(ODDocRec& rec) {
    // The path is copied because the record, its FilePath included, is overwritten during the
    // load.
    const std::string path = rec.FilePath;
    return common::detail::TrapInto(&ReportReadFailure, "ReadODDocRec", [&]() -> std::int32_t {
        std::vector<std::uint8_t> bytes;
        if (std::int32_t s = ReadFileBytes(path, bytes))
            throw common::Failure(s, "ReadODDocRec", "File not found");
        ByteReader r(bytes);
        SectionReader sections(r, rec, path);
        try {
            ODFHeader h;
            const LegacyValues legacy = ReadHeader(r, h);
            // A header refused here leaves the record untouched. After LoadODHeader a failure
            // leaves it partly filled, so the caller must not use it unless the status is 0.
            if (std::int32_t s = ValidateFileHeader(h, path, true)) return s;
            LoadODHeader(h, rec, path);
            const std::string& v = h.Version;
            sections.SelectedFluors(h.PlateSetup.SelFluorCount);
            rec.PSDocOriginal.WellInfos =
                v <= "01.17" ? sections.OldWells(h.PlateSetup.WellCount, legacy.QuantityCode)
                             : sections.Wells(h.PlateSetup.WellCount, 96, "ReadWellInfoTable");
            // Up to \"01.14\" the factor list lies between the wells and the readings; from
            // \"01.15\" on, WellFactorsPerFilterPair reads tagged records further back.
            if (v <= "01.14") {
                if (std::int32_t s = sections.LegacyWellFactors(legacy.WellFactorCount)) return s;
            }
            sections.Readings(h.DataCount, v <= "01.18");
            sections.ResponseMatrix(h.RMEListCount);
            // The steps build on each other by version. A file of \"01.18\" goes through the well
            // factor record, the filter pairs and the platform block, then must end; \"01.19\"
            // adds the protocol tables, and from \"01.20\" on the user analysis follows in its
            // matching form.
            if (v >= "01.14") sections.WellFactorRecord();
            if (v >= "01.15") sections.WellFactorsPerFilterPair(h.WFFPCount);
            if (v >= "01.17") sections.PlatformInfo();
            if (v >= "01.19") sections.Protocol(h.Protocol);
            if (v == "01.20") sections.UserDataAnalysis(h.PlateSetup.SelFluorCount, 20);
            if (v == "01.21") sections.UserDataAnalysis(h.PlateSetup.SelFluorCount, 21);
            if (v >= "01.22") sections.UserDataAnalysis(h.PlateSetup.SelFluorCount, 22);
            // Bytes left over mean the sections did not match the file's real layout, so the
            // values already decoded cannot be relied on.
            if (r.remaining() != 0) throw Corrupt();
        } catch (const TagFault& fault) {
            // The raiser has already reported the wrong tag, so only its code is passed on.
            return fault.code;
        } catch (const Corrupt&) {
            AdviseUserODF("ReadODDocRec", path, "", 1061, platform::mb::Exclamation);
            return 1061;
        }
        return 0;
    });
}

}  // namespace opticaldata::modODFBufferMngr
