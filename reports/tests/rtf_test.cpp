/*
 * Checks that rich text keeps its text, formats and picture when it is read, written out and read
 * again. The sample's raw bytes go through ReadRtf into a RichDoc, and formats are then looked up
 * by character offset, usually one found by searching Text(). The round trips go through strings
 * with WriteRtf and through files with SaveRtfFile and LoadRtfFile. A result of 0 means success
 * and is asserted, since the lines after it read the document.
 */
#include "reports/rtf.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace reports;

namespace {

std::string fixture(const std::string& name) {
    // Binary mode keeps the bytes as stored. A file that does not open gives an empty string,
    // which ReadRtf refuses, so the caller's assertion stops the test.
    std::ifstream in(std::string(PARVEX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of paragraph k (without its "\n").
std::string paragraph(const RichDoc& doc, int k) {
    std::stringstream s(doc.Text());
    std::string line;
    for (int i = 0; i <= k; ++i) std::getline(s, line);
    return line;
}

}  // namespace

TEST(Rtf, ReadsTheFixtureTextFontsTabsAndPicture) {
    RichDoc doc;
    ASSERT_EQ(ReadRtf(fixture("fixture.rtf"), doc), 0);
    EXPECT_EQ(paragraph(doc, 0), "Run Report");
    EXPECT_EQ(paragraph(doc, 1), "Operator\t:Operator:");
    EXPECT_EQ(paragraph(doc, 2), ":Data[0][]:\t:Data[1][]:\t:Data[2][],\"0.00\":");
    // The literal is split because a hex escape takes every hex digit after it: unsplit, the 5
    // would join \x80.
    EXPECT_EQ(paragraph(doc, 3),
              "Caf\xE9 \x80"
              "5 {braces} back\\slash");
    // A picture takes one character of the text, kObjectChar, and PictureAt finds it by that
    // offset.
    EXPECT_EQ(paragraph(doc, 4), std::string("Chart: ") + kObjectChar);
    EXPECT_EQ(paragraph(doc, 5), "Ratio::Value");

    const CharFormat& title = doc.CharFormatAt(0);
    EXPECT_EQ(title.font, "Arial");
    EXPECT_EQ(title.halfPoints, 32);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(doc.ParaFormatAt(0).align, 'c');
    EXPECT_EQ(doc.ParaFormatAt(0).spaceAfter, 120);

    std::size_t row = doc.Text().find(":Data[0]");
    const CharFormat& rowChars = doc.CharFormatAt(row);
    EXPECT_EQ(rowChars.font, "Courier New");
    EXPECT_TRUE(rowChars.italic);
    EXPECT_FALSE(rowChars.bold);
    EXPECT_EQ(rowChars.color, 0xFF0000u);  // blue, as 0x00BBGGRR
    EXPECT_EQ(doc.ParaFormatAt(row).tabs, (std::vector<TabStop>{{2880, 'l'}, {7200, 'r'}}));

    std::size_t cafe = doc.Text().find("Caf");
    EXPECT_EQ(doc.ParaFormatAt(cafe).leftIndent, 720);
    // Relative to the left indent: the first line starts at 720 - 360 = 360 twips.
    EXPECT_EQ(doc.ParaFormatAt(cafe).firstIndent, -360);

    std::size_t at = doc.Text().find(kObjectChar);
    ASSERT_NE(doc.PictureAt(at), nullptr);
    // Skips the first byte of the PNG signature, which is not a letter.
    EXPECT_EQ(doc.PictureAt(at)->png.substr(1, 3), "PNG");
    EXPECT_EQ(doc.PictureAt(at)->png.size(), 70u);
    EXPECT_EQ(doc.PictureAt(at)->widthPx, 2);
    // The size on paper is separate from the pixel size: 2 pixels are shown 1440 twips, or one
    // inch, wide.
    EXPECT_EQ(doc.PictureAt(at)->widthTwips, 1440);
    EXPECT_EQ(doc.PictureAt(at)->heightTwips, 720);
}

TEST(Rtf, WrittenDocumentsReadBackTheSame) {
    RichDoc doc;
    ASSERT_EQ(ReadRtf(fixture("fixture.rtf"), doc), 0);
    RichDoc again;
    ASSERT_EQ(ReadRtf(WriteRtf(doc), again), 0);
    EXPECT_TRUE(again == doc);
    // Equal output as well as equal documents: a second writing must not drift from the first.
    EXPECT_EQ(WriteRtf(again), WriteRtf(doc));

    // A document built in code, every character byte included.
    RichDoc built;
    CharFormat bold;
    bold.bold = true;
    bold.font = "Times New Roman";
    bold.halfPoints = 28;
    ParaFormat tabs;
    tabs.tabs = {{1440, 'l'}, {4320, 'c'}, {8000, 'd'}};
    tabs.align = 'r';
    ParaFormat heading;
    heading.keepNext = true;
    std::string bytes;
    // Covers 224 values, among them the braces and backslash that RTF itself uses. The counter is
    // an int because a char could not reach 0x100.
    for (int b = 0x20; b < 0x100; ++b) bytes += static_cast<char>(b);
    built.Append("Header\n", bold, heading);
    built.Append("a\tb\tc\n", {}, tabs);
    built.Append(bytes, {}, {});
    RichDoc read;
    ASSERT_EQ(ReadRtf(WriteRtf(built), read), 0);
    EXPECT_TRUE(read == built);
    EXPECT_TRUE(read.ParaFormatAt(0).keepNext) << "a heading stays kept with what follows";
    // The flag must end with its own paragraph.
    EXPECT_FALSE(read.ParaFormatAt(read.Text().find("a\tb")).keepNext);
}

TEST(Rtf, TextThatIsNotRichTextIsRefused) {
    // Starts with text, so the first refusal shows that a failed read empties the document.
    RichDoc doc = RichDoc::FromText("left alone");
    // In turn: nothing, no RTF group, a group left open, a closing brace too many, and a wrong
    // opening word.
    for (std::string bad : {"", "plain text", "{\\rtf1 never closed", "{\\rtf1 a}}", "{\\rt1 x}"}) {
        EXPECT_EQ(ReadRtf(bad, doc), kInvalidFileFormat) << bad;
        EXPECT_TRUE(doc.Empty());
    }
}

TEST(Rtf, FilesSaveAtomicallyAndLoadBack) {
    platform::testing::TempFolder dir;
    RichDoc doc;
    ASSERT_EQ(ReadRtf(fixture("fixture.rtf"), doc), 0);
    const std::string path = dir.file("Report.rtf");
    ASSERT_EQ(SaveRtfFile(path, doc), 0);
    RichDoc read;
    ASSERT_EQ(LoadRtfFile(path, read), 0);
    EXPECT_TRUE(read == doc);
    EXPECT_EQ(LoadRtfFile(dir.file("missing.rtf"), read), 53);
    EXPECT_EQ(SaveRtfFile(dir.file("no/such/folder/x.rtf"), doc), 75);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(dir.file("notes.txt")) << "just text";
    EXPECT_EQ(LoadRtfFile(dir.file("notes.txt"), read), kInvalidFileFormat);
}
