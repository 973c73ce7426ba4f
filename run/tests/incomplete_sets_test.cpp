#include "run/incomplete_sets.h"
#include "analyst_fixture.h"

#include <gtest/gtest.h>

namespace {

class IncompleteSetsTest : public testing::Test {
protected:
    IncompleteSetsTest() {
        opticaldata::ODDocRec& rec = analyst.Record();
        rec.OpticalDataList.resize(6);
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
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
};

TEST_F(IncompleteSetsTest, AnIncompletePCRSetIsCutWithItsReadings) {
    analysis::DCSRec dropped;
    dropped.ODBBeg = 4;
    dropped.DCSSemanticDataType = 1;
    run::SavedReadingCounts saved;
    run::DeleteIncompleteDCS(analyst, saved, 2, dropped);
    EXPECT_FALSE(saved.NotTruncated);
    EXPECT_EQ(saved.Readings, 6);
    EXPECT_EQ(saved.MeltReadings, 2);
    EXPECT_EQ(saved.PCRReadings, 4);
    const opticaldata::ODDocRec& rec = analyst.Record();
    EXPECT_EQ(rec.OpticalDataList.size(), 4u);  // readings 0 to 3
    EXPECT_EQ(rec.DataCount, 4);
    EXPECT_EQ(rec.QCDataCount, 4);
    EXPECT_EQ(rec.MCDataCount, 0);
    EXPECT_TRUE(rec.Dirty);
    const analysis::PCRDataAnalysisRec& a = analyst.State().DataAnalysis;
    EXPECT_EQ(a.DCSCount, 2);
    EXPECT_EQ(a.ClosedDCSCount, 2);
    EXPECT_EQ(a.ClosedQCDCSCount, 2);
    EXPECT_EQ(a.ClosedMCDCSCount, 0);
    EXPECT_EQ(a.LastScannedODB, 4);
}

TEST_F(IncompleteSetsTest, AMeltSetKeepsThePCRReadings) {
    analysis::DCSRec dropped;
    dropped.ODBBeg = 5;
    dropped.DCSSemanticDataType = 2;
    run::DeleteIncompleteDCSUnconditional(analyst, 2, dropped);
    const opticaldata::ODDocRec& rec = analyst.Record();
    EXPECT_EQ(rec.DataCount, 5);
    EXPECT_EQ(rec.QCDataCount, 4);
    EXPECT_EQ(rec.MCDataCount, 1);
    EXPECT_EQ(analyst.State().DataAnalysis.ClosedMCDCSCount, 0);  // 2 kept, 2 of them PCR
}

TEST_F(IncompleteSetsTest, ASetFromTheFirstReadingEmptiesTheList) {
    analysis::DCSRec dropped;
    dropped.ODBBeg = 0;
    dropped.DCSSemanticDataType = 1;
    run::SavedReadingCounts saved;
    run::DeleteIncompleteDCS(analyst, saved, 0, dropped);
    EXPECT_TRUE(analyst.Record().OpticalDataList.empty());
    EXPECT_EQ(analyst.Record().DataCount, 0);
    EXPECT_EQ(analyst.State().DataAnalysis.LastScannedODB, 0);
}

}  // namespace
