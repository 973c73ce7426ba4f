/*
 * Checks reading, writing, deleting and listing of INI values against real files in a temporary
 * folder. Most tests lay down exact bytes with WriteFileAtomic, call the ini functions, and
 * compare either the returned value or the whole file through readAll. Writes are compared byte
 * for byte because a rewrite has to keep comments, blank lines, key spelling and line endings as
 * they were. The last test asks the same questions of a text loaded once and of the file, and both
 * have to agree.
 */
#include "platform/ini.h"
#include "platform/files.h"

#include "test_folder.h"

#include <gtest/gtest.h>

namespace ini = platform::ini;
namespace files = platform::files;
using platform::testing::TempFolder;

namespace {

// The read's status is dropped, so callers notice a failure only through the bytes they compare.
std::string readAll(const std::string& path) {
    std::string s;
    files::ReadWholeFile(path, s);
    return s;
}

// Shared by the table of reads and the replace test, so its exact bytes matter: CR LF endings,
// blanks around the 6, an empty value, a quoted value, and the blank line before [Baselines] that
// a new key has to stay ahead of.
const char* kRuxo =
    "; instrument settings\r\n"
    "[DataAcquisition]\r\n"
    "BiasInit=81\r\n"
    "ExposureInit = 6 \r\n"
    "Empty=\r\n"
    "Quoted=\"0.06\"\r\n"
    "\r\n"
    "[Baselines]\r\n"
    "DefaultBaselineCycleEnd=10\r\n";

}  // namespace

TEST(IniRead, TableOfCases) {
    TempFolder dir;
    std::string file = dir.file("Ruxo.ini");
    ASSERT_EQ(files::WriteFileAtomic(file, std::string(kRuxo)), 0);
    // In each row that should find a value, the default differs from the expected text, so a
    // lookup that wrongly falls back to its default cannot pass. Keep this in rows you add.
    struct Case {
        std::string file, section, key, def, expected;
    } cases[] = {
        {file, "DataAcquisition", "BiasInit", "0", "81"},
        {file, "dataacquisition", "BIASINIT", "0", "81"},                  // names without regard to case
        {dir.file("RUXO.INI"), "DataAcquisition", "BiasInit", "0", "81"},  // file name too
        {file, "DataAcquisition", "ExposureInit", "0", "6"},               // blanks trimmed
        {file, "DataAcquisition", "Empty", "dflt", ""},                    // empty is 0 characters
        {file, "DataAcquisition", "Quoted", "", "0.06"},
        {file, "DataAcquisition", "Missing", "dflt", "dflt"},
        {file, "NoSection", "BiasInit", "dflt", "dflt"},
        {file, "Baselines", "DefaultBaselineCycleEnd", "", "10"},
        {file, "Baselines", "BiasInit", "dflt", "dflt"},  // keys belong to their section
        {dir.file("Missing.ini"), "DataAcquisition", "BiasInit", "81", "81"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini::ReadString(c.file, c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;
    }
}

TEST(IniRead, CapacityCutsLikeAFixedBuffer) {
    TempFolder dir;
    std::string file = dir.file("a.ini");
    ASSERT_TRUE(ini::WriteString(file, "S", "K", "0123456789012345678901234"));
    // The capacity includes the terminating zero of a fixed buffer: 21 leaves room for 20 of the
    // 25 characters and 1 leaves room for none. A capacity of 0 also gives an empty string; it
    // does not mean unlimited.
    EXPECT_EQ(ini::ReadString(file, "S", "K", "", 21), "01234567890123456789");
    EXPECT_EQ(ini::ReadString(file, "S", "K", "", 1), "");
    EXPECT_EQ(ini::ReadString(file, "S", "K", "", 0), "");
}

TEST(IniRead, LfFilesAndLastLineWithoutNewline) {
    TempFolder dir;
    std::string file = dir.file("lf.ini");
    ASSERT_EQ(files::WriteFileAtomic(file, std::string("[A]\nx=1\ny=2")), 0);
    EXPECT_EQ(ini::ReadString(file, "A", "x", ""), "1");
    EXPECT_EQ(ini::ReadString(file, "A", "y", ""), "2");
}

TEST(IniRead, IntegerReading) {
    TempFolder dir;
    std::string file = dir.file("i.ini");
    ASSERT_EQ(files::WriteFileAtomic(
                  file, std::string("[S]\r\na=42\r\nb=-7\r\nc=abc\r\nd=\r\ne=0x1F\r\nf= 12xyz\r\n")),
              0);
    // The number is taken from the front of the value and the rest is dropped, so " 12xyz" gives
    // 12. Text without leading digits, "abc", gives 0 and not the default 5; the default is for an
    // empty value or a missing key. After 0x the digits are hexadecimal: 1F is 1 * 16 + 15 = 31.
    struct Case {
        const char* key;
        int def;
        int expected;
    } cases[] = {{"a", 0, 42}, {"b", 0, -7}, {"c", 5, 0},        {"d", 4, 4},
                 {"e", 0, 31}, {"f", 0, 12}, {"missing", 30, 30}};
    for (const auto& c : cases) EXPECT_EQ(ini::ReadInt(file, "S", c.key, c.def), c.expected) << c.key;
}

TEST(IniWrite, CreatesFileAndSection) {
    TempFolder dir;
    std::string file = dir.file("new.ini");
    ASSERT_TRUE(ini::WriteString(file, "Identification", "RuxoIniRevision", "3"));
    EXPECT_EQ(readAll(file), "[Identification]\r\nRuxoIniRevision=3\r\n");
    ASSERT_TRUE(ini::WriteString(file, "Other", "A", "1"));
    // A blank line separates a section added to a file that has content, but none is put at the
    // top of a new file.
    EXPECT_EQ(readAll(file), "[Identification]\r\nRuxoIniRevision=3\r\n\r\n[Other]\r\nA=1\r\n");
}

TEST(IniWrite, ReplacesInPlaceAndKeepsCommentsAndOtherLines) {
    TempFolder dir;
    std::string file = dir.file("Ruxo.ini");
    ASSERT_EQ(files::WriteFileAtomic(file, std::string(kRuxo)), 0);
    // File, section and key are all named in a different letter case from the one on disk. The
    // write has to find the existing file, not create a second one beside it.
    ASSERT_TRUE(ini::WriteString(dir.file("ruxo.INI"), "DATAACQUISITION", "biasinit", "90"));
    std::string expected = kRuxo;
    // 11 is the length of "BiasInit=81", so the rest of the expected text stays exactly as in
    // kRuxo.
    expected.replace(expected.find("BiasInit=81"), 11, "BiasInit=90");
    EXPECT_EQ(readAll(file), expected) << "the key keeps its spelling and place";

    ASSERT_TRUE(ini::WriteString(file, "DataAcquisition", "NewKey", "x"));
    std::string after = readAll(file);
    EXPECT_NE(after.find("Quoted=\"0.06\"\r\nNewKey=x\r\n\r\n[Baselines]"), std::string::npos)
        << "a new key goes after the section's last line, before the blank line";
}

TEST(IniWrite, KeepsLfLineEndings) {
    TempFolder dir;
    std::string file = dir.file("lf.ini");
    ASSERT_EQ(files::WriteFileAtomic(file, std::string("[A]\nx=1\n")), 0);
    // The added line takes LF from the lines already there, whereas a file created from nothing
    // gets CR LF.
    ASSERT_TRUE(ini::WriteString(file, "A", "y", "2"));
    EXPECT_EQ(readAll(file), "[A]\nx=1\ny=2\n");
}

TEST(IniWrite, ReadOnlyFileIsRefusedAndUnchanged) {
    TempFolder dir;
    std::string file = dir.file("Mask96.ini");
    ASSERT_EQ(files::WriteFileAtomic(file, std::string("[A]\r\nx=1\r\n")), 0);
    files::SetReadOnly(file, true);
    EXPECT_FALSE(ini::WriteString(file, "A", "x", "2"));
    EXPECT_EQ(readAll(file), "[A]\r\nx=1\r\n");
    files::SetReadOnly(file, false);
}

TEST(IniDelete, KeyAndSection) {
    TempFolder dir;
    std::string file = dir.file("RME.ini");
    ASSERT_EQ(files::WriteFileAtomic(file, std::string("[FAM]\r\na=1\r\n; note\r\nb=2\r\n[SYBR]\r\nc=3\r\n")),
              0);
    ASSERT_TRUE(ini::DeleteKey(file, "fam", "A"));
    EXPECT_EQ(readAll(file), "[FAM]\r\n; note\r\nb=2\r\n[SYBR]\r\nc=3\r\n");
    // The section goes with its header and everything up to the next header, including the comment
    // that DeleteKey left in place.
    ASSERT_TRUE(ini::DeleteSection(file, "Fam"));
    EXPECT_EQ(readAll(file), "[SYBR]\r\nc=3\r\n");
    // Deleting something that is not there counts as success, and it must not create the missing
    // file as a side effect.
    EXPECT_TRUE(ini::DeleteKey(file, "None", "x"));
    EXPECT_TRUE(ini::DeleteSection(dir.file("absent.ini"), "x"));
    EXPECT_FALSE(files::Exists(dir.file("absent.ini")));
}

TEST(IniEnumerate, SectionsAndKeysInFileOrder) {
    TempFolder dir;
    std::string file = dir.file("e.ini");
    ASSERT_EQ(files::WriteFileAtomic(file, std::string("[B]\r\nz=1\r\ny=2\r\n[A]\r\nx=\r\n")), 0);
    // Both expected lists are in reverse alphabetical order, so names returned sorted would fail.
    EXPECT_EQ(ini::SectionNames(file), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(ini::KeyNames(file, "b"), (std::vector<std::string>{"z", "y"}));
    auto entries = ini::SectionEntries(file, "A");
    ASSERT_EQ(entries.size(), 1u);
    // A key with an empty value is still an entry, and HasKey finds it. That tells it apart from
    // an absent key, which ReadString with an empty default cannot do.
    EXPECT_EQ(entries[0].first, "x");
    EXPECT_EQ(entries[0].second, "");
    EXPECT_TRUE(ini::SectionNames(dir.file("none.ini")).empty());
    EXPECT_TRUE(ini::HasKey(file, "a", "X"));
    EXPECT_FALSE(ini::HasKey(file, "a", "w"));
}

TEST(IniWrite, RewriteKeepsTheBytesOfEveryUnchangedLine) {
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // Only the line set or added may change, plus the line end that an unterminated line needs
    // before another can follow it. So the lone CR after y=2 is completed to CR LF once x=1 is
    // added behind it, while the closing CR CR stays untouched when an earlier line changes. A
    // last line without a newline can be changed and still has none.
    const Case cases[] = {
        {"last line ends in CR CR without newline", "[A]\r\nx=1\r\ny=2\r\r", "A", "x", "5",
         "[A]\r\nx=5\r\ny=2\r\r"},
        {"last line ends in one CR", "[A]\r\ny=2\r", "A", "x", "1", "[A]\r\ny=2\r\nx=1\r\n"},
        {"key added after a CR LF file's unterminated line", "[A]\r\ny=2", "A", "x", "1",
         "[A]\r\ny=2\r\nx=1\r\n"},
        {"mixed endings keep their own", "[A]\nx=1\r\ny=2\n", "A", "y", "3", "[A]\nx=1\r\ny=3\n"},
        {"changed last line without newline", "[A]\r\nx=1", "A", "x", "2", "[A]\r\nx=2"},
        {"new section after unterminated line", "[A]\nx=1", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        std::string file = dir.file("s.ini");
        ASSERT_EQ(files::WriteFileAtomic(file, c.before), 0);
        ASSERT_TRUE(ini::WriteString(file, c.section, c.key, c.value));
        EXPECT_EQ(readAll(file), c.after);
        // No case writes "?", so a key that is not found again shows up as a mismatch.
        EXPECT_EQ(ini::ReadString(file, c.section, c.key, "?"), c.value);
        // A second rewrite with the same value changes nothing more.
        ASSERT_TRUE(ini::WriteString(file, c.section, c.key, c.value));
        EXPECT_EQ(readAll(file), c.after);
    }
}

// A file read once answers every value as the file functions do, a missing file too.
TEST(IniText, ALoadedFileAnswersAsTheFileFunctions) {
    TempFolder dir;
    const std::string path = dir.file("Gradient.ini");
    ASSERT_EQ(files::WriteFileAtomic(path, std::string("[Identification]\r\nGradientIniRevision=1\r\n"
                                                       "[Table96]\r\nPlateRows = 8 \r\nSpan=\"1, 2,3\"\r\n"
                                                       "Hex=0x1F\r\nNegative=-12abc\r\nEmpty=\r\n")),
              0);
    struct Case {
        const char* section;
        const char* key;
        std::size_t capacity;
    } cases[] = {{"identification", "GRADIENTINIREVISION", ini::kUnlimited},
                 {"Table96", "PlateRows", ini::kUnlimited},
                 {"Table96", "Span", 4},
                 {"Table96", "Span", ini::kUnlimited},
                 {"Table96", "Hex", ini::kUnlimited},
                 {"Table96", "Negative", ini::kUnlimited},
                 {"Table96", "Empty", ini::kUnlimited},
                 {"Table96", "Missing", ini::kUnlimited},
                 {"Nowhere", "Span", 0}};
    // Load returns false for the missing file, yet the text it was given must stay usable and
    // answer with defaults.
    for (const std::string& file : {path, dir.file("gradient.INI"), dir.file("Missing.ini")}) {
        ini::IniText text;
        EXPECT_EQ(ini::IniText::Load(file, text), file != dir.file("Missing.ini")) << file;
        for (const Case& c : cases) {
            SCOPED_TRACE(file + " " + c.section + "/" + c.key);
            EXPECT_EQ(ini::ReadString(text, c.section, c.key, "def", c.capacity),
                      ini::ReadString(file, c.section, c.key, "def", c.capacity));
            EXPECT_EQ(ini::ReadInt(text, c.section, c.key, 77), ini::ReadInt(file, c.section, c.key, 77));
        }
    }
    ini::IniText text;
    ASSERT_TRUE(ini::IniText::Load(path, text));
    // The loop above compares the two ways of reading only with each other and would pass if both
    // were wrong alike, so these checks pin known values.
    EXPECT_EQ(ini::ReadString(text, "Table96", "Span", ""), "1, 2,3");
    EXPECT_EQ(ini::ReadInt(text, "Table96", "Hex", 0), 31);
    EXPECT_EQ(ini::ReadInt(text, "Table96", "Negative", 0), -12);
    EXPECT_EQ(ini::ReadInt(text, "Table96", "Empty", 5), 5);
}
