// The rich-text reader's limits and the document's indexes: hostile templates are
// refused with the reader's error, and large documents keep every format and find
// their text after any edit.
#include "reports/rich_doc.h"
#include "reports/rtf.h"

#include "common/report_data.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace reports;

namespace {

std::string Repeat(const std::string& unit, std::size_t times) {
    std::string out;
    out.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

}  // namespace

TEST(RichTextLimits, GroupDepthTabStopsAndSizeAreBounded) {
    const std::string tabs64 = Repeat("\\tx100", kMaxRtfTabStops);
    struct Case {
        const char* name;
        std::string rtf;
        std::int32_t status;
    } cases[] = {
        {"deepest groups",
         "{\\rtf1" + Repeat("{", kMaxRtfGroupDepth - 1) + "x" + Repeat("}", kMaxRtfGroupDepth - 1) + "}", 0},
        {"one group deeper",
         "{\\rtf1" + Repeat("{", kMaxRtfGroupDepth) + "x" + Repeat("}", kMaxRtfGroupDepth) + "}",
         kInvalidFileFormat},
        {"groups never closed", "{\\rtf1" + Repeat("{", 100000), kInvalidFileFormat},
        {"most tab stops", "{\\rtf1\\pard" + tabs64 + " a\\tab b\\par}", 0},
        {"one tab stop more", "{\\rtf1\\pard" + tabs64 + "\\tx200 a\\par}", kInvalidFileFormat},
        // Without \pard the stops of every paragraph add up.
        {"tab stops piling up", "{\\rtf1" + Repeat("\\tx100 a\\par ", 100) + "}", kInvalidFileFormat},
        {"each paragraph its own stops", "{\\rtf1" + Repeat("\\pard\\tx100\\tx200 a\\par ", 100) + "}", 0},
        {"too large", "{\\rtf1 " + std::string(kMaxRtfBytes, 'x') + "}", kInvalidFileFormat},
    };
    for (const Case& c : cases) {
        RichDoc doc = RichDoc::FromText("left over");
        EXPECT_EQ(ReadRtf(c.rtf, doc), c.status) << c.name;
        if (c.status != 0) {
            EXPECT_TRUE(doc.Empty()) << c.name;
        }
    }
}

TEST(RichTextLimits, AFileLargerThanATemplateIsRefusedUnread) {
    platform::testing::TempFolder dir;
    const std::string path = dir.file("huge.rtf");
    {
        std::ofstream out(path, std::ios::binary);
        out << "{\\rtf1 ";
        out.seekp(static_cast<std::streamoff>(kMaxRtfBytes) + 16);
        out << "}";
    }
    RichDoc doc;
    EXPECT_EQ(LoadRtfFile(path, doc), kInvalidFileFormat);
    EXPECT_TRUE(doc.Empty());
}

// More character formats than 16 bits can number: each character keeps its own.
TEST(RichTextLimits, EveryCharacterKeepsItsFormatPastSixteenBitsOfFormats) {
    constexpr std::uint32_t kFormats = 70000;
    RichDoc doc;
    CharFormat chars;
    for (std::uint32_t i = 0; i < kFormats; ++i) {
        chars.color = i;
        doc.Append("x", chars, ParaFormat{});
    }
    ASSERT_EQ(doc.Size(), kFormats);
    for (std::uint32_t i : {0u, 1u, 65535u, 65536u, 65537u, kFormats - 1})
        EXPECT_EQ(doc.CharFormatAt(i).color, i);
    // A copy of the tail keeps the formats too.
    const RichDoc tail = doc.Slice(65530, 10);
    for (std::size_t i = 0; i < tail.Size(); ++i) EXPECT_EQ(tail.CharFormatAt(i).color, 65530 + i);
}

// A slice of a long paragraph takes the paragraph's format, which its end carries.
TEST(RichTextLimits, ASliceKeepsTheFormatOfEachParagraphItCuts) {
    ParaFormat centred;
    centred.align = 'c';
    ParaFormat right;
    right.align = 'r';
    RichDoc doc;
    doc.Append(std::string(5000, 'a') + "\n", CharFormat{}, centred);
    doc.Append(std::string(5000, 'b'), CharFormat{}, right);
    const RichDoc slice = doc.Slice(4990, 20);
    ASSERT_EQ(slice.Size(), 20u);
    EXPECT_EQ(slice.ParaFormatAt(0).align, 'c');
    EXPECT_EQ(slice.ParaFormatAt(10).align, 'c');  // the "\n"
    EXPECT_EQ(slice.ParaFormatAt(15).align, 'r');
}

// The box's folded copy follows every edit: each search answers what a search of
// the current text, ignoring case, answers.
TEST(RichTextLimits, FindAgreesWithTheTextAfterEveryEdit) {
    RichTextBox box;
    box.SetDocument(RichDoc::FromText("Run by Ann on plate ONE"));
    auto expected = [&](const std::string& what, std::int32_t from) {
        const std::string hay = common::FoldCase(box.Text());
        const std::size_t hit = hay.find(common::FoldCase(what), static_cast<std::size_t>(from));
        return hit == std::string::npos ? -1 : static_cast<std::int32_t>(hit);
    };
    struct Edit {
        std::int32_t start, length;
        std::string text;
    } edits[] = {
        {0, 3, "WALK"}, {10, 0, "\xC9quipe "}, {5, 12, ""}, {0, 0, "one ONE one"}, {3, 4, "\xE9QUIPE"}};
    for (const Edit& e : edits) {
        box.Select(e.start, e.length);
        box.SetSelText(e.text);
        for (const std::string what : {"one", "ONE", "\xE9quipe", "ann", "walk", "zzz"}) {
            for (std::int32_t from : {0, 2, 7}) {
                const std::int32_t want = expected(what, from);
                EXPECT_EQ(box.Find(what, from), want) << box.Text() << " / " << what << " from " << from;
            }
        }
    }
    box.InsertPicture(std::make_shared<common::ReportPicture>());
    EXPECT_EQ(box.Find("one", 0), expected("one", 0));
    box.EraseEach({0, 1});
    EXPECT_EQ(box.Find("e", 0), expected("e", 0));
}
