// Region composition: new regions of an epoch with their CLUT and pixel
// area, new versions of regions during it, fills and object references.
#include "mpegts/byte_span.h"
#include "subtitle_clut.h"
#include "subtitle_context.h"
#include "subtitle_pixel_codes.h"

#include <cstring>

namespace tavello::caption::subtitle {
namespace {

constexpr uint32_t kFixedFields = 10;
constexpr uint32_t kObjectReference = 6;
constexpr uint32_t kPixelCodes = 2; // foreground and background of character objects
constexpr uint8_t kBitmapObject = 0;
constexpr uint8_t kRomObject = 1;

struct RegionFields {
    uint8_t id;
    uint8_t version;
    bool fill;
    uint16_t width;
    uint16_t height;
    uint32_t compatibilityBits;
    uint32_t depthBits;
    uint8_t clutId;
    uint8_t code8;
    uint8_t code4;
    uint8_t code2;
};

RegionFields ReadFields(mpegts::ByteSpan &in) {
    RegionFields fields{};
    fields.id = in.readU8();
    uint8_t flags = in.readU8();
    fields.version = flags >> 4;
    fields.fill = (flags & 0x08) != 0;
    fields.width = in.readU16();
    fields.height = in.readU16();
    uint8_t levels = in.readU8();
    fields.compatibilityBits = 1u << (levels >> 5);
    fields.depthBits = 1u << (levels >> 2 & 0x07);
    fields.clutId = in.readU8();
    fields.code8 = in.readU8();
    uint8_t codes = in.readU8();
    fields.code4 = codes >> 4;
    fields.code2 = codes >> 2 & 0x03;
    return fields;
}

// The depth the region is decoded at; 0 when the decoder cannot show it.
uint8_t DecodingDepth(const RegionFields &fields) {
    uint32_t depth = fields.depthBits;
    if (depth > kMaxDisplayDepth) {
        depth = fields.compatibilityBits <= kMaxDisplayDepth ? kMaxDisplayDepth : 0;
    }
    return depth == 2 || depth == 4 || depth == 8 ? static_cast<uint8_t>(depth) : 0;
}

// A region wider or taller than the display, or with more pixels than the
// pixel buffer holds, gets no area.
PixelArea *NewPixelArea(const RegionFields &fields, uint8_t depth) {
    const DecoderContext &context = Context();
    if (fields.width > context.displayWidth || fields.height > context.displayHeight) {
        return nullptr;
    }
    uint64_t bytes = PixelAreaBytes(fields.width, fields.height, depth);
    PixelArea *area = Pixels().NewArea(bytes);
    if (area != nullptr) {
        area->depth = depth;
        // Leftovers of an earlier epoch never show through.
        std::memset(PixelsOf(area), 0, bytes);
    }
    return area;
}

// A new region of the epoch; false when a buffer is full. An unshowable
// depth leaves *created null.
bool CreateRegion(const RegionFields &fields, Region **created) {
    *created = nullptr;
    uint8_t depth = DecodingDepth(fields);
    if (depth == 0) {
        return true;
    }
    Clut *clut = FindOrCreateClut(fields.clutId);
    PixelArea *area = clut != nullptr ? NewPixelArea(fields, depth) : nullptr;
    CompositionBuffer &buffer = Composition();
    Region *region = area != nullptr ? buffer.NewRegion() : nullptr;
    if (region == nullptr) {
        return false;
    }
    *region = Region{fields.id, fields.version, depth, fields.width,  fields.height,
                     nullptr,   clut,           area,  buffer.regions};
    buffer.regions = region;
    *created = region;
    return true;
}

// The region of the epoch the segment updates, or null when the segment
// changes nothing.
Region *UpdatedRegion(const RegionFields &fields) {
    Region *region = FindRegion(Composition().regions, fields.id);
    if (region == nullptr) {
        return nullptr;
    }
    region->objects = nullptr;
    if (region->depth == 0 || region->version == fields.version) {
        return nullptr;
    }
    region->version = fields.version;
    return region;
}

uint8_t FillCode(const Region &region, const RegionFields &fields) {
    return region.depth == 8 ? fields.code8 : region.depth == 4 ? fields.code4 : fields.code2;
}

// Bitmap objects become references of the region; false when one does not
// fit and the epoch goes on (a new epoch drops it and reads on).
bool ReadObjectReferences(mpegts::ByteSpan &in, Region &region, bool newEpoch) {
    while (in.has(kObjectReference)) {
        uint16_t objectId = in.readU16();
        uint16_t typeAndX = in.readU16();
        uint16_t y = in.readU16() & 0x0FFF;
        uint8_t type = typeAndX >> 14;
        uint8_t provider = typeAndX >> 12 & 0x03;
        if (type != kBitmapObject) {
            in.skip(kPixelCodes);
        }
        if (type != kBitmapObject || provider == kRomObject) {
            continue;
        }
        ObjectRef *reference = Composition().NewObjectRef();
        if (reference == nullptr) {
            if (newEpoch) {
                continue;
            }
            return false;
        }
        *reference =
            ObjectRef{objectId, static_cast<uint16_t>(typeAndX & 0x0FFF), y, region.objects};
        region.objects = reference;
    }
    return true;
}

} // namespace

bool ProcessRegionComposition(const uint8_t *body, uint32_t length) {
    uint8_t mode = Context().mode;
    mpegts::ByteSpan in{body, length};
    if (mode == kStarting || !in.has(kFixedFields)) {
        return true;
    }
    RegionFields fields = ReadFields(in);
    bool newEpoch = mode != kNormalMode;
    Region *region = nullptr;
    if (newEpoch) {
        if (!CreateRegion(fields, &region)) {
            return false;
        }
    } else {
        region = UpdatedRegion(fields);
    }
    if (region == nullptr) {
        return true;
    }
    if (fields.fill) {
        FillRegion(*region, FillCode(*region, fields));
    }
    return ReadObjectReferences(in, *region, newEpoch);
}

} // namespace tavello::caption::subtitle
