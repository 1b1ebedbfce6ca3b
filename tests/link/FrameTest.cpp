/*
 * Tests the frame format in both directions: building a frame from a payload with its checksum and
 * hex digits, sending it in timed pieces, and checking the digits of a received reply. One table
 * of payloads feeds both the building and the sending tests, so a row added there is checked for
 * its bytes and for its timing. Sending runs on a fake device and a scripted clock, which makes
 * the times exact; the other tests call the frame functions directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "FakeSerialDevice.h"
#include "Frame.h"
#include "ProgramStateGuard.h"
#include "ScriptedClock.h"
#include "SerialPort.h"
#include "TestLink.h"

namespace razidoziv {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The payload is the command with its data, without start byte, digits or end byte; the frame is
// the whole of it as sent.
struct FrameExample {
    const char* name;
    std::string payload;
    std::uint8_t checksum;
    Bytes frame;
};

void PrintTo(const FrameExample& row, std::ostream* out) {
    *out << row.name;
}

// The unnamed namespace keeps this apart from a function of the same name in another test source.
Bytes ClearFrame() {
    Bytes frame = {0x0F, 0x46, 0x30, 0x36};
    frame.insert(frame.end(), 32, 0x2A);
    frame.insert(frame.end(), {0x34, 0x46, 0x0D});
    return frame;
}

class FrameExamples : public ::testing::TestWithParam<FrameExample> {
  protected:
    test::ProgramStateGuard guard_;
};

TEST_P(FrameExamples, ChecksumAndWholeFrame) {
    const FrameExample& row = GetParam();
    const Bytes payload = BytesOf(row.payload);
    // The start byte is not in the payload passed here, yet it counts: the checksum begins at 0F
    // and XORs each payload byte into it.
    EXPECT_EQ(FrameChecksum(payload.data(), payload.size()), row.checksum);
    EXPECT_EQ(BuildFrame(row.payload), row.frame);
}

// The frame goes out as five writes, each followed by its pause of 1, 5, 1, 1 and 1 ms, and
// the reading of the reply starts once the last pause is over.
TEST_P(FrameExamples, SentAsFiveWritesWithTheirPauses) {
    const FrameExample& row = GetParam();
    test::ScriptedClock clock;
    UseClock(&clock);
    test::FakeSerialDevice& device = test::UseFakeSerialDevice(clock);
    ASSERT_TRUE(OpenCommPort(1, "19200,e,8,1"));
    test::TestLink window;

    // Nothing is queued as a reply, so the transaction has to fail; the test is about the sending
    // before that.
    EXPECT_FALSE(window.Transact(row.payload));

    const Bytes& frame = row.frame;
    // For S01 the pieces are 0F, then 53 30 31, then 35, 44 and 0D. Whatever its length, the
    // payload goes out as one write.
    const std::vector<Bytes> writes = {
        Bytes{frame.front()}, Bytes(frame.begin() + 1, frame.end() - 3),
        Bytes{frame[frame.size() - 3]}, Bytes{frame[frame.size() - 2]}, Bytes{frame.back()}};
    EXPECT_EQ(device.writes, writes);
    // Each write starts when the pause before it ends: 0, 0+1 = 1, 1+5 = 6, 6+1 = 7, 7+1 = 8. The
    // last pause then runs to 9 ms.
    EXPECT_EQ(device.writeTimesMs, (std::vector<std::uint64_t>{0, 1, 6, 7, 8}));
    ASSERT_GE(clock.sleeps().size(), 5u);
    // Only the first five sleeps belong to the sending; later ones come from the wait for the
    // reply.
    EXPECT_EQ(std::vector<unsigned>(clock.sleeps().begin(), clock.sleeps().begin() + 5),
              (std::vector<unsigned>{1, 5, 1, 1, 1}));
    // Before the request only what was already there is looked at; then nothing until the
    // pauses are over.
    ASSERT_GE(device.readTriesMs.size(), 2u);
    EXPECT_EQ(device.readTriesMs[0], 0u);
    EXPECT_GE(device.readTriesMs[1], 9u);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FrameExamples,
    ::testing::Values(FrameExample{"S01", "S01", 0x5D, {0x0F, 0x53, 0x30, 0x31, 0x35, 0x44, 0x0D}},
                      FrameExample{"V01", "V01", 0x58, {0x0F, 0x56, 0x30, 0x31, 0x35, 0x38, 0x0D}},
                      FrameExample{"G06", "G06", 0x4E, {0x0F, 0x47, 0x30, 0x36, 0x34, 0x45, 0x0D}},
                      FrameExample{"F06", "F06" + std::string(32, '*'), 0x4F, ClearFrame()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameHexPair, UpperCaseHighNibbleFirstForEveryByte) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int value = 0; value < 256; ++value) {
        char expected[3];
        std::snprintf(expected, sizeof expected, "%02X", value);
        const std::array<char, 2> pair = HexPair(static_cast<std::uint8_t>(value));
        // The pair has no terminating zero, so its length of 2 is given explicitly.
        EXPECT_EQ(std::string(pair.data(), 2), std::string(expected)) << value;
    }
}

TEST(FrameChecksumOf, NothingIsTheStartByte) {
    EXPECT_EQ(FrameChecksum(nullptr, 0), 0x0F);
}

struct ReplyCase {
    const char* name;
    std::string bytes;
    bool valid;
};

void PrintTo(const ReplyCase& row, std::ostream* out) {
    *out << row.name;
}

class VerifyReplyCases : public ::testing::TestWithParam<ReplyCase> {
  protected:
    test::ProgramStateGuard guard_;
};

TEST_P(VerifyReplyCases, ChecksTheDigitsBeforeTheEndByte) {
    const std::string& bytes = GetParam().bytes;
    // The buffer has a fixed size and the real length is passed separately, so each case must fit
    // in it.
    ReplyBytes buffer{};
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    EXPECT_EQ(VerifyReplyBytes(buffer, static_cast<int>(bytes.size())), GetParam().valid);
}

// The good digits come from 0F^S01 = 5D, then MK200417 XORed in, which gives 5B. The literal for
// the empty payload is split because \x0F0F would be read as one hex escape; its checksum is the
// start byte alone, 0F.
INSTANTIATE_TEST_SUITE_P(
    Replies, VerifyReplyCases,
    ::testing::Values(ReplyCase{"Good", "\x0FS01MK2004175B\r", true},
                      ReplyCase{"LowerCaseDigits", "\x0FS01MK2004175b\r", false},
                      ReplyCase{"WrongLowDigit", "\x0FS01MK2004175C\r", false},
                      ReplyCase{"WrongHighDigit", "\x0FS01MK2004174B\r", false},
                      ReplyCase{"SwappedDigits", "\x0FS01MK200417B5\r", false},
                      ReplyCase{"EndByteNotLookedAt", "\x0FS01MK2004175BX", true},
                      ReplyCase{"EmptyPayload",
                                "\x0F"
                                "0F\r",
                                true},
                      // Three bytes whose digits would match an empty sum: too short all the same.
                      ReplyCase{"ThreeBytes", "00\r", false}, ReplyCase{"Nothing", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv
