/*
 * Checks that the key list and the routines that choose a key for a well agree. Expected keys are
 * worked out from a table of letters kept in the test, then compared with what the editor and the
 * dye loaders answer for every set of layers and every choice among five colours. Keys that come
 * out must be in the list, because a picture is looked up by that key. Message boxes are recorded,
 * so a test can also tell whether a routine reported a problem.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "plate_fixture.h"
#include "platesetup/well_pictures.h"
#include "platform/ui_service.h"

namespace platesetup {
namespace {

using namespace testing;
using platform::VbColor;

// Serves as the fifth colour in the palettes, the one for which Letter answers an empty string.
const VbColor kTrueGreen = 0x00FF00;  // not the stored green: no letter

// Also fails for a key listed twice, since the count must be exactly 1.
bool InSet(const std::string& key) {
    return std::ranges::count(WellPictureKeys(), key) == 1;
}

// The letters the keys are expected to use, written out here on their own.
std::string Letter(VbColor c) {
    if (c == kDyeBlue) return "B";
    if (c == kDyeLightBlue) return "LB";
    if (c == kDyeGreen) return "G";
    if (c == kDyeFuchsia) return "F";
    return "";
}
int Order(VbColor c) {
    // The position gives the sort rank. A colour that isn't found gets 4, the end position, and so
    // sorts after the lettered ones.
    const VbColor order[] = {kDyeBlue, kDyeLightBlue, kDyeGreen, kDyeFuchsia};
    return static_cast<int>(std::ranges::find(order, c) - std::begin(order));
}

TEST(WellPictureKeys, HoldsEachFamilyOnce) {
    const auto& keys = WellPictureKeys();
    // The 105 are seven sample types times the 15 non-empty sets of four dyes, and the last 15 are
    // those same sets as plain dye pictures.
    EXPECT_EQ(keys.size(), 9u + 7u + 105u + 15u);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    for (const char* k :
         {"Empty",      "standard",    "Standard",  "Custom1",       "Custom2",     "StandardBLBGF",
          "PureDyeGF",  "NegativeLB",  "RGBBlue",   "RGBBlueGreenL", "RGBGreen",    "RGBFuschia",
          "RGBBBglGF",  "RGBBglG",     "BlankSel",  "NegativeSel",   "PositiveSel", "Custom1Sel",
          "Custom2Sel", "StandardSel", "UnknownSel"})
        EXPECT_TRUE(InSet(k)) << k;
    // Letters are listed in key order only, so G before F; the blue picture is named "RGBBlue",
    // not "RGBB"; and an empty well has no selected form.
    EXPECT_FALSE(InSet("PureDyeFG"));
    EXPECT_FALSE(InSet("RGBB"));
    EXPECT_FALSE(InSet("EmptySel"));
}

// Every dye set of a well x every colour of each of its layers (the four lettered
// colours and one without a letter) x every sample type, per dye layer.
TEST(WellPictureKeys, PerDyeLayerKeyTable) {
    platform::ScopedRecordingUi ui;
    const VbColor palette[] = {kDyeBlue, kDyeLightBlue, kDyeGreen, kDyeFuchsia, kTrueGreen};
    const std::pair<std::int32_t, const char*> stems[] = {
        {kSampleTypeBlank, "Blank"},     {kSampleTypeNegative, "Negative"}, {kSampleTypePositive, "Positive"},
        {kSampleTypePureDye, "PureDye"}, {kSampleTypeCustom, "Custom"},     {kSampleTypeStandard, "Standard"},
        {kSampleTypeUnknown, "Unknown"}};
    Plates p;
    p.ed.eps.EditMode = kPerDyeLayerMode;
    int emitted = 0;
    // Bit k of set stands for the layer with code 1 << k: set 5 puts samples in the layers with
    // codes 1 and 4. Zero is left out because the well would have no samples.
    for (int set = 1; set < 16; ++set) {
        std::vector<WellSampleRecord> records;
        for (std::int32_t code : {1, 2, 4, 8})
            if (set & code) records.push_back(S(kSampleTypeStandard, code));
        Put(p.eps(7), records);
        for (int assign = 0; assign < 625; ++assign) {
            std::vector<VbColor> colors;
            // Reads assign as four base-5 digits, lowest first, one palette index per layer; 5 to
            // the power 4 gives 625. For assign 7 the digits are 2, 1, 0, 0: green, light blue,
            // blue, blue.
            for (int k = 0, a = assign; k < 4; ++k, a /= 5) colors.push_back(palette[a % 5]);
            p.fluors(colors);
            // Expected suffix: the present layers' letters in key order, or nothing.
            std::vector<VbColor> present;
            for (int k = 0; k < 4; ++k)
                if (set & (1 << k)) present.push_back(colors[static_cast<std::size_t>(k)]);
            std::ranges::sort(present, {}, Order);
            std::string suffix;
            bool lettered = true;
            for (std::size_t i = 0; i < present.size(); ++i) {
                // After sorting, equal colours are neighbours, so comparing with the previous one
                // finds every repeat. One repeat or one colour without a letter rules out the
                // whole suffix.
                lettered =
                    lettered && !Letter(present[i]).empty() && (i == 0 || present[i] != present[i - 1]);
                suffix += Letter(present[i]);
            }
            // With all four layers present the suffix is fixed, whatever their colours are, even
            // if some repeat or have no letter.
            if (set == 15)
                suffix = "BLBGF";
            else if (!lettered)
                suffix.clear();
            for (const auto& [type, stem] : stems) {
                const std::string key = p.ed.GetSampleBitmapString(type, 7);
                // Without a suffix the whole key is empty, not the bare stem. The well holds
                // standards throughout, so the stem must come from the type passed in and the
                // suffix from the layers present.
                const std::string expected = suffix.empty() ? "" : stem + suffix;
                ASSERT_EQ(key, expected) << "set " << set << " colours " << assign << " " << stem;
                if (!key.empty()) {
                    ASSERT_TRUE(InSet(key)) << key;
                    ++emitted;
                }
            }
        }
    }
    // Guards against a run in which every key was empty and the list was never consulted.
    EXPECT_GT(emitted, 0);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST(WellPictureKeys, WorkshopWellExamples) {
    platform::ScopedRecordingUi ui;
    Plates p;
    p.ed.eps.EditMode = kPerDyeLayerMode;
    // By layer code: 1 is green, 2 fuchsia, 4 and 8 both blue. Well 0 uses codes 1 and 4, green
    // and blue, and key order turns that into "BG".
    p.fluors({kDyeGreen, kDyeFuchsia, kDyeBlue, kDyeBlue});
    p.fill(
        {{0, {S(kSampleTypeStandard, 1), S(kSampleTypeStandard, 4)}},
         {1,
          {S(kSampleTypeBlank, 1), S(kSampleTypeBlank, 2), S(kSampleTypeBlank, 4), S(kSampleTypeBlank, 8)}},
         {2, {S(kSampleTypeUnknown, 4), S(kSampleTypeUnknown, 8)}}});
    EXPECT_EQ(p.ed.GetSampleBitmapString(kSampleTypeStandard, 0), "StandardBG");
    EXPECT_EQ(p.ed.GetSampleBitmapString(kSampleTypeBlank, 1), "BlankBLBGF");  // two layers share blue
    EXPECT_EQ(p.ed.GetSampleBitmapString(kSampleTypeUnknown, 2), "");          // both blue
    EXPECT_EQ(p.ed.GetSampleBitmapString(kSampleTypeStandard, 3), "");         // no samples
    EXPECT_EQ(p.ed.GetSampleBitmapString(kSampleTypeEmpty, 3), "Empty");
    // A type number the routine doesn't know comes back as its own digits.
    EXPECT_EQ(p.ed.GetSampleBitmapString(77, 3), "77");
    p.fluors({kDyeBlue, kDyeFuchsia, kDyeGreen});
    EXPECT_EQ(p.ed.GetSampleBitmapString(kSampleTypeStandard, 0), "StandardBG");
    // A key routine given a well outside the plate reports it and answers "".
    EXPECT_EQ(p.ed.GetBitmapStdPlusFluors(96), "");
    // The one box belongs to well 96; the empty answers above were given without a message.
    EXPECT_EQ(ui.ui.boxes.size(), 1u);

    p.ed.eps.EditMode = kWholePlateMode;
    const std::pair<std::int32_t, const char*> whole[] = {
        {kSampleTypeEmpty, "Empty"},       {kSampleTypeStandard, "standard"},
        {kSampleTypePureDye, "Custom1"},   {kSampleTypeCustom, "Custom2"},
        {kSampleTypeBlank, "Blank"},       {kSampleTypeNegative, "Negative"},
        {kSampleTypePositive, "Positive"}, {kSampleTypeUnknown, "Unknown"}};
    // In whole plate mode the key depends on the type alone, with no dye letters, and the
    // standard's key starts with a small letter.
    for (const auto& [type, key] : whole) {
        EXPECT_EQ(p.ed.GetSampleBitmapString(type, 0), key);
        EXPECT_TRUE(InSet(key));
    }
}

TEST(WellPictureKeys, DyeCombinationPictures) {
    platform::ScopedRecordingUi ui;
    platform::FlexGridModel grid(9, 13);
    grid.pictureExists = InSet;
    // Puts "Empty" in the cell before each load, so a loader that sets no picture is seen as
    // "Empty" and not as the result of the call before.
    auto shown = [&](auto load) {
        grid.SetRow(1);
        grid.SetCol(1);
        grid.SetCellPicture("Empty");
        load();
        return grid.CellPicture();
    };
    using namespace modPSUtils;
    // The order of the arguments doesn't matter to the key. A repeated blue beside light blue
    // gives the same picture as blue, light blue and fuchsia, whereas two equal dyes or one colour
    // without a letter leave the cell alone.
    EXPECT_EQ(shown([&] { LoadingThreeFluorsWell(kDyeBlue, kDyeLightBlue, kDyeFuchsia, grid); }), "RGBBBglF");
    EXPECT_EQ(shown([&] { LoadingThreeFluorsWell(kDyeBlue, kDyeBlue, kDyeLightBlue, grid); }), "RGBBBglF");
    EXPECT_EQ(shown([&] { LoadingThreeFluorsWell(kDyeGreen, kDyeLightBlue, kDyeFuchsia, grid); }),
              "RGBBglGF");
    EXPECT_EQ(shown([&] { LoadingTwoFluorsWell(kDyeFuchsia, kDyeLightBlue, grid); }), "RGBBglF");
    EXPECT_EQ(shown([&] { LoadingTwoFluorsWell(kDyeFuchsia, kDyeFuchsia, grid); }), "Empty");
    EXPECT_EQ(shown([&] { LoadingOneFluorWell(kDyeGreen, grid); }), "RGBGreen");
    EXPECT_EQ(shown([&] { LoadingOneFluorWell(kTrueGreen, grid); }), "Empty");
    EXPECT_EQ(grid.CellAlignment(), platform::flexalign::CenterCenter);
    EXPECT_EQ(grid.CellPictureAlignment(), platform::flexalign::CenterCenter);

    // Every picture any dye set and colouring can give is in the list.
    const VbColor palette[] = {kDyeBlue, kDyeLightBlue, kDyeGreen, kDyeFuchsia, kTrueGreen};
    Plates p;
    std::set<std::string> seen;
    for (int set = 1; set < 16; ++set) {
        std::vector<WellSampleRecord> records;
        for (std::int32_t code : {1, 2, 4, 8})
            if (set & code) records.push_back(S(kSampleTypeBlank, code));
        Put(p.eps(5), records);
        for (int assign = 0; assign < 625; ++assign) {
            std::vector<VbColor> colors;
            for (int k = 0, a = assign; k < 4; ++k, a /= 5) colors.push_back(palette[a % 5]);
            p.fluors(colors);
            const std::string key =
                shown([&] { LoadPSWellDyesBitmap(5, p.docs->EPSWellInfo, grid, p.docs->EPSSelFluors); });
            if (key != "Empty") seen.insert(key);
        }
    }
    // Four single dyes, six pairs, four triples and one set of four make 15, so each dye picture
    // is reached at least once.
    EXPECT_EQ(seen.size(), 15u);
    for (const std::string& k : seen) EXPECT_EQ(k.rfind("RGB", 0), 0u) << k;
    EXPECT_TRUE(ui.ui.boxes.empty());
}

}  // namespace
}  // namespace platesetup
