// Linux has no speaker beep of a given frequency for ordinary programs, so the tone is a sine
// played on ALSA's "default" device. ALSA is opened at the first tone instead of being linked
// to the program: linking it cost every start about a millisecond, for a tone that sounds only
// after a scan or a clear.
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cstdint>
#include <vector>

#include "Tone.h"
#include "ToneSamples.h"

namespace razidoziv {

namespace {

constexpr unsigned SampleRate = 48000;
constexpr unsigned LatencyUs = 50000;
constexpr char AlsaLibrary[] = "libasound.so.2";

// The part of ALSA the tone uses.
struct Alsa {
    decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
    decltype(&snd_pcm_open) open = nullptr;
    decltype(&snd_pcm_nonblock) nonblock = nullptr;
    decltype(&snd_pcm_set_params) setParams = nullptr;
    decltype(&snd_pcm_writei) writei = nullptr;
    decltype(&snd_pcm_recover) recover = nullptr;
    decltype(&snd_pcm_drain) drain = nullptr;
    decltype(&snd_pcm_close) close = nullptr;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// ALSA, loaded once and kept; null where the machine has no ALSA library.
const Alsa* LoadedAlsa() {
    static const Alsa* const loaded = []() -> const Alsa* {
        void* library = dlopen(AlsaLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        static Alsa alsa;
        const bool complete = Resolve(library, "snd_lib_error_set_handler", alsa.setErrorHandler) &&
                              Resolve(library, "snd_pcm_open", alsa.open) &&
                              Resolve(library, "snd_pcm_nonblock", alsa.nonblock) &&
                              Resolve(library, "snd_pcm_set_params", alsa.setParams) &&
                              Resolve(library, "snd_pcm_writei", alsa.writei) &&
                              Resolve(library, "snd_pcm_recover", alsa.recover) &&
                              Resolve(library, "snd_pcm_drain", alsa.drain) &&
                              Resolve(library, "snd_pcm_close", alsa.close);
        return complete ? &alsa : nullptr;
    }();
    return loaded;
}

// A machine without sound is no news for the operator; ALSA would otherwise print to stderr.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

bool WriteAll(const Alsa& alsa, snd_pcm_t* pcm, const std::vector<std::int16_t>& samples) {
    std::size_t done = 0;
    while (done < samples.size()) {
        const snd_pcm_sframes_t written =
            alsa.writei(pcm, samples.data() + done, samples.size() - done);
        if (written < 0) {
            if (alsa.recover(pcm, static_cast<int>(written), 1) < 0) return false;
            continue;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool PlatformTone(int frequencyHz, int durationMs) {
    const Alsa* alsa = LoadedAlsa();
    if (alsa == nullptr) return false;
    alsa->setErrorHandler(IgnoreAlsaError);
    snd_pcm_t* pcm = nullptr;
    // Opened without waiting, so a device held by another program does not hang the window.
    if (alsa->open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    bool played = alsa->nonblock(pcm, 0) == 0 &&
                  alsa->setParams(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                  SampleRate, 1, LatencyUs) == 0;
    if (played) played = WriteAll(*alsa, pcm, SineSamples(frequencyHz, durationMs, SampleRate));
    if (played) alsa->drain(pcm);
    alsa->close(pcm);
    return played;
}

}  // namespace razidoziv
