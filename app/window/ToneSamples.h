#pragma once

#include <cstdint>
#include <vector>

namespace razidoziv {

// A sine tone as 16-bit mono samples, with short fades at both ends so it starts and stops
// without a click.
std::vector<std::int16_t> SineSamples(int frequencyHz, int durationMs, int sampleRate);

}  // namespace razidoziv
