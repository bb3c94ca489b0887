// Real teletext streams end to end: subtitles of a French service against
// the subtitle file made from the same capture, the subtitle page of an
// Italian one, and pages that travel through the demultiplexer, the PES
// filter task and the teletext tasks as they do in the running program.
#include "png_reader.h"
#include "runtime/sm.h"
#include "stick/link/demux.h"
#include "streamkit/ts_reader.h"
#include "subtitle_display_sets.h"
#include "teletext_fixture.h"
#include "teletext_streams.h"
#include "teletext_tasks.h"
#include "trace_capture.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tavello::test::teletext {

using namespace tavello::streamkit;
using namespace tavello::streamkit::teletext;
namespace {

namespace module = tavello::caption::teletext;

constexpr char kFrench[] = "tsduck-test/input/test-012.ts";
constexpr char kFrenchSubtitles[] = "tsduck-test/reference/test-012/test-012.srt";
constexpr char kItalian[] = "tsduck-test/input/test-108.ts";
constexpr uint64_t kTicksPerMs = 90;
// Half a second, or 45000 ticks of the 90 kHz clock.
constexpr uint64_t kCueTolerance = 500 * kTicksPerMs;

struct Cue {
    uint64_t startMs;
    std::vector<std::u16string> lines;
};

// Text of nothing but spaces gives an empty string. That case returns early because substr would
// throw on a start of npos.
std::u16string Trimmed(const std::u16string &text) {
    size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

std::u16string FromUtf8(const std::string &text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        uint32_t codePoint = 0;
        int length =
            SM_Utf8DecodeChar(reinterpret_cast<const uint8_t *>(text.data()) + i, &codePoint);
        // Bytes that cannot be decoded end the text; what came before them is kept. Without the
        // break, a length of zero would loop for ever.
        if (length <= 0) {
            break;
        }
        // One code point becomes one UTF-16 unit, with no surrogate pairs, so the texts compared
        // have to stay within U+FFFF.
        out += static_cast<char16_t>(codePoint);
        i += static_cast<size_t>(length);
    }
    return out;
}

// Reads start times and text lines from an SRT file; end times are not kept. A file that cannot be
// opened gives no cues.
std::vector<Cue> ReadCues(const std::string &path) {
    std::ifstream in(path);
    std::vector<Cue> cues;
    std::string line;
    bool inCue = false; // between a cue's times and the blank line after it
    while (std::getline(in, line)) {
        // Without this, a blank line of a CRLF file would not be empty and the cue would never
        // close.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        unsigned h = 0, m = 0, s = 0, ms = 0;
        // Only a time line yields four numbers. A cue's counter line yields one and, coming after
        // a blank line, is ignored. 00:01:02,500 becomes 62500 ms.
        if (std::sscanf(line.c_str(), "%u:%u:%u,%u -->", &h, &m, &s, &ms) == 4) {
            cues.push_back(Cue{((h * 60 + m) * 60 + s) * 1000ull + ms, {}});
            inCue = true;
        } else if (line.empty()) {
            inCue = false;
        } else if (inCue) {
            // inCue is set only after a cue was pushed, so back() has an element to return.
            cues.back().lines.push_back(FromUtf8(line));
        }
    }
    return cues;
}

struct ShownLine {
    std::u16string text;
    uint64_t pts;
    DecodedPng png;
    SubtitleDisplayItem item;
};

// Feeds every packet at once and reads back the runs queued for display.
std::vector<ShownLine> SubtitleLines(const std::vector<Bytes> &packets) {
    std::vector<ShownLine> shown;
    for (const Bytes &pes : packets) {
        module::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size()));
        // The queue is emptied after each packet, which keeps the runs in stream order.
        for (TakenItem &taken : TakeAllItems()) {
            DecodedPng png = DecodePng(taken.png);
            EXPECT_TRUE(png.ok) << png.error;
            // The text is recognised from the drawn pixels, so a fault in the drawing shows up as
            // a wrong line. It must be read before the image is moved into the result.
            std::u16string text = Trimmed(ReadRunText(png.pixels, png.width, png.height));
            shown.push_back(ShownLine{text, taken.pts, std::move(png), taken.item});
        }
    }
    return shown;
}

using TeletextStream = TeletextTest;

TEST_F(TeletextStream, FrenchSubtitlesFollowTheSubtitleFile) {
    std::string capture = CapturePath(kFrench);
    std::string reference = CapturePath(kFrenchSubtitles);
    if (capture.empty() || reference.empty()) {
        GTEST_SKIP() << "test captures not found under " << TAVELLO_TESTDATA;
    }
    OpenSubtitles(8, 0x89);
    std::vector<ShownLine> shown = SubtitleLines(PesPacketsOf(capture, 0x42C));
    std::vector<Cue> cues = ReadCues(reference);
    // With no cues the loops below would check nothing and the test would pass.
    ASSERT_FALSE(cues.empty());

    // Each line of each cue in turn is the next new run on screen.
    size_t at = 0;
    bool aligned = false;
    int64_t offset = 0;
    for (const Cue &cue : cues) {
        for (const std::u16string &line : cue.lines) {
            // An unexpected run is reported and passed over, so one extra run does not make every
            // later line fail.
            while (at < shown.size() && shown[at].text != line) {
                ADD_FAILURE() << "a run that no cue shows: " << Utf8(shown[at].text);
                ++at;
            }
            // Stops the test before shown is read past its end.
            ASSERT_LT(at, shown.size()) << "never shown: " << Utf8(line);
            // The file's times and the stream's clock start at different points, so the first
            // matching line fixes the offset. If a cue at 2000 ms (180000 ticks) is shown at
            // 900000, the offset is 720000, and a cue at 5000 ms is expected at 450000 + 720000 =
            // 1170000.
            if (!aligned) {
                offset = static_cast<int64_t>(shown[at].pts) -
                         static_cast<int64_t>(cue.startMs * kTicksPerMs);
                aligned = true;
            }
            int64_t expected = static_cast<int64_t>(cue.startMs * kTicksPerMs) + offset;
            // The difference is signed, so a line may come early as well as late.
            EXPECT_LE(std::llabs(static_cast<int64_t>(shown[at].pts) - expected),
                      static_cast<int64_t>(kCueTolerance))
                << Utf8(line);
            ++at;
        }
    }
}

TEST_F(TeletextStream, ItalianSubtitlePageGivesImagesOnTheDisplay) {
    std::string capture = CapturePath(kItalian);
    if (capture.empty()) {
        GTEST_SKIP() << "test captures not found under " << TAVELLO_TESTDATA;
    }
    OpenSubtitles(7, 0x77);
    std::vector<ShownLine> shown = SubtitleLines(PesPacketsOf(capture, 0x241));
    ASSERT_FALSE(shown.empty());
    for (const ShownLine &line : shown) {
        ASSERT_TRUE(line.png.ok);
        EXPECT_EQ(720, line.item.m_wDisplayWidth);
        EXPECT_EQ(576, line.item.m_wDisplayHeight);
        // Position plus size is checked, so the whole image lies on the 720 by 576 display, not
        // just its corner.
        EXPECT_LE(line.item.m_wX + line.png.width, 720u) << Utf8(line.text);
        EXPECT_LE(line.item.m_wY + line.png.height, 576u) << Utf8(line.text);
        EXPECT_GT(line.text.size(), 0u);
    }
}

// The page drawn through the demultiplexer, the PES filter task and the
// teletext tasks is the page drawn on the test's thread.
TEST_F(TeletextStream, PagesTravelThroughTheTeletextTasks) {
    std::string capture = CapturePath(kItalian);
    if (capture.empty()) {
        GTEST_SKIP() << "test captures not found under " << TAVELLO_TESTDATA;
    }
    constexpr uint16_t kPid = 0x242;
    std::vector<Bytes> packets = PesPacketsOf(capture, kPid);
    OpenPages();
    ST_TeletextSetPage(300);
    for (int pass = 0; pass < 2; ++pass) {
        for (const Bytes &pes : packets) {
            module::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size()));
        }
    }
    // Kept as the reference before the tasks start and the controller is cleared.
    PageText direct = Text();

    // Raised before the packets are sent, because the wait below counts a trace line of the PES
    // task.
    sm_trace_set_level(15, 8);
    TraceCapture traces;
    ASSERT_EQ(0, ST_StartTeletext(TeletextStreamEntry(kPid)));
    ST_TeletextSetPage(300);
    // Removes what the direct decoding drew; otherwise the final comparison could succeed without
    // the tasks drawing anything.
    controller_.Clear();
    TsPackets ts = ReadTsFile(capture);
    size_t delivered = 0;
    auto *mainQueue = static_cast<SM_Queue *>(module::MainQueue());
    for (int pass = 0; pass < 2; ++pass) {
        for (const TsPacket &packet : ts) {
            TsHeader header = ReadHeader(packet);
            Demux_ProcessPacket(static_cast<uint32_t>(packet.size()), packet.data());
            if (header.pid == kPid && header.unitStart) {
                // The packet before this one ended a PES packet; let the
                // tasks take it before the main queue could fill.
                ++delivered;
                ASSERT_TRUE(WaitUntil("the PES packet taken and the main queue empty", [&] {
                    // The n-th unit start completes only packet n - 1, hence the + 1: at the first
                    // start nothing need have arrived, at the fifth four packets must have. The
                    // queue must also be empty, since a received packet may still wait there for
                    // the main task.
                    return traces.count("PES_task receive teletext pes") + 1 >= delivered &&
                           SM_IsQueueEmpty(mainQueue) != 0;
                }));
            }
        }
    }
    ASSERT_TRUE(WaitUntil("the page drawn as the direct decoding gives it",
                          [&] {
                              // Read again on each try, as the tasks may still be drawing. The
                              // comparison begins at row 1 and leaves out the header row.
                              PageText text = Text();
                              return std::equal(text.begin() + 1, text.end(), direct.begin() + 1);
                          }))
        << "row 6 drawn: " << Utf8(RowString(Text()[6]))
        << "\nrow 6 direct: " << Utf8(RowString(direct[6]));
}

} // namespace
} // namespace tavello::test::teletext
