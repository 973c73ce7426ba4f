#include "platform/bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform {

bool ByteReader::take(std::size_t count, const std::uint8_t*& at) {
    if (!ok_ || count > data_.size() - pos_) {
        ok_ = false;
        return false;
    }
    at = data_.data() + pos_;
    pos_ += count;
    return true;
}

bool ByteReader::seek(std::size_t offset) {
    if (!ok_ || offset > data_.size()) {
        ok_ = false;
        return false;
    }
    pos_ = offset;
    return true;
}

bool ByteReader::skip(std::size_t count) {
    const std::uint8_t* at = nullptr;
    return take(count, at);
}

bool ByteReader::u8(std::uint8_t& v) {
    const std::uint8_t* at = nullptr;
    v = 0;
    if (!take(1, at)) return false;
    v = at[0];
    return true;
}

bool ByteReader::i8(std::int8_t& v) {
    std::uint8_t u = 0;
    bool r = u8(u);
    v = static_cast<std::int8_t>(u);
    return r;
}

bool ByteReader::u16(std::uint16_t& v) {
    const std::uint8_t* at = nullptr;
    v = 0;
    if (!take(2, at)) return false;
    v = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
    return true;
}

bool ByteReader::i16(std::int16_t& v) {
    std::uint16_t u = 0;
    bool r = u16(u);
    v = static_cast<std::int16_t>(u);
    return r;
}

bool ByteReader::u32(std::uint32_t& v) {
    const std::uint8_t* at = nullptr;
    v = 0;
    if (!take(4, at)) return false;
    v = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
        (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
    return true;
}

bool ByteReader::i32(std::int32_t& v) {
    std::uint32_t u = 0;
    bool r = u32(u);
    v = static_cast<std::int32_t>(u);
    return r;
}

bool ByteReader::f32(float& v) {
    std::uint32_t u = 0;
    bool r = u32(u);
    v = std::bit_cast<float>(u);
    return r;
}

bool ByteReader::f64(double& v) {
    std::uint32_t lo = 0, hi = 0;
    v = 0;
    if (!u32(lo) || !u32(hi)) return false;
    v = std::bit_cast<double>((static_cast<std::uint64_t>(hi) << 32) | lo);
    return true;
}

bool ByteReader::bytes(void* out, std::size_t count) {
    const std::uint8_t* at = nullptr;
    if (!take(count, at)) {
        if (count > 0) std::memset(out, 0, count);
        return false;
    }
    if (count > 0) std::memcpy(out, at, count);
    return true;
}

bool ByteReader::fixedString(std::size_t width, std::string& v) {
    const std::uint8_t* at = nullptr;
    v.clear();
    if (!take(width, at)) return false;
    const std::uint8_t* end = std::find(at, at + width, 0);
    v.assign(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at));
    return true;
}

void ByteWriter::u8(std::uint8_t v) {
    data_.push_back(v);
}

void ByteWriter::u16(std::uint16_t v) {
    data_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    data_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data_.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void ByteWriter::f32(float v) {
    u32(std::bit_cast<std::uint32_t>(v));
}

void ByteWriter::f64(double v) {
    auto u = std::bit_cast<std::uint64_t>(v);
    u32(static_cast<std::uint32_t>(u & 0xFFFFFFFFu));
    u32(static_cast<std::uint32_t>(u >> 32));
}

void ByteWriter::bytes(const void* src, std::size_t count) {
    auto p = static_cast<const std::uint8_t*>(src);
    data_.insert(data_.end(), p, p + count);
}

void ByteWriter::fixedString(const std::string& text, std::size_t width) {
    std::size_t n = std::min(text.size(), width);
    data_.insert(data_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    data_.insert(data_.end(), width - n, 0);
}

bool ByteWriter::patchU16(std::size_t offset, std::uint16_t v) {
    if (offset > data_.size() || data_.size() - offset < 2) return false;
    data_[offset] = static_cast<std::uint8_t>(v & 0xFF);
    data_[offset + 1] = static_cast<std::uint8_t>(v >> 8);
    return true;
}

bool ByteWriter::patchU32(std::size_t offset, std::uint32_t v) {
    if (offset > data_.size() || data_.size() - offset < 4) return false;
    for (int i = 0; i < 4; ++i) data_[offset + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
    return true;
}

}  // namespace platform
