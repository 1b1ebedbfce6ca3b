// The Windows pieces of the port that need no port: names, time-outs, the mode strings the
// system's parser reads, and the translation of open errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "Clock.h"
#include "FakeComm.h"
#include "LineSettings.h"
#include "SerialDevice.h"
#include "Win32Comm.h"

namespace razidoziv {
namespace {

TEST(Win32PortNames, DeviceNamespaceNamesForEveryPort) {
    EXPECT_EQ(DevicePathOf(1), "\\\\.\\COM1");
    EXPECT_EQ(DevicePathOf(9), "\\\\.\\COM9");
    EXPECT_EQ(DevicePathOf(12), "\\\\.\\COM12");
    EXPECT_EQ(DevicePathOf(16), "\\\\.\\COM16");
    EXPECT_EQ(DevicePathOf(0), "");
    EXPECT_EQ(DevicePathOf(-3), "");
}

// A read waits for its byte however long: it is what a wait for input watches.
TEST(Win32Timeouts, ReadWaitsForItsByteAndWriteIsBounded) {
    EXPECT_EQ(test::TimeoutsText(WorkingTimeouts()), "0,0,0,0," + std::to_string(WriteLimitMs));
}

// Every line setting of a sweep, through the system's own mode-string parser.
class SystemModeParser : public ::testing::TestWithParam<const char*> {};

TEST_P(SystemModeParser, ReadsTheSweepsLineSettings) {
    const std::string text = GetParam();
    const std::optional<LineSettings> settings = ParseLineSettings(text);
    ASSERT_TRUE(settings);
    EXPECT_EQ(ModeStringOf(*settings), text);
    DCB state{};
    state.DCBlength = sizeof state;
    ASSERT_TRUE(::BuildCommDCBA(ModeStringOf(*settings).c_str(), &state)) << ::GetLastError();
    EXPECT_EQ(test::StateText(state), text);
}

INSTANTIATE_TEST_SUITE_P(LineSettingsTable, SystemModeParser,
                         ::testing::ValuesIn(LineSettingsTable),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == ',') c = '_';
                             }
                             return name;
                         });

TEST(SystemModeParser, RefusesAParityItDoesNotKnow) {
    DCB state{};
    state.DCBlength = sizeof state;
    EXPECT_FALSE(::BuildCommDCBA("19200,q,8,1", &state));
}

struct ErrorCase {
    const char* name;
    DWORD error;
    OpenFailure failure;
};

// Rows print by name, so the test list stays readable.
void PrintTo(const ErrorCase& row, std::ostream* out) {
    *out << row.name;
}

class Win32OpenError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Win32OpenError, MapsToTheReason) {
    EXPECT_EQ(FailureOfWin32Error(GetParam().error), GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Win32OpenError,
    ::testing::Values(ErrorCase{"FileNotFound", ERROR_FILE_NOT_FOUND, OpenFailure::NoDevice},
                      ErrorCase{"PathNotFound", ERROR_PATH_NOT_FOUND, OpenFailure::NoDevice},
                      ErrorCase{"AccessDenied", ERROR_ACCESS_DENIED, OpenFailure::Busy},
                      ErrorCase{"SharingViolation", ERROR_SHARING_VIOLATION, OpenFailure::Busy},
                      ErrorCase{"GenFailure", ERROR_GEN_FAILURE, OpenFailure::Other},
                      ErrorCase{"InvalidName", ERROR_INVALID_NAME, OpenFailure::Other}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(SystemErrorText, IsTheSystemsMessageWithoutLineEnd) {
    const std::string text = SystemErrorText(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    EXPECT_NE(text.back(), '\r');
    EXPECT_NE(text.back(), ' ');
    EXPECT_NE(text, SystemErrorText(ERROR_ACCESS_DENIED));
}

TEST(SystemErrorText, NamesTheCodeTheSystemHasNoMessageFor) {
    EXPECT_EQ(SystemErrorText(0x2000FFFF), "error 536936447");
}

// The pauses after writes and the wait of an empty read are a millisecond or a few: they
// must neither vanish nor grow to the system tick (15.6 ms). The typical pause tells which:
// a busy machine may stretch a few of them, not most.
TEST(Win32Pause, SystemClockPausesTheMilliseconds) {
    constexpr int Pauses = 51;
    std::vector<std::chrono::steady_clock::duration> took;
    for (int i = 0; i < Pauses; ++i) {
        const auto start = std::chrono::steady_clock::now();
        SystemClock().SleepMs(1);
        took.push_back(std::chrono::steady_clock::now() - start);
    }
    EXPECT_GE(std::accumulate(took.begin(), took.end(), std::chrono::steady_clock::duration{}),
              std::chrono::milliseconds(Pauses));
    std::nth_element(took.begin(), took.begin() + Pauses / 2, took.end());
    EXPECT_LT(took[Pauses / 2], std::chrono::milliseconds(8)) << "the median pause";
    const auto five = std::chrono::steady_clock::now();
    SystemClock().SleepMs(5);
    EXPECT_GE(std::chrono::steady_clock::now() - five, std::chrono::milliseconds(5));
}

}  // namespace
}  // namespace razidoziv
