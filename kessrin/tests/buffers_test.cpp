/*
 * Drives the exported buffer calls, and the document object behind them, through opening, saving,
 * closing and lookup, checking status, handle and dirty flag along the way. The fixture supplies a
 * directory for files and direct access to the document, which lets a test create a state such as
 * a buffer without content. Expected handle numbers rely on each test starting with all slots
 * free. The closing tests cover an application object that holds nothing, and the guard that turns
 * a thrown value into a status.
 */
#include <gtest/gtest.h>

#include "export_guard.h"
#include "kessrin/kessrin.h"
#include "library_fixture.h"
#include "platform/files.h"

namespace kessrin {
namespace {

using testing::LibraryTest;
using testing::LoadHexFixture;
using testing::ReadBytes;
using testing::WriteBytes;

class Buffers : public LibraryTest {};

TEST_F(Buffers, EleventhOpenIsRefusedAndFreedHandlesAreReusedLowestFirst) {
    for (int i = 1; i <= 10; ++i) {
        int16_t h = 0;
        // Odd rounds open plate setups and even ones protocols, showing that both kinds share one
        // run of handles.
        ASSERT_EQ(TcbOpenBuffer(&h, i % 2 ? 1 : 2), 0);
        EXPECT_EQ(h, i);
    }
    // Starting from 99 shows that a refused open writes 0 to the handle instead of leaving it.
    int16_t h = 99;
    EXPECT_EQ(TcbOpenBuffer(&h, 1), status::kAllBuffersOpen);
    EXPECT_EQ(h, 0);
    h = 99;
    // The path does not exist, yet the full set of slots is reported, because that check runs
    // first.
    EXPECT_EQ(TcbOpenFile(&h, 1, "/no/such/file.psm"), status::kAllBuffersOpen);
    EXPECT_EQ(h, 0);

    // Handle 7 is closed before 3, so getting 3 back first proves the lowest free slot wins, not
    // the earliest closed.
    ASSERT_EQ(TcbCloseBuffer(7), 0);
    ASSERT_EQ(TcbCloseBuffer(3), 0);
    ASSERT_EQ(TcbOpenBuffer(&h, 2), 0);
    EXPECT_EQ(h, 3);
    ASSERT_EQ(TcbOpenBuffer(&h, 2), 0);
    EXPECT_EQ(h, 7);
}

TEST_F(Buffers, FailedOpensTakeNoSlot) {
    const std::string bad = dir_.file("bad.tmo");
    WriteBytes(bad, std::vector<std::uint8_t>(900, 'x'));
    const std::string empty = dir_.file("empty.psm");
    WriteBytes(empty, {});
    const std::string good = dir_.file("good.tmo");
    WriteBytes(good, LoadHexFixture("protocol_0131.hex"));
    struct Case {
        const char* name;
        int32_t type;
        std::string path;
        Status expected;
    };
    // The cases stop at different stages of OpenFile. The missing and empty paths fail the
    // existence check, the folder passes it and fails later, and the bad type uses a good file so
    // that only the type can be refused.
    const Case cases[] = {
        {"missing file", 2, dir_.file("missing.tmo"), status::kDocumentNotFound},
        {"null path", 2, "", status::kDocumentNotFound},
        {"content refused", 2, bad, status::kWrongMagic},
        {"empty file", 1, empty, status::kBadImage},
        {"folder", 2, dir_.path(), status::kAccessDenied},
        {"bad type", 3, good, status::kArgument},
    };
    for (const auto& c : cases) {
        int16_t h = 55;
        EXPECT_EQ(TcbOpenFile(&h, c.type, c.path.c_str()), c.expected) << c.name;
        EXPECT_EQ(h, 0) << c.name;
        int16_t free = 0;
        // Type 0 counts free slots, so 10 means the failed open kept none.
        TcbQueryOpenBufferCount(&free, 0);
        EXPECT_EQ(free, 10) << c.name;
    }
    int16_t h = 0;
    EXPECT_EQ(TcbOpenFile(&h, 2, nullptr), status::kDocumentNotFound);
    ASSERT_EQ(TcbOpenFile(&h, 2, good.c_str()), 0);
    // Handle 1 confirms that the failed opens before it used up no numbers.
    EXPECT_EQ(h, 1);
    EXPECT_EQ(TcbIsDirty(h), 0);
}

TEST_F(Buffers, SaveNeedsPathAndContent) {
    int16_t h = 0;
    ASSERT_EQ(TcbOpenBuffer(&h, 2), 0);
    // The path is checked before the content, so a new buffer answers kNoPath although it has
    // content to write.
    EXPECT_EQ(TcbSaveFile(h), status::kNoPath);
    const std::string path = dir_.file("new.tmo");
    ASSERT_EQ(TcbSaveFileAs(h, path.c_str()), 0);
    EXPECT_EQ(ReadBytes(path).size(), 878u);
    // A null path is refused without clearing the one stored by the save above. The last save in
    // this test depends on that: with an empty path it would answer kNoPath, not kNoContent.
    EXPECT_EQ(TcbSaveFileAs(h, nullptr), status::kObjectMissing);
    // A buffer that lost its content cannot be written.
    doc().Buffer(h)->Protocol.reset();
    EXPECT_EQ(TcbSaveFile(h), status::kNoContent);
}

TEST_F(Buffers, DirtyRules) {
    int16_t p = 0, s = 0;
    ASSERT_EQ(TcbOpenBuffer(&p, 2), 0);
    ASSERT_EQ(TcbOpenBuffer(&s, 1), 0);
    EXPECT_EQ(TcbIsDirty(p), 0);
    // Clearing these tables leaves the flag as it was, unlike the setter that follows.
    TcbClearStageNameTable(p);
    TcbClearCitationList(p);
    EXPECT_EQ(TcbIsDirty(p), 0);
    EXPECT_EQ(TcbSetStageNameTable(p, "Stage"), 0);
    EXPECT_EQ(TcbIsDirty(p), 1);
    ASSERT_EQ(TcbSaveFileAs(p, dir_.file("p.tmo").c_str()), 0);
    EXPECT_EQ(TcbIsDirty(p), 0);
    TcbClearCitationList(p);
    EXPECT_EQ(TcbIsDirty(p), 0);

    // A setter that finds its buffer marks it even when the content refuses the data.
    WellSampleRecordTable rec{};
    rec.WellInfoPosition = 5;
    EXPECT_EQ(TcbSetWellSampleRecordTableB(s, &rec, 0, 1), status::kIndex);
    EXPECT_EQ(TcbIsDirty(s), 1);

    // A failed save keeps the buffer dirty; save-as has already taken the new path.
    const std::string locked = dir_.file("locked.psm");
    WriteBytes(locked, {1, 2, 3});
    platform::files::SetReadOnly(locked, true);
    EXPECT_EQ(TcbSaveFileAs(s, locked.c_str()), status::kAccessDenied);
    EXPECT_EQ(TcbIsDirty(s), 1);
    EXPECT_EQ(TcbIsOpen(locked.c_str()), 1);
    // The old three bytes are intact, so the refused save wrote nothing over the file.
    EXPECT_EQ(ReadBytes(locked), (std::vector<std::uint8_t>{1, 2, 3}));
    platform::files::SetReadOnly(locked, false);
}

TEST_F(Buffers, UnknownHandles) {
    int16_t h = 0;
    ASSERT_EQ(TcbOpenBuffer(&h, 2), 0);
    // Only handle 1 is open. 0 is the mark of a free slot, 2 names a slot not yet taken, and -1
    // and 11 lie outside the ten slots.
    for (int32_t handle : {0, 2, -1, 11}) {
        EXPECT_EQ(TcbCloseBuffer(handle), status::kBadHandle) << handle;
        EXPECT_EQ(TcbSaveFile(handle), status::kBadHandle) << handle;
        EXPECT_EQ(TcbSaveFileAs(handle, "x"), status::kBadHandle) << handle;
        EXPECT_EQ(TcbSetStageNameTable(handle, "x"), status::kBadHandle) << handle;
        // IsDirty answers 0 here and not kBadHandle, so its result cannot tell an unknown buffer
        // from an unchanged one.
        EXPECT_EQ(TcbIsDirty(handle), 0) << handle;
    }
    // Only the low 16 bits of a handle count.
    EXPECT_EQ(TcbSetStageNameTable(0x10001, "x"), 0);
    // 0x10001 narrows to 1 in 16 bits, so the change landed in buffer 1.
    EXPECT_EQ(TcbIsDirty(1), 1);
}

TEST_F(Buffers, IsOpenAndDoesExist) {
    const std::string path = dir_.file("A.tmo");
    WriteBytes(path, LoadHexFixture("protocol_0131.hex"));
    int16_t unnamed = 0, named = 0;
    ASSERT_EQ(TcbOpenBuffer(&unnamed, 1), 0);
    ASSERT_EQ(TcbOpenFile(&named, 2, path.c_str()), 0);
    EXPECT_EQ(TcbIsOpen(path.c_str()), 1);
    // The path match is case-sensitive.
    EXPECT_EQ(TcbIsOpen(dir_.file("a.TMO").c_str()), 0);
    // An empty or missing text names no file, even with free slots and unnamed buffers.
    EXPECT_EQ(TcbIsOpen(""), 0);
    EXPECT_EQ(TcbIsOpen(nullptr), 0);
    EXPECT_EQ(TcbDoesExist(nullptr), 0);
    EXPECT_EQ(TcbDoesExist(""), 0);
    EXPECT_EQ(TcbDoesExist(path.c_str()), 1);
    EXPECT_EQ(TcbDoesExist(dir_.path().c_str()), 1);
    EXPECT_EQ(TcbDoesExist(dir_.file("none").c_str()), 0);
    ASSERT_EQ(TcbCloseBuffer(named), 0);
    EXPECT_EQ(TcbIsOpen(path.c_str()), 0);
    int16_t count = -1;
    EXPECT_EQ(TcbQueryOpenBufferCount(&count, 1), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(TcbQueryOpenBufferCount(&count, 0), 0);
    // Closing the file left one plate setup open, so nine of the ten slots have type 0.
    EXPECT_EQ(count, 9);
}

TEST_F(Buffers, StoredRunProtocolBookkeeping) {
    int16_t a = 0, b = 0, c = 0;
    TcbOpenBuffer(&a, 2);
    TcbOpenBuffer(&b, 2);
    TcbOpenBuffer(&c, 2);
    // Buffers a and b share head 0, slot 2, while c differs by head alone.
    ASSERT_EQ(doc().SetStoredRunProtocol(a, 0, 2), 0);
    ASSERT_EQ(doc().SetStoredRunProtocol(b, 0, 2), 0);
    ASSERT_EQ(doc().SetStoredRunProtocol(c, 1, 2), 0);
    EXPECT_EQ(doc().SetStoredRunProtocol(9, 0, 0), status::kBadHandle);
    EXPECT_EQ(doc().ForgetStoredRunProtocol(0, 2), 0);
    int32_t stored = -1, head = -1, slot = -1;
    doc().QueryStoredRunProtocol(b, stored, head, slot);
    // Buffer b was the second match, so one call cleared both.
    EXPECT_EQ(stored, 0);
    doc().QueryStoredRunProtocol(c, stored, head, slot);
    EXPECT_EQ(stored, 1);
    // The head matches c but the slot does not; both must agree.
    EXPECT_EQ(doc().ForgetStoredRunProtocol(1, 4), status::kNoStoredProtocol);
    EXPECT_EQ(TcbIsDirty(c), 0);
}

TEST_F(Buffers, ExportsWithoutTheirObjectAnswer1000) {
    InstallAppForTesting(std::make_unique<KessrinApp>());  // start-up created nothing
    int16_t h = 5;
    EXPECT_EQ(TcbOpenBuffer(&h, 1), status::kObjectMissing);
    // A document would have set the handle to 0 first, so 5 shows that none was reached.
    EXPECT_EQ(h, 5);
    EXPECT_EQ(TcbIsOpen("x"), status::kObjectMissing);
    // With a document present a null path answers 0; here the missing object is reported instead.
    EXPECT_EQ(TcbDoesExist(nullptr), status::kObjectMissing);
    EXPECT_EQ(TcsSetApplicationPath("/x"), status::kObjectMissing);
    EXPECT_EQ(TcsIniFileCheck(), status::kObjectMissing);
    EXPECT_EQ(TcrResetHead(0), status::kObjectMissing);
    EXPECT_EQ(TcdSetCameraBias(10), status::kObjectMissing);
    EXPECT_EQ(TcdLoadMaskFromFolder(""), status::kObjectMissing);
    EXPECT_EQ(TcdLoadMaskFromFolder("/masks"), 0);
    EXPECT_EQ(TcbStoreWellFactorTable(nullptr, 0), status::kObjectMissing);
    // Exports that need no object still answer.
    EXPECT_EQ(TcsTest(21), 42);
    int32_t mode = 0;
    EXPECT_EQ(TcdQueryEmulationMode(&mode), 0);
    EXPECT_EQ(mode, 3);
}

TEST(ExportGuard, AnythingThrownBecomes1009) {
    EXPECT_EQ(Guarded([]() -> int32_t { throw std::bad_alloc(); }), status::kException);
    // Throwing a plain int shows that the guard is not limited to types derived from
    // std::exception.
    EXPECT_EQ(Guarded([]() -> int32_t { throw 5; }), status::kException);
    EXPECT_EQ(Guarded([]() -> int32_t { return 7; }), 7);
}

}  // namespace
}  // namespace kessrin
