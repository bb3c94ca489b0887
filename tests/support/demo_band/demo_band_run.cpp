#include "demo_band_run.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tavello::test {

namespace fs = std::filesystem;

bool DemoBandEncoderAvailable() {
    return std::system("ffmpeg -hide_banner -encoders 2>/dev/null | grep -q libx265") == 0;
}

std::string DemoBandCacheFolder() {
    return TAVELLO_DEMO_CACHE;
}

std::string RunDemoMux(const std::string &folder, int64_t nowUtc) {
    std::string command = std::string(TAVELLO_DEMO_MUX) + " --out '" + folder + "' --cache '" +
                          DemoBandCacheFolder() + "'";
    if (nowUtc > 0) {
        command += " --now " + std::to_string(nowUtc);
    }
    return CommandOutput(command + " 2>&1");
}

std::string MakeDemoBand(std::string *error) {
    const std::string folder = ::testing::TempDir() + "demo-band-" + std::to_string(getpid());
    // The tables are made for one moment, however long the encoder takes,
    // and stick.json keeps that moment as its time. Every programme of the
    // band begins and ends on a five-minute mark, so a moment just after a
    // mark leaves a test at least four minutes of its receiver's time before
    // the present programmes end: the computer's time, or the mark before it
    // when the next mark is nearer than that.
    constexpr int64_t kMarkSeconds = 5 * 60;
    constexpr int64_t kMarginSeconds = 4 * 60;
    const auto now = static_cast<int64_t>(std::time(nullptr));
    const int64_t sinceMark = now % kMarkSeconds;
    const int64_t madeUtc = kMarkSeconds - sinceMark < kMarginSeconds ? now - sinceMark + 1 : now;
    const std::string output = RunDemoMux(folder, madeUtc);
    const fs::path config = fs::path(folder) / "stick.json";
    if (output.find("demo_mux: demo band in") == std::string::npos || !fs::exists(config)) {
        *error = output;
        return {};
    }
    const timespec times[2] = {{madeUtc, 0}, {madeUtc, 0}};
    if (utimensat(AT_FDCWD, config.c_str(), times, 0) != 0) {
        *error = "cannot set the time of " + config.string();
        return {};
    }
    return folder;
}

std::string PlpStreamPath(const std::string &folder, const demomux::DemoMultiplex &mux,
                          const demomux::DemoPlp &plp) {
    return (fs::path(folder) / demomux::TsFileName(mux, plp)).string();
}

std::string CommandOutput(const std::string &command) {
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) {
        output.append(buffer, read);
    }
    pclose(pipe);
    return output;
}

std::vector<BandPlp> BandPlps() {
    std::vector<BandPlp> plps;
    for (const demomux::DemoMultiplex &mux : demomux::TheDemoBand().multiplexes) {
        for (const demomux::DemoPlp &plp : mux.plps) {
            plps.push_back({&mux, &plp});
        }
    }
    return plps;
}

void RemoveDemoBand(const std::string &folder) {
    if (!folder.empty()) {
        fs::remove_all(folder);
    }
}

} // namespace tavello::test
