/*
 * Holds both channel levels in one atomic word, which the setter stores and the scaling loop reads
 * once per buffer, so a buffer never mixes the left level of one setting with the right of
 * another.
 */
#include "audio_volume.h"

#include <atomic>

namespace tavello::desktop {
namespace {

constexpr uint32_t kLevelBits = 16;
constexpr uint32_t kFullLevel = 0xFFFF;

std::atomic<uint32_t> &volumeWord() {
    static std::atomic<uint32_t> word{kFullAudioVolume};
    return word;
}

int16_t Scale(int16_t sample, uint32_t level) {
    // At level 0x8000 a sample of 1000 becomes 500 (1000 * 32768 / 65535, cut toward zero). The
    // largest product, 32768 * 65535, still fits in a signed 32-bit integer.
    return static_cast<int16_t>(static_cast<int32_t>(sample) * static_cast<int32_t>(level) /
                                static_cast<int32_t>(kFullLevel));
}

} // namespace

bool audioVolumeSupported() {
    return true;
}

void setAudioVolume(uint32_t word) {
    volumeWord().store(word);
}

uint32_t audioVolume() {
    return volumeWord().load();
}

void applyAudioVolume(int16_t *samples, size_t frames) {
    uint32_t word = audioVolume();
    uint32_t left = word & kFullLevel;
    uint32_t right = word >> kLevelBits;
    if (left == kFullLevel && right == kFullLevel) {
        return;
    }
    for (size_t i = 0; i < frames; ++i) {
        samples[2 * i] = Scale(samples[2 * i], left);
        samples[2 * i + 1] = Scale(samples[2 * i + 1], right);
    }
}

} // namespace tavello::desktop
