// The audio output on an ALSA playback device.
#include "audio_output.h"

#include "clock.h"
#include "osal.h"
#include "pcm_converter.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <chrono>
#include <mutex>

namespace tavello::filters {
namespace {

// Passed to snd_pcm_set_params as the wanted latency: 100000 us are 4800 frames at 48 kHz, as much
// as the null output buffers.
constexpr unsigned kLatencyUs = 100000;

// ALSA reports its failures on stderr as well; the output logs its own line.
void SilentAlsaErrors(const char *, int, const char *, int, const char *, ...) {}

class AlsaAudioOutput : public AudioOutput {
public:
    // Takes over the open handle; the destructor closes it.
    explicit AlsaAudioOutput(snd_pcm_t *pcm) : pcm_(pcm) {}
    ~AlsaAudioOutput() override { snd_pcm_close(pcm_); }

    bool Write(const int16_t *samples, size_t frames) override {
        while (frames > 0) {
            // ALSA may take fewer frames than offered, so the loop goes on with the rest.
            snd_pcm_sframes_t done = snd_pcm_writei(pcm_, samples, frames);
            if (done < 0) {
                // An underrun or a suspend: recover and go on.
                if (snd_pcm_recover(pcm_, static_cast<int>(done), 1) < 0) {
                    return false;
                }
                // Neither samples nor frames has moved, so the same sound is offered again.
                continue;
            }
            // The pointer steps over single values, not frames: 480 stereo frames are 960 values.
            samples += done * kPcmChannels;
            frames -= static_cast<size_t>(done);
        }
        return true;
    }

    int64_t Delay() override {
        snd_pcm_sframes_t delay = 0;
        // A failed query or a negative delay, which ALSA can give after an underrun, counts as
        // nothing left to hear.
        return snd_pcm_delay(pcm_, &delay) == 0 && delay > 0 ? delay : 0;
    }

    void Drop() override {
        snd_pcm_drop(pcm_);
        // snd_pcm_drop stops the stream, which must be prepared again before it takes the next
        // Write.
        snd_pcm_prepare(pcm_);
    }

    const char *Name() const override { return "alsa"; }

private:
    snd_pcm_t *pcm_;
};

} // namespace

std::unique_ptr<AudioOutput> OpenAlsaOutput(const char *device) {
    static std::once_flag once;
    // The handler belongs to the whole process, so it is set once, before the first open could
    // print.
    std::call_once(once, [] { snd_lib_error_set_handler(SilentAlsaErrors); });
    snd_pcm_t *pcm = nullptr;
    if (snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        return nullptr;
    }
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, kPcmChannels,
                           kPcmRate, 1, kLatencyUs) < 0) {
        // No AlsaAudioOutput owns the handle yet, so it is closed by hand.
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaAudioOutput>(pcm);
}

std::unique_ptr<AudioOutput> OpenAudioOutput() {
    if (std::unique_ptr<AudioOutput> alsa = OpenAlsaOutput("default")) {
        return alsa;
    }
    OSAL_DebugPrint("audio renderer: the ALSA device \"default\" did not open; sound goes to a "
                    "null output\n");
    return MakeNullOutput();
}

namespace {

// How often a wait looks at a test clock.
constexpr auto kClockLook = std::chrono::milliseconds(5);

int64_t FramesToMs(int64_t frames) {
    return frames * 1000 / kPcmRate;
}

} // namespace

int64_t NullAudioOutput::PlayedBy(uint64_t nowMs) const {
    // 1000 ms make 48000 frames. The cap at written_ stands for an empty buffer: time runs on, but
    // no more sound counts as played.
    int64_t played = static_cast<int64_t>(nowMs - startMs_) * kPcmRate / 1000;
    return played < written_ ? played : written_;
}

bool NullAudioOutput::Write(const int16_t *, size_t frames) {
    uint64_t now = OSAL_GetTickCount64();
    // On a restart the start is put back by the length of all earlier sound, so PlayedBy continues
    // from written_: with 4800 frames written before, the start is set to 100 ms ago.
    if (!started_ || PlayedBy(now) >= written_) {
        // First sound, or everything was heard already (an underrun): the
        // device starts playing again now.
        startMs_ = now - static_cast<uint64_t>(FramesToMs(written_));
        started_ = true;
    }
    written_ += static_cast<int64_t>(frames);
    // Wait until the buffer has room for what is beyond it.
    int64_t readyMs = FramesToMs(written_ - kBufferFrames);
    // With 9600 frames written, readyMs is 100: half is played by then and one full buffer is
    // left. Up to 4800 frames it is 0 or less and the start itself is the deadline, so the write
    // does not wait.
    WaitUntil(startMs_ + static_cast<uint64_t>(readyMs > 0 ? readyMs : 0));
    return true;
}

void NullAudioOutput::WaitUntil(uint64_t readyAtMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        clockLooks_.fetch_add(1); // before the look: see ClockLooks()
        uint64_t now = OSAL_GetTickCount64();
        // interrupted_ stays set until Drop, so writes after the interrupted one do not wait
        // either.
        if (interrupted_ || now >= readyAtMs) {
            return;
        }
        auto left = std::chrono::milliseconds(readyAtMs - now);
        // wait_for sleeps in real time, which says nothing about when a test clock reaches the
        // deadline.
        if (!os::realClockInForce()) {
            left = std::min<std::chrono::milliseconds>(kClockLook, left);
        }
        wake_.wait_for(lock, left);
    }
}

void NullAudioOutput::Interrupt() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so a writer between its check and its sleep cannot miss the wake-up.
    interrupted_ = true;
    wake_.notify_all();
}

int64_t NullAudioOutput::Delay() {
    if (!started_) {
        return 0;
    }
    return written_ - PlayedBy(OSAL_GetTickCount64());
}

void NullAudioOutput::Drop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        interrupted_ = false;
    }
    if (started_) {
        // Unplayed frames leave the count, so Delay is 0 afterwards and the next Write restarts
        // the pace.
        written_ = PlayedBy(OSAL_GetTickCount64());
    }
}

std::unique_ptr<AudioOutput> MakeNullOutput() {
    return std::make_unique<NullAudioOutput>();
}

} // namespace tavello::filters
