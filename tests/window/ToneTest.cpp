/*
 * Checks the samples SineSamples returns by length, pitch and loudness, without comparing them to
 * a stored waveform. Each ToneCase runs through the same parameterised test, where UpwardCrossings
 * turns the samples back into a number of periods. A separate test covers a zero frequency and
 * zero or negative durations, which must give no samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "ToneSamples.h"

namespace razidoziv {
namespace {

// Upward zero crossings count the periods of the tone.
int UpwardCrossings(const std::vector<std::int16_t>& samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    }
    return crossings;
}

struct ToneCase {
    const char* name;
    int frequencyHz;
    int durationMs;
};

// Test names and failure reports show the case by its name.
void PrintTo(const ToneCase& c, std::ostream* out) {
    *out << c.name;
}

class SineSamplesTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(SineSamplesTest, LengthAndFrequencyOfTheTone) {
    const ToneCase& c = GetParam();
    const int rate = 48000;
    const auto samples = SineSamples(c.frequencyHz, c.durationMs, rate);
    // Stops the test on a wrong length, because front() and back() below need a non-empty vector.
    // The Short case expects 48000 * 20 / 1000 = 960 samples.
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(rate * c.durationMs / 1000));
    const int periods = c.frequencyHz * c.durationMs / 1000;
    // One period of slack covers the opening rise, which has no negative sample before it, and
    // cut-off periods: 440 Hz for 20 ms is 8.8 periods, truncated to 8.
    EXPECT_NEAR(UpwardCrossings(samples), periods, 1);
    // Soft at both ends, loud in the middle, never at full scale.
    EXPECT_LT(std::abs(samples.front()), 200);
    EXPECT_LT(std::abs(samples.back()), 200);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_GT(*high, 8000);
    EXPECT_LT(*low, -8000);
    EXPECT_LT(*high, 32767);
}

INSTANTIATE_TEST_SUITE_P(Tones, SineSamplesTest,
                         ::testing::Values(ToneCase{"Success", 1000, 300},
                                           ToneCase{"Failure", 300, 300},
                                           ToneCase{"Short", 440, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SineSamplesEdgeTest, NoToneForNothing) {
    EXPECT_TRUE(SineSamples(0, 300, 48000).empty());
    EXPECT_TRUE(SineSamples(1000, 0, 48000).empty());
    EXPECT_TRUE(SineSamples(1000, -5, 48000).empty());
}

}  // namespace
}  // namespace razidoziv
