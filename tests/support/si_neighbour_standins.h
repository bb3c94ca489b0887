// Recording stand-ins for the modules that the PSI/SI module and the service
// lists post to: the channel scan, the SI version monitor and the
// host-control resource, and the zapper for programs that link the
// recorded_si_neighbours target (the real zapper is in the si library).
// Each post is recorded with a copy of its data, from any thread.
#ifndef TAVELLO_TEST_SUPPORT_SI_NEIGHBOUR_STANDINS_H
#define TAVELLO_TEST_SUPPORT_SI_NEIGHBOUR_STANDINS_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavello::test {

enum class Neighbour { Search, Zapper, Monitor };

struct Post {
    uint32_t command;
    std::vector<uint8_t> data;
};

std::vector<Post> postsTo(Neighbour neighbour);
std::vector<Post> postsTo(Neighbour neighbour, uint32_t command);
// Waits (real time) until a post to the neighbour satisfies the predicate.
bool waitForPost(Neighbour neighbour, const std::function<bool(const Post &)> &predicate,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5));
void clearPosts();
// The result each post returns (1, posted, unless set).
void setPostResult(Neighbour neighbour, int result);

using TuneCallback = void (*)(uint16_t, uint16_t, uint16_t, uint16_t);
// What the service lists registered with the host-control resource.
TuneCallback registeredTuneCallback();

} // namespace tavello::test

#endif
