#include "eit_capture.h"

#include "mpegts/section.h"
#include "si/epg_time.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tavello::bench {

namespace {

constexpr size_t kPacketSize = 188;
constexpr size_t kEventLoopStart = 14;
constexpr size_t kCrcSize = 4;

uint16_t read16(const uint8_t *p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
uint16_t length12(const uint8_t *p) {
    return static_cast<uint16_t>(((p[0] & 0x0F) << 8) | p[1]);
}

// Collects the sections that start and continue in the PID's packets.
class SectionAssembler {
public:
    explicit SectionAssembler(std::vector<CapturedSection> &out) : out_(out) {}

    void packet(size_t index, const uint8_t *payload, size_t size, bool unitStart) {
        if (unitStart) {
            const size_t pointer = payload[0];
            if (collecting_ && pointer + 1 <= size) {
                buffer_.insert(buffer_.end(), payload + 1, payload + 1 + pointer);
                flush(index);
            }
            buffer_.assign(payload + 1 + std::min(pointer, size - 1), payload + size);
            collecting_ = true;
        } else if (collecting_) {
            buffer_.insert(buffer_.end(), payload, payload + size);
        }
        flush(index);
    }

private:
    void flush(size_t index) {
        while (buffer_.size() >= 3 && buffer_[0] != 0xFF) {
            const size_t total = 3 + length12(&buffer_[1]);
            if (buffer_.size() < total) {
                return;
            }
            std::vector<uint8_t> section(buffer_.begin(), buffer_.begin() + total);
            buffer_.erase(buffer_.begin(), buffer_.begin() + total);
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

void copyLanguage(char (&out)[EPG_LANGUAGE_BYTES], const uint8_t *code) {
    for (size_t i = 0; i < EPG_LANGUAGE_BYTES; ++i) {
        out[i] = static_cast<char>(std::tolower(code[i]));
    }
}

bool sameLanguage(const char (&a)[EPG_LANGUAGE_BYTES], const char (&b)[EPG_LANGUAGE_BYTES]) {
    return std::memcmp(a, b, EPG_LANGUAGE_BYTES) == 0;
}

void shortEvent(EPG_EventNode_t &node, const uint8_t *body, size_t n) {
    if (n < 4 || node.m_bShortEventCount >= EPG_MAX_SHORT_EVENTS) {
        return;
    }
    EPG_ShortEvent_t item{};
    copyLanguage(item.m_acLanguage, body);
    for (int i = 0; i < node.m_bShortEventCount; ++i) {
        if (sameLanguage(node.m_astShortEvents[i].m_acLanguage, item.m_acLanguage)) {
            return;
        }
    }
    const size_t nameLength = body[3];
    if (nameLength == 0 || nameLength + 4 > n) {
        return;
    }
    item.m_bEventNameLen = static_cast<uint8_t>(std::min<size_t>(nameLength, EPG_NAME_MAX));
    std::memcpy(item.m_acEventName, body + 4, item.m_bEventNameLen);
    const size_t textAt = 4 + nameLength;
    if (textAt + 1 <= n && textAt + 1 + body[textAt] <= n) {
        item.m_bDescriptionLen = static_cast<uint8_t>(std::min<size_t>(body[textAt], EPG_NAME_MAX));
        std::memcpy(item.m_acDescription, body + textAt + 1, item.m_bDescriptionLen);
    }
    node.m_astShortEvents[node.m_bShortEventCount++] = item;
}

void extendedEvent(EPG_EventNode_t &node, const uint8_t *body, size_t n) {
    if (n < 6) {
        return;
    }
    char language[EPG_LANGUAGE_BYTES];
    copyLanguage(language, body + 1);
    const size_t textAt = 5 + body[4];
    if (textAt + 1 > n || textAt + 1 + body[textAt] > n) {
        return;
    }
    const uint8_t *text = body + textAt + 1;
    const size_t length = body[textAt];
    EPG_ExtendedEvent_t *item = nullptr;
    for (int i = 0; i < node.m_bExtendedEventCount; ++i) {
        if (sameLanguage(node.m_astExtendedEvents[i].m_acLanguage, language)) {
            item = &node.m_astExtendedEvents[i];
        }
    }
    if (item == nullptr) {
        if (node.m_bExtendedEventCount >= EPG_MAX_EXTENDED_EVENTS || length == 0) {
            return;
        }
        item = &node.m_astExtendedEvents[node.m_bExtendedEventCount++];
        std::memcpy(item->m_acLanguage, language, EPG_LANGUAGE_BYTES);
    }
    const size_t appended = std::min<size_t>(length, EPG_EXTENDED_TEXT_MAX - item->m_wTextLen);
    std::memcpy(item->m_acText + item->m_wTextLen, text, appended);
    item->m_wTextLen = static_cast<uint16_t>(item->m_wTextLen + appended);
}

void content(EPG_EventNode_t &node, const uint8_t *body, size_t n) {
    node.m_bContentCount = 0;
    for (size_t at = 0; at + 2 <= n && node.m_bContentCount < EPG_MAX_CONTENTS; at += 2) {
        node.m_astContents[node.m_bContentCount++] = EPG_Content_t{body[at], body[at + 1]};
    }
}

void descriptors(EPG_EventNode_t &node, const uint8_t *loop, size_t length) {
    for (size_t at = 0; at + 2 <= length;) {
        const uint8_t tag = loop[at];
        const size_t n = loop[at + 1];
        if (at + 2 + n > length) {
            return;
        }
        const uint8_t *body = loop + at + 2;
        if (tag == 0x4D) {
            shortEvent(node, body, n);
        } else if (tag == 0x4E) {
            extendedEvent(node, body, n);
        } else if (tag == 0x54) {
            content(node, body, n);
        }
        at += 2 + n;
    }
}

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
            offset += 1 + packet[4];
        }
        if (offset < kPacketSize) {
            assembler.packet(at / kPacketSize, packet + offset, kPacketSize - offset,
                             (packet[1] & 0x40) != 0);
        }
    }
    return sections;
}

EventChain::EventChain(const std::vector<uint8_t> &section) {
    const uint8_t *s = section.data();
    header_.m_bTableId = s[0];
    header_.m_dwSectionType = s[0] >= 0x60 ? 4 : 3;
    header_.m_wServiceId = read16(s + 3);
    header_.m_bVersion = (s[5] >> 1) & 0x1F;
    header_.m_wTsId = read16(s + 8);
    header_.m_wOnId = read16(s + 10);
    const size_t end = section.size() - kCrcSize;
    for (size_t at = kEventLoopStart; at + 12 <= end;) {
        auto node = std::make_unique<EPG_EventNode_t>();
        node->m_wServiceId = header_.m_wServiceId;
        node->m_wTsId = header_.m_wTsId;
        node->m_wOnId = header_.m_wOnId;
        node->m_bVersion = header_.m_bVersion;
        node->m_wEventId = read16(s + at);
        node->m_dwStartTime = static_cast<uint32_t>(EPG_MjdUtcToSeconds(s + at + 2, 5));
        node->m_dwDuration = EPG_BcdDurationToSeconds(s + at + 7, 3);
        node->m_bRunningStatus = s[at + 10] >> 5;
        node->m_bFreeCaMode = (s[at + 10] >> 4) & 1;
        const size_t loopLength = length12(s + at + 10);
        if (at + 12 + loopLength <= end) {
            descriptors(*node, s + at + 12, loopLength);
        }
        at += 12 + loopLength;
        if (!nodes_.empty()) {
            nodes_.back()->m_pstNext = node.get();
        }
        nodes_.push_back(std::move(node));
    }
    header_.m_pstEvents = nodes_.empty() ? nullptr : nodes_.front().get();
}

} // namespace tavello::bench
