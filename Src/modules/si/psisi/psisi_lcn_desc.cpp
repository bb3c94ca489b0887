// Logical channel number descriptors of the NIT: a number and a visible
// flag for services of the list.
#include "psisi_descriptors.h"

namespace tavello::psisi {

namespace {

constexpr size_t kItemBytes = 4;

// Item: service id, then visible flag (bit 7), reserved bits and a 10-bit
// number. Broadcasters set the reserved bits to 1, so they are masked off.
void readItem(ByteSpan item, dvb_service_t &record) {
    record.m_bIsLcnValid = 1;
    record.m_stService.m_dwServiceId = item.u16(0);
    record.m_bIsVisible = item.u8(2) >> 7;
    record.m_dwLcn = item.u16(2) & 0x03FF;
}

void copyNumber(const dvb_service_t &from, dvb_service_t &to) {
    to.m_bIsLcnValid = from.m_bIsLcnValid;
    to.m_bIsVisible = from.m_bIsVisible;
    to.m_dwLcn = from.m_dwLcn;
}

// Gives the number to the service the list holds (found by its key or,
// when asked, by service id and original network alone); a service the
// list does not hold is added with the NIT's record.
void mergeNumber(const dvb_service_t &record, enSerListType list, bool byNetwork) {
    dvb_service_t found{};
    const ServiceKey &key = record.m_stService;
    const bool known = CHANNEL_ServiceInfoGet(&key, &found, list) == 0 ||
                       (byNetwork && CHANNEL_ServiceInfoGetByServiceIdAndNetId(
                                         key.m_dwServiceId, key.m_dwNetId, &found, list) == 0);
    if (known) {
        copyNumber(record, found);
    }
    CHANNEL_UpdateServiceInfoToList(known ? &found : &record, list);
}

} // namespace

void ProcessLcnDesc(ByteSpan body, dvb_service_t &record, enSerListType list) {
    forEachItem(body, kItemBytes, [&](ByteSpan item) {
        readItem(item, record);
        mergeNumber(record, list, true);
    });
}

// Channel lists {id, name length, name, country code (3), loop length,
// items} while at least 5 bytes remain; a list whose name or loop passes
// the body ends the walk.
void ProcessLcnV2Desc(ByteSpan body, dvb_service_t &record, enSerListType list) {
    constexpr size_t kListMinimum = 5;
    constexpr size_t kCountryBytes = 3;
    size_t offset = 0;
    while (body.covers(offset, kListMinimum)) {
        const size_t loopLengthAt = offset + 2 + body.u8(offset + 1) + kCountryBytes;
        if (!body.covers(loopLengthAt, 1)) {
            return;
        }
        const size_t loopLength = body.u8(loopLengthAt);
        if (!body.covers(loopLengthAt + 1, loopLength)) {
            return;
        }
        forEachItem(body.sub(loopLengthAt + 1, loopLength), kItemBytes, [&](ByteSpan item) {
            readItem(item, record);
            mergeNumber(record, list, false);
        });
        offset = loopLengthAt + 1 + loopLength;
    }
}

} // namespace tavello::psisi
