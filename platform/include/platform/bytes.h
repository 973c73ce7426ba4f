// Little-endian field reader and writer for byte-exact file and wire records.
// Records are never copied as structs: every field is read or written here,
// and every read is checked against the bytes available.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Reads fields in order. A read past the end fails, leaves the output zeroed and
// makes every later read fail too, so a parser can check ok() once at the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data, size) {}

    bool ok() const { return ok_; }
    std::size_t pos() const { return pos_; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }

    // Moves to an absolute offset; an offset beyond the end fails.
    bool seek(std::size_t offset);
    bool skip(std::size_t count);

    bool u8(std::uint8_t& v);
    bool i8(std::int8_t& v);
    bool u16(std::uint16_t& v);
    bool i16(std::int16_t& v);
    bool u32(std::uint32_t& v);
    bool i32(std::int32_t& v);
    bool f32(float& v);
    bool f64(double& v);
    // Raw bytes into a caller's buffer.
    bool bytes(void* out, std::size_t count);
    // A fixed-width text field: the bytes up to the first NUL, at most `width`.
    bool fixedString(std::size_t width, std::string& v);

    // Convenience forms that answer the value (0 on failure; check ok()).
    std::uint8_t u8() {
        std::uint8_t v = 0;
        u8(v);
        return v;
    }
    std::uint16_t u16() {
        std::uint16_t v = 0;
        u16(v);
        return v;
    }
    std::int16_t i16() {
        std::int16_t v = 0;
        i16(v);
        return v;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        u32(v);
        return v;
    }
    std::int32_t i32() {
        std::int32_t v = 0;
        i32(v);
        return v;
    }
    float f32() {
        float v = 0;
        f32(v);
        return v;
    }
    double f64() {
        double v = 0;
        f64(v);
        return v;
    }

private:
    bool take(std::size_t count, const std::uint8_t*& at);

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Appends fields in order; patch functions overwrite earlier fields (offsets known
// only after later sections are written).
class ByteWriter {
public:
    const std::vector<std::uint8_t>& data() const { return data_; }
    std::vector<std::uint8_t> take() { return std::move(data_); }
    std::size_t size() const { return data_.size(); }

    void u8(std::uint8_t v);
    void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
    void u16(std::uint16_t v);
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v);
    void f64(double v);
    void bytes(const void* src, std::size_t count);
    void zeros(std::size_t count) { data_.insert(data_.end(), count, 0); }
    // Writes `text` into a field of `width` bytes, cut to fit and padded with NULs.
    void fixedString(const std::string& text, std::size_t width);

    // Overwrite at an offset already written; false when out of range.
    bool patchU16(std::size_t offset, std::uint16_t v);
    bool patchU32(std::size_t offset, std::uint32_t v);

private:
    std::vector<std::uint8_t> data_;
};

}  // namespace platform
