// Round trip of one task message between two threads through task queues,
// against the same ping-pong over a plain mutex and condition variable, in
// alternating rounds of the same number of trips in one run; printed as ns
// per trip and the ratio of the two.
//
// The benchmark thread owns the queue of a task whose body returns at once
// (its slot and queue stay), sends to an echo task and waits on that queue
// for the answer.
#include "bench_rounds.h"

#include "runtime/sm.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kBenchAid = 40;
constexpr uint32_t kStop = 0xffffffffu;
constexpr int kTrips = 20000;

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

// ns per trip of trips round trips; a trip that lost or changed its
// message fails the benchmark.
template <typename RoundTrip> double nsPerTrip(const char *side, int trips, RoundTrip roundTrip) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < trips; ++i) {
        if (!roundTrip(static_cast<uint32_t>(i))) {
            tavello::bench::FailBench(std::string(side) + ": a round trip failed");
        }
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / trips;
}

} // namespace

int main() {
    using namespace tavello::bench;
    const TaskPair &tasks = taskPair();
    if (tasks.echoTask == 0 || tasks.replyTask == 0) {
        FailBench("cannot create the benchmark tasks");
    }
    CondvarPingPong pingPong;
    const auto condvarTrip = [&](uint32_t n) { return pingPong.roundTrip(n) == n; };
    const auto taskTrip = [&](uint32_t n) { return taskRoundTrip(tasks, n); };
    const int trips = SmokeRun() ? 100 : kTrips;
    // Both echo threads woken once before the first measured round.
    nsPerTrip("condition variable", trips / 10, condvarTrip);
    nsPerTrip("task queues", trips / 10, taskTrip);
    // Each round measures both, the side that goes first taking turns, so
    // neither has the warmer caches or the quieter moment every time.
    std::vector<double> condvarNs, taskNs;
    for (int round = 0; round < Rounds(7); ++round) {
        if (round % 2 == 0) {
            condvarNs.push_back(nsPerTrip("condition variable", trips, condvarTrip));
            taskNs.push_back(nsPerTrip("task queues", trips, taskTrip));
        } else {
            taskNs.push_back(nsPerTrip("task queues", trips, taskTrip));
            condvarNs.push_back(nsPerTrip("condition variable", trips, condvarTrip));
        }
    }
    RoundsTable table("one message there and back between two threads, " + std::to_string(trips) +
                          " trips per round",
                      "ns per trip", "mutex + condvar", "task queues");
    table.Add("round trip", condvarNs, taskNs);
    table.Print();
    return 0;
}
