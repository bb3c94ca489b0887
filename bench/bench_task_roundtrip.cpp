// Round trip of one task message between two threads through task queues,
// against the same ping-pong over a plain mutex and condition variable.
//
// The benchmark thread owns the queue of a task whose body returns at once
// (its slot and queue stay), sends to an echo task and waits on that queue
// for the answer.
#include "runtime/sm.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr uint32_t kBenchAid = 40;
constexpr uint32_t kStop = 0xffffffffu;
constexpr int kBaselineTrips = 20000;

struct TaskPair {
    uint32_t echoTask = 0;
    uint32_t replyTask = 0;
};

void echoTask(void *arg) {
    const uint32_t replyTask = *static_cast<uint32_t *>(arg);
    const uint32_t self = SM_GetCurrentTaskId();
    for (;;) {
        SM_TaskMsg msg{};
        if (SM_ReceiveQueueByTaskid(self, &msg, SM_WAIT_FOREVER) == 1) {
            SM_SendQueueByTaskid(replyTask, &msg);
        }
    }
}

void noBody(void *) {}

// The two tasks live until the process ends, like every receiver task.
TaskPair &taskPair() {
    static TaskPair &pair = *[] {
        SM_Init();
        auto *tasks = new TaskPair;
        tasks->replyTask = SM_CreateTask("bench_reply", noBody, nullptr, 0, 0, 0, QUEUE_WAIT,
                                         sizeof(SM_TaskMsg), 0, 1, kBenchAid);
        tasks->echoTask = SM_CreateTask("bench_echo", echoTask, &tasks->replyTask, 0, 0, 0,
                                        QUEUE_WAIT, sizeof(SM_TaskMsg), 0, 1, kBenchAid);
        return tasks;
    }();
    return pair;
}

bool taskRoundTrip(const TaskPair &tasks, uint32_t n) {
    SM_TaskMsg msg{n, nullptr, 0};
    SM_TaskMsg reply{};
    return SM_SendQueueByTaskid(tasks.echoTask, &msg) == 1 &&
           SM_ReceiveQueueByTaskid(tasks.replyTask, &reply, SM_WAIT_FOREVER) == 1 && reply.cmd == n;
}

// The baseline: one mailbox each way, guarded by one mutex.
class CondvarPingPong {
public:
    CondvarPingPong() : echo_([this] { run(); }) {}

    ~CondvarPingPong() {
        roundTrip(kStop);
        echo_.join();
    }

    uint32_t roundTrip(uint32_t value) {
        std::unique_lock<std::mutex> lock(mutex_);
        request_ = value;
        hasRequest_ = true;
        requestReady_.notify_one();
        replyReady_.wait(lock, [this] { return hasReply_; });
        hasReply_ = false;
        return reply_;
    }

private:
    void run() {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            requestReady_.wait(lock, [this] { return hasRequest_; });
            hasRequest_ = false;
            reply_ = request_;
            hasReply_ = true;
            replyReady_.notify_one();
            if (request_ == kStop) {
                return;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable requestReady_;
    std::condition_variable replyReady_;
    uint32_t request_ = 0;
    uint32_t reply_ = 0;
    bool hasRequest_ = false;
    bool hasReply_ = false;
    std::thread echo_;
};

double baselineNsPerTrip() {
    CondvarPingPong pingPong;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBaselineTrips; ++i) {
        benchmark::DoNotOptimize(pingPong.roundTrip(static_cast<uint32_t>(i)));
    }
    std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / kBaselineTrips;
}

void BM_CondvarRoundTrip(benchmark::State &state) {
    CondvarPingPong pingPong;
    uint32_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pingPong.roundTrip(n++));
    }
    state.SetItemsProcessed(state.iterations());
}

// Reports the ratio to the baseline measured in the same run: the cost of
// the task queues over the plainest possible hand-over.
void BM_TaskRoundTrip(benchmark::State &state) {
    const TaskPair &tasks = taskPair();
    if (tasks.echoTask == 0 || tasks.replyTask == 0) {
        state.SkipWithError("cannot create the benchmark tasks");
        return;
    }
    // The baseline is taken before and after the measured loop, so a change
    // of machine load during the run weighs on both sides alike.
    const double baselineBeforeNs = baselineNsPerTrip();
    uint32_t n = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!taskRoundTrip(tasks, n++)) {
            state.SkipWithError("round trip failed");
            return;
        }
    }
    std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double taskNs = elapsed.count() / static_cast<double>(state.iterations());
    const double baselineNs = (baselineBeforeNs + baselineNsPerTrip()) / 2;
    state.SetItemsProcessed(state.iterations());
    state.counters["task_ns"] = taskNs;
    state.counters["baseline_ns"] = baselineNs;
    state.counters["ratio_to_baseline"] = taskNs / baselineNs;
}

BENCHMARK(BM_CondvarRoundTrip)->UseRealTime();
BENCHMARK(BM_TaskRoundTrip)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
