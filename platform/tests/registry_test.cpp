/*
 * Checks a store that keeps registry keys and typed values in a text file: names, buffer sizes,
 * damaged files, failed saves and batches. A test makes a temporary folder, opens a store on a
 * path in it, and judges by status, where 0 is success, and by what a later read gives. Several
 * tests open a second store on the same path, or read the file's bytes directly, to tell what
 * reached the disk from what one store holds. The write hook stays in place until it is replaced,
 * so a test that installs it must take it out again.
 */
#include "platform/registry.h"
#include "platform/files.h"

#include "test_folder.h"

#include <gtest/gtest.h>

namespace reg = platform::registry;
namespace files = platform::files;
using platform::testing::TempFolder;
using reg::Root;

namespace {

// A path several levels deep. Tests create it, or a child of it, in a single CreateKey call, so
// they also rely on that call making the missing parent keys.
const std::string kList = "SOFTWARE\\Ambrel\\Parvex\\1.0.0\\Optical\\Master Filter List";

// Gives the file's raw bytes without going through a store, so a test can compare what is on disk
// with what a store answers.
std::string readStoreFile(const std::string& path) {
    std::string s;
    files::ReadWholeFile(path, s);
    return s;
}

// Collects names by counting the index up from 0 until EnumKey answers anything but 0. A missing
// key or a corrupt file therefore gives the same empty list as a key without children; tests that
// care about the difference call EnumKey themselves.
std::vector<std::string> subkeys(reg::Store& store, const std::string& key) {
    std::vector<std::string> names;
    std::string name;
    for (std::uint32_t i = 0; store.EnumKey(Root::LocalMachine, key, i, name, 255) == 0; ++i)
        names.push_back(name);
    return names;
}

// String values carry their terminating NUL as part of the data, so sz("12") is three bytes. The
// NUL is added as a counted one-character string, because appending the literal "\0" would add
// nothing.
std::string sz(const std::string& text) {
    return text + std::string(1, '\0');
}

}  // namespace

TEST(RegistryStore, KeysAreCaseInsensitiveKeepTheirSpellingAndEnumerateInAStableOrder) {
    TempFolder dir;
    reg::Store store(dir.file("registry.ini"));
    // The names are created out of order on purpose, so that the order seen later cannot simply be
    // the order of creation.
    for (const char* name : {"b-two", "A-one", "c\xe9-three", "535RDF45"}) {
        ASSERT_EQ(store.CreateKey(Root::LocalMachine, kList + "\\" + name), 0);
    }
    // The same key under another spelling is the existing one, not a new key.
    ASSERT_EQ(store.CreateKey(Root::LocalMachine, kList + "\\B-TWO"), 0);
    // Bytes E9 and C9 are the lower and upper case of one accented letter, so this too must find
    // the existing key.
    ASSERT_EQ(store.CreateKey(Root::LocalMachine, kList + "\\C\xc9-THREE"), 0);
    // Four names, not six: the two respelled creations added nothing and did not change the first
    // spelling. Digits come first, then the letters without regard to case, so "A-one" stands
    // before "b-two".
    EXPECT_EQ(subkeys(store, kList), (std::vector<std::string>{"535RDF45", "A-one", "b-two", "c\xe9-three"}));
    EXPECT_EQ(store.OpenKey(Root::LocalMachine, "software\\AMBREL"), 0);
    EXPECT_EQ(store.OpenKey(Root::LocalMachine, kList + "\\d-four"), reg::status::NotFound);
    // The same path under another root is another key.
    EXPECT_EQ(store.OpenKey(Root::CurrentUser, kList), reg::status::NotFound);
    // Children only, never grandchildren, and the end of the list.
    ASSERT_EQ(store.CreateKey(Root::LocalMachine, kList + "\\A-one\\deeper"), 0);
    // The new key "deeper" lies below "A-one", so the count of direct children stays at four.
    EXPECT_EQ(subkeys(store, kList).size(), 4u);
    std::string name = "x";
    // Four children have the indexes 0 to 3, so 4 is the first one past the end. The name starts
    // as "x" to show that the call empties it and does not leave the old text behind.
    EXPECT_EQ(store.EnumKey(Root::LocalMachine, kList, 4, name, 255), reg::status::NoMoreItems);
    EXPECT_EQ(name, "");
    // A missing key has its own status, so a caller can tell it from the end of a list.
    EXPECT_EQ(store.EnumKey(Root::LocalMachine, kList + "\\missing", 0, name, 255), reg::status::NotFound);
}

TEST(RegistryStore, SameNameIgnoresCaseOfCodePageLetters) {
    EXPECT_TRUE(reg::SameName("FilterSet1", "FILTERSET1"));
    EXPECT_TRUE(reg::SameName("Caf\xe9", "CAF\xc9"));
    // These pairs lie 0x10 and 0x60 apart, not the 0x20 of ASCII letters, so folding case by a
    // fixed distance would miss them.
    EXPECT_TRUE(reg::SameName("\x9a\xff", "\x8a\x9f"));
    // The shorter name is a prefix of the longer one; a comparison that stopped at the shorter
    // length would call them equal.
    EXPECT_FALSE(reg::SameName("FilterSet1", "FilterSet11"));
    // F7 and D7 are exactly 0x20 apart, the distance between ASCII cases, so a plain subtraction
    // would wrongly match them.
    EXPECT_FALSE(reg::SameName("a\xf7", "A\xd7"));  // division and multiplication signs are not letters
}

TEST(RegistryStore, EnumerationBufferTooSmallAnswersMoreData) {
    TempFolder dir;
    reg::Store store(dir.file("registry.ini"));
    ASSERT_EQ(store.CreateKey(Root::LocalMachine, "K\\abcdef"), 0);
    std::string name;
    // The size counts the terminating NUL: the six letters of "abcdef" need a buffer of 7.
    EXPECT_EQ(store.EnumKey(Root::LocalMachine, "K", 0, name, 7), 0);
    EXPECT_EQ(name, "abcdef");
    // With room for 6, five letters and the NUL fit, so the caller gets the cut name together with
    // the status.
    EXPECT_EQ(store.EnumKey(Root::LocalMachine, "K", 0, name, 6), reg::status::MoreData);
    EXPECT_EQ(name, "abcde");
}

TEST(RegistryStore, ValuesKeepTypeAndBytesAndRespectTheCallersBuffer) {
    TempFolder dir;
    reg::Store store(dir.file("registry.ini"));
    ASSERT_EQ(store.CreateKey(Root::LocalMachine, "K"), 0);
    ASSERT_EQ(store.SetValue(Root::LocalMachine, "K", "Fluor ID", reg::type::String, sz("12")), 0);
    // The length 4 has to be given, since a string built from the bare literal would end at the
    // first zero byte and hold one byte. The bytes are the number 5, lowest byte first.
    ASSERT_EQ(store.SetValue(Root::LocalMachine, "K", "Count", reg::type::Dword,
                             std::string("\x05\x00\x00\x00", 4)),
              0);
    // Starts at a value that is none of the types expected below, so the check on the type proves
    // that the query wrote it.
    std::uint32_t t = 99;
    std::string data;
    // Key and value name are both spelled in another case than when they were written.
    EXPECT_EQ(store.QueryValue(Root::LocalMachine, "k", "FLUOR id", t, data, 255), 0);
    EXPECT_EQ(t, reg::type::String);
    EXPECT_EQ(data, sz("12"));
    EXPECT_EQ(store.QueryValue(Root::LocalMachine, "K", "Count", t, data, 255), 0);
    EXPECT_EQ(t, reg::type::Dword);
    EXPECT_EQ(data, std::string("\x05\x00\x00\x00", 4));
    // Three bytes do not fit a buffer of two.
    EXPECT_EQ(store.QueryValue(Root::LocalMachine, "K", "Fluor ID", t, data, 2), reg::status::MoreData);
    // Unlike EnumKey, which hands back a cut name, a value that does not fit gives no data at all.
    EXPECT_EQ(data, "");
    EXPECT_EQ(store.QueryValue(Root::LocalMachine, "K", "Missing", t, data, 255), reg::status::NotFound);
    // SetValue does not create the key it writes to; CreateKey has to come first.
    EXPECT_EQ(store.SetValue(Root::LocalMachine, "NoSuchKey", "V", reg::type::String, sz("x")),
              reg::status::NotFound);
}

TEST(RegistryStore, DeletesOnlyLeafKeys) {
    TempFolder dir;
    reg::Store store(dir.file("registry.ini"));
    ASSERT_EQ(store.CreateKey(Root::LocalMachine, "P\\Leaf"), 0);
    ASSERT_EQ(store.CreateKey(Root::LocalMachine, "P\\Parent\\Child"), 0);
    // A sibling whose name sorts between a key and its children must not hide them.
    ASSERT_EQ(store.CreateKey(Root::LocalMachine, "P\\Parent X"), 0);
    // In a list sorted by full path, the space (0x20) of "P\Parent X" comes before the backslash
    // (0x5C) of "P\Parent\Child". A search that looked only at the next entry would find no child
    // and delete a key that has one.
    EXPECT_EQ(store.DeleteKey(Root::LocalMachine, "P\\Parent"), reg::status::AccessDenied);
    EXPECT_EQ(store.OpenKey(Root::LocalMachine, "P\\Parent\\Child"), 0);
    // Deleting ignores case as opening does.
    EXPECT_EQ(store.DeleteKey(Root::LocalMachine, "P\\leaf"), 0);
    EXPECT_EQ(store.OpenKey(Root::LocalMachine, "P\\Leaf"), reg::status::NotFound);
    EXPECT_EQ(store.DeleteKey(Root::LocalMachine, "P\\Leaf"), reg::status::NotFound);
    // An empty path means the root itself, which cannot be deleted.
    EXPECT_EQ(store.DeleteKey(Root::LocalMachine, ""), reg::status::AccessDenied);
}

TEST(RegistryStore, NamesWithControlCharactersAreRefused) {
    TempFolder dir;
    reg::Store store(dir.file("registry.ini"));
    // The file holds one section or value per line, so a line break inside a name would split its
    // section header in two.
    EXPECT_EQ(store.CreateKey(Root::LocalMachine, "K\\bad\nname"), reg::status::InvalidParameter);
    // The refusal comes before any save, and opening a store on a path does not create the file
    // either.
    EXPECT_FALSE(files::Exists(dir.file("registry.ini")));
}

TEST(RegistryStore, FileIsReadableAndSharedBetweenStores) {
    TempFolder dir;
    std::string file = dir.file("sub/registry.ini");
    reg::Store writer(file);
    // A slash is an ordinary character in a key name; only the backslash separates levels.
    ASSERT_EQ(writer.CreateKey(Root::LocalMachine, kList + "\\FAM/SYBR"), 0);
    ASSERT_EQ(writer.SetValue(Root::LocalMachine, kList + "\\FAM/SYBR", "Fluor EX Filter", reg::type::String,
                              sz("say \"hi\"\\\t")),
              0);
    std::string text = readStoreFile(file);
    // In the file, a quote and a backslash get a backslash in front, and the tab is written as
    // \x09. The terminating NUL is left out, since the quoted form implies it.
    EXPECT_NE(
        text.find(
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ambrel\\Parvex\\1.0.0\\Optical\\Master Filter List\\FAM/SYBR]\n"
            "\"Fluor EX Filter\"=\"say \\\"hi\\\"\\\\\\x09\"\n"),
        std::string::npos)
        << text;

    // This store knows the key only through the file, so the query below proves that the escapes
    // are undone on reading.
    reg::Store reader(file);
    std::uint32_t t = 0;
    std::string data;
    ASSERT_EQ(reader.QueryValue(Root::LocalMachine, kList + "\\fam/sybr", "fluor ex filter", t, data, 255),
              0);
    EXPECT_EQ(data, sz("say \"hi\"\\\t"));
    // A change made through the other store is seen at the next call.
    ASSERT_EQ(writer.SetValue(Root::LocalMachine, kList + "\\FAM/SYBR", "Fluor EX Filter", reg::type::String,
                              sz("485DF22")),
              0);
    ASSERT_EQ(reader.QueryValue(Root::LocalMachine, kList + "\\FAM/SYBR", "Fluor EX Filter", t, data, 255),
              0);
    EXPECT_EQ(data, sz("485DF22"));
}

// Outside a batch a store notices a change to the file at its next call. A ReadBatch suspends that
// look for its lifetime, so a run of reads gets one consistent state. Two stores on one path play
// the two parties here.
TEST(RegistryStore, AReadBatchLooksAtTheFileOnceAndItsOwnWritesStillCount) {
    TempFolder dir;
    std::string file = dir.file("registry.ini");
    reg::Store writer(file);
    reg::Store reader(file);
    const std::string key = kList + "\\FAM";
    ASSERT_EQ(writer.CreateKey(Root::LocalMachine, key), 0);
    ASSERT_EQ(writer.SetValue(Root::LocalMachine, key, "EX", reg::type::String, sz("one")), 0);
    std::uint32_t t = 0;
    std::string data;
    {
        // The first query inside the batch must still find what the writer saved before it.
        reg::Store::ReadBatch batch(reader);
        ASSERT_EQ(reader.QueryValue(Root::LocalMachine, key, "EX", t, data, 255), 0);
        EXPECT_EQ(data, sz("one"));
        // Changed by someone else during the batch: the batch keeps what it read.
        ASSERT_EQ(writer.SetValue(Root::LocalMachine, key, "EX", reg::type::String, sz("two")), 0);
        ASSERT_EQ(reader.QueryValue(Root::LocalMachine, key, "EX", t, data, 255), 0);
        EXPECT_EQ(data, sz("one"));
        { reg::Store::ReadBatch inner(reader); }
        // Closing a nested batch does not end the outer one.
        ASSERT_EQ(reader.QueryValue(Root::LocalMachine, key, "EX", t, data, 255), 0);
        EXPECT_EQ(data, sz("one"));
    }
    // After the batch the file is looked at again.
    ASSERT_EQ(reader.QueryValue(Root::LocalMachine, key, "EX", t, data, 255), 0);
    EXPECT_EQ(data, sz("two"));
    {
        // The earlier batch is closed, so this one starts from the writer's "two" and then changes
        // it through the batching store itself.
        reg::Store::ReadBatch batch(reader);
        // The batch's own write is read back.
        ASSERT_EQ(reader.SetValue(Root::LocalMachine, key, "EX", reg::type::String, sz("three")), 0);
        ASSERT_EQ(reader.QueryValue(Root::LocalMachine, key, "EX", t, data, 255), 0);
        EXPECT_EQ(data, sz("three"));
    }
    // The writer has no batch open, so finding "three" here shows that the batch did not keep the
    // reader's write from the file.
    ASSERT_EQ(writer.QueryValue(Root::LocalMachine, key, "EX", t, data, 255), 0);
    EXPECT_EQ(data, sz("three"));
}

TEST(RegistryStore, ReadsAHandWrittenFile) {
    TempFolder dir;
    std::string file = dir.file("registry.ini");
    // The text differs from what the store writes itself: CR LF line ends, a comment line, a blank
    // line, and strings given as bytes. It has to be read all the same.
    ASSERT_EQ(files::WriteFileAtomic(file, std::string("; written by hand\r\n"
                                                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Entry]\r\n"
                                                       "\"Name\"=\"Value with \\\"quotes\\\"\"\r\n"
                                                       "\"Number\"=dword:0000001c\r\n"
                                                       "\"Raw\"=hex(3):01,ff\r\n"
                                                       "\"NoNul\"=hex(1):41,42\r\n"
                                                       "\"Empty\"=hex(1):\r\n"
                                                       "\r\n"
                                                       "[HKEY_CURRENT_USER\\Other]\r\n")),
              0);
    reg::Store store(file);
    // The expected bytes depend on the form in the file. A quoted string gains its NUL. The digits
    // 0000001c after dword are hexadecimal and come back as 1c 00 00 00, lowest byte first. Bytes
    // listed after hex(1) are a string taken as it stands, so 41,42 gives "AB" with no NUL added,
    // and an empty list gives no bytes.
    struct Case {
        std::string name;
        std::uint32_t type;
        std::string data;
    } cases[] = {
        {"Name", reg::type::String, sz("Value with \"quotes\"")},
        {"Number", reg::type::Dword, std::string("\x1c\0\0\0", 4)},
        {"Raw", reg::type::Binary, "\x01\xff"},
        {"NoNul", reg::type::String, "AB"},
        {"Empty", reg::type::String, ""},
    };
    for (const auto& c : cases) {
        std::uint32_t t = 0;
        std::string data;
        ASSERT_EQ(store.QueryValue(Root::LocalMachine, "SOFTWARE\\Test\\Entry", c.name, t, data, 255), 0)
            << c.name;
        EXPECT_EQ(t, c.type) << c.name;
        EXPECT_EQ(data, c.data) << c.name;
    }
    // Keys above a section exist even without a section of their own.
    EXPECT_EQ(subkeys(store, "SOFTWARE"), std::vector<std::string>{"Test"});
    // A section without values is enough to make a key, here under the other root and found in
    // another case.
    EXPECT_EQ(store.OpenKey(Root::CurrentUser, "other"), 0);
}

TEST(RegistryStore, DamagedFileAnswersCorruptAndIsNeverOverwritten) {
    TempFolder dir;
    std::string file = dir.file("registry.ini");
    // The texts break one rule each: a value before any section, a value name without its closing
    // quote, a dword of two digits, a hex byte of one digit, an unknown root, a section without
    // its closing bracket, and a line that is neither section nor value.
    const std::string damaged[] = {
        "\"Value\"=\"before any key\"\n",
        "[HKEY_LOCAL_MACHINE\\K]\n\"Unterminated=\"x\"\n",
        "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:12\n",
        "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=hex(3):1\n",
        "[NOT_A_ROOT\\K]\n",
        "[HKEY_LOCAL_MACHINE\\K\n",
        "[HKEY_LOCAL_MACHINE\\K]\nstray text\n",
    };
    for (const auto& text : damaged) {
        ASSERT_EQ(files::WriteFileAtomic(file, text), 0);
        // Constructing the store reports nothing; the damage shows in the status of the calls that
        // follow.
        reg::Store store(file);
        EXPECT_EQ(store.CreateKey(Root::LocalMachine, "K\\New"), reg::status::Corrupt) << text;
        std::string name;
        // Reading is refused as well, although some of these files hold a well-formed section K
        // before the damaged line.
        EXPECT_EQ(store.EnumKey(Root::LocalMachine, "K", 0, name, 255), reg::status::Corrupt) << text;
        EXPECT_EQ(readStoreFile(file), text);
    }
    EXPECT_NE(reg::StatusText(reg::status::Corrupt), "");
    // A status the store does not know gives an empty text, so callers can fall back to the bare
    // number.
    EXPECT_EQ(reg::StatusText(123456), "");
}

TEST(RegistryStore, FailedWriteLeavesFileAndStoreAsTheyWere) {
    TempFolder dir;
    std::string file = dir.file("registry.ini");
    reg::Store store(file);
    ASSERT_EQ(store.CreateKey(Root::LocalMachine, "K"), 0);
    ASSERT_EQ(store.SetValue(Root::LocalMachine, "K", "V", reg::type::String, sz("old")), 0);
    const std::string before = readStoreFile(file);

    // A hook that returns false makes the write fail. It applies to later file writes too, so it
    // is taken out before the test goes on.
    files::SetWriteFaultHookForTesting([](std::size_t) { return false; });
    EXPECT_EQ(store.SetValue(Root::LocalMachine, "K", "V", reg::type::String, sz("new")),
              reg::status::IoFailed);
    EXPECT_EQ(store.CreateKey(Root::LocalMachine, "K\\Sub"), reg::status::IoFailed);
    files::SetWriteFaultHookForTesting(nullptr);
    EXPECT_EQ(readStoreFile(file), before);
    std::uint32_t t = 0;
    std::string data;
    // The file alone is not enough: the store must have dropped the new value from memory too, or
    // it would answer "new" while the disk says "old".
    EXPECT_EQ(store.QueryValue(Root::LocalMachine, "K", "V", t, data, 255), 0);
    EXPECT_EQ(data, sz("old"));
    EXPECT_EQ(store.OpenKey(Root::LocalMachine, "K\\Sub"), reg::status::NotFound);

    // The second way to fail, with its own status: a read-only file answers AccessDenied, where
    // the broken write gave IoFailed.
    ASSERT_EQ(files::SetReadOnly(file, true), 0);
    EXPECT_EQ(store.SetValue(Root::LocalMachine, "K", "V", reg::type::String, sz("new")),
              reg::status::AccessDenied);
    EXPECT_EQ(readStoreFile(file), before);
    // The flag comes off again because Windows does not delete read-only files.
    ASSERT_EQ(files::SetReadOnly(file, false), 0);
}

TEST(RegistryStore, InstalledStoreIsTheOneInUse) {
    TempFolder dir;
    {
        reg::ScopedRegistry scoped(dir.file("registry.ini"));
        // Addresses are compared, so Registry() must give the scoped store itself and not an equal
        // one.
        EXPECT_EQ(&reg::Registry(), &scoped.store);
        ASSERT_EQ(reg::Registry().CreateKey(Root::LocalMachine, "K"), 0);
    }
    // Once the scope ends, Registry() still answers with a store, but one on another path.
    EXPECT_NE(reg::Registry().path(), dir.file("registry.ini"));
    EXPECT_TRUE(files::Exists(dir.file("registry.ini")));
}

TEST(RegistryStore, RootAndEmptySectionsLoadOrAreRefusedAndASaveAlwaysLoadsAgain) {
    // Follows the section under test in each case. It is well formed, so a loader that skipped a
    // bad header would find K and wrongly accept the file.
    const std::string catalog = "[HKEY_LOCAL_MACHINE\\K]\n\"Keep\"=\"me\"\n";
    struct Case {
        const char* name;
        std::string text;
        // The status expected of the first call on the store, which is the one that meets the
        // file's contents.
        int loadStatus;
    };
    const Case cases[] = {
        {"bare root section", "[HKEY_LOCAL_MACHINE]\n" + catalog, 0},
        {"bare root section with a value", "[hkey_local_machine]\n\"RootValue\"=dword:00000001\n" + catalog,
         0},
        {"empty section name", "[]\n" + catalog, reg::status::Corrupt},
        {"only a backslash", "[\\]\n" + catalog, reg::status::Corrupt},
        {"root and a trailing backslash", "[HKEY_LOCAL_MACHINE\\]\n" + catalog, reg::status::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        std::string file = dir.file("registry.ini");
        ASSERT_EQ(files::WriteFileAtomic(file, c.text), 0);
        reg::Store store(file);
        // For a text that loads, this call also saves, so it sets up the round trip checked below.
        ASSERT_EQ(store.CreateKey(Root::LocalMachine, "K\\New"), c.loadStatus);
        if (c.loadStatus != 0) {
            EXPECT_EQ(readStoreFile(file), c.text) << "a refused file is never overwritten";
            continue;
        }
        // The save after the load wrote something that loads again, with everything in it.
        EXPECT_EQ(readStoreFile(file).find("[]"), std::string::npos);
        reg::Store again(file);
        EXPECT_EQ(again.OpenKey(Root::LocalMachine, "K\\New"), 0);
        std::uint32_t t = 0;
        std::string data;
        ASSERT_EQ(again.QueryValue(Root::LocalMachine, "K", "Keep", t, data, 255), 0);
        EXPECT_EQ(data, sz("me"));
        // The bare root section must not come back as a child key with an empty name.
        EXPECT_EQ(subkeys(again, ""), std::vector<std::string>{"K"});
        // A second save, this time from a store that loaded the first one's output.
        ASSERT_EQ(again.SetValue(Root::LocalMachine, "K", "Keep", reg::type::String, sz("still")), 0);
        reg::Store third(file);
        EXPECT_EQ(third.QueryValue(Root::LocalMachine, "K", "Keep", t, data, 255), 0);
        EXPECT_EQ(data, sz("still"));
    }
    // The root's own value survives the round trip.
    TempFolder dir;
    std::string file = dir.file("registry.ini");
    // Picks the case with RootValue by its position, so the order of the cases above matters here.
    ASSERT_EQ(files::WriteFileAtomic(file, cases[1].text), 0);
    reg::Store store(file);
    ASSERT_EQ(store.CreateKey(Root::LocalMachine, "K\\Other"), 0);
    reg::Store reread(file);
    std::uint32_t t = 0;
    std::string data;
    // An empty path reads a value that sits on the root itself.
    ASSERT_EQ(reread.QueryValue(Root::LocalMachine, "", "RootValue", t, data, 255), 0);
    EXPECT_EQ(t, reg::type::Dword);
}

namespace {

// The saves the store makes, counted at the start of each file write.
struct SaveCounter {
    SaveCounter() {
        // The hook holds a pointer to this counter, so the counter must stay where it is until its
        // destructor takes the hook out.
        files::SetWriteFaultHookForTesting([this](std::size_t written) {
            // The hook is told how many bytes are already written. Counting only at 0 makes a file
            // written in several pieces one save. Returning true lets the write go on.
            if (written == 0) ++saves;
            return true;
        });
    }
    ~SaveCounter() { files::SetWriteFaultHookForTesting(nullptr); }
    int saves = 0;
};

}  // namespace

TEST(RegistryStore, AWriteBatchSavesOnceAtItsEndAndItsReadsSeeItsWrites) {
    TempFolder dir;
    const std::string file = dir.file("registry.ini");
    reg::Store store(file);
    // Done before the counter exists, so this save is not counted.
    ASSERT_EQ(store.CreateKey(Root::LocalMachine, kList), 0);
    const std::string before = readStoreFile(file);
    SaveCounter counter;
    {
        reg::Store::WriteBatch outer(store);
        {
            reg::Store::WriteBatch inner(store);
            for (const char* name : {"485DF22", "510DF23", "525RDF45"})
                ASSERT_EQ(store.CreateKey(Root::LocalMachine, kList + "\\" + name), 0);
            ASSERT_EQ(
                store.SetValue(Root::LocalMachine, kList + "\\510DF23", "Pos", reg::type::String, sz("2")),
                0);
            // This key is created and deleted within the batch, so it should not reach the file at
            // all.
            ASSERT_EQ(store.DeleteKey(Root::LocalMachine, kList + "\\485DF22"), 0);
        }
        // The inner batch's end writes nothing while the outer one is open.
        EXPECT_EQ(counter.saves, 0);
        EXPECT_EQ(readStoreFile(file), before);
        // The file is still unchanged at this point, so these names come from the batch's pending
        // state.
        EXPECT_EQ(subkeys(store, kList), (std::vector<std::string>{"510DF23", "525RDF45"}));
        std::uint32_t t = 0;
        std::string data;
        EXPECT_EQ(store.QueryValue(Root::LocalMachine, kList + "\\510DF23", "Pos", t, data, 255), 0);
        EXPECT_EQ(data, sz("2"));
        // Commit ends the batch early and returns the status of the save, which a caller relying
        // on the destructor would not see.
        EXPECT_EQ(outer.Commit(), 0);
        EXPECT_EQ(counter.saves, 1);
        EXPECT_EQ(outer.Commit(), 0);  // ended once only
    }
    // Leaving the scope after a Commit must not save a second time.
    EXPECT_EQ(counter.saves, 1);
    reg::Store other(file);
    EXPECT_EQ(subkeys(other, kList), (std::vector<std::string>{"510DF23", "525RDF45"}));

    // Writing what the file already holds saves nothing, in a batch or not.
    {
        // The key holds no values, so deleting and creating it again ends with the same contents
        // as the file. The store compares the outcome, not the number of calls.
        reg::Store::WriteBatch batch(store);
        ASSERT_EQ(store.DeleteKey(Root::LocalMachine, kList + "\\525RDF45"), 0);
        ASSERT_EQ(store.CreateKey(Root::LocalMachine, kList + "\\525RDF45"), 0);
    }
    ASSERT_EQ(store.SetValue(Root::LocalMachine, kList + "\\510DF23", "Pos", reg::type::String, sz("2")), 0);
    EXPECT_EQ(counter.saves, 1);
}

TEST(RegistryStore, AWriteBatchWhoseSaveFailsLeavesFileAndStoreAsTheyWere) {
    TempFolder dir;
    const std::string file = dir.file("registry.ini");
    reg::Store store(file);
    ASSERT_EQ(store.CreateKey(Root::LocalMachine, "K"), 0);
    ASSERT_EQ(store.SetValue(Root::LocalMachine, "K", "V", reg::type::String, sz("old")), 0);
    const std::string before = readStoreFile(file);
    ASSERT_EQ(files::SetReadOnly(file, true), 0);
    {
        reg::Store::WriteBatch batch(store);
        // Succeeds although the file is read-only, because inside a batch the change is only held.
        // The failure appears at Commit.
        ASSERT_EQ(store.SetValue(Root::LocalMachine, "K", "V", reg::type::String, sz("new")), 0);
        EXPECT_EQ(batch.Commit(), reg::status::AccessDenied);
    }
    // The batch has closed by now, so the checks below would also reveal a late save made after
    // the file became writable.
    ASSERT_EQ(files::SetReadOnly(file, false), 0);
    EXPECT_EQ(readStoreFile(file), before);
    std::uint32_t t = 0;
    std::string data;
    // The held change is discarded along with the failed save, so the store agrees with the file
    // again.
    EXPECT_EQ(store.QueryValue(Root::LocalMachine, "K", "V", t, data, 255), 0);
    EXPECT_EQ(data, sz("old"));
}
