// The maker itself: the encoded streams come from the cache once they are
// there, while the tables are made anew on every run.
#include "demo_band_run.h"
#include "streamkit/ts_reader.h"

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

using DemoBandMaker = DemoBandTest;

TEST_F(DemoBandMaker, ASecondRunTakesTheEncodedStreamsFromTheCacheAndMakesTheTablesAgain) {
    const BandPlp eins = BandPlps().front();
    const Bytes before = ReadFileBytes(StreamOf(eins));
    std::remove((folder_ + "/stick.json").c_str());
    const std::string output = RunDemoMux(folder_);
    EXPECT_EQ(output.find("encoding"), std::string::npos) << output;
    EXPECT_FALSE(ReadFileBytes(folder_ + "/stick.json").empty()) << output;
    EXPECT_EQ(ReadFileBytes(StreamOf(eins)).size(), before.size());
}
} // namespace
} // namespace tavello::test
