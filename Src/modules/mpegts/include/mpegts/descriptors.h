// Descriptors of the MPEG-2 and DVB tables: the tags this system reads or
// writes, and the walk over a descriptor loop.
#ifndef TAVELLO_MPEGTS_DESCRIPTORS_H
#define TAVELLO_MPEGTS_DESCRIPTORS_H

#include "mpegts/byte_span.h"

#include <cstdint>
#include <type_traits>

namespace tavello::mpegts {

// Tags 0x09 and 0x0A: ISO/IEC 13818-1 clause 2.6; 0x40-0x7F: EN 300 468
// clause 6.1 (descriptor identification and location).
enum DescriptorTag : uint8_t {
    kCaDescriptor = 0x09,
    kIso639LanguageDescriptor = 0x0A,
    kNetworkNameDescriptor = 0x40,
    kServiceListDescriptor = 0x41,
    kServiceDescriptor = 0x48,
    kShortEventDescriptor = 0x4D,
    kExtendedEventDescriptor = 0x4E,
    kComponentDescriptor = 0x50,
    kStreamIdentifierDescriptor = 0x52,
    kContentDescriptor = 0x54,
    kTeletextDescriptor = 0x56,
    kLocalTimeOffsetDescriptor = 0x58,
    kSubtitlingDescriptor = 0x59,
    kTerrestrialDeliveryDescriptor = 0x5A,
    kScramblingDescriptor = 0x65,
    kAc3Descriptor = 0x6A,
    kEnhancedAc3Descriptor = 0x7A,
    kExtensionDescriptor = 0x7F,
    // Private to the broadcasters' specifiers (EICTA, NorDig and others).
    kLogicalChannelDescriptor = 0x83,
    kLogicalChannelV2Descriptor = 0x86,
};

// tag and length.
constexpr size_t kDescriptorHeadBytes = 2;

// Runs visit(tag, body) for each descriptor; one whose body passes the end
// of the loop ends the walk, and so does a visit that returns false.
template <typename Visit> void forEachDescriptor(ByteSpan loop, Visit visit) {
    size_t offset = 0;
    while (loop.covers(offset, kDescriptorHeadBytes)) {
        const uint8_t tag = loop.u8(offset);
        const uint8_t length = loop.u8(offset + 1);
        if (!loop.covers(offset + kDescriptorHeadBytes, length)) {
            return;
        }
        const ByteSpan body = loop.sub(offset + kDescriptorHeadBytes, length);
        if constexpr (std::is_same_v<decltype(visit(tag, body)), bool>) {
            if (!visit(tag, body)) {
                return;
            }
        } else {
            visit(tag, body);
        }
        offset += kDescriptorHeadBytes + size_t{length};
    }
}

} // namespace tavello::mpegts

#endif
