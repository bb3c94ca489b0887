/*
 * Turns PES payloads into decoded frames. Decode feeds a payload to the parser, DecodeUnit sends
 * each unit found to the codec, and ReceiveFrames hands the frames that are ready to the sink
 * before the next unit goes in. Drain pushes out the remainder at the end of a stream and Reset
 * throws it away, both leaving a decoder that can take new data. Errors are not returned to the
 * caller: they go to the log member, which also counts them.
 */
#include "es_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include "osal.h"
#include <mutex>
#include <string>
#include <utility>

namespace tavello::filters {
namespace {

constexpr AVRational kTimeBase100ns = {1, 10000000};
// FFmpeg's own messages would repeat every damaged unit on stderr; our log
// reports them at a bounded rate instead.
void QuietenFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

AVCodecContext *OpenContext(const AVCodec *codec) {
    AVCodecContext *context = avcodec_alloc_context3(codec);
    if (context == nullptr) {
        return nullptr;
    }
    // Packet times are in this unit, so best_effort_timestamp of the frames comes out in 100 ns as
    // well.
    context->pkt_timebase = kTimeBase100ns;
    if (codec->type == AVMEDIA_TYPE_VIDEO) {
        context->thread_count = kVideoDecoderThreads;
        context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    // avcodec_free_context nulls the pointer, so a failed open returns null too.
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
    }
    return context;
}

} // namespace

std::unique_ptr<EsDecoder> EsDecoder::Create(const char *codecName) {
    QuietenFfmpegLog();
    const AVCodec *codec = avcodec_find_decoder_by_name(codecName);
    if (codec == nullptr) {
        return nullptr;
    }
    AVCodecParserContext *parser = av_parser_init(codec->id);
    if (parser == nullptr) {
        return nullptr;
    }
    AVCodecContext *context = OpenContext(codec);
    if (context == nullptr) {
        // No EsDecoder owns the parser yet, so it is closed by hand. Once constructed, the decoder
        // frees both in its destructor, also on the null return below.
        av_parser_close(parser);
        return nullptr;
    }
    std::unique_ptr<EsDecoder> decoder(new EsDecoder(context, parser));
    if (decoder->packet_ == nullptr || !decoder->frame_) {
        return nullptr;
    }
    return decoder;
}

EsDecoder::EsDecoder(AVCodecContext *context, AVCodecParserContext *parser)
    : context_(context), parser_(parser), packet_(av_packet_alloc()), frame_(av_frame_alloc()),
      log_(std::string(context->codec->name) + " decoder") {}

EsDecoder::~EsDecoder() {
    av_packet_free(&packet_);
    av_parser_close(parser_);
    avcodec_free_context(&context_);
}

const char *EsDecoder::CodecName() const {
    return context_->codec->name;
}

void EsDecoder::Decode(const uint8_t *data, size_t size, std::optional<int64_t> time,
                       const FrameSink &sink) {
    // The parser reads a little past the end of what it is given, so it gets
    // a copy followed by zeroed padding.
    padded_.assign(data, data + size);
    padded_.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    data = padded_.data();
    int64_t pts = time.value_or(AV_NOPTS_VALUE);
    while (size > 0) {
        uint8_t *unit = nullptr;
        int unitSize = 0;
        int chunk = size > INT32_MAX ? INT32_MAX : static_cast<int>(size);
        int used = av_parser_parse2(parser_, context_, &unit, &unitSize, data, chunk, pts, pts, 0);
        if (used < 0) {
            log_.Report("the parser refused the data", used);
            return;
        }
        // Only the first call sees the payload's start; the parser keeps
        // the time with the unit that began there.
        pts = AV_NOPTS_VALUE;
        data += used;
        size -= static_cast<size_t>(used);
        if (unitSize > 0) {
            DecodeUnit(unit, unitSize, parser_->pts, sink);
        }
    }
}

void EsDecoder::DecodeUnit(const uint8_t *unit, int size, int64_t time, const FrameSink &sink) {
    // The packet carries no buffer reference, so the codec makes its own copy of the data; padded_
    // can be overwritten by the next payload while frame threads still work on this unit.
    packet_->data = const_cast<uint8_t *>(unit);
    packet_->size = size;
    packet_->pts = time;
    packet_->dts = AV_NOPTS_VALUE;
    int result = avcodec_send_packet(context_, packet_);
    if (result == AVERROR(EAGAIN)) {
        // The codec wants its frames taken first.
        ReceiveFrames(sink);
        result = avcodec_send_packet(context_, packet_);
    }
    if (result < 0) {
        log_.Report("a damaged unit was dropped", result);
    }
    ReceiveFrames(sink);
}

void EsDecoder::ReceiveFrames(const FrameSink &sink) {
    for (;;) {
        int result = avcodec_receive_frame(context_, frame_.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return;
        }
        if (result < 0) {
            log_.Report("a frame could not be decoded", result);
            return;
        }
        sink(frame_.get());
        av_frame_unref(frame_.get());
    }
}

void EsDecoder::Drain(const FrameSink &sink) {
    uint8_t *unit = nullptr;
    int unitSize = 0;
    // Empty input tells the parser that the stream is over, so it gives up the last unit, which it
    // may still hold while waiting for the start of another.
    av_parser_parse2(parser_, context_, &unit, &unitSize, nullptr, 0, AV_NOPTS_VALUE,
                     AV_NOPTS_VALUE, 0);
    if (unitSize > 0) {
        DecodeUnit(unit, unitSize, parser_->pts, sink);
    }
    // A null packet starts draining: the codec gives its delayed frames, then AVERROR_EOF. Until
    // the flush in Reset it would refuse further packets.
    if (avcodec_send_packet(context_, nullptr) == 0) {
        ReceiveFrames(sink);
    }
    Reset();
}

void EsDecoder::Reset() {
    avcodec_flush_buffers(context_);
    // Replacing the parser drops a half-gathered unit. If no new one can be made the old one
    // stays, so parser_ does not become null.
    AVCodecParserContext *fresh = av_parser_init(context_->codec_id);
    if (fresh != nullptr) {
        av_parser_close(parser_);
        parser_ = fresh;
    }
}

RateLimitedLog::RateLimitedLog(std::string prefix) : prefix_(std::move(prefix)) {}

bool RateLimitedLog::Report(const char *what, int code) {
    ++total_;
    uint64_t now = OSAL_GetTickCount64();
    // With reports at 0, 1000, 2000 and 5000 ms the first is written, the next two are held, and
    // the last goes out with "2 more", as 5000 is not below the interval. written_ lets the first
    // report through whatever the clock reads.
    if (written_ && now - lastMs_ < kIntervalMs) {
        ++held_;
        return false;
    }
    if (held_ > 0) {
        OSAL_DebugPrint("%s: %s (error %d; %llu more since the last report)\n", prefix_.c_str(),
                        what, code, static_cast<unsigned long long>(held_));
    } else {
        OSAL_DebugPrint("%s: %s (error %d)\n", prefix_.c_str(), what, code);
    }
    written_ = true;
    lastMs_ = now;
    held_ = 0;
    return true;
}

} // namespace tavello::filters
