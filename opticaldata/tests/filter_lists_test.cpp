/*
 * Checks the fluor filter lists, the filter lookup and the replacement of outdated filter wheel
 * setups against setup 1, which is read from seeded tables. Failing calls write to a global fault
 * record, so the fixture clears it before and after each test.
 */
#include "opticaldata/file_checks.h"

#include "catalog_fixture.h"
#include "common/fault_services.h"
#include "od_fixture.h"

namespace opticaldata {
namespace {

using namespace opticaldata::testing;
namespace du = modDAUtils2;

class FilterListTest : public catalog_testing::RegistryTest {
protected:
    void SetUp() override {
        seedDefaults();
        setup.id = 1;
        ASSERT_EQ(modTableHop::ReadFilterWheelSetupRecById(setup), 0);
        // Cleared after the setup has been read, so a test sees only the faults of its own calls.
        common::DAFault() = {};
    }
    void TearDown() override { common::DAFault() = {}; }
    PSDocRec PlateOf(std::vector<std::int32_t> ids) {
        PSDocRec p;
        p.SelFluors.clear();
        for (std::int32_t id : ids) p.SelFluors.push_back(SelFluorRec{id, 2, 0, 0});
        p.Header.SelFluorCount = static_cast<std::int32_t>(ids.size());
        return p;
    }
    FilterWheelSetupRec setup;
};

TEST_F(FilterListTest, EmptyRowsKeepTheirDyeLayer) {
    std::vector<FluorFilterRec> list;
    // Starts at a value no list can have, so the count checked below must come from the call.
    std::int16_t count = -1;
    // Id 0 is an empty row. It adds no entry but still uses up its dye layer, so ids 1, 0, 6 give
    // two entries on layers 1 and 3.
    ASSERT_EQ(du::BuildFluorFilterList(list, count, setup, PlateOf({1, 0, 6}), true), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0].FluorName, "FAM/SYBR");
    EXPECT_EQ(list[0].DyeLayer, 1);
    EXPECT_EQ(list[0].ExFilter.filterName, "485DF22");
    EXPECT_EQ(list[0].ExFilter.position, 1);
    EXPECT_EQ(list[0].EmFilter.position, 1);
    EXPECT_EQ(list[1].FluorName, "VIC");
    EXPECT_EQ(list[1].DyeLayer, 3);
    EXPECT_EQ(list[1].EmFilter.position, 2);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(FilterListTest, AFilterNotInTheSetupFailsTheListWith1213) {
    std::vector<FluorFilterRec> list;
    std::int16_t count = 0;
    EXPECT_EQ(du::AddDyeToFluorFilterList(list, count, 9, 1, setup, false), 1002);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(list.empty());
    // One failing fluor fails the whole list. The 1002 of the direct call above comes out here as
    // 1213, with a fault record and one message box.
    EXPECT_EQ(du::BuildCalibrationList(list, count, setup, PlateOf({1, 9}), true), 1213);
    EXPECT_TRUE(common::DAFault().fault);
    EXPECT_EQ(common::DAFault().errorNumber, 1213);
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text, "BuildCalibrationList: Error return = 1213");
}

TEST_F(FilterListTest, FilterNamesMatchExactly) {
    FilterPositionRec found;
    // A difference in case alone makes it another name, which is not found.
    EXPECT_EQ(du::FindFilterPosition(found, "485df22", setup.ex, false), 1002);
    EXPECT_EQ(du::FindFilterPosition(found, "485DF22", setup.ex, false), 0);
    EXPECT_EQ(found.position, 1);
    EXPECT_TRUE(du::IsFilterPositionRecEqual(found, setup.ex[1]));
    EXPECT_FALSE(du::IsFilterPositionRecEqual(found, setup.ex[2]));
}

TEST_F(FilterListTest, BetaSetupIsReplacedByTheCatalogs) {
    ODDocRec rec;
    rec.FilterWheelSetup = setup;
    // Starts as true, so the false below has to be written by the call.
    bool replaced = true;
    EXPECT_EQ(du::TestForBetaFilterWheelSetup(replaced, rec), 0);
    EXPECT_FALSE(replaced);

    // One differing emission filter name is enough to have the setup replaced.
    rec.FilterWheelSetup.em[4].filterName = "OLD";
    EXPECT_EQ(du::TestForBetaFilterWheelSetup(replaced, rec), 0);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(rec.FilterWheelSetup.em[4].filterName, setup.em[4].filterName);

    // Setup 99 cannot be found, so there is nothing to replace it with and the differing name has
    // to survive.
    rec.FilterWheelSetup.id = 99;
    rec.FilterWheelSetup.em[4].filterName = "OLD";
    EXPECT_EQ(du::TestForBetaFilterWheelSetup(replaced, rec), 1002);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(rec.FilterWheelSetup.em[4].filterName, "OLD");
}

}  // namespace
}  // namespace opticaldata
