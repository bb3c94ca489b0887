/*
 * Draws simple caption boxes and packs each into a complete DVB display set, timed by the
 * service's sound. SubtitlesOf spreads the sets over the loop, picks an audio PES for each and
 * wraps the segments from DisplaySet in a PES with that PTS. DisplaySet takes the box's place from
 * SubtitleLayoutOf and its pixels from BoxLines, which paints the word widths chosen by WordsOf.
 * The set number runs through all of them: it selects the words, their colour and the segment
 * version.
 */
#include "subtitle_sets.h"

#include "streamkit/dvbsub_builder.h"

#include <algorithm>

namespace tavello::demomux {

namespace {

namespace dvbsub = streamkit::dvbsub;

constexpr size_t kSetsPerLoop = 3;
constexpr uint64_t kLeadMs = 300;
// No set is sent to clear a caption, so this timeout takes a box off the screen when no newer set
// replaces it first.
constexpr uint8_t kTimeoutSeconds = 3;
constexpr uint16_t kBoxWidth = 400;
constexpr uint16_t kBoxHeight = 48;
constexpr uint16_t kBottomMargin = 40;
// The line of words lies between these rows of the box.
constexpr uint16_t kTextTop = 14;
constexpr uint16_t kTextBottom = 34;
constexpr uint16_t kWordGap = 12;
constexpr uint16_t kMargin = 20;

// Pixel codes (2-bit) and their CLUT entries; code 0, never drawn, stays
// the default transparent entry.
constexpr uint8_t kWhite = 1;
constexpr uint8_t kBox = 2;
constexpr uint8_t kYellow = 3;

// The last four numbers of an entry are Y, Cr, Cb and transparency: 0 is opaque, while 0x60 lets
// the picture show through the box.
std::vector<dvbsub::ClutEntry> Colours() {
    constexpr uint8_t kAllTables = dvbsub::kIn2Bit | dvbsub::kIn4Bit | dvbsub::kIn8Bit;
    return {{kWhite, kAllTables, true, 235, 128, 128, 0},
            {kBox, kAllTables, true, 16, 128, 128, 0x60},
            {kYellow, kAllTables, true, 210, 146, 16, 0}};
}

// Words of different widths, a different line for each set.
std::vector<uint16_t> WordsOf(size_t set) {
    static const uint16_t kWidths[] = {36, 52, 24, 60, 44, 30, 48, 28};
    std::vector<uint16_t> words;
    uint16_t used = kMargin;
    // A word is taken only if the right margin still fits behind it. Set 0 takes 36, 52, 24, 60,
    // 44 and 30, which moves used from 20 to 338; the next word, 48, would need 338 + 48 + 20 =
    // 406 of 400 pixels. The index wraps, so set 2 goes on from 28 to 36.
    for (size_t i = set; used + kWidths[i % 8] + kMargin <= kBoxWidth; ++i) {
        words.push_back(kWidths[i % 8]);
        used = static_cast<uint16_t>(used + kWidths[i % 8] + kWordGap);
    }
    return words;
}

std::vector<std::vector<uint8_t>> BoxLines(size_t set) {
    std::vector<uint8_t> text(kBoxWidth, kBox);
    uint16_t x = kMargin;
    for (uint16_t width : WordsOf(set)) {
        // x advances just as used does in WordsOf, which keeps the fill inside the row; the two
        // must change together.
        std::fill(text.begin() + x, text.begin() + x + width, set == 1 ? kYellow : kWhite);
        x = static_cast<uint16_t>(x + width + kWordGap);
    }
    std::vector<std::vector<uint8_t>> lines(kBoxHeight, std::vector<uint8_t>(kBoxWidth, kBox));
    // The end row is exclusive: rows 14 to 33 get the words, the others stay plain box.
    std::fill(lines.begin() + kTextTop, lines.begin() + kTextBottom, text);
    return lines;
}

std::vector<streamkit::Bytes> DisplaySet(const DemoService &service, size_t set) {
    const SubtitleLayout layout = SubtitleLayoutOf(service);
    const CaptionBox &box = layout.boxes.at(set);
    // Neighbouring sets need different versions, since a decoder may skip a segment whose version
    // it already has. With 0, 1 and 2 this also holds when the loop starts again.
    const uint8_t version = static_cast<uint8_t>(set);
    dvbsub::Page page;
    page.pageId = kSubtitlePageId;
    page.timeoutSeconds = kTimeoutSeconds;
    page.version = version;
    page.regions = {{0, box.x, box.y}};
    dvbsub::Region region;
    region.pageId = kSubtitlePageId;
    region.version = version;
    region.width = box.width;
    region.height = box.height;
    region.objects = {{0, 0, 0}};
    dvbsub::Clut clut;
    clut.pageId = kSubtitlePageId;
    clut.version = version;
    clut.entries = Colours();
    dvbsub::Object object = dvbsub::LinesObject(kSubtitlePageId, dvbsub::k2Bit, BoxLines(set));
    object.version = version;
    // The DVB order of segments: display, page, region, CLUT, object, end.
    return {dvbsub::DisplayDefinition(kSubtitlePageId, layout.displayWidth, layout.displayHeight),
            dvbsub::PageComposition(page),
            dvbsub::RegionComposition(region),
            dvbsub::ClutDefinition(clut),
            dvbsub::ObjectData(object),
            dvbsub::EndOfDisplaySet(kSubtitlePageId)};
}

// The first audio PES at or after the packet; the last one when none is.
const AudioPes &AudioFrom(const std::vector<AudioPes> &audio, size_t packet) {
    auto found = std::find_if(audio.begin(), audio.end(),
                              [&](const AudioPes &pes) { return pes.packet >= packet; });
    // The audio must not be empty, which SubtitlesOf checks first. The reference points into the
    // caller's vector.
    return found != audio.end() ? *found : audio.back();
}

} // namespace

SubtitleLayout SubtitleLayoutOf(const DemoService &service) {
    // For 1280 x 720 the box lands at x = (1280 - 400) / 2 = 440 and y = 720 - 48 - 40 = 632; for
    // 720 x 576 at 160 and 488.
    SubtitleLayout layout = service.video == Video::Hevc720p ? SubtitleLayout{1280, 720, {}}
                                                             : SubtitleLayout{720, 576, {}};
    // Every set of a loop has its box at the same place: centred above the
    // bottom margin.
    const CaptionBox box{static_cast<uint16_t>((layout.displayWidth - kBoxWidth) / 2),
                         static_cast<uint16_t>(layout.displayHeight - kBoxHeight - kBottomMargin),
                         kBoxWidth, kBoxHeight};
    layout.boxes.assign(kSetsPerLoop, box);
    return layout;
}

std::vector<Insertion> SubtitlesOf(const DemoService &service, const std::vector<AudioPes> &audio,
                                   size_t loopPackets) {
    std::vector<Insertion> insertions;
    if (audio.empty()) {
        return insertions;
    }
    for (size_t set = 0; set < kSetsPerLoop; ++set) {
        // Aims at the middle of each third of the loop: packets 1000, 3000 and 5000 of 6000.
        const AudioPes &target = AudioFrom(audio, loopPackets * (2 * set + 1) / (2 * kSetsPerLoop));
        const size_t lead = PacketAtMs(kLeadMs);
        // The packet numbers are unsigned, so a target within the lead is sent at packet 0 instead
        // of wrapping round. Only the sending moves forward; the PTS stays that of the target.
        const size_t due = target.packet > lead ? target.packet - lead : 0;
        insertions.push_back({due,
                              SubtitlePid(service),
                              {},
                              dvbsub::SubtitlePes(target.pts, DisplaySet(service, set))});
    }
    return insertions;
}

} // namespace tavello::demomux
