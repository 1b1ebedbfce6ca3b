// Windows sounds a tone of a given frequency and length itself: Beep plays it on the speaker,
// or on the sound card where there is no speaker, and returns when it has ended.
#include <windows.h>

#include "Tone.h"

namespace razidoziv {

namespace {

constexpr int LowestBeepHz = 37;  // the range Beep accepts
constexpr int HighestBeepHz = 32767;

}  // namespace

bool PlatformTone(int frequencyHz, int durationMs) {
    if (frequencyHz < LowestBeepHz || frequencyHz > HighestBeepHz || durationMs <= 0) return false;
    return ::Beep(static_cast<DWORD>(frequencyHz), static_cast<DWORD>(durationMs)) != 0;
}

}  // namespace razidoziv
