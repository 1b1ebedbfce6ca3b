/*
 * Checks the S01, V01, G06 and F06 requests from both ends: the bytes each puts on the wire, and
 * what the window makes of the reply. The outgoing frames and one short reply run on a fake device
 * with a scripted clock, while reply lengths, field contents and the clear run against a simulated
 * module. In either setting the device or module is put in place first, then the port is opened,
 * and only then does the window send. Cutting a field from a reply is also tested alone, with no
 * port.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "FakeSerialDevice.h"
#include "Frame.h"
#include "ProgramStateGuard.h"
#include "ScriptedClock.h"
#include "SerialPort.h"
#include "SimulatedPort.h"
#include "TestLink.h"

namespace razidoziv {
namespace {

using Bytes = std::vector<std::uint8_t>;

class CommandFrames : public ::testing::TestWithParam<std::pair<const char*, Bytes>> {};

// What each request puts on the wire, against the module's published frames.
TEST_P(CommandFrames, GoOutAsPublished) {
    test::ProgramStateGuard guard;
    test::PortFolder folder;
    test::ScriptedClock clock;
    UseClock(&clock);
    test::FakeSerialDevice& device = test::UseFakeSerialDevice(clock);
    ASSERT_TRUE(OpenCommPort(1, "19200,e,8,1"));
    test::TestLink window;
    const std::string name = GetParam().first;
    // No reply is queued on the device, so the results of the requests are left aside and only the
    // written bytes count. A name that matches none of these lines sends nothing and fails the
    // comparison below.
    if (name == "S01") window.RequestSerial();
    if (name == "V01") window.RequestVersion();
    if (name == "G06") window.RequestCustomer();
    if (name == "F06") window.RequestClear();
    EXPECT_EQ(device.Written(), GetParam().second);
}

// The F06 frame is 39 bytes: start byte, command, 32 stars, two checksum digits and end byte. The
// checksum is an XOR, so the even number of stars cancels out and 0F^46^30^36 = 4F remains, sent
// as the characters 34 46.
Bytes ClearFrame() {
    Bytes frame = {0x0F, 0x46, 0x30, 0x36};
    frame.insert(frame.end(), 32, 0x2A);
    frame.insert(frame.end(), {0x34, 0x46, 0x0D});
    return frame;
}

// The checksum travels as two hex characters, not as one byte. For S01 it is 0F^53^30^31 = 5D,
// hence 35 44 before the end byte 0D.
INSTANTIATE_TEST_SUITE_P(
    Published, CommandFrames,
    ::testing::Values(
        std::pair<const char*, Bytes>{"S01", {0x0F, 0x53, 0x30, 0x31, 0x35, 0x44, 0x0D}},
        std::pair<const char*, Bytes>{"V01", {0x0F, 0x56, 0x30, 0x31, 0x35, 0x38, 0x0D}},
        std::pair<const char*, Bytes>{"G06", {0x0F, 0x47, 0x30, 0x36, 0x34, 0x45, 0x0D}},
        std::pair<const char*, Bytes>{"F06", ClearFrame()}),
    [](const auto& info) { return std::string(info.param.first); });

struct FieldCase {
    const char* name;
    std::string reply;
    std::size_t length;
    std::string field;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FieldCase. It prints the row's name instead of a dump of the struct's bytes.
void PrintTo(const FieldCase& row, std::ostream* out) {
    *out << row.name;
}

class ReplyFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ReplyFields, CutFromPositionFiveAsFarAsTheReplyReaches) {
    EXPECT_EQ(ReplyField(GetParam().reply, GetParam().length), GetParam().field);
}

// Position five is index 4, just past the start byte and the three command characters. The cut
// does not check the reply: the digits 21 are not the checksum of V013.2, which is 77, and still
// land in the field. A reply of four bytes or fewer gives an empty field.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyFields,
    ::testing::Values(FieldCase{"Serial", "\x0FS01MK2004175B\r", 8, "MK200417"},
                      FieldCase{"ShortVersionTakesDigitsAndEnd", "\x0FV013.221\r", 8, "3.221\r"},
                      FieldCase{"CustomerIsFirstThirtyOfThirtyTwo",
                                "\x0FG06ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"
                                "7A\r",
                                30, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
                      FieldCase{"JustFiveCharacters", "\x0FV01A", 8, "A"},
                      FieldCase{"FourCharactersGiveNothing", "\x0FV01", 8, ""},
                      FieldCase{"EmptyReply", "", 8, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class CommandsOnModule : public ::testing::Test {
  protected:
    void StartModule(sim::ModuleConfig config = test::SimulatedPort::DefaultConfig()) {
        port_.Start(std::move(config));
        // An ASSERT leaves only the function it stands in, so a failure inside Start has to be
        // asked for here before the port is opened.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(OpenCommPort(port_.port(), "19200,e,8,1"));
    }

    // Members are destroyed in reverse order, so the guard, declared first, outlives both the
    // window and the simulated port.
    test::ProgramStateGuard guard_;
    test::SimulatedPort port_;
    test::TestLink window_;
};

// The length is both what the module is told to send and what the window must report as
// ReplyLength.
struct SerialLengthCase {
    const char* name;
    int length;
    bool found;
};

void PrintTo(const SerialLengthCase& row, std::ostream* out) {
    *out << row.name;
}

// The parameter comes through WithParamInterface because CommandsOnModule is already a Test;
// TestWithParam would bring in a second Test base.
class SerialReplyLength : public CommandsOnModule,
                          public ::testing::WithParamInterface<SerialLengthCase> {};

// A checked reply of the wrong size does not count as the module.
TEST_P(SerialReplyLength, OnlyFifteenBytesCount) {
    auto config = test::SimulatedPort::DefaultConfig();
    config.faults.serialReplyLength = GetParam().length;
    StartModule(config);
    EXPECT_EQ(window_.RequestSerial(), GetParam().found);
    EXPECT_EQ(window_.ReplyLength, GetParam().length);
    // The checksum holds at all three lengths, so a refused reply was refused for its size and not
    // for damage.
    EXPECT_TRUE(window_.VerifyReply());
}

// Fifteen is start byte 1 + command 3 + serial number 8 + digits 2 + end byte 1.
INSTANTIATE_TEST_SUITE_P(Lengths, SerialReplyLength,
                         ::testing::Values(SerialLengthCase{"Fourteen", 14, false},
                                           SerialLengthCase{"Fifteen", 15, true},
                                           SerialLengthCase{"Sixteen", 16, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsOnModule, ScanFieldsThenClearChangesTheCustomer) {
    auto config = test::SimulatedPort::DefaultConfig();
    config.serial = "SN123456";
    config.version = "V9.87-65";
    // Exactly 32 characters, the width of the register. The field shows the first 30, so the final
    // 42 is missing from the text expected below.
    config.customer = "ACME CONVERSION WORKS, SITE 0042";
    StartModule(config);

    ASSERT_TRUE(window_.RequestSerial());
    EXPECT_EQ(window_.SerialNumberField(), "SN123456");
    ASSERT_TRUE(window_.RequestVersion());
    EXPECT_EQ(window_.VersionField(), "V9.87-65");
    ASSERT_TRUE(window_.RequestCustomer());
    EXPECT_EQ(window_.CustomerField(), "ACME CONVERSION WORKS, SITE 00");

    ASSERT_TRUE(window_.RequestClear());
    // The register is read directly in the module and holds 32 stars; the same clear seen through
    // the window's field gives 30.
    EXPECT_EQ(port_.module().CustomerRegister(), std::string(32, '*'));
    ASSERT_TRUE(window_.RequestCustomer());
    EXPECT_EQ(window_.CustomerField(), std::string(30, '*'));
}

// The module ignores the first F06 altogether and confirms the second at once. Whichever of the
// two the frame answers, it is the module's word that it applied a clear: the second is taken
// as confirmed, and one F06 is still owed, since a slow module's second reply may yet come.
TEST_F(CommandsOnModule, UnansweredCommandFailsAndTheNextTryIsConfirmed) {
    auto config = test::SimulatedPort::DefaultConfig();
    // A count of 1 silences the first F06 only, so the retry gets its answer.
    config.faults.silent["F06"] = 1;
    StartModule(config);
    EXPECT_FALSE(window_.RequestClear());
    EXPECT_NE(port_.module().CustomerRegister(), std::string(32, '*'));
    EXPECT_TRUE(window_.RequestClear());
    EXPECT_EQ(port_.module().CustomerRegister(), std::string(32, '*'));
    EXPECT_TRUE(test::LateCommands(window_.link).empty());
    // Two F06 went out and one reply was taken, which leaves one owed.
    ASSERT_EQ(window_.link.owed.size(), 1u);
    EXPECT_EQ(window_.link.owed[0].command, std::string(CmdClear));
    ASSERT_EQ(port_.module().Log().size(), 2u);
    EXPECT_FALSE(port_.module().Log()[0].answered);
    EXPECT_TRUE(port_.module().Log()[1].answered);
}

// A version reply with fewer than 8 characters: the field runs into the digits and end byte.
TEST(CommandsScripted, ShortVersionReplyShowsDigitsAndEndByte) {
    test::ProgramStateGuard guard;
    test::PortFolder folder;
    test::ScriptedClock clock;
    UseClock(&clock);
    // The reply comes at 9 ms, when the pauses after the five writes are over: 1+5+1+1+1.
    test::UseFakeSerialDevice(clock).QueueInput(BuildFrame("V013.2"), 9);
    ASSERT_TRUE(OpenCommPort(1, "19200,e,8,1"));
    test::TestLink window;
    ASSERT_TRUE(window.RequestVersion());
    const std::vector<std::uint8_t> frame = BuildFrame("V013.2");
    // The frame has 10 bytes and the field starts at index 4, so 6 are left: 3.2, the digits 77
    // and the end byte. The window asks for 8 and gets what there is.
    EXPECT_EQ(window.VersionField(), std::string(frame.begin() + 4, frame.end()));
    EXPECT_EQ(window.VersionField().size(), 6u);
}

}  // namespace
}  // namespace razidoziv
