/*
 * Plays one programme of a looped multiplex in a plain window with libavformat and libavcodec, and
 * counts the pictures shown. Open runs on the caller's thread and sets up the reader, the
 * demultiplexer and the decoders; then Run takes over on a player thread. Each read waits until
 * its packets are due, which sets the pace of the whole chain. Pictures are scaled into a back
 * image, swapped in and painted by the GUI thread, while sound goes through a bounded queue to a
 * feeder thread. Shutdown stops the reader first, so that the player thread ends before what it
 * uses is freed.
 */
#include "ffmpeg_playback.h"

#include "audio_output.h"
#include "bgra_converter.h"
#include "es_decoder.h"
#include "pcm_converter.h"
#include "pts_timeline.h"
#include "ts_loop_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tavello::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPacketBytes = 188;
// What the stick hands over in one transfer.
constexpr int kChunkBytes = 0xBC00;
// Sound queued beyond this is dropped (the reader never waits for it).
constexpr size_t kMostQueuedChunks = 64;

// The multiplex's file, looped as the virtual stick loops it (each PID's
// continuity counter going on across the seam), read no faster than the
// stick plays it.
class PacedStream {
public:
    PacedStream(std::shared_ptr<const vstick::TsLoopFile> file, uint32_t packetsPerSecond)
        : cursor_(std::move(file)), packetsPerSecond_(packetsPerSecond) {}

    void Stop() { stopped_ = true; }

    // libavformat takes a plain function and an opaque pointer; this one leads back to the object.
    static int Read(void *opaque, uint8_t *buffer, int size) {
        return static_cast<PacedStream *>(opaque)->Read(buffer, size);
    }

private:
    int Read(uint8_t *buffer, int size) {
        // Only whole packets are handed over: a request for 1000 bytes gets 5 packets, 940 bytes.
        // The cap of 0xBC00 bytes is 256 packets.
        const int packets = std::min(size, kChunkBytes) / kPacketBytes;
        // End of file is how Stop reaches the player: av_read_frame then fails and Run returns.
        if (stopped_ || packets <= 0) {
            return AVERROR_EOF;
        }
        if (delivered_ == 0) {
            start_ = Clock::now();
        }
        delivered_ += static_cast<uint64_t>(packets);
        // The deadline comes from the total and not from the last read, so a late read does not
        // delay the ones after it. At 25600 packets per second, the tenth chunk of 256 is due 100
        // ms after start_.
        std::this_thread::sleep_until(
            start_ + std::chrono::nanoseconds(delivered_ * 1000000000ull / packetsPerSecond_));
        for (int i = 0; i < packets; ++i) {
            cursor_.next(buffer + i * kPacketBytes);
        }
        return packets * kPacketBytes;
    }

    vstick::TsLoopCursor cursor_;
    uint32_t packetsPerSecond_;
    std::atomic<bool> stopped_{false};
    uint64_t delivered_ = 0; // packets
    Clock::time_point start_;
};

// A plain window that paints the latest picture; the player thread
// converts into the back image and swaps it in.
class PlainVideoWindow : public QWidget {
public:
    PlainVideoWindow(int width, int height)
        : front_(width, height, QImage::Format_RGB32), back_(width, height, QImage::Format_RGB32) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        front_.fill(Qt::black);
        back_.fill(Qt::black);
        resize(width, height);
    }

    // Written without the lock: during playback only the player thread touches the back image, and
    // painting reads just front_.
    QImage &Back() { return back_; }
    // A new placement: the bars around it are black in both images.
    void ClearBoth() {
        std::lock_guard<std::mutex> lock(mutex_);
        front_.fill(Qt::black);
        back_.fill(Qt::black);
    }
    // Player thread: shows the back image.
    void SwapAndRepaint() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            std::swap(front_, back_);
        }
        // update() belongs to the GUI thread, so the call is queued to it; the player thread does
        // not wait for the paint.
        QMetaObject::invokeMethod(
            this, [this] { update(); }, Qt::QueuedConnection);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        std::lock_guard<std::mutex> lock(mutex_);
        painter.drawImage(0, 0, front_);
    }

private:
    std::mutex mutex_;
    QImage front_;
    QImage back_;
};

// Writes the sound to the output on a thread of its own, as a device's
// feeder does.
class SoundFeeder {
public:
    // thread_ is declared last, so the mutex, the queue and the output exist before Run can use
    // them.
    SoundFeeder() : output_(filters::OpenAudioOutput()), thread_([this] { Run(); }) {}
    ~SoundFeeder() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        // The flag is set first, under the lock. Interrupt is for a Write in progress and the
        // notification for a wait on an empty queue; the join needs the thread out of both.
        output_->Interrupt();
        wake_.notify_all();
        thread_.join();
    }
    void Push(std::vector<int16_t> samples) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.size() < kMostQueuedChunks) {
            queue_.push_back(std::move(samples));
            wake_.notify_all();
        }
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopped_) {
            if (queue_.empty()) {
                wake_.wait(lock);
                continue;
            }
            std::vector<int16_t> samples = std::move(queue_.front());
            queue_.pop_front();
            // Unlocked during the write, so Push does not wait for the device.
            lock.unlock();
            output_->Write(samples.data(), samples.size() / filters::kPcmChannels);
            lock.lock();
        }
    }

    std::unique_ptr<filters::AudioOutput> output_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::vector<int16_t>> queue_;
    bool stopped_ = false;
    std::thread thread_;
};

// The player's decoder of the codec (decoders go by the codec's name).
AVCodecContext *OpenDecoder(const AVCodecParameters *parameters) {
    // A lookup by id gives the first decoder registered for the codec, which may be another than
    // the one bearing the codec's name; the id is the fallback.
    const AVCodec *codec = avcodec_find_decoder_by_name(avcodec_get_name(parameters->codec_id));
    if (codec == nullptr) {
        codec = avcodec_find_decoder(parameters->codec_id);
    }
    AVCodecContext *context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (context == nullptr || avcodec_parameters_to_context(context, parameters) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    if (codec->type == AVMEDIA_TYPE_VIDEO) {
        // Thread settings have to be in place before avcodec_open2, which sets up the threads.
        context->thread_count = filters::kVideoDecoderThreads;
        context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
    }
    return context;
}

} // namespace

struct FfmpegPlayback::Impl {
    Impl(int width, int height) : window(width, height) { window.show(); }
    ~Impl() {
        // Order matters: the reader is stopped and the player thread joined before the decoders,
        // the demultiplexer and the scaler it uses are freed.
        if (paced) {
            paced->Stop();
        }
        if (thread.joinable()) {
            thread.join();
        }
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format != nullptr) {
            // Closing the input leaves a custom AVIOContext to its owner, so its pointer is saved
            // first. The buffer is freed through io because libavformat may have replaced the one
            // given at the start.
            AVIOContext *io = format->pb;
            avformat_close_input(&format);
            if (io != nullptr) {
                av_freep(&io->buffer);
                avio_context_free(&io);
            }
        }
        sws_freeContext(scaler);
        av_frame_free(&frame);
    }

    bool Open(const std::string &multiplex, uint32_t packetsPerSecond, uint16_t program,
              std::string *error);
    void Run();
    void Decode(AVCodecContext *decoder, const AVPacket *packet);
    // At a jump of the HEVC video's time stamps (the looped file's seam), as
    // the player does: the pictures held for reordering are shown, and the
    // decoder starts afresh.
    void RestartVideoAtJump(const AVPacket *packet);
    void Present(const AVFrame *picture);

    PlainVideoWindow window;
    std::unique_ptr<PacedStream> paced;
    AVFormatContext *format = nullptr;
    AVCodecContext *video = nullptr;
    AVCodecContext *audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    int64_t lastVideoPts = AV_NOPTS_VALUE;
    SwsContext *scaler = nullptr;
    // The empty rectangle differs from any placement with a width, so the first picture clears
    // both images.
    filters::PictureRect placement{0, 0, 0, 0};
    filters::PcmConverter pcm;
    std::unique_ptr<SoundFeeder> sound;
    AVFrame *frame = av_frame_alloc();
    std::atomic<uint64_t> presented{0};
    std::thread thread;
};

bool FfmpegPlayback::Impl::Open(const std::string &multiplex, uint32_t packetsPerSecond,
                                uint16_t program, std::string *error) {
    std::shared_ptr<const vstick::TsLoopFile> file = vstick::loadTsLoopFile(multiplex);
    if (!file) {
        *error = "cannot read " + multiplex;
        return false;
    }
    paced = std::make_unique<PacedStream>(std::move(file), packetsPerSecond);
    format = avformat_alloc_context();
    auto *buffer = static_cast<uint8_t *>(av_malloc(kChunkBytes));
    AVIOContext *io = avio_alloc_context(buffer, kChunkBytes, 0, paced.get(), &PacedStream::Read,
                                         nullptr, nullptr);
    if (format == nullptr || io == nullptr) {
        *error = "out of memory";
        return false;
    }
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->max_analyze_duration = 2 * AV_TIME_BASE;
    // Probing reads through PacedStream as well, so Start blocks its caller while the stream
    // information comes in at the stick's pace.
    if (avformat_open_input(&format, nullptr, av_find_input_format("mpegts"), nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        *error = "libavformat could not read " + multiplex;
        return false;
    }
    // What it read to learn the streams would be decoded in a burst; playback
    // goes on from the stream's present pace instead.
    avformat_flush(format);
    for (unsigned i = 0; i < format->nb_programs; ++i) {
        const AVProgram *entry = format->programs[i];
        if (entry->id != program) {
            continue;
        }
        for (unsigned s = 0; s < entry->nb_stream_indexes; ++s) {
            const int index = static_cast<int>(entry->stream_index[s]);
            const AVMediaType type = format->streams[index]->codecpar->codec_type;
            // A negative index means none found yet, so the programme's first stream of each type
            // wins.
            if (type == AVMEDIA_TYPE_VIDEO && videoIndex < 0) {
                videoIndex = index;
            } else if (type == AVMEDIA_TYPE_AUDIO && audioIndex < 0) {
                audioIndex = index;
            }
        }
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const int index = static_cast<int>(i);
        format->streams[i]->discard =
            index == videoIndex || index == audioIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    if (videoIndex < 0 || (video = OpenDecoder(format->streams[videoIndex]->codecpar)) == nullptr) {
        *error = "no video to decode in programme " + std::to_string(program);
        return false;
    }
    if (audioIndex >= 0) {
        // Sound is optional: a null decoder makes Run skip the sound packets, and playback goes on
        // without them.
        audio = OpenDecoder(format->streams[audioIndex]->codecpar);
        sound = std::make_unique<SoundFeeder>();
    }
    return frame != nullptr;
}

void FfmpegPlayback::Impl::Run() {
    AVPacket *packet = av_packet_alloc();
    while (packet != nullptr && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == videoIndex) {
            // Comes before Decode, so that after a jump the old pictures are shown ahead of this
            // packet's.
            RestartVideoAtJump(packet);
            Decode(video, packet);
        } else if (packet->stream_index == audioIndex && audio != nullptr) {
            Decode(audio, packet);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
}

void FfmpegPlayback::Impl::RestartVideoAtJump(const AVPacket *packet) {
    if (packet->pts == AV_NOPTS_VALUE || video->codec_id != AV_CODEC_ID_HEVC) {
        return;
    }
    const int64_t last = lastVideoPts;
    // Stored before the early returns below, so each packet is compared with the stamped one just
    // before it.
    lastVideoPts = packet->pts;
    if (last == AV_NOPTS_VALUE) {
        return;
    }
    const int64_t step =
        filters::PtsDifference(static_cast<uint64_t>(packet->pts), static_cast<uint64_t>(last));
    // Small steps back are normal, as packets come in decoding order and B pictures carry earlier
    // stamps.
    if (step >= -filters::PtsTimeline::kMaxBackward && step <= filters::PtsTimeline::kMaxForward) {
        return;
    }
    // The null packet starts draining, and Decode shows the pictures that come out. A drained
    // decoder takes no packets until avcodec_flush_buffers.
    Decode(video, nullptr);
    avcodec_flush_buffers(video);
}

void FfmpegPlayback::Impl::Decode(AVCodecContext *decoder, const AVPacket *packet) {
    if (avcodec_send_packet(decoder, packet) < 0) {
        return;
    }
    // Takes out the frames that are ready, since one packet can release none or several. The same
    // AVFrame is used again for each.
    while (avcodec_receive_frame(decoder, frame) >= 0) {
        if (decoder == video) {
            Present(frame);
        } else {
            std::vector<int16_t> samples;
            if (pcm.Convert(frame, samples)) {
                sound->Push(std::move(samples));
            }
        }
        av_frame_unref(frame);
    }
}

void FfmpegPlayback::Impl::Present(const AVFrame *picture) {
    QImage &image = window.Back();
    const filters::PictureRect rect =
        filters::FitPicture(picture->width, picture->height, picture->sample_aspect_ratio.num,
                            picture->sample_aspect_ratio.den, image.width(), image.height(), true);
    // Returns the same context while sizes and format stay the same, otherwise frees it and makes
    // another, so the result has to replace scaler.
    scaler = sws_getCachedContext(
        scaler, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
        rect.width, rect.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler == nullptr || rect.width <= 0) {
        return;
    }
    if (rect.x != placement.x || rect.y != placement.y || rect.width != placement.width ||
        rect.height != placement.height) {
        window.ClearBoth();
        placement = rect;
    }
    // Address of the rectangle's top left pixel, at 4 bytes a pixel: a 4:3 picture in 1280x720 is
    // 960 wide at x 160, so its rows start 640 bytes in.
    uint8_t *target[4] = {image.bits() + rect.y * image.bytesPerLine() + rect.x * 4, nullptr,
                          nullptr, nullptr};
    int targetStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, target, targetStride);
    window.SwapAndRepaint();
    presented.fetch_add(1);
}

FfmpegPlayback::FfmpegPlayback(int width, int height)
    : impl_(std::make_unique<Impl>(width, height)) {}

FfmpegPlayback::~FfmpegPlayback() = default;

bool FfmpegPlayback::Start(const std::string &multiplex, uint32_t packetsPerSecond,
                           uint16_t program, std::string *error) {
    if (!impl_->Open(multiplex, packetsPerSecond, program, error)) {
        return false;
    }
    // Started only after Open succeeded, so Run finds its fields complete without a lock.
    impl_->thread = std::thread([this] { impl_->Run(); });
    return true;
}

uint64_t FfmpegPlayback::Presented() const {
    return impl_->presented.load();
}

} // namespace tavello::bench
