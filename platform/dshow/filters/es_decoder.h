// Decodes one elementary stream with libavcodec. The stream arrives in PES
// payloads cut anywhere; a parser finds the access units in it, and the
// time of a payload goes with the first unit that starts in it. A unit the
// codec refuses is dropped with a log line (at most one per interval).
#ifndef TAVELLO_DSHOW_FILTERS_ES_DECODER_H
#define TAVELLO_DSHOW_FILTERS_ES_DECODER_H

extern "C" {
#include <libavutil/frame.h>
}

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavello::filters {

// Owning pointers of FFmpeg's reference-counted records.
struct AvFrameFree {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using AvFramePtr = std::unique_ptr<AVFrame, AvFrameFree>;

// A new reference to the same picture or sound; empty when out of memory.
inline AvFramePtr CloneFrame(const AVFrame *frame) {
    return AvFramePtr(av_frame_clone(frame));
}

// A log line that may come with every damaged packet of a stream: written
// at most once per interval, with the number of lines held back since.
class RateLimitedLog {
public:
    static constexpr uint64_t kIntervalMs = 5000;

    // prefix: who writes, e.g. "hevc decoder".
    explicit RateLimitedLog(std::string prefix);
    // Writes "<prefix>: <what> (error <code>)" to the debug output unless a
    // line went out less than the interval ago; returns whether it did.
    bool Report(const char *what, int code);
    uint64_t Total() const { return total_; }

private:
    std::string prefix_;
    bool written_ = false;
    uint64_t lastMs_ = 0;
    uint64_t held_ = 0;
    uint64_t total_ = 0;
};

} // namespace tavello::filters

struct AVCodecContext;
struct AVCodecParserContext;
struct AVPacket;

namespace tavello::filters {

// With frame threads a picture comes out only once each further thread has
// taken a unit, one frame time apiece when the stream comes live, so the
// first picture after a channel switch waits that much longer. Three keep
// the wait at two frame times and still decode faster than pictures come.
inline constexpr int kVideoDecoderThreads = 3;

class EsDecoder {
public:
    // Gets each decoded frame; frame->best_effort_timestamp is its time in
    // 100 ns (AV_NOPTS_VALUE when unknown). Valid during the call; the sink
    // takes its own reference to keep it.
    using FrameSink = std::function<void(const AVFrame *frame)>;

    // codecName: an FFmpeg decoder name ("hevc", "mpeg2video", "ac3", "eac3",
    // "mp2", "mp3", "aac", "aac_latm"). Null when FFmpeg lacks the decoder or
    // its parser.
    static std::unique_ptr<EsDecoder> Create(const char *codecName);
    ~EsDecoder();
    EsDecoder(const EsDecoder &) = delete;
    EsDecoder &operator=(const EsDecoder &) = delete;

    // time: 100 ns, of the first access unit that starts in the data.
    void Decode(const uint8_t *data, size_t size, std::optional<int64_t> time,
                const FrameSink &sink);
    // Decodes what the parser and the codec still hold, as at the end of
    // the stream; the decoder is ready for new data afterwards.
    void Drain(const FrameSink &sink);
    // Drops what the parser and the codec hold (a stop, a discontinuity).
    void Reset();
    const char *CodecName() const;
    // Units the codec refused or frames it could not give.
    uint64_t Errors() const { return log_.Total(); }

private:
    EsDecoder(AVCodecContext *context, AVCodecParserContext *parser);
    void DecodeUnit(const uint8_t *unit, int size, int64_t time, const FrameSink &sink);
    void ReceiveFrames(const FrameSink &sink);

    AVCodecContext *context_;
    AVCodecParserContext *parser_;
    AVPacket *packet_;
    AvFramePtr frame_;
    std::vector<uint8_t> padded_;
    RateLimitedLog log_;
};

} // namespace tavello::filters

#endif
