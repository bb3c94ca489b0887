// Every task slot in use, 10,000 events with payloads, and the process ends
// with all tasks still running: the sanitizers must have nothing to report.
#include "runtime/event.h"
#include "runtime/sm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Floods the event bus from many tasks at once and checks that the three registered modules get
// the events of each sender intact and in order. A payload starts with the sender's number and
// sequence, and the remaining bytes are computed from both, so the callback can verify it without
// seeing the original. The callback counts deliveries and faults in atomics; the test thread polls
// the delivery count and reads the plain sequence table afterwards.
constexpr uint32_t kSenders = SM_MAX_TASKS - 1; // the task "Event" holds one slot
constexpr uint32_t kEvents = 10000;
constexpr uint32_t kEventId = EVENT_ES_MORE_INFO;
const uint32_t kModules[] = {EVENT_MODULE_UI, EVENT_MODULE_RECEIVER, EVENT_MODULE_DECODER};
constexpr size_t kModuleCount = sizeof kModules / sizeof kModules[0];

struct Header {
    uint32_t sender;
    uint32_t sequence;
};

uint8_t patternByte(const Header &header, size_t i) {
    // The cast keeps the sum modulo 256: sender 2, sequence 3, index 10 gives 62 + 3 + 10 = 75.
    return static_cast<uint8_t>(header.sender * 31 + header.sequence + i);
}

uint32_t payloadLength(uint32_t sequence) {
    // Lengths cycle from 8 to 64 bytes; sequence 57 is again a bare header.
    return sizeof(Header) + sequence % 57;
}

uint32_t shareOf(uint32_t sender) {
    // The first senders take one extra event each so that the shares add up to kEvents. With 63
    // senders, 46 send 159 and 17 send 158.
    return kEvents / kSenders + (sender < kEvents % kSenders ? 1 : 0);
}

// Written only on the task "Event"; read by the test after all deliveries.
int64_t lastSequence[EVENT_MAX_MODULES][kSenders];
std::atomic<uint32_t> delivered{0};
std::atomic<uint32_t> faults{0};

bool payloadIsIntact(const uint8_t *payload, uint32_t length, Header *header) {
    if (payload == nullptr || length < sizeof(Header)) {
        return false;
    }
    memcpy(header, payload, sizeof *header);
    // The sender number is checked here because the callback uses it as a table index.
    if (header->sender >= kSenders || length != payloadLength(header->sequence)) {
        return false;
    }
    for (size_t i = sizeof(Header); i < length; ++i) {
        if (payload[i] != patternByte(*header, i)) {
            return false;
        }
    }
    return true;
}

void checkDelivery(uint32_t module, uint32_t, void *, void *payload, uint32_t length) {
    Header header{};
    // The order matters: a rejected payload must end the test before its sender number indexes the
    // table.
    if (!payloadIsIntact(static_cast<const uint8_t *>(payload), length, &header) ||
        lastSequence[module][header.sender] + 1 != header.sequence) {
        faults.fetch_add(1);
    } else {
        lastSequence[module][header.sender] = header.sequence;
    }
    // Counted after the table is updated. The release pairs with the acquire load in the test,
    // which makes the table writes visible there.
    delivered.fetch_add(1, std::memory_order_release);
}

void senderTask(void *arg) {
    // The argument carries the sender's number itself, not an address.
    const uint32_t sender = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg));
    uint8_t payload[sizeof(Header) + 57];
    for (uint32_t sequence = 0; sequence < shareOf(sender); ++sequence) {
        Header header{sender, sequence};
        memcpy(payload, &header, sizeof header);
        uint32_t length = payloadLength(sequence);
        for (size_t i = sizeof(Header); i < length; ++i) {
            payload[i] = patternByte(header, i);
        }
        if (EVENT_SendEvent(kEventId, payload, length) != 1) {
            faults.fetch_add(1);
        }
    }
    SM_TaskMsg idle{};
    // Parks the task on its own queue so that it keeps its slot, which the refusal of the extra
    // task depends on.
    SM_ReceiveQueueByTaskid(SM_GetCurrentTaskId(), &idle, SM_WAIT_FOREVER);
}

TEST(EventBusStress, AllSlotsBusyTenThousandEventsEndWithTasksRunning) {
    for (auto &row : lastSequence) {
        for (int64_t &sequence : row) {
            // Makes 0 the first sequence expected from each sender.
            sequence = -1;
        }
    }
    SM_Init();
    ASSERT_EQ(0, EVENT_Init());
    // Registration comes before the senders start, since an event without a callback is dropped
    // and would be missing from the count.
    for (uint32_t module : kModules) {
        ASSERT_EQ(0, EVENT_RegisterNotifyCallback(checkDelivery, nullptr, module, kEventId));
    }
    for (uint32_t sender = 0; sender < kSenders; ++sender) {
        void *arg = reinterpret_cast<void *>(static_cast<uintptr_t>(sender));
        ASSERT_NE(0u, SM_CreateTask("sender", senderTask, arg, 0, 0x4000, 0, QUEUE_WAIT,
                                    sizeof(SM_TaskMsg), 0, 1, 15));
    }
    EXPECT_EQ(0u, SM_CreateTask("extra", senderTask, nullptr, 0, 0x4000, 0, QUEUE_WAIT,
                                sizeof(SM_TaskMsg), 0, 1, 15));

    const uint32_t expected = kEvents * kModuleCount;
    // The deadline turns a lost event into a failed count instead of an endless wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (delivered.load(std::memory_order_acquire) < expected &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(expected, delivered.load(std::memory_order_acquire));
    EXPECT_EQ(0u, faults.load());
    for (uint32_t module : kModules) {
        for (uint32_t sender = 0; sender < kSenders; ++sender) {
            EXPECT_EQ(static_cast<int64_t>(shareOf(sender)) - 1, lastSequence[module][sender]);
        }
    }
}

} // namespace
