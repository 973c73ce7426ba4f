/*
 * Checks the functions that change single parts of a run record: the response matrix, descriptive
 * fields, run parameters, time stamp and imported well factors. Each test fills a record in
 * memory, calls the function and compares the fields, including those that must stay unchanged.
 * The clock is reached through a replaceable function table, so a failing clock can be simulated.
 * Counts stored beside the lists decide which entries are valid.
 */
#include "opticaldata/run_record.h"

#include "capture.h"
#include "kessrin/api.h"
#include "od_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace opticaldata {
namespace {

using namespace opticaldata::testing;

::ResponseMatrixElementRecB Element(const char* fluor, const char* ex, const char* em, double value) {
    return ::ResponseMatrixElementRecB{fluor, ex, em, 0, value};
}

// An element is matched by exact fluor name and then by its filter pair. A known pair gets the new
// value, a new pair is appended to the fluor, and an unknown fluor gets its own entry.
TEST(ResponseMatrixElements, StoreCases) {
    ODDocRec rec;
    StoreResponseMatrixElementRecB(rec, Element("FAM", "485", "535", 1.0));
    StoreResponseMatrixElementRecB(rec, Element("FAM", "485", "535", 2.5));  // the same element again
    StoreResponseMatrixElementRecB(rec, Element("FAM", "485", "560", 0.3));  // a new pair of a known fluor
    StoreResponseMatrixElementRecB(rec, Element("VIC", "485", "560", 4.0));
    StoreResponseMatrixElementRecB(rec, Element("fam", "485", "535", 9.0));  // names match exactly
    EXPECT_TRUE(rec.Dirty);
    ASSERT_EQ(rec.RMEListCount, 3);
    EXPECT_EQ(rec.RMEList[0].FluorName, "FAM");
    EXPECT_EQ(rec.RMEList[0].FilterCount, 2);
    EXPECT_EQ(rec.RMEList[0].Filters, (std::vector<RMEFilterRec>{{"485", "535", 2.5}, {"485", "560", 0.3}}));
    EXPECT_EQ(rec.RMEList[1].FluorName, "VIC");
    EXPECT_EQ(rec.RMEList[2].FluorName, "fam");
    EXPECT_EQ(rec.RMEList[2].Filters, (std::vector<RMEFilterRec>{{"485", "535", 9.0}}));
}

TEST(ResponseMatrixElements, EntriesBeyondTheCountAreNotMatched) {
    ODDocRec rec;
    // The VIC entry lies beyond the count of 1 and is treated as unused. Storing VIC reuses that
    // slot, so the count rises to 2 while the list keeps its size.
    rec.RMEList = {RMEListRec{"FAM", 1, {{"485", "535", 1.0}}}, RMEListRec{"VIC", 0, {}}};
    rec.RMEListCount = 1;
    StoreResponseMatrixElementRecB(rec, Element("VIC", "485", "560", 4.0));
    ASSERT_EQ(rec.RMEListCount, 2);
    ASSERT_EQ(rec.RMEList.size(), 2u);
    EXPECT_EQ(rec.RMEList[1].FilterCount, 1);
    EXPECT_EQ(rec.RMEList[1].Filters[0].Value, 4.0);
}

// A file may carry a filter pair twice; the fetch reads the first, so the store
// must update that one and leave the later twin alone.
TEST(ResponseMatrixElements, AFilterPairListedTwiceUpdatesTheFirst) {
    ODDocRec rec;
    rec.RMEList = {RMEListRec{"VIC", 1, {{"485", "560", 0.5}}},
                   RMEListRec{"FAM", 3, {{"485", "535", 1.0}, {"485", "560", 0.3}, {"485", "535", 7.0}}}};
    rec.RMEListCount = 2;
    StoreResponseMatrixElementRecB(rec, Element("FAM", "485", "535", 2.5));
    ASSERT_EQ(rec.RMEListCount, 2);
    EXPECT_EQ(rec.RMEList[1].FilterCount, 3);
    EXPECT_EQ(rec.RMEList[1].Filters,
              (std::vector<RMEFilterRec>{{"485", "535", 2.5}, {"485", "560", 0.3}, {"485", "535", 7.0}}));
    EXPECT_EQ(rec.RMEList[0].Filters, (std::vector<RMEFilterRec>{{"485", "560", 0.5}}));
}

// Unlike a stored matrix element, these changes must not set Dirty. The fluor name goes to both
// the working and the original plate setup.
TEST(RunRecord, RunDescriptionAndFluorNameLeaveTheRecordClean) {
    ODDocRec rec;
    SetODMasterRecDescriptionRun(rec, "Plate 7, new primers");
    SetUserDefinedFluorName(rec, "MyDye");
    EXPECT_EQ(rec.Description, "Plate 7, new primers");
    EXPECT_EQ(rec.PSDoc.Header.FluorName, "MyDye");
    EXPECT_EQ(rec.PSDocOriginal.Header.FluorName, "MyDye");
    EXPECT_FALSE(rec.Dirty);

    RunParamsRec params;
    params.HotStart = -1;
    params.HotStartTemp = 95.0f;
    params.TempControlMethod = kTempControlAlgorithm;
    params.SampleVolume = 25.0f;
    // A reserved byte is set as well, so that a copy of only the named parameters would fail the
    // comparison.
    params.Reserved1[3] = 7;
    UpdateRunParamsDA(rec, params);
    EXPECT_EQ(rec.RunParams, params);
    SetOriginalFileVersion(rec);
    EXPECT_EQ(rec.OriginalFileVersion, "02.00");
}

// The functions table takes a plain function pointer, so the member is static and its status is
// too. It writes a time even when it reports an error, which lets the test show that a failed call
// leaves the old stamp of 5 alone.
struct Clock {
    static inline std::int32_t status = 0;
    static std::int32_t Now(std::int32_t* seconds) {
        *seconds = 1234567;
        return status;
    }
};

TEST(RunRecord, TimeStampFromTheLibraryClock) {
    kessrin::KessrinApi api = kessrin::RealKessrinApi();
    api.TclGetSystemTime = &Clock::Now;
    kessrin::ScopedKessrinApi scoped(api);
    ODDocRec rec;
    Clock::status = 0;
    EXPECT_EQ(SetDataRunTimeStamp(rec), 0);
    EXPECT_EQ(GetDataRunTimeStamp(rec), 1234567);
    rec.RunTimeStamp = 5;
    Clock::status = 1000;
    EXPECT_EQ(SetDataRunTimeStamp(rec), 1000);
    EXPECT_EQ(GetDataRunTimeStamp(rec), 5);
}

TEST(RunRecord, TimeStampFromTheRealLibrary) {
    ODDocRec rec;
    ASSERT_EQ(SetDataRunTimeStamp(rec), 0);
    EXPECT_GT(rec.RunTimeStamp, 1600000000);  // after September 2020
}

TEST(ImportSelectedPWF, FactorsFollowTheWellsOfTheWorkingPlateSetup) {
    ODDocRec rec;
    rec.PSDoc = Plate({Well(95, {1}), Well(0, {1})});
    rec.WellFactorFPList.resize(2);
    rec.WellFactorFPList[1].Factors = {1.0f, 1.0f};
    std::vector<float> values(96);
    // Each value equals its index, so a factor reveals the well it was taken from. Wells 95 and 0
    // must give 95 and 0, in plate order and not sorted.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
    ASSERT_TRUE(ImportSelectedPWF(rec, 1, values));
    EXPECT_EQ(rec.WellFactorFPList[1].Factors, (std::vector<float>{95.0f, 0.0f}));

    common::testing::Capture capture;
    // The list has two entries, so index 2 is just past its end; the call must return false and
    // log error 9.
    EXPECT_FALSE(ImportSelectedPWF(rec, 2, values));
    EXPECT_EQ(capture.sink.lines.front(), "ImportSelectedPWF: System Error = 9");
}

}  // namespace
}  // namespace opticaldata
