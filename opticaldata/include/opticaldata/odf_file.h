// The optical data file (".odm"): its header, reader and writer. The file is a
// run of little-endian records without gaps; texts are fixed-width fields padded
// with spaces. Every count read from a file is checked against its range and the
// bytes left: a short or inconsistent file answers 1061.
#pragma once

#include "opticaldata/od_doc.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace opticaldata {

inline constexpr const char* kODFTag = "TMOD";
inline constexpr const char* kOldODFTag = "TCOD";
inline constexpr const char* kPlateSetupTag = "TMPS";
inline constexpr const char* kProtocolTag = "TCT";
inline constexpr const char* kPlateSetupHeaderVersion = "02.00";
inline constexpr const char* kProtocolHeaderVersion = "01.31";

inline constexpr std::size_t kODFHeaderSize = 5603;
inline constexpr std::size_t kSelFluorRecSize = 12;
inline constexpr std::size_t kWellInfoRecSize = 16;
inline constexpr std::size_t kWellSampleRecSize = 48;
inline constexpr std::size_t kReadingHeaderSize = 84;
inline constexpr std::size_t kOldReadingHeaderSize = 76;
inline constexpr std::size_t kWellValueRecSize = 12;

// The header of a data file as read, texts without their trailing spaces.
struct ODFPlateSetupHeader {
    std::string Tag;
    std::string Version;
    std::int16_t Word1 = 0;
    std::int16_t PlateSetupUse = 0;
    std::string Name;
    std::string Description;
    std::int32_t FWSId = 0;
    std::int32_t SelFluorCount = 0;
    std::int32_t WellCount = 0;
    std::string FileVersion;
    std::string Extra;
};

struct ODFProtocolHeader {
    std::string Tag;
    std::string Version;
    std::int16_t TypeWord = 0;
    std::string Name;
    std::string Description;
    std::int16_t StageNameCount = 0;
    std::int16_t ThermalRowCount = 0;
    std::int16_t ProtocolUsage = 0;
    std::int16_t CitationCount = 0;
    std::string Extra;
};

struct ODFHeader {
    std::string Tag;
    std::string Version;
    std::string Owner;
    std::string Description;
    FilterWheelSetupRec FilterWheelSetup;
    std::int16_t Head = 0;
    std::int16_t WFFPCount = 0;
    std::int32_t DataCount = 0;
    std::string ProtocolFileName;
    std::string PlateSetupFileName;
    ODFPlateSetupHeader PlateSetup;
    SaturationControlRec SaturationControl;
    std::int32_t RunTimeStamp = 0;
    RunParamsRec RunParams;
    std::string OriginalFileVersion;
    std::int16_t RMEListCount = 0;
    ODFProtocolHeader Protocol;
    std::string Owner2;
};

namespace modODFBufferMngr {

// The header of a file for the Library's preview; nothing else is read.
std::int32_t ReadODDocRecHeader(const std::string& path, ODFHeader& header);
// Reads the file named by the record's FilePath into the record.
std::int32_t OpenODDocRec(ODDocRec& rec);
// The number of readings that the header of a data file's bytes announces; false
// when the bytes hold no readable header. Nothing is shown or logged.
bool StoredReadingCount(const std::vector<std::uint8_t>& bytes, std::int32_t& count);
// Where a save that drops readings keeps the file it replaces: "<name> (backup).odm".
std::string BackupPathOf(const std::string& path);

// 0, or the refusal of the header (1158, 1124, 1128, 1302, 1083, 1061); with
// `advise` the refusals that have words are shown.
std::int32_t ValidateFileHeader(const ODFHeader& header, const std::string& path, bool advise);
// A "TMOD" file of a version above the current one; `version` receives it.
bool IsFileVersionUnsupported(const ODFHeader& header, std::string& version);
// The box of a refused file for 1061, 1083, 1124 and 1128; other codes show nothing.
void AdviseUserODF(const std::string& procedure, const std::string& path, const std::string& item,
                   std::int32_t code, int style);

// The header a save writes for the record.
ODFHeader LoadODFHeader(const ODDocRec& rec);
// The whole data file as bytes (the trailing words of the record's well-factor
// data are cleared, as every save leaves them). 0, or the failure's number.
std::int32_t EncodeODDocRec(ODDocRec& rec, std::vector<std::uint8_t>& bytes);
// Writes the data file at the record's FilePath: the new content replaces the old
// file only once it is complete; a read-only file is refused with 75.
std::int32_t WriteODDocRecOPD(ODDocRec& rec);
// By FileFormat: 1 `writeCSV`, 2 the data file, else 1116.
std::int32_t SaveODDocRec(ODDocRec& rec, const std::function<std::int32_t(ODDocRec&)>& writeCSV);

}  // namespace modODFBufferMngr

}  // namespace opticaldata
