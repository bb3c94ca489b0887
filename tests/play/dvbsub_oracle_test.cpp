// Our DVB subtitle decoder against libavcodec's "dvbsub" decoder on real
// subtitle streams. The PES files are carried in a transport stream and taken
// apart again by our demultiplexer's PES filter; both decoders then get every
// PES packet it delivers in turn. The regions each side shows must agree in
// number, position and size, and in their pixels: both index planes are
// looked up in the CLUT as the stream defines it and must give the same
// entries, and libavcodec's RGBA palette must agree with our images within 2
// per channel.
//
// Each capture is also played with its end of display set segments taken
// out: our decoder then shows each display set when the next page begins,
// and must show what libavcodec shows for the capture as broadcast. A
// display set without an end segment in the capture itself is shown by
// libavcodec at the end of its packet and by ours at the next page.
//
// Display sets where the decoding rules differ on purpose are skipped and
// listed: nothing is shown before the first acquisition point or for the
// first display set after a start, a region the decoder refuses ends its
// display set, and the last display set of a stream without end segments
// waits for a page that never comes. Display sets whose packets the capture
// damaged are compared in their regions, and their differing pixels listed.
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

// The packet's length as declared, but no more than it holds.
size_t PesLength(const Bytes &pes) {
    return std::min<size_t>((pes[4] << 8 | pes[5]) + 6u, pes.size());
}

// Where the segments begin, after the data identifier and the stream id; no
// further than the packet holds.
size_t PayloadOffset(const Bytes &pes) {
    return pes.size() < 9 ? pes.size() : std::min<size_t>(9 + pes[8] + 2, PesLength(pes));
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
        size_t at = PayloadOffset(pes);
        if (pes[3] == 0xBD && at + 4 <= pes.size()) {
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
            ShownRegion region{};
            region.x = static_cast<uint16_t>(rect.x);
            region.y = static_cast<uint16_t>(rect.y);
            region.width = static_cast<uint32_t>(rect.w);
            region.height = static_cast<uint32_t>(rect.h);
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
        ShownRegion shown{};
        shown.x = visible->x;
        shown.y = visible->y;
        shown.width = region->width;
        shown.height = region->height;
        shown.indexes = RegionIndexes(*region);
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
// Pixels that differ fail the test, or are only counted into *differing
// where the capture is damaged.
void CompareRegion(const ShownRegion &ours, const ShownRegion &theirs, const std::string &where,
                   size_t *differing) {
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
    if (differing != nullptr) {
        *differing += std::max(entryMismatches, colourMismatches);
        return;
    }
    EXPECT_EQ(0u, entryMismatches) << where << ": pixels whose CLUT entries differ";
    EXPECT_EQ(0u, colourMismatches)
        << where << ": pixels whose colours differ by more than " << kTolerance;
}

void CompareDisplaySet(const std::vector<ShownRegion> &ours, const std::vector<ShownRegion> &theirs,
                       const std::string &where, size_t *differing = nullptr) {
    ASSERT_EQ(ours.size(), theirs.size()) << where;
    for (const ShownRegion &region : ours) {
        auto match = std::find_if(theirs.begin(), theirs.end(), [&](const ShownRegion &other) {
            return other.x == region.x && other.y == region.y;
        });
        ASSERT_NE(theirs.end(), match) << where << ": no region at " << region.x << "," << region.y;
        CompareRegion(region, *match,
                      where + " region at " + std::to_string(region.x) + "," +
                          std::to_string(region.y),
                      differing);
    }
}

// One capture, as it was broadcast or with its end of display set segments
// taken out.
struct OracleCase {
    const char *file;
    bool withoutEndSegments;
    size_t cutShort = 0; // bytes taken off the end of the file
    bool withUnusedSegments = false;
};

class DvbSubtitleOracle : public CaptionTest, public ::testing::WithParamInterface<OracleCase> {};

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

// The packet with its segments passed to emit one by one (each no longer
// than the packet declares), which appends what takes its place; the bytes
// after the last segment stay, and the packet's length follows.
template <typename Emit> Bytes RewriteSegments(const Bytes &pes, Emit emit) {
    size_t at = PayloadOffset(pes);
    size_t end = PesLength(pes);
    Bytes out(pes.begin(), pes.begin() + static_cast<std::ptrdiff_t>(at));
    while (at + 6 <= end && pes[at] == 0x0F) {
        size_t size = std::min<size_t>((pes[at + 4] << 8 | pes[at + 5]) + 6u, end - at);
        emit(Bytes(pes.begin() + static_cast<std::ptrdiff_t>(at),
                   pes.begin() + static_cast<std::ptrdiff_t>(at + size)),
             out);
        at += size;
    }
    out.insert(out.end(), pes.begin() + static_cast<std::ptrdiff_t>(at), pes.end());
    size_t declared = (pes[4] << 8 | pes[5]) + out.size() - pes.size();
    out[4] = static_cast<uint8_t>(declared >> 8);
    out[5] = static_cast<uint8_t>(declared);
    return out;
}

// The packets with their end of display set segments taken out, as a
// broadcast that sends none carries them.
std::vector<Bytes> WithoutEndSegments(const std::vector<Bytes> &packets) {
    std::vector<Bytes> stripped;
    for (const Bytes &pes : packets) {
        if (pes[3] != 0xBD) {
            stripped.push_back(pes);
            continue;
        }
        stripped.push_back(RewriteSegments(pes, [](const Bytes &segment, Bytes &out) {
            if (segment[1] != 0x80) {
                out.insert(out.end(), segment.begin(), segment.end());
            }
        }));
    }
    return stripped;
}

// The packets with a segment of the page of a type the decoder does not use
// after each of its segments, in turn: stuffing, disparity signalling,
// alternative CLUT and a reserved type, with bodies of different lengths
// (an empty one among them).
std::vector<Bytes> WithUnusedSegments(const std::vector<Bytes> &packets, uint16_t pageId) {
    static const uint8_t kUnusedTypes[] = {0xFF, 0x15, 0x16, 0x40};
    size_t inserted = 0;
    std::vector<Bytes> out;
    for (const Bytes &pes : packets) {
        if (pes[3] != 0xBD) {
            out.push_back(pes);
            continue;
        }
        out.push_back(RewriteSegments(pes, [&](const Bytes &segment, Bytes &rewritten) {
            rewritten.insert(rewritten.end(), segment.begin(), segment.end());
            const uint8_t type = kUnusedTypes[inserted % 4];
            const size_t length = (inserted * 7) % 23;
            ++inserted;
            rewritten.insert(rewritten.end(),
                             {0x0F, type, static_cast<uint8_t>(pageId >> 8),
                              static_cast<uint8_t>(pageId), 0, static_cast<uint8_t>(length)});
            rewritten.insert(rewritten.end(), length, type == 0xFF ? uint8_t{0xFF} : uint8_t{0x5A});
        }));
    }
    return out;
}

// Packets the file holds more bytes of than their header declares: the
// capture lost transport packets inside them (their end segment lies within
// their object data), so their pixel data is broken. Broken pixel data is
// read differently on purpose: our decoder takes a data type 0x0F as an
// inserted segment header and reads a code string up to its end code;
// libavcodec passes over unknown data types byte by byte and ends a string
// where its line is full.
std::vector<bool> DamagedInTheCapture(const std::vector<Bytes> &file) {
    std::vector<bool> damaged;
    for (const Bytes &pes : file) {
        damaged.push_back(pes.size() > (pes[4] << 8 | pes[5]) + 6u);
    }
    return damaged;
}

// A display set our decoder has begun and not yet ended; libavcodec's
// regions once it ended the same set.
struct PendingSet {
    std::vector<ShownRegion> ours;
    std::optional<std::vector<ShownRegion>> theirs;
    std::string where;
    bool damaged;
};

TEST_P(DvbSubtitleOracle, SameRegionsAsLibavcodec) {
    const OracleCase &oracleCase = GetParam();
    std::string path = std::string(TAVELLO_TESTDATA) + "/streams/libdvbsubdec/" + oracleCase.file;
    if (!std::ifstream(path).good()) {
        GTEST_SKIP() << "test captures not found: " << path;
    }
    Bytes bytes = ReadFileBytes(path);
    bytes.resize(bytes.size() - std::min(bytes.size(), oracleCase.cutShort));
    std::vector<Bytes> file = SplitPesFile(bytes);
    std::vector<bool> damaged = DamagedInTheCapture(file);
    // libavcodec always gets the capture as it was broadcast.
    std::vector<Bytes> reference = ThroughTheDemultiplexer(file);
    uint16_t pageId = FirstPageId(reference);
    std::vector<Bytes> packets =
        oracleCase.withoutEndSegments   ? ThroughTheDemultiplexer(WithoutEndSegments(file))
        : oracleCase.withUnusedSegments ? ThroughTheDemultiplexer(WithUnusedSegments(file, pageId))
                                        : reference;
    ASSERT_FALSE(packets.empty());
    // The demultiplexer delivers every packet the file holds whole; the one
    // the file cuts short never completes.
    size_t whole = file.size() - (oracleCase.cutShort != 0 ? 1 : 0);
    ASSERT_EQ(whole, packets.size());
    ASSERT_EQ(whole, reference.size());
    Oracle oracle(pageId);
    ASSERT_TRUE(oracle.Opened());
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(0, pageId, pageId)));

    bool acquired = false;
    size_t compared = 0;
    size_t withoutEnd = 0;
    std::optional<PendingSet> pending;
    std::ostringstream skipped;
    // One display set ended by our decoder, against libavcodec's.
    auto compare = [&](std::vector<ShownRegion> ours,
                       const std::optional<std::vector<ShownRegion>> &theirs,
                       const std::string &where, bool setDamaged, bool firstEnd) {
        bool theyShow = theirs && !theirs->empty();
        if (!ours.empty() && theyShow) {
            size_t differing = 0;
            CompareDisplaySet(ours, *theirs, where, setDamaged ? &differing : nullptr);
            ++compared;
            if (differing != 0) {
                skipped << "  " << where << ": damaged in the capture, " << differing
                        << " pixels read differently\n";
            }
        } else if (theyShow && !acquired) {
            skipped << "  " << where << ": before the first acquisition point\n";
        } else if (theyShow && firstEnd) {
            skipped << "  " << where << ": first display set after a start\n";
        } else if (theyShow && decoder::Context().mode == decoder::kStarting) {
            skipped << "  " << where << ": a region our decoder refuses\n";
        } else {
            EXPECT_EQ(theyShow, !ours.empty()) << where << ": only one decoder shows regions";
        }
    };
    for (size_t index = 0; index < packets.size(); ++index) {
        const Bytes &pes = packets[index];
        if (pes[3] != 0xBD) {
            continue; // padding
        }
        PesFacts facts = FactsOf(pes, pageId);
        acquired |= facts.acquisition;
        std::string where = std::string(oracleCase.file) + " PES #" + std::to_string(index);
        // A pending display set ends where this packet's page begins.
        std::optional<PendingSet> ended;
        if (pending && facts.hasPageComposition) {
            ended = std::move(pending);
            pending.reset();
        }

        bool noEndYet = decoder::Context().edsSeen != decoder::kEdsSeen;
        decoder::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size()));
        std::vector<TakenItem> items = TakeAllItems();
        std::optional<std::vector<ShownRegion>> theirs = oracle.Decode(reference[index]);
        // The first display set our decoder ended since its start.
        bool firstEnd = noEndYet && decoder::Context().edsSeen == decoder::kEdsSeen;

        if (ended) {
            ++withoutEnd;
            compare(WithImages(ended->ours, items), ended->theirs,
                    ended->where + " (no end segment)", ended->damaged, firstEnd);
            firstEnd = false;
        }
        if (HasFatalFailure()) {
            return;
        }
        if (decoder::Context().displaySetOpen) {
            if (!pending) {
                pending = PendingSet{{}, std::nullopt, where, false};
            }
            pending->ours = PlannedRegions();
            pending->damaged = pending->damaged || damaged[index];
            if (theirs) {
                pending->theirs = std::move(theirs);
            }
            continue;
        }
        bool setDamaged = damaged[index] || (pending && pending->damaged);
        std::string setWhere = pending ? pending->where : where;
        pending.reset();
        if (facts.endOfDisplaySet || theirs) {
            compare(WithImages(PlannedRegions(), items), theirs, setWhere, setDamaged, firstEnd);
        }
        if (HasFatalFailure()) {
            return;
        }
    }
    if (pending && pending->theirs && !pending->theirs->empty()) {
        skipped << "  " << pending->where << ": the stream ends before the next page\n";
    }
    EXPECT_GT(compared, 0u);
    std::cout << oracleCase.file << (oracleCase.withoutEndSegments ? " without end segments" : "")
              << ": " << compared << " display sets compared, " << withoutEnd
              << " of them ended by the next page\n"
              << (skipped.str().empty() ? std::string() : "skipped:\n" + skipped.str());
}

std::string CaseName(const ::testing::TestParamInfo<OracleCase> &info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name + (info.param.withoutEndSegments ? "_without_end_segments" : "") +
           (info.param.withUnusedSegments ? "_with_unused_segments" : "") +
           (info.param.cutShort != 0 ? "_cut_short" : "");
}

constexpr const char *kCaptures[] = {
    "490000000_subtitle_pid_205.pes",
    "506000000_subtitle_pid_6870.pes",
    "514000000_subtitle_pid_1631.pes",
    "tnt-paris-uhf-24_subtitle_pid_3035.pes",
    "tnt-uhf33-570MHz-2019-01-22_subtitle_pid_140.pes",
    "tnt-uhf33-570MHz-2019-01-22_subtitle_pid_142.pes",
};

std::vector<OracleCase> AllCases() {
    std::vector<OracleCase> cases;
    for (bool withoutEndSegments : {false, true}) {
        for (const char *file : kCaptures) {
            cases.push_back({file, withoutEndSegments});
        }
    }
    for (const char *file : kCaptures) {
        cases.push_back({file, false, 0, true});
    }
    // A capture whose last packet ends before its declared length.
    cases.push_back({kCaptures[0], false, 100});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LibdvbsubdecSamples, DvbSubtitleOracle, ::testing::ValuesIn(AllCases()),
                         CaseName);

// What the decoder queues for display from the packets, from a fresh start.
std::vector<TakenItem> ShownItems(const std::vector<Bytes> &packets, uint16_t pageId) {
    ST_StopAllCaption();
    decoder::RestartDecoder();
    EXPECT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(0, pageId, pageId)));
    std::vector<TakenItem> shown;
    for (const Bytes &pes : packets) {
        decoder::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size()));
        for (TakenItem &item : TakeAllItems()) {
            shown.push_back(std::move(item));
        }
    }
    ST_StopDvbSubtitle();
    return shown;
}

using UnusedSegmentTypes = CaptionTest;

// Segments of the types the decoder does not use, between the segments of
// every display set, change nothing it shows: the same images at the same
// places and times as the capture as broadcast.
TEST_F(UnusedSegmentTypes, ChangeNoPicture) {
    for (const char *name : kCaptures) {
        SCOPED_TRACE(name);
        std::string path = std::string(TAVELLO_TESTDATA) + "/streams/libdvbsubdec/" + name;
        if (!std::ifstream(path).good()) {
            GTEST_SKIP() << "test captures not found: " << path;
        }
        std::vector<Bytes> file = SplitPesFile(ReadFileBytes(path));
        uint16_t pageId = FirstPageId(file);
        std::vector<TakenItem> broadcast = ShownItems(file, pageId);
        std::vector<TakenItem> withUnused = ShownItems(WithUnusedSegments(file, pageId), pageId);
        ASSERT_FALSE(broadcast.empty());
        ASSERT_EQ(broadcast.size(), withUnused.size());
        for (size_t i = 0; i < broadcast.size(); ++i) {
            const SubtitleDisplayItem &a = broadcast[i].item;
            const SubtitleDisplayItem &b = withUnused[i].item;
            EXPECT_EQ(broadcast[i].pts, withUnused[i].pts) << "image " << i;
            EXPECT_EQ(a.m_wX, b.m_wX) << "image " << i;
            EXPECT_EQ(a.m_wY, b.m_wY) << "image " << i;
            EXPECT_EQ(a.m_bClear, b.m_bClear) << "image " << i;
            EXPECT_TRUE(broadcast[i].png == withUnused[i].png) << "image " << i;
        }
    }
}

} // namespace
} // namespace tavello::test
