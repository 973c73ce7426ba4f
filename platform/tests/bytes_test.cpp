/*
 * Checks the byte layout that ByteWriter produces and how ByteReader takes it back, including the
 * limits of both. Most tests write or supply a few bytes and compare exact contents, so a change
 * in byte order, padding or error handling shows up here.
 */
#include "platform/bytes.h"

#include <gtest/gtest.h>

using platform::ByteReader;
using platform::ByteWriter;

TEST(ByteCodec, FieldsAreLittleEndian) {
    ByteWriter w;
    w.u8(0xAB);
    w.i16(-2);
    w.u32(0x01020304);
    w.f32(1.5f);
    w.f64(-3.0e38);
    w.fixedString("01.31", 6);
    // The first four fields: -2 is FE FF, and 1.5f, whose bits are 3FC00000, ends as 00 00 C0 3F.
    const std::vector<std::uint8_t> expectedHead = {0xAB, 0xFE, 0xFF, 0x04, 0x03, 0x02,
                                                    0x01, 0x00, 0x00, 0xC0, 0x3F};
    // Must hold before the comparison below, which reads eleven bytes from the writer's data.
    ASSERT_EQ(w.size(), 1u + 2 + 4 + 4 + 8 + 6);
    EXPECT_TRUE(std::equal(expectedHead.begin(), expectedHead.end(), w.data().begin()));

    ByteReader r(w.data());
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.u32(), 0x01020304u);
    EXPECT_FLOAT_EQ(r.f32(), 1.5f);
    EXPECT_DOUBLE_EQ(r.f64(), -3.0e38);
    std::string s;
    EXPECT_TRUE(r.fixedString(6, s));
    EXPECT_EQ(s, "01.31");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteCodec, ReadPastEndFailsAndStaysFailed) {
    const std::uint8_t data[] = {1, 2, 3};
    ByteReader r(data, sizeof data);
    std::uint16_t a = 0;
    EXPECT_TRUE(r.u16(a));
    // Starts non-zero so that the check for 0 proves a failed read clears its target.
    std::uint32_t b = 99;
    EXPECT_FALSE(r.u32(b));
    EXPECT_EQ(b, 0u);
    EXPECT_FALSE(r.ok());
    // One byte is still unread, so this read would succeed if the earlier failure were not
    // remembered.
    std::uint8_t c = 7;
    EXPECT_FALSE(r.u8(c)) << "a failed reader must not resume";
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteCodec, SeekAndSkipAreBounded) {
    const std::uint8_t data[] = {1, 2, 3, 4};
    ByteReader r(data, sizeof data);
    // The position just past the last byte is valid; one further is not.
    EXPECT_TRUE(r.seek(4));
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_FALSE(r.seek(5));
    ByteReader r2(data, sizeof data);
    EXPECT_FALSE(r2.skip(static_cast<std::size_t>(-1))) << "a huge count must not wrap around";
}

TEST(ByteCodec, FixedStringCutsAndPads) {
    ByteWriter w;
    w.fixedString("ABCDEFGH", 4);
    w.fixedString("Z", 3);
    EXPECT_EQ(w.data(), (std::vector<std::uint8_t>{'A', 'B', 'C', 'D', 'Z', 0, 0}));
    ByteReader r(w.data());
    std::string s;
    r.fixedString(4, s);
    EXPECT_EQ(s, "ABCD") << "a full field has no terminator";
}

TEST(ByteCodec, PatchOnlyInsideWrittenBytes) {
    ByteWriter w;
    w.zeros(4);
    EXPECT_TRUE(w.patchU16(2, 0x1234));
    // Two bytes at offset 3 would need a fifth byte, as would four bytes at offset 1.
    EXPECT_FALSE(w.patchU16(3, 1));
    EXPECT_FALSE(w.patchU32(1, 1));
    EXPECT_EQ(w.data(), (std::vector<std::uint8_t>{0, 0, 0x34, 0x12}));
}
