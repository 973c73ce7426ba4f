/*
 * Writes a small document with an awkward font name to RTF, reads it back and expects an equal
 * document, for names with control characters, braces, a backslash and a byte above 127.
 */
#include "reports/rtf.h"

#include <gtest/gtest.h>

#include <string>

using namespace reports;

// A font name holding a control character keeps it through a template save.
TEST(RtfFontName, ControlCharactersSurviveWriteAndRead) {
    const std::string names[] = {std::string("Arial\tNarrow"), std::string("\tLead"),
                                 std::string("Tail\t"),        std::string("Line\rFeed\n"),
                                 std::string("Bell\x01\x1F"),  std::string("Caf\xE9 {x} \\y")};
    for (const std::string& name : names) {
        RichDoc built;
        CharFormat chars;
        chars.font = name;
        built.Append("text\n", chars, {});
        // A second run in the default font shows that the odd name ends where it should and does
        // not spill into later text.
        built.Append("plain", {}, {});
        RichDoc read;
        ASSERT_EQ(ReadRtf(WriteRtf(built), read), 0) << name;
        ASSERT_EQ(read.Size(), built.Size()) << name;
        EXPECT_EQ(read.CharFormatAt(0).font, name);
        EXPECT_EQ(read.CharFormatAt(read.Size() - 1).font, CharFormat{}.font) << name;
        EXPECT_TRUE(read == built) << name;
    }
}
