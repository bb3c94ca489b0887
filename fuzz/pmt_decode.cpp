// The PMT decoder on arbitrary sections: every view of the record lies
// inside the section's data before its CRC, and every descriptor of it can
// be walked.
#include "mpegts/descriptors.h"
#include "mpegts/pmt.h"
#include "mpegts/section.h"

#include <cstdlib>
#include <vector>

namespace {

using tavello::mpegts::ByteSpan;

// Aborts unless the view lies in [begin, end).
void CheckInside(ByteSpan span, const uint8_t *begin, const uint8_t *end) {
    if (span.size > 0 && (span.data < begin || span.data + span.size > end)) {
        std::abort();
    }
}

// Reads every byte of every descriptor, so that a view past the input is
// caught by the address sanitizer.
unsigned WalkDescriptors(ByteSpan loop) {
    unsigned sum = 0;
    tavello::mpegts::forEachDescriptor(loop, [&sum](uint8_t tag, ByteSpan body) {
        sum += tag;
        for (size_t i = 0; i < body.size; ++i) {
            sum += body.u8(i);
        }
    });
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // An exact copy, so that a read past the input is caught.
    const std::vector<uint8_t> section(data, data + size);
    const auto pmt = tavello::mpegts::DecodePmt(section.data(), section.size());
    if (!pmt) {
        return 0;
    }
    const uint8_t *begin = section.data() + tavello::mpegts::kPmtFixedBytes;
    const uint8_t *end =
        section.data() + tavello::mpegts::SectionSize(section.data()) - tavello::mpegts::kCrcBytes;
    CheckInside(pmt->programDescriptors, begin, end);
    volatile unsigned sum = WalkDescriptors(pmt->programDescriptors);
    for (const tavello::mpegts::PmtStream &stream : pmt->streams) {
        CheckInside(stream.entry, begin, end);
        CheckInside(stream.descriptors, stream.entry.data, stream.entry.data + stream.entry.size);
        if (!stream.whole && &stream != &pmt->streams.back()) {
            std::abort(); // only the last entry can run past the section
        }
        sum = sum + WalkDescriptors(stream.descriptors);
    }
    (void)sum;
    return 0;
}
