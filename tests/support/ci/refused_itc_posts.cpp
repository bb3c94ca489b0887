/*
 * Link-time wrap of ITC_SendXmsg: the atomic holds one type at a time, so a new refusal replaces
 * the last, and null messages still reach the real function.
 */
#include "refused_itc_posts.h"

#include "cistack/itc.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_refused{0};

} // namespace

namespace tavello::test {

void RefuseItcPosts(uint32_t type) {
    g_refused = type;
}

} // namespace tavello::test

extern "C" int __real_ITC_SendXmsg(const xmsg *msg);
extern "C" int __wrap_ITC_SendXmsg(const xmsg *msg) {
    const uint32_t refused = g_refused.load();
    if (refused != 0 && msg != nullptr && msg->type == refused) {
        return 0;
    }
    return __real_ITC_SendXmsg(msg);
}
