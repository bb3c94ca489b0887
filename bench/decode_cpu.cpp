/*
 * Measures how much CPU time it takes to decode a looped transport stream in this process and in
 * an ffmpeg child process, in alternating rounds. The file's bytes go from DecodePath::Run into
 * the demultiplexer core, whose callbacks choose the streams and pass units to the decoders; their
 * frames end in OnFrame, which presents pictures and converts sound. Conversion and presentation
 * are timed as they happen, and decoding is what remains of the process's time once they are taken
 * off. Other work in the process during a round would therefore count as decoding.
 */
#include "decode_cpu.h"

#include "bench_rounds.h"
#include "bench_services.h"
#include "bgra_converter.h"
#include "es_decoder.h"
#include "es_kind.h"
#include "pcm_converter.h"
#include "push_demux_core.h"
#include "run_program.h"
#include "streamkit/ts_reader.h"
#include "video_sink.h"

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>

namespace tavello::bench {
namespace {

using namespace tavello::filters;

double Seconds(const timeval &time) {
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

// Adds user and system time over all threads of this process for RUSAGE_SELF, or over children
// already waited for with RUSAGE_CHILDREN. Both totals only grow, so callers take a difference.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// Only the calling thread's time: decoder threads working while a picture is converted do not
// count towards the conversion.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// The window the pictures are presented to, at a TV-sized client area; it
// keeps a copy of the last frame, as a window does until it paints.
constexpr OAHWND kWindow = 0x7000000002ull;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

class CopyingSink : public dshow::VideoSink {
public:
    void ClientSize(int *width, int *height) override {
        *width = kWindowWidth;
        *height = kWindowHeight;
    }
    void Present(const dshow::VideoFrame &frame) override {
        const size_t bytes = static_cast<size_t>(frame.stride) * frame.height;
        // After the first frame, assign reuses the vector's storage, so later frames of the same
        // size cost a copy and no allocation.
        last_.assign(frame.bgra, frame.bgra + bytes);
    }

private:
    std::vector<uint8_t> last_;
};

// CPU seconds of one run of our path, split by stage.
struct PathCpu {
    double decode = 0;
    double conversion = 0;
    double presentation = 0;
};

// Decodes the first video and the first audio stream of every programme.
class DecodePath : public PushDemuxCore::Listener {
public:
    void Run(const std::vector<uint8_t> &file) {
        PushDemuxCore core(*this);
        // Feed leads to OnOutputAdded, which needs core_ to switch a PID on.
        core_ = &core;
        core.Feed(file.data(), file.size());
        // Decoders hold pictures back for reordering and threading; without the drain the last
        // ones would be missing from the count and the times. A pointer is null when no such
        // decoder was set up.
        for (auto *decoder : {video_.get(), audio_.get()}) {
            if (decoder != nullptr) {
                decoder->Drain([this](const AVFrame *frame) { OnFrame(frame); });
            }
        }
    }
    uint64_t Frames() const { return frames_; }
    const PathCpu &Cpu() const { return cpu_; }

private:
    void OnOutputAdded(const EsOutput &output) override {
        bool video = IsVideoKind(output.kind);
        std::unique_ptr<EsDecoder> &slot = video ? video_ : audio_;
        uint16_t &pid = video ? videoPid_ : audioPid_;
        // A stream whose kind has no codec, or whose slot is filled, is not switched on.
        if (slot || !CodecForStream(output.kind, output.dolbyDescriptor)) {
            return;
        }
        pid = output.pid;
        core_->SetWanted(output.pid, true);
        // EsKind::Audio does not settle the codec, so its decoder waits until OnEsUnit has looked
        // at the data.
        if (output.kind != EsKind::Audio) {
            slot = EsDecoder::Create(CodecForStream(output.kind, output.dolbyDescriptor));
        }
    }
    void OnEsUnit(uint16_t pid, const EsUnit &unit) override {
        std::unique_ptr<EsDecoder> &slot = pid == videoPid_ ? video_ : audio_;
        if (!slot && pid == audioPid_) {
            // A null codec leaves the slot empty and drops this unit; the next one is tried again.
            const char *codec = MpegAudioCodec(unit.data, unit.size);
            slot = codec != nullptr ? EsDecoder::Create(codec) : nullptr;
        }
        if (slot) {
            slot->Decode(unit.data, unit.size, unit.time,
                         [this](const AVFrame *frame) { OnFrame(frame); });
        }
    }
    void OnFrame(const AVFrame *frame) {
        ++frames_;
        // Sound frames have no width, which tells the two kinds apart in the shared callback.
        if (frame->width > 0) {
            Present(frame);
            return;
        }
        pcm_.clear();
        pcmConverter_.Convert(frame, pcm_);
    }
    // As the video renderer presents a picture: converted at the window's
    // size, then handed to the window's sink.
    void Present(const AVFrame *picture) {
        const double start = ThreadCpuSeconds();
        converter_.Convert(picture, kWindowWidth, kWindowHeight, true);
        const double converted = ThreadCpuSeconds();
        dshow::PresentVideoFrame(kWindow,
                                 dshow::VideoFrame{converter_.Pixels(), converter_.Width(),
                                                   converter_.Height(), converter_.Stride(), 0});
        cpu_.conversion += converted - start;
        cpu_.presentation += ThreadCpuSeconds() - converted;
    }

    PushDemuxCore *core_ = nullptr;
    std::unique_ptr<EsDecoder> video_;
    std::unique_ptr<EsDecoder> audio_;
    // 0x1FFF is the null packets' PID, so it stands for no stream until one is chosen.
    uint16_t videoPid_ = 0x1FFF;
    uint16_t audioPid_ = 0x1FFF;
    PcmConverter pcmConverter_;
    std::vector<int16_t> pcm_;
    BgraConverter converter_;
    PathCpu cpu_;
    uint64_t frames_ = 0;
};

// ffmpeg's CPU seconds for decoding the file's first video and first audio
// stream with as many video decoder threads as ours; 0 when it fails.
double FfmpegCpuSeconds(const std::string &file) {
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    // The question mark in 0:a:0? makes sound optional, so a file with video alone still passes.
    if (demomux::RunProgram({"ffmpeg", "-v", "quiet", "-threads",
                             std::to_string(kVideoDecoderThreads), "-i", file, "-map", "0:v:0",
                             "-map", "0:a:0?", "-f", "null", "-"}) != 0) {
        return 0;
    }
    return CpuSeconds(RUSAGE_CHILDREN) - before;
}

PathCpu OurCpuSeconds(const std::vector<uint8_t> &file, uint64_t *frames) {
    const double before = CpuSeconds(RUSAGE_SELF);
    DecodePath path;
    path.Run(file);
    PathCpu cpu = path.Cpu();
    // With 2.0 s for the process, 0.3 s of conversion and 0.1 s of presentation, decoding gets 1.6
    // s. It therefore includes demultiplexing and sound conversion.
    cpu.decode = CpuSeconds(RUSAGE_SELF) - before - cpu.conversion - cpu.presentation;
    *frames = path.Frames();
    return cpu;
}

std::vector<uint8_t> Repeated(const std::vector<uint8_t> &once, int loops) {
    std::vector<uint8_t> file;
    for (int loop = 0; loop < loops; ++loop) {
        file.insert(file.end(), once.begin(), once.end());
    }
    return file;
}

} // namespace

void PrintDecodeCpu(const std::string &name, const std::string &cut, int loops,
                    const std::string &looped) {
    static CopyingSink sink; // registered until the process ends
    dshow::RegisterVideoSink(kWindow, &sink);
    if (SmokeRun()) {
        loops = 1;
    }
    std::vector<uint8_t> file = Repeated(streamkit::ReadFileBytes(cut), loops);
    // The temporary stream closes at the end of the statement, before ffmpeg opens the file.
    std::ofstream(looped, std::ios::binary)
        .write(reinterpret_cast<const char *>(file.data()),
               static_cast<std::streamsize>(file.size()));

    std::vector<double> ffmpeg, decode, conversion, presentation, all;
    uint64_t frames = 0;
    const int rounds = Rounds(5);
    for (int round = 0; round < rounds; ++round) {
        const double theirs = FfmpegCpuSeconds(looped);
        if (theirs <= 0) {
            FailBench("ffmpeg could not decode " + looped + ": is it installed?");
        }
        ffmpeg.push_back(theirs);
        const PathCpu ours = OurCpuSeconds(file, &frames);
        decode.push_back(ours.decode);
        conversion.push_back(ours.conversion);
        presentation.push_back(ours.presentation);
        all.push_back(ours.decode + ours.conversion + ours.presentation);
    }
    // The count is the last round's and covers pictures and sound frames.
    if (frames == 0) {
        FailBench(name + ": nothing decoded");
    }
    RoundsTable table("decode CPU, " + name + ", " + std::to_string(loops) + " loops, " +
                          std::to_string(file.size()) + " bytes, " + std::to_string(frames) +
                          " frames, " + std::to_string(kVideoDecoderThreads) +
                          " video threads both",
                      "s CPU", "ffmpeg -f null", "project");
    // Only this row has a goal: ffmpeg's null output leaves it without the other stages' work.
    table.Add("decoding", ffmpeg, decode, "<= 1.1");
    table.Add("colour conversion to 1280x720", ffmpeg, conversion, "");
    table.Add("presentation (sink copy)", ffmpeg, presentation, "");
    table.Add("all three", ffmpeg, all, "");
    table.Print();
}

} // namespace tavello::bench
