// The PSI/SI decoders on arbitrary sections: each table's decoder on the
// same bytes, without table slots or service lists. Every view a record
// holds must lie inside the input.
#include "psisi_decode.h"
#include "mpegts/pmt.h"

#include <cstdlib>
#include <variant>
#include <vector>

namespace {

using namespace tavello::psisi;

struct Input {
    const uint8_t *begin;
    const uint8_t *end;

    void check(ByteSpan span) const {
        if (span.size != 0 && (span.data < begin || span.data + span.size > end)) {
            std::abort();
        }
    }
    void check(const SiDescriptors &descriptors) const {
        for (const SiDescriptor &descriptor : descriptors) {
            if (const auto *description = std::get_if<ServiceDescription>(&descriptor)) {
                check(description->provider.value_or(ByteSpan{}));
                check(description->name.value_or(ByteSpan{}));
            }
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // An exact copy, so that a read past the input is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    const uint8_t *section = bytes.data();
    const Input input{section, section + size};
    DecodePat(section, size);
    DecodeTdt(section, size);
    DecodeTot(section, size);
    if (const auto sdt = DecodeSdt(section, size)) {
        for (const SdtService &service : sdt->services) {
            input.check(service.descriptors);
        }
    }
    if (const auto nit = DecodeNit(section, size)) {
        input.check(nit->network);
        for (const NitStream &stream : nit->streams) {
            input.check(stream.descriptors);
        }
    }
    if (const auto pmt = tavello::mpegts::DecodePmt(section, size)) {
        const PmtService service = DecodePmtService(*pmt);
        input.check(service.program);
        for (const PmtStreamUse &stream : service.streams) {
            input.check(stream.descriptors);
        }
    }
    return 0;
}
