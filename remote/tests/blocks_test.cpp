// The transfer-buffer blocks against byte vectors written by hand from the layouts.
#include <gtest/gtest.h>

#include <cstring>

#include "blocks.h"

namespace remote {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Clears the whole field first, so a shorter name leaves no bytes of an earlier one behind. The
// copy stops at the field's size, and a text that fills the field gets no terminator.
void SetName(char (&name)[REMOTE_PROTOCOL_NAME_SIZE], const char* text) {
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text, std::min(std::strlen(text), sizeof name));
}

// One cycle of two steps that differ on purpose: the first has plain values, the second a negative
// increment, a dwell beyond the hold, a ramp word with its top bit set and a filled unused byte.
// Tests change single fields of it, so its byte offsets matter to them.
RunProtocolRec TwoStepRecord() {
    RunProtocolRec rec{};
    SetName(rec.name, "PCR");
    rec.cycleCount = 1;
    RunProtocolCycle& c = rec.cycles[0];
    c.repeatCount = 40;
    c.stepCount = 2;
    c.spare = 0x5A;
    c.steps[0] = {600, 0, 0, 0, 15, 950, 0x4000, 0, 0};
    // The dwell 32767 goes out as 8191 (FF 1F), and the last value, 0x99, has no byte in the
    // block.
    c.steps[1] = {4, 2, -10, 5, 32767, 600, static_cast<std::int16_t>(0x8000), 0x01, 0x99};
    return rec;
}

// Words go low byte first. Each step takes 15 bytes, seven words and the flags byte, so the block
// is 4 + 1 + 4 + 30 + 1 = 40 bytes long.
const Bytes kTwoStepBlock = {
    0x50, 0x43, 0x52, 0x00,  // "PCR"
    0x01,                    // one cycle
    0x28, 0x00, 0x02, 0x5A,  // 40 repeats, 2 steps, the spare byte
    0x58, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 0xB6, 0x03, 0x00, 0x40, 0x00,
    0x04, 0x00, 0x02, 0x00, 0xF6, 0xFF, 0x05, 0x00, 0xFF, 0x1F, 0x58, 0x02, 0x00, 0x80, 0x01,
    0x00,  // end byte
};

TEST(ProtocolBlock2, EncodesFieldByField) {
    Bytes out;
    EXPECT_EQ(EncodeProtocolBlock2(TwoStepRecord(), out), 4u + 1 + 4 + 30 + 1);
    EXPECT_EQ(out, kTwoStepBlock);
}

TEST(ProtocolBlock2, DwellsAboveTheHoldGoOutAsTheHold) {
    // The dwell is read as unsigned here: negative values count as above 8191, and 8192 is the
    // first positive one that is replaced.
    for (std::int16_t dwell :
         {std::int16_t{32767}, std::int16_t{-32768}, std::int16_t{-1}, std::int16_t{8192}}) {
        RunProtocolRec rec = TwoStepRecord();
        rec.cycles[0].steps[0].dwell = dwell;
        Bytes out;
        ASSERT_NE(EncodeProtocolBlock2(rec, out), 0u);
        // The first step starts at offset 9, after the name (4), the count (1) and the cycle
        // header (4). Its dwell is the fifth word, so it lies at 9 + 8 = 17, low byte first.
        EXPECT_EQ(out[17], 0xFF) << dwell;
        EXPECT_EQ(out[18], 0x1F) << dwell;
    }
    RunProtocolRec rec = TwoStepRecord();
    // 8191 is itself 0x1FFF, so the longest dwell sent unchanged has the same bytes as the hold
    // and a reader of the block cannot tell them apart.
    rec.cycles[0].steps[0].dwell = 8191;
    Bytes out;
    EncodeProtocolBlock2(rec, out);
    EXPECT_EQ(out[17], 0xFF);
}

TEST(ProtocolBlock2, NamesTakeOneToThirteenBytes) {
    RunProtocolRec rec{};
    std::memset(rec.name, 'A', sizeof rec.name);  // 13 characters, no terminator
    Bytes out;
    // At most twelve characters go out, then a terminator: 13 bytes of name, a zero cycle count
    // and the end byte make 15. The thirteenth A is dropped.
    ASSERT_EQ(EncodeProtocolBlock2(rec, out), 15u);
    EXPECT_EQ(out, (Bytes{'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 0, 0, 0}));
    SetName(rec.name, "");
    ASSERT_EQ(EncodeProtocolBlock2(rec, out), 3u);
    EXPECT_EQ(out, (Bytes{0, 0, 0}));
}

TEST(ProtocolBlock2, TenCyclesGoOutWithTheTenthCyclesLowRepeatByteAsEndByte) {
    RunProtocolRec rec{};
    SetName(rec.name, "X");
    rec.cycleCount = 10;
    for (int c = 0; c < 10; ++c) {
        rec.cycles[c].repeatCount = static_cast<std::int16_t>(c + 1);
        rec.cycles[c].stepCount = 1;
    }
    rec.cycles[9].repeatCount = 35;
    Bytes out;
    // A cycle with one step takes 4 + 15 = 19 bytes, so the tenth one starts at 3 + 9 * 19 = 174,
    // where its low repeat byte is checked below.
    ASSERT_EQ(EncodeProtocolBlock2(rec, out), 2u + 1 + 10 * (4 + 15) + 1);
    EXPECT_EQ(out[2], 10);
    EXPECT_EQ(out.back(), 35);
    // The tenth cycle itself is sent too, from its slot.
    EXPECT_EQ(out[3 + 9 * 19], 35);
    // A protocol of nine cycles or fewer ends in 0 when the record was cleared.
    rec.cycleCount = 3;
    // The slot still holds 35 from above, and the end byte is taken from it even when only three
    // cycles are sent. Without this clearing the block would end in 35.
    rec.cycles[9] = RunProtocolCycle{};
    ASSERT_NE(EncodeProtocolBlock2(rec, out), 0u);
    EXPECT_EQ(out.back(), 0);
}

TEST(ProtocolBlock2, TwelveFullCyclesFitAndMoreAreRefused) {
    RunProtocolRec rec{};
    std::memset(rec.name, 'N', 12);
    rec.cycleCount = 12;
    for (auto& c : rec.cycles) c.stepCount = 9;
    Bytes out;
    // 13 bytes of name, the count, twelve cycles of 4 + 9 * 15 = 139 bytes and the end byte: 13 +
    // 1 + 1668 + 1 = 1683.
    EXPECT_EQ(EncodeProtocolBlock2(rec, out), 1683u);

    rec.cycleCount = 13;
    EXPECT_EQ(EncodeProtocolBlock2(rec, out), 0u);
    // A refusal also empties the output, which held the 1683 bytes of the call before.
    EXPECT_TRUE(out.empty());
    rec.cycleCount = 255;
    EXPECT_EQ(EncodeProtocolBlock2(rec, out), 0u);

    rec.cycleCount = 12;
    // The tenth step is asked for in the last cycle, after eleven valid ones, and still nothing of
    // the block may remain in the output.
    rec.cycles[11].stepCount = 10;
    EXPECT_EQ(EncodeProtocolBlock2(rec, out), 0u);
    EXPECT_TRUE(out.empty());
}

TEST(ProtocolBlock2, DecodesWhatItWasGiven) {
    RunProtocolRec rec{};
    // The result is 1 for success, not a length as in format 1.
    ASSERT_EQ(DecodeProtocolBlock2(rec, kTwoStepBlock), 1);
    EXPECT_STREQ(rec.name, "PCR");
    EXPECT_EQ(rec.cycleCount, 1);
    EXPECT_EQ(rec.cycles[0].repeatCount, 40);
    EXPECT_EQ(rec.cycles[0].stepCount, 2);
    EXPECT_EQ(rec.cycles[0].spare, 0x5A);
    const RunProtocolStep& s = rec.cycles[0].steps[1];
    EXPECT_EQ(s.incrementStart, 4);
    EXPECT_EQ(s.incrementInterval, 2);
    EXPECT_EQ(s.tempIncrement, -10);
    EXPECT_EQ(s.timeIncrement, 5);
    EXPECT_EQ(s.dwell, 8191);  // no hold conversion in format 2
    EXPECT_EQ(s.setpoint, 600);
    EXPECT_EQ(static_cast<std::uint16_t>(s.rampWord), 0x8000);
    EXPECT_EQ(s.flags, 0x01);
    EXPECT_EQ(s.unused, 0);

    Bytes withEnd = kTwoStepBlock;
    withEnd.back() = 0x23;
    ASSERT_EQ(DecodeProtocolBlock2(rec, withEnd), 1);
    // The end byte is stored in the tenth cycle's slot although the block has one cycle, the
    // reverse of what the encoder does. The offset is 14 bytes of name and count plus nine cycles
    // of 148 bytes.
    EXPECT_EQ(rec.cycles[9].repeatCount, 0x23);  // offset 1346
}

TEST(ProtocolBlock2, MalformedBlocksAreRefused) {
    RunProtocolRec rec{};
    Bytes twelve = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 0, 0};
    EXPECT_EQ(DecodeProtocolBlock2(rec, twelve), 0);             // no terminator after 12 characters
    // The decoder refuses ten cycles, although the encoder sends up to twelve: not every block
    // that can be encoded can be decoded again.
    EXPECT_EQ(DecodeProtocolBlock2(rec, Bytes{'A', 0, 10}), 0);  // ten cycles
    Bytes tenSteps = {'A', 0, 1, 1, 0, 10, 0};
    EXPECT_EQ(DecodeProtocolBlock2(rec, tenSteps), 0);
    // A refused block can leave the record partly overwritten, so its contents mean nothing after
    // a result of 0.
    EXPECT_EQ(rec.cycleCount, 1);  // what was decoded so far
    // Every shorter prefix is refused, from the empty block to the one that lacks only the end
    // byte.
    for (std::size_t cut = 0; cut < kTwoStepBlock.size(); ++cut) {
        EXPECT_EQ(DecodeProtocolBlock2(rec, std::span(kTwoStepBlock).first(cut)), 0) << cut;
    }
}

// The steps cover what format 1 can leave out: the first announces nothing, the second everything,
// the third a ramp and flags only. The low four bits of header2 are the step count, so 0x31 means
// one step.
RemoteProtocolRec FormatOneRecord() {
    RemoteProtocolRec rec{};
    SetName(rec.name, "AB");
    rec.cycleCount = 2;
    RemoteProtocolCycle& c0 = rec.cycles[0];
    c0.header1 = 5;
    c0.header2 = 0x02;
    c0.steps[0] = {0x81, 1, 0, 0, 30, 950, -1, 0, 0};
    c0.steps[1] = {0x02, 3, -5, 2, 32767, 600, 0x14, 0x11, 0};
    RemoteProtocolCycle& c1 = rec.cycles[1];
    c1.header1 = 6;
    c1.header2 = 0x31;
    c1.header3 = 7;
    c1.steps[0] = {0x80, 0, 0, 0, -32768, 0x0FFF, 0, 0x02, 0};
    return rec;
}

// The top bits of a step's words announce what follows. In the setpoint word 0x8000 means a ramp
// word and 0x4000 a temperature increment with its start and interval bytes; in the dwell word
// 0x8000 means a time increment, again with start and interval, and 0x4000 the flags. So 600
// (0x0258) goes out as 0xC258 and the hold 0x1FFF as 0xDFFF. In a cycle's first byte 0x80
// announces header3, which precedes header2: 6 becomes 0x86. No end byte follows.
const Bytes kFormatOneBlock = {
    0x41, 0x42, 0x00, 0x02,  // "AB", two cycles
    0x05, 0x02,              // header bytes, two steps
    0xB6, 0x03, 0x1E, 0x00,  // no increments, no ramp, no flags: 4 bytes
    0x58, 0xC2, 0x14, 0x00, 0xFB, 0xFF, 0x02, 0x03, 0xFF,
    0xDF, 0x02, 0x00, 0x02, 0x03, 0x11, 0x86, 0x07, 0x31,  // third header byte present
    0xFF, 0x8F, 0x00, 0x00, 0xFF, 0x5F, 0x02,
};

TEST(ProtocolBlock1, EncodesOnlyTheFieldsItsWordsAnnounce) {
    Bytes out;
    EXPECT_EQ(EncodeProtocolBlock(FormatOneRecord(), out), kFormatOneBlock.size());
    EXPECT_EQ(out, kFormatOneBlock);
}

TEST(ProtocolBlock1, DecodesWithItsDefaultsAndTheHold) {
    RemoteProtocolRec rec{};
    rec.reserved = 0x1234;
    ASSERT_EQ(DecodeProtocolBlock(rec, kFormatOneBlock), kFormatOneBlock.size());
    EXPECT_EQ(rec.reserved, 0);
    EXPECT_STREQ(rec.name, "AB");
    EXPECT_EQ(rec.cycleCount, 2);
    const RemoteProtocolStep& bare = rec.cycles[0].steps[0];
    EXPECT_EQ(bare.setpoint, 950);
    // The ramp word was -1 and was not sent; the decoder fills in 0x8028, so a round trip does not
    // give back the original value. Start and interval get 0x81 and 1 in the same way.
    EXPECT_EQ(static_cast<std::uint16_t>(bare.rampWord), 0x8028);
    EXPECT_EQ(bare.incrementStart, 0x81);
    EXPECT_EQ(bare.incrementInterval, 1);
    EXPECT_EQ(bare.dwell, 30);
    const RemoteProtocolStep& full = rec.cycles[0].steps[1];
    EXPECT_EQ(full.rampWord, 0x14);
    EXPECT_EQ(full.tempIncrement, -5);
    EXPECT_EQ(full.timeIncrement, 2);
    EXPECT_EQ(full.incrementStart, 2);
    EXPECT_EQ(full.incrementInterval, 3);
    EXPECT_EQ(full.dwell, -1);  // 8191 comes back as the hold
    EXPECT_EQ(full.flags, 0x11);
    EXPECT_EQ(rec.cycles[1].header1, 6);
    EXPECT_EQ(rec.cycles[1].header3, 7);
    EXPECT_EQ(rec.cycles[1].header2, 0x31);
    EXPECT_EQ(rec.cycles[1].steps[0].setpoint, 0x0FFF);
    // Encoded from -32768, where the step above had 32767: both become 8191 on the line and return
    // as -1.
    EXPECT_EQ(rec.cycles[1].steps[0].dwell, -1);
    EXPECT_EQ(rec.cycles[1].steps[0].flags, 2);
}

TEST(ProtocolBlock1, OversizeRecordsAndBlocksAreRefused) {
    RemoteProtocolRec rec = FormatOneRecord();
    Bytes out;
    // Ten cycles are too many in this format, while format 2 encodes twelve.
    rec.cycleCount = 10;
    EXPECT_EQ(EncodeProtocolBlock(rec, out), 0u);
    rec.cycleCount = 2;
    rec.cycles[1].header2 = 0x0A;  // ten steps
    EXPECT_EQ(EncodeProtocolBlock(rec, out), 0u);
    EXPECT_TRUE(out.empty());

    EXPECT_EQ(DecodeProtocolBlock(rec, Bytes{'A', 0, 10}), 0u);
    EXPECT_EQ(DecodeProtocolBlock(rec, Bytes{'A', 0, 1, 0x05, 0x0A, 0xB6, 0x03, 0x1E, 0x00}), 0u);
    for (std::size_t cut = 0; cut < kFormatOneBlock.size(); ++cut) {
        EXPECT_EQ(DecodeProtocolBlock(rec, std::span(kFormatOneBlock).first(cut)), 0u) << cut;
    }
}

TEST(HeadStatusBlocks, SixteenBitFieldsAtOddOffsets) {
    // The repeat count starts at offset 5, after five single bytes, so the words that follow sit
    // at odd offsets and are put together low byte first. The two 0xEE bytes at 17 and 18 reach
    // none of the fields checked below.
    const Bytes block2 = {0x01, 0x02, 0x03, 0x04, 0x05, 0x34, 0x12, 0xB6, 0x03, 0xFF, 0x1F, 0x0A,
                          0x00, 0xAF, 0x03, 0xB0, 0x03, 0xEE, 0xEE, 0x02, 0xC4, 0x03, 0xC5, 0x03};
    RemoteHeadStatusRec2 s{};
    s.unused = 0x77;
    ASSERT_TRUE(DecodeHeadStatusBlock2(block2, s));
    EXPECT_EQ(s.runState, 1);
    EXPECT_EQ(s.stepState, 2);
    EXPECT_EQ(s.slot, 3);
    EXPECT_EQ(s.stage, 4);
    EXPECT_EQ(s.step, 5);
    // The decoder leaves this field as the caller set it.
    EXPECT_EQ(s.unused, 0x77);
    EXPECT_EQ(s.repeat, 0x1234);
    EXPECT_EQ(s.setpoint, 950);
    EXPECT_EQ(s.dwellTime, 8191);
    EXPECT_EQ(s.dwellRemaining, 10);
    EXPECT_EQ(s.temperature, 943);
    EXPECT_EQ(s.temperature2, 944);
    EXPECT_EQ(s.tempControlMethod, 2);
    EXPECT_EQ(s.gradientSetpoint, 964);
    EXPECT_EQ(s.gradientTemperature, 965);

    RemoteHeadStatusRec2 untouched{};
    // One byte short of the 24 is refused before the record is written.
    EXPECT_FALSE(DecodeHeadStatusBlock2(std::span(block2).first(23), untouched));
    EXPECT_EQ(untouched.runState, 0);

    // In this 19-byte layout the repeat count is a single byte, so the words start at offset 6.
    const Bytes block1 = {0x03, 0x01, 0x02, 0x00, 0x01, 0x07, 0xB6, 0x03, 0x1E, 0x00,
                          0x05, 0x00, 0xAF, 0x03, 0xB0, 0x03, 0x00, 0x00, 0xFF};
    RemoteHeadStatusRec h{};
    ASSERT_TRUE(DecodeHeadStatusBlock1(block1, h));
    EXPECT_EQ(h.runState, 3);
    EXPECT_EQ(h.stepState, 1);
    EXPECT_EQ(h.slot, 2);
    EXPECT_EQ(h.stage, 0);
    EXPECT_EQ(h.step, 1);
    EXPECT_EQ(h.repeat, 7);
    EXPECT_EQ(h.setpoint, 950);
    EXPECT_EQ(h.dwellTime, 30);
    EXPECT_EQ(h.dwellRemaining, 5);
    EXPECT_EQ(h.temperature, 943);
    EXPECT_EQ(h.temperature2, 944);
    EXPECT_EQ(h.tempControlMethod, 255);  // widened as an unsigned byte
    EXPECT_FALSE(DecodeHeadStatusBlock1(std::span(block1).first(18), h));
}

TEST(UserBlock, FortyThreeBytesInRecordOrder) {
    RemoteUserRec u{};
    std::memcpy(u.text1, "Ann", 3);
    std::memcpy(u.text2, "secret", 6);
    // Both bytes of these words are equal; the low-byte-first order shows in word6, where -2
    // becomes FE FF.
    for (int i = 0; i < 5; ++i) u.words[i] = static_cast<std::int16_t>(0x0101 * (i + 1));
    for (int i = 0; i < 4; ++i) u.bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    u.word6 = -2;
    u.byte5 = 0x5A;
    Bytes expected(43, 0);
    std::memcpy(&expected[0], "Ann", 3);
    std::memcpy(&expected[13], "secret", 6);
    const Bytes tail = {0x01, 0x01, 0x02, 0x02, 0x03, 0x03, 0x04, 0x04, 0x05,
                        0x05, 0xA0, 0xA1, 0xA2, 0xA3, 0xFE, 0xFF, 0x5A};
    // The two texts take 13 bytes each, zero-filled, so the numeric fields start at 26 and their
    // 17 bytes end the block at 43.
    std::copy(tail.begin(), tail.end(), expected.begin() + 26);
    EXPECT_EQ(EncodeUserBlock(u), expected);

    RemoteUserRec back{};
    ASSERT_TRUE(DecodeUserBlock(expected, back));
    EXPECT_EQ(std::memcmp(&back, &u, sizeof u), 0);
    EXPECT_FALSE(DecodeUserBlock(std::span(expected).first(42), back));
}

}  // namespace
}  // namespace remote
