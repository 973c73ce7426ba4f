// A picture in pieces placed in the report box as cut for the line the box wraps at,
// and cut again, in place, when the line changes: as the box is filled at one width
// or turned to another after it was filled.
#include "reports/rich_doc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Named: the test files are compiled together.
namespace picture_cuts {

using namespace reports;
using common::ReportPicture;

using Pieces = std::vector<std::shared_ptr<const ReportPicture>>;

Pieces piecesOf(int count, int width) {
    Pieces pieces;
    for (int i = 0; i < count; ++i) {
        auto piece = std::make_shared<ReportPicture>();
        piece->png = "piece " + std::to_string(width) + "/" + std::to_string(i);
        piece->widthPx = width;
        piece->heightPx = 100;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// A sheet three pieces wide upright, two on a wider line, one on a wider still.
struct Sheet {
    std::shared_ptr<ReportPicture> whole = std::make_shared<ReportPicture>();
    Pieces upright = piecesOf(3, 700);
    Pieces across = piecesOf(2, 1000);
    Pieces one = piecesOf(1, 1300);
    Sheet() {
        whole->png = "whole";
        whole->pieces = upright;
        whole->widerCuts.resize(2);
        whole->widerCuts[0].lineTwips = 15000;
        whole->widerCuts[0].pieces = across;
        // The widest drawn only when a line first takes it.
        whole->widerCuts[1].lineTwips = 19500;
        whole->widerCuts[1].draw = [this] {
            ++draws;
            return one;
        };
    }
    int draws = 0;
};

// The pictures of the box in their order, and whether each opens a paragraph.
Pieces placed(const RichDoc& doc) {
    Pieces out;
    for (std::size_t i = 0; i < doc.Size(); ++i)
        if (const auto& picture = doc.PictureAt(i)) {
            EXPECT_TRUE(i == 0 || doc.Text()[i - 1] == '\n') << "a piece shares its line";
            out.push_back(picture);
        }
    return out;
}

// The text around the pictures (without the paragraph ends between pieces), which
// a cut leaves as it was.
std::string around(const RichDoc& doc) {
    std::string text;
    for (std::size_t i = 0; i < doc.Size(); ++i)
        if (!doc.PictureAt(i) &&
            !(i > 0 && i + 1 < doc.Size() && doc.PictureAt(i - 1) && doc.PictureAt(i + 1)))
            text += doc.Text()[i];
    return text;
}

TEST(PictureCuts, EachLinePlacesTheWidestCutItHoldsOnEveryRoad) {
    Sheet sheet;
    struct Case {
        std::int32_t line;  // twips; 0: none given
        const Pieces& expected;
    } cases[] = {
        {0, sheet.upright},    {11520, sheet.upright}, {14999, sheet.upright}, {15000, sheet.across},
        {15120, sheet.across}, {19499, sheet.across},  {19500, sheet.one},     {30000, sheet.one},
    };
    enum class Road { PlacedAtTheLine, TurnedAfterwards, TurnedThroughAnother };
    for (const Case& c : cases) {
        for (Road road : {Road::PlacedAtTheLine, Road::TurnedAfterwards, Road::TurnedThroughAnother}) {
            SCOPED_TRACE("line " + std::to_string(c.line) + ", road " +
                         std::to_string(static_cast<int>(road)));
            RichTextBox box;
            box.SetDocument(RichDoc::FromText("Grid:\nX\nThe end\n"));
            box.SetWrapWidth(road == Road::PlacedAtTheLine ? c.line : 11520);
            box.Select(6, 1);
            box.InsertPicture(sheet.whole, true);
            if (road == Road::TurnedThroughAnother) box.SetWrapWidth(40000);
            box.SetWrapWidth(c.line);
            EXPECT_EQ(placed(box.Document()), c.expected);
            EXPECT_EQ(around(box.Document()), "Grid:\n\nThe end\n");
            EXPECT_LE(sheet.draws, 1) << "the pieces were drawn again";
            for (std::size_t i = 0; i < box.Document().Size(); ++i) {
                if (box.Document().PictureAt(i)) {
                    EXPECT_TRUE(box.Document().IsWritten(i)) << "a piece is read again as template text";
                }
            }
        }
    }
}

TEST(PictureCuts, EveryPlaceOfThePictureIsCutAgainAndOthersAreLeftAlone) {
    Sheet sheet;
    auto chart = std::make_shared<ReportPicture>();
    chart->png = "chart";
    RichTextBox box;
    box.SetWrapWidth(11520);
    box.SetDocument(RichDoc::FromText("A\nB\nC\nend\n"));
    for (std::int32_t at : {4, 2, 0}) {  // from the end, so that the places stay put
        box.Select(at, 1);
        box.InsertPicture(at == 2 ? std::shared_ptr<const ReportPicture>(chart) : sheet.whole);
    }
    Pieces uprightTwice = sheet.upright;
    uprightTwice.push_back(chart);
    uprightTwice.insert(uprightTwice.end(), sheet.upright.begin(), sheet.upright.end());
    EXPECT_EQ(placed(box.Document()), uprightTwice);
    box.SetWrapWidth(15120);
    Pieces acrossTwice = sheet.across;
    acrossTwice.push_back(chart);
    acrossTwice.insert(acrossTwice.end(), sheet.across.begin(), sheet.across.end());
    EXPECT_EQ(placed(box.Document()), acrossTwice);
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.Find("end", 0), static_cast<std::int32_t>(box.Document().Size()) - 4)
        << "the box finds its text where it now stands";
    box.SetWrapWidth(11520);
    EXPECT_EQ(placed(box.Document()), uprightTwice);
    EXPECT_EQ(sheet.draws, 0) << "pieces for a line never taken were drawn";

    // A new document forgets the pictures of the old one.
    box.SetDocument(RichDoc::FromText("only text\n"));
    box.SetWrapWidth(15120);
    EXPECT_EQ(box.Text(), "only text\n");
}

}  // namespace picture_cuts
