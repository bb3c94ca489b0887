#include "quiet_threads.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>

namespace tavello::os {

namespace {

// A wait looks again soon after a look that found a thread at work, and
// less often while threads keep working: looking reads a file per thread,
// and on a busy machine it would take the processor from the very threads
// it waits for.
constexpr std::chrono::microseconds kFirstLookInterval{200};
constexpr std::chrono::microseconds kLongestLookInterval{2000};

// The state letter in the text of /proc/<pid>/task/<tid>/stat; 0 when the
// text is empty. The name in parentheses may hold anything, so the state is
// the first letter after its last ')'.
char stateOf(char *text, ssize_t length) {
    if (length <= 0) {
        return 0;
    }
    text[length] = '\0';
    const char *end = std::strrchr(text, ')');
    return end != nullptr && end[1] == ' ' ? end[2] : 0;
}

// The state letter of /proc/self/task/<tid>/stat; 0 when the thread has
// gone.
char threadState(const std::string &tid) {
    const std::string path = "/proc/self/task/" + tid + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char text[512];
    const ssize_t length = read(fd, text, sizeof(text) - 1);
    close(fd);
    return stateOf(text, length);
}

// Running or ready to run ('R'), or in an uninterruptible wait for the disk
// ('D'): the thread still has work in hand.
bool busy(char state) {
    return state == 'R' || state == 'D';
}

// The process's task folder and the stat files of its threads, kept open
// between looks: a wait looks thousands of times, and opening a file per
// thread on each look cost the kernel more than reading it. Reading an open
// stat file again from its start gives the thread's state now. A file whose
// thread has gone reads nothing and is dropped (its id may come back as a
// new thread's, which is then opened anew). Each looking thread keeps its
// own; a forked child drops what its parent kept: those files show the
// parent's threads.
class TaskFiles {
public:
    TaskFiles() = default;
    TaskFiles(const TaskFiles &) = delete;
    TaskFiles &operator=(const TaskFiles &) = delete;
    ~TaskFiles() { drop(); }

    bool otherThreadsWait() {
        if (owner_ != getpid()) {
            drop();
            owner_ = getpid();
            lastBusy_ = 0;
            tasks_ = opendir("/proc/self/task");
        }
        if (tasks_ == nullptr) {
            return true; // nothing to look at: step as if every thread waited
        }
        const pid_t self = gettid();
        // The thread found at work last time is likely still at work: a
        // look while work goes on then reads one file instead of all the
        // idle threads' before it.
        if (lastBusy_ != 0 && lastBusy_ != self) {
            const char last = state(lastBusy_, lastBusyName_.c_str());
            if (busy(last)) {
                return false;
            }
            if (last == 0) {
                lastBusy_ = 0; // gone
            }
        }
        rewinddir(tasks_);
        while (const dirent *entry = readdir(tasks_)) {
            if (entry->d_name[0] == '.') {
                continue;
            }
            const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (tid != self && tid != lastBusy_ && busy(state(tid, entry->d_name))) {
                lastBusy_ = tid;
                lastBusyName_ = entry->d_name;
                return false;
            }
        }
        return true;
    }

private:
    char state(pid_t tid, const char *name) {
        auto kept = files_.find(tid);
        char text[512];
        if (kept != files_.end()) {
            const char letter = stateOf(text, pread(kept->second, text, sizeof(text) - 1, 0));
            if (letter != 0) {
                return letter;
            }
            close(kept->second);
            files_.erase(kept);
        }
        const std::string path = std::string("/proc/self/task/") + name + "/stat";
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return 0;
        }
        const char letter = stateOf(text, pread(fd, text, sizeof(text) - 1, 0));
        if (letter == 0) {
            close(fd);
        } else {
            files_.emplace(tid, fd);
        }
        return letter;
    }

    void drop() {
        for (const auto &[tid, fd] : files_) {
            close(fd);
        }
        files_.clear();
        if (tasks_ != nullptr) {
            closedir(tasks_);
            tasks_ = nullptr;
        }
    }

    pid_t owner_ = 0;
    pid_t lastBusy_ = 0;
    std::string lastBusyName_;
    DIR *tasks_ = nullptr;
    std::unordered_map<pid_t, int> files_;
};

} // namespace

bool ThreadRuns(pid_t tid) {
    return busy(threadState(std::to_string(tid)));
}

bool OtherThreadsWait() {
    thread_local TaskFiles files;
    return files.otherThreadsWait();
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
