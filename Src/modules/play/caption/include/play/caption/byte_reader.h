// Reads big-endian fields from a block without ever leaving it: a read past
// the end gives 0 and marks the reader as overrun.
#ifndef TAVELLO_PLAY_CAPTION_BYTE_READER_H
#define TAVELLO_PLAY_CAPTION_BYTE_READER_H

#include <stdint.h>

namespace tavello::caption {

class ByteReader {
public:
    ByteReader(const uint8_t *data, uint32_t length) : at_(data), left_(length) {}

    bool Has(uint32_t bytes) const { return left_ >= bytes; }
    uint32_t Left() const { return left_; }
    const uint8_t *At() const { return at_; }
    bool Overrun() const { return overrun_; }

    uint8_t U8() {
        if (!Has(1)) {
            overrun_ = true;
            return 0;
        }
        --left_;
        return *at_++;
    }
    uint16_t U16() {
        uint8_t high = U8();
        return static_cast<uint16_t>(high << 8 | U8());
    }
    void Skip(uint32_t bytes) {
        if (!Has(bytes)) {
            overrun_ = true;
            bytes = left_;
        }
        at_ += bytes;
        left_ -= bytes;
    }
    // A reader over the next bytes (at most what is left); this one moves
    // past them.
    ByteReader Take(uint32_t bytes) {
        if (!Has(bytes)) {
            overrun_ = true;
            bytes = left_;
        }
        ByteReader part(at_, bytes);
        Skip(bytes);
        return part;
    }

private:
    const uint8_t *at_;
    uint32_t left_;
    bool overrun_ = false;
};

} // namespace tavello::caption

#endif
