// Audio PTS collection: the source filter's thread only copies and posts each
// chunk; the audio PTS task finds the PES headers of the audio PID in it.
#include "play/caption/audio_pts.h"

#include "caption_host.h"
#include "mpegts/pes.h"
#include "play/caption/display_items.h"

#include <algorithm>
#include <cstring>

namespace tavello::caption::audio {
namespace {

constexpr uint32_t kTsPacket = 188;
constexpr uint32_t kTsHeader = 4;
constexpr uint8_t kSyncByte = 0x47;
constexpr uint32_t kHeaderNeeded = 14; // PES header up to the end of the PTS
constexpr uint32_t kStackSize = 0x10000;
constexpr uint32_t kPriority = 81;
constexpr uint32_t kRetryDelayMs = 20;

struct PtsEntry {
    uint32_t inUse;
    uint32_t spare;
    uint32_t low;
    uint32_t high;
};

struct ChunkMessage {
    uint8_t *data;
    uint64_t length;
    uint8_t spare[CAPTION_QUEUE_MSG_SIZE - 16];
};
static_assert(sizeof(ChunkMessage) == CAPTION_QUEUE_MSG_SIZE, "queue message size");

CaptionSemaphore g_lock = nullptr; // the PTS lock
uint16_t g_pid = AUDIO_PID_NONE;
PtsEntry g_table[AUDIO_PTS_ENTRIES];
uint32_t g_readIndex = 0;
uint32_t g_writeIndex = 0;
CaptionQueue g_queue = nullptr;
uint32_t g_taskId = 0;

// A PES header whose first bytes came in an earlier packet. Only the audio
// PTS task touches it.
uint8_t g_partial[kHeaderNeeded];
uint32_t g_partialLength = 0;

uint32_t Next(uint32_t index) {
    return (index + 1) % AUDIO_PTS_ENTRIES;
}

void EmptyTable() {
    std::memset(g_table, 0, sizeof g_table);
    g_readIndex = 0;
    g_writeIndex = 0;
}

// The oldest entry is overwritten when the table is full.
void PutPts(uint64_t pts) {
    host::Lock lock(g_lock);
    PtsEntry &entry = g_table[g_writeIndex];
    if (entry.inUse != 0 && g_writeIndex == g_readIndex) {
        g_readIndex = Next(g_readIndex);
    }
    entry = PtsEntry{1, 0, static_cast<uint32_t>(pts), static_cast<uint32_t>(pts >> 32)};
    g_writeIndex = Next(g_writeIndex);
}

uint16_t CurrentPid() {
    host::Lock lock(g_lock);
    return g_pid;
}

bool CarriesNoPts(uint8_t streamId) {
    switch (streamId) {
    case 0xBC: // program stream map
    case 0xBE: // padding
    case 0xBF: // private stream 2
    case 0xF0: // ECM
    case 0xF1: // EMM
    case 0xF2: // DSM-CC
    case 0xF8: // H.222.1 type E
    case 0xFF: // program stream directory
        return true;
    default:
        return false;
    }
}

void ParseHeader(const uint8_t *header) {
    if (!mpegts::pes::HasStartCode(header) || CarriesNoPts(header[3]) ||
        !mpegts::pes::HasPts(header)) {
        return;
    }
    PutPts(mpegts::pes::ReadTimeStamp(header + mpegts::pes::kPtsOffset));
}

void Store(const uint8_t *payload, uint32_t length) {
    std::memcpy(g_partial, payload, length);
    g_partialLength = length;
}

// Collects the 14 header bytes from the payload of a packet that starts a
// unit, completing a header begun in an earlier one.
void CollectHeader(const uint8_t *payload, uint32_t length) {
    if (length < 4) {
        Store(payload, length);
    } else if (mpegts::pes::HasStartCode(payload)) {
        g_partialLength = 0;
        if (length >= kHeaderNeeded) {
            ParseHeader(payload);
        } else {
            Store(payload, length);
        }
    } else if (g_partialLength > 0 && length > kHeaderNeeded - g_partialLength) {
        uint32_t missing = kHeaderNeeded - g_partialLength;
        std::memcpy(g_partial + g_partialLength, payload, missing);
        g_partialLength = 0;
        ParseHeader(g_partial);
    }
}

// Offset and length of a packet's payload; length 0 when it has none.
uint32_t PayloadOf(const uint8_t *packet, uint32_t *offset) {
    uint8_t adaptationControl = (packet[3] >> 4) & 0x03;
    if (adaptationControl == 1) {
        *offset = kTsHeader;
        return kTsPacket - kTsHeader;
    }
    uint32_t adaptationLength = packet[4];
    if (adaptationControl == 3 && adaptationLength < kTsPacket - kTsHeader - 1) {
        *offset = kTsHeader + 1 + adaptationLength;
        return kTsPacket - *offset;
    }
    return 0;
}

void ReadPacket(const uint8_t *packet, uint16_t pid) {
    bool unitStart = (packet[1] & 0x40) != 0;
    uint16_t packetPid = static_cast<uint16_t>((packet[1] & 0x1F) << 8 | packet[2]);
    if (packet[0] != kSyncByte || packetPid != pid || !unitStart) {
        return;
    }
    uint32_t offset = 0;
    uint32_t length = PayloadOf(packet, &offset);
    if (length > 0) {
        CollectHeader(packet + offset, length);
    }
}

} // namespace

bool InitAudioPts() {
    if (g_lock == nullptr && host::SemaphoreCreate(1, &g_lock) != 0) {
        g_lock = nullptr;
        return false;
    }
    {
        host::Lock lock(g_lock);
        EmptyTable();
    }
    if (g_queue == nullptr && host::QueueCreate(&g_queue) != 0) {
        g_queue = nullptr;
        return false;
    }
    if (g_taskId == 0 &&
        host::TaskCreate(module_AudioPtsProcessTask, kStackSize, kPriority, &g_taskId) != 0) {
        host::QueueDelete(g_queue);
        g_queue = nullptr;
        g_taskId = 0;
        return false;
    }
    return true;
}

bool TakePts(uint64_t *pts) {
    if (g_lock == nullptr) {
        return false;
    }
    host::Lock lock(g_lock);
    // An entry of 0 would never be taken and would hold back every entry
    // behind it: it is dropped on the way.
    while (g_table[g_readIndex].inUse != 0) {
        PtsEntry &entry = g_table[g_readIndex];
        uint64_t value = uint64_t{entry.high} << 32 | entry.low;
        entry = PtsEntry{};
        g_readIndex = Next(g_readIndex);
        if (value != 0) {
            *pts = value;
            return true;
        }
    }
    return false;
}

void ReadChunk(const uint8_t *data, uint32_t length) {
    uint16_t pid = CurrentPid();
    for (uint32_t offset = 0; offset + kTsPacket <= length; offset += kTsPacket) {
        ReadPacket(data + offset, pid);
    }
}

} // namespace tavello::caption::audio

extern "C" {

uint16_t module_SetAudioPid(uint16_t pid) {
    using namespace tavello::caption;
    using namespace tavello::caption::audio;
    if (g_lock == nullptr) {
        return pid;
    }
    host::Lock lock(g_lock);
    if (pid != g_pid) {
        EmptyTable();
        g_pid = pid;
        DisplayItem_Flush(0);
    }
    return g_pid;
}

int module_AudioPtsFeed(const uint8_t *data, uint32_t length) {
    using namespace tavello::caption;
    using namespace tavello::caption::audio;
    if (g_queue == nullptr || data == nullptr || length == 0) {
        return -1;
    }
    auto *copy = static_cast<uint8_t *>(host::MemoryAllocate(length));
    if (copy == nullptr) {
        return -1;
    }
    std::memcpy(copy, data, length);
    ChunkMessage message{copy, length, {}};
    if (host::QueueSend(g_queue, &message) != 0) {
        host::MemoryFree(copy);
        return -1;
    }
    return 0;
}

void module_AudioPtsProcessTask(void * /*arg*/) {
    using namespace tavello::caption;
    using namespace tavello::caption::audio;
    for (;;) {
        ChunkMessage message{};
        if (host::QueueReceive(g_queue, &message, CAPTION_WAIT_FOREVER) != 0) {
            host::TaskSleep(kRetryDelayMs);
            continue;
        }
        ReadChunk(message.data, static_cast<uint32_t>(message.length));
        host::MemoryFree(message.data);
    }
}

} // extern "C"
