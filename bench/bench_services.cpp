/*
 * Prepares the input of playback measurements: it picks services from a generated demo band or
 * from a capture on disk, and reads stream facts from transport stream files. DemoServices and
 * CaptureServices return services that name a multiplex file and a programme in it, and CutProgram
 * turns such a service into a single-programme file. DecodedStreams reads a file through the push
 * demultiplexer, while cutting and listing key frames are left to ffmpeg and ffprobe, which must
 * be installed.
 */
#include "bench_services.h"

#include "band_writer.h"
#include "demo_band.h"
#include "es_kind.h"
#include "push_demux_core.h"
#include "run_program.h"
#include "streamkit/ts_reader.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace tavello::bench {
namespace {

using filters::EsOutput;

// The capture's rate as the virtual stick plays it in the playback tests.
constexpr uint32_t kCapturePacketsPerSecond = 24000000 / (188 * 8);

// The first service of the band with the video, with its multiplex.
bool FindDemoService(const std::string &folder, demomux::Video video, BenchService *found) {
    // Searches only the band's description, so a match does not show that the file exists; *found
    // stays untouched when nothing matches.
    for (const demomux::DemoMultiplex &mux : demomux::TheDemoBand().multiplexes) {
        for (const demomux::DemoPlp &plp : mux.plps) {
            for (const demomux::DemoService &service : plp.services) {
                if (service.video == video) {
                    *found = {service.name, folder + "/" + demomux::TsFileName(mux, plp),
                              service.serviceId, demomux::kPacketsPerSecond};
                    return true;
                }
            }
        }
    }
    return false;
}

// Collects the outputs the demultiplexer lists until it has read the PAT
// and every PMT.
class OutputList : public filters::PushDemuxCore::Listener {
public:
    std::vector<EsOutput> Read(const std::vector<uint8_t> &file) {
        filters::PushDemuxCore core(*this);
        constexpr size_t kPiece = 188 * 512;
        // Feeds 512 packets of 188 bytes (96256 bytes) at a time and stops once the tables are
        // read, so a long capture need not be parsed to its end; only the last piece can be
        // shorter.
        for (size_t at = 0; at < file.size() && !core.ParsingDone(); at += kPiece) {
            core.Feed(file.data() + at, std::min(kPiece, file.size() - at));
        }
        return outputs_;
    }

private:
    void OnOutputAdded(const EsOutput &output) override { outputs_.push_back(output); }
    void OnEsUnit(uint16_t, const filters::EsUnit &) override {}

    std::vector<EsOutput> outputs_;
};

bool Decodable(const EsOutput &output) {
    return filters::CodecForStream(output.kind, output.dolbyDescriptor) != nullptr;
}

} // namespace

std::vector<BenchService> DemoServices(const std::string &folder, std::string *error) {
    demomux::BandRequest request{folder, TAVELLO_DEMO_CACHE,
                                 static_cast<int64_t>(std::time(nullptr))};
    if (!demomux::WriteDemoBand(request, error)) {
        return {};
    }
    std::vector<BenchService> services(2);
    if (!FindDemoService(folder, demomux::Video::Hevc720p, &services[0]) ||
        !FindDemoService(folder, demomux::Video::Mpeg2Sd, &services[1])) {
        *error = "the demo band has no HEVC or no MPEG-2 service";
        return {};
    }
    return services;
}

std::vector<BenchService> CaptureServices() {
    const std::string capture =
        std::string(TAVELLO_TESTDATA) + "/streams/tsduck-test/input/test-108.ts";
    if (!std::ifstream(capture)) {
        return {};
    }
    return {
        {"HEVC Main 10 720p (test-108 programme 3410)", capture, 3410, kCapturePacketsPerSecond},
        {"MPEG-2 SD + MPEG audio (test-108 programme 3401)", capture, 3401,
         kCapturePacketsPerSecond}};
}

bool CutProgram(const BenchService &service, const std::string &cut) {
    // -y replaces an earlier cut, and -ignore_unknown leaves out streams of unknown type instead
    // of failing on them. With ffmpeg's messages silenced, the exit status is what tells of a
    // failure.
    return demomux::RunProgram({"ffmpeg", "-v", "quiet", "-y", "-i", service.multiplex, "-map",
                                "0:p:" + std::to_string(service.program), "-ignore_unknown", "-c",
                                "copy", cut}) == 0;
}

EsList DecodedStreams(const std::string &file, uint16_t program) {
    EsList list{};
    bool video = false;
    bool audio = false;
    for (const EsOutput &output : OutputList().Read(streamkit::ReadFileBytes(file))) {
        // A reference, so setting it below marks video or audio as found. Data outputs pick the
        // audio flag here, but are skipped before they can set it.
        bool &taken = filters::IsVideoKind(output.kind) ? video : audio;
        if (output.programNumber != program || taken || !Decodable(output) ||
            output.kind == filters::EsKind::Data) {
            continue;
        }
        taken = true;
        // Each flag lets one stream through, so at most two entries are written, in the order the
        // demultiplexer listed them.
        list.entries[list.count++] = {1, output.pid, output.streamType};
    }
    list.programNumber = list.count != 0 ? program : 0;
    return list;
}

double GopSeconds(const std::string &file) {
    const std::string listing = file + ".packets";
    demomux::RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                         "packet=pts_time,flags", "-of", "csv=p=0", "-o", listing, file});
    std::ifstream packets(listing);
    std::vector<double> keys;
    for (std::string line; std::getline(packets, line);) {
        size_t comma = line.find(',');
        if (comma != std::string::npos && line.find('K', comma) != std::string::npos) {
            // atof stops at the comma, so "1.480000,K__" gives 1.48.
            keys.push_back(std::atof(line.c_str()));
        }
    }
    // Packets are listed in file order, which need not be presentation order; sorting keeps the
    // gaps from going negative.
    std::sort(keys.begin(), keys.end());
    std::vector<double> gaps;
    for (size_t i = 1; i < keys.size(); ++i) {
        gaps.push_back(keys[i] - keys[i - 1]);
    }
    if (gaps.empty()) {
        return 0;
    }
    // Only the middle element is put in place; an even count takes the upper one, so gaps of 0.5
    // and 1.0 give 1.0.
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return gaps[gaps.size() / 2];
}

} // namespace tavello::bench
