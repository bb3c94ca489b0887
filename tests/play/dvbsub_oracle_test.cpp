// Our DVB subtitle decoder against libavcodec's "dvbsub" decoder on real
// subtitle streams. Both get every PES packet in turn; after each, the
// regions each side shows must agree in number, position and size, and in
// their pixels: both index planes are looked up in the CLUT as the stream
// defines it and must give the same entries, and libavcodec's RGBA palette
// must agree with our images within 2 per channel.
//
// Display sets where the decoding rules differ on purpose are skipped and
// listed: nothing is shown before the first acquisition point or for the
// first display set after a start, display sets without an end segment are
// never shown, and a region the decoder refuses ends its display set.
#include "caption_fixture.h"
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

// One region as a decoder shows it.
struct ShownRegion {
    uint16_t x;
    uint16_t y;
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> indexes;
    std::vector<uint32_t> palette; // libavcodec: 0xAARRGGBB by index
    Bytes png;                     // ours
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

uint32_t PesLength(const Bytes &pes) {
    return (pes[4] << 8 | pes[5]) + 6u;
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

// The regions our decoder showed at the last end of display set, with the
// images it queued for them, in the same order.
struct OurDisplaySet {
    std::vector<ShownRegion> regions;
    std::vector<const decoder::Region *> records;
};

OurDisplaySet Ours(std::vector<TakenItem> items) {
    OurDisplaySet set;
    size_t next = 0;
    for (decoder::VisibleRegion *visible = decoder::Context().page.visible; visible != nullptr;
         visible = visible->next) {
        const decoder::Region *region = visible->bound;
        if (region == nullptr || region->area->drawn == 0 || region->clut == nullptr ||
            next >= items.size()) {
            continue;
        }
        set.regions.push_back(ShownRegion{visible->x,
                                          visible->y,
                                          region->width,
                                          region->height,
                                          RegionIndexes(*region),
                                          {},
                                          std::move(items[next++].png)});
        set.records.push_back(region);
    }
    return set;
}

uint32_t ClutColour(const decoder::Region &region, uint8_t index) {
    return region.clut->tables[decoder::ClutTableFor(region.depth)][index].colour;
}

// Entries the stream never defined keep whatever the palette held.
bool IsStreamEntry(const decoder::Region &region, uint8_t index) {
    const decoder::ClutEntry &entry =
        region.clut->tables[decoder::ClutTableFor(region.depth)][index];
    return entry.version != decoder::kDefaultEntryVersion;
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
void CompareRegion(const ShownRegion &ours, const decoder::Region &record,
                   const ShownRegion &theirs, const std::string &where) {
    ASSERT_EQ(ours.width, theirs.width) << where;
    ASSERT_EQ(ours.height, theirs.height) << where;
    DecodedPng png = DecodePng(ours.png);
    ASSERT_TRUE(png.ok) << where << ": " << png.error;
    size_t entryMismatches = 0;
    size_t colourMismatches = 0;
    for (size_t i = 0; i < ours.indexes.size(); ++i) {
        uint8_t theirIndex = theirs.indexes[i];
        if (ClutColour(record, ours.indexes[i]) != ClutColour(record, theirIndex)) {
            ++entryMismatches;
        }
        if (IsStreamEntry(record, theirIndex) && theirIndex < theirs.palette.size() &&
            !Close(png.pixels[i], FromArgb(theirs.palette[theirIndex]))) {
            ++colourMismatches;
        }
    }
    EXPECT_EQ(0u, entryMismatches) << where << ": pixels whose CLUT entries differ";
    EXPECT_EQ(0u, colourMismatches)
        << where << ": pixels whose colours differ by more than " << kTolerance;
}

void CompareDisplaySet(const OurDisplaySet &ours, const std::vector<ShownRegion> &theirs,
                       const std::string &where) {
    ASSERT_EQ(ours.regions.size(), theirs.size()) << where;
    for (size_t i = 0; i < ours.regions.size(); ++i) {
        const ShownRegion &region = ours.regions[i];
        auto match = std::find_if(theirs.begin(), theirs.end(), [&](const ShownRegion &other) {
            return other.x == region.x && other.y == region.y;
        });
        ASSERT_NE(theirs.end(), match) << where << ": no region at " << region.x << "," << region.y;
        CompareRegion(region, *ours.records[i], *match,
                      where + " region at " + std::to_string(region.x) + "," +
                          std::to_string(region.y));
    }
}

class DvbSubtitleOracle : public CaptionTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(DvbSubtitleOracle, SameRegionsAsLibavcodec) {
    std::string path = std::string(TAVELLO_TESTDATA) + "/streams/libdvbsubdec/" + GetParam();
    if (!std::ifstream(path).good()) {
        GTEST_SKIP() << "test captures not found: " << path;
    }
    std::vector<Bytes> packets = SplitPesFile(ReadFileBytes(path));
    uint16_t pageId = FirstPageId(packets);
    Oracle oracle(pageId);
    ASSERT_TRUE(oracle.Opened());
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(0, pageId, pageId)));

    bool acquired = false;
    bool endSeen = false;
    size_t compared = 0;
    std::ostringstream skipped;
    for (size_t index = 0; index < packets.size(); ++index) {
        const Bytes &pes = packets[index];
        if (pes[3] != 0xBD) {
            continue; // padding
        }
        PesFacts facts = FactsOf(pes, pageId);
        acquired |= facts.acquisition;
        bool firstEnd = facts.endOfDisplaySet && !endSeen;
        endSeen |= facts.endOfDisplaySet;

        decoder::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size()));
        OurDisplaySet ours = Ours(TakeAllItems());
        std::optional<std::vector<ShownRegion>> theirs = oracle.Decode(pes);
        bool theyShow = theirs && !theirs->empty();
        std::string where = std::string(GetParam()) + " PES #" + std::to_string(index);

        if (!ours.regions.empty() && theyShow) {
            CompareDisplaySet(ours, *theirs, where);
            ++compared;
        } else if (theyShow && !acquired) {
            skipped << "  " << where << ": before the first acquisition point\n";
        } else if (theyShow && firstEnd) {
            skipped << "  " << where << ": first display set after a start\n";
        } else if (theyShow && !facts.endOfDisplaySet) {
            skipped << "  " << where << ": display set without an end segment\n";
        } else if (theyShow && decoder::Context().mode == decoder::kStarting) {
            skipped << "  " << where << ": a region our decoder refuses\n";
        } else {
            EXPECT_EQ(theyShow, !ours.regions.empty())
                << where << ": only one decoder shows regions";
        }
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GT(compared, 0u);
    std::cout << GetParam() << ": " << compared << " display sets compared\n"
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
