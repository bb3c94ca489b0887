/*
 * Keeps one process-wide log of posts per neighbour, which wrapped entries fill through
 * recordPost() and tests read as copies. A single mutex guards posts, preset results and hooks,
 * and each recorded post wakes the waiters. Since the log outlives a test, clearPosts() has to
 * separate one test from the next.
 */
#include "si_neighbour_standins.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace tavello::test {

namespace {

struct PostLog {
    std::mutex mutex;
    std::condition_variable added;
    std::map<Neighbour, std::vector<Post>> posts;
    std::map<Neighbour, int> results;
    std::map<Neighbour, std::function<void(const Post &)>> hooks;
};

// Never destroyed: tasks may still post while the process ends.
PostLog &log() {
    static PostLog &posts = *new PostLog;
    return posts;
}

// Kept outside the log, so clearPosts() leaves the registered callback in place.
std::atomic<TuneCallback> g_tuneCallback{nullptr};

} // namespace

int recordPost(Neighbour neighbour, uint32_t command, const void *data, int64_t length) {
    PostLog &posts = log();
    int result = 1;
    Post post{command, {}};
    std::function<void(const Post &)> hook;
    {
        std::lock_guard<std::mutex> lock(posts.mutex);
        const auto *bytes = static_cast<const uint8_t *>(data);
        // Null data or a length of zero or less is recorded as a post with empty data.
        if (bytes != nullptr && length > 0) {
            post.data.assign(bytes, bytes + length);
        }
        posts.posts[neighbour].push_back(post);
        // find() leaves an unset neighbour at the default 1; indexing would insert a 0.
        auto found = posts.results.find(neighbour);
        if (found != posts.results.end()) {
            result = found->second;
        }
        hook = posts.hooks[neighbour];
    }
    posts.added.notify_all();
    // The hook runs from a copy after the lock is released, so it may post again or read the log
    // without deadlocking on the mutex.
    if (hook) {
        hook(post);
    }
    return result;
}

std::vector<Post> postsTo(Neighbour neighbour) {
    PostLog &posts = log();
    std::lock_guard<std::mutex> lock(posts.mutex);
    return posts.posts[neighbour];
}

std::vector<Post> postsTo(Neighbour neighbour, uint32_t command) {
    // The monitor's results carry their collection in the command's upper
    // half; the monitor reads the command from the lower one.
    const uint32_t mask = neighbour == Neighbour::Monitor ? 0xFFFFu : 0xFFFFFFFFu;
    std::vector<Post> matching;
    for (Post &post : postsTo(neighbour)) {
        // For the monitor, 0x00020005 matches command 5; for the others all 32 bits must agree.
        if ((post.command & mask) == command) {
            matching.push_back(std::move(post));
        }
    }
    return matching;
}

bool waitForPost(Neighbour neighbour, const std::function<bool(const Post &)> &predicate,
                 std::chrono::milliseconds timeout) {
    PostLog &posts = log();
    std::unique_lock<std::mutex> lock(posts.mutex);
    // Posts already recorded count too, as the predicate is tried before waiting. It runs with the
    // mutex held, so it must not call this log's functions.
    return posts.added.wait_for(lock, timeout, [&] {
        for (const Post &post : posts.posts[neighbour]) {
            if (predicate(post)) {
                return true;
            }
        }
        return false;
    });
}

void clearPosts() {
    PostLog &posts = log();
    std::lock_guard<std::mutex> lock(posts.mutex);
    // Results and hooks go as well, so a test must set its own after this call.
    posts.posts.clear();
    posts.results.clear();
    posts.hooks.clear();
}

void setPostResult(Neighbour neighbour, int result) {
    PostLog &posts = log();
    std::lock_guard<std::mutex> lock(posts.mutex);
    posts.results[neighbour] = result;
}

void setPostHook(Neighbour neighbour, std::function<void(const Post &)> hook) {
    PostLog &posts = log();
    std::lock_guard<std::mutex> lock(posts.mutex);
    posts.hooks[neighbour] = std::move(hook);
}

TuneCallback registeredTuneCallback() {
    return g_tuneCallback.load();
}

void recordTuneCallback(TuneCallback callback) {
    g_tuneCallback.store(callback);
}

} // namespace tavello::test
