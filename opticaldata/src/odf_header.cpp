/*
 * Converts the data file's header between its fixed-width byte layout and ODFHeader, and judges
 * whether a header read from a file can be accepted. WriteHeader produces the current layout only,
 * while ReadHeaderSuffix accepts the older ones too, as chosen by LayoutOf from the version text.
 * ValidateFileHeader then checks tags, versions and counts in a fixed order and can report a
 * refusal through AdviseUserODF. The fields carry no names or offsets, so the writer and the
 * reader must agree on the order and width of each one, fillers included.
 */
#include "odf_codec.h"

#include "platform/ui_service.h"

#include <array>

namespace opticaldata {

namespace odf {

namespace {

// Each position takes 22 bytes, 20 for the padded name and 2 for the number, and ReadWheel
// consumes the same.
void WriteWheel(platform::ByteWriter& w, const std::array<FilterPositionRec, kWheelPositions>& wheel) {
    for (const auto& p : wheel) {
        PutText(w, p.filterName, 20);
        w.i16(p.position);
    }
}

void ReadWheel(platform::ByteReader& r, std::array<FilterPositionRec, kWheelPositions>& wheel) {
    for (auto& p : wheel) {
        p.filterName = Text(r, 20);
        p.position = I16(r);
    }
}

}  // namespace

void WriteHeader(platform::ByteWriter& w, const ODFHeader& h) {
    PutText(w, h.Tag, 4);
    PutText(w, h.Version, 5);
    PutText(w, h.Owner, 25);
    PutText(w, h.Description, 800);
    w.i32(h.FilterWheelSetup.id);
    PutText(w, h.FilterWheelSetup.name, 20);
    WriteWheel(w, h.FilterWheelSetup.ex);
    WriteWheel(w, h.FilterWheelSetup.em);
    w.i16(h.Head);
    w.i16(h.WFFPCount);
    // Zero fillers such as this one match a Skip of the same width in ReadHeaderSuffix. Dropping
    // one would shift the fields behind it.
    w.i32(0);
    w.i32(h.DataCount);
    w.i32(0);
    PutText(w, h.ProtocolFileName, 260);
    PutText(w, h.PlateSetupFileName, 260);
    const ODFPlateSetupHeader& p = h.PlateSetup;
    PutText(w, p.Tag, 4);
    PutText(w, p.Version, 5);
    w.i16(p.Word1);
    w.i16(p.PlateSetupUse);
    PutText(w, p.Name, 25);
    PutText(w, p.Description, 800);
    w.i32(p.FWSId);
    w.i32(0);
    w.i32(p.SelFluorCount);
    w.i32(0);
    w.i32(p.WellCount);
    w.i32(0);
    PutText(w, p.FileVersion, 5);
    PutText(w, p.Extra, 20);
    // Together with the 20 bytes of Extra this fills 1000 bytes, the size that layouts C, D and E
    // skip as a whole.
    w.zeros(980);
    const SaturationControlRec& s = h.SaturationControl;
    w.i16(s.MaxExposureCode);
    w.i16(s.SatPixelCountThreshold);
    w.f32(s.SWFThreshTrigger);
    w.f32(s.SWFTBoost);
    w.f32(s.SWFTElim);
    w.zeros(5);
    w.i32(h.RunTimeStamp);
    w.i16(h.RunParams.HotStart);
    w.f32(h.RunParams.HotStartTemp);
    w.zeros(8);
    w.i32(h.RunParams.TempControlMethod);
    w.f32(h.RunParams.SampleVolume);
    w.zeros(8);
    PutText(w, h.OriginalFileVersion, 5);
    w.i16(h.RMEListCount);
    w.i32(0);
    w.i32(0);
    const ODFProtocolHeader& t = h.Protocol;
    PutText(w, t.Tag, 3);
    PutText(w, t.Version, 5);
    w.i16(t.TypeWord);
    PutText(w, t.Name, 25);
    PutText(w, t.Description, 800);
    w.i16(t.StageNameCount);
    w.i32(0);
    w.i16(t.ThermalRowCount);
    w.i32(0);
    w.i16(t.ProtocolUsage);
    w.zeros(18);
    w.i16(t.CitationCount);
    w.i32(0);
    PutText(w, t.Extra, 5);
    PutText(w, h.Owner2, 25);
    w.zeros(105 + 1000);
}

// Plain text comparison orders the versions correctly because they have two zero-padded digits on
// each side of the dot. The order of the tests matters, and \"01.20\" and \"01.21\" match none of
// them, so they get Current. An empty version sorts first and gets A.
HeaderLayout LayoutOf(const std::string& version) {
    if (version <= "01.14") return HeaderLayout::A;
    if (version <= "01.17") return HeaderLayout::B;
    if (version == "01.18") return HeaderLayout::C;
    if (version == "01.19") return HeaderLayout::D;
    if (version == "01.22") return HeaderLayout::E;
    return HeaderLayout::Current;
}

void ReadHeaderSuffix(platform::ByteReader& r, ODFHeader& h, HeaderLayout layout, LegacyValues& legacy) {
    const bool old = layout == HeaderLayout::A || layout == HeaderLayout::B;
    legacy = LegacyValues{};
    h.Owner = Text(r, 25);
    h.Description = Text(r, 800);
    h.FilterWheelSetup.id = I32(r);
    h.FilterWheelSetup.name = Text(r, 20);
    ReadWheel(r, h.FilterWheelSetup.ex);
    ReadWheel(r, h.FilterWheelSetup.em);
    h.Head = I16(r);
    h.WFFPCount = I16(r);
    // In layout A this field counts the entries of the single well-factor list. The value is saved
    // here because WFFPCount is given another meaning further down.
    if (layout == HeaderLayout::A) {
        legacy.WellFactorCount = h.WFFPCount;
    }
    Skip(r, 4);
    h.DataCount = I32(r);
    Skip(r, 4);
    h.ProtocolFileName = Text(r, 260);
    h.PlateSetupFileName = Text(r, 260);
    ODFPlateSetupHeader& p = h.PlateSetup;
    p = ODFPlateSetupHeader{};
    p.Tag = Text(r, 4);
    p.Version = Text(r, 5);
    p.Word1 = I16(r);
    p.PlateSetupUse = I16(r);
    p.Name = Text(r, 25);
    p.Description = Text(r, 800);
    p.FWSId = I32(r);
    if (old) {
        // The plate-wide quantity code of the first layouts.
        legacy.QuantityCode = I32(r);
    } else {
        Skip(r, 4);
    }
    p.SelFluorCount = I32(r);
    Skip(r, 4);
    p.WellCount = I32(r);
    Skip(r, 4);
    // Layouts A and B reserve only 100 bytes here, the later ones 1005 including FileVersion.
    if (old) {
        Skip(r, 100);
    } else {
        p.FileVersion = Text(r, 5);
        if (layout == HeaderLayout::Current) {
            p.Extra = Text(r, 20);
            Skip(r, 980);
        } else {
            Skip(r, 1000);
        }
    }
    // The old well-factor list is later expanded to one record per fluor, so the count becomes the
    // number of selected fluors.
    if (layout == HeaderLayout::A) h.WFFPCount = static_cast<std::int16_t>(p.SelFluorCount);
    SaturationControlRec& s = h.SaturationControl;
    s.MaxExposureCode = I16(r);
    s.SatPixelCountThreshold = I16(r);
    s.SWFThreshTrigger = F32(r);
    s.SWFTBoost = F32(r);
    s.SWFTElim = F32(r);
    Skip(r, 5);
    h.RunTimeStamp = I32(r);
    h.RunParams = RunParamsRec{};
    h.RunParams.HotStart = I16(r);
    h.RunParams.HotStartTemp = F32(r);
    Skip(r, 8);
    h.RunParams.TempControlMethod = I32(r);
    h.RunParams.SampleVolume = F32(r);
    Skip(r, 8);
    h.OriginalFileVersion = Text(r, 5);
    h.RMEListCount = I16(r);
    Skip(r, 8);
    // The layouts that return early never reach these fields. Clearing them first keeps values of
    // a header object used before from surviving.
    h.Protocol = ODFProtocolHeader{};
    h.Owner2.clear();
    switch (layout) {
        case HeaderLayout::A:
            Skip(r, 55);
            return;
        case HeaderLayout::B:
        case HeaderLayout::C:
            Skip(r, 1000);
            return;
        default:
            break;
    }
    ODFProtocolHeader& t = h.Protocol;
    t.Tag = Text(r, 3);
    t.Version = Text(r, 5);
    t.TypeWord = I16(r);
    t.Name = Text(r, 25);
    t.Description = Text(r, 800);
    t.StageNameCount = I16(r);
    Skip(r, 4);
    t.ThermalRowCount = I16(r);
    Skip(r, 4);
    t.ProtocolUsage = I16(r);
    Skip(r, 18);
    t.CitationCount = I16(r);
    Skip(r, 4);
    t.Extra = Text(r, 5);
    // Layout D has the protocol header but no second owner field, and its closing filler is 1000
    // bytes instead of 1105.
    if (layout == HeaderLayout::D) {
        Skip(r, 1000);
        return;
    }
    h.Owner2 = Text(r, 25);
    Skip(r, 105 + 1000);
}

}  // namespace odf

namespace modODFBufferMngr {

// A version equal to the current one is supported. With a foreign tag the answer is false and
// version stays as it was, so the caller has to check the tag separately.
bool IsFileVersionUnsupported(const ODFHeader& header, std::string& version) {
    if (header.Tag != kODFTag) return false;
    if (header.Version > kCurrentODFVersion) {
        version = header.Version;
        return true;
    }
    return false;
}

// The first failing test decides the code, so the file's tag is settled before its version is
// compared, and both before the plate and protocol headers are looked at. The item is the
// offending tag or version for the message.
std::int32_t ValidateFileHeader(const ODFHeader& header, const std::string& path, bool advise) {
    std::int32_t status = 0;
    std::string item;
    const ODFPlateSetupHeader& p = header.PlateSetup;
    std::string version;
    if (header.Tag == kOldODFTag) {
        status = 1158;
    } else if (header.Tag != kODFTag) {
        status = 1124;
        item = header.Tag;
    } else if (IsFileVersionUnsupported(header, version)) {
        status = 1128;
        item = version;
    } else if (p.SelFluorCount > 1) {
        status = 1302;
    } else if (p.Tag != kPlateSetupTag) {
        status = 1124;
        item = p.Tag;
    } else if (p.Version > kPlateSetupHeaderVersion) {
        status = 1083;
        item = p.Version;
    } else if (p.SelFluorCount < 0 || p.SelFluorCount > 4 || p.WellCount < 0 || p.WellCount > 96) {
        status = 1061;
    } else if (header.OriginalFileVersion >= "01.19" && header.Protocol.Tag != kProtocolTag) {
        status = 1124;
        item = header.Protocol.Tag;
    } else if (header.OriginalFileVersion >= "01.19" && header.Protocol.Version > kProtocolHeaderVersion) {
        status = 1083;
        item = header.Protocol.Version;
    }
    if (status != 0 && advise)
        AdviseUserODF("ValidateFileHeader", path, item, status, platform::mb::Exclamation);
    return status;
}

void AdviseUserODF(const std::string& procedure, const std::string& path, const std::string& item,
                   std::int32_t code, int style) {
    const std::string crlf = "\r\n";
    std::string body;
    // Only codes listed here produce a box. Others, such as 1158 and 1302 from ValidateFileHeader,
    // return without showing anything.
    switch (code) {
        case 1061:
            body = "The file " + path + crlf + "appears to be corrupted.";
            break;
        case 1083:
            body =
                "The file " + path + crlf + "contains a record with an unsupported version (" + item + ").";
            break;
        case 1124:
            body = "An incorrect file or record tag '" + item + "' was found in the file." + crlf + path;
            break;
        case 1128:
            body = "The file " + path + crlf + "is an unsupported version (" + item + ").";
            break;
        default:
            return;
    }
    std::string text = body + crlf + "Sorry but this file cannot be read. ";
    if (!procedure.empty()) text = procedure + ": " + crlf + text;
    // A refused file is only reported: a run in progress goes on undisturbed.
    platform::Ui().MsgBox(text, style);
}

}  // namespace modODFBufferMngr

}  // namespace opticaldata
