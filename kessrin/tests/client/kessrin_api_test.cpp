/*
 * Checks that Kessrin() reaches the real library, that a test can replace one entry for the
 * lifetime of a ScopedKessrinApi, and that no entry of the real table is null.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kessrin/api.h"

namespace kessrin {
namespace {

int32_t g_resets = 0;
int32_t FakeResetHead(int32_t head) {
    // Adds the head as well, so the total shows both that the fake ran and what it was passed: one
    // call with head 1 gives 2.
    g_resets += 1 + head;
    return 0;
}

TEST(KessrinApi, BoundToTheLibraryAndReplaceableByTests) {
    EXPECT_EQ(Kessrin().TcsTest(21), 42);
    int16_t handle = 0;
    ASSERT_EQ(Kessrin().TcbOpenBuffer(&handle, 2), 0);
    EXPECT_EQ(Kessrin().TcbIsDirty(handle), 0);
    EXPECT_EQ(Kessrin().TcbCloseBuffer(handle), 0);

    // No instrument answers the tests: the real command is refused.
    EXPECT_EQ(Kessrin().TcrResetHead(0), 1009);
    {
        KessrinApi fake = RealKessrinApi();
        fake.TcrResetHead = &FakeResetHead;
        ScopedKessrinApi scoped(fake);
        EXPECT_EQ(Kessrin().TcrResetHead(1), 0);
        EXPECT_EQ(g_resets, 2);
        EXPECT_EQ(Kessrin().TcsTest(2), 4);  // everything else stays real
    }
    EXPECT_EQ(Kessrin().TcrResetHead(0), 1009);
    EXPECT_EQ(g_resets, 2);
}

TEST(KessrinApi, EveryEntryIsBound) {
    const KessrinApi& api = RealKessrinApi();
    const std::size_t count = sizeof(KessrinApi) / sizeof(void (*)());
    // Adding or removing an entry changes this count, so the number has to be updated with the
    // table.
    EXPECT_EQ(count, 101u);
    for (std::size_t i = 0; i < count; ++i) {
        void (*entry)() = nullptr;
        // Copying the bytes reads each pointer without naming its member or its exact function
        // type.
        std::memcpy(&entry, reinterpret_cast<const char*>(&api) + i * sizeof entry, sizeof entry);
        EXPECT_NE(entry, nullptr) << i;
    }
}

}  // namespace
}  // namespace kessrin
