// The subtitle decoder's start-up, its PES slots and its task.
//
// A PES packet is copied once into a free slot; its segments travel to the
// subtitle task as addresses into the slot. Each slot counts the messages
// that still point into it (plus one while the PES entry walks it) and is
// free again when the count drops to zero, so a message the full queue
// refused can never keep a slot in use.
#include "play/caption/subtitle_decoder.h"

#include "caption_draw.h"
#include "caption_host.h"
#include "play/caption/caption_mode.h"
#include "subtitle_context.h"
#include "subtitle_display.h"
#include "subtitle_segments.h"

#include <atomic>
#include <cstring>

namespace tavello::caption::subtitle {
namespace {

// Takes PES packets in and gets their segments processed, either later on the subtitle task or at
// once on the caller's thread. On the queued path module_subtitleGetPes copies the packet and
// PostSegment queues its segments; SubtitleTask then runs them under the subtitle lock, which also
// keeps resets, restarts and DecodePesNow from touching the context at the same time. Segments
// queued before a reset are dropped, but their slots are still given back. module_subtitleInit
// must have succeeded first: until g_created is set, the packet entries return -1 and the resets
// do nothing.
constexpr uint32_t kPesSlots = 10;
constexpr uint32_t kLargestPes = 65542;
constexpr uint32_t kSlotSize = 65548; // room for the largest packet
constexpr uint32_t kStackSize = 0x10000;
constexpr uint32_t kPriority = 81;
constexpr uint32_t kRetryDelayMs = 20;

struct SegmentMessage {
    const uint8_t *segment;
    uint32_t size;
    uint32_t slot;
    uint64_t pts; // of the segment's own PES packet
    // Value of g_generation when the packet was taken in; the task processes the segment only
    // while the two are still equal.
    uint32_t generation;
    uint32_t spare;
};
static_assert(sizeof(SegmentMessage) == CAPTION_QUEUE_MSG_SIZE, "queue message size");

CaptionQueue g_queue = nullptr;
CaptionSemaphore g_lock = nullptr; // the subtitle lock
uint32_t g_taskId = 0;
bool g_created = false;
uint8_t *g_slotArea = nullptr;
std::atomic<uint32_t> g_slotUsers[kPesSlots];
// Moves on at each reset; messages queued before it are not processed.
std::atomic<uint32_t> g_generation{0};

uint8_t *SlotData(uint32_t slot) {
    // Slots lie back to back, so slot 3 starts at byte 3 * 65548 = 196644 of the area.
    return g_slotArea + size_t{slot} * kSlotSize;
}

int ClaimSlot() {
    for (uint32_t slot = 0; slot < kPesSlots; ++slot) {
        // Must be zero again for each slot: a failed exchange overwrites it with the count it
        // found, and the next exchange would then match a slot in use.
        uint32_t free = 0;
        if (g_slotUsers[slot].compare_exchange_strong(free, 1)) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void ReleaseSlot(uint32_t slot) {
    if (slot < kPesSlots) {
        g_slotUsers[slot].fetch_sub(1);
    }
}

struct PostContext {
    uint32_t slot;
    uint64_t pts;
    uint32_t generation;
};

bool PostSegment(void *context, const uint8_t *segment, uint32_t size) {
    auto *post = static_cast<PostContext *>(context);
    // Counted before the send, because the task may finish the segment and release it at once;
    // counting afterwards could let the slot drop to zero while the packet is still being walked.
    // A packet with three queued segments goes from 1 to 4, to 3 when the walk ends, and to 0
    // after the last segment.
    g_slotUsers[post->slot].fetch_add(1);
    SegmentMessage message{segment, size, post->slot, post->pts, post->generation, 0};
    if (host::QueueSend(g_queue, &message) != 0) {
        // The task will not see a refused message, so its count is given back here.
        ReleaseSlot(post->slot);
        return false;
    }
    return true;
}

bool ProcessNow(void * /*context*/, const uint8_t *segment, uint32_t size) {
    ProcessSegment(segment, size);
    return true;
}

void SubtitleTask(void * /*arg*/) {
    for (;;) {
        SegmentMessage message{};
        if (host::QueueReceive(g_queue, &message, CAPTION_WAIT_FOREVER) != 0) {
            // No message came, so there is no slot to release; the pause keeps a lasting queue
            // error from turning this into a busy loop.
            host::TaskSleep(kRetryDelayMs);
            continue;
        }
        {
            // Held over both the check and the processing: a reset moves the generation under the
            // same lock, so it falls either before the check or after the whole segment.
            host::Lock lock(g_lock);
            if (message.generation == g_generation) {
                // Set again for each message, since segments of another packet or a DecodePesNow
                // call may have changed it in between.
                Context().pts = message.pts;
                ProcessSegment(message.segment, message.size);
            }
        }
        // Reached for dropped messages too; otherwise a reset would leave their slots occupied for
        // good.
        ReleaseSlot(message.slot);
    }
}

bool CreateTaskQueueAndLock() {
    if (host::QueueCreate(&g_queue) != 0) {
        g_queue = nullptr;
        return false;
    }
    if (host::SemaphoreCreate(1, &g_lock) != 0) {
        host::QueueDelete(g_queue);
        g_queue = nullptr;
        g_lock = nullptr;
        return false;
    }
    // Started last, because the task uses the queue and the lock as soon as it runs.
    if (host::TaskCreate(SubtitleTask, kStackSize, kPriority, &g_taskId) != 0) {
        host::SemaphoreDelete(g_lock);
        host::QueueDelete(g_queue);
        g_lock = nullptr;
        g_queue = nullptr;
        return false;
    }
    return true;
}

bool CreateBuffers() {
    BufferPair *pairs = BufferPairs();
    for (uint32_t i = 0; i < 2; ++i) {
        if (!pairs[i].composition.Create() || !pairs[i].pixels.Create()) {
            return false;
        }
    }
    Context().current = &pairs[0];
    return true;
}

bool CreateSlots() {
    if (g_slotArea == nullptr) {
        g_slotArea = static_cast<uint8_t *>(host::MemoryAllocate(size_t{kPesSlots} * kSlotSize));
        if (g_slotArea != nullptr) {
            std::memset(g_slotArea, 0, size_t{kPesSlots} * kSlotSize);
        }
    }
    return g_slotArea != nullptr;
}

void StartContext() {
    DecoderContext &context = Context();
    // This also sets current to null and mode to kStarting, so the caller has to choose a buffer
    // pair before Composition() or Pixels() is used.
    context = DecoderContext{};
    context.displayEnabled = 1;
    context.largeBuffers = 1;
    context.edsSeen = kNoEdsYet;
    context.maxDisplayDepth = kMaxDisplayDepth;
    context.displayWidth = kDefaultDisplayWidth;
    context.displayHeight = kDefaultDisplayHeight;
}

// Everything the decoder needs, made once for the process.
bool CreateOnce() {
    if (g_created) {
        return true;
    }
    if (InitDisplay() != 0) {
        return false;
    }
    StartContext();
    if (!CreateTaskQueueAndLock()) {
        return false;
    }
    // The task is already running here but finds nothing queued, since module_subtitleGetPes
    // refuses packets until this flag is true.
    g_created = CreateBuffers();
    return g_created;
}

} // namespace

// Decodes straight from the caller's data, without slot, queue or generation check, and holds the
// lock for the whole walk. The result tells only whether the packet could be read, not whether its
// segments were processed without error.
int DecodePesNow(const uint8_t *data, uint32_t length) {
    PesPayload payload{};
    if (!g_created || !ReadPesPayload(data, length, &payload)) {
        return -1;
    }
    host::Lock lock(g_lock);
    Context().pts = payload.pts;
    WalkSegments(payload, ProcessNow, nullptr);
    return 0;
}

void LockDecoder() {
    host::SemaphoreWait(g_lock, CAPTION_WAIT_FOREVER);
}

void UnlockDecoder() {
    host::SemaphoreSignal(g_lock);
}

void RestartDecoder() {
    if (!g_created) {
        return;
    }
    host::Lock lock(g_lock);
    // Drops what is still queued, so old segments cannot draw into the emptied buffers.
    ++g_generation;
    StartContext();
    BufferPair *pairs = BufferPairs();
    for (uint32_t i = 0; i < 2; ++i) {
        pairs[i].composition.Empty();
        pairs[i].pixels.Empty();
    }
    // Pair 0 fits the epoch counter, which StartContext has put back to 0.
    Context().current = &pairs[0];
}

uint32_t PesSlotsInUse() {
    uint32_t used = 0;
    for (const std::atomic<uint32_t> &users : g_slotUsers) {
        used += users != 0 ? 1 : 0;
    }
    return used;
}

} // namespace tavello::caption::subtitle

extern "C" {

int module_subtitleInit(void) {
    using namespace tavello::caption;
    using namespace tavello::caption::subtitle;
    if (!host::HasTasksQueuesAndLocks() || !host::HasMemory() || !draw::HasSubtitleSlots()) {
        return -1;
    }
    // CreateSlots stands outside the created flag, so a later call can retry a slot allocation
    // that failed after the rest was made.
    if (!CreateOnce() || !CreateSlots()) {
        return -1;
    }
    MarkDecoderInitialised(SUBTITLEBITMAP_MODE);
    return 0;
}

void subtitleSetPageID(uint16_t compositionPageId, uint16_t ancillaryPageId) {
    using namespace tavello::caption;
    using namespace tavello::caption::subtitle;
    // Stored even before the decoder exists, so the page ids may be set ahead of initialisation.
    SetPageIds(compositionPageId, ancillaryPageId);
    if (!g_created) {
        return;
    }
    host::Lock lock(g_lock);
    Context().displayWidth = kDefaultDisplayWidth;
    Context().displayHeight = kDefaultDisplayHeight;
}

int module_subtitleGetPes(const uint8_t *data, uint32_t length) {
    using namespace tavello::caption::subtitle;
    if (!g_created || g_slotArea == nullptr || data == nullptr || length > kLargestPes) {
        return -1;
    }
    int claimed = ClaimSlot();
    if (claimed < 0) {
        return -1; // no buffer to save the packet
    }
    uint32_t slot = static_cast<uint32_t>(claimed);
    std::memcpy(SlotData(slot), data, length);
    PesPayload payload{};
    // Parsed from the copy, not from data, because the queued segment addresses must stay valid
    // after this call returns.
    if (!ReadPesPayload(SlotData(slot), length, &payload)) {
        ReleaseSlot(slot);
        return -1;
    }
    // Read once for the whole packet, so a reset during the walk also drops the segments posted
    // after it.
    PostContext post{slot, payload.pts, g_generation};
    WalkSegments(payload, PostSegment, &post);
    // Gives up the walk's own count; if no segment was queued, the slot is free again at once.
    ReleaseSlot(slot);
    return 0;
}

void module_subtitleReset(void) {
    using namespace tavello::caption;
    using namespace tavello::caption::subtitle;
    if (!g_created) {
        return;
    }
    host::Lock lock(g_lock);
    // Buffers and page stay as they are: in the starting mode only an acquisition point or mode
    // change is accepted, and that page empties the other buffer pair for itself.
    ++g_generation;
    Context().mode = kStarting;
    Context().displaySetOpen = false; // an open display set is abandoned
}

} // extern "C"
