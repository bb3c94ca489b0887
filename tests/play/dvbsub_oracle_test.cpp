// Our DVB subtitle decoder against libavcodec's "dvbsub" decoder on real
// subtitle streams. The PES files are carried in a transport stream and taken
// apart again by our demultiplexer's PES filter; both decoders then get every
// PES packet it delivers in turn. The regions each side shows must agree in
// number, position and size, and in their pixels: both index planes are
// looked up in the CLUT as the stream defines it and must give the same
// entries, and libavcodec's RGBA palette must agree with our images within 2
// per channel.
//
// A display set without an end segment is shown by libavcodec at the end of
// its packet and by ours when the next page begins; the two are compared
// then. Display sets where the decoding rules differ on purpose are skipped
// and listed: nothing is shown before the first acquisition point or for the
// first display set after a start, and a region the decoder refuses ends its
// display set.
#include "caption_fixture.h"
#include "demux_recorder.h"
#include "play/caption/subtitle_decoder.h"
#include "png_reader.h"
#include "streamkit/subtitle_mux.h"
#include "streamkit/ts_reader.h"
#include "subtitle_clut.h"
#include "subtitle_context.h"
#include "subtitle_display_sets.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <fstream>
#include <iostream>
#include <sstream>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

namespace decoder = tavello::caption::subtitle;

constexpr int kTolerance = 2;
constexpr uint16_t kSubtitlePid = 0x008C;

// One region as a decoder shows it.
struct ShownRegion {
    uint16_t x;
    uint16_t y;
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> indexes;
    std::vector<uint32_t> palette; // libavcodec: 0xAARRGGBB by index
    // Ours: the region's CLUT colour and whether the stream set it, by index,
    // as they stood when the display set ended; and its image.
    std::vector<uint32_t> clutColours;
    std::vector<bool> streamEntries;
    Bytes png;
};

// What one PES packet carries, read straight from its segments.
struct PesFacts {
    bool hasPageComposition = false;
    bool acquisition = false;
    bool endOfDisplaySet = false;
};

size_t PayloadOffset(const Bytes &pes) {
    return 9 + pes[8] + 2;
}

// The packet's length as declared, but no more than it holds.
size_t PesLength(const Bytes &pes) {
    return std::min<size_t>((pes[4] << 8 | pes[5]) + 6u, pes.size());
}

PesFacts FactsOf(const Bytes &pes, uint16_t pageId) {
    PesFacts facts;
    size_t at = PayloadOffset(pes);
    size_t end = PesLength(pes);
    while (at + 6 <= end && pes[at] == 0x0F) {
        uint16_t page = static_cast<uint16_t>(pes[at + 2] << 8 | pes[at + 3]);
        size_t size = (pes[at + 4] << 8 | pes[at + 5]) + 6u;
        if (page == pageId && pes[at + 1] == 0x10 && at + 7 < end) {
            uint8_t state = pes[at + 7] >> 2 & 0x03;
            facts.hasPageComposition = true;
            facts.acquisition = state == 1 || state == 2;
        }
        facts.endOfDisplaySet |= page == pageId && pes[at + 1] == 0x80;
        at += size;
    }
    return facts;
}

uint16_t FirstPageId(const std::vector<Bytes> &packets) {
    for (const Bytes &pes : packets) {
        if (pes[3] == 0xBD) {
            size_t at = PayloadOffset(pes);
            return static_cast<uint16_t>(pes[at + 2] << 8 | pes[at + 3]);
        }
    }
    return 0;
}

class Oracle {
public:
    explicit Oracle(uint16_t pageId) {
        const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_DVB_SUBTITLE);
        context_ = avcodec_alloc_context3(codec);
        context_->extradata = static_cast<uint8_t *>(av_mallocz(4 + AV_INPUT_BUFFER_PADDING_SIZE));
        const uint8_t ids[4] = {static_cast<uint8_t>(pageId >> 8), static_cast<uint8_t>(pageId),
                                static_cast<uint8_t>(pageId >> 8), static_cast<uint8_t>(pageId)};
        std::copy(ids, ids + 4, context_->extradata);
        context_->extradata_size = 4;
        AVDictionary *options = nullptr;
        av_dict_set(&options, "compute_clut", "0", 0); // a default CLUT stays as it is
        opened_ = avcodec_open2(context_, codec, &options) == 0;
        av_dict_free(&options);
    }
    ~Oracle() { avcodec_free_context(&context_); }
    bool Opened() const { return opened_; }

    // The regions of the display set the packet completes; none when it
    // completes none.
    std::optional<std::vector<ShownRegion>> Decode(const Bytes &pes) {
        size_t offset = PayloadOffset(pes);
        Bytes data(pes.begin() + offset, pes.begin() + PesLength(pes));
        data.resize(data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        AVPacket *packet = av_packet_alloc();
        packet->data = data.data();
        packet->size = static_cast<int>(data.size() - AV_INPUT_BUFFER_PADDING_SIZE);
        packet->pts = static_cast<int64_t>(PesPts(pes).value_or(0));
        AVSubtitle subtitle{};
        int got = 0;
        avcodec_decode_subtitle2(context_, &subtitle, &got, packet);
        av_packet_free(&packet);
        if (got == 0) {
            return std::nullopt;
        }
        std::vector<ShownRegion> regions;
        for (unsigned i = 0; i < subtitle.num_rects; ++i) {
            const AVSubtitleRect &rect = *subtitle.rects[i];
            ShownRegion region{static_cast<uint16_t>(rect.x),
                               static_cast<uint16_t>(rect.y),
                               static_cast<uint32_t>(rect.w),
                               static_cast<uint32_t>(rect.h),
                               {},
                               {},
                               {}};
            for (int y = 0; y < rect.h; ++y) {
                const uint8_t *row = rect.data[0] + y * rect.linesize[0];
                region.indexes.insert(region.indexes.end(), row, row + rect.w);
            }
            const auto *palette = reinterpret_cast<const uint32_t *>(rect.data[1]);
            region.palette.assign(palette, palette + rect.nb_colors);
            regions.push_back(std::move(region));
        }
        avsubtitle_free(&subtitle);
        return regions;
    }

private:
    AVCodecContext *context_ = nullptr;
    bool opened_ = false;
};

// The regions of our decoder's planning page, as the display would get them
// when the display set ends.
std::vector<ShownRegion> PlannedRegions() {
    std::vector<ShownRegion> regions;
    for (decoder::VisibleRegion *visible = decoder::Context().page.visible; visible != nullptr;
         visible = visible->next) {
        // A page that begins an epoch binds its regions only when its
        // display set ends.
        const decoder::Region *region =
            visible->bound != nullptr
                ? visible->bound
                : decoder::FindRegion(decoder::Composition().regions, visible->regionId);
        if (region == nullptr || region->area->drawn == 0 || region->clut == nullptr) {
            continue;
        }
        ShownRegion shown{
            visible->x, visible->y, region->width, region->height, RegionIndexes(*region), {}, {},
            {},         {}};
        const decoder::ClutEntry *table =
            region->clut->tables[decoder::ClutTableFor(region->depth)];
        for (uint32_t i = 0; i < decoder::ClutEntries(region->depth); ++i) {
            shown.clutColours.push_back(table[i].colour);
            shown.streamEntries.push_back(table[i].version != decoder::kDefaultEntryVersion);
        }
        regions.push_back(std::move(shown));
    }
    return regions;
}

// The planned regions with the images queued for them, in the same order;
// none when no image was queued.
std::vector<ShownRegion> WithImages(std::vector<ShownRegion> regions,
                                    std::vector<TakenItem> &items) {
    if (items.empty()) {
        return {};
    }
    size_t count = std::min(regions.size(), items.size());
    regions.resize(count);
    for (size_t i = 0; i < count; ++i) {
        regions[i].png = std::move(items[i].png);
    }
    items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count));
    return regions;
}

Rgba FromArgb(uint32_t argb) {
    return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
            static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
}

bool Close(const Rgba &a, const Rgba &b) {
    bool bothTransparent = a[3] == 0 && b[3] == 0;
    for (int channel = bothTransparent ? 3 : 0; channel < 4; ++channel) {
        if (std::abs(a[channel] - b[channel]) > kTolerance) {
            return false;
        }
    }
    return true;
}

// Compares one of our regions with libavcodec's region at the same place.
void CompareRegion(const ShownRegion &ours, const ShownRegion &theirs, const std::string &where) {
    ASSERT_EQ(ours.width, theirs.width) << where;
    ASSERT_EQ(ours.height, theirs.height) << where;
    DecodedPng png = DecodePng(ours.png);
    ASSERT_TRUE(png.ok) << where << ": " << png.error;
    size_t entryMismatches = 0;
    size_t colourMismatches = 0;
    for (size_t i = 0; i < ours.indexes.size(); ++i) {
        uint8_t theirIndex = theirs.indexes[i];
        if (ours.clutColours.at(ours.indexes[i]) != ours.clutColours.at(theirIndex)) {
            ++entryMismatches;
        }
        if (ours.streamEntries.at(theirIndex) && theirIndex < theirs.palette.size() &&
            !Close(png.pixels[i], FromArgb(theirs.palette[theirIndex]))) {
            ++colourMismatches;
        }
    }
    EXPECT_EQ(0u, entryMismatches) << where << ": pixels whose CLUT entries differ";
    EXPECT_EQ(0u, colourMismatches)
        << where << ": pixels whose colours differ by more than " << kTolerance;
}

void CompareDisplaySet(const std::vector<ShownRegion> &ours, const std::vector<ShownRegion> &theirs,
                       const std::string &where) {
    ASSERT_EQ(ours.size(), theirs.size()) << where;
    for (const ShownRegion &region : ours) {
        auto match = std::find_if(theirs.begin(), theirs.end(), [&](const ShownRegion &other) {
            return other.x == region.x && other.y == region.y;
        });
        ASSERT_NE(theirs.end(), match) << where << ": no region at " << region.x << "," << region.y;
        CompareRegion(region, *match,
                      where + " region at " + std::to_string(region.x) + "," +
                          std::to_string(region.y));
    }
}

class DvbSubtitleOracle : public CaptionTest, public ::testing::WithParamInterface<const char *> {};

// The PES packets of the file as our demultiplexer's PES filter delivers
// them from a transport stream that carries them next to an audio clock.
std::vector<Bytes> ThroughTheDemultiplexer(const std::vector<Bytes> &file) {
    DemuxRecorder::Instance().Clear();
    int32_t handle = OpenPes(kSubtitlePid);
    Feed(MuxWithAudioClock(file, kSubtitlePid, AudioClock{}));
    std::vector<Bytes> delivered = DemuxRecorder::Instance().Of(handle);
    Filter_ClosePesFilter(handle);
    return delivered;
}

// A display set without an end segment, waiting for the next page.
struct OpenSet {
    std::vector<ShownRegion> ours;
    std::optional<std::vector<ShownRegion>> theirs;
    std::string where;
};

TEST_P(DvbSubtitleOracle, SameRegionsAsLibavcodec) {
    std::string path = std::string(TAVELLO_TESTDATA) + "/streams/libdvbsubdec/" + GetParam();
    if (!std::ifstream(path).good()) {
        GTEST_SKIP() << "test captures not found: " << path;
    }
    std::vector<Bytes> packets = ThroughTheDemultiplexer(SplitPesFile(ReadFileBytes(path)));
    ASSERT_FALSE(packets.empty());
    uint16_t pageId = FirstPageId(packets);
    Oracle oracle(pageId);
    ASSERT_TRUE(oracle.Opened());
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(0, pageId, pageId)));

    bool acquired = false;
    bool endSeen = false;
    size_t compared = 0;
    size_t withoutEnd = 0;
    std::optional<OpenSet> open;
    std::ostringstream skipped;
    for (size_t index = 0; index < packets.size(); ++index) {
        const Bytes &pes = packets[index];
        if (pes[3] != 0xBD) {
            continue; // padding
        }
        PesFacts facts = FactsOf(pes, pageId);
        acquired |= facts.acquisition;
        // An open display set ends where this packet's page begins.
        bool endsOpenSet = open && facts.hasPageComposition;
        bool firstEnd = (facts.endOfDisplaySet || endsOpenSet) && !endSeen;
        endSeen |= facts.endOfDisplaySet || endsOpenSet;

        decoder::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size()));
        std::vector<TakenItem> items = TakeAllItems();
        std::optional<std::vector<ShownRegion>> theirs = oracle.Decode(pes);
        std::string where = std::string(GetParam()) + " PES #" + std::to_string(index);

        if (endsOpenSet) {
            std::vector<ShownRegion> ours = WithImages(open->ours, items);
            bool theyShow = open->theirs && !open->theirs->empty();
            if (!ours.empty() && theyShow) {
                CompareDisplaySet(ours, *open->theirs, open->where + " (no end segment)");
                ++compared;
                ++withoutEnd;
            } else if (theyShow && firstEnd) {
                skipped << "  " << open->where << ": first display set after a start\n";
            } else {
                EXPECT_EQ(theyShow, !ours.empty())
                    << open->where << ": only one decoder shows the set without an end segment";
            }
            open.reset();
            firstEnd = facts.endOfDisplaySet && !firstEnd;
        }
        if (HasFatalFailure()) {
            return;
        }
        if (facts.hasPageComposition && !facts.endOfDisplaySet &&
            decoder::Context().mode != decoder::kStarting) {
            open = OpenSet{PlannedRegions(), theirs, where};
            continue;
        }

        std::vector<ShownRegion> ours = WithImages(PlannedRegions(), items);
        bool theyShow = theirs && !theirs->empty();
        if (!ours.empty() && theyShow) {
            CompareDisplaySet(ours, *theirs, where);
            ++compared;
        } else if (theyShow && !acquired) {
            skipped << "  " << where << ": before the first acquisition point\n";
        } else if (theyShow && firstEnd) {
            skipped << "  " << where << ": first display set after a start\n";
        } else if (theyShow && decoder::Context().mode == decoder::kStarting) {
            skipped << "  " << where << ": a region our decoder refuses\n";
        } else {
            EXPECT_EQ(theyShow, !ours.empty()) << where << ": only one decoder shows regions";
        }
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GT(compared, 0u);
    std::cout << GetParam() << ": " << compared << " display sets compared, " << withoutEnd
              << " of them without an end segment\n"
              << (skipped.str().empty() ? std::string() : "skipped:\n" + skipped.str());
}

INSTANTIATE_TEST_SUITE_P(
    LibdvbsubdecSamples, DvbSubtitleOracle,
    ::testing::Values("490000000_subtitle_pid_205.pes", "506000000_subtitle_pid_6870.pes",
                      "514000000_subtitle_pid_1631.pes", "tnt-paris-uhf-24_subtitle_pid_3035.pes",
                      "tnt-uhf33-570MHz-2019-01-22_subtitle_pid_140.pes",
                      "tnt-uhf33-570MHz-2019-01-22_subtitle_pid_142.pes"),
    [](const ::testing::TestParamInfo<const char *> &info) {
        std::string name = info.param;
        name = name.substr(0, name.find('.'));
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

} // namespace
} // namespace tavello::test
