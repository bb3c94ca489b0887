/*
 * Builds the output folder of the demo band, PLP by PLP, and then the stick's configuration. For
 * each PLP the encoded stream comes from the cache, a timeline is made from its packets, and the
 * free packets are filled with the insertions for the requested time. Each result is written under
 * a temporary name and renamed into place. The first failure ends the run with its reason in
 * *error; files finished before it stay.
 */
#include "band_writer.h"

#include "demo_band.h"
#include "encoder.h"
#include "free_packet_filler.h"
#include "plp_insertions.h"
#include "stick_config.h"
#include "streamkit/ts_reader.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace tavello::demomux {

namespace {

namespace fs = std::filesystem;

// Written beside the old file and renamed over it, so that a stick playing
// the old one goes on undisturbed.
bool WriteFileOver(const fs::path &path, const char *data, size_t size) {
    const fs::path part = path.string() + ".part";
    {
        // The inner block closes the file, and so flushes its buffer, before the rename.
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        if (!file.write(data, static_cast<std::streamsize>(size))) {
            return false;
        }
    }
    std::error_code failed;
    fs::rename(part, path, failed);
    return !failed;
}

// The PIDs of all services of the PLP in one set, for the timeline, which covers the whole stream.
std::set<uint16_t> EncodedPidsOf(const DemoPlp &plp) {
    std::set<uint16_t> pids;
    for (const DemoService &service : plp.services) {
        for (uint16_t pid : EncodedPids(service)) {
            pids.insert(pid);
        }
    }
    return pids;
}

bool WritePlp(const BandRequest &request, const LocalClock &clock, const DemoMultiplex &mux,
              const DemoPlp &plp, std::string *error) {
    const std::string encodedPath = EncodedStream(mux, plp, request.cacheFolder, error);
    if (encodedPath.empty()) {
        return false;
    }
    const TsPackets encoded = streamkit::ReadTsFile(encodedPath);
    if (encoded.empty()) {
        *error = "cannot read " + encodedPath;
        return false;
    }
    const StreamTimeline timeline(encoded, EncodedPidsOf(plp));
    const TsPackets out = FillFreePackets(
        encoded, timeline, PlpInsertions(TheDemoBand(), plp, timeline, clock), error);
    // An empty result means failure; the file name is put before the reason already in *error.
    if (out.empty()) {
        *error = TsFileName(mux, plp) + ": " + *error;
        return false;
    }
    const fs::path path = fs::path(request.outFolder) / TsFileName(mux, plp);
    if (!WriteFileOver(path, reinterpret_cast<const char *>(out.data()),
                       out.size() * sizeof(TsPacket))) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace

bool WriteDemoBand(const BandRequest &request, std::string *error) {
    std::error_code failed;
    fs::create_directories(request.outFolder, failed);
    if (failed) {
        *error = "cannot create " + request.outFolder + ": " + failed.message();
        return false;
    }
    // Taken once, so that the streams of all PLPs are made for the same moment.
    const LocalClock clock = LocalClockAt(request.nowUtc);
    for (const DemoMultiplex &mux : TheDemoBand().multiplexes) {
        for (const DemoPlp &plp : mux.plps) {
            if (!WritePlp(request, clock, mux, plp, error)) {
                return false;
            }
        }
    }
    // Written after the streams, so a new configuration appears only once all of them are in
    // place.
    const std::string json = StickConfigJson(TheDemoBand());
    const fs::path config = fs::path(request.outFolder) / kStickConfigName;
    if (!WriteFileOver(config, json.data(), json.size())) {
        *error = "cannot write " + config.string();
        return false;
    }
    return true;
}

} // namespace tavello::demomux
