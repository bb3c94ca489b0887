// Coding of one item of the channel-list file: {tag, length, data}, the
// integers 32-bit little-endian.
#include "channel_file.h"
#include "le_bytes.h"

#include <cstring>

namespace {

using tavello::si::readU32LE;
using tavello::si::writeU32LE;

constexpr uint32_t kRecordBytes = sizeof(dvb_service_t);

} // namespace

extern "C" {

uint32_t CHANNEL_GetServiceInfoLen(const dvb_service_t *service) {
    return service == nullptr ? 0 : kRecordBytes;
}

uint32_t CHANNEL_SaveServiceInfoToBuff(const dvb_service_t *service, uint8_t *out, uint32_t room) {
    if (service == nullptr || out == nullptr || room < CHANNEL_ITEM_SERVICE_BYTES) {
        return 0;
    }
    writeU32LE(out, CHANNEL_ITEM_SERVICE);
    writeU32LE(out + 4, kRecordBytes);
    std::memcpy(out + CHANNEL_ITEM_HEADER_BYTES, service, kRecordBytes);
    return CHANNEL_ITEM_SERVICE_BYTES;
}

// An item that does not lie wholly inside the remaining bytes ends the
// reading: its data would be a cut record, and whatever follows its header
// is no item header. A service item shorter than a record leaves the record
// zero; a longer one gives its first 288 bytes and the next item is looked
// for right after them.
uint32_t CHANNEL_GetServiceInfoFromBuff(dvb_service_t *service, const uint8_t *in,
                                        uint32_t remaining) {
    if (service == nullptr || in == nullptr || remaining <= CHANNEL_ITEM_HEADER_BYTES) {
        return 0;
    }
    const uint32_t tag = readU32LE(in);
    const uint64_t itemBytes = uint64_t{CHANNEL_ITEM_HEADER_BYTES} + readU32LE(in + 4);
    if (itemBytes > remaining) {
        return 0;
    }
    if (tag == CHANNEL_ITEM_SERVICE && itemBytes >= CHANNEL_ITEM_SERVICE_BYTES) {
        std::memcpy(service, in + CHANNEL_ITEM_HEADER_BYTES, kRecordBytes);
        return CHANNEL_ITEM_SERVICE_BYTES;
    }
    return static_cast<uint32_t>(itemBytes);
}

} // extern "C"
