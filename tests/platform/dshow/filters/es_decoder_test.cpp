/*
 * Checks the decoders directly, with no filter graph around them. StreamCutter gathers one PID's
 * units from a capture, and the tests feed them in order to an EsDecoder and look at the frames
 * its callback receives. The capture tests skip when their file is absent; the garbage, log and
 * codec tests make their own input. The log test swaps in a test clock and a global print hook,
 * which it takes out again.
 */
#include "es_decoder.h"
#include "es_kind.h"
#include "osal.h"
#include "push_demux_core.h"
#include "streamkit/ts_reader.h"
#include "test_clock.h"
#include "ts_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavello::filters {
namespace {

using test::Bytes;

// Owns a copy of its bytes, since the core inside Cut is gone by the time the units are decoded.
struct Unit {
    Bytes payload;
    std::optional<int64_t> time;
};

// Cuts one stream of a capture out with the push demultiplexer's core.
class StreamCutter : public PushDemuxCore::Listener {
public:
    explicit StreamCutter(uint16_t pid) : pid_(pid) {}
    void OnOutputAdded(const EsOutput &output) override {
        if (output.pid == pid_) {
            output_ = output;
        }
    }
    void OnEsUnit(uint16_t pid, const EsUnit &unit) override {
        if (pid == pid_) {
            units_.push_back({Bytes(unit.data, unit.data + unit.size), unit.time});
        }
    }
    void Cut(const Bytes &stream) {
        PushDemuxCore core(*this);
        // The stream is asked for before the first byte goes in, so that no unit passes unwanted.
        core.SetWanted(pid_, true);
        core.Feed(stream.data(), stream.size());
    }
    const std::optional<EsOutput> &Output() const { return output_; }
    const std::vector<Unit> &Units() const { return units_; }

private:
    uint16_t pid_;
    std::optional<EsOutput> output_;
    std::vector<Unit> units_;
};

// The shape fields keep the values of the last frame. A codec with no frames means that the stream
// was named but not decoded; an empty codec means that no units or no codec name were found.
struct DecodeResult {
    std::string codec;
    size_t frames = 0;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    bool timesRise = true;
};

DecodeResult DecodeStream(const std::string &capture, uint16_t pid) {
    StreamCutter cutter(pid);
    cutter.Cut(test::ReadFileBytes(capture));
    DecodeResult result;
    if (!cutter.Output() || cutter.Units().empty()) {
        return result;
    }
    const char *codec = CodecForStream(cutter.Output()->kind, cutter.Output()->dolbyDescriptor);
    // For this kind the first unit's header decides, as the kind alone does not tell mp2 from mp3.
    if (codec != nullptr && cutter.Output()->kind == EsKind::Audio) {
        const Bytes &first = cutter.Units().front().payload;
        codec = MpegAudioCodec(first.data(), first.size());
    }
    if (codec == nullptr) {
        return result;
    }
    result.codec = codec;
    std::unique_ptr<EsDecoder> decoder = EsDecoder::Create(codec);
    if (!decoder) {
        return result;
    }
    int64_t lastAudioTime = INT64_MIN;
    auto count = [&](const AVFrame *frame) {
        ++result.frames;
        result.width = frame->width;
        result.height = frame->height;
        result.sampleRate = frame->sample_rate;
        // Video frames have a sample rate of 0, so only audio times are checked. Times must rise
        // strictly, and one that repeats or falls leaves timesRise false for good.
        if (frame->sample_rate > 0 && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
            result.timesRise &= frame->best_effort_timestamp > lastAudioTime;
            lastAudioTime = frame->best_effort_timestamp;
        }
    };
    for (const Unit &unit : cutter.Units()) {
        decoder->Decode(unit.payload.data(), unit.payload.size(), unit.time, count);
    }
    // Frames the decoder still holds come out here and count towards minFrames like the others.
    decoder->Drain(count);
    return result;
}

// Audio cases give 0 for width and height and video cases 0 for sampleRate, the values such frames
// leave in DecodeResult.
struct CaptureCase {
    const char *file;
    uint16_t pid;
    const char *codec;
    size_t minFrames;
    int width, height, sampleRate;
};

// GoogleTest finds this by the argument's namespace and prints it for a failing case in place of
// raw bytes.
void PrintTo(const CaptureCase &c, std::ostream *out) {
    *out << c.codec << " PID " << c.pid;
}

class RealCaptureDecodeTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(RealCaptureDecodeTest, DecodesFramesOfTheExpectedShape) {
    const CaptureCase &c = GetParam();
    std::string path = test::CapturePath(c.file);
    if (path.empty()) {
        GTEST_SKIP() << "capture " << c.file << " not found under " << TAVELLO_TESTDATA;
    }
    DecodeResult result = DecodeStream(path, c.pid);
    EXPECT_EQ(result.codec, c.codec);
    EXPECT_GE(result.frames, c.minFrames);
    EXPECT_EQ(result.width, c.width);
    EXPECT_EQ(result.height, c.height);
    EXPECT_EQ(result.sampleRate, c.sampleRate);
    EXPECT_TRUE(result.timesRise);
}

INSTANTIATE_TEST_SUITE_P(
    Captures, RealCaptureDecodeTest,
    ::testing::Values(
        // The capture's PMTs come after the first key frames of both video
        // streams, so only the pictures from the next key frame on decode.
        CaptureCase{"tsduck-test/input/test-108.ts", 0x1F4, "hevc", 10, 1280, 720, 0},
        CaptureCase{"tsduck-test/input/test-108.ts", 0x200, "mpeg2video", 10, 720, 576, 0},
        CaptureCase{"tsduck-test/input/test-108.ts", 0x28A, "mp2", 20, 0, 0, 48000},
        CaptureCase{"tsduck-test/reference/test-151/test-151.ac3.dvb.ts", 0x34, "ac3", 20, 0, 0,
                    48000},
        CaptureCase{"tsduck-test/input/test-026.ts", 0x82, "eac3", 5, 0, 0, 48000},
        CaptureCase{"dvbttelevizor/TestingDVBTDriverManagerData_7070.ts", 0x1BA0, "aac_latm", 50, 0,
                    0, 48000}),
    [](const ::testing::TestParamInfo<CaptureCase> &info) {
        // Test names may hold only letters, digits and underscores and must be unique; PID 0x1F4
        // gives hevc_pid500.
        return std::string(info.param.codec) + "_pid" + std::to_string(info.param.pid);
    });

// Live pictures come one by one, each unit in its frame time, so every unit
// a decoder holds back before its first picture delays the picture after a
// channel switch by a frame time. Counted from the unit that carries the
// first picture (a key frame) to the unit after which it comes out: the
// stream's own reordering (eleven units for the capture's HEVC, decoded on
// one thread) and what the decoder's frame threads add.
struct LagCase {
    const char *codec;
    uint16_t pid;
    // Upper limit for the units fed after the key frame's own; 13 leaves two beyond the eleven of
    // the HEVC reordering.
    size_t mostUnits;
};

void PrintTo(const LagCase &c, std::ostream *out) {
    *out << c.codec;
}

class FirstPictureLagTest : public ::testing::TestWithParam<LagCase> {};

TEST_P(FirstPictureLagTest, TheFirstPictureComesAFewUnitsAfterItsKeyFrame) {
    std::string path = test::CapturePath("tsduck-test/input/test-108.ts");
    if (path.empty()) {
        GTEST_SKIP() << "capture test-108.ts not found under " << TAVELLO_TESTDATA;
    }
    StreamCutter cutter(GetParam().pid);
    cutter.Cut(test::ReadFileBytes(path));
    std::unique_ptr<EsDecoder> decoder = EsDecoder::Create(GetParam().codec);
    ASSERT_TRUE(decoder);
    std::optional<int64_t> firstTime;
    size_t fed = 0;
    for (const Unit &unit : cutter.Units()) {
        ++fed;
        decoder->Decode(unit.payload.data(), unit.payload.size(), unit.time,
                        [&](const AVFrame *frame) {
                            if (!firstTime) {
                                firstTime = frame->best_effort_timestamp;
                            }
                        });
        if (firstTime) {
            break;
        }
    }
    ASSERT_TRUE(firstTime) << "no picture";
    const auto &units = cutter.Units();
    // The picture's time leads back to the unit that carried it. Units without a time cannot
    // match, as firstTime holds a value here.
    auto carrier = std::find_if(units.begin(), units.end(),
                                [&](const Unit &unit) { return unit.time == firstTime; });
    ASSERT_NE(carrier, units.end());
    // fed includes the unit that brought the picture out. With the carrier at index 3 and the
    // picture after the 15th unit, 15 - 3 - 1 = 11 units were held.
    const size_t held = fed - static_cast<size_t>(carrier - units.begin()) - 1;
    EXPECT_LE(held, GetParam().mostUnits);
}

INSTANTIATE_TEST_SUITE_P(Captures, FirstPictureLagTest,
                         ::testing::Values(LagCase{"hevc", 0x1F4, 13},
                                           LagCase{"mpeg2video", 0x200, 4}),
                         [](const ::testing::TestParamInfo<LagCase> &info) {
                             return std::string(info.param.codec);
                         });

TEST(EsDecoderTest, CorruptedHevcIsSurvivedAndItsErrorsCounted) {
    std::string path = test::CapturePath("tsduck-test/input/test-146.ts");
    if (path.empty()) {
        GTEST_SKIP() << "capture test-146.ts not found under " << TAVELLO_TESTDATA;
    }
    StreamCutter cutter(0x7DC);
    cutter.Cut(test::ReadFileBytes(path));
    std::unique_ptr<EsDecoder> decoder = EsDecoder::Create("hevc");
    ASSERT_TRUE(decoder);
    // The second pass checks that a decoder which has met damage still takes units after Reset.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Unit &unit : cutter.Units()) {
            decoder->Decode(unit.payload.data(), unit.payload.size(), unit.time,
                            [](const AVFrame *) {});
        }
        decoder->Reset();
    }
    SUCCEED() << decoder->Errors() << " errors";
}

TEST(EsDecoderTest, GarbageNeverCrashesAnyDecoder) {
    Bytes garbage(64 * 1024);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. Unsigned
    // overflow wraps by definition.
    uint32_t seed = 12345;
    for (uint8_t &byte : garbage) {
        seed = seed * 1103515245 + 12345;
        byte = static_cast<uint8_t>(seed >> 16);
    }
    for (const char *codec :
         {"hevc", "mpeg2video", "ac3", "eac3", "mp2", "mp3", "aac", "aac_latm"}) {
        std::unique_ptr<EsDecoder> decoder = EsDecoder::Create(codec);
        ASSERT_TRUE(decoder) << codec;
        // 65536 bytes make 65 pieces of 1000 and a last one of 536; the offset doubles as a rising
        // time.
        for (size_t offset = 0; offset < garbage.size(); offset += 1000) {
            decoder->Decode(garbage.data() + offset,
                            std::min<size_t>(1000, garbage.size() - offset), offset,
                            [](const AVFrame *) {});
        }
    }
}

// Global because the print hook is a lambda without captures.
std::vector<std::string> g_debugLines;

TEST(RateLimitedLogTest, WritesAtMostOneLinePerIntervalAndCountsTheRest) {
    os::ScopedTestClock clock;
    OSAL_SetDebugPrintHook([](const char *text) { g_debugLines.push_back(text); });
    RateLimitedLog log("hevc decoder");
    EXPECT_TRUE(log.Report("a damaged unit was dropped", -1));
    EXPECT_FALSE(log.Report("a damaged unit was dropped", -1));
    EXPECT_FALSE(log.Report("a damaged unit was dropped", -1));
    // The two refused reports are counted, and the first one past the interval writes them as "2
    // more". Total takes in written and refused reports alike: 2 + 2 = 4.
    clock->advance(RateLimitedLog::kIntervalMs);
    EXPECT_TRUE(log.Report("a frame could not be decoded", -2));
    OSAL_SetDebugPrintHook(nullptr);
    EXPECT_EQ(log.Total(), 4u);
    EXPECT_EQ(g_debugLines,
              (std::vector<std::string>{
                  "hevc decoder: a damaged unit was dropped (error -1)\n",
                  "hevc decoder: a frame could not be decoded (error -2; 2 more since the last "
                  "report)\n"}));
}

TEST(EsCodecTest, MpegAudioLayerChoosesTheDecoder) {
    // The layer stands in two bits of the byte after 0xFF: 0xFD has 10 for layer II, 0xFB has 01
    // for layer III. In layer2 the sync starts at the second byte, so the search must step past
    // the first. In none, one 0xFF is followed by 0x00 and the other by nothing.
    const uint8_t layer2[] = {0x00, 0xFF, 0xFD, 0x90};
    const uint8_t layer3[] = {0xFF, 0xFB, 0x90, 0x00};
    const uint8_t none[] = {0x12, 0xFF, 0x00, 0xFF};
    EXPECT_STREQ(MpegAudioCodec(layer2, sizeof layer2), "mp2");
    EXPECT_STREQ(MpegAudioCodec(layer3, sizeof layer3), "mp3");
    EXPECT_EQ(MpegAudioCodec(none, sizeof none), nullptr);
    EXPECT_EQ(CodecForStream(EsKind::H264, 0), nullptr);
    EXPECT_EQ(CodecForStream(EsKind::Data, 0), nullptr);
}

} // namespace
} // namespace tavello::filters
