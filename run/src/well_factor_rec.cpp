/*
 * Converts the well-factor record to and from the library's fixed 52-byte layout and formats it as
 * a diagnostic line. The two conversions must keep the same field order and gap, or values land in
 * the wrong fields.
 */
#include "run/well_factor_rec.h"

#include "platform/bytes.h"

#include <cstring>

namespace run {

namespace {

constexpr std::size_t kRecordBytes = 52;
// Both conversions copy exactly this many bytes, so a changed library struct must stop the build.
static_assert(sizeof(::WellFactorRec) == kRecordBytes);

const char* modeWord(std::int16_t mode) {
    switch (mode) {
        case wfmode::Dynamic:
            return "Dynamic ";
        case wfmode::External:
            return "External ";
        case wfmode::None:
            return "None ";
        case wfmode::Persistent:
            return "Persistent ";
        default:
            return "??? ";
    }
}

const char* boolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace

::WellFactorRec ToLibraryWellFactorRec(const WellFactorRec& rec) {
    platform::ByteWriter w;
    w.i16(rec.Mode);
    w.i16(rec.CollectionStep);
    w.i16(rec.CollectionCycle);
    // Two filler bytes bring the float to offset 8.
    w.zeros(2);
    w.f32(rec.CollectionSetPoint);
    // True is written as -1, all bits set; reading back accepts any nonzero value.
    w.i16(rec.Collecting ? -1 : 0);
    w.i16(rec.Done ? -1 : 0);
    // The fields end at byte 16, so 36 zero bytes complete the record.
    w.zeros(kRecordBytes - w.size());
    ::WellFactorRec out{};
    std::memcpy(&out, w.data().data(), kRecordBytes);
    return out;
}

WellFactorRec FromLibraryWellFactorRec(const ::WellFactorRec& rec) {
    std::uint8_t bytes[kRecordBytes];
    std::memcpy(bytes, &rec, kRecordBytes);
    platform::ByteReader r(bytes, kRecordBytes);
    WellFactorRec out;
    out.Mode = r.i16();
    out.CollectionStep = r.i16();
    out.CollectionCycle = r.i16();
    r.skip(2);
    out.CollectionSetPoint = r.f32();
    out.Collecting = r.i16() != 0;
    out.Done = r.i16() != 0;
    return out;
}

void FormatWellFactorRecDiagnostic(std::string& line, const WellFactorRec& rec) {
    // The number after "Stage=" is the collection cycle.
    line = std::string("WFR: ") + modeWord(rec.Mode) + " Stage=" + std::to_string(rec.CollectionCycle) +
           " Step=" + std::to_string(rec.CollectionStep) + " Collecting=" + boolText(rec.Collecting) +
           " Done=" + boolText(rec.Done);
}

}  // namespace run
