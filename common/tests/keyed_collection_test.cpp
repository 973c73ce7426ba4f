/*
 * Checks the keyed collection and the two scope guards. Keys come back in the order they were
 * added, differ by case and may occur once; a duplicate fails with 457 and a missing key with 5.
 * The guards undo their work when the scope ends, also through an exception.
 */
#include "common/keyed_collection.h"
#include "common/scope_guard.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(KeyedCollectionTest, EnumeratesInInsertionOrderWithExactKeys) {
    KeyedCollection<int> c;
    // Count is read before the element goes in, so each value is its position from zero: A1, added
    // third, holds 2.
    for (const char* key : {"A2", "A10", "A1", "B1"}) c.Add(key, static_cast<int>(c.Count()));
    EXPECT_EQ(c.Keys(), (std::vector<std::string>{"A2", "A10", "A1", "B1"}));
    EXPECT_TRUE(c.Contains("A10"));
    EXPECT_FALSE(c.Contains("a10"));
    EXPECT_EQ(c.Item("A1"), 2);
    EXPECT_EQ(c.Find("b1"), nullptr);
}

TEST(KeyedCollectionTest, DuplicateAndMissingKeysFail) {
    KeyedCollection<int> c;
    c.Add("A1", 1);
    try {
        c.Add("A1", 2);
        FAIL() << "duplicate accepted";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), 457);
    }
    try {
        (void)c.Item("A2");
        FAIL() << "missing key answered";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), 5);
    }
    EXPECT_EQ(c.Count(), 1u);
}

TEST(KeyedCollectionTest, RemoveAndSetKeepTheOthersInOrder) {
    KeyedCollection<int> c;
    for (const char* key : {"A1", "A2", "A3", "A4"}) c.Add(key, 0);
    EXPECT_TRUE(c.Remove("A2"));
    EXPECT_FALSE(c.Remove("A2"));
    // Set replaces A3 where it stands but appends the absent A5.
    c.Set("A3", 7);
    c.Set("A5", 9);
    EXPECT_EQ(c.Keys(), (std::vector<std::string>{"A1", "A3", "A4", "A5"}));
    EXPECT_EQ(c.Item("A3"), 7);
    EXPECT_EQ(c.Item("A4"), 0);  // positions re-indexed after the removal
    EXPECT_EQ(c.Item("A5"), 9);
}

TEST(ScopeGuardTest, UndoesOnReturnAndOnThrow) {
    int undone = 0;
    bool flag = false;
    try {
        ScopeExit undo([&] { ++undone; });
        FlagRaised raised(flag);
        EXPECT_TRUE(flag);
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(flag);
    // Starting from true shows that the guard restores the earlier value instead of clearing it.
    flag = true;
    { FlagRaised raised(flag); }
    EXPECT_TRUE(flag);  // what it held comes back
}

}  // namespace
}  // namespace common
