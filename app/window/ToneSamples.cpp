#include "ToneSamples.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace razidoziv {

namespace {

constexpr double Loudness = 0.3;  // of full scale
constexpr int FadeMs = 5;

}  // namespace

std::vector<std::int16_t> SineSamples(int frequencyHz, int durationMs, int sampleRate) {
    if (frequencyHz <= 0 || durationMs <= 0 || sampleRate <= 0) return {};
    const auto count = static_cast<std::size_t>(std::int64_t{sampleRate} * durationMs / 1000);
    const std::size_t fade = std::min<std::size_t>(count / 2, sampleRate * FadeMs / 1000);
    std::vector<std::int16_t> samples(count);
    const double step = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
    for (std::size_t i = 0; i < count; ++i) {
        double gain = Loudness;
        const std::size_t fromEnd = count - 1 - i;
        if (fade > 0 && std::min(i, fromEnd) < fade) {
            gain *= static_cast<double>(std::min(i, fromEnd)) / static_cast<double>(fade);
        }
        samples[i] = static_cast<std::int16_t>(std::lround(gain * 32767.0 * std::sin(step * i)));
    }
    return samples;
}

}  // namespace razidoziv
