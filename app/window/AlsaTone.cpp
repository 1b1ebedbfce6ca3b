// Linux has no speaker beep of a given frequency for ordinary programs, so the tone is a sine
// played on ALSA's "default" device.
#include <alsa/asoundlib.h>

#include <cstdint>
#include <vector>

#include "Tone.h"
#include "ToneSamples.h"

namespace razidoziv {

namespace {

constexpr unsigned SampleRate = 48000;
constexpr unsigned LatencyUs = 50000;

// A machine without sound is no news for the operator; ALSA would otherwise print to stderr.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

bool WriteAll(snd_pcm_t* pcm, const std::vector<std::int16_t>& samples) {
    std::size_t done = 0;
    while (done < samples.size()) {
        const snd_pcm_sframes_t written =
            snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
        if (written < 0) {
            if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) return false;
            continue;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool PlatformTone(int frequencyHz, int durationMs) {
    snd_lib_error_set_handler(IgnoreAlsaError);
    snd_pcm_t* pcm = nullptr;
    // Opened without waiting, so a device held by another program does not hang the window.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    bool played = snd_pcm_nonblock(pcm, 0) == 0 &&
                  snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                     SampleRate, 1, LatencyUs) == 0;
    if (played) played = WriteAll(pcm, SineSamples(frequencyHz, durationMs, SampleRate));
    if (played) snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
    return played;
}

}  // namespace razidoziv
