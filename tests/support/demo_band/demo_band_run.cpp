#include "demo_band_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace tavello::test {

namespace fs = std::filesystem;

bool DemoBandEncoderAvailable() {
    return std::system("ffmpeg -hide_banner -encoders 2>/dev/null | grep -q libx265") == 0;
}

std::string DemoBandCacheFolder() {
    return TAVELLO_DEMO_CACHE;
}

std::string RunDemoMux(const std::string &folder) {
    return CommandOutput(std::string(TAVELLO_DEMO_MUX) + " --out '" + folder + "' --cache '" +
                         DemoBandCacheFolder() + "' 2>&1");
}

std::string MakeDemoBand(std::string *error) {
    const std::string folder = ::testing::TempDir() + "demo-band-" + std::to_string(getpid());
    const std::string output = RunDemoMux(folder);
    if (output.find("demo_mux: demo band in") == std::string::npos ||
        !fs::exists(fs::path(folder) / "stick.json")) {
        *error = output;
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
