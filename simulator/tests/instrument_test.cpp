// The instrument's framing and answers, fed bytes directly.
#include <gtest/gtest.h>

#include "simulator/instrument.h"

namespace simulator {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Makes one Receive call and returns only what that call answered; an unfinished frame stays in
// the instrument for the next Feed.
Bytes Feed(Instrument& instrument, const Bytes& in) {
    Bytes out;
    instrument.Receive(in.data(), in.size(), out);
    return out;
}

TEST(Instrument, FramesSplitAcrossReadsAreAnsweredWhenComplete) {
    Instrument i;
    EXPECT_TRUE(Feed(i, {0x02, 0x00}).empty());
    // The first byte completes the pending frame and the second is a whole frame of its own, so
    // both answers come back in one piece. 0x07F0 is 2032, the default version.
    EXPECT_EQ(Feed(i, {0x00, 0x48}), (Bytes{0x02, 0x00, 0x00, 0x07, 0xF0, 0x48, 0x00, 0x00}));
    ASSERT_EQ(i.Frames().size(), 2u);
    EXPECT_EQ(i.Frames()[0], (Bytes{0x02, 0x00, 0x00}));
    EXPECT_EQ(i.Frames()[1], (Bytes{0x48}));
}

TEST(Instrument, SlaveParametersAndTheZeroSizeEcho) {
    Instrument i(InstrumentOptions{1999, 0x1234, 0x10000, 0x000A});
    EXPECT_EQ(Feed(i, {0x02, 0x04, 0x00}), (Bytes{0x02, 0x00, 0x00, 0x12, 0x34}));
    EXPECT_EQ(Feed(i, {0x48}), (Bytes{0x48, 0x00, 0x0A}));
    // A function with no result to give answers with its code twice, as opening and closing echo.
    EXPECT_EQ(Feed(i, {0x03, 0x01, 0x00, 0x02, 0x00, 0x03}), (Bytes{0x03, 0x03}));
    EXPECT_EQ(Feed(i, {0x0C}), (Bytes{0x0C, 0x0C}));
}

TEST(Instrument, MemoryWritesAndReads) {
    Instrument i;
    // The frame is the code, a four-byte address, a two-byte count, both high byte first, and then
    // the data: three bytes at 0x4000.
    EXPECT_EQ(Feed(i, {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x03, 0xAA, 0xBB, 0xCC}), (Bytes{0x00, 0x00}));
    EXPECT_EQ(Feed(i, {0x01, 0x00, 0x00, 0x40, 0x01, 0x00, 0x02}), (Bytes{0x01, 0xBB, 0xCC, 0x01}));
    // Outside the memory nothing is written and zeros are read.
    EXPECT_EQ(Feed(i, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x77}), (Bytes{0x00, 0x00}));
    EXPECT_EQ(Feed(i, {0x01, 0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x02}), (Bytes{0x01, 0x00, 0x00, 0x01}));
}

TEST(Instrument, BytesThatAreNoFunctionCodeAreIgnored) {
    Instrument i;
    EXPECT_EQ(Feed(i, {0xFF, 0x67, 0x48}), (Bytes{0x48, 0x00, 0x00}));
    // Skipped bytes leave no frame behind, and the valid code after them is still understood.
    EXPECT_EQ(i.Frames().size(), 1u);
}

// A held answer: the named frame (here the second memory write) is carried out and
// not answered, and nothing after it is heard until the hold ends.
TEST(Instrument, AHeldAnswerSilencesTheInstrumentFromItsFrameOn) {
    Instrument i;
    // The fields are the function code, its first argument (-1 for any), which matching frame to
    // hold, and whether to put off carrying it out.
    i.HoldAnswers(HeldAnswer{0x00, -1, 2, false});
    EXPECT_EQ(Feed(i, {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x01, 0xAA}), (Bytes{0x00, 0x00}));
    EXPECT_FALSE(i.Holding());
    // The 0x48 arrives in the same chunk as the held frame and is lost as well, so the hold takes
    // effect within a single Receive.
    EXPECT_EQ(Feed(i, {0x00, 0x00, 0x00, 0x40, 0x01, 0x00, 0x01, 0xBB, 0x48}), Bytes{});
    EXPECT_TRUE(i.Holding());
    // Lost, as on a pulled cable: neither answered nor carried out.
    EXPECT_EQ(Feed(i, {0x00, 0x00, 0x00, 0x40, 0x02, 0x00, 0x01, 0xCC}), Bytes{});
    EXPECT_EQ(Feed(i, {0x01, 0x00, 0x00, 0x40, 0x00, 0x00, 0x03}), Bytes{});
    // Nothing is left to carry out, because the held write was done on arrival.
    EXPECT_FALSE(i.CarryOutHeld());
    i.EndHold();
    // 0xAA and 0xBB were written, while the third byte is still 0 because the write of 0xCC was
    // lost.
    EXPECT_EQ(Feed(i, {0x01, 0x00, 0x00, 0x40, 0x00, 0x00, 0x03}), (Bytes{0x01, 0xAA, 0xBB, 0x00, 0x01}));
}

// With `carryOutLater` the held frame waits until CarryOutHeld; a frame of the same
// function with another first argument is not the one held.
TEST(Instrument, AHeldFrameCarriedOutLater) {
    Instrument i;
    i.HoldAnswers(HeldAnswer{0x03, 0x01, 1, true});
    EXPECT_EQ(Feed(i, {0x03, 0x00, 0x00, 0x02, 0x00, 0x03}), (Bytes{0x03, 0x03}));
    EXPECT_EQ(Feed(i, {0x03, 0x01, 0x00, 0x02, 0x00, 0x03}), Bytes{});
    EXPECT_TRUE(i.Holding());
    i.EndHold();
    i.HoldAnswers(HeldAnswer{0x00, -1, 1, true});
    EXPECT_EQ(Feed(i, {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x01, 0xAA}), Bytes{});
    // Ending the hold without CarryOutHeld drops the waiting write, so the read that follows finds
    // 0.
    i.EndHold();
    EXPECT_EQ(Feed(i, {0x01, 0x00, 0x00, 0x40, 0x00, 0x00, 0x01}), (Bytes{0x01, 0x00, 0x01}));
    i.HoldAnswers(HeldAnswer{0x00, -1, 1, true});
    EXPECT_EQ(Feed(i, {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x01, 0xAA}), Bytes{});
    EXPECT_TRUE(i.CarryOutHeld());
    // A held frame can be carried out once only.
    EXPECT_FALSE(i.CarryOutHeld());
    i.EndHold();
    EXPECT_EQ(Feed(i, {0x01, 0x00, 0x00, 0x40, 0x00, 0x00, 0x01}), (Bytes{0x01, 0xAA, 0x01}));
}

TEST(Instrument, FaultsChangeOnlyTheRequestsTheyAreMeantFor) {
    Instrument i;
    i.InjectFault(Fault::WrongEcho, 0x03, 2);
    // Without a count the fault strikes once: the second 0x48 below is answered as usual.
    i.InjectFault(Fault::Silence, 0x48);
    EXPECT_EQ(Feed(i, {0x02, 0x00, 0x00}), (Bytes{0x02, 0x00, 0x00, 0x07, 0xF0}));
    EXPECT_EQ(Feed(i, {0x48}), Bytes{});
    EXPECT_EQ(Feed(i, {0x48}), (Bytes{0x48, 0x00, 0x00}));
    // Only the opening echo is wrong; the closing one stays 0x03. The third request shows that the
    // two faults are used up.
    EXPECT_EQ(Feed(i, {0x03, 0, 0, 0, 0, 0}), (Bytes{0x04, 0x03}));
    EXPECT_EQ(Feed(i, {0x03, 0, 0, 0, 0, 0}), (Bytes{0x04, 0x03}));
    EXPECT_EQ(Feed(i, {0x03, 0, 0, 0, 0, 0}), (Bytes{0x03, 0x03}));

    // With no code given, the fault strikes the next request whatever its function; here the last
    // data byte, 0xF0, goes missing.
    i.InjectFault(Fault::ShortData);
    EXPECT_EQ(Feed(i, {0x02, 0x00, 0x00}), (Bytes{0x02, 0x00, 0x00, 0x07}));
    i.InjectFault(Fault::BadClosingEcho);
    // 0xF3 is 0x0C with every bit inverted.
    EXPECT_EQ(Feed(i, {0x0C}), (Bytes{0x0C, 0xF3}));
    i.InjectFault(Fault::StrayBeforeReply);
    EXPECT_EQ(Feed(i, {0x0C}), (Bytes{0xA5, 0x5A, 0xC3, 0x0C, 0x0C}));
}

}  // namespace
}  // namespace simulator
