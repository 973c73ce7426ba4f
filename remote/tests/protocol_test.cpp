// The request/response protocol against the simulated instrument: framing from
// the size table, results, faults, memory chunks and the transfer buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "link_fixture.h"
#include "remote/function_table.h"

namespace remote::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Answers each code with a value the test chooses.
class ValueInstrument final : public simulator::Instrument {
public:
    // Answers by function code. A code without an entry falls through to the stock Instrument,
    // which is how a call of code 2 with arguments 0, 0 still yields 2032 in the tests that leave
    // this map empty.
    std::map<int, std::uint32_t> values;

protected:
    std::uint32_t Call(int code, const std::vector<std::uint32_t>& args) override {
        // An entry wins whatever the arguments are, so a case in the table controls the result
        // alone; the arguments are checked through the recorded frame instead.
        auto it = values.find(code);
        return it != values.end() ? it->second : Instrument::Call(code, args);
    }
};

class Protocol : public ::testing::Test {
protected:
    void SetUp() override {
        auto instrument = std::make_unique<ValueInstrument>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        values = instrument.get();
        s = std::make_unique<SimulatedLink>(std::move(instrument));
        ASSERT_TRUE(s->sim.ok());
        ASSERT_EQ(s->link.ScanCommPorts(), 1);
        // Drops whatever the port scan left in the record, so that a test's frame counts and
        // indices start with its own first request.
        s->sim.ClearFrames();
    }
    Link& link() { return s->link; }

    ValueInstrument* values = nullptr;  // owned by the simulator
    std::unique_ptr<SimulatedLink> s;
};

// One call with both ends of it: the bytes that must go out and the value that must come back.
// Arguments are kept at full 32-bit width so that a case can pass more than its field on the wire
// holds.
struct CallCase {
    int code;
    std::int32_t a1, a2, a3;
    Bytes request;         // written by hand from the size table
    std::uint32_t answer;  // what the instrument computes
    std::uint32_t result;  // what the call yields
};

// Each request is the code followed by its arguments, one or two bytes each as the size table
// says, high byte first. Code 3 takes 1, 2 and 2 bytes: 0x105 goes out as 05, 0x12345 as 23 45 and
// 0xABCD as AB CD. Arguments that a code does not take are not sent, so code 12 is the single byte
// 0C.
TEST_F(Protocol, RequestsAndResultsFollowTheSizeTable) {
    const CallCase cases[] = {
        // result 4, arguments 1,1
        {2, 0x04, 0x00, 0, {0x02, 0x04, 0x00}, 0x000186A0, 100000},
        // result 0 (double echo), arguments 1,2,2; the 16-bit staging drops the high bits
        {3, 0x105, 0x12345, 0xABCD, {0x03, 0x05, 0x23, 0x45, 0xAB, 0xCD}, 0, 0},
        {4, 1, 2, 3, {0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03}, 0, 0},
        {5, 0x0102, 0x0304, 0x05, {0x05, 0x01, 0x02, 0x03, 0x04, 0x05}, 0, 0},
        // result 2, arguments 2,2
        {6, 0x1111, 0x2222, 0, {0x06, 0x11, 0x11, 0x22, 0x22}, 0x1234, 0x1234},
        // result 1 is zero-extended
        {7, 1, 2, 0, {0x07, 0x00, 0x01, 0x00, 0x02}, 0xFF, 0xFF},
        {8, 0xBEEF, 0, 0, {0x08, 0xBE, 0xEF}, 0xFFFF, 0xFFFF},
        {10, 7, 0, 0, {0x0A, 0x00, 0x07}, 0x80, 0x80},
        {11, 0x0203, 0x04, 0, {0x0B, 0x02, 0x03, 0x04}, 0, 0},
        // no arguments, no result: the code twice
        {12, 0, 0, 0, {0x0C}, 0, 0},
        {17, 0x0A0B, 0x0C, 0x0D, {0x11, 0x0A, 0x0B, 0x0C, 0x0D}, 0, 0},
        {22, 0x1FF, 0, 0, {0x16, 0xFF}, 0, 0},
        {27, 3, 0, 0, {0x1B, 0x03}, 0x7F, 0x7F},
        {29, 0, 0, 0, {0x1D}, 0xCAFE, 0xCAFE},
        {31, 9, 0, 0, {0x1F, 0x09}, 0x0102, 0x0102},
        {42, 0, 0, 0, {0x2A}, 0x42, 0x42},
        {66, 0x0100, 2, 0, {0x42, 0x01, 0x00, 0x02}, 6, 6},
        {71, 3, 0, 2, {0x47, 0x03, 0x00, 0x00, 0x02}, 1, 1},
        {72, 0, 0, 0, {0x48}, 0x000A, 0x000A},
        {83, 1, 0x0203, 4, {0x53, 0x01, 0x02, 0x03, 0x04}, 0, 0},
        {86, 1, 0x0203, 0, {0x56, 0x01, 0x02, 0x03}, 0, 0},
        {96, 1, 0, 0, {0x60, 0x01}, 24, 24},
        {99, 1, 2, 0x0304, {0x63, 0x01, 0x02, 0x03, 0x04}, 0, 0},
        {102, 5, 0x0607, 0, {0x66, 0x05, 0x06, 0x07}, 0x99, 0x99},
    };
    for (const CallCase& c : cases) {
        // The answer is set through With, the same way the tests reach the instrument elsewhere,
        // and before the call that needs it.
        s->sim.With([&](simulator::Instrument&) {
            values->values[c.code] = c.answer;
            return 0;
        });
        s->sim.ClearFrames();
        EXPECT_EQ(link().RemoteCall(c.code, c.a1, c.a2, c.a3), c.result) << "code " << c.code;
        EXPECT_EQ(link().GetLinkError(), 0) << "code " << c.code;
        auto frames = s->sim.Frames();
        // Exactly one frame means that the request was neither split nor repeated; the assertion
        // also guards the index below.
        ASSERT_EQ(frames.size(), 1u) << "code " << c.code;
        EXPECT_EQ(frames[0], c.request) << "code " << c.code;
    }
}

struct FaultCase {
    const char* name;
    simulator::Fault fault;
    int code;
    bool atOnce;  // fails on the first wrong byte rather than after the budget
};

TEST_F(Protocol, EachFaultGivesLinkError6AndTheLineIsDrained) {
    using simulator::Fault;
    const FaultCase cases[] = {
        {"silence", Fault::Silence, 72, false},
        {"wrong echo", Fault::WrongEcho, 72, true},
        {"wrong echo, no result", Fault::WrongEcho, 3, true},
        {"short data", Fault::ShortData, 2, false},
        {"missing closing echo", Fault::ShortData, 3, false},
        {"bad closing echo", Fault::BadClosingEcho, 3, true},
        {"stray bytes before the echo", Fault::StrayBeforeReply, 72, true},
    };
    for (const FaultCase& c : cases) {
        link().ClearLinkError();
        s->sim.InjectFault(c.fault, c.code);
        s->driver.reads = 0;
        // -1 lies below any real count, so the ASSERT_GE further down holds only if a first byte
        // was seen during this very call.
        s->driver.readsToFirstByte = -1;
        // The log grows over all the cases, so its length before the call marks where this case's
        // entry begins.
        std::string before = s->Log();
        EXPECT_EQ(link().RemoteCall(c.code, 0, 0, 0), 0u) << c.name;
        EXPECT_EQ(link().GetLinkError(), LINK_ERROR_RESPONSE) << c.name;
        std::string added = s->Log().substr(before.size());
        // With a start position of 0, rfind can match only at the front, so this demands that the
        // new text begins with the entry.
        EXPECT_EQ(added.rfind("Link error #6 in function " + std::to_string(c.code) + " @", 0), 0u)
            << c.name << ": " << added;
        EXPECT_EQ(added.substr(added.size() - 4), "\n\r\n\n") << c.name;
        if (c.atOnce) {
            // The wrong byte ends the call: the reads after it only drain the line.
            ASSERT_GE(s->driver.readsToFirstByte, 1) << c.name;
            EXPECT_LT(s->driver.reads - s->driver.readsToFirstByte, 100) << c.name;
        } else {
            // A reply that is missing or too short shows no wrong byte, so the call can only find
            // out by using up its reads.
            EXPECT_GE(s->driver.reads, kReadBudget) << c.name;
        }
        // Whatever the instrument said after the fault was drained: the next call is clean.
        link().ClearLinkError();
        EXPECT_EQ(link().RemoteCall(2, 0, 0), 2032u) << c.name;
        EXPECT_EQ(link().GetLinkError(), 0) << c.name;
    }
}

// On a busy machine each read comes back later than its wait; a silent instrument is
// still given up after the link's ten seconds, not after the count of reads.
TEST_F(Protocol, ReadsThatComeBackLateStillGiveUpOnSilenceAfterTenSeconds) {
    platform::SystemClock clock;
    // The waiting time is real here, so the link needs a clock that runs with it. The fixture's
    // clock is put back before this local one goes out of scope.
    link().SetClock(clock);
    s->driver.SetWaitMs(25);  // 2.5 times the wait the count of reads allows for
    s->sim.InjectFault(simulator::Fault::Silence, 72);
    s->driver.reads = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link().RemoteCall(72), 0u);
    const auto waited = std::chrono::steady_clock::now() - start;
    link().SetClock(s->clock);
    EXPECT_EQ(link().GetLinkError(), LINK_ERROR_RESPONSE);
    // At 25 ms a read, ten seconds are over after about 400 reads. Staying below the budget shows
    // that the time ended the call, and the check on the elapsed time shows that it did not end
    // early.
    EXPECT_LT(s->driver.reads, kReadBudget);
    EXPECT_GE(waited, std::chrono::milliseconds(kReadBudgetMs));
}

TEST_F(Protocol, StrayInputBeforeARequestIsDiscarded) {
    // 0x48 is code 72, so these bytes begin like the reply to another request. Left in the input,
    // the first of them would stand where the echo of code 2 belongs and end the call with a
    // response error.
    s->sim.SendStray({0x48, 0x00, 0x07, 0x02});
    EXPECT_EQ(link().RemoteCall(2, 0, 0), 2032u);
    EXPECT_EQ(link().GetLinkError(), 0);
}

TEST_F(Protocol, ABabblingLineEndsWithLinkError1) {
    s->driver.SetWaitMs(50);  // a gap in the noise must not pass for silence
    s->sim.SetBabbling(true);
    EXPECT_EQ(link().RemoteCall(72), 0u);
    // The failure is filed as a write error, unlike the response error that a silent or garbled
    // reply gives.
    EXPECT_EQ(link().GetLinkError(), LINK_ERROR_WRITE);
    s->sim.SetBabbling(false);
    link().ClearLinkError();
    EXPECT_EQ(link().GetLinkError(), 0);
    EXPECT_EQ(link().RemoteCall(2, 0, 0), 2032u);
}

// Bytes that show a shifted or swapped chunk. As 7 is odd, 256 neighbouring bytes all differ: the
// values run 3, 10, 17 up to 255 at index 36, then wrap to 6. The pattern repeats only after 256
// bytes, which is no multiple of the chunk sizes 249 and 254.
Bytes Pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return b;
}

// The seven bytes that open a memory request: code, four address bytes and two count bytes, high
// byte first. Header(0x01, 0x40FE, 246) gives 01 00 00 40 FE 00 F6.
Bytes Header(std::uint8_t code, std::uint32_t address, std::uint16_t count) {
    return {code,
            static_cast<std::uint8_t>(address >> 24),
            static_cast<std::uint8_t>(address >> 16),
            static_cast<std::uint8_t>(address >> 8),
            static_cast<std::uint8_t>(address),
            static_cast<std::uint8_t>(count >> 8),
            static_cast<std::uint8_t>(count)};
}

// A write carries at most 249 data bytes, which with the seven header bytes makes a frame of 256,
// so 500 bytes travel as 249, 249 and 2. A read asks for at most 254, so the same block comes back
// as 254 and 246. The address fetch is seen before the write only; the read reuses its answer.
TEST_F(Protocol, BlocksTravelInChunksAtConsecutiveAddressesAndTheAddressIsFetchedOnce) {
    const std::uint32_t a = 0x4000;
    Bytes data = Pattern(500);
    ASSERT_EQ(link().WriteTransferBuffer(data.size(), data.data()), 1);
    auto frames = s->sim.Frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], (Bytes{0x02, 0x04, 0x00}));
    const std::pair<std::uint32_t, std::uint16_t> writes[] = {{a, 249}, {a + 249, 249}, {a + 498, 2}};
    for (int i = 0; i < 3; ++i) {
        Bytes expected = Header(0x00, writes[i].first, writes[i].second);
        // Subtracting the base turns a chunk's address back into its offset in the data: the third
        // chunk, at a + 498, takes bytes 498 and 499.
        expected.insert(expected.end(), data.begin() + (writes[i].first - a),
                        data.begin() + (writes[i].first - a + writes[i].second));
        EXPECT_EQ(frames[1 + i], expected) << i;
    }
    // Looks into the instrument's memory directly, so that a mistake shared by the link's write
    // and read paths cannot cancel itself out.
    EXPECT_EQ(s->sim.With([&](simulator::Instrument& i) { return i.ReadMemory(a, 500); }), data);

    s->sim.ClearFrames();
    Bytes back(500);
    ASSERT_EQ(link().ReadTransferBuffer(back.size(), back.data()), 1);
    EXPECT_EQ(back, data);
    frames = s->sim.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Header(0x01, a, 254));
    EXPECT_EQ(frames[1], Header(0x01, a + 254, 246));

    s->sim.ClearFrames();
    // A length of zero succeeds without traffic and leaves the fetched address in place.
    ASSERT_EQ(link().WriteTransferBuffer(0, data.data()), 1);
    EXPECT_TRUE(s->sim.Frames().empty());
    EXPECT_EQ(link().TransferAddress(), a);
}

TEST_F(Protocol, AFailedChunkStopsTheTransferAndLogsItsErrorThreeTimes) {
    Bytes data = Pattern(500);
    s->sim.InjectFault(simulator::Fault::WrongEcho, 0x00);
    std::string before = s->Log();
    EXPECT_EQ(link().WriteTransferBuffer(data.size(), data.data()), 0);
    EXPECT_EQ(link().GetLinkError(), LINK_ERROR_MEMORY_WRITE);
    std::string added = s->Log().substr(before.size());
    // The failed call logs its own #6 once and the transfer adds #8 twice, and the error left
    // standing is the memory one.
    EXPECT_EQ(CountOf(added, "Link error #6 in function 0 @"), 1);
    EXPECT_EQ(CountOf(added, "Link error #8 in function 0 @"), 2);
    auto frames = s->sim.Frames();
    ASSERT_EQ(frames.size(), 2u);  // the address, then the failed first chunk
    EXPECT_EQ(frames[1][0], 0x00);

    // A pending link error stops every transfer without traffic until it is cleared.
    s->sim.ClearFrames();
    Bytes back(16);
    EXPECT_EQ(link().ReadTransferBuffer(back.size(), back.data()), 0);
    EXPECT_TRUE(s->sim.Frames().empty());
    EXPECT_EQ(link().ClearLinkError(), 0);
    EXPECT_EQ(link().ReadTransferBuffer(back.size(), back.data()), 1);

    s->sim.InjectFault(simulator::Fault::ShortData, 0x01);
    // The mark is taken afresh, as the log already holds the entries of the failed write.
    before = s->Log();
    EXPECT_EQ(link().ReadTransferBuffer(back.size(), back.data()), 0);
    EXPECT_EQ(link().GetLinkError(), LINK_ERROR_MEMORY_READ);
    EXPECT_EQ(CountOf(s->Log().substr(before.size()), "Link error #9 in function 1 @"), 2);
}

// The address stays 0 after a failed fetch, and 0 makes the next transfer ask again. The error is
// the response error of the fetch itself, since no chunk was tried. The injected fault spoils one
// reply only, so the second fetch succeeds.
TEST_F(Protocol, AFailedAddressFetchIsRetriedOnTheNextTransfer) {
    s->sim.InjectFault(simulator::Fault::WrongEcho, 0x02);
    Bytes data = Pattern(10);
    EXPECT_EQ(link().WriteTransferBuffer(data.size(), data.data()), 0);
    EXPECT_EQ(link().GetLinkError(), LINK_ERROR_RESPONSE);
    EXPECT_EQ(link().TransferAddress(), 0u);
    link().ClearLinkError();
    s->sim.ClearFrames();
    EXPECT_EQ(link().WriteTransferBuffer(data.size(), data.data()), 1);
    EXPECT_EQ(s->sim.Frames().front(), (Bytes{0x02, 0x04, 0x00}));
}

TEST_F(Protocol, AReadLargerThanTheTransferImageReadsNothing) {
    // The buffer is longer than the 2049 bytes asked for, and its filling shows whether anything
    // was written to it. The refusal comes before even the address fetch, hence no frames.
    std::vector<std::uint8_t> big(4096, 0xEE);
    EXPECT_EQ(link().ReadTransferBuffer(2049, big.data()), 0);
    EXPECT_EQ(link().GetLinkError(), LINK_ERROR_MEMORY_READ);
    EXPECT_TRUE(s->sim.Frames().empty());
    EXPECT_EQ(big[0], 0xEE);
}

}  // namespace
}  // namespace remote::testing
