/*
 * Encodes a list of equally large pictures as one looping GIF. EncodeGif goes over the frames
 * twice: first it checks sizes and counts the opaque colours, then, once the shared palette is
 * built, it writes each frame as palette indexes. EncodeLzw compresses those indexes and hands
 * codes of growing width to CodeStream, which packs them into bytes and length-prefixed blocks.
 * Both passes judge transparency with the same test, so the palette is built from just the pixels
 * that are looked up in it later.
 */
#include "gif_writer.h"

#include "colour_quantiser.h"

#include <cstdint>
#include <unordered_map>

namespace tavello::skingen {

namespace {

// Palette colours are stored one place higher to keep this index free, so the colour table and the
// pixel indexes must shift by the same one.
constexpr int kTransparentIndex = 0;
constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;

bool IsTransparent(QRgb pixel) {
    return qAlpha(pixel) < 128;
}

// Low byte first, as GIF wants its 16-bit numbers: 300 becomes 0x2c, 0x01.
void PutWord(QByteArray &out, int value) {
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

// Packs codes of varying width, lowest bit first, into data sub-blocks of
// at most 255 bytes.
class CodeStream {
public:
    explicit CodeStream(QByteArray &out) : m_out(out) {}

    // New codes go above the bits still waiting. At most 7 bits wait between calls, so with a
    // 12-bit code the buffer holds 19 and stays within 32. A 9-bit code 256 put into an empty
    // buffer writes a byte 0 and leaves a single 1 bit.
    void Put(int code, int bits) {
        m_bits |= static_cast<uint32_t>(code) << m_bitCount;
        m_bitCount += bits;
        while (m_bitCount >= 8) {
            PutByte(static_cast<uint8_t>(m_bits & 0xff));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }

    // Call once, after the last code: the leftover bits are padded with zeros to a full byte, and
    // the terminator closes the image data.
    void Finish() {
        if (m_bitCount > 0) {
            PutByte(static_cast<uint8_t>(m_bits & 0xff));
        }
        FlushBlock();
        m_out.append('\0'); // block terminator
    }

private:
    void PutByte(uint8_t byte) {
        m_block.append(static_cast<char>(byte));
        if (m_block.size() == 255) {
            FlushBlock();
        }
    }

    void FlushBlock() {
        // A block of length 0 is the terminator itself, so writing an empty block would end the
        // data early.
        if (m_block.isEmpty()) {
            return;
        }
        m_out.append(static_cast<char>(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }

    QByteArray &m_out;
    QByteArray m_block;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
};

// The LZW-coded image data of one frame's palette indexes.
void EncodeLzw(const std::vector<uint8_t> &indexes, int minCodeSize, QByteArray &out) {
    out.append(static_cast<char>(minCodeSize));
    CodeStream stream(out);
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    // One bit more than the pixels need, to make room for the two control codes. With minCodeSize
    // 2, clear is 4, end is 5, new strings start at 6 and codes begin 3 bits wide.
    int codeSize = minCodeSize + 1;
    int nextCode = endCode + 1;
    std::unordered_map<uint32_t, int> table;

    stream.Put(clearCode, codeSize);
    // Needs at least one index; EncodeGif ensures this by refusing a null first frame and frames
    // of another size.
    int prefix = indexes.front();
    for (size_t i = 1; i < indexes.size(); ++i) {
        const int pixel = indexes[i];
        // A string is identified by the code of all but its last pixel plus that pixel. The code
        // has at most 12 bits and the pixel 8, so keys cannot collide.
        const uint32_t key = (static_cast<uint32_t>(prefix) << 8) | static_cast<uint32_t>(pixel);
        auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        stream.Put(prefix, codeSize);
        if (nextCode < kMaxCodes) {
            table.emplace(key, nextCode++);
            // The decoder adds each entry one code later than the encoder,
            // so the width grows once the code after the limit is taken.
            if (nextCode > (1 << codeSize) && codeSize < kMaxCodeBits) {
                // With 3-bit codes, taking code 8 makes nextCode 9, and the next code goes out
                // with 4 bits.
                ++codeSize;
            }
        } else {
            // All 4096 codes are taken. The clear code must still go out at the old width, before
            // the reset, because the decoder switches only after reading it.
            stream.Put(clearCode, codeSize);
            table.clear();
            codeSize = minCodeSize + 1;
            nextCode = endCode + 1;
        }
        prefix = pixel;
    }
    stream.Put(prefix, codeSize);
    stream.Put(endCode, codeSize);
    stream.Finish();
}

} // namespace

QByteArray EncodeGif(const std::vector<GifFrame> &frames, QString *error) {
    if (frames.empty() || frames.front().image.isNull()) {
        *error = QStringLiteral("no frames");
        return {};
    }
    const QSize size = frames.front().image.size();
    std::vector<QImage> images;
    ColourQuantiser quantiser;
    for (const GifFrame &frame : frames) {
        if (frame.image.size() != size) {
            *error = QStringLiteral("frames of different sizes");
            return {};
        }
        // ARGB32 is not premultiplied, so the pixels can be read directly as true colours. The
        // converted copies are kept for the second pass.
        images.push_back(frame.image.convertToFormat(QImage::Format_ARGB32));
        const QImage &image = images.back();
        for (int y = 0; y < size.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                if (!IsTransparent(line[x])) {
                    quantiser.Add(line[x]);
                }
            }
        }
    }
    // Entry 0 is the transparent colour; the others hold the picture.
    const std::vector<QRgb> &palette = quantiser.Build(255);
    const int entries = static_cast<int>(palette.size()) + 1;
    // The table size must be a power of two: 5 colours plus the transparent entry make 6, so
    // tableBits is 3 and the table has 8 places. With 255 colours it reaches 8 bits.
    int tableBits = 1;
    while ((1 << tableBits) < entries) {
        ++tableBits;
    }
    // GIF does not allow an LZW code size below 2, even for a table of two entries.
    const int minCodeSize = tableBits < 2 ? 2 : tableBits;

    QByteArray out("GIF89a");
    PutWord(out, size.width());
    PutWord(out, size.height());
    out.append(static_cast<char>(0x80 | 0x70 | (tableBits - 1))); // global table, 8-bit colour
    out.append(static_cast<char>(kTransparentIndex));             // background colour
    out.append('\0');                                             // square pixels
    for (int i = 0; i < (1 << tableBits); ++i) {
        // Entry 0 and the unused places at the end are filled with black.
        const QRgb colour = i >= 1 && i <= static_cast<int>(palette.size()) ? palette[i - 1] : 0;
        out.append(static_cast<char>(qRed(colour)));
        out.append(static_cast<char>(qGreen(colour)));
        out.append(static_cast<char>(qBlue(colour)));
    }

    // Application extension: loop forever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
    // A loop count of 0 means endless repetition.
    PutWord(out, 0);
    out.append('\0');

    for (size_t f = 0; f < images.size(); ++f) {
        const QImage &image = images[f];
        // Graphic control extension: the frame's area goes back to the
        // background (transparent) before the next frame is drawn.
        out.append("\x21\xf9\x04", 3);
        // Disposal method 2 sits above the two lowest bits; the lowest bit says that a transparent
        // index follows.
        out.append(static_cast<char>((2 << 2) | 0x01));
        // Rounds to hundredths of a second: 84 ms gives 8, 85 ms gives 9.
        PutWord(out, (frames[f].delayMs + 5) / 10);
        out.append(static_cast<char>(kTransparentIndex));
        out.append('\0');

        out.append('\x2c');
        PutWord(out, 0);
        PutWord(out, 0);
        PutWord(out, size.width());
        PutWord(out, size.height());
        out.append('\0'); // no local table, not interlaced

        std::vector<uint8_t> indexes;
        indexes.reserve(static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()));
        for (int y = 0; y < size.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                // IndexOf gives at most 254 here, so the shifted index still fits a byte.
                indexes.push_back(IsTransparent(line[x])
                                      ? kTransparentIndex
                                      : static_cast<uint8_t>(quantiser.IndexOf(line[x]) + 1));
            }
        }
        EncodeLzw(indexes, minCodeSize, out);
    }
    out.append('\x3b');
    return out;
}

} // namespace tavello::skingen
