/*
 * Converts protocol, head-status and user records to the byte sequences exchanged with the
 * instrument, and back. Encoding gathers bytes in a ByteWriter, and a protocol block is handed out
 * only if it fits the transfer buffer. Decoding pulls fields in wire order from a ByteReader and
 * tests ok() after a group of reads, so the order of the statements is the layout. Format 1 packs
 * optional fields behind flag bits, while format 2 gives each step the same size. Counts read from
 * a block are checked before they drive a loop over the record's fixed arrays.
 */
#include "blocks.h"

#include "platform/bytes.h"

namespace remote {
namespace {

using platform::ByteReader;
using platform::ByteWriter;

// Also the largest dwell sent. As 0x1FFF it leaves bits 14 and 15 of a format 1 dwell word free
// for flags.
constexpr std::uint16_t kHold = REMOTE_DWELL_HOLD;

// 1 to 13 bytes: the characters up to and including the terminator, at most 12,
// with a terminator added after 12; the record's 13th byte is never sent.
void EncodeName(const char (&name)[REMOTE_PROTOCOL_NAME_SIZE], ByteWriter& w) {
    // "AB" goes out as three bytes, A, B and 0; a 12-character name leaves the loop and gets its 0
    // below, 13 bytes in all.
    for (int i = 0; i < REMOTE_PROTOCOL_NAME_SIZE - 1; ++i) {
        w.u8(static_cast<std::uint8_t>(name[i]));
        if (name[i] == '\0') return;
    }
    w.u8(0);
}

// Stores no terminator in the record: the name ends properly only because DecodeHeader has zeroed
// the record first. After 12 characters the next byte must be 0, or the block is refused.
bool DecodeName(ByteReader& r, char (&name)[REMOTE_PROTOCOL_NAME_SIZE]) {
    for (int i = 0; i < REMOTE_PROTOCOL_NAME_SIZE - 1; ++i) {
        std::uint8_t c = 0;
        if (!r.u8(c)) return false;
        if (c == 0) return true;
        name[i] = static_cast<char>(c);
    }
    std::uint8_t terminator = 1;
    return r.u8(terminator) && terminator == 0;
}

// Dwells above 8191 (as unsigned values) go out as 8191, the hold.
std::uint16_t ClampDwell(std::int16_t dwell) {
    // The unsigned view makes negative dwells large: -1 becomes 65535 and is sent as 8191, which
    // DecodeStep1 turns back into -1.
    const auto d = static_cast<std::uint16_t>(dwell);
    return d > kHold ? kHold : d;
}

// Assigns `out` only on success; the callers have emptied it beforehand, so a block that is too
// long leaves it empty.
bool FitsTransferBuffer(ByteWriter& w, std::vector<std::uint8_t>& out) {
    if (w.size() > REMOTE_TRANSFER_SIZE) return false;
    out = w.take();
    return true;
}

// Variable length, 4 to 15 bytes. Bit 15 of the first word announces a ramp word, bit 14 a
// temperature increment; the low 12 bits are the setpoint. With setpoint 950, rampWord -1,
// incrementStart 0x81, dwell 30 and no flags, only 0x03B6 and 0x001E are sent.
void EncodeStep1(const RemoteProtocolStep& s, ByteWriter& w) {
    // Bit 7 of incrementStart means "no increments"; it then suppresses both the temperature and
    // the time group.
    const bool increments = (s.incrementStart & 0x80) == 0;
    std::uint16_t word1 = s.setpoint & 0x0FFF;
    if (s.rampWord >= 0) word1 |= 0x8000;
    if (increments) word1 |= 0x4000;
    w.u16(word1);
    if (word1 & 0x8000) w.i16(s.rampWord);
    if (word1 & 0x4000) {
        w.i16(s.tempIncrement);
        w.u8(s.incrementStart);
        w.u8(s.incrementInterval);
    }
    std::uint16_t word2 = ClampDwell(s.dwell);
    if (increments) word2 |= 0x8000;
    if (s.flags != 0) word2 |= 0x4000;
    w.u16(word2);
    // Start and interval are repeated here because each increment group is complete in itself; the
    // decoder accepts either group without the other.
    if (word2 & 0x8000) {
        w.i16(s.timeIncrement);
        w.u8(s.incrementStart);
        w.u8(s.incrementInterval);
    }
    if (word2 & 0x4000) w.u8(s.flags);
}

// Fields missing from the block get values that encode as missing again: a negative rampWord, and
// an incrementStart with bit 7 set.
bool DecodeStep1(ByteReader& r, RemoteProtocolStep& s) {
    const std::uint16_t word1 = r.u16();
    s.setpoint = word1 & 0x0FFF;
    s.rampWord = (word1 & 0x8000) ? r.i16() : static_cast<std::int16_t>(0x8028);
    s.incrementStart = 0x81;
    s.incrementInterval = 1;
    s.tempIncrement = 0;
    if (word1 & 0x4000) {
        s.tempIncrement = r.i16();
        // Clearing bit 7 marks the increments as present, which EncodeStep1 relies on when the
        // step is sent back.
        s.incrementStart = r.u8() & 0x7F;
        s.incrementInterval = r.u8();
    }
    const std::uint16_t word2 = r.u16();
    const auto dwell = static_cast<std::uint16_t>(word2 & 0x3FFF);
    s.dwell = dwell == kHold ? static_cast<std::int16_t>(-1) : static_cast<std::int16_t>(dwell);
    s.timeIncrement = 0;
    if (word2 & 0x8000) {
        s.timeIncrement = r.i16();
        // When both groups are present, the start and interval of this later one replace those
        // read with the temperature increment.
        s.incrementStart = r.u8() & 0x7F;
        s.incrementInterval = r.u8();
    }
    s.flags = (word2 & 0x4000) ? r.u8() : 0;
    return r.ok();
}

// Always 15 bytes: seven words and the flags byte, with no presence bits. Increment start and
// interval are full words here, not bytes as in format 1.
void EncodeStep2(const RunProtocolStep& s, ByteWriter& w) {
    w.i16(s.incrementStart);
    w.i16(s.incrementInterval);
    w.i16(s.tempIncrement);
    w.i16(s.timeIncrement);
    w.u16(ClampDwell(s.dwell));
    w.i16(s.setpoint);
    w.i16(s.rampWord);
    w.u8(s.flags);
}

// The dwell is kept as received, so a hold stays 8191 rather than becoming -1 as in format 1. The
// caller must check ok() afterwards.
void DecodeStep2(ByteReader& r, RunProtocolStep& s) {
    s.incrementStart = r.i16();
    s.incrementInterval = r.i16();
    s.tempIncrement = r.i16();
    s.timeIncrement = r.i16();
    s.dwell = r.i16();
    s.setpoint = r.i16();
    s.rampWord = r.i16();
    s.flags = r.u8();
}

// The header both formats share: the name and the cycle count.
template <typename Record>
void EncodeHeader(const Record& rec, ByteWriter& w) {
    EncodeName(rec.name, w);
    w.u8(rec.cycleCount);
}

// Clears the record and reads the header; false for a bad name or more than
// `maxCycles` cycles.
template <typename Record>
bool DecodeHeader(Record& rec, ByteReader& r, int maxCycles) {
    // Zeroing comes first because the decoders leave absent fields alone and DecodeName counts on
    // the zeros.
    rec = Record{};
    if (!DecodeName(r, rec.name)) return false;
    const std::uint8_t count = r.u8();
    // Tested before it is stored, so a refused count never reaches the record and cycleCount stays
    // 0.
    if (!r.ok() || count > maxCycles) return false;
    rec.cycleCount = count;
    return true;
}

}  // namespace

// Each cycle starts with header1 in 7 bits; bit 7 says that a non-zero header3 follows. Header1 5,
// header3 2 and header2 3 give 0x85, 0x02, 0x03 and then three steps, the low four bits of header2
// being the step count.
std::size_t EncodeProtocolBlock(const RemoteProtocolRec& rec, std::vector<std::uint8_t>& out) {
    out.clear();
    if (rec.cycleCount > REMOTE_MAX_CYCLES_1) return 0;
    ByteWriter w;
    EncodeHeader(rec, w);
    for (int c = 0; c < rec.cycleCount; ++c) {
        const RemoteProtocolCycle& cycle = rec.cycles[c];
        const int steps = cycle.header2 & 0x0F;
        if (steps > REMOTE_MAX_STEPS) return 0;
        w.u8(static_cast<std::uint8_t>((cycle.header1 & 0x7F) | (cycle.header3 != 0 ? 0x80 : 0)));
        if (cycle.header3 != 0) w.u8(cycle.header3);
        w.u8(cycle.header2);
        for (int s = 0; s < steps; ++s) EncodeStep1(cycle.steps[s], w);
    }
    return FitsTransferBuffer(w, out) ? out.size() : 0;
}

// Bytes after the last cycle are not an error; the result tells the caller where the protocol
// ended.
std::size_t DecodeProtocolBlock(RemoteProtocolRec& rec, std::span<const std::uint8_t> block) {
    ByteReader r(block);
    if (!DecodeHeader(rec, r, REMOTE_MAX_CYCLES_1)) return 0;
    for (int c = 0; c < rec.cycleCount; ++c) {
        RemoteProtocolCycle& cycle = rec.cycles[c];
        const std::uint8_t first = r.u8();
        cycle.header1 = first & 0x7F;
        if (first & 0x80) cycle.header3 = r.u8();
        cycle.header2 = r.u8();
        const int steps = cycle.header2 & 0x0F;
        // The field has room for 15 steps, the record for 9.
        if (!r.ok() || steps > REMOTE_MAX_STEPS) return 0;
        for (int s = 0; s < steps; ++s) {
            if (!DecodeStep1(r, cycle.steps[s])) return 0;
        }
    }
    return r.pos();
}

std::size_t EncodeProtocolBlock2(const RunProtocolRec& rec, std::vector<std::uint8_t>& out) {
    out.clear();
    if (rec.cycleCount > REMOTE_RUN_MAX_CYCLES) return 0;
    ByteWriter w;
    EncodeHeader(rec, w);
    for (int c = 0; c < rec.cycleCount; ++c) {
        const RunProtocolCycle& cycle = rec.cycles[c];
        // Checked before the loop below, which would otherwise read past the cycle's step array.
        if (cycle.stepCount > REMOTE_MAX_STEPS) return 0;
        w.i16(cycle.repeatCount);
        w.u8(cycle.stepCount);
        w.u8(cycle.spare);
        for (int s = 0; s < cycle.stepCount; ++s) EncodeStep2(cycle.steps[s], w);
    }
    // The end byte sits at offset 1346: the low byte of the tenth slot's repeat count.
    w.u8(static_cast<std::uint8_t>(rec.cycles[REMOTE_MAX_CYCLES_2].repeatCount & 0xFF));
    return FitsTransferBuffer(w, out) ? out.size() : 0;
}

int DecodeProtocolBlock2(RunProtocolRec& rec, std::span<const std::uint8_t> block) {
    ByteReader r(block);
    // The limit is lower than the encoder's: the slot after the last permitted cycle receives the
    // end byte.
    if (!DecodeHeader(rec, r, REMOTE_MAX_CYCLES_2)) return 0;
    for (int c = 0; c < rec.cycleCount; ++c) {
        RunProtocolCycle& cycle = rec.cycles[c];
        cycle.repeatCount = r.i16();
        const std::uint8_t steps = r.u8();
        if (!r.ok() || steps > REMOTE_MAX_STEPS) return 0;
        cycle.stepCount = steps;
        cycle.spare = r.u8();
        for (int s = 0; s < steps; ++s) DecodeStep2(r, cycle.steps[s]);
        if (!r.ok()) return 0;
    }
    const std::uint8_t end = r.u8();
    if (!r.ok()) return 0;
    rec.cycles[REMOTE_MAX_CYCLES_2].repeatCount = end;
    return 1;
}

// Decodes into a copy and assigns it at the end, so a failure leaves the caller's record as it
// was. Longer blocks are accepted and their tail ignored.
bool DecodeHeadStatusBlock1(std::span<const std::uint8_t> block, RemoteHeadStatusRec& rec) {
    if (block.size() < kHeadStatusBlock1Size) return false;
    ByteReader r(block);
    RemoteHeadStatusRec s = rec;
    s.runState = r.u8();
    s.stepState = r.u8();
    s.slot = r.u8();
    s.stage = r.u8();
    s.step = r.u8();
    s.repeat = r.u8();
    s.setpoint = r.u16();
    s.dwellTime = r.u16();
    s.dwellRemaining = r.u16();
    s.temperature = r.u16();
    s.temperature2 = r.u16();
    // These two bytes have no field in the record but must be passed over to reach the control
    // method at offset 18.
    r.skip(2);
    s.tempControlMethod = r.u8();
    if (!r.ok()) return false;
    rec = s;
    return true;
}

bool DecodeHeadStatusBlock2(std::span<const std::uint8_t> block, RemoteHeadStatusRec2& rec) {
    if (block.size() < kHeadStatusBlock2Size) return false;
    ByteReader r(block);
    RemoteHeadStatusRec2 s = rec;  // the unused byte stays as the caller had it
    s.runState = r.u8();
    s.stepState = r.u8();
    s.slot = r.u8();
    s.stage = r.u8();
    s.step = r.u8();
    // Two bytes here against one in the first format, so the fields from the setpoint on lie one
    // byte further along.
    s.repeat = r.u16();
    s.setpoint = r.u16();
    s.dwellTime = r.u16();
    s.dwellRemaining = r.u16();
    s.temperature = r.u16();
    s.temperature2 = r.u16();
    r.skip(2);
    s.tempControlMethod = r.u8();
    s.gradientSetpoint = r.u16();
    s.gradientTemperature = r.u16();
    if (!r.ok()) return false;
    rec = s;
    return true;
}

// The text fields go out at their full array size, whatever they contain, which keeps the later
// fields at fixed offsets.
std::vector<std::uint8_t> EncodeUserBlock(const RemoteUserRec& rec) {
    ByteWriter w;
    w.bytes(rec.text1, sizeof rec.text1);
    w.bytes(rec.text2, sizeof rec.text2);
    for (int i = 0; i < 5; ++i) w.i16(rec.words[i]);  // packed: no references to its fields
    w.bytes(rec.bytes, sizeof rec.bytes);
    w.i16(rec.word6);
    w.u8(rec.byte5);
    return w.take();
}

bool DecodeUserBlock(std::span<const std::uint8_t> block, RemoteUserRec& rec) {
    if (block.size() < REMOTE_USER_SIZE) return false;
    ByteReader r(block);
    // Filled apart from the caller's record, which changes only when the whole block has been
    // read.
    RemoteUserRec u{};
    r.bytes(u.text1, sizeof u.text1);
    r.bytes(u.text2, sizeof u.text2);
    for (int i = 0; i < 5; ++i) u.words[i] = r.i16();
    r.bytes(u.bytes, sizeof u.bytes);
    u.word6 = r.i16();
    u.byte5 = r.u8();
    if (!r.ok()) return false;
    rec = u;
    return true;
}

}  // namespace remote
