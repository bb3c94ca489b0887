// Event bus: delivery order and payloads, registration rules, refusals and
// the full queue.
#include "trace_capture.h"
#include "wait_until.h"

#include "runtime/event.h"
#include "runtime/sm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tavello::test::TraceCapture;
using Bytes = std::vector<uint8_t>;

// Records what the bus hands to its callbacks so that the tests can compare it with what they
// sent. Callbacks run on the bus's own task and add to one shared log under a mutex, while the
// test thread waits on a condition variable until enough entries have come. A second shared
// object, the gate, holds a callback in mid-delivery so that the queue behind it fills up. Nothing
// empties the log, so the expected counts need a test to start with it empty.
struct Delivery {
    uint32_t module;
    uint32_t eventId;
    void *context;
    // Kept for comparing addresses; the contents are in bytes.
    const void *payload;
    Bytes bytes;
    int callback; // which of the test callbacks ran
};

// Everything the test callbacks saw, in delivery order.
class DeliveryLog {
public:
    void add(Delivery delivery) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            deliveries_.push_back(std::move(delivery));
        }
        // Notified after the lock is released, so that a woken waiter can take the mutex at once.
        added_.notify_all();
    }

    // Waits (real time) for n deliveries and returns them.
    std::vector<Delivery> waitFor(size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers entries added before the wait and spurious wake-ups. After 10
        // seconds the log is returned as it stands, and it may also hold more than n entries, so
        // callers check the size.
        added_.wait_for(lock, 10s, [&] { return deliveries_.size() >= n; });
        return deliveries_;
    }

private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::vector<Delivery> deliveries_;
};

// Never destroyed: the task "Event" outlives the test.
DeliveryLog &deliveries = *new DeliveryLog;

void record(int callback, uint32_t module, uint32_t eventId, void *context, void *payload,
            uint32_t length) {
    // The bytes are copied while the callback is still running, so the log does not depend on how
    // long the payload lives. A null payload is logged as an empty vector.
    const uint8_t *bytes = static_cast<const uint8_t *>(payload);
    deliveries.add(Delivery{module, eventId, context, payload,
                            bytes != nullptr ? Bytes(bytes, bytes + length) : Bytes(), callback});
}

void firstCallback(uint32_t module, uint32_t eventId, void *context, void *payload,
                   uint32_t length) {
    record(1, module, eventId, context, payload, length);
}

void secondCallback(uint32_t module, uint32_t eventId, void *context, void *payload,
                    uint32_t length) {
    record(2, module, eventId, context, payload, length);
}

class EventBus : public testing::Test {
protected:
    void SetUp() override {
        SM_Init();
        ASSERT_EQ(0, EVENT_Init());
    }
};

TEST_F(EventBus, PayloadReachesEveryModuleInModuleOrder) {
    // Registered in an order different from the delivery order expected below, so that a bus
    // delivering in registration order would fail.
    for (uint32_t module : {EVENT_MODULE_DECODER, EVENT_MODULE_UI, EVENT_MODULE_RECEIVER}) {
        ASSERT_EQ(0,
                  EVENT_RegisterNotifyCallback(firstCallback, nullptr, module, EVENT_ES_MORE_INFO));
    }
    Bytes payload(388);
    for (size_t i = 0; i < payload.size(); ++i) {
        // The values wrap modulo 256, for example 37 * 7 = 259 is stored as 3, which makes a
        // shifted or shortened copy show up.
        payload[i] = static_cast<uint8_t>(i * 7);
    }
    ASSERT_EQ(1, EVENT_SendEvent(EVENT_ES_MORE_INFO, payload.data(),
                                 static_cast<uint32_t>(payload.size())));

    std::vector<Delivery> got = deliveries.waitFor(3);
    ASSERT_EQ(3u, got.size());
    const uint32_t order[] = {EVENT_MODULE_UI, EVENT_MODULE_RECEIVER, EVENT_MODULE_DECODER};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(order[i], got[i].module);
        EXPECT_EQ(uint32_t{EVENT_ES_MORE_INFO}, got[i].eventId);
        EXPECT_EQ(payload, got[i].bytes);
        EXPECT_EQ(got[0].payload, got[i].payload) << "one copy serves every module";
    }
    // The callbacks must see the bus's copy and not the sender's buffer.
    EXPECT_NE(static_cast<const void *>(payload.data()), got[0].payload);
}

TEST_F(EventBus, RegistrationKeepsTheFirstContextAndReplacesAnotherCallback) {
    int contextA = 0;
    int contextB = 0;
    const uint32_t ui = EVENT_MODULE_UI;
    ASSERT_EQ(0, EVENT_RegisterNotifyCallback(firstCallback, &contextA, ui, EVENT_STICK_IN));
    // The same callback again for the same module and event: the call succeeds, but the delivery
    // below still carries contextA.
    ASSERT_EQ(0, EVENT_RegisterNotifyCallback(firstCallback, &contextB, ui, EVENT_STICK_IN));
    ASSERT_EQ(0,
              EVENT_RegisterNotifyCallback(firstCallback, &contextA, ui, EVENT_SERVICE_NOT_IN_TS));
    // A different callback for the same pair takes over together with its own context, so this
    // event arrives once, through secondCallback.
    ASSERT_EQ(0,
              EVENT_RegisterNotifyCallback(secondCallback, &contextB, ui, EVENT_SERVICE_NOT_IN_TS));

    EXPECT_EQ(1, EVENT_SendEvent(40, nullptr, 0)); // nobody registered: consumed silently
    EXPECT_EQ(1, EVENT_SendEvent(EVENT_STICK_IN, nullptr, 0));
    EXPECT_EQ(1, EVENT_SendEvent(EVENT_SERVICE_NOT_IN_TS, "x", 0)); // no length: no payload

    std::vector<Delivery> got = deliveries.waitFor(2);
    // Event 40 was sent first, so had it been delivered it would be the first entry here.
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(uint32_t{EVENT_STICK_IN}, got[0].eventId);
    EXPECT_EQ(&contextA, got[0].context);
    EXPECT_EQ(1, got[0].callback);
    EXPECT_EQ(uint32_t{EVENT_SERVICE_NOT_IN_TS}, got[1].eventId);
    EXPECT_EQ(&contextB, got[1].context);
    EXPECT_EQ(2, got[1].callback);
    EXPECT_EQ(nullptr, got[1].payload);

    TraceCapture capture;
    // A repeated start is reported with 1 and a trace line, where the first one returned 0.
    EXPECT_EQ(1, EVENT_Init());
    EXPECT_TRUE(capture.contains("EVENT_Init() have run\r\n"));
}

TEST_F(EventBus, RefusesValuesOutsideTheTable) {
    struct Case {
        EVENT_NotifyCallback callback;
        uint32_t module;
        uint32_t eventId;
        const char *line;
    };
    // 64 and 128 are the first module and event numbers past the table; 63 and 127, used further
    // down, are the last valid ones.
    const Case cases[] = {
        {nullptr, 2, 1,
         "EVENT_RegisterNotifyCallback()- invalid parameters. callBack is NULL.\r\n"},
        {firstCallback, 64, 1, "EVENT_RegisterNotifyCallback()- invalid parameters."},
        {firstCallback, 2, 128, "EVENT_RegisterNotifyCallback()- invalid parameters."},
        {firstCallback, 0xffffffffu, 0xffffffffu,
         "EVENT_RegisterNotifyCallback()- invalid parameters."},
    };
    for (const Case &c : cases) {
        // A new capture for each case, because several cases expect the same text and an earlier
        // line must not satisfy a later one.
        TraceCapture capture;
        EXPECT_EQ(-1, EVENT_RegisterNotifyCallback(c.callback, nullptr, c.module, c.eventId));
        EXPECT_TRUE(capture.contains(c.line)) << c.module << "/" << c.eventId;
    }

    ASSERT_EQ(0, EVENT_RegisterNotifyCallback(firstCallback, nullptr, 63, 127));
    const uint8_t byte = 5;
    // An event number outside the table gives 0, unlike a valid event nobody registered for, which
    // gives 1.
    EXPECT_EQ(0, EVENT_SendEvent(128, &byte, 1));
    EXPECT_EQ(0, EVENT_SendEvent(0xffffffffu, &byte, 1));
    EXPECT_EQ(1, EVENT_SendEvent(127, &byte, 1));
    std::vector<Delivery> got = deliveries.waitFor(1);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(63u, got[0].module);
    EXPECT_EQ(127u, got[0].eventId);
}

// Holds the first delivery inside the callback until released.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    // Both flags are read and written under the mutex; entered is set by the callback, open by the
    // test.
    bool entered = false;
    bool open = false;
};

Gate &gate = *new Gate;

void heldCallback(uint32_t module, uint32_t eventId, void *context, void *payload,
                  uint32_t length) {
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        gate.entered = true;
        gate.changed.notify_all();
        // Waiting releases the mutex, which lets the test thread see entered and later set open.
        // Once open is set, later deliveries pass straight through.
        gate.changed.wait(lock, [] { return gate.open; });
    }
    // Logged only after the gate has opened, so a held event is not yet in the log.
    record(1, module, eventId, context, payload, length);
}

TEST_F(EventBus, FullQueueBlocksTheSenderUntilDeliveryResumes) {
    ASSERT_EQ(
        0, EVENT_RegisterNotifyCallback(heldCallback, nullptr, EVENT_MODULE_UI, EVENT_STICK_OUT));
    ASSERT_EQ(1, EVENT_SendEvent(EVENT_STICK_OUT, nullptr, 0));
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        // The first event must have left the queue and reached the callback before the queue is
        // filled; otherwise it would still take up a slot and one of the 49 sends would block.
        ASSERT_TRUE(gate.changed.wait_for(lock, 10s, [] { return gate.entered; }));
    }
    for (int i = 0; i < 49; ++i) {
        ASSERT_EQ(1, EVENT_SendEvent(EVENT_STICK_OUT, &i, sizeof i));
    }

    // Stands for a send that has not returned; it differs from the 0 and 1 that sends give.
    std::atomic<int> result{-2};
    std::thread sender([&] { result = EVENT_SendEvent(EVENT_STICK_OUT, nullptr, 0); });
    ASSERT_TRUE(tavello::test::ThreadsSettled("the 50th send"));
    EXPECT_EQ(-2, result) << "the 50th send must wait for room";

    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        // Set under the mutex so that the callback cannot miss the change between testing its
        // condition and going to sleep.
        gate.open = true;
    }
    gate.changed.notify_all();
    sender.join();
    EXPECT_EQ(1, result);
    // One held event, 49 queued and the one that had to wait make 51.
    EXPECT_EQ(51u, deliveries.waitFor(51).size());
}

} // namespace
