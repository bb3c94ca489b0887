// Object data: the pixel data of an object decoded into every region that
// refers to it, the top field on the reference's lines y, y + 2 ... and the
// bottom field on y + 1, y + 3 ...
#include "mpegts/byte_span.h"
#include "subtitle_context.h"
#include "subtitle_pixel_codes.h"

#include <cstring>

namespace tavello::caption::subtitle {
namespace {

// Draws the pixel data of one object into the epoch's regions. ProcessObjectData reads the fixed
// fields, PlaceObject collects the spots where regions refer to the object, and ObjectDecoder
// walks the data once per block, writing each run at all spots of that block. Every placement
// carries its own line and column, so a single pass serves several regions, even of different
// depths. Placements are scratch records, taken from the composition buffer after a mark and given
// back at the end.
constexpr uint32_t kFixedFields = 7;
constexpr uint8_t kCharacterCoding = 1;
constexpr uint8_t kNonModifyingValue = 1;
constexpr uint8_t kInsertedHeader = 0x0F;
constexpr uint32_t kInsertedHeaderRest = 5;

// data_type of the pixel-data sub-block: EN 300 743 clause 7.2.5.1.
enum DataType : uint8_t {
    k2BitCodes = 0x10,
    k4BitCodes = 0x11,
    k8BitCodes = 0x12,
    k2To4Map = 0x20,
    k2To8Map = 0x21,
    k4To8Map = 0x22,
    kEndOfLine = 0xF0,
};

// The map tables, back at their defaults (EN 300 743 clause 10) for every
// object data segment.
struct MapTables {
    uint8_t twoToFour[4] = {0x0, 0x7, 0x8, 0xF};
    uint8_t twoToEight[4] = {0x00, 0x77, 0x88, 0xFF};
    uint8_t fourToEight[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                               0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
};

// The placements one block of pixel data drives (one field, or both when the
// object sends no bottom field).
struct Fields {
    Placement *lists[2];
    uint32_t count;
};

template <typename Visit> void ForEachPlacement(const Fields &fields, Visit visit) {
    for (uint32_t i = 0; i < fields.count; ++i) {
        for (Placement *placement = fields.lists[i]; placement != nullptr;
             placement = placement->next) {
            visit(*placement);
        }
    }
}

// Codes of fewer bits than the region go through the map tables; codes of
// more bits are reduced.
uint8_t MapCode(uint8_t code, uint32_t codeBits, uint8_t depth, const MapTables &maps) {
    if (codeBits == depth) {
        return code;
    }
    if (codeBits == 2) {
        // With the default tables, code 1 becomes 7 in a 4-bit region and 0x77 in an 8-bit one.
        return depth == 4 ? maps.twoToFour[code] : maps.twoToEight[code];
    }
    if (codeBits == 4) {
        if (depth == 8) {
            return maps.fourToEight[code];
        }
        // The top bit of the code gives the high bit, and any of the other three gives the low
        // bit: code 9 becomes 3, code 8 becomes 2, code 4 becomes 1.
        return static_cast<uint8_t>(((code & 0x08) != 0 ? 2 : 0) | ((code & 0x07) != 0 ? 1 : 0));
    }
    if (depth == 4) {
        return code >> 4;
    }
    // Same scheme on the upper four bits, with the lower four ignored: 0x90 becomes 3 and 0x0F
    // becomes 0.
    return static_cast<uint8_t>(((code & 0x80) != 0 ? 2 : 0) | ((code & 0x70) != 0 ? 1 : 0));
}

class ObjectDecoder {
public:
    ObjectDecoder(bool nonModifying) : nonModifying_(nonModifying) {}

    void DecodeBlock(mpegts::ByteSpan in, const Fields &fields) {
        uint32_t lineCounter = 0;
        // Each block starts on its field's first line, whatever an earlier block left behind.
        ForEachPlacement(fields, [](Placement &p) { MoveTo(p, 0); });
        while (in.size > 0) {
            uint8_t type = in.readU8();
            // This value in place of a data type marks a six-byte header inside the block; the
            // other five bytes are passed over and the data type follows.
            if (type == kInsertedHeader) {
                in.skip(kInsertedHeaderRest);
                type = in.readU8();
            }
            // The block ended inside the header or before the type, so the type just read is no
            // data and must not be decoded.
            if (in.overrun) {
                return;
            }
            DecodeDataType(in, type, fields, &lineCounter);
            // Any data type counts, even a map table or an end of line. Notify_PCS builds no image
            // for a region whose area was never marked.
            ForEachPlacement(fields, [](Placement &p) { p.region->area->drawn = 1; });
        }
    }

private:
    static void MoveTo(Placement &placement, uint32_t lineCounter) {
        // firstLine already holds the field's offset: for a reference at y 10 the bottom field
        // starts on 11 and goes on to 13 and 15.
        placement.line = placement.firstLine + lineCounter;
        placement.column = placement.x;
    }

    void DecodeDataType(mpegts::ByteSpan &in, uint8_t type, const Fields &fields,
                        uint32_t *lineCounter) {
        switch (type) {
        case k2BitCodes:
            DecodeString(in, 2, fields);
            break;
        case k4BitCodes:
            DecodeString(in, 4, fields);
            break;
        case k8BitCodes:
            DecodeString(in, 8, fields);
            break;
        case k2To4Map: {
            uint8_t high = in.readU8();
            uint8_t low = in.readU8();
            // Two bytes hold four entries, high half first: 0x07 0x8F gives 0, 7, 8, 15.
            uint8_t values[4] = {static_cast<uint8_t>(high >> 4), static_cast<uint8_t>(high & 0xF),
                                 static_cast<uint8_t>(low >> 4), static_cast<uint8_t>(low & 0xF)};
            std::memcpy(maps_.twoToFour, values, sizeof values);
            break;
        }
        case k2To8Map:
            ReadMap(in, maps_.twoToEight, sizeof maps_.twoToEight);
            break;
        case k4To8Map:
            ReadMap(in, maps_.fourToEight, sizeof maps_.fourToEight);
            break;
        case kEndOfLine: {
            *lineCounter += 2;
            // The counter moves by two because the lines between belong to the other field.
            uint32_t counter = *lineCounter;
            ForEachPlacement(fields, [counter](Placement &p) { MoveTo(p, counter); });
            break;
        }
        default:
            break; // reserved: the next byte is read as a data type
        }
    }

    static void ReadMap(mpegts::ByteSpan &in, uint8_t *map, uint32_t size) {
        for (uint32_t i = 0; i < size; ++i) {
            map[i] = in.readU8();
        }
    }

    void DecodeString(mpegts::ByteSpan &in, uint32_t codeBits, const Fields &fields) {
        BitReader bits(in);
        PixelRun run{};
        while (NextRun(bits, codeBits, &run)) {
            // The run is decoded once and mapped separately for each placement, since the regions
            // may differ in depth.
            ForEachPlacement(fields, [&](Placement &p) { WriteRun(p, run, codeBits); });
        }
    }

    // The non-modifying colour leaves what lies under the run.
    void WriteRun(Placement &placement, const PixelRun &run, uint32_t codeBits) {
        Region &region = *placement.region;
        uint8_t value = MapCode(run.code, codeBits, region.depth, maps_);
        // Compared after mapping, so it is the region's own pixel value that decides, not the code
        // in the stream.
        if (!(nonModifying_ && value == kNonModifyingValue)) {
            WritePixels(region, placement.line, placement.column, run.length, value);
        }
        // Moves on even when nothing was written, or the following runs would land too far left.
        placement.column += run.length;
    }

    bool nonModifying_;
    // Kept for the life of the decoder, so a table sent in the top field's block still holds for
    // the bottom field's.
    MapTables maps_;
};

// Two placements (top and bottom field) for every reference to the object in
// the epoch's regions; a placement the buffer cannot hold is left out.
void PlaceObject(uint16_t objectId, Placement **top, Placement **bottom) {
    CompositionBuffer &buffer = Composition();
    for (Region *region = buffer.regions; region != nullptr; region = region->next) {
        for (ObjectRef *reference = region->objects; reference != nullptr;
             reference = reference->next) {
            if (reference->objectId != objectId) {
                continue;
            }
            Placement **lists[2] = {top, bottom};
            // Field 0 goes to the top list and field 1, one line lower, to the bottom list. A
            // region that refers to the object twice gets two placements in each.
            for (uint32_t field = 0; field < 2; ++field) {
                Placement *placement = buffer.NewPlacement();
                if (placement != nullptr) {
                    uint16_t firstLine = static_cast<uint16_t>(reference->y + field);
                    *placement = Placement{region, firstLine, reference->x, 0, 0, *lists[field]};
                    *lists[field] = placement;
                }
            }
        }
    }
}

} // namespace

bool ProcessObjectData(const uint8_t *body, uint32_t length) {
    mpegts::ByteSpan in{body, length};
    // While starting there is no epoch to draw into; such a segment, like one too short, is
    // ignored without counting as an error.
    if (Context().mode == kStarting || !in.has(kFixedFields)) {
        return true;
    }
    uint16_t objectId = in.readU16();
    uint8_t flags = in.readU8();
    // For flags 0x06 the coding is 1 and the non-modifying bit is set.
    uint8_t coding = flags >> 2 & 0x03;
    bool nonModifying = (flags & 0x02) != 0;
    uint16_t topLength = in.readU16();
    uint16_t bottomLength = in.readU16();

    CompositionBuffer &buffer = Composition();
    CompositionBuffer::Mark mark = buffer.DisplaySetMark();
    Placement *top = nullptr;
    Placement *bottom = nullptr;
    PlaceObject(objectId, &top, &bottom);
    // Without a placement there is nothing to draw, so the data is not decoded at all.
    if ((top != nullptr || bottom != nullptr) && coding != kCharacterCoding) {
        ObjectDecoder decoder(nonModifying);
        mpegts::ByteSpan topBlock = in.take(topLength);
        // With no bottom data the top block drives both lists in one pass, so each decoded line
        // appears on two neighbouring lines.
        if (bottomLength == 0) {
            decoder.DecodeBlock(topBlock, Fields{{top, bottom}, 2});
        } else {
            decoder.DecodeBlock(topBlock, Fields{{top, nullptr}, 1});
            // Taking the top block has moved the reader on, so this block starts right behind it;
            // the two must be taken in this order.
            decoder.DecodeBlock(in.take(bottomLength), Fields{{bottom, nullptr}, 1});
        }
    }
    // Frees only what was taken since the mark, so the regions' object references stay while the
    // next object reuses the space.
    buffer.ReturnTo(mark);
    return true;
}

} // namespace tavello::caption::subtitle
