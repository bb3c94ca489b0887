#include "decode_cpu.h"

#include "bench_services.h"
#include "es_decoder.h"
#include "es_kind.h"
#include "pcm_converter.h"
#include "push_demux_core.h"
#include "run_program.h"
#include "streamkit/ts_reader.h"

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace tavello::bench {
namespace {

using namespace tavello::filters;

double Seconds(const timeval &time) {
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// Decodes the first video and the first audio stream of every programme.
class DecodePath : public PushDemuxCore::Listener {
public:
    void Run(const std::vector<uint8_t> &file) {
        PushDemuxCore core(*this);
        core_ = &core;
        core.Feed(file.data(), file.size());
        for (auto *decoder : {video_.get(), audio_.get()}) {
            if (decoder != nullptr) {
                decoder->Drain([this](const AVFrame *frame) { OnFrame(frame); });
            }
        }
    }
    uint64_t Frames() const { return frames_; }

private:
    void OnOutputAdded(const EsOutput &output) override {
        bool video = IsVideoKind(output.kind);
        std::unique_ptr<EsDecoder> &slot = video ? video_ : audio_;
        uint16_t &pid = video ? videoPid_ : audioPid_;
        if (slot || !CodecForStream(output.kind, output.dolbyDescriptor)) {
            return;
        }
        pid = output.pid;
        core_->SetWanted(output.pid, true);
        if (output.kind != EsKind::Audio) {
            slot = EsDecoder::Create(CodecForStream(output.kind, output.dolbyDescriptor));
        }
    }
    void OnEsUnit(uint16_t pid, const EsUnit &unit) override {
        std::unique_ptr<EsDecoder> &slot = pid == videoPid_ ? video_ : audio_;
        if (!slot && pid == audioPid_) {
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
        pcm_.clear();
        pcmConverter_.Convert(frame, pcm_); // does nothing for pictures
    }

    PushDemuxCore *core_ = nullptr;
    std::unique_ptr<EsDecoder> video_;
    std::unique_ptr<EsDecoder> audio_;
    uint16_t videoPid_ = 0x1FFF;
    uint16_t audioPid_ = 0x1FFF;
    PcmConverter pcmConverter_;
    std::vector<int16_t> pcm_;
    uint64_t frames_ = 0;
};

// ffmpeg's CPU seconds for decoding the file's first video and first audio
// stream, best of two runs; 0 when it fails.
double FfmpegCpuSeconds(const std::string &file) {
    double best = 0;
    for (int run = 0; run < 2; ++run) {
        double before = CpuSeconds(RUSAGE_CHILDREN);
        if (demomux::RunProgram({"ffmpeg", "-v", "quiet", "-i", file, "-map", "0:v:0", "-map",
                                 "0:a:0?", "-f", "null", "-"}) != 0) {
            return 0;
        }
        double spent = CpuSeconds(RUSAGE_CHILDREN) - before;
        best = run == 0 || spent < best ? spent : best;
    }
    return best;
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
    std::vector<uint8_t> file = Repeated(streamkit::ReadFileBytes(cut), loops);
    std::ofstream(looped, std::ios::binary)
        .write(reinterpret_cast<const char *>(file.data()),
               static_cast<std::streamsize>(file.size()));

    double ours = 0;
    uint64_t frames = 0;
    for (int run = 0; run < 2; ++run) {
        double before = CpuSeconds(RUSAGE_SELF);
        DecodePath path;
        path.Run(file);
        double spent = CpuSeconds(RUSAGE_SELF) - before;
        ours = run == 0 || spent < ours ? spent : ours;
        frames = path.Frames();
    }
    double ffmpeg = FfmpegCpuSeconds(looped);
    std::printf("%s, %d loops, %zu bytes, %llu frames decoded\n", name.c_str(), loops, file.size(),
                static_cast<unsigned long long>(frames));
    if (ffmpeg <= 0) {
        std::printf("  ours %.3f s CPU; ffmpeg could not run, no ratio\n", ours);
        return;
    }
    std::printf("  CPU: ours %.3f s, ffmpeg %.3f s, ratio %.2f (goal <= 1.3)\n", ours, ffmpeg,
                ours / ffmpeg);
}

} // namespace tavello::bench
