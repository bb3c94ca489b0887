// Scenarios of captions through the whole receiver against the virtual stick
// playing the demo band: the receiver switches to a captioned demo service,
// the test stands in for the source filter (taking the chunks the graph
// would get and handing them to the audio clock) and starts DVB subtitles
// or teletext as the user interface does.
#include "caption_fixture.h"
#include "demo_band_run.h"
#include "png_reader.h"
#include "receiver_rig.h"
#include "streamkit/subtitle_mux.h"
#include "streamkit/ts_reader.h"
#include "subtitle_sets.h"
#include "teletext_view.h"

#include "pes_filter.h"
#include "runtime/event.h"
#include "si/tuner_base_param.h"
#include "stick/link/ts_chunk_ring.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

using demomux::DemoService;

// A PES start on the audio or the subtitle PID as the graph got it.
struct FedPes {
    bool subtitle;
    uint64_t pts;
};

// Takes the chunks out of the ring and feeds them to the audio clock, noting
// each PES start first so that nothing can be shown for a time not noted yet.
class GraphFeed {
public:
    GraphFeed(uint16_t audioPid, uint16_t subtitlePid)
        : audioPid_(audioPid), subtitlePid_(subtitlePid) {
        std::thread([this] { run(); }).detach();
    }

    std::vector<FedPes> fed() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return fed_;
    }

private:
    void run() {
        std::vector<uint8_t> chunk(0xBC00);
        for (;;) {
            uint32_t length = 0;
            if (TS_ChunkRingGet(&length, chunk.data()) != 0 || length == 0) {
                continue;
            }
            note(chunk.data(), length);
            ST_FeedAudioPts(chunk.data(), length);
        }
    }

    void note(const uint8_t *bytes, uint32_t length) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const TsPacket &packet : SplitPackets(bytes, length)) {
            const TsHeader header = ReadHeader(packet);
            const bool subtitle = header.pid == subtitlePid_;
            if (!header.unitStart || (header.pid != audioPid_ && !subtitle)) {
                continue;
            }
            const auto pts = PesPts(Bytes(packet.begin() + header.payloadOffset, packet.end()));
            if (pts) {
                fed_.push_back({subtitle, *pts});
            }
        }
    }

    const uint16_t audioPid_;
    const uint16_t subtitlePid_;
    mutable std::mutex mutex_;
    std::vector<FedPes> fed_;
};

// The stream of the first PLP of the first multiplex, its first service.
struct Captioned {
    const demomux::DemoMultiplex &mux = demomux::TheDemoBand().multiplexes.front();
    const demomux::DemoPlp &plp = mux.plps.front();
    const DemoService &service = plp.services.front();
};

dvb_service_t ListedService(const Captioned &demo) {
    dvb_service_t service{};
    service.m_stService = ServiceKey{demomux::TheDemoBand().originalNetworkId,
                                     demo.plp.tsId,
                                     demo.service.serviceId,
                                     TUNER_TYPE_DVBT2,
                                     0,
                                     demo.mux.frequencyKhz};
    service.m_bIsVaild = 1;
    service.m_bSerType = demo.service.serviceType;
    service.m_bPlpId = demo.plp.id;
    return service;
}

class DemoCaptions : public DemoBandTestOn<> {
protected:
    void startPlaying() {
        std::string error;
        auto config = vstick::loadVirtualStickConfig(folder_ + "/stick.json", &error);
        ASSERT_TRUE(config) << error;
        // The rig's tasks and the feed live until the process ends.
        rig_ = new ReceiverRig(*clock_, *config);
        ASSERT_TRUE(rig_->start());
        ASSERT_EQ(0, PES_Init());
        controller_.Register();
        controller_.Clear();
        ASSERT_TRUE(demo_.service.captions);
        feed_ =
            new GraphFeed(demomux::AudioPid(demo_.service, 0), demomux::SubtitlePid(demo_.service));
        rig_->addService(ListedService(demo_));
        rig_->switchTo(ListedService(demo_).m_stService);
        ASSERT_TRUE(rig_->advanceUntil(
            [&] { return rig_->events().count(EVENT_SET_DECODER_PLAY_START) > 0; }, 20000));
    }

    bool advanceUntil(const std::function<bool()> &condition, uint64_t maxMs) {
        return rig_->advanceUntil(condition, maxMs);
    }

    TeletextEntry teletextEntry() const {
        return TeletextStreamEntry(demomux::TeletextPid(demo_.service));
    }

    // Whether some row of the drawn page holds the text.
    bool pageShows(const std::u16string &text) const {
        for (const teletext::TextRow &row : teletext::ReadPageText(controller_.Planes())) {
            if (teletext::RowString(row).find(text) != std::u16string::npos) {
                return true;
            }
        }
        return false;
    }

    os::ScopedTestClock clock_;
    RecordingController &controller_ = RecordingController::Instance();
    Captioned demo_;
    ReceiverRig *rig_ = nullptr;
    GraphFeed *feed_ = nullptr;
};

// The subtitle PES fed last before the moment, and whether the audio PES
// with its PTS was fed after it.
struct Timing {
    std::optional<uint64_t> subtitlePts;
    bool audioReached = false;
};

Timing TimingOf(const std::vector<FedPes> &fed) {
    Timing timing;
    for (const FedPes &pes : fed) {
        if (pes.subtitle) {
            timing = {pes.pts, false};
        } else if (timing.subtitlePts && pes.pts >= *timing.subtitlePts) {
            timing.audioReached = true;
        }
    }
    return timing;
}

TEST_F(DemoCaptions, DvbSubtitlesAreShownAsPngsOnTheAudioClock) {
    startPlaying();
    const DvbSubtitleEntry entry = SubtitleEntry(
        demomux::SubtitlePid(demo_.service), demomux::kSubtitlePageId, demomux::kSubtitlePageId);
    std::vector<Timing> timings;
    controller_.OnImage([&](const ShownImage &) { timings.push_back(TimingOf(feed_->fed())); });
    ASSERT_EQ(0, ST_StartDvbSubtitle(entry));

    // Three display sets a loop of the stream.
    constexpr size_t kImages = 4;
    ASSERT_TRUE(advanceUntil([&] { return controller_.Images().size() >= kImages; }, 15000));
    controller_.OnImage({});
    const std::vector<ShownImage> shown = controller_.Images();
    for (size_t i = 0; i < kImages; ++i) {
        const DecodedPng png = DecodePng(shown[i].png);
        ASSERT_TRUE(png.ok) << "image " << i << ": " << png.error;
        EXPECT_EQ(1280u, shown[i].displayWidth);
        EXPECT_EQ(720u, shown[i].displayHeight);
        EXPECT_LE(shown[i].x + png.width, shown[i].displayWidth) << "image " << i;
        EXPECT_LE(shown[i].y + png.height, shown[i].displayHeight) << "image " << i;
        ASSERT_TRUE(timings[i].subtitlePts) << "image " << i << " came before its subtitle";
        EXPECT_TRUE(timings[i].audioReached) << "image " << i << " came before the audio clock";
        if (i > 0) {
            EXPECT_LE(shown[i - 1].atMs, shown[i].atMs);
            EXPECT_NE(*timings[i - 1].subtitlePts, *timings[i].subtitlePts)
                << "image " << i << " repeats a display set";
        }
    }
}

TEST_F(DemoCaptions, TeletextPagesAndSubtitlePageOfTheDemoService) {
    startPlaying();
    ASSERT_EQ(0, ST_StartTeletext(teletextEntry()));
    ASSERT_TRUE(advanceUntil([&] { return pageShows(u"Tavello Text"); }, 5000));
    EXPECT_TRUE(pageShows(u"Nachrichten ................ 101"));
    EXPECT_EQ(100u, ST_TeletextGetPage());

    ST_TeletextSetPage(101);
    // The whole carousel comes once a second.
    EXPECT_TRUE(
        advanceUntil([&] { return pageShows(u"Stra\u00DFenbahn f\u00E4hrt wieder"); }, 1200))
        << teletext::WriteArtifact("demo-page-101.png",
                                   teletext::SnapshotPng(controller_.Planes()));
    // The text right under the double-height title.
    EXPECT_TRUE(pageShows(u"Br\u00FCcke \u00FCber die Ems er\u00F6ffnet"));
    EXPECT_TRUE(pageShows(u"\u00C4rzte loben neue Klinik"));
    EXPECT_TRUE(pageShows(u"\u00D6ffnungszeiten: \u00A7 3 gilt"));
    EXPECT_EQ(101u, ST_TeletextGetPage());

    controller_.Clear();
    ASSERT_EQ(0, ST_StartTeletextSubtitle(teletextEntry(), 0, 0x88));
    std::u16string texts;
    ASSERT_TRUE(advanceUntil(
        [&] {
            texts.clear();
            for (const ShownImage &image : controller_.Images()) {
                const DecodedPng png = DecodePng(image.png);
                if (!png.ok) {
                    ADD_FAILURE() << png.error;
                    return true;
                }
                texts += teletext::ReadRunText(png.pixels, png.width, png.height) + u"|";
            }
            return texts.find(u"Gr\u00FC\u00DFe aus dem Studio.") != std::u16string::npos;
        },
        6000))
        << teletext::Utf8(texts);
}

// The subtitle page in page mode, chosen as teletext opens, before it came:
// it sends no row 23 and is erased and sent again with each new line. It is
// shown once its rows end (the magazine's next header), which comes within
// the two seconds between its lines, loop after loop of the stream.
TEST_F(DemoCaptions, SubtitlePageChosenBeforeItCameIsShownInPageMode) {
    startPlaying();
    ASSERT_EQ(0, ST_StartTeletext(teletextEntry()));
    ST_TeletextSetPage(888);
    const std::u16string lines[] = {u"Sch\u00F6nen guten Abend!",
                                    u"Gr\u00FC\u00DFe aus dem Studio.",
                                    u"\u00DCbertragung: Testbild und Ton"};
    constexpr size_t kLines = std::size(lines);
    size_t at = kLines;
    auto showsLine = [&](size_t line) {
        if (pageShows(lines[line])) {
            at = line;
            return true;
        }
        return false;
    };
    auto snapshot = [&] {
        return teletext::WriteArtifact("demo-page-888.png",
                                       teletext::SnapshotPng(controller_.Planes()));
    };
    // The test begins anywhere in the loop: the first line shown is any.
    ASSERT_TRUE(advanceUntil([&] { return showsLine(0) || showsLine(1) || showsLine(2); }, 2500))
        << snapshot();
    // Then line after line, each within the time between them, over the
    // loop point.
    for (size_t step = 1; step <= kLines; ++step) {
        const size_t next = (at + 1) % kLines;
        ASSERT_TRUE(advanceUntil([&] { return showsLine(next); }, 2500))
            << teletext::Utf8(lines[next]) << "\n"
            << snapshot();
    }
    EXPECT_EQ(888u, ST_TeletextGetPage());
}

} // namespace
} // namespace tavello::test
