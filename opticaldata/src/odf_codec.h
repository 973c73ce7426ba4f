// Field codecs shared by the data file reader and writer.
#pragma once

#include "opticaldata/odf_file.h"
#include "platform/bytes.h"

#include <stdexcept>
#include <string>

namespace opticaldata::odf {

// A file that ends too early or holds a count beyond its range.
struct Corrupt : std::runtime_error {
    Corrupt() : std::runtime_error("corrupt data file") {}
};

// Fixed-width text: cut to the field and padded with spaces.
inline void PutText(platform::ByteWriter& w, const std::string& text, std::size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    w.bytes(field.data(), width);
}

// The field as stored.
inline std::string RawText(platform::ByteReader& r, std::size_t width) {
    std::string field(width, '\0');
    if (!r.bytes(field.data(), width)) throw Corrupt();
    return field;
}

// The field without its trailing spaces (zero bytes stay).
inline std::string Text(platform::ByteReader& r, std::size_t width) {
    std::string field = RawText(r, width);
    field.erase(field.find_last_not_of(' ') + 1);
    return field;
}

inline std::int16_t I16(platform::ByteReader& r) {
    std::int16_t v = 0;
    if (!r.i16(v)) throw Corrupt();
    return v;
}
inline std::int32_t I32(platform::ByteReader& r) {
    std::int32_t v = 0;
    if (!r.i32(v)) throw Corrupt();
    return v;
}
inline float F32(platform::ByteReader& r) {
    float v = 0;
    if (!r.f32(v)) throw Corrupt();
    return v;
}
inline double F64(platform::ByteReader& r) {
    double v = 0;
    if (!r.f64(v)) throw Corrupt();
    return v;
}
inline void Skip(platform::ByteReader& r, std::size_t n) {
    if (!r.skip(n)) throw Corrupt();
}

// A count of records of `recordSize` bytes: at most `limit`, and no more than the
// bytes left can hold. A count of 0 or less is none.
inline std::int32_t Count(platform::ByteReader& r, std::int64_t count, std::size_t recordSize,
                          std::int64_t limit) {
    if (count <= 0) return 0;
    if (count > limit || static_cast<std::uint64_t>(count) * recordSize > r.remaining()) throw Corrupt();
    return static_cast<std::int32_t>(count);
}

void WriteHeader(platform::ByteWriter& w, const ODFHeader& h);
// The header layouts of the file versions: A up to "01.14", B up to "01.17", C
// "01.18", D "01.19", E "01.22", the current one for every other version.
enum class HeaderLayout { A, B, C, D, E, Current };
HeaderLayout LayoutOf(const std::string& version);

// Values of the oldest files that the current header has no place for.
struct LegacyValues {
    std::int32_t QuantityCode = 0;     // plate-wide, for the samples of old well records
    std::int16_t WellFactorCount = 0;  // entries of the legacy well-factor list
};

// The suffix after the tag and version, in the layout of the file's version,
// as the current header.
void ReadHeaderSuffix(platform::ByteReader& r, ODFHeader& h, HeaderLayout layout, LegacyValues& legacy);

}  // namespace opticaldata::odf
