// Recording stand-ins for the modules that the modules of the si library
// post to, for programs linked with --wrap for their entries: the channel
// scan and the SI version monitor (recorded_scan_and_monitor), and also the
// zapper, the status monitors and the host-control resource's tune callback
// (recorded_si_neighbours). Each post is recorded with a copy of its data,
// from any thread.
#ifndef TAVELLO_TEST_SUPPORT_SI_NEIGHBOUR_STANDINS_H
#define TAVELLO_TEST_SUPPORT_SI_NEIGHBOUR_STANDINS_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavello::test {

enum class Neighbour {
    Search,     // SEARCH_SendCmd
    Zapper,     // ZAPPER_SendMsg
    Monitor,    // MONITOR_PsisiSendCmd (the SI version monitor)
    LockedFlag, // MONITOR_SetLockedFlag: command = flag
    SignStatus, // MONITOR_NotifySignStatus: command = answer kind
};

struct Post {
    uint32_t command;
    std::vector<uint8_t> data;
};

std::vector<Post> postsTo(Neighbour neighbour);
// The posts of one command (for the monitor: in the command's lower half).
std::vector<Post> postsTo(Neighbour neighbour, uint32_t command);
// Waits (real time) until a post to the neighbour satisfies the predicate.
bool waitForPost(Neighbour neighbour, const std::function<bool(const Post &)> &predicate,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5));
void clearPosts();
// The result each post returns (1, posted, unless set).
void setPostResult(Neighbour neighbour, int result);
// Runs on the posting thread after each post to the neighbour is recorded,
// as the receiving task would start on it; an empty hook removes it.
void setPostHook(Neighbour neighbour, std::function<void(const Post &)> hook);

using TuneCallback = void (*)(uint16_t, uint16_t, uint16_t, uint16_t);
// What the service lists registered with the host-control resource.
TuneCallback registeredTuneCallback();

// What the wrapped entries call (si_neighbour_wraps.cpp): the post's
// result.
int recordPost(Neighbour neighbour, uint32_t command, const void *data, int64_t length);
void recordTuneCallback(TuneCallback callback);

} // namespace tavello::test

#endif
