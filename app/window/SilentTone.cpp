// Built where no sound library was found: the program runs, and its tones are not heard.
#include "Tone.h"

namespace razidoziv {

bool PlatformTone(int, int) {
    return false;
}

}  // namespace razidoziv
