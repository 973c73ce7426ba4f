/*
 * These tests cut an incomplete data set out of an analysed run and check what remains. The
 * fixture builds six readings and the matching set counts, each test drops one set, and the checks
 * compare the readings left, their counts by type and the point from which scanning resumes. The
 * cases cover a set in the middle, one at the end and one at the start.
 */
#include "run/incomplete_sets.h"
#include "analyst_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class IncompleteSetsTest : public testing::Test {
protected:
    // The counts must agree with each other, since the cut adjusts them together: 4 PCR and 2 melt
    // readings make 6, and 2 closed PCR sets and 1 melt set make 3. LastScannedODB at 6 means that
    // every reading has been scanned.
    IncompleteSetsTest() {
        opticaldata::ODDocRec& rec = analyst.Record();
        rec.OpticalDataList.resize(6);
        // Each reading carries its starting index as its counter, so the counters left after a cut
        // tell which readings went.
        for (std::size_t i = 0; i < 6; ++i)
            rec.OpticalDataList[i].Header.ReadingCounter = static_cast<std::int32_t>(i);
        rec.DataCount = 6;
        rec.QCDataCount = 4;
        rec.MCDataCount = 2;
        analysis::PCRDataAnalysisRec& a = analyst.State().DataAnalysis;
        a.DCSCount = 3;
        a.ClosedDCSCount = 3;
        a.ClosedQCDCSCount = 2;
        a.ClosedMCDCSCount = 1;
        a.LastScannedODB = 6;
    }
    // A set of `type` (1 PCR, 2 melt) from reading `first` over `readings`.
    static analysis::DCSRec Set(std::int32_t first, std::vector<std::int32_t> readings, std::int32_t type) {
        analysis::DCSRec set;
        set.ODBBeg = first;
        // A set without readings ends where it begins, because back() on an empty vector is
        // undefined.
        set.ODBEnd = readings.empty() ? first : readings.back();
        set.Pop = static_cast<std::int32_t>(readings.size());
        // The move comes after the last use of readings; moved earlier, the size and the end above
        // would be taken from an emptied vector.
        set.ODBIndexList = std::move(readings);
        set.DCSSemanticDataType = type;
        return set;
    }
    // The reading counters of the readings left, in order.
    std::vector<std::int32_t> Counters() const {
        std::vector<std::int32_t> counters;
        for (const auto& reading : analyst.Record().OpticalDataList)
            counters.push_back(reading.Header.ReadingCounter);
        return counters;
    }
    analysis::testing::FakeFiles files;
    // The analyst is built with files, so files has to be declared first; it is then also
    // destroyed last.
    analysis::DataAnalyst analyst{files};
};

// The set's own readings leave the list; a reading after it (here the melt
// readings 4 and 5) stays to be scanned again.
TEST_F(IncompleteSetsTest, AnIncompletePCRSetIsCutWithItsOwnReadingsOnly) {
    const analysis::DCSRec dropped = Set(2, {2, 3}, 1);
    run::SavedReadingCounts saved;
    // The 1 is the number of sets kept. The set behind the dropped one goes from the counts too,
    // although its readings 4 and 5 stay.
    run::DeleteIncompleteDCS(analyst, saved, 1, dropped);
    EXPECT_FALSE(saved.NotTruncated);
    // The saved counts are those from before the cut: 6 readings, 4 of them PCR and 2 melt.
    EXPECT_EQ(saved.Readings, 6);
    EXPECT_EQ(saved.MeltReadings, 2);
    EXPECT_EQ(saved.PCRReadings, 4);
    const opticaldata::ODDocRec& rec = analyst.Record();
    EXPECT_EQ(Counters(), (std::vector<std::int32_t>{0, 1, 4, 5}));
    EXPECT_EQ(rec.DataCount, 4);
    EXPECT_EQ(rec.QCDataCount, 2);
    EXPECT_EQ(rec.MCDataCount, 2);
    EXPECT_TRUE(rec.Dirty);
    const analysis::PCRDataAnalysisRec& a = analyst.State().DataAnalysis;
    EXPECT_EQ(a.DCSCount, 1);
    EXPECT_EQ(a.ClosedDCSCount, 1);
    EXPECT_EQ(a.ClosedQCDCSCount, 1);
    EXPECT_EQ(a.ClosedMCDCSCount, 0);
    // Scanning resumes at index 2, where the dropped set began and where reading 4 now stands.
    EXPECT_EQ(a.LastScannedODB, 2);
}

TEST_F(IncompleteSetsTest, AMeltSetKeepsThePCRReadings) {
    run::DeleteIncompleteDCSUnconditional(analyst, 2, Set(5, {5}, 2));
    const opticaldata::ODDocRec& rec = analyst.Record();
    EXPECT_EQ(Counters(), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(rec.DataCount, 5);
    EXPECT_EQ(rec.QCDataCount, 4);
    EXPECT_EQ(rec.MCDataCount, 1);
    EXPECT_EQ(analyst.State().DataAnalysis.ClosedMCDCSCount, 0);  // 2 kept, 2 of them PCR
}

TEST_F(IncompleteSetsTest, ASetFromTheFirstReadingLeavesOnlyTheReadingsAfterIt) {
    run::SavedReadingCounts saved;
    run::DeleteIncompleteDCS(analyst, saved, 0, Set(0, {0, 1, 2, 3}, 1));
    // The readings left keep their counters 4 and 5, though they now stand at indexes 0 and 1.
    EXPECT_EQ(Counters(), (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(analyst.Record().DataCount, 2);
    EXPECT_EQ(analyst.Record().QCDataCount, 0);
    EXPECT_EQ(analyst.State().DataAnalysis.LastScannedODB, 0);
}

}  // namespace
