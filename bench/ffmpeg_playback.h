// The playback benchmark's baseline: a plain FFmpeg player in one process
// doing the work the player does for one service. libavformat reads the
// multiplex's transport stream, looped as the virtual stick loops it, at
// the rate the stick plays it
// (chunks of the stick's transfer size, each when it is due); the
// programme's first video and first audio stream are decoded by
// libavcodec with the player's decoder thread settings; each picture is
// scaled by libswscale straight into a BGRA image of the window's size,
// placed as the player places it, and painted into a plain window; the
// sound is converted to the player's PCM format and written to the same
// audio output the player's renderer opens.
#ifndef TAVELLO_BENCH_FFMPEG_PLAYBACK_H
#define TAVELLO_BENCH_FFMPEG_PLAYBACK_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class QWidget;

namespace tavello::bench {

class FfmpegPlayback {
public:
    // The window is shown at once at width x height (a Qt application
    // must exist).
    FfmpegPlayback(int width, int height);
    ~FfmpegPlayback();
    FfmpegPlayback(const FfmpegPlayback &) = delete;
    FfmpegPlayback &operator=(const FfmpegPlayback &) = delete;

    // Starts playing the programme of the multiplex on a thread of its own;
    // false, with the reason, when the stream or its decoders cannot be
    // opened.
    bool Start(const std::string &multiplex, uint32_t packetsPerSecond, uint16_t program,
               std::string *error);
    // Pictures presented to the window so far.
    uint64_t Presented() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tavello::bench

#endif
