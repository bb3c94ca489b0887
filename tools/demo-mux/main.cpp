// demo_mux: makes the demo band for the virtual stick.
//
//   demo_mux --out <folder> [--cache <folder>] [--now <UTC seconds>]
//
// writes the transport stream of every PLP of the demo band and stick.json
// into the out folder (TAVELLO_VIRTUAL_STICK=<folder>/stick.json plays
// them). The pictures and sound are encoded by the ffmpeg program once and
// kept in the cache folder (default <out>/encoded); the tables are made
// anew on every run, so that the guide starts at today's midnight and the
// present/following tables name what runs now (--now: the time to make them
// for instead of the computer's).
#include "band_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: demo_mux --out <folder> [--cache <folder>] [--now <UTC seconds>]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    tavello::demomux::BandRequest request;
    request.nowUtc = static_cast<int64_t>(std::time(nullptr));
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0) {
            request.outFolder = argv[i + 1];
        } else if (std::strcmp(argv[i], "--cache") == 0) {
            request.cacheFolder = argv[i + 1];
        } else if (std::strcmp(argv[i], "--now") == 0) {
            char *end = nullptr;
            const long long now = std::strtoll(argv[i + 1], &end, 10);
            if (end == argv[i + 1] || *end != '\0' || now <= 0) {
                return Usage();
            }
            request.nowUtc = now;
        } else {
            return Usage();
        }
    }
    if (request.outFolder.empty() || argc % 2 == 0) {
        return Usage();
    }
    if (request.cacheFolder.empty()) {
        request.cacheFolder = request.outFolder + "/encoded";
    }
    std::string error;
    if (!tavello::demomux::WriteDemoBand(request, &error)) {
        std::fprintf(stderr, "demo_mux: %s\n", error.c_str());
        return 1;
    }
    std::printf("demo_mux: demo band in %s/%s\n", request.outFolder.c_str(),
                tavello::demomux::kStickConfigName);
    return 0;
}
