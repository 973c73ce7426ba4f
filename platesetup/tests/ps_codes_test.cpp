/*
 * Pins the tables that turn sample type, unit and plate use codes into texts and back, the unit
 * conversion factors, the combining of dye codes and the conversion of old sample codes. The tests
 * are plain functions without a fixture, share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"

namespace platesetup {
namespace {

using namespace modPSUtils;

TEST(SampleTypes, TextsOfEveryCode) {
    struct Row {
        std::int32_t code;
        const char* name;
        // A code without an entry comes back as its decimal text, 0x40 as "64", while its name and
        // picture are empty. The Standard key is lower case, unlike its picture.
        const char* key;
        const char* picture;  // of the analysis windows' plates
    };
    for (const Row& r :
         {Row{0, "", "Empty", "Empty"}, Row{0x100, "Blank", "Blank", "Blank"},
          Row{0x1000, "Neg Control", "Negative", "Negative"},
          Row{0x2000, "Pos Control", "Positive", "Positive"}, Row{0x10000, "Pure Dye", "Custom1", "Custom1"},
          Row{0x20000, "Custom", "Custom2", "Custom2"}, Row{0x100000, "Standard", "standard", "Standard"},
          Row{0x10000000, "Unknown", "Unknown", "Unknown"}, Row{0x40, "", "64", ""}, Row{-1, "", "-1", ""}}) {
        EXPECT_EQ(GetSampleTypeName(r.code), r.name) << r.code;
        EXPECT_EQ(GetSampleTypeString(r.code), r.key) << r.code;
        EXPECT_EQ(GetSampleTypePicture(r.code), r.picture) << r.code;
    }
}

TEST(SampleTypes, AcceptedTextsAreExact) {
    struct Row {
        const char* text;
        std::int32_t code;
    };
    // This lookup is not the reverse of GetSampleTypeString, whose "standard" is refused here. The
    // answer 0 stands both for "Empty" and for a refused text, so a caller cannot tell them apart.
    for (const Row& r :
         {Row{"Empty", 0}, Row{"Blank", 0x100}, Row{"Negative", 0x1000}, Row{"Positive", 0x2000},
          Row{"Custom1", 0x10000}, Row{"Pure Dye", 0x10000}, Row{"Custom2", 0x20000}, Row{"Custom", 0x20000},
          Row{"Standard", 0x100000}, Row{"Unknown", 0x10000000}, Row{"standard", 0}, Row{"Neg Control", 0},
          Row{"Erase", 0}, Row{"", 0}})
        EXPECT_EQ(GetSampleTypeId(r.text), r.code) << r.text;
}

TEST(Units, TextsBothWays) {
    const char* texts[] = {"Unassigned", "copy number", "micromoles", "nanomoles",  "picomoles",
                           "femtomoles", "attomoles",   "milligrams", "micrograms", "nanograms",
                           "picograms",  "femtograms",  "attograms"};
    for (std::int32_t code = 0; code <= 12; ++code) {
        EXPECT_EQ(GetUnitsString(code), texts[code]);
        EXPECT_EQ(GetUnitsIdentifier(texts[code]), code);
    }
    // Outside 0 to 12 the text is empty. The reverse lookup is case-sensitive: "Nanograms" answers
    // 0, the code of "Unassigned".
    EXPECT_EQ(GetUnitsString(13), "");
    EXPECT_EQ(GetUnitsString(-1), "");
    EXPECT_EQ(GetUnitsIdentifier("Nanograms"), 0);
}

TEST(Units, FullConversionMatrix) {
    // Rows: old code 0..12, columns: new code 0..12; 0 = factor left as the caller set it.
    constexpr double x = 0;
    // Codes 2 to 6 are amounts in moles and 7 to 12 are masses, each unit a thousandth of the one
    // before. A factor is therefore 1000 to the power of (new - old): micromoles 2 to picomoles 4
    // gives 1e6. There is no factor between the groups, for codes 0 and 1, or for equal codes.
    const double m[13][13] = {
        {x, x, x, x, x, x, x, x, x, x, x, x, x},
        {x, x, x, x, x, x, x, x, x, x, x, x, x},
        {x, x, x, 1000, 1e6, 1e9, 1e12, x, x, x, x, x, x},
        {x, x, 0.001, x, 1000, 1e6, 1e9, x, x, x, x, x, x},
        {x, x, 1e-6, 0.001, x, 1000, 1e6, x, x, x, x, x, x},
        {x, x, 1e-9, 1e-6, 0.001, x, 1000, x, x, x, x, x, x},
        {x, x, 1e-12, 1e-9, 1e-6, 0.001, x, x, x, x, x, x, x},
        {x, x, x, x, x, x, x, x, 1000, 1e6, 1e9, 1e12, 1e15},
        {x, x, x, x, x, x, x, 0.001, x, 1000, 1e6, 1e9, 1e12},
        {x, x, x, x, x, x, x, 1e-6, 0.001, x, 1000, 1e6, 1e9},
        {x, x, x, x, x, x, x, 1e-9, 1e-6, 0.001, x, 1000, 1e6},
        {x, x, x, x, x, x, x, 1e-12, 1e-9, 1e-6, 0.001, x, 1000},
        {x, x, x, x, x, x, x, 1e-15, 1e-12, 1e-9, 1e-6, 0.001, x},
    };
    for (std::int32_t from = 0; from <= 12; ++from) {
        for (std::int32_t to = 0; to <= 12; ++to) {
            double calculated = 0;
            CalculateUnitsConversionFactor(from, to, calculated);
            EXPECT_EQ(calculated, m[from][to]) << from << " -> " << to;
            // -7 is not in the matrix, so it shows whether the function wrote at all; a start
            // value of 0 could not.
            double direct = -7;
            GetUnitsConversionFactor(from, to, direct);
            EXPECT_EQ(direct, m[from][to] == 0 ? -7 : m[from][to]) << from << " -> " << to;
        }
    }
    double factor = 0;
    CalculateUnitsConversionFactor(13, 2, factor);
    EXPECT_EQ(factor, 0);
}

TEST(PlateUse, Texts) {
    struct Row {
        std::int16_t use;
        const char* text;
        // Uses 1 and 5 have a log text of their own; the others here, even 0 and 2, log as
        // "Invalid".
        const char* logText;
    };
    for (const Row& r :
         {Row{0, "Unassigned", "Invalid"}, Row{1, "Regular PCR Run", "Regular protocol quantitation"},
          Row{2, "End Point Analysis", "Invalid"}, Row{3, "Not Used", "Invalid"},
          Row{4, "Invalid", "Invalid"}, Row{5, "Pure Dye Calibration", "Pure dye calibration"},
          Row{-1, "Invalid", "Invalid"}}) {
        EXPECT_EQ(GetPlateSetupUseString(r.use), r.text) << r.use;
        EXPECT_EQ(PlateSetupUseCodeToString(r.use), r.logText) << r.use;
    }
}

TEST(DyeCodes, Conjunction) {
    EXPECT_EQ(GetConjunctionOfPSCDyeCodes({1, 4, 8}), 13);
    EXPECT_EQ(GetConjunctionOfPSCDyeCodes({0}), 0);
    // The repeated 2 tells a bitwise OR from a sum, which would give 4; 1, 4 and 8 give 13 either
    // way.
    EXPECT_EQ(GetConjunctionOfPSCDyeCodes({2, 2}), 2);
}

TEST(LegacySampleCodes, EveryOldCode) {
    for (std::int32_t old = 0; old <= 40; ++old) {
        std::int32_t type = kSampleTypeEmpty;
        std::int16_t rep = 99;  // unchanged
        if (old >= 2 && old <= 12) {
            type = kSampleTypeStandard;
            // The first two codes of the range share replicate 1: 2 and 3 both give 1, 4 gives 2,
            // and 12 gives 10. The Unknown range below follows the same pattern from 13.
            rep = static_cast<std::int16_t>(old == 2 ? 1 : old - 2);
        } else if (old >= 13 && old <= 23) {
            type = kSampleTypeUnknown;
            rep = static_cast<std::int16_t>(old == 13 ? 1 : old - 13);
        } else if (old == 24) {
            type = kSampleTypeBlank;
        } else if (old == 25) {
            type = kSampleTypePositive;
        } else if (old == 26) {
            type = kSampleTypeNegative;
        } else if (old == 27) {
            type = kSampleTypePureDye;
        } else if (old == 28) {
            type = kSampleTypeCustom;
        }
        WellInfoRec w;
        w.SampleCount = 2;
        // Both records can hold old codes. The argument 2 selects by layer bit and not by
        // position, so only the second record is converted.
        w.Samples = {{"other", 5, 1.0, 0, 3, 1}, {"this", 99, 2.0, 0, old, 2}};
        CorrectPSCSampleIdForWell(w, 2);
        EXPECT_EQ(w.Samples[1].SampleTypeId, type) << old;
        EXPECT_EQ(w.Samples[1].ReplicateNumber, rep) << old;
        EXPECT_EQ(w.Samples[0].SampleTypeId, 3) << old;  // other layers untouched
    }
}

TEST(LegacySampleCodes, SpotChecks) {
    struct Row {
        std::int32_t old;
        std::int32_t type;
        std::int16_t rep;
    };
    // The last row passes a code that is already new: 0x100000 falls in no old range and turns
    // into Empty. The conversion must therefore not run twice over the same sample. Types without
    // a number of their own keep replicate 7.
    for (const Row& r : {Row{3, kSampleTypeStandard, 1}, Row{12, kSampleTypeStandard, 10},
                         Row{23, kSampleTypeUnknown, 10}, Row{27, kSampleTypePureDye, 7},
                         Row{1, kSampleTypeEmpty, 7}, Row{kSampleTypeStandard, kSampleTypeEmpty, 7}}) {
        WellInfoRec w;
        w.SampleCount = 1;
        w.Samples = {{"id", 7, 0.0, 0, r.old, 1}};
        CorrectPSCSampleIdForWell(w, 1);
        EXPECT_EQ(w.Samples[0].SampleTypeId, r.type) << r.old;
        EXPECT_EQ(w.Samples[0].ReplicateNumber, r.rep) << r.old;
    }
}

}  // namespace
}  // namespace platesetup
