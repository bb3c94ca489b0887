// The demo band made by the demo multiplex maker for a test, in a folder of
// the test's own. The encoded pictures and sound are kept in the build tree,
// so only the first test of a build folder waits for the encoder.
#ifndef TAVELLO_TESTS_SUPPORT_DEMO_BAND_DEMO_BAND_RUN_H
#define TAVELLO_TESTS_SUPPORT_DEMO_BAND_DEMO_BAND_RUN_H

#include "demo_band.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tavello::test {

// Whether the ffmpeg program with its HEVC encoder (libx265) is there.
bool DemoBandEncoderAvailable();

// Runs the maker for the folder, with the tables made for nowUtc (the
// computer's time when 0); what it printed.
std::string RunDemoMux(const std::string &folder, int64_t nowUtc = 0);

// Where the maker keeps the encoded pictures and sound of the PLPs.
std::string DemoBandCacheFolder();

// The folder holding stick.json and the PLP streams; empty, with the
// maker's complaint in *error, when it fails. The time of stick.json is the
// time the band's tables were made for.
std::string MakeDemoBand(std::string *error);

// The path of the PLP's stream in the folder.
std::string PlpStreamPath(const std::string &folder, const demomux::DemoMultiplex &mux,
                          const demomux::DemoPlp &plp);

// What a shell command prints on its standard output.
std::string CommandOutput(const std::string &command);

// Every PLP of the band with its multiplex, in band order.
struct BandPlp {
    const demomux::DemoMultiplex *mux;
    const demomux::DemoPlp *plp;
};
std::vector<BandPlp> BandPlps();

void RemoveDemoBand(const std::string &folder);

// A test fixture (on top of another one) with the band made in SetUp and
// removed in TearDown.
template <typename Base = ::testing::Test> class DemoBandTestOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (!DemoBandEncoderAvailable()) {
            GTEST_SKIP() << "needs the ffmpeg program with libx265 (Debian package ffmpeg)";
        }
        std::string error;
        folder_ = MakeDemoBand(&error);
        ASSERT_FALSE(folder_.empty()) << "demo_mux failed: " << error;
    }
    void TearDown() override {
        RemoveDemoBand(folder_);
        Base::TearDown();
    }
    std::string StreamOf(const BandPlp &plp) const {
        return PlpStreamPath(folder_, *plp.mux, *plp.plp);
    }

    std::string folder_;
};
using DemoBandTest = DemoBandTestOn<>;

} // namespace tavello::test

#endif
