/*
 * Checks the import of well identifiers in its two steps: ReadWellSampleFile turns a text file
 * into one identifier per well, and the apply routines check that list against the samples of one
 * dye layer and then write it. The fixture prepares a small plate whose layer 2 has replicate
 * groups, single samples and wells without a sample, and the cases refer to those wells by number.
 * Both steps answer 0 for success and a status number otherwise, and a refused list must leave the
 * wells as they were.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "doc_fixture.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platesetup/well_import.h"
#include "test_support.h"

namespace platesetup {
namespace {

using modPSUtils::kSampleTypeBlank;
using modPSUtils::kSampleTypePositive;
using modPSUtils::kSampleTypeStandard;
using modPSUtils::kSampleTypeUnknown;
using modWellSampleFileImport::ReadWellSampleFile;

// Holds the prepared wells and a temporary folder for the import files. GoogleTest builds a fresh
// fixture for each test, so changes to wells_ don't carry over.
class WellImport : public ::testing::Test {
protected:
    void SetUp() override {
        modPSUtils::InitializeWellInfoArray(wells_);
        // Layer 2: standards 1 in wells 0, 1; standards 2 in wells 2, 3; an unknown 1
        // in well 4; a blank in well 5; a positive in well 6. Well 7 is only in layer 1.
        struct S {
            int well;
            std::int32_t type;
            std::int16_t rep;
        };
        for (const S& s :
             {S{0, kSampleTypeStandard, 1}, S{1, kSampleTypeStandard, 1}, S{2, kSampleTypeStandard, 2},
              S{3, kSampleTypeStandard, 2}, S{4, kSampleTypeUnknown, 1}, S{5, kSampleTypeBlank, 0},
              S{6, kSampleTypePositive, 0}}) {
            WellInfoRec& w = wells_[static_cast<std::size_t>(s.well)];
            // The layer record has to be there before its type, replicate number and identifier
            // are set.
            modPSUtils2::AddWSRPerDyeLayer(w, 2);
            modPSUtils2::SetWellSampleTypeForDyeLayer(w, 2, s.type);
            modPSUtils2::SetWellReplicateNumberForDyeLayer(w, 2, s.rep);
            // The old text lets a test tell a written identifier from one left alone.
            modPSUtils2::SetWellSampleIdForDyeLayer(w, 2, "old");
        }
        modPSUtils2::AddWSRPerDyeLayer(wells_[7], 1);
        modPSUtils2::SetWellSampleIdForDyeLayer(wells_[7], 1, "layer one");
    }

    std::string Write(const std::string& text) {
        std::string path = dir_.file("import.csv");
        // Binary mode keeps CR LF and lone CR as given on every platform. The temporary stream
        // closes at the end of this statement, so the text is on disk before the path is returned.
        // Each call overwrites the same file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The identifiers of a well list: lines 0..n-1 as given, the rest empty.
    static WellIdentifiers Ids(std::initializer_list<std::pair<int, const char*>> lines) {
        WellIdentifiers ids;
        for (auto [well, text] : lines) ids[static_cast<std::size_t>(well)] = text;
        return ids;
    }

    kessrin::testing::TempFolder dir_;
    WellInfoArray wells_;
};

TEST_F(WellImport, ReadsLinesWholeUpTo96) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<int, std::string>> expected;  // other wells ""
    };
    std::string hundred;
    for (int i = 1; i <= 100; ++i) hundred += "L" + std::to_string(i) + "\n";
    for (const Case& c : {
             Case{"commas and blanks kept",
                  "a,b, c\n  lead\ntrail  \n\n\"q\"\n",
                  {{0, "a,b, c"}, {1, "  lead"}, {2, "trail  "}, {3, ""}, {4, "\"q\""}}},
             Case{"CR LF line breaks",
                  "one\r\ntwo\r\n\r\nfour",
                  {{0, "one"}, {1, "two"}, {2, ""}, {3, "four"}}},
             Case{"a lone CR stays inside a line", "a\rb\n", {{0, "a\rb"}}},
             Case{"100 lines", hundred, {{0, "L1"}, {95, "L96"}}},
             Case{"empty file", "", {}},
         }) {
        WellIdentifiers ids;
        // Stale text in all 96 places shows that the reader also clears the wells for which the
        // file has no line.
        ids.fill("stale");
        ASSERT_EQ(ReadWellSampleFile(Write(c.text), ids), 0) << c.name;
        WellIdentifiers expected;
        for (const auto& [well, text] : c.expected) expected[static_cast<std::size_t>(well)] = text;
        // The table names just the first and last well for this case; the loop fills in all 96.
        // Lines L97 to L100 must be dropped without an error.
        if (std::string(c.name) == "100 lines")
            for (int i = 0; i < 96; ++i) expected[static_cast<std::size_t>(i)] = "L" + std::to_string(i + 1);
        EXPECT_EQ(ids, expected) << c.name;
    }
}

TEST_F(WellImport, MissingFileAnswersTheRunTimeNumber) {
    WellIdentifiers ids;
    EXPECT_EQ(ReadWellSampleFile(dir_.file("nothing.csv"), ids), 53);
    EXPECT_EQ(ReadWellSampleFile(dir_.path(), ids), 75);  // a folder
}

TEST_F(WellImport, TenLinesNameTheirWellsAndClearTheRestOfTheLayer) {
    WellIdentifiers ids;
    // Ten lines for seven sampled wells: the last three are empty, so wells 7 to 9, which have no
    // sample in layer 2, don't cause status 1306. Wells 0 and 1 share a replicate group and so
    // need the same text, as do wells 2 and 3.
    ASSERT_EQ(ReadWellSampleFile(Write("S1\nS1\nS2\nS2\nU1\nblank\npos\n\n\n\n"), ids), 0);
    ASSERT_EQ(modPSUtils::ApplyImportedWellIdentifiersToWells(wells_, 2, ids), 0);
    const char* expected[] = {"S1", "S1", "S2", "S2", "U1", "blank", "pos"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(modPSUtils2::GetWellSampleIdForDyeLayer(wells_[static_cast<std::size_t>(i)], 2),
                  expected[i]);
    EXPECT_EQ(modPSUtils2::GetWellSampleIdForDyeLayer(wells_[7], 1), "layer one");  // other layer untouched
}

TEST_F(WellImport, CheckStatusesAndTheirPrecedence) {
    struct Case {
        const char* name;
        WellIdentifiers ids;
        std::int32_t status;
    };
    const std::string tooLong(21, 'x');
    const std::string longest(20, 'x');
    // When several rules are broken, 1305 for differing replicates comes before 1306 for a well
    // without a sample, and that before 1309 for length. An empty identifier counts in the
    // comparison: "Std" in well 0 with nothing in well 1 is a conflict. The limit lies between 20
    // and 21 characters.
    for (const Case& c : {
             Case{"standards of one group differ in case", Ids({{0, "Std"}, {1, "std"}}), 1305},
             Case{"second member beyond the file", Ids({{0, "Std"}}), 1305},
             Case{"standard and unknown of replicate 1 may differ", Ids({{0, "A"}, {1, "A"}, {4, "B"}}), 0},
             Case{"blank and positive are never compared", Ids({{5, "x"}, {6, "y"}}), 0},
             Case{"identifier for a well outside the layer", Ids({{7, "x"}}), 1306},
             Case{"identifier for an empty well", Ids({{50, "x"}}), 1306},
             Case{"conflict wins over a well without sample", Ids({{0, "a"}, {1, "b"}, {50, "x"}}), 1305},
             Case{"longer than a plate setup holds", Ids({{5, tooLong.c_str()}}), 1309},
             Case{"well without sample wins over length", Ids({{5, tooLong.c_str()}, {50, "x"}}), 1306},
             Case{"twenty characters fit", Ids({{5, longest.c_str()}}), 0},
         }) {
        // Each case works on its own copy, since an accepted import writes to the wells; wells_
        // stays as the reference for the comparison below.
        WellInfoArray wells = wells_;
        EXPECT_EQ(modPSUtils::ApplyImportedWellIdentifiersToWells(wells, 2, c.ids), c.status) << c.name;
        if (c.status != 0) {
            EXPECT_EQ(wells, wells_) << c.name << ": a refused import changes nothing";
        }
    }
}

TEST_F(WellImport, ReplicateDictionary) {
    modPSUtils::ReplicateIdentifierDictionary d;
    EXPECT_TRUE(modPSUtils::CheckImportedReplicateIdentifier(d, "A", kSampleTypeStandard, 2));
    // The first identifier of a group is stored under the replicate number, a colon and the number
    // of the sample type. Later members are compared with it, case included, so "A" passes again
    // and "a" fails.
    EXPECT_EQ(d.at("2:1048576"), "A");
    EXPECT_TRUE(modPSUtils::CheckImportedReplicateIdentifier(d, "A", kSampleTypeStandard, 2));
    EXPECT_FALSE(modPSUtils::CheckImportedReplicateIdentifier(d, "a", kSampleTypeStandard, 2));
    EXPECT_TRUE(modPSUtils::CheckImportedReplicateIdentifier(d, "B", kSampleTypeUnknown, 2));
    EXPECT_TRUE(modPSUtils::CheckImportedReplicateIdentifier(d, "C", kSampleTypeBlank, 2));
    // Two entries, one for standard 2 and one for unknown 2. The blank was accepted without being
    // stored, which is why blanks never conflict.
    EXPECT_EQ(d.size(), 2u);
}

TEST_F(WellImport, TheWorkshopWellsAreTheTarget) {
    PlateSetupDocuments docs;
    docs.EPSWellInfo = wells_;
    // Wells 2 and 3 both get an empty identifier here, so their group agrees and the import is
    // accepted.
    EXPECT_EQ(modPSUtils::ApplyImportedWellIdentifiers(2, Ids({{0, "X"}, {1, "X"}}), docs), 0);
    EXPECT_EQ(modPSUtils2::GetWellSampleIdForDyeLayer(docs.EPSWellInfo[1], 2), "X");
}

}  // namespace
}  // namespace platesetup
