// The pixel code strings as the DVB subtitling standard codes them: single
// pixels, short runs, runs of colour 0, long runs and the end of string.
#include "subtitle_pixel_codes.h"

namespace tavello::caption::subtitle {
namespace {

bool Emit(PixelRun *run, uint32_t length, uint32_t code) {
    *run = PixelRun{length, static_cast<uint8_t>(code)};
    return true;
}

bool Next2Bit(BitReader &bits, PixelRun *run) {
    uint32_t code = bits.Bits(2);
    if (code != 0) {
        return Emit(run, 1, code);
    }
    if (bits.Bits(1) == 1) {
        uint32_t length = 3 + bits.Bits(3);
        return Emit(run, length, bits.Bits(2));
    }
    if (bits.Bits(1) == 1) {
        return Emit(run, 1, 0);
    }
    switch (bits.Bits(2)) {
    case 0:
        return false; // end of string
    case 1:
        return Emit(run, 2, 0);
    case 2: {
        uint32_t length = 12 + bits.Bits(4);
        return Emit(run, length, bits.Bits(2));
    }
    default: {
        uint32_t length = 29 + bits.Bits(8);
        return Emit(run, length, bits.Bits(2));
    }
    }
}

bool Next4Bit(BitReader &bits, PixelRun *run) {
    uint32_t code = bits.Bits(4);
    if (code != 0) {
        return Emit(run, 1, code);
    }
    if (bits.Bits(1) == 0) {
        uint32_t length = bits.Bits(3);
        return length != 0 && Emit(run, length + 2, 0); // 0: end of string
    }
    if (bits.Bits(1) == 0) {
        uint32_t length = 4 + bits.Bits(2);
        return Emit(run, length, bits.Bits(4));
    }
    switch (bits.Bits(2)) {
    case 0:
        return Emit(run, 1, 0);
    case 1:
        return Emit(run, 2, 0);
    case 2: {
        uint32_t length = 9 + bits.Bits(4);
        return Emit(run, length, bits.Bits(4));
    }
    default: {
        uint32_t length = 25 + bits.Bits(8);
        return Emit(run, length, bits.Bits(4));
    }
    }
}

bool Next8Bit(BitReader &bits, PixelRun *run) {
    uint32_t code = bits.Bits(8);
    if (code != 0) {
        return Emit(run, 1, code);
    }
    if (bits.Bits(1) == 0) {
        uint32_t length = bits.Bits(7);
        return length != 0 && Emit(run, length, 0); // 0: end of string
    }
    uint32_t length = bits.Bits(7);
    return Emit(run, length, bits.Bits(8));
}

} // namespace

uint32_t BitReader::Bits(uint32_t count) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (bitsLeft_ == 0) {
            if (!in_.has(1)) {
                exhausted_ = true;
                return 0;
            }
            byte_ = in_.readU8();
            bitsLeft_ = 8;
        }
        --bitsLeft_;
        value = value << 1 | (byte_ >> bitsLeft_ & 1u);
    }
    return value;
}

bool NextRun(BitReader &bits, uint32_t codeBits, PixelRun *run) {
    bool more = codeBits == 2   ? Next2Bit(bits, run)
                : codeBits == 4 ? Next4Bit(bits, run)
                                : Next8Bit(bits, run);
    return more && !bits.Exhausted();
}

} // namespace tavello::caption::subtitle
