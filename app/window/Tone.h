#pragma once

namespace razidoziv {

// Sounds a tone on the computer's speaker, blocking for its length like the platform's beep.
// Nothing sounds, and it returns at once, where there is no sound device or when
// RAZIDOZIV_NO_TONE is set (the tests set it).
void Tone(int frequencyHz, int durationMs);

// The platform's part of Tone; false when no tone could be sounded.
bool PlatformTone(int frequencyHz, int durationMs);

}  // namespace razidoziv
