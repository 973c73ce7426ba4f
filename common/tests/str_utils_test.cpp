/*
 * Checks helpers for file names, delimited text, code page conversion and small integer and list
 * utilities, mostly through tables of cases. Several of the string helpers change their argument
 * as well as returning a result, so the tests work on copies and check both. Text positions count
 * from one, and zero means that nothing was found.
 */
#include "common/str_utils.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace common;

TEST(SplitFileExtension, Table) {
    // The split is not simply at the last dot. "run.old.odm" gives "run.old" and "odm", but
    // "run.old.data" gives "run" and "old.data", and "name..csv" loses both dots.
    struct Case {
        std::string name, base, extension;
    } cases[] = {
        {"data.odm", "data", "odm"},
        {"run.old.odm", "run.old", "odm"},
        {"run.old.data", "run", "old.data"},
        {"setup", "setup", ""},
        {"name..csv", "name", "csv"},
        {"name.", "name", ""},
        {"a.b", "a", "b"},
        {"", "", ""},
        // A dot in a folder never splits, whichever separator the stored path uses.
        {"C:\\My.Data\\plate", "C:\\My.Data\\plate", ""},
        {"/home/u/my.data/plate", "/home/u/my.data/plate", ""},
        {"C:\\My.Data\\run.old.data", "C:\\My.Data\\run", "old.data"},
        {"dir.x/ab", "dir.x/ab", ""},
        {"ab.\\cd", "ab.\\cd", ""},
        {"C:\\Data\\plate.psm", "C:\\Data\\plate", "psm"},
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        // Filled beforehand to prove that a name without an extension clears the output instead of
        // leaving the old content there.
        std::string extension = "junk";
        EXPECT_EQ(modFileHandling::SplitFileExtension(name, extension), c.base) << c.name;
        EXPECT_EQ(name, c.base) << c.name;
        EXPECT_EQ(extension, c.extension) << c.name;
    }
}

TEST(ChangeFileExtension, HandsBackTheOldExtension) {
    struct Case {
        std::string name, extension, result, old;
    } cases[] = {
        {"plate.psm", "csv", "plate.csv", "psm"},
        {"plate", "csv", "plate.csv", ""},
    };
    for (const auto& c : cases) {
        // The extension argument goes in as the new extension and comes back as the old one, empty
        // if there was none, so a caller can undo the change with a second call.
        std::string name = c.name, extension = c.extension;
        EXPECT_EQ(modFileHandling::ChangeFileExtension(name, extension), c.result);
        EXPECT_EQ(name, c.result);
        EXPECT_EQ(extension, c.old);
    }
}

TEST(JoinPathAndFile, Table) {
    // The separator follows the folder's own style: a folder written with slashes gets a slash,
    // others get a backslash, even an empty one. A separator already at the end is not doubled.
    struct Case {
        std::string folder, file, joined;
    } cases[] = {
        {"C:\\Data\\", "a.odm", "C:\\Data\\a.odm"},
        {"C:\\Data", "a.odm", "C:\\Data\\a.odm"},
        {"", "a.odm", "\\a.odm"},
        {"/home/u/User1", "a.odm", "/home/u/User1/a.odm"},
        {"/home/u/User1/", "a.odm", "/home/u/User1/a.odm"},
    };
    for (const auto& c : cases) EXPECT_EQ(modFileHandling::JoinPathAndFile(c.folder, c.file), c.joined);
}

TEST(ExtractToken, WalksADelimitedList) {
    std::string text = "a,b";
    // Starts at -1 so that a call which failed to set the position would be noticed.
    std::int32_t position = -1;
    // The token and its delimiter are both cut from the text, and the position is where the
    // delimiter stood: 2 in "a,b". The last token has no delimiter, so it returns position 0 and
    // empties the text.
    EXPECT_EQ(modStrHandling::ExtractToken(text, ",", position), "a");
    EXPECT_EQ(position, 2);
    EXPECT_EQ(text, "b");
    EXPECT_EQ(modStrHandling::ExtractToken(text, ",", position), "b");
    EXPECT_EQ(position, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(modStrHandling::ExtractToken(text, ",", position), "");
    EXPECT_EQ(position, 0);

    // An empty field between two delimiters is kept, but a trailing delimiter adds none: after "y"
    // is taken the text is already empty and the loop ends.
    text = "x,,y,";
    std::vector<std::string> fields;
    while (!text.empty()) fields.push_back(modStrHandling::ExtractToken(text, ",", position));
    EXPECT_EQ(fields, (std::vector<std::string>{"x", "", "y"}));
}

TEST(ExtractToken, GuardsLeaveTheTextAlone) {
    // With an empty delimiter, or one longer than the text, the whole text is returned and nothing
    // is consumed. A loop that waits for the text to become empty therefore needs a delimiter that
    // fits.
    struct Case {
        std::string text, delimiter;
    } cases[] = {{"abc", ""}, {"ab", "abc"}, {"", ","}};
    for (const auto& c : cases) {
        std::string text = c.text;
        std::int32_t position = 7;
        EXPECT_EQ(modStrHandling::ExtractToken(text, c.delimiter, position), c.text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(position, 0);
    }
    std::string caption = "Anneal REAL-TIME";
    // The delimiter may be longer than one character. "Anneal" has six letters, so the delimiter
    // starts at 7.
    std::int32_t position = 0;
    EXPECT_EQ(modStrHandling::ExtractToken(caption, " REAL-TIME", position), "Anneal");
    EXPECT_EQ(position, 7);
}

TEST(TrimSubstring, Table) {
    // Whole copies are stripped repeatedly from the chosen end, so "abab" without "ab" is empty. A
    // remainder shorter than the substring stays: "aaa" without "aa" leaves "a". An empty
    // substring strips nothing.
    struct Case {
        char which;  // L, R or B(oth)
        std::string text, substring, result;
    } cases[] = {
        {'B', "--x--", "-", "x"},  {'L', "abab", "ab", ""},
        {'R', "aaa", "aa", "a"},   {'L', "aaa", "aa", "a"},
        {'R', "xabab", "ab", "x"}, {'L', "x", "", "x"},
        {'R', "a", "ab", "a"},     {'B', "\r\n\r\nP1\r\n", "\r\n", "P1"},
        {'L', "", "-", ""},        {'R', "ab-", "-", "ab"},
    };
    for (const auto& c : cases) {
        std::string r = c.which == 'L'   ? modStrHandling::LTrimSubstring(c.text, c.substring)
                        : c.which == 'R' ? modStrHandling::RTrimSubstring(c.text, c.substring)
                                         : modStrHandling::TrimSubstring(c.text, c.substring);
        EXPECT_EQ(r, c.result) << c.which << " " << c.text;
    }
}

TEST(ReplaceSubstring, Table) {
    // One call handles one match, searching from start, and returns where it was found. An empty
    // replacement deletes the match. A start beyond the end finds nothing and returns 0.
    struct Case {
        std::string text, find, replacement;
        std::int32_t start;
        std::string result;
        std::int32_t position;
    } cases[] = {
        {"2.0.0.7", ".", "", 1, "20.0.7", 2},
        {"25.", ".", "", 3, "25", 3},
        {"25.5", ".", "", 4, "25.5", 0},
        {"abcdef", "cd", "XY", 1, "abXYef", 3},
        // The replacement overwrites in place and never grows the text.
        {"abcdef", "c", "XYZ", 1, "abXYZf", 3},
        {"abcdef", "ef", "XYZ", 1, "abcdXY", 5},
        {"abc", "c", "", 9, "abc", 0},
        {"abc", "", "", 1, "abc", 0},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(modStrHandling::ReplaceSubstring(text, c.find, c.replacement, c.start), c.position)
            << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(ReplaceSubstring, RemovingEveryDotUntilZero) {
    std::string version = "2.0.0.7";
    // Each call deletes one dot and returns its position, so the loop ends once none is left. This
    // works because the replacement does not contain the text being sought.
    while (modStrHandling::ReplaceSubstring(version, ".", "", 1) != 0) {
    }
    EXPECT_EQ(version, "2007");
}

TEST(ReplaceSubstring, StartBelowOneIsARunTimeFault) {
    std::string text = "a.b";
    // A start of 0 throws, whereas a start past the end is an ordinary miss that returns 0.
    EXPECT_THROW(modStrHandling::ReplaceSubstring(text, ".", "", 0), std::invalid_argument);
}

TEST(Bytes, ByteArrayToStringKeepsEveryByte) {
    // The zero byte in the middle shows that the length comes from the array, not from a
    // terminator.
    const std::uint8_t bytes[] = {186, 'C', 0, 'x'};
    std::string text = MBytes::ByteArrayToString(bytes);
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[0], MBytes::kDegreeMark);
    EXPECT_EQ(text[2], '\0');
    // The degree mark shows as U+00BA; 0x80 is the euro sign, not a control character.
    EXPECT_EQ(MBytes::Cp1252ToUtf8(std::string(1, MBytes::kDegreeMark) + "C"),
              "\xC2\xBA"
              "C");
    EXPECT_EQ(MBytes::Cp1252ToUtf8("\x80\x9F\xE9"), "\xE2\x82\xAC\xC5\xB8\xC3\xA9");
}

TEST(Bytes, Utf8BackToCodePage) {
    // The literal is split before "a" because a hex escape takes in every hex digit that follows
    // it; joined, "\xA9a" would be read as one escape. The same holds for the "C" after the degree
    // mark above.
    EXPECT_EQ(MBytes::Utf8ToCp1252("\xE2\x82\xAC\xC5\xB8\xC3\xA9"
                                   "a"),
              "\x80\x9F\xE9"
              "a");
    EXPECT_EQ(MBytes::Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // not in the code page
    EXPECT_EQ(MBytes::Utf8ToCp1252("\xC3"), "?");          // cut short
    // Every byte value must survive the round trip, including the few that the code page assigns
    // to no character.
    for (int b = 0; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(MBytes::Utf8ToCp1252(MBytes::Cp1252ToUtf8(one)), one) << b;
    }
}

TEST(Bytes, UnsignedToInteger) {
    struct Case {
        // The low 16 bits are kept and read as signed. 98304 is 0x18000, so 0x8000 remains and
        // gives -32768; 0x12345678 leaves 0x5678.
        std::uint32_t value;
        std::int16_t result;
    } cases[] = {{65535, -1}, {32767, 32767}, {98304, -32768}, {2600, 2600}, {0x12345678u, 0x5678}};
    for (const auto& c : cases) EXPECT_EQ(MBytes::UnsignedToInteger(c.value), c.result) << c.value;
}

TEST(IsArrayUnallocated, NeverSizedListsOnly) {
    // A default-constructed list counts as unallocated; one holding a single element does not.
    std::vector<int> never;
    EXPECT_TRUE(MUtility::IsArrayUnallocated(never));
    EXPECT_FALSE(MUtility::IsArrayUnallocated(std::vector<int>(1)));
}
