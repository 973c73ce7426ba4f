/*
 * Tests the checks a plate must pass as a whole before a run or a save. Small documents are built
 * from lists of wells and handed to the validators, mostly through tables of cases. A recording
 * user interface supplies queued answers to message boxes and keeps what was shown, so both the
 * returned status and the conversation are compared. The final tests seed a catalog and check a
 * plate's fluors against the filters of a filter wheel setup.
 */
#include <gtest/gtest.h>

#include "catalog_fixture.h"
#include "plate_fixture.h"
#include "platesetup/ps_validate.h"
#include "platform/ui_service.h"

namespace platesetup {
namespace {

using namespace testing;
using namespace modPSUtils;
namespace mb = platform::mb;

const std::string kNoFluors = "No fluorophors selected. Cancelling the run.";
const std::string kNoWells = "No loaded wells. Cancelling the run.";
// These texts are compared character for character, so the runs of spaces inside them matter.
const std::string kSampleNoFluor =
    "One or more wells have a sample but no fluor.   Unable to proceed with run.";
const std::string kZeroStandard =
    "One or more wells have standards that have a quantity of 0.00 defined - do you want to proceed with "
    "run?";
const std::string kFluorNoSample =
    "One or more wells have a fluor but no sample  - do you want to proceed with run?";

struct PlateCase {
    const char* name;
    PSDocRec doc;
    // When false, nothing is shown and a check that would have asked returns its status at once,
    // as if refused.
    bool show;
    // Answers are used up in the order the boxes appear; the expected texts below are in that
    // order too.
    std::vector<int> answers;
    std::int32_t status;
    std::vector<std::string> boxes;
};

TEST(ValidatePlateSetup, PrecedenceMessagesAndAnswers) {
    // S takes the type, the dye code, the replicate number and the quantity, in that order. Type 0
    // means no sample and dye 0 means no fluor.
    const WellList good = {{0, {S(kSampleTypeStandard, 1, 1, 5)}}, {1, {S(kSampleTypeBlank, 1)}}};
    // The second well also has a Standard of quantity 0, so this plate breaks two rules and shows
    // which is tested first.
    const WellList noFluor = {{0, {S(kSampleTypeBlank, 0)}}, {1, {S(kSampleTypeStandard, 1, 1, 0)}}};
    const WellList zeroStd = {{0, {S(kSampleTypeStandard, 1, 1, 0)}}};
    const WellList zeroStdAndBareFluor = {{0, {S(kSampleTypeStandard, 1, 1, 0)}}, {1, {S(0, 1)}}};
    const WellList bareFluor = {{0, {S(kSampleTypeBlank, 1)}}, {1, {S(0, 2)}}};
    // The rows fix the order of the checks: no fluor selected, no loaded wells, sample without
    // fluor, Standard of zero, fluor without sample. The first three end the validation outright.
    // The last two are questions, where Yes moves on to the next check and No returns the status.
    const PlateCase cases[] = {
        {"good plate", Doc(good), true, {}, 0, {}},
        {"fluors, no wells", Doc({}), true, {}, kStatusNoLoadedWells, {kNoWells}},
        {"fluors, no wells, quiet", Doc({}), false, {}, kStatusNoLoadedWells, {}},
        {"wells, no fluor", Doc(noFluor, 0), true, {}, kStatusNoFluorSelected, {kNoFluors}},
        {"no fluor and no wells", Doc({}, 0), false, {}, kStatusNoFluorSelected, {}},
        {"sample without fluor hides zero standard",
         Doc(noFluor),
         true,
         {},
         kStatusSampleWithoutFluor,
         {kSampleNoFluor}},
        {"zero standard, quiet", Doc(zeroStd), false, {}, kStatusStandardQuantityZero, {}},
        {"zero standard, No", Doc(zeroStd), true, {mb::IdNo}, kStatusStandardQuantityZero, {kZeroStandard}},
        {"zero standard, Yes", Doc(zeroStd), true, {mb::IdYes}, 0, {kZeroStandard}},
        {"zero standard Yes, then bare fluor No",
         Doc(zeroStdAndBareFluor),
         true,
         {mb::IdYes, mb::IdNo},
         kStatusFluorWithoutSample,
         {kZeroStandard, kFluorNoSample}},
        {"zero standard No stops before the fluor question",
         Doc(zeroStdAndBareFluor),
         true,
         {mb::IdNo},
         kStatusStandardQuantityZero,
         {kZeroStandard}},
        {"bare fluor, quiet", Doc(bareFluor), false, {}, kStatusFluorWithoutSample, {}},
        {"bare fluor, Yes", Doc(bareFluor), true, {mb::IdYes}, 0, {kFluorNoSample}},
    };
    for (const PlateCase& c : cases) {
        // A new recorder for each case keeps unused answers and earlier boxes from leaking into
        // the next one.
        platform::ScopedRecordingUi ui;
        ui.ui.boxAnswers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(ValidatePlateSetup(c.doc, c.show), c.status) << c.name;
        std::vector<std::string> shown;
        for (const auto& b : ui.ui.boxes) {
            shown.push_back(b.text);
            EXPECT_EQ(b.title, platform::kProgramTitle) << c.name;
            EXPECT_EQ(b.style & 0xF0, 0) << c.name << ": no icon";
        }
        // Comparing the whole list also proves that quiet cases showed no box and that No stopped
        // any later question.
        EXPECT_EQ(shown, c.boxes) << c.name;
    }
}

TEST(ValidatePlateSetup, ACountBeyondTheTableIsNotAPass) {
    platform::ScopedRecordingUi ui;
    PSDocRec doc = Doc({{0, {S(kSampleTypeBlank, 1)}}});
    // The header now claims five wells although the document was built with one. All four
    // validators must return 9, since a 0 would pass wells that were not looked at.
    doc.Header.WellInfoCount = 5;
    EXPECT_EQ(ValidatePlateSetup(doc, false), 9);
    std::int16_t row = 0, col = 0;
    EXPECT_EQ(ValidateRepsForDyeLayer(1, doc, row, col), 9);
    EXPECT_EQ(ValidateReplicates(doc, row, col), 9);
    EXPECT_EQ(ValidateSingleDyePerWell(doc), 9);
}

struct ReplicateCase {
    const char* name;
    WellList wells;
    // Number of selected fluors, which bounds the dye layers that are checked.
    int fluors;
    std::int32_t status;
    // Row and column of the mismatching well, both counted from 1; -1 means the validator did not
    // write them.
    std::int16_t row, col;
};

TEST(ValidateReplicates, StandardsOfOneNumberAgreeInQuantity) {
    // Standards sharing a replicate number within a layer must have exactly equal quantities; 10
    // and 10.000001 already differ. The later well of the pair is reported: index 26 is 2 * 12 +
    // 2, hence row 3, column 3, and index 95 is row 8, column 12. Each layer is compared on its
    // own, so a fault in either of two layers is enough to fail.
    const ReplicateCase cases[] = {
        {"1, 1, 2 with 10, 10, 5",
         {{0, {S(kSampleTypeStandard, 1, 1, 10)}},
          {1, {S(kSampleTypeStandard, 1, 1, 10)}},
          {2, {S(kSampleTypeStandard, 1, 2, 5)}}},
         1,
         0,
         -1,
         -1},
        {"10 and 10.000001",
         {{0, {S(kSampleTypeStandard, 1, 1, 10)}}, {26, {S(kSampleTypeStandard, 1, 1, 10.000001)}}},
         1,
         kStatusReplicateQuantities,
         3,
         3},
        {"mismatch in layer 1 while layer 2 passes",
         {{0, {S(kSampleTypeStandard, 1, 1, 10), S(kSampleTypeStandard, 2, 1, 3)}},
          {95, {S(kSampleTypeStandard, 1, 1, 20), S(kSampleTypeStandard, 2, 1, 3)}}},
         2,
         kStatusReplicateQuantities,
         8,
         12},
        {"mismatch in layer 2 while layer 1 passes",
         {{0, {S(kSampleTypeStandard, 1, 1, 10), S(kSampleTypeStandard, 2, 1, 3)}},
          {13, {S(kSampleTypeStandard, 1, 1, 10), S(kSampleTypeStandard, 2, 1, 4)}}},
         2,
         kStatusReplicateQuantities,
         2,
         2},
        {"layer 2 not checked with one selected fluor",
         {{0, {S(kSampleTypeStandard, 1, 1, 10), S(kSampleTypeStandard, 2, 1, 3)}},
          {13, {S(kSampleTypeStandard, 1, 1, 10), S(kSampleTypeStandard, 2, 1, 4)}}},
         1,
         0,
         -1,
         -1},
        {"neither mode: quantities not looked at",
         {{0, {S(kSampleTypeStandard, 0, 1, 10, "", 1)}}, {1, {S(kSampleTypeStandard, 1, 1, 99, "", 2)}}},
         1,
         kStatusNoDisplayMode,
         -1,
         -1},
        {"unknowns are not compared",
         {{0, {S(kSampleTypeUnknown, 1, 1, 1)}}, {1, {S(kSampleTypeUnknown, 1, 1, 2)}}},
         1,
         0,
         -1,
         -1},
    };
    for (const ReplicateCase& c : cases) {
        platform::ScopedRecordingUi ui;
        // Starting from -1 makes it visible when a passing check or an early return leaves the
        // outputs alone.
        std::int16_t row = -1, col = -1;
        EXPECT_EQ(ValidateReplicates(Doc(c.wells, c.fluors), row, col), c.status) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(col, c.col) << c.name;
        // This validator only returns a status; putting a question to the user is left to its
        // caller.
        EXPECT_TRUE(ui.ui.boxes.empty()) << c.name;
    }
}

TEST(ValidateDyes, SingleDyePerWell) {
    struct Case {
        WellList wells;
        std::int32_t status;
    };
    // Wells are examined in order and the first fault decides. With a two-dye well before an empty
    // one the status is "several dyes"; with the two swapped it is "no dye". An entry with dye
    // code 0 counts as having no dye.
    const Case cases[] = {
        {{{0, {S(kSampleTypeBlank, 1)}}, {1, {S(kSampleTypeBlank, 2)}}}, 0},
        {{{0, {S(kSampleTypeBlank, 1)}}, {1, {S(kSampleTypeBlank, 1), S(kSampleTypeBlank, 4)}}, {2, {}}},
         kStatusSeveralDyesInWell},
        {{{0, {S(kSampleTypeBlank, 1)}}, {1, {}}, {2, {S(kSampleTypeBlank, 1), S(kSampleTypeBlank, 4)}}},
         kStatusNoDyeInWell},
        {{{0, {S(kSampleTypeBlank, 0)}}}, kStatusNoDyeInWell},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ValidateSingleDyePerWell(Doc(cases[i].wells)), cases[i].status) << i;
}

TEST(ValidateDyes, SameDyesEachWell) {
    auto two = [](std::int32_t a, std::int32_t b) {
        return std::vector{S(kSampleTypeBlank, a), S(kSampleTypeBlank, b)};
    };
    std::int32_t common = -1, all = -1;
    // The outputs are bit masks of dye codes: the codes shared by the wells and the codes found in
    // any of them. Codes 1 and 2 make 1 + 2 = 3, and the order of entries within a well does not
    // matter.
    EXPECT_TRUE(ValidateSameDyesEachWell(Doc({{0, two(1, 2)}, {1, two(1, 2)}, {2, two(2, 1)}}), common, all));
    EXPECT_EQ(common, 3);
    EXPECT_EQ(all, 3);
    // The second well lacks dye 2, so the shared mask drops to 1 while the combined mask stays 3.
    EXPECT_FALSE(ValidateSameDyesEachWell(Doc({{0, two(1, 2)}, {1, {S(kSampleTypeBlank, 1)}}}), common, all));
    EXPECT_EQ(common, 1);
    EXPECT_EQ(all, 3);
    // Without wells the answer is false, and both masks are reset to 0 instead of keeping the
    // previous values.
    EXPECT_FALSE(ValidateSameDyesEachWell(Doc({}), common, all));
    EXPECT_EQ(common, 0);
    EXPECT_EQ(all, 0);
    // Neither document has wells, so the answer depends on the number of selected fluors alone.
    EXPECT_TRUE(ValidateSingleFluorInPlateSetup(Doc({}, 1)));
    EXPECT_FALSE(ValidateSingleFluorInPlateSetup(Doc({}, 2)));
}

// Seeds the default catalog before each test and supplies a filter wheel setup and well-less
// plates, so that only the fluors and their filters can decide a result.
class CatalogChecks : public catalog_testing::RegistryTest {
protected:
    void SetUp() override { seedDefaults(); }
    // Filter wheel setup 4 of the default catalog.
    FilterWheelSetupRec setup4() {
        FilterWheelSetupRec s;
        // The id must be set before the read, because the record is both the key and the place the
        // result is written.
        s.id = 4;
        // The ASSERT macros return void and so cannot be used in a function that returns a value;
        // EXPECT is used instead.
        EXPECT_EQ(modTableHop::ReadFilterWheelSetupRecById(s), 0);
        return s;
    }
    static PSDocRec Fluors(std::vector<std::int32_t> ids, std::int32_t fws = 4) {
        PSDocRec doc = Doc({}, static_cast<int>(ids.size()));
        // Doc has already created one selected fluor per id, so this only overwrites their ids.
        for (std::size_t i = 0; i < ids.size(); ++i) doc.SelFluors[i].FluorId = ids[i];
        doc.Header.FWSId = fws;
        return doc;
    }
};

TEST_F(CatalogChecks, FluorsAgainstTheDefaultCatalog) {
    const FilterWheelSetupRec s = setup4();
    EXPECT_EQ(VerifyPSFluorsInRegistry(Fluors({9, 24}), s), 0);               // FAM-490, SYBR-490
    EXPECT_EQ(VerifyPSFluorsInRegistry(Fluors({9, 1}), s), kStatusNotFound);  // FAM/SYBR: filters of set 1
    EXPECT_EQ(VerifyPSFluorsInRegistry(Fluors({999}), s), kStatusNotFound);
    // A plate with no fluors has nothing to look up and passes.
    EXPECT_EQ(VerifyPSFluorsInRegistry(Fluors({}), s), 0);

    // Each variant spoils a single filter name in a copy of the setup. Fluor 9 needs both its
    // excitation and its emission filter, so losing either one fails.
    FilterWheelSetupRec noEx = s;
    noEx.ex[1].filterName = "485DF22";  // 490/20X gone; 530/30M still there
    EXPECT_EQ(VerifyPSFluorsInRegistry(Fluors({9}), noEx), kStatusNotFound);
    FilterWheelSetupRec caseOnly = s;
    // Filter names are matched with regard to case: "530/30m" does not stand in for "530/30M".
    caseOnly.em[1].filterName = "530/30m";
    EXPECT_EQ(VerifyPSFluorsInRegistry(Fluors({9}), caseOnly), kStatusNotFound);

    // This form reads the setup named in the plate's header instead of being given one. Fluor 1
    // fails under setups 4 and 3 but passes under 1, and setup 77, which is not in the catalog,
    // fails for fluor 9 too.
    EXPECT_EQ(LoadAndValidateFWSFluors(Fluors({9})), 0);
    EXPECT_EQ(LoadAndValidateFWSFluors(Fluors({1})), kStatusNotFound);
    EXPECT_EQ(LoadAndValidateFWSFluors(Fluors({1}, 3)), kStatusNotFound);
    EXPECT_EQ(LoadAndValidateFWSFluors(Fluors({1}, 1)), 0);
    EXPECT_EQ(LoadAndValidateFWSFluors(Fluors({9}, 77)), kStatusNotFound);
}

}  // namespace
}  // namespace platesetup
