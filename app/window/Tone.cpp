#include "Tone.h"

#include <cstdlib>

namespace razidoziv {

void Tone(int frequencyHz, int durationMs) {
    if (std::getenv("RAZIDOZIV_NO_TONE") != nullptr) return;
    if (frequencyHz <= 0 || durationMs <= 0) return;
    PlatformTone(frequencyHz, durationMs);
}

}  // namespace razidoziv
