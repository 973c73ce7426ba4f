// Data files built by hand from the byte layout, for comparing with the writer.
// Independent of the production code: its own little-endian encoding, and the
// header placed field by field at its documented offsets.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace opticaldata::golden {

// Holds the bytes of one file. The appending calls grow it, while the ones ending in At overwrite
// bytes that must already exist, so the header is sized first and the sections are appended behind
// it.
class Bytes {
public:
    explicit Bytes(std::size_t size = 0) : b_(size, 0) {}
    // Hands out the buffer itself, not a copy: its size gives the current file offset, and the
    // tests copy patches out of it.
    std::vector<std::uint8_t>& data() { return b_; }

    // Appending.
    void i16(std::int16_t v) { le(static_cast<std::uint16_t>(v), 2); }
    void i32(std::int32_t v) { le(static_cast<std::uint32_t>(v), 4); }
    // The bits are copied into an integer because shifting it gives the same byte order on any
    // host; a plain copy of the float would follow the machine's.
    void f32(float v) {
        std::uint32_t x;
        std::memcpy(&x, &v, 4);
        le(x, 4);
    }
    void f64(double v) {
        std::uint64_t x;
        std::memcpy(&x, &v, 8);
        le(x, 8);
    }
    // Pads with blanks to the full width and cuts a longer text. No length or terminator is
    // stored, so an empty text becomes a run of blanks, not of zeros.
    void text(const std::string& s, std::size_t width) {
        std::string f = s;
        f.resize(width, ' ');
        b_.insert(b_.end(), f.begin(), f.end());
    }
    void zero(std::size_t n) { b_.insert(b_.end(), n, 0); }
    void append(const std::vector<std::uint8_t>& more) { b_.insert(b_.end(), more.begin(), more.end()); }

    // Placing at an offset of a buffer already sized.
    void textAt(std::size_t at, const std::string& s, std::size_t width) {
        std::string f = s;
        f.resize(width, ' ');
        // at() checks only the first byte, so the caller must keep the whole width within the
        // buffer.
        std::memcpy(&b_.at(at), f.data(), width);
    }
    void i16At(std::size_t at, std::int16_t v) { leAt(at, static_cast<std::uint16_t>(v), 2); }
    void i32At(std::size_t at, std::int32_t v) { leAt(at, static_cast<std::uint32_t>(v), 4); }
    void f32At(std::size_t at, float v) {
        std::uint32_t x;
        std::memcpy(&x, &v, 4);
        leAt(at, x, 4);
    }

private:
    void le(std::uint64_t v, int n) {
        // Lowest byte first: 5603 is 0x15e3 and gives e3 15 as a 16-bit number. Negative values
        // arrive as unsigned, so -1 gives ff ff.
        for (int i = 0; i < n; ++i) b_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void leAt(std::size_t at, std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            b_.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::vector<std::uint8_t> b_;
};

// What the header of the golden files holds.
struct HeaderValues {
    // Goes into the header twice, at 9 for the file and at 4473 within the protocol header.
    std::string owner;
    std::string description;
    std::int32_t fwsId = 0;
    std::string fwsName;
    std::string ex[6];
    std::string em[6];
    std::int16_t head = 0;
    std::int16_t wffpCount = 0;
    std::int32_t dataCount = 0;
    std::string protocolFile;
    std::string plateFile;
    std::int16_t psUse = 0;
    std::string psName;
    std::int32_t psFws = 0;
    std::int32_t selFluors = 0;
    std::int32_t wells = 0;
    std::string psFileVersion;
    std::string psExtra;
    std::int16_t maxExposure = 0;
    std::int16_t satThreshold = 0;
    std::int32_t stamp = 0;
    std::int16_t hotStart = 0;
    float hotTemp = 0.0f;
    std::int32_t tempMethod = 0;
    std::string originalVersion;
    std::int16_t rmeCount = 0;
    std::string protocolName;
    std::int16_t stageNames = 0;
    std::int16_t rows = 0;
    std::int16_t usage = 0;
    std::int16_t citations = 0;
};

inline Bytes Header(const HeaderValues& v) {
    // The buffer starts as zeros, so whatever is not placed below stays 0. Text fields are placed
    // even when empty because they have to hold blanks.
    Bytes h(5603);
    h.textAt(0, "TMOD", 4);
    h.textAt(4, "02.00", 5);
    h.textAt(9, v.owner, 25);
    h.textAt(34, v.description, 800);
    h.i32At(834, v.fwsId);
    h.textAt(838, v.fwsName, 20);
    for (int k = 0; k < 6; ++k) {
        // The filter entries are 22 bytes each, a name of 20 and a 16-bit position. The six
        // excitation entries start at 834 + 24 = 858, so the second is at 880 with its position at
        // 900; the emission entries follow at 990.
        h.textAt(834 + 24 + 22 * static_cast<std::size_t>(k), v.ex[k], 20);
        h.i16At(834 + 44 + 22 * static_cast<std::size_t>(k), static_cast<std::int16_t>(k));
        h.textAt(834 + 156 + 22 * static_cast<std::size_t>(k), v.em[k], 20);
        h.i16At(834 + 176 + 22 * static_cast<std::size_t>(k), static_cast<std::int16_t>(k));
    }
    h.i16At(1122, v.head);
    h.i16At(1124, v.wffpCount);
    h.i32At(1130, v.dataCount);
    h.textAt(1138, v.protocolFile, 260);
    h.textAt(1398, v.plateFile, 260);
    // The plate setup header is nested here with its own tag and version. The counts at 2504 and
    // 2512 belong to it, at 846 and 854 from its start.
    h.textAt(1658, "TMPS", 4);
    h.textAt(1658 + 4, "02.00", 5);
    h.i16At(1658 + 11, v.psUse);
    h.textAt(1658 + 13, v.psName, 25);
    h.textAt(1658 + 38, "", 800);
    h.i32At(1658 + 838, v.psFws);
    h.i32At(2504, v.selFluors);
    h.i32At(2512, v.wells);
    h.textAt(1658 + 862, v.psFileVersion, 5);
    h.textAt(1658 + 867, v.psExtra, 20);
    h.i16At(3525, v.maxExposure);
    h.i16At(3527, v.satThreshold);
    h.i32At(3546, v.stamp);
    h.i16At(3550, v.hotStart);
    h.f32At(3552, v.hotTemp);
    h.i32At(3564, v.tempMethod);
    h.textAt(3580, v.originalVersion, 5);
    h.i16At(3585, v.rmeCount);
    // The protocol header is nested in the same way, with a tag of three letters. Its counts at
    // 4430, 4436 and 4462 tell how many table rows follow the file header.
    h.textAt(3595, "TCT", 3);
    h.textAt(3598, "01.31", 5);
    h.textAt(3595 + 10, v.protocolName, 25);
    h.textAt(3595 + 35, "", 800);
    h.i16At(4430, v.stageNames);
    h.i16At(4436, v.rows);
    h.i16At(3595 + 847, v.usage);
    h.i16At(4462, v.citations);
    h.textAt(3595 + 873, "", 5);
    h.textAt(4473, v.owner, 25);
    return h;
}

// The platform block with every text empty and every number 0 but `user`.
inline void PlatformBlock(Bytes& b, const std::string& program, const std::string& user) {
    // Takes 1372 bytes in all. The program version is filled from the caller as well as the user;
    // the other texts are blanks, and the numbers and spare runs are zeros.
    b.text("PIFB", 4);
    b.text(program, 25);
    for (int i = 0; i < 4; ++i) b.text("", 25);
    b.zero(100);
    b.text("", 15);
    b.zero(100);
    b.zero(16);
    b.text("", 128);
    b.zero(100);
    b.zero(28);
    b.zero(100);
    b.text(user, 256);
    b.zero(100);
    b.zero(4 + 96 + 200);
}

}  // namespace opticaldata::golden
