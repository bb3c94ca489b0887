#include "quiet_threads.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace tavello::os {

namespace {

// A wait looks again soon after a look that found a thread at work, and
// less often while threads keep working: looking reads a file per thread,
// and on a busy machine it would take the processor from the very threads
// it waits for.
constexpr std::chrono::microseconds kFirstLookInterval{200};
constexpr std::chrono::microseconds kLongestLookInterval{2000};

// The state letter of /proc/<pid>/task/<tid>/stat; 0 when the thread has
// gone. The name in parentheses may hold anything, so the state is the
// first letter after its last ')'.
char threadState(const std::string &tid) {
    const std::string path = "/proc/self/task/" + tid + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char text[512];
    const ssize_t length = read(fd, text, sizeof(text) - 1);
    close(fd);
    if (length <= 0) {
        return 0;
    }
    text[length] = '\0';
    const char *end = std::strrchr(text, ')');
    return end != nullptr && end[1] == ' ' ? end[2] : 0;
}

// Running or ready to run ('R'), or in an uninterruptible wait for the disk
// ('D'): the thread still has work in hand.
bool busy(char state) {
    return state == 'R' || state == 'D';
}

} // namespace

bool ThreadRuns(pid_t tid) {
    return busy(threadState(std::to_string(tid)));
}

bool OtherThreadsWait() {
    DIR *tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return true; // nothing to look at: step as if every thread waited
    }
    const std::string self = std::to_string(gettid());
    bool quiet = true;
    while (const dirent *entry = readdir(tasks)) {
        const std::string tid = entry->d_name;
        if (tid[0] != '.' && tid != self && busy(threadState(tid))) {
            quiet = false;
            break;
        }
    }
    closedir(tasks);
    return quiet;
}

bool WaitForOtherThreads(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::chrono::microseconds interval = kFirstLookInterval;
    while (!OtherThreadsWait()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(interval);
        interval = std::min(interval * 2, kLongestLookInterval);
    }
    return true;
}

} // namespace tavello::os
