/*
 * Tests the registry helpers against a file-backed store provided by the fixture, checking
 * returned status, output value and message boxes together. Outputs are preset to a stale or
 * opposite value, so a helper that leaves them untouched is caught. Where the helper itself is in
 * question, the tests go around it and ask the store directly. Expected outcomes such as a missing
 * value or the end of a walk are silent, while a failing store shows a box.
 */
#include "common/registry_utils.h"

#include "catalog_fixture.h"

using catalog_testing::RegistryTest;
using modRegistryUtils::Root;
namespace reg = platform::registry;

namespace {

using catalog_testing::kLM;
const std::string kRoot = modRegistryUtils::kProductRoot;
const std::string kKey = kRoot + "\\Optical\\Master Filter List";

}  // namespace

using RegistryUtils = RegistryTest;

TEST_F(RegistryUtils, ReadOfAMissingKeyCreatesItAndAnswersNotFoundSilently) {
    std::string text = "stale";
    // Status 2 means not found, yet the key exists afterwards: reading opens it in a way that
    // creates it. The direct open below confirms this.
    EXPECT_EQ(modRegistryUtils::QueryStringValue(kLM, kKey + "\\New", "Fluor ID", text), 2);
    EXPECT_EQ(text, "");
    EXPECT_EQ(reg::Registry().OpenKey(kLM, kKey + "\\New"), 0);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(RegistryUtils, StringValuesRoundTripUpTo254Characters) {
    // The read buffer has 255 bytes, one of them for the terminating zero, so 254 characters fit.
    // At 255 the write still succeeds, but the read answers 4, clears the text and shows a box.
    struct Case {
        std::string text;
        std::int32_t read;
        std::string readBack;
        int boxes;
    } cases[] = {
        {"485DF22", 0, "485DF22", 0},
        {"", 0, "", 0},
        {std::string(254, 'x'), 0, std::string(254, 'x'), 0},
        {std::string(255, 'y'), 4, "", 1},  // does not fit the 255-byte read buffer
    };
    for (const auto& c : cases) {
        // Boxes are cleared for each row so that the counts below belong to that row alone.
        ui.ui.boxes.clear();
        ASSERT_EQ(modRegistryUtils::SetKeyStringValue(kLM, kKey, "V", c.text), 0);
        std::string text = "stale";
        EXPECT_EQ(modRegistryUtils::QueryStringValue(kLM, kKey, "V", text), c.read) << c.text.size();
        EXPECT_EQ(text, c.readBack);
        EXPECT_EQ(registryBoxes(), c.boxes);
        EXPECT_EQ(static_cast<int>(ui.ui.boxes.size()), c.boxes);
    }
}

TEST_F(RegistryUtils, ANonStringValueAnswers87WithoutABox) {
    ASSERT_EQ(modRegistryUtils::CreateRegKey(kLM, kKey, reg::kMaximumAllowed), 0);
    // Written straight to the store because the helper writes strings. The explicit length of 4 is
    // needed: without it the text would end at the first zero byte.
    ASSERT_EQ(reg::Registry().SetValue(kLM, kKey, "Count", reg::type::Dword, std::string("\x1c\0\0\0", 4)),
              0);
    std::string text = "stale";
    EXPECT_EQ(modRegistryUtils::QueryStringValue(kLM, kKey, "Count", text), 87);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(RegistryUtils, GetNextKeyWalksEachSubkeyOnceAndEndsWith259) {
    std::string next = "stale";
    // An empty previous name asks for the first subkey; 259 says there are no more.
    EXPECT_EQ(modRegistryUtils::GetNextKey(kLM, kKey, "", next), 259);  // no subkeys yet
    EXPECT_EQ(next, "");
    for (const char* name : {"530/30M", "485DF22", "Black"}) {
        ASSERT_EQ(modRegistryUtils::CreateRegKey(kLM, kKey + "\\" + name, reg::kMaximumAllowed), 0);
    }
    std::vector<std::string> seen;
    std::string previous;
    // Each name found is passed back in to get the next, and the loop ends on 259, which also
    // empties the output.
    while (modRegistryUtils::GetNextKey(kLM, kKey, previous, next) == 0) {
        seen.push_back(next);
        previous = next;
    }
    // The names come back in sorted order, not in the order they were created.
    EXPECT_EQ(seen, (std::vector<std::string>{"485DF22", "530/30M", "Black"}));
    EXPECT_EQ(next, "");
    // A previous name that is not a subkey ends the walk like the last one.
    EXPECT_EQ(modRegistryUtils::GetNextKey(kLM, kKey, "Absent", next), 259);
    EXPECT_EQ(next, "");
    // Names compare exactly here, case included.
    EXPECT_EQ(modRegistryUtils::GetNextKey(kLM, kKey, "black", next), 259);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(RegistryUtils, QueryKeyComparesNamesExactly) {
    ASSERT_EQ(modRegistryUtils::CreateRegKey(kLM, kKey + "\\FilterSet1", reg::kMaximumAllowed), 0);
    struct Case {
        std::string name;
        std::int32_t status;
        bool found;
    } cases[] = {{"FilterSet1", 0, true}, {"filterset1", 259, false}, {"FilterSet", 259, false}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so the helper has to set it in every
        // case.
        bool found = !c.found;
        EXPECT_EQ(modRegistryUtils::QueryKey(kLM, kKey, c.name, found), c.status) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
    // ...although the store itself reaches the key under either spelling.
    EXPECT_EQ(reg::Registry().OpenKey(kLM, kKey + "\\filterset1"), 0);
}

TEST_F(RegistryUtils, DeleteKeyOnlyBelowTheProductRoot) {
    ASSERT_EQ(modRegistryUtils::CreateRegKey(kLM, "SOFTWARE\\Other\\Leaf", reg::kMaximumAllowed), 0);
    ASSERT_EQ(
        modRegistryUtils::CreateRegKey(kLM, "SOFTWARE\\Other\\" + kRoot + "\\Leaf", reg::kMaximumAllowed), 0);
    ASSERT_EQ(modRegistryUtils::CreateRegKey(kLM, kKey + "\\Leaf", reg::kMaximumAllowed), 0);
    // The path must begin with the product root in exactly this spelling; otherwise the answer is
    // 2 and the store is left alone. The rows run in order: the parent is refused while it still
    // has Leaf, then Leaf is deleted, and a second attempt finds nothing.
    struct Case {
        std::string path;
        std::int32_t status;
    } cases[] = {
        {"SOFTWARE\\Other\\Leaf", 2},
        {"SOFTWARE\\Other\\" + kRoot + "\\Leaf", 2},  // contains the root, but elsewhere
        {"software\\ambrel\\parvex\\1.0.0\\Optical\\Master Filter List\\Leaf", 2},  // case matters
        {kKey, reg::status::AccessDenied},  // has a subkey: the store refuses
        {kKey + "\\Leaf", 0},
        {kKey + "\\Leaf", reg::status::NotFound},
    };
    for (const auto& c : cases) EXPECT_EQ(modRegistryUtils::DeleteKey(kLM, c.path), c.status) << c.path;
    // Both keys outside the product root must still be there after the refused deletions.
    EXPECT_EQ(reg::Registry().OpenKey(kLM, "SOFTWARE\\Other\\Leaf"), 0);
    EXPECT_EQ(reg::Registry().OpenKey(kLM, "SOFTWARE\\Other\\" + kRoot + "\\Leaf"), 0);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(RegistryUtils, AStoreThatCannotBeOpenedAnswers3WithOneBoxEach) {
    // The second line is not valid in the store's file format, so every helper fails when it tries
    // to open the store.
    writeFile("[HKEY_LOCAL_MACHINE\\K]\nnot a value line\n");
    const std::string damaged = fileText();
    std::string text = "stale", next = "stale";
    bool found = true;
    EXPECT_EQ(modRegistryUtils::CreateRegKey(kLM, kKey, reg::kMaximumAllowed), 3);
    EXPECT_EQ(modRegistryUtils::QueryStringValue(kLM, kKey, "V", text), 3);
    EXPECT_EQ(modRegistryUtils::SetKeyStringValue(kLM, kKey, "V", "x"), 3);
    EXPECT_EQ(modRegistryUtils::GetNextKey(kLM, kKey, "", next), 3);
    EXPECT_EQ(modRegistryUtils::QueryKey(kLM, kKey, "x", found), 3);
    EXPECT_EQ(text, "");
    EXPECT_EQ(next, "");
    EXPECT_FALSE(found);
    // Five calls, one box each. The box names the store's own reason, while the callers get the
    // general answer 3.
    EXPECT_EQ(registryBoxes(), 5);
    EXPECT_EQ(ui.ui.boxes[0].text, "Registry error: " + reg::StatusText(reg::status::Corrupt));
    EXPECT_EQ(ui.ui.boxes[0].style, 0);
    // A damaged file must stay byte for byte as it was; a helper that wrote a fresh store over it
    // would destroy what could still be recovered.
    EXPECT_EQ(fileText(), damaged);
}

TEST_F(RegistryUtils, AFailedWriteAnswers5WithABoxAndKeepsTheOldValue) {
    ASSERT_EQ(modRegistryUtils::SetKeyStringValue(kLM, kKey, "Last FluorId", "28"), 0);
    // Making the file read-only lets the store open and read but forces the write to fail, which
    // answers 5 and not 3.
    ASSERT_EQ(platform::files::SetReadOnly(file, true), 0);
    EXPECT_EQ(modRegistryUtils::SetKeyStringValue(kLM, kKey, "Last FluorId", "29"), 5);
    ASSERT_EQ(platform::files::SetReadOnly(file, false), 0);
    EXPECT_EQ(registryBoxes(), 1);
    std::string text;
    EXPECT_EQ(modRegistryUtils::QueryStringValue(kLM, kKey, "Last FluorId", text), 0);
    // Reading back 28 shows that the failed write left no trace of 29.
    EXPECT_EQ(text, "28");
}
