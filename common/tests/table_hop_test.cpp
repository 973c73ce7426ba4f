/*
 * Checks the catalog of optical filters, fluorophores and filter wheel setups kept in the
 * registry, and the response matrix calls made through a replaceable library. Start-up seeding
 * writes the default entries, and the readers, walkers and writers then work on that store and
 * report by status code. The fixtures give the catalog tests a store to seed, damage or make fail,
 * and they record message boxes and log lines. Raw registry reads are compared with the catalog's
 * own answers, so a mistake shared by its reader and writer would still show. The last test ties
 * both halves together: every default fluorophore must have a response in the shipped matrix.
 */
#include "common/table_hop.h"
#include "common/registry_utils.h"

#include "catalog_fixture.h"
#include "platform/ini.h"
#include "platform/paths.h"

#include <cstdlib>
#include <set>

using catalog_testing::RegistryTest;
namespace th = modTableHop;
namespace reg = platform::registry;

namespace {

using catalog_testing::kLM;

// Reads past the catalog layer, straight from the registry. The status is dropped, so a missing
// value and an empty one both compare equal to "".
std::string Value(const std::string& key, const std::string& name) {
    std::string text;
    modRegistryUtils::QueryStringValue(kLM, key, name, text);
    return text;
}

// The registry walk resumes after the name it is given, and an empty name asks for the first key.
// Assigning inside push_back stores the name and moves the walk on; without it the same key would
// come back forever.
std::vector<std::string> Names(const std::string& list) {
    std::vector<std::string> names;
    std::string name, next;
    while (modRegistryUtils::GetNextKey(kLM, list, name, next) == 0) names.push_back(name = next);
    return names;
}

// Runs the three start-up generators. Several tests call it a second time, since repairing or
// confirming an existing store goes through the same path as filling an empty one.
void Seed() {
    th::GenerateBetaFilters();
    th::GenerateBetaFluors();
    th::GenerateBetaFilterWheelSetups();
}

std::string SetupKey(const std::string& name) {
    return th::SetupListKey() + "\\" + name;
}
std::string FluorKey(const std::string& name) {
    return th::FluorophoreListKey() + "\\" + name;
}

}  // namespace

// Adds no defaults, so a test can start from an empty list or write its own entries.
class Catalog : public RegistryTest {};

class SeededCatalog : public RegistryTest {
protected:
    // Seeds the defaults before each test body, so highest ids of 28 fluorophores and 5 setups can
    // be relied on.
    void SetUp() override { seedDefaults(); }
};

TEST_F(Catalog, StartUpSeedsAnEmptyStoreAndASecondStartUpChangesNothing) {
    Seed();
    EXPECT_EQ(Names(th::FilterListKey()).size(), 34u);
    EXPECT_EQ(Names(th::FluorophoreListKey()).size(), 28u);
    EXPECT_EQ(Names(th::SetupListKey()).size(), 5u);
    EXPECT_EQ(Value(th::FluorophoreListKey(), "Last FluorId"), "28");
    EXPECT_EQ(Value(th::SetupListKey(), "Last FWSId"), "5");
    EXPECT_EQ(Value(FluorKey("FAM/SYBR"), "Fluor ID"), "1");
    EXPECT_EQ(Value(FluorKey("LC705-660"), "Fluor EM Filter"), "710/20M");
    EXPECT_EQ(Value(FluorKey("TET"), "Fluor Deleted"), "False");
    EXPECT_EQ(Value(SetupKey("FilterSet5"), "EX4"), "530/30X2");
    EXPECT_EQ(Value(SetupKey("FilterSet5"), "EM1"), "Black");
    // Every filter of the default fluorophores and setups is a default filter.
    auto filters = Names(th::FilterListKey());
    std::set<std::string> known(filters.begin(), filters.end());
    // "Black" is accepted as a filter name without being looked up in the filter list.
    known.insert("Black");
    for (const auto& f : Names(th::FluorophoreListKey())) {
        EXPECT_TRUE(known.count(Value(FluorKey(f), "Fluor EX Filter"))) << f;
        EXPECT_TRUE(known.count(Value(FluorKey(f), "Fluor EM Filter"))) << f;
    }
    // The whole store file is compared as text, so even a rewritten or reordered value would count
    // as a change.
    const std::string first = fileText();
    Seed();
    EXPECT_EQ(fileText(), first);
    EXPECT_TRUE(ui.ui.boxes.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SeededCatalog, StartUpRestoresDefaultEntriesByIdAndKeepsOthers) {
    // Fluorophore 3 under another name, a default name carrying a foreign id, and a user's own entry.
    MasterFluorophoreRec renamed{3, "MyTamra", "485DF22", "535RDF45", false};
    // The default name goes first, which leaves id 3 with just the renamed entry and makes
    // start-up recognise it by id.
    ASSERT_EQ(modRegistryUtils::DeleteKey(kLM, FluorKey("TAMRA")), 0);
    ASSERT_EQ(th::WriteMasterFluorophoreRec(renamed, false, true), 0);
    // Written directly to the registry, because this plants an id that does not belong to the
    // default entry; start-up must put 6 back.
    ASSERT_EQ(modRegistryUtils::SetKeyStringValue(kLM, FluorKey("VIC"), "Fluor ID", "40"), 0);
    MasterFluorophoreRec own{0, "Mine", "488", "520LP", false};
    // The record comes in with id 0 and gets the next free one. Defaults end at 28, so this one
    // becomes 29 and must survive the second seeding.
    ASSERT_EQ(th::WriteMasterFluorophoreRec(own, false, false), 0);
    ASSERT_EQ(th::WriteMasterFilterRec("MyFilter", false), 0);
    FilterWheelSetupRec changed;
    changed.id = 2;
    ASSERT_EQ(th::ReadFilterWheelSetupRecById(changed), 0);
    // The array counts from zero and the stored names from one, so ex[1] is the value "EX2"
    // checked after seeding.
    changed.ex[1].filterName = "488";
    ASSERT_EQ(th::WriteFilterWheelSetupRec(changed, true), 0);

    Seed();
    MasterFluorophoreRec r;
    r.id = 3;
    ASSERT_EQ(th::ReadMasterFluorophoreRecById(r), 0);
    EXPECT_EQ(r.name, "TAMRA");
    EXPECT_EQ(r.exFilter, "525RDF45");
    bool found = true;
    // The renamed entry must be gone and not merely joined by TAMRA, or two entries would share id
    // 3.
    modRegistryUtils::QueryKey(kLM, th::FluorophoreListKey(), "MyTamra", found);
    EXPECT_FALSE(found);
    EXPECT_EQ(Value(FluorKey("VIC"), "Fluor ID"), "6");
    EXPECT_EQ(Value(FluorKey("Mine"), "Fluor ID"), "29");
    EXPECT_EQ(Value(th::FluorophoreListKey(), "Last FluorId"), "29");
    EXPECT_EQ(Value(SetupKey("FilterSet2"), "EX2"), "485DF22");
    std::string filter = "MyFilter";
    EXPECT_EQ(th::ReadMasterFilterRec(filter, false), 0);
}

TEST_F(SeededCatalog, ReadersByIdAndByName) {
    FilterWheelSetupRec s;
    s.id = 2;
    ASSERT_EQ(th::ReadFilterWheelSetupRecById(s), 0);
    EXPECT_EQ(s.name, "FilterSet2");
    // Index 2 is the third position, stored as "EX3". The position field holds the array index,
    // not the number in the stored name.
    EXPECT_EQ(s.ex[2].filterName, "580DF27");
    EXPECT_EQ(s.ex[2].position, 2);
    EXPECT_EQ(s.em[5].filterName, "670DF10");
    EXPECT_EQ(s.em[5].position, 5);

    // A miss by id clears the id and both filters. The stale texts are there to prove it, since a
    // caller that ignored the status would otherwise go on with old filters. A miss by name,
    // further down, leaves the record alone.
    MasterFluorophoreRec f;
    f.id = 29;
    f.exFilter = "stale";
    f.emFilter = "stale";
    EXPECT_EQ(th::ReadMasterFluorophoreRecById(f), th::kNotFound);
    EXPECT_EQ(f.id, 0);
    EXPECT_EQ(f.exFilter, "");
    EXPECT_EQ(f.emFilter, "");

    MasterFluorophoreRec byName;
    byName.name = "CY5";
    ASSERT_EQ(th::ReadMasterFluorophoreRec(byName, false), 0);
    EXPECT_EQ(byName.id, 5);
    EXPECT_EQ(byName.exFilter, "640DF20");
    EXPECT_FALSE(byName.deleted);
    // Stored flags are written as "False", but a lower-case "true" must be understood as well.
    ASSERT_EQ(modRegistryUtils::SetKeyStringValue(kLM, FluorKey("CY5"), "Fluor Deleted", "true"), 0);
    ASSERT_EQ(th::ReadMasterFluorophoreRec(byName, false), 0);
    EXPECT_TRUE(byName.deleted);
    byName.name = "cy5";  // the catalog's own test is exact
    EXPECT_EQ(th::ReadMasterFluorophoreRec(byName, false), th::kNotFound);
    EXPECT_EQ(byName.id, 5);  // a missing entry leaves the record alone

    std::string filter = "488";
    EXPECT_EQ(th::ReadMasterFilterRec(filter, false), 0);
    filter = "489";
    EXPECT_EQ(th::ReadMasterFilterRec(filter, false), th::kNotFound);

    // The name lookup has no status to return, so an unknown id gives the text "Unknown".
    EXPECT_EQ(::modTCUtilities::GetFluorNameFromId(16), "TAMRA-548");
    EXPECT_EQ(::modTCUtilities::GetFluorNameFromId(99), "Unknown");
}

TEST_F(SeededCatalog, WalksReturnEachEntryOnceThenEndOfList) {
    // The record is also the cursor: with the second argument true, a read returns the entry after
    // the one it names. An empty name starts the walk, and the same record has to be passed back
    // each time.
    FilterWheelSetupRec s;
    std::vector<std::string> setups;
    std::int32_t st;
    while ((st = th::ReadFilterWheelSetupRec(s, true)) == 0) setups.push_back(s.name);
    EXPECT_EQ(st, th::kEndOfList);
    EXPECT_EQ(setups, (std::vector<std::string>{"FilterSet1", "FilterSet2", "FilterSet3", "FilterSet4",
                                                "FilterSet5"}));
    EXPECT_EQ(s.name, "FilterSet5");  // the end leaves the record as it was
    EXPECT_EQ(s.id, 5);

    MasterFluorophoreRec f;
    int fluors = 0;
    while ((st = th::ReadMasterFluorophoreRec(f, true)) == 0) ++fluors;
    EXPECT_EQ(st, th::kEndOfList);
    EXPECT_EQ(fluors, 28);

    // Filters have no record, so the name string itself serves as the cursor.
    std::string name;
    int filters = 0;
    while ((st = th::ReadMasterFilterRec(name, true)) == 0) ++filters;
    EXPECT_EQ(st, th::kEndOfList);
    EXPECT_EQ(filters, 34);
}

TEST_F(SeededCatalog, NewFluorophoreTakesTheNextIdAndNamesStayUnique) {
    // The id of 0 is a placeholder. The write fills in 29 in the caller's record and stores the
    // same number in the entry and in the counter.
    MasterFluorophoreRec f{0, "Cal610", "575/30X", "620/30M", false};
    ASSERT_EQ(th::WriteMasterFluorophoreRec(f, false, false), 0);
    EXPECT_EQ(f.id, 29);
    EXPECT_EQ(Value(FluorKey("Cal610"), "Fluor ID"), "29");
    EXPECT_EQ(Value(th::FluorophoreListKey(), "Last FluorId"), "29");

    // A refused duplicate must leave the file exactly as it was, so the id counter may not move
    // either.
    const std::string before = fileText();
    MasterFluorophoreRec dup{0, "ROX", "488", "520LP", false};
    EXPECT_EQ(th::WriteMasterFluorophoreRec(dup, false, false), th::kExists);
    EXPECT_EQ(th::WriteMasterFilterRec("488", false), th::kExists);
    EXPECT_EQ(fileText(), before);

    // The name contains "_!_", which joins the excitation and emission names in response matrix
    // keys. This layer still stores it.
    EXPECT_EQ(th::WriteMasterFilterRec("bad_!_name", false), 0);  // the token is the window's concern
}

TEST_F(Catalog, FluorophoreIdCounterTable) {
    // A missing or empty counter answers 1 and is stored at once, while a filled one is just read:
    // 28 answers 29 and stays 28 until a record is written. A text that is no number gives status
    // 13 and id -1.
    struct Case {
        bool present;
        std::string last;
        std::int32_t status, id;
        std::string after;
    } cases[] = {
        {false, "", 0, 1, "1"},
        {true, "", 0, 1, "1"},
        {true, "28", 0, 29, "28"},  // answering writes nothing
        {true, "x", 13, -1, "x"},   // not a number
    };
    for (const auto& c : cases) {
        // Removes what the previous case left. The status is ignored, because the key may not
        // exist yet.
        modRegistryUtils::DeleteKey(kLM, th::FluorophoreListKey());
        if (c.present) {
            ASSERT_EQ(
                modRegistryUtils::SetKeyStringValue(kLM, th::FluorophoreListKey(), "Last FluorId", c.last),
                0);
        }
        std::int32_t id = 0;
        EXPECT_EQ(th::GenerateNextFluorId(id), c.status) << c.last;
        EXPECT_EQ(id, c.id) << c.last;
        EXPECT_EQ(Value(th::FluorophoreListKey(), "Last FluorId"), c.after) << c.last;
    }
}

TEST_F(Catalog, SetupIdCounterTable) {
    // Without a usable counter, id 1 is the only one accepted; ids 7 and 2 get 1060 and nothing is
    // stored. An existing counter can only rise: 3 leaves it at 5, and 6 raises it to 6.
    struct Case {
        bool present;
        std::string last;
        std::int32_t id, status;
        std::string after;
    } cases[] = {
        {false, "", 7, 1060, ""}, {false, "", 1, 0, "1"}, {true, "", 2, 1060, ""},
        {true, "5", 3, 0, "5"},   {true, "5", 5, 0, "5"}, {true, "5", 6, 0, "6"},
    };
    for (const auto& c : cases) {
        modRegistryUtils::DeleteKey(kLM, th::SetupListKey());
        if (c.present) {
            ASSERT_EQ(modRegistryUtils::SetKeyStringValue(kLM, th::SetupListKey(), "Last FWSId", c.last), 0);
        }
        EXPECT_EQ(th::StoreLastFWSId(c.id), c.status) << c.last << " " << c.id;
        EXPECT_EQ(Value(th::SetupListKey(), "Last FWSId"), c.after) << c.last << " " << c.id;
    }
}

TEST_F(Catalog, SetupRefusedForWantOfLastFWSIdLeavesNoEntry) {
    FilterWheelSetupRec s;
    InitializeFilterPositions(s);
    s.id = 7;
    s.name = "Mine";
    // Id 7 is refused because there is no counter yet. The entry must not be left behind, or a
    // later attempt would be told that it already exists.
    EXPECT_EQ(th::WriteFilterWheelSetupRec(s, false), th::kNoLastFWSId);
    EXPECT_EQ(reg::Registry().OpenKey(kLM, SetupKey("Mine")), reg::status::NotFound);

    // The same record now passes, since 1 is the one id that may start the counter. Its success
    // also shows that the refused attempt left nothing in the way.
    s.id = 1;
    ASSERT_EQ(th::WriteFilterWheelSetupRec(s, false), 0);
    EXPECT_EQ(Value(th::SetupListKey(), "Last FWSId"), "1");
    // The initial positions differ: the first holds "Black", while the last is stored as an empty
    // text.
    EXPECT_EQ(Value(SetupKey("Mine"), "EX1"), "Black");
    EXPECT_EQ(Value(SetupKey("Mine"), "EM6"), "");
    EXPECT_EQ(th::WriteFilterWheelSetupRec(s, false), th::kExists);
}

TEST_F(SeededCatalog, SetupWhoseWriteFailsHalfwayIsRemoved) {
    FilterWheelSetupRec s;
    InitializeFilterPositions(s);
    // The next id after the five default setups, so the counter step succeeds and the failure
    // comes later, among the filter values.
    s.id = 6;
    s.name = "Partial";
    s.ex[1].filterName = "488";
    // Create, "FWS ID", "Last FWSId", EM1, EX1, then EM2 fails.
    catalog_testing::FailNthWrite(6);
    EXPECT_EQ(th::WriteFilterWheelSetupRec(s, false), 5);
    // Removes the fault before the checks and the second half, so no later write is counted
    // against it.
    platform::files::SetWriteFaultHookForTesting(nullptr);
    // The failed write is reported to the user once; undoing the entry must not add a second box.
    EXPECT_EQ(registryBoxes(), 1);
    EXPECT_EQ(reg::Registry().OpenKey(kLM, SetupKey("Partial")), reg::status::NotFound);
    EXPECT_EQ(Names(th::SetupListKey()).size(), 5u);

    MasterFluorophoreRec f{0, "HalfFluor", "488", "520LP", false};
    catalog_testing::FailNthWrite(3);  // GenerateNextFluorId is not written; create, id, then EX fails
    EXPECT_EQ(th::WriteMasterFluorophoreRec(f, false, false), 5);
    platform::files::SetWriteFaultHookForTesting(nullptr);
    // The fluorophore writer undoes its work as well: the key and its id were already written when
    // the excitation filter failed.
    EXPECT_EQ(reg::Registry().OpenKey(kLM, FluorKey("HalfFluor")), reg::status::NotFound);
}

// Damaged entries, written by hand, read as not found and never as partial records.
TEST_F(Catalog, DamagedEntriesReadAsNotFound) {
    // Both prefixes open a bracket and leave it open, so a subkey name can be appended before the
    // closing one.
    const std::string fws =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ambrel\\Parvex\\1.0.0\\Optical\\Filter Wheel Setups";
    const std::string mfl =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ambrel\\Parvex\\1.0.0\\Optical\\Master Fluorophore List";
    // The setups fail in three ways: no id, a missing EX3, and an id that is not a number. The
    // fluorophores have an empty id, no emission filter, and a flag that is neither true nor
    // false. The other values are well formed, so the damage alone decides the result.
    writeFile(fws + "]\n\"Last FWSId\"=\"3\"\n" + fws + "\\A-NoId]\n\"EX1\"=\"Black\"\n" + fws +
              "\\B-NoEX3]\n\"FWS ID\"=\"2\"\n"
              "\"EX1\"=\"Black\"\n\"EM1\"=\"Black\"\n\"EX2\"=\"488\"\n\"EM2\"=\"520LP\"\n"
              "\"EM3\"=\"x\"\n\"EX4\"=\"\"\n\"EM4\"=\"\"\n\"EX5\"=\"\"\n\"EM5\"=\"\"\n\"EX6\"=\"\"\n\"EM6\"="
              "\"\"\n" +
              fws + "\\C-BadId]\n\"FWS ID\"=\"two\"\n" + mfl +
              "\\EmptyId]\n\"Fluor ID\"=\"\"\n\"Fluor EX Filter\"=\"488\"\n\"Fluor EM Filter\"=\"520LP\"\n"
              "\"Fluor Deleted\"=\"False\"\n" +
              mfl +
              "\\NoEM]\n\"Fluor ID\"=\"4\"\n\"Fluor EX Filter\"=\"488\"\n\"Fluor Deleted\"=\"False\"\n" +
              mfl +
              "\\BadDeleted]\n\"Fluor ID\"=\"5\"\n\"Fluor EX Filter\"=\"488\"\n\"Fluor EM Filter\"=\"x\"\n"
              "\"Fluor Deleted\"=\"maybe\"\n");

    // Walking the setups: each damaged entry answers 1002 with the record cleared.
    FilterWheelSetupRec s;
    // Leftovers from an earlier read, which must not survive into the record of a damaged entry.
    s.id = 99;
    s.ex[3].filterName = "stale";
    for (const char* name : {"A-NoId", "B-NoEX3", "C-BadId"}) {
        EXPECT_EQ(th::ReadFilterWheelSetupRec(s, true), th::kNotFound) << name;
        // Though the entry is unreadable, its name is still handed back. The name is the cursor,
        // so without it the walk would stop at the first damaged entry or repeat it.
        EXPECT_EQ(s.name, name);
        EXPECT_EQ(s.id, 0) << name;
        for (const auto& p : s.ex) EXPECT_EQ(p.filterName, "") << name;
        for (const auto& p : s.em) EXPECT_EQ(p.filterName, "") << name;
        // Puts the stale text back, so the next damaged entry is tested for clearing too.
        s.ex[3].filterName = "stale";
    }
    EXPECT_EQ(th::ReadFilterWheelSetupRec(s, true), th::kEndOfList);
    // By id: the key without an id is passed over; the one missing EX3 fails.
    s = {};
    // Id 2 belongs to B-NoEX3, and A-NoId comes before it in the list. The search has to get past
    // a key without an id and then fail on the match itself.
    s.id = 2;
    EXPECT_EQ(th::ReadFilterWheelSetupRecById(s), th::kNotFound);
    EXPECT_EQ(s.id, 0);
    EXPECT_EQ(s.ex[1].filterName, "");

    for (const char* name : {"EmptyId", "NoEM", "BadDeleted"}) {
        // Every field starts with a value that differs from its cleared state, so each check below
        // proves a reset.
        MasterFluorophoreRec f{77, name, "stale", "stale", true};
        EXPECT_EQ(th::ReadMasterFluorophoreRec(f, false), th::kNotFound) << name;
        EXPECT_EQ(f.id, 0) << name;
        EXPECT_EQ(f.exFilter, "") << name;
        EXPECT_EQ(f.emFilter, "") << name;
        EXPECT_FALSE(f.deleted) << name;
    }
    MasterFluorophoreRec byId;
    // Id 4 is the entry without an emission filter: the id matches, but the record cannot be
    // completed.
    byId.id = 4;
    EXPECT_EQ(th::ReadMasterFluorophoreRecById(byId), th::kNotFound);
    // Damaged entries are reported by status alone, without a message box.
    EXPECT_TRUE(ui.ui.boxes.empty());
}

namespace {

// Stands in for the response matrix library while it is in scope. The constructor installs it and
// keeps the previous calls, and the destructor puts them back, so instances must end in the
// reverse order of their creation.
class FakeLibrary : public th::ResponseMatrixCalls {
public:
    FakeLibrary() : previous_(th::SetResponseMatrixCalls(this)) {}
    ~FakeLibrary() override { th::SetResponseMatrixCalls(previous_); }
    std::int32_t TcbReadResponseMatrixElement(ResponseMatrixElementRecB& rec, double& value) override {
        // The result is given through the separate argument while the record's own field is
        // zeroed, so a test that sees 0.8125 in the record proves that the caller copied it over.
        rec.Value = 0;
        value = 0.8125;
        ++reads;
        return readStatus;
    }
    std::int32_t TcbWriteResponseMatrixElementRecB(const ResponseMatrixElementRecB& rec, double value,
                                                   std::int16_t overwrite) override {
        // The call is recorded before the outcome is decided, so a failing write is counted too.
        // With failAt at 3, the third call is stored and answers 1047.
        writes.push_back({rec, value, overwrite});
        return writes.size() == failAt ? 1047 : 0;
    }
    struct Write {
        ResponseMatrixElementRecB rec;
        double value;
        std::int16_t overwrite;
    };
    std::vector<Write> writes;
    // Counts from one. Zero means no failure, because the list already holds at least one write
    // when it is compared.
    std::size_t failAt = 0;
    std::int32_t readStatus = 0;
    int reads = 0;

private:
    th::ResponseMatrixCalls* previous_;
};

}  // namespace

TEST(ResponseMatrix, ReadPassesThroughOrSkips) {
    FakeLibrary lib;
    ResponseMatrixElementRecB rec{"FAM/SYBR", "485DF22", "535RDF45", 0, 5.5};
    // With the skip flag set, the library is not called and the record keeps its 5.5.
    EXPECT_EQ(th::ReadResponseMatrixElementRecB(rec, true), th::kSkipped);
    EXPECT_EQ(rec.Value, 5.5);
    EXPECT_EQ(lib.reads, 0);
    EXPECT_EQ(th::ReadResponseMatrixElementRecB(rec, false), 0);
    EXPECT_EQ(rec.Value, 0.8125);
    lib.readStatus = 1002;
    // A library status is passed on unchanged, not translated.
    EXPECT_EQ(th::ReadResponseMatrixElementRecB(rec, false), 1002);

    rec.Value = 0.25;
    EXPECT_EQ(th::WriteResponseMatrixElementRecB(rec, true), 0);
    ASSERT_EQ(lib.writes.size(), 1u);
    EXPECT_EQ(lib.writes[0].value, 0.25);
    // The flag crosses the library boundary as a 16-bit integer, so the test asks for nonzero and
    // not for a particular value.
    EXPECT_NE(lib.writes[0].overwrite, 0);
}

TEST(ResponseMatrix, UnboundLibraryAnswers1000) {
    // No fake is in scope, so this relies on earlier tests having restored the unbound state. The
    // record must keep its value.
    ResponseMatrixElementRecB rec{"FAM/SYBR", "485DF22", "535RDF45", 0, 5.5};
    EXPECT_EQ(th::ReadResponseMatrixElementRecB(rec, false), th::kNoLibrary);
    EXPECT_EQ(rec.Value, 5.5);
}

TEST(ResponseMatrix, DeleteTestSectionsRemovesSixSectionsAndStopsAtAFailure) {
    FakeLibrary lib;
    // Each section is removed by a single write with a dye name, empty filter names and the value
    // 0; the order is checked as well.
    EXPECT_EQ(th::DeleteRMETestSections(), 0);
    const std::vector<std::string> expected = {
        "RmeCheckFluor", "RmeCheck10Fluor",     "1234",
        "1234_RmeCheck", "1234_RmeCheck*Probe", "1234_RmeCheck*Probe!@#$%^&()"};
    ASSERT_EQ(lib.writes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(BoundaryText(lib.writes[i].rec.DyeName), expected[i]);
        EXPECT_EQ(BoundaryText(lib.writes[i].rec.ExcitationName), "");  // removes the whole section
        EXPECT_EQ(BoundaryText(lib.writes[i].rec.EmissionName), "");
        EXPECT_EQ(lib.writes[i].value, 0.0);
        EXPECT_NE(lib.writes[i].overwrite, 0);
    }
    // The fake compares failAt with the size of this list, so the six earlier writes must go
    // before the failure can fall on the third call.
    lib.writes.clear();
    lib.failAt = 3;
    EXPECT_EQ(th::DeleteRMETestSections(), 1047);
    EXPECT_EQ(lib.writes.size(), 3u);
}

// A new program folder can run a plate of any catalog fluor: the shipped response
// matrix holds each one's response through its own filter pair.
TEST_F(Catalog, TheShippedResponseMatrixKnowsEveryCatalogFluorThroughItsOwnPair) {
    Seed();
    std::string shipped;
    for (const auto& f : platform::paths::DefaultFiles())
        if (f.relativePath == "Ini/RME.ini") shipped = f.content;
    // If no default file matched, the text is empty and the first lookup below fails, so a missing
    // matrix cannot pass unnoticed.
    const platform::ini::IniText rme(shipped);
    for (std::int32_t id = 1; id <= 28; ++id) {
        MasterFluorophoreRec fluor;
        fluor.id = id;
        ASSERT_EQ(th::ReadMasterFluorophoreRecById(fluor), 0) << id;
        std::string value;
        // The section is the fluorophore's name and the key its filter pair, so LC705-660 needs a
        // key ending in "_!_710/20M". A filter changed in the catalog defaults needs the matching
        // key in the shipped matrix.
        ASSERT_TRUE(rme.find(fluor.name, fluor.exFilter + "_!_" + fluor.emFilter, value)) << fluor.name;
        // atof gives 0 for text that is not a number, so this rejects an unreadable response as
        // well as a zero one.
        EXPECT_GT(std::atof(value.c_str()), 0.0) << fluor.name;
    }
}
