// PNG files made of stored deflate blocks, one per row, with the CRC-32 of
// PNG and the Adler-32 of zlib computed here.
#include "subtitle_png.h"

#include "caption_host.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tavello::caption::png {
namespace {

// Turns a palette-indexed bitmap into an uncompressed PNG file in memory. subtitleBitmapToPng
// clips the source, expands it to RGBA through the palette and hands the result to PNG_Write,
// which lays down the signature and the header, data and end chunks. The chunk writers share a
// Writer that checks no bounds, so PNG_Write compares FileLength with the room before the first
// byte is written. A change to what is written must therefore be matched in the length functions.
constexpr uint8_t kSignature[] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr uint32_t kIhdrLength = 13;
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourRgba = 6;
constexpr uint8_t kColourRgb = 2;
// Read as one big-endian number the two bytes are 30721, a multiple of 31 as zlib requires.
constexpr uint8_t kZlibHeader[] = {0x78, 0x01};
constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFinalBlock = 1;
// Chunk length, type and CRC around the data.
constexpr uint64_t kChunkFrame = 12;
// Stored block header: BFINAL/BTYPE byte, LEN and NLEN.
constexpr uint64_t kBlockHeader = 5;
constexpr uint64_t kZlibFrame = 6; // two header bytes and the Adler-32

// The bit-reversed form of the CRC-32 polynomial, matching the right shifts below.
constexpr uint32_t kCrcPolynomial = 0xEDB88320;
constexpr uint32_t kAdlerModulus = 65521;
// The most bytes the Adler-32 sums take before they must be reduced.
constexpr size_t kAdlerBlock = 5552;

// Entry n is the CRC effect of four bits, so 16 entries do instead of the usual 256, at the cost
// of two lookups per byte.
constexpr std::array<uint32_t, 16> MakeNibbleTable() {
    std::array<uint32_t, 16> table{};
    for (uint32_t n = 0; n < 16; ++n) {
        uint32_t crc = n;
        for (int bit = 0; bit < 4; ++bit) {
            crc = (crc & 1) != 0 ? (crc >> 1) ^ kCrcPolynomial : crc >> 1;
        }
        table[n] = crc;
    }
    return table;
}
constexpr std::array<uint32_t, 16> kCrcNibbles = MakeNibbleTable();

uint32_t Crc32(const uint8_t *data, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // The low half of the byte goes first, then the high half, which this shift has moved
        // down.
        crc = (crc >> 4) ^ kCrcNibbles[crc & 0x0F];
        crc = (crc >> 4) ^ kCrcNibbles[crc & 0x0F];
    }
    return ~crc;
}

class Adler32 {
public:
    // The sums carry over between calls, so data may be added in pieces, here one row at a time.
    // Reducing them after each block keeps both within 32 bits.
    void Add(const uint8_t *data, size_t length) {
        while (length > 0) {
            size_t block = std::min(length, kAdlerBlock);
            for (size_t i = 0; i < block; ++i) {
                a_ += data[i];
                b_ += a_;
            }
            a_ %= kAdlerModulus;
            b_ %= kAdlerModulus;
            data += block;
            length -= block;
        }
    }
    // Both sums are below 65521 after Add, so each fits its 16-bit half.
    uint32_t Value() const { return b_ << 16 | a_; }

private:
    uint32_t a_ = 1;
    uint32_t b_ = 0;
};

class Writer {
public:
    explicit Writer(uint8_t *buffer) : start_(buffer), at_(buffer) {}
    void Bytes(const void *data, size_t length) {
        std::memcpy(at_, data, length);
        at_ += length;
    }
    void U8(uint8_t value) { *at_++ = value; }
    void U16LE(uint16_t value) {
        U8(static_cast<uint8_t>(value));
        U8(static_cast<uint8_t>(value >> 8));
    }
    void U32BE(uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            U8(static_cast<uint8_t>(value >> shift));
        }
    }
    uint8_t *At() const { return at_; }
    size_t Written() const { return static_cast<size_t>(at_ - start_); }

private:
    uint8_t *start_;
    uint8_t *at_;
};

// Begins a chunk; EndChunk appends the CRC over type and data.
uint8_t *BeginChunk(Writer &out, uint32_t length, const char *type) {
    // The length counts the data alone and stays outside the CRC, which is why the start of the
    // type is returned for EndChunk.
    out.U32BE(length);
    uint8_t *typeStart = out.At();
    out.Bytes(type, 4);
    return typeStart;
}

void EndChunk(Writer &out, const uint8_t *typeStart) {
    out.U32BE(Crc32(typeStart, static_cast<size_t>(out.At() - typeStart)));
}

void WriteHeader(Writer &out, uint32_t width, uint32_t height, uint8_t colourType) {
    out.Bytes(kSignature, sizeof kSignature);
    uint8_t *type = BeginChunk(out, kIhdrLength, "IHDR");
    out.U32BE(width);
    out.U32BE(height);
    out.U8(kBitDepth);
    out.U8(colourType);
    out.U8(0); // compression
    out.U8(0); // filter
    out.U8(0); // interlace
    EndChunk(out, type);
}

void WriteImageData(Writer &out, uint32_t height, const uint8_t *pixels, uint16_t rowBytes,
                    uint64_t dataLength) {
    uint8_t *type = BeginChunk(out, static_cast<uint32_t>(dataLength), "IDAT");
    out.Bytes(kZlibHeader, sizeof kZlibHeader);
    Adler32 adler;
    // The filter byte belongs to the block, hence the 1. The sum must fit the 16-bit LEN field,
    // which PNG_Write checks beforehand.
    uint16_t blockLength = static_cast<uint16_t>(rowBytes + 1);
    for (uint32_t row = 0; row < height; ++row) {
        // Only the last row may carry the final flag, since a decoder stops after that block.
        // Stored blocks end on a byte boundary, so the header bits can be written as a whole byte.
        out.U8(row + 1 == height ? kFinalBlock : 0);
        out.U16LE(blockLength);
        out.U16LE(static_cast<uint16_t>(~blockLength));
        uint8_t *rowStart = out.At();
        out.U8(kFilterNone);
        out.Bytes(pixels + static_cast<size_t>(row) * rowBytes, rowBytes);
        // The Adler-32 covers the uncompressed stream, that is filter byte and pixels, but not the
        // five block header bytes.
        adler.Add(rowStart, blockLength);
    }
    out.U32BE(adler.Value());
    EndChunk(out, type);
}

void WriteEnd(Writer &out) {
    uint8_t *type = BeginChunk(out, 0, "IEND");
    EndChunk(out, type);
}

uint64_t ImageDataLength(uint32_t height, uint64_t rowBytes) {
    // Two rows of 8 bytes take 6 + 2 * (5 + 1 + 8) = 34 bytes.
    return kZlibFrame + height * (kBlockHeader + 1 + rowBytes);
}

uint64_t FileLength(uint32_t height, uint64_t rowBytes) {
    // With those 34 bytes of image data the file has 8 + 25 + 46 + 12 = 91 bytes.
    return sizeof kSignature + (kChunkFrame + kIhdrLength) +
           (kChunkFrame + ImageDataLength(height, rowBytes)) + kChunkFrame;
}

// The room the image building sets aside for a PNG; never less than the
// file needs.
uint64_t OutputRoom(uint32_t width, uint32_t height) {
    // For RGBA this is FileLength plus 37 bytes: 2 x 2 pixels get 128 for a file of 91. Larger
    // block or chunk overhead would need a larger formula.
    return uint64_t{height} * 6 + uint64_t{width} * height * 4 + 100;
}

bool IsPixelSize(uint32_t bits) {
    // Sizes 3, 5, 6 and 7 do not divide a byte evenly and are refused; those above 8 pass because
    // Convert caps them at 8.
    return bits == 1 || bits == 2 || bits == 4 || bits >= 8;
}

// Converts the first width x height pixels of the source (whose rows are
// source->width wide) into RGBA.
void Convert(const SubtitleImageSource &source, uint32_t width, uint32_t height, uint8_t *rgba) {
    uint32_t bits = std::min<uint32_t>(source.bitsPerPixel, 8);
    uint32_t perByte = 8 / bits;
    uint32_t mask = (1u << bits) - 1;
    for (uint32_t row = 0; row < height; ++row) {
        // Rows are stepped by the full source width, not the clipped one, so columns cut off on
        // the right are skipped.
        uint64_t rowStart = uint64_t{row} * source.width;
        for (uint32_t column = 0; column < width; ++column) {
            uint64_t index = rowStart + column;
            uint32_t k = static_cast<uint32_t>(index % perByte);
            // At 2 bits, index 5 lies in byte 1 with k = 1, so the byte is shifted right by 4 and
            // masked with 3. The palette needs an entry for every value that occurs.
            uint32_t value = (source.pixels[index / perByte] >> (bits * (perByte - 1 - k))) & mask;
            std::memcpy(rgba, source.palette[value], 4);
            rgba += 4;
        }
    }
}

} // namespace
} // namespace tavello::caption::png

extern "C" {

size_t PNG_Write(uint8_t *buffer, size_t room, uint32_t width, uint32_t height,
                 const uint8_t *pixels, int alpha) {
    using namespace tavello::caption::png;
    uint32_t bytesPerPixel = alpha != 0 ? 4 : 3;
    uint64_t rowBytes = uint64_t{width} * bytesPerPixel;
    // The row limit allows widths up to 16383 with alpha and 21844 without.
    if (buffer == nullptr || pixels == nullptr || width == 0 || height == 0 ||
        rowBytes + 1 > UINT16_MAX || FileLength(height, rowBytes) > room) {
        return 0;
    }
    Writer out(buffer);
    WriteHeader(out, width, height, alpha != 0 ? kColourRgba : kColourRgb);
    WriteImageData(out, height, pixels, static_cast<uint16_t>(rowBytes),
                   ImageDataLength(height, rowBytes));
    WriteEnd(out);
    return out.Written();
}

int subtitleBitmapToPng(const SubtitleImageSource *source, uint8_t **image, uint32_t *size) {
    using namespace tavello::caption;
    using namespace tavello::caption::png;
    if (source == nullptr || image == nullptr || size == nullptr || source->pixels == nullptr ||
        source->palette == nullptr || source->width == 0 || source->height == 0 ||
        !IsPixelSize(source->bitsPerPixel)) {
        return -1;
    }
    uint32_t width = std::min<uint32_t>(source->width, SUBTITLE_PNG_MAX_WIDTH);
    uint32_t height = std::min<uint32_t>(source->height, SUBTITLE_PNG_MAX_HEIGHT);
    auto *rgba = static_cast<uint8_t *>(host::MemoryAllocate(size_t{width} * height * 4));
    if (rgba == nullptr) {
        return -1;
    }
    Convert(*source, width, height, rgba);
    size_t room = static_cast<size_t>(OutputRoom(width, height));
    auto *png = static_cast<uint8_t *>(host::MemoryAllocate(room));
    // A failed allocation also counts as 0 bytes written, so one path below handles both failures.
    size_t written = png != nullptr ? PNG_Write(png, room, width, height, rgba, 1) : 0;
    // The RGBA copy is no longer needed whatever the outcome, so it is released before the result
    // is tested.
    host::MemoryFree(rgba);
    if (written == 0) {
        host::MemoryFree(png);
        // On failure the caller's image and size are left as they were.
        return -1;
    }
    *image = png;
    *size = static_cast<uint32_t>(written);
    return 0;
}

} // extern "C"
