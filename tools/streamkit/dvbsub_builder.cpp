/*
 * Turns plain structs into the bytes of DVB subtitle segments. Pixel lines are split into runs,
 * the runs into pieces that one code can carry, and the pieces are written bit by bit into a
 * PixelData. LinesObject gathers such data into the two fields of an Object, which ObjectData then
 * packs. The segment builders each fill a body and pass it to Segment for the common header, and
 * SubtitlePes joins finished segments, in the order given, into one packet. Most values are packed
 * without a range check, so callers must keep them within their bit fields.
 */
#include "streamkit/dvbsub_builder.h"

#include "streamkit/pes_builder.h"

#include <algorithm>

namespace tavello::streamkit::dvbsub {
namespace {

constexpr uint8_t kSyncByte = 0x0F;
constexpr uint8_t kDataAlignment = 0x04;

enum SegmentType : uint8_t {
    kPageComposition = 0x10,
    kRegionComposition = 0x11,
    kClutDefinition = 0x12,
    kObjectData = 0x13,
    kDisplayDefinition = 0x14,
    kEndOfDisplaySet = 0x80,
};

enum DataType : uint8_t {
    k2BitString = 0x10,
    k4BitString = 0x11,
    k8BitString = 0x12,
    k2To4Map = 0x20,
    k2To8Map = 0x21,
    k4To8Map = 0x22,
    kEndOfLine = 0xF0,
};

void Put16(Bytes &out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Writes bits most significant first; Flush pads the last byte with zeros.
class BitWriter {
public:
    // Keeps a reference, so the target must outlive the writer. Bits of an unfinished byte stay in
    // current_ and reach the target only once eight are gathered or Flush is called.
    explicit BitWriter(Bytes &out) : out_(out) {}
    void Put(uint32_t value, uint32_t bits) {
        for (uint32_t i = bits; i > 0; --i) {
            // Takes bit i - 1 of the value, so bits above the given count are ignored: Put(5, 3)
            // appends 1, 0, 1.
            current_ = static_cast<uint8_t>(current_ << 1 | ((value >> (i - 1)) & 1));
            if (++used_ == 8) {
                out_.push_back(current_);
                current_ = 0;
                used_ = 0;
            }
        }
    }
    void Flush() {
        if (used_ > 0) {
            // The padding goes through Put, which stores the byte and resets the counters; with 6
            // bits used it adds 2 zeros. On a byte boundary nothing is written.
            Put(0, 8 - used_);
        }
    }

private:
    Bytes &out_;
    uint8_t current_ = 0;
    uint32_t used_ = 0;
};

struct Run {
    uint8_t value;
    uint32_t length;
};

// Joins neighbouring equal pixels. The lengths add up to the pixel count, and no pixels give no
// runs.
std::vector<Run> Runs(const std::vector<uint8_t> &pixels) {
    std::vector<Run> runs;
    for (uint8_t pixel : pixels) {
        if (!runs.empty() && runs.back().value == pixel) {
            ++runs.back().length;
        } else {
            runs.push_back(Run{pixel, 1});
        }
    }
    return runs;
}

// The longest piece of a run that one code of the 2-bit string carries.
uint32_t Piece2(uint32_t length) {
    // The limits follow from the count fields in Encode2: 8 bits from 29 reach 284, 4 bits from 12
    // reach 27, and 3 bits from 3 reach 10. Lengths 11 and 28 fall into gaps, so 28 becomes 27 and
    // then 1.
    if (length >= 29) {
        return std::min<uint32_t>(length, 284);
    }
    if (length >= 12) {
        return std::min<uint32_t>(length, 27);
    }
    if (length >= 3) {
        return std::min<uint32_t>(length, 10);
    }
    return length;
}

// The length must come from Piece2, or the count would not fit its field. Five pixels of value 2
// become 001, 010, 10: the prefix, 5 - 3, and the value.
void Encode2(BitWriter &bits, uint8_t value, uint32_t length) {
    if (length >= 29) {
        bits.Put(0b0000, 4);
        bits.Put(0b11, 2);
        bits.Put(length - 29, 8);
        bits.Put(value, 2);
    } else if (length >= 12) {
        bits.Put(0b0000, 4);
        bits.Put(0b10, 2);
        bits.Put(length - 12, 4);
        bits.Put(value, 2);
    } else if (length >= 3) {
        bits.Put(0b001, 3);
        bits.Put(length - 3, 3);
        bits.Put(value, 2);
    } else if (value != 0) {
        // Short runs of a non-zero value are cheapest as plain pixels. Zero cannot be written that
        // way, because two zero bits open the longer codes, so it has its own codes below.
        for (uint32_t i = 0; i < length; ++i) {
            bits.Put(value, 2);
        }
    } else if (length == 2) {
        bits.Put(0b000001, 6);
    } else {
        bits.Put(0b0001, 4);
    }
}

// Unlike Piece2 this depends on the value: zeros have codes for 1 to 8 pixels, while other values
// have a run code only for 4 to 7. Eight pixels of value 3 are therefore split into 7 and 1, but
// eight zeros stay whole.
uint32_t Piece4(uint8_t value, uint32_t length) {
    if (length >= 25) {
        return std::min<uint32_t>(length, 280);
    }
    if (length >= 9) {
        return length;
    }
    if (value == 0) {
        return length;
    }
    return length >= 4 ? std::min<uint32_t>(length, 7) : length;
}

void Encode4(BitWriter &bits, uint8_t value, uint32_t length) {
    if (length >= 25) {
        bits.Put(0b0000'1111, 8);
        bits.Put(length - 25, 8);
        bits.Put(value, 4);
    } else if (length >= 9) {
        bits.Put(0b0000'1110, 8);
        bits.Put(length - 9, 4);
        bits.Put(value, 4);
    } else if (value == 0 && length >= 3) {
        // The length is 3 to 8 here, so the count field holds 1 to 6 and the byte can never be all
        // zeros, which would end the string.
        bits.Put(0b0000'0, 5);
        bits.Put(length - 2, 3);
    } else if (value == 0) {
        // One zero gives 0x0C and two give 0x0D.
        bits.Put(0b0000'1100 | (length - 1), 8);
    } else if (length >= 4) {
        bits.Put(0b0000'10, 6);
        bits.Put(length - 4, 2);
        bits.Put(value, 4);
    } else {
        for (uint32_t i = 0; i < length; ++i) {
            bits.Put(value, 4);
        }
    }
}

// The count has 7 bits, hence 127. One or two pixels of a non-zero value are passed on whole, to
// be written as plain bytes.
uint32_t Piece8(uint8_t value, uint32_t length) {
    if (value != 0 && length < 3) {
        return length;
    }
    return std::min<uint32_t>(length, 127);
}

// A zero byte opens each run code, and the top bit of the next byte tells whether a value follows.
// Five pixels of value 9 become 00 85 09, five zeros 00 05.
void Encode8(BitWriter &bits, uint8_t value, uint32_t length) {
    if (value == 0) {
        bits.Put(0, 8);
        bits.Put(0, 1);
        bits.Put(length, 7);
    } else if (length >= 3) {
        bits.Put(0, 8);
        bits.Put(1, 1);
        bits.Put(length, 7);
        bits.Put(value, 8);
    } else {
        for (uint32_t i = 0; i < length; ++i) {
            bits.Put(value, 8);
        }
    }
}

// The piece function must return at least 1 for a non-empty run, or the loop would not end. The
// zero bits after the last run are the end code of the string, whose width depends on the depth;
// the flush then lets the next sub-block start on a whole byte.
template <typename PieceOf, typename Encode>
void EncodeString(Bytes &out, const std::vector<uint8_t> &pixels, PieceOf pieceOf, Encode encode,
                  uint32_t endBits) {
    BitWriter bits(out);
    for (Run run : Runs(pixels)) {
        while (run.length > 0) {
            uint32_t piece = pieceOf(run.value, run.length);
            encode(bits, run.value, piece);
            run.length -= piece;
        }
    }
    bits.Put(0, endBits);
    bits.Flush();
}

} // namespace

PixelData &PixelData::Codes2(const std::vector<uint8_t> &pixels) {
    bytes_.push_back(k2BitString);
    // The lambda only drops the value, which Piece2 does not need. Pixels must be 0 to 3, since
    // Encode2 writes just their low two bits.
    EncodeString(
        bytes_, pixels, [](uint8_t, uint32_t length) { return Piece2(length); }, Encode2, 6);
    return *this;
}

PixelData &PixelData::Codes4(const std::vector<uint8_t> &pixels) {
    bytes_.push_back(k4BitString);
    EncodeString(bytes_, pixels, Piece4, Encode4, 8);
    return *this;
}

PixelData &PixelData::Codes8(const std::vector<uint8_t> &pixels) {
    bytes_.push_back(k8BitString);
    EncodeString(bytes_, pixels, Piece8, Encode8, 16);
    return *this;
}

PixelData &PixelData::Map2To4(const std::array<uint8_t, 4> &map) {
    bytes_.push_back(k2To4Map);
    // Two entries share a byte, so each must be below 16: {0, 7, 8, 15} is stored as 07 8F.
    bytes_.push_back(static_cast<uint8_t>(map[0] << 4 | map[1]));
    bytes_.push_back(static_cast<uint8_t>(map[2] << 4 | map[3]));
    return *this;
}

PixelData &PixelData::Map2To8(const std::array<uint8_t, 4> &map) {
    bytes_.push_back(k2To8Map);
    bytes_.insert(bytes_.end(), map.begin(), map.end());
    return *this;
}

PixelData &PixelData::Map4To8(const std::array<uint8_t, 16> &map) {
    bytes_.push_back(k4To8Map);
    bytes_.insert(bytes_.end(), map.begin(), map.end());
    return *this;
}

PixelData &PixelData::EndOfLine() {
    bytes_.push_back(kEndOfLine);
    return *this;
}

PixelData &PixelData::InsertedHeader() {
    // The bytes read as an object data segment of page 1 with length 0.
    Bytes header = {kSyncByte, 0x13, 0x00, 0x01, 0x00, 0x00};
    bytes_.insert(bytes_.end(), header.begin(), header.end());
    return *this;
}

PixelData &PixelData::Raw(const Bytes &bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

Object LinesObject(uint16_t pageId, uint8_t depthCode,
                   const std::vector<std::vector<uint8_t>> &lines) {
    PixelData fields[2];
    for (size_t line = 0; line < lines.size(); ++line) {
        PixelData &field = fields[line % 2];
        if (depthCode == k2Bit) {
            field.Codes2(lines[line]);
        } else if (depthCode == k4Bit) {
            field.Codes4(lines[line]);
        } else {
            field.Codes8(lines[line]);
        }
        field.EndOfLine();
    }
    Object object;
    object.pageId = pageId;
    object.top = fields[0].bytes();
    object.bottom = fields[1].bytes();
    return object;
}

Bytes Segment(uint8_t type, uint16_t pageId, const Bytes &body) {
    Bytes segment = {kSyncByte, type};
    Put16(segment, pageId);
    // The length counts the body without the six header bytes and has 16 bits, so a body must stay
    // below 65536 bytes.
    Put16(segment, static_cast<uint16_t>(body.size()));
    segment.insert(segment.end(), body.begin(), body.end());
    return segment;
}

Bytes PageComposition(const Page &page) {
    Bytes body = {page.timeoutSeconds,
                  static_cast<uint8_t>(page.version << 4 | (page.state & 0x03) << 2 | 0x03)};
    for (const PageRegion &region : page.regions) {
        body.push_back(region.regionId);
        body.push_back(0xFF);
        Put16(body, region.x);
        Put16(body, region.y);
    }
    return Segment(kPageComposition, page.pageId, body);
}

Bytes RegionComposition(const Region &region) {
    Bytes body = {region.regionId,
                  static_cast<uint8_t>(region.version << 4 | (region.fill ? 0x08 : 0) | 0x07)};
    Put16(body, region.width);
    Put16(body, region.height);
    // With both codes at k4Bit this is 0x40, 0x08 and the reserved 0x03, together 0x4B.
    body.push_back(static_cast<uint8_t>(region.compatibilityCode << 5 |
                                        (region.depthCode & 0x07) << 2 | 0x03));
    body.push_back(region.clutId);
    body.push_back(region.code8);
    body.push_back(static_cast<uint8_t>(region.code4 << 4 | (region.code2 & 0x03) << 2 | 0x03));
    for (const RegionObject &object : region.objects) {
        Put16(body, object.objectId);
        // Type, provider and a 12-bit x share these two bytes; an x above 4095 loses its high
        // bits.
        Put16(body, static_cast<uint16_t>(object.type << 14 | (object.provider & 0x03) << 12 |
                                          (object.x & 0x0FFF)));
        Put16(body, static_cast<uint16_t>(0xF000 | (object.y & 0x0FFF)));
        if (object.type != 0) {
            body.push_back(0x01); // foreground pixel code
            body.push_back(0x00); // background pixel code
        }
    }
    return Segment(kRegionComposition, region.pageId, body);
}

Bytes ClutDefinition(const Clut &clut) {
    Bytes body = {clut.clutId, static_cast<uint8_t>(clut.version << 4 | 0x0F)};
    for (const ClutEntry &entry : clut.entries) {
        body.push_back(entry.id);
        // The lowest bit tells the decoder whether four full bytes or two packed ones follow, so
        // it must agree with the branch below.
        body.push_back(static_cast<uint8_t>(entry.tables | 0x1E | (entry.fullRange ? 1 : 0)));
        if (entry.fullRange) {
            body.insert(body.end(), {entry.y, entry.cr, entry.cb, entry.t});
        } else {
            // Keeps the top 6 bits of y, 4 of cr, 4 of cb and 2 of t. For y 235, cr and cb 128 and
            // t 0 the result is 0xEA20.
            uint16_t packed = static_cast<uint16_t>((entry.y >> 2) << 10 | (entry.cr >> 4) << 6 |
                                                    (entry.cb >> 4) << 2 | entry.t >> 6);
            Put16(body, packed);
        }
    }
    return Segment(kClutDefinition, clut.pageId, body);
}

Bytes ObjectData(const Object &object) {
    Bytes body;
    Put16(body, object.objectId);
    body.push_back(static_cast<uint8_t>(object.version << 4 | (object.coding & 0x03) << 2 |
                                        (object.nonModifyingColour ? 0x02 : 0) | 0x01));
    // Both lengths precede the data, so that a decoder can find where the top field ends and the
    // bottom one begins.
    Put16(body, static_cast<uint16_t>(object.top.size()));
    Put16(body, static_cast<uint16_t>(object.bottom.size()));
    body.insert(body.end(), object.top.begin(), object.top.end());
    body.insert(body.end(), object.bottom.begin(), object.bottom.end());
    return Segment(kObjectData, object.pageId, body);
}

Bytes DisplayDefinition(uint16_t pageId, uint16_t width, uint16_t height) {
    Bytes body = {0x07};
    // A width of 720 is stored as 719; a size of 0 would wrap round to 65535.
    Put16(body, static_cast<uint16_t>(width - 1));
    Put16(body, static_cast<uint16_t>(height - 1));
    return Segment(kDisplayDefinition, pageId, body);
}

Bytes EndOfDisplaySet(uint16_t pageId) {
    return Segment(kEndOfDisplaySet, pageId, {});
}

Bytes SubtitlePes(std::optional<uint64_t> pts, const std::vector<Bytes> &segments) {
    PesSpec spec;
    spec.pts = pts;
    spec.payload = {0x20, 0x00};
    for (const Bytes &segment : segments) {
        spec.payload.insert(spec.payload.end(), segment.begin(), segment.end());
    }
    spec.payload.push_back(0xFF);
    Bytes pes = BuildPes(spec);
    // Byte 6 is the first flag byte of the PES header, after the start code, stream id and length,
    // so the bit is set in the finished packet.
    pes[6] |= kDataAlignment;
    return pes;
}

} // namespace tavello::streamkit::dvbsub
