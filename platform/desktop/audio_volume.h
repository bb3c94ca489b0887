// The program's sound volume, as the wave-out volume of the sound device is
// set elsewhere: one 32-bit word with the left level in the low 16 bits and
// the right level in the high 16 bits (0 silent, 0xFFFF full). Our audio
// renderer applies it to what it plays, so it affects this program only.
#ifndef TAVELLO_PLATFORM_DESKTOP_AUDIO_VOLUME_H
#define TAVELLO_PLATFORM_DESKTOP_AUDIO_VOLUME_H

#include <cstddef>
#include <cstdint>

namespace tavello::desktop {

constexpr uint32_t kFullAudioVolume = 0xFFFFFFFFu;

// Always true: the gain is applied in software.
bool audioVolumeSupported();
// May be called from any thread; takes effect with the next samples played.
void setAudioVolume(uint32_t volumeWord);
// kFullAudioVolume until set.
uint32_t audioVolume();
// Scales interleaved stereo 16-bit samples by the current levels.
void applyAudioVolume(int16_t *samples, size_t frames);

} // namespace tavello::desktop

#endif
