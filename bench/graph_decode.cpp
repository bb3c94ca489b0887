// CPU time (user + system) of our decoding path against ffmpeg decoding the
// same file to nowhere, for single-programme cuts of the captures looped to
// a measurable length. Our path is the push demultiplexer's core and the
// decoder filters' libavcodec decoders with their parsers, sound converted
// to the renderer's PCM, without the filter plumbing. Goal: ratio <= 1.3.
#include "es_codec.h"
#include "es_decoder.h"
#include "pcm_converter.h"
#include "push_demux_core.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tavello::filters;

struct Service {
    const char *name;
    const char *capture;
    int program;
    int loops;
};

const Service kServices[] = {
    {"HEVC Main 10 720p (test-108 programme 3410)", "tsduck-test/input/test-108.ts", 3410, 40},
    {"MPEG-2 SD + MPEG audio (test-108 programme 3401)", "tsduck-test/input/test-108.ts", 3401, 40},
};

double Seconds(const timeval &time) {
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

std::vector<uint8_t> ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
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

// ffmpeg's CPU seconds for the command, best of two runs; 0 when it fails.
double FfmpegCpuSeconds(const std::string &command) {
    double best = 0;
    for (int run = 0; run < 2; ++run) {
        double before = CpuSeconds(RUSAGE_CHILDREN);
        if (std::system(command.c_str()) != 0) {
            return 0;
        }
        double spent = CpuSeconds(RUSAGE_CHILDREN) - before;
        best = run == 0 || spent < best ? spent : best;
    }
    return best;
}

bool MeasureService(const Service &service, const std::string &folder) {
    std::string capture = std::string(TAVELLO_TESTDATA) + "/streams/" + service.capture;
    std::string cut = folder + "/cut.ts";
    std::string looped = folder + "/looped.ts";
    std::string cutCommand = "ffmpeg -v quiet -y -i '" + capture +
                             "' -map 0:p:" + std::to_string(service.program) +
                             " -ignore_unknown -c copy '" + cut + "'";
    if (std::system(cutCommand.c_str()) != 0) {
        std::printf("%s: could not cut the programme, nothing measured\n", service.name);
        return false;
    }
    std::vector<uint8_t> once = ReadFile(cut);
    std::vector<uint8_t> file;
    for (int loop = 0; loop < service.loops; ++loop) {
        file.insert(file.end(), once.begin(), once.end());
    }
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
    double ffmpeg =
        FfmpegCpuSeconds("ffmpeg -v quiet -i '" + looped + "' -map 0:v:0 -map 0:a:0? -f null -");
    std::printf("%s, %d loops, %zu bytes, %llu frames decoded\n", service.name, service.loops,
                file.size(), static_cast<unsigned long long>(frames));
    if (ffmpeg <= 0) {
        std::printf("  ours %.3f s CPU; ffmpeg could not run, no ratio\n", ours);
        return true;
    }
    std::printf("  CPU: ours %.3f s, ffmpeg %.3f s, ratio %.2f (goal <= 1.3)\n", ours, ffmpeg,
                ours / ffmpeg);
    return true;
}

} // namespace

int main() {
    char folderTemplate[] = "/tmp/graph_decode_XXXXXX";
    const char *folder = mkdtemp(folderTemplate);
    if (folder == nullptr) {
        std::printf("graph_decode: no temporary folder\n");
        return 1;
    }
    for (const Service &service : kServices) {
        MeasureService(service, folder);
    }
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    return 0;
}
