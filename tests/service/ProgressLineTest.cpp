/*
 * Carries a scan's progress as text lines: ProgressLineOf writes a step as a fixed word and a JSON
 * array ending in a newline, and ProgressStepOf reads it back or gives nothing.
 */
#include <gtest/gtest.h>

#include "ProgressLine.h"

namespace razidoziv::service {
namespace {

TEST(ProgressLineTest, ATryAndAPortsEndComeBackAsTheyWent) {
    const ProgressStep trying{false, {5, "/dev/ttyS4"}, "57600,e,8,1", 2};
    const std::string line = ProgressLineOf(trying);
    EXPECT_EQ(line, "razidozivd-step [false,5,\"/dev/ttyS4\",\"57600,e,8,1\",2]\n");
    const std::optional<ProgressStep> read = ProgressStepOf(line);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->finished);
    EXPECT_EQ(read->port.number, 5);
    EXPECT_EQ(read->port.device, "/dev/ttyS4");
    EXPECT_EQ(read->lineSettings, "57600,e,8,1");
    EXPECT_EQ(read->tryNumber, 2);
    // Quotes in a device path must survive the JSON escaping, and number 0 must stay 0.
    const std::optional<ProgressStep> finished =
        ProgressStepOf(ProgressLineOf({true, {0, "/dev/serial/by-id/usb \"x\""}, {}, 0}));
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->finished);
    EXPECT_EQ(finished->port.number, 0);
    EXPECT_EQ(finished->port.device, "/dev/serial/by-id/usb \"x\"");
}

// Refused are foreign output, an array that is too short, a string where the flag belongs, text
// that is no JSON, and an empty line.
TEST(ProgressLineTest, OtherLinesAreNoSteps) {
    for (const char* line :
         {"QSocketNotifier: warning\n", "razidozivd-step [true,5]\n",
          "razidozivd-step [\"5\",5,\"d\",\"l\",1]\n", "razidozivd-step not json\n", ""}) {
        EXPECT_FALSE(ProgressStepOf(line)) << line;
    }
}

}  // namespace
}  // namespace razidoziv::service
