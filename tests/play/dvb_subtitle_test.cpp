// DVB subtitle decoding: PES intake, page states, regions, CLUTs and object
// pixel data, checked in the decoder's regions and in the images it queues.
#include "caption_fixture.h"
#include "play/caption/caption_palette.h"
#include "play/caption/subtitle_decoder.h"
#include "png_reader.h"
#include "subtitle_context.h"
#include "subtitle_display_sets.h"
#include "wait_until.h"

#include <gtest/gtest.h>

namespace tavello::test {
namespace {

namespace decoder = tavello::caption::subtitle;

// Each test builds PES packets from a described display set, hands them to the decoder and checks
// the index pixels of its regions, its mode, or the queued items and their decoded PNGs. Decode
// finishes a packet before it returns, so results can be read on the next line, while Intake only
// queues it for the subtitle task. The fixture starts the decoder on this page for every test. The
// first display set after a start shows nothing, so a test that needs an image from its first own
// set calls Prime before it.
constexpr uint16_t kPage = 1;

// Returns 0 for an accepted packet and -1 for a malformed one. Zero does not mean that something
// was shown: a packet with a region too large for the display also gives 0.
int Decode(const Bytes &pes) {
    return decoder::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size()));
}

// The length is separate from the vector so that a test can hand over less than the packet
// declares; it must not exceed pes.size().
int Intake(const Bytes &pes, size_t length) {
    return module_subtitleGetPes(pes.data(), static_cast<uint32_t>(length));
}

// Null when the current composition has no such region. Look the region up again after each
// Decode, because an acquisition point can move the epoch to the other buffer pair.
decoder::Region *RegionOfEpoch(uint8_t id) {
    return decoder::FindRegion(decoder::Composition().regions, id);
}

// A region of the given size and depth with object 0 at (0, y); a fill uses
// code 2 (2-bit) or 9 (4-bit).
Bytes RegionWithObjectAt(uint16_t width, uint16_t height, uint8_t depthCode, uint16_t y,
                         bool fill = false) {
    dvbsub::Region region;
    region.width = width;
    region.height = height;
    region.depthCode = depthCode;
    region.fill = fill;
    // Both codes are set whatever the depth is; nothing here picks a fill code for 8-bit regions.
    region.code2 = 2;
    region.code4 = 9;
    region.objects = {{0, 0, y}};
    return dvbsub::RegionComposition(region);
}

// The region of a display set whose object data is replaced.
std::vector<Bytes> WithObject(const OneRegionSet &set, const dvbsub::Object &object) {
    std::vector<Bytes> segments = Segments(set);
    // Segments() puts the region composition at index 1, the CLUT definition at 2, the object data
    // at 3 and the end segment last. The tests replace and remove segments by these positions, so
    // they depend on that order.
    segments[3] = dvbsub::ObjectData(object);
    return segments;
}

// With no bottom argument the bottom field is empty, and the decoder then draws the top field on
// both sets of lines.
dvbsub::Object ObjectOf(const dvbsub::PixelData &top, const dvbsub::PixelData &bottom = {}) {
    dvbsub::Object object;
    object.top = top.bytes();
    object.bottom = bottom.bytes();
    return object;
}

class SubtitleDecoding : public CaptionTest {
protected:
    void SetUp() override {
        CaptionTest::SetUp();
        ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(0, kPage, kPage)));
    }
    // Uses up the display set that shows nothing after a start, so the next acquisition page
    // already queues its image.
    void Prime() { ASSERT_EQ(0, Decode(PrimingPes(kPage))); }
};

TEST_F(SubtitleDecoding, PesOfOtherPagesFreesItsSlotAtOnce) {
    OneRegionSet otherPage;
    otherPage.pageId = 2;
    Bytes pes = SetPes(otherPage, 1000);
    // Eleven is one more than the ten slots: if these packets kept their slots, the last one (i =
    // 10) would return -1.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(0, Intake(pes, pes.size())) << "packet " << i;
    }
}

TEST_F(SubtitleDecoding, EleventhPesIsDroppedWhileTenSlotsAreInUse) {
    Bytes pes = SetPes(OneRegionSet{}, 1000);
    // Only EXPECT may be used until the unlock: a failing ASSERT would leave the test with the
    // lock held and the subtitle task stuck.
    decoder::LockDecoder(); // the subtitle task waits at the first segment
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(0, Intake(pes, pes.size())) << "packet " << i;
    }
    EXPECT_EQ(-1, Intake(pes, pes.size()));
    // This has to come before the wait, since no slot comes free while the task is blocked.
    decoder::UnlockDecoder();
    // The condition itself queues a packet, so every poll is a new attempt and the wait ends with
    // the first one accepted.
    EXPECT_TRUE(WaitUntil("the decoder taking a PES packet again",
                          [&] { return Intake(pes, pes.size()) == 0; }));
}

TEST_F(SubtitleDecoding, MalformedPesIsRefused) {
    Bytes good = SetPes(OneRegionSet{}, 1000);
    // Works on a fresh copy each time, so a case differs from the good packet in a single byte.
    auto mutated = [&](size_t offset, uint8_t value) {
        Bytes pes = good;
        pes[offset] = value;
        return pes;
    };
    struct Case {
        const char *what;
        Bytes pes;
        size_t length;
    };
    // Byte 3 is the stream id, byte 6 holds the alignment flag and byte 8 the header data length.
    // The good packet has five bytes of header data for its PTS, which puts the data identifier at
    // 9 + 5 = 14. Setting byte 8 to 0 leaves the PTS flag in byte 7 standing with no room for the
    // PTS.
    const Case cases[] = {
        {"PES_packet_length beyond the data", good, good.size() - 1},
        {"header data beyond the packet", mutated(8, 0xF0), good.size()},
        {"PTS flag without room for the PTS", mutated(8, 0), good.size()},
        {"padding stream", mutated(3, 0xBE), good.size()},
        {"no data alignment", mutated(6, 0x80), good.size()},
        {"teletext data identifier", mutated(14, 0x10), good.size()},
        {"no start code", mutated(2, 0x02), good.size()},
        {"shorter than a header", good, 8},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(-1, Intake(c.pes, c.length)) << c.what;
        // The queueing path and the direct one must refuse the same packets.
        EXPECT_EQ(-1, decoder::DecodePesNow(c.pes.data(), static_cast<uint32_t>(c.length)))
            << c.what;
    }
    // A PES packet can declare at most 65,535 bytes after its first 6, so 65,541 in all; this
    // buffer is two bytes longer.
    Bytes tooLong(65543, 0);
    EXPECT_EQ(-1, Intake(tooLong, tooLong.size()));
}

TEST_F(SubtitleDecoding, FirstDisplaySetAfterAStartShowsNothing) {
    ASSERT_EQ(0, Decode(SetPes(OneRegionSet{}, 1000)));
    EXPECT_TRUE(TakeAllItems().empty());
    // The same set with only another PTS, so what makes the difference is that one display set has
    // already ended.
    ASSERT_EQ(0, Decode(SetPes(OneRegionSet{}, 2000)));
    EXPECT_EQ(1u, TakeAllItems().size());
}

// The set's PES without its end of display set segment.
Bytes WithoutEnd(const OneRegionSet &set, uint64_t pts) {
    std::vector<Bytes> segments = Segments(set);
    // Relies on the end segment being the last one. The display set then stays open until another
    // page composition arrives.
    segments.pop_back();
    return dvbsub::SubtitlePes(pts, segments);
}

// The PTS and horizontal position of each item the ring holds, taken out.
using PtsAndX = std::pair<uint64_t, int>;
// Empties the ring as it reads, so each call sees only what was queued since the previous one.
std::vector<PtsAndX> TakePtsAndX() {
    std::vector<PtsAndX> taken;
    for (const TakenItem &item : TakeAllItems()) {
        taken.emplace_back(item.pts, item.item.m_wX);
    }
    return taken;
}

TEST_F(SubtitleDecoding, DisplaySetWithoutEndSegmentIsShownWhenTheNextPageBegins) {
    Prime();
    OneRegionSet first;
    first.pageVersion = 1;
    ASSERT_EQ(0, Decode(WithoutEnd(first, 1000)));
    EXPECT_TRUE(TakeAllItems().empty()) << "the set may still go on in the next packet";

    OneRegionSet second = first;
    // The version has to change with each set: a page of the same version would be shown again
    // with its stored position and PTS.
    second.pageVersion = 2;
    second.pageState = dvbsub::kNormalCase;
    second.x = 300;
    ASSERT_EQ(0, Decode(WithoutEnd(second, 5000)));
    // The second packet triggers the showing, but the item carries the PTS and position of the
    // first set.
    EXPECT_EQ((std::vector<PtsAndX>{{1000, 10}}), TakePtsAndX());

    // A set with its end segment is shown at once, the open one before it.
    OneRegionSet third = second;
    third.pageVersion = 3;
    third.x = 500;
    ASSERT_EQ(0, Decode(SetPes(third, 9000)));
    EXPECT_EQ((std::vector<PtsAndX>{{5000, 300}, {9000, 500}}), TakePtsAndX());
}

TEST_F(SubtitleDecoding, StreamWithoutEndSegmentsShowsEverySetAfterTheFirst) {
    auto acquisition = [](uint8_t version, uint16_t x) {
        OneRegionSet set;
        set.pageVersion = version;
        set.x = x;
        return set;
    };
    // There is no Prime here on purpose. The second packet ends this set, which counts as the
    // first after the start and shows nothing; the third packet ends the second set, which is the
    // first to appear.
    ASSERT_EQ(0, Decode(WithoutEnd(acquisition(1, 10), 1000)));
    ASSERT_EQ(0, Decode(WithoutEnd(acquisition(2, 100), 2000)));
    EXPECT_TRUE(TakeAllItems().empty()) << "the first display set after a start";
    ASSERT_EQ(0, Decode(WithoutEnd(acquisition(3, 200), 3000)));
    EXPECT_EQ((std::vector<PtsAndX>{{2000, 100}}), TakePtsAndX());

    // A reset abandons the set still waiting for the next page.
    module_subtitleReset();
    ASSERT_EQ(0, Decode(WithoutEnd(acquisition(4, 300), 4000)));
    // If the reset had kept the open set, this packet's page would have ended it and queued {3000,
    // 200}.
    EXPECT_TRUE(TakeAllItems().empty());
    ASSERT_EQ(0, Decode(WithoutEnd(acquisition(5, 400), 5000)));
    // The set at 4000 is the first after the reset and is still shown, so a reset does not bring
    // back the silent first display set.
    EXPECT_EQ((std::vector<PtsAndX>{{4000, 300}}), TakePtsAndX());
}

TEST_F(SubtitleDecoding, NormalCasePageWhileStartingIsIgnored) {
    // Remembered so that the move to the other buffer pair can be seen once the acquisition point
    // arrives.
    decoder::BufferPair *firstPair = decoder::Context().current;
    OneRegionSet normal;
    normal.pageState = dvbsub::kNormalCase;
    ASSERT_EQ(0, Decode(SetPes(normal, 1000)));
    // Only an acquisition point takes the decoder out of this mode, so the normal case page leaves
    // no region behind.
    EXPECT_EQ(decoder::kStarting, decoder::Context().mode);
    EXPECT_EQ(nullptr, decoder::Composition().regions);

    ASSERT_EQ(0, Decode(SetPes(OneRegionSet{}, 2000)));
    EXPECT_EQ(decoder::kNormalMode, decoder::Context().mode);
    EXPECT_NE(firstPair, decoder::Context().current) << "the epoch starts in the other pair";
    EXPECT_NE(nullptr, RegionOfEpoch(0));
    EXPECT_EQ(1u, TakeAllItems().size()) << "the ignored set's end already counted as the first";
}

TEST_F(SubtitleDecoding, SameVersionShowsTheStoredPageAgainWithItsPts) {
    Prime();
    OneRegionSet acquisition;
    acquisition.pageVersion = 3;
    ASSERT_EQ(0, Decode(SetPes(acquisition, 1000)));
    std::vector<TakenItem> first = TakeAllItems();
    ASSERT_EQ(1u, first.size());
    EXPECT_EQ(1000u, first[0].pts);
    EXPECT_EQ(1, first[0].item.m_bClear) << "a page that begins an epoch clears first";

    OneRegionSet unchanged = acquisition;
    unchanged.pageState = dvbsub::kNormalCase;
    // A probe: if 300 turned up in the item, the decoder would have read a page whose version had
    // not changed.
    unchanged.x = 300;
    ASSERT_EQ(0, Decode(SetPes(unchanged, 5000)));
    std::vector<TakenItem> again = TakeAllItems();
    ASSERT_EQ(1u, again.size());
    EXPECT_EQ(1000u, again[0].pts);
    EXPECT_EQ(10, again[0].item.m_wX);
    EXPECT_EQ(first[0].png, again[0].png);

    OneRegionSet changed = unchanged;
    // With a new version the same content is taken: position 300 and PTS 9000 replace the stored
    // 10 and 1000.
    changed.pageVersion = 4;
    ASSERT_EQ(0, Decode(SetPes(changed, 9000)));
    std::vector<TakenItem> next = TakeAllItems();
    ASSERT_EQ(1u, next.size());
    EXPECT_EQ(9000u, next[0].pts);
    EXPECT_EQ(300, next[0].item.m_wX);
    EXPECT_EQ(0, next[0].item.m_bClear) << "a page that goes on draws over what is shown";
}

TEST_F(SubtitleDecoding, CodesAreMappedToTheRegionDepth) {
    using dvbsub::PixelData;
    struct Case {
        const char *what;
        uint8_t depthCode;
        PixelData data;
        std::vector<uint8_t> expected;
    };
    std::array<uint8_t, 16> reversed{};
    for (uint8_t i = 0; i < 16; ++i) {
        // Turns the order round, so code 0 gives 0xF0, code 2 gives 0xD0 and code 15 gives 0x00;
        // no result can be mistaken for the default map's.
        reversed[i] = static_cast<uint8_t>(0xF0 - 0x10 * i);
    }
    // Going down to 2 bits keeps the top bit and sets the low bit if any of the other three is
    // set: 9 (1001) gives 3, 8 gives 2, 1 gives 1. 8-bit codes are first cut to their high four
    // bits, so 0x90 gives 3 and 0x0F gives 0. Going up, the code's bits are spread by the default
    // maps: 2-bit 1 becomes 7 or 0x77, and 4-bit 1 becomes 0x11. A map sent in the data replaces
    // the default one.
    const Case cases[] = {
        {"4-bit codes, 2-bit region",
         dvbsub::k2Bit,
         PixelData().Codes4({9, 8, 1, 0}),
         {3, 2, 1, 0}},
        {"8-bit codes, 2-bit region",
         dvbsub::k2Bit,
         PixelData().Codes8({0x80, 0x10, 0x90, 0x0F}),
         {2, 1, 3, 0}},
        {"8-bit codes, 4-bit region", dvbsub::k4Bit, PixelData().Codes8({0xAB, 0x10}), {0xA, 0x1}},
        {"2-bit codes, 4-bit region",
         dvbsub::k4Bit,
         PixelData().Codes2({0, 1, 2, 3}),
         {0, 7, 8, 15}},
        {"2-bit codes, 8-bit region", dvbsub::k8Bit, PixelData().Codes2({1, 2}), {0x77, 0x88}},
        {"4-bit codes, 8-bit region", dvbsub::k8Bit, PixelData().Codes4({1, 15}), {0x11, 0xFF}},
        {"2-to-4 map", dvbsub::k4Bit, PixelData().Map2To4({1, 2, 3, 4}).Codes2({0, 3}), {1, 4}},
        {"2-to-8 map", dvbsub::k8Bit, PixelData().Map2To8({9, 8, 7, 6}).Codes2({3, 1}), {6, 8}},
        {"4-to-8 map", dvbsub::k8Bit, PixelData().Map4To8(reversed).Codes4({0, 2}), {0xF0, 0xD0}},
        {"inserted segment header",
         dvbsub::k4Bit,
         PixelData().Codes4({5}).InsertedHeader().Codes4({6}),
         {5, 6}},
        {"long runs", dvbsub::k8Bit,
         PixelData().Codes8(std::vector<uint8_t>(130, 0x42)).Codes8(std::vector<uint8_t>(20, 0)),
         [] {
             // 130 pixels are more than the 127 a single 8-bit run can hold, so the line needs
             // several runs of the same colour.
             std::vector<uint8_t> line(130, 0x42);
             line.resize(150, 0);
             return line;
         }()},
    };
    for (const Case &c : cases) {
        Prime();
        OneRegionSet set;
        set.depthCode = c.depthCode;
        // The region is exactly one line of the expected length, so the whole region can be
        // compared with the expected codes.
        set.width = static_cast<uint16_t>(c.expected.size());
        set.height = 1;
        PixelData data = c.data;
        ASSERT_EQ(0,
                  Decode(dvbsub::SubtitlePes(1000, WithObject(set, ObjectOf(data.EndOfLine())))));
        decoder::Region *region = RegionOfEpoch(0);
        ASSERT_NE(nullptr, region) << c.what;
        EXPECT_EQ(c.expected, RegionIndexes(*region)) << c.what;
        // Drained so that images of one case do not pile up in the ring for the next.
        TakeAllItems();
    }
}

TEST_F(SubtitleDecoding, FieldsGoToAlternateLinesFromTheObjectsPosition) {
    OneRegionSet set;
    set.depthCode = dvbsub::k8Bit;
    set.width = 2;
    set.height = 6;
    std::vector<Bytes> segments = Segments(set);
    segments[1] = RegionWithObjectAt(2, 6, dvbsub::k8Bit, 1); // odd vertical position
    dvbsub::PixelData top;
    top.Codes8({0xA1, 0xA1}).EndOfLine().Codes8({0xB1, 0xB1}).EndOfLine();
    dvbsub::PixelData bottom;
    bottom.Codes8({0xC1, 0xC1}).EndOfLine().Codes8({0xD1, 0xD1}).EndOfLine();

    segments[3] = dvbsub::ObjectData(ObjectOf(top, bottom));
    ASSERT_EQ(0, Decode(dvbsub::SubtitlePes(1000, segments)));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0xA1, 0xA1, 0xC1, 0xC1, 0xB1, 0xB1, 0xD1, 0xD1, 0, 0}),
              RegionIndexes(*RegionOfEpoch(0)));

    segments[3] = dvbsub::ObjectData(ObjectOf(top));
    ASSERT_EQ(0, Decode(dvbsub::SubtitlePes(2000, segments)));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0xA1, 0xA1, 0xA1, 0xA1, 0xB1, 0xB1, 0xB1, 0xB1, 0, 0}),
              RegionIndexes(*RegionOfEpoch(0)))
        << "without a bottom field the top field serves both";
}

TEST_F(SubtitleDecoding, NonModifyingColourLeavesThePixelsUnder) {
    struct Case {
        uint8_t depthCode;
        dvbsub::PixelData data;
        bool nonModifying;
        std::vector<uint8_t> expected;
    };
    // Code 1 is the one that is not drawn. Over a fill of 2, the codes 1, 1, 3, 1 give 2, 2, 3, 2;
    // the last case has the flag off, so the same codes are written as they are.
    const Case cases[] = {
        {dvbsub::k2Bit, dvbsub::PixelData().Codes2({1, 1, 3, 1}), true, {2, 2, 3, 2}},
        {dvbsub::k4Bit, dvbsub::PixelData().Codes4({1, 1, 1, 5, 1}), true, {9, 9, 9, 5, 9}},
        {dvbsub::k2Bit, dvbsub::PixelData().Codes2({1, 1, 3, 1}), false, {1, 1, 3, 1}},
    };
    for (const Case &c : cases) {
        OneRegionSet set;
        set.depthCode = c.depthCode;
        set.width = static_cast<uint16_t>(c.expected.size());
        set.height = 1;
        std::vector<Bytes> segments = Segments(set);
        segments[1] = RegionWithObjectAt(set.width, 1, c.depthCode, 0, true); // filled with 2 or 9
        dvbsub::PixelData data = c.data;
        dvbsub::Object object = ObjectOf(data.EndOfLine());
        object.nonModifyingColour = c.nonModifying;
        segments[3] = dvbsub::ObjectData(object);
        ASSERT_EQ(0, Decode(dvbsub::SubtitlePes(1000, segments)));
        EXPECT_EQ(c.expected, RegionIndexes(*RegionOfEpoch(0)));
    }
}

// Entries 0-3 as the stream defines them, and what the display makes of
// them: a Y of 0 is fully transparent whatever T says.
struct ClutCase {
    uint8_t depthCode;
    bool fullRange;
    std::array<Rgba, 4> expected;
};

TEST_F(SubtitleDecoding, ClutEntriesBecomeTheImagesColours) {
    const ClutCase cases[] = {
        {dvbsub::k2Bit,
         true,
         {{{0, 0, 0, 0}, {254, 254, 254, 255}, {0, 0, 0, 255}, {15, 62, 255, 191}}}},
        {dvbsub::k4Bit,
         true,
         {{{0, 0, 0, 0}, {254, 254, 254, 255}, {0, 0, 0, 255}, {15, 62, 255, 191}}}},
        {dvbsub::k8Bit,
         true,
         {{{0, 0, 0, 0}, {254, 254, 254, 255}, {0, 0, 0, 255}, {15, 62, 255, 191}}}},
        // Reduced range keeps the top 6, 4, 4 and 2 bits.
        {dvbsub::k4Bit,
         false,
         {{{0, 0, 0, 0}, {251, 251, 251, 255}, {0, 0, 0, 255}, {0, 69, 255, 191}}}},
    };
    for (const ClutCase &c : cases) {
        Prime();
        OneRegionSet set;
        set.depthCode = c.depthCode;
        set.width = 4;
        set.height = 2;
        set.lines = {{0, 1, 2, 3}, {3, 2, 1, 0}};
        uint8_t all = dvbsub::kIn2Bit | dvbsub::kIn4Bit | dvbsub::kIn8Bit;
        // The last four values are Y, Cr, Cb and T. For entry 3 in full range, red is 1.164 * (81
        // - 16) + 1.596 * (90 - 128), about 15, blue exceeds 255 and is clamped, and alpha is 255
        // - 0x40 = 191. In reduced range Y 81 becomes 80 and Cr 90 becomes 80, so red falls below
        // 0 and is clamped while green rises from 62 to 69.
        set.clut = {{0, all, c.fullRange, 0, 128, 128, 0},
                    {1, all, c.fullRange, 235, 128, 128, 0},
                    {2, all, c.fullRange, 16, 128, 128, 0},
                    {3, all, c.fullRange, 81, 90, 240, 0x40}};
        ASSERT_EQ(0, Decode(SetPes(set, 1000)));
        std::vector<TakenItem> items = TakeAllItems();
        ASSERT_EQ(1u, items.size());
        DecodedPng png = DecodePng(items[0].png);
        ASSERT_TRUE(png.ok) << png.error;
        ASSERT_EQ(4u, png.width);
        ASSERT_EQ(2u, png.height);
        for (uint32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(c.expected[x], png.At(x, 0)) << "entry " << x;
            EXPECT_EQ(c.expected[3 - x], png.At(x, 1)) << "entry " << 3 - x;
        }
    }
}

TEST_F(SubtitleDecoding, RegionWithoutAStreamClutKeepsThePalette) {
    Prime();
    namespace palette = tavello::caption::palette;
    // These entries have colours of their own, so the image can only match if the decoder takes
    // them from the caption palette.
    palette::SetRgba(1, 11, 22, 33, 255);
    palette::SetRgba(2, 44, 55, 66, 255);
    OneRegionSet set;
    set.clutId = 7;
    set.lines = {{1, 2}};
    set.width = 2;
    set.height = 1;
    std::vector<Bytes> segments = Segments(set);
    // CLUT 7 is still named by the region but gets no entries from the stream, so its 4-bit table
    // stays marked as default.
    segments.erase(segments.begin() + 2); // no CLUT definition
    ASSERT_EQ(0, Decode(dvbsub::SubtitlePes(1000, segments)));

    decoder::Region *region = RegionOfEpoch(0);
    ASSERT_NE(nullptr, region);
    EXPECT_TRUE(region->clut->isDefault[decoder::kClut4Bit]);
    std::vector<TakenItem> items = TakeAllItems();
    ASSERT_EQ(1u, items.size());
    DecodedPng png = DecodePng(items[0].png);
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ((Rgba{11, 22, 33, 255}), png.At(0, 0));
    EXPECT_EQ((Rgba{44, 55, 66, 255}), png.At(1, 0));
}

TEST_F(SubtitleDecoding, DisplayDefinitionSetsTheItemsDisplay) {
    Prime();
    OneRegionSet wide;
    // Wider than the 720 pixels allowed without a display definition; with x = 8 it ends at 1912,
    // inside the 1920 defined below.
    wide.width = 1904;
    wide.x = 8;
    wide.lines = {std::vector<uint8_t>(1904, 1), std::vector<uint8_t>(1904, 2)};
    std::vector<Bytes> segments = Segments(wide);
    // Goes in front of the other segments so that the new size already applies when the region is
    // checked.
    segments.insert(segments.begin(), dvbsub::DisplayDefinition(kPage, 1920, 1080));
    ASSERT_EQ(0, Decode(dvbsub::SubtitlePes(1000, segments)));
    std::vector<TakenItem> items = TakeAllItems();
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(1920, items[0].item.m_wDisplayWidth);
    EXPECT_EQ(1080, items[0].item.m_wDisplayHeight);
    DecodedPng png = DecodePng(items[0].png);
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(1904u, png.width);
}

TEST_F(SubtitleDecoding, RegionLargerThanTheDisplayOrTheBufferIsRefused) {
    // Ends the silent first display set beforehand; otherwise an empty ring could come from that
    // rule and not from the refusal.
    Prime();
    struct Case {
        const char *what;
        std::optional<uint16_t> display; // square display of this size
        uint16_t width;
        uint16_t height;
    };
    // Without a display definition the limit is 720 x 576, so 721 and 577 are each one too many.
    // The last region fits its 1920 x 1920 display, but its 2,073,600 pixels do not fit the
    // buffer. 65,535 squared is 4,294,836,225, which is more than a signed 32-bit integer holds.
    const Case cases[] = {
        {"65,535 x 65,535 at 8 bits on the largest display", 65535, 65535, 65535},
        {"wider than the display", std::nullopt, 721, 2},
        {"taller than the display", std::nullopt, 8, 577},
        {"more pixels than the buffer", 1920, 1920, 1080},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(0, kPage, kPage)));
        OneRegionSet set;
        set.depthCode = dvbsub::k8Bit;
        set.width = c.width;
        set.height = c.height;
        std::vector<Bytes> segments = Segments(set);
        if (c.display) {
            segments.insert(segments.begin(),
                            dvbsub::DisplayDefinition(kPage, *c.display, *c.display));
        }
        // The packet itself is well formed, so it is accepted; the refusal shows in the mode, the
        // absent region and the empty ring.
        ASSERT_EQ(0, Decode(dvbsub::SubtitlePes(1000, segments)));
        EXPECT_EQ(decoder::kStarting, decoder::Context().mode) << c.what;
        EXPECT_EQ(nullptr, RegionOfEpoch(0)) << c.what;
        EXPECT_TRUE(TakeAllItems().empty()) << c.what;
    }
    // The single set decoded after this start is shown, so starting again while running does not
    // bring back the silent first display set.
    ASSERT_EQ(0, ST_StartDvbSubtitle(SubtitleEntry(0, kPage, kPage)));
    ASSERT_EQ(0, Decode(SetPes(OneRegionSet{}, 2000)));
    EXPECT_EQ(1u, TakeAllItems().size()) << "the next acquisition point decodes again";
}

} // namespace
} // namespace tavello::test
