// The shared library as it is shipped exports its interface and nothing else: the
// names of its dynamic symbol table, read from the built file itself.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "dynamic_exports.h"
#include "interface_exports.h"

namespace {

TEST(SharedLibrary, ExportsExactlyTheFunctionsOfItsInterface) {
    const std::set<std::string> exported = platform::testing::DynamicExportsOf(KESSRIN_LIBRARY_PATH);
    const std::set<std::string> interface(std::begin(kessrin_interface::kInterfaceExports),
                                          std::end(kessrin_interface::kInterfaceExports));
    ASSERT_EQ(interface.size(), 101U);
    for (const std::string& name : exported)
        EXPECT_TRUE(interface.count(name) != 0) << "exported beyond the interface: " << name;
    for (const std::string& name : interface)
        EXPECT_TRUE(exported.count(name) != 0) << "not exported: " << name;
}

}  // namespace
