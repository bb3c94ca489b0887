// Delivery system descriptors of the NIT: each frequency they carry becomes
// a tuning entry for the scan.
//
// The entries keep the frequency exactly as the descriptor carries it, in
// units of 10 Hz, although a tuning holds kHz everywhere else. They are
// inert: the scan merges them into its tuning list as not locked and its
// band stepping never visits them, so nothing ever tunes them.
#include "psisi_descriptors.h"
#include "psisi_reports.h"

#include <algorithm>

namespace tavello::psisi {

namespace {

constexpr uint8_t kT2DeliveryExtension = 0x04;

// Bandwidth in MHz of a descriptor's bandwidth code; 0xB0 stands for the
// 1.712 MHz of DVB-T2.
uint8_t bandwidthOf(uint8_t code) {
    constexpr uint8_t kBandwidths[] = {8, 7, 6, 5, 10, 0xB0};
    return code < sizeof(kBandwidths) ? kBandwidths[code] : 0;
}

void sendEntry(uint32_t frequency, uint8_t bandwidth, uint8_t tunerType) {
    TunerBaseParam entry{};
    entry.m_dwFrequency = frequency;
    entry.m_bBandwidth = bandwidth;
    entry.m_bTunerType = tunerType;
    sendTuningEntry(entry);
}

// A loop of length bytes at offset holding itemBytes-sized items; visit
// gets each item. The offset after the loop, or body.size + 1 when the
// loop's length byte or the loop itself passes the body's end (the items
// inside the body are still visited).
template <typename Visit>
size_t walkLengthLoop(ByteSpan body, size_t offset, size_t itemBytes, Visit visit) {
    if (!body.covers(offset, 1)) {
        return body.size + 1;
    }
    const size_t length = body.u8(offset);
    const ByteSpan loop = body.from(offset + 1);
    forEachItem(loop.sub(0, std::min(length, loop.size)), itemBytes, visit);
    return body.covers(offset + 1, length) ? offset + 1 + length : body.size + 1;
}

// Cells from byte 6 of the body: cell id, then one centre frequency, or a
// loop of them when tfs_flag is set, then a loop of subcells {cell id
// extension, transposer frequency}.
void walkCells(ByteSpan body, bool tfs, uint8_t bandwidth) {
    constexpr size_t kCellsAt = 6;
    constexpr size_t kFrequencyBytes = 4;
    constexpr size_t kSubcellBytes = 5;
    auto centre = [&](ByteSpan item) { sendEntry(item.u32(0), bandwidth, TUNER_TYPE_DVBT2); };
    auto transposer = [&](ByteSpan item) { sendEntry(item.u32(1), bandwidth, TUNER_TYPE_DVBT2); };
    size_t offset = kCellsAt;
    while (body.covers(offset, 2)) {
        offset += 2;
        if (!tfs) {
            if (!body.covers(offset, kFrequencyBytes)) {
                return;
            }
            centre(body.sub(offset, kFrequencyBytes));
            offset += kFrequencyBytes;
        } else {
            offset = walkLengthLoop(body, offset, kFrequencyBytes, centre);
        }
        offset = walkLengthLoop(body, offset, kSubcellBytes, transposer);
    }
}

} // namespace

void ProcessTDeliverySysDesc(ByteSpan body) {
    constexpr size_t kNeeded = 5;
    if (!body.covers(0, kNeeded)) {
        return;
    }
    sendEntry(body.u32(0), bandwidthOf(body.u8(4) >> 5), TUNER_TYPE_DVBT);
}

void ProcessExtensionDesc(ByteSpan body) {
    if (body.covers(0, 1) && body.u8(0) == kT2DeliveryExtension) {
        ProcessT2DeliverySysDesc(body);
    }
}

// Body from the tag extension: extension, PLP id, T2 system id (2), then
// SISO/MISO and bandwidth, then guard interval, transmission mode, other
// frequency flag and tfs_flag, then the cells. The captures' descriptors
// end before the cells.
void ProcessT2DeliverySysDesc(ByteSpan body) {
    constexpr size_t kFlagsAt = 5;
    if (!body.covers(kFlagsAt, 1)) {
        return;
    }
    const uint8_t bandwidth = bandwidthOf((body.u8(4) >> 2) & 0x0F);
    const bool tfs = (body.u8(kFlagsAt) & 0x01) != 0;
    walkCells(body, tfs, bandwidth);
}

} // namespace tavello::psisi
