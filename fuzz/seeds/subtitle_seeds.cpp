// DVB subtitle display sets: acquisition, normal case and mode change pages,
// regions of each depth, CLUTs, display definitions, end segments, padding
// packets and a few damaged packets.
#include "seeds.h"

#include "streamkit/dvbsub_builder.h"
#include "streamkit/pes_builder.h"
#include "subtitle_display_sets.h"

namespace tavello::fuzz::seeds {
namespace {

namespace dvbsub = tavello::streamkit::dvbsub;
using tavello::streamkit::Bytes;
using tavello::test::OneRegionSet;
using tavello::test::RegionOf;

constexpr uint16_t kPage = 1;
// Make() passes both page ids to DvbsubInput() for every seed, but only the CLUT and object of
// "ancillary_clut_and_object" are sent on this one.
constexpr uint16_t kAncillary = 2;
// One second on the 90 kHz PTS clock, so the steps of 9000 in PageStateSeeds() are 100 ms each.
constexpr uint64_t kPts = 90000;
// Six bytes of start code, stream id and length, three of flags and header length and five of PTS
// make 14. The offset holds only for a packet with a PTS and no other optional header field;
// PacketSeeds() overwrites the byte there.
constexpr size_t kDataIdentifierAt = 14; // after the PES header and its PTS
constexpr uint8_t kAllTables = dvbsub::kIn2Bit | dvbsub::kIn4Bit | dvbsub::kIn8Bit;

// The packets are appended in the order given, which matters for seeds that depend on decoder
// state, such as an update after an acquisition or a good packet after a cut one.
Seed Make(const std::string &name, const std::vector<Bytes> &packets) {
    Input input = DvbsubInput(kPage, kAncillary);
    for (const Bytes &packet : packets) {
        AppendPacket(input, packet);
    }
    return Seed{name, input};
}

// Puts the segments into one packet exactly in the order given. Packets made without an explicit
// time share kPts, as the two halves of "set_across_packets" do.
Bytes Pes(const std::vector<Bytes> &segments, uint64_t pts = kPts) {
    return dvbsub::SubtitlePes(pts, segments);
}

// The 4-bit code takes neither branch and keeps the default lines and CLUT of OneRegionSet. The
// 2-bit case replaces only the lines, so its CLUT is still the default one.
OneRegionSet SetOfDepth(uint8_t depthCode) {
    OneRegionSet set;
    set.depthCode = depthCode;
    if (depthCode == dvbsub::k2Bit) {
        set.lines = {{0, 1, 2, 3, 3, 2, 1, 0}, {3, 3, 3, 3, 0, 0, 0, 0}};
    } else if (depthCode == dvbsub::k8Bit) {
        // The codes other than 0 are 17, 200 and 255, and each has an entry in the CLUT below.
        // Entry 17 is flagged for all three tables although it is above 3 and 15, the highest
        // indexes of the 2-bit and 4-bit tables.
        set.lines = {{0, 17, 17, 17, 200, 255, 255, 0}, {255, 0, 0, 0, 0, 0, 0, 17}};
        set.clut = {{17, kAllTables, true, 235, 128, 128, 0},
                    {200, dvbsub::kIn8Bit, true, 16, 200, 60, 0x20},
                    {255, dvbsub::kIn8Bit, false, 128, 128, 128, 0xC0}};
    }
    return set;
}

// The object drawn by a pixel data string of another depth through the
// map tables.
Bytes MappedObject(uint16_t pageId) {
    // Each line switches to another code depth after sending a map table. Only the top field is
    // filled, and the one seed that uses the object places it in an 8-bit region.
    dvbsub::PixelData top;
    // Through this table the codes 1, 1, 2, 3 become 17, 17, 200, 255, which are entries of the
    // 8-bit CLUT in SetOfDepth().
    top.Map2To8({0, 17, 200, 255}).Codes2({1, 1, 2, 3, 0, 0, 0, 0}).EndOfLine();
    top.Map4To8({0, 17, 200, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Maps to 17, 200, ten pixels of 255 and two of 0, so this line is 14 pixels long where the
    // first has 8.
    top.Codes4({1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0}).EndOfLine();
    // A 2-to-4 table is sent although the region is 8 bits deep: code 2 is 10 in this table but
    // 200 in the 2-to-8 table sent earlier. The 40 pixels make this the longest line of the
    // object.
    top.Map2To4({0, 5, 10, 15}).Codes2(std::vector<uint8_t>(40, 2)).EndOfLine();
    dvbsub::Object object;
    object.pageId = pageId;
    object.top = top.bytes();
    return dvbsub::ObjectData(object);
}

// Swaps the region and object segments of a set for the caller's and keeps its page and CLUT. It
// relies on the order Segments() gives: 0 page, 1 region, 2 CLUT, 3 object, 4 end. The end segment
// is built anew because it has to follow all the objects.
std::vector<Bytes> RegionWith(const OneRegionSet &set, const dvbsub::Region &region,
                              const std::vector<Bytes> &objects) {
    std::vector<Bytes> segments = tavello::test::Segments(set);
    std::vector<Bytes> out = {segments[0], dvbsub::RegionComposition(region), segments[2]};
    out.insert(out.end(), objects.begin(), objects.end());
    out.push_back(dvbsub::EndOfDisplaySet(set.pageId));
    return out;
}

// An object of character codes, which the decoder does not draw.
Bytes CharacterObject(uint16_t objectId) {
    // After the 16-bit object id, the byte 0x05 holds version 0 and coding method 1 (characters)
    // with the reserved low bit set. Then come the count 3 and three 16-bit codes, "TV!". A
    // changed text needs a changed count.
    Bytes body = {static_cast<uint8_t>(objectId >> 8),
                  static_cast<uint8_t>(objectId),
                  0x01 << 2 | 0x01,
                  3,
                  0x00,
                  'T',
                  0x00,
                  'V',
                  0x00,
                  '!'};
    return dvbsub::Segment(0x13, kPage, body);
}

// Sizes are stored less one, so 1280 x 720 is 0x04FF and 0x02CF. The window is given by its first
// and last positions: 0x0064 to 0x049B across and 0x0032 to 0x029D down, which is 1080 x 620
// pixels.
Bytes WindowedDisplayDefinition() {
    // version 0 with the window flag, 1280 x 720, window 100-1179 x 50-669
    Bytes body = {0x0F, 0x04, 0xFF, 0x02, 0xCF, 0x00, 0x64, 0x04, 0x9B, 0x00, 0x32, 0x02, 0x9D};
    return dvbsub::Segment(0x14, kPage, body);
}

// A line with runs of every length class the pixel codes have, each of a
// colour and then of pixel code 0.
std::vector<uint8_t> RunsLine(uint8_t colour) {
    std::vector<uint8_t> line;
    // The lengths add up to 640, so a line has 1280 pixels whatever the colour. Values such as 8,
    // 11 and 28 fall between run classes of one depth or another, and 290 is longer than a single
    // run code can hold at any depth, so it has to be split.
    for (size_t length : {1, 2, 3, 4, 7, 8, 9, 11, 12, 24, 25, 28, 29, 60, 127, 290}) {
        line.insert(line.end(), length, colour);
        line.insert(line.end(), length, 0);
    }
    return line;
}

// A wide region whose lines use every run form of its depth, on an HD
// display.
Seed RunLengths(const std::string &name, uint8_t depthCode, uint8_t colour) {
    // The region is made exactly as large as its lines, 1280 x 3. That exceeds the 720 pixels
    // assumed when no display definition is sent, so one for 1920 x 1080 goes in front of the
    // page.
    OneRegionSet set = SetOfDepth(depthCode);
    set.x = 0;
    set.lines = {RunsLine(colour), RunsLine(1), RunsLine(colour)};
    set.width = static_cast<uint16_t>(set.lines[0].size());
    set.height = static_cast<uint16_t>(set.lines.size());
    std::vector<Bytes> segments = tavello::test::Segments(set);
    segments.insert(segments.begin(), dvbsub::DisplayDefinition(kPage, 1920, 1080));
    return Make(name, {Pes(segments)});
}

// Three regions, each with its own CLUT; entries with Y 0 (transparent) and
// full transparency.
Seed SeveralCluts() {
    OneRegionSet set = SetOfDepth(dvbsub::k4Bit);
    dvbsub::Page page;
    // Slot 0 is held for the page composition, which must come first but can only be built once
    // the loop has listed every region.
    std::vector<Bytes> segments = {Bytes()};
    // Region 0 uses CLUT 1 at y 20, region 1 CLUT 2 at y 30 and region 2 CLUT 3 at y 40. The same
    // three pixel codes differ between CLUTs: entry 2 loses full range in CLUT 2, and entry 3 has
    // transparency 0, 100 and 200.
    for (uint8_t id = 0; id < 3; ++id) {
        page.regions.push_back({id, 10, static_cast<uint16_t>(20 + id * 10)});
        dvbsub::Region region = RegionOf(set);
        region.regionId = id;
        region.clutId = static_cast<uint8_t>(id + 1);
        segments.push_back(dvbsub::RegionComposition(region));
        dvbsub::Clut clut;
        clut.clutId = region.clutId;
        clut.entries = {{1, kAllTables, true, 0, 128, 128, 0},
                        {2, kAllTables, id != 1, 180, 100, 200, 255},
                        {3, dvbsub::kIn4Bit, true, 81, 90, 240, static_cast<uint8_t>(id * 100)}};
        segments.push_back(dvbsub::ClutDefinition(clut));
    }
    segments[0] = dvbsub::PageComposition(page);
    // Index 3 is the object data segment; a single object serves all three regions.
    segments.push_back(tavello::test::Segments(set)[3]);
    segments.push_back(dvbsub::EndOfDisplaySet(kPage));
    return Make("several_cluts", {Pes(segments)});
}

std::vector<Seed> DepthSeeds() {
    OneRegionSet four = SetOfDepth(dvbsub::k4Bit);
    OneRegionSet reduced = four;
    for (dvbsub::ClutEntry &entry : reduced.clut) {
        entry.fullRange = false;
    }
    OneRegionSet missingClut = four;
    // The set names CLUT 5 and has no entries of its own for it, so the decoder has to find
    // colours without a definition.
    missingClut.clutId = 5;
    missingClut.clut.clear();
    OneRegionSet eight = SetOfDepth(dvbsub::k8Bit);
    return {
        Make("acquisition_2bit", {tavello::test::SetPes(SetOfDepth(dvbsub::k2Bit), kPts)}),
        Make("acquisition_4bit", {tavello::test::SetPes(four, kPts)}),
        Make("acquisition_8bit", {tavello::test::SetPes(eight, kPts)}),
        Make("clut_reduced_range", {tavello::test::SetPes(reduced, kPts)}),
        Make("clut_missing", {tavello::test::SetPes(missingClut, kPts)}),
        Make("map_tables", {Pes(RegionWith(eight, RegionOf(eight), {MappedObject(kPage)}))}),
        RunLengths("run_lengths_2bit", dvbsub::k2Bit, 2),
        RunLengths("run_lengths_4bit", dvbsub::k4Bit, 3),
        RunLengths("run_lengths_8bit", dvbsub::k8Bit, 200),
        SeveralCluts(),
    };
}

// The order and versions of the updates matter. After the first set comes version 1 with new
// lines, then version 1 again with other lines, then version 2 with no regions, which takes the
// subtitle off. The same update is also sent with nothing before it and after a priming packet.
std::vector<Seed> PageStateSeeds() {
    OneRegionSet first = SetOfDepth(dvbsub::k4Bit);
    OneRegionSet update = first;
    update.pageState = dvbsub::kNormalCase;
    update.pageVersion = 1;
    update.lines = {{3, 3, 3, 3, 3, 3, 3, 3}, {1, 0, 1, 0, 1, 0, 1, 0}};
    OneRegionSet sameVersion = update;
    sameVersion.lines = {{2, 2, 2, 2, 2, 2, 2, 2}, {2, 2, 2, 2, 2, 2, 2, 2}};
    dvbsub::Page empty;
    empty.state = dvbsub::kNormalCase;
    empty.version = 2;
    OneRegionSet modeChange = first;
    modeChange.pageState = dvbsub::kModeChange;
    return {
        Make("normal_case_updates",
             {tavello::test::SetPes(first, kPts), tavello::test::SetPes(update, kPts + 9000),
              tavello::test::SetPes(sameVersion, kPts + 18000),
              Pes({dvbsub::PageComposition(empty), dvbsub::EndOfDisplaySet(kPage)}, kPts + 27000)}),
        Make("mode_change", {tavello::test::SetPes(modeChange, kPts)}),
        Make("normal_case_without_acquisition", {tavello::test::SetPes(update, kPts)}),
        Make("priming_then_set",
             {tavello::test::PrimingPes(kPage), tavello::test::SetPes(update, kPts)}),
        Make("end_of_display_set_only", {Pes({dvbsub::EndOfDisplaySet(kPage)})}),
    };
}

std::vector<Seed> DisplaySeeds() {
    OneRegionSet hd = SetOfDepth(dvbsub::k4Bit);
    // This position lies outside 720 x 576 and inside 1920 x 1080, so the region can only show if
    // the display definition in front of the page is honoured.
    hd.x = 1800;
    hd.y = 1000;
    std::vector<Bytes> hdSegments = tavello::test::Segments(hd);
    hdSegments.insert(hdSegments.begin(), dvbsub::DisplayDefinition(kPage, 1920, 1080));
    std::vector<Bytes> windowed = tavello::test::Segments(SetOfDepth(dvbsub::k2Bit));
    windowed.insert(windowed.begin(), WindowedDisplayDefinition());
    OneRegionSet outside = SetOfDepth(dvbsub::k4Bit);
    // 700 + 64 = 764, which is 44 pixels past the default width of 720; no display definition is
    // sent with this set.
    outside.x = 700;
    outside.width = 64;
    OneRegionSet wideObject = SetOfDepth(dvbsub::k4Bit);
    // Only the region shrinks. The object is still built from the unchanged default lines, so
    // drawing has to clip it to 4 x 1.
    wideObject.width = 4;
    wideObject.height = 1;
    return {
        Make("display_definition_hd", {Pes(hdSegments)}),
        Make("display_definition_window", {Pes(windowed)}),
        Make("region_past_display", {tavello::test::SetPes(outside, kPts)}),
        Make("object_wider_than_region", {tavello::test::SetPes(wideObject, kPts)}),
    };
}

std::vector<Seed> CompositionSeeds() {
    OneRegionSet set = SetOfDepth(dvbsub::k4Bit);
    dvbsub::Page page;
    page.regions = {{0, 10, 20}, {1, 10, 60}, {2, 300, 400}};
    dvbsub::Region filled = RegionOf(set);
    filled.fill = true;
    filled.code4 = 3;
    filled.code2 = 2;
    filled.code8 = 9;
    // Object 7 is answered by CharacterObject(7), which carries no pixels, and no data is built
    // here for object 8.
    filled.objects = {{0, 0, 0}, {7, 2, 1, 1, 0}, {8, 4, 0, 2, 1}};
    dvbsub::Region second = RegionOf(set);
    second.regionId = 1;
    // Region 1 is 2 bits deep while the pixel object sent with it is coded for the 4 bits of the
    // set.
    second.depthCode = dvbsub::k2Bit;
    dvbsub::Region third = RegionOf(set);
    third.regionId = 2;
    third.version = 3;
    dvbsub::Clut ancillaryClut;
    ancillaryClut.pageId = kAncillary;
    ancillaryClut.entries = set.clut;
    dvbsub::Object ancillaryObject =
        tavello::test::LinesObject(kAncillary, set.depthCode, set.lines);
    dvbsub::Object sharedField = tavello::test::LinesObject(kPage, set.depthCode, set.lines);
    // An empty bottom field means that the top field's data serve for both fields. With the
    // non-modifying flag set as well, pixel code 1 leaves the region's pixels as they are.
    sharedField.bottom.clear();
    sharedField.nonModifyingColour = true;
    return {
        Make("three_regions_fill_and_object_types",
             {Pes({dvbsub::PageComposition(page), dvbsub::RegionComposition(filled),
                   dvbsub::RegionComposition(second), dvbsub::RegionComposition(third),
                   tavello::test::Segments(set)[2], tavello::test::Segments(set)[3],
                   CharacterObject(7), dvbsub::EndOfDisplaySet(kPage)})}),
        Make("ancillary_clut_and_object",
             {Pes({tavello::test::Segments(set)[0], dvbsub::RegionComposition(RegionOf(set)),
                   dvbsub::ClutDefinition(ancillaryClut), dvbsub::ObjectData(ancillaryObject),
                   dvbsub::EndOfDisplaySet(kPage)})}),
        Make("shared_bottom_field",
             {Pes(RegionWith(set, RegionOf(set), {dvbsub::ObjectData(sharedField)}))}),
    };
}

std::vector<Seed> PacketSeeds() {
    OneRegionSet set = SetOfDepth(dvbsub::k4Bit);
    Bytes good = tavello::test::SetPes(set, kPts);
    std::vector<Bytes> segments = tavello::test::Segments(set);
    Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Bytes trailing = good;
    // The header's packet length is not raised, so these bytes lie beyond it. They look like a
    // page composition for page 1 that claims 0x7F = 127 bytes, of which only two follow.
    trailing.insert(trailing.end(), {0x0F, 0x10, 0x00, 0x01, 0x00, 0x7F, 0x47, 0x00});
    Bytes otherIdentifier = good;
    otherIdentifier[kDataIdentifierAt] = 0x21;
    dvbsub::PixelData inserted;
    // The inserted header falls between the pixel codes and the end-of-line code, so the line is
    // interrupted before it is closed.
    inserted.Codes4(set.lines[0]).InsertedHeader().EndOfLine();
    dvbsub::Object insertedObject;
    insertedObject.top = inserted.bytes();
    // Where a damaged packet is followed by the good one, the seed also covers recovery: state
    // left by the first must not spoil the second.
    return {
        Make("padding_packets", {tavello::test::PaddingPes(40), good, tavello::test::PaddingPes(0),
                                 tavello::test::PaddingPes(184)}),
        Make("set_across_packets",
             {Pes({segments[0], segments[1]}), Pes({segments[2], segments[3], segments[4]})}),
        Make("no_pts", {dvbsub::SubtitlePes(std::nullopt, segments)}),
        Make("truncated_packet", {cut, good}),
        Make("trailing_bytes", {trailing}),
        Make("other_data_identifier", {otherIdentifier, good}),
        Make("stuffing_and_unknown_segments",
             {Pes({dvbsub::Segment(0x0F, kPage, {0xFF, 0xFF}), segments[0],
                   dvbsub::Segment(0x15, kPage, {0x00, 0x10}), dvbsub::Segment(0x40, 7, {1, 2, 3}),
                   segments[1], segments[2], segments[3], segments[4]})}),
        Make("header_inside_pixel_data",
             {Pes(RegionWith(set, RegionOf(set), {dvbsub::ObjectData(insertedObject)}))}),
    };
}

} // namespace

// Seed names are distinct within this list only; TeletextSeeds() has a "truncated_packet" too.
std::vector<Seed> SubtitleSeeds() {
    return Joined(
        {DepthSeeds(), PageStateSeeds(), DisplaySeeds(), CompositionSeeds(), PacketSeeds()});
}

} // namespace tavello::fuzz::seeds
