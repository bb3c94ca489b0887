/*
 * Rebuilds the sections of one PID from a capture file read whole into memory. readSections picks
 * the PID's packets and finds their payload; SectionAssembler joins payloads across packets, cuts
 * out finished sections by their length field and stores those whose CRC holds. Packets have to
 * arrive in file order.
 */
#include "eit_capture.h"

#include "mpegts/section.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tavello::bench {

namespace {

constexpr size_t kPacketSize = 188;

uint16_t read16(const uint8_t *p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
// The low four bits of the first byte lead: 0xF1 0x2C gives 0x12C, or 300.
uint16_t length12(const uint8_t *p) {
    return static_cast<uint16_t>(((p[0] & 0x0F) << 8) | p[1]);
}

// Collects the sections that start and continue in the PID's packets.
class SectionAssembler {
public:
    explicit SectionAssembler(std::vector<CapturedSection> &out) : out_(out) {}

    void packet(size_t index, const uint8_t *payload, size_t size, bool unitStart) {
        if (unitStart) {
            // The pointer counts bytes that still belong to the previous section: with 5,
            // payload[1] to payload[5] finish it and the new one starts at payload[6].
            const size_t pointer = payload[0];
            if (collecting_ && pointer + 1 <= size) {
                buffer_.insert(buffer_.end(), payload + 1, payload + 1 + pointer);
                flush(index);
            }
            // The clamp keeps the start within the payload; a pointer past the end leaves the
            // buffer empty.
            buffer_.assign(payload + 1 + std::min(pointer, size - 1), payload + size);
            collecting_ = true;
        } else if (collecting_) {
            buffer_.insert(buffer_.end(), payload, payload + size);
        }
        flush(index);
    }

private:
    void flush(size_t index) {
        // A packet can finish several sections, hence the loop. Three bytes are needed to read the
        // length; 0xFF is stuffing, not a table id.
        while (buffer_.size() >= 3 && buffer_[0] != 0xFF) {
            const size_t total = 3 + length12(&buffer_[1]);
            if (buffer_.size() < total) {
                return;
            }
            std::vector<uint8_t> section(buffer_.begin(), buffer_.begin() + total);
            buffer_.erase(buffer_.begin(), buffer_.begin() + total);
            // The CRC runs over the section's own CRC field too, which gives 0 when intact.
            if (Demux_Crc32(section.data(), static_cast<uint32_t>(section.size())) == 0) {
                out_.push_back(CapturedSection{index, std::move(section)});
            }
        }
        if (!buffer_.empty() && buffer_[0] == 0xFF) {
            buffer_.clear();
            collecting_ = false;
        }
    }

    std::vector<CapturedSection> &out_;
    std::vector<uint8_t> buffer_;
    bool collecting_ = false;
};

} // namespace

std::vector<CapturedSection> readSections(const std::string &path, uint16_t pid) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    std::vector<CapturedSection> sections;
    SectionAssembler assembler(sections);
    for (size_t at = 0; at + kPacketSize <= data.size(); at += kPacketSize) {
        const uint8_t *packet = &data[at];
        if (packet[0] != 0x47 || (read16(packet + 1) & 0x1FFF) != pid || (packet[3] & 0x10) == 0) {
            continue;
        }
        size_t offset = 4;
        if ((packet[3] & 0x20) != 0) {
            // Skips the adaptation field: a length byte of 7 moves the payload to 4 + 1 + 7 = 12.
            offset += 1 + packet[4];
        }
        if (offset < kPacketSize) {
            assembler.packet(at / kPacketSize, packet + offset, kPacketSize - offset,
                             (packet[1] & 0x40) != 0);
        }
    }
    return sections;
}

} // namespace tavello::bench
