// The module on a real driver answers only on its whole line: the same speed with any other
// parity, data or stop bits is noise to it, and every unanswered try still ends in its limit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Frame.h"
#include "GuestLine.h"
#include "MaintenanceFixture.h"
#include "SerialPort.h"
#include "TestLink.h"

namespace razidoziv::test {
namespace {

using Ms = std::chrono::duration<double, std::milli>;

// field counts from 0: in "57600,e,8,1" the speed is 0, the parity 1, the data bits 2 and the stop
// bits 3.
struct LineCase {
    const char* name;
    int field;  // which comma-separated part of the module's line to change; -1 none
    const char* value;
    bool answered;
};

void PrintTo(const LineCase& row, std::ostream* out) {
    *out << row.name;
}

// Copies the line part by part with one part replaced: "57600,e,8,1" with field 1 and "n" gives
// "57600,n,8,1". The line must have four parts.
std::string Changed(const std::string& line, int field, const std::string& value) {
    if (field < 0) return line;
    std::string result;
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The last part has no comma after it: find gives npos, substr cuts the huge count to the
        // end of the text, and comma + 1 wraps to 0 just as the loop ends.
        const std::size_t comma = line.find(',', start);
        const std::string part = line.substr(start, comma - start);
        if (i > 0) result += ",";
        result += i == field ? value : part;
        start = comma + 1;
    }
    return result;
}

class LineOnDriver : public MaintenanceTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineOnDriver, AnswersOnlyOnTheModulesWholeLine) {
    const LineCase& row = GetParam();
    ports.Link(Guest().port, Guest().device);
    const std::string line = Changed(Guest().line, row.field, row.value);
    // Opening must succeed for the wrong lines too; the mismatch shows only as a module that stays
    // silent.
    ASSERT_TRUE(OpenCommPort(Guest().port, line)) << Guest().device;
    TestLink window;
    // The second try uses the same open port and link, so the result has to repeat, not just
    // happen once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto start = std::chrono::steady_clock::now();
        const bool replied = window.Transact("S01");
        const double ms = Ms(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(replied, row.answered) << line << ", try " << attempt + 1;
        if (row.answered) {
            EXPECT_EQ(window.ReplyLength, 15);
            // The whole frame is compared, built from the command followed by the serial number.
            const std::vector<std::uint8_t> reply = BuildFrame("S01" + Guest().serial);
            EXPECT_EQ(window.LastReply, std::string(reply.begin(), reply.end()));
        } else {
            EXPECT_EQ(window.ReplyLength, 0) << line;
            EXPECT_LE(ms, LongestTryMs) << line;
        }
    }
    CloseCommPort();
}

// The first row leaves the line unchanged, which proves the module is there and that the silence
// in the others comes from the one changed part.
INSTANTIATE_TEST_SUITE_P(Driver, LineOnDriver,
                         ::testing::Values(LineCase{"ModuleLine", -1, "", true},
                                           LineCase{"NoParity", 1, "n", false},
                                           LineCase{"OddParity", 1, "o", false},
                                           LineCase{"SevenDataBits", 2, "7", false},
                                           LineCase{"TwoStopBits", 3, "2", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace razidoziv::test
