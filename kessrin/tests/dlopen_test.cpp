/*
 * Loads the built library at run time, checks that the interface names resolve and an internal one
 * does not, and calls two functions with no start-up call before them.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "interface_exports.h"

namespace {

using kessrin_interface::kInterfaceExports;

TEST(SharedLibrary, ExportsEveryNameAndComesUpAtLoad) {
    void* library = ::dlopen(KESSRIN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    for (const char* name : kInterfaceExports) EXPECT_NE(::dlsym(library, name), nullptr) << name;
    // Internals stay hidden.
    EXPECT_EQ(::dlsym(library, "_ZN7kessrin6TheAppEv"), nullptr);

    using TestFn = std::int32_t (*)(std::int32_t);
    auto test = reinterpret_cast<TestFn>(::dlsym(library, "TcsTest"));
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test(21), 42);
    // The document exists from the first call on.
    using OpenFn = std::int32_t (*)(std::int16_t*, std::int32_t);
    auto open = reinterpret_cast<OpenFn>(::dlsym(library, "TcbOpenBuffer"));
    // The handle starts at 0, so the 1 checked below must have been written by the call.
    std::int16_t handle = 0;
    EXPECT_EQ(open(&handle, 2), 0);
    EXPECT_EQ(handle, 1);
    ::dlclose(library);
}

}  // namespace
