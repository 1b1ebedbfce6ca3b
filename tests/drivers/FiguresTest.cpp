// The pace of a try on this device, printed for scripts/driver-test's table beside the same
// figures on a pseudo-terminal: an answered S01, an unanswered one, and a sweep past one port
// where no module answers. Only the limit of a try is asserted; the figures are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "Frame.h"
#include "GuestLine.h"
#include "MaintenanceFixture.h"
#include "Scan.h"
#include "SerialPort.h"
#include "TestLink.h"

namespace razidoziv::test {
namespace {

using Ms = std::chrono::duration<double, std::milli>;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F>
double Timed(F what) {
    const auto start = std::chrono::steady_clock::now();
    what();
    return Ms(std::chrono::steady_clock::now() - start).count();
}

// The module is switched off while this lives.
class SilentModule {
  public:
    SilentModule() { std::ofstream(Guest().silentFlag) << "off\n"; }
    ~SilentModule() { std::remove(Guest().silentFlag.c_str()); }
};

class Figures : public MaintenanceTest {};

TEST_F(Figures, OfThisDevice) {
    ports.Link(Guest().port, Guest().device);
    std::vector<double> answered;
    std::vector<double> unanswered;
    ASSERT_TRUE(OpenCommPort(Guest().port, Guest().line));
    TestLink link;
    for (int i = 0; i < 21; ++i) {
        answered.push_back(Timed([&link] { EXPECT_TRUE(link.Transact("S01")); }));
    }
    double sweep = 0;
    {
        SilentModule off;
        for (int i = 0; i < 7; ++i) {
            unanswered.push_back(Timed([&link] { EXPECT_FALSE(link.Transact("S01")); }));
            EXPECT_LE(unanswered.back(), LongestTryMs);
        }
        CloseCommPort();
        sweep = Timed([this] { window.Scan(view); });
        EXPECT_EQ(view.Caption(Panel::Msg), "Module Not Find");
    }
    char line[160];
    std::snprintf(line, sizeof line, "%s %.1f %.1f %.0f %.1f\n", Guest().name.c_str(),
                  Median(answered), Median(unanswered), sweep,
                  *std::max_element(unanswered.begin(), unanswered.end()));
    std::ofstream(Guest().results + "/figures.txt", std::ios::app) << line;
    std::printf("figures: %s", line);
}

}  // namespace
}  // namespace razidoziv::test
