// The thermal-cycler operations through the C exports, against a simulated
// instrument that answers with blocks the test chooses.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "link_fixture.h"
#include "remote/function_table.h"
#include "remote/remote.h"

namespace remote::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A thermal cycler that answers chosen codes with chosen blocks or values.
class ScriptedCycler final : public simulator::ThermalCycler {
public:
    // Keyed by function code. An entry stays in force until a test replaces it, and a block wins
    // over a plain reply for the same code.
    std::map<int, Bytes> blocks;           // put in the transfer buffer; the reply is their count
    // Consulted only for a code that also has a block, so a test can announce 2049 bytes while the
    // buffer holds 24.
    std::map<int, std::uint32_t> counts;   // announce another count than the block's size
    std::map<int, std::uint32_t> replies;  // plain replies

protected:
    std::uint32_t Call(int code, const std::vector<std::uint32_t>& args) override {
        if (auto b = blocks.find(code); b != blocks.end()) {
            // The bytes must be in the transfer buffer before the reply leaves, because the link
            // reads them back as soon as it knows their count.
            WriteMemory(TransferAddress(), b->second);
            auto c = counts.find(code);
            return c != counts.end() ? c->second : static_cast<std::uint32_t>(b->second.size());
        }
        if (auto r = replies.find(code); r != replies.end()) return r->second;
        // Codes without a script keep the cycler's own answers. The link needs this for the slave
        // parameter query it makes before its first use of the transfer buffer.
        return ThermalCycler::Call(code, args);
    }
};

// Runs the C exports against a scripted cycler on COM1. The process link is pointed at the
// simulator for each test and reset afterwards, and the search's own query is already cleared, so
// recorded frames start with the test's first call.
class Operations : public ::testing::Test {
protected:
    Operations() : sim(MakeCycler(cycler)), link(sim) {}

    // Hands the cycler to the simulator but keeps a plain pointer through `out`, which is good
    // only as long as `sim` lives.
    static std::unique_ptr<simulator::Instrument> MakeCycler(ScriptedCycler*& out) {
        auto c = std::make_unique<ScriptedCycler>();
        out = c.get();
        return c;
    }
    // Changes add up: a later script replaces just the entries it assigns, so a reply set earlier
    // in the same test still counts.
    void Script(const std::function<void(ScriptedCycler&)>& edit) {
        sim.With([&](simulator::Instrument&) {
            edit(*cycler);
            return 0;
        });
    }
    // The codes of the requests the instrument received.
    std::vector<int> Codes() {
        std::vector<int> codes;
        // The first byte of a request is its function code; the arguments follow it.
        for (const Bytes& f : sim.Frames()) codes.push_back(f[0]);
        return codes;
    }

    // Must stay declared before `sim`. Members are initialized in declaration order, so below
    // `sim` its null initializer would run after MakeCycler and wipe out the pointer.
    ScriptedCycler* cycler = nullptr;  // owned by the simulator
    simulator::Simulator sim;
    // Declared last so that it is destroyed first: the process link is reset while the simulator
    // is still there.
    ScopedProcessLink link;
};

TEST_F(Operations, InstrumentControlSendsCommandHeadAndValue) {
    ASSERT_TRUE(link.found);
    Script([](ScriptedCycler& c) { c.replies[kInstrumentControl] = 0x8001; });
    EXPECT_EQ(InstrumentControl(3, 0, 2), 0x8001);
    // Command and head are cut to their low byte and the value to its low 16 bits, sent high byte
    // first: 0x103 becomes 03, 0x101 becomes 01 and 0x12345 becomes 23 45.
    EXPECT_EQ(InstrumentControl(0x103, 0x101, 0x12345), 0x8001);
    auto frames = sim.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (Bytes{0x47, 0x03, 0x00, 0x00, 0x02}));
    EXPECT_EQ(frames[1], (Bytes{0x47, 0x03, 0x01, 0x23, 0x45}));
}

// Nothing is scripted here, so the simulated cycler keeps the state itself: the request sets the
// remote bit, the release drops it, and the dual-head bit stays throughout.
TEST_F(Operations, StatusWordAndRemoteControl) {
    EXPECT_EQ(GetInstrumentStatus(), INST_STATUS_DUAL_HEAD);
    EXPECT_EQ(InstrumentControl(IC_REQUEST_REMOTE, 0, 0), 1);
    EXPECT_EQ(GetInstrumentStatus(), INST_STATUS_DUAL_HEAD | INST_STATUS_REMOTE);
    EXPECT_EQ(InstrumentControl(IC_RELEASE_REMOTE, 0, 0), 1);
    EXPECT_EQ(GetInstrumentStatus(), INST_STATUS_DUAL_HEAD);
    EXPECT_EQ(sim.Frames().back(), Bytes{0x48});
}

TEST_F(Operations, VersionAndNameTexts) {
    char text[128];
    // The result counts the terminator: 21 characters and a zero make 22.
    EXPECT_EQ(GetPCRVersion(text, sizeof text), 22);
    EXPECT_STREQ(text, "Torvane Version 2.032");
    EXPECT_EQ(sim.Frames().back(), (Bytes{0x02, 0x00, 0x00}));
    std::memset(text, 'x', sizeof text);
    // A capacity of 5 leaves room for four characters and the zero. The 'x' behind them shows that
    // nothing is written past the capacity.
    EXPECT_EQ(GetPCRVersion(text, 5), 5);
    EXPECT_STREQ(text, "Torv");
    EXPECT_EQ(text[5], 'x');

    sim.InjectFault(simulator::Fault::WrongEcho, kGetSlaveParameter);
    EXPECT_EQ(GetPCRVersion(text, sizeof text), 0);
    ClearRemoteError();

    // Here the full result leaves the terminator out, 24 for 24 characters, while a text that was
    // cut gives the capacity itself.
    EXPECT_EQ(GetDLLVersion(text, 100), 24);
    EXPECT_STREQ(text, "REMOTE.DLL Version 2.007");
    EXPECT_EQ(GetDLLVersion(text, 10), 10);
    EXPECT_STREQ(text, "REMOTE.DL");
    EXPECT_EQ(GetDLLVersion(nullptr, 10), 10);

    char name[REMOTE_DLL_NAME_SIZE];
    EXPECT_EQ(GetDLLName(name), 11);
    // Comparing 11 bytes takes in the terminator after the ten characters.
    EXPECT_EQ(std::memcmp(name, "REMOTE.DLL", 11), 0);
    EXPECT_EQ(GetDLLName2(text, 100), 11);
    EXPECT_STREQ(text, "REMOTE.DLL");
    EXPECT_EQ(GetDLLName2(text, 4), 4);
    EXPECT_STREQ(text, "REM");
}

TEST_F(Operations, SerialNumberIsBoundedByTheCapacity) {
    // The block carries no terminator. The call adds one, yet returns the 7 bytes of the block.
    Script([](ScriptedCycler& c) { c.blocks[kSerialNumber] = {'S', 'N', '1', '2', '3', '4', '5'}; });
    char text[16];
    EXPECT_EQ(GetPCRSerNum(text, sizeof text), 7);
    EXPECT_STREQ(text, "SN12345");
    EXPECT_EQ(sim.Frames().front(), (Bytes{0x5B, 0x00}));
    EXPECT_EQ(GetPCRSerNum(text, 4), 4);
    EXPECT_STREQ(text, "SN1");
}

// The return value cannot tell success from failure; a caller has to ask GetRemoteError.
TEST_F(Operations, SetSlaveParameterAnswersZeroEitherWay) {
    EXPECT_EQ(SetSlaveParameter(24, 1, 2), 0);
    EXPECT_EQ(GetRemoteError(), 0);
    sim.InjectFault(simulator::Fault::BadClosingEcho, kSetSlaveParameter);
    EXPECT_EQ(SetSlaveParameter(24, 1, 2), 0);
    EXPECT_EQ(GetRemoteError(), LINK_ERROR_RESPONSE);
}

TEST_F(Operations, ItemListChecksTheFetchedLengthAgainstTheCount) {
    Script([](ScriptedCycler& c) {
        c.replies[kItemCount] = 3;
        c.blocks[kItemList] = {0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF};
    });
    std::vector<std::uint16_t> handles(REMOTE_ITEM_LIST_CAPACITY, 0);
    // Three handles of two bytes each must come as 6 bytes, low byte first: 01 00 is 1 and FF FF
    // is 0xFFFF. The request's own arguments go the other way, so 0x0102 is sent as 01 02.
    EXPECT_EQ(GetItemList(handles.data(), 0x0102, 7), 3);
    EXPECT_EQ(handles[0], 1);
    EXPECT_EQ(handles[1], 2);
    EXPECT_EQ(handles[2], 0xFFFF);
    auto frames = sim.Frames();
    EXPECT_EQ(frames[0], (Bytes{0x44, 0x01, 0x02, 0x07}));
    EXPECT_EQ(frames[1], (Bytes{0x42, 0x01, 0x02, 0x07}));

    // The count is still 3 from the first script, so 8 bytes do not match the 6 expected.
    Script([](ScriptedCycler& c) { c.blocks[kItemList] = Bytes(8, 0); });
    EXPECT_EQ(GetItemList(handles.data(), 1, 0), 0);
    EXPECT_EQ(CountOf(link.Log(), "Remote DLL error: List length byte count mismatch.\n\n"), 1);

    // More handles than the list may hold: the fetch is refused, the mismatch logged.
    Script([](ScriptedCycler& c) {
        // 1025 handles need exactly 2050 bytes, so count and length agree and it is the size alone
        // that stops the fetch.
        c.replies[kItemCount] = 1025;
        c.blocks[kItemList] = Bytes(2050, 0);
    });
    EXPECT_EQ(GetItemList(handles.data(), 1, 0), 0);
    EXPECT_EQ(GetRemoteError(), LINK_ERROR_MEMORY_READ);
    EXPECT_EQ(CountOf(link.Log(), "List length byte count mismatch"), 2);
}

TEST_F(Operations, InsertsWriteFirstAndCallOnlyWhenTheWriteSucceeded) {
    char folder[REMOTE_FOLDER_SIZE] = "Assays";
    Script([](ScriptedCycler& c) { c.replies[kInsertFolder] = 7; });
    EXPECT_EQ(InsertFolder(folder, 1, 2), 7);
    // The slave parameter query appears only on the first use of the transfer buffer; the later
    // inserts in this test go straight to the write.
    EXPECT_EQ(Codes(), (std::vector<int>{kGetSlaveParameter, kWriteMemory, kInsertFolder}));
    // Seven bytes precede the data: the code, four of address and two of length. The whole folder
    // field is sent, not just the six letters.
    EXPECT_EQ(sim.Frames()[1].size(), 7u + REMOTE_FOLDER_SIZE);
    EXPECT_EQ(sim.Frames()[2], (Bytes{0x3A, 0x00, 0x01, 0x00, 0x02}));

    sim.ClearFrames();
    sim.InjectFault(simulator::Fault::WrongEcho, kWriteMemory);
    // Inserts report failure as 0xFFFF, whether the write fails, as here, or the call after it.
    EXPECT_EQ(InsertFolder(folder, 1, 2), 0xFFFF);
    EXPECT_EQ(Codes(), std::vector<int>{kWriteMemory});
    EXPECT_EQ(GetRemoteError(), LINK_ERROR_MEMORY_WRITE);
    ClearRemoteError();

    // The call itself failing.
    RunProtocolRec rec{};
    sim.InjectFault(simulator::Fault::WrongEcho, kInsertProtocol2);
    EXPECT_EQ(InsertProtocol2(&rec, 1, 2), 0xFFFF);
    ClearRemoteError();

    RemoteUserRec user{};
    std::memcpy(user.text1, "Ann", 3);
    Script([](ScriptedCycler& c) { c.replies[kInsertUser] = 0x1234; });
    sim.ClearFrames();
    EXPECT_EQ(InsertUser(&user, 5), 0x1234);
    EXPECT_EQ(sim.Frames()[0].size(), 7u + REMOTE_USER_SIZE);
    EXPECT_EQ(sim.Frames()[1], (Bytes{0x39, 0x00, 0x05}));
}

TEST_F(Operations, HandleLookupsWriteTheNameWithItsTerminator) {
    Script([](ScriptedCycler& c) { c.replies[kProtocolHandle] = 9; });
    EXPECT_EQ(GetProtocolHandle("Run1"), 9);
    auto frames = sim.Frames();
    ASSERT_EQ(frames.size(), 3u);
    // Code 0, address 00 00 40 00, length 00 05, then the four letters and their zero. The lookup
    // itself takes no arguments, since the name is already in the buffer.
    EXPECT_EQ(frames[1], (Bytes{0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x05, 'R', 'u', 'n', '1', 0x00}));
    EXPECT_EQ(frames[2], Bytes{0x37});
    EXPECT_EQ(GetFolderHandle("F"), 0);
    EXPECT_EQ(sim.Frames().back(), Bytes{0x36});

    sim.InjectFault(simulator::Fault::WrongEcho, kWriteMemory);
    EXPECT_EQ(GetUserHandle("U"), 0xFFFF);
    ClearRemoteError();
    // With its terminator this name takes one byte more than REMOTE_TRANSFER_SIZE.
    std::string tooLong(REMOTE_TRANSFER_SIZE, 'n');
    EXPECT_EQ(GetUserHandle(tooLong.c_str()), 0xFFFF);
}

TEST_F(Operations, FetchedNamesFoldersAndUsersRespectTheirDestinations) {
    Script([](ScriptedCycler& c) {
        c.blocks[kItemName] = {'M', 'e', 'l', 't', 0};
        c.blocks[kFolder] = Bytes(REMOTE_FOLDER_SIZE, 'f');
        c.blocks[kUser] = Bytes(REMOTE_USER_SIZE, 0x11);
    });
    char name[REMOTE_ITEM_NAME_CAPACITY];
    EXPECT_EQ(GetItemName(name, 3), 1);
    EXPECT_STREQ(name, "Melt");
    // The folder block fills its whole size and brings no terminator, so the extra zeroed byte is
    // what ends the text.
    char folder[REMOTE_FOLDER_SIZE + 1] = {};
    EXPECT_EQ(GetFolder(folder, 3), 1);
    EXPECT_EQ(std::string(folder), std::string(REMOTE_FOLDER_SIZE, 'f'));
    RemoteUserRec user{};
    EXPECT_EQ(GetUser(&user, 3), 1);
    EXPECT_EQ(user.word6, 0x1111);

    // Announced counts beyond the destination read nothing and give link error 9.
    Script([](ScriptedCycler& c) {
        c.blocks[kItemName] = Bytes(REMOTE_ITEM_NAME_CAPACITY + 1, 'n');
        c.blocks[kFolder] = Bytes(REMOTE_FOLDER_SIZE + 1, 'g');
    });
    std::memset(name, 'x', sizeof name);
    sim.ClearFrames();
    EXPECT_EQ(GetItemName(name, 3), 0);
    EXPECT_EQ(GetRemoteError(), LINK_ERROR_MEMORY_READ);
    EXPECT_EQ(name[0], 'x');
    // The count in the reply is checked before anything is read, so the request is the only frame.
    EXPECT_EQ(Codes(), std::vector<int>{kItemName});
    ClearRemoteError();
    EXPECT_EQ(GetFolder(folder, 3), 0);
    EXPECT_EQ(GetRemoteError(), LINK_ERROR_MEMORY_READ);
}

TEST_F(Operations, OversizeAndMalformedBlocksFailCleanly) {
    RunProtocolRec rec{};
    // Records with too many cycles, or too many steps in one cycle, are turned down before the
    // link is used, which is why no link error is left. Stores then answer 0 and inserts 0xFFFF.
    rec.cycleCount = 13;
    EXPECT_EQ(StoreRunProtocol2(&rec, 0, 1), 0);
    rec.cycleCount = 1;
    rec.cycles[0].stepCount = 10;
    EXPECT_EQ(StoreRunProtocol2(&rec, 0, 1), 0);
    EXPECT_EQ(StoreProtocol2(&rec, 4), 0);
    EXPECT_EQ(InsertProtocol2(&rec, 1, 1), 0xFFFF);
    RemoteProtocolRec old{};
    old.cycleCount = 10;
    EXPECT_EQ(StoreRunProtocol(&old, 0, 1), 0);
    EXPECT_EQ(StoreProtocol(&old, 4), 0);
    EXPECT_EQ(InsertProtocol(&old, 1, 1), 0xFFFF);
    EXPECT_TRUE(sim.Frames().empty());  // nothing was sent
    EXPECT_EQ(GetRemoteError(), 0);

    Script([](ScriptedCycler& c) {
        c.blocks[kHeadStatus2] = Bytes(24, 0);
        c.counts[kHeadStatus2] = 2049;
        // Both malformed blocks say 10 where the good ones in the next test say 1, and then end
        // without the data for it.
        c.blocks[kProtocol2] = {'A', 0, 10};
        c.blocks[kProtocol] = {'A', 0, 1, 0x05, 0x0A};
    });
    RemoteHeadStatusRec2 status{};
    // A marker value: if it is still 77 after the call, the caller's record was not touched.
    status.runState = 77;
    EXPECT_EQ(GetHeadStatus2(&status, 0), 0);
    EXPECT_EQ(GetRemoteError(), LINK_ERROR_MEMORY_READ);
    EXPECT_EQ(status.runState, 77);
    EXPECT_EQ(Codes(), std::vector<int>{kHeadStatus2});
    ClearRemoteError();
    EXPECT_EQ(GetProtocol2(&rec, 1), 0);
    EXPECT_EQ(GetProtocol(&old, 1), 0);

    // A block shorter than the head-status layout is not unpacked.
    Script([](ScriptedCycler& c) { c.blocks[kHeadStatus2] = Bytes(23, 1), c.counts.clear(); });
    EXPECT_EQ(GetHeadStatus2(&status, 0), 0);
    EXPECT_EQ(status.runState, 77);
    EXPECT_EQ(GetRemoteError(), LINK_ERROR_MEMORY_READ);

    // A pending link error stops every transfer-buffer operation without traffic.
    sim.ClearFrames();
    EXPECT_EQ(GetHeadStatus2(&status, 0), 0);
    // The request goes out, but with the error still pending no memory read follows it.
    EXPECT_EQ(Codes(), std::vector<int>{kHeadStatus2});
    EXPECT_EQ(GetHeadStatus2(nullptr, 0), 0);
}

TEST_F(Operations, ProtocolsFetchedByHandleAreDecoded) {
    Script([](ScriptedCycler& c) {
        // Numbers inside a block come low byte first: B6 03 is 0x03B6, a setpoint of 950, and in
        // the second block 1E 00 is a dwell of 30. Handles in requests go high byte first.
        c.blocks[kProtocol2] = {'P',  0,    1,    0x03, 0x00, 0x01, 0x00, 0x58, 0x02, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x1E, 0x00, 0xB6, 0x03, 0x00, 0x40, 0x00, 0x00};
        c.blocks[kProtocol] = {'Q', 0, 1, 0x05, 0x01, 0xB6, 0x03, 0x1E, 0x00};
    });
    RunProtocolRec rec{};
    EXPECT_EQ(GetProtocol2(&rec, 0x0203), 1);
    EXPECT_EQ(sim.Frames()[0], (Bytes{0x5D, 0x02, 0x03}));
    EXPECT_STREQ(rec.name, "P");
    EXPECT_EQ(rec.cycles[0].repeatCount, 3);
    EXPECT_EQ(rec.cycles[0].steps[0].setpoint, 950);
    RemoteProtocolRec old{};
    EXPECT_EQ(GetProtocol(&old, 1), 1);
    EXPECT_EQ(old.cycles[0].steps[0].dwell, 30);
}

// These answers fit in the reply itself, so the transfer buffer is not used and the frames are
// exactly the three requests.
TEST_F(Operations, PlainItemCalls) {
    Script([](ScriptedCycler& c) {
        c.replies[kItemCount] = 4;
        c.replies[kItemType] = 2;
        c.replies[kDeleteItem] = 1;
    });
    EXPECT_EQ(GetItemCount(0x0102, 3), 4);
    EXPECT_EQ(GetItemType(0x0506), 2);
    EXPECT_EQ(DeleteItem(0x0708), 1);
    auto frames = sim.Frames();
    EXPECT_EQ(frames[0], (Bytes{0x44, 0x01, 0x02, 0x03}));
    EXPECT_EQ(frames[1], (Bytes{0x45, 0x05, 0x06}));
    EXPECT_EQ(frames[2], (Bytes{0x46, 0x07, 0x08}));
}

}  // namespace
}  // namespace remote::testing
