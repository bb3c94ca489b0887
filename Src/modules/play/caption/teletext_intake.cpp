// The teletext PES intake, on the "pes" task. A packet carries the PES
// header with the 36 bytes of header data that EN 300 472 fixes, then the
// data_identifier and the data units; a header of any other length would
// misplace the payload, so such a packet is refused.
#include "caption_host.h"
#include "mpegts/pes.h"
#include "play/caption/caption_mode.h"
#include "play/caption/teletext.h"
#include "teletext_decoder.h"
#include "teletext_tasks.h"

#include <cstring>

namespace tavello::caption::teletext {
namespace {

constexpr uint32_t kTeletextHeaderDataLength = 0x24;
constexpr uint32_t kPayloadOffset = mpegts::pes::kOptionalHeader + kTeletextHeaderDataLength;

struct TeletextPayload {
    const uint8_t *data;
    uint32_t length;
    uint64_t pts;
};

bool ReadTeletextPes(const uint8_t *data, uint32_t length, TeletextPayload *payload) {
    if (data == nullptr || length <= kPayloadOffset || !mpegts::pes::HasStartCode(data) ||
        data[3] != mpegts::pes::kPrivateStream1 ||
        length < mpegts::pes::PacketLength(data) + mpegts::pes::kFixedHeader ||
        mpegts::pes::HeaderDataLength(data) != kTeletextHeaderDataLength) {
        return false;
    }
    payload->pts =
        mpegts::pes::HasPts(data) ? mpegts::pes::ReadTimeStamp(data + mpegts::pes::kPtsOffset) : 0;
    payload->data = data + kPayloadOffset;
    payload->length = length - kPayloadOffset;
    return true;
}

} // namespace

int DecodePesNow(const uint8_t *data, uint32_t length) {
    TeletextPayload payload{};
    if (!IsDecoderInitialised(TELECAPTION_MODE) || !ReadTeletextPes(data, length, &payload)) {
        return -1;
    }
    ProcessPayload(payload.data, payload.length, payload.pts, HandleJob);
    return 0;
}

} // namespace tavello::caption::teletext

extern "C" int module_teletextGetPes(const uint8_t *data, uint32_t length) {
    using namespace tavello::caption;
    using namespace tavello::caption::teletext;
    TeletextPayload payload{};
    if (!IsDecoderInitialised(TELECAPTION_MODE) || !ReadTeletextPes(data, length, &payload)) {
        return -1;
    }
    auto *copy = static_cast<uint8_t *>(host::MemoryAllocate(payload.length));
    if (copy == nullptr) {
        return -1;
    }
    std::memcpy(copy, payload.data, payload.length);
    if (PostPayload(PayloadMessage{payload.length, copy, payload.pts, 0}) != 0) {
        host::MemoryFree(copy);
        return -1;
    }
    return 0;
}
